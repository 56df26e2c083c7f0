/*
 * Runs the main menu: start() builds the opening screen from saved prefs, and the button handlers
 * then switch panels, ask AdsManager for ads and report screens to VersionCode. Offers work in two
 * halves, a WatchVideo method that sets the reward type and requests the ad, and an OnAdShown
 * method that applies the result. A mode choice travels from SelectMode through modeIndex to
 * OnModeNext, which opens the level list or loads the endless scene. Lasting progress is kept in
 * Prefs, and fields such as count are working copies that are reloaded before use. Panels and
 * managers that are absent are skipped.
 */
#include "menus/main_manager.h"

#include "ads/ads_manager.h"
#include "ads/link_guard.h"
#include "ads/version_code.h"
#include "menus/garage_manager.h"
#include "menus/share_network.h"
#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/prefs/prefs.h"
#include "platform/tween/tween.h"
#include "shell/coin_balance.h"
#include "shell/loading_manager.h"
#include "shell/sound_manager.h"

#include <exception>

namespace lr {

MainManager* MainManager::instance = nullptr;


namespace {
// The build's addresses: the privacy page, this app's store page and the developer's.
constexpr const char* kPrivacyPolicyUrl = "https://lanerush.example.com/privacy";
// The market scheme is handled by the store app on Android rather than opened as a web page.
constexpr const char* kStorePageUrl = "market://details?id=com.lanerush.game";
constexpr const char* kDeveloperPageUrl = "market://dev?id=LaneRushStudio";

// Joins the two numbers without clamping: 3 of 10 reads "3/10", and a count past the goal would
// read "12/10".
std::string progressOf(int count, int of) { return std::to_string(count) + "/" + std::to_string(of); }
}  // namespace

void MainManager::awake() { publishInstance(instance, this); }

void MainManager::onDestroy() { unpublishInstance(instance, this); }

// Skips a panel that is unset or already gone, so callers can switch optional panels without
// testing them first.
void MainManager::setPanel(const Weak<Object>& panel, bool active) {
    if (Object* o = panel.get()) o->setActive(active);
}

// For panels whose absence should leave a trace: it logs the name, and callers stop before
// changing anything else.
bool MainManager::present(const Weak<Object>& panel, std::string_view name) {
    if (panel) return true;
    Log::write(std::string(name) + " is Null");
    return false;
}

void MainManager::start() {
    Application::setTargetFrameRate(60);
    if (VersionCode* reporter = VersionCode::instance) reporter->MainMenu();
    setPanel(LoadingPanel, false);
    Time::setTimeScale(1);

    setPanel(GarageAndCarsMenu, true);
    RefreshCoins();
    if (AdsManager* ads = AdsManager::Instance) ads->startRoutine(ads->showRemoveAdPanelmainmenu());
    // That routine may open the remove-ads panel, which then shows the saved count.
    count = Prefs::getInt("AdsWatched_RemoveAd");
    UpdateRewardText();

    setPanel(Canvas, true);
    if (UiText* best = BestScoreText.get()) best->text = "Best Score: " + std::to_string(Prefs::getInt("bestscore"));
    if (UiImage* bar = LoadingBar.get()) bar->setFillAmount(0);

    UnlockLevels();
    RefreshText();

    // Uses the pointer published in the garage's awake, so the locks can be drawn even if the
    // garage's own start has not run yet.
    if (GarageManager* garage = GarageManager::instance) garage->UnlockCars();
    setPanel(GarageAndCars, true);
    setPanel(NotEnoughCoins, false);
    // Tested here first so that a menu without this panel does not log a warning at each start.
    // The call also sends the camera to its rest position and displays the saved car.
    if (GaragePanel) ShowGaragePanel(false);

    ApplyEndlessLock();

    if (Prefs::getInt("LastTwoButtonsInteractable") == 1) setPanel(UnlockEverthing, false);
    if (Prefs::getInt("LastButtonInteractable") == 1) setPanel(UnlockAllCarsGarage, false);
    const int carVideos = Prefs::getInt("WatchVideoToUnlockAllCars");
    if (carVideos > 8)
        setPanel(UnlockAllCarsGarage, false);
    else if (UiText* t = WatchVideoToUnlockAllCarsText.get())
        t->text = progressOf(carVideos, 10);

    // The same pair of markers that checkCars tests. Repeating the test here hides the offer again
    // in a freshly loaded menu, where checkCars may not have run.
    if (Prefs::getInt("car2") == 2 && Prefs::getInt("car3") == 3) {
        if (GarageManager* garage = GarageManager::instance) garage->UnlockCars();
        setPanel(UnlockAllCarsGarage, false);
    }

    // Opens the garage in place of the main panel. It must come after the ShowGaragePanel(false)
    // call above, which would close the garage again; the panels are set directly, so the camera
    // does not move.
    if (AdsManager* ads = AdsManager::Instance; ads && ads->Nextadcheck) {
        setPanel(GaragePanel, true);
        setPanel(MainPanel, false);
        setPanel(DailyRewardPanel, false);
        setPanel(ads->removeAdPanel_MainMenu, false);
    }

    // The flag unlocks nothing by itself: UnlockCars redraws from the per-car lock keys, which
    // UnlockAllCars writes along with it.
    if (GarageManager* garage = GarageManager::instance; garage && Prefs::getInt("carsunlocked") == 1) garage->UnlockCars();

    if (AdsManager* ads = AdsManager::Instance) {
        ads->HideSmallBanner();
        ads->ShowSmallBanner(1);
        ads->HideLargeBanner();
    }
}

void MainManager::ApplyEndlessLock() {
    // A saved value of 2 still locks the endless mode; 3 opens it. The lock icon and the hint show
    // while it is locked, the best score only once it is open, so the two sides never appear
    // together.
    const bool locked = Prefs::getInt(UNLOCKED_LEVELS_STR) <= 2;
    setPanel(LockedIcon, locked);
    if (UiButton* b = EndlessModeButton.get()) b->interactable = !locked;
    setPanel(bestScoreObject, !locked);
    setPanel(UnlockAfterLevelClearObj, locked);
}

// Coins.

void MainManager::addCoins(int amount) {
    // The balance changes first and RefreshCoins comes last, because the labels are rebuilt from
    // the saved total, not by adding amount to what they show. The "You Got" text, in contrast,
    // shows amount alone.
    changeCoinBalance(amount);
    if (UiText* t = TotalRewardGotText.get()) t->text = "You Got " + std::to_string(amount) + " Coins";
    RefreshCoins();
}

void MainManager::_GiveCoinsOnAd(int amount) {
    // Opened before the coins are added; addCoins then fills in the amount text.
    setPanel(RewardPanel, true);
    addCoins(amount);
}

// Pays the same way as _GiveCoinsOnAd but leaves the reward panel closed.
void MainManager::_GiveCoinsOnShopAd(int amount) { addCoins(amount); }

void MainManager::RefreshCoins() {
    // Only an empty list is logged. A list with some dead labels is still walked, and the live
    // ones get the new text.
    if (coinsText.empty()) {
        Log::write("coinsText is NULL");
        return;
    }
    // A balance of 1200 is shown as "1200/-".
    const std::string text = std::to_string(Prefs::getInt(COINS_STR)) + "/-";
    for (const auto& t : coinsText)
        if (UiText* label = t.get()) label->text = text;
}

void MainManager::ShowNotEnoughCoinsPanel(bool can) {
    if (present(NotEnoughCoins, "NotEnoughCoins")) setPanel(NotEnoughCoins, can);
}

// Navigation.

void MainManager::_Btn_Play() {
    // The panels are switched before the interstitial is requested, so the modes screen is already
    // in place behind the ad.
    setPanel(MainPanel, false);
    setPanel(GaragePanel, false);
    setPanel(ModesPanel, true);
    if (AdsManager* ads = AdsManager::Instance) ads->showInterstitialAd(1, 1);
    if (VersionCode* reporter = VersionCode::instance) reporter->ModeScreen();
}

void MainManager::_Btn_ModesBack() {
    if (AdsManager* ads = AdsManager::Instance) ads->showInterstitialAd_WithTimer(1);
    setPanel(GaragePanel, true);
    setPanel(GarageAndCars, true);
    setPanel(ModesPanel, false);
}

void MainManager::_Btn_GarageBack() {
    setPanel(GaragePanel, false);
    if (AdsManager* ads = AdsManager::Instance) ads->showInterstitialAd_WithTimer(1);
    setPanel(MainPanel, true);
}

void MainManager::_Btn_LevelsBack() {
    setPanel(LevelsPanel, false);
    if (AdsManager* ads = AdsManager::Instance) ads->showInterstitialAd_WithTimer(1);
    setPanel(ModesPanel, true);
}

// Shows only the banner; the panel itself is opened by ShowSettingsPanel. _Btn_SettingBack undoes
// both.
void MainManager::_Btn_Setting() {
    if (AdsManager* ads = AdsManager::Instance) ads->ShowLargeBanner(1);
}

void MainManager::_Btn_SettingBack() {
    setPanel(SettingsPanel, false);
    if (AdsManager* ads = AdsManager::Instance) {
        ads->showInterstitialAd_WithTimer(1);
        ads->HideLargeBanner();
    }
}

void MainManager::_Btn_Exit() {
    setPanel(QuitPanel, true);
    // The banner accompanies the quit question and is taken down by _Btn_ExitNo.
    if (AdsManager* ads = AdsManager::Instance) ads->ShowLargeBanner(1);
}

void MainManager::_Btn_ExitNo() {
    setPanel(MainPanel, true);
    setPanel(QuitPanel, false);
    if (AdsManager* ads = AdsManager::Instance) {
        ads->showInterstitialAd_WithTimer(1);
        ads->HideLargeBanner();
    }
    Prefs::setInt("isTimer", 1);
}

void MainManager::_Btn_ExitBack() {
    setPanel(QuitPanel, false);
    if (AdsManager* ads = AdsManager::Instance) ads->showInterstitialAd_WithTimer(1);
    // Goes through ShowMainPanel rather than setPanel, so a missing main panel is logged.
    ShowMainPanel(true);
}

void MainManager::QuitGame() { Application::quit(); }

// Leaves the panels alone: it records the timer flag and asks for the timed interstitial.
void MainManager::ShopQuit() {
    Prefs::setInt("isTimer", 1);
    if (AdsManager* ads = AdsManager::Instance) ads->showInterstitialAd_WithTimer(1);
}

void MainManager::Dailyrewards_back() {
    setPanel(DailyRewardPanel, false);
    if (AdsManager* ads = AdsManager::Instance) ads->showInterstitialAd_WithTimer(1);
}

void MainManager::LevelBack() {
    if (AdsManager* ads = AdsManager::Instance) ads->showInterstitialAd_WithTimer(1);
}

void MainManager::ShowMainPanel(bool can) {
    if (present(MainPanel, "MainPanel")) setPanel(MainPanel, can);
}

void MainManager::ShowSettingsPanel(bool can) { setPanel(SettingsPanel, can); }

void MainManager::ShowOpenLevelPanel(bool can) { setPanel(OpenLevelPanel, can); }

// Acts on the quit panel alone, without the banner that _Btn_Exit brings up.
void MainManager::Panel(bool can) { setPanel(QuitPanel, can); }

void MainManager::ShowModesPanel(bool can) {
    // The test comes first so that a menu without this panel sends no report and keeps the garage
    // view.
    if (!present(ModesPanel, "ModesPanel")) return;
    if (VersionCode* reporter = VersionCode::instance) reporter->ModeScreen();
    // Hidden whichever value can has; ShowGaragePanel is what brings it back.
    setPanel(GarageAndCarsMenu, false);
    setPanel(ModesPanel, can);
}

void MainManager::ShowLevelsPanel(bool can) {
    // Without a level list the method leaves at once, so the modes panel stays up and the player
    // is not left with an empty screen.
    if (!present(LevelsPanel, "LevelsPanel")) return;
    setPanel(GarageAndCarsMenu, false);
    setPanel(LevelsPanel, can);
    // Closed for both values of can, since the level list takes the place of the mode choice.
    setPanel(ModesPanel, false);
}

void MainManager::ShowGaragePanel(bool can) {
    if (!present(GaragePanel, "GaragePanel")) return;
    setPanel(GarageAndCarsMenu, true);
    setPanel(GaragePanel, can);
    // The camera glides to z = 3 when the garage opens and back to the origin when it closes,
    // taking 0.5 either way. The targets are fixed positions, so reopening does not add up
    // offsets.
    if (Object* cam = Camera.get()) tween::localMove(*this, cam->transform, can ? Vec3(0, 0, 3) : Vec3(0), 0.5f);
    // The selected car is shown at once, not when the camera arrives.
    if (!can) if (GarageManager* garage = GarageManager::instance) garage->ShowSelectedCar();
}

void MainManager::SelectMode(int i) {
    // The mode is kept twice: the pref outlives this menu, while modeIndex is what OnModeNext and
    // LoadSceneNow read. The value is not range-checked here; OnModeNext takes no action for modes
    // other than 0, 1 and 2 beyond its report.
    Prefs::setInt(_CURRENTMODE, i);
    modeIndex = i;
}

void MainManager::OnModeNext() {
    switch (modeIndex) {
        case 0:
            // Mode 0 is turned into mode 2 in both places and then falls through, so 0 and 2 lead
            // to the same level list and later code sees 2.
            Prefs::setInt(_CURRENTMODE, 2);
            modeIndex = 2;
            [[fallthrough]];
        case 2:
            ShowLevelsPanelOrGarage(2);
            if (AdsManager* ads = AdsManager::Instance) ads->showInterstitialAd(1, 2);
            break;
        case 1:
            // Set before the call below, which starts the scene load at once; set later, the flag
            // could miss the loading it is meant for.
            LoadingManager::Endlessloading = true;
            Prefs::setInt(_CURRENTMODE, 1);
            ShowLevelsPanelOrGarage(1);
            break;
        default:
            break;
    }
    // Reached from all branches, so the report goes out even for a mode that opened nothing.
    if (VersionCode* reporter = VersionCode::instance) reporter->LevelScreen();
}

void MainManager::ShowLevelsPanelOrGarage(int mode) {
    // Modes other than 1 stop at the level list and load no scene yet. Mode 1 has no levels to
    // pick, so it records the endless flag and loads straight away.
    if (mode != 1) {
        ShowLevelsPanel(true);
        return;
    }
    Prefs::setInt("endless", 1);
    LoadNextScene();
}

void MainManager::LoadNextScene() {
    // ModesPanel is hidden directly, not through ShowModesPanel, which would also send another
    // mode-screen report.
    setPanel(ModesPanel, false);
    if (VersionCode* reporter = VersionCode::instance) reporter->LevelClicked();
    // LoadSceneNow is a coroutine, so it has to be handed to startRoutine; calling it alone would
    // only yield the Routine object.
    startRoutine(LoadSceneNow());
}

Routine MainManager::LoadSceneNow() {
    // Mode 1 already raised Endlessloading in OnModeNext, so exactly one of the two flags is
    // raised on that path. Both are static and therefore survive the change of scene.
    if (modeIndex != 1) LoadingManager::Mainmenuloading = true;
    SceneManager::loadScene(2);
    // Nothing follows this wait, but the co_await is what makes the function a coroutine; without
    // it there would be no Routine to return.
    co_await waitSeconds(0.1);
}

// Reports the press and nothing more; the panel change belongs to _Btn_Play.
void MainManager::playBtn() {
    if (VersionCode* reporter = VersionCode::instance) reporter->Play();
}

void MainManager::SpinPanel() {
    if (AdsManager* ads = AdsManager::Instance) ads->ShowDailySpin();
}

void MainManager::ShopManagerpanel() {
    if (AdsManager* ads = AdsManager::Instance) {
        ads->ShowSmallBanner(1);
        ads->HideLargeBanner();
    }
}

void MainManager::DisableLoadingPanel() { setPanel(LoadingPanel, false); }

void MainManager::CarJump() {
    Object* car = PlayerCar.get();
    if (!car) return;
    // Two appended steps run one after the other: up to z = 0.01, then back to 0, 0.35 each and
    // 0.7 in all. Ending on 0 rather than on a relative step keeps repeated jumps from shifting
    // the car.
    tween::sequence(*this)
        .append(tween::localMoveZ(*this, car->transform, 0.01f, 0.35f))
        .append(tween::localMoveZ(*this, car->transform, 0, 0.35f));
}

// Videos and offers.

void MainManager::GiveCoinsOnAd() {
    // The type goes in before the ad is requested, so it is in place by the time a reward is due.
    // It is a static member, so it can be written even when there is no AdsManager to show the ad.
    AdsManager::rewardType = 1;
    if (AdsManager* ads = AdsManager::Instance) ads->ShowRewardedAd();
}

void MainManager::Btn_SkipNextLevel() {
    AdsManager::rewardType = 4;
    if (AdsManager* ads = AdsManager::Instance) ads->ShowRewardedAd();
}

void MainManager::showRewardAd() {
    if (AdsManager* ads = AdsManager::Instance) ads->ShowRewardedAd();
    AdsManager::rewardType = 4;
}

void MainManager::watchVideo() {
    AdsManager::rewardType = 16;
    if (AdsManager* ads = AdsManager::Instance) ads->ShowRewardedAd();
}

void MainManager::ShowRemoveAdPanel() {
    setPanel(RemoveAdPanel, true);
    // Reloaded each time the panel opens, since the field may be older than the saved number.
    count = Prefs::getInt("AdsWatched_RemoveAd");
    UpdateRewardText();
}

void MainManager::WatchVideo_RemoveAd() {
    // The facade may have opened the panel on its own, and the run or the shop may have
    // counted since: the video adds to the saved count, never to a stale one.
    count = Prefs::getInt("AdsWatched_RemoveAd");
    UpdateRewardText();
    // One rewarded-ad call serves many offers, and this value is what sets the remove-ads offer
    // apart from the others.
    AdsManager::rewardType = AdsManager::kRewardRemoveAdsOffer;
    if (AdsManager* ads = AdsManager::Instance) ads->ShowRewardedAd();
}

void MainManager::WatchVideo_UnlockAllCars() {
    AdsManager::rewardType = AdsManager::kRewardUnlockAllCarsOffer;
    if (AdsManager* ads = AdsManager::Instance) ads->ShowRewardedAd();
}

void MainManager::WatchVideo_UnlockEverything() {
    AdsManager::rewardType = AdsManager::kRewardUnlockEverythingOffer;
    if (AdsManager* ads = AdsManager::Instance) ads->ShowRewardedAd();
}

void MainManager::OnAdShown_RemoveAd() {
    // Adds to the field, not to the saved value, and so relies on WatchVideo_RemoveAd having
    // reloaded it just before the ad. The addition saturates, so a huge count stays at the limit
    // instead of turning negative.
    count = saturatingAdd(count, 1);
    Prefs::setInt("AdsWatched_RemoveAd", count);
    // Flushed right after the write, before any panel work, so a watched video does not wait for a
    // later save.
    Prefs::flush();
    UpdateRewardText();
    // A saved 8 becomes 9, shows "9/10" and stops here; a saved 9 becomes 10, shows "10/10" and
    // sets the flag. The goal in UpdateRewardText has to change along with this limit.
    if (count > 9) {
        setPanel(congratulationPanelRemoveAd, true);
        Log::write("Ads removed!");
        Prefs::setInt("ADSUNLOCK", 1);
        Prefs::flush();
    }
}

void MainManager::UpdateRewardText() {
    // Prints the field as it stands, so callers load or raise count first.
    if (UiText* t = rewardPopTextRemoveAd.get()) t->text = progressOf(count, 10);
}

void MainManager::RemoveAdTempButton() {
    // Sets the same flag as the tenth video, but leaves the watched count and its text unchanged.
    Prefs::setInt("ADSUNLOCK", 1);
    Prefs::flush();
}

void MainManager::OnAdShown_UnlockAllCars() {
    // A single call unlocks the cars at once. The saved video count is only read further down for
    // the label; it is not raised here.
    if (GarageManager* garage = GarageManager::instance) garage->UnlockAllCars();
    Log::write("Cars unlocked!");
    setPanel(UnlockAllCarsGarage, false);
    if (UiText* t = WatchVideoToUnlockAllCarsText.get())
        t->text = progressOf(Prefs::getInt("WatchVideoToUnlockAllCars"), 10);
}

void MainManager::Unlockallcars() {
    // Unlocks the cars without touching the offer panel or its text, unlike
    // OnAdShown_UnlockAllCars.
    if (GarageManager* garage = GarageManager::instance) garage->UnlockAllCars();
}

void MainManager::UnlockEverythingBtn() {
    // Copied from Prefs at each press, so the label follows the saved number: a saved 7 reads
    // "7/20".
    countUnlockEverything = Prefs::getInt("UnlockEverything");
    if (UiText* t = UnlockEverythingText.get()) t->text = progressOf(countUnlockEverything, 20);
}

void MainManager::OnAdShown_UnlockEverythingBtn() {
    setPanel(congratulationPanelUnlockEverything, true);
    setPanel(UnlockEverthing, false);
    UnlockAllLevelsEverything();
    if (GarageManager* garage = GarageManager::instance) garage->UnlockAllCars();
    // Stores the full goal in one step, so the next UnlockEverythingBtn reads "20/20". The
    // countUnlockEverything field keeps its earlier value until then.
    Prefs::setInt("UnlockEverything", 20);
}

// Outside links.

void MainManager::Share() {
    // A failed share is logged and goes no further, so the click sound below still plays. Only
    // exceptions derived from std::exception are caught.
    try {
        if (ShareNetwork* share = shareNetwork.get())
            share->shareText();
        else
            Log::write("shareNetwork is Null");
    } catch (const std::exception& e) {
        Log::write(std::string("Share failed: ") + e.what());
    }
    if (SoundManager* sound = SoundManager::instance) sound->PlayAudioSimple(0);
}

void MainManager::OpenPrivacyPolicy() { OpenLink(kPrivacyPolicyUrl); }

void MainManager::OpenRateUs() { OpenLink(kStorePageUrl); }

void MainManager::OpenMoreByUs() { OpenLink(kDeveloperPageUrl); }

// The three link buttons above all pass through here, so a change to how links are opened needs
// making only once. The first argument names the caller.
void MainManager::OpenLink(const std::string& url) { openCheckedLink("MainManager", url); }

void MainManager::debug() {
    if (AdsManager* ads = AdsManager::Instance) ads->testDebugger();
}

// Ties text names to members. The strings repeat the members' exact spelling, UnlockEverthing
// included, and do not follow a rename, so both sides must change together. LoadSceneNow is listed
// with routine instead of op because it returns a Routine that has to be started.
LR_REFLECT(MainManager, &MainManager::instance,
           staticField("COINS_STR", &MainManager::COINS_STR),
           staticField("UNLOCKED_LEVELS_STR", &MainManager::UNLOCKED_LEVELS_STR),
           staticField("CURRENTLEVEL_LEVELS_STR", &MainManager::CURRENTLEVEL_LEVELS_STR),
           staticField("_CURRENTMODE", &MainManager::_CURRENTMODE),
           field("MainPanel", &MainManager::MainPanel),
           field("GaragePanel", &MainManager::GaragePanel),
           field("ModesPanel", &MainManager::ModesPanel),
           field("LevelsPanel", &MainManager::LevelsPanel),
           field("SettingsPanel", &MainManager::SettingsPanel),
           field("QuitPanel", &MainManager::QuitPanel),
           field("OpenLevelPanel", &MainManager::OpenLevelPanel),
           field("LoadingPanel", &MainManager::LoadingPanel),
           field("NotEnoughCoins", &MainManager::NotEnoughCoins),
           field("RewardPanel", &MainManager::RewardPanel),
           field("DailyRewardPanel", &MainManager::DailyRewardPanel),
           field("RemoveAdPanel", &MainManager::RemoveAdPanel),
           field("congratulationPanelRemoveAd", &MainManager::congratulationPanelRemoveAd),
           field("congratulationPanelUnlockEverything", &MainManager::congratulationPanelUnlockEverything),
           field("GarageAndCars", &MainManager::GarageAndCars),
           field("GarageAndCarsMenu", &MainManager::GarageAndCarsMenu),
           field("Canvas", &MainManager::Canvas),
           field("LockedIcon", &MainManager::LockedIcon),
           field("EndlessModeButton", &MainManager::EndlessModeButton),
           field("bestScoreObject", &MainManager::bestScoreObject),
           field("UnlockAfterLevelClearObj", &MainManager::UnlockAfterLevelClearObj),
           field("UnlockEverthing", &MainManager::UnlockEverthing),
           field("UnlockAllCarsGarage", &MainManager::UnlockAllCarsGarage),
           field("WatchVideoToUnlockAllCarsText", &MainManager::WatchVideoToUnlockAllCarsText),
           field("UnlockEverythingText", &MainManager::UnlockEverythingText),
           field("rewardPopTextRemoveAd", &MainManager::rewardPopTextRemoveAd),
           field("coinsText", &MainManager::coinsText),
           field("BestScoreText", &MainManager::BestScoreText),
           field("TotalRewardGotText", &MainManager::TotalRewardGotText),
           field("LoadingBar", &MainManager::LoadingBar),
           field("PlayerCar", &MainManager::PlayerCar),
           field("Camera", &MainManager::Camera),
           field("shareNetwork", &MainManager::shareNetwork),
           field("Levels", &MainManager::Levels),
           field("LevelsLocks", &MainManager::LevelsLocks),
           field("LevelBlackBars", &MainManager::LevelBlackBars),
           field("LevelsObjectives", &MainManager::LevelsObjectives),
           field("LevelsFocus", &MainManager::LevelsFocus),
           field("CampaignProgressText", &MainManager::CampaignProgressText),
           field("LevelObjectivesTexts", &MainManager::LevelObjectivesTexts),
           field("levelNo", &MainManager::levelNo),
           field("horizontalLevelScroll", &MainManager::horizontalLevelScroll),
           field("LevelStartButton", &MainManager::LevelStartButton),
           field("levelUnlockGlow", &MainManager::levelUnlockGlow),
           field("unlockNextLevel", &MainManager::unlockNextLevel),
           field("YellowColor", &MainManager::YellowColor),
           field("textObject", &MainManager::textObject),
           field("SelectedLevel", &MainManager::SelectedLevel),
           field("modeIndex", &MainManager::modeIndex),
           field("count", &MainManager::count),
           field("countUnlockEverything", &MainManager::countUnlockEverything),
           op("_GiveCoinsOnAd", &MainManager::_GiveCoinsOnAd),
           op("_GiveCoinsOnShopAd", &MainManager::_GiveCoinsOnShopAd),
           op("RefreshCoins", &MainManager::RefreshCoins),
           op("ShowNotEnoughCoinsPanel", &MainManager::ShowNotEnoughCoinsPanel),
           op("_Btn_Play", &MainManager::_Btn_Play),
           op("_Btn_ModesBack", &MainManager::_Btn_ModesBack),
           op("_Btn_GarageBack", &MainManager::_Btn_GarageBack),
           op("_Btn_LevelsBack", &MainManager::_Btn_LevelsBack),
           op("_Btn_Setting", &MainManager::_Btn_Setting),
           op("_Btn_SettingBack", &MainManager::_Btn_SettingBack),
           op("_Btn_Exit", &MainManager::_Btn_Exit),
           op("_Btn_ExitNo", &MainManager::_Btn_ExitNo),
           op("_Btn_ExitBack", &MainManager::_Btn_ExitBack),
           op("QuitGame", &MainManager::QuitGame),
           op("ShopQuit", &MainManager::ShopQuit),
           op("Dailyrewards_back", &MainManager::Dailyrewards_back),
           op("LevelBack", &MainManager::LevelBack),
           op("ShowMainPanel", &MainManager::ShowMainPanel),
           op("ShowSettingsPanel", &MainManager::ShowSettingsPanel),
           op("ShowOpenLevelPanel", &MainManager::ShowOpenLevelPanel),
           op("Panel", &MainManager::Panel),
           op("ShowModesPanel", &MainManager::ShowModesPanel),
           op("ShowLevelsPanel", &MainManager::ShowLevelsPanel),
           op("ShowGaragePanel", &MainManager::ShowGaragePanel),
           op("SelectMode", &MainManager::SelectMode),
           op("OnModeNext", &MainManager::OnModeNext),
           op("ShowLevelsPanelOrGarage", &MainManager::ShowLevelsPanelOrGarage),
           op("LoadNextScene", &MainManager::LoadNextScene),
           routine("LoadSceneNow", &MainManager::LoadSceneNow),
           op("playBtn", &MainManager::playBtn),
           op("SpinPanel", &MainManager::SpinPanel),
           op("ShopManagerpanel", &MainManager::ShopManagerpanel),
           op("DisableLoadingPanel", &MainManager::DisableLoadingPanel),
           op("CarJump", &MainManager::CarJump),
           op("GiveCoinsOnAd", &MainManager::GiveCoinsOnAd),
           op("Btn_SkipNextLevel", &MainManager::Btn_SkipNextLevel),
           op("showRewardAd", &MainManager::showRewardAd),
           op("watchVideo", &MainManager::watchVideo),
           op("ShowRemoveAdPanel", &MainManager::ShowRemoveAdPanel),
           op("WatchVideo_RemoveAd", &MainManager::WatchVideo_RemoveAd),
           op("WatchVideo_UnlockAllCars", &MainManager::WatchVideo_UnlockAllCars),
           op("WatchVideo_UnlockEverything", &MainManager::WatchVideo_UnlockEverything),
           op("OnAdShown_RemoveAd", &MainManager::OnAdShown_RemoveAd),
           op("UpdateRewardText", &MainManager::UpdateRewardText),
           op("RemoveAdTempButton", &MainManager::RemoveAdTempButton),
           op("OnAdShown_UnlockAllCars", &MainManager::OnAdShown_UnlockAllCars),
           op("Unlockallcars", &MainManager::Unlockallcars),
           op("UnlockEverythingBtn", &MainManager::UnlockEverythingBtn),
           op("OnAdShown_UnlockEverythingBtn", &MainManager::OnAdShown_UnlockEverythingBtn),
           op("Share", &MainManager::Share),
           op("OpenPrivacyPolicy", &MainManager::OpenPrivacyPolicy),
           op("OpenRateUs", &MainManager::OpenRateUs),
           op("OpenMoreByUs", &MainManager::OpenMoreByUs),
           op("OpenLink", &MainManager::OpenLink),
           op("debug", &MainManager::debug),
           op("UnlockLevels", &MainManager::UnlockLevels),
           op("RefreshText", &MainManager::RefreshText),
           op("SelectLevel", &MainManager::SelectLevel),
           op("OpenLevel", &MainManager::OpenLevel),
           op("SkipLevel", &MainManager::SkipLevel),
           op("UnlockAllLevels", &MainManager::UnlockAllLevels),
           op("UnlockAllLevelsShop", &MainManager::UnlockAllLevelsShop),
           op("UnlockAllLevelsEverything", &MainManager::UnlockAllLevelsEverything),
           op("WaitForSec", &MainManager::WaitForSec),
           op("ApplyEndlessLock", &MainManager::ApplyEndlessLock));

}  // namespace lr
