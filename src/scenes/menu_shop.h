#pragma once
// The main menu's shop panel: six items bought with rewarded videos.
#include "platform/core/object.h"

namespace lr {

class MainManager;

/// Builds "ShopPanel" (hidden) under `screen` with its ShopManager; `root` is the scene
/// root. The panel's watch-video buttons are registered by the shop itself when it opens.
/// Returns the panel.
Object& buildMenuShop(Object& screen, Object& root, MainManager& menu);

}  // namespace lr
