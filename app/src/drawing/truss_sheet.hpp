// The truss detail sheet "DETAIL KUDA-KUDA" of a single plane truss: the elevation with member
// numbers, the support span, height and overall length dimensioned, and the member list with each
// member's kind, section, length and axial-force envelope over the design combinations.
#pragma once

#include "drawing/drawings.hpp"

#include <vector>

namespace tavik {

// The scale at which a truss of overall length span_mm (outermost joints + 2 m) and height
// height_mm fits the current paper's sheet with its member list below it.
double truss_sheet_scale(double span_mm, double height_mm);
// Per frame, whether it runs along the top or bottom chord line: an edge of the truss outline
// that is not vertical.
std::vector<bool> truss_chords(const Project& p);

void draw_truss_detail(DrawingBuild& b);

}  // namespace tavik
