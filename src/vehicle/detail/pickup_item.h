#pragma once
// What every collectable does when the car touches it: the trigger goes off, the item
// shrinks away, its kind's effect and sound play, and its pooled copy goes back to the
// pool; one second later the item is made ready for its next placing.
#include "platform/core/object.h"
#include "platform/tween/tween.h"

#include <string_view>

namespace lr {

class Collider;
class Effect;
class PlayerCar;
class SphereCollider;

namespace detail {

struct PickupKind {
    /// The collision tag the item's collider wears ("Coin", "Fuel", ...).
    std::string_view tag;
    /// Seconds of the shrink to nothing.
    float vanishSeconds;
    Ease vanishEase;
    /// Clip index for SoundManager.PlayAudioSimple.
    int sound;
    /// The car's effect replayed at the contact, or null for none.
    Weak<Effect> PlayerCar::*effect;
};

/// Seconds from the contact until the item is made ready again.
inline constexpr float kPickupResetSeconds = 1;
/// The local scale the fuel, nitro and magnet items are made at and restored to.
inline constexpr float kPickupItemScale = 0.075f;

class PickupItem : public Component {
public:
    void onTriggerEnter(Collider& other) override;

protected:
    explicit PickupItem(const PickupKind& kind) : kind_(kind) {}
    /// The kind's effect on the run (coin count, refill, nitro, magnet).
    virtual void applyEffect() = 0;
    /// Brings the item back to how it was made, ready for reuse.
    virtual void resetItem() = 0;
    /// The item's sphere trigger on its own object, or null.
    SphereCollider* trigger() const;
    void setTriggerOn(bool on) const;

private:
    const PickupKind& kind_;
};

}  // namespace detail
}  // namespace lr
