#pragma once
// The car's coin-attracting volume: a coin that enters it is pulled toward the car
// until the car touches it. The magnet power switches its object on and off.
#include "platform/core/object.h"

namespace lr {

class Collider;

class MagnetSphere final : public Component {
public:
    void onTriggerEnter(Collider& other) override;
    std::string_view typeName() const override { return "MagnetSphere"; }
};

}  // namespace lr
