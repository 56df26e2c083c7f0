#pragma once
// The ad facade: the one object every screen asks for banners, interstitials, app-open
// and rewarded ads. It decides each request by its gates (ads started, ads not removed,
// network reachable, the remote switches, level thresholds, the cool-down) so callers
// test nothing themselves. It lives on an object kept across scene loads; a second
// facade destroys its own object. Every SDK callback names the facade as its receiver,
// so a callback that arrives after the facade is gone does nothing.
//
// Scene panels of other scenes (the remove-ads panels, the daily panels, the labels)
// are handed over by the scene builders into the Weak<> fields below; a missing one is
// skipped with a log line.
#include "platform/core/engine.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/services/ad_network.h"
#include "platform/ui/ui.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lr {

/// The remote switches the facade reads, one per key.
enum class AdSwitch {
    adDelay, openAd, OnNextAd, Rwd2xPanel, maxAdmobAd, bannerAd, RectBanner, WinLose, levelWiseAd,
    AppSwitch, resetTimer, interNetwork, rewardNetwork, openAdNetwork, smllBnrNetwork, rectBnrNetwork,
    levelWiseOpenAd, removead, mainrestart
};

class AdsManager final : public Component {
public:
    static AdsManager* Instance;
    /// True once the ad SDK of this app run reported its initialisation.
    static bool IsInitialize;
    /// The reward the next rewarded ad grants when it opens; never cleared.
    static int rewardType;
    /// The main menu's watch-video offers, on numbers no other caller uses.
    static constexpr int kRewardRemoveAdsOffer = 8;
    static constexpr int kRewardUnlockAllCarsOffer = 9;
    static constexpr int kRewardUnlockEverythingOffer = 10;

    // Scene values.
    bool isTestAds = false;
    std::string admob_BannerID, admob_LargeBannerID, admob_InterID, admob_RewardedID, admob_AppOpenID;
    std::string privacy_Policy;
    std::string attributionKey;

    // SDK objects.
    std::shared_ptr<BannerView> smallBannerView;
    std::shared_ptr<BannerView> largeBannerView;
    std::shared_ptr<InterstitialAd> interstitial;
    std::shared_ptr<RewardedAd> rewardedAd;
    std::shared_ptr<AppOpenAd> appOpen;
    std::shared_ptr<AppOpenAd> appOpen2;

    bool InterstitalRequest_Insession = false;
    bool IsReward_InSession = false;
    /// Cool-down of the timed interstitials, seconds of scaled time.
    float showTime = 0;
    float adDelay = 5;
    int levelWiseIndex = 0;
    int winloseIndex = 1;
    int levelWiseOpenAdIndex = 0;
    bool Nextadcheck = false;
    /// While true no app-open ad shows; the splash bar sets it, a return to the app clears it.
    bool noAppOpen = false;
    bool isOpenAdAllow = false;

    // The facade's own notices (on its overlay) and the panels scenes hand over.
    Weak<Object> AdMightAppear;
    Weak<Object> adnotAvailible;
    Weak<Object> Reward2xPanel;
    Weak<Object> removeAdPanel_GamePlay;
    Weak<Object> removeAdPanel_MainMenu;
    Weak<Object> dailyrewardspanel;
    Weak<Object> dailyspinpanel;
    Weak<UiText> removeAdText;
    Weak<UiText> removeAdText1;

    // Interstitials and start-up (ads_manager.cpp).
    void showInterstitialAd(int value, int AdPlacementIndex);
    void showInterstitialAd_WithTimer(int value);
    /// Timed interstitial; start it on the facade (startRoutine) so it survives scene loads.
    Routine ShowInterstitial_withTimer(int Index);
    Routine ShowInterstitial(int Index, int AdPlacement);
    /// Waits 2 s of scaled time, then starts the ads; the consent flow starts it.
    Routine Initailize_Ad();
    void ShowDailyReward();
    void Dailyrewards_back();
    void ShowDailySpin();
    void privacyPolicy();
    void testDebugger() {}

