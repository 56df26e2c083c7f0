#pragma once
// A flat blob shadow that stays on the road under the car, even while the car is in
// the air, and shrinks during a ramp jump.
#include "platform/core/object.h"

namespace lr {

class FakeShadow final : public Component {
public:
    static FakeShadow* instance;
    /// Height of the shadow in its parent's frame (the road under the car).
    static constexpr float kHeight = -0.76f;

    /// The object whose local x, z and heading the shadow follows; a sibling of the shadow.
    Weak<Object> Target;
    /// The shadow's local scale, taken on its first frame.
    Vec3 orignalScale{1};

    /// Shrinks the shadow to a tenth over 1 s, then grows it back over 0.5 s (scaled time).
    void FakeJumpShadow();

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onDestroy() override;
    std::string_view typeName() const override { return "FakeShadow"; }
};

}  // namespace lr
