#pragma once
// Pulses its image's alpha on a cosine of game time.
#include "platform/core/object.h"
#include "platform/ui/ui.h"

#include <string_view>

namespace lr {

class LeftRightFade final : public Component {
public:
    static LeftRightFade* instance;

    /// Radians per second of scaled game time; 0 holds the alpha at 1.
    float Xspeed = 0;
    Weak<UiImage> image;
    /// The last alpha written; below 0 when the cosine is (passed on as it is).
    float v = 0;

    void awake() override;
    void start() override;
    void onDestroy() override;
    void fixedUpdate() override;
    std::string_view typeName() const override { return "LeftRightFade"; }
};

}  // namespace lr
