#pragma once
// The volume behind the car that takes back the items the car passed by.
#include "platform/core/object.h"

namespace lr {

class Collider;

class PoolCollector final : public Component {
public:
    /// Hides the volume's own mesh (its Visual), if it has one.
    void start() override;
    /// An item's collider: its pooled copy goes back to the pool matching its tag.
    void onTriggerEnter(Collider& other) override;
    std::string_view typeName() const override { return "PoolCollector"; }
};

}  // namespace lr
