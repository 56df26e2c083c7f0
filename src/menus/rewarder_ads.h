#pragma once
// Grants a reward directly, without a video (a button or an animation calls GiveReward).
#include "platform/core/object.h"

#include <string_view>

namespace lr {

class RewarderAds final : public Component {
public:
    /// 1 coins (2000), 2 the level-end coins doubled, 3 the level skipped, 5 one of car 2's
    /// videos; any other value grants nothing.
    int option = 0;

    void GiveReward();

    std::string_view typeName() const override { return "RewarderAds"; }
};

}  // namespace lr
