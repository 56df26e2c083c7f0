#pragma once
// One bear trap on the road. The first "Player" collider to enter it stops the car,
// swaps the main camera for the trap's close-up and hands the escape to
// `BearTrapManager`; `release` gives the car back and removes the trap 2.25 s later.
#include "platform/core/object.h"

namespace lr {

class BearTrap final : public Component {
public:
    /// Set on the first frame; cleared at the catch, so a trap catches once.
    bool canTriiger = false;
    /// The trap's own camera; hidden on the first frame.
    Weak<Object> bearTrapCamera;
    /// Where the close-up camera moves to (position and rotation) over 0.5 s.
    Weak<Object> reFerencePosition;

    /// Frees the car: body, cameras, escape screen, fuel drain and controller back.
    void release();

    void start() override;
    void onTriggerEnter(Collider& other) override;
    std::string_view typeName() const override { return "BearTrap"; }

private:
    void lockCar();
};

}  // namespace lr
