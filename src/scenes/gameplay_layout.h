#pragma once
// Where the run's interface sits, so the road ahead of the car stays in the open. The
// camera puts the car low on the screen, just above the lane buttons along the foot;
// the HUD is one bar of rows along the top edge with the objective as a thin strip
// under it. Under the HUD, where the road is more than 2.5 s ahead at the nitro's speed
// and narrow, sit the word's letters (or, once it is complete, its banner) across the
// middle, and below them the notices, low fuel on the left and a ramp on the right,
// over the verges. Rows hang from the top edge and the buttons stand on the foot, so a
// taller screen only widens the road's part in the middle.
#include "scenes/scene_widgets.h"

namespace lr::scene::run_layout {

// Rows from the screen's top edge, reference units.
inline constexpr float kTitleTop = 0, kTitleHeight = 110;        // level, run clock, cars, pause
inline constexpr float kFiguresTop = 110, kFiguresHeight = 95;   // the dashboard's figures
inline constexpr float kPickupsTop = 205, kPickupsHeight = 80;   // fuel, nitro, coins
inline constexpr float kBarHeight = kPickupsTop + kPickupsHeight;  // the bar behind those rows
inline constexpr float kStripTop = kBarHeight, kStripHeight = 64;  // the objective
inline constexpr float kLettersTop = kStripTop + kStripHeight + 10, kLettersHeight = 96;
inline constexpr float kNoticeTop = kLettersTop + kLettersHeight + 10;
inline constexpr Vec2 kNoticeSize{380, 100};
inline constexpr float kNoticeMargin = 30;

/// A full-width row `height` tall whose top edge lies `top` below the screen's top edge.
inline Place row(float top, float height) { return {{0, 1}, {1, 1}, {0, -(top + height / 2)}, {0, height}}; }
/// A box `size` wide and tall, centred across the screen, its top edge `top` below the top.
inline Place band(float top, Vec2 size) { return Place::at({0.5f, 1}, {0, -(top + size.y / 2)}, size); }
/// A notice's place: over the left verge, or the right one.
inline Place notice(bool right) {
    const float x = (kNoticeMargin + kNoticeSize.x / 2) * (right ? -1.f : 1.f);
    return Place::at({right ? 1.f : 0.f, 1}, {x, -(kNoticeTop + kNoticeSize.y / 2)}, kNoticeSize);
}

// The lane buttons stand on the foot, their lower edge clear of the small banner.
inline constexpr float kLaneButtonsBottom = 190;
inline constexpr Vec2 kLaneButtonSize{400, 300};
inline constexpr float kLaneButtonMargin = 30;
inline constexpr float kLaneButtonCentreY = kLaneButtonsBottom + kLaneButtonSize.y / 2;
inline constexpr float kLaneButtonInset = kLaneButtonMargin + kLaneButtonSize.x / 2;

}  // namespace lr::scene::run_layout
