/*
 * Records the coin's local pose in awake, drags it toward the car in fixedUpdate while
 * moveTowardsPlayer is set, counts it in applyEffect and restores the pose in resetItem.
 */
#include "vehicle/coin.h"

#include "platform/core/engine.h"
#include "platform/core/reflect.h"
#include "vehicle/coins_manager.h"
#include "vehicle/player_car.h"

#include <algorithm>

namespace lr {

namespace {
const detail::PickupKind kCoinKind{"Coin", 0.0625f, Ease::InBack, 3, &PlayerCar::CoinCollectingParticles};
}

Coin::Coin() : PickupItem(kCoinKind) {}

void Coin::awake() {
    startingScale = transform().localScale();
    startingPosition = transform().localPosition();
}

void Coin::fixedUpdate() {
    if (!moveTowardsPlayer) return;
    PlayerCar* car = PlayerCar::instance;
    if (!car) return;
    // A 0.02 s step gives a share of 0.8, so a gap of 10 shrinks to 2; the clamp keeps steps
    // longer than 0.025 s from overshooting the car.
    const float share = std::clamp(Time::deltaTime() * kPullPerSecond, 0.f, 1.f);
    const Vec3 at = transform().position();
    transform().setPosition(at + (car->transform().position() - at) * share);
}

void Coin::applyEffect() {
    // Ends the pull, which would otherwise go on moving the coin after it was counted.
    moveTowardsPlayer = false;
    if (CoinsManager* coins = CoinsManager::instance) coins->CollectCoin();
    if (CoinLinks::setCoinCollected) CoinLinks::setCoinCollected();
}

void Coin::resetItem() {
    setTriggerOn(true);
    tween::scale(*this, transform(), startingScale, 0.01f);
    // The pull moved the coin in world space, so its local start has to be put back.
    tween::localMove(*this, transform(), startingPosition, 0.01f);
}

LR_REFLECT(Coin, nullptr,
           field("moveTowardsPlayer", &Coin::moveTowardsPlayer),
           field("startingScale", &Coin::startingScale),
           field("startingPosition", &Coin::startingPosition));

}  // namespace lr
