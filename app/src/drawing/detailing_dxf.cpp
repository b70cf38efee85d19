#include "drawing/detailing_dxf.hpp"

#include "base/format.hpp"
#include "design/rccolumn.hpp"
#include "detailing/member_bars.hpp"
#include "drawing/beam_sheets.hpp"
#include "drawing/dxf_r12.hpp"

#include <algorithm>

namespace tavik {

namespace {

constexpr std::size_t k_block = 12;  // beams in one column of rows

// The clear cover dimensioned on the left face from the bottom (x, y) up by `cover`: a line 60
// out with ticks, extension lines, its value to the left of the line.
void cover_dimension(std::string& out, double x, double y, double cover) {
    const double xl = x - 60;
    dxf_r12_line(out, "R-TEXT", x - 10, y, xl - 15, y);
    dxf_r12_line(out, "R-TEXT", x - 10, y + cover, xl - 15, y + cover);
    dxf_r12_line(out, "R-TEXT", xl, y - 15, xl, y + cover + 15);
    for (const double yy : {y, y + cover}) dxf_r12_line(out, "R-TEXT", xl - 8, yy - 8, xl + 8, yy + 8);
    dxf_r12_text(out, "R-TEXT", xl - 110, y + cover / 2 - 20, 40, "sel. " + fixed0(cover));
}

// A member of a type draws its type's bars of the zone, in the type's layers, under the type's
// mark and its own number; one without a type draws its own design record.
void beam_zone(std::string& out, const BeamDesign& r, std::size_t k, const BeamTypeBars* t, double cover,
               const std::string& sym, double x, double y) {
    const BeamZone& z = r.zones[k];
    const double b = r.b, h = r.h, db = t ? t->bar_d : r.bar_d, ds = t ? t->stirrup_d : r.stirrup_d;
    dxf_r12_rect(out, "R-CONC", x, y, b, h);
    dxf_r12_rect(out, "R-STIRRUP", x, y, b - 2 * cover, h - 2 * cover);
    cover_dimension(out, x - b / 2, y - h / 2, cover);
    const double a = cover + ds + db / 2;
    const BeamZoneBars* tz = t ? &t->zones[r.zones.size() == 3 ? k : std::min<std::size_t>(k, 2)] : nullptr;
    if (tz) {
        for (const auto& [face, sign] : {std::pair{&tz->top, 1.0}, std::pair{&tz->bottom, -1.0}})
            for (std::size_t l = 0; l < face->layers.size(); ++l) {
                const std::uint32_t n = std::min(face->layers[l].n, k_drawn_bar_limit);
                const double yb = y + sign * (h / 2 - a - double(l) * (db + 25.0));
                for (std::uint32_t i = 0; i < n; ++i)
                    dxf_r12_circle(out, "R-BAR",
                                   n == 1 ? x - b / 2 + a : x - b / 2 + a + double(i) * (b - 2 * a) / double(n - 1), yb,
                                   db / 2);
            }
    } else {
        for (const auto& [count, yb] : {std::pair{z.n_top, y + h / 2 - a}, std::pair{z.n_bot, y - h / 2 + a}}) {
            const std::uint32_t n = count < 3 ? 2 : std::min(count, k_drawn_bar_limit);
            for (std::uint32_t i = 0; i < n; ++i)
                dxf_r12_circle(out, "R-BAR", x - b / 2 + a + double(i) * (b - 2 * a) / double(n - 1), yb, db / 2);
        }
    }
    const std::string name = t ? member_name(t->mark, r.frame) : "B" + std::to_string(r.frame + 1);
    dxf_r12_text(out, "R-TEXT", x, y + h / 2 + 150, 60, name + " " + z.name + " " + fixed0(b) + "x" + fixed0(h));
    const std::uint32_t top = tz ? tz->top.n : z.n_top, bottom = tz ? tz->bottom.n : z.n_bot;
    dxf_r12_text(out, "R-TEXT", x, y - h / 2 - 120, 50,
                 std::to_string(top) + "D" + fixed0(db) + " / " + std::to_string(bottom) + "D" + fixed0(db) + "  " +
                     sym + fixed0(ds) + "-" + fixed0(tz ? tz->stirrup_s : z.s));
}

void column_section(std::string& out, const ColumnDesign& r, const ColumnTypeBars* t, double cover,
                    const std::string& sym, double x, double y) {
    ColumnDesign c = r;
    if (t) {
        c.n_bars = t->n_bars;
        c.bar_d = t->bar_d;
        c.tie_d = t->tie_d;
        c.tie_s = t->s_lo > 0.0 ? t->s_lo : t->s_out;
        c.crossties_u = t->crossties_u;
        c.crossties_v = t->crossties_v;
        c.legs_u = t->legs_u;
        c.legs_v = t->legs_v;
    }
    const double b = c.b, h = c.h;
    dxf_r12_rect(out, "R-CONC", x, y, b, h);
    dxf_r12_rect(out, "R-STIRRUP", x, y, b - 2 * cover, h - 2 * cover);
    cover_dimension(out, x - b / 2, y - h / 2, cover);
    const double e = cover + c.tie_d + c.bar_d / 2;
    for (const auto& [u, v] : rect_bar_positions(b, h, e, std::min(c.n_bars, k_drawn_bar_limit)))
        dxf_r12_circle(out, "R-BAR", x + v, y + u, c.bar_d / 2);
    for (double q : c.crossties_u) dxf_r12_line(out, "R-STIRRUP", x - (b / 2 - e), y + q, x + (b / 2 - e), y + q);
    for (double q : c.crossties_v) dxf_r12_line(out, "R-STIRRUP", x + q, y - (h / 2 - e), x + q, y + (h / 2 - e));
    const std::string name = t ? member_name(t->mark, c.frame) : "C" + std::to_string(c.frame + 1);
    dxf_r12_text(out, "R-TEXT", x, y + h / 2 + 120, 60,
                 name + " " + fixed0(b) + "x" + fixed0(h) + " " + std::to_string(c.n_bars) + "D" + fixed0(c.bar_d) +
                     " " + sym + fixed0(c.tie_d) + "-" + fixed0(c.tie_s) + " (" + std::to_string(c.legs_v) + "x" +
                     std::to_string(c.legs_u) + " kaki)");
}

}  // namespace

std::string export_detailing_dxf(const Project& p, const DesignResults& d) {
    std::string out;
    dxf_r12_header(out, {{"R-CONC", 7}, {"R-BAR", 1}, {"R-STIRRUP", 3}, {"R-TEXT", 2}});
    const double cb = p.design.cover_beam, cc = p.design.cover_column;
    const std::string sym = stirrup_symbol(p.design);
    // beams in blocks of twelve rows; a block moves right by its widest beam, so wide beams
    // never reach into the next block
    double X = 0, Y = 0, widest = 0, reach = 0;  // reach: the block's right edge from X
    std::size_t count = 0;
    Detailing scratch;
    const Detailing& det = detailing_of(p, d, scratch);
    for (const BeamDesign& r : d.beams) {
        const BeamTypeBars* t = beam_type_of(det, r.frame);
        for (std::size_t k = 0; k < r.zones.size(); ++k)
            beam_zone(out, r, k, t, cb, sym, X + double(k) * (r.b + 600), Y);
        widest = std::max(widest, r.b);
        reach = std::max(reach, double(std::max<std::size_t>(r.zones.size(), 1) - 1) * (r.b + 600) + r.b / 2);
        if (++count % k_block != 0) {
            Y -= r.h + 800;
        } else {
            Y = 0;
            X += 3 * (widest + 600) + 1500;
            widest = reach = 0;
        }
    }
    // the columns after the last beam block, 4000 on from its offset unless its beams reach further
    double widest_column = 0;
    for (const ColumnDesign& c : d.columns) widest_column = std::max(widest_column, c.b);
    double Xc = X + std::max(4000.0, reach > 0 ? reach + 600 + widest_column / 2 : 0.0);
    Y = 0;
    for (const ColumnDesign& c : d.columns) {
        column_section(out, c, column_type_of(det, c.frame), cc, sym, Xc, Y);
        Y -= c.h + 700;
    }
    dxf_r12_end(out);
    return out;
}

}  // namespace tavik
