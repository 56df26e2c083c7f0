#pragma once
// The highway-racing kit: traffic, the car camera, the player record and the kit's
// screen root and game mode.
//
// Units: world units are metres along the road (+z ahead), speeds km/h, distances of
// the player record km. Everything runs on the scaled clock; traffic moves and recycles
// in the physics step, the player record counts in update, the camera follows in
// lateUpdate (after the frame's tweens have moved its offset and distance).
//
// Traffic cars. The pool creates them as children of its own object, each with:
//  - a TrafficCar, a Visual box in its own colour, a solid BoxCollider and a
//    Rigidbody (no gravity, no drag) whose velocity drives it up the road; making the
//    body kinematic freezes the car where it is, clearing the flag lets it drive on;
//  - a child "BackCollision": a trigger box over the car's rear bumper, left for the
//    game to put its rear-end behaviour on (hook: TrafficPool::onCarCreated);
//  - a child "Parachute", inactive, whose two children are the canopy halves
//    ("CanopyLeft", "CanopyRight"), folded at local scale (0, 0, 100); at (100, 100,
//    100) each half is about 1.6 m wide.
#include "platform/core/object.h"
#include "platform/core/rgba.h"
#include "platform/physics/physics.h"  // callers set the body's flags through rigidbody()
#include "platform/ui/ui_event.h"

#include <array>
#include <functional>
#include <vector>

namespace lr {

class UiRoot;
class VehicleController;

// ---- Kit-wide values --------------------------------------------------------------

struct RacingKit {
    /// The kit's game modes; the dashboard shows the bomb only in Bomb.
    static constexpr int kModeOneWay = 0;
    static constexpr int kModeTwoWay = 1;
    static constexpr int kModeTimeAttack = 2;
    static constexpr int kModeBomb = 3;
    /// Class-wide, so it lives for the process like the kit's own settings.
    static inline int gameMode = kModeOneWay;

    /// Creates the kit's screen root: an object with a UiRoot (sortOrder 0) under
    /// parent, laid out over the whole screen; its drawing and touch switches are the
    /// UiRoot's.
    static UiRoot& createScreenRoot(Object* parent = nullptr, std::string name = "RacingGameCanvas");
};

// ---- Traffic ----------------------------------------------------------------------

class TrafficCar final : public Component {
public:
    TrafficCar();
    ~TrafficCar() override;

    /// Active traffic cars in creation order; out is cleared first.
    static void findAll(std::vector<TrafficCar*>& out);
    /// The first active traffic car in creation order, or null (none yet: skip the freeze).
    static TrafficCar* findFirst();

    /// The car's body: kinematic means frozen.
    Rigidbody& rigidbody() const;
    /// Shorthand for rigidbody().setKinematic(on).
    void setFrozen(bool on);
    bool frozen() const;

    /// The child that carries the game's rear trigger behaviour (has a trigger box).
    Object& rearTrigger() const { return *rear_; }
    /// The parachute object (inactive until the game uses it).
    Object& parachute() const { return *parachute_; }
    /// Canopy half 0 (left) or 1 (right).
    Object& canopy(int i) const { return *canopy_[i == 0 ? 0 : 1]; }

    /// Driving speed the pool gave it, km/h.
    float speed() const { return speedKmh_; }
    /// Added by spawnMoreTraffic (and not yet retired).
    bool isExtra() const { return extra_; }

    std::string_view typeName() const override { return "TrafficCar"; }

private:
    friend class TrafficPool;
    Object* rear_ = nullptr;
    Object* parachute_ = nullptr;
    Object* canopy_[2] = {nullptr, nullptr};
    mutable Weak<Rigidbody> body_;
    float speedKmh_ = 0;
    bool extra_ = false;
};

/// Spawns traffic in the lanes ahead of the player and recycles it. On and off is the
/// component's enabled flag: the first physics step it runs places the base traffic
/// ahead of the player; while off nothing recycles (cars already out keep driving) and
/// no extra traffic is made.
class TrafficPool final : public Component {
public:
    /// The car the traffic is placed around (its world position); required.
    Weak<Object> player;
    /// World x of lanes 0..4.
    std::array<float, 5> lanes{-6, -3, 0, 3, 6};
    /// Cars kept on the road while the pool runs.
    int baseCount = 10;
    /// Cars each spawnMoreTraffic() adds.
    int extraBatchSize = 4;
    /// Driving speeds, km/h, drawn uniformly; keep them below the player's.
    float minSpeed = 35;
    float maxSpeed = 65;
    /// Where a car is (re)placed: this far ahead of the player, metres.
    float spawnAheadMin = 90;
    float spawnAheadMax = 260;
    /// A car this far behind the player (metres) is recycled ahead.
    float recycleBehind = 30;
    /// Two cars in one lane keep at least this gap at placement, metres.
    float minGap = 14;
    /// World y of a car on the road.
    float roadY = 1.15f;
    /// Body colours the cars are painted in, in turn as they are made; empty: the kit's own.
    std::vector<Rgba> palette;
    /// Called once for every car the pool creates (base and extra), after the kit's
    /// parts exist; the game adds its rear trigger behaviour here.
    std::function<void(TrafficCar&)> onCarCreated;

