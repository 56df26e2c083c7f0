#pragma once
// The police chase of a run: the spawn schedule sends the police car in from far down
// the road; it rides just ahead of the player car, cutting into its lane, for
// PoliceCarTime seconds, and then drops back past it and leaves.
//
// Clocks: the approach and the departure are tweens, the chase's length a routine on
// this manager, all in scaled time.
#include "platform/core/object.h"
#include "platform/tween/tween.h"

#include <functional>
#include <string_view>

namespace lr {

class PoliceCar;

class PoliceCarManager final : public Component {
public:
    static PoliceCarManager* instance;
    /// Local position of the police car (in the chase's road frame, metres) where an
    /// approach starts and where it ends.
    static constexpr Vec3 kApproachFrom{0, -0.855f, 161};
    static constexpr Vec3 kChaseAt{0, -0.855f, 10.04f};
    /// Local z the departure passes through, then leaves from.
    static constexpr float kDepartAhead = 20;
    static constexpr float kDepartBehind = -20;
    /// Seconds of the approach, its collider off: nothing is caught before it ends.
    static constexpr float kApproachSeconds = 1;

    /// The police car; inactive while no chase runs.
    Weak<Object> PoliceCarObject;
    /// The behaviour on it; its first child carries the collider.
    Weak<PoliceCar> policeCar;
    /// Seconds of scaled time a chase lasts before the police car leaves.
    float PoliceCarTime = 8;
    /// Called as each chase starts (whoever sent it), for the run's warnings; may be empty.
    std::function<void()> onSent;

    /// Starts a chase (nothing while the tank power is on). A send during a chase
    /// restarts the approach and adds a second return timer; the first to expire ends
    /// the chase.
    void SendPoliceCar();
    /// After `time` seconds of scaled time (0: the next frame), sends a police car that
    /// is out on the road away over 2 s, its collider off. Start it as a routine on this manager:
    /// `m->startRoutine(m->ReturnPoliceCar(0))`.
    Routine ReturnPoliceCar(float time);

    void awake() override;
    void start() override;
    void onDestroy() override;
    std::string_view typeName() const override { return "PoliceCarManager"; }

private:
    Tween approach_;
    Tween departure_;
};

}  // namespace lr
