#pragma once
// The light and fog a frame's faces are shaded with (the day and night cycle sets them
// through RenderSettings and the sun): inline, as the draw list shades face by face.
// Private to render/.
#include "platform/render/detail/render_common.h"
#include "platform/render/render.h"

#include <cmath>

namespace lr::detail {

// The light and fog of one frame, read once instead of per face (the sun is a search).
struct Shading {
    bool fog = false;
    Rgba fogColor;
    float fogStart = 0, fogEnd = 0, fogSpan = 0;
    bool sunlit = false;
    Rgba ambient;
    Rgba sunColor;
    float halfIntensity = 0;

    static Shading now() {
        Shading s;
        s.fog = RenderSettings::fogEnabled;
        s.fogColor = RenderSettings::fogColor;
        s.fogStart = RenderSettings::fogStart;
        s.fogEnd = RenderSettings::fogEnd;
        s.fogSpan = s.fogEnd - s.fogStart;
        if (const Light* sun = Light::sun()) {
            s.sunlit = true;
            s.ambient = RenderSettings::ambientLight;
            s.sunColor = sun->color;
            s.halfIntensity = 0.5f * sun->intensity;
        }
        return s;
    }
};

inline Rgba fogged(const Shading& s, const Rgba& c, float depth) {
    if (!s.fog) return c;
    const float f = s.fogSpan > 0 ? clamp01((depth - s.fogStart) / s.fogSpan) : (depth >= s.fogEnd ? 1.f : 0.f);
    Rgba out = lerp(c, s.fogColor, f);
    out.a = c.a;
    return out;
}

inline Rgba shaded(const Shading& s, const Rgba& c, float depth, float facing) {
    Rgba out = c;
    const float l = std::isfinite(facing) ? clamp01(facing) : 1.f;
    // Sides keep most of the ambient but only their share of the sun; a floor under the
    // factor keeps shapes readable in a scene without a sun or at night.
    const float face = 0.7f + 0.3f * l;
    float mr = face, mg = face, mb = face;
    // Unlit without a sun: a scene with no light still shows its own colours.
    if (s.sunlit) {
        const float k = s.halfIntensity * l;
        mr *= std::clamp(s.ambient.r + s.sunColor.r * k, 0.f, 1.f);
        mg *= std::clamp(s.ambient.g + s.sunColor.g * k, 0.f, 1.f);
        mb *= std::clamp(s.ambient.b + s.sunColor.b * k, 0.f, 1.f);
    }
    out.r *= mr;
    out.g *= mg;
    out.b *= mb;
    return fogged(s, out, depth);
}

// The colour of a lit face before fog: shaded() with the fog left out.
inline Rgba lightOnly(const Shading& s, const Rgba& c, float facing) {
    Shading noFog = s;
    noFog.fog = false;
    return shaded(noFog, c, 0.f, facing);
}

// The key light's direction (towards the light): high, a little behind the camera and
// to the right, so tops are brightest, the faces towards the camera next, and the two
// sides differ. Fixed, not the sun's rotation: the cycle changes colours, not angles.
inline const Vec3 kKeyLight = glm::normalize(Vec3(0.35f, 1.f, -0.5f));

}  // namespace lr::detail
