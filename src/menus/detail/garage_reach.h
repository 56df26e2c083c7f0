#pragma once
// Reaching the garage from the menu controller: does nothing while there is no garage
// (a menu scene built without one, or a build where the garage is not yet part).
#if __has_include("menus/garage_manager.h")
#include "menus/garage_manager.h"
#define LR_MENU_HAS_GARAGE 1
#else
#define LR_MENU_HAS_GARAGE 0
#endif

namespace lr::detail {

/// Runs f(GarageManager&) on the live garage, if any.
template <class F>
void withGarage([[maybe_unused]] F&& f) {
#if LR_MENU_HAS_GARAGE
    if (auto* garage = GarageManager::instance) f(*garage);
#endif
}

}  // namespace lr::detail
