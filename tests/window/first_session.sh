#!/usr/bin/env bash
# A new player's first session in the real window on a virtual X display, clicks only:
# an empty data folder, the splash and its ads (each closed by its own close button), the
# consent form if one shows, the menu, CAMPAIGN, the level grid, START, level 1 with its
# tutorial (the lane buttons clicked when the prompts ask), the clear and its pop-ups,
# NEXT to levels 2 and 3 (the autopilot drives the road once the tutorial is done; every
# menu and end-screen action is a click), HOME, every menu panel opened and left, QUIT;
# then a second launch on the same folder with its daily reward claimed. Where to click
# comes from the game's window report (LR_WINDOW_REPORT): the buttons a tap reaches now.
#
#   tests/window/first_session.sh BUILD/lanerush [OUT_DIR]
#
# OUT_DIR (default ./window-first-session) keeps the screenshots, the game's output and
# the last report. Needs xvfb-run, xauth, xdotool and ImageMagick's import and identify.
set -euo pipefail

label="window first session"
# shellcheck source=tests/window/lib.sh
source "$(dirname "$0")/lib.sh"
window_start "$0" "${1:-}" "${2:-}" window-first-session

ads_closed=0
answered=0

launch() {
  rm -f "$report"
  env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy LR_WINDOW_REPORT="$report" LR_WINDOW_AUTOPILOT=road \
    "$bin" --data-dir "$data" --seed "$1" >>"$out/game.log" 2>&1 &
  game=$!
}
# The report is rewritten every few frames: after a click, the next one shows its effect.
settle() { sleep 0.3; }

# The menu's pop-ups that come by themselves (an offer on leaving a panel, a reward),
# by their way out.
menu_popups='^MainMenu/Canvas/(RemoveAdPanel/RemoveAdCloseButton|RewardPanel/RewardOkButton|NotEnoughCoins/NotEnoughCoinsOkButton)$'
popups_on=1

# An ad, the consent form, the review dialog or a pop-up up: the player answers it with
# its own button.
answer_services() {
  local xy
  if xy="$(place '^ServiceOverlay/FullScreenAd/Close$')"; then
    click_at "$xy"; ads_closed=$((ads_closed + 1)); settle; return 0
  fi
  if xy="$(place '^ServiceOverlay/(ConsentDialog/.*/Consent|ReviewDialog/.*/NotNow)$')"; then
    click_at "$xy"; answered=$((answered + 1)); settle; return 0
  fi
  if [ "$popups_on" = 1 ] && xy="$(place "$menu_popups")"; then
    click_at "$xy"; settle; return 0
  fi
  return 1
}

# Waits up to $2 seconds, answering ads and dialogs, for a button matching $1.
wait_for() {
  local deadline=$((SECONDS + $2))
  until reachable "$1"; do
    alive
    [ $SECONDS -lt "$deadline" ] || fail "no button matching '$1' within $2 s"
    answer_services || sleep 0.2
  done
}

# Clicks the button matching $1 once it shows (within 60 s: a machine running other
# tests beside this one can take half a minute over a scene load).
click() {
  step="click $1"
  wait_for "$1" "${2:-60}"
  local xy
  xy="$(place "$1")" || fail "the button went away"
  click_at "$xy"
  settle
}

# Clicks it, then waits for it to go (the screen moved on).
click_and_leave() {
  click "$@"
  local deadline=$((SECONDS + 10))
  while reachable "$1"; do
    [ $SECONDS -lt "$deadline" ] || fail "the click did not take: '$1' is still there after 10 s"
    answer_services || sleep 0.2
  done
}

# From START to the road: the mission card's READY clicked when it can be, until $1 shows.
enter_run() {
  step="the run starts"
  local deadline=$((SECONDS + 60)) xy
  until grep -q '^scene 3 ' "$report" 2>/dev/null && reachable "$1"; do
    alive
    [ $SECONDS -lt "$deadline" ] || fail "the run did not come up within 60 s"
    if xy="$(place 'LevelStartMissionsPanel/EnableCountDownButton$')"; then click_at "$xy"; fi
    answer_services || sleep 0.2
  done
}

# The clear screen's pop-ups clicked away as they come, until $1 shows; then the click on
# it. The first clear's own panel is left by its own button: well_done_left says so.
clear_popups='/(FirstTimeTutorialCampaign/.*|TwoXRewardPanel/SkipButton|RewardedPanel/RewardedOkButton|congratulationPanelRemoveAd/RemoveAdDoneButton)$|^Gameplay/Canvas/RemoveAdPanel/RemoveAdCloseButton$'
well_done_left=0
leave_clear() {
  step="from the clear screen to $1"
  local deadline=$((SECONDS + $2)) xy
  # The clear has settled when its pop-up has gone and NEXT shows: a click on HOME
  # before that, right after the first clears, loads the menu at once and drops the
  # clear's pay and unlock.
  until reachable "$1" && reachable '/LevelClearPanel/nextButton$'; do
    alive
    [ $SECONDS -lt "$deadline" ] || fail "no way on to '$1' within $2 s"
    if xy="$(place "$clear_popups")"; then
      reachable '/FirstTimeTutorialCampaign/' && well_done_left=1
      click_at "$xy"
      settle
    else
      answer_services || sleep 0.2
    fi
  done
  click_and_leave "$1"
}

