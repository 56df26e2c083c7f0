#pragma once
// The parachute a traffic car hangs from after a throw into the sky. Its ride is an
// animation on the parachute object itself: it plays from each activation (the throw
// replays the parachute) and, once the car is back on the road with its canopies folded,
// calls DisavleParachute by name, so the parachute goes away as it came.
#include "hazards/back_collision.h"
#include "platform/core/object.h"

#include <string_view>

namespace lr {

class Parachute final : public Component {
public:
    /// Scaled seconds from the throw to the canopies folded: rise, descent, fold.
    static constexpr float kRideSeconds =
        BackCollision::kRiseSeconds + BackCollision::kFallSeconds + BackCollision::kFoldSeconds;
    /// The ride's animation state and the handler its last event calls.
    static constexpr std::string_view kRideState = "ParachuteRide";
    static constexpr std::string_view kDisableHandler = "DisavleParachute";

    /// Deactivates this object.
    void DisavleParachute();

    /// Gives chute a Parachute and its ride animation (kept if it has them already); the
    /// chute's looks are the scene's.
    static Parachute& fitTo(Object& chute);

    std::string_view typeName() const override { return "Parachute"; }
};

}  // namespace lr
