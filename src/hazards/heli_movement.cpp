/*
 * Weaves the helicopter between lanes as a chain of tweens: `StartHeliMovement` draws the number
 * of weaves, and each `weaveStep` starts one and is called again when it ends. When the count
 * reaches zero the chain stops and `HeliManager` drops the letter.
 */
#include "hazards/heli_movement.h"

#include "hazards/heli_manager.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/tween/tween.h"

namespace lr {

HeliMovement* HeliMovement::instance = nullptr;

// Seeded from the world's source, so a run with a fixed seed weaves the same way.
HeliMovement::HeliMovement() : rand(Random::global().nextU64()) {}

void HeliMovement::awake() { publishInstance(instance, this); }

void HeliMovement::onDestroy() { unpublishInstance(instance, this); }

void HeliMovement::StartHeliMovement() {
    // The defaults give 2 to 4 weaves; 3 of them take 3.75 s before the drop.
    LaneChanceTimes = rand.range(MinLaneChanceTimes, MaxLaneChanceTimes);
    weaveStep();
}

void HeliMovement::weaveStep() {
    if (LaneChanceTimes <= 0) {
        if (HeliManager* heli = HeliManager::instance) heli->DropLetter();
        return;
    }
    // Redrawn until it differs from the current lane, so no weave stays in place. From lane 2, a
    // draw of 4 gives side 1, x 6 and a roll of 10 degrees.
    int lane = currentLane;
    while (lane == currentLane) lane = rand.range(0, 5);
    side = lane > currentLane ? 1 : -1;
    currentLane = lane;
    --LaneChanceTimes;

    float x = 0;
    if (static_cast<std::size_t>(lane) < possibleXMovements.size()) {
        x = static_cast<float>(possibleXMovements[static_cast<std::size_t>(lane)]);
    } else {
        Log::info("HeliMovement: possibleXMovements has {} lanes, lane {} missing; x 0 used",
                  possibleXMovements.size(), lane);
    }
    Transform& t = transform();
    const Weak<HeliMovement> self = this;
    // The tilt and the sideways move start together; levelling out waits for the longer one, so a
    // weave lasts 1 s plus 0.25 s.
    tween::sequence(*this)
        .append(tween::localRotate(*this, t, Vec3(0, 180, 10.f * static_cast<float>(side)), 0.5f).ease(Ease::OutBack))
        .join(tween::localMoveX(*this, t, x, 1))
        .append(tween::localRotate(*this, t, Vec3(0, 180, 0), 0.25f))
        .onComplete([self] {
            if (HeliMovement* m = self.get()) m->weaveStep();
        });
}

LR_REFLECT(HeliMovement, &HeliMovement::instance,
           field("possibleXMovements", &HeliMovement::possibleXMovements),
           field("MinLaneChanceTimes", &HeliMovement::MinLaneChanceTimes),
           field("MaxLaneChanceTimes", &HeliMovement::MaxLaneChanceTimes),
           field("LaneChanceTimes", &HeliMovement::LaneChanceTimes),
           field("currentLane", &HeliMovement::currentLane),
           field("side", &HeliMovement::side),
           op("StartHeliMovement", &HeliMovement::StartHeliMovement));

}  // namespace lr
