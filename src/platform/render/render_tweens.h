#pragma once
// Tweens of cameras, lights, fog, ambient colour and material values, on the tween
// library's getter/setter tweens. Each belongs to `owner`; those of a camera, light or
// visual also die (without completion) with that component's object. Durations are
// seconds on the tween's clock (scaled unless marked real).
#include "platform/render/render.h"
#include "platform/tween/tween.h"

#include <memory>
#include <string>

namespace lr::tween {

/// A light's colour.
Tween lightColor(Component& owner, Light& light, const Rgba& end, float duration);
/// RenderSettings::fogColor.
Tween fogColor(Component& owner, const Rgba& end, float duration);
/// RenderSettings::ambientLight.
Tween ambientLight(Component& owner, const Rgba& end, float duration);
Tween cameraBackground(Component& owner, Camera& camera, const Rgba& end, float duration);
/// Field of view in degrees.
Tween fieldOfView(Component& owner, Camera& camera, float end, float duration);
Tween farClipPlane(Component& owner, Camera& camera, float end, float duration);
/// A float of the visual's own material (e.g. "_DissolveAmount").
Tween materialFloat(Component& owner, Visual& visual, const std::string& property, float end, float duration);
/// A float of a shared material; the tween keeps the material alive while it runs.
Tween materialFloat(Component& owner, const std::shared_ptr<Material>& material, const std::string& property,
                    float end, float duration);

}  // namespace lr::tween
