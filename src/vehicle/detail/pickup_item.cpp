#include "vehicle/detail/pickup_item.h"

#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "shell/sound_manager.h"
#include "vehicle/pickable_pooling_manager.h"
#include "vehicle/pickable_pooling_manager_instances.h"
#include "vehicle/player_car.h"

namespace lr::detail {

SphereCollider* PickupItem::trigger() const { return getComponent<SphereCollider>(); }

void PickupItem::setTriggerOn(bool on) const {
    if (SphereCollider* c = trigger()) c->setEnabled(on);
}

void PickupItem::onTriggerEnter(Collider& other) {
    if (!other.compareTag("Player")) return;
    setTriggerOn(false);
    tween::scale(*this, transform(), Vec3(0), kind_.vanishSeconds).ease(kind_.vanishEase);
    // The rotation tween is only the one-second timer before the reset.
    tween::rotate(*this, transform(), Vec3(0), kPickupResetSeconds).onComplete([this] { resetItem(); });
    applyEffect();
    if (kind_.effect)
        if (PlayerCar* car = PlayerCar::instance)
            if (Effect* fx = (car->*kind_.effect).get()) {
                // Deactivating and activating at once replays the effect from its start.
                fx->gameObject().setActive(false);
                fx->gameObject().setActive(true);
            }
    if (SoundManager* sound = SoundManager::instance) sound->PlayAudioSimple(kind_.sound);
    if (PickablePoolingManagerInstances* pools = PickablePoolingManagerInstances::instance)
        if (PickablePoolingManager* pool = pools->poolForTag(kind_.tag)) {
            // An item the pool did not make may stand alone: then it is its own copy.
            Object* copy = gameObject().parent() ? gameObject().parent() : &gameObject();
            pool->AddObjectToDeactivatedPool(copy);
        }
}

}  // namespace lr::detail
