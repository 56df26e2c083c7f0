#pragma once
// The gameplay scene's hazard part: the spawn schedule on "SpawnerManager" with its
// switches, cycle times and first send times, and the tank's manager with the pickup and
// bullet templates, and the parachute every traffic car hangs from after a throw.
#include "platform/core/object.h"
#include "scenes/gameplay_parts.h"

namespace lr {

/// Adds the schedule to the scene's spawner and the tank under parts.root, and gives the
/// parachute of every car of the scene's traffic pool, extra traffic included, its
/// Parachute behaviour with the ride animation; throws when one of them is missing.
void buildGameplayHazards(const GameplayParts& parts);

/// How hard this run's scene values are, 0..1: 0 on level 1 and at the start of an
/// endless run, rising evenly to 1 on level 40 (read from the store's current level and mode).
float campaignHardness();

/// Tightens the traffic as a run gets harder: the cars come closer together and a little
/// slower (so the car closes on them faster). A campaign level keeps its own hardness; an
/// endless run starts at 0, reaches level 40's 1 after kEndlessRampKm of driving and goes
/// on to 2 after twice that.
class TrafficPressure final : public Component {
public:
    static constexpr float kEndlessRampKm = 12;
    /// The hardness the run starts from, 0..1.
    float hardness = 0;
    /// Rise with the distance driven (an endless run).
    bool endless = false;
    Weak<Object> traffic;

    /// The hardness now, 0..1 (0..2 in an endless run).
    float current() const { return current_; }
    void fixedUpdate() override;
    std::string_view typeName() const override { return "TrafficPressure"; }

private:
    bool started_ = false;
    float startZ_ = 0;
    float current_ = 0;
};

/// The tank pickup on the road: a dark green tank with a trigger, tag-free.
Object& makeTankPickup(Object* parent);
/// One tank shot: tag "Bullet", a kinematic body and a solid collider.
Object& makeTankBullet(Object* parent);

}  // namespace lr
