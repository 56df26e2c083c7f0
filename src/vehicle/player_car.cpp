/*
 * Steers the player's car between five lanes and turns it into other bodies for a time. Input
 * changes the lane index x, and fixedUpdate eases the car toward that lane. A transformation shows
 * its model, holds off train and tank, and starts a timer whose end calls the matching return
 * method, which undoes those steps. Car and bodies swap by dissolving their materials, where 0 is
 * visible and 1 is gone. Fuel, train, tank and nitro are reached through the function links in
 * PlayerCarLinks, which may be empty.
 */
#include "vehicle/player_car.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/kits/vehicle.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/render/render_tweens.h"
#include "platform/tween/tween.h"
#include "presentation/left_right_move.h"
#include "presentation/rotate_around.h"
#include "run/level_manager.h"
#include "vehicle/fake_shadow.h"

#include "platform/kits/racing.h"
#include "vehicle/controller_manager.h"

#include <algorithm>
#include <cmath>

namespace lr {

PlayerCar* PlayerCar::instance = nullptr;

// The helpers below test each link before calling it, so after a reset their calls do nothing
// until a link is set again.
void PlayerCarLinks::reset() {
    setConsumeFuel = nullptr;
    setCanHitByTrain = nullptr;
    applyNitroNoNitroEffect = nullptr;
    onlyDisableTankNow = nullptr;
}

namespace {

constexpr float kDissolveSeconds = 2;
// Local x angle of the car at rest; the turns of the car's own transform keep it or end on it.
constexpr float kRestPitch = 270;
constexpr float kDefaultLanes[PlayerCar::kLaneCount] = {-6, -3, 0, 3, 6};

void setActiveOf(const Weak<Object>& o, bool on) {
    if (Object* obj = o.get()) obj->setActive(on);
}
// For links to components: switches the whole object that carries the component. A Weak<Object>
// still picks the plain overload above, which C++ prefers over a template.
template <class C>
void setActiveOf(const Weak<C>& c, bool on) {
    if (C* comp = c.get()) comp->gameObject().setActive(on);
}

void shakeCamera() {
    if (LevelManager* run = LevelManager::instance) run->ShakeCamera();
}
void setCanSendTank(bool on) {
    if (LevelManager* run = LevelManager::instance) run->canSendTank = on;
}

void setConsumeFuel(bool on) {
    if (PlayerCarLinks::setConsumeFuel) PlayerCarLinks::setConsumeFuel(on);
}
void setCanHitByTrain(bool on) {
    if (PlayerCarLinks::setCanHitByTrain) PlayerCarLinks::setCanHitByTrain(on);
}
void applyNitroNoNitroEffect() {
    if (PlayerCarLinks::applyNitroNoNitroEffect) PlayerCarLinks::applyNitroNoNitroEffect();
}
void onlyDisableTankNow() {
    if (PlayerCarLinks::onlyDisableTankNow) PlayerCarLinks::onlyDisableTankNow();
}

}  // namespace

void PlayerCar::awake() { publishInstance(instance, this); }

void PlayerCar::onDestroy() { unpublishInstance(instance, this); }

// Puts the car in the middle lane, index 2 of 0 to 4. The plane and saucer models are not switched
// off here; ActivateCar at the end dissolves their materials instead.
void PlayerCar::start() {
    x = 2;
    canMove = true;
    DirectionMoved = 0;
    isSlow = false;
    // Another size would leave lanes without a position or positions without a lane, so the whole
    // table is replaced.
    if (possibleXMovements.size() != kLaneCount) {
        Log::info("PlayerCar possibleXMovements has {} entries, not {}; using the default lanes",
                  possibleXMovements.size(), kLaneCount);
        possibleXMovements.assign(std::begin(kDefaultLanes), std::end(kDefaultLanes));
    }
    if (ControllerManager::instance) ControllerManager::instance->playerCar = this;
    if (Effect* portal = RespawnPortalParticle.get()) portal->transform().setLocalEulerAngles({0, 0, 0});
    setActiveOf(CarHeadLights, false);
    setActiveOf(TankBody, false);
    setActiveOf(FireTruckModel, false);
    setActiveOf(RamBodyModel, false);
    setActiveOf(BulletShootParticles, false);
    ActivateCar();
}

// The lane must lie in 0 to 4, because the fallback reads the default table without a check;
// fixedUpdate clamps x before it calls this. With a table of three entries, lane 4 gives the
// default 6.
float PlayerCar::laneCentre(int lane) const {
    const auto i = static_cast<std::size_t>(lane);
    // The driver may have written a short table since the first frame.
    return i < possibleXMovements.size() ? possibleXMovements[i] : kDefaultLanes[i];
}

void PlayerCar::fixedUpdate() {
    // IncreaseX and DecreaseX do not check the edges, so several calls between two steps can push
    // x outside; a value of 6 becomes 4 here.
    x = std::clamp(x, 0, kLaneCount - 1);
    Transform& t = transform();
    Vec3 p = t.position();
    // The upper limit of 1 stops a long step or a high speed from overshooting the lane. With a
    // step of 0.02 s and a speed of 10 the share is 0.2: on the way from 0 to 3 the car reaches
    // 0.6, then 1.08.
    const float f = std::clamp(Time::deltaTime() * LaneChangingSpeed, 0.f, 1.f);
    // A share of what is left each step: the car eases in and never snaps.
    p.x += (laneCentre(x) - p.x) * f;
    t.setPosition(p);
}

void PlayerCar::IncreaseX() {
    x += 1;
    // DirectionMoved is 2 for right, 1 for left and 0 before the first move; ChangePlayerDirection
    // reads it.
    DirectionMoved = 2;
}

void PlayerCar::DecreaseX() {
    x -= 1;
    DirectionMoved = 1;
}

// Moves by an offset from where the car is, unlike IncreaseX, which picks a lane by index.
void PlayerCar::MoveRight() { tweenedStep(MoveOffset, 6, {kRestPitch, 20, 5}, 2); }

void PlayerCar::MoveLeft() { tweenedStep(-MoveOffset, -6, {kRestPitch, -20, -5}, 1); }

// Slides and tilts together, then levels the car. canMove is false during the slide, so a second
// step is refused; it opens again when the slide completes, before the levelling turn has
// finished. OutBack carries the car slightly past its target and back.
void PlayerCar::tweenedStep(float offset, float refusedAt, const Vec3& tilt, int direction) {
    Transform& t = transform();
    // Only the exact edge value refuses; a car short of it still steps past.
    if (!canMove || t.localPosition().x == refusedAt) return;
    canMove = false;
    tween::sequence(*this)
        .append(tween::localMoveX(*this, t, t.localPosition().x + offset, LaneChangeSpeed)
                    .ease(Ease::OutBack)
                    .onComplete([this] { TurnCarMove(); }))
        .join(tween::localRotate(*this, t, tilt, LaneChangeRotationSpeed))
        .append(tween::localRotate(*this, t, {kRestPitch, 0, 0}, LaneChangeRotationSpeed));
    DirectionMoved = direction;
}

void PlayerCar::TurnCarMove() { canMove = true; }

// One full turn in 1 s, made of two linear halves so the speed stays even through the 180 degree
// mark.
void PlayerCar::DoA360() {
    Transform& t = transform();
    tween::sequence(*this)
        .append(tween::localRotate(*this, t, {kRestPitch, 180, 0}, 0.5f).ease(Ease::Linear))
        .append(tween::localRotate(*this, t, {kRestPitch, 360, 0}, 0.5f).ease(Ease::Linear));
}

// Three stages of 0.35 s: rise to 5, hold there, fall to 0, which is 1.05 s in all. The spin turns
// the renderer's transform during the first two stages while the height moves the car's own
// transform. The camera shakes on landing.
void PlayerCar::DoA360Jump() {
    if (FakeShadow* shadow = FakeShadow::instance) shadow->FakeJumpShadow();
    Transform& t = transform();
    Sequence s = tween::sequence(*this);
    Visual* body = PlayerCarMeshRenderer.get();
    if (body) {
        Transform& bt = body->transform();
        s.append(tween::localRotate(*this, bt, {360, 180, 0}, 0.35f).ease(Ease::Linear));
        s.join(tween::localMoveY(*this, t, 5, 0.35f));
        s.append(tween::localRotate(*this, bt, {360, 360, 0}, 0.35f).ease(Ease::Linear));
    } else {
        // Without a renderer there is nothing to spin, so an interval fills the second stage and
        // the landing comes at the same time.
        s.append(tween::localMoveY(*this, t, 5, 0.35f));
        s.appendInterval(0.35f);
    }
    s.append(tween::localMoveY(*this, t, 0, 0.35f).onComplete([] { shakeCamera(); }));
}

// The tween serves as a clock: it writes its value to transformTimer_, and its completion calls
// returnOp on this car. A time of 0 is allowed and leads to the return as soon as the tween
// completes.
void PlayerCar::startTransformTimer(int time, void (PlayerCar::*returnOp)()) {
    if (time < 0) {
        Log::info("PlayerCar transformation time {} is negative; using 0", time);
        time = 0;
    }
    // Each call runs its own timer: a second transformation does not cut the first short.
    tween::to(*this, [] { return 0.f; }, [this](float v) { transformTimer_ = v; }, 10.f, static_cast<float>(time))
        .onComplete([this, returnOp] { (this->*returnOp)(); });
}

void PlayerCar::showBody(const Weak<Object>& model) { setActiveOf(model, true); }

// Dissolves a body into view over 2 s; a material that is not set is skipped.
void PlayerCar::fadeIn(const std::shared_ptr<Material>& m) {
    if (m) tween::materialFloat(*this, m, kDissolve, 0, kDissolveSeconds);
}

// Stops train hits, stops new tanks from being sent and calls for the present one to be disabled.
// Each transformation calls this, and its return method calls releaseHazards; a new return method
// must do so too, or train and tank stay off.
void PlayerCar::holdHazards() {
    setCanHitByTrain(false);
    setCanSendTank(false);
    onlyDisableTankNow();
}

// Allows tanks to be sent again but does not bring back the one that holdHazards disabled.
void PlayerCar::releaseHazards() {
    setCanHitByTrain(true);
    setCanSendTank(true);
}

void PlayerCar::Fly(int time) {
    Log::write("FLY CALLED");
    tween::localMoveY(*this, transform(), 4.5f, 1).ease(Ease::OutBack);
    showBody(PlaneModel);
    // Set at once instead of faded in, so the plane is fully visible while the car dissolves.
    if (PlaneMaterial) PlaneMaterial->setFloat(kDissolve, 0);
    DeActivateCar();
    setConsumeFuel(false);
    holdHazards();
    startTransformTimer(time, &PlayerCar::ReturnToGround);
}

// Like Fly, but with a full turn, a lower height of 3 and a body that fades in. Both end in
// ReturnToGround.
void PlayerCar::UFO(int time) {
    DoA360();
    tween::localMoveY(*this, transform(), 3, 1).ease(Ease::OutBack);
    showBody(UFOModel);
    fadeIn(UFOMaterial);
    DeActivateCar();
    setConsumeFuel(false);
    holdHazards();
    startTransformTimer(time, &PlayerCar::ReturnToGround);
}

// Stays on the ground and keeps burning fuel. The borrowed nitro ends on the nitro's own timer,
// not after the time given here.
void PlayerCar::FireTruck(int time) {
    showBody(FireTruckModel);
    fadeIn(FireTruckMaterial);
    DeActivateCar();
    applyNitroNoNitroEffect();
    holdHazards();
    startTransformTimer(time, &PlayerCar::ReturnFireTruck);
}

// The car is not dissolved, so the ram body shows together with it.
void PlayerCar::RamBody(int time) {
    showBody(RamBodyModel);
    fadeIn(RamHornsMaterial);
    // With a NitroManager present, five calls start five end timers and ask for extra traffic five
    // times. Each timer that expires counts one use, so NitroUsed goes up by 5.
    for (int i = 0; i < 5; ++i) applyNitroNoNitroEffect();
    holdHazards();
    startTransformTimer(time, &PlayerCar::ReturnRamBody);
}

// Starts fuel use and the hazards again at once, while the 0.25 s drop is still running; the
// camera shake waits for the landing.
void PlayerCar::ReturnToGround() {
    tween::localMoveY(*this, transform(), 0, 0.25f).onComplete([] { shakeCamera(); });
    setConsumeFuel(true);
    // The plane and saucer stay active; the dissolve takes them away.
    ActivateCar();
    releaseHazards();
}

void PlayerCar::ReturnFireTruck() {
    setActiveOf(PlayerCarMeshRenderer, true);
    ActivateCar();
    // Goes off at once, so the truck's dissolve begun by ActivateCar is not seen, though it still
    // leaves the material at 1 for the next fade-in.
    setActiveOf(FireTruckModel, false);
    releaseHazards();
}

void PlayerCar::ReturnRamBody() {
    ActivateCar();
    setActiveOf(RamBodyModel, false);
    releaseHazards();
}

// Repeats the last move instead of reversing it: 1, set by a step left, leads to DecreaseX again.
// Before the first move DirectionMoved is 0 and nothing happens.
void PlayerCar::ChangePlayerDirection() {
    // Through the controls, so their gate holds: no side-step while they are off.
    ControllerManager* controls = ControllerManager::instance;
    if (!controls) return;
    if (DirectionMoved == 1) {
        controls->DecreaseX(true);
        controls->DecreaseX(false);
    } else if (DirectionMoved == 2) {
        controls->IncreaseX(true);
        controls->IncreaseX(false);
    }
}

// Brakes for 0.125 s by disabling the controller and raising the drag to 2. isSlow turns away
// further calls meanwhile, so brakes do not stack.
void PlayerCar::SlowDown() {
    if (isSlow) return;
    VehicleController* vc = vehicleController.get();
    if (!vc) {
        Log::info("PlayerCar vehicleController is Null");
        return;
    }
    isSlow = true;
    vc->setEnabled(false);
    vc->rigidbody().setDrag(2);
    // A timer rather than a routine: a respawn deactivates the car, and the brake must
    // still let go.
    tween::timer(*this, 0.125f).onComplete([this] {
        // The controller is looked up again because it may be gone by now. isSlow is cleared
        // either way, or later calls would be refused for good.
        if (VehicleController* v = vehicleController.get()) {
            v->setEnabled(true);
            v->rigidbody().setDrag(VehicleController::kDefaultDrag);
        }
        isSlow = false;
    });
}

// Dissolves the car in and the four other bodies out over 2 s. It does not switch objects on or
// off, so the return methods do that themselves where needed.
void PlayerCar::ActivateCar() {
    if (PlayerCarMaterial) tween::materialFloat(*this, PlayerCarMaterial, kDissolve, 0, kDissolveSeconds);
    for (const auto* m : {&PlaneMaterial, &UFOMaterial, &FireTruckMaterial, &RamHornsMaterial})
        if (*m) tween::materialFloat(*this, *m, kDissolve, 1, kDissolveSeconds);
}

// Changes the look alone: the car's object stays active, so its timers, steering and colliders are
// not switched off here.
void PlayerCar::DeActivateCar() {
    if (PlayerCarMaterial) tween::materialFloat(*this, PlayerCarMaterial, kDissolve, 1, kDissolveSeconds);
}

namespace {
// The member pointer is a template argument, so each material gets its own plain function to pass
// as a getter. A material that is not set gives an empty string.
template <std::shared_ptr<Material> PlayerCar::*M>
std::string materialName(PlayerCar& c) {
    return (c.*M) ? (c.*M)->name : std::string();
}
}  // namespace

// The materials appear as names that can be read but not written. An x written from outside is
// clamped at the next fixedUpdate, and a lane table written after start is not checked for size
// again, which is why laneCentre has its own fallback.
LR_REFLECT(PlayerCar, &PlayerCar::instance,
           field("possibleXMovements", &PlayerCar::possibleXMovements),
           field("LaneChangingSpeed", &PlayerCar::LaneChangingSpeed),
           field("MoveOffset", &PlayerCar::MoveOffset),
           field("LaneChangeSpeed", &PlayerCar::LaneChangeSpeed),
           field("LaneChangeRotationSpeed", &PlayerCar::LaneChangeRotationSpeed),
           field("x", &PlayerCar::x),
           field("DirectionMoved", &PlayerCar::DirectionMoved),
           field("canMove", &PlayerCar::canMove),
           field("isSlow", &PlayerCar::isSlow),
           property<std::string, PlayerCar>("PlayerCarMaterial", &materialName<&PlayerCar::PlayerCarMaterial>, nullptr),
           property<std::string, PlayerCar>("PlaneMaterial", &materialName<&PlayerCar::PlaneMaterial>, nullptr),
           property<std::string, PlayerCar>("UFOMaterial", &materialName<&PlayerCar::UFOMaterial>, nullptr),
           property<std::string, PlayerCar>("FireTruckMaterial", &materialName<&PlayerCar::FireTruckMaterial>, nullptr),
           property<std::string, PlayerCar>("RamHornsMaterial", &materialName<&PlayerCar::RamHornsMaterial>, nullptr),
           field("PlaneModel", &PlayerCar::PlaneModel),
           field("UFOModel", &PlayerCar::UFOModel),
           field("FireTruckModel", &PlayerCar::FireTruckModel),
           field("RamBodyModel", &PlayerCar::RamBodyModel),
           field("TankBody", &PlayerCar::TankBody),
           field("TankBaseModel", &PlayerCar::TankBaseModel),
           field("TankBulletPosition", &PlayerCar::TankBulletPosition),
           field("BulletShootParticles", &PlayerCar::BulletShootParticles),
           field("PlayerCarTyres", &PlayerCar::PlayerCarTyres),
           field("CarHeadLights", &PlayerCar::CarHeadLights),
           field("MagnetSphere", &PlayerCar::MagnetSphere),
           field("MagnetParticles", &PlayerCar::MagnetParticles),
           field("NitroParticles", &PlayerCar::NitroParticles),
           field("CoinCollectingParticles", &PlayerCar::CoinCollectingParticles),
           field("FuelCollectingParticles", &PlayerCar::FuelCollectingParticles),
           field("NitroCollectingParticles", &PlayerCar::NitroCollectingParticles),
           field("CoinDropppingParticles", &PlayerCar::CoinDropppingParticles),
           field("RespawnPortalParticle", &PlayerCar::RespawnPortalParticle),
           field("PlayerCarMeshRenderer", &PlayerCar::PlayerCarMeshRenderer),
           field("carVibration", &PlayerCar::carVibration),
           field("BackTyreRotation", &PlayerCar::BackTyreRotation),
           field("FrontTyreRotation", &PlayerCar::FrontTyreRotation),
           field("vehicleController", &PlayerCar::vehicleController),
           field("playerHandler", &PlayerCar::playerHandler),
           op("IncreaseX", &PlayerCar::IncreaseX),
           op("DecreaseX", &PlayerCar::DecreaseX),
           op("MoveRight", &PlayerCar::MoveRight),
           op("MoveLeft", &PlayerCar::MoveLeft),
           op("TurnCarMove", &PlayerCar::TurnCarMove),
           op("DoA360", &PlayerCar::DoA360),
           op("DoA360Jump", &PlayerCar::DoA360Jump),
           op("Fly", &PlayerCar::Fly),
           op("UFO", &PlayerCar::UFO),
           op("FireTruck", &PlayerCar::FireTruck),
           op("RamBody", &PlayerCar::RamBody),
           op("ReturnToGround", &PlayerCar::ReturnToGround),
           op("ReturnFireTruck", &PlayerCar::ReturnFireTruck),
           op("ReturnRamBody", &PlayerCar::ReturnRamBody),
           op("ChangePlayerDirection", &PlayerCar::ChangePlayerDirection),
           op("SlowDown", &PlayerCar::SlowDown),
           op("ActivateCar", &PlayerCar::ActivateCar),
           op("DeActivateCar", &PlayerCar::DeActivateCar));

}  // namespace lr
