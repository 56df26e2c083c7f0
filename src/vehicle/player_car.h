#pragma once
// The player's car: its lane, the sideways moves, spin and jump, the four timed
// transformations, the dissolve of its bodies, a short brake and the side-step after a
// rear-end. Forward speed belongs to the vehicle kit's controller beside it.
//
// Frames: the car object rests at local Euler (270, 0, 0), so in its own frame +z is
// up and -y is ahead; its bodies are children authored in that frame.
#include "platform/core/object.h"

#include <functional>
#include <memory>
#include <vector>

namespace lr {

class Effect;
class LeftRightMove;
class Material;
class PlayerHandler;
class RotateAround;
class VehicleController;
class Visual;

/// The car's calls into run-wide controllers that join the game later (fuel, nitro,
/// tank, trains). Each stays empty until that controller sets it in its awake and
/// clears it in its onDestroy; an empty link does nothing.
struct PlayerCarLinks {
    /// FuelManager.consumeFuel.
    static inline std::function<void(bool)> setConsumeFuel;
    /// TrainManager.canHitByTrain.
    static inline std::function<void(bool)> setCanHitByTrain;
    /// NitroManager.ApplyNitroNoNitroEffect.
    static inline std::function<void()> applyNitroNoNitroEffect;
    /// TankManager.OnlyDisableTankNow.
    static inline std::function<void()> onlyDisableTankNow;
    static void reset();
};

class PlayerCar final : public Component {
public:
    static PlayerCar* instance;
    static inline const std::string kDissolve = "_DissolveAmount";
    static constexpr int kLaneCount = 5;

    // Tuning.
    /// World x of the centres of lanes 0..4 (0 leftmost); five entries.
    std::vector<float> possibleXMovements{-6, -3, 0, 3, 6};
    /// Per second: the share of the way to the lane centre covered in one step is
    /// step duration x this (at most all of it).
    float LaneChangingSpeed = 10;
    /// Sideways distance of one tweened step, in the parent's units.
    float MoveOffset = 3;
    /// Seconds of the tweened step.
    float LaneChangeSpeed = 0.25f;
    /// Seconds of the tilt, and again of the return from it.
    float LaneChangeRotationSpeed = 0.25f;

    // State.
    /// Lane index; clamped to 0..4 (and stored back) at every physics step.
    int x = 2;
    /// Last lane change: 0 none, 1 left, 2 right.
    int DirectionMoved = 0;
    /// False while a tweened step runs.
    bool canMove = true;
    /// True while the brake holds.
    bool isSlow = false;

    // Dissolve materials ("_DissolveAmount": 0 shown, 1 gone).
    std::shared_ptr<Material> PlayerCarMaterial;
    std::shared_ptr<Material> PlaneMaterial;
    std::shared_ptr<Material> UFOMaterial;
    std::shared_ptr<Material> FireTruckMaterial;
    std::shared_ptr<Material> RamHornsMaterial;

    // Attached objects and behaviours.
    Weak<Object> PlaneModel;
    Weak<Object> UFOModel;
    Weak<Object> FireTruckModel;
    Weak<Object> RamBodyModel;
    Weak<Object> TankBody;
    Weak<Object> TankBaseModel;
    Weak<Object> TankBulletPosition;
    Weak<Effect> BulletShootParticles;
    Weak<Object> PlayerCarTyres;
    Weak<Object> CarHeadLights;
    Weak<Object> MagnetSphere;
    Weak<Effect> MagnetParticles;
    Weak<Effect> NitroParticles;
    Weak<Effect> CoinCollectingParticles;
    Weak<Effect> FuelCollectingParticles;
    Weak<Effect> NitroCollectingParticles;
    Weak<Effect> CoinDropppingParticles;
    Weak<Effect> RespawnPortalParticle;
    Weak<Visual> PlayerCarMeshRenderer;
    Weak<LeftRightMove> carVibration;
    Weak<RotateAround> BackTyreRotation;
    Weak<RotateAround> FrontTyreRotation;
    Weak<VehicleController> vehicleController;
    Weak<PlayerHandler> playerHandler;

    /// One lane right; the next physics step clamps.
    void IncreaseX();
    /// One lane left; the next physics step clamps.
    void DecreaseX();
    /// A tweened step of MoveOffset; refused while one runs or at local x of exactly 6.
    void MoveRight();
    /// The mirror of MoveRight (refused at exactly -6).
    void MoveLeft();
    void TurnCarMove();
    /// One full turn about the vertical axis in 1 s.
    void DoA360();
    /// The ramp jump: up to 5 and back in 1.05 s, the body rolling once; shakes the
    /// camera on landing.
    void DoA360Jump();
    /// Transformations for `time` seconds of scaled time.
    void Fly(int time);
    void UFO(int time);
    void FireTruck(int time);
    void RamBody(int time);
    void ReturnToGround();
    void ReturnFireTruck();
    void ReturnRamBody();
    /// One more lane in the direction of the last lane change, through the controls.
    void ChangePlayerDirection();
    /// A 0.125 s brake (scaled time); ignored while one holds.
    void SlowDown();
    /// Dissolves the car body in and every transformation body out, over 2 s.
    void ActivateCar();
    /// Dissolves the car body out over 2 s.
    void DeActivateCar();

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onDestroy() override;
    std::string_view typeName() const override { return "PlayerCar"; }

private:
    void tweenedStep(float offset, float refusedAt, const Vec3& tilt, int direction);
    void startTransformTimer(int time, void (PlayerCar::*returnOp)());
    void showBody(const Weak<Object>& model);
    void fadeIn(const std::shared_ptr<Material>& m);
    void holdHazards();
    void releaseHazards();
    float laneCentre(int lane) const;

    float transformTimer_ = 0;
};

}  // namespace lr
