#!/usr/bin/env bash
# Installs what is missing from Debian 12's packages, then configures and builds
# incrementally. Sourced by play.sh and test.sh; not meant to be run alone.
set -euo pipefail

LR_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
LR_PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev fonts-dejavu-core
  libsqlite3-dev libglm-dev libfmt-dev nlohmann-json3-dev libcpp-httplib-dev
  libgtest-dev libgmock-dev libbenchmark-dev libtweeny-dev
  clang-14 libclang-rt-14-dev xvfb xauth xdotool imagemagick
  emscripten chromium nodejs
)

lr_install_packages() {
  local missing=()
  for p in "${LR_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "Lane Rush needs these Debian packages first. Run this, then run the command again:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
}

# $1: build folder, rest: extra CMake options.
lr_build() {
  local dir="$1"; shift
  cmake -S "$LR_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" --parallel "$(nproc)"
}

# The browser build (web/): WebAssembly through Debian's emscripten, in build-web/site/.
lr_build_web() {
  local dir="${1:-$LR_ROOT/build-web}"
  export NODE_PATH=/usr/share/nodejs
  emcmake cmake -S "$LR_ROOT/web" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$dir" --parallel "$(nproc)"
}

# The browser test's one npm package (playwright-core, pinned with its lock file). It
# drives Debian's /usr/bin/chromium, so no browser is downloaded.
lr_web_test_setup() {
  local t="$LR_ROOT/tests/web"
  # Debian's npm only where npm is missing: a Node.js from elsewhere brings its own (and
  # conflicts with Debian's).
  if ! command -v npm >/dev/null; then
    LR_PACKAGES=(npm)
    lr_install_packages
  fi
  if [ ! -f "$t/node_modules/playwright-core/package.json" ] || [ "$t/package-lock.json" -nt "$t/node_modules" ]; then
    (cd "$t" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
    touch "$t/node_modules"
  fi
}
