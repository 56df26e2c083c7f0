// The widgets' own state: roots, text fitting, fill, tint, slider value, scrolling.
#include "platform/core/log.h"
#include "platform/ui/detail/ui_system.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace lr {
namespace detail {

UiSystem& uiSystem() { return Engine::current().system<UiSystem>(); }

// Prunes roots whose object is gone, then rebuilds sorted_ from the roots that can be used now:
// enabled, active in the hierarchy and not about to be destroyed. The result is a reference to
// that one shared vector, so the next call overwrites what an earlier caller still holds. Roots
// with equal sortOrder keep their order in roots_.
const std::vector<UiRoot*>& UiSystem::sortedRoots() {
    std::erase_if(roots_, [](const Weak<UiRoot>& w) { return !w; });
    sorted_.clear();
    for (const Weak<UiRoot>& w : roots_) {
        UiRoot* r = w.get();
        if (!r) continue;
        const Object& o = r->gameObject();
        if (!r->enabled() || !o.activeInHierarchy() || o.destroyPending()) continue;
        sorted_.push_back(r);
    }
    // Insertion sort: stable, and unlike std::stable_sort it needs no scratch buffer, so a
    // warm frame allocates nothing. Screens have a handful of roots.
    for (std::size_t i = 1; i < sorted_.size(); ++i)
        for (std::size_t j = i; j > 0 && sorted_[j - 1]->sortOrder > sorted_[j]->sortOrder; --j)
            std::swap(sorted_[j - 1], sorted_[j]);
    return sorted_;
}

}  // namespace detail

// Nothing has to take the root out again: the system holds it weakly and sortedRoots() drops it
// once it is dead.
UiRoot::UiRoot() { detail::uiSystem().addRoot(this); }

namespace {

// A rough width of typical glyphs; the renderer measures for real.
constexpr float kGlyphWidth = 0.55f;
constexpr float kLineHeight = 1.2f;

}  // namespace

// Best fit only ever shrinks: it starts from fontSize and takes the smaller of what the longest
// line allows across and what all the lines allow down. With fontSize 40 and one line of 10
// characters in a 110 x 60 box, the width allows 110 / (10 x 0.55) = 20 and the height 60 / 1.2 =
// 50, so the result is 20.
float UiText::resolvedFontSize() const {
    if (!bestFit) return fontSize;
    std::size_t lines = 1, longest = 0, cur = 0;
    for (unsigned char ch : text) {
        if (ch == '\n') {
            ++lines;
            cur = 0;
            continue;
        }
        // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so an accented letter
        // of two bytes counts once.
        if ((ch & 0xC0) != 0x80) longest = std::max(longest, ++cur);  // count code points
    }
    // Text without a rect is fitted to the whole reference screen.
    const Vec2 box = getComponent<UiRect>() ? getComponent<UiRect>()->size() : Vec2(kRefWidth, Screen::refHeight());
    float size = fontSize;
    if (longest > 0) size = std::min(size, box.x / (static_cast<float>(longest) * kGlyphWidth));
    size = std::min(size, box.y / (static_cast<float>(lines) * kLineHeight));
    // The floor is capped at fontSize, so a bestFitMinSize above it cannot enlarge the text. At
    // the floor the text may be larger than its box.
    return std::max(std::min(bestFitMinSize, fontSize), size);
}

void UiImage::setFillAmount(float f) {
    // std::clamp hands NaN straight back, so it has to be caught before the clamp. Infinities of
    // either sign also become 1.
    if (!std::isfinite(f)) {
        Log::warning("UI: fill amount of '{}' is {}; using 1", gameObject().name, f);
        f = 1.f;
    }
    // Overshoot (an out-back ease, a timer a frame past its end) is ordinary: clamp quietly.
    fill_ = std::clamp(f, 0.f, 1.f);
}

Rgba UiButton::currentTint() const {
    // Disabled wins over pressed, so a button switched off while held shows disabledColor at once.
    if (!interactable || !enabled()) return disabledColor;
    return pressed_ ? pressedColor : normalColor;
}

