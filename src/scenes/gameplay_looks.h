#pragma once
// How the run tells the player's car from the traffic, and what its hits look like.
#include "platform/core/object.h"
#include "platform/core/rgba.h"

#include <vector>

namespace lr {

class HitFeedback;
struct GameplayParts;

/// The traffic's body colours: none of them near any garage car's own colour, so the
/// player's car is the only one of its colour on the road whichever car is chosen.
const std::vector<Rgba>& trafficPalette();

/// How far apart (RGB distance, 0 .. 1.73) every traffic colour keeps from every
/// garage car's body colour.
inline constexpr float kTrafficColourDistance = 0.3f;

/// The outline only the player's car is drawn with.
inline constexpr Rgba kPlayerOutline{1, 1, 1, 0.9f};

/// The hit feedback under the scene root, riding with the car: the catch's "BUSTED", the
/// train hit's "WRECKED", the crash's "CRASH", each with its burst, and the lost coins'
/// count.
HitFeedback& buildHitFeedback(const GameplayParts& parts);

}  // namespace lr
