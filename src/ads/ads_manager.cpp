// The facade's life, its start-up, the common gates, the interstitials and the routine
// that moves the loading scene into the next level.
#include "ads/ads_manager.h"

#include "ads/link_guard.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/prefs/prefs.h"
#include "platform/services/attribution.h"

#include <algorithm>

namespace lr {

// Runs the start-up of ads, decides when interstitials may show, and moves the loading scene on to
// the next level. InitializeAd asks the network to start and leaves a watchdog to retry; the
// completion callback then sets IsInitialize and loads the formats that the remote switches allow.
// A show request passes through showInterstitialAd or the timed variant into a routine that takes
// the loaded ad, shows it, schedules a reload and finishes with a banner.
// InterstitalRequest_Insession links loading to showing: it is set while a request is out or its
// ad is waiting, and must be cleared before the next delayed load can go ahead.
AdsManager* AdsManager::Instance = nullptr;
bool AdsManager::IsInitialize = false;
int AdsManager::rewardType = 0;

namespace {
// Real seconds between two checks by Watchdog, and so the shortest wait before a start-up that has
// not completed is tried again.
constexpr double kWatchdogSeconds = 30;
}

// ---- life ----

void AdsManager::awake() {
    // The first facade stays the published one. A later copy destroys its object before it touches
    // any shared state, and the flag keeps start() and onApplicationPause() from acting for it if
    // they are still called.
    if (Instance != nullptr) {
        duplicate_ = true;
        gameObject().destroy();
        return;
    }
    publishInstance(Instance, this);
    // The SDK's state belongs to the world this facade starts in, so a new app run
    // (a fresh engine) starts with the ads not yet started.
    IsInitialize = false;
    gameObject().root().dontDestroyOnLoad();
    // Test units replace all five configured ids here, before any load reads those fields. Both
    // banner sizes share the one Banner test unit.
    if (isTestAds) {
        admob_BannerID = AdNetwork::testUnitId(AdFormat::Banner);
        admob_LargeBannerID = AdNetwork::testUnitId(AdFormat::Banner);
        admob_InterID = AdNetwork::testUnitId(AdFormat::Interstitial);
        admob_RewardedID = AdNetwork::testUnitId(AdFormat::Rewarded);
        admob_AppOpenID = AdNetwork::testUnitId(AdFormat::AppOpen);
    }
    Application::setRunInBackground(false);
}

void AdsManager::start() {
    if (duplicate_) return;
    Application::setSleepTimeout(-1);
    Application::setVSyncCount(0);
    Application::setTargetFrameRate(60);
    // If the app starts offline, attribution stays unconnected until the app resumes or the
    // watchdog finds the network back with the ads still not started.
    if (Application::internetReachable()) connectAttribution();
}

void AdsManager::update() {
    // Counts down only while positive, so it comes to rest at or slightly below zero: 0.01 left
    // and a frame of 0.016 s gives -0.006. That is why the timed interstitial tests for <= 0 and
    // not for equality.
    if (showTime > 0) showTime -= Time::deltaTime();
}

void AdsManager::onDestroy() { unpublishInstance(Instance, this); }

void AdsManager::onApplicationPause(bool paused) {
    // Only the return from a pause goes further, and each return connects attribution again.
    if (duplicate_ || paused) return;
    connectAttribution();
}

void AdsManager::connectAttribution() {
    auto& attribution = Attribution::instance(attributionKey);
    attribution.setStoreType(AttributionStore::PlatformStore);
    attribution.connect(this);
}

// ---- gates ----

bool AdsManager::adsRemoved() { return Prefs::getInt("ADSUNLOCK", 0) == 1; }

bool AdsManager::networkOn(AdSwitch s) {
    const std::string v = remoteSwitch(s);
    // An empty value counts as on, so a format is switched off only by a non-empty value other
    // than "2"; "0" and "1" both turn it off.
    return v == "2" || v.empty();
}

int AdsManager::levelsCompleted() {
    // "levelCompleted" is written by nothing; the level clear saves the number of the
    // cleared level under "levelWiseIndex". Either count opens the gate.
    return std::max(Prefs::getInt("levelCompleted", 0), Prefs::getInt("levelWiseIndex", 0));
}

bool AdsManager::commonGate() const {
    // Both interstitial routines ask this once, on entry. A change during their later waits, such
    // as the network dropping, is not looked at again.
    return IsInitialize && !adsRemoved() && Application::internetReachable();
}

void AdsManager::setPanel(const Weak<Object>& panel, std::string_view name, bool active) {
    // The panels are weak references, so one that is gone is logged and the calling routine
    // carries on with its remaining steps.
    if (Object* o = panel.get())
        o->setActive(active);
    else
        Log::info("{} is Null", name);
}

// ---- start-up ----

Routine AdsManager::Initailize_Ad() {
    co_await waitSeconds(2);
    InitializeAd();
}

void AdsManager::InitializeAd() {
    // When offline the network start is skipped but the watchdog still runs, and it is what brings
    // the start-up back once the connection returns.
    if (Application::internetReachable()) AdNetwork::initialize(this, [this] { onInitializeComplete(); });
    // One watchdog at a time: a second start-up replaces the first one's.
    if (watchdog_) stopRoutine(watchdog_);
    watchdog_ = startRoutine(Watchdog());
}

Routine AdsManager::Watchdog() {
    // Keeps checking every 30 s, even after the ads have started, and acts only when online with
    // IsInitialize still false. For example, offline at 30 s and online at 60 s: the first check
    // loops, the second refetches the switches, connects attribution and starts the ads again.
    for (;;) {
        Log::write("initial1");
        co_await waitRealSeconds(kWatchdogSeconds);
        if (!Application::internetReachable()) continue;
        Log::write("initial2");
        if (IsInitialize) continue;
        Log::write("initial3");
        refetchRemoteSwitches();
        connectAttribution();
        // Cleared before the call because InitializeAd stops whatever routine watchdog_ holds,
        // which would be this one while it is still running.
        watchdog_ = {};  // InitializeAd starts the next watchdog; this one ends
        InitializeAd();
        co_return;
    }
}

void AdsManager::onInitializeComplete() {
    if (IsInitialize) {
        // A second completion (the watchdog asked again while the first was in flight)
        // would create the banners twice and rerun the start-up app-open ads.
        Log::write("Ads already initialised; repeated completion ignored");
        return;
    }
    IsInitialize = true;
    // Removing ads blocks the four formats inside this branch. The rewarded ad is loaded outside
    // it and depends only on its own switch.
    if (!adsRemoved()) {
        if (networkOn(AdSwitch::interNetwork)) LoadInterstitialAd_Admob();
        if (networkOn(AdSwitch::smllBnrNetwork)) createSmallBanner();
        if (networkOn(AdSwitch::rectBnrNetwork)) createLargeBanner();
        if (networkOn(AdSwitch::openAdNetwork)) startUpAppOpenAds();
    }
    if (networkOn(AdSwitch::rewardNetwork)) LoadRewardedAd_Admob();
}

// ---- full-screen bookkeeping shared by the formats ----

void AdsManager::showFullScreen(const std::shared_ptr<FullScreenAd>& ad) {
    // Kept until it closes or fails, whatever a reload does to the field that held it.
    onScreen_.push_back(ad);
    ad->show();
}

void AdsManager::releaseShown(const FullScreenAd* ad) {
    // Matches by address alone, and an ad that is not in the list is ignored, so the closed and
    // the failed handlers can both call this without checking first.
    auto it = std::find_if(onScreen_.begin(), onScreen_.end(), [ad](const auto& p) { return p.get() == ad; });
    if (it != onScreen_.end()) onScreen_.erase(it);
}

void AdsManager::fullScreenOpened() {
    // A pending allow routine of an earlier ad would let the return-to-app ad follow this one.
    if (allowRoutine_) stopRoutine(allowRoutine_);
    allowRoutine_ = {};
    isOpenAdAllow = false;
}

void AdsManager::fullScreenClosed() {
    // Restarting the delay makes it count from the latest close: ads closing at 10 s and 11 s
    // allow the return-to-app ad at 13 s, not at 12 s.
    if (allowRoutine_) stopRoutine(allowRoutine_);
    allowRoutine_ = startRoutine(allowOpenAdLater());
}

Routine AdsManager::allowOpenAdLater() {
    co_await waitSeconds(2);
    // The handle is dropped as the routine ends, so a later open or close does not try to stop a
    // routine that has already finished.
    allowRoutine_ = {};
    isOpenAdAllow = true;
}

// ---- interstitials ----

void AdsManager::LoadInterstitialAd_Admob() {
    // Returns before the flag is set, so a refusal here does not block a later attempt through
    // loadInter_Admob.
    if (adsRemoved() || !Application::internetReachable()) return;
    // Set before the request goes out so that loadInter_Admob does not start a second one. It
    // stays set while the loaded ad waits, and is cleared when a show routine takes the ad or when
    // loading or opening fails. This method does not test it, so a direct call always sends a
    // request.
    InterstitalRequest_Insession = true;
    InterstitialAd::load(admob_InterID, AdRequest{}, this,
                         [this](std::shared_ptr<InterstitialAd> ad, std::optional<AdError> error) {
                             if (!ad) {
                                 Log::info("interstitial ad failed to load an ad with error : {}",
                                           error ? error->message : std::string("no ad"));
                                 // Left set, no interstitial would ever load again.
                                 InterstitalRequest_Insession = false;
                                 return;
                             }
                             Log::info("Interstitial ad loaded with response : {}", ad->responseInfo());
                             // The handlers are attached before the ad is stored in the field, so
                             // a show routine cannot pick up an ad whose closing would go
                             // unnoticed.
                             subscribeInterstitial(ad);
                             interstitial = ad;
                             Attribution::instance(attributionKey).subscribeImpressions(ad, admob_InterID);
                         });
}

void AdsManager::subscribeInterstitial(const std::shared_ptr<InterstitialAd>& ad) {
    // The handlers hold a raw pointer because the ad keeps them: a shared pointer captured there
    // would make the ad own itself and never be freed. It is used only for the address comparison
    // in releaseShown.
    const FullScreenAd* raw = ad.get();
    ad->onPaid(this, [](const AdValue& v) {
        Log::info("Interstitial ad paid {} {}.", v.valueMicros, v.currencyCode);
    });
    ad->onOpened(this, [this] {
        fullScreenOpened();
        Log::write("Interstitial ad full screen content opened.");
    });
    ad->onClosed(this, [this, raw] {
        releaseShown(raw);
        fullScreenClosed();
        Log::write("Interstitial ad full screen content closed.");
    });
    ad->onFailedToOpen(this, [this, raw](const AdError& e) {
        releaseShown(raw);
        InterstitalRequest_Insession = false;
        Log::info("Interstitial ad failed to open full screen content with error : {}", e.message);
    });
}

Routine AdsManager::loadInter_Admob() {
    co_await waitRealSeconds(1);
    // The flag is read after the wait, not before. If several callers queue this routine, the
    // first to wake sets the flag through the load and the others then do nothing.
    if (!InterstitalRequest_Insession) LoadInterstitialAd_Admob();
}

void AdsManager::ResetTime() {
    // Only the value "1" lets an untimed interstitial restart the countdown of the timed ones.
    // With any other value both adDelay and showTime keep what they had.
    if (remoteSwitch(AdSwitch::resetTimer) != "1") return;
    adDelay = parseSwitchFloat(AdSwitch::adDelay, 5);
    showTime = adDelay;
}

void AdsManager::showInterstitialAd(int value, int AdPlacementIndex) {
    const int n = AdPlacementIndex;
    // Before the ads have started, requests are dropped except value 3. That one also carries the
    // scene change, so dropping it would leave the player in the loading scene.
    if (!IsInitialize) {
        if (value == 3) startRoutine(OnNextLoading(n));
        return;
    }
    // Both thresholds are read again on each call, so refetched switches take effect at the next
    // request.
    levelWiseIndex = parseSwitchInt(AdSwitch::levelWiseAd, 0);
    winloseIndex = parseSwitchInt(AdSwitch::WinLose, 1);
    switch (value) {
        case 1: {
            // The switch picks which placements get an interstitial: "1", "2" and "3" pick that
            // placement alone, "4" picks 1 and 3, "5" picks all three, and empty acts like "4".
            // Placement 3 falls back to a large banner when it is not picked; placements 1 and 2
            // then show nothing.
            const std::string m = remoteSwitch(AdSwitch::maxAdmobAd);
            bool selected = false;
            if (n == 1) selected = m == "1" || m == "4" || m == "5" || m.empty();
            else if (n == 2) selected = m == "2" || m == "5";
            else if (n == 3) selected = m == "3" || m == "4" || m == "5" || m.empty();
            else return;
            if (selected) {
                // A picked placement below the level threshold shows nothing at all, not even the
                // banner fallback of placement 3. With a threshold of 3 and 2 levels completed the
                // call ends here; a threshold of 0 lets it through.
                if (levelsCompleted() < levelWiseIndex) return;
                startRoutine(ShowInterstitial(1, n));
            } else if (n == 3) {
                ShowLargeBanner(1);
            }
            return;
        }
        case 2:
            HideLargeBanner();
            HideSmallBanner();
            // WinLose is the first n that gets an interstitial. With 3, n = 1 and 2 give the large
            // banner and n = 3 and up the interstitial; 0 means the banner every time.
            if (winloseIndex == 0 || n < winloseIndex)
                ShowLargeBanner(2);
            else
                startRoutine(ShowInterstitial(2, n));
            return;
        case 3:
            startRoutine(OnNextLoading(n));
            return;
        case 4:
            if (remoteSwitch(AdSwitch::mainrestart) == "1") startRoutine(ShowInterstitial(2, 0));
            return;
        default:
            return;
    }
}

void AdsManager::showInterstitialAd_WithTimer(int value) { startRoutine(ShowInterstitial_withTimer(value)); }

Routine AdsManager::ShowInterstitial(int Index, int AdPlacement) {
    // Leaves before the banners are hidden, so a closed gate changes nothing on screen.
    if (!commonGate()) co_return;
    HideSmallBanner();
    HideLargeBanner();
    if (networkOn(AdSwitch::interNetwork)) {
        // With no ad ready a load is queued for later and the banner step follows at once, without
        // the waits of the other branch.
        if (!interstitial) {
            startRoutine(loadInter_Admob());
        } else {
            // This copy keeps the same ad through the wait below, even if a finished load replaces
            // the field meanwhile.
            const auto ad = interstitial;
            // Must be cleared before loadInter_Admob runs, or the reload would be skipped. Counted
            // from here in real seconds, the ad shows at 0.7, the notice panel goes at 1.0 and the
            // reload is asked for at 2.0.
            InterstitalRequest_Insession = false;
            setPanel(AdMightAppear, "AdMightAppear", true);
            co_await waitRealSeconds(0.7);
            ResetTime();
            showFullScreen(ad);
            co_await waitRealSeconds(0.3);
            setPanel(AdMightAppear, "AdMightAppear", false);
            startRoutine(loadInter_Admob());
        }
    }
    // The banner step: it runs while the interstitial still covers the screen.
    if (Index == 2) {
        ShowLargeBanner(2);
    } else if (Index == 1) {
        const std::string b = remoteSwitch(AdSwitch::bannerAd);
        // Placement 3 gets the large banner, and the small one as well only for "3". Other
        // placements get just the small banner, for "2", "3" or an empty value.
        if (AdPlacement == 3) {
            ShowLargeBanner(1);
            if (b == "3") ShowSmallBanner(1);
        } else if (b == "2" || b == "3" || b.empty()) {
            ShowSmallBanner(1);
        }
    }
}

Routine AdsManager::ShowInterstitial_withTimer(int Index) {
    if (!commonGate()) co_return;
    adDelay = parseSwitchFloat(AdSwitch::adDelay, 5);
    // While the countdown runs, the interstitial and the hiding of banners are skipped, but the
    // banner step at the end still takes place.
    if (showTime <= 0) {
        HideSmallBanner();
        HideLargeBanner();
        if (networkOn(AdSwitch::interNetwork)) {
            // This path leaves showTime alone, so a call that found no ad does not cost the
            // player's next call its chance.
            if (!interstitial) {
                startRoutine(loadInter_Admob());
            } else {
                const auto ad = interstitial;
                InterstitalRequest_Insession = false;
                // Restarted before the wait, not after the show. With a delay of 5, a second call
                // during the 0.7 s finds the countdown above zero and cannot show the same ad
                // again.
                showTime = adDelay;
                setPanel(AdMightAppear, "AdMightAppear", true);
                co_await waitRealSeconds(0.7);
                showFullScreen(ad);
                co_await waitRealSeconds(0.3);
                setPanel(AdMightAppear, "AdMightAppear", false);
                startRoutine(loadInter_Admob());
            }
        }
    }
    if (Index == 2) {
        ShowLargeBanner(2);
    } else if (Index == 1) {
        const std::string b = remoteSwitch(AdSwitch::bannerAd);
        if (b == "2" || b == "3" || b.empty()) ShowSmallBannerPanel(1);
    }
}

Routine AdsManager::OnNextLoading(int lvlNo) {
    std::string next = remoteSwitch(AdSwitch::OnNextAd);
    if (next.empty()) next = "1";
    if (next == "0") {
        co_await waitRealSeconds(3);
    } else if (next == "1") {
        // Odd numbers get an interstitial and 6 s, even ones a large banner and 3 s; level 7 takes
        // the first path, level 8 the second. The interstitial runs as its own routine, so the 6 s
        // include its 0.7 s lead-in and do not wait for it to close.
        if (lvlNo & 1) {
            startRoutine(ShowInterstitial(2, 0));
            co_await waitRealSeconds(6);
        } else {
            ShowLargeBanner(2);
            co_await waitRealSeconds(3);
        }
    } else if (next == "2") {
        startRoutine(ShowInterstitial(2, 0));
        co_await waitRealSeconds(6);
    } else if (next == "3") {
        co_await waitRealSeconds(3);
        // Set before the load so that it already holds when scene 1 comes up. This is the one
        // value that ends the routine here and does not reach the common move to scene 3.
        Nextadcheck = true;
        SceneManager::loadScene(1);
        co_return;
    } else {
        // The loading scene leaves the move to this routine, so it must always move on.
        Log::info("OnNextAd \"{}\" is not a known value; the level opens after 3 s", next);
        co_await waitRealSeconds(3);
    }
    SceneManager::loadScene(3);
}

// ---- small panels ----

void AdsManager::ShowDailyReward() { setPanel(dailyrewardspanel, "dailyrewardspanel", true); }

void AdsManager::Dailyrewards_back() {
    setPanel(dailyrewardspanel, "dailyrewardspanel", false);
    // Index 1 makes the routine end with the small banner panel step, which runs even if the
    // countdown keeps the interstitial back.
    startRoutine(ShowInterstitial_withTimer(1));
}

void AdsManager::ShowDailySpin() {
    // Unlike the daily reward panel, this one is shown by setting its scale to 1; its active state
    // is not touched.
    if (Object* o = dailyspinpanel.get())
        o->transform.setLocalScale(Vec3(1, 1, 1));
    else
        Log::write("dailyspinpanel is Null");
}

void AdsManager::privacyPolicy() { openCheckedLink("AdsManager", privacy_Policy); }

// The ad pointers are exposed as booleans without a setter, so a reader can tell whether an ad is
// held but cannot replace it. Members that return a Routine are registered with routine(), plain
// calls with op(); a member that changes between the two must change its entry as well.
LR_REFLECT(AdsManager, &AdsManager::Instance,
    staticField("IsInitialize", &AdsManager::IsInitialize),
    staticField("rewardType", &AdsManager::rewardType),
    field("isTestAds", &AdsManager::isTestAds),
    field("admob_BannerID", &AdsManager::admob_BannerID),
    field("admob_LargeBannerID", &AdsManager::admob_LargeBannerID),
    field("admob_InterID", &AdsManager::admob_InterID),
    field("admob_RewardedID", &AdsManager::admob_RewardedID),
    field("admob_AppOpenID", &AdsManager::admob_AppOpenID),
    field("privacy_Policy", &AdsManager::privacy_Policy),
    property<bool, AdsManager>("smallBannerView", [](AdsManager& a) { return a.smallBannerView != nullptr; }, nullptr),
    property<bool, AdsManager>("largeBannerView", [](AdsManager& a) { return a.largeBannerView != nullptr; }, nullptr),
    property<bool, AdsManager>("interstitial", [](AdsManager& a) { return a.interstitial != nullptr; }, nullptr),
    property<bool, AdsManager>("rewardedAd", [](AdsManager& a) { return a.rewardedAd != nullptr; }, nullptr),
    property<bool, AdsManager>("appOpen", [](AdsManager& a) { return a.appOpen != nullptr; }, nullptr),
    property<bool, AdsManager>("appOpen2", [](AdsManager& a) { return a.appOpen2 != nullptr; }, nullptr),
    field("InterstitalRequest_Insession", &AdsManager::InterstitalRequest_Insession),
    field("IsReward_InSession", &AdsManager::IsReward_InSession),
    field("showTime", &AdsManager::showTime),
    field("adDelay", &AdsManager::adDelay),
    field("levelWiseIndex", &AdsManager::levelWiseIndex),
    field("winloseIndex", &AdsManager::winloseIndex),
    field("levelWiseOpenAdIndex", &AdsManager::levelWiseOpenAdIndex),
    field("Nextadcheck", &AdsManager::Nextadcheck),
    field("noAppOpen", &AdsManager::noAppOpen),
    field("isOpenAdAllow", &AdsManager::isOpenAdAllow),
    field("AdMightAppear", &AdsManager::AdMightAppear),
    field("adnotAvailible", &AdsManager::adnotAvailible),
    field("Reward2xPanel", &AdsManager::Reward2xPanel),
    field("removeAdPanel_GamePlay", &AdsManager::removeAdPanel_GamePlay),
    field("removeAdPanel_MainMenu", &AdsManager::removeAdPanel_MainMenu),
    field("dailyrewardspanel", &AdsManager::dailyrewardspanel),
    field("dailyspinpanel", &AdsManager::dailyspinpanel),
    field("removeAdText", &AdsManager::removeAdText),
    field("removeAdText1", &AdsManager::removeAdText1),
    op("showInterstitialAd", &AdsManager::showInterstitialAd),
    op("showInterstitialAd_WithTimer", &AdsManager::showInterstitialAd_WithTimer),
    routine("ShowInterstitial_withTimer", &AdsManager::ShowInterstitial_withTimer),
    routine("ShowInterstitial", &AdsManager::ShowInterstitial),
    routine("Initailize_Ad", &AdsManager::Initailize_Ad),
    op("InitializeAd", &AdsManager::InitializeAd),
    op("LoadInterstitialAd_Admob", &AdsManager::LoadInterstitialAd_Admob),
    routine("loadInter_Admob", &AdsManager::loadInter_Admob),
    op("ResetTime", &AdsManager::ResetTime),
    routine("OnNextLoading", &AdsManager::OnNextLoading),
    op("ShowSmallBanner", &AdsManager::ShowSmallBanner),
    op("ShowSmallBannerPanel", &AdsManager::ShowSmallBannerPanel),
    op("HideSmallBanner", &AdsManager::HideSmallBanner),
    op("ShowLargeBanner", &AdsManager::ShowLargeBanner),
    op("HideLargeBanner", &AdsManager::HideLargeBanner),
    op("ShowAppOpenAd", &AdsManager::ShowAppOpenAd),
    op("ShowInterstitial_AtSwitch", &AdsManager::ShowInterstitial_AtSwitch),
    op("ShowInterstitial_withTimer_AtSwitch", &AdsManager::ShowInterstitial_withTimer_AtSwitch),
    op("LoadShowAppOpenAd_Admob", &AdsManager::LoadShowAppOpenAd_Admob),
    op("LoadShowAppOpenAd2_Admob", &AdsManager::LoadShowAppOpenAd2_Admob),
    op("LoadAppOpenAd_Admob", &AdsManager::LoadAppOpenAd_Admob),
    op("ShowAppOpenAd_Admob", &AdsManager::ShowAppOpenAd_Admob),
    op("ShowRewardedAd", &AdsManager::ShowRewardedAd),
    op("LoadRewardedAd_Admob", &AdsManager::LoadRewardedAd_Admob),
    routine("LoadAdmobReward", &AdsManager::LoadAdmobReward),
    routine("NoAd", &AdsManager::NoAd),
    op("RemoveAd", &AdsManager::RemoveAd),
    op("showRemoveAdPanelGameplay", &AdsManager::showRemoveAdPanelGameplay),
    routine("showRemoveAdPanelmainmenu", &AdsManager::showRemoveAdPanelmainmenu),
    routine("_removeAd", &AdsManager::_removeAd),
    op("Enable_removeAd", &AdsManager::Enable_removeAd),
    op("show2xPanel", &AdsManager::show2xPanel),
    op("Show2xPanel", &AdsManager::Show2xPanel),
    op("Get2xPanelReward", &AdsManager::Get2xPanelReward),
    op("ShowDailyReward", &AdsManager::ShowDailyReward),
    op("Dailyrewards_back", &AdsManager::Dailyrewards_back),
    op("ShowDailySpin", &AdsManager::ShowDailySpin),
    op("privacyPolicy", &AdsManager::privacyPolicy),
    op("testDebugger", &AdsManager::testDebugger))

}  // namespace lr
