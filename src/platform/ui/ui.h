#pragma once
// Screen-space widgets, touch input and the UI part of the draw list.
//
// Layout. A widget object carries a UiRect. A rect resolves against the nearest
// ancestor UiRect, or, when there is none, the full reference screen (kRefWidth x
// Screen::refHeight(): a taller screen grows it, so rects anchored to the top or the
// bottom follow that edge); an object without a UiRect lays out as if stretched over its parent. Layout values (anchorMin, anchorMax, pivot, anchoredPosition) are in the
// parent rect's own frame with y UP: anchor (0, 0) is the parent's bottom-left, (1, 1)
// its top-right, and a positive anchoredPosition.y moves up. screenRect() converts to
// the draw list's frame (top-left origin, y down). The transform's localScale (x, y) of
// the object and of every ancestor scales about each rect's pivot; a zero scale
// collapses the rect and everything under it. Transform positions and rotations are
// ignored by the UI.
//
// Screen roots. A UiRoot marks the top of a screen; roots draw in ascending sortOrder
// (ties: creation order), so the highest one is on top and takes touches first. A root
// nested in another root is drawn as a root of its own, not as part of its parent.
//
// Touch. UiInput refuses a touch for the reasons in TapRefusal, checked in this order:
// Inactive, ZeroScale, RootInputOff, Covered, NotAButton, NotInteractable. Handlers
// run synchronously inside tap/press/release. A widget hidden by a zero scale stays
// active (its controllers run) but takes no touches.
#include "platform/core/object.h"
#include "platform/render/draw_list.h"
#include "platform/ui/ui_event.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lr {

class UiRoot final : public Component {
public:
    UiRoot();
    bool drawEnabled = true;
    bool inputEnabled = true;
    int sortOrder = 0;
    std::string_view typeName() const override { return "UiRoot"; }
};

class UiRect final : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    /// Size beyond the anchors' span, in reference units (the full size when the anchors meet).
    Vec2 sizeDelta{100.f, 100.f};
    /// Pivot offset from the anchors' reference point, in reference units, y up.
    Vec2 anchoredPosition{0.f, 0.f};

    /// x, y, w, h in reference units, top-left origin, y down, scales included.
    Vec4 screenRect() const;
    /// Layout size (anchor span of the parent plus sizeDelta), no scale applied.
    Vec2 size() const;
    /// Sets anchors, pivot and sizeDelta so the rect fills its parent exactly.
    void stretchToParent();
    std::string_view typeName() const override { return "UiRect"; }
};

/// True when the object or any ancestor has a zero x or y scale.
bool uiZeroScale(const Object& o);

class UiText final : public Component {
public:
    std::string text;
    float fontSize = 40.f;
    Rgba color{0, 0, 0, 1};
    /// Shrinks the size (never below bestFitMinSize) until the text fits its rect.
    bool bestFit = false;
    float bestFitMinSize = 10.f;
    TextAlign align = TextAlign::Center;
    /// Texts do not block touches unless asked to.
    bool raycastTarget = false;

    float alpha() const { return color.a; }
    void setAlpha(float a) { color.a = a; }
    /// The size drawn: fontSize, or the best-fit size from a rough glyph-width estimate.
    float resolvedFontSize() const;
    /// Writes s only when it differs from the text shown, into the text's own buffer.
    void setText(std::string_view s);
    /// Shows fixedText(v, decimals), formatted on the stack: refreshing a figure that
    /// did not change, or one short enough for the string's own buffer, costs no heap.
    void setFixed(double v, int decimals);
    /// Shows the number's decimal digits, as setFixed does.
    void setNumber(long long v);
    std::string_view typeName() const override { return "UiText"; }
};

class UiImage final : public Component {
public:
    Rgba color{1, 1, 1, 1};
    /// Sprite name; empty draws a flat rectangle in colour.
    std::string sprite;
    /// Images block touches to what lies beneath them.
    bool raycastTarget = true;

    float alpha() const { return color.a; }
    void setAlpha(float a) { color.a = a; }
    /// Horizontal fill from the left, in [0, 1].
    float fillAmount() const { return fill_; }
    /// Clamps into [0, 1]; a non-finite value is logged and becomes 1.
    void setFillAmount(float f);
    std::string_view typeName() const override { return "UiImage"; }

private:
    float fill_ = 1.f;
};

class UiButton final : public Component {
public:
    bool interactable = true;
    /// Multipliers of the target image's colour in each state.
    Rgba normalColor{1, 1, 1, 1};
    Rgba pressedColor{0.78f, 0.78f, 0.78f, 1};
    Rgba disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    UiEvent<> onClick;
    UiEvent<> onPress;
    UiEvent<> onRelease;

