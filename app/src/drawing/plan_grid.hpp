// The structural grid of a plan sheet: the auxiliary grids with their point labels, a centre line
// per grid line with a bubble at each end, the dimension chains between the lines, and the north
// arrow; and where the plan sits on its sheet, which the sheet's writer uses for its members.
#pragma once

#include "drawing/cad.hpp"
#include "drawing/draw_helpers.hpp"
#include "project/types.hpp"

#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace tavik {

// The plan extents of the joints in mm: 0 to 1000 both ways without joints.
Extent plan_extents(const Project& p);
// The placement of the plan on a sheet of the current paper whose left edge is x0, at scale s:
// the middle of the drawing area over the middle of the joints' extents.
PlanPlacement plan_placement(const Project& p, double x0, double s);

// The coarsest scale at which a plan's member and slab texts (2.5 mm on 6 m bays) still find room
// in their own panel: at 1:200 "PELAT t = 150" is nearly a bay long and only fits by moving into
// the next. A plan that needs a coarser scale is drawn in pieces at this one, as the portals are.
constexpr double k_plan_readable_scale = 100.0;

// A piece of a plan drawn on a sheet of its own: the grid lines it shows, first and last index
// each way, and the plan box it covers in m. A point belongs to the piece when it lies in
// [lo, hi) both ways; the first piece's lo and the last's hi are open, so every point belongs
// to exactly one piece. The whole plan is one piece with `whole` set.
struct PlanPiece {
    std::size_t gx0 = 0, gx1 = 0, gy0 = 0, gy1 = 0;
    double lo_x = -INFINITY, hi_x = INFINITY, lo_y = -INFINITY, hi_y = INFINITY;  // m
    bool whole = true;
};
bool in_piece(const PlanPiece& piece, double x_m, double y_m);

// The plan at scale s: the whole of it when its extents with 8 m round them fit the current
// paper's drawing area, else pieces by grid ranges, each as many bays as fit, bottom to top and
// left to right; one bay that alone does not fit is a piece of its own.
std::vector<PlanPiece> plan_pieces(const Project& p, double s);

// The plans drawn in pieces: their scale, the readable one or the plan's own `plan_scale` when a
// piece does not fit the drawing area at the readable one (a bay wider than the sheet), and the
// pieces at that scale.
struct PiecedPlan {
    double scale = k_plan_readable_scale;
    std::vector<PlanPiece> pieces;
};
PiecedPlan pieced_plan(const Project& p, double plan_scale);

// Draws the grid of the current sheet (started at x0, scale s) for the document's project and
// returns the sheet's placement. Without a project only the north arrow is drawn. A piece draws
// its own grid lines over its own box, placed in the middle of the drawing area. The line ends,
// bubbles and dimension lines stand `reach` mm further out, beyond what the plan draws past its
// joints (the footings of a foundation plan).
PlanPlacement draw_grid_bubbles(CadDoc& doc, double x0, double s);
PlanPlacement draw_grid_bubbles(CadDoc& doc, double x0, double s, const PlanPiece& piece, double reach = 0.0);

// The key of a piece in the sheet's lower left corner: the whole plan's outline and grid lines
// small, the piece's box hatched, and the grid range it shows ("AS 1 s/d 4, AS A s/d C").
void draw_piece_key(CadDoc& doc, double x0, double s, const PlanPiece& piece);

// Consecutive index ranges [a, b] over 0 … n − 1 (grid lines, levels), each starting where the
// one before ends, each as long as fits(a, b) allows and at least one step long.
template <class Fits>
std::vector<std::pair<std::size_t, std::size_t>> consecutive_ranges(std::size_t n, Fits fits) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    for (std::size_t a = 0; a + 1 < n;) {
        std::size_t b = a + 1;
        while (b + 1 < n && fits(a, b + 1)) ++b;
        out.emplace_back(a, b);
        a = b;
    }
    return out;
}

}  // namespace tavik
