/*
 * Runs the escape as a tug of war over one fill value: physics steps drain it while `isLock` is
 * set, and taps in `BreakLock` push it up. A tap that leaves it above `kFreeAt` clears `isLock`
 * and has `currentBearTrap` release the car. Both of these have to be set at the catch before a
 * tap can free anything. `SendBearTrap` places the next trap and starts its bar from zero.
 */
#include "hazards/bear_trap_manager.h"

#include "hazards/left_behind.h"
#include "hazards/bear_trap.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/ui/ui.h"
#include "vehicle/player_car.h"

#include <algorithm>

namespace lr {

BearTrapManager* BearTrapManager::instance = nullptr;

void BearTrapManager::awake() { publishInstance(instance, this); }

void BearTrapManager::onDestroy() { unpublishInstance(instance, this); }

void BearTrapManager::start() {
    if (Object* ui = BreakTrapUI.get()) ui->setActive(false);
}

// The bar image is the master value when there is one; `fill_` stands in for it, so the escape
// also works without a screen.
float BearTrapManager::lockFill() const {
    if (const UiImage* bar = LockFillAmountImage.get()) return bar->fillAmount();
    return fill_;
}

void BearTrapManager::setLockFill(float f) {
    // Clamping stops the drain from building up a debt: 0.002 less 0.004 gives 0, and the next tap
    // counts in full.
    fill_ = std::clamp(f, 0.f, 1.f);
    if (UiImage* bar = LockFillAmountImage.get()) bar->setFillAmount(fill_);
}

void BearTrapManager::SendBearTrap() {
    if (!BearTrapTemplate) {
        Log::info("BearTrapManager BearTrapTemplate is Null");
    } else {
        const PlayerCar* car = PlayerCar::instance;
        // Without a car the trap is measured from z 0.
        const float carZ = car ? car->transform().position().z : 0.f;
        // Always the middle lane.
        Object& trap = BearTrapTemplate(nullptr);
        trap.transform.setPosition({0, 0, carZ + DistanceToPlayer});
        // A trap the car drove past is never released, so never destroyed by its own rule.
        trap.addComponent<LeftBehind>();
    }
    setLockFill(0);
}

void BearTrapManager::fixedUpdate() {
    if (isLock) setLockFill(lockFill() - lockStrength);
}

void BearTrapManager::BreakLock() {
    setLockFill(lockFill() + LockBreakPower);
    // With the defaults and no drain, nine taps give 0.9 and the tenth passes 0.99. The fill is
    // capped at 1, so `kFreeAt` must stay below that.
    if (lockFill() <= kFreeAt) return;
    isLock = false;
    // The button is shown only while a trap holds the car; a tap without one (a stray
    // call from a tool) frees nothing further.
    if (BearTrap* trap = currentBearTrap.get()) trap->release();
}

LR_REFLECT(BearTrapManager, &BearTrapManager::instance,
           field("DistanceToPlayer", &BearTrapManager::DistanceToPlayer),
           field("LockFillAmountImage", &BearTrapManager::LockFillAmountImage),
           field("LockBreakPower", &BearTrapManager::LockBreakPower),
           field("lockStrength", &BearTrapManager::lockStrength),
           field("BreakTrapUI", &BearTrapManager::BreakTrapUI),
           field("isLock", &BearTrapManager::isLock),
           field("currentBearTrap", &BearTrapManager::currentBearTrap),
           property<bool, BearTrapManager>(
               "BearTrapTemplate", [](BearTrapManager& m) { return static_cast<bool>(m.BearTrapTemplate); }, nullptr),
           property<float, BearTrapManager>("lockFill", [](BearTrapManager& m) { return m.lockFill(); }, nullptr),
           op("SendBearTrap", &BearTrapManager::SendBearTrap),
           op("BreakLock", &BearTrapManager::BreakLock));

}  // namespace lr
