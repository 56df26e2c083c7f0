#pragma once
// A parachute object that hides itself when its animation calls DisavleParachute.
#include "platform/core/object.h"

namespace lr {

class Parachute final : public Component {
public:
    /// Deactivates this object.
    void DisavleParachute();
    std::string_view typeName() const override { return "Parachute"; }
};

}  // namespace lr
