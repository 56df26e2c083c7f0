#pragma once
// A loading overlay: each time it is shown it steps its child's "loading" animation by
// hand on real time for 2 s, then hides itself, even while the game is paused.
#include "platform/core/object.h"
#include "platform/render/render.h"

#include <string_view>

namespace lr {

class OnEnableKillThis final : public Component {
public:
    /// Seconds of real time the overlay stays up after each activation.
    static constexpr float kShowSeconds = 2.f;

    /// The first animator among the children (looked up at every activation), or none.
    Weak<Animator> childAnimator;
    /// Normalised time of the "loading" state, advanced by real frame time.
    float animationTime = 0;

    void onEnable() override;
    std::string_view typeName() const override { return "OnEnableKillThis"; }

private:
    Routine showThenHide();
};

}  // namespace lr
