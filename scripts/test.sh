#!/usr/bin/env bash
# Sets up, builds and runs every test. LR_BUILD_DIR and LR_CMAKE_ARGS pick another
# build (CI uses them for the sanitizer build); LR_CTEST_ARGS goes to ctest. The browser build and its test run with
# the plain build only (LR_WEB_TEST=on|off overrides).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
lr_install_packages
dir="${LR_BUILD_DIR:-$LR_ROOT/build}"
# shellcheck disable=SC2086
lr_build "$dir" -DLR_WERROR=ON ${LR_CMAKE_ARGS:-}
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
web_test="${LR_WEB_TEST:-auto}"
if [ "$web_test" = auto ]; then
  case "${LR_CMAKE_ARGS:-}" in *LR_SANITIZE=ON*) web_test=off ;; *) web_test=on ;; esac
fi
if [ "$web_test" = on ]; then
  lr_build_web "$LR_ROOT/build-web"
  lr_web_test_setup
fi
(
  cd "$dir"
  # shellcheck disable=SC2086
  ctest --output-on-failure --parallel "$(nproc)" --timeout 300 ${LR_CTEST_ARGS:-}
)
if [ "$web_test" = on ]; then
  node "$LR_ROOT/tests/web/play_in_browser.mjs" "$LR_ROOT/build-web/site" "$LR_ROOT/build-web/web-test"
  node "$LR_ROOT/tests/web/store_in_browser.mjs" "$LR_ROOT/build-web/site"
  # A new player's first session, touch only, from an empty localStorage at a phone's size.
  node "$LR_ROOT/tests/web/first_session_in_browser.mjs" "$LR_ROOT/build-web/site" "$LR_ROOT/build-web/web-test"
  # As an installed app: manifest, offline worker, a reload with the server gone, a new build.
  node "$LR_ROOT/tests/web/pwa_in_browser.mjs" "$LR_ROOT/build-web/site" "$LR_ROOT/build-web/web-test"
fi
