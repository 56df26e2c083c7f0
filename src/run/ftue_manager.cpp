/*
 * Plays the guided opening of a campaign run as a chain of steps, in which one step starts a timer
 * for the next and a flag gates most of them. The chain is entered at StartFTUE and goes on by
 * itself until a prompt nearly stops the game; only the matching lane press puts time back to
 * normal and starts the next timer. Pickups are placed relative to the car at the moment their
 * step runs. The saved first-time flag marks the tutorial as pending, for this class and for
 * LevelManager, and clearing it ends the tutorial's hold on the time scale.
 */
#include "run/ftue_manager.h"

#include "ads/version_code.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/kits/racing.h"
#include "platform/prefs/prefs.h"
#include "platform/tween/tween.h"
#include "run/level_manager.h"
#include "vehicle/controller_manager.h"
#include "vehicle/fuel_manager.h"
#include "vehicle/player_car.h"

#include <array>

namespace lr {

FTUEManager* FTUEManager::instance = nullptr;
float FTUEManager::MytimeScale = 1;

namespace {

// Has to agree with the campaign value LevelManager saves and compares in the same preference.
constexpr int kCampaign = 2;
constexpr float kStartFuel = 23;
constexpr float kItemHeight = 1;
constexpr float kFuelIntro = 3;
constexpr float kStepWait = 1.5f;
constexpr float kPromptHighSpeedRate = 0.5f;
// World units along z between rows: with the default distances the three coins lie 60, 70 and 80
// ahead of the car, and the nitro rows 110, 120 and 130.
constexpr float kRowSpacing = 10;
constexpr std::array<float, 2> kFuelColumns{3, 5.5f};
constexpr std::array<float, 5> kNitroColumns{6, 3, 1, -2, -4.5f};

// An unset reference, or one whose object is gone, is passed over, so a scene may lack a hand or a
// button.
void setActive(const Weak<Object>& o, bool on) {
    if (Object* p = o.get()) p->setActive(on);
}


void enableControls() {
    if (ControllerManager* c = ControllerManager::instance) c->canUseControls = true;
}

}  // namespace

// LevelManager reaches the tutorial through this pointer and tests it for null before use, since a
// scene may have no tutorial.
void FTUEManager::awake() { publishInstance(instance, this); }

void FTUEManager::onDestroy() { unpublishInstance(instance, this); }

// The two values have to change together. LevelManager::fixedUpdate writes MytimeScale to the
// engine while the tutorial is pending, so an engine scale set alone would be lost at the next
// physics step.
void FTUEManager::setTimeScale(float scale) {
    Time::setTimeScale(scale);
    MytimeScale = scale;
}

// Both presses read the saved state again: a tutorial that is no longer pending (or a
// run outside the campaign) takes no further step.
bool FTUEManager::campaignTutorialPending() {
    // The defaults matter for a fresh save: a missing first-time flag counts as pending, while a
    // missing mode reads as 1 and so is not the campaign.
    return Prefs::getInt(_CURRENTMODE, 1) == kCampaign && Prefs::getInt(_FIRSTIME, 1) == 1;
}

void FTUEManager::wait(float seconds, void (FTUEManager::*next)()) {
    // The chain's waits share this one field, which works because a step starts its wait only
    // after the previous one has completed. Two waits at once would both write it.
    a = seconds;
    tween::to(
        *this, [this] { return a; }, [this](float v) { a = v; }, 0.f, seconds)
        .onComplete([this, next] {
            // A run that has ended (a dry tank, the player left) takes no further step:
            // a prompt's scale would hold its end screens and the way out.
            if (const LevelManager* lm = LevelManager::instance; lm && lm->runEnded()) return;
            (this->*next)();
        });
}

void FTUEManager::place(const ObjectTemplate& item, const char* what, float x, float ahead) {
    if (!item) {
        Log::info("FTUEManager: no {} template; nothing placed", what);
        return;
    }
    // The car's z is read now, not when the timer was started, so the distance holds however far
    // the car has driven meanwhile. Without a car the tutorial object's own z stands in.
    const PlayerCar* car = PlayerCar::instance;
    const float carZ = car ? car->transform().position().z : transform().position().z;
    Object& copy = item(gameObject().parent());
    copy.transform.setPosition(Vec3(x, kItemHeight, carZ + ahead));
    copy.transform.setEulerAngles(Vec3(0));
    copy.setActive(true);
}

void FTUEManager::StartFTUE() {
    LevelManager* lm = LevelManager::instance;
    if (lm) setActive(lm->PauseButton, false);
    // Resetting the gates closes the steps whose turn has not come: ShowCoins, for example,
    // returns at once until the right press has set canShowCoins.
    canInstantitatedFuel = false;
    canmovedRightFirstTime = false;
    hasMovedRight = false;
    canShowCoins = false;
    canMoveLeftFirstTime = false;
    hasMovedLeft = false;
    canShowNitro = false;
    Log::write("Starting FTUE");

    FuelManager* fuel = FuelManager::instance;
    // Set before consumption is switched on below, so the tutorial burns from 23 whatever the tank
    // held before.
    if (fuel) fuel->fuel = kStartFuel;
    if (lm) {
        setActive(lm->RightButton, false);
        setActive(lm->LeftButton, false);
    }

    if (VersionCode* v = VersionCode::instance) v->TutorialStart();
    if (fuel) fuel->consumeFuel = true;

    wait(kFuelIntro, &FTUEManager::InstantitateFuel);
    // May follow the call above, because the step that reads it runs only when the three-second
    // tween completes.
    canInstantitatedFuel = true;
}

void FTUEManager::InstantitateFuel() {
    if (!canInstantitatedFuel) return;
    // Both cans get the same distance: with the default 60 and the car at z 100 they stand at z
    // 160, at x 3 and x 5.5.
    for (float x : kFuelColumns) place(Fuel, "fuel", x, FuelDistanceToPlayer);
    wait(kStepWait, &FTUEManager::ShowRightButton);
}

void FTUEManager::ShowRightButton() {
    setTimeScale(kPromptTimeScale);
    setActive(FTUEHAND1, true);
    if (LevelManager* lm = LevelManager::instance) setActive(lm->RightButton, true);
    enableControls();
    canmovedRightFirstTime = true;
}

void FTUEManager::MoveRightFirstTime() {
    if (hasMovedRight) return;
    hasMovedRight = true;
    if (!canmovedRightFirstTime) return;
    if (campaignTutorialPending()) {
        // Has to come before the wait: at the prompt's 0.001 the 1.5 scaled seconds would last
        // 1500 real ones.
        setTimeScale(1);
        setActive(FTUEHAND1, false);
        wait(kStepWait, &FTUEManager::ShowCoins);
    }
    // Opens the gate before the timer started above can fire. When the tutorial is not pending no
    // timer was started, so the flag alone leads to nothing.
    canShowCoins = true;
}

void FTUEManager::ShowCoins() {
    if (!canShowCoins) return;
    for (int row = 0; row < 3; ++row)
        place(Coins, "coin", 0, CoinDistanceToPlayer + kRowSpacing * static_cast<float>(row));
    wait(kStepWait, &FTUEManager::ShowLeftButton);
}

void FTUEManager::ShowLeftButton() {
    setTimeScale(kPromptTimeScale);
    setActive(FTUEHAND2, true);
    if (LevelManager* lm = LevelManager::instance) setActive(lm->LeftButton, true);
    if (FuelManager* fuel = FuelManager::instance) fuel->HighSpeedConsumtionRate = kPromptHighSpeedRate;
    canMoveLeftFirstTime = true;
}

void FTUEManager::MoveLeftFirstTime() {
    if (hasMovedLeft) return;
    hasMovedLeft = true;
    if (!canMoveLeftFirstTime) return;
    if (campaignTutorialPending()) {
        setTimeScale(1);
        setActive(FTUEHAND2, false);
        wait(kStepWait, &FTUEManager::ShowNitro);
    }
    // Must stay below the pending test, which reads this same flag. From here on
    // LevelManager::tutorialRules is false and its physics step writes a scale of 1, while the
    // nitro timer still runs, as it checks only that the run has not ended.
    Prefs::setInt(_FIRSTIME, 0);
    canShowNitro = true;
}

void FTUEManager::ShowNitro() {
    if (!canShowNitro) return;
    // LevelManager leaves traffic off when it starts a pending tutorial, so the road stays empty
    // of pooled cars until this step.
    if (LevelManager* lm = LevelManager::instance)
        if (TrafficPool* pool = lm->trafficPooling.get()) pool->setEnabled(true);
    // Five columns of three rows make 15 bottles.
    for (float x : kNitroColumns)
        for (int row = 0; row < 3; ++row)
            place(Nitro, "nitro", x, NitroDistanceToPlayer + kRowSpacing * static_cast<float>(row));
    Prefs::setInt(_FIRSTIME, 0);
    TutorialEnd();
}

void FTUEManager::TutorialEnd() {
    if (LevelManager* lm = LevelManager::instance) setActive(lm->PauseButton, false);
    Log::write("TutorialEnd CALLED");
    enableControls();
    // Written here as well because this method is also registered as an operation of its own and
    // can be called without ShowNitro.
    Prefs::setInt(_FIRSTIME, 0);
}

// The strings are independent of the C++ names, so renaming a member leaves its registered name as
// it was until the string is changed too.
LR_REFLECT(FTUEManager, &FTUEManager::instance,
           staticField("MytimeScale", &FTUEManager::MytimeScale),
           staticField("_FIRSTIME", &FTUEManager::_FIRSTIME),
           staticField("_CURRENTMODE", &FTUEManager::_CURRENTMODE),
           field("FTUEHAND1", &FTUEManager::FTUEHAND1),
           field("FTUEHAND2", &FTUEManager::FTUEHAND2),
           field("FuelDistanceToPlayer", &FTUEManager::FuelDistanceToPlayer),
           field("CoinDistanceToPlayer", &FTUEManager::CoinDistanceToPlayer),
           field("NitroDistanceToPlayer", &FTUEManager::NitroDistanceToPlayer),
           field("canInstantitatedFuel", &FTUEManager::canInstantitatedFuel),
           field("canmovedRightFirstTime", &FTUEManager::canmovedRightFirstTime),
           field("hasMovedRight", &FTUEManager::hasMovedRight),
           field("canShowCoins", &FTUEManager::canShowCoins),
           field("canMoveLeftFirstTime", &FTUEManager::canMoveLeftFirstTime),
           field("hasMovedLeft", &FTUEManager::hasMovedLeft),
           field("canShowNitro", &FTUEManager::canShowNitro),
           field("a", &FTUEManager::a),
           op("StartFTUE", &FTUEManager::StartFTUE),
           op("InstantitateFuel", &FTUEManager::InstantitateFuel),
           op("ShowRightButton", &FTUEManager::ShowRightButton),
           op("MoveRightFirstTime", &FTUEManager::MoveRightFirstTime),
           op("ShowCoins", &FTUEManager::ShowCoins),
           op("ShowLeftButton", &FTUEManager::ShowLeftButton),
           op("MoveLeftFirstTime", &FTUEManager::MoveLeftFirstTime),
           op("ShowNitro", &FTUEManager::ShowNitro),
           op("TutorialEnd", &FTUEManager::TutorialEnd));

}  // namespace lr
