#pragma once
// Reaching the garage from the menu controller: does nothing while there is no garage
// (a menu scene built without one).
#include "menus/garage_manager.h"

namespace lr::detail {

/// Runs f(GarageManager&) on the live garage, if any.
template <class F>
void withGarage(F&& f) {
    if (auto* garage = GarageManager::instance) f(*garage);
}

}  // namespace lr::detail
