/*
 * Gives a warning and then places a ramp, using the manager's own scale as the clock. SendRamp
 * shows the sign and starts a tween down to zero; its completion calls placeRamp, which hides the
 * sign, draws the lane and copies the template. Lane and position are therefore settled when the
 * warning ends, not when it starts.
 */
#include "hazards/ramps_manager.h"

#include "hazards/left_behind.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/tween/tween.h"
#include "vehicle/player_car.h"

namespace lr {

RampsManager* RampsManager::instance = nullptr;

namespace {
constexpr float kWarningSeconds = 1;
}

// Seeded from the world's source, so a run with a fixed seed puts its ramps in the
// same lanes.
RampsManager::RampsManager() : rand(Random::global().nextU64()) {}

void RampsManager::awake() { publishInstance(instance, this); }

void RampsManager::onDestroy() { unpublishInstance(instance, this); }

void RampsManager::SendRamp() {
    if (Object* sign = RampsWarningSign.get()) sign->setActive(true);
    // The previous warning left this object at scale 0, so it goes back to full size before the
    // tween runs again.
    transform().setLocalScale(Vec3(1));
    tween::scale(*this, transform(), Vec3(0), kWarningSeconds).onComplete([this] { placeRamp(); });
}

void RampsManager::placeRamp() {
    // Done ahead of the template check, so the sign goes away even when no ramp can be placed.
    if (Object* sign = RampsWarningSign.get()) sign->setActive(false);
    SpawnLane = rand.range(0, 5);
    float x = 0;
    // Lane 4 gives x = 6 with the default list; a lane the list does not cover falls back to x 0
    // and is logged.
    if (static_cast<std::size_t>(SpawnLane) < possibleXMovements.size()) {
        x = static_cast<float>(possibleXMovements[static_cast<std::size_t>(SpawnLane)]);
    } else {
        Log::info("RampsManager possibleXMovements has {} lanes, lane {} missing; x 0 used",
                  possibleXMovements.size(), SpawnLane);
    }
    if (!RampTemplate) {
        Log::info("RampsManager RampTemplate is Null");
        return;
    }
    const PlayerCar* car = PlayerCar::instance;
    // Read after the warning: a car that drove from z 300 to z 330 meanwhile gets its ramp at 330
    // + 120 = 450.
    const float carZ = car ? car->transform().position().z : 0.f;
    Object& ramp = RampTemplate(nullptr);
    ramp.transform.setPosition({x, 0, carZ + DistanceToPlayer});
    // The ramp has no timer of its own, so this component is what removes the copy.
    ramp.addComponent<LeftBehind>();
}

LR_REFLECT(RampsManager, &RampsManager::instance,
           field("RampsWarningSign", &RampsManager::RampsWarningSign),
           field("possibleXMovements", &RampsManager::possibleXMovements),
           field("DistanceToPlayer", &RampsManager::DistanceToPlayer),
           field("SpawnLane", &RampsManager::SpawnLane),
           property<bool, RampsManager>("RampTemplate",
                                        [](RampsManager& m) { return static_cast<bool>(m.RampTemplate); }, nullptr),
           op("SendRamp", &RampsManager::SendRamp));

}  // namespace lr
