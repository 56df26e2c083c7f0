#pragma once
// The tank pickup on the road: the first "Player" collider that enters its trigger
// turns the car into a tank; the copy then folds away and goes 10 s after it was made.
#include "platform/core/object.h"

namespace lr {

class Tank final : public Component {
public:
    /// Seconds of scaled time an untouched pickup stays on the road.
    static constexpr float kLifetime = 10;

    /// Set on the first frame; cleared by the pickup, so it acts once.
    bool canTriiger = false;

    void awake() override;
    void start() override;
    void onTriggerEnter(Collider& other) override;
    std::string_view typeName() const override { return "Tank"; }
};

}  // namespace lr
