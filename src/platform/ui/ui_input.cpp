// Touch input: refusals, press/release/click, and pointer routing by hit test.
#include "platform/ui/detail/ui_system.h"

#include <algorithm>

namespace lr {
namespace {

// Ancestors are walked for destroyPending because an object queued for destruction may still be
// active, and a touch on its children has to be refused as well.
bool goneOrInactive(const Object& o) {
    if (!o.activeInHierarchy()) return true;
    for (const Object* p = &o; p; p = p->parent())
        if (p->destroyPending()) return true;
    return false;
}

// The nearest root wins, so a widget inside a nested root obeys that root's input switch and not
// the outer one's.
UiRoot* rootOf(const Object& o) {
    for (const Object* p = &o; p; p = p->parent())
        if (UiRoot* r = p->getComponent<UiRoot>()) return r;
    return nullptr;
}

bool underCoverExemption(const Object& o, const detail::UiSystem& sys) {
    // The exempt root is held weakly: once it is destroyed, get() yields null and the exemption
    // lapses.
    const Object* exempt = sys.coverExempt.get();
    if (!exempt) return false;
    for (const Object* p = &o; p; p = p->parent())
        if (p == exempt) return true;
    return false;
}

// Whether a finger can reach the object at all, before asking what it is.
TapRefusal reach(const Object& o) {
    // The order decides which refusal is reported when several apply, and must match the one
    // documented for TapRefusal.
    if (goneOrInactive(o)) return TapRefusal::Inactive;
    if (uiZeroScale(o)) return TapRefusal::ZeroScale;
    // An object with no root above it passes this test.
    if (const UiRoot* r = rootOf(o); r && (!r->inputEnabled || !r->enabled())) return TapRefusal::RootInputOff;
    const auto& sys = detail::uiSystem();
    // The cover callback comes last, so it does not run for exempt objects or for those already
    // refused.
    if (sys.cover && !underCoverExemption(o, sys) && sys.cover()) return TapRefusal::Covered;
    return TapRefusal::None;
}

// The slider's counterpart of canTouch, which would answer NotAButton for an object that has only
// a slider.
TapRefusal sliderRefusal(const Object& o, const UiSlider& s) {
    if (TapRefusal r = reach(o); r != TapRefusal::None) return r;
    return s.interactable && s.enabled() ? TapRefusal::None : TapRefusal::NotInteractable;
}

// Images and texts count only when raycastTarget is set, while a button, slider or scroll view
// counts even with no image to show.
bool isHitTarget(const Object& o) {
    if (const UiImage* i = o.getComponent<UiImage>(); i && i->raycastTarget) return true;
    if (const UiText* t = o.getComponent<UiText>(); t && t->raycastTarget) return true;
    return o.getComponent<UiButton>() || o.getComponent<UiSlider>() || o.getComponent<UiScrollView>();
}

// Right and bottom edges are excluded, so touching neighbours never share a point: with rects at x
// 0 and x 100, both 100 wide, x = 100 belongs to the second. An empty rect holds nothing.
bool contains(const Vec4& r, Vec2 p) { return p.x >= r.x && p.x < r.x + r.z && p.y >= r.y && p.y < r.y + r.w; }

// Depth-first in draw order; the last object hit is the topmost.
void hitWalk(const Object& o, const detail::UiResolved& parent, bool top, Vec2 p, const Object*& best) {
    // Testing the object's own destroyPending is enough on the way down, since returning here cuts
    // off the whole subtree.
    if (!o.activeInHierarchy() || o.destroyPending()) return;
    if (!top && o.getComponent<UiRoot>()) return;  // a nested root is a root of its own
    const detail::UiResolved here = detail::uiStep(o, parent);
    if (here.collapsed) return;
    if (o.getComponent<UiRect>() && isHitTarget(o) && contains(detail::uiToScreen(here.toRoot, here.layout), p))
        best = &o;
    // Children are visited even when the point misses this rect, because a child may be laid out
    // beyond its parent's bounds.
    for (const Object* ch : o.children()) hitWalk(*ch, here, false, p, best);
}

// Every hit target under o, in draw order (the reverse of the order a touch meets them).
void targetWalk(const Object& o, const detail::UiResolved& parent, bool top, std::vector<HitTargetRect>& out) {
    if (!o.activeInHierarchy() || o.destroyPending()) return;
    if (!top && o.getComponent<UiRoot>()) return;
    const detail::UiResolved here = detail::uiStep(o, parent);
    if (here.collapsed) return;
    // These conditions have to stay the same as in hitWalk, or hitTargets would disagree with
    // hitTest.
    if (o.getComponent<UiRect>() && isHitTarget(o))
        out.push_back({const_cast<Object*>(&o), nullptr, detail::uiToScreen(here.toRoot, here.layout)});
    for (const Object* ch : o.children()) targetWalk(*ch, here, false, out);
}

// The widget that handles a touch on `hit`: the nearest button or slider at or above it.
Object* handlerOf(const Object& hit) {
    for (const Object* p = &hit; p; p = p->parent()) {
        if (p->getComponent<UiButton>() || p->getComponent<UiSlider>()) return const_cast<Object*>(p);
        // The root's own object is tested before the walk stops, and a touch inside a nested root
        // never reaches a button outside it.
        if (p->getComponent<UiRoot>()) break;
    }
    return nullptr;
}

void dragSlider(UiSlider& s, Vec2 p) {
    const UiRect* rect = s.getComponent<UiRect>();
    if (!rect) return;
    const Vec4 r = rect->screenRect();
    // Guards the division below. With the rect at x 100 and 400 wide, a finger at x 300 gives 0.5;
    // one outside the rect gives a ratio below 0 or above 1, passed on as it is.
    if (r.z <= 0.f) return;
    s.setNormalizedValue((p.x - r.x) / r.z);
}

}  // namespace

TapRefusal UiInput::canTouch(const Object& o) {
    if (TapRefusal r = reach(o); r != TapRefusal::None) return r;
    const UiButton* b = o.getComponent<UiButton>();
    if (!b) return TapRefusal::NotAButton;
    return b->interactable && b->enabled() ? TapRefusal::None : TapRefusal::NotInteractable;
}

TapRefusal UiInput::press(Object& o) {
    const TapRefusal r = canTouch(o);
    if (r != TapRefusal::None) return r;
    UiButton* b = o.getComponent<UiButton>();
    if (!b) return TapRefusal::NotAButton;
    // Set before the handlers run, so that they see pressed() as true.
    b->pressed_ = true;
    b->onPress.invoke();
    return TapRefusal::None;
}

TapRefusal UiInput::release(Object& o) {
    // Judged before onRelease runs, so a handler that covers the screen or disables the button
    // does not cancel the click.
    const TapRefusal r = canTouch(o);
    UiButton* b = o.getComponent<UiButton>();
    if (!b) return r;
    const bool held = b->pressed_;
    // A held button goes on even when refused, which ends the hold with onRelease but no click.
    if (!held && r != TapRefusal::None) return r;
    b->pressed_ = false;
    // An onRelease handler may destroy the button, so the click goes through a weak handle and not
    // through b.
    Weak<UiButton> alive(b);
    b->onRelease.invoke();
    if (held && r == TapRefusal::None && alive) alive->onClick.invoke();
    return r;
}

TapRefusal UiInput::tap(Object& o) {
    const TapRefusal r = press(o);
    if (r != TapRefusal::None) return r;
    // release judges the button afresh: if an onPress handler disabled it, there is no click, yet
    // the tap still reports None.
    release(o);
    return TapRefusal::None;
}

PointerHit UiInput::hitTest(Vec2 p) {
    auto& sys = detail::uiSystem();
    const auto& roots = sys.sortedRoots();
    // Walks the ascending list backwards to meet the topmost root first. The first root with a hit
    // settles the result, even if that hit is then refused.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        const UiRoot* root = *it;
        // A root with input off lets the touch through to the roots below it.
        if (!root->inputEnabled) continue;
        const Object& ro = root->gameObject();
        const detail::UiResolved frame = ro.parent() ? detail::uiResolve(*ro.parent()) : detail::uiScreenFrame();
        const Object* best = nullptr;
        hitWalk(ro, frame, true, p, best);
        if (!best) continue;
        PointerHit hit;
        Object* handler = handlerOf(*best);
        hit.target = handler ? handler : const_cast<Object*>(best);
        if (!handler) {
            // A plain image still stops the touch and is reported as the target itself.
            hit.refusal = TapRefusal::NotAButton;
        } else if (const UiSlider* s = handler->getComponent<UiSlider>(); s && !handler->getComponent<UiButton>()) {
            hit.refusal = sliderRefusal(*handler, *s);
        } else {
            hit.refusal = canTouch(*handler);
        }
        return hit;
    }
    return {};
}

