#include "vehicle/lane_swipe.h"

#include <cmath>

namespace lr {

void LaneSwipe::down(Vec2 p, double t, bool free) {
    from_ = p;
    start_ = t;
    tracking_ = free;
}

LaneSwipe::Side LaneSwipe::move(Vec2 p, double t) {
    if (!tracking_) return Side::None;
    if (t - start_ > kMaxSeconds) {
        tracking_ = false;  // too slow: a drag, for the rest of this touch
        return Side::None;
    }
    const float dx = p.x - from_.x, dy = p.y - from_.y;
    if (std::fabs(dx) < kMinDistance || std::fabs(dy) > kMaxSlope * std::fabs(dx)) return Side::None;
    tracking_ = false;  // one lane per swipe
    return dx > 0 ? Side::Right : Side::Left;
}

LaneSwipe::Side LaneSwipe::up(Vec2 p, double t) {
    const Side s = move(p, t);
    tracking_ = false;
    return s;
}

}  // namespace lr
