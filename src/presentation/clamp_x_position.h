#pragma once
// Keeps its object's world x on the road, between the outer lanes.
#include "platform/core/object.h"

#include <string_view>

namespace lr {

class ClampXPosition final : public Component {
public:
    static ClampXPosition* instance;
    static constexpr float kMinX = -6.f;
    static constexpr float kMaxX = 6.f;

    void awake() override;
    void onDestroy() override;
    void fixedUpdate() override;
    std::string_view typeName() const override { return "ClampXPosition"; }
};

}  // namespace lr
