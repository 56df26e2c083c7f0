#pragma once
// A magnet on the road: switches on the car's coin pull for a while.
#include "vehicle/detail/pickup_item.h"

namespace lr {

class Magnet final : public detail::PickupItem {
public:
    Magnet();
    std::string_view typeName() const override { return "Magnet"; }

protected:
    void applyEffect() override;
    void resetItem() override;
};

}  // namespace lr
