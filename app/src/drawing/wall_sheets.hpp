// The shear-wall sheets: "DETAIL BALOK KOPEL DINDING GESER", up to six distinct coupling beams
// in elevation between wall stubs with their diagonal or straight bars, stirrups and development
// lengths; "DETAIL ELEMEN BATAS DINDING GESER", each distinct special boundary element in plan
// with the columns at the wall's ends, the one set of hoops confining both, inner legs and bars,
// a wall longer than the sheet allows cut with a break mark and dimensioned with its true length;
// and "DETAIL PENULANGAN DINDING GESER", every wall at its foot in plan and in vertical section
// with its dowels and laps. Every section dimensions its clear cover.
#pragma once

#include "detailing/member_bars.hpp"
#include "drawing/drawings.hpp"

namespace tavik {

// The extension of diagonal bars into the walls, mm: 1.25 × max(fy·db / (k·√fc'), 300) with
// k = 2.1 for db up to 19 mm and 1.7 above.
double coupling_bar_extension(double fy, double db, double fc);

void draw_coupling_beam_sheet(DrawingBuild& b);
void draw_boundary_element_sheet(DrawingBuild& b);
// "DETAIL PENULANGAN DINDING GESER": a sheet per distinct wall at the foot of its plan line, its
// plan section with the columns at its ends and the vertical section through its web with the
// dowels into what it stands on and the laps above the base and the floor.
void draw_wall_sheet(DrawingBuild& b);

}  // namespace tavik
