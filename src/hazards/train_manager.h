#pragma once
// The train hazard: `TrainManager` lays one reusable track along a lane level with the
// car, and after a warning runs its train down it from ahead of the car to behind it.
// `Train` (hazards/train.h) is the train's contact handler.
//
// Clocks: the warning waits scaled seconds, hosted here; the run and the unrolling are
// tweens in scaled time; the track follows the car in the frame loop.
#include "platform/core/object.h"
#include "platform/core/random.h"

#include <functional>
#include <vector>

namespace lr {

class TrainManager final : public Component {
public:
    static TrainManager* instance;
    /// Track scale when idle: flat, zero length.
    static inline const Vec3 kRolledUp{2.1302f, 0.30555f, 0};
    /// Track scale while a train runs: 400 units long, so local z +-0.5 spans +-200.
    static inline const Vec3 kUnrolled{2.1302f, 0.30555f, 400};

    // Scene objects.
    /// The track; inactive at first. Its own scale is the unrolling.
    Weak<Object> TrainTrack;
    /// The train, a child of the track, moved in the track's local z; carries `Train`.
    Weak<Object> Train;

    // Tuning.
    /// World x of lanes 0..4.
    std::vector<int> possibleXMovements{-6, -3, 0, 3, 6};
    /// Per second: the share of the way to its target the track covers in one frame is
    /// frame duration x this (at most all of it).
    float smoothTime = 5;
    /// Seconds of scaled time between the track and the train.
    float trackToTrainTime = 2;
    /// Seconds the train takes to run the whole track.
    float trainSpeed = 4;

    // State.
    int laneNumber = 0;
    int SpawnLane = 0;
    /// The track follows the car's z.
    bool followPlayerZ = false;
    /// The train may hit the car; the car's transformations clear it.
    bool canHitByTrain = true;
    /// The lane draw; seeded from the world's source at creation.
    Random rand;
    /// Called as each track is laid (whoever sent it), for the run's warnings; may be empty.
    std::function<void()> onSent;

    /// Lays the track in a random lane and sends a train after trackToTrainTime s.
    void SendTrain();
    /// The track stops following the car; track and train stay where they are.
    void DisableTrack();

    TrainManager();
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    std::string_view typeName() const override { return "TrainManager"; }

private:
    Routine trainRun();
    float laneX() const;
};

}  // namespace lr
