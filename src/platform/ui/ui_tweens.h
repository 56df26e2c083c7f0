#pragma once
// Tweens of UI widgets, built on the tween library's getter/setter tweens. Each belongs
// to `owner` and also dies (without completion) with the widget's object; a widget
// component removed on its own leaves its tween writing nothing. Durations are seconds
// on the tween's clock (scaled unless marked real).
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"

namespace lr::tween {

/// Alpha of an image's colour.
Tween fade(Component& owner, UiImage& image, float endAlpha, float duration);
/// Alpha of a text's colour.
Tween fade(Component& owner, UiText& text, float endAlpha, float duration);
/// Fill amount (0..1; values past the ends, as an overshooting ease gives, are clamped).
Tween fillAmount(Component& owner, UiImage& image, float end, float duration);
/// Anchored position, both axes or one.
Tween anchorPos(Component& owner, UiRect& rect, const Vec2& end, float duration);
Tween anchorPosX(Component& owner, UiRect& rect, float end, float duration);
Tween anchorPosY(Component& owner, UiRect& rect, float end, float duration);
/// Shakes the anchored position around where it is; ends exactly there.
Tween shakeAnchorPos(Component& owner, UiRect& rect, float duration, const Vec2& strength,
                     int vibrato = 10, float randomness = 90, bool snapping = false,
                     bool fadeOut = true);
/// A scroll view's horizontal normalised position.
Tween scrollHorizontal(Component& owner, UiScrollView& view, float end, float duration);

}  // namespace lr::tween
