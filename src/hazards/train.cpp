/*
 * Makes a train's contact with the player cost a respawn, with hit effect, vibration and camera
 * shake, but only while TrainManager's shared canHitByTrain flag allows it.
 */
#include "hazards/train.h"

#include "hazards/train_manager.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/physics/physics.h"
#include "presentation/hit_feedback.h"
#include "run/level_manager.h"
#include "shell/sound_manager.h"

namespace lr {

void Train::onTriggerEnter(Collider& other) {
    Log::info("Triggered By: {}", other.name());
    if (!other.compareTag("Player")) return;
    const TrainManager* trains = TrainManager::instance;
    // Without a TrainManager the contact is ignored too; this method only reads the flag and never
    // clears it.
    if (!trains || !trains->canHitByTrain) return;
    if (HitFeedback* feedback = HitFeedback::instance) feedback->ShowTrainHit(other.transform().position());
    SoundManager::Vibrate(SoundManager::kCrashBuzz);
    if (LevelManager* run = LevelManager::instance) {
        run->ShakeCamera();
        run->Respawn();
    }
}

LR_REFLECT(Train, nullptr);

}  // namespace lr