std::vector<HitTargetRect> UiInput::hitTargets() {
    std::vector<HitTargetRect> out;
    const auto& roots = detail::uiSystem().sortedRoots();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        const UiRoot* root = *it;
        if (!root->inputEnabled) continue;
        const Object& ro = root->gameObject();
        const detail::UiResolved frame = ro.parent() ? detail::uiResolve(*ro.parent()) : detail::uiScreenFrame();
        const std::size_t first = out.size();
        targetWalk(ro, frame, true, out);
        // Only this root's slice is reversed: widgets drawn A, B, C become C, B, A, behind those
        // of higher roots.
        std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
    }
    for (HitTargetRect& t : out) t.handler = handlerOf(*t.object);
    return out;
}

ListenerId UiInput::onPointer(std::function<void(PointerPhase, Vec2)> fn, const Entity* guard) {
    return detail::uiSystem().pointer.addListener(std::move(fn), guard);
}

void UiInput::removePointerListener(ListenerId token) { detail::uiSystem().pointer.removeListener(token); }

PointerHit UiInput::pointerDown(Vec2 p) {
    auto& sys = detail::uiSystem();
    PointerHit hit = hitTest(p);
    if (hit.target && hit.refusal == TapRefusal::None) {
        if (UiButton* b = hit.target->getComponent<UiButton>()) {
            // Stored before press, whose handlers may destroy the button.
            sys.pointerButton = b;
            press(*hit.target);
        } else if (UiSlider* s = hit.target->getComponent<UiSlider>()) {
            sys.pointerSlider = s;
            dragSlider(*s, p);
        }
    }
    sys.pointer.invoke(PointerPhase::Down, p);
    return hit;
}

