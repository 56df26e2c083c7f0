// Rect resolution: anchors, pivot and scale from the top of the hierarchy down.
#include "platform/core/log.h"
#include "platform/ui/detail/ui_system.h"

#include <algorithm>
#include <cmath>

namespace lr {
namespace detail {

// Works in the parent's y-up frame, without scale. In a parent {0, 0, 1000, 500}, a 100 x 100 rect
// with centred anchors and pivot and anchoredPosition (0, 50) has its pivot at (500, 300) and
// yields {450, 250, 100, 100}.
Vec4 uiLayoutIn(const UiRect& r, const Vec4& parent) {
    const float aMinX = parent.x + r.anchorMin.x * parent.z;
    const float aMaxX = parent.x + r.anchorMax.x * parent.z;
    const float aMinY = parent.y + r.anchorMin.y * parent.w;
    const float aMaxY = parent.y + r.anchorMax.y * parent.w;
    const float w = (aMaxX - aMinX) + r.sizeDelta.x;
    const float h = (aMaxY - aMinY) + r.sizeDelta.y;
    const float px = aMinX + r.pivot.x * (aMaxX - aMinX) + r.anchoredPosition.x;
    const float py = aMinY + r.pivot.y * (aMaxY - aMinY) + r.anchoredPosition.y;
    return {px - r.pivot.x * w, py - r.pivot.y * h, w, h};
}

UiResolved uiStep(const Object& o, const UiResolved& parent) {
    UiResolved out;
    const UiRect* rect = o.getComponent<UiRect>();
    // Without a UiRect the object takes over its parent's layout and scales about the centre.
    out.layout = rect ? uiLayoutIn(*rect, parent.layout) : parent.layout;
    const Vec2 pivot = rect ? rect->pivot : Vec2(0.5f);
    const Vec2 pivotPos{out.layout.x + pivot.x * out.layout.z, out.layout.y + pivot.y * out.layout.w};
    const Vec3 s3 = o.transform.localScale();
    const Vec2 s{s3.x, s3.y};
    // Scaling about the pivot: p -> pivot + s (p - pivot), then the parent's map.
    out.toRoot.scale = parent.toRoot.scale * s;
    // At scale 0.5 about a pivot at 500 under an unscaled parent, the offset is 250: 500 stays put
    // and 450 moves to 475.
    out.toRoot.offset = parent.toRoot.offset + parent.toRoot.scale * ((Vec2(1.f) - s) * pivotPos);
    out.frameScale = parent.toRoot.scale;
    // Collapse is inherited, so the walks can drop a whole subtree at the first collapsed object.
    out.collapsed = parent.collapsed || s.x == 0.f || s.y == 0.f;
    return out;
}

UiResolved uiScreenFrame() {
    UiResolved r;
    r.layout = {0.f, 0.f, kRefWidth, Screen::refHeight()};
    return r;
}

UiResolved uiResolve(const Object& o) {
    const Object* chain[64];
    int n = 0;
    for (const Object* p = &o; p; p = p->parent()) {
        // The 64 levels nearest the object are kept, and the outermost of them is laid out against
        // the screen.
        if (n == 64) {
            Log::warning("UI: hierarchy deeper than 64 at '{}'; outer levels ignored", o.name);
            break;
        }
        chain[n++] = p;
    }
    UiResolved cur = uiScreenFrame();
    // The chain was gathered from the object upwards but is applied from the top down, as each
    // step needs its parent's result.
    for (int i = n - 1; i >= 0; --i) cur = uiStep(*chain[i], cur);
    return cur;
}

Vec4 uiToScreen(const UiMap& m, const Vec4& layout) {
    const Vec2 a = m.apply({layout.x, layout.y});
    const Vec2 b = m.apply({layout.x + layout.z, layout.y + layout.w});
    // A negative scale swaps the corners; sorting them keeps width and height from going negative.
    const float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    const float y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    // Flips to y down: at a reference height of 2000, a span from 100 to 300 starts at 1700.
    return {x0, Screen::refHeight() - y1, x1 - x0, y1 - y0};
}

}  // namespace detail

Vec4 UiRect::screenRect() const {
    const detail::UiResolved r = detail::uiResolve(gameObject());
    return detail::uiToScreen(r.toRoot, r.layout);
}

Vec2 UiRect::size() const {
    const detail::UiResolved r = detail::uiResolve(gameObject());
    return {r.layout.z, r.layout.w};
}

void UiRect::stretchToParent() {
    anchorMin = {0.f, 0.f};
    anchorMax = {1.f, 1.f};
    sizeDelta = {0.f, 0.f};
    anchoredPosition = {0.f, 0.f};
}

// Goes past any UiRoot to the top of the hierarchy, matching how uiStep hands collapse down.
bool uiZeroScale(const Object& o) {
    for (const Object* p = &o; p; p = p->parent()) {
        const Vec3 s = p->transform.localScale();
        if (s.x == 0.f || s.y == 0.f) return true;
    }
    return false;
}

}  // namespace lr
