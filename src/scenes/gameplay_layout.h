#pragma once
// Where the run's interface sits, so the road ahead of the car stays in the open. The
// camera puts the car low on the screen, just above the lane buttons along the foot;
// the HUD is one bar of rows along the top edge with the objective as a thin strip
// under it; notices (the letters of a word, low fuel, a ramp, a completed word) sit in
// the band under the HUD, where the road is more than 2.5 s ahead at the nitro's speed.
// Rows hang from the top edge and the buttons stand on the foot, so a taller screen
// only widens the road's part in the middle.
#include "scenes/scene_widgets.h"

namespace lr::scene::run_layout {

// Rows from the screen's top edge, reference units.
inline constexpr float kTitleTop = 0, kTitleHeight = 110;        // level, run clock, cars, pause
inline constexpr float kFiguresTop = 110, kFiguresHeight = 95;   // the dashboard's figures
inline constexpr float kPickupsTop = 205, kPickupsHeight = 80;   // fuel, nitro, coins
inline constexpr float kBarHeight = kPickupsTop + kPickupsHeight;  // the bar behind those rows
inline constexpr float kStripTop = kBarHeight, kStripHeight = 64;  // the objective
inline constexpr float kLettersTop = kStripTop + kStripHeight + 10;  // the word's letters (96 tall)
inline constexpr float kNoticeTop = kLettersTop + 106, kNoticeHeight = 100;

/// A full-width row `height` tall whose top edge lies `top` below the screen's top edge.
inline Place row(float top, float height) { return {{0, 1}, {1, 1}, {0, -(top + height / 2)}, {0, height}}; }
/// A box `size` wide and tall, centred across the screen, its top edge `top` below the top.
inline Place band(float top, Vec2 size) { return Place::at({0.5f, 1}, {0, -(top + size.y / 2)}, size); }

// The lane buttons stand on the foot, their lower edge clear of the small banner.
inline constexpr float kLaneButtonsBottom = 190;
inline constexpr Vec2 kLaneButtonSize{400, 300};
inline constexpr float kLaneButtonMargin = 30;
inline constexpr float kLaneButtonCentreY = kLaneButtonsBottom + kLaneButtonSize.y / 2;
inline constexpr float kLaneButtonInset = kLaneButtonMargin + kLaneButtonSize.x / 2;

}  // namespace lr::scene::run_layout
