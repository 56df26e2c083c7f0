#pragma once
// Scrolls its body's texture with game time (arrows painted on the road).
#include "platform/core/object.h"
#include "platform/render/render.h"

#include <memory>
#include <string_view>

namespace lr {

class MovingArrow final : public Component {
public:
    /// The body's material, made its own on the first frame so other bodies keep still.
    std::shared_ptr<Material> arrowScrollMaterial;
    /// Texture units per second of scaled game time.
    float scrollSpeedX = -3;
    float scrollSpeedY = -3;
    float offsetX = 0;
    float offsetY = 0;

    void start() override;
    void fixedUpdate() override;
    std::string_view typeName() const override { return "MovingArrow"; }
};

}  // namespace lr
