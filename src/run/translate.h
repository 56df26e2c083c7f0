#pragma once
// Constant motion of the road root: a fixed move per physics step, whatever the time
// scale (a scale of 0 runs no steps, so a pause holds it still).
#include "platform/core/object.h"

namespace lr {

class Translate final : public Component {
public:
    static Translate* instance;

    /// World units per physics step along the object's own axes (not per second).
    float xSpeed = 0;
    float ySpeed = 0;
    float zSpeed = 0;

    void awake() override;
    void fixedUpdate() override;
    void onDestroy() override;
    std::string_view typeName() const override { return "Translate"; }
};

}  // namespace lr
