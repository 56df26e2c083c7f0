#pragma once
// The train's contact: a "Player" collider entering its trigger costs a respawn, unless
// a transformation has made the car immune (`TrainManager::canHitByTrain`).
#include "platform/core/object.h"

namespace lr {

class Train final : public Component {
public:
    void onTriggerEnter(Collider& other) override;
    std::string_view typeName() const override { return "Train"; }
};

}  // namespace lr
