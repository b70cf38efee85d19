#include "drawing/footing_sheets.hpp"

#include "base/format.hpp"
#include "drawing/draw_helpers.hpp"
#include "drawing/sheet_frame.hpp"
#include "project/doc.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace tavik {

namespace {

constexpr double k_max_bar_spaces = 10000.0;  // far beyond any footing that fits a sheet

struct Size3 {
    double b, l, h;
};

bool same_size(const Size3& a, const Size3& b) {
    return std::abs(a.b - b.b) <= 1.0 && std::abs(a.l - b.l) <= 1.0 && std::abs(a.h - b.h) <= 1.0;
}

bool positive(double v) { return v > 0.0 && std::isfinite(v); }

std::string mm(double v) { return fixed(v, 0); }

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

// The main bar diameter of the first column design at the joint, else the preference.
double starter_bar(const Project& p, const DesignResults& d, std::size_t joint) {
    for (const ColumnDesign& c : d.columns)
        if (c.frame < p.frames.size() && (p.frames[c.frame].i == joint || p.frames[c.frame].j == joint)) return c.bar_d;
    return p.design.d_column;
}

// The footing or cap outline in section, open at the pedestal top (`rise` above the top face).
void section_outline(CadDoc& doc, double x, double B, double cw, double yb, double yt, double rise) {
    open_line(doc, "R-CONC", {{x - B / 2, yb}, {x + B / 2, yb}, {x + B / 2, yt}, {x + cw / 2, yt}, {x + cw / 2, yt + rise}});
    open_line(doc, "R-CONC", {{x - cw / 2, yt + rise}, {x - cw / 2, yt}, {x - B / 2, yt}, {x - B / 2, yb}});
}

void plan_outline(CadDoc& doc, double x, double yc, double B, double L) {
    rect(doc, "R-CONC", x - B / 2, yc - L / 2, x + B / 2, yc + L / 2);
}

// One line naming the joints of the types left out, when there are any.
void skipped_note(CadDoc& doc, const std::vector<std::size_t>& joints, std::string_view what, double x, double y) {
    if (joints.empty()) return;
    std::string t = "Tidak digambar (" + std::string(what) + " belum ada): joint ";
    for (std::size_t k = 0; k < joints.size(); ++k) t += (k ? ", " : "") + one_based(joints[k]);
    text(doc, "S-TEXT", std::move(t), x, y, 63, TextAlign::Left);
}

}  // namespace

std::optional<std::size_t> footing_bar_spaces(double span, double sp) {
    if (!positive(sp) || !std::isfinite(span)) return std::nullopt;
    const double n = std::max(std::floor(span / sp), 2.0);
    if (!(n <= k_max_bar_spaces)) return std::nullopt;
    return static_cast<std::size_t>(n);
}

