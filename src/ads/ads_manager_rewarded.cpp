// Rewarded videos, the not-available notice and the remove-ads offer (ten videos remove
// the non-rewarded ads).
#include "ads/ads_manager.h"

#include "ads/reward_grants.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/saturating.h"
#include "platform/prefs/prefs.h"
#include "platform/services/attribution.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace lr {

// Keeps a rewarded video loaded in rewardedAd and pays its reward when the video opens. A caller
// sets rewardType and calls ShowRewardedAd; the opened handler runs grantOpenedReward, which
// passes the type to the manager alive in the current scene. IsReward_InSession ties showing to
// loading: it is set when a request goes out and cleared by a show or a failure, and
// ShowRewardedAd starts a new load only while it is clear. Requests made offline or without a
// loaded ad end in the timed notice. The remove-ads offer keeps its own saved count.
void AdsManager::LoadRewardedAd_Admob() {
    if (!Application::internetReachable()) return;
    if (rewardedAd) {
        // An ad on screen finishes its show first (it is held in onScreen_ until then).
        rewardedAd->destroy();
        // destroy() leaves the pointer set, so it is reset as well; a ShowRewardedAd call during
        // the load then finds no ad and shows the notice.
        rewardedAd.reset();
    }
    // Stays set after a successful load too, until the ad is shown or fails to open.
    IsReward_InSession = true;
    RewardedAd::load(admob_RewardedID, AdRequest{}, this,
                     [this](std::shared_ptr<RewardedAd> ad, std::optional<AdError> error) {
                         if (!ad) {
                             Log::info("Rewarded ad failed to load an ad with error : {}",
                                       error ? error->message : std::string("no ad"));
                             // Left set, one network blip would end rewarded videos for the run.
                             IsReward_InSession = false;
                             return;
                         }
                         Log::info("Rewarded ad loaded with response : {}", ad->responseInfo());
                         subscribeRewarded(ad);
                         rewardedAd = ad;
                         Attribution::instance(attributionKey).subscribeImpressions(ad, admob_RewardedID);
                     });
}

void AdsManager::subscribeRewarded(const std::shared_ptr<RewardedAd>& ad) {
    const FullScreenAd* raw = ad.get();
    ad->onOpened(this, [this] {
        grantOpenedReward();
        // The shop counts its own videos; a video another screen asked for is not one.
        RewardGrants::videoOpened();
        fullScreenOpened();
        Log::write("Rewarded ad full screen content opened.");
    });
    ad->onClosed(this, [this, raw] {
        releaseShown(raw);
        Log::write("Rewarded ad full screen content closed.");
        fullScreenClosed();
    });
    ad->onFailedToOpen(this, [this, raw](const AdError& e) {
        releaseShown(raw);
        IsReward_InSession = false;
        startNoAd();
        RewardGrants::videoFailed();
        Log::info("Rewarded ad failed to open full screen content with error : {}", e.message);
    });
    ad->onPaid(this, [](const AdValue& v) { Log::info("Rewarded ad paid {} {}.", v.valueMicros, v.currencyCode); });
}

// ---- the reward dispatch ----

namespace {

struct DispatchStep {
    int type;
    /// The screen whose grant it is, for the line that says it is absent.
    const char* receiver;
};

// The order the types are tested in. A grant that moves rewardType to a type later in
// this list is followed by that type's grant in the same dispatch. The menu's three
// offers (8 to 10) take numbers no earlier caller used, so no older grant meets them.
// The remove-ads video is counted by whichever scene is up; with neither, the run's
// name is the one logged.
constexpr std::array<DispatchStep, 17> kDispatchOrder{{{1, "MainManager"},
                                                       {2, "LevelManager"},
                                                       {3, "LevelManager"},
                                                       {4, "MainManager"},
                                                       {5, "GarageManager"},
                                                       {6, "GarageManager"},
                                                       {7, "RewardPanelManager"},
                                                       {AdsManager::kRewardRemoveAdsOffer, "LevelManager"},
                                                       {AdsManager::kRewardUnlockAllCarsOffer, "MainManager"},
                                                       {AdsManager::kRewardUnlockEverythingOffer, "MainManager"},
                                                       {14, "LevelManager"},
                                                       {15, "LevelManager"},
                                                       {16, "RewardPanelManager"},
                                                       {17, "DailyRewards"},
                                                       {18, "DailyRewards"},
                                                       {19, "FortuneWheelManager"},
                                                       {20, "FortuneWheelManager"}}};

}  // namespace

void AdsManager::grantOpenedReward() {
    Log::info("Rewarded ad opened with rewardType {}", rewardType);
    for (const DispatchStep& step : kDispatchOrder)
        if (rewardType == step.type) grant(step.type, step.receiver);
}

void AdsManager::grant(int type, std::string_view receiver) {
    // A grant's screen lives in one scene; asked from another it is skipped with a line.
    if (!RewardGrants::grant(type)) Log::info("{} is absent; reward type {} skipped", receiver, type);
    // One watched video counts on both remove-ads counters: the screen's
    // "AdsWatched_RemoveAd", shared by the menu, the run and the shop, and the facade's
    // own "removeAd" behind its labels; either one at ten removes the ads.
    if (type == kRewardRemoveAdsOffer) RemoveAd();
}

// ---- the double-reward offer ----

void AdsManager::show2xPanel() {
    // Any text other than "1" or empty hides this panel.
    const std::string r = remoteSwitch(AdSwitch::Rwd2xPanel);
    setPanel(Reward2xPanel, "Reward2xPanel", r == "1" || r.empty());
}