float UiSlider::clampValue(float v) const {
    if (!std::isfinite(v)) {
        Log::warning("UI: slider '{}' value {} is not a number; using {}", gameObject().name, v, min_);
        v = min_;
    }
    v = std::clamp(v, min_, max_);
    if (wholeNumbers) v = std::round(v);
    return v;
}

// The comparison uses the clamped value, so pushing past an end the slider already rests on is no
// change: in a range of 0..1 at value 1, setValue(3) fires nothing. value_ is stored before the
// event, so listeners that read the slider see the new value.
void UiSlider::assign(float v, bool notify) {
    const float next = clampValue(v);
    if (next == value_) return;
    value_ = next;
    if (notify) onValueChanged.invoke(value_);
}

void UiSlider::setValue(float v) { assign(v, true); }
void UiSlider::setValueWithoutNotify(float v) { assign(v, false); }

void UiSlider::setRange(float minValue, float maxValue) {
    // The finite checks are needed beside the order check because a comparison with NaN is false.
    // Equal bounds are accepted.
    if (!std::isfinite(minValue) || !std::isfinite(maxValue) || maxValue < minValue) {
        Log::warning("UI: slider '{}' range {}..{} is invalid; keeping {}..{}", gameObject().name, minValue,
                     maxValue, min_, max_);
        return;
    }
    min_ = minValue;
    max_ = maxValue;
    // Fits the old value to the new bounds, which must be stored first because clampValue() reads
    // them. A value of 8 becomes 5 when 0..10 shrinks to 0..5, and listeners hear of it.
    assign(value_, true);
}

// A range of no width reads as 0 instead of dividing by zero.
float UiSlider::normalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.f; }

void UiSlider::setNormalizedValue(float t) {
    if (!std::isfinite(t)) t = 0.f;
    setValue(min_ + std::clamp(t, 0.f, 1.f) * (max_ - min_));
}

void UiScrollView::setHorizontalNormalizedPosition(float p) {
    if (!std::isfinite(p)) {
        Log::warning("UI: scroll position of '{}' is {}; using 0", gameObject().name, p);
        p = 0.f;
    }
    // Stored before the content is looked up, so the position is kept even when there is nothing
    // to move.
    position_ = std::clamp(p, 0.f, 1.f);
    UiRect* c = content.get();
    if (!c) return;
    const detail::UiResolved view = detail::uiResolve(gameObject());
    const detail::UiResolved cont = detail::uiResolve(c->gameObject());
    const Vec4 vr = detail::uiToScreen(view.toRoot, view.layout);
    const Vec4 cr = detail::uiToScreen(cont.toRoot, cont.layout);
    // How much wider the content is than the view; content that fits gives 0 and stays lined up
    // with the view's x at every position.
    const float range = std::max(0.f, cr.z - vr.z);
    // The move is measured from where the content stands now, so its anchors need no special
    // handling. With the view at x 100 and width 400, content at x 100 and width 1000, and
    // position 0.5, the range is 600, the target x is -200 and the shift is -300.
    const float shift = (vr.x - position_ * range) - cr.x;
    // A collapsed frame cannot be scrolled; the position is kept for when it opens.
    if (cont.frameScale.x == 0.f) return;
    // The shift is in screen units and anchoredPosition in the frame's own, so a frame scale of
    // 0.5 turns -300 into -600.
    c->anchoredPosition.x += shift / cont.frameScale.x;
}

std::string_view tapRefusalName(TapRefusal r) {
    switch (r) {
        case TapRefusal::None: return "None";
        case TapRefusal::Inactive: return "Inactive";
        case TapRefusal::NotInteractable: return "NotInteractable";
        case TapRefusal::ZeroScale: return "ZeroScale";
        case TapRefusal::RootInputOff: return "RootInputOff";
        case TapRefusal::Covered: return "Covered";
        case TapRefusal::NotAButton: return "NotAButton";
    }
    // The switch has no default, which lets a compiler warn of an unhandled value; where asserts
    // are compiled out the caller gets "?".
    assert(false && "tapRefusalName: a TapRefusal without a name");
    return "?";
}

}  // namespace lr
