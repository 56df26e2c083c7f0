// UI tweens: getters and setters that hold their widget by handle.
#include "platform/ui/ui_tweens.h"

namespace lr::tween {
namespace {

// Reads through a handle so a widget removed on its own yields a harmless default.
template <class W, class Get, class Set>
Tween widgetFloat(Component& owner, W& w, float end, float duration, Get get, Set set) {
    // The tween outlives this call, so the closures below hold a copy of this handle and not the
    // reference.
    Weak<W> h(&w);
    // The owner and the widget's object can be different objects, so the tween is tied to both:
    // to() takes the owner, target() the object.
    return to(
               owner,
               [h, get]() {
                   W* p = h.get();
                   return p ? get(*p) : 0.f;
               },
               [h, set](float v) {
                   if (W* p = h.get()) set(*p, v);
               },
               end, duration)
        .target(w.gameObject());
}

}  // namespace

Tween fade(Component& owner, UiImage& image, float endAlpha, float duration) {
    // The getter reads the widget's current alpha, so callers give only the end value.
    return widgetFloat(owner, image, endAlpha, duration, [](UiImage& i) { return i.alpha(); },
                       [](UiImage& i, float v) { i.setAlpha(v); });
}

Tween fade(Component& owner, UiText& text, float endAlpha, float duration) {
    return widgetFloat(owner, text, endAlpha, duration, [](UiText& t) { return t.alpha(); },
                       [](UiText& t, float v) { t.setAlpha(v); });
}

Tween fillAmount(Component& owner, UiImage& image, float end, float duration) {
    // setFillAmount clamps, so an ease that overshoots to 1.1 shows as 1 and needs no special care
    // here.
    return widgetFloat(owner, image, end, duration, [](UiImage& i) { return i.fillAmount(); },
                       [](UiImage& i, float v) { i.setFillAmount(v); });
}

Tween anchorPos(Component& owner, UiRect& rect, const Vec2& end, float duration) {
    // Written out because widgetFloat handles single floats; the handle follows the same pattern.
    Weak<UiRect> h(&rect);
    return to(
               owner,
               [h]() {
                   const UiRect* r = h.get();
                   // A missing rect reads as zero, which does no harm because the setter then
                   // writes nothing.
                   return r ? r->anchoredPosition : Vec2(0.f);
               },
               [h](const Vec2& v) {
                   if (UiRect* r = h.get()) r->anchoredPosition = v;
               },
               end, duration)
        .target(rect.gameObject());
}

Tween anchorPosX(Component& owner, UiRect& rect, float end, float duration) {
    // Only x is read and written, so this can run beside anchorPosY on the same rect. anchorPos
    // writes both axes and would compete with either.
    return widgetFloat(owner, rect, end, duration, [](UiRect& r) { return r.anchoredPosition.x; },
                       [](UiRect& r, float v) { r.anchoredPosition.x = v; });
}

Tween anchorPosY(Component& owner, UiRect& rect, float end, float duration) {
    // Layout y grows upwards, so a larger end value moves the widget up the screen.
    return widgetFloat(owner, rect, end, duration, [](UiRect& r) { return r.anchoredPosition.y; },
                       [](UiRect& r, float v) { r.anchoredPosition.y = v; });
}

Tween shakeAnchorPos(Component& owner, UiRect& rect, float duration, const Vec2& strength, int vibrato,
                     float randomness, bool snapping, bool fadeOut) {
    // The shake works on anchoredPosition itself, so another tween or code that writes the
    // position meanwhile competes with it.
    Weak<UiRect> h(&rect);
    return shake(
               owner,
               [h]() {
                   const UiRect* r = h.get();
                   return r ? r->anchoredPosition : Vec2(0.f);
               },
               [h](const Vec2& v) {
                   if (UiRect* r = h.get()) r->anchoredPosition = v;
               },
               duration, strength, vibrato, randomness, snapping, fadeOut)
        .target(rect.gameObject());
}

Tween scrollHorizontal(Component& owner, UiScrollView& view, float end, float duration) {
    // Each step goes through the view's setter, which measures view and content afresh, so a
    // content rect that changes size during the tween is still placed correctly.
    return widgetFloat(owner, view, end, duration,
                       [](UiScrollView& v) { return v.horizontalNormalizedPosition(); },
                       [](UiScrollView& v, float x) { v.setHorizontalNormalizedPosition(x); });
}

}  // namespace lr::tween
