#!/usr/bin/env bash
# CI's bounded fuzz run: builds every target with clang-14 and runs each for a short
# time on its seed corpus (fuzz/corpus/<target>/, read only: new inputs go to a scratch
# folder). Fails on the first crash, leak or sanitizer report; the input that did it is
# left in the scratch folder and named in the output.
#   LR_FUZZ_SECONDS (default 20)  seconds per target
#   LR_FUZZ_BUILD_DIR (default build-fuzz)
#   LR_FUZZ_CMAKE_ARGS  extra CMake options
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_PER_TARGET="${LR_FUZZ_SECONDS:-20}"
BUILD_DIR="${LR_FUZZ_BUILD_DIR:-$PWD/build-fuzz}"
SCRATCH="$BUILD_DIR/fuzz-ci"

# shellcheck disable=SC2086
cmake -S . -B "$BUILD_DIR" -G Ninja -DLR_FUZZ=ON -DLR_BENCH=OFF -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo ${LR_FUZZ_CMAKE_ARGS:-} >/dev/null
targets=()
for src in fuzz/*_fuzz.cpp; do
  name="$(basename "$src" .cpp)"
  targets+=("$name")
done
cmake --build "$BUILD_DIR" --target "${targets[@]/#/fuzz_}"

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# The targets are built not to recover from a report; this holds for a build made with
# other options too.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
status=0
for name in "${targets[@]}"; do
  work="$SCRATCH/$name"
  rm -rf "$work" && mkdir -p "$work/corpus" "$work/artifacts"
  seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds+=("fuzz/corpus/$name")
  echo "== fuzz_$name for ${SECONDS_PER_TARGET} s"
  if ! "$BUILD_DIR/fuzz/fuzz_$name" -max_total_time="$SECONDS_PER_TARGET" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$work/corpus" "${seeds[@]}" \
      >"$work/log.txt" 2>&1; then
    echo "fuzz_$name FAILED; input(s): $(ls "$work/artifacts" | tr '\n' ' ')"
    tail -n 40 "$work/log.txt"
    status=1
  else
    grep -E "stat::number_of_executed_units|stat::new_units_added" "$work/log.txt" | sed 's/^/  /'
  fi
done
exit $status
