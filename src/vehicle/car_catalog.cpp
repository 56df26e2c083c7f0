#include "vehicle/car_catalog.h"

#include "platform/core/log.h"

namespace lr {

namespace {

// Car 1 is free, car 2 is earned with two videos, car 3 is bought or earned with one.
constexpr std::array<CarInfo, kCarCount> kCars{{
    {1, "Hatchback", {0.85f, 0.16f, 0.14f, 1}, {1.8f, 1.2f, 3.8f}, 0, 0},
    {2, "Muscle", {0.12f, 0.45f, 0.85f, 1}, {2.0f, 1.0f, 4.6f}, 0, 2},
    {3, "Pickup", {0.95f, 0.75f, 0.1f, 1}, {2.1f, 1.5f, 5.0f}, 1500, 1},
}};

}  // namespace

const std::array<CarInfo, kCarCount>& carCatalog() { return kCars; }

const CarInfo* findCar(int number) {
    if (number < 1 || number > kCarCount) return nullptr;
    return &kCars[static_cast<std::size_t>(number - 1)];
}

int checkedCarNumber(std::string_view what, int number) {
    if (findCar(number)) return number;
    Log::info("{} {} is not a car number 1..{}; using car 1", what, number, kCarCount);
    return 1;
}

}  // namespace lr
