/*
 * Keeps the running figures of one drive: each update turns the car's movement along z and its
 * speed into score, distance, streaks and mode-specific counters. The start method sets the
 * baselines and announces the record; later activations announce it again but keep score and
 * distance. Speed comes from the nearest VehicleController up the parent chain.
 */
#include "platform/kits/racing.h"

#include "platform/core/engine.h"
#include "platform/kits/vehicle.h"
#include "platform/ui/ui.h"

#include <algorithm>

namespace lr {

UiRoot& RacingKit::createScreenRoot(Object* parent, std::string name) {
    Object& o = Object::create(std::move(name), parent);
    auto& rect = o.addComponent<UiRect>();
    rect.stretchToParent();
    return o.addComponent<UiRoot>();
}

UiEvent<PlayerHandler&>& PlayerHandler::playerSpawned() {
    static UiEvent<PlayerHandler&> event;
    return event;
}

VehicleController* PlayerHandler::vehicle() const {
    // The record may sit on the car's body or on an object under it.
    for (const Object* o = &gameObject(); o; o = o->parent())
        if (auto* v = o->getComponent<VehicleController>()) return v;
    return nullptr;
}

float PlayerHandler::speed() const {
    const VehicleController* v = vehicle();
    return v ? v->speed() : 0.f;
}

void PlayerHandler::start() {
    startZ_ = lastZ_ = transform().position().z;
    timeLeft_ = std::max(0.f, timeLimit);
    spawnedOnce_ = true;
    playerSpawned().invoke(*this);
}

void PlayerHandler::onEnable() {
    // The first announcement waits for start, when every listener of the scene is up.
    if (!spawnedOnce_) return;
    // Ground covered while disabled earns no score, since the next step is measured from here;
    // distance still counts from startZ_.
    lastZ_ = transform().position().z;
    playerSpawned().invoke(*this);
}

void PlayerHandler::update() {
    // Read after the frame's physics steps, so the figures match where the car is now.
    const float dt = Time::deltaTime();
    const float z = transform().position().z;
    const float metres = std::max(0.f, z - lastZ_);
    lastZ_ = z;
    const float kmh = speed();

    // At 100 km/h a metre earns twice scorePerMetre, at 50 km/h one and a half times.
    score_ += metres * scorePerMetre * (1 + kmh / 100);
    distanceKm_ = std::max(0.f, z - startZ_) / 1000;

    if (kmh > highSpeedThreshold) {
        highSpeed_ += dt;
        comboClock_ += dt;
        if (comboSeconds > 0 && comboClock_ >= comboSeconds) {
            // Subtracting instead of zeroing keeps the overshoot: 5.02 s against 5 leaves 0.02 s
            // towards the next combo.
            comboClock_ -= comboSeconds;
            ++combo_;
        }
    } else {
        highSpeed_ = 0;
        comboClock_ = 0;
        combo_ = 0;
    }

    const int mode = RacingKit::gameMode;
    if (mode == RacingKit::kModeTwoWay && transform().position().x < oppositeLaneMaxX && kmh > 0)
        opposite_ += dt;
    else
        opposite_ = 0;

    if (mode == RacingKit::kModeTimeAttack) timeLeft_ = std::max(0.f, timeLeft_ - dt);

    if (mode == RacingKit::kModeBomb) {
        // At exactly bombSpeed the bomb neither arms nor does damage.
        if (kmh > bombSpeed) bombTriggered_ = true;
        if (bombTriggered_ && kmh < bombSpeed)
            bombHealth_ = std::max(0.f, bombHealth_ - bombDamagePerSecond * dt);
    }
}

}  // namespace lr
