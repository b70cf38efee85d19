/*
 * Draws the slab reinforcement: plans of the levels that carry designed slabs, and one sheet with
 * the table of panel types and a typical section. A plan gathers the slabs lying on its level,
 * splits them over the pieces of the building's plan and draws each panel with the bars of the
 * type that lists its area. Both kinds of sheet read the types from the build's slab_panel_types,
 * so that list has to be filled first. Symbol sizes are paper mm times the sheet scale, while bar
 * lengths and concrete are in model mm.
 */
#include "drawing/slab_sheets.hpp"

#include "base/format.hpp"
#include "drawing/draw_helpers.hpp"
#include "drawing/plan_grid.hpp"
#include "drawing/sheet_frame.hpp"
#include "project/levels.hpp"

#include <algorithm>
#include <cmath>

namespace tavik {

namespace {

// "D10-150": the grade's symbol, diameter and spacing in whole millimetres.
std::string bar_text(const std::string& symbol, double dia, double spacing) {
    return symbol + whole_number(dia) + "-" + whole_number(spacing);
}

// A slab drawn on the plan of the level at z: its area has corner joints, all at z.
bool on_level(const Project& p, const SlabDesign& s, double z) {
    // The empty case needs its own test, since all_of is true for no joints. Later steps rely on
    // this filter: draw_panel indexes areas and joints unchecked, and draw_slab_plan divides by
    // the number of joints.
    if (s.area >= p.areas.size() || p.areas[s.area].joints.empty()) return false;
    return std::all_of(p.areas[s.area].joints.begin(), p.areas[s.area].joints.end(),
                       [&](std::size_t j) { return j < p.joints.size() && std::abs(p.joints[j].pos.z - z) < 1e-6; });
}

bool holds(const PArea& a, std::size_t j) { return std::find(a.joints.begin(), a.joints.end(), j) != a.joints.end(); }

void polyline(CadDoc& doc, std::string_view layer, std::vector<DrawPt> pts, bool closed = false) {
    add_entity(doc, layer, ent::LwPolyline{std::move(pts), 0.0, closed});
}

void text(CadDoc& doc, std::string_view layer, std::string t, double x, double y, double h, double rotation,
          TextAlign align) {
    // Keeps a text on one line, whatever line feeds its source holds.
    std::replace(t.begin(), t.end(), '\n', ' ');
    add_entity(doc, layer, ent::Text{std::move(t), x, y, h, rotation, align});
}

// One panel of a level: outline, bottom bars, top bars over its edges and its mark.
void draw_panel(CadDoc& doc, const Project& p, const PlanPlacement& pl, const std::vector<const SlabDesign*>& level,
                const SlabDesign& s, const SlabPanelType& type, double sc) {
    const PArea& area = p.areas[s.area];
    // Same order as the area's joints, so corner k belongs to joint k in the edge loop below.
    std::vector<DrawPt> corners;
    for (std::size_t j : area.joints) corners.push_back(place(pl, p.joints[j].pos.x, p.joints[j].pos.y));
    if (corners.size() >= 2) polyline(doc, "S-SLAB", corners, true);
    // The bars and the mark are placed by fractions of this bounding rectangle, not by the outline
    // itself.
    const Extent e = area_extent(p, pl, s.area);
    const double w = e.max_x - e.min_x, h = e.max_y - e.min_y;

    // The bottom bar along x lies at 0.3 of the height and ends 2 paper mm inside the panel, its
    // short hooks turned up. Its text at 0.62 of the width stays clear of the crossing bar at 0.3.
    const double yb = e.min_y + 0.3 * h;
    polyline(doc, "R-BAR",
             {{e.min_x + 2 * sc, yb + 1.2 * sc},
              {e.min_x + 2 * sc, yb},
              {e.max_x - 2 * sc, yb},
              {e.max_x - 2 * sc, yb + 1.2 * sc}});
    text(doc, "R-TEXT", "B " + bar_text(type.symbol, type.dia_x, type.spacing_x), e.min_x + 0.62 * w, yb + 0.8 * sc,
         2.5 * sc, 0, TextAlign::Center);
    // The bottom bar along y in the same way, hooks turned right and the text upright on its left.
    const double xb = e.min_x + 0.3 * w;
    polyline(doc, "R-BAR",
             {{xb + 1.2 * sc, e.min_y + 2 * sc},
              {xb, e.min_y + 2 * sc},
              {xb, e.max_y - 2 * sc},
              {xb + 1.2 * sc, e.max_y - 2 * sc}});
    text(doc, "R-TEXT", "B " + bar_text(type.symbol, type.dia_y, type.spacing_y), xb - 0.8 * sc, e.min_y + 0.62 * h,
         2.5 * sc, 90, TextAlign::Center);

    // the top bars: a shared edge once, from the panel of the smaller area index, ln/4 into both
    const std::size_t n = area.joints.size();
    // Walks the outline edge by edge; the modulo joins the last corner to the first.
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t ja = area.joints[k], jb = area.joints[(k + 1) % n];
        const SlabDesign* next = nullptr;
        // A neighbour is another panel of the level that lists both end joints of this edge. Where
        // none does, the edge is drawn as a free one.
        for (const SlabDesign* o : level)
            if (o->area != s.area && holds(p.areas[o->area], ja) && holds(p.areas[o->area], jb)) {
                next = o;
                break;
            }
        // Both panels come past a shared edge, and only one may draw its bar: of areas 3 and 7,
        // area 3 does and 7 skips it.
        if (next && next->area < s.area) continue;
        // A neighbour's own size sets how far the bar reaches into it, as the two spans may
        // differ.
        const Extent ne = next ? area_extent(p, pl, next->area) : e;
        const DrawPt a = corners[k], b = corners[(k + 1) % n];
        std::vector<DrawPt> bar;
        // An edge along x is crossed by bars along y, hence dia_y and spacing_y in the text.
        if (std::abs(a[1] - b[1]) < 1e-6) {
            // d points from the edge into this panel: 1 at its lower edge, -1 at its upper one.
            // The bar stands at 0.8 of the width, beyond the mark and the bottom bar's text.
            const double ye = a[1], xa = e.min_x + 0.8 * w, d = std::abs(ye - e.min_y) < 1e-6 ? 1.0 : -1.0;
            // For a panel 4000 high with its lower edge at 0 and a neighbour 6000 high below it,
            // near is 1000 and far is -1500. At a free edge far stays 2 paper mm inside the panel.
            const double near = ye + d * 0.25 * h, far = next ? ye - d * 0.25 * (ne.max_y - ne.min_y) : ye + d * 2 * sc;
            // A free edge adds a hook at the outer end; over a shared edge the bar has one only at
            // its near end.
            if (!next) bar.push_back({xa - 1.2 * sc, far});
            bar.insert(bar.end(), {{xa, far}, {xa, near}, {xa - 1.2 * sc, near}});
            polyline(doc, "R-BAR", std::move(bar));
            text(doc, "R-TEXT", "A " + bar_text(type.symbol, type.dia_y, type.spacing_y), xa + 0.9 * sc,
                 (far + near) / 2, 2.5 * sc, 90, TextAlign::Center);
        } else {
            // The same with x and y exchanged: bars along x cross this edge, so dia_x and
            // spacing_x are written.
            const double xe = a[0], ya = e.min_y + 0.8 * h, d = std::abs(xe - e.min_x) < 1e-6 ? 1.0 : -1.0;
            const double near = xe + d * 0.25 * w, far = next ? xe - d * 0.25 * (ne.max_x - ne.min_x) : xe + d * 2 * sc;
            if (!next) bar.push_back({far, ya - 1.2 * sc});
            bar.insert(bar.end(), {{far, ya}, {near, ya}, {near, ya - 1.2 * sc}});
            polyline(doc, "R-BAR", std::move(bar));
            text(doc, "R-TEXT", "A " + bar_text(type.symbol, type.dia_x, type.spacing_x), (far + near) / 2,
                 ya + 0.9 * sc, 2.5 * sc, 0, TextAlign::Center);
        }
    }

