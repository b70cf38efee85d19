// The structural grid of a plan sheet: the auxiliary grids with their point labels, a centre line
// per grid line with a bubble at each end, the dimension chains between the lines, and the north
// arrow; and where the plan sits on its sheet, which the sheet's writer uses for its members.
#pragma once

#include "drawing/cad.hpp"
#include "drawing/draw_helpers.hpp"
#include "project/types.hpp"

namespace tavik {

// The plan extents of the joints in mm: 0 to 1000 both ways without joints.
Extent plan_extents(const Project& p);
// The placement of the plan on a sheet of the current paper whose left edge is x0, at scale s:
// the middle of the drawing area over the middle of the joints' extents.
PlanPlacement plan_placement(const Project& p, double x0, double s);

// Draws the grid of the current sheet (started at x0, scale s) for the document's project and
// returns the sheet's placement. Without a project only the north arrow is drawn.
PlanPlacement draw_grid_bubbles(CadDoc& doc, double x0, double s);

}  // namespace tavik
