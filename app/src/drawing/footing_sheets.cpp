#include "drawing/footing_sheets.hpp"

#include "base/format.hpp"
#include "design/footing.hpp"
#include "detailing/development.hpp"
#include "detailing/footing_detail.hpp"
#include "detailing/member_bars.hpp"
#include "drawing/draw_helpers.hpp"
#include "drawing/sheet_frame.hpp"
#include "project/member_queries.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

namespace tavik {

namespace {

constexpr double k_row_gap = 400.0;  // mm, between one row's lowest text and the next row's highest

void text(CadDoc& doc, std::string_view layer, std::string t, double x, double y, double h, TextAlign align) {
    std::replace(t.begin(), t.end(), '\n', ' ');
    add_entity(doc, layer, ent::Text{std::move(t), x, y, h, 0.0, align});
}

void rect(CadDoc& doc, std::string_view layer, double x0, double y0, double x1, double y1) {
    add_entity(doc, layer, ent::LwPolyline{{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, 0.0, true});
}

void open_line(CadDoc& doc, std::string_view layer, std::vector<DrawPt> pts) {
    add_entity(doc, layer, ent::LwPolyline{std::move(pts), 0.0, false});
}

// The top mat in a section of width `B` whose top face is at `yt`: the bar along the section and
// the bars across it, 75 mm cover; a single bar stands in the middle.
void section_top_mat(CadDoc& doc, double x, double B, double yt, const MatBars& top) {
    const double y2 = yt - 75 - top.d / 2;
    add_entity(doc, "R-BAR", ent::Line{x - B / 2 + 75, y2, x + B / 2 - 75, y2});
    const std::size_t nt = top.count - 1;
    for (std::size_t i = 0; i <= nt; ++i) {
        const double at = nt == 0 ? 0.5 : double(i) / double(nt);
        add_entity(doc, "R-BAR", ent::Circle{x - B / 2 + 75 + (B - 150) * at, y2 - top.d, top.d / 2});
    }
}

// The footing or cap outline in section, open at the pedestal top (`rise` above the top face).
void section_outline(CadDoc& doc, double x, double B, double cw, double yb, double yt, double rise) {
    open_line(doc, "R-CONC",
              {{x - B / 2, yb}, {x + B / 2, yb}, {x + B / 2, yt}, {x + cw / 2, yt}, {x + cw / 2, yt + rise}});
    open_line(doc, "R-CONC", {{x - cw / 2, yt + rise}, {x - cw / 2, yt}, {x - B / 2, yt}, {x - B / 2, yb}});
}

void plan_outline(CadDoc& doc, double x, double yc, double B, double L) {
    rect(doc, "R-CONC", x - B / 2, yc - L / 2, x + B / 2, yc + L / 2);
}

// One line naming the joints of the footings left out, when there are any.
void joints_note(CadDoc& doc, const std::string& head, const std::vector<std::size_t>& joints, double x, double y) {
    if (joints.empty()) return;
    std::string t = head + ": joint ";
    for (std::size_t k = 0; k < joints.size(); ++k) t += (k ? ", " : "") + one_based(joints[k]);
    text(doc, "S-TEXT", std::move(t), x, y, 63, TextAlign::Left);
}

void add_joints(std::vector<std::size_t>& to, const DesignResults& d, const FootingType& t) {
    for (std::size_t k : t.members)
        if (std::find(to.begin(), to.end(), d.foundations[k].joint) == to.end()) to.push_back(d.foundations[k].joint);
}

// A drawn type's extent about its plan centre: width along the row, height above the centre
// (plan and its label) and below it (section and its labels), and the advance to the next.
struct Extent {
    std::size_t type = 0;
    double width = 0.0, above = 0.0, below = 0.0, advance = 0.0;
};

// Where a type is drawn: the sheet (0 first) and its plan centre, x from the sheet's origin.
struct Slot {
    std::size_t type = 0, sheet = 0;
    double x = 0.0, yc = 0.0;
};

// Rows from x0 to x1 (from the sheet origin), the first row of a sheet centred at yc0, or lower
// where its tallest plan and label would reach above `top`, each next row below the one before; a
// row that reaches below `bottom` starts a new sheet. A row's first detail is centred at x0, or
// further right when half its width and the room for the soil-depth dimension left of its section
// would cross `left`. Nothing is left out.
std::vector<Slot> layout_rows(std::span<const Extent> items, double x0, double x1, double yc0, double top,
                              double bottom, double left, double f) {
    const double left_room = 500.0 * f;  // mm
    std::vector<std::vector<std::pair<const Extent*, double>>> rows;
    double x = x0;
    for (const Extent& e : items) {
        if (rows.empty() || (x + e.width > x1 && !rows.back().empty())) {
            rows.emplace_back();
            x = std::max(x0, left + left_room + e.width / 2);
        }
        rows.back().push_back({&e, x});
        x += e.advance;
    }
    std::vector<Slot> out;
    std::size_t sheet = 0;
    double last_bottom = 0.0;
    bool first = true;
    for (const auto& row : rows) {
        double above = 0.0, below = 0.0;
        for (const auto& [e, xc] : row) {
            above = std::max(above, e->above);
            below = std::max(below, e->below);
        }
        const double highest = std::min(yc0, top - above);
        double yc = first ? highest : last_bottom - f * k_row_gap - above;
        if (!first && yc - below < bottom) {
            ++sheet;
            yc = highest;
        }
        first = false;
        last_bottom = yc - below;
        for (const auto& [e, xc] : row) out.push_back({e->type, sheet, xc, yc});
    }
    return out;
}

// The sheet's title block, numbered from the second sheet on; the origin and scale.
std::pair<double, double> title_block(CadDoc& doc, const std::string& title, std::size_t sheet, double scale) {
    return draw_title_block(doc, sheet == 0 ? title : title + " (" + std::to_string(sheet + 1) + ")", scale);
}

// A level mark: a small triangle on the line at y, its text to the right.
void level_mark(CadDoc& doc, double x, double y, const std::string& what, double z, double k, bool text_below = false) {
    add_entity(doc, "R-TEXT",
               ent::LwPolyline{{{x, y}, {x - 60 * k, y + 100 * k}, {x + 60 * k, y + 100 * k}}, 0.0, true});
    add_entity(doc, "R-TEXT", ent::Line{x - 150 * k, y, x + 900 * k, y});
    text(doc, "R-TEXT", "EL. " + level_text(z) + " " + what, x + 120 * k, text_below ? y - 80 * k : y + 30 * k, k * 50,
         TextAlign::Left);
}

// The levels beside a section whose top face is at yt and soffit at yb, `rise` below the base
// joint: the base joint, the footing's top, its founding and the blinding under it, and the soil
// depth the design counts dimensioned beside the pedestal.
void section_levels(CadDoc& doc, double x_right, double x_left, double yb, double yt, double rise, double z_top,
                    double z_bottom, double soil_depth, double k) {
    level_mark(doc, x_right, yt + rise, "dasar kolom (tumpuan)", z_top + soil_depth, k);
    level_mark(doc, x_right, yt, "atas pondasi", z_top, k);
    level_mark(doc, x_right, yb, "dasar pondasi", z_bottom, k);
    level_mark(doc, x_right, yb - k_lean_concrete, "bawah lantai kerja", z_bottom - k_lean_concrete / 1000.0, k, true);
    add_dimension(doc, x_left, yt, x_left, yt + rise, x_left - 250 * k, yt + rise / 2, 90, 25 * k, 1.0, "");
    add_entity(doc, "R-TEXT",
               ent::Text{"tanah urug " + fixed0(1000.0 * soil_depth), x_left - 380 * k, yt + rise / 2, k * 50, 90.0,
                         TextAlign::Center});
}

// The pedestal's line: its size, the dowels standing in it and its ties (the column's in lo).
std::string pedestal_line(const DrawingBuild& b, const FootingType& t, std::size_t joint, double cd, double cw) {
    double tie_d = 10.0, tie_s = 100.0;
    for (std::size_t k = 0; k < b.project.frames.size(); ++k) {
        const PFrame& f = b.project.frames[k];
        if ((f.i != joint && f.j != joint) || !is_vertical(b.project, k).first) continue;
        if (const ColumnTypeBars* c =
                b.design && b.design->detailing ? column_type_of(*b.design->detailing, k) : nullptr)
            if (c->tie_d > 0.0 && c->s_lo > 0.0) tie_d = c->tie_d, tie_s = c->s_lo;
        break;
    }
    return "pedestal " + fixed0(cd) + "x" + fixed0(cw) + " tinggi " + fixed0(1000.0 * t.soil_depth) + ": " +
           std::to_string(t.n_dowels) + "D" + fixed0(t.dowel_d) + " (stek kolom), sengkang D" + fixed0(tie_d) + "-" +
           fixed0(tie_s);
}

// The dowels' line: their hook as drawn when it develops, else the failure and the depth needed.
std::string dowel_line(const FootingType& t) {
    const std::string bars = "stek kolom " + std::to_string(t.n_dowels) + "D" + fixed0(t.dowel_d);
    if (t.dowels.ratio > 1.0)
        return bars + " TIDAK TERTANAM: ldh " + fixed0(t.dowels.ldh) + " mm > " +
               fixed0(std::max(t.dowels.available, 0.0)) + " mm tersedia - pertebal pondasi";
    return bars + " dengan kait 90 (12db) di atas tulangan bawah, ldh " + fixed0(t.dowels.ldh) +
           " <= " + fixed0(t.dowels.available) + " mm";
}

void draw_footing(DrawingBuild& b, const FootingType& t, double x, double yc, double k) {
    CadDoc& doc = b.doc;
    const Project& p = b.project;
    const FoundationDesign& f = b.design->foundations[t.first];
    const double B = t.size_x, L = t.size_y, h = t.h, bar = t.along_y.d, sp = t.along_y.s;
    const std::size_t n = t.along_y.count - 1, m = t.along_x.count - 1;
    const auto [cd, cw] = pedestal_size(p, f.joint);
    const double db = t.dowel_d;
    const double rise = 1000.0 * t.soil_depth;

    // plan
    plan_outline(doc, x, yc, B, L);
    const auto xi = [&](std::size_t i) { return x - B / 2 + 75 + (B - 150) * double(i) / double(n); };
    for (std::size_t i = 0; i <= n; ++i)
        add_entity(doc, "R-BAR", ent::Line{xi(i), yc - L / 2 + 75, xi(i), yc + L / 2 - 75});
    for (std::size_t j = 0; j <= m; ++j) {
        const double yj = yc - L / 2 + 75 + (L - 150) * double(j) / double(m);
        add_entity(doc, "R-BAR", ent::Line{x - B / 2 + 75, yj, x + B / 2 - 75, yj});
    }
    draw_column_plan(doc, x, yc, cd, cw);
    add_dimension(doc, x - B / 2, yc + L / 2, x + B / 2, yc + L / 2, x, yc + L / 2 + 300 * k, 0, 25 * k, 1.0, "");
    add_dimension(doc, x + B / 2, yc - L / 2, x + B / 2, yc + L / 2, x + B / 2 + 300 * k, yc, 90, 25 * k, 1.0, "");
    text(doc, "R-TEXT", t.mark + " - DENAH", x, yc + L / 2 + 650 * k, k * 90, TextAlign::Center);

    // section
    const double ym = yc - L / 2 - h - 1500 * k, yb = ym - h / 2, yt = ym + h / 2;
    section_outline(doc, x, B, cw, yb, yt, rise);
    open_line(doc, "R-CONC",
              {{x - B / 2 - 100, yb},
               {x - B / 2 - 100, yb - k_lean_concrete},
               {x + B / 2 + 100, yb - k_lean_concrete},
               {x + B / 2 + 100, yb}});
    const double y1 = yb + 75 + bar / 2;
    add_entity(doc, "R-BAR", ent::Line{x - B / 2 + 75, y1, x + B / 2 - 75, y1});
    for (std::size_t i = 0; i <= n; ++i) add_entity(doc, "R-BAR", ent::Circle{xi(i), y1 + bar, bar / 2});
    if (t.top.count > 0) section_top_mat(doc, x, B, yt, t.top);  // the top mat for the upward moment
    const double yh = y1 + 2 * bar;
    const double xa = x - cw / 2 + p.design.cover_column + db, xb = x + cw / 2 - p.design.cover_column - db;
    open_line(doc, "R-BAR", {{xa, yt + rise}, {xa, yh}, {xa - 12 * db, yh}});
    open_line(doc, "R-BAR", {{xb, yt + rise}, {xb, yh}, {xb + 12 * db, yh}});
    add_dimension(doc, x - B / 2, yb, x + B / 2, yb, x, yb - 350 * k, 0, 25 * k, 1.0, "");
    add_dimension(doc, x + B / 2, yb, x + B / 2, yt, x + B / 2 + 300 * k, ym, 90, 25 * k, 1.0, "");
    section_levels(doc, x + B / 2 + 700 * k, x - B / 2, yb, yt, rise, t.z_top, t.z_bottom, t.soil_depth, k);
    text(doc, "R-TEXT",
         t.mark + ": " + fixed0(B) + "x" + fixed0(L) + "x" + fixed0(h) + "  D" + fixed0(bar) + "-" + fixed0(sp) +
             " dua arah (bawah)" +
             (t.top.count > 0 ? ", D" + fixed0(t.top.d) + "-" + fixed0(t.top.s) + " dua arah (atas, gaya angkat)"
                              : std::string()),
         x, yb - 750 * k, k * 70, TextAlign::Center);
    text(doc, "R-TEXT", dowel_line(t), x, yb - 900 * k, k * 55, TextAlign::Center);
    text(doc, "R-TEXT", pedestal_line(b, t, f.joint, cd, cw), x, yb - 1040 * k, k * 55, TextAlign::Center);
    text(doc, "R-TEXT",
         "beton fc' " + fixed0(t.dowels.fc) + " MPa, selimut 75 mm, lantai kerja " + fixed0(k_lean_concrete) + " mm", x,
         yb - 1180 * k, k * 55, TextAlign::Center);
    if (!t.failure.empty())
        text(doc, "R-TEXT", "TIDAK MEMENUHI (" + t.failure + ")", x, yb - 1340 * k, k * 60, TextAlign::Center);
}

void draw_cap(DrawingBuild& b, const FootingType& t, double x, double yc, double k) {
    CadDoc& doc = b.doc;
    const Project& p = b.project;
    const FoundationDesign& f = b.design->foundations[t.first];
    const PileCapDesign& c = *f.pile_cap;
    const double D = std::max(p.design.pile_d, 200.0);
    const double B = t.size_x, L = t.size_y, h = t.h;
    const std::size_t nx = t.along_x.count - 1, ny = t.along_y.count - 1;
    const auto [cd, cw] = pedestal_size(p, f.joint);

    // plan
    plan_outline(doc, x, yc, B, L);
    for (const auto& [px, py] : c.positions)
        if (std::isfinite(px) && std::isfinite(py)) add_entity(doc, "S-FOUND", ent::Circle{x + px, yc + py, D / 2});
    for (std::size_t i = 0; i <= nx; ++i) {
        const double yi = yc - L / 2 + 75 + (L - 150) * double(i) / double(nx);
        add_entity(doc, "R-BAR", ent::Line{x - B / 2 + 75, yi, x + B / 2 - 75, yi});
    }
    for (std::size_t j = 0; j <= ny; ++j) {
        const double xj = x - B / 2 + 75 + (B - 150) * double(j) / double(ny);
        add_entity(doc, "R-BAR", ent::Line{xj, yc - L / 2 + 75, xj, yc + L / 2 - 75});
    }
    draw_column_plan(doc, x, yc, cd, cw);
    add_dimension(doc, x - B / 2, yc + L / 2, x + B / 2, yc + L / 2, x, yc + L / 2 + 300 * k, 0, 25 * k, 1.0, "");
    add_dimension(doc, x + B / 2, yc - L / 2, x + B / 2, yc + L / 2, x + B / 2 + 300 * k, yc, 90, 25 * k, 1.0, "");
    text(doc, "R-TEXT", t.mark + " - DENAH (" + std::to_string(t.n_piles) + " TIANG)", x, yc + L / 2 + 700 * k, k * 90,
         TextAlign::Center);

    // section
    const double yt = yc - L / 2 - 1600 * k - h / 2, yb = yt - h, ym = yt - h / 2;
    const double rise = 1000.0 * t.soil_depth;
    section_outline(doc, x, B, cw, yb, yt, rise);
    open_line(doc, "R-CONC",
              {{x - B / 2 - 100, yb},
               {x - B / 2 - 100, yb - k_lean_concrete},
               {x + B / 2 + 100, yb - k_lean_concrete},
               {x + B / 2 + 100, yb}});
    section_levels(doc, x + B / 2 + 700 * k, x - B / 2, yb, yt, rise, t.z_top, t.z_bottom, t.soil_depth, k);
    std::vector<double> xs;
    for (const auto& pos : c.positions)
        if (std::isfinite(pos.first)) xs.push_back(pos.first);
    std::sort(xs.begin(), xs.end());
    std::vector<double> kept;
    for (double v : xs)
        if (kept.empty() || v - kept.back() > 1.0) kept.push_back(v);
    for (double px : kept) {
        const double X = x + px;
        add_entity(doc, "S-FOUND", ent::Line{X - D / 2, yb + 100, X - D / 2, yb - 1500});
        add_entity(doc, "S-FOUND", ent::Line{X + D / 2, yb + 100, X + D / 2, yb - 1500});
        add_entity(doc, "S-DIM", ent::Line{X - D / 2 - 60, yb - 1450, X + D / 2 + 60, yb - 1550});
    }
    const double ybar = yb + k_cap_mat_rise + t.along_x.d / 2;
    add_entity(doc, "R-BAR", ent::Line{x - B / 2 + 75, ybar, x + B / 2 - 75, ybar});
    if (t.top.count > 1) section_top_mat(doc, x, B, yt, t.top);  // the top mat for the piles in tension
    add_dimension(doc, x + B / 2, yb, x + B / 2, yt, x + B / 2 + 300 * k, ym, 90, 25 * k, 1.0, "");
    text(doc, "R-TEXT",
         t.mark + ": " + fixed0(B) + "x" + fixed0(L) + "x" + fixed0(h) + "; bawah D" + fixed0(t.along_x.d) + "-" +
             fixed0(t.along_x.s) + " (arah X) / D" + fixed0(t.along_y.d) + "-" + fixed0(t.along_y.s) + " (arah Y)" +
             (t.top.count > 0 ? "; atas D" + fixed0(t.top.d) + "-" + fixed0(t.top.s) + " dua arah (tiang tarik)"
                              : std::string()),
         x, yb - 1800 * k, k * 70, TextAlign::Center);
    text(doc, "R-TEXT",
         "tiang D" + fixed0(D) + " L = " + fixed(p.design.pile_len, 1) +
             " m masuk pile cap 100 mm; Qa = " + fixed0(c.qa) + " kN/tiang",
         x, yb - 1950 * k, k * 55, TextAlign::Center);
    text(doc, "R-TEXT", dowel_line(t), x, yb - 2100 * k, k * 55, TextAlign::Center);
    text(doc, "R-TEXT", pedestal_line(b, t, f.joint, cd, cw), x, yb - 2240 * k, k * 55, TextAlign::Center);
    text(doc, "R-TEXT",
         "beton fc' " + fixed0(t.dowels.fc) + " MPa, selimut 75 mm (sisi), tulangan bawah " + fixed0(k_cap_mat_rise) +
             " mm di atas dasar, lantai kerja " + fixed0(k_lean_concrete) + " mm",
         x, yb - 2380 * k, k * 55, TextAlign::Center);
    if (!t.failure.empty())
        text(doc, "R-TEXT", "TIDAK MEMENUHI (" + t.failure + ")", x, yb - 2540 * k, k * 60, TextAlign::Center);
}

// The bars of a mat across a span at spacing sp, evenly over the span less the 75 mm edges.
std::vector<double> bar_positions(double from, double span, double sp) {
    const auto n = footing_bar_spaces(span - 150.0, sp);
    std::vector<double> out;
    if (!n) return out;
    for (std::size_t i = 0; i <= *n; ++i) out.push_back(from + 75.0 + (span - 150.0) * double(i) / double(*n));
    return out;
}

// Where the columns of a combined footing stand along its length, mm from its centre.
std::pair<double, double> combined_columns(const Project& p, const CombinedFootingDesign& c) {
    const double n = std::hypot(c.ux, c.uy);
    const double ux = n > 1e-12 ? c.ux / n : 1.0, uy = n > 1e-12 ? c.uy / n : 0.0;
    const auto along = [&](std::size_t j) {
        if (j >= p.joints.size()) return 0.0;
        return 1000.0 * ((p.joints[j].pos.x - c.cx) * ux + (p.joints[j].pos.y - c.cy) * uy);
    };
    return {along(c.joint_a), along(c.joint_b)};
}

// The walls standing on a combined footing: those with a bottom joint at one of its columns.
std::vector<const WallDesign*> walls_on(const Project& p, const DesignResults& d, const CombinedFootingDesign& c) {
    std::vector<const WallDesign*> out;
    for (const WallDesign& w : d.walls) {
        if (w.area >= p.areas.size()) continue;
        const PArea& a = p.areas[w.area];
        if (std::any_of(a.joints.begin(), a.joints.end(),
                        [&](std::size_t j) { return j == c.joint_a || j == c.joint_b; }))
            out.push_back(&w);
    }
    return out;
}

// A combined footing drawn along the sheet's x: plan with the bottom mat in its lower half and
// the top mat in its upper half, both ways; the section along it with both pedestals, their
// dowels, the two mats and the levels; and its lines of bars, dowels, walls and concrete.
void draw_combined(DrawingBuild& b, std::size_t index, double x, double yc, double k) {
    CadDoc& doc = b.doc;
    const Project& p = b.project;
    const CombinedFootingDesign& c = b.design->combined_footings[index];
    const std::string mark = "PG" + std::to_string(index + 1);
    const double B = c.l_mm, L = c.b_mm, h = c.h_mm, rise = 1000.0 * c.soil_depth;
    const auto [xa_col, xb_col] = combined_columns(p, c);

    // plan: the bottom mat below the line of the columns, the top mat above it
    plan_outline(doc, x, yc, B, L);
    for (const double yy : bar_positions(yc - L / 2, L, c.bar_bot_s))
        if (yy <= yc) add_entity(doc, "R-BAR", ent::Line{x - B / 2 + 75, yy, x + B / 2 - 75, yy});
    for (const double xx : bar_positions(x - B / 2, B, c.bar_tr_s))
        add_entity(doc, "R-BAR", ent::Line{xx, yc - L / 2 + 75, xx, yc});
    for (const double yy : bar_positions(yc - L / 2, L, c.bar_top_s))
        if (yy > yc) add_entity(doc, "R-BAR", ent::Line{x - B / 2 + 75, yy, x + B / 2 - 75, yy});
    for (const double xx : bar_positions(x - B / 2, B, c.bar_top_tr_s))
        add_entity(doc, "R-BAR", ent::Line{xx, yc, xx, yc + L / 2 - 75});
    text(doc, "R-TEXT", "TULANGAN ATAS", x - B / 2 + 150 * k, yc + 120 * k, k * 55, TextAlign::Left);
    text(doc, "R-TEXT", "TULANGAN BAWAH", x - B / 2 + 150 * k, yc - 180 * k, k * 55, TextAlign::Left);
    std::pair<double, double> sizes[2];
    const std::size_t joints[2] = {c.joint_a, c.joint_b};
    const double at[2] = {xa_col, xb_col};
    for (int i = 0; i < 2; ++i) {
        sizes[i] = pedestal_size(p, joints[i]);
        draw_column_plan(doc, x + at[i], yc, sizes[i].first, sizes[i].second);
    }
    add_dimension(doc, x - B / 2, yc + L / 2, x + B / 2, yc + L / 2, x, yc + L / 2 + 300 * k, 0, 25 * k, 1.0, "");
    add_dimension(doc, x + B / 2, yc - L / 2, x + B / 2, yc + L / 2, x + B / 2 + 300 * k, yc, 90, 25 * k, 1.0, "");
    // the set-out of the columns from the ends
    std::vector<double> chain{x - B / 2, x + std::min(at[0], at[1]), x + std::max(at[0], at[1]), x + B / 2};
    for (std::size_t i = 0; i + 1 < chain.size(); ++i)
        add_dimension(doc, chain[i], yc - L / 2, chain[i + 1], yc - L / 2, x, yc - L / 2 - 300 * k, 0, 25 * k, 1.0, "");
    text(doc, "R-TEXT", mark + " - DENAH (PONDASI GABUNGAN)", x, yc + L / 2 + 650 * k, k * 90, TextAlign::Center);

    // section along the length
    const double ym = yc - L / 2 - h - 1500 * k, yb = ym - h / 2, yt = ym + h / 2;
    open_line(doc, "R-CONC", {{x - B / 2, yt}, {x - B / 2, yb}, {x + B / 2, yb}, {x + B / 2, yt}});
    double left = x - B / 2;
    for (int i : {at[0] <= at[1] ? 0 : 1, at[0] <= at[1] ? 1 : 0}) {
        const double cw = sizes[i].first, xc = x + at[i];
        open_line(doc, "R-CONC", {{left, yt}, {xc - cw / 2, yt}, {xc - cw / 2, yt + rise}});
        open_line(doc, "R-CONC", {{xc + cw / 2, yt + rise}, {xc + cw / 2, yt}});
        left = xc + cw / 2;
    }
    open_line(doc, "R-CONC", {{left, yt}, {x + B / 2, yt}});
    open_line(doc, "R-CONC",
              {{x - B / 2 - 100, yb},
               {x - B / 2 - 100, yb - k_lean_concrete},
               {x + B / 2 + 100, yb - k_lean_concrete},
               {x + B / 2 + 100, yb}});
    const double y1 = yb + 75 + c.bar_tr_d + c.bar_bot_d / 2, y2 = yt - 75 - c.bar_top_tr_d - c.bar_top_d / 2;
    add_entity(doc, "R-BAR", ent::Line{x - B / 2 + 75, y1, x + B / 2 - 75, y1});
    add_entity(doc, "R-BAR", ent::Line{x - B / 2 + 75, y2, x + B / 2 - 75, y2});
    for (const double xx : bar_positions(x - B / 2, B, c.bar_tr_s))
        add_entity(doc, "R-BAR", ent::Circle{xx, yb + 75 + c.bar_tr_d / 2, c.bar_tr_d / 2});
    for (const double xx : bar_positions(x - B / 2, B, c.bar_top_tr_s))
        add_entity(doc, "R-BAR", ent::Circle{xx, yt - 75 - c.bar_top_tr_d / 2, c.bar_top_tr_d / 2});
    std::vector<std::string> dowel_lines;
    for (int i = 0; i < 2; ++i) {
        FootingType t;
        t.dowels = check_dowels(p, *b.design, c, joints[i]);
        t.dowel_d = t.dowels.db;
        t.n_dowels = dowel_count_at(p, *b.design, joints[i]);
        t.soil_depth = c.soil_depth;
        const double db = t.dowel_d, cw = sizes[i].first, xc = x + at[i];
        const double yh = yb + 75 + c.bar_tr_d + c.bar_bot_d + db / 2;
        open_line(doc, "R-BAR",
                  {{xc - cw / 2 + p.design.cover_column + db, yt + rise},
                   {xc - cw / 2 + p.design.cover_column + db, yh},
                   {xc - cw / 2 + p.design.cover_column + db - 12 * db, yh}});
        open_line(doc, "R-BAR",
                  {{xc + cw / 2 - p.design.cover_column - db, yt + rise},
                   {xc + cw / 2 - p.design.cover_column - db, yh},
                   {xc + cw / 2 - p.design.cover_column - db + 12 * db, yh}});
        dowel_lines.push_back("joint " + std::to_string(joints[i] + 1) + ": " + dowel_line(t) + "; " +
                              pedestal_line(b, t, joints[i], sizes[i].first, sizes[i].second));
    }
    add_dimension(doc, x - B / 2, yb, x + B / 2, yb, x, yb - 350 * k, 0, 25 * k, 1.0, "");
    add_dimension(doc, x + B / 2, yb, x + B / 2, yt, x + B / 2 + 300 * k, ym, 90, 25 * k, 1.0, "");
    section_levels(doc, x + B / 2 + 700 * k, x - B / 2, yb, yt, rise, c.z_top, c.z_bottom, c.soil_depth, k);
    text(doc, "R-TEXT", mark + " - POTONGAN MEMANJANG", x, yt + rise + 200 * k, k * 70, TextAlign::Center);

    // the lines
    double y = yb - 750 * k;
    const auto line = [&](const std::string& t, double height) {
        text(doc, "R-TEXT", t, x, y, k * height, TextAlign::Center);
        y -= 150 * k;
    };
    line(mark + ": " + fixed0(B) + "x" + fixed0(L) + "x" + fixed0(h) + "; bawah memanjang D" + fixed0(c.bar_bot_d) +
             "-" + fixed0(c.bar_bot_s) + ", bawah melintang D" + fixed0(c.bar_tr_d) + "-" + fixed0(c.bar_tr_s),
         70);
    line("atas memanjang D" + fixed0(c.bar_top_d) + "-" + fixed0(c.bar_top_s) + ", atas melintang D" +
             fixed0(c.bar_top_tr_d) + "-" + fixed0(c.bar_top_tr_s),
         60);
    for (const std::string& t : dowel_lines) line(t, 55);
    for (const WallDesign* w : walls_on(p, *b.design, c))
        line("stek dinding (area " + std::to_string(w->area + 1) + ") D" + fixed0(w->d_vert) + "-" + fixed0(w->s_vert) +
                 (w->curtains > 1 ? " dua lapis" : "") + ", kait 90 di atas tulangan bawah",
             55);
    line("beton fc' " + fixed0(check_dowels(p, *b.design, c, c.joint_a).fc) + " MPa, selimut 75 mm, lantai kerja " +
             fixed0(k_lean_concrete) + " mm; menggantikan pondasi joint " + std::to_string(c.joint_a + 1) + " dan " +
             std::to_string(c.joint_b + 1),
         55);
    if (c.ratio > 1.0 || std::isnan(c.ratio))
        line("TIDAK MEMENUHI (rasio " + fixed(c.ratio, 2) + "): " + (c.remedy.empty() ? c.note : c.remedy), 60);
}

// One kind's detail sheets: its drawable types in rows over as many sheets as they need.
struct KindSheet {
    const char* title;
    bool caps;
    double first_axis, centre_drop, above, below, gap;  // mm at 1:25
    const char* missing;                                // the note's reason for a type without data
    void (*draw)(DrawingBuild&, const FootingType&, double, double, double);
};

// The base scales a detail tries in turn: one that does not fit its sheet at 1:25 takes the next.
constexpr double k_detail_scales[] = {25.0, 50.0, 100.0};

// The origin of the first sheet, for the notes.
std::pair<double, double> draw_kind(DrawingBuild& b, const KindSheet& k) {
    CadDoc& doc = b.doc;
    const FootingDetailing det = detail_footings(b.project, *b.design);
    const PaperSize& paper = paper_size();
    // every detail once: its index (types first, then the combined footings) and its size
    struct Item {
        std::size_t index = 0;
        double width = 0.0, height_above = 0.0, height_below = 0.0;  // geometry only, mm
    };
    std::vector<Item> waiting;
    std::vector<std::size_t> missing, too_large;
    for (std::size_t i = 0; i < det.types.size(); ++i) {
        const FootingType& t = det.types[i];
        if (t.pile_cap != k.caps) continue;
        if (!t.not_drawn.empty() || (k.caps && !b.design->foundations[t.first].pile_cap)) {
            add_joints(missing, *b.design, t);
            continue;
        }
        waiting.push_back({i, t.size_x, t.size_y / 2, t.size_y / 2 + 1.5 * t.h});
    }
    if (!k.caps)
        for (std::size_t i = 0; i < b.design->combined_footings.size(); ++i) {
            const CombinedFootingDesign& c = b.design->combined_footings[i];
            if (!(c.l_mm > 0.0) || !(c.b_mm > 0.0) || !(c.h_mm > 0.0)) continue;
            waiting.push_back({det.types.size() + i, c.l_mm, c.b_mm / 2, c.b_mm / 2 + 1.5 * c.h_mm});
        }
    // each scale in turn takes the details that fit its sheet, on sheets of their own
    std::optional<std::pair<double, double>> first;  // the first sheet's origin and scale
    std::size_t sheet = 0;                           // the number of the last sheet started, from 0
    for (const double base : k_detail_scales) {
        if (waiting.empty() && first) break;
        const double f = base / 25.0;  // the texts and spaces, sized for 1:25
        const double s = paper_scale(base);
        const double xl = 25 * s, xr = (paper.width - 15) * s, top = (paper.height - 15) * s;
        const double yc0 = top - f * k.centre_drop;
        const double bottom = 75 * s + f * 400;
        std::vector<Extent> items;
        std::vector<Item> later;
        for (const Item& it : waiting) {
            const bool combined = it.index >= det.types.size();
            const double above = it.height_above + f * k.above;
            // a combined footing's section, its levels and up to eight lines below it
            const double below = it.height_below + f * (combined ? 1500 + 750 + 8 * 150 : k.below);
            const double centre = std::max(xl + f * k.first_axis, xl + f * 500.0 + it.width / 2);
            const bool fits = centre + it.width / 2 + f * 2000.0 <= xr && above + below <= top - bottom;
            if (!fits) {
                later.push_back(it);
                continue;
            }
            items.push_back({it.index, it.width, above, below, it.width + f * (k.gap + (combined ? 1500 : 0))});
        }
        waiting = std::move(later);
        if (items.empty() && first) continue;
        const std::vector<Slot> slots = layout_rows(items, xl + f * k.first_axis, xr, yc0, top, bottom, xl, f);
        double x0 = title_block(doc, k.title, first ? ++sheet : sheet, s).first;
        if (!first) first = std::pair{x0, s};
        std::size_t at = 0;
        for (const Slot& slot : slots) {
            for (; at < slot.sheet; ++at) x0 = title_block(doc, k.title, ++sheet, s).first;
            DetailSpan one = open_detail(doc);
            if (slot.type < det.types.size())
                k.draw(b, det.types[slot.type], x0 + slot.x, slot.yc, f);
            else
                draw_combined(b, slot.type - det.types.size(), x0 + slot.x, slot.yc, f);
            close_detail(doc, one);
        }
    }
    for (const Item& it : waiting) {
        if (it.index < det.types.size()) {
            add_joints(too_large, *b.design, det.types[it.index]);
        } else {
            const CombinedFootingDesign& c = b.design->combined_footings[it.index - det.types.size()];
            for (const std::size_t j : {c.joint_a, c.joint_b}) too_large.push_back(j);
        }
    }
    const double s = first->second;
    const double xn = first->first + 25 * s;
    joints_note(doc, "Tidak digambar (" + std::string(k.missing) + " belum ada)", missing, xn,
                75 * s + (k.caps ? 220 : 100));
    joints_note(doc, "Tidak digambar (lebih besar dari lembar pada 1:100)", too_large, xn,
                75 * s + (k.caps ? 340 : 220));
    return *first;
}

}  // namespace

std::string level_text(double z) {
    const double r = std::round(z * 100.0) / 100.0;
    if (std::abs(r) < 0.005) return "+/-0.00";
    return (r > 0.0 ? "+" : "-") + fixed(std::abs(r), 2);
}

double footing_hook_length(double db, double fy) { return development_length(db, 25.0, fy).ldh; }

std::pair<double, double> pedestal_size(const Project& p, std::size_t joint) {
    for (std::size_t k = 0; k < p.frames.size(); ++k) {
        const PFrame& f = p.frames[k];
        if ((f.i != joint && f.j != joint) || !is_vertical(p, k).first || f.section >= p.sections.size()) continue;
        const SectionProps sp = section_props(p.sections[f.section]);
        const auto at_least = [](double m) { return 1000.0 * std::max(std::isfinite(m) ? m : 0.0, 0.05); };
        return {at_least(sp.depth), at_least(sp.width)};
    }
    return {400.0, 400.0};
}

void draw_footing_sheet(DrawingBuild& b) {
    draw_kind(
        b, {"DETAIL PONDASI TELAPAK", false, 1800, 2600, 740, 2955, 2500, "ukuran atau jarak tulangan", draw_footing});
}

void draw_pile_cap_sheet(DrawingBuild& b) {
    const auto [x0, s] = draw_kind(b, {"DETAIL PILE CAP DAN TIANG", true, 2000, 2800, 790, 4255, 2800,
                                       "ukuran, jarak tulangan atau jumlah tiang", draw_cap});
    text(b.doc, "S-TEXT",
         "Jarak tiang 3D, jarak tepi >= D. Tulangan tiang dan sambungan ke pile cap sesuai SNI 2847 Pasal 13 dan 18.13 "
         "(KDS D-F). "
         "Daya dukung tiang: lihat laporan perhitungan.",
         x0 + 25 * s, 75 * s + 100, 63, TextAlign::Left);
}

}  // namespace tavik
