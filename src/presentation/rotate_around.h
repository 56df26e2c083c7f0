#pragma once
// Turns its object steadily about its own axes (wheels, fans).
#include "platform/core/object.h"

namespace lr {

class RotateAround final : public Component {
public:
    /// Degrees per second of scaled time about the object's own x, y and z.
    Vec3 eular{0};

    void fixedUpdate() override;
    std::string_view typeName() const override { return "RotateAround"; }
};

}  // namespace lr
