#pragma once
// Pins its object at a fixed offset from a target, every frame.
#include "platform/core/object.h"

#include <string_view>

namespace lr {

class FollowPosition final : public Component {
public:
    static FollowPosition* instance;

    Weak<Object> target;
    /// World units added to the target's world position.
    Vec3 offset{0};
    /// Kept for the scenes; the follow is rigid.
    float SmoothTime = 0;

    void awake() override;
    void onDestroy() override;
    void update() override;
    std::string_view typeName() const override { return "FollowPosition"; }
};

}  // namespace lr
