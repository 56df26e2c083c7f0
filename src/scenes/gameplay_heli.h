#pragma once
// The gameplay scene's helicopter part: `HeliManager` with the word list and the letter
// pickups, the helicopter with `HeliMovement` and its letter holder, the word panels,
// the collection panel and the word-complete banner.
#include "platform/core/object.h"

namespace lr {

/// Adds the helicopter and its panels under sceneRoot (the panels on "GameplayPanel"
/// when the scene has one, else on a screen of their own).
void buildGameplayHeli(Object& sceneRoot);

}  // namespace lr
