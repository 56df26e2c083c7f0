#pragma once
// The tank power: `TankManager` places the tank pickup on the road, turns the player
// car into a shooting tank for `TankTime` seconds (or for good, on the tank levels),
// ends it, and fires. `Tank` (hazards/tank.h) is the pickup, `Bullet` (hazards/bullet.h)
// one shot.
//
// Clocks: firing compares game time (scaled seconds since the app started) in update;
// the end timer and the permanent tank's body swap wait scaled seconds, hosted here.
#include "platform/core/object.h"
#include "platform/core/object_template.h"
#include "platform/core/random.h"

#include <vector>

namespace lr {

class TankManager final : public Component {
public:
    static TankManager* instance;

    // Templates.
    /// The pickup; its copy carries the `Tank` behaviour and a trigger.
    ObjectTemplate Tank;
    /// One shot; its copy carries the `Bullet` behaviour, tag "Bullet", a body and a
    /// solid collider.
    ObjectTemplate Bullet;

    // Tuning.
    /// World x of the pickup per lane 0..4.
    std::vector<int> possibleXMovements{-6, -3, 0, 3, 6};
    /// Metres ahead of the car the pickup is placed.
    float DistanceToPlayer = 50;
    /// Seconds of scaled time a picked-up tank lasts.
    float TankTime = 10;
    /// Shots per second; <= 0 fires one shot and never repeats.
    float FireRate = 2;

    // State.
    /// The tank power is on.
    bool canShoot = false;
    /// Game time of the earliest next shot.
    float NextTimeToFire = 0;
    /// Lane index of the last pickup sent.
    int SpawnLane = 0;
    /// The lane draw; seeded from the world's source at creation.
    Random rand;

    /// Places a pickup in a random lane DistanceToPlayer ahead of the car.
    void SendTank();
    /// The timed power; ends after TankTime s unless the scene ends first.
    void GiveTankPower();
    /// The power without an end (the tank levels call it at every physics step).
    void GivePermanentTank();
    /// Tank off, car body and tyres back.
    void DisableTankNow();
    /// Tank off, the car left as it is (a transformation takes over).
    void OnlyDisableTankNow();
    /// One bullet from the muzzle, with the turret's kick and the muzzle flash.
    void Shoot();

    TankManager();
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    std::string_view typeName() const override { return "TankManager"; }

private:
    Routine endTimer();
    Routine swapToTankBody();
};

}  // namespace lr
