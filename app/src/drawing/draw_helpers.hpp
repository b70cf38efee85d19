// Small routines several sheets share: a hatched column and wall strip in plan, the label of a
// member type, the plan box of an area, the frame elevation in the XZ plane with its supports,
// and the header of a bar-schedule group. Model millimetres; everything through add_entity and
// add_solid_fill, so it reaches the DXF and the preview alike.
#pragma once

#include "design/design_results.hpp"
#include "drawing/cad.hpp"
#include "project/types.hpp"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace tavik {

// Where a plan sheet puts the model: a plan point (x, y) in m is drawn at
// (sheet_cx + 1000x − model_cx, sheet_cy + 1000y − model_cy).
struct PlanPlacement {
    double sheet_cx = 0.0, model_cx = 0.0, sheet_cy = 0.0, model_cy = 0.0;
};
DrawPt place(const PlanPlacement& p, double x_m, double y_m);

// The empty extent: the largest finite double and its negative.
struct Extent {
    double min_x, max_x, min_y, max_y;
};
Extent empty_extent();

// The column of a × b mm centred at (x, y): filled on "S-COLUMN-HATCH", outlined on "S-COLUMN".
void draw_column_plan(CadDoc& doc, double x, double y, double a, double b);
// The wall strip from t0 to t1 m along unit direction u from A (m), t mm thick, filled and outlined.
void draw_wall_strip(CadDoc& doc, const PlanPlacement& pl, DrawPt a, DrawPt u, double t, double t0, double t1);
// The frame's mark with design results (its type's, else its number), else its section name.
std::string member_type_label(const DesignResults* design, const Project& p, std::size_t frame);
// The section's depth and width in mm, each at least 50 (an unknown section 50 × 50).
std::pair<double, double> section_mm(const Project& p, std::size_t section);
// The placed extent of an area's joints; an area without joints the empty extent.
Extent area_extent(const Project& p, const PlanPlacement& pl, std::size_t area);
// Every frame in the XZ plane from origin (ox, oz) mm, labelled with its number when asked, and
// the supports; the extent of the frame ends (empty without frames). u is the size unit.
Extent draw_frame_elevation(CadDoc& doc, const Project& p, double ox, double oz, bool labels, double u);
// A bar-schedule group's title at y, its seven headings 6b lower (y is left there) and the rule
// under them; `columns` are paper-mm offsets.
void draw_schedule_header(CadDoc& doc, double x, double& y, std::string_view title, double b,
                          const std::array<double, 7>& columns, double width);

}  // namespace tavik
