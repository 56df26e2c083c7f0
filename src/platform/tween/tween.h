#pragma once
// Value tweens, sequences, easings and shakes.
//
//   tween::localMoveX(*this, transform(), x + 2.f, 0.25f).ease(Ease::OutBack)
//       .onComplete([this] { canMove = true; });
//   auto s = tween::sequence(*this);
//   s.append(tween::localRotate(*this, t, {270, 180, 0}, 0.5f))
//    .append(tween::localRotate(*this, t, {270, 360, 0}, 0.5f));
//
// Contracts every tween keeps:
//  - It belongs to the component that starts it (its owner) and, for transform helpers,
//    to the transform's object (its target). When either is destroyed (or its scene
//    unloads) the tween dies without its completion. An inactive target keeps tweening.
//  - It advances in the engine's afterRoutines phase (after routines, before
//    lateUpdate) by the frame's scaled delta, or by the real delta when marked real.
//    Started before that phase it advances in the same frame; started later (or by a
//    tween callback) it first advances in the next frame.
//  - Nothing completes inside the call that starts it: a 0 s tween completes at its
//    first tween update.
//  - It reads its start value when its turn begins (after its delay; in a sequence,
//    when the sequence reaches it), and lasts its full duration even when start equals
//    end. Two tweens on one property both run; the one started later writes last.
//  - Callbacks may start and kill tweens; structural changes wait for the update's end.
//  - Starting and running tweens allocates nothing once the pools have grown; captures
//    live in inline buffers, 32 bytes for setters and 48 for getters and callbacks (a
//    bigger capture fails to compile: capture pointers, not whole objects).
//  - The default easing is linear.
#include "platform/core/object.h"
#include "platform/core/rgba.h"
#include "platform/tween/detail/inplace_function.h"

#include <cstdint>
#include <type_traits>
#include <utility>

namespace lr {

enum class Ease : std::uint8_t {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InOutSine,
    OutCubic,
    InBack,   // pulls back below the start before leaving
    OutBack,  // overshoots the end, then settles
};

/// The eased fraction for t in [0, 1]; 0 -> 0 and 1 -> 1 for every curve.
float evaluateEase(Ease e, float t);

namespace detail {
using TweenGetter = InplaceFunction<Vec4()>;
using TweenSetter = InplaceFunction<void(const Vec4&), 32>;  // kept beside the hot state
using TweenCallback = InplaceFunction<void()>;
enum class TweenKind : std::uint8_t { Value, Angles, Shake2, Shake3, Sequence, Callback };
struct ShakeParams {
    Vec3 strength{1};
    int vibrato = 10;
    float randomness = 90;
    bool snapping = false;
    bool fadeOut = true;
};
}  // namespace detail

/// A handle to a running tween or sequence. Copy freely; once the tween has completed
/// or been killed (or its engine is gone) every call on it does nothing.
class Tween {
public:
    Tween() = default;

    Tween& ease(Ease e);
    /// Seconds (on the tween's clock) before it starts and reads its start value.
    Tween& delay(float seconds);
    /// Advances on the real (unscaled) clock instead of the scaled one.
    Tween& realTime(bool on = true);
    /// Also dies (without completion) when this object is destroyed.
    Tween& target(Object& o);

    /// Runs once when the tween ends normally (not when killed or orphaned).
    template <class F>
    Tween& onComplete(F&& f) {
        setOnComplete(detail::TweenCallback(std::forward<F>(f)));
        return *this;
    }
    /// Runs after every update that wrote a value, the last one included.
    template <class F>
    Tween& onUpdate(F&& f) {
        setOnUpdate(detail::TweenCallback(std::forward<F>(f)));
        return *this;
    }

    /// Stops the tween; with complete it first jumps to the end and runs onComplete.
    void kill(bool complete = false);
    /// True until the tween completes or is killed.
    bool isActive() const;
    /// Active and past its delay (a sequence child: its turn has come).
    bool isPlaying() const;
    /// Seconds of its own length, delay excluded (a sequence: its whole length).
    float duration() const;
    explicit operator bool() const { return isActive(); }
    bool operator==(const Tween&) const = default;

protected:
    friend class TweenSystem;
    Tween(std::uint32_t index, std::uint32_t gen, std::uint32_t serial)
        : index_(index), gen_(gen), serial_(serial) {}
    void setOnComplete(detail::TweenCallback f);
    void setOnUpdate(detail::TweenCallback f);

