#!/usr/bin/env bash
# Sets up, builds and runs every test. LR_BUILD_DIR and LR_CMAKE_ARGS pick another
# build (CI uses them for the sanitizer build).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
lr_install_packages
dir="${LR_BUILD_DIR:-$LR_ROOT/build}"
# shellcheck disable=SC2086
lr_build "$dir" -DLR_WERROR=ON ${LR_CMAKE_ARGS:-}
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
cd "$dir"
ctest --output-on-failure --parallel "$(nproc)" --timeout 300
