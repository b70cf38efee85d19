#include "drawing/plan_grid.hpp"

#include "drawing/sheet_frame.hpp"
#include "project/auxgrid.hpp"
#include "project/doc.hpp"

#include <algorithm>

namespace tavik {

Extent plan_extents(const Project& p) {
    Extent e = empty_extent();
    for (const PJoint& j : p.joints) {
        e.min_x = std::min(e.min_x, 1000.0 * j.pos.x), e.max_x = std::max(e.max_x, 1000.0 * j.pos.x);
        e.min_y = std::min(e.min_y, 1000.0 * j.pos.y), e.max_y = std::max(e.max_y, 1000.0 * j.pos.y);
    }
    // no joints, or a non-finite coordinate that left the extent empty
    if (!(e.min_x <= e.max_x) || !(e.min_y <= e.max_y)) e = {0.0, 1000.0, 0.0, 1000.0};
    return e;
}

namespace {

PlanPlacement placement_of(const Extent& e, double x0, double s) {
    const PaperSize& paper = paper_size();
    PlanPlacement pl;
    pl.sheet_cx = ((x0 + 25.0 * s) + (x0 + (paper.width - 15.0) * s)) / 2.0;
    pl.sheet_cy = (75.0 * s + (paper.height - 15.0) * s) / 2.0;
    pl.model_cx = (e.min_x + e.max_x) / 2.0;
    pl.model_cy = (e.min_y + e.max_y) / 2.0;
    return pl;
}

std::string aux_label(const std::string& grid, std::size_t row, std::size_t point) {
    std::string t = grid + std::to_string(row + 1) + "-" + char('a' + point % 26);
    std::replace(t.begin(), t.end(), '\n', ' ');
    return t;
}

void draw_aux_grids(CadDoc& doc, const Project& p, const PlanPlacement& pl, double s) {
    for (const AuxGrid& g : p.aux_grids) {
        for (const auto& line : aux_grid_lines(g)) {
            if (line.size() < 2) continue;
            ent::LwPolyline poly;
            poly.points.reserve(line.size());
            for (const auto& [x, y] : line) poly.points.push_back(place(pl, x, y));
            add_entity(doc, "S-GRID", std::move(poly));
        }
        const auto rows = aux_grid_points(g);
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t k = 0; k < rows[r].size(); ++k) {
                if (r > 0 && k > 0) break;
                const DrawPt q = place(pl, rows[r][k].first, rows[r][k].second);
                add_entity(doc, "S-BUBBLE",
                           ent::Text{aux_label(g.name, r, k), q[0] + 1.5 * s, q[1] + 1.5 * s, 2.5 * s, 0.0, TextAlign::Left});
            }
    }
}

void bubble(CadDoc& doc, double x, double y, double s, const std::string& name) {
    add_block_insert(doc, "S-BUBBLE", "TAVIK-BUBBLE", x, y, s, {{"NAMA", name}});
}

}  // namespace

PlanPlacement plan_placement(const Project& p, double x0, double s) { return placement_of(plan_extents(p), x0, s); }

PlanPlacement draw_grid_bubbles(CadDoc& doc, double x0, double s) {
    static const Project k_none;
    const Project& p = doc.project ? *doc.project : k_none;
    const Extent e = plan_extents(p);
    const PlanPlacement pl = placement_of(e, x0, s);
    const double dx = pl.sheet_cx - pl.model_cx, dy = pl.sheet_cy - pl.model_cy;
    const double left = e.min_x + dx, right = e.max_x + dx, bottom = e.min_y + dy, top = e.max_y + dy;

    draw_aux_grids(doc, p, pl, s);

    const GridLines g = grid_lines(p);
    const std::vector<std::string> names_x = grid_labels(p, g, 0), names_y = grid_labels(p, g, 1);
    std::vector<double> xs, ys;
    for (std::size_t i = 0; i < g.x.size(); ++i) {
        const double x = 1000.0 * g.x[i] + dx;
        xs.push_back(x);
        add_entity(doc, "S-GRID", ent::Line{x, bottom - 18.0 * s, x, top + 18.0 * s});
        bubble(doc, x, top + 23.0 * s, s, names_x[i]);
        bubble(doc, x, bottom - 23.0 * s, s, names_x[i]);
    }
    for (std::size_t i = 0; i < g.y.size(); ++i) {
        const double y = 1000.0 * g.y[i] + dy;
        ys.push_back(y);
        add_entity(doc, "S-GRID", ent::Line{left - 18.0 * s, y, right + 18.0 * s, y});
        bubble(doc, left - 23.0 * s, y, s, names_y[i]);
        bubble(doc, right + 23.0 * s, y, s, names_y[i]);
    }

    // the bay chains 0.35 × 18 paper-mm beyond the extents, the overall one 5 paper-mm further
    if (xs.size() >= 2) {
        for (std::size_t i = 0; i + 1 < xs.size(); ++i)
            add_dimension(doc, xs[i], top, xs[i + 1], top, xs.front(), top + 6.3 * s, 0.0, s, 1.0, "");
        if (xs.size() >= 3) add_dimension(doc, xs.front(), top, xs.back(), top, xs.front(), top + 11.3 * s, 0.0, s, 1.0, "");
    }
    if (ys.size() >= 2) {
        for (std::size_t i = 0; i + 1 < ys.size(); ++i)
            add_dimension(doc, right, ys[i], right, ys[i + 1], right + 6.3 * s, ys.front(), 90.0, s, 1.0, "");
        if (ys.size() >= 3)
            add_dimension(doc, right, ys.front(), right, ys.back(), right + 11.3 * s, ys.front(), 90.0, s, 1.0, "");
    }

    const PaperSize& paper = paper_size();
    add_block_insert(doc, "S-TEXT", "TAVIK-NORTH", x0 + paper.width * s - 30.0 * s, paper.height * s - 30.0 * s, s, {});
    return pl;
}

}  // namespace tavik