    std::uint32_t index_ = 0;
    std::uint32_t gen_ = 0;
    std::uint32_t serial_ = 0;  // which tween system made it; 0 never matches
};

class Sequence;
namespace tween {
Sequence sequence(Component& owner);
}

/// Tweens laid out on one timeline. Items take their start values when reached.
class Sequence : public Tween {
public:
    Sequence() = default;

    /// Places t after everything already in the sequence.
    Sequence& append(Tween t);
    /// Places t at the start of the item appended (or inserted) last.
    Sequence& join(Tween t);
    /// Places t at `atSeconds` from the sequence's start.
    Sequence& insert(float atSeconds, Tween t);
    /// Leaves `seconds` of nothing after everything so far.
    Sequence& appendInterval(float seconds);
    /// Runs f when the sequence reaches the end of everything appended so far.
    template <class F>
    Sequence& appendCallback(F&& f) {
        addCallback(detail::TweenCallback(std::forward<F>(f)));
        return *this;
    }

private:
    friend class TweenSystem;
    friend Sequence tween::sequence(Component& owner);
    using Tween::Tween;
    explicit Sequence(const Tween& t) : Tween(t) {}
    void addCallback(detail::TweenCallback f);
};

namespace detail {
// isFloat: the value is one float (only .x of the Vec4s matters).
Tween startTween(Component& owner, Object* target, TweenKind kind, const Vec4& end,
                 float duration, TweenGetter get, TweenSetter set, bool isFloat = false);
Tween startShake(Component& owner, Object* target, TweenKind kind, float duration,
                 const ShakeParams& p, TweenGetter get, TweenSetter set);

template <class T>
Vec4 toVec4(const T& v) {
    if constexpr (std::is_same_v<T, float>) return Vec4(v, 0, 0, 0);
    else if constexpr (std::is_same_v<T, Vec2>) return Vec4(v, 0, 0);
    else if constexpr (std::is_same_v<T, Vec3>) return Vec4(v, 0);
    else if constexpr (std::is_same_v<T, Rgba>) return Vec4(v.r, v.g, v.b, v.a);
    else return v;
}
template <class T>
T fromVec4(const Vec4& v) {
    if constexpr (std::is_same_v<T, float>) return v.x;
    else if constexpr (std::is_same_v<T, Vec2>) return Vec2(v);
    else if constexpr (std::is_same_v<T, Vec3>) return Vec3(v);
    else if constexpr (std::is_same_v<T, Rgba>) return Rgba{v.x, v.y, v.z, v.w};
    else return v;
}
template <class T, class G>
TweenGetter wrapGetter(G&& g) {
    return TweenGetter([g = std::forward<G>(g)]() mutable { return toVec4<T>(T(g())); });
}
template <class T, class S>
TweenSetter wrapSetter(S&& s) {
    return TweenSetter([s = std::forward<S>(s)](const Vec4& v) mutable { s(fromVec4<T>(v)); });
}
template <class T, class G, class S>
Tween valueTween(Component& owner, G&& get, S&& set, const T& end, float duration) {
    return startTween(owner, nullptr, TweenKind::Value, toVec4(end), duration,
                      wrapGetter<T>(std::forward<G>(get)), wrapSetter<T>(std::forward<S>(set)),
                      std::is_same_v<T, float>);
}
}  // namespace detail

namespace tween {

// Getter/setter tweens. The getter is read once, when the tween begins; the setter is
// called with the eased value at every update. Durations are seconds on the tween's clock.
template <class G, class S>
Tween to(Component& owner, G&& get, S&& set, float end, float duration) {
    return detail::valueTween<float>(owner, std::forward<G>(get), std::forward<S>(set), end, duration);
}
template <class G, class S>
Tween to(Component& owner, G&& get, S&& set, const Vec2& end, float duration) {
    return detail::valueTween<Vec2>(owner, std::forward<G>(get), std::forward<S>(set), end, duration);
}
template <class G, class S>
Tween to(Component& owner, G&& get, S&& set, const Vec3& end, float duration) {
    return detail::valueTween<Vec3>(owner, std::forward<G>(get), std::forward<S>(set), end, duration);
}
template <class G, class S>
Tween to(Component& owner, G&& get, S&& set, const Vec4& end, float duration) {
    return detail::valueTween<Vec4>(owner, std::forward<G>(get), std::forward<S>(set), end, duration);
}
/// Colour tween (lr::Rgba); channels interpolate independently.
template <class G, class S>
Tween color(Component& owner, G&& get, S&& set, const Rgba& end, float duration) {
    return detail::valueTween<Rgba>(owner, std::forward<G>(get), std::forward<S>(set), end, duration);
}
/// A tween of nothing: completes after `duration` seconds (hang onComplete on it).
Tween timer(Component& owner, float duration);

// Transform helpers; each also dies with the transform's object.
/// World position.
Tween move(Component& owner, Transform& t, const Vec3& end, float duration);
Tween moveX(Component& owner, Transform& t, float end, float duration);
Tween moveY(Component& owner, Transform& t, float end, float duration);
Tween moveZ(Component& owner, Transform& t, float end, float duration);
/// Position in the parent's frame.
Tween localMove(Component& owner, Transform& t, const Vec3& end, float duration);
Tween localMoveX(Component& owner, Transform& t, float end, float duration);
Tween localMoveY(Component& owner, Transform& t, float end, float duration);
Tween localMoveZ(Component& owner, Transform& t, float end, float duration);
/// World Euler angles in degrees, each axis the short way round (exactly 180 keeps
/// its sign); the interpolated angles are written through setEulerAngles.
Tween rotate(Component& owner, Transform& t, const Vec3& endDegrees, float duration);
/// As rotate, on the authored local Euler angles (setLocalEulerAngles).
Tween localRotate(Component& owner, Transform& t, const Vec3& endDegrees, float duration);
/// Local scale.
Tween scale(Component& owner, Transform& t, const Vec3& end, float duration);
Tween scale(Component& owner, Transform& t, float end, float duration);
Tween scaleX(Component& owner, Transform& t, float end, float duration);
Tween scaleY(Component& owner, Transform& t, float end, float duration);
Tween scaleZ(Component& owner, Transform& t, float end, float duration);

// Shakes: about vibrato x duration moves of up to `strength` around the start value,
// each roughly opposite the last (turned by up to `randomness` degrees, drawn from
// Random::global()), shrinking to nothing when fadeOut; they end exactly on the start
// value. snapping rounds each written value to whole units.
template <class G, class S>
Tween shake(Component& owner, G&& get, S&& set, float duration, const Vec3& strength,
            int vibrato = 10, float randomness = 90, bool snapping = false, bool fadeOut = true) {
    return detail::startShake(owner, nullptr, detail::TweenKind::Shake3, duration,
                              {strength, vibrato, randomness, snapping, fadeOut},
                              detail::wrapGetter<Vec3>(std::forward<G>(get)),
                              detail::wrapSetter<Vec3>(std::forward<S>(set)));
}
/// 2D shake (UI anchored positions); strength per axis.
template <class G, class S>
Tween shake(Component& owner, G&& get, S&& set, float duration, const Vec2& strength,
            int vibrato = 10, float randomness = 90, bool snapping = false, bool fadeOut = true) {
    return detail::startShake(owner, nullptr, detail::TweenKind::Shake2, duration,
                              {Vec3(strength, 0), vibrato, randomness, snapping, fadeOut},
                              detail::wrapGetter<Vec2>(std::forward<G>(get)),
                              detail::wrapSetter<Vec2>(std::forward<S>(set)));
}
/// Shakes the local position of t.
Tween shakePosition(Component& owner, Transform& t, float duration, const Vec3& strength,
                    int vibrato = 10, float randomness = 90, bool snapping = false,
                    bool fadeOut = true);
Tween shakePosition(Component& owner, Transform& t, float duration, float strength,
                    int vibrato = 10, float randomness = 90, bool snapping = false,
                    bool fadeOut = true);

/// An empty sequence owned by owner; fill it in the same frame.
Sequence sequence(Component& owner);

/// Kills (without completion) every tween this component owns.
void killAll(const Component& owner);
/// Tweens alive now, sequence items included (tests, the developer panel).
std::size_t liveCount();

}  // namespace tween
}  // namespace lr
