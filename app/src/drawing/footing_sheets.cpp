#include "drawing/footing_sheets.hpp"

#include "base/format.hpp"
#include "design/footing.hpp"
#include "detailing/development.hpp"
#include "detailing/footing_detail.hpp"
#include "detailing/member_bars.hpp"
#include "drawing/draw_helpers.hpp"
#include "drawing/sheet_frame.hpp"
#include "project/doc.hpp"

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

// Rows from x0 to x1 (from the sheet origin), the first row centred at yc0, each next row below
// the one before; a row that reaches below `bottom` starts a new sheet. Nothing is left out.
std::vector<Slot> layout_rows(std::span<const Extent> items, double x0, double x1, double yc0, double bottom) {
    std::vector<std::vector<const Extent*>> rows;
    double x = x0;
    for (const Extent& e : items) {
        if (rows.empty() || (x + e.width > x1 && !rows.back().empty())) {
            rows.emplace_back();
            x = x0;
        }
        rows.back().push_back(&e);
        x += e.advance;
    }
    std::vector<Slot> out;
    std::size_t sheet = 0;
    double last_bottom = 0.0;
    bool first = true;
    for (const auto& row : rows) {
        double above = 0.0, below = 0.0;
        for (const Extent* e : row) {
            above = std::max(above, e->above);
            below = std::max(below, e->below);
        }
        double yc = first ? yc0 : last_bottom - k_row_gap - above;
        if (!first && yc - below < bottom) {
            ++sheet;
            yc = yc0;
        }
        first = false;
        last_bottom = yc - below;
        double xr = x0;
        for (const Extent* e : row) {
            out.push_back({e->type, sheet, xr, yc});
            xr += e->advance;
        }
    }
    return out;
}

// The sheet's title block, numbered from the second sheet on; the origin and scale.
std::pair<double, double> title_block(CadDoc& doc, const std::string& title, std::size_t sheet) {
    return draw_title_block(doc, sheet == 0 ? title : title + " (" + std::to_string(sheet + 1) + ")", paper_scale(25));
}

// A level mark: a small triangle on the line at y, its text to the right.
void level_mark(CadDoc& doc, double x, double y, const std::string& what, double z) {
    add_entity(doc, "R-TEXT", ent::LwPolyline{{{x, y}, {x - 60, y + 100}, {x + 60, y + 100}}, 0.0, true});
    add_entity(doc, "R-TEXT", ent::Line{x - 150, y, x + 900, y});
    text(doc, "R-TEXT", "EL. " + level_text(z) + " " + what, x + 120, y + 30, 50, TextAlign::Left);
}

