#pragma once
// A nitro bottle on the road: starts a boost at once.
#include "vehicle/detail/pickup_item.h"

namespace lr {

class Nitro final : public detail::PickupItem {
public:
    Nitro();
    std::string_view typeName() const override { return "Nitro"; }

protected:
    void applyEffect() override;
    void resetItem() override;
};

}  // namespace lr
