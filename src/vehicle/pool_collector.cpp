/*
 * Hides the volume's own mesh at start, then gives an item whose collider enters to the pool
 * matching that collider's tag, unless the collider belongs to the player car.
 */
#include "vehicle/pool_collector.h"

#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "vehicle/pickable_pooling_manager.h"
#include "vehicle/pickable_pooling_manager_instances.h"
#include "vehicle/player_car.h"

namespace lr {

namespace {

bool onPlayerCar(const Object& o) {
    const PlayerCar* car = PlayerCar::instance;
    if (!car) return false;
    // Climbs to the root, so a collider on a nested child still counts as the car.
    for (const Object* p = &o; p; p = p->parent())
        if (p == &car->gameObject()) return true;
    return false;
}

}  // namespace

void PoolCollector::start() {
    if (Visual* mesh = getComponent<Visual>()) mesh->setEnabled(false);
}

void PoolCollector::onTriggerEnter(Collider& other) {
    PickablePoolingManagerInstances* pools = PickablePoolingManagerInstances::instance;
    if (!pools) return;
    PickablePoolingManager* pool = pools->poolForTag(other.tag());
    if (!pool) return;
    Object& item = other.gameObject();
    // The car's magnet volume wears an item's tag: never hand the car to a pool.
    if (onPlayerCar(item)) return;
    // The parent goes back when there is one, so its children leave with it.
    pool->AddObjectToDeactivatedPool(item.parent() ? item.parent() : &item);
}

}  // namespace lr
