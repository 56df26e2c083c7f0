#pragma once
// Small pieces the render files share; private to render/.
#include "platform/render/draw_list.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace lr::detail {

// A float's bits (memcpy, not std::bit_cast: the browser build's library lacks it).
inline std::uint32_t floatBits(float f) {
    std::uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

inline float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

inline Rgba lerp(const Rgba& a, const Rgba& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a};
}

/// Gives a visual's kept draw geometry back (defined with the draw list).
void releaseDrawCacheSlot(std::uint32_t slot);

}  // namespace lr::detail