void AdsManager::Show2xPanel() {
    const Weak<Object>* panel = RewardGrants::runRewardedPanel();
    if (!panel) {
        Log::write("LevelManager is absent; Show2xPanel does nothing");
        return;
    }
    const std::string r = remoteSwitch(AdSwitch::Rwd2xPanel);
    if (r == "0")
        setPanel(*panel, "RewardedPanel", false);
    else if (r == "1" || r.empty())
        setPanel(*panel, "RewardedPanel", true);
}

void AdsManager::Get2xPanelReward() {
    // Must be set before the request, because the opened handler decides the grant from this
    // static value alone.
    rewardType = 15;
    ShowRewardedAd();
}

Routine AdsManager::LoadAdmobReward() {
    // The wait is in scaled time, so the load is held back while the time scale is 0.
    co_await waitSeconds(2);
    LoadRewardedAd_Admob();
}

// There is no adsRemoved() test here, so rewarded videos remain available after the other ads are
// removed. Offline or before initialisation the player sees the notice and no load starts; with
// rewardNetwork off the call ends silently.
void AdsManager::ShowRewardedAd() {
    if (!IsInitialize || !Application::internetReachable()) {
        startNoAd();
        return;
    }
    if (!networkOn(AdSwitch::rewardNetwork)) return;
    if (rewardedAd) {
        // Cleared before the test at the end of the method, so showing an ad also schedules the
        // load of its successor.
        IsReward_InSession = false;
        const std::shared_ptr<RewardedAd> ad = rewardedAd;
        // Added before show(): a failure reported during that call can then find and release the
        // entry. The list also keeps the ad alive when LoadRewardedAd_Admob empties rewardedAd two
        // seconds later.
        onScreen_.push_back(ad);
        // This callback only calls ResetTime and logs; the game's reward does not depend on the
        // type or amount reported here.
        ad->show(this, [this](const AdReward& r) {
            ResetTime();
            Log::info("Rewarded ad rewarded the user. Type: {}, amount: {}.", r.type, r.amount);
        });
    } else {
        startNoAd();
    }
    // With no ad and a request still under way the flag is true and no second load starts. After a
    // failed load it is false, so the player's next request is also the retry.
    if (!IsReward_InSession) startRoutine(LoadAdmobReward());
}

void AdsManager::startNoAd() {
    // A second notice restarts the first one's time instead of cutting it short.
    if (noAdRoutine_) stopRoutine(noAdRoutine_);
    noAdRoutine_ = startRoutine(NoAd());
}

Routine AdsManager::NoAd() {
    Log::write("noad");
    setPanel(adnotAvailible, "adnotAvailible", true);
    co_await waitSeconds(1.5);
    setPanel(adnotAvailible, "adnotAvailible", false);
    // Clears the handle of the routine that is ending, so the next startNoAd has nothing to stop.
    noAdRoutine_ = {};
}

// ---- the remove-ads offer ----

void AdsManager::RemoveAd() {
    const int saved = Prefs::getInt("removeAd", 0);
    const int count = saturatingAdd(saved, 1);
    Prefs::setInt("removeAd", count);
    if (count > 9) {
        Prefs::setInt("ADSUNLOCK", 1);
        setPanel(removeAdPanel_GamePlay, "removeAdPanel_GamePlay", false);
        setPanel(removeAdPanel_MainMenu, "removeAdPanel_MainMenu", false);
    }
    const std::string label = std::to_string(Prefs::getInt("removeAd", 0)) + " / 10";
    for (const auto& [text, name] : {std::pair{&removeAdText, "removeAdText"}, std::pair{&removeAdText1, "removeAdText1"}}) {
        if (UiText* t = text->get())
            t->text = label;
        else
            Log::info("{} is Null", name);
    }
}

// With the switch at "1" or empty, level 8 shows the panel, or hides it if ads are removed, and
// level 9 leaves it untouched. Any other switch text hides it at every level.
void AdsManager::showRemoveAdPanelGameplay(int lvlNo) {
    const std::string r = remoteSwitch(AdSwitch::removead);
    if (r == "1" || r.empty()) {
        constexpr std::array<int, 5> kOfferLevels{3, 8, 12, 18, 24};
        if (std::find(kOfferLevels.begin(), kOfferLevels.end(), lvlNo) != kOfferLevels.end())
            setPanel(removeAdPanel_GamePlay, "removeAdPanel_GamePlay", !adsRemoved());
    } else {
        setPanel(removeAdPanel_GamePlay, "removeAdPanel_GamePlay", false);
    }
}

Routine AdsManager::showRemoveAdPanelmainmenu() {
    co_await waitSeconds(1);
    // The switch and the removal state are read after the wait, so a change during that second
    // counts.
    const std::string r = remoteSwitch(AdSwitch::removead);
    if (!(r == "1" || r.empty())) co_return;
    // Once ads are removed the panel is hidden whatever Nextadcheck says; otherwise a set
    // Nextadcheck leaves the panel as it is.
    if (adsRemoved())
        setPanel(removeAdPanel_MainMenu, "removeAdPanel_MainMenu", false);
    else if (!Nextadcheck)
        setPanel(removeAdPanel_MainMenu, "removeAdPanel_MainMenu", true);
}

Routine AdsManager::_removeAd() { co_await waitRealSeconds(1); }

// Starts only a wait; neither the saved removal state nor a panel changes.
void AdsManager::Enable_removeAd() { startRoutine(_removeAd()); }

}  // namespace lr
