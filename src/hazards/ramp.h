#pragma once
// A ramp on the road: every "Player" collider entering it launches the car's jump.
// Ramps stay for the rest of the scene.
#include "platform/core/object.h"

namespace lr {

class Ramp final : public Component {
public:
    void onTriggerEnter(Collider& other) override;
    std::string_view typeName() const override { return "Ramp"; }
};

}  // namespace lr