# QUIT, then YES: the game ends by itself.
quit_by_menu() {
  step="quit by the menu"
  click_and_leave '^MainMenu/Canvas/MainPanel/ExitButton$'
  click '/QuitPanel/QuitYesButton$'
  local deadline=$((SECONDS + 20))
  while kill -0 "$game" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "YES on the quit question did not quit within 20 s"
    sleep 0.2
  done
  wait "$game" || fail "the game quit with a failure status"
  game=""
}

prefs_get() {
  # sed reads every reply, so the game never writes into a closed pipe.
  printf 'prefs get %s\nquit\n' "$1" | "$bin" --headless --drive --data-dir "$data" 2>/dev/null \
    | sed -n '1s/.*"value":\([-0-9]*\).*/\1/p'
}

started=$SECONDS
launch 1
step="the splash and its ads"
wait_for '^MainMenu/Canvas/MainPanel/PlayButton$' 60
shot menu
click_and_leave '^MainMenu/Canvas/MainPanel/PlayButton$'
click '^MainMenu/Canvas/ModesPanel/CampaignButton$'   # picks the mode; NEXT goes on
click_and_leave '^MainMenu/Canvas/ModesPanel/NextButton$'
click_and_leave '^MainMenu/Canvas/LevelsPanel/StartButton$'

# Level 1's tutorial: each lane button shows when its prompt asks for it.
enter_run '/GameplayButtons/RightButton$'
reachable '/GameplayButtons/LeftButton$' && fail "the left button shows before its prompt"
shot tutorial_right
click '/GameplayButtons/RightButton$'
click '/GameplayButtons/LeftButton$' 30

step="level 1 is cleared"
wait_for '/FirstTimeTutorialCampaign/' 150
shot first_clear_well_done
leave_clear '/LevelClearPanel/nextButton$' 60
[ "$well_done_left" = 1 ] || fail "the first clear's panel was not left by its own button"
shot first_clear_left
echo "window first session: level 1 with its tutorial cleared in $((SECONDS - started)) s"

for level in 2 3; do
  enter_run '/GameplayButtons/LeftButton$'
  step="level $level"
  if [ "$level" = 3 ]; then leave_clear '/LevelClearPanel/HomeButton$' 150; else leave_clear '/LevelClearPanel/nextButton$' 150; fi
done
echo "window first session: levels 2 and 3 cleared at $((SECONDS - started)) s"

# Home: every menu panel opened and left by its own way back.
wait_for '^MainMenu/Canvas/MainPanel/PlayButton$' 60
for opener in MainPanel/SettingsButton MainPanel/GarageButton MainPanel/ShopButton MainPanel/SpinButton \
  MainPanel/DailyButton MainPanel/RemoveAdsButton MainPanel/ExitButton MainPanel/CrossPromotionButton; do
  click "^MainMenu/Canvas/$opener\$"
  # The panel just opened may be one of the pop-ups: it is left by hand here.
  popups_on=0
  step="the way back from $opener"
  deadline=$((SECONDS + 30))
  until ! reachable '^MainMenu/Canvas/MainPanel/PlayButton$' && xy="$(awk '$1 == "point" && $4 !~ /\/MainPanel\// && $4 ~ /(BackButton|CloseButton|backBnt|QuitNoButton)$/ { print $2, $3; f = 1; exit } END { exit !f }' "$report")"; do
    alive
    [ $SECONDS -lt "$deadline" ] || fail "the panel opened by $opener shows no way back"
    answer_services || sleep 0.2
  done
  # A panel still sliding in can move its way back from under the click: click again,
  # as a player would, until the main panel is back.
  popups_on=1
  deadline=$((SECONDS + 30))
  until reachable '^MainMenu/Canvas/MainPanel/PlayButton$'; do
    alive
    [ $SECONDS -lt "$deadline" ] || fail "the panel opened by $opener was not left within 30 s"
    if xy="$(place '(BackButton|CloseButton|backBnt|QuitNoButton)$')"; then click_at "$xy"; fi
    sleep 1
  done
done
shot menu_again
quit_by_menu
echo "window first session: first launch done in $((SECONDS - started)) s ($ads_closed ads closed, $answered dialogs answered)"

step="the store after the first launch"
[ "$(prefs_get UnlockedLevels)" = 4 ] || fail "levels 1 to 3 are not all cleared: UnlockedLevels $(prefs_get UnlockedLevels)"
coins="$(prefs_get Coins)"

# The second launch: the daily reward opens by itself; its first day is claimed.
launch 2
step="the second launch's daily reward"
click '/DailyRewardPanel/Day1/ClaimButton$' 60
shot second_launch_claimed
click_and_leave '/DailyRewardPanel/CongratulationPanel/CongoCloseButton$'
click_and_leave '^MainMenu/Canvas/DailyRewardPanel/BackButton$'
wait_for '^MainMenu/Canvas/MainPanel/PlayButton$' 60
quit_by_menu
after="$(prefs_get Coins)"
[ "$after" -gt "$coins" ] || fail "the daily reward paid nothing: $coins coins before, $after after"
echo "window first session: a new player's first session and second launch played by clicks in $((SECONDS - started)) s"
