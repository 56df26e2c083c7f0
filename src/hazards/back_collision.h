#pragma once
// The rear trigger of a traffic car: what happens when the player car, a tank bullet
// or the police car runs into the car from behind. A normal player hit shoves the car
// far ahead, side-steps the player and costs coins; a hit with nitro or the tank
// power on, and any bullet or police hit, throws the car into the sky, from where it
// floats back down on its parachute. Every hit counts one destroyed car for the run.
//
// Sits on the traffic car's rear trigger child; the traffic car (its parent) carries
// the rigid body. Clocks: every motion is a tween in scaled time.
#include "platform/core/object.h"
#include "platform/tween/tween.h"

#include <string_view>

namespace lr {

class Collider;
class Effect;
class Rigidbody;

class BackCollision final : public Component {
public:
    /// Canopy scale shown, and folded.
    static constexpr Vec3 kCanopyShown{100, 100, 100};
    static constexpr Vec3 kCanopyFolded{0, 0, 100};
    /// Metres a shove carries the car ahead, over kShoveSeconds.
    static constexpr float kShoveAhead = 300;
    static constexpr float kShoveSeconds = 2;
    /// Metres the car rises over kRiseSeconds, then the world y it floats down to over
    /// kFallSeconds.
    static constexpr float kRise = 100;
    static constexpr float kRiseSeconds = 8;
    static constexpr float kRoadY = 1.15f;
    static constexpr float kFallSeconds = 3;
    static constexpr float kFoldSeconds = 0.25f;
    /// Effect clips: the hit from behind, the car thrown.
    static constexpr int kHitSound = 8;
    static constexpr int kThrownSound = 2;

    /// True on the first frame; cleared while the car is shoved or in the air, so a car
    /// reacts once until it is re-armed.
    bool canTrigger = true;
    /// The parachute; its first two children are the canopy halves.
    Weak<Object> Parchute;
    /// Replayed at each player hit.
    Weak<Effect> BackCollisionSparks;

    /// Blows the car up into the sky: 8 s up, 3 s down under the parachute, re-armed.
    void ThrowCarInSky();

    void start() override;
    void onTriggerEnter(Collider& other) override;
    std::string_view typeName() const override { return "BackCollision"; }

private:
    void shove();
    void setCanopies(const Vec3& scale);
    void foldCanopies();
    void countDestroyedCar();
    void explodeHere();
    Object* trafficCar() const;
    Rigidbody* body() const;
};

}  // namespace lr
