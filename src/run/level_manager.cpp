/*
 * Takes a gameplay scene from entry to exit. The entry sets up mode, level and panels behind a
 * loading cover, whose end leads to the intro and count-down; StartGame then opens the run, either
 * under the tutorial or straight into traffic and hazards. During the run the physics step keeps
 * the clock and rewrites the time scale, while pausing freezes the car, the traffic and the view.
 * Both ways out mark the run as ended before anything else and leave through a delayed scene load.
 * Saved preferences carry mode and progress between scenes, and other controllers are looked up at
 * each use and may be absent.
 */
#include "run/level_manager.h"

#include "ads/ads_manager.h"
#include "ads/version_code.h"
#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/saturating.h"
#include "platform/kits/vehicle.h"
#include "platform/prefs/prefs.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_tweens.h"
#include "presentation/animation_manager.h"
#include "hazards/police_car_manager.h"
#include "hazards/tank_manager.h"
#include "run/detail/run_text.h"
#include "run/ftue_manager.h"
#include "run/level_progress_manager.h"
#include "run/translate.h"
#include "shell/coin_balance.h"
#include "shell/loading_manager.h"
#include "vehicle/coins_manager.h"
#include "vehicle/controller_manager.h"
#include "vehicle/fuel_manager.h"
#include "vehicle/nitro_manager.h"
#include "vehicle/player_car.h"

#include <algorithm>
#include <cstdint>

