#pragma once
// The gameplay scene's helicopter part: `HeliManager` with the word list and the letter
// pickups, the helicopter with `HeliMovement` and its letter holder, the word panels,
// the collection panel and the word-complete banner.
#include "platform/core/object.h"
#include "scenes/gameplay_parts.h"

namespace lr {

/// Adds the helicopter under parts.root and its panels on the in-run panel; throws when
/// either is missing.
void buildGameplayHeli(const GameplayParts& parts);

}  // namespace lr
