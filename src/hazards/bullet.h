#pragma once
// One tank shot: moves straight up the road in the physics step and dies at its first
// solid contact, or 6 s after it was made. Rear triggers of traffic cars know it by its
// tag "Bullet" and destroy it themselves.
#include "platform/core/object.h"

namespace lr {

class Rigidbody;

class Bullet final : public Component {
public:
    /// Seconds of scaled time a bullet lives at most.
    static constexpr float kLifetime = 6;

    /// Metres per second along +z.
    float BulletSpeed = 60;
    /// The bullet's own body, moved kinematically.
    Weak<Rigidbody> rg;

    void awake() override;
    void fixedUpdate() override;
    void onCollisionEnter(const Collision& c) override;
    std::string_view typeName() const override { return "Bullet"; }
};

}  // namespace lr
