/*
 * Works out where a plan sits on its sheet, cuts a plan too large for the paper into pieces by
 * grid lines, and draws the grid, bubbles, bay dimensions and a small key for each piece. The
 * pieces chosen by `pieced_plan` go one at a time to `draw_grid_bubbles` and `draw_piece_key`,
 * with the scale they were cut for. Both derive the piece's box from the same joint extents and
 * grid lines, so the project must not change between the calls. Joints and grid lines are in
 * metres, extents and sheet coordinates in mm, and a paper size becomes sheet mm when multiplied
 * by `s`.
 */
#include "drawing/plan_grid.hpp"

#include "drawing/sheet_frame.hpp"
#include "project/auxgrid.hpp"
#include "project/levels.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

namespace tavik {

Extent plan_extents(const Project& p) {
    Extent e = empty_extent();
    for (const PJoint& j : p.joints) {
        // Joints are in metres, hence the 1000. `std::min` and `std::max` keep their first
        // argument when the second is NaN, so a NaN coordinate is passed over and the other joints
        // still set the extents.
        e.min_x = std::min(e.min_x, 1000.0 * j.pos.x), e.max_x = std::max(e.max_x, 1000.0 * j.pos.x);
        e.min_y = std::min(e.min_y, 1000.0 * j.pos.y), e.max_y = std::max(e.max_y, 1000.0 * j.pos.y);
    }
    // no joints, or a non-finite coordinate that left the extent empty
    if (!(e.min_x <= e.max_x) || !(e.min_y <= e.max_y)) e = {0.0, 1000.0, 0.0, 1000.0};
    return e;
}

namespace {

// Pairs the middle of the drawing area with the middle of the extents. The margins in paper mm are
// 25 left, 15 right, 75 below and 15 above: on paper 420 × 297 with s = 100 and x0 = 0 the middle
// is (21500, 17850). Only x has an offset, so every sheet's bottom edge is at y = 0.
PlanPlacement placement_of(const Extent& e, double x0, double s) {
    const PaperSize& paper = paper_size();
    PlanPlacement pl;
    pl.sheet_cx = ((x0 + 25.0 * s) + (x0 + (paper.width - 15.0) * s)) / 2.0;
    pl.sheet_cy = (75.0 * s + (paper.height - 15.0) * s) / 2.0;
    pl.model_cx = (e.min_x + e.max_x) / 2.0;
    pl.model_cy = (e.min_y + e.max_y) / 2.0;
    return pl;
}

// Rows count from 1 and points from a: grid "G", row 0, point 2 gives "G1-c". The letters start
// again after z, so points 0 and 26 of a row share a label.
std::string aux_label(const std::string& grid, std::size_t row, std::size_t point) {
    std::string t = grid + std::to_string(row + 1) + "-" + char('a' + point % 26);
    std::replace(t.begin(), t.end(), '\n', ' ');
    return t;
}

// The part of segment a–b inside the box, by Liang–Barsky; none when it misses.
std::optional<std::pair<DrawPt, DrawPt>> clipped(DrawPt a, DrawPt b, const Extent& box) {
    double t0 = 0.0, t1 = 1.0;
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    // One entry per box edge, in the order left, right, bottom, top. From (-10, 5) to (10, 5) in a
    // box 0 to 8 by 0 to 10, the left edge gives t0 = 0.5 and the right t1 = 0.9, so (0, 5) to (8,
    // 5) is left.
    const double pk[] = {-dx, dx, -dy, dy};
    const double qk[] = {a[0] - box.min_x, box.max_x - a[0], a[1] - box.min_y, box.max_y - a[1]};
    for (int k = 0; k < 4; ++k) {
        if (pk[k] == 0.0) {
            // Parallel to this edge, so there is no crossing to compute and the division below
            // must be skipped; the segment is dropped only when it lies beyond the edge.
            if (qk[k] < 0.0) return std::nullopt;
            continue;
        }
        const double t = qk[k] / pk[k];
        if (pk[k] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return std::nullopt;
    }
    return std::pair{DrawPt{a[0] + t0 * dx, a[1] + t0 * dy}, DrawPt{a[0] + t1 * dx, a[1] + t1 * dy}};
}

// The auxiliary grids; on a piece only what lies within `box` (placed mm), lines cut at its edges.
void draw_aux_grids(CadDoc& doc, const Project& p, const PlanPlacement& pl, double s,
                    const std::optional<Extent>& box) {
    for (const AuxGrid& g : p.aux_grids) {
        for (const auto& line : aux_grid_lines(g)) {
            if (line.size() < 2) continue;
            ent::LwPolyline poly;
            poly.points.reserve(line.size());
            for (const auto& [x, y] : line) poly.points.push_back(place(pl, x, y));
            // A whole plan keeps each grid line as one polyline. A piece gets separate lines
            // instead, since cutting a bent line at the box can leave several disconnected parts.
            if (!box) {
                add_entity(doc, "S-GRID", std::move(poly));
                continue;
            }
            for (std::size_t k = 0; k + 1 < poly.points.size(); ++k)
                if (const auto part = clipped(poly.points[k], poly.points[k + 1], *box))
                    add_entity(doc, "S-GRID",
                               ent::Line{part->first[0], part->first[1], part->second[0], part->second[1]});
        }
        const auto rows = aux_grid_points(g);
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t k = 0; k < rows[r].size(); ++k) {
                // The first row has every point labelled, the later rows only their first, so
                // labels run along two sides of the grid and don't fill it.
                if (r > 0 && k > 0) break;
                const DrawPt q = place(pl, rows[r][k].first, rows[r][k].second);
                // The test is on the grid point, not on its text, so a label near the edge may
                // reach past the box.
                if (box && (q[0] < box->min_x || q[0] > box->max_x || q[1] < box->min_y || q[1] > box->max_y)) continue;
                add_entity(
                    doc, "S-BUBBLE",
                    ent::Text{aux_label(g.name, r, k), q[0] + 1.5 * s, q[1] + 1.5 * s, 2.5 * s, 0.0, TextAlign::Left});
            }
    }
}

void bubble(CadDoc& doc, double x, double y, double s, const std::string& name) {
    add_block_insert(doc, "S-BUBBLE", "TAVIK-BUBBLE", x, y, s, {{"NAMA", name}});
}

}  // namespace

PlanPlacement plan_placement(const Project& p, double x0, double s) { return placement_of(plan_extents(p), x0, s); }

namespace {

constexpr double k_piece_margin = 8000.0;  // mm round a plan for its bubbles and dimensions, as the scale rule
// The tolerance for a point computed a hair below a grid line, which should still count as on it.
constexpr double k_on_line = 1e-6;         // m

// A piece's plan box in mm: its first and last grid lines, the extents beyond the end lines.
Extent piece_box(const Extent& e, const GridLines& g, const PlanPiece& piece) {
    // Inner ends stop at a grid line, outer ends at the extents, so joints beyond the last line
    // stay in the box. An axis without grid lines takes the extents at both ends.
    if (piece.whole) return e;
    const auto lo = [](const std::vector<double>& lines, std::size_t a, double end) {
        return a == 0 || a >= lines.size() ? end : 1000.0 * lines[a];
    };
    const auto hi = [](const std::vector<double>& lines, std::size_t b, double end) {
        return b + 1 >= lines.size() ? end : 1000.0 * lines[b];
    };
    return {lo(g.x, piece.gx0, e.min_x), hi(g.x, piece.gx1, e.max_x), lo(g.y, piece.gy0, e.min_y),
            hi(g.y, piece.gy1, e.max_y)};
}

std::string range_text(const std::vector<std::string>& names, std::size_t a, std::size_t b) {
    // An axis without grid lines has no name to give; the empty text tells the caller to leave the
    // label out.
    if (a >= names.size() || b >= names.size()) return "";
    return a == b ? "AS " + names[a] : "AS " + names[a] + " s/d " + names[b];
}

}  // namespace

bool in_piece(const PlanPiece& piece, double x_m, double y_m) {
    // Both bounds shift by the same tolerance, so neighbouring pieces neither overlap nor leave a
    // gap. With a shared line at 12 m, a joint at 11.9999999 m falls in the piece that begins
    // there, not in the one that ends there.
    return x_m >= piece.lo_x - k_on_line && x_m < piece.hi_x - k_on_line && y_m >= piece.lo_y - k_on_line &&
           y_m < piece.hi_y - k_on_line;
}

std::vector<PlanPiece> plan_pieces(const Project& p, double s) {
    const Extent e = plan_extents(p);
    const GridLines g = grid_lines(p);
    const PaperSize& paper = paper_size();
    PlanPiece whole;
    whole.gx1 = g.x.empty() ? 0 : g.x.size() - 1, whole.gy1 = g.y.empty() ? 0 : g.y.size() - 1;
    // `room` is in paper mm: 380 at s = 100 holds 38000 mm, so a plan up to 30000 mm wide fits
    // with its margin.
    const auto fits = [&](double lo, double hi, double room) { return hi - lo + k_piece_margin <= room * s; };
    const bool fits_x = fits(e.min_x, e.max_x, paper.area_w), fits_y = fits(e.min_y, e.max_y, paper.area_h);
    if (fits_x && fits_y) return {whole};
    // the ranges along one axis: the whole axis where it fits or has no bay to split at
    const auto ranges = [&](const std::vector<double>& lines, double e_lo, double e_hi, double room, bool whole_fits) {
        std::vector<std::pair<std::size_t, std::size_t>> out;
        if (lines.size() >= 2 && !whole_fits) {
            const auto lo = [&](std::size_t a) { return a == 0 ? e_lo : 1000.0 * lines[a]; };
            const auto hi = [&](std::size_t b) { return b + 1 >= lines.size() ? e_hi : 1000.0 * lines[b]; };
            out = consecutive_ranges(lines.size(),
                                     [&](std::size_t a, std::size_t b) { return fits(lo(a), hi(b), room); });
        }
        if (out.empty()) out.emplace_back(0, lines.empty() ? 0 : lines.size() - 1);
        return out;
    };
    const auto xs = ranges(g.x, e.min_x, e.max_x, paper.area_w, fits_x);
    const auto ys = ranges(g.y, e.min_y, e.max_y, paper.area_h, fits_y);
    // Nothing could be split, even though the plan is too large: `whole` is returned, and the
    // caller has to check the fit itself.
    if (xs.size() == 1 && ys.size() == 1) return {whole};
    std::vector<PlanPiece> out;
    for (std::size_t j = 0; j < ys.size(); ++j)
        for (std::size_t i = 0; i < xs.size(); ++i) {
            PlanPiece q;
            q.whole = false;
            q.gx0 = xs[i].first, q.gx1 = xs[i].second, q.gy0 = ys[j].first, q.gy1 = ys[j].second;
            // Only cuts between pieces get a bound; the outer sides stay infinite. Adjacent ranges
            // share their end line, so one piece's `hi_x` equals the next one's `lo_x`.
            if (i > 0) q.lo_x = g.x[q.gx0];
            if (i + 1 < xs.size()) q.hi_x = g.x[q.gx1];
            if (j > 0) q.lo_y = g.y[q.gy0];
            if (j + 1 < ys.size()) q.hi_y = g.y[q.gy1];
            out.push_back(q);
        }
    return out;
}

PiecedPlan pieced_plan(const Project& p, double plan_scale) {
    // A plan that already has a finer scale keeps it; only a coarser one is brought down to the
    // readable scale and cut.
    const double s = std::min(plan_scale, k_plan_readable_scale);
    PiecedPlan out{s, plan_pieces(p, s)};
    if (!(plan_scale > s)) return out;
    const Extent e = plan_extents(p);
    const GridLines g = grid_lines(p);
    const PaperSize& paper = paper_size();
    for (const PlanPiece& piece : out.pieces) {
        const Extent box = piece_box(e, g, piece);
        // One piece that doesn't fit sends the whole plan back to `plan_scale`, so all pieces
        // share one scale. With 380 paper mm of room, a 35 m bay needs 43000 mm and fails at
        // 1:100, but fits at 1:150, which holds 57000.
        if (box.max_x - box.min_x + k_piece_margin > paper.area_w * s ||
            box.max_y - box.min_y + k_piece_margin > paper.area_h * s)
            return {plan_scale, plan_pieces(p, plan_scale)};
    }
    return out;
}

PlanPlacement draw_grid_bubbles(CadDoc& doc, double x0, double s) {
    return draw_grid_bubbles(doc, x0, s, PlanPiece{}, 0.0);
}

PlanPlacement draw_grid_bubbles(CadDoc& doc, double x0, double s, const PlanPiece& piece, double reach) {
    static const Project k_none;
    const Project& p = doc.project ? *doc.project : k_none;
    const GridLines g = grid_lines(p);
    const Extent e = piece_box(plan_extents(p), g, piece);
    const PlanPlacement pl = placement_of(e, x0, s);
    // The shift from plan mm to sheet mm; there is no scaling here because the sheet is drawn at
    // model size and the paper is enlarged by `s`.
    const double dx = pl.sheet_cx - pl.model_cx, dy = pl.sheet_cy - pl.model_cy;
    // A negative or non-finite reach counts as none, since it would pull the bubbles into the plan
    // or put them at no valid place.
    const double r = std::isfinite(reach) ? std::max(reach, 0.0) : 0.0;
    const double left = e.min_x + dx - r, right = e.max_x + dx + r, bottom = e.min_y + dy - r, top = e.max_y + dy + r;

    std::optional<Extent> clip;
    // The clip box ends where the grid lines do, 18 paper mm out, so auxiliary lines stop level
    // with them and short of the bubble centres.
    if (!piece.whole) clip = Extent{left - 18.0 * s, right + 18.0 * s, bottom - 18.0 * s, top + 18.0 * s};
    draw_aux_grids(doc, p, pl, s, clip);

    const std::vector<std::string> names_x = grid_labels(p, g, 0), names_y = grid_labels(p, g, 1);
    // The loops below run over all grid lines and skip those outside the piece, so index `i` still
    // matches the label lists of the whole plan and a line has the same name on every piece.
    const auto shown = [&](std::size_t i, std::size_t first, std::size_t last) {
        return piece.whole || (i >= first && i <= last);
    };
    std::vector<double> xs, ys;
    for (std::size_t i = 0; i < g.x.size(); ++i) {
        if (!shown(i, piece.gx0, piece.gx1)) continue;
        const double x = 1000.0 * g.x[i] + dx;
        xs.push_back(x);
        add_entity(doc, "S-GRID", ent::Line{x, bottom - 18.0 * s, x, top + 18.0 * s});
        bubble(doc, x, top + 23.0 * s, s, names_x[i]);
        bubble(doc, x, bottom - 23.0 * s, s, names_x[i]);
    }
    for (std::size_t i = 0; i < g.y.size(); ++i) {
        if (!shown(i, piece.gy0, piece.gy1)) continue;
        const double y = 1000.0 * g.y[i] + dy;
        ys.push_back(y);
        add_entity(doc, "S-GRID", ent::Line{left - 18.0 * s, y, right + 18.0 * s, y});
        bubble(doc, left - 23.0 * s, y, s, names_y[i]);
        bubble(doc, right + 23.0 * s, y, s, names_y[i]);
    }

    // the bay chains 0.35 × 18 paper-mm beyond the extents, the overall one 5 paper-mm further
    if (xs.size() >= 2) {
        // The measured points lie on the extents, with `r` taken off again, while the dimension
        // line is placed from `top` and so clears whatever the reach allows for.
        for (std::size_t i = 0; i + 1 < xs.size(); ++i)
            add_dimension(doc, xs[i], top - r, xs[i + 1], top - r, xs.front(), top + 6.3 * s, 0.0, s, 1.0, "");
        // With only two lines the single bay is already the overall length, so the second chain
        // would repeat it.
        if (xs.size() >= 3)
            add_dimension(doc, xs.front(), top - r, xs.back(), top - r, xs.front(), top + 11.3 * s, 0.0, s, 1.0, "");
    }
    if (ys.size() >= 2) {
        for (std::size_t i = 0; i + 1 < ys.size(); ++i)
            add_dimension(doc, right - r, ys[i], right - r, ys[i + 1], right + 6.3 * s, ys.front(), 90.0, s, 1.0, "");
        if (ys.size() >= 3)
            add_dimension(doc, right - r, ys.front(), right - r, ys.back(), right + 11.3 * s, ys.front(), 90.0, s, 1.0,
                          "");
    }

    const PaperSize& paper = paper_size();
    add_block_insert(doc, "S-TEXT", "TAVIK-NORTH", x0 + paper.width * s - 30.0 * s, paper.height * s - 30.0 * s, s, {});
    return pl;
}

void draw_piece_key(CadDoc& doc, double x0, double s, const PlanPiece& piece) {
    if (piece.whole || !doc.project) return;
    const Project& p = *doc.project;
    const GridLines g = grid_lines(p);
    const Extent e = plan_extents(p), part = piece_box(e, g, piece);
    // paper mm: the key fits 50 × 30 above the sheet's title, its heading over it
    constexpr double k_w = 50.0, k_h = 30.0, k_left = 25.0, k_bottom = 34.0;
    // At least 1 mm each way, so that joints all on one line or at one point don't cause a
    // division by zero below.
    const double w = std::max(e.max_x - e.min_x, 1.0), h = std::max(e.max_y - e.min_y, 1.0);
    // The smaller ratio keeps the proportions and fits both ways: a plan of 60 by 24 m gets 50 /
    // 60000, not 30 / 24000, and its key is 50 by 20 paper mm.
    const double k = std::min(k_w / w, k_h / h);
    const auto at = [&](double x_mm, double y_mm) {
        return DrawPt{x0 + (k_left + (x_mm - e.min_x) * k) * s, (k_bottom + (y_mm - e.min_y) * k) * s};
    };
    const auto box = [&](const Extent& b) {
        return std::vector<DrawPt>{at(b.min_x, b.min_y), at(b.max_x, b.min_y), at(b.max_x, b.max_y),
                                   at(b.min_x, b.max_y)};
    };
    add_entity(doc, "S-TEXT", ent::Hatch{HatchPattern{1.2 * s / 3.175, 0.0}, {box(part)}});
    add_entity(doc, "S-TEXT", ent::LwPolyline{box(e), 0.0, true});
    for (const double x : g.x) {
        const DrawPt a = at(1000.0 * x, e.min_y), b = at(1000.0 * x, e.max_y);
        add_entity(doc, "S-GRID", ent::Line{a[0], a[1], b[0], b[1]});
    }
    for (const double y : g.y) {
        const DrawPt a = at(e.min_x, 1000.0 * y), b = at(e.max_x, 1000.0 * y);
        add_entity(doc, "S-GRID", ent::Line{a[0], a[1], b[0], b[1]});
    }
    const DrawPt top_left = at(e.min_x, e.max_y), right = at(e.max_x, (e.min_y + e.max_y) / 2);
    add_entity(doc, "S-TEXT",
               ent::Text{"DENAH KUNCI", top_left[0], top_left[1] + 2.5 * s, 2.5 * s, 0.0, TextAlign::Left});
    const std::string along_x = range_text(grid_labels(p, g, 0), piece.gx0, piece.gx1);
    const std::string along_y = range_text(grid_labels(p, g, 1), piece.gy0, piece.gy1);
    // The two range texts stand right of the key, one above and one below its mid-height; an axis
    // without grid lines gives none.
    if (!along_x.empty())
        add_entity(doc, "S-TEXT",
                   ent::Text{along_x, right[0] + 4.0 * s, right[1] + 1.5 * s, 2.5 * s, 0.0, TextAlign::Left});
    if (!along_y.empty())
        add_entity(doc, "S-TEXT",
                   ent::Text{along_y, right[0] + 4.0 * s, right[1] - 3.5 * s, 2.5 * s, 0.0, TextAlign::Left});
}

}  // namespace tavik
