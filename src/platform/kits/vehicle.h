#pragma once
// The vehicle kit: the controller that drives a car forward along the road.
//
// The road runs along world +z. Speeds are in km/h (world units are metres, so
// km/h = m/s x 3.6); accelerations in km/h per second of the physics step.
//
// On and off is the component's enabled flag (setEnabled): while on, each physics step
// eases the body's forward speed toward the top speed (accelerating below it,
// decelerating above it, e.g. after a boost ends) and holds it there against the
// body's drag. While off the controller applies nothing: the body coasts and its drag
// slows it (a brake is "off, then a high drag"). A kinematic body stands still and
// keeps its velocity, so clearing the flag resumes the speed it had.
#include "platform/core/object.h"
#include "platform/physics/physics.h"  // callers set the body's flags through rigidbody()

namespace lr {


class VehicleController final : public Component {
public:
    static constexpr float kKmhPerMetrePerSecond = 3.6f;

    /// Drag given to a body the controller has to create itself (per second).
    static constexpr float kDefaultDrag = 0.025f;

    /// The last vehicle created that is still alive (enabled or not), or null.
    static VehicleController* activePlayerVehicle();

    /// km/h; negative or non-finite values are logged and replaced by 0.
    float topSpeed() const { return topSpeed_; }
    void setTopSpeed(float kmh);
    /// Forward speed now, in km/h, read from the body (0 while it is kinematic).
    float speed() const;
    /// Sets the body's forward speed at once (a car placed already moving), km/h.
    void setSpeed(float kmh);

    /// km/h gained per second while below the top speed; bad values logged, 0 used.
    float acceleration() const { return acceleration_; }
    void setAcceleration(float kmhPerSecond);
    /// km/h lost per second while above the top speed; bad values logged, 0 used.
    float deceleration() const { return deceleration_; }
    void setDeceleration(float kmhPerSecond);

    /// The car's rigid body, on the controller's own object; created (non-kinematic,
    /// no gravity, kDefaultDrag) if the object has none.
    Rigidbody& rigidbody();

    void awake() override;
    void fixedUpdate() override;
    void onDestroy() override;
    std::string_view typeName() const override { return "VehicleController"; }

private:
    Weak<Rigidbody> body_;
    float topSpeed_ = 100;
    float acceleration_ = 25;
    float deceleration_ = 40;
};

}  // namespace lr
