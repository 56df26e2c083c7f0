#pragma once
// The main menu scene's controller: its panels, the choice of game mode, the coin
// balance, the watch-video offers, the campaign level grid and the hand-over to the
// loading scene.
#include "platform/core/object.h"
#include "platform/core/saturating.h"
#include "platform/ui/ui.h"

#include <string>
#include <string_view>
#include <vector>

namespace lr {

class GarageManager;
class ShareNetwork;

class MainManager final : public Component {
public:
    static MainManager* instance;

    static inline const std::string COINS_STR = "Coins";
    static inline const std::string UNLOCKED_LEVELS_STR = "UnlockedLevels";
    static inline const std::string CURRENTLEVEL_LEVELS_STR = "CurrentLevel";
    static inline const std::string _CURRENTMODE = "CurrentMode";

    /// The number of campaign levels, and of level buttons on the grid.
    static constexpr int kLevelCount = 40;

    // Panels.
    Weak<Object> MainPanel;
    Weak<Object> GaragePanel;
    Weak<Object> ModesPanel;
    Weak<Object> LevelsPanel;
    Weak<Object> SettingsPanel;
    Weak<Object> QuitPanel;
    Weak<Object> OpenLevelPanel;
    Weak<Object> LoadingPanel;
    Weak<Object> NotEnoughCoins;
    Weak<Object> RewardPanel;
    Weak<Object> DailyRewardPanel;
    Weak<Object> RemoveAdPanel;
    Weak<Object> congratulationPanelRemoveAd;
    Weak<Object> congratulationPanelUnlockEverything;
    Weak<Object> GarageAndCars;
    Weak<Object> GarageAndCarsMenu;
    Weak<Object> Canvas;

    // The endless lock.
    Weak<Object> LockedIcon;
    Weak<UiButton> EndlessModeButton;
    Weak<Object> bestScoreObject;
    Weak<Object> UnlockAfterLevelClearObj;

    // Offers.
    Weak<Object> UnlockEverthing;
    Weak<Object> UnlockAllCarsGarage;
    Weak<UiText> WatchVideoToUnlockAllCarsText;
    Weak<UiText> UnlockEverythingText;
    Weak<UiText> rewardPopTextRemoveAd;

    // Texts.
    std::vector<Weak<UiText>> coinsText;
    Weak<UiText> BestScoreText;
    Weak<UiText> TotalRewardGotText;

    // Visuals.
    Weak<UiImage> LoadingBar;
    Weak<Object> PlayerCar;
    Weak<Object> Camera;

    Weak<GarageManager> garagemngr;
    Weak<ShareNetwork> shareNetwork;

    // Level grid: one entry per level, index = level number - 1.
    std::vector<Weak<Object>> Levels;
    std::vector<Weak<Object>> LevelsLocks;
    std::vector<Weak<UiImage>> LevelBlackBars;
    std::vector<std::string> LevelsObjectives;
    std::vector<Weak<Object>> LevelsFocus;
    Weak<UiText> CampaignProgressText;
    Weak<UiText> LevelObjectivesTexts;
    Weak<UiText> levelNo;
    Weak<UiScrollView> horizontalLevelScroll;
    /// The start button's image; shaken when a level is selected.
    Weak<UiImage> LevelStartButton;
    Weak<Object> levelUnlockGlow;
    Weak<Object> unlockNextLevel;
    Rgba YellowColor{1.0f, 0.80f, 0.10f, 1};
    /// The marker created on the first locked level by RefreshText.
    Weak<Object> textObject;

    /// The level the start button opens, 1..40; "UnlockedLevels" when the menu is enabled.
    int SelectedLevel = 0;
    /// The mode chosen on the modes panel: 1 endless, 2 campaign, 0 none yet.
    int modeIndex = 0;
    /// Remove-ads videos counted ("AdsWatched_RemoveAd").
    int count = 0;
    int countUnlockEverything = 0;

