#pragma once
// A sideways swipe on the road, told apart from a drag, a scroll and a tap. Distances are
// reference pixels of the 1080-wide screen (a 390 px phone shows 2.77 of them per CSS
// pixel), times seconds of real time, so a tutorial's slowed clock changes nothing.
#include "platform/core/object.h"

namespace lr {

class LaneSwipe {
public:
    /// How far sideways the finger must go: 150 reference pixels is 54 CSS pixels on a
    /// 390 px phone (about 8 mm, a seventh of the width), past a thumb's wobble on a tap.
    static constexpr float kMinDistance = 150.f;
    /// Mostly sideways: the drift up or down at most half the sideways run (within about
    /// 27 degrees of the horizontal), so a thumb's slanted flick counts and a scroll not.
    static constexpr float kMaxSlope = 0.5f;
    /// Quick enough: the distance covered within this many seconds of the touch; a finger
    /// that rests or creeps is not swiping.
    static constexpr double kMaxSeconds = 0.5;

    enum class Side { None, Left, Right };

    /// A finger down at `p` at real time `t`; `free` is false when a widget took the
    /// touch (the gesture is then that widget's and never a swipe).
    void down(Vec2 p, double t, bool free);
    /// The finger at `p` at real time `t`: the side, once per touch, the moment the
    /// gesture becomes a swipe; None before, after and for anything else.
    Side move(Vec2 p, double t);
    /// The finger lifted at `p`: a last look at the way it went, then the touch ends.
    Side up(Vec2 p, double t);

private:
    Vec2 from_{0.f};
    double start_ = 0;
    bool tracking_ = false;
};

}  // namespace lr
