/*
 * Maps a pickup's tag to its pool through weak links, so it owns none of the pools; awake
 * publishes the object as the shared instance and onDestroy withdraws it.
 */
#include "vehicle/pickable_pooling_manager_instances.h"

#include "platform/core/reflect.h"
#include "vehicle/pickable_pooling_manager.h"

namespace lr {

PickablePoolingManagerInstances* PickablePoolingManagerInstances::instance = nullptr;

// The match is exact and case-sensitive: "Coin" finds the coin pool, "coin" gives null. The result
// is a raw pointer, so look it up when it is needed instead of keeping it, because the pool may be
// destroyed later.
PickablePoolingManager* PickablePoolingManagerInstances::poolForTag(std::string_view tag) const {
    if (tag == "Coin") return CoinsPickablePoolingManager.get();
    if (tag == "Fuel") return FuelPickablePoolingManager.get();
    if (tag == "Nitro") return NitroPickablePoolingManager.get();
    if (tag == "Magnet") return MagnetPickablePoolingManager.get();
    return nullptr;
}

void PickablePoolingManagerInstances::awake() { publishInstance(instance, this); }
void PickablePoolingManagerInstances::onDestroy() { unpublishInstance(instance, this); }

LR_REFLECT(PickablePoolingManagerInstances, &PickablePoolingManagerInstances::instance,
           field("FuelPickablePoolingManager", &PickablePoolingManagerInstances::FuelPickablePoolingManager),
           field("CoinsPickablePoolingManager", &PickablePoolingManagerInstances::CoinsPickablePoolingManager),
           field("NitroPickablePoolingManager", &PickablePoolingManagerInstances::NitroPickablePoolingManager),
           field("MagnetPickablePoolingManager", &PickablePoolingManagerInstances::MagnetPickablePoolingManager));

}  // namespace lr