double footing_hook_length(double db, double fy) { return std::max({db * 0.24 * fy / 5.0, 8.0 * db, 150.0}); }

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
    CadDoc& doc = b.doc;
    const Project& p = b.project;
    const auto [X0, s] = draw_title_block(doc, "DETAIL PONDASI TELAPAK", paper_scale(25));
    const PaperSize& paper = paper_size();
    const double xL = X0 + 25 * s, xR = X0 + (paper.width - 15) * s, yc = (paper.height - 15) * s - 2600;
    double x = xL + 1800;
    std::vector<Size3> types;
    std::vector<std::size_t> skipped;
    const double fy = p.design.fy_main;
    for (const FoundationDesign& f : b.design->foundations) {
        if (f.pile_cap || f.pile) continue;
        const double B = f.b_mm, L = f.l_mm, h = f.h_mm, bar = f.bar_d, sp = f.bar_s;
        const auto n = footing_bar_spaces(B - 150, sp), m = footing_bar_spaces(L - 150, sp);
        if (!positive(B) || !positive(L) || !positive(h) || !n || !m) {
            if (std::find(skipped.begin(), skipped.end(), f.joint) == skipped.end()) skipped.push_back(f.joint);
            continue;
        }
        const Size3 size{B, L, h};
        if (std::any_of(types.begin(), types.end(), [&](const Size3& t) { return same_size(t, size); })) continue;
        if (x + B > xR) break;
        types.push_back(size);
        const std::string k = std::to_string(types.size());
        const auto [cd, cw] = pedestal_size(p, f.joint);
        const double db = starter_bar(p, *b.design, f.joint);

        // plan
        plan_outline(doc, x, yc, B, L);
        const auto xi = [&](std::size_t i) { return x - B / 2 + 75 + (B - 150) * double(i) / double(*n); };
        for (std::size_t i = 0; i <= *n; ++i) add_entity(doc, "R-BAR", ent::Line{xi(i), yc - L / 2 + 75, xi(i), yc + L / 2 - 75});
        for (std::size_t j = 0; j <= *m; ++j) {
            const double yj = yc - L / 2 + 75 + (L - 150) * double(j) / double(*m);
            add_entity(doc, "R-BAR", ent::Line{x - B / 2 + 75, yj, x + B / 2 - 75, yj});
        }
        draw_column_plan(doc, x, yc, cd, cw);
        add_dimension(doc, x - B / 2, yc + L / 2, x + B / 2, yc + L / 2, x, yc + L / 2 + 300, 0, 25, 1.0, "");
        add_dimension(doc, x + B / 2, yc - L / 2, x + B / 2, yc + L / 2, x + B / 2 + 300, yc, 90, 25, 1.0, "");
        text(doc, "R-TEXT", "P" + k + " - DENAH", x, yc + L / 2 + 650, 90, TextAlign::Center);

        // section
        const double ym = yc - L / 2 - h - 1500, yb = ym - h / 2, yt = ym + h / 2;
        section_outline(doc, x, B, cw, yb, yt, 900);
        open_line(doc, "R-CONC",
                  {{x - B / 2 - 100, yb}, {x - B / 2 - 100, yb - 50}, {x + B / 2 + 100, yb - 50}, {x + B / 2 + 100, yb}});
        text(doc, "R-TEXT", "lantai kerja 50", x + B / 2 + 150, yb - 60, 50, TextAlign::Left);
        const double y1 = yb + 75 + bar / 2;
        add_entity(doc, "R-BAR", ent::Line{x - B / 2 + 75, y1, x + B / 2 - 75, y1});
        for (std::size_t i = 0; i <= *n; ++i) add_entity(doc, "R-BAR", ent::Circle{xi(i), y1 + bar, bar / 2});
        const double yh = y1 + 2 * bar;
        const double xa = x - cw / 2 + p.design.cover_column + db, xb = x + cw / 2 - p.design.cover_column - db;
        open_line(doc, "R-BAR", {{xa, yt + 900}, {xa, yh}, {xa - 12 * db, yh}});
        open_line(doc, "R-BAR", {{xb, yt + 900}, {xb, yh}, {xb + 12 * db, yh}});
        add_dimension(doc, x - B / 2, yb, x + B / 2, yb, x, yb - 350, 0, 25, 1.0, "");
        add_dimension(doc, x + B / 2, yb, x + B / 2, yt, x + B / 2 + 300, ym, 90, 25, 1.0, "");
        text(doc, "R-TEXT",
             "P" + k + ": " + mm(B) + "x" + mm(L) + "x" + mm(h) + "  D" + mm(bar) + "-" + mm(sp) + " dua arah (bawah)", x,
             yb - 750, 70, TextAlign::Center);
        text(doc, "R-TEXT",
             "stek kolom D" + mm(db) + " dengan kait 90 (12db), ldh >= " + mm(footing_hook_length(db, fy)) + " mm; selimut 75 mm",
             x, yb - 900, 55, TextAlign::Center);
        x += B + 2500;
    }
    skipped_note(doc, skipped, "ukuran atau jarak tulangan", xL, 75 * s + 100);
}

