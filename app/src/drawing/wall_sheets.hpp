// The two shear-wall sheets: "DETAIL BALOK KOPEL DINDING GESER", up to six distinct coupling beams
// in elevation between wall stubs with their diagonal or straight bars, stirrups and development
// lengths; and "DETAIL ELEMEN BATAS DINDING GESER", each distinct special boundary element in plan
// with its hoop, inner legs and bars, a wall longer than the sheet allows cut with a break mark
// and dimensioned with its true length.
#pragma once

#include "drawing/drawings.hpp"

namespace tavik {

// The extension of diagonal bars into the walls, mm: 1.25 × max(fy·db / (k·√fc'), 300) with
// k = 2.1 for db up to 19 mm and 1.7 above.
double coupling_bar_extension(double fy, double db, double fc);

void draw_coupling_beam_sheet(DrawingBuild& b);
void draw_boundary_element_sheet(DrawingBuild& b);

}  // namespace tavik
