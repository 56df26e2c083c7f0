#pragma once
// A 5-second countdown label: whole seconds, rounded half away from zero, ending on "0".
// It starts over at every enable.
#include "platform/core/object.h"
#include "platform/ui/ui.h"

#include <string_view>

namespace lr {

class TimeCounter final : public Component {
public:
    /// Seconds of scaled time left.
    float timeLeft = 0;
    bool decreaseTimer = false;
    Weak<UiText> timerText;

    /// timeLeft = 5 and the count runs.
    void StartTimer();

    void onEnable() override;
    void update() override;
    std::string_view typeName() const override { return "TimeCounter"; }
};

}  // namespace lr
