/*
 * Runs one campaign level's objective from its entry banner to the level clear.
 * SetCurrentLevelObjective fills the banner and sets checkPorgress; from then on fixedUpdate looks
 * up the level's objective and passes its target to the matching check. A check compares a figure
 * kept by another manager with that target, then either draws the bar or asks startLevelClear to
 * host the run's clear routine. The flag stays set after the target is met, so it is
 * LevelManager's isLevelCleared that keeps later steps from starting a second clear.
 */
#include "run/level_progress_manager.h"

#include "hazards/ramps_manager.h"
#include "hazards/tank_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/kits/racing.h"
#include "platform/prefs/prefs.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_tweens.h"
#include "run/detail/level_table.h"
#include "run/items_spawn_manager.h"
#include "run/level_manager.h"
#include "vehicle/coin.h"
#include "vehicle/coins_manager.h"
#include "vehicle/dashboard_display.h"
#include "vehicle/nitro_manager.h"

#include <cstdint>

namespace lr {

LevelProgressManager* LevelProgressManager::instance = nullptr;

namespace {

using level_table::ObjectiveKind;

// The entry: the objective sits over its background this long before it moves onto
// the banner, which takes kMoveSeconds.
constexpr float kHoldSeconds = 4;
constexpr float kMoveSeconds = 1;
constexpr float kRampWarmUpSeconds = 4;
constexpr double kNitroClearWaitSeconds = 0.1;

// The level whose tank mission waits for a live hazard schedule before it checks.
constexpr int kScheduleGatedLevel = 2;

// A target of zero or less counts as complete, which also avoids the division; 3 of 12 gives 0.25.
float fraction(float measure, float target) { return target > 0 ? measure / target : 1.f; }

// Whole percent steps: 1 of 15 is 0.06, not 0.0667.
float wholePercent(int count, int target) {
    if (target <= 0) return 1.f;
    // Widened before the multiplication so that count * 100 cannot overflow an int. The integer
    // division drops the remainder: 2 of 3 is 200 / 3 = 66, drawn as 0.66.
    const std::int64_t percent = static_cast<std::int64_t>(count) * 100 / target;
    return static_cast<float>(percent) / 100.f;
}

}  // namespace

void LevelProgressManager::awake() {
    publishInstance(instance, this);
    // The hook captures nothing and looks up instance at each call, so it does nothing while no
    // manager is published.
    CoinLinks::setCoinCollected = [] {
        if (LevelProgressManager* p = instance) p->coinCollected = true;
    };
}

void LevelProgressManager::onDestroy() {
    // Compared before unpublishInstance touches the pointer; a duplicate that is not the published
    // instance leaves the hook in place.
    if (instance == this) CoinLinks::setCoinCollected = nullptr;
    unpublishInstance(instance, this);
}

// Puts the scene in its idle state: no checks and no banner until SetCurrentLevelObjective runs.
// Called after it, this would switch the objective off again.
void LevelProgressManager::start() {
    checkPorgress = false;
    coinCollected = false;
    if (UiText* t = CurrentLevelObjectiveText.get()) t->text.clear();
    if (Object* panel = CurrentLevelPanel.get()) panel->setActive(false);
}

// ---- The objective's entry -------------------------------------------------------------

void LevelProgressManager::SetCurrentLevelObjective() {
    // The banner takes its level from the saved preference, 1 when unset, while fixedUpdate
    // measures LevelManager::CurrentLevel. The two must agree for the text to match what is
    // checked.
    const int n = Prefs::getInt(CURRENTLEVEL_LEVELS_STR, 1);
    // Past the last level this returns before checkPorgress is set, so the checks stay off and the
    // banner stays hidden.
    if (n > level_table::kLevelCount) {
        hideNextButton();
        return;
    }
    if (UiText* t = CurrentLevelObjectiveText.get()) t->text = objectiveTextOf(n);
    checkPorgress = true;
    if (Object* panel = CurrentLevelPanel.get()) panel->setActive(true);

    // This object already has a scale of 1: the first item is a hold of kHoldSeconds.
    Sequence s = tween::sequence(*this);
    s.append(tween::scale(*this, transform(), Vec3(1), kHoldSeconds));
    if (UiRect* rect = ObjectiveText.get()) {
        // Inserted at a fixed time rather than appended, so the scaling, the move and the fade run
        // together, from 4 s to 5 s.
        s.insert(kHoldSeconds, tween::scale(*this, rect->transform(), Vec3(1), kMoveSeconds).ease(Ease::InBack));
        s.insert(kHoldSeconds, tween::anchorPos(*this, *rect, Vec2(0), kMoveSeconds).ease(Ease::InBack));
    }
    if (UiImage* bg = CurrentObjectiveBG.get()) {
        // The callback fires seconds later, when the image may already be gone, so it holds a weak
        // handle and tests it.
        const Weak<UiImage> image = bg;
        s.insert(kHoldSeconds, tween::fade(*this, *bg, 0, kMoveSeconds).onComplete([image] {
            if (UiImage* i = image.get()) i->setEnabled(false);
        }));
    }
}

void LevelProgressManager::LevelStartSettings() {
    if (LevelManager::CurrentLevel != 1) return;
    // The tween doubles as the ramp's timer: changing its duration also changes when the ramp is
    // sent.
    tween::scale(*this, transform(), Vec3(0), kRampWarmUpSeconds).onComplete([this] { sendRamp(); });
}

std::string LevelProgressManager::objectiveTextOf(int level) const {
    // Level 0 must be refused here, since its index would wrap round to a huge value.
    if (level >= 1 && static_cast<std::size_t>(level) <= LevelObjectivesStrings.size())
        return LevelObjectivesStrings[static_cast<std::size_t>(level - 1)];
    // Only a campaign level without a text is logged; numbers outside the campaign get the
    // fallback silently.
    if (level >= 1 && level <= level_table::kLevelCount)
        Log::info("LevelObjectivesStrings has no entry for level {} ({} entries)", level,
                  LevelObjectivesStrings.size());
    return std::string(level_table::fallbackText());
}

// ---- The checks ----------------------------------------------------------------------------

void LevelProgressManager::fixedUpdate() {
    if (checkPorgress) runLevelChecks(LevelManager::CurrentLevel);
}

void LevelProgressManager::runLevelChecks(int level) {
    const level_table::LevelObjective* o = level_table::objectiveOf(level);
    if (!o) return;
    // Every step: the tank levels must accept the permanent tank again and again.
    if (o->tank)
        if (TankManager* tanks = TankManager::instance) tanks->GivePermanentTank();
    // Tested after the tank is granted, so the gated level already receives its tank while its
    // mission is still waiting for the schedule.
    if (o->noHelicopter) {
        ItemsSpawnManager* schedule = ItemsSpawnManager::instance;
        // The schedule's object is shown only when play starts; until then the first
        // tank mission does not count at all.
        if (!schedule && level == kScheduleGatedLevel) return;
        if (schedule) schedule->IsSendHeli = false;
    }
    // The int checks get the target with its fraction cut off, 2.5 becoming 2; DriveWithoutCoins
    // takes the float and keeps it.
    const auto whole = static_cast<int>(o->target);
    switch (o->kind) {
        case ObjectiveKind::Distance: CheckForDistanceCovered(whole); break;
        case ObjectiveKind::DriveWithoutCoins: CheckForDriveWithoutCollectingCoins(o->target); break;
        case ObjectiveKind::Time: CheckForTimeSpent(whole); break;
        case ObjectiveKind::Coins: CheckForCoinsCollected(whole); break;
        case ObjectiveKind::Nitro: ChekcForUseNitroXTimes(whole); break;
        case ObjectiveKind::TankMission: CheckForTankMission(whole); break;
    }
}

void LevelProgressManager::CheckForDistanceCovered(int x) {
    const float km = distanceKm();
    const auto target = static_cast<float>(x);
    // The step that meets the target does not redraw the bar, which keeps its last value below
    // full.
    if (metOrDraw(km >= target, fraction(km, target))) startLevelClear();
}

void LevelProgressManager::CheckForDriveWithoutCollectingCoins(float x) {
    const float km = distanceKm();
    if (metOrDraw(km >= x, fraction(km, x))) startLevelClear();
}

void LevelProgressManager::CheckForTimeSpent(int x) {
    const LevelManager* run = LevelManager::instance;
    // Without a run the clock reads 0, so a positive target is simply not met yet.
    const float clock = run ? run->timeTookFloat : 0.f;
    const auto target = static_cast<float>(x);
    if (metOrDraw(clock >= target, fraction(clock, target))) startLevelClear();
}

void LevelProgressManager::CheckForCoinsCollected(int x) {
    const CoinsManager* coins = CoinsManager::instance;
    const int got = coins ? coins->coinsCollected : 0;
    // The x <= 0 test matches wholePercent, which reports such a target as full. With 7 of 15
    // coins the bar shows 0.46.
    if (metOrDraw(x <= 0 || got >= x, wholePercent(got, x))) startLevelClear();
}

void LevelProgressManager::ChekcForUseNitroXTimes(int x) {
    const NitroManager* nitro = NitroManager::instance;
    const int used = nitro ? nitro->NitroUsed : 0;
    // Drawn even at the step that meets it, so the bar shows full before the clear.
    drawProgress(wholePercent(used, x));
    if (x > 0 && used < x) return;
    const LevelManager* run = LevelManager::instance;
    // Until the clear begins, further steps can start more waits. Each ends in startLevelClear,
    // which tests isLevelCleared again, so the extra ones do nothing.
    if (run && !run->isLevelCleared) startRoutine(NitroLevelClearWait());
}

void LevelProgressManager::CheckForTankMission(int x) {
    const LevelManager* run = LevelManager::instance;
    const int destroyed = run ? run->DestroyedCars : 0;
    if (metOrDraw(x <= 0 || destroyed >= x, wholePercent(destroyed, x))) startLevelClear();
}

Routine LevelProgressManager::NitroLevelClearWait() {
    co_await waitRealSeconds(kNitroClearWaitSeconds);
    startLevelClear();
}

// Passes met straight through, so a caller can draw and decide in one condition.
bool LevelProgressManager::metOrDraw(bool met, float progress) {
    if (!met) drawProgress(progress);
    return met;
}

void LevelProgressManager::drawProgress(float progress) {
    // Stored even when there is no bar to fill, so Progress still follows the checks.
    Progress = progress;
    if (UiImage* bar = CurrentLevelProgressBar.get()) bar->setFillAmount(progress);
}

float LevelProgressManager::distanceKm() const {
    // Either link may be missing; the distance is then 0 and a positive target stays unmet.
    const DashboardDisplay* dash = dashboardDisplay.get();
    const PlayerHandler* record = dash ? dash->player.get() : nullptr;
    return record ? record->distance() : 0.f;
}

// ---- The run's end and the ramps -----------------------------------------------------------------

// Hosted here, so the clear outlives the disabling of this behaviour that its own second
// step does; it marks the level cleared at once, so later steps start no other.
void LevelProgressManager::startLevelClear() {
    LevelManager* run = LevelManager::instance;
    // Shared by all the checks, so this one test covers both a missing run and a clear already
    // under way.
    if (!run || run->isLevelCleared) return;
    startRoutine(run->LevelClear());
}

void LevelProgressManager::hideNextButton() {
    if (LevelManager* run = LevelManager::instance)
        if (Object* next = run->nextButton.get()) next->setActive(false);
}

void LevelProgressManager::sendRamp() {
    if (RampsManager* ramps = RampsManager::instance) ramps->SendRamp();
}

// Members are registered under their exact spelling, checkPorgress and ChekcForUseNitroXTimes
// included, so a rename must change the string and the pointer together. NitroLevelClearWait uses
// routine() because it returns a Routine.
LR_REFLECT(LevelProgressManager, &LevelProgressManager::instance,
           staticField("CURRENTLEVEL_LEVELS_STR", &LevelProgressManager::CURRENTLEVEL_LEVELS_STR),
           field("LevelObjectivesStrings", &LevelProgressManager::LevelObjectivesStrings),
           field("CurrentLevelPanel", &LevelProgressManager::CurrentLevelPanel),
           field("CurrentLevelObjectiveText", &LevelProgressManager::CurrentLevelObjectiveText),
           field("ObjectiveText", &LevelProgressManager::ObjectiveText),
           field("CurrentObjectiveBG", &LevelProgressManager::CurrentObjectiveBG),
           field("CurrentLevelProgressBar", &LevelProgressManager::CurrentLevelProgressBar),
           field("Progress", &LevelProgressManager::Progress),
           field("dashboardDisplay", &LevelProgressManager::dashboardDisplay),
           field("checkPorgress", &LevelProgressManager::checkPorgress),
           field("coinCollected", &LevelProgressManager::coinCollected),
           op("SetCurrentLevelObjective", &LevelProgressManager::SetCurrentLevelObjective),
           op("LevelStartSettings", &LevelProgressManager::LevelStartSettings),
           op("CheckForDistanceCovered", &LevelProgressManager::CheckForDistanceCovered),
           op("CheckForDriveWithoutCollectingCoins", &LevelProgressManager::CheckForDriveWithoutCollectingCoins),
           op("CheckForTimeSpent", &LevelProgressManager::CheckForTimeSpent),
           op("CheckForCoinsCollected", &LevelProgressManager::CheckForCoinsCollected),
           op("ChekcForUseNitroXTimes", &LevelProgressManager::ChekcForUseNitroXTimes),
           op("CheckForTankMission", &LevelProgressManager::CheckForTankMission),
           routine("NitroLevelClearWait", &LevelProgressManager::NitroLevelClearWait));

}  // namespace lr
