#pragma once
// The main menu's seven-day coin reward panel. Each day has a claim button, a
// watch-video button and a tick mark; claiming pays the day's coins and opens a
// congratulation panel whose button doubles the payment for a video; the next day's
// video makes it claimable at once; a countdown shows the 24 h since the last claim.
// Every "now" is the wall clock's local time in ticks. The per-day lists are rebuilt
// from the store at each start.
#include "platform/core/object.h"
#include "platform/ui/ui.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lr {

class RewardPanelManager final : public Component {
public:
    /// The panel of the current menu scene, set when the panel starts.
    static RewardPanelManager* instance;

    static inline const std::string RewardClaimedKeyPrefix = "RewardClaimed_";
    static inline const std::string RewardClaimTimeKeyPrefix = "RewardClaimTime_";
    static inline const std::string WatchVideoActiveKeyPrefix = "WatchVideoActive_";
    static inline const std::string AdShownKey = "AdShown";
    static inline const std::string CurrentIndexKey = "CurrentIndex";
    static inline const std::string ActiveClaimButtonIndexKey = "ActiveClaimButtonIndex";

    // Scene values: one entry per day.
    std::vector<Weak<Object>> rewardClaimButtons;
    std::vector<Weak<Object>> watchVideoToClaimButtons;
    std::vector<Weak<Object>> tickMarkButtons;
    Weak<UiText> timerText1;
    Weak<UiButton> Btn2X;
    Weak<UiText> congoPanelText;
    Weak<Object> congratulationPanel;
    /// Coins per day.
    std::vector<int> rewardAmounts{50, 100, 200, 300, 400, 700, 1000};

    // State, rebuilt from the store at start.
    /// Claim time of each day in local ticks; 0 (the earliest date-time) when never claimed.
    std::vector<std::int64_t> rewardClaimTimes;
    std::vector<bool> rewardsClaimed;
    std::vector<bool> watchVideoButtonsActive;
    /// The day claimed last in this scene visit (the one the double button pays).
    int rewardno = 0;
    /// Countdown working values, in ticks; timeRemaining keeps its last value.
    std::int64_t timeSinceClaim = 0;
    std::int64_t timeRemaining = 0;
    bool adshown = false;
    bool RewardPanel = false;
    bool RewardPanelManagerCheck = false;

    /// Claim button of day `index`.
    void ClaimReward(int index);
    /// Btn2X: asks for the reward-type-7 video.
    void Reward2X();
    /// Reward type 7: pays the last claimed day once more.
    void _Reward2X();
    /// Watch-video button of day `index`: asks for the reward-type-16 video for it.
    void WatchVideoToClaimReward(int index);
    /// Reward type 16: the day in "CurrentIndex" becomes claimable.
    void OnAdShown();
    void OnAdShownFail();
    /// Saves the first shown claim button's index and every day.
    void OnExitSaveValues();
    void SaveRewardsData();
    void LoadRewardsData();

    /// Starts before the menu's controller, which may shut the panel in its own start.
    int executionPriority() const override { return -5; }
    void start() override;
    void update() override;
    void onDestroy() override;
    std::string_view typeName() const override { return "RewardPanelManager"; }

private:
    int dayCount() const { return static_cast<int>(rewardClaimButtons.size()); }
    void showTimer(std::int64_t ticks);
};

}  // namespace lr
