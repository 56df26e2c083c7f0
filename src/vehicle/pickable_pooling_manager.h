#pragma once
// One pool of collectables (coins, fuel cans, nitro bottles or magnets): a fixed set of
// copies made on the first frame, placed ahead of the car in random lanes on a cycle,
// and handed back by the pickup contact and the collector behind the car.
//
// Clock: the cycle waits NextTimeToSendObject seconds of scaled time between ticks,
// timed by a scale tween of the pool's own object to (1, 1, 1), so keep that object at
// scale 1 and put nothing on it that another tween scales.
#include "platform/core/object.h"
#include "platform/core/object_template.h"
#include "platform/core/random.h"
#include "platform/tween/tween.h"

#include <cstdint>
#include <vector>

namespace lr {

class PickablePoolingManager final : public Component {
public:
    /// Metres the distance grows by before each copy of a placing pass.
    static constexpr float kPlacingStep = 30;
    static constexpr int kLaneCount = 5;

    // Tuning (scene values).
    /// Makes one pooled copy; the item's behaviour and trigger sit on a child.
    ObjectTemplate PoolingObject;
    /// Copies made on the first frame; negative counts as 0.
    int PoolingObjectFrequency = 0;
    /// World x of the five lanes used for placing.
    std::vector<float> possibleXMovements{-5.5f, -3, 0, 3, 5.5f};
    /// World y of placed copies.
    float yPosition = 0;
    /// Metres ahead of the car before the first placed copy (which lands 30 further).
    float DistanceToPlayer = 0;
    /// Seconds of scaled time between ticks of the sending cycle.
    float NextTimeToSendObject = 1;

    // State.
    /// Placed copies, then idle ones; a copy is in exactly one of them.
    std::vector<Weak<Object>> PoolActive;
    std::vector<Weak<Object>> PoolDeActive;
    /// The cycle goes on while set; cleared only for the fuel pool.
    bool isCycle = true;
    /// Set while the fuel pool is meant to send.
    bool IsSendObject = false;
    /// Lane choice; seeded from the world's source when the pool is created.
    Random rand;

    PickablePoolingManager();

    /// One tick: if isCycle, a placing pass, then the next tick after NextTimeToSendObject.
    void SendObject();
    /// Takes a copy back as idle (and inactive); one not in the active list joins too.
    void AddObjectToDeactivatedPool(Object* object);

    /// Starts the cycle unless a tick is already due (so one cycle runs at a time).
    void startSendingCycle();
    /// True while a tick of the cycle is waiting for its time.
    bool cyclePending() const { return cycleTimer_.isActive(); }
    /// The seed rand was last given (the driver reseeds through the "rand" property).
    std::uint64_t randSeed() const { return seed_; }
    void reseedRand(std::uint64_t seed);

    void start() override;
    std::string_view typeName() const override { return "PickablePoolingManager"; }

private:
    void placingPass();
    void place(std::size_t index, float distance);
    float laneX(int lane) const;

    Tween cycleTimer_;
    std::uint64_t seed_ = 0;
};

}  // namespace lr