    // Called by other classes.
    /// Adds coins (saturating), opens RewardPanel and says how many.
    void _GiveCoinsOnAd(int amount);
    /// Adds coins (saturating) and says how many; RewardPanel stays as it is.
    void _GiveCoinsOnShopAd(int amount);
    /// Every coin text shows the balance followed by "/-".
    void RefreshCoins();
    void ShowNotEnoughCoinsPanel(bool can);

    // Button handlers.
    void _Btn_Play();
    void _Btn_ModesBack();
    void _Btn_GarageBack();
    void _Btn_LevelsBack();
    void _Btn_Setting();
    void _Btn_SettingBack();
    void _Btn_Exit();
    void _Btn_ExitNo();
    void _Btn_ExitBack();
    void QuitGame();
    void ShopQuit();
    void Dailyrewards_back();
    void LevelBack();
    void ShowMainPanel(bool can);
    void ShowSettingsPanel(bool can);
    void ShowOpenLevelPanel(bool can);
    void Panel(bool can);
    void ShowModesPanel(bool can);
    void ShowLevelsPanel(bool can);
    void ShowGaragePanel(bool can);
    void SelectMode(int i);
    void OnModeNext();
    void ShowLevelsPanelOrGarage(int mode);
    void LoadNextScene();
    /// Sets the campaign route unless the mode is endless, loads scene 2, waits 0.1 s.
    Routine LoadSceneNow();
    void playBtn();
    void SpinPanel();
    void ShopManagerpanel();
    void DisableLoadingPanel();
    void CarJump();
    void GiveCoinsOnAd();
    void Btn_SkipNextLevel();
    void showRewardAd();
    void watchVideo();
    void ShowRemoveAdPanel();
    /// The offers' watch buttons: each asks the facade for a rewarded video of the offer's
    /// own reward type; its OnAdShown_ handler runs when that video opens, never without one.
    void WatchVideo_RemoveAd();
    void WatchVideo_UnlockAllCars();
    void WatchVideo_UnlockEverything();
    /// One remove-ads video watched; the tenth removes the ads.
    void OnAdShown_RemoveAd();
    void UpdateRewardText();
    void RemoveAdTempButton();
    void OnAdShown_UnlockAllCars();
    void Unlockallcars();
    void UnlockEverythingBtn();
    void OnAdShown_UnlockEverythingBtn();
    void Share();
    void OpenPrivacyPolicy();
    void OpenRateUs();
    void OpenMoreByUs();
    /// Opens http(s) addresses and the store's own scheme; anything else is logged and refused.
    void OpenLink(const std::string& url);
    void debug();

    // Level grid.
    /// Locks, bars, progress text and highlight from "UnlockedLevels".
    void UnlockLevels();
    /// Labels the buttons and puts the watch-video marker on the first locked level.
    void RefreshText();
    /// Highlights level `index` and selects it, or the level before it when it is locked.
    void SelectLevel(int index);
    /// The start button: opens SelectedLevel if it is unlocked.
    void OpenLevel();
    /// The skip video's grant: one more level opens.
    void SkipLevel();
    /// Opens the whole grid on screen without touching the store.
    void UnlockAllLevels();
    /// The shop's item: "UnlockedLevels" = the number of lock overlays, then UnlockLevels().
    void UnlockAllLevelsShop();
    /// The unlock-everything offer's part: "UnlockedLevels" = 40, then UnlockLevels().
    void UnlockAllLevelsEverything();
    /// Hides the first object named "AD".
    void WaitForSec();
    /// The endless button's lock from the saved "UnlockedLevels" (locked at 2 or less).
    void ApplyEndlessLock();

    void awake() override;
    void onEnable() override;
    void start() override;
    void onDestroy() override;
    std::string_view typeName() const override { return "MainManager"; }

private:
    static void setPanel(const Weak<Object>& panel, bool active);
    /// Logs "<name> is Null" and answers false when the panel is missing.
    static bool present(const Weak<Object>& panel, std::string_view name);
    void addCoins(int amount);
};

}  // namespace lr
