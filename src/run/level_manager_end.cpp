// The run's three ends (a cleared level, a failed level, an endless run that is over),
// what each pays, and what the end screens offer: the next level, the skip, the
// doubling and the bonus by video, the remove-ad video count and the rate link.
#include "run/level_manager.h"

#include "ads/ads_manager.h"
#include "ads/in_game_reviews_manager.h"
#include "ads/link_guard.h"
#include "ads/version_code.h"
#include "hazards/tank_manager.h"
#include "menus/reward_index.h"
#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/saturating.h"
#include "platform/kits/racing.h"
#include "platform/kits/vehicle.h"
#include "platform/prefs/prefs.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_tweens.h"
#include "presentation/rotate_around.h"
#include "run/detail/level_table.h"
#include "run/level_progress_manager.h"
#include "shell/coin_balance.h"
#include "shell/loading_manager.h"
#include "vehicle/player_car.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace lr {

namespace {

// Taken from the level table, so its size decides three things here: which levels have an
// objective text, where the skip button disappears, and when the saved level starts over at 1.
constexpr int kLastLevel = level_table::kLevelCount;
constexpr int kShakesPerScene = 100;
constexpr int kRemoveAdVideos = 10;
constexpr int kBonusCoinsPerStep = 200;
constexpr float kFarClipFrozen = 1;
constexpr const char* kRewardGot = "Total Reward Got:  ";

// An object that is unset or already destroyed is passed over, so an end still runs to its last
// step in a scene that lacks one of the panels. setText below keeps the same rule.
void setActive(const Weak<Object>& o, bool on) {
    if (Object* p = o.get()) p->setActive(on);
}

void setText(const Weak<UiText>& t, const std::string& s) {
    if (UiText* p = t.get()) p->text = s;
}


// The record's score, cut toward zero; NaN counts as 0 and the ends saturate.
int cutScore(float s) {
    if (std::isnan(s)) return 0;
    // INT_MAX has no exact float and rounds up to 2147483648, which an int can't hold. The test is
    // therefore >= and not >, because casting a float outside the int range is undefined. In
    // between, the cast drops the fraction: 12.9 gives 12 and -12.9 gives -12.
    if (s >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (s <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(s);
}

}  // namespace

// ---- Shared steps of the ends -------------------------------------------------------------

void LevelManager::freezeWorld() {
    disableRunManagers();
    freezeRun();
    if (TrafficCar* first = TrafficCar::findFirst()) first->setFrozen(true);
    if (Camera* cam = MainCameraCompopnent.get()) cam->setFarClipPlane(kFarClipFrozen);
}

void LevelManager::askEndScreenAds(int placement) {
    if (AdsManager* a = AdsManager::Instance) {
        a->HideSmallBanner();
        a->ShowSmallBannerPanel(2);
        a->showInterstitialAd(2, placement);
    }
}

// ---- The level clear -------------------------------------------------------------------------

void LevelManager::startLevelClear() {
    // The host only decides which component drives the routine. Its body still works on this
    // controller's members, which is why LevelClear checks after its wait that the controller is
    // still there.
    Component* host = LevelProgressManager::instance;
    if (!host) host = this;
    host->startRoutine(LevelClear());
}

// Works in two halves around a 4 s wait. The first stops the run and shows the congratulations
// with the buttons held; the second makes the offers, unlocks the next level, pays, and hands the
// buttons back. There is no further wait in the second half, so no frame shows live buttons over
// an unpaid clear.
Routine LevelManager::LevelClear() {
    endRun();
    Time::setTimeScale(1);
    isLevelCleared = true;
    // The saved level is read before the wait and used after it, where levels 1 and 10 ask for a
    // review.
    const int cl = Prefs::getInt(CURRENTLEVEL_LEVELS_STR, 1);
    Prefs::setInt("levelWiseIndex", CurrentLevel);
    freezeWorld();
    // False once the run has failed or a clear has been paid. The run is already frozen by this
    // point, so such a call still stops the world but opens no screen and pays nothing.
    if (!canClear) co_return;

    startRoutine(shakeDoubleReward());
    setActive(LevelClearPanel, true);
    setActive(CongratulationsPopUp, true);
    // Until the clear is paid, nothing on its screen takes a touch: the doubling would
    // double nothing, and the next level would skip the payment and the unlock.
    setClearButtonsLive(false);

    // Hosted elsewhere: the run controller may go first when its scene is torn down.
    const Weak<LevelManager> self = this;
    co_await waitRealSeconds(4);
    // After the wait, members may be touched only if the controller still exists; otherwise the
    // clear ends here unpaid.
    if (!self.get()) co_return;

    setActive(CongratulationsPopUp, false);
    // A stored 0 marks the first clear, which takes the else branch: it sets the flag, may show
    // the tutorial panel, and makes no bonus or remove-ad offer. Later clears come through here.
    if (Prefs::getInt("isTutorial") != 0) {
        setActive(FirstTimeTutorialCampaign, false);
        askEndScreenAds(CurrentLevel);
        // "0" skips the bonus panel and goes straight to the remove-ad offer. "1" or an empty
        // answer opens the bonus panel, and _Get2xPanelReward makes the remove-ad offer after
        // paying. Another value changes neither.
        const std::string offer = AdsManager::remoteSwitch(AdSwitch::Rwd2xPanel);
        if (offer == "0") {
            setActive(TwoXRewardPanel, false);
            _removeAd();
        } else if (offer == "1" || offer.empty()) {
            setActive(TwoXRewardPanel, true);
        }
    } else {
        Prefs::setInt("isTutorial", 1);
        if (Prefs::getInt("dailyon") <= 0) setActive(FirstTimeTutorialCampaign, true);
        if (AdsManager* a = AdsManager::Instance) a->showInterstitialAd(2, 1);
        if (VersionCode* v = VersionCode::instance) v->TutorialEnd();
    }
    if (cl == 1 || cl == 10) {
        if (InGameReviewsManager* r = InGameReviewsManager::instance)
            r->ShowInAPPReview();
        else
            Log::write("InGameReviewsManager is absent; no review asked at this clear");
    }

    setConsumeFuel(false);
    setActive(GameplayPanel, false);
    // From here on LevelFailed returns after freezing the world, so fuel running out behind the
    // clear screen can't open the fail screen.
    canFail = false;
    UnlockNextLevel();

    const int c = coinsCollected();
    // Widened to 64 bits before multiplying, since c * 9 leaves the int range once c passes about
    // 238 million.
    const std::int64_t nine = static_cast<std::int64_t>(c) * 9 + 500;
    totalamount = saturateToInt(nine);
    // The pay goes out in two parts. With 30 coins collected, 30 * 9 + 500 = 770 is paid here and
    // the 30 themselves below, while the text shows 800. totalamount ends at 800 as well, the sum
    // a doubling repeats.
    GiveCoins(totalamount);
    setText(RewardCoinsText, std::to_string(nine + c));
    GiveCoins(c);
    // Set only after the payment, and it makes a later LevelClear stop at its canClear test.
    canClear = false;
    totalamount = saturatingAdd(totalamount, c);

    RefreshEveryPlayerStat();
    disableLevelProgress();
    freezeRun();
    setActive(SpawnerManager, false);
    setClearButtonsLive(true);
    if (VersionCode* v = VersionCode::instance) v->ClassicLevelEnd(CurrentLevel);
}

void LevelManager::setClearButtonsLive(bool on) {
    if (on) {
        // The list holds weak references because a button may be destroyed during the wait. It is
        // emptied afterwards, so a second call with on changes nothing.
        for (const Weak<UiButton>& w : heldClearButtons_)
            if (UiButton* b = w.get()) b->interactable = true;
        heldClearButtons_.clear();
        return;
    }
    const Object* panel = LevelClearPanel.get();
    if (!panel) return;
    std::vector<UiButton*> buttons;
    panel->getComponentsInChildren(buttons, true);
    for (UiButton* b : buttons) {
        // A button that was already off is not recorded, so giving the buttons back can't switch
        // on one that was disabled for another reason. It also keeps a repeated off from listing a
        // button twice.
        if (!b->interactable) continue;
        b->interactable = false;
        heldClearButtons_.emplace_back(b);
    }
}

void LevelManager::UnlockNextLevel() {
    const int unlocked = Prefs::getInt(UNLOCKED_LEVELS_STR, 1);
    // Only the frontier level moves the mark. With 7 unlocked, replaying level 3 leaves 7 and
    // clearing level 7 stores 8. An absent value reads as 1, so clearing level 1 stores 2.
    if (unlocked == CurrentLevel) Prefs::setInt(UNLOCKED_LEVELS_STR, saturatingAdd(unlocked, 1));
}

Routine LevelManager::shakeDoubleReward() {
    // The count lives in the member i, so starting the routine again continues it instead of
    // granting another 100. Each round is counted before its wait, even when the button is
    // missing. The != test relies on i rising by exactly one from 0.
    while (i != kShakesPerScene) {
        i = saturatingAdd(i, 1);
        co_await waitRealSeconds(2);
        if (Object* button = DoubleGoldButton.get())
            if (UiRect* rect = button->getComponent<UiRect>())
                tween::shakeAnchorPos(*this, *rect, 0.25f, Vec2(10, 15), 25, 90, false, true);
    }
}

// ---- The level failed and the endless game over ---------------------------------------------

std::string LevelManager::failureText() const {
    // The objective lookups below are reached only with a level inside the table; any other number
    // gets a plain text.
    if (CurrentLevel < 1 || CurrentLevel > kLastLevel)
        return "Out of fuel before the finish of level " + std::to_string(CurrentLevel);
    if (const LevelProgressManager* p = LevelProgressManager::instance)
        return "Couldn't achieve: " + p->objectiveTextOf(CurrentLevel);
    return "Couldn't achieve: " + std::string(level_table::objectiveText(CurrentLevel));
}

void LevelManager::LevelFailed() {
    endRun();
    Time::setTimeScale(1);
    freezeWorld();
    // The steps above run even when failing is no longer allowed, so a call after a paid clear
    // leaves the world frozen and the clear screen in place.
    if (!canFail) return;
    setActive(GameplayPanel, false);
    setText(failureReason, failureText());
    // Shuts out a clear arriving after the failure, which would otherwise pay a second time for
    // the same run.
    canClear = false;
    GiveCoins(coinsCollected());
    if (CurrentLevel >= kLastLevel) setActive(skipLevelButton, false);
    RefreshEveryPlayerStat();
    askEndScreenAds(CurrentLevel);
    freezeRun();
    setActive(SpawnerManager, false);
    setActive(LevelFailPanel, true);
}

void LevelManager::GameOver() {
    endRun();
    if (TankManager* t = TankManager::instance) t->setEnabled(false);
    freezeRun();
    Time::setTimeScale(1);
    freezeWorld();

    GiveCoins(coinsCollected());
    RefreshEveryPlayerStat();
    // Read after GiveCoins, so the total shown includes this run's coins.
    setText(TotalCoins, std::to_string(Prefs::getInt(COINS_STR)));
    setActive(GameplayPanel, false);
    setActive(SpawnerManager, false);

    const PlayerHandler* record = carRecord();
    const int s = cutScore(record ? record->score() : 0.f);
    const int best = Prefs::getInt("bestscore");
    // With a best of 1200, a score of 950 changes nothing and 1300 replaces it. A best below 1
    // counts as no record and is overwritten whatever the score.
    if (best < 1 || best < s) Prefs::setInt("bestscore", s);
    const int stored = Prefs::getInt("bestscore");
    setText(EndlessScoreTextBest, "Best Score: " + std::to_string(std::max(stored, s)));
    setText(EndlessScoreTextCurrent, "Current Score: " + std::to_string(s));

    if (VehicleController* v = carVehicle()) {
        // The tween calls both functions over several frames and the car may be destroyed
        // meanwhile, so they hold a weak reference: a missing body reads as drag 0 and is not
        // written.
        const Weak<Rigidbody> body = &v->rigidbody();
        tween::to(
            *this,
            [body] {
                const Rigidbody* b = body.get();
                return b ? b->drag() : 0.f;
            },
            [body](float d) {
                if (Rigidbody* b = body.get()) b->setDrag(d);
            },
            10.f, 3);
        v->setEnabled(false);
    }
    if (PlayerCar* car = PlayerCar::instance) {
        car->setEnabled(false);
        if (RotateAround* r = car->BackTyreRotation.get()) r->setEnabled(false);
        if (RotateAround* r = car->FrontTyreRotation.get()) r->setEnabled(false);
    }
    startRoutine(GameOverRoutine());
}

Routine LevelManager::GameOverRoutine() {
    setActive(FailedPopUp, true);
    co_await waitRealSeconds(4);
    setActive(FailedPopUp, false);
    askEndScreenAds(CurrentLevel);
    setActive(LevelEndedPanel, true);
}

// ---- Next level and the skip ------------------------------------------------------------------

void LevelManager::NextLevel() {
    // The routine waits before it loads, so the new CurrentLevel and the saved level are both set
    // when the loading scene opens. From level 5 both become 6; from level 40 CurrentLevel is 41
    // and the saved level 1.
    startRoutine(LoadNextLevel());
    CurrentLevel = saturatingAdd(CurrentLevel, 1);
    // The loading scene still sees 41 as the placement; the saved level starts over.
    Prefs::setInt(CURRENTLEVEL_LEVELS_STR, CurrentLevel > kLastLevel ? 1 : CurrentLevel);
}

Routine LevelManager::LoadNextLevel() {
    LoadingManager::Gameplayloading = true;
    co_await waitSeconds(0.1);
    SceneManager::loadScene(2);
}

void LevelManager::LevelSkip() {
    if (AdsManager* a = AdsManager::Instance) {
        AdsManager::rewardType = 3;
        a->ShowRewardedAd();
    }
    Time::setTimeScale(1);
}

void LevelManager::_LevelSkip() {
    LoadingManager::Skiploading = true;
    Time::setTimeScale(1);
    CurrentLevel = saturatingAdd(CurrentLevel, 1);
    // There is no return to level 1 as in NextLevel; LevelFailed hides the skip button from the
    // last level up.
    Prefs::setInt(CURRENTLEVEL_LEVELS_STR, CurrentLevel);
    if (CurrentLevel >= Prefs::getInt(UNLOCKED_LEVELS_STR, 0))
        Prefs::setInt(UNLOCKED_LEVELS_STR, saturatingAdd(Prefs::getInt(UNLOCKED_LEVELS_STR, 1), 1));
    SceneManager::loadScene(2);
}

// ---- The doubling and the bonus -----------------------------------------------------------------

void LevelManager::Get2xReward() {
    AdsManager::rewardType = 14;
    if (AdsManager* a = AdsManager::Instance) a->ShowRewardedAd();
}

void LevelManager::_Get2xReward() {
    setActive(RewardedPanel, true);
    // Doubled in 64 bits because totalamount may already sit at the int limit. After a clear worth
    // 800, the texts show 1600 and another 800 is paid. totalamount itself is not changed.
    const std::string doubled = std::to_string(static_cast<std::int64_t>(totalamount) * 2);
    setText(TotalRewardGot, kRewardGot + doubled);
    GiveCoins(totalamount);
    // The clear has now paid totalamount twice; the screen says so.
    setText(RewardCoinsText, doubled);
    setActive(DoubleGoldButton, false);
    setActive(TwoXRewardPanel, false);
}

void LevelManager::Get2xPanelReward() {
    AdsManager::rewardType = 15;
    if (AdsManager* a = AdsManager::Instance) a->ShowRewardedAd();
}

void LevelManager::_Get2xPanelReward() {
    int value = 0;
    if (const RewardIndex* r = RewardIndex::instance)
        value = r->RewardValue;
    else
        Log::write("RewardIndex is absent; the bonus pays 0");
    // A RewardValue of 3 pays 600, and after a clear worth 800 the reward text reads 1400. The
    // bonus is not added to totalamount, so a doubling repeats only the clear's own pay.
    const int b = saturateToInt(static_cast<std::int64_t>(value) * kBonusCoinsPerStep);
    changeCoinBalance(b);
    setText(RewardCoinsText, std::to_string(static_cast<std::int64_t>(totalamount) + b));
    setActive(TwoXRewardPanel, false);
    setActive(TwoXRewardPanelCongo, true);
    setText(TwoXRewardPanelCongoText, kRewardGot + std::to_string(b));
    _removeAd();
}

void LevelManager::_skip2xPanel() {
    if (AdsManager* a = AdsManager::Instance) a->showRemoveAdPanelGameplay(CurrentLevel);
}

void LevelManager::_removeAd() {
    if (AdsManager* a = AdsManager::Instance) a->showRemoveAdPanelGameplay(CurrentLevel);
}

void LevelManager::OnAdShown2XReward() {
    setActive(TwoXRewardPanelCongo, true);
    if (RewardIndex* r = RewardIndex::instance)
        r->updateReward();
    else
        Log::write("RewardIndex is absent; no bonus video asked");
}

// ---- Videos towards removing ads and the rate link ---------------------------------------------

void LevelManager::refreshRemoveAdText() { setText(rewardPopTextRemoveAd, fmt::format("{}/10", count)); }

void LevelManager::watchVideo() {
    count = Prefs::getInt("AdsWatched_RemoveAd", 0);
    refreshRemoveAdText();
}

void LevelManager::WatchVideo_RemoveAd() {
    // Loads the saved number into count before the video is requested, because OnAdShown_RemoveAd
    // adds to the member and not to the stored value.
    watchVideo();
    AdsManager::rewardType = AdsManager::kRewardRemoveAdsOffer;
    if (AdsManager* a = AdsManager::Instance) a->ShowRewardedAd();
}

// count must already hold the saved number, or a smaller one would overwrite it. With 9 saved,
// this video makes 10, which is above 9, so ADSUNLOCK is set; at 8 only the count and its text
// change.
void LevelManager::OnAdShown_RemoveAd() {
    count = saturatingAdd(count, 1);
    Prefs::setInt("AdsWatched_RemoveAd", count);
    Prefs::flush();
    refreshRemoveAdText();
    // The shop lives only in the main menu; it counts its own videos there.
    if (count > kRemoveAdVideos - 1) {
        setActive(congratulationPanelRemoveAd, true);
        Log::write("Ads removed!");
        Prefs::setInt("ADSUNLOCK", 1);
        Prefs::flush();
    }
}

void LevelManager::btn_RateUsLink() {
    // The path begins with a slash, so storeAddress must not end with one.
    openCheckedLink("LevelManager", storeAddress + "/store/apps/details?id=" + Application::packageId());
}

}  // namespace lr
