#pragma once
// Logs every prize the platform daily-rewards component pays while this is enabled.
// It grants nothing itself.
#include "platform/core/object.h"
#include "platform/services/daily_rewards.h"
#include "platform/ui/ui_event.h"

#include <string_view>

namespace lr {

class IntegrationTimedRewards final : public Component {
public:
    /// The component listened to; when unset, the live DailyRewards::instance.
    Weak<DailyRewards> dailyRewards;

    /// The prize-claimed listener: logs the unit and amount of prize `index`.
    void OnClaimPrizeTimedRewards(int index);

    void onEnable() override;
    void onDisable() override;
    std::string_view typeName() const override { return "IntegrationTimedRewards"; }

private:
    Weak<DailyRewards> subscribed_;
    ListenerId listener_ = 0;
};

}  // namespace lr
