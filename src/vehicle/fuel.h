#pragma once
// A fuel can on the road: refills the tank and makes the next cans come later.
#include "vehicle/detail/pickup_item.h"

namespace lr {

class Fuel final : public detail::PickupItem {
public:
    Fuel();
    std::string_view typeName() const override { return "Fuel"; }

protected:
    void applyEffect() override;
    void resetItem() override;
};

}  // namespace lr
