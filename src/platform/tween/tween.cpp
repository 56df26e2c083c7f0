/*
 * Turns game calls into records of the tween system and lets handles adjust them afterwards. The
 * functions in namespace tween pick a getter, a setter and a kind, then go through startTween or
 * startShake, which create a record and fill its hot, warm and cold parts. Handle methods look
 * their record up again on each call, so a handle to a finished tween changes nothing and chained
 * calls still work. Starting a tween or sequence creates the system on demand; the other calls
 * only use one that exists.
 */
#include "platform/tween/tween.h"

#include "platform/core/log.h"
#include "platform/tween/detail/tween_system.h"

#include <algorithm>
#include <cmath>

namespace lr {
namespace {

using detail::TweenKind;
using detail::TweenRec;

// The usual back-easing overshoot: about 10 % past the end.
constexpr float kBack = 1.70158f;

// The system and record a handle names, while the tween is alive.
struct Found {
    TweenSystem* sys = nullptr;
    std::uint32_t i = detail::kNoTween;
    explicit operator bool() const { return sys != nullptr; }
    TweenRec* operator->() const { return &sys->rec(i); }
    detail::TweenCold& cold() const { return sys->cold(i); }
};

// Asks for the existing system instead of get(), so using an old handle never creates one. An
// empty Found covers both a missing system and a tween that is done, and callers test it before
// going through the arrow, which would otherwise follow a null sys.
Found live(const Tween& t) {
    TweenSystem* s = TweenSystem::live();
    if (!s) return {};
    const std::uint32_t i = s->find(t);
    if (i == detail::kNoTween) return {};
    return {s, i};
}

// Infinities are replaced as well as NaN, each with a warning.
float finiteOr(float v, float fallback, const char* what) {
    if (std::isfinite(v)) return v;
    Log::warning("Tween {} {} is not a number; using {}", what, v, fallback);
    return fallback;
}

}  // namespace

// Input is clamped to 0..1, but the back eases leave that range on output: OutBack at 0.5 has u =
// -0.5 and gives about 1.088, and InBack at 0.5 gives about -0.088. Setters must accept values
// beyond the end points.
float evaluateEase(Ease e, float t) {
    t = std::clamp(t, 0.f, 1.f);
    switch (e) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2.f - t);
        // The halves meet at t = 0.5, where both formulas give 0.5; at 0.75 the second gives 1 - 2
        // * 0.0625 = 0.875.
        case Ease::InOutQuad: return t < 0.5f ? 2.f * t * t : 1.f - 2.f * (1.f - t) * (1.f - t);
        case Ease::InOutSine: return 0.5f - 0.5f * std::cos(glm::pi<float>() * t);
        case Ease::OutCubic: {
            const float u = 1.f - t;
            return 1.f - u * u * u;
        }
        case Ease::InBack: return t * t * ((kBack + 1.f) * t - kBack);
        case Ease::OutBack: {
            const float u = t - 1.f;
            return 1.f + u * u * ((kBack + 1.f) * u + kBack);
        }
    }
    // An ease value with no case above runs as linear.
    return t;
}

// ---- Tween handle ----

Tween& Tween::ease(Ease e) {
    if (auto r = live(*this)) r->ease = e;
    return *this;
}

Tween& Tween::delay(float seconds) {
    if (auto r = live(*this)) {
        // Written as a negated comparison so that NaN fails it too; isfinite then catches positive
        // infinity.
        if (!(seconds >= 0) || !std::isfinite(seconds)) {
            Log::warning("Tween delay {} is not a length of time; using 0", seconds);
            seconds = 0;
        }
        // Once the tween has left Waiting its delay is over, so a late call leaves the record
        // alone.
        if (r->state == detail::TweenState::Waiting) r->delay = seconds;
    }
    return *this;
}

Tween& Tween::realTime(bool on) {
    if (auto r = live(*this)) r->realTime = on;
    return *this;
}

Tween& Tween::target(Object& o) {
    if (auto r = live(*this)) {
        r->hasTarget = true;
        // Slot and generation are kept instead of a pointer, so a destroyed object can be told
        // from a later one that reuses its slot. A second call replaces the first target.
        r.sys->warm(r.i).targetSlot = o.slotIndex();
        r.sys->warm(r.i).targetGen = o.slotGeneration();
    }
    return *this;
}