    // Banners (ads_manager_banners.cpp).
    void ShowSmallBanner(int index);
    void ShowSmallBannerPanel(int index);
    void HideSmallBanner();
    void ShowLargeBanner(int index);
    void HideLargeBanner();

    // App-open and return-to-app ads (ads_manager_app_open.cpp).
    void ShowAppOpenAd();
    void ShowInterstitial_AtSwitch();
    void ShowInterstitial_withTimer_AtSwitch();

    // Rewarded ads and the remove-ads offer (ads_manager_rewarded.cpp).
    void ShowRewardedAd();
    void RemoveAd();
    void showRemoveAdPanelGameplay(int lvlNo);
    Routine showRemoveAdPanelmainmenu();
    /// Waits 1 s of real time and does nothing else.
    Routine _removeAd();
    void Enable_removeAd();
    /// The reward dispatch, run when a rewarded ad opens: tests rewardType against each
    /// granted type in a fixed order, reading it again after every grant.
    void grantOpenedReward();
    /// The facade's double-reward offer panel, shown by the "Rwd2xPanel" switch.
    void show2xPanel();
    /// The run's RewardedPanel, shown or hidden by the "Rwd2xPanel" switch.
    void Show2xPanel();
    /// Asks for the bonus video (reward type 15).
    void Get2xPanelReward();

    // Hooks.
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    void onApplicationFocus(bool focused) override;
    void onApplicationPause(bool paused) override;
    std::string_view typeName() const override { return "AdsManager"; }

    // Internal steps, public for the driver and tests.
    void InitializeAd();
    void LoadInterstitialAd_Admob();
    Routine loadInter_Admob();
    void ResetTime();
    Routine OnNextLoading(int lvlNo);
    void LoadRewardedAd_Admob();
    Routine LoadAdmobReward();
    Routine NoAd();
    void LoadShowAppOpenAd_Admob();
    void LoadShowAppOpenAd2_Admob();
    void LoadAppOpenAd_Admob();
    void ShowAppOpenAd_Admob();

    /// The switch's text now; empty while no remote switches exist.
    static std::string remoteSwitch(AdSwitch s);
    /// "2" or empty: the format's network is on.
    static bool networkOn(AdSwitch s);
    static bool adsRemoved();
    /// Levels completed, for the level-wise thresholds.
    static int levelsCompleted();
    /// A decimal switch; empty or unparseable (logged) gives emptyValue.
    static float parseSwitchFloat(AdSwitch s, float emptyValue);
    /// A whole-number switch; empty or unparseable (logged) gives emptyValue.
    static int parseSwitchInt(AdSwitch s, int emptyValue);
    /// Asks the remote switches to fetch again (the watchdog); nothing while they are absent.
    static void refetchRemoteSwitches();

private:
    bool duplicate_ = false;
    RoutineId watchdog_;
    RoutineId allowRoutine_;
    RoutineId noAdRoutine_;
    // Ads on screen or waiting to open, held until they close or fail.
    std::vector<std::shared_ptr<FullScreenAd>> onScreen_;

    Routine Watchdog();
    Routine allowOpenAdLater();
    Routine reloadAppOpenLater();
    void onInitializeComplete();
    void connectAttribution();
    bool commonGate() const;
    void createSmallBanner();
    void createLargeBanner();
    void startUpAppOpenAds();
    void showFullScreen(const std::shared_ptr<FullScreenAd>& ad);
    void releaseShown(const FullScreenAd* ad);
    void fullScreenOpened();
    void fullScreenClosed();
    void startNoAd();
    void subscribeInterstitial(const std::shared_ptr<InterstitialAd>& ad);
    void subscribeRewarded(const std::shared_ptr<RewardedAd>& ad);
    void subscribeAppOpen1(const std::shared_ptr<AppOpenAd>& ad);
    static void setPanel(const Weak<Object>& panel, std::string_view name, bool active);
    /// Runs type's entry of the reward-grant table (ads/reward_grants.h), or logs that
    /// receiver, the screen that pays it, is absent.
    void grant(int type, std::string_view receiver);
};

}  // namespace lr
