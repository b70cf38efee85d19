// The two roof sheets of an enabled roof: the roof plan "DENAH RENCANA ATAP" (ring beams, roof
// outline, trusses with their spacing, roof and framing notes) and "DETAIL KUDA-KUDA TIPIKAL DAN
// ANGKUR" (the typical truss fitted to the paper, the anchor to the ring beam at 1:5, the anchor
// forces and the truss support reactions).
#pragma once

#include "analysis/roof.hpp"
#include "drawing/drawings.hpp"

#include <cstddef>

namespace tavik {

// The scale of the typical truss of overall length (truss, overhangs and 2 m) and height above
// its supports, model mm, on the current paper: the first of 20 … 150 at which it keeps to its
// room on the sheet (520 paper-mm wide on A1, the same share of narrower papers), coarser up
// to 1:500 for a truss that 1:150 does not hold, else 1000.
double typical_truss_scale(double length_mm, double height_mm);

// The two roof sheets of the project's enabled roof from its framing r; nothing when the roof is
// missing or disabled or r has no positive span.
void draw_roof_sheets(DrawingBuild& b, const RoofResult& r);
// The roof sheets of the project's roof framing, generated here.
void draw_roof_plan(DrawingBuild& b);

}  // namespace tavik
