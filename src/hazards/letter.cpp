/*
 * Collects a letter once: the trigger drops its own flag first, then tells the helicopter, shrinks
 * the letter to nothing and replays the car's pickup effect.
 */
#include "hazards/letter.h"

#include "hazards/heli_manager.h"
#include "platform/core/reflect.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/tween/tween.h"
#include "vehicle/player_car.h"

namespace lr {

void Letter::start() { canTrigger = false; }

void Letter::onTriggerEnter(Collider& other) {
    if (!canTrigger || !other.compareTag("Player")) return;
    canTrigger = false;
    if (HeliManager* heli = HeliManager::instance) heli->LetterCollected();
    tween::scale(*this, transform(), Vec3(0), 0.25f);
    if (PlayerCar* car = PlayerCar::instance) {
        if (Effect* fx = car->CoinCollectingParticles.get()) {
            // Off and then on, so an effect still active from an earlier pickup gets a fresh
            // activation.
            fx->gameObject().setActive(false);
            fx->gameObject().setActive(true);
        }
    }
}

LR_REFLECT(Letter, nullptr, field("canTrigger", &Letter::canTrigger));

}  // namespace lr
