/*
 * Ties reward numbers to the methods that pay them out. Each overload takes a live screen object
 * and registers callbacks for it; a callback is handed that object as its argument, so the lambdas
 * capture nothing. Different numbers can lead to the same method, and the shop registers a pair of
 * shown and failed handlers instead of a number.
 */
#include "scenes/scene_reward_grants.h"

#include "ads/ads_manager.h"
#include "ads/reward_grants.h"
#include "menus/fortune_wheel_manager.h"
#include "menus/garage_manager.h"
#include "menus/main_manager.h"
#include "menus/reward_panel_manager.h"
#include "menus/shop_manager.h"
#include "platform/prefs/prefs.h"
#include "platform/services/daily_rewards.h"
#include "run/level_manager.h"

namespace lr {

void fillRewardGrants(LevelManager& run) {
    RewardGrants::fill(2, run, [](LevelManager& r) { r._Get2xReward(); });
    RewardGrants::fill(3, run, [](LevelManager& r) { r._LevelSkip(); });
    // The menu's overload fills this same number with its own method.
    RewardGrants::fill(AdsManager::kRewardRemoveAdsOffer, run, [](LevelManager& r) { r.OnAdShown_RemoveAd(); });
    RewardGrants::fill(14, run, [](LevelManager& r) { r._Get2xReward(); });
    RewardGrants::fill(15, run, [](LevelManager& r) { r._Get2xPanelReward(); });
    // Passes a pointer to member, so it names the field that holds the panel rather than the
    // panel's value at this moment.
    RewardGrants::fillRunRewardedPanel(run, &LevelManager::RewardedPanel);
}

void fillRewardGrants(MainManager& menu) {
    RewardGrants::fill(1, menu, [](MainManager& m) { m._GiveCoinsOnAd(2000); });
    RewardGrants::fill(4, menu, [](MainManager& m) {
        m.SkipLevel();
        // Read after SkipLevel so that any change it makes to the count is seen: a stored 3
        // applies the lock, a 2 does not.
        if (Prefs::getInt("UnlockedLevels") >= 3) m.ApplyEndlessLock();
    });
    RewardGrants::fill(AdsManager::kRewardRemoveAdsOffer, menu, [](MainManager& m) { m.OnAdShown_RemoveAd(); });
    RewardGrants::fill(AdsManager::kRewardUnlockAllCarsOffer, menu,
                       [](MainManager& m) { m.OnAdShown_UnlockAllCars(); });
    RewardGrants::fill(AdsManager::kRewardUnlockEverythingOffer, menu,
                       [](MainManager& m) { m.OnAdShown_UnlockEverythingBtn(); });
}

void fillRewardGrants(GarageManager& garage) {
    RewardGrants::fill(5, garage, [](GarageManager& g) { g._Car2UnlockWithRewarded(); });
    RewardGrants::fill(6, garage, [](GarageManager& g) { g._Car3UnlockWithRewarded(); });
}

void fillRewardGrants(RewardPanelManager& daily) {
    RewardGrants::fill(7, daily, [](RewardPanelManager& d) { d._Reward2X(); });
    RewardGrants::fill(16, daily, [](RewardPanelManager& d) { d.OnAdShown(); });
}

void fillRewardGrants(DailyRewards& rewards) {
    RewardGrants::fill(17, rewards, [](DailyRewards& d) { d.AdvanceDay(); });
    RewardGrants::fill(18, rewards, [](DailyRewards& d) { d.DoubleReward(); });
}

void fillRewardGrants(FortuneWheelManager& wheel) {
    RewardGrants::fill(19, wheel, [](FortuneWheelManager& w) {
        // The cost has to be zero before the turn starts on the next line, so the video pays for
        // it instead of coins.
        w.TurnCost = 0;
        w.TurnWheel(false);
    });
    RewardGrants::fill(20, wheel, [](FortuneWheelManager& w) { w.Doubled(); });
}

// The flag is tested inside the callbacks because registration happens while the shop is being
// built, before it has asked for a video.
void fillRewardGrants(ShopManager& shop) {
    // A video another screen asked for is not one of the shop's.
    RewardGrants::watchVideos(
        shop, [](ShopManager& s) { if (s.videoRequested) s.OnAdShown(); },
        [](ShopManager& s) { if (s.videoRequested) s.OnAdShownFail(); });
}

}  // namespace lr
