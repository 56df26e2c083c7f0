/*
 * Both CollectCoin and DropCoins keep coinsCollected between 0 and the top of int, then rewrite
 * the text through showCount. DropCoins also replays the car's particle effect and hands the
 * number of coins really lost to HitFeedback. The other objects are reached through weak links or
 * instance pointers tested at each use, so a missing one skips its own step while the count still
 * changes.
 */
#include "vehicle/coins_manager.h"

#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/saturating.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "presentation/hit_feedback.h"
#include "vehicle/pickable_pooling_manager.h"
#include "vehicle/player_car.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace lr {

CoinsManager* CoinsManager::instance = nullptr;

// The lost coins leave from the car's side, clear of the crash's word over its nose.
static constexpr float kCoinsLostAside = 2.4f;

void CoinsManager::awake() { publishInstance(instance, this); }
void CoinsManager::onDestroy() { unpublishInstance(instance, this); }

void CoinsManager::start() {
    if (PickablePoolingManager* pool = CoinsPickablePoolingManager.get()) pool->SendObject();
}

void CoinsManager::CollectCoin() {
    coinsCollected = saturatingAdd(coinsCollected, 1);
    showCount();
}

void CoinsManager::DropCoins() {
    if (PlayerCar* car = PlayerCar::instance)
        if (Effect* fx = car->CoinDropppingParticles.get()) {
            fx->gameObject().setActive(false);
            fx->gameObject().setActive(true);
        }
    std::int64_t dropped = CoinsDroppedPerCrash;
    // The amount is subtracted below, so a negative one would add coins at a crash.
    if (dropped < 0) {
        Log::info("CoinsManager: CoinsDroppedPerCrash {} is negative, using 0", CoinsDroppedPerCrash);
        dropped = 0;
    }
    const int before = coinsCollected;
    // The 64-bit difference cannot overflow, and the floor limits the loss to what the player has:
    // with 3 coins and 5 per crash the count becomes 0, and the feedback shows 3 lost, not 5.
    coinsCollected = saturateToInt(std::max<std::int64_t>(0, static_cast<std::int64_t>(coinsCollected) - dropped));
    showCount();
    if (HitFeedback* feedback = HitFeedback::instance)
        if (PlayerCar* car = PlayerCar::instance)
            feedback->ShowCoinsLost(saturateToInt(static_cast<std::int64_t>(before) - coinsCollected),
                                    car->transform().position() + Vec3(kCoinsLostAside, 0, 0));
}

void CoinsManager::showCount() {
    if (UiText* t = coinsCollectedText.get()) t->text = std::to_string(coinsCollected);
}

LR_REFLECT(CoinsManager, &CoinsManager::instance,
           field("CoinsPickablePoolingManager", &CoinsManager::CoinsPickablePoolingManager),
           field("coinsCollectedText", &CoinsManager::coinsCollectedText),
           field("coinsCollected", &CoinsManager::coinsCollected),
           field("CoinsDroppedPerCrash", &CoinsManager::CoinsDroppedPerCrash),
           op("CollectCoin", &CoinsManager::CollectCoin),
           op("DropCoins", &CoinsManager::DropCoins));

}  // namespace lr
