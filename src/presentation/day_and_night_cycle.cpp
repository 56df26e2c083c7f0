/*
 * Alternates day and night through a chain of one-shot timers. start sets the first one, and each
 * completion calls changeCycle, which switches the headlights, starts the colour fades, flips
 * currentCycle and sets the timer for the phase just begun. The chain lives on this object's own
 * scale, so nothing else should animate that scale.
 */
#include "presentation/day_and_night_cycle.h"

#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/render/render_tweens.h"
#include "platform/tween/tween.h"
#include "vehicle/controller_manager.h"
#include "vehicle/player_car.h"

#include <cmath>

namespace lr {

DayAndNightCycle* DayAndNightCycle::instance = nullptr;

void DayAndNightCycle::awake() { publishInstance(instance, this); }

void DayAndNightCycle::onDestroy() { unpublishInstance(instance, this); }

void DayAndNightCycle::start() {
    float first = cycleTime;
    // The finite test is needed because NaN compares false with everything and would pass the sign
    // test. Zero is accepted as a wait, and cycleTime itself keeps its value.
    if (!std::isfinite(first) || first < 0) {
        Log::info("DayAndNightCycle.cycleTime = {} is not a wait; using {}", first, kDaySeconds);
        first = kDaySeconds;
    }
    startCycleTimer(first);
}

void DayAndNightCycle::startCycleTimer(float seconds) {
    tween::scale(*this, transform(), Vec3(1), seconds).onComplete([this] { changeCycle(); });
}

void DayAndNightCycle::changeCycle() {
    Log::write("Changing Cuycle");
    // With the default fields day is applied at 45 s, night at 90 s and day again at 105 s. A
    // currentCycle other than 1 or 2 starts no new timer, which is how the chain stops.
    if (currentCycle == 1) {
        setHeadLights(false);
        fadeTo(DayDirectionalLightcolor, DayFogColor, DayAmbientColor);
        currentCycle = 2;
        tween::scale(*this, transform(), Vec3(0), 0.0125f);
        // The timer starts together with the fade, so the 45 s of day include the 1 s of
        // cross-fade.
        startCycleTimer(kDaySeconds);
    } else if (currentCycle == 2) {
        setHeadLights(true);
        fadeTo(NightDirectionalLightcolor, NightFogColor, NightAmbientColor);
        currentCycle = 1;
        tween::scale(*this, transform(), Vec3(0), 0.0125f);
        startCycleTimer(kNightSeconds);
    }
}

void DayAndNightCycle::fadeTo(const Rgba& light, const Rgba& fog, const Rgba& ambient) {
    // Fog and ambient light belong to the scene, not to an object, so they fade even when the
    // light or the camera is gone.
    if (Light* sun = DirectionalLight.get()) tween::lightColor(*this, *sun, light, kFadeSeconds);
    tween::fogColor(*this, fog, kFadeSeconds);
    tween::ambientLight(*this, ambient, kFadeSeconds);
    if (Camera* cam = Maincolor.get()) tween::cameraBackground(*this, *cam, fog, kFadeSeconds);
}

void DayAndNightCycle::setHeadLights(bool on) {
    const ControllerManager* controls = ControllerManager::instance;
    // The car is looked up at every change, so a car that appears later gets its lights set at the
    // next change.
    const PlayerCar* car = controls ? controls->playerCar.get() : nullptr;
    if (!car) return;
    if (Object* lights = car->CarHeadLights.get()) lights->setActive(on);
}

LR_REFLECT(DayAndNightCycle, &DayAndNightCycle::instance,
           field("Maincolor", &DayAndNightCycle::Maincolor),
           field("DirectionalLight", &DayAndNightCycle::DirectionalLight),
           field("DayDirectionalLightcolor", &DayAndNightCycle::DayDirectionalLightcolor),
           field("NightDirectionalLightcolor", &DayAndNightCycle::NightDirectionalLightcolor),
           field("DayFogColor", &DayAndNightCycle::DayFogColor),
           field("NightFogColor", &DayAndNightCycle::NightFogColor),
           field("DayAmbientColor", &DayAndNightCycle::DayAmbientColor),
           field("NightAmbientColor", &DayAndNightCycle::NightAmbientColor),
           field("currentCycle", &DayAndNightCycle::currentCycle),
           field("cycleTime", &DayAndNightCycle::cycleTime));

}  // namespace lr