// The levels beside a section whose top face is at yt and soffit at yb, `rise` below the base
// joint: the base joint, the footing's top, its founding and the blinding under it, and the soil
// depth the design counts dimensioned beside the pedestal.
void section_levels(CadDoc& doc, double x_right, double x_left, double yb, double yt, double rise, double z_top,
                    double z_bottom, double soil_depth) {
    level_mark(doc, x_right, yt + rise, "dasar kolom (tumpuan)", z_top + soil_depth);
    level_mark(doc, x_right, yt, "atas pondasi", z_top);
    level_mark(doc, x_right, yb, "dasar pondasi", z_bottom);
    level_mark(doc, x_right, yb - k_lean_concrete, "bawah lantai kerja", z_bottom - k_lean_concrete / 1000.0);
    add_dimension(doc, x_left, yt, x_left, yt + rise, x_left - 250, yt + rise / 2, 90, 25, 1.0, "");
    text(doc, "R-TEXT", "tanah urug " + fixed0(1000.0 * soil_depth), x_left - 350, yt + rise / 2, 50, TextAlign::Right);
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

void draw_footing(DrawingBuild& b, const FootingType& t, double x, double yc) {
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
    add_dimension(doc, x - B / 2, yc + L / 2, x + B / 2, yc + L / 2, x, yc + L / 2 + 300, 0, 25, 1.0, "");
    add_dimension(doc, x + B / 2, yc - L / 2, x + B / 2, yc + L / 2, x + B / 2 + 300, yc, 90, 25, 1.0, "");
    text(doc, "R-TEXT", t.mark + " - DENAH", x, yc + L / 2 + 650, 90, TextAlign::Center);

    // section
    const double ym = yc - L / 2 - h - 1500, yb = ym - h / 2, yt = ym + h / 2;
    section_outline(doc, x, B, cw, yb, yt, rise);
    open_line(doc, "R-CONC",
              {{x - B / 2 - 100, yb},
               {x - B / 2 - 100, yb - k_lean_concrete},
               {x + B / 2 + 100, yb - k_lean_concrete},
               {x + B / 2 + 100, yb}});
    const double y1 = yb + 75 + bar / 2;
    add_entity(doc, "R-BAR", ent::Line{x - B / 2 + 75, y1, x + B / 2 - 75, y1});
    for (std::size_t i = 0; i <= n; ++i) add_entity(doc, "R-BAR", ent::Circle{xi(i), y1 + bar, bar / 2});
    if (t.top.count > 0) {  // the top mat for the upward moment
        const double y2 = yt - 75 - t.top.d / 2;
        add_entity(doc, "R-BAR", ent::Line{x - B / 2 + 75, y2, x + B / 2 - 75, y2});
        const std::size_t nt = t.top.count - 1;
        for (std::size_t i = 0; i <= nt; ++i)
            add_entity(doc, "R-BAR",
                       ent::Circle{x - B / 2 + 75 + (B - 150) * double(i) / double(nt), y2 - t.top.d, t.top.d / 2});
    }
    const double yh = y1 + 2 * bar;
    const double xa = x - cw / 2 + p.design.cover_column + db, xb = x + cw / 2 - p.design.cover_column - db;
    open_line(doc, "R-BAR", {{xa, yt + rise}, {xa, yh}, {xa - 12 * db, yh}});
    open_line(doc, "R-BAR", {{xb, yt + rise}, {xb, yh}, {xb + 12 * db, yh}});
    add_dimension(doc, x - B / 2, yb, x + B / 2, yb, x, yb - 350, 0, 25, 1.0, "");
    add_dimension(doc, x + B / 2, yb, x + B / 2, yt, x + B / 2 + 300, ym, 90, 25, 1.0, "");
    section_levels(doc, x + B / 2 + 700, x - B / 2, yb, yt, rise, t.z_top, t.z_bottom, t.soil_depth);
    text(doc, "R-TEXT",
         t.mark + ": " + fixed0(B) + "x" + fixed0(L) + "x" + fixed0(h) + "  D" + fixed0(bar) + "-" + fixed0(sp) +
             " dua arah (bawah)" +
             (t.top.count > 0 ? ", D" + fixed0(t.top.d) + "-" + fixed0(t.top.s) + " dua arah (atas, gaya angkat)"
                              : std::string()),
         x, yb - 750, 70, TextAlign::Center);
    text(doc, "R-TEXT", dowel_line(t), x, yb - 900, 55, TextAlign::Center);
    text(doc, "R-TEXT", pedestal_line(b, t, f.joint, cd, cw), x, yb - 1040, 55, TextAlign::Center);
    text(doc, "R-TEXT",
         "beton fc' " + fixed0(t.dowels.fc) + " MPa, selimut 75 mm, lantai kerja " + fixed0(k_lean_concrete) + " mm", x,
         yb - 1180, 55, TextAlign::Center);
    if (!t.failure.empty())
        text(doc, "R-TEXT", "TIDAK MEMENUHI (" + t.failure + ")", x, yb - 1340, 60, TextAlign::Center);
}

void draw_cap(DrawingBuild& b, const FootingType& t, double x, double yc) {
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
    add_dimension(doc, x - B / 2, yc + L / 2, x + B / 2, yc + L / 2, x, yc + L / 2 + 300, 0, 25, 1.0, "");
    add_dimension(doc, x + B / 2, yc - L / 2, x + B / 2, yc + L / 2, x + B / 2 + 300, yc, 90, 25, 1.0, "");
    text(doc, "R-TEXT", t.mark + " - DENAH (" + std::to_string(t.n_piles) + " TIANG)", x, yc + L / 2 + 700, 90,
         TextAlign::Center);

    // section
    const double yt = yc - L / 2 - 1600 - h / 2, yb = yt - h, ym = yt - h / 2;
    const double rise = 1000.0 * t.soil_depth;
    section_outline(doc, x, B, cw, yb, yt, rise);
    open_line(doc, "R-CONC",
              {{x - B / 2 - 100, yb},
               {x - B / 2 - 100, yb - k_lean_concrete},
               {x + B / 2 + 100, yb - k_lean_concrete},
               {x + B / 2 + 100, yb}});
    section_levels(doc, x + B / 2 + 700, x - B / 2, yb, yt, rise, t.z_top, t.z_bottom, t.soil_depth);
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
    add_dimension(doc, x + B / 2, yb, x + B / 2, yt, x + B / 2 + 300, ym, 90, 25, 1.0, "");
    text(doc, "R-TEXT",
         t.mark + ": " + fixed0(B) + "x" + fixed0(L) + "x" + fixed0(h) + "; bawah D" + fixed0(t.along_x.d) + "-" +
             fixed0(t.along_x.s) + " (arah X) / D" + fixed0(t.along_y.d) + "-" + fixed0(t.along_y.s) + " (arah Y)",
         x, yb - 1800, 70, TextAlign::Center);
    text(doc, "R-TEXT",
         "tiang D" + fixed0(D) + " L = " + fixed(p.design.pile_len, 1) +
             " m masuk pile cap 100 mm; Qa = " + fixed0(c.qa) + " kN/tiang",
         x, yb - 1950, 55, TextAlign::Center);
    text(doc, "R-TEXT", dowel_line(t), x, yb - 2100, 55, TextAlign::Center);
    text(doc, "R-TEXT", pedestal_line(b, t, f.joint, cd, cw), x, yb - 2240, 55, TextAlign::Center);
    text(doc, "R-TEXT",
         "beton fc' " + fixed0(t.dowels.fc) + " MPa, selimut 75 mm (sisi), tulangan bawah " + fixed0(k_cap_mat_rise) +
             " mm di atas dasar, lantai kerja " + fixed0(k_lean_concrete) + " mm",
         x, yb - 2380, 55, TextAlign::Center);
    if (!t.failure.empty())
        text(doc, "R-TEXT", "TIDAK MEMENUHI (" + t.failure + ")", x, yb - 2540, 60, TextAlign::Center);
}

// One kind's detail sheets: its drawable types in rows over as many sheets as they need.
struct KindSheet {
    const char* title;
    bool caps;
    double first_axis, centre_drop, above, below, gap;  // mm
    const char* missing;                                // the note's reason for a type without data
    void (*draw)(DrawingBuild&, const FootingType&, double, double);
};

// The origin of the first sheet, for the notes.
std::pair<double, double> draw_kind(DrawingBuild& b, const KindSheet& k) {
    CadDoc& doc = b.doc;
    const FootingDetailing det = detail_footings(b.project, *b.design);
    const PaperSize& paper = paper_size();
    const double s = paper_scale(25);
    const double xl = 25 * s, xr = (paper.width - 15) * s, yc0 = (paper.height - 15) * s - k.centre_drop;
    std::vector<Extent> items;
    std::vector<std::size_t> missing, too_wide;
    for (std::size_t i = 0; i < det.types.size(); ++i) {
        const FootingType& t = det.types[i];
        if (t.pile_cap != k.caps) continue;
        if (!t.not_drawn.empty() || (k.caps && !b.design->foundations[t.first].pile_cap)) {
            add_joints(missing, *b.design, t);
            continue;
        }
        if (xl + k.first_axis + t.size_x > xr) {  // wider than a whole row
            add_joints(too_wide, *b.design, t);
            continue;
        }
        items.push_back({i, t.size_x, t.size_y / 2 + k.above, t.size_y / 2 + 1.5 * t.h + k.below, t.size_x + k.gap});
    }
    const std::vector<Slot> slots = layout_rows(items, xl + k.first_axis, xr, yc0, 75 * s + 400);
    const std::pair<double, double> first = title_block(doc, k.title, 0);
    double x0 = first.first;
    std::size_t sheet = 0;
    for (const Slot& slot : slots) {
        while (sheet < slot.sheet) x0 = title_block(doc, k.title, ++sheet).first;
        DetailSpan one = open_detail(doc);
        k.draw(b, det.types[slot.type], x0 + slot.x, slot.yc);
        close_detail(doc, one);
    }
    const double xn = first.first + xl;
    joints_note(doc, "Tidak digambar (" + std::string(k.missing) + " belum ada)", missing, xn,
                75 * s + (k.caps ? 220 : 100));
    joints_note(doc, "Tidak digambar (lebih lebar dari lembar)", too_wide, xn, 75 * s + (k.caps ? 340 : 220));
    return first;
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
