// The spread footing detail "DETAIL PONDASI TELAPAK" and the pile cap detail "DETAIL PILE CAP DAN
// TIANG": each footing or cap type of the detailing record once, under its mark, as plan and
// section with its bars, pedestal, dowels or piles and two labels, in rows that continue on
// further sheets. A type whose size, bar spacing or pile count is not positive, or that is wider
// than a row, is named in a one-line note instead. Model millimetres sized for 1:25; only the
// sheet margins carry the scale.
#pragma once

#include "detailing/footing_detail.hpp"
#include "drawing/drawings.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

namespace tavik {

// A level as the sheets print it, m: "+0.50", "-1.40", "+/-0.00".
std::string level_text(double z);
// ldh of starter bars in 25 MPa concrete, mm: max(0.24·fy·db / 5, 8·db, 150).
double footing_hook_length(double db, double fy);
// The pedestal (depth along x, width along y) in mm: the first vertical frame at the joint, each
// size at least 50; 400 × 400 without one.
std::pair<double, double> pedestal_size(const Project& p, std::size_t joint);

void draw_footing_sheet(DrawingBuild& b);
void draw_pile_cap_sheet(DrawingBuild& b);

}  // namespace tavik
