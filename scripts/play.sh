#!/usr/bin/env bash
# Sets up, builds and runs the game in a window. Extra arguments go to the game.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
lr_install_packages
lr_build "$LR_ROOT/build"
exec "$LR_ROOT/build/lanerush" "$@"