void Tween::setOnComplete(detail::TweenCallback f) {
    if (auto r = live(*this)) r.cold().onComplete = std::move(f);
}

void Tween::setOnUpdate(detail::TweenCallback f) {
    if (auto r = live(*this)) {
        // The flag sits in the hot record and must be read before f is moved from, as the move may
        // leave it empty. Passing an empty callback clears the flag.
        r->hasOnUpdate = static_cast<bool>(f);
        r.cold().onUpdate = std::move(f);
    }
}

void Tween::kill(bool complete) {
    if (auto r = live(*this)) r.sys->kill(r.i, complete);
}

bool Tween::isActive() const { return static_cast<bool>(live(*this)); }

bool Tween::isPlaying() const {
    const auto r = live(*this);
    // A tween still in its delay, or waiting for its turn in a sequence, is active but not
    // playing.
    return r && r->state == detail::TweenState::Running;
}

float Tween::duration() const {
    const auto r = live(*this);
    return r ? r.sys->warm(r.i).duration : 0.f;
}

// ---- Sequence ----

Sequence& Sequence::append(Tween t) {
    // append, join and insert differ only in the two flags and the time handed to place(); only
    // insert's time carries a caller's value.
    if (auto r = live(*this)) r.sys->place(r.i, t, 0, false, false);
    return *this;
}

Sequence& Sequence::join(Tween t) {
    if (auto r = live(*this)) r.sys->place(r.i, t, 0, true, false);
    return *this;
}

Sequence& Sequence::insert(float atSeconds, Tween t) {
    if (auto r = live(*this)) r.sys->place(r.i, t, atSeconds, false, true);
    return *this;
}

Sequence& Sequence::appendInterval(float seconds) {
    if (auto r = live(*this)) {
        if (!(seconds >= 0) || !std::isfinite(seconds)) {
            Log::warning("Sequence interval {} is not a length of time; using 0", seconds);
            seconds = 0;
        }
        // An interval adds no item, only length: a sequence of 1 s becomes 1.5 s after an interval
        // of 0.5.
        r.sys->warm(r.i).duration += seconds;
    }
    return *this;
}

void Sequence::addCallback(detail::TweenCallback f) {
    if (auto r = live(*this)) r.sys->addCallback(r.i, std::move(f));
}

// ---- Starting ----

namespace detail {

// Fills a newly created record before the handle is returned, so the caller can still chain ease,
// delay and the rest onto it. The getter is stored here, not called.
Tween startTween(Component& owner, Object* target, TweenKind kind, const Vec4& end,
                 float duration, TweenGetter get, TweenSetter set, bool isFloat) {
    TweenSystem& sys = TweenSystem::get();
    Tween t = sys.create(owner, kind, duration);
    const std::uint32_t i = sys.find(t);
    TweenRec& r = sys.rec(i);
    Vec4& to = sys.warm(i).to;
    // Each component is checked by itself: (NaN, 2, 0, 0) becomes (0, 2, 0, 0).
    to = Vec4(finiteOr(end.x, 0, "end x"), finiteOr(end.y, 0, "end y"),
              finiteOr(end.z, 0, "end z"), finiteOr(end.w, 0, "end w"));
    // Copies the end's x into the hot record, where one-float tweens keep their ends, sparing them
    // a read of the warm one.
    r.to1 = to.x;
    // Other kinds need the whole vector, so the one-float path is refused to them whatever the
    // caller asked for.
    r.isFloat = isFloat && kind == TweenKind::Value;
    sys.cold(i).get = std::move(get);
    sys.setSetter(i, std::move(set));
    if (target) t.target(*target);
    return t;
}

Tween startShake(Component& owner, Object* target, TweenKind kind, float duration,
                 const ShakeParams& p, TweenGetter get, TweenSetter set) {
    // The end value is zero because a shake moves by offsets from its start value, not towards an
    // end.
    Tween t = startTween(owner, target, kind, Vec4(0), duration, std::move(get), std::move(set));
    TweenSystem& sys = *TweenSystem::live();
    const std::uint32_t i = sys.find(t);
    // Read back from the record so the move count below matches the length the system stored.
    const float length = sys.warm(i).duration;
    auto& s = sys.cold(i).shake;
    s.strength = Vec3(finiteOr(p.strength.x, 0, "shake strength x"),
                      finiteOr(p.strength.y, 0, "shake strength y"),
                      finiteOr(p.strength.z, 0, "shake strength z"));
    int vibrato = p.vibrato;
    if (vibrato < 1) {
        Log::warning("Shake vibrato {} is below 1; using 1", vibrato);
        vibrato = 1;
    }
    // The finite check has to come first, since clamp would let NaN through. An angle of 200
    // becomes 180.
    s.randomness = std::clamp(finiteOr(p.randomness, 0, "shake randomness"), 0.f, 180.f);
    s.snapping = p.snapping;
    s.fadeOut = p.fadeOut;
    // At least out and back, however short.
    s.moves = std::max(2, static_cast<int>(std::lround(static_cast<double>(vibrato) * length)));
    return t;
}

}  // namespace detail

