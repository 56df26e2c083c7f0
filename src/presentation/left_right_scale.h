#pragma once
// Pulses its object's scale around the scale it started with, each axis on its own
// sine of game time.
#include "platform/core/object.h"

namespace lr {

class LeftRightScale final : public Component {
public:
    /// Largest change from the start scale.
    float delta = 1.5f;
    /// Radians per second of scaled game time; 0 keeps that axis still.
    float Xspeed = 0;
    float Yspeed = 0;
    float Zspeed = 0;
    /// The local scale taken on the first frame.
    Vec3 startScale{1};

    void start() override;
    void fixedUpdate() override;
    std::string_view typeName() const override { return "LeftRightScale"; }
};

}  // namespace lr
