#pragma once
// The two lane buttons: press, hold-to-repeat and release, their pictures, the one gate
// that keeps them dead until the run starts, and the car's heading eased while held.
#include "platform/core/object.h"
#include "platform/ui/ui.h"
#include "vehicle/lane_swipe.h"

#include <string>
#include <string_view>

namespace lr {

class PlayerCar;

class ControllerManager final : public Component {
public:
    static ControllerManager* instance;

    /// The right and left lane buttons' images.
    Weak<UiImage> RightOwn, LeftOwn;
    /// Sprite names: each button's normal and pressed picture.
    std::string BTN_Next, BTN_NextPressed;
    std::string BTN_Previous, BTN_PreviousPressed;

    /// Master gate: false from the first frame until the run (or the tutorial) opens it.
    bool canUseControls = false;
    /// The right / left button is held.
    bool IncresingX = false, DecreasingX = false;
    /// Seconds of physics steps the right / left button has been held.
    float rightPressed = 0, leftPressed = 0;
    /// Seconds of hold after which the lane change repeats.
    float PressedTime = 2;
    /// Repeats per second while held; 0 or less never repeats.
    float fireRate = 11;
    /// Earliest game time (scaled seconds) of the next repeat, shared by both buttons.
    float nextTimeTochangeLane = 0;
    /// Euler degrees applied to the car as its world rotation each step.
    Vec3 currentAngle{0, 0, 0};
    Vec3 rightTargetAngle{0, 345, 0};
    /// Heading while left is held; its x and y also serve at rest.
    Vec3 leftTargetAngle{0, 345, 0};
    /// Set by the car on its first frame; every command goes to it.
    Weak<PlayerCar> playerCar;

    /// Right button: true on press, false on release.
    void IncreaseX(bool can);
    /// Left button, the mirror of IncreaseX.
    void DecreaseX(bool can);
    void MoveRight();
    void MoveLeft();
    /// The car's transformations, ten seconds each.
    void Fly();
    void UFO();
    void FireTruck();
    void RamBody();

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onDestroy() override;
    std::string_view typeName() const override { return "ControllerManager"; }

private:
    void press(bool right, bool can);
    void heading(float step);
    void swipe(PointerPhase phase, Vec2 p);
    ListenerId keys_ = 0;
    ListenerId pointer_ = 0;
    LaneSwipe swipe_;
};

/// The shortest-angle ease of one Euler component, degrees: a + d x clamp(t, 0, 1)
/// with d the signed shortest turn from a to b.
float easeAngle(float a, float b, float t);

}  // namespace lr
