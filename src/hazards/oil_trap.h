#pragma once
// One oil patch: the first "Player" collider through it splashes the screen and plays
// the oil sound; the patch folds away and leaves 10 s after it was made.
#include "platform/core/object.h"

namespace lr {

class OilTrap final : public Component {
public:
    /// Seconds of scaled time a patch stays on the road.
    static constexpr float kLifetime = 10;
    /// Clip index of the splash sound.
    static constexpr int kSplashSound = 7;

    /// Set on the first frame; cleared at the first touch.
    bool canTriiger = false;

    void awake() override;
    void start() override;
    void onTriggerEnter(Collider& other) override;
    std::string_view typeName() const override { return "OilTrap"; }
};

}  // namespace lr
