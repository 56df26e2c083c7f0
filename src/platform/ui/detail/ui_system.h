#pragma once
// Per-engine state of the UI: the registered screen roots, the cover check, what the
// pointer holds, and the key listeners. Not for callers outside platform/ui.
#include "platform/core/engine.h"
#include "platform/ui/key_input.h"
#include "platform/ui/ui.h"

#include <functional>
#include <vector>

namespace lr::detail {

/// An axis-aligned affine map from a layout frame (y up) to the screen frame (y up).
struct UiMap {
    Vec2 offset{0.f};
    Vec2 scale{1.f};
    Vec2 apply(Vec2 p) const { return offset + scale * p; }
};

/// A resolved rect: its layout rect (bottom-left x, y, w, h, y up, in the parent's
/// frame before its own scale) and the map its children's layout goes through.
struct UiResolved {
    Vec4 layout{0.f};
    UiMap toRoot;       // points of this layout (and the children's) to the screen frame
    Vec2 frameScale{1.f};  // the parent's map scale: how far a pivot shift moves on screen
    bool collapsed = false;
};

/// The full reference screen as the frame above every top-level object.
UiResolved uiScreenFrame();
/// One level down: the object's layout and map from its parent's.
UiResolved uiStep(const Object& o, const UiResolved& parent);

/// Resolves a rect's own layout from its parent's layout rect.
Vec4 uiLayoutIn(const UiRect& r, const Vec4& parentLayout);
/// Full resolution walking up the hierarchy (O(depth)).
UiResolved uiResolve(const Object& o);
/// Root frame (y up, Screen::refHeight() tall) to the screen's (y down).
Vec4 uiToScreen(const UiMap& m, const Vec4& layout);

class UiSystem final : public EngineSystem {
public:
    void addRoot(UiRoot* r) { roots_.push_back(r); }
    /// Live, active, enabled roots in ascending sortOrder (creation order on ties).
    const std::vector<UiRoot*>& sortedRoots();

    std::function<bool()> cover;
    Weak<Object> coverExempt;
    Weak<UiButton> pointerButton;
    Weak<UiSlider> pointerSlider;

    UiEvent<PointerPhase, Vec2> pointer;
    UiEvent<Key, bool> keys;
    bool keyDown[3]{};

private:
    std::vector<Weak<UiRoot>> roots_;
    std::vector<UiRoot*> sorted_;
};

UiSystem& uiSystem();

}  // namespace lr::detail
