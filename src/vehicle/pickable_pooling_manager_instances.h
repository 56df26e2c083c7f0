#pragma once
// The scene's four pickup pools in one place, so an item finds the pool of its kind.
#include "platform/core/object.h"

#include <string_view>

namespace lr {

class PickablePoolingManager;

class PickablePoolingManagerInstances final : public Component {
public:
    static PickablePoolingManagerInstances* instance;

    Weak<PickablePoolingManager> FuelPickablePoolingManager;
    Weak<PickablePoolingManager> CoinsPickablePoolingManager;
    Weak<PickablePoolingManager> NitroPickablePoolingManager;
    Weak<PickablePoolingManager> MagnetPickablePoolingManager;

    /// The pool of the kind a collision tag names ("Coin", "Fuel", "Nitro", "Magnet"),
    /// or null for any other tag or a pool that is gone.
    PickablePoolingManager* poolForTag(std::string_view tag) const;

    void awake() override;
    void onDestroy() override;
    std::string_view typeName() const override { return "PickablePoolingManagerInstances"; }
};

}  // namespace lr
