// Rewarded videos, the not-available notice and the remove-ads offer (ten videos remove
// the non-rewarded ads).
#include "ads/ads_manager.h"

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/saturating.h"
#include "platform/prefs/prefs.h"
#include "platform/services/attribution.h"
#include "platform/services/daily_rewards.h"
#include "menus/fortune_wheel_manager.h"
#include "menus/garage_manager.h"
#include "menus/main_manager.h"
#include "menus/reward_panel_manager.h"
#include "menus/shop_manager.h"
#include "run/level_manager.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace lr {

void AdsManager::LoadRewardedAd_Admob() {
    if (!Application::internetReachable()) return;
    if (rewardedAd) {
        // An ad on screen finishes its show first (it is held in onScreen_ until then).
        rewardedAd->destroy();
        rewardedAd.reset();
    }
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
        if (ShopManager* shop = ShopManager::instance; shop && shop->videoRequested) shop->OnAdShown();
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
        if (ShopManager* shop = ShopManager::instance; shop && shop->videoRequested) shop->OnAdShownFail();
        Log::info("Rewarded ad failed to open full screen content with error : {}", e.message);
    });
    ad->onPaid(this, [](const AdValue& v) { Log::info("Rewarded ad paid {} {}.", v.valueMicros, v.currencyCode); });
}

// ---- the reward dispatch ----

namespace {

// The order the types are tested in. A grant that moves rewardType to a type later in
// this list is followed by that type's grant in the same dispatch. The menu's three
// offers (8 to 10) take numbers no earlier caller used, so no older grant meets them.
constexpr std::array<int, 17> kDispatchOrder{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 14, 15, 16, 17, 18, 19, 20};

// A grant's receiver lives in one scene; asked from another it is skipped with a line.
template <class T>
T* receiverOrLog(T* receiver, std::string_view name, int type) {
    if (!receiver) Log::info("{} is absent; reward type {} skipped", name, type);
    return receiver;
}

LevelManager* runOrLog(int type) { return receiverOrLog(LevelManager::instance, "LevelManager", type); }
MainManager* menuOrLog(int type) { return receiverOrLog(MainManager::instance, "MainManager", type); }
GarageManager* garageOrLog(int type) { return receiverOrLog(GarageManager::instance, "GarageManager", type); }
RewardPanelManager* dailyPanelOrLog(int type) {
    return receiverOrLog(RewardPanelManager::instance, "RewardPanelManager", type);
}
// The component lives only beside the menu's daily panel; the gameplay scene's bonus
// video sets type 17 with none alive.
DailyRewards* dailyRewardsOrLog(int type) { return receiverOrLog(DailyRewards::instance, "DailyRewards", type); }
FortuneWheelManager* wheelOrLog(int type) {
    return receiverOrLog(FortuneWheelManager::instance, "FortuneWheelManager", type);
}


}  // namespace

void AdsManager::grantOpenedReward() {
    Log::info("Rewarded ad opened with rewardType {}", rewardType);
    for (const int type : kDispatchOrder)
        if (rewardType == type) grant(type);
}

