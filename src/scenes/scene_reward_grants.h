#pragma once
// Each screen's entries of the reward-grant table (ads/reward_grants.h): which reward
// types it pays when a video opens. Each builder fills its screens' entries as it makes
// them; an entry empties itself when its screen is destroyed with its scene.
namespace lr {

class DailyRewards;
class FortuneWheelManager;
class GarageManager;
class LevelManager;
class MainManager;
class RewardPanelManager;
class ShopManager;

/// The run: the doubled clear (2 and 14), the level skip (3), the remove-ads video (8),
/// the bonus panel's coins (15); and its double-reward panel.
void fillRewardGrants(LevelManager& run);
/// The menu: 2000 coins (1), the next level (4), its three watch-video offers (8 to 10).
void fillRewardGrants(MainManager& menu);
/// The garage: the videos that unlock car 2 (5) and car 3 (6).
void fillRewardGrants(GarageManager& garage);
/// The daily panel: the day's reward again (7), the watched day claimable (16).
void fillRewardGrants(RewardPanelManager& daily);
/// The daily-rewards component: advance a day (17), double the reward (18). Only the
/// menu hosts one; the gameplay scene's bonus video asks for 17 with none alive.
void fillRewardGrants(DailyRewards& rewards);
/// The wheel: a turn for a video (19), the won coins again (20).
void fillRewardGrants(FortuneWheelManager& wheel);
/// The shop counts the videos it asked for, shown or failed.
void fillRewardGrants(ShopManager& shop);

}  // namespace lr