namespace tween {
namespace {

// Names the transform's own game object as the target, which ties the tween to that object as well
// as to its owner.
template <class G, class S>
Tween onTransform(Component& owner, Transform& t, TweenKind kind, const Vec4& end,
                  float duration, G&& get, S&& set, bool isFloat = false) {
    return detail::startTween(owner, &t.gameObject(), kind, end, duration,
                              detail::TweenGetter(std::forward<G>(get)),
                              detail::TweenSetter(std::forward<S>(set)), isFloat);
}

// The animated number travels in x whichever axis it drives. The setter reads the current position
// again and replaces one component, so with axis 1 and value 5, (1, 2, 3) becomes (1, 5, 3).
// Tweens on different axes of one transform can therefore run together without undoing each other.
Tween axisTween(Component& owner, Transform& t, float end, float duration, int axis,
                bool world) {
    auto* tr = &t;
    if (world) {
        return onTransform(
            owner, t, TweenKind::Value, Vec4(end, 0, 0, 0), duration,
            [tr, axis] { return Vec4(tr->position()[axis], 0, 0, 0); },
            [tr, axis](const Vec4& v) {
                Vec3 p = tr->position();
                p[axis] = v.x;
                tr->setPosition(p);
            },
            true);
    }
    return onTransform(
        owner, t, TweenKind::Value, Vec4(end, 0, 0, 0), duration,
        [tr, axis] { return Vec4(tr->localPosition()[axis], 0, 0, 0); },
        [tr, axis](const Vec4& v) {
            Vec3 p = tr->localPosition();
            p[axis] = v.x;
            tr->setLocalPosition(p);
        },
        true);
}

// Works like axisTween, on the local scale: the other two components are read afresh at each write
// and kept.
Tween scaleAxis(Component& owner, Transform& t, float end, float duration, int axis) {
    auto* tr = &t;
    return onTransform(
        owner, t, TweenKind::Value, Vec4(end, 0, 0, 0), duration,
        [tr, axis] { return Vec4(tr->localScale()[axis], 0, 0, 0); },
        [tr, axis](const Vec4& v) {
            Vec3 s = tr->localScale();
            s[axis] = v.x;
            tr->setLocalScale(s);
        },
        true);
}

}  // namespace

// With no getter, setter or target, nothing is written; the tween only measures time for its
// callbacks.
Tween timer(Component& owner, float duration) {
    return detail::startTween(owner, nullptr, TweenKind::Value, Vec4(0), duration, nullptr, nullptr);
}

Tween move(Component& owner, Transform& t, const Vec3& end, float duration) {
    auto* tr = &t;
    return onTransform(
        owner, t, TweenKind::Value, Vec4(end, 0), duration,
        [tr] { return Vec4(tr->position(), 0); },
        [tr](const Vec4& v) { tr->setPosition(Vec3(v)); });
}
Tween moveX(Component& owner, Transform& t, float end, float duration) {
    return axisTween(owner, t, end, duration, 0, true);
}
Tween moveY(Component& owner, Transform& t, float end, float duration) {
    return axisTween(owner, t, end, duration, 1, true);
}
Tween moveZ(Component& owner, Transform& t, float end, float duration) {
    return axisTween(owner, t, end, duration, 2, true);
}

Tween localMove(Component& owner, Transform& t, const Vec3& end, float duration) {
    auto* tr = &t;
    return onTransform(
        owner, t, TweenKind::Value, Vec4(end, 0), duration,
        [tr] { return Vec4(tr->localPosition(), 0); },
        [tr](const Vec4& v) { tr->setLocalPosition(Vec3(v)); });
}
Tween localMoveX(Component& owner, Transform& t, float end, float duration) {
    return axisTween(owner, t, end, duration, 0, false);
}
Tween localMoveY(Component& owner, Transform& t, float end, float duration) {
    return axisTween(owner, t, end, duration, 1, false);
}
Tween localMoveZ(Component& owner, Transform& t, float end, float duration) {
    return axisTween(owner, t, end, duration, 2, false);
}

Tween rotate(Component& owner, Transform& t, const Vec3& endDegrees, float duration) {
    auto* tr = &t;
    // Uses the Angles kind, not Value, so the system can tell degrees from plain numbers; the
    // setter receives Euler angles.
    return onTransform(
        owner, t, TweenKind::Angles, Vec4(endDegrees, 0), duration,
        [tr] { return Vec4(tr->eulerAngles(), 0); },
        [tr](const Vec4& v) { tr->setEulerAngles(Vec3(v)); });
}

Tween localRotate(Component& owner, Transform& t, const Vec3& endDegrees, float duration) {
    auto* tr = &t;
    return onTransform(
        owner, t, TweenKind::Angles, Vec4(endDegrees, 0), duration,
        [tr] { return Vec4(tr->localEulerAngles(), 0); },
        [tr](const Vec4& v) { tr->setLocalEulerAngles(Vec3(v)); });
}

Tween scale(Component& owner, Transform& t, const Vec3& end, float duration) {
    auto* tr = &t;
    return onTransform(
        owner, t, TweenKind::Value, Vec4(end, 0), duration,
        [tr] { return Vec4(tr->localScale(), 0); },
        [tr](const Vec4& v) { tr->setLocalScale(Vec3(v)); });
}
Tween scale(Component& owner, Transform& t, float end, float duration) {
    // One number drives all three axes: 0.5 ends at (0.5, 0.5, 0.5), even if the start scale was
    // uneven.
    return scale(owner, t, Vec3(end), duration);
}
Tween scaleX(Component& owner, Transform& t, float end, float duration) {
    return scaleAxis(owner, t, end, duration, 0);
}
Tween scaleY(Component& owner, Transform& t, float end, float duration) {
    return scaleAxis(owner, t, end, duration, 1);
}
Tween scaleZ(Component& owner, Transform& t, float end, float duration) {
    return scaleAxis(owner, t, end, duration, 2);
}

Tween shakePosition(Component& owner, Transform& t, float duration, const Vec3& strength,
                    int vibrato, float randomness, bool snapping, bool fadeOut) {
    auto* tr = &t;
    // Shakes the local position, so a moving parent still carries the object along. The braced
    // values fill ShakeParams by position and must keep its field order.
    return detail::startShake(
        owner, &t.gameObject(), TweenKind::Shake3, duration,
        {strength, vibrato, randomness, snapping, fadeOut},
        [tr] { return Vec4(tr->localPosition(), 0); },
        [tr](const Vec4& v) { tr->setLocalPosition(Vec3(v)); });
}
Tween shakePosition(Component& owner, Transform& t, float duration, float strength,
                    int vibrato, float randomness, bool snapping, bool fadeOut) {
    // The single strength applies to z as well as x and y.
    return shakePosition(owner, t, duration, Vec3(strength), vibrato, randomness, snapping, fadeOut);
}

Sequence sequence(Component& owner) {
    // Starts at length 0 and grows as items and intervals are added; it has no target, getter or
    // setter of its own.
    return Sequence(TweenSystem::get().create(owner, TweenKind::Sequence, 0));
}

void killAll(const Component& owner) {
    // Without a system there are no tweens to kill, so none is created.
    if (auto* s = TweenSystem::live()) s->killAll(owner);
}

std::size_t liveCount() {
    auto* s = TweenSystem::live();
    return s ? s->liveCount() : 0;
}

}  // namespace tween
}  // namespace lr