void AdsManager::grant(int type) {
    switch (type) {
        case 1:
            if (MainManager* menu = menuOrLog(type)) menu->_GiveCoinsOnAd(2000);
            break;
        case 2:
        case 14:
            if (LevelManager* run = runOrLog(type)) run->_Get2xReward();
            break;
        case kRewardRemoveAdsOffer:
            // One watched video counts on both remove-ads counters: the menu's
            // "AdsWatched_RemoveAd", shared with the run and the shop, and the facade's own
            // "removeAd" behind its labels; either one at ten removes the ads.
            // The menu's offer and the run's share the video type: whichever scene is up
            // counts it.
            if (MainManager* menu = MainManager::instance)
                menu->OnAdShown_RemoveAd();
            else if (LevelManager* run = runOrLog(type))
                run->OnAdShown_RemoveAd();
            RemoveAd();
            break;
        case kRewardUnlockAllCarsOffer:
            if (MainManager* menu = menuOrLog(type)) menu->OnAdShown_UnlockAllCars();
            break;
        case kRewardUnlockEverythingOffer:
            if (MainManager* menu = menuOrLog(type)) menu->OnAdShown_UnlockEverythingBtn();
            break;
        case 3:
            if (LevelManager* run = runOrLog(type)) run->_LevelSkip();
            break;
        case 4:
            if (MainManager* menu = menuOrLog(type)) {
                menu->SkipLevel();
                if (Prefs::getInt("UnlockedLevels") >= 3) menu->ApplyEndlessLock();
            }
            break;
        case 5:
            if (GarageManager* garage = garageOrLog(type)) garage->_Car2UnlockWithRewarded();
            break;
        case 6:
            if (GarageManager* garage = garageOrLog(type)) garage->_Car3UnlockWithRewarded();
            break;
        case 7:
            if (RewardPanelManager* daily = dailyPanelOrLog(type)) daily->_Reward2X();
            break;
        case 15:
            if (LevelManager* run = runOrLog(type)) run->_Get2xPanelReward();
            break;
        case 16:
            if (RewardPanelManager* daily = dailyPanelOrLog(type)) daily->OnAdShown();
            break;
        case 17:
            if (DailyRewards* rewards = dailyRewardsOrLog(type)) rewards->AdvanceDay();
            break;
        case 18:
            if (DailyRewards* rewards = dailyRewardsOrLog(type)) rewards->DoubleReward();
            break;
        case 19:
            if (FortuneWheelManager* wheel = wheelOrLog(type)) {
                wheel->TurnCost = 0;
                wheel->TurnWheel(false);
            }
            break;
        case 20:
            if (FortuneWheelManager* wheel = wheelOrLog(type)) wheel->Doubled();
            break;
        default: break;
    }
}

// ---- the double-reward offer ----

void AdsManager::show2xPanel() {
    const std::string r = remoteSwitch(AdSwitch::Rwd2xPanel);
    setPanel(Reward2xPanel, "Reward2xPanel", r == "1" || r.empty());
}

void AdsManager::Show2xPanel() {
    LevelManager* run = LevelManager::instance;
    if (!run) {
        Log::write("LevelManager is absent; Show2xPanel does nothing");
        return;
    }
    const std::string r = remoteSwitch(AdSwitch::Rwd2xPanel);
    if (r == "0")
        setPanel(run->RewardedPanel, "RewardedPanel", false);
    else if (r == "1" || r.empty())
        setPanel(run->RewardedPanel, "RewardedPanel", true);
}

void AdsManager::Get2xPanelReward() {
    rewardType = 15;
    ShowRewardedAd();
}

Routine AdsManager::LoadAdmobReward() {
    co_await waitSeconds(2);
    LoadRewardedAd_Admob();
}

void AdsManager::ShowRewardedAd() {
    if (!IsInitialize || !Application::internetReachable()) {
        startNoAd();
        return;
    }
    if (!networkOn(AdSwitch::rewardNetwork)) return;
    if (rewardedAd) {
        IsReward_InSession = false;
        const std::shared_ptr<RewardedAd> ad = rewardedAd;
        onScreen_.push_back(ad);
        ad->show(this, [this](const AdReward& r) {
            ResetTime();
            Log::info("Rewarded ad rewarded the user. Type: {}, amount: {}.", r.type, r.amount);
        });
    } else {
        startNoAd();
    }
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
    const std::string r = remoteSwitch(AdSwitch::removead);
    if (!(r == "1" || r.empty())) co_return;
    if (adsRemoved())
        setPanel(removeAdPanel_MainMenu, "removeAdPanel_MainMenu", false);
    else if (!Nextadcheck)
        setPanel(removeAdPanel_MainMenu, "removeAdPanel_MainMenu", true);
}

Routine AdsManager::_removeAd() { co_await waitRealSeconds(1); }

void AdsManager::Enable_removeAd() { startRoutine(_removeAd()); }

}  // namespace lr
