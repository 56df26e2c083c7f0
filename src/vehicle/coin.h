#pragma once
// A coin on the road: counted when the car touches it, pulled toward the car while the
// magnet holds it.
#include "vehicle/detail/pickup_item.h"

#include <functional>

namespace lr {

/// Calls from the coin into a controller that joins the game later: the objective's
/// LevelProgressManager.coinCollected flag. Set it in that controller's awake, clear it
/// in its onDestroy; an empty link does nothing.
struct CoinLinks {
    static inline std::function<void()> setCoinCollected;
    static void reset() { setCoinCollected = nullptr; }
};

class Coin final : public detail::PickupItem {
public:
    /// Share of the way to the car covered per second of the physics step (at most all).
    static constexpr float kPullPerSecond = 40;

    /// Set by the magnet sphere; cleared by the contact.
    bool moveTowardsPlayer = false;
    /// Local scale and position when the coin was made; the reset restores them.
    Vec3 startingScale{1};
    Vec3 startingPosition{0};

    Coin();
    void awake() override;
    void fixedUpdate() override;
    std::string_view typeName() const override { return "Coin"; }

protected:
    void applyEffect() override;
    void resetItem() override;
};

}  // namespace lr
