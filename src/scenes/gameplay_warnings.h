#pragma once
// The gameplay scene's hazard warnings: HazardWarnings with a sign for each of the
// police car and the train in the top corners (both come from ahead) and one for the
// helicopter at the bottom edge (it comes from behind the car), and their sounds: a
// siren, a horn and a rotor.
#include "scenes/gameplay_parts.h"

namespace lr {

class HazardWarnings;

/// Adds HazardWarnings under the scene root with its signs on the in-run panel (inactive
/// until they warn).
HazardWarnings& buildGameplayWarnings(const GameplayParts& parts);

}  // namespace lr
