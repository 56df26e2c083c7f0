#pragma once
// A finger on the menu's screens: down and up on the middle of a widget, taken by
// whatever the hit test finds there, as the window delivers a touch.
#include "platform/ui/ui.h"

namespace lr::test {

/// Touches the middle of the object; None only when the object itself took the touch
/// (Covered when something else lies on top of it there).
inline TapRefusal touch(Object& o) {
    const UiRect* rect = o.getComponent<UiRect>();
    if (!rect || !o.activeInHierarchy()) return TapRefusal::Inactive;
    const Vec4 r = rect->screenRect();
    if (r.z <= 0.f || r.w <= 0.f) return TapRefusal::ZeroScale;
    const Vec2 at{r.x + r.z / 2, r.y + r.w / 2};
    const PointerHit seen = UiInput::hitTest(at);
    if (seen.target != &o) return seen.refusal != TapRefusal::None ? seen.refusal : TapRefusal::Covered;
    if (seen.refusal != TapRefusal::None) return seen.refusal;
    UiInput::pointerDown(at);
    return UiInput::pointerUp(at).refusal;
}

}  // namespace lr::test
