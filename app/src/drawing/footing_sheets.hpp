// The spread footing detail "DETAIL PONDASI TELAPAK" and the pile cap detail "DETAIL PILE CAP DAN
// TIANG": each distinct footing or cap once, in one row of plan and section with its bars,
// pedestal, starter bars or piles and two labels. A type whose size, bar spacing or pile count is
// not positive is left out and named in a one-line note on its sheet. Model millimetres sized for
// 1:25; only the sheet margins carry the scale.
#pragma once

#include "drawing/drawings.hpp"

#include <cstddef>
#include <optional>
#include <utility>

namespace tavik {

// The number of bar spaces across a span: max(⌊span / sp⌋, 2), worked in floating point; none
// when the spacing is not positive or the count is not a drawable number.
std::optional<std::size_t> footing_bar_spaces(double span, double sp);
// ldh of the starter bars, mm: max(0.24·fy·db / 5, 8·db, 150) (√fc' taken as 5).
double footing_hook_length(double db, double fy);
// The pedestal (depth along x, width along y) in mm: the first vertical frame at the joint, each
// size at least 50; 400 × 400 without one.
std::pair<double, double> pedestal_size(const Project& p, std::size_t joint);

void draw_footing_sheet(DrawingBuild& b);
void draw_pile_cap_sheet(DrawingBuild& b);

}  // namespace tavik