    const double cx = e.min_x + 0.58 * w, cy = e.min_y + 0.58 * h;
    add_entity(doc, "S-LABEL", ent::Circle{cx, cy, 4 * sc});
    text(doc, "S-LABEL", type.mark, cx, cy, 3 * sc, 0, TextAlign::MiddleCenter);
    text(doc, "S-LABEL", "t = " + whole_number(type.thickness), cx, cy - 7.5 * sc, 2.5 * sc, 0, TextAlign::Center);
}

// One sheet of a level's slab plan: the panels of the piece, each by the middle of its corners,
// at the plans' piece scale `sc`.
void draw_slab_plan(DrawingBuild& b, const std::vector<const SlabDesign*>& level, const std::string& title,
                    const PlanPiece& piece, double sc) {
    const Project& p = b.project;
    CadDoc& doc = b.doc;
    const double x0 = draw_title_block(doc, title, sc).first;
    // The grid is drawn first because it yields the placement that carries project coordinates
    // onto this sheet.
    const PlanPlacement pl = draw_grid_bubbles(doc, x0, sc, piece);
    draw_piece_key(doc, x0, sc, piece);
    for (const SlabDesign* s : level) {
        double cx = 0.0, cy = 0.0;
        for (std::size_t j : p.areas[s->area].joints) cx += p.joints[j].pos.x, cy += p.joints[j].pos.y;
        const double n = double(p.areas[s->area].joints.size());
        // A panel is judged by the mean of its corners, so it is drawn whole on this sheet or left
        // out, never cut.
        if (!in_piece(piece, cx / n, cy / n)) continue;
        const auto type =
            std::find_if(b.slab_panel_types.begin(), b.slab_panel_types.end(), [&](const SlabPanelType& t) {
                return std::find(t.areas.begin(), t.areas.end(), s->area) != t.areas.end();
            });
        // A slab that no type lists is skipped. The whole level is passed on, not just this piece,
        // so a neighbour across the piece's border still counts as one.
        if (type != b.slab_panel_types.end()) draw_panel(doc, p, pl, level, *s, *type, sc);
    }
    // The two notes stand 83 and 79 paper mm up, above the title block, whose top is at 10 + 64 =
    // 74.
    text(doc, "S-TEXT",
         "B = tulangan bawah menerus (kait 90° di balok tepi); A = tulangan atas tumpuan sepanjang ln/4 dari as "
         "balok ke tiap sisi. Tipe pelat S lihat TABEL PELAT.",
         x0 + 30 * sc, 83 * sc, 2.5 * sc, 0, TextAlign::Left);
    text(doc, "S-TEXT",
         "Selimut pelat " + fixed(p.design.cover_slab, 0) +
             " mm. Tulangan susut minimum 0,0018 b h (SNI 2847 §24.4.3.2) bila tidak disebut lain.",
         x0 + 30 * sc, 79 * sc, 2.5 * sc, 0, TextAlign::Left);
}

}  // namespace

