#pragma once
// Sways its object around where it started, each axis on its own sine of game time.
#include "platform/core/object.h"

namespace lr {

class LeftRightMove final : public Component {
public:
    /// Largest offset from the start, in the parent's units.
    float delta = 1.5f;
    /// Radians per second of scaled game time; 0 keeps that axis still.
    float Xspeed = 0;
    float Yspeed = 0;
    float Zspeed = 0;
    /// The local position taken on the first frame.
    Vec3 startPos{0};

    void start() override;
    void fixedUpdate() override;
    std::string_view typeName() const override { return "LeftRightMove"; }
};

}  // namespace lr
