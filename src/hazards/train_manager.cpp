/*
 * Runs the train hazard as a repeatable cycle. A send draws a lane, unrolls the track there and
 * starts a routine that waits out the warning, then tweens the train from the far end to the near
 * end. `followPlayerZ` ties the parts together: the send sets it, `update` eases the track after
 * the car while it holds, and the end of the run clears it. `canHitByTrain` is only stored here;
 * the car's side writes it through a link installed in `awake`.
 */
#include "hazards/train_manager.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/tween/tween.h"
#include "vehicle/player_car.h"

#include <algorithm>

namespace lr {

TrainManager* TrainManager::instance = nullptr;

namespace {

// The far end of the track (ahead of the car) and the near end (behind it), in the
// track's local z; the track's z scale turns them into world distances.
constexpr float kFarEnd = 0.5f;
constexpr float kNearEnd = -0.5f;
constexpr float kUnrollSeconds = 1;
constexpr float kLaneSnapSeconds = 0.005f;
constexpr float kToFarEndSeconds = 0.001f;

}  // namespace

// Seeded from the world's source, so a run with a fixed seed sends its trains down the
// same lanes.
TrainManager::TrainManager() : rand(Random::global().nextU64()) {}

void TrainManager::awake() {
    publishInstance(instance, this);
    // The link captures nothing and looks up `instance` at each call, so a call made while no
    // manager is published does nothing.
    PlayerCarLinks::setCanHitByTrain = [](bool on) {
        if (TrainManager* trains = TrainManager::instance) trains->canHitByTrain = on;
    };
}

void TrainManager::onDestroy() {
    // The link must be cleared before unpublishing, because the test relies on `instance` still
    // naming this object. A manager that is not the published one leaves the link alone.
    if (instance == this) PlayerCarLinks::setCanHitByTrain = nullptr;
    unpublishInstance(instance, this);
}

void TrainManager::start() {
    canHitByTrain = true;
    if (Object* train = Train.get()) train->setActive(false);
    Object* track = TrainTrack.get();
    if (!track) {
        Log::info("TrainManager TrainTrack is Null");
        return;
    }
    track->setActive(false);
    tween::scale(*this, track->transform, kRolledUp, kUnrollSeconds);
}

float TrainManager::laneX() const {
    // The sign is tested before the cast, since a negative lane would become a huge index. With
    // the default lanes, lane 1 gives x -3.
    if (laneNumber >= 0 && static_cast<std::size_t>(laneNumber) < possibleXMovements.size())
        return static_cast<float>(possibleXMovements[static_cast<std::size_t>(laneNumber)]);
    Log::info("TrainManager possibleXMovements has {} lanes, lane {} missing; x 0 used", possibleXMovements.size(),
              laneNumber);
    return 0;
}

void TrainManager::SendTrain() {
    if (Object* train = Train.get()) train->setActive(false);
    // The upper bound is exclusive, so the draw gives 0 to 4, matching the five default lanes.
    laneNumber = rand.range(0, 5);
    SpawnLane = laneNumber;
    followPlayerZ = true;
    Object* track = TrainTrack.get();
    if (!track) {
        Log::info("TrainManager TrainTrack is Null");
        return;
    }
    track->setActive(true);
    // The joined move runs alongside the unrolling: the track is in its lane after 0.005 s, while
    // it takes a full second to reach its length.
    tween::sequence(*this)
        .append(tween::scale(*this, track->transform, kUnrolled, kUnrollSeconds))
        .join(tween::moveX(*this, track->transform, laneX(), kLaneSnapSeconds));
    startRoutine(trainRun());
    if (onSent) onSent();
}

// A second send while this one runs starts a second run; each run's end still stops
// the follow, so the newer track may stop following early.
Routine TrainManager::trainRun() {
    co_await waitSeconds(trackToTrainTime);
    Object* train = Train.get();
    if (!train) {
        Log::info("TrainManager Train is Null");
        co_return;
    }
    train->setActive(true);
    // The first step puts the train back at the far end, wherever the last run left it. With the
    // defaults the second step covers 400 units in 4 s, about 100 units per second relative to the
    // track.
    tween::sequence(*this)
        .append(tween::localMoveZ(*this, train->transform, kFarEnd, kToFarEndSeconds))
        .append(tween::localMoveZ(*this, train->transform, kNearEnd, trainSpeed).onComplete([this] {
            DisableTrack();
        }));
}

void TrainManager::DisableTrack() { followPlayerZ = false; }

void TrainManager::update() {
    if (!followPlayerZ) return;
    Object* track = TrainTrack.get();
    if (!track) return;
    const Vec3 at = track->transform.position();
    const PlayerCar* car = PlayerCar::instance;
    // Without a car the target keeps the track's own z, so only x is still corrected.
    const float carZ = car ? car->transform().position().z : at.z;
    const Vec3 target{laneX(), at.y, carZ};
    // At 60 frames per second and `smoothTime` 5 the share is about 0.083. From a 0.2 s frame
    // upwards it is held at 1, so a long frame cannot carry the track past its target.
    const float share = std::clamp(Time::deltaTime() * smoothTime, 0.f, 1.f);
    track->transform.setPosition(at + (target - at) * share);
}

LR_REFLECT(TrainManager, &TrainManager::instance,
           field("TrainTrack", &TrainManager::TrainTrack),
           field("Train", &TrainManager::Train),
           field("possibleXMovements", &TrainManager::possibleXMovements),
           field("laneNumber", &TrainManager::laneNumber),
           field("SpawnLane", &TrainManager::SpawnLane),
           field("smoothTime", &TrainManager::smoothTime),
           field("trackToTrainTime", &TrainManager::trackToTrainTime),
           field("trainSpeed", &TrainManager::trainSpeed),
           field("followPlayerZ", &TrainManager::followPlayerZ),
           field("canHitByTrain", &TrainManager::canHitByTrain),
           op("SendTrain", &TrainManager::SendTrain),
           op("DisableTrack", &TrainManager::DisableTrack));

}  // namespace lr