    /// Held down by a press that has not been released yet. A hold outlives a
    /// deactivation: the finger's release still ends it with onRelease (no click).
    bool pressed() const { return pressed_; }
    /// The tint in force now (disabled, pressed or normal).
    Rgba currentTint() const;
    /// The image tinted: the UiImage on the button's own object, if any.
    UiImage* tintedImage() const { return getComponent<UiImage>(); }
    std::string_view typeName() const override { return "UiButton"; }

private:
    friend class UiInput;
    bool pressed_ = false;
};

class UiSlider final : public Component {
public:
    bool interactable = true;
    bool wholeNumbers = false;
    /// Raised with the new value whenever the value actually changes.
    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    /// Clamps to [minValue, maxValue] (rounded when wholeNumbers); raises the event on change.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    /// Changes the range; the value is re-clamped (raising the event if that moves it).
    void setRange(float minValue, float maxValue);
    /// (value - min) / (max - min), 0 for an empty range.
    float normalizedValue() const;
    void setNormalizedValue(float t);
    std::string_view typeName() const override { return "UiSlider"; }

private:
    float clampValue(float v) const;
    void assign(float v, bool notify);
    float value_ = 0.f;
    float min_ = 0.f;
    float max_ = 1.f;
};

class UiScrollView final : public Component {
public:
    /// The moving rect; at position 0 its left edge meets the view's left edge, at 1 its
    /// right edge meets the view's right edge. Its parent should not be scaled to zero.
    Weak<UiRect> content;

    float horizontalNormalizedPosition() const { return position_; }
    /// Clamps to [0, 1] and moves the content at once.
    void setHorizontalNormalizedPosition(float p);
    /// Re-applies the position after the content's size changed.
    void refresh() { setHorizontalNormalizedPosition(position_); }
    std::string_view typeName() const override { return "UiScrollView"; }

private:
    float position_ = 0.f;
};

enum class TapRefusal { None, Inactive, NotInteractable, ZeroScale, RootInputOff, Covered, NotAButton };

/// "None", "Inactive", ... as the enum spells them.
std::string_view tapRefusalName(TapRefusal r);

/// What a pointer event hit: the widget it went to (null if it hit nothing) and whether
/// that widget took it.
struct PointerHit {
    Object* target = nullptr;
    TapRefusal refusal = TapRefusal::None;
};

/// A widget a touch can land on, with its place on screen.
struct HitTargetRect {
    Object* object = nullptr;   // the widget under the finger
    Object* handler = nullptr;  // the button or slider a touch on it goes to; null when none
    Vec4 rect{0.f};             // x, y, w, h in reference units, top-left origin, y down
};

enum class PointerPhase { Down, Move, Up };

/// Touch input of the current engine. Points are in reference units (top-left, y down).
class UiInput {
public:
    /// Whether a tap on this object would be taken now.
    static TapRefusal canTouch(const Object& o);
    /// Press, release and click, each handler run before this returns.
    static TapRefusal tap(Object& o);
    /// Presses and holds (onPress); a refused press changes nothing.
    static TapRefusal press(Object& o);
    /// Releases (onRelease); a release of a held button is always delivered so a hold
    /// never sticks, and raises onClick only if the button still takes touches.
    static TapRefusal release(Object& o);

    /// Presses the topmost widget under the point (or starts a slider drag).
    static PointerHit pointerDown(Vec2 refPoint);
    /// Moves a slider being dragged; nothing otherwise.
    static void pointerMove(Vec2 refPoint);
    /// Releases what pointerDown pressed; clicks only if the point is still on it.
    static PointerHit pointerUp(Vec2 refPoint);
    /// The topmost widget under the point and whether it would take a touch now.
    static PointerHit hitTest(Vec2 refPoint);
    /// Every widget hitTest can return, topmost first: the first whose rect holds a point
    /// is the one hitTest returns for it.
    static std::vector<HitTargetRect> hitTargets();

    /// Hears every pointer event (down, move, up) with its point, after the widgets took
    /// it; with a guard, the listener is dropped once the guard is destroyed.
    static ListenerId onPointer(std::function<void(PointerPhase, Vec2)> fn, const Entity* guard = nullptr);
    static void removePointerListener(ListenerId token);

    /// While the check returns true every touch is refused with Covered. Empty clears it.
    static void setCoverCheck(std::function<bool()> covered);
    /// Objects at or under this root are never refused with Covered (the dialog that
    /// does the covering must stay tappable). An empty handle clears it.
    static void setCoverExemptRoot(Weak<Object> root);
};

/// Appends every drawn root's widgets, roots in ascending sortOrder, widgets in
/// hierarchy order (images before texts on one object).
void buildUiDrawList(DrawList& out);

/// A widget buildUiDrawList draws, with the command it adds (its string index aside).
struct DrawnWidget {
    const Object* object = nullptr;
    const UiText* text = nullptr;    // set for a text
    const UiImage* image = nullptr;  // set for an image
    DrawCmd cmd;
};

/// What buildUiDrawList would draw now, widget by widget, in its order.
std::vector<DrawnWidget> drawnWidgets();

}  // namespace lr
