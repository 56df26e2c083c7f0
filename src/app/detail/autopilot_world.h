#pragma once
// What the autopilot sees of the road: the car's lane and place, and every thing ahead
// or beside it that matters to a driver, each reduced to a lane and a distance.
#include "platform/core/object.h"

#include <cstdint>
#include <vector>

namespace lr {
class TrafficCar;
}

namespace lr::autopilot {

inline constexpr int kLanes = 5;

enum class ThingKind { Traffic, Fuel, Coin, Nitro, Magnet, TankPickup, BearTrap, OilTrap, Train, Police };

struct Thing {
    ThingKind kind;
    /// Nearest lane 0..4 of its world x.
    int lane;
    /// Metres ahead of the car's nose (negative: behind it).
    float ahead;
    /// km/h along the road (traffic only; 0 for things that stand).
    float speedKmh = 0;
    /// World x, metres (the police car's drift is finer than its lane).
    float x = 0;
};

struct RoadView {
    /// False while there is no car on the road (between runs, during a respawn).
    bool carOnRoad = false;
    /// The lane the car is heading for (its lane index).
    int lane = 2;
    /// The lane its body is nearest to now.
    int bodyLane = 2;
    float speedKmh = 0;
    /// Percent, 0..100.
    float fuel = 100;
    /// A bear trap holds the car.
    bool trapped = false;
    std::vector<Thing> things;
};

/// The lane 0..4 nearest to world x.
int laneOfX(float x);
/// World x of lane 0..4's centre.
float xOfLane(int lane);

/// Caches the objects worth looking at and reads their places each frame.
class RoadReader {
public:
    /// The road as it is now, written over `out` (its buffers are kept); the pickups and
    /// traps are looked up again every 25 calls and whenever a new car appears (a new run).
    void read(RoadView& out);

private:
    // A pickup or trap found by a scan, with the component that decides its kind, so a
    // read costs no component search.
    struct Seen {
        Weak<Object> object;
        Weak<Component> decider;
        ThingKind kind;
    };
    void rescan(bool fromScratch);
    std::vector<Seen> pickups_;
    std::vector<Seen> traps_;
    std::vector<TrafficCar*> traffic_;  // kept so a read allocates nothing once warm
    std::uint64_t scannedUpTo_ = 0;  // creation order of the newest object scanned
    int sinceScan_ = 1 << 20;
    const void* scannedRun_ = nullptr;
};

}  // namespace lr::autopilot
