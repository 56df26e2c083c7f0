#pragma once
// The fortune wheel's part of the main menu scene: "SpinPanel", hidden by a zero scale,
// with the wheel, its buttons, the coin texts, the free-turn countdown and the
// double-it-by-video panel.
#include "platform/core/object.h"

namespace lr {

class MainManager;

/// Builds "SpinPanel" under `screen` with its FortuneWheelManager on the panel itself
/// (so its timer runs while the panel is out of sight), and hands the panel to the ad
/// facade (dailyspinpanel) when the facade is alive; returns the panel. `root` and `menu`
/// are unused today; the signature matches the other menu builders.
Object& buildMenuWheel(Object& screen, Object& root, MainManager& menu);

}  // namespace lr
