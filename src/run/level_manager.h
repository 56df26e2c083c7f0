#pragma once
// The gameplay scene's controller: one run, from the scene's entry (loading cover,
// objective intro, count-down) through play, pause and respawns, to leaving for the
// menu or restarting. The run's ends and their rewards grow beside it.
//
// Clocks: the run clock and the forced time scale advance in the physics step (so a
// time scale of 0 holds both); `load` waits scaled seconds, `RespawnPlayer` real ones.
#include "platform/core/object.h"
#include "platform/kits/racing.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

#include <string>
#include <string_view>
#include <vector>

namespace lr {

class VehicleController;
class PlayerHandler;

class LevelManager final : public Component {
public:
    static LevelManager* instance;
    static LevelManager* Instance;
    /// The campaign level of this run, 1..40; re-read from "CurrentLevel" at every entry
    /// and kept for the process (the loading scene's next-level route reads it).
    static int CurrentLevel;
    /// Set by Restart; read and cleared at the next entry, so a restart is not a new
    /// endless run.
    static bool isrestart;
    /// Endless runs started since launch, restarts not counted.
    static int countend;

    static inline const std::string UNLOCKED_LEVELS_STR = "UnlockedLevels";
    static inline const std::string CURRENTLEVEL_LEVELS_STR = "CurrentLevel";
    static inline const std::string COINS_STR = "Coins";
    static inline const std::string _CURRENTMODE = "CurrentMode";
    static inline const std::string _FIRSTIME = "FirstTime";

    // ---- Run state ----
    int DestroyedCars = 0;
    /// Run clock, seconds of physics steps since entry (count-down included).
    float timeTookFloat = 0;
    /// "TimesPlayed" after this entry; endless runs only.
    int timesPlayed = 0;
    /// Real seconds before a crashed car shows again.
    float respawnTime = 2;
    bool canClear = true;
    bool canFail = true;
    bool canSendTank = true;
    bool isLevelCleared = false;
    bool isPaused = false;
    /// The player paused: regaining focus leaves the clock stopped.
    bool isGamePaused = false;
    /// The traffic frozen by the last Pause; Resume thaws exactly these (gone ones skipped).
    std::vector<Weak<TrafficCar>> trafficCars;
    int DebugModeCounter = 0;
    /// Remove-ad videos watched ("AdsWatched_RemoveAd"), shown as "{0}/10".
    int count = 0;

    // ---- Scene objects ----
    Weak<Object> LoadingPanel;
    Weak<UiImage> LoadingBar;
    Weak<Object> LevelStartMissionsPanel;
    Weak<Object> CountDownPanel;
    /// Carries a UiRoot: pause switches its drawing and touch off.
    Weak<Object> GameplayPanel;
    Weak<Object> PausePanel;
    Weak<Object> Canvas;
    Weak<Object> racingGameCanvas;
    Weak<Object> SoundAndMusic;
    Weak<Object> SpawnerManager;
    Weak<Object> RightButton;
    Weak<Object> LeftButton;
    Weak<Object> pauseButton;
    Weak<Object> PauseButton;
    Weak<Object> RampsWarningSign;
    Weak<Object> DebugModePanel;
    /// The developer panel's text, rewritten while the panel is up.
    Weak<UiText> DebugModeText;
    Weak<Object> MainCamera;
    Weak<Camera> MainCameraCompopnent;
    Weak<CarCamera> carCamera;
    Weak<TrafficPool> trafficPooling;
    Weak<Object> AllRoadsObject;
    /// Inactive template of the explosion effect.
    Weak<Object> ExplosionFireParticles;
    Weak<UiText> levelNo;
    Weak<UiText> destoryedCarsText;
    Weak<UiText> timeTook;
    Weak<UiText> rewardPopTextRemoveAd;
    std::vector<Weak<UiText>> scoreText;
    std::vector<Weak<UiText>> distanceText;
    std::vector<Weak<UiText>> coinsText;
    // End screens; the entry only hides them.
    Weak<Object> LevelClearPanel;
    Weak<Object> LevelFailPanel;
    Weak<Object> LevelEndedPanel;
    Weak<Object> FirstTimeTutorialCampaign;

    // ---- The run's ends and their rewards (level_manager_end.cpp) ----
    /// Coins paid by the last clear (10c + 500 once it is paid); a doubling pays it again.
    int totalamount = 0;
    /// Shakes of the double-coins button in this scene, 0..100.
    int i = 0;
    /// Scene value: the platform store's address; the rate link adds the app's page to it.
    std::string storeAddress = "https://play.google.com";
    Weak<Object> CongratulationsPopUp;
    Weak<UiText> RewardCoinsText;
    /// Carries a UiRect: its anchored position shakes every 2 s of real time.
    Weak<Object> DoubleGoldButton;
    Weak<Object> RewardedPanel;
    Weak<UiText> TotalRewardGot;
    Weak<Object> TwoXRewardPanel;
    Weak<Object> TwoXRewardPanelCongo;
    Weak<UiText> TwoXRewardPanelCongoText;
    Weak<Object> nextButton;
    Weak<UiText> failureReason;
    Weak<Object> skipLevelButton;
    Weak<Object> FailedPopUp;
    Weak<UiText> TotalCoins;
    Weak<UiText> EndlessScoreTextBest;
    Weak<UiText> EndlessScoreTextCurrent;
    Weak<Object> congratulationPanelRemoveAd;

