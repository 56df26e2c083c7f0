#!/bin/sh
# The full crash soak of the saved progress store: kills the game with SIGKILL at random
# moments while the autopilot plays and the store flushes every 2 ms, then checks the
# file after each kill (tests/reliability/store_soak_test.cpp; CI runs 50 kills).
#   tools/store_soak.sh [BUILD_DIR] [KILLS] [SEED]
# BUILD_DIR defaults to ./build and must hold lanerush and lanerush_tests.
set -eu
build=${1:-build}
export LR_SOAK_KILLS=${2:-1000}
[ -n "${3:-}" ] && export LR_SOAK_SEED=$3
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
exec "$build/lanerush_tests" --gtest_filter='StoreSoakTest.*'
