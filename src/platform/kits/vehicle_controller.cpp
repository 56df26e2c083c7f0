/*
 * Eases a car's forward speed toward its top speed by rewriting the body's velocity in each
 * physics step. Settings are kept in km/h and converted to metres per second only where they meet
 * the body. Setters filter bad numbers first, so the step can clamp without checking them again.
 * The body is looked up or created on demand and cached weakly, while waking and destruction
 * maintain the shared record of the current vehicle.
 */
#include "platform/kits/vehicle.h"

#include "platform/core/log.h"
#include "platform/physics/physics.h"

#include <algorithm>
#include <cmath>

namespace lr {

namespace {

Weak<VehicleController> g_active;

// Zero passes unchanged; -5, NaN and infinity all become 0 after a warning.
float checkedRate(std::string_view name, float v) {
    if (!std::isfinite(v) || v < 0) {
        Log::warning("VehicleController {} {} is not a finite value >= 0; using 0", name, v);
        return 0;
    }
    return v;
}

}  // namespace

VehicleController* VehicleController::activePlayerVehicle() { return g_active.get(); }

void VehicleController::setTopSpeed(float kmh) { topSpeed_ = checkedRate("topSpeed", kmh); }

void VehicleController::setAcceleration(float kmhPerSecond) {
    acceleration_ = checkedRate("acceleration", kmhPerSecond);
}

void VehicleController::setDeceleration(float kmhPerSecond) {
    deceleration_ = checkedRate("deceleration", kmhPerSecond);
}

Rigidbody& VehicleController::rigidbody() {
    if (Rigidbody* b = body_.get()) return *b;
    Rigidbody* b = gameObject().getComponent<Rigidbody>();
    if (!b) {
        b = &gameObject().addComponent<Rigidbody>();
        b->setUseGravity(false);
        b->setDrag(kDefaultDrag);
    }
    body_ = b;
    return *b;
}

// Being const, this looks the body up without adding one or filling the cache as rigidbody() does.
// Rolling backwards reads as 0.
float VehicleController::speed() const {
    const Rigidbody* b = body_.get();
    if (!b) b = gameObject().getComponent<Rigidbody>();
    if (!b || b->isKinematic()) return 0;
    return std::max(0.f, b->velocity().z) * kKmhPerMetrePerSecond;
}

void VehicleController::setSpeed(float kmh) {
    kmh = checkedRate("speed", kmh);
    Rigidbody& b = rigidbody();
    Vec3 v = b.velocity();
    v.z = kmh / kKmhPerMetrePerSecond;
    b.setVelocity(v);
}

void VehicleController::awake() {
    rigidbody();
    g_active = this;
}

void VehicleController::onDestroy() {
    // Destroying an older car must not clear the record of a newer one that has since woken.
    if (g_active.is(this)) g_active.reset();
}

void VehicleController::fixedUpdate() {
    Rigidbody& b = rigidbody();
    if (b.isKinematic()) return;
    const float dt = Time::fixedDeltaTime();
    // Reverse motion counts as a standing start. With acceleration 25 and a 0.02 s step, 50 km/h
    // becomes 50.5, while 99.8 stops at a top speed of 100 instead of overshooting.
    float kmh = std::max(0.f, b.velocity().z) * kKmhPerMetrePerSecond;
    if (kmh < topSpeed_)
        kmh = std::min(topSpeed_, kmh + acceleration_ * dt);
    else if (kmh > topSpeed_)
        kmh = std::max(topSpeed_, kmh - deceleration_ * dt);
    // The step divides the velocity by (1 + drag x dt) before moving; the engine makes
    // up for exactly that, so a car on the controller holds its speed to the digit.
    const float ms = kmh / kKmhPerMetrePerSecond * (1 + b.drag() * dt);
    // Sideways velocity is zeroed on each driven step, while vertical velocity is kept so falling
    // still works.
    b.setVelocity(Vec3(0, b.velocity().y, ms));
}

}  // namespace lr