    // ---- Operations ----
    /// Reads the level and reports the start (runs at entry).
    void SetLevel();
    /// Ends the loading cover and starts the intro; runs within a frame of entry.
    void DisableLoadingPanel();
    void EnableCountDownPanel();
    /// Starts play; the count-down's end is its only caller in a run.
    void StartGame();
    void Pause();
    void Resume();
    /// Leaves for the main menu (through the loading scene right after the first clear).
    void Home();
    /// Reloads the gameplay scene after 7 s of scaled time.
    void Restart();
    /// Waits 3 s, shows the large banner and an interstitial, waits 4 s, loads `index`.
    Routine load(int index);
    /// Hides the car and brings it back after respawnTime real seconds.
    void Respawn();
    /// 0.25 s shake of the car camera's follow offset, ending at (0, 0, 0).
    void ShakeCamera();
    /// Adds to the saved balance (absent reads 1), saturating at the 32-bit range.
    void GiveCoins(int amount);
    /// Writes score, distance and coins into the end screens' texts.
    void RefreshEveryPlayerStat();
    void SetAllRoadsTranslate(bool can);
    /// The hidden button: the developer panel opens at the 21st tap and stays.
    void DebugMode();

    // ---- The run's ends (level_manager_end.cpp) ----
    /// The level clear: freezes the run at once, pays after 4 s of real time. Host it on
    /// LevelProgressManager (its own disabling of that behaviour does not stop it); the
    /// caller tests isLevelCleared first, so a second clear never starts.
    [[nodiscard]] Routine LevelClear();
    /// Starts LevelClear on LevelProgressManager, or on this controller when there is none.
    void startLevelClear();
    /// "UnlockedLevels" + 1 when this level is the frontier; no cap at 40.
    void UnlockNextLevel();
    /// The fuel ran out in a campaign level; after a clear it only freezes the world.
    void LevelFailed();
    /// The fuel ran out in an endless run.
    void GameOver();
    /// Loads the loading scene's next-level route; after level 40 "CurrentLevel" is 1.
    void NextLevel();
    /// Asks for the skip video (reward type 3).
    void LevelSkip();
    /// The skip video was watched: the next level loads through the skip route.
    void _LevelSkip();
    /// Asks for the doubling video (reward type 14).
    void Get2xReward();
    /// The doubling video was watched: totalamount is paid once more.
    void _Get2xReward();
    /// Asks for the bonus video (reward type 15).
    void Get2xPanelReward();
    /// The bonus video was watched: RewardIndex's choice x 200 goes to "Coins".
    void _Get2xPanelReward();
    void _skip2xPanel();
    void _removeAd();
    void OnAdShown2XReward();
    /// Re-reads the remove-ad video count and rewrites its text.
    void watchVideo();
    /// The offer's WATCH VIDEO: re-reads the count and asks for a remove-ads video; the
    /// count goes up when the video opens (OnAdShown_RemoveAd, through the facade).
    void WatchVideo_RemoveAd();
    /// Counts one remove-ad video; the tenth removes the ads.
    void OnAdShown_RemoveAd();
    /// Opens this app's page in the platform store.
    void btn_RateUsLink();
    /// Shakes DoubleGoldButton every 2 s of real time, at most 100 times in a scene.
    Routine shakeDoubleReward();
    Routine LoadNextLevel();
    Routine GameOverRoutine();

    void awake() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onDestroy() override;
    void onApplicationFocus(bool focused) override;
    std::string_view typeName() const override { return "LevelManager"; }

    /// The run has ended (cleared, failed, over) or is being left (home, restart): from
    /// then on the tutorial's time scale is not applied, so the end screens and the way
    /// out run at the normal scale.
    bool runEnded() const { return runEnded_; }

private:
    Routine WaitLevelStart();
    Routine RespawnPlayer();

    static bool tutorialPending();
    /// The tutorial's time-scale rule holds: it is pending and the run goes on.
    bool tutorialRules() const;
    /// Marks the run ended; a prompt's scale left behind is dropped, so the next run's
    /// tutorial starts at the normal scale.
    void endRun();
    /// Every button of the clear screen takes touches (on) or none (off) until the clear
    /// has been paid; on gives back only those that off took.
    void setClearButtonsLive(bool on);
    float tutorialTimeScale() const;
    bool endlessMode() const;
    void freezeRun();
    void freezeWorld();
    void askEndScreenAds(int placement);
    void refreshRemoveAdText();
    std::string failureText() const;
    void setGameplayPanelLive(bool on);
    void refreshDeveloperPanel();

    // Seams to the controllers later work adds; each does nothing until its class exists.
    void setConsumeFuel(bool on);
    void disableRunManagers();
    void disableLevelProgress();
    void showTutorialObject(bool on);
    void startTutorial();
    void setLevelObjective();
    void returnPoliceCar();
    void spinCar();
    bool playAnimationManagerIntro();
    int coinsCollected() const;
    void enableControls();
    VehicleController* carVehicle() const;
    PlayerHandler* carRecord() const;
    Object* carPortal() const;

    Vec3 carShownScale_{1};
    bool runEnded_ = false;
    std::vector<Weak<UiButton>> heldClearButtons_;
    double panelRefreshAt_ = 0;
};

}  // namespace lr
