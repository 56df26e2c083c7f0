#!/usr/bin/env bash
# Plays campaign level 1 in the real window on a virtual X display, as a player would:
# real mouse clicks at the buttons' on-screen places (read from the game's window
# report), a finger-like hold, the Escape key to pause and resume, and the autopilot at
# the wheel in the run (it acts through the lane buttons). Checks every screenshot is drawn.
#
#   tests/window/play_level_1.sh BUILD/lanerush [OUT_DIR]
#
# OUT_DIR (default ./window-test) keeps the screenshots, the game's output and the last
# report. Needs xvfb-run, xauth, xdotool and ImageMagick's import and identify.
#
# Every wait is on the game's own report, never a fixed sleep, and none gives up before
# LR_WINDOW_PATIENCE seconds (default 60): a busy machine draws slowly, and a quick one
# moves on as soon as the game does.
set -euo pipefail
patience="${LR_WINDOW_PATIENCE:-60}"

label="window test"
# shellcheck source=tests/window/lib.sh
source "$(dirname "$0")/lib.sh"
window_start "$0" "${1:-}" "${2:-}" window-test

# A returning player: the first-run tutorial is already done.
printf 'prefs set FirstTime int 2\nprefs flush\nquit\n' \
  | "$bin" --headless --drive --data-dir "$data" >"$out/prepare.log" 2>&1 || fail "the store could not be prepared"

env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy LR_WINDOW_REPORT="$report" LR_WINDOW_AUTOPILOT=on \
  "$bin" --data-dir "$data" --seed 1 >"$out/game.log" 2>&1 &
game=$!

held() { [ -f "$report" ] && grep -Eq "^held .*$1" "$report"; }

# The end of a wait of $1 seconds, never sooner than the patience allows.
deadline_in() { echo $((SECONDS + ($1 > patience ? $1 : patience))); }

# A simulated ad covers the screen now and then; a player closes it, and the next tap
# waits for it to be gone.
close_ads() {
  local xy deadline
  if xy="$(place '^ServiceOverlay/FullScreenAd/Close$')"; then
    click_at "$xy"
    deadline=$(deadline_in 0)
    while reachable '^ServiceOverlay/FullScreenAd/Close$'; do
      alive
      [ $SECONDS -lt "$deadline" ] || fail "the ad's close button did not close it"
      sleep 0.2
    done
  fi
}

# Waits at least $2 seconds (closing ads meanwhile) for a button matching $1.
wait_for() {
  local start=$SECONDS deadline
  deadline=$(deadline_in "$2")
  while ! reachable "$1"; do
    alive
    [ $SECONDS -lt "$deadline" ] || fail "no button matching '$1' within $((SECONDS - start)) s"
    [[ "$1" == *FullScreenAd* ]] || close_ads
    sleep 0.2
  done
}

# Waits at least $3 seconds for a button matching $1, closing ads and tapping whatever
# button matching $2 stands in the way meanwhile (a card, a dialog, a panel).
wait_past() {
  local start=$SECONDS deadline
  deadline=$(deadline_in "$3")
  until reachable "$1"; do
    alive
    [ $SECONDS -lt "$deadline" ] || fail "no button matching '$1' within $((SECONDS - start)) s"
    close_ads
    if reachable "$2"; then
      click_at "$(place "$2")"
    fi
    sleep 0.3
  done
}

# Taps (mouse down, up) the button matching $1, once it shows, and waits for it to go.
tap() {
  step="tap $1"
  wait_for "$1" "${2:-20}"
  local xy
  xy="$(place "$1")" || fail "the button went away"
  click_at "$xy"
  local start=$SECONDS deadline
  deadline=$(deadline_in 10)
  while reachable "$1"; do
    alive
    [ $SECONDS -lt "$deadline" ] || fail "the tap did not take: '$1' is still there after $((SECONDS - start)) s"
    sleep 0.2
  done
}

# Waits until the game has drawn $1 more frames (by its report's frame count).
wait_frames() {
  local from now deadline
  from="$(awk '$1 == "frame" { print $2; exit }' "$report" 2>/dev/null)"
  deadline=$(deadline_in 0)
  while :; do
    alive
    now="$(awk '$1 == "frame" { print $2; exit }' "$report" 2>/dev/null)"
    [ -n "$from" ] && [ -n "$now" ] && [ "$now" -ge $((from + $1)) ] && return 0
    [ -z "$from" ] && from="$now"
    [ $SECONDS -lt "$deadline" ] || fail "the game drew no $1 frames within $patience s"
    sleep 0.1
  done
}

# Taps a choice that stays on screen once taken (the mode buttons): no wait for it to go,
# only for the game to have drawn the frames that take it.
choose() {
  step="choose $1"
  wait_for "$1" "${2:-20}"
  local xy
  xy="$(place "$1")" || fail "the button went away"
  click_at "$xy"
  wait_frames 10
}

started=$SECONDS
step="the menu shows"
wait_for '^MainMenu/Canvas/MainPanel/PlayButton$' 40
shot menu

# The remove-ads offer opens over the menu a second after it starts: a player closes it.
step="close the remove-ads offer"
deadline=$((SECONDS + 4))
until reachable '^MainMenu/Canvas/RemoveAdPanel/RemoveAdCloseButton$' || [ $SECONDS -ge $deadline ]; do
  alive
  sleep 0.2
done
if reachable '^MainMenu/Canvas/RemoveAdPanel/RemoveAdCloseButton$'; then
  tap '^MainMenu/Canvas/RemoveAdPanel/RemoveAdCloseButton$'
fi

# A button held like a finger: down presses and holds it, up releases it and clicks.
# (The lane buttons take the same press and release; in the run the autopilot holds them.)
step="hold the play button"
xy="$(place '^MainMenu/Canvas/MainPanel/PlayButton$')" || fail "the play button went away"
# shellcheck disable=SC2086
xdotool mousemove --sync $xy mousedown 1
deadline=$(deadline_in 5)
until held 'MainPanel/PlayButton$'; do
  [ $SECONDS -lt $deadline ] || { xdotool mouseup 1; fail "the mouse press did not hold the button"; }
  sleep 0.1
done
xdotool mouseup 1
choose '^MainMenu/Canvas/ModesPanel/CampaignButton$'
tap '^MainMenu/Canvas/ModesPanel/NextButton$'
tap '^MainMenu/Canvas/LevelsPanel/StartButton$'

# The mission card's READY button, when it is up to tap, starts the count-down.
step="the run starts"
wait_past '/pauseButton$' 'LevelStartMissionsPanel/EnableCountDownButton$' 40
wait_for '/GameplayButtons/RightButton$' 30
shot run

# Escape pauses the run as the pause button does; Escape again resumes it.
step="Escape pauses"
xdotool key Escape
wait_for '/PausePanel/ResumeButton$' 10
# The pause may bring an interstitial 0.7 s later; a player closes it before resuming.
wait_frames 90
wait_for '/PausePanel/ResumeButton$' 10
shot paused
step="Escape resumes"
xdotool key Escape
wait_for '/pauseButton$' 10

# The clear screen's buttons take touches once the clear is paid, when level 1's clear
# also asks for a review and the first clear ever shows its panel: a player answers
# "not now" and goes on from the panel to reach them.
step="level 1 is cleared"
wait_past '/LevelClearPanel/' '^ServiceOverlay/ReviewDialog/Panel/NotNow$|/FirstTimeTutorialCampaign/' 100
shot cleared
grep -q '^fps' "$report" && echo "window test: $(grep '^fps' "$report") frames per second at the end"
echo "window test: level 1 played and cleared in the window in $((SECONDS - started)) s"
