#pragma once
// The first-time level hint of the main menu: shown until a level has been opened, then
// it shrinks away and selects the highest open level.
#include "platform/core/object.h"

#include <string_view>
#include <vector>

namespace lr {

class FirstTimeManager final : public Component {
public:
    static FirstTimeManager* instance;

    /// The hint objects, shown in order.
    std::vector<Weak<Object>> firstTimePanel;
    /// The pointing hand, shown with the fourth hint object.
    Weak<Object> handonlevelPanel;

    void awake() override;
    void start() override;
    void onDestroy() override;
    std::string_view typeName() const override { return "FirstTimeManager"; }
};

}  // namespace lr
