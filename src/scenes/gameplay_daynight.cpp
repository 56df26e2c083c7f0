#include "scenes/gameplay_daynight.h"

#include "platform/render/render.h"
#include "presentation/day_and_night_cycle.h"

namespace lr {

void buildGameplayDayNight(const GameplayParts& parts) {
    constexpr const char* kPart = "buildGameplayDayNight";
    Object& sceneRoot = need(parts.root, kPart, "scene root");
    Light& sun = need(parts.sun, kPart, "Sun");
    Camera& cam = need(parts.camera, kPart, "MainCamera");
    Object& o = Object::create("DayAndNightCycle", &sceneRoot);
    auto& cycle = o.addComponent<DayAndNightCycle>();
    if (!sun.getComponent<DirectionalLightRT>()) sun.gameObject().addComponent<DirectionalLightRT>();
    cycle.DirectionalLight = &sun;
    cycle.Maincolor = &cam;

    // Day matches the scene's starting look, so the first change is the first dusk.
    cycle.DayDirectionalLightcolor = sun.color;
    cycle.DayFogColor = cam.backgroundColor;
    cycle.DayAmbientColor = {0.5f, 0.5f, 0.5f, 1};
    cycle.NightDirectionalLightcolor = {0.36f, 0.42f, 0.70f, 1};
    cycle.NightFogColor = {0.05f, 0.09f, 0.14f, 1};
    cycle.NightAmbientColor = {0.16f, 0.18f, 0.28f, 1};
    // Fog and ambient are process-wide: a run left at night must not leave the next one dark.
    RenderSettings::fogColor = cycle.DayFogColor;
    RenderSettings::ambientLight = cycle.DayAmbientColor;
    cycle.currentCycle = 2;
    cycle.cycleTime = DayAndNightCycle::kDaySeconds;
}

}  // namespace lr
