#pragma once
// The run's day and night: 45 s of day, 15 s of night, a 1 s cross-fade of the sun
// light, fog, ambient sky and camera background between them, and the car's headlights
// on for the night. Runs by itself from its first frame, in scaled time.
#include "platform/core/object.h"
#include "platform/render/render.h"

#include <string_view>

namespace lr {

/// Marks the scene's directional light; no behaviour of its own.
class DirectionalLightRT final : public Component {
public:
    std::string_view typeName() const override { return "DirectionalLightRT"; }
};

class DayAndNightCycle final : public Component {
public:
    static DayAndNightCycle* instance;

    static constexpr float kDaySeconds = 45.f;
    static constexpr float kNightSeconds = 15.f;
    static constexpr float kFadeSeconds = 1.f;

    /// Its background follows the fog colour.
    Weak<Camera> Maincolor;
    Weak<Light> DirectionalLight;
    Rgba DayDirectionalLightcolor{1, 1, 1, 1};
    Rgba NightDirectionalLightcolor{1, 1, 1, 1};
    Rgba DayFogColor{0.5f, 0.5f, 0.5f, 1};
    Rgba NightFogColor{0.5f, 0.5f, 0.5f, 1};
    Rgba DayAmbientColor{0.5f, 0.5f, 0.5f, 1};
    Rgba NightAmbientColor{0.5f, 0.5f, 0.5f, 1};
    /// The phase the next change applies: 1 day, 2 night; anything else ends the cycle.
    float currentCycle = 1;
    /// Seconds of scaled time before the first change only.
    float cycleTime = kDaySeconds;

    void awake() override;
    void start() override;
    void onDestroy() override;
    std::string_view typeName() const override { return "DayAndNightCycle"; }

private:
    /// The timer is a scale tween of this object to 1; its completion changes the phase.
    void startCycleTimer(float seconds);
    void changeCycle();
    void fadeTo(const Rgba& light, const Rgba& fog, const Rgba& ambient);
    void setHeadLights(bool on);
};

}  // namespace lr
