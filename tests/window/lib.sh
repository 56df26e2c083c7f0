# What the window scripts share: their own virtual X display, the game's window report
# read for where a finger lands, failure with the evidence, and screenshots checked drawn.
# Sourced, never run. A script sets `label` (how its lines start), then calls
#   window_start "$0" BIN OUT_DIR DEFAULT_OUT_DIR
# which re-runs the script under xvfb-run on the first call, and inside it sets `bin`,
# `out`, `report` and `data`. `step` names what a failure was doing; `game` is the pid to
# stop on exit.

step="start"
game=""

window_start() {
  local script="$1"
  bin="$(realpath "${2:?usage: $(basename "$script") path/to/lanerush [out_dir]}")"
  out="$(mkdir -p "${3:-$4}" && realpath "${3:-$4}")"
  if [ -z "${LR_WINDOW_TEST_INNER:-}" ]; then
    local tool
    for tool in xvfb-run xauth xdotool import identify; do
      command -v "$tool" >/dev/null || {
        echo "$label: '$tool' is missing; scripts/setup.sh lists the Debian packages (xvfb xauth xdotool imagemagick)" >&2
        exit 1
      }
    done
    # A display of its own (-a), the window's size, so the window fills the screen.
    LR_WINDOW_TEST_INNER=1 exec timeout --kill-after=10 280 \
      xvfb-run -a -s "-screen 0 540x960x24 -nolisten tcp" bash "$script" "$bin" "$out"
  fi
  report="$out/report.txt"
  data="$out/data"
  rm -rf "$data" "$report" "$out"/*.png "$out"/*.log
  trap window_cleanup EXIT
}

fail() {
  echo "$label: FAILED at step '$step': $*" >&2
  import -window root "$out/failed.png" 2>/dev/null || true
  if [ -f "$report" ]; then echo "--- last window report:" >&2; cat "$report" >&2; fi
  echo "--- last lines of the game's output ($out/game.log):" >&2
  tail -n 15 "$out/game.log" >&2 || true
  exit 1
}

window_cleanup() { [ -n "$game" ] && kill "$game" 2>/dev/null && wait "$game" 2>/dev/null; true; }

alive() { kill -0 "$game" 2>/dev/null || fail "the game exited (status: $(wait "$game"; echo $?))"; }

# Where a finger presses the first reachable button whose path matches the regex, as
# "X Y": the report's point (its centre unless something covers that).
place() {
  [ -f "$report" ] || return 1
  awk -v re="$1" '$1 == "point" && $4 ~ re { print $2, $3; found = 1; exit } END { exit !found }' "$report"
}
reachable() { place "$1" >/dev/null; }

click_at() {
  # shellcheck disable=SC2086
  xdotool mousemove --sync $1 click 1
}

# The screen drawn, not blank: many colours, and no one colour over most of it.
shot() {
  local file="$out/$1.png" colours spread
  import -window root "$file" || fail "no screenshot"
  colours="$(identify -format '%k' "$file")"
  spread="$(identify -format '%[fx:int(1000 * standard_deviation)]' "$file")"
  [ "$colours" -ge 32 ] || fail "screenshot $1 looks blank: $colours colours"
  [ "$spread" -ge 20 ] || fail "screenshot $1 is nearly one colour (spread $spread / 1000)"
  echo "$label: $1.png drawn ($colours colours, spread $spread / 1000)"
}