    /// Adds extraBatchSize cars ahead of the player (reusing retired ones first); a
    /// pool that is off adds none.
    void spawnMoreTraffic();
    /// Retires every extra car: one out of sight ahead leaves at once, the rest leave
    /// when they fall behind the player instead of being recycled.
    void destroyExtraTraffic();

    /// Every car the pool owns that is alive, active or not.
    std::size_t carCount() const;
    /// Active cars, base and extra (retiring ones included until they leave).
    std::size_t activeCount() const;
    /// Extra cars still on the road.
    std::size_t activeExtraCount() const;

    void fixedUpdate() override;
    std::string_view typeName() const override { return "TrafficPool"; }

private:
    enum class Slot : std::uint8_t { Base, Extra, Retiring, Idle };
    struct Entry {
        Weak<TrafficCar> car;
        Slot slot;
    };

    void build();
    TrafficCar& createCar();
    /// Puts car somewhere free ahead of the player z, with a new lane and speed.
    void place(TrafficCar& car, float playerZ);
    bool laneFree(int lane, float z, const TrafficCar* self) const;
    float playerZ() const;
    void activate(Entry& e, Slot slot, float pz);

    std::vector<Entry> cars_;
    bool built_ = false;
};

// ---- Camera -----------------------------------------------------------------------

/// Puts its own object (the one with the Camera) above and behind the target, looking
/// up the road, each frame in lateUpdate: position = target + (x follow, distance x
/// heightPerDistance, -distance) + followOffset.
class CarCamera final : public Component {
public:
    Weak<Object> target;
    /// Added on top of the follow position; a shake moves it and ends at (0, 0, 0).
    Vec3 followOffset{0};
    /// Metres behind the target along the road (nitro tweens it, 10 -> 12), times distanceScale.
    float followDistance = 10;
    /// Metres of camera distance per unit of followDistance: a scene frames its own view
    /// while the nitro keeps tweening followDistance in its own units.
    float distanceScale = 1;
    /// Height = followDistance x this.
    float heightPerDistance = 2;
    /// The view aims this far ahead of the target: followDistance x this.
    float lookAheadPerDistance = 1.2f;
    /// Share of the target's x the camera follows (0 stays on the road's centre).
    float followX = 0.5f;
    /// Per second: how fast the camera's x closes on a lane change (0 snaps).
    float smoothing = 6;

    /// Places the camera now, without smoothing (a cut).
    void snap();

    void lateUpdate() override;
    std::string_view typeName() const override { return "CarCamera"; }

private:
    void place(bool smooth);
    float x_ = 0;
    bool placed_ = false;
};

// ---- Player record ----------------------------------------------------------------

/// The record of the player's drive; sits on the car (beside its VehicleController).
/// Figures are updated each frame (scaled time, after the physics steps) while the
/// component is enabled.
class PlayerHandler final : public Component {
public:
    /// Fires with the record at its first frame and at every later re-activation
    /// (a respawn). Listeners pass a guard so a dead listener is dropped.
    static UiEvent<PlayerHandler&>& playerSpawned();

    /// Points per metre at 0 km/h; each 100 km/h adds this much again.
    float scorePerMetre = 1;
    /// Above this speed (km/h) the high-speed figure counts.
    float highSpeedThreshold = 100;
    /// Seconds of one unbroken high-speed stretch that earn a combo.
    float comboSeconds = 5;
    /// Lanes at x below this count as oncoming (two-way mode only).
    float oppositeLaneMaxX = -1.5f;
    /// Seconds on the clock at the first frame in time-attack mode.
    float timeLimit = 60;
    /// Bomb mode: the bomb arms above this speed and hurts below it (health per second).
    float bombSpeed = 60;
    float bombDamagePerSecond = 20;

    /// Points, growing with distance and faster with speed.
    float score() const { return score_; }
    /// Kilometres driven up the road since the first frame (never negative).
    float distance() const { return distanceKm_; }
    /// km/h now, from the car's vehicle controller (0 without one).
    float speed() const;
    /// Seconds of the current unbroken stretch above highSpeedThreshold.
    float highSpeed() const { return highSpeed_; }
    /// Seconds of the current stretch in an oncoming lane (two-way mode).
    float oppositeDirection() const { return opposite_; }
    /// Seconds left in time-attack mode (counts down to 0); timeLimit otherwise.
    float timeLeft() const { return timeLeft_; }
    /// High-speed stretches of comboSeconds in a row; a drop under the threshold ends it.
    int combo() const { return combo_; }
    /// Bomb mode: 100 down to 0.
    float bombHealth() const { return bombHealth_; }
    /// Bomb mode: armed once the car first passes bombSpeed.
    bool bombTriggered() const { return bombTriggered_; }

    void start() override;
    void onEnable() override;
    void update() override;
    std::string_view typeName() const override { return "PlayerHandler"; }

private:
    VehicleController* vehicle() const;
    float startZ_ = 0;
    float lastZ_ = 0;
    float score_ = 0;
    float distanceKm_ = 0;
    float highSpeed_ = 0;
    float opposite_ = 0;
    float timeLeft_ = 0;
    float comboClock_ = 0;
    float bombHealth_ = 100;
    int combo_ = 0;
    bool bombTriggered_ = false;
    bool spawnedOnce_ = false;
};

}  // namespace lr
