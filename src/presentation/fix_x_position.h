#pragma once
// Holds its object on its parent's centre line (local x 0).
#include "platform/core/object.h"
#include "platform/core/random.h"

#include <string_view>

namespace lr {

class FixXPosition final : public Component {
public:
    static FixXPosition* instance;

    /// Its own generator, seeded from the world's so a seeded run repeats.
    Random rand;

    FixXPosition();
    /// A whole number from 0 to 4 from this component's own generator.
    int GetRandomUniquenumber();

    void awake() override;
    void onDestroy() override;
    void fixedUpdate() override;
    std::string_view typeName() const override { return "FixXPosition"; }
};

}  // namespace lr
