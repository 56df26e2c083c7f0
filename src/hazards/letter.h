#pragma once
// One letter pickup: armed when the helicopter drops it; the first "Player" collider
// through it collects it once.
#include "platform/core/object.h"

namespace lr {

class Letter final : public Component {
public:
    /// Off on the first frame; set by the drop, cleared by the pickup.
    bool canTrigger = false;

    void start() override;
    void onTriggerEnter(Collider& other) override;
    std::string_view typeName() const override { return "Letter"; }
};

}  // namespace lr
