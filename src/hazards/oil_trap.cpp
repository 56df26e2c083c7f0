/*
 * Runs one oil patch through a single use: the first frame arms it, and the first "Player" contact
 * disarms it before triggering splash, sound and vibration.
 */
#include "hazards/oil_trap.h"

#include "hazards/oil_trap_manager.h"
#include "platform/core/reflect.h"
#include "platform/physics/physics.h"
#include "shell/sound_manager.h"

namespace lr {

void OilTrap::awake() { gameObject().destroy(kLifetime); }

void OilTrap::start() { canTriiger = true; }

void OilTrap::onTriggerEnter(Collider& other) {
    if (!canTriiger || !other.compareTag("Player")) return;
    canTriiger = false;
    if (OilTrapManager* oil = OilTrapManager::instance) oil->ShowOilMark();
    // Zero scale only hides the patch; the timer set in awake still removes it.
    transform().setLocalScale(Vec3(0));
    if (SoundManager* sound = SoundManager::instance) sound->PlayAudioSimple(kSplashSound);
    SoundManager::Vibrate(SoundManager::kTrapBuzz);
}

LR_REFLECT(OilTrap, nullptr, field("canTriiger", &OilTrap::canTriiger));

}  // namespace lr
