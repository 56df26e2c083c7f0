#pragma once
// Sweeps a gloss highlight across a material on real time, so it shines on while the
// game is paused.
#include "platform/core/object.h"
#include "platform/render/render.h"

#include <memory>
#include <string_view>

namespace lr {

class GlossTimeScript final : public Component {
public:
    static constexpr float kSpeed = 0.02f;
    static constexpr float kWrapAbove = 2.5f;
    static constexpr float kWrapTo = 0.95f;

    std::shared_ptr<Material> glossMaterial;
    /// The value written to "_GlossTime"; climbs by real seconds x 0.02.
    float glossTime = 0;

    void update() override;
    std::string_view typeName() const override { return "GlossTimeScript"; }
};

}  // namespace lr
