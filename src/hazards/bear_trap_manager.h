#pragma once
// The bear trap: `BearTrapManager` places a trap in the middle lane ahead of the car and
// runs the escape: while a trap holds the car the bar drains each physics step and each
// tap adds to it; past 0.99 the car goes free. `BearTrap` (hazards/bear_trap.h) is one
// trap with its own close-up camera.
#include "platform/core/object.h"
#include "platform/core/object_template.h"

namespace lr {

class BearTrap;
class UiImage;

class BearTrapManager final : public Component {
public:
    static BearTrapManager* instance;
    /// The bar frees the car once a tap takes it past this.
    static constexpr float kFreeAt = 0.99f;

    /// The trap; its copy carries `BearTrap`, a trigger, a camera and a reference point.
    ObjectTemplate BearTrapTemplate;
    /// Metres ahead of the car a trap is placed.
    float DistanceToPlayer = 80;
    /// The escape bar; its fill stays within 0..1.
    Weak<UiImage> LockFillAmountImage;
    /// Fill added per tap.
    float LockBreakPower = 0.1f;
    /// Fill removed per physics step while the car is held.
    float lockStrength = 0.004f;
    /// The escape screen (bar and tap button); hidden on the first frame.
    Weak<Object> BreakTrapUI;

    // State.
    /// A trap holds the car.
    bool isLock = false;
    /// The trap holding the car (or the last one that did).
    Weak<BearTrap> currentBearTrap;

    /// Places a trap at (0, 0, car's z + DistanceToPlayer) and empties the bar.
    void SendBearTrap();
    /// One tap on the escape button.
    void BreakLock();
    /// The bar's fill now, 0..1 (read from the bar when there is one).
    float lockFill() const;

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onDestroy() override;
    std::string_view typeName() const override { return "BearTrapManager"; }

private:
    void setLockFill(float f);
    float fill_ = 0;
};

}  // namespace lr
