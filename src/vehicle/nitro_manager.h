#pragma once
// The nitro power: a burst of top speed for nitroTime seconds of scaled time, with the
// camera pulled back, the sun turned blue, flames, speed lines, the car shaking and
// extra traffic. The car's transformations borrow its flag and its end without the
// effects. Counts the nitros that ended, for the objectives. Starts the nitro pool's
// cycle on its first frame.
#include "platform/core/object.h"
#include "platform/render/draw_list.h"

namespace lr {

class CarCamera;
class Light;
class PickablePoolingManager;
class TrafficPool;
class UiImage;
class UiText;

class NitroManager final : public Component {
public:
    static NitroManager* instance;

    // Tuning (scene values).
    Weak<PickablePoolingManager> NitroPickablePoolingManager;
    /// km/h added to the normal top speed during a nitro.
    float nitroBoost = 50;
    /// Seconds of scaled time one nitro lasts.
    float nitroTime = 5;
    /// Seconds the countdown bar runs, whatever nitroTime is.
    int duration = 5;
    float normalCameraDistance = 10;
    float inspeedCameraDistance = 12;
    Weak<CarCamera> cameraScript;
    /// Speed lines in front of the camera.
    Weak<Object> CameraNitroParticle;
    Weak<Light> DirectionalLight;
    Rgba DirectionalLightWhiteColor{1, 1, 1, 1};
    Rgba DirectionalLightBlueColor{0.55f, 0.7f, 1, 1};
    Weak<UiImage> fillImage;
    Weak<Object> fillBackGround;
    Weak<UiText> NitroCountText;
    /// The traffic that each nitro thickens (the racing kit's pool).
    Weak<TrafficPool> trafficPooling;

    // State.
    /// The car's normal top speed and normal + nitroBoost, km/h; 0 until 1 s after start.
    float orignalSpeed = 0;
    float nitroSpeed = 0;
    /// A nitro, with or without its effects, is running.
    bool isNitro = false;
    /// Nitros that ended in this run.
    int NitroUsed = 0;
    /// Shown as "<n>/1"; each nitro sets it to 0.
    int CollectedNitroBottles = 0;

    /// The full nitro; each call has its own end timer (the first to expire ends it).
    void ApplyNitro();
    /// The button's nitro: same as ApplyNitro.
    void GiveNitroBoost();
    /// The flag, the end timer and extra traffic, without speed or effects.
    void ApplyNitroNoNitroEffect();
    /// Ends the nitro: speed, camera, light, effects and traffic back; counts one use.
    void DisableNitroNow();
    /// Writes CollectedNitroBottles followed by "/1".
    void RefreshNitroCount();

    void awake() override;
    void start() override;
    void onDestroy() override;
    std::string_view typeName() const override { return "NitroManager"; }

private:
    Routine nitroEnd(float seconds);
    Routine countdownBar();
    void tweenCameraDistance(float to);
    void setLight(float intensity, const Rgba& colour) const;
};

}  // namespace lr
