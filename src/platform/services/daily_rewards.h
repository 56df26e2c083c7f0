#pragma once
// The platform's daily-rewards component: a ring of day prizes, one claimable each 24 h
// of wall-clock time after the last claim. It pays nothing itself; listeners of
// onPrizeClaimed grant what they like. Its state lives in the store under
// "DailyRewards_Day", "DailyRewards_LastClaimTicks" and "DailyRewards_Doubled".
#include "platform/core/object.h"
#include "platform/ui/ui_event.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lr {

struct DailyPrize {
    std::string unit;
    int amount = 0;
};

class DailyRewards final : public Component {
public:
    static DailyRewards* instance;

    static constexpr std::string_view kDayKey = "DailyRewards_Day";
    static constexpr std::string_view kLastClaimKey = "DailyRewards_LastClaimTicks";
    static constexpr std::string_view kDoubledKey = "DailyRewards_Doubled";
    /// Wall-clock wait between two claims, in ticks.
    static constexpr std::int64_t kWaitTicks = 24LL * 3600 * 10'000'000;

    /// The days' prizes in order; after the last day the ring starts over at day 0.
    /// Empty means nothing is ever claimable.
    std::vector<DailyPrize> prizes{{"Coins", 50},  {"Coins", 100}, {"Coins", 200}, {"Coins", 300},
                                   {"Coins", 400}, {"Coins", 700}, {"Coins", 1000}};

    /// Raised with the day index of each prize paid (a doubled prize raises it again).
    UiEvent<int> onPrizeClaimed;

    /// Claim award: pays the current day's prize if it is claimable now; else logs why.
    void ClaimPrize();
    /// Makes the next day claimable at once (the wait is skipped, the day is not paid).
    void AdvanceDay();
    /// Pays the last claimed prize once more; once per claim.
    void DoubleReward();

    /// The day the next claim pays.
    int currentDay() const;
    /// True when the current day can be claimed now.
    bool canClaim() const;
    /// Wall-clock ticks until the next claim (0 when claimable now). A clock set back
    /// before the last claim makes this longer, never shorter.
    std::int64_t ticksUntilClaim() const;
    /// The prize of `day`; nullopt off the list.
    std::optional<DailyPrize> prizeOf(int day) const;

    void awake() override;
    void onDestroy() override;
    std::string_view typeName() const override { return "DailyRewards"; }
};

}  // namespace lr