// Keeps the order of the detailing, which matters because the typical section is drawn from the
// first type.
std::vector<SlabPanelType> slab_panel_types(const Detailing& det) {
    std::vector<SlabPanelType> out;
    for (const SlabBars& t : det.slabs)
        out.push_back({t.bar_x_d, t.bar_x_s, t.h, t.bar_y_d, t.bar_y_s, t.mark, t.areas, t.symbol});
    return out;
}

void draw_slab_plans(DrawingBuild& b) {
    if (!b.design) return;
    const Project& p = b.project;
    // Split once for all levels, so their sheets share the same pieces and scale.
    const PiecedPlan plan = pieced_plan(p, b.plan_scale);
    // Starts at 1: the lowest level gets no slab plan.
    for (std::size_t i = 1; i < b.levels.size(); ++i) {
        const double z = b.levels[i];
        std::vector<const SlabDesign*> level;
        // The list holds pointers into the design's slabs, which therefore must not be changed
        // while the level is drawn.
        for (const SlabDesign& s : b.design->slabs)
            if (on_level(p, s, z)) level.push_back(&s);
        if (level.empty()) continue;
        const std::string title = "DENAH PENULANGAN PELAT " + level_label(p, i) + " (+" + fixed(z, 2) + ")";
        // The first piece carries the plain title; further ones get " (2)", " (3)" and so on.
        for (std::size_t n = 0; n < plan.pieces.size(); ++n)
            draw_slab_plan(b, level, n == 0 ? title : title + " (" + std::to_string(n + 1) + ")", plan.pieces[n],
                           plan.scale);
    }
}