void UiInput::pointerMove(Vec2 p) {
    auto& sys = detail::uiSystem();
    UiSlider* s = sys.pointerSlider.get();
    // A refused slider stays captured, so the drag resumes if the refusal ends before the finger
    // lifts.
    if (s && sliderRefusal(s->gameObject(), *s) == TapRefusal::None) dragSlider(*s, p);
    sys.pointer.invoke(PointerPhase::Move, p);
}

PointerHit UiInput::pointerUp(Vec2 p) {
    auto& sys = detail::uiSystem();
    // Both captures are cleared before any handler runs, so none of them sees a stale one.
    sys.pointerSlider.reset();
    UiButton* b = sys.pointerButton.get();
    sys.pointerButton.reset();
    PointerHit hit = hitTest(p);
    // Sliding onto a child of the button still counts as being on it, since hitTest reports the
    // handler. Released over another button, the first gets onRelease and the second gets nothing,
    // though the returned hit names it.
    if (b && hit.target == &b->gameObject()) {
        hit.refusal = release(b->gameObject());
    } else if (b && b->pressed_) {
        // Slid off the button: the hold ends, but it is not a click.
        b->pressed_ = false;
        b->onRelease.invoke();
    }
    sys.pointer.invoke(PointerPhase::Up, p);
    return hit;
}

void UiInput::setCoverCheck(std::function<bool()> covered) { detail::uiSystem().cover = std::move(covered); }

void UiInput::setCoverExemptRoot(Weak<Object> root) { detail::uiSystem().coverExempt = root; }

}  // namespace lr