namespace lr {

LevelManager* LevelManager::instance = nullptr;
// Both spellings are published and withdrawn together, so callers may use either.
LevelManager* LevelManager::Instance = nullptr;
int LevelManager::CurrentLevel = 0;
// Static, so it survives the scene load: Restart sets it in the old scene and SetLevel reads it in
// the new one.
bool LevelManager::isrestart = false;
int LevelManager::countend = 0;

namespace {

// Values of the saved mode. Where kEndless is passed as the default, a save without a mode counts
// as endless.
constexpr int kEndless = 1;
constexpr int kCampaign = 2;
// A device reporting less than this runs at 30 frames per second; one with exactly 4096 already
// gets 60.
constexpr int kLowMemoryMb = 4096;
constexpr float kFarClipPlay = 200;
// With a far plane of 1 unit the camera has almost nothing left to draw behind the pause panel.
constexpr float kFarClipFrozen = 1;
constexpr float kPortalOpenScale = 2.3325f;

void setActive(const Weak<Object>& o, bool on) {
    if (Object* p = o.get()) p->setActive(on);
}


}  // namespace

void LevelManager::awake() {
    publishInstance(instance, this);
    publishInstance(Instance, this);
}

void LevelManager::onDestroy() {
    unpublishInstance(instance, this);
    unpublishInstance(Instance, this);
}

// ---- Scene entry ------------------------------------------------------------------

void LevelManager::start() {
    Application::setTargetFrameRate(Application::deviceMemoryMb() < kLowMemoryMb ? 30 : 60);

    // Two separate tests: on the first launch even an endless choice becomes a campaign run.
    if (Prefs::getInt(_CURRENTMODE) == kEndless) Prefs::setInt(_CURRENTMODE, kEndless);
    if (Prefs::getInt("dailyon") == 0) {
        // Has to be saved before SetLevel runs, which reads the mode again to decide whether the
        // run gets an objective. The 0 put into CurrentLevel lasts only until SetLevel replaces it
        // with the saved level.
        Prefs::setInt(_CURRENTMODE, kCampaign);
        CurrentLevel = 0;
    }

    // pauseButton and PauseButton are two separate members: the methods here switch this one, the
    // tutorial the other.
    setActive(pauseButton, true);
    setActive(FirstTimeTutorialCampaign, false);
    setActive(LevelEndedPanel, false);
    setActive(Canvas, true);
    setActive(racingGameCanvas, true);
    setActive(MainCamera, true);

    Application::clearDeveloperConsole();
    // Needed before the loading tween below is started: a scale of 0 left over from a pause would
    // keep scaled time, and the cover with it, from moving on.
    Time::setTimeScale(1);

    SetLevel();
    startRoutine(WaitLevelStart());

    setActive(LevelClearPanel, false);
    setActive(LevelFailPanel, false);
    setActive(CountDownPanel, false);
    // The hazard schedule steps only while this object is active, so hiding it holds the hazards
    // back until StartGame.
    setActive(SpawnerManager, false);
    setActive(DebugModePanel, false);
    showTutorialObject(false);
    setActive(Canvas, true);
    // Traffic waits for StartGame, or for the tutorial's nitro step when the tutorial is pending.
    if (TrafficPool* pool = trafficPooling.get()) pool->setEnabled(false);
    setActive(GameplayPanel, true);

    canClear = true;
    canFail = true;
    // Read by the hazard schedule, which skips a due tank while this is false.
    canSendTank = true;

    setActive(LoadingPanel, true);
    setActive(LevelStartMissionsPanel, false);

    // The fill's completion ends the cover; it lands at the first tween update, after
    // the rest of this entry.
    if (UiImage* bar = LoadingBar.get()) {
        bar->setFillAmount(0.8f);
        tween::fillAmount(*this, *bar, 1, 0.000001f).onComplete([this] { DisableLoadingPanel(); });
    } else {
        // Without a bar a timer of the same length takes over, because DisableLoadingPanel must
        // run in either case: it is what leads on to the intro and the count-down.
        tween::timer(*this, 0.000001f).onComplete([this] { DisableLoadingPanel(); });
    }

    if (UiText* t = destoryedCarsText.get()) t->text = "0";
    DebugModeCounter = 0;

    watchVideo();

    // Tested after the block above that may have switched the run to the campaign. The count goes
    // up at each endless scene entry, restarts included.
    if (Prefs::getInt(_CURRENTMODE) == kEndless) {
        timesPlayed = saturatingAdd(Prefs::getInt("TimesPlayed", 0), 1);
        Prefs::setInt("TimesPlayed", timesPlayed);
    }

    // Must follow SetLevel, which loads the number shown here.
    if (UiText* t = levelNo.get()) t->text = std::to_string(CurrentLevel);

    if (VersionCode* v = VersionCode::instance) v->GamePlayStart();
    if (AdsManager* a = AdsManager::Instance) {
        a->HideSmallBanner();
        a->ShowSmallBanner(2);
        a->HideLargeBanner();
    }

    // The respawn brings the car back to the size the scene gave it.
    if (VehicleController* v = carVehicle()) carShownScale_ = v->transform().localScale();

    // Switched off as the last step, so that messages written during this entry still come
    // through.
    Log::setEnabled(false);
}

// Contains no co_await, so it finishes in a single step; the co_return is what makes it a
// coroutine at all.
Routine LevelManager::WaitLevelStart() {
    setActive(PausePanel, false);
    isPaused = false;
    setActive(SoundAndMusic, true);
    co_return;
}

void LevelManager::SetLevel() {
    const int mode = Prefs::getInt(_CURRENTMODE, kEndless);
    const bool firstClearBehind = Prefs::getInt("isTutorial") != 0;
    if (mode == kEndless && firstClearBehind) {
        // Counts endless runs for the life of the process, leaving restarts out: with countend at
        // 3 a fresh entry makes it 4 and reports 4, while an entry after Restart keeps 3 and only
        // clears the mark.
        if (!isrestart) {
            countend = saturatingAdd(countend, 1);
            if (VersionCode* v = VersionCode::instance) v->Endless(countend);
        }
        isrestart = false;
    }
    // Read in both modes; a save without a level gives 1.
    CurrentLevel = Prefs::getInt(CURRENTLEVEL_LEVELS_STR, 1);
    if (mode != kEndless) {
        setLevelObjective();
        if (firstClearBehind)
            if (VersionCode* v = VersionCode::instance) v->ClassicLevelStart(CurrentLevel);
    }
}

// ---- Loading cover, intro and count-down --------------------------------------------

void LevelManager::DisableLoadingPanel() {
    setActive(LoadingPanel, false);
    EnableCountDownPanel();
    // Does not undo the call above when the timer fallback is used: that opens the count-down only
    // a second later.
    setActive(CountDownPanel, false);
    if (!endlessMode()) setActive(LevelStartMissionsPanel, false);
}

void LevelManager::EnableCountDownPanel() {
    if (!playAnimationManagerIntro()) {
        // No slide-out in the scene: keep its timing, so the count-down still opens.
        tween::timer(*this, 1).onComplete([this] {
            setActive(LevelStartMissionsPanel, false);
            setActive(CountDownPanel, true);
        });
    }
    spinCar();
}

void LevelManager::StartGame() {
    Log::write("Start Game Called");
    // The two defaults differ in effect: a missing first-time flag counts as pending, but a
    // missing mode counts as endless. The tutorial is therefore entered only when a mode other
    // than endless has been saved.
    const bool endless = Prefs::getInt(_CURRENTMODE, kEndless) == kEndless;
    const bool tutorial = Prefs::getInt(_FIRSTIME, 1) == 1;
    if (!endless && tutorial) {
        setActive(pauseButton, false);
        if (CurrentLevel == 4) {
            showTutorialObject(false);
            setConsumeFuel(true);
            setActive(SpawnerManager, true);
        }
        // start hid this object, so it is shown again before StartFTUE begins its timers on it.
        showTutorialObject(true);
        startTutorial();
        setActive(RightButton, false);
        setActive(LeftButton, false);
        if (CurrentLevel == 2) setActive(SpawnerManager, true);
    } else {
        setActive(pauseButton, true);
        showTutorialObject(false);
        setConsumeFuel(true);
        setActive(RightButton, true);
        setActive(LeftButton, true);
        setActive(SpawnerManager, true);
        // The tutorial branch has no such line; there the traffic comes on in
        // FTUEManager::ShowNitro.
        if (TrafficPool* pool = trafficPooling.get()) pool->setEnabled(true);
    }
    enableControls();
}

// ---- The run clock and the time scale -----------------------------------------------

void LevelManager::fixedUpdate() {
    // Adds up scaled time, so ten real seconds spent at a tutorial prompt's 0.001 add only about
    // 0.01 to the run.
    timeTookFloat += Time::deltaTime();
    // The cast drops the fraction: 59.9 is shown as "59 s".
    if (UiText* t = timeTook.get()) t->text = fmt::format("{} s", static_cast<long long>(timeTookFloat));
    // Rewritten at each step, so a scale set elsewhere during the run lasts only until the next
    // one. A pause relies on physics steps standing still at scale 0, since this line would
    // otherwise lift it.
    Time::setTimeScale(tutorialRules() ? tutorialTimeScale() : 1.f);
}

void LevelManager::update() {
    // Uses unscaled time, so an open panel keeps refreshing while the game is paused or slowed.
    if (Object* panel = DebugModePanel.get(); panel && panel->activeInHierarchy() &&
                                              Time::unscaledTime() >= panelRefreshAt_)
        refreshDeveloperPanel();
}

// ---- Pause, resume and focus ----------------------------------------------------------

void LevelManager::Pause() {
    // This is the flag onApplicationFocus reads, so that regaining focus does not end the player's
    // pause.
    isGamePaused = true;
    if (VehicleController* v = carVehicle()) v->rigidbody().setKinematic(true);
    setGameplayPanelLive(false);
    std::vector<TrafficCar*> found;
    TrafficCar::findAll(found);
    // Remembers exactly the cars frozen here for Resume. They are held weakly, so one destroyed in
    // the meantime is simply passed over.
    trafficCars.assign(found.begin(), found.end());
    for (TrafficCar* car : found) car->setFrozen(true);
    if (Camera* cam = MainCameraCompopnent.get()) cam->setFarClipPlane(kFarClipFrozen);
    setActive(SoundAndMusic, false);
    setActive(RampsWarningSign, false);
    isPaused = true;
    setActive(PausePanel, true);
    Time::setTimeScale(0);
    if (AdsManager* a = AdsManager::Instance) {
        a->HideSmallBanner();
        a->ShowSmallBannerPanel(2);
        a->ShowLargeBanner(2);
        a->showInterstitialAd_WithTimer(2);
    }
    if (VersionCode* v = VersionCode::instance) v->Pause();
}

void LevelManager::Resume() {
    // Sets 1 even when the pause was opened at a tutorial prompt; the next fixedUpdate then brings
    // back the prompt's own scale.
    Time::setTimeScale(1);
    isGamePaused = false;
    if (VehicleController* v = carVehicle()) v->rigidbody().setKinematic(false);
    for (const Weak<TrafficCar>& w : trafficCars)
        if (TrafficCar* car = w.get()) car->setFrozen(false);
    setGameplayPanelLive(true);
    setActive(GameplayPanel, true);
    if (Camera* cam = MainCameraCompopnent.get()) cam->setFarClipPlane(kFarClipPlay);
    setActive(PausePanel, false);
    isPaused = false;
    setActive(SoundAndMusic, true);
    if (AdsManager* a = AdsManager::Instance) {
        a->HideLargeBanner();
        a->ShowSmallBanner(2);
    }
}

void LevelManager::onApplicationFocus(bool focused) {
    if (tutorialRules()) {
        // The player's pause outlasts the focus change, the tutorial's scale included.
        Time::setTimeScale(isGamePaused ? 0.f : tutorialTimeScale());
        return;
    }
    // Gaining focus restores 1 only when the player has not paused; a pause keeps its 0 until
    // Resume.
    if (!focused) Time::setTimeScale(0);
    else if (!isGamePaused) Time::setTimeScale(1);
}

// ---- Leaving ------------------------------------------------------------------------

void LevelManager::freezeRun() {
    // A kinematic body is not moved by forces, so the car holds its place during the seconds
    // before the next scene loads.
    if (VehicleController* v = carVehicle()) v->rigidbody().setKinematic(true);
}

void LevelManager::Home() {
    // Comes first so that fixedUpdate stops applying a prompt's 0.001, under which the seven
    // seconds of waiting in load would last 7000.
    endRun();
    isGamePaused = false;
    // load waits in scaled time, so leaving from the pause panel, where the scale is 0, would
    // otherwise never reach the next scene.
    Time::setTimeScale(1);
    setActive(LoadingPanel, true);
    disableRunManagers();
    freezeRun();
    if (TrafficCar* first = TrafficCar::findFirst()) first->setFrozen(true);
    isPaused = false;
    setConsumeFuel(false);
    setActive(GameplayPanel, false);
    disableLevelProgress();
    setActive(SpawnerManager, false);
    // Moves the saved value from 1 to 2, so the next exit skips this branch unless something sets
    // it back to 1.
    if (Prefs::getInt("isTutorial") == 1) {
        LoadingManager::Gameplayloading2 = true;
        Prefs::setInt("isTutorial", 2);
        SceneManager::loadScene(2);
    }
    // After a load above, that load wins and this routine dies with the scene.
    startRoutine(load(1));
    if (VersionCode* v = VersionCode::instance) v->Home();
}

void LevelManager::Restart() {
    endRun();
    isGamePaused = false;
    Time::setTimeScale(1);
    setActive(LoadingPanel, true);
    disableRunManagers();
    freezeRun();
    // Tells SetLevel in the next scene that this is not a new endless run.
    isrestart = true;
    if (TrafficCar* first = TrafficCar::findFirst()) first->setFrozen(true);
    isPaused = false;
    setActive(SoundAndMusic, false);
    if (UiImage* bar = LoadingBar.get()) {
        bar->setFillAmount(0);
        // Seven seconds match the 3 + 4 that load waits, so the bar keeps moving until the scene
        // changes. It stops at 0.6 because start picks it up at 0.8 and fills the rest.
        tween::fillAmount(*this, *bar, 0.6f, 7);
    }
    setActive(PausePanel, false);
    startRoutine(load(3));
    if (VersionCode* v = VersionCode::instance) v->Restart();
}

// Takes seven scaled seconds: the ads are asked for after three, the banner is hidden after four
// more, and then the scene changes. It needs a running time scale, which both callers set to 1
// beforehand.
Routine LevelManager::load(int index) {
    co_await waitSeconds(3);
    if (AdsManager* a = AdsManager::Instance) {
        a->ShowLargeBanner(2);
        a->showInterstitialAd(4, 0);
    }
    co_await waitSeconds(4);
    // Looked up again instead of kept from above, as the controller may have gone during the wait.
    if (AdsManager* a = AdsManager::Instance) a->HideLargeBanner();
    SceneManager::loadScene(index);
}

// ---- Respawn and the camera shake ------------------------------------------------------

void LevelManager::Respawn() {
    if (VehicleController* v = carVehicle()) {
        Object& car = v->gameObject();
        car.setActive(false);
        // Shrinks the car while it is hidden, so that RespawnPlayer can show it growing from
        // nothing. The tween is hosted by this controller, not by the car that was just
        // deactivated.
        tween::scale(*this, car.transform, Vec3(0), 0.001f);
    }
    if (Object* portal = carPortal())
        tween::scale(*this, portal->transform, Vec3(kPortalOpenScale), 1).ease(Ease::OutBack);
    returnPoliceCar();
    startRoutine(RespawnPlayer());
}

Routine LevelManager::RespawnPlayer() {
    // Real time, so a slowed or stopped game does not lengthen the wait. The tweens that follow
    // are ordinary ones.
    co_await waitRealSeconds(respawnTime);
    // Fetched again after the wait, since the car found by Respawn may no longer be there.
    if (VehicleController* v = carVehicle()) {
        Object& car = v->gameObject();
        car.setActive(true);
        tween::scale(*this, car.transform, carShownScale_, 0.25f);
    }
    if (Object* portal = carPortal()) tween::scale(*this, portal->transform, Vec3(0), 0.25f).ease(Ease::InBack);
}

void LevelManager::ShakeCamera() {
    // The callbacks outlive this call, so they hold a weak copy. If the camera is destroyed during
    // the shake, reads give 0 and writes do nothing.
    const Weak<CarCamera> cam = carCamera;
    if (!cam.get()) return;
    tween::shake(
        *this,
        [cam] {
            const CarCamera* c = cam.get();
            return c ? c->followOffset : Vec3(0);
        },
        [cam](Vec3 v) {
            if (CarCamera* c = cam.get()) c->followOffset = v;
        },
        0.25f, Vec3(0.5f), 50, 90, false, true)
        .onComplete([cam] {
            // Goes to 0 and not to the value found at the start, so a shake begun during another
            // one leaves no offset behind. This takes 0 as the camera's resting offset.
            if (CarCamera* c = cam.get()) c->followOffset = Vec3(0);
        });
}

// ---- Services to the run's ends ----------------------------------------------------------

void LevelManager::GiveCoins(int amount) {
    changeCoinBalance(amount, 1);
}

void LevelManager::RefreshEveryPlayerStat() {
    // A missing record is shown as zeros and does not leave old texts standing. The lines are
    // built once and then copied to each label; a distance of 1.234 becomes "1.23KM".
    const PlayerHandler* record = carRecord();
    const float score = record ? record->score() : 0.f;
    const float distance = record ? record->distance() : 0.f;
    const std::string scoreLine = run_text::defaultFloat(score);
    const std::string distanceLine = run_text::fixed(distance, 2) + "KM";
    const std::string coinsLine = std::to_string(coinsCollected());
    for (const auto& t : scoreText)
        if (UiText* p = t.get()) p->text = scoreLine;
    for (const auto& t : distanceText)
        if (UiText* p = t.get()) p->text = distanceLine;
    for (const auto& t : coinsText)
        if (UiText* p = t.get()) p->text = coinsLine;
}

void LevelManager::SetAllRoadsTranslate(bool can) {
    // Switches only the movement component, so the roads stay in view while they stand still.
    if (Object* roads = AllRoadsObject.get())
        if (Translate* motion = roads->getComponent<Translate>()) motion->setEnabled(can);
}

// ---- The developer panel -------------------------------------------------------------------

void LevelManager::DebugMode() {
    // The test uses the count before this press: presses 1 to 20 only count, and the 21st opens
    // the panel. Later presses open and refresh it again, until start resets the counter.
    const int before = DebugModeCounter;
    DebugModeCounter = saturatingAdd(DebugModeCounter, 1);
    if (before >= 20) {
        setActive(DebugModePanel, true);
        refreshDeveloperPanel();
    }
}

void LevelManager::refreshDeveloperPanel() {
    // Sets the next refresh a quarter of a second ahead, so update rebuilds the listing about four
    // times a second and not at each frame.
    panelRefreshAt_ = Time::unscaledTime() + 0.25;
    if (UiText* t = DebugModeText.get()) t->text = run_text::developerPanel(ReflectRegistry::global());
}

// ---- Helpers and seams ---------------------------------------------------------------

bool LevelManager::tutorialPending() { return Prefs::getInt(_FIRSTIME, 1) == 1; }

// The saved flag can still say pending when the player leaves in the middle of the tutorial, so an
// ended run is excluded explicitly.
bool LevelManager::tutorialRules() const { return !runEnded_ && tutorialPending(); }

void LevelManager::endRun() {
    // The tutorial's timers check this as well and start no further step once it is set.
    runEnded_ = true;
    // This static outlives the scene, so a prompt's 0.001 left in it would slow the next run from
    // its first physics step while the tutorial is still pending.
    FTUEManager::MytimeScale = 1;
}

bool LevelManager::endlessMode() const { return Prefs::getInt(_CURRENTMODE, kEndless) == kEndless; }

// Turns off drawing and input at the UI root and leaves the object active, so a pause does not
// deactivate what lives under the panel.
void LevelManager::setGameplayPanelLive(bool on) {
    if (Object* panel = GameplayPanel.get())
        if (UiRoot* root = panel->getComponent<UiRoot>()) {
            root->drawEnabled = on;
            root->inputEnabled = on;
        }
}

// Kept by the tutorial for the process, so it is there even before (or without) a
// tutorial controller in this scene.
float LevelManager::tutorialTimeScale() const { return FTUEManager::MytimeScale; }
void LevelManager::setConsumeFuel(bool on) {
    if (FuelManager* f = FuelManager::instance) f->consumeFuel = on;
}

void LevelManager::disableRunManagers() {
    // Both exits call this, so these controllers do not go on working through the seconds that
    // load still waits.
    if (TankManager* t = TankManager::instance) t->setEnabled(false);
    if (FuelManager* f = FuelManager::instance) f->setEnabled(false);
    if (NitroManager* n = NitroManager::instance) n->setEnabled(false);
    if (CoinsManager* c = CoinsManager::instance) c->setEnabled(false);
}
// Disabling stops the objective checks only: a clear it hosts runs on.
void LevelManager::disableLevelProgress() {
    if (LevelProgressManager* p = LevelProgressManager::instance) p->setEnabled(false);
}
void LevelManager::showTutorialObject(bool on) {
    if (FTUEManager* f = FTUEManager::instance) f->gameObject().setActive(on);
}
// A scene without the tutorial controller leaves a pending tutorial unstarted.
void LevelManager::startTutorial() {
    if (FTUEManager* f = FTUEManager::instance) f->StartFTUE();
    else Log::write("LevelManager: the tutorial is pending but the scene has no FTUEManager");
}
void LevelManager::setLevelObjective() {
    if (LevelProgressManager* p = LevelProgressManager::instance) p->SetCurrentLevelObjective();
}
void LevelManager::returnPoliceCar() {
    // Started on the police car's own controller, so the routine belongs to that object and not to
    // this one.
    if (PoliceCarManager* p = PoliceCarManager::instance) p->startRoutine(p->ReturnPoliceCar(0));
}

int LevelManager::coinsCollected() const {
    const CoinsManager* c = CoinsManager::instance;
    // Counts as 0 coins where the scene has no coin controller.
    return c ? c->coinsCollected : 0;
}
void LevelManager::enableControls() {
    if (ControllerManager* c = ControllerManager::instance) c->canUseControls = true;
}

void LevelManager::spinCar() {
    if (PlayerCar* car = PlayerCar::instance) car->DoA360();
}

// False when the scene has no slide-out; the caller then keeps its timing itself.
bool LevelManager::playAnimationManagerIntro() {
    AnimationManager* a = AnimationManager::instance;
    if (!a) return false;
    a->ShowEnableCountDownButtonAnimation();
    return true;
}

VehicleController* LevelManager::carVehicle() const {
    // The car's own link comes first; the kit's active player vehicle is the fallback. The result
    // can still be null, which is why callers test it.
    if (PlayerCar* car = PlayerCar::instance)
        if (VehicleController* v = car->vehicleController.get()) return v;
    return VehicleController::activePlayerVehicle();
}

PlayerHandler* LevelManager::carRecord() const {
    // Tries the car's linked record first, then a record component on whatever vehicle carVehicle
    // finds, and gives null when neither exists.
    if (PlayerCar* car = PlayerCar::instance)
        if (PlayerHandler* h = car->playerHandler.get()) return h;
    VehicleController* v = carVehicle();
    return v ? v->getComponent<PlayerHandler>() : nullptr;
}

Object* LevelManager::carPortal() const {
    // Null without a car or a portal effect; Respawn and RespawnPlayer then leave out the portal's
    // animation.
    if (PlayerCar* car = PlayerCar::instance)
        if (Effect* portal = car->RespawnPortalParticle.get()) return &portal->gameObject();
    return nullptr;
}

// Methods returning a Routine, such as load, are registered with routine() and plain ones with
// op(), so changing a method from one form to the other means changing its entry as well.
LR_REFLECT(LevelManager, &LevelManager::instance,
           staticField("CurrentLevel", &LevelManager::CurrentLevel),
           staticField("isrestart", &LevelManager::isrestart),
           staticField("countend", &LevelManager::countend),
           staticField("UNLOCKED_LEVELS_STR", &LevelManager::UNLOCKED_LEVELS_STR),
           staticField("CURRENTLEVEL_LEVELS_STR", &LevelManager::CURRENTLEVEL_LEVELS_STR),
           staticField("COINS_STR", &LevelManager::COINS_STR),
           staticField("_CURRENTMODE", &LevelManager::_CURRENTMODE),
           staticField("_FIRSTIME", &LevelManager::_FIRSTIME),
           field("DestroyedCars", &LevelManager::DestroyedCars),
           field("timeTookFloat", &LevelManager::timeTookFloat),
           field("timesPlayed", &LevelManager::timesPlayed),
           field("respawnTime", &LevelManager::respawnTime),
           field("canClear", &LevelManager::canClear),
           field("canFail", &LevelManager::canFail),
           field("canSendTank", &LevelManager::canSendTank),
           field("isLevelCleared", &LevelManager::isLevelCleared),
           field("isPaused", &LevelManager::isPaused),
           field("isGamePaused", &LevelManager::isGamePaused),
           field("trafficCars", &LevelManager::trafficCars),
           field("DebugModeCounter", &LevelManager::DebugModeCounter),
           field("count", &LevelManager::count),
           field("LoadingPanel", &LevelManager::LoadingPanel),
           field("LoadingBar", &LevelManager::LoadingBar),
           field("LevelStartMissionsPanel", &LevelManager::LevelStartMissionsPanel),
           field("CountDownPanel", &LevelManager::CountDownPanel),
           field("GameplayPanel", &LevelManager::GameplayPanel),
           field("PausePanel", &LevelManager::PausePanel),
           field("Canvas", &LevelManager::Canvas),
           field("racingGameCanvas", &LevelManager::racingGameCanvas),
           field("SoundAndMusic", &LevelManager::SoundAndMusic),
           field("SpawnerManager", &LevelManager::SpawnerManager),
           field("RightButton", &LevelManager::RightButton),
           field("LeftButton", &LevelManager::LeftButton),
           field("pauseButton", &LevelManager::pauseButton),
           field("PauseButton", &LevelManager::PauseButton),
           field("RampsWarningSign", &LevelManager::RampsWarningSign),
           field("DebugModePanel", &LevelManager::DebugModePanel),
           field("MainCamera", &LevelManager::MainCamera),
           field("MainCameraCompopnent", &LevelManager::MainCameraCompopnent),
           field("carCamera", &LevelManager::carCamera),
           field("trafficPooling", &LevelManager::trafficPooling),
           field("AllRoadsObject", &LevelManager::AllRoadsObject),
           field("ExplosionFireParticles", &LevelManager::ExplosionFireParticles),
           field("levelNo", &LevelManager::levelNo),
           field("destoryedCarsText", &LevelManager::destoryedCarsText),
           field("timeTook", &LevelManager::timeTook),
           field("rewardPopTextRemoveAd", &LevelManager::rewardPopTextRemoveAd),
           field("scoreText", &LevelManager::scoreText),
           field("distanceText", &LevelManager::distanceText),
           field("coinsText", &LevelManager::coinsText),
           field("LevelClearPanel", &LevelManager::LevelClearPanel),
           field("LevelFailPanel", &LevelManager::LevelFailPanel),
           field("LevelEndedPanel", &LevelManager::LevelEndedPanel),
           field("FirstTimeTutorialCampaign", &LevelManager::FirstTimeTutorialCampaign),
           field("totalamount", &LevelManager::totalamount),
           field("i", &LevelManager::i),
           field("storeAddress", &LevelManager::storeAddress),
           field("CongratulationsPopUp", &LevelManager::CongratulationsPopUp),
           field("RewardCoinsText", &LevelManager::RewardCoinsText),
           field("DoubleGoldButton", &LevelManager::DoubleGoldButton),
           field("RewardedPanel", &LevelManager::RewardedPanel),
           field("TotalRewardGot", &LevelManager::TotalRewardGot),
           field("TwoXRewardPanel", &LevelManager::TwoXRewardPanel),
           field("TwoXRewardPanelCongo", &LevelManager::TwoXRewardPanelCongo),
           field("TwoXRewardPanelCongoText", &LevelManager::TwoXRewardPanelCongoText),
           field("nextButton", &LevelManager::nextButton),
           field("failureReason", &LevelManager::failureReason),
           field("skipLevelButton", &LevelManager::skipLevelButton),
           field("FailedPopUp", &LevelManager::FailedPopUp),
           field("TotalCoins", &LevelManager::TotalCoins),
           field("EndlessScoreTextBest", &LevelManager::EndlessScoreTextBest),
           field("EndlessScoreTextCurrent", &LevelManager::EndlessScoreTextCurrent),
           field("congratulationPanelRemoveAd", &LevelManager::congratulationPanelRemoveAd),
           op("SetLevel", &LevelManager::SetLevel),
           op("DisableLoadingPanel", &LevelManager::DisableLoadingPanel),
           op("EnableCountDownPanel", &LevelManager::EnableCountDownPanel),
           op("StartGame", &LevelManager::StartGame),
           op("Pause", &LevelManager::Pause),
           op("Resume", &LevelManager::Resume),
           op("Home", &LevelManager::Home),
           op("Restart", &LevelManager::Restart),
           routine("load", &LevelManager::load),
           op("Respawn", &LevelManager::Respawn),
           op("ShakeCamera", &LevelManager::ShakeCamera),
           op("GiveCoins", &LevelManager::GiveCoins),
           op("RefreshEveryPlayerStat", &LevelManager::RefreshEveryPlayerStat),
           op("SetAllRoadsTranslate", &LevelManager::SetAllRoadsTranslate),
           op("DebugMode", &LevelManager::DebugMode),
           routine("LevelClear", &LevelManager::LevelClear),
           op("UnlockNextLevel", &LevelManager::UnlockNextLevel),
           op("LevelFailed", &LevelManager::LevelFailed),
           op("GameOver", &LevelManager::GameOver),
           op("NextLevel", &LevelManager::NextLevel),
           op("LevelSkip", &LevelManager::LevelSkip),
           op("_LevelSkip", &LevelManager::_LevelSkip),
           op("Get2xReward", &LevelManager::Get2xReward),
           op("_Get2xReward", &LevelManager::_Get2xReward),
           op("Get2xPanelReward", &LevelManager::Get2xPanelReward),
           op("_Get2xPanelReward", &LevelManager::_Get2xPanelReward),
           op("_skip2xPanel", &LevelManager::_skip2xPanel),
           op("_removeAd", &LevelManager::_removeAd),
           op("OnAdShown2XReward", &LevelManager::OnAdShown2XReward),
           op("watchVideo", &LevelManager::watchVideo),
           op("WatchVideo_RemoveAd", &LevelManager::WatchVideo_RemoveAd),
           op("OnAdShown_RemoveAd", &LevelManager::OnAdShown_RemoveAd),
           op("btn_RateUsLink", &LevelManager::btn_RateUsLink),
           routine("shakeDoubleReward", &LevelManager::shakeDoubleReward),
           routine("LoadNextLevel", &LevelManager::LoadNextLevel),
           routine("GameOverRoutine", &LevelManager::GameOverRoutine));

}  // namespace lr