void draw_pile_cap_sheet(DrawingBuild& b) {
    CadDoc& doc = b.doc;
    const Project& p = b.project;
    const auto [X0, s] = draw_title_block(doc, "DETAIL PILE CAP DAN TIANG", paper_scale(25));
    const PaperSize& paper = paper_size();
    const double xL = X0 + 25 * s, xR = X0 + (paper.width - 15) * s, yc = (paper.height - 15) * s - 2800;
    const double D = std::max(p.design.pile_d, 200.0);
    double x = xL + 2000;
    struct CapType {
        Size3 size;
        std::uint32_t piles;
    };
    std::vector<CapType> types;
    std::vector<std::size_t> skipped;
    for (const FoundationDesign& f : b.design->foundations) {
        if (!f.pile_cap && !f.pile) continue;
        if (!f.pile_cap) {  // pile data without its cap record: nothing to draw from
            skipped.push_back(f.joint);
            continue;
        }
        const PileCapDesign& c = *f.pile_cap;
        // the cap's extent along x is l_mm, along y b_mm
        const double B = c.l_mm, L = c.b_mm, h = c.h_mm;
        const auto nx = footing_bar_spaces(L - 150, c.bar_x_s), ny = footing_bar_spaces(B - 150, c.bar_y_s);
        if (!positive(B) || !positive(L) || !positive(h) || c.n_piles == 0 || !nx || !ny) {
            if (std::find(skipped.begin(), skipped.end(), f.joint) == skipped.end()) skipped.push_back(f.joint);
            continue;
        }
        const CapType type{{B, L, h}, c.n_piles};
        if (std::any_of(types.begin(), types.end(),
                        [&](const CapType& t) { return t.piles == type.piles && same_size(t.size, type.size); }))
            continue;
        if (x + B > xR) break;
        types.push_back(type);
        const std::string k = std::to_string(types.size());
        const auto [cd, cw] = pedestal_size(p, f.joint);

        // plan
        plan_outline(doc, x, yc, B, L);
        for (const auto& [px, py] : c.positions)
            if (std::isfinite(px) && std::isfinite(py)) add_entity(doc, "S-FOUND", ent::Circle{x + px, yc + py, D / 2});
        for (std::size_t i = 0; i <= *nx; ++i) {
            const double yi = yc - L / 2 + 75 + (L - 150) * double(i) / double(*nx);
            add_entity(doc, "R-BAR", ent::Line{x - B / 2 + 75, yi, x + B / 2 - 75, yi});
        }
        for (std::size_t j = 0; j <= *ny; ++j) {
            const double xj = x - B / 2 + 75 + (B - 150) * double(j) / double(*ny);
            add_entity(doc, "R-BAR", ent::Line{xj, yc - L / 2 + 75, xj, yc + L / 2 - 75});
        }
        draw_column_plan(doc, x, yc, cd, cw);
        add_dimension(doc, x - B / 2, yc + L / 2, x + B / 2, yc + L / 2, x, yc + L / 2 + 300, 0, 25, 1.0, "");
        add_dimension(doc, x + B / 2, yc - L / 2, x + B / 2, yc + L / 2, x + B / 2 + 300, yc, 90, 25, 1.0, "");
        text(doc, "R-TEXT", "PC" + k + " - DENAH (" + std::to_string(c.n_piles) + " TIANG)", x, yc + L / 2 + 700, 90,
             TextAlign::Center);

        // section
        const double yt = yc - L / 2 - 1600 - h / 2, yb = yt - h, ym = yt - h / 2;
        section_outline(doc, x, B, cw, yb, yt, 800);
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
        const double ybar = yb + 150 + c.bar_x_d / 2;
        add_entity(doc, "R-BAR", ent::Line{x - B / 2 + 75, ybar, x + B / 2 - 75, ybar});
        add_dimension(doc, x + B / 2, yb, x + B / 2, yt, x + B / 2 + 300, ym, 90, 25, 1.0, "");
        text(doc, "R-TEXT",
             "PC" + k + ": " + mm(B) + "x" + mm(L) + "x" + mm(h) + "; bawah D" + mm(c.bar_x_d) + "-" + mm(c.bar_x_s) +
                 " (arah X) / D" + mm(c.bar_y_d) + "-" + mm(c.bar_y_s) + " (arah Y)",
             x, yb - 1800, 70, TextAlign::Center);
        text(doc, "R-TEXT",
             "tiang D" + mm(D) + " L = " + fixed(p.design.pile_len, 1) + " m masuk pile cap 100 mm; Qa = " + mm(c.qa) +
                 " kN/tiang",
             x, yb - 1950, 55, TextAlign::Center);
        x += B + 2800;
    }
    text(
        doc, "S-TEXT",
        "Jarak tiang 3D, jarak tepi >= D. Tulangan tiang dan sambungan ke pile cap sesuai SNI 2847 Pasal 13 dan 18.13 (KDS D-F). "
        "Daya dukung tiang: lihat laporan perhitungan.",
        xL, 75 * s + 100, 63, TextAlign::Left);
    skipped_note(doc, skipped, "ukuran, jarak tulangan atau jumlah tiang", xL, 75 * s + 220);
}

}  // namespace tavik
