#pragma once
// Connects two scene buttons to the platform daily-rewards component: claim award and
// advance day.
#include "platform/core/object.h"
#include "platform/services/daily_rewards.h"
#include "platform/ui/ui.h"

#include <string_view>

namespace lr {

class myClaim final : public Component {
public:
    Weak<UiButton> claimbtn;
    Weak<UiButton> AdvanceDay;
    /// The component the buttons drive; when unset, the live DailyRewards::instance.
    Weak<DailyRewards> dailyRewards;

    void start() override;
    std::string_view typeName() const override { return "myClaim"; }

private:
    DailyRewards* target() const;
};

}  // namespace lr
