#pragma once
// The cars of the game, numbered 1..kCarCount as the garage saves them in "CurrentCar":
// how each body looks on the road and what it costs in the garage. Defined once here so
// the road and the garage never disagree.
#include "platform/core/object.h"
#include "platform/render/draw_list.h"

#include <array>
#include <string_view>

namespace lr {

struct CarInfo {
    int number = 1;
    std::string_view name;
    Rgba color{1, 1, 1, 1};
    /// Body size in metres: width, height, length.
    Vec3 bodySize{1.8f, 1.2f, 4};
    /// Garage price in coins; 0 for a car that is not sold for coins.
    int price = 0;
    /// Rewarded videos that unlock it in the garage; 0 for none.
    int videosToUnlock = 0;
};

inline constexpr int kCarCount = 3;

/// Every car, in car-number order (element k is car k + 1).
const std::array<CarInfo, kCarCount>& carCatalog();

/// The car of this number (1..kCarCount), or null.
const CarInfo* findCar(int number);

/// A saved or scene car number made safe: outside 1..kCarCount it is logged under
/// `what` with its value and car 1 is used.
int checkedCarNumber(std::string_view what, int number);

}  // namespace lr