void draw_slab_table_sheet(DrawingBuild& b) {
    CadDoc& doc = b.doc;
    const Project& p = b.project;
    // Base 10 gives 1:10 on A1, 1:15 on A2 and 1:25 on A3.
    const auto [x0, s] = draw_title_block(doc, "TABEL PELAT DAN POTONGAN TIPIKAL PELAT", paper_scale(10.0));
    const double xl = x0 + 25 * s, yt = (paper_size().height - 15) * s;

    DetailSpan table = open_detail(doc);
    text(doc, "S-TEXT", "TABEL PELAT", xl, yt - 6 * s, 5 * s, 0, TextAlign::Left);
    // Column starts in paper mm from the table's left edge; the rule under the heads is 255 long,
    // which leaves the last column 50.
    constexpr std::array<double, 6> k_cols{0, 25, 55, 105, 155, 205};
    constexpr std::array<const char*, 6> k_heads{"TIPE",         "TEBAL (mm)",  "BAWAH ARAH X",
                                                 "BAWAH ARAH Y", "ATAS ARAH X", "ATAS ARAH Y"};
    const double yh = yt - 16 * s;
    for (std::size_t c = 0; c < k_cols.size(); ++c)
        text(doc, "S-TEXT", k_heads[c], xl + k_cols[c] * s, yh, 3 * s, 0, TextAlign::Left);
    add_entity(doc, "S-TEXT", ent::Line{xl, yh - 2.5 * s, xl + 255 * s, yh - 2.5 * s});
    for (std::size_t k = 0; k < b.slab_panel_types.size(); ++k) {
        const SlabPanelType& t = b.slab_panel_types[k];
        const std::string x = bar_text(t.symbol, t.dia_x, t.spacing_x), y = bar_text(t.symbol, t.dia_y, t.spacing_y);
        // A type has one bar per direction, so the same two texts fill the bottom and the top
        // columns, as they do in the plans.
        const std::array<std::string, 6> cells{t.mark, whole_number(t.thickness), x, y, x, y};
        for (std::size_t c = 0; c < cells.size(); ++c)
            text(doc, "R-TEXT", cells[c], xl + k_cols[c] * s, yh - 7 * s * double(k + 1), 3 * s, 0, TextAlign::Left);
    }
    close_detail(doc, table);

    // the typical section: a 3000 mm span between an edge and an interior beam of 250 × 400 and
    // 600 mm of the next span, at full size; P1's thickness and bar (a value that is not a
    // positive number draws as the defaults)
    const auto positive = [](double v, double fallback) { return std::isfinite(v) && v > 0.0 ? v : fallback; };
    const bool any = !b.slab_panel_types.empty();
    const double t = positive(any ? b.slab_panel_types[0].thickness : 120.0, 120.0);
    const double d = positive(any ? b.slab_panel_types[0].dia_x : 10.0, 10.0);
    // the heading 25 mm of paper above the slab, and at 1:10 above the ln/4 dimensions, whose line
    // stands 260 full-size mm up with its text 4.9 mm of paper over it
    const double heading_up = std::max(25 * s, 260 + 6 * s);
    // the slab's top 225 mm of paper up, lowered under the table's last row where the rows would
    // reach the heading (two types on A3), yet with the lowest label above the sheet's title; a
    // longer list runs on over the section
    const double last_row = yh - 7 * s * double(b.slab_panel_types.size());
    const double c = p.design.cover_slab, ox = xl + 20 * s;
    // On A3 (s = 25) with two types the last row is at 6300 and heading_up is 625, so the slab's
    // top drops from 5625 to 5475. The lower bound keeps the bottom label, 400 + 8 s under the
    // top, at least 32 paper mm up, above the sheet's title.
    const double oy = std::max(std::min(225 * s, last_row - 8 * s - heading_up), 400 + 40 * s);
    const double heading_y = oy + heading_up;
    DetailSpan section = open_detail(doc);
    text(doc, "S-TEXT", "POTONGAN TIPIKAL PELAT  (SKALA 1:" + whole_number(s) + ")", ox, heading_y, 5 * s, 0,
         TextAlign::Left);
    polyline(doc, "R-CONC", {{ox, oy}, {ox + 4100, oy}});
    polyline(doc, "R-CONC", {{ox, oy - 400}, {ox, oy}});
    // The underside from left to right: edge beam 0 to 250, clear span to 3250, interior beam to
    // 3500, then 600 of the next span, which the line after it closes as a cut.
    polyline(doc, "R-CONC",
             {{ox, oy - 400},
              {ox + 250, oy - 400},
              {ox + 250, oy - t},
              {ox + 3250, oy - t},
              {ox + 3250, oy - 400},
              {ox + 3500, oy - 400},
              {ox + 3500, oy - t},
              {ox + 4100, oy - t}});
    add_entity(doc, "S-DIM", ent::Line{ox + 4100, oy + 80, ox + 4100, oy - t - 80});
    // Bar centres lie the cover plus half a diameter from each face: with t = 120, c = 20 and d =
    // 10 they are 95 and 25 below the top.
    const double yb = oy - t + c + d / 2, ytop = oy - c - d / 2;
    polyline(doc, "R-BAR", {{ox + 40, yb + 150}, {ox + 40, yb}, {ox + 4080, yb}});
    // The top bars end a quarter of the 3000 span from the beam faces, at 250 + 750 = 1000 here
    // and at 3250 - 750 = 2500 in the next line.
    polyline(doc, "R-BAR", {{ox + 40, ytop - 150}, {ox + 40, ytop}, {ox + 1000, ytop}, {ox + 1000, ytop - 60}});
    polyline(doc, "R-BAR", {{ox + 2500, ytop - 60}, {ox + 2500, ytop}, {ox + 4080, ytop}});
    // Twelve bars seen end on, evenly from 400 to 3100. Their centres are one diameter above the
    // bottom bar's, so they rest on it.
    for (int k = 0; k < 12; ++k) add_entity(doc, "R-BAR", ent::Circle{ox + 400 + k * 2700.0 / 11.0, yb + d, d / 2});
    add_dimension(doc, ox + 650, oy - t, ox + 650, oy, ox + 770, oy - t / 2, 90, s, 1, "t = " + whole_number(t));
    // The dimension line stands 260 above the slab's top; heading_up is reckoned from that figure,
    // so raising it means raising both.
    add_dimension(doc, ox + 250, oy + 120, ox + 1000, oy + 120, ox + 625, oy + 260, 0, s, 1, "ln/4");
    add_dimension(doc, ox + 2500, oy + 120, ox + 3250, oy + 120, ox + 2875, oy + 260, 0, s, 1, "ln/4");
    text(doc, "R-TEXT", "TULANGAN BAWAH B (lihat tabel), kait 90° pada balok tepi", ox + 1300, yb - 6 * s, 3 * s, 0,
         TextAlign::Left);
    text(doc, "R-TEXT", "TULANGAN ATAS A di tumpuan", ox + 1300, ytop + 4 * s, 3 * s, 0, TextAlign::Left);
    text(doc, "R-TEXT",
         "BALOK TEPI    selimut pelat " + whole_number(c) + " mm, selimut balok " + whole_number(p.design.cover_beam) +
             " mm. Panjang penyaluran dan sambungan lewatan lihat CATATAN UMUM.",
         ox, oy - 400 - 8 * s, 3 * s, 0, TextAlign::Left);
    close_detail(doc, section);
}

}  // namespace tavik
