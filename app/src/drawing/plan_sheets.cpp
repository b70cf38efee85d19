#include "drawing/plan_sheets.hpp"

#include "drawing/footing_sheets.hpp"

#include "base/format.hpp"
#include "base/job_context.hpp"
#include "base/text.hpp"
#include "design/combined.hpp"
#include "design/tiebeam.hpp"
#include "drawing/draw_helpers.hpp"
#include "drawing/plan_grid.hpp"
#include "drawing/sheet_frame.hpp"
#include "project/levels.hpp"
#include "project/names.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <span>

namespace tavik {

namespace {

constexpr double k_on_level = 1e-6;  // m

void text(CadDoc& doc, std::string_view layer, std::string t, double x, double y, double h, double rotation,
          TextAlign align) {
    std::replace(t.begin(), t.end(), '\n', ' ');
    add_entity(doc, layer, ent::Text{std::move(t), x, y, h, rotation, align});
}

// The text angle along a direction: degrees, turned half round where it would read upside down.
double reading_angle(double dx, double dy) {
    double a = std::atan2(dy, dx) / k_deg;
    if (std::abs(a) > 90.0) a += 180.0;
    return a;
}

std::string without_prefix(std::string name, std::string_view prefix) {
    while (name.starts_with(prefix)) name.erase(0, prefix.size());
    return name;
}

bool joints_ok(const Project& p, const PFrame& f) { return f.i < p.joints.size() && f.j < p.joints.size(); }

// Vertical: |Δz| more than 0.999 of a non-zero length.
bool vertical(const Project& p, const PFrame& f) {
    const Vec3 d = p.joints[f.j].pos - p.joints[f.i].pos;
    const double len = norm(d);
    return len > 0.0 && std::abs(d.z) > 0.999 * len;
}

// A member of width w mm between placed points a and b: two lines on the layer and its label
// (w/2 + 1.2s beside the axis, 2.5s high; none when empty).
void draw_member_plan(CadDoc& doc, std::string_view layer, DrawPt a, DrawPt b, double w, double s, std::string label,
                      double at = 0.5) {
    const double dx = b[0] - a[0], dy = b[1] - a[1], len = std::max(std::hypot(dx, dy), 1e-9);
    const DrawPt n{-dy / len, dx / len};
    for (double side : {0.5, -0.5})
        add_entity(
            doc, layer,
            ent::Line{a[0] + side * w * n[0], a[1] + side * w * n[1], b[0] + side * w * n[0], b[1] + side * w * n[1]});
    if (label.empty()) return;
    const double off = w / 2 + 1.2 * s;
    text(doc, "S-LABEL", std::move(label), a[0] + at * dx + off * n[0], a[1] + at * dy + off * n[1], 2.5 * s,
         reading_angle(dx, dy), TextAlign::Center);
}

// Where along a tie beam from a to b (0 to 1) its label of `length` mm sits clear of the footings
// drawn: the middle of the longest run of its label line outside them when the label fits there;
// none when no run is long enough.
std::optional<double> label_place(DrawPt a, DrawPt b, double off, double length,
                                  std::span<const FootingPlan> footings) {
    constexpr int n = 200;
    const double dx = b[0] - a[0], dy = b[1] - a[1], len = std::max(std::hypot(dx, dy), 1e-9);
    const DrawPt nrm{-dy / len, dx / len};
    const auto clear = [&](double t) {
        const FootingPlan at{a[0] + t * dx + off * nrm[0], a[1] + t * dy + off * nrm[1], 1, 0, 0.5, 0.5};
        return std::none_of(footings.begin(), footings.end(),
                            [&](const FootingPlan& f) { return plans_overlap(at, f, 0.0); });
    };
    int best_from = -1, best_n = 0;
    for (int i = 0; i <= n;) {
        if (!clear(double(i) / n)) {
            ++i;
            continue;
        }
        int j = i;
        while (j <= n && clear(double(j) / n)) ++j;
        if (j - i > best_n) best_from = i, best_n = j - i;
        i = j;
    }
    if (best_from < 0) return std::nullopt;
    const double mid = (double(best_from) + double(best_n - 1) / 2.0) / n;
    // a run long enough keeps the label in its middle
    if (double(best_n) / n * len >= length) return mid;
    return std::nullopt;
}

// Where a tie beam's label of `length` × `height` mm goes when no stretch beside the beam is long
// enough: the first place, from the middle outwards and from the beam outwards on either side,
// where its whole box is clear of the footings and the labels drawn; a leader then ties it to the
// beam. None when no such place is within sixty text heights of the beam.
struct LabelSpot {
    DrawPt at;        // the text's insertion point (centred, on its baseline)
    DrawPt from, to;  // the leader, from the beam's axis to the label's edge
};
std::optional<LabelSpot> label_beside(DrawPt a, DrawPt b, double off, double length, double height,
                                      std::span<const FootingPlan> keep_clear) {
    const double dx = b[0] - a[0], dy = b[1] - a[1], len = std::max(std::hypot(dx, dy), 1e-9);
    const DrawPt u{dx / len, dy / len}, nrm{-u[1], u[0]};
    // the text's up: along the normal unless the reading angle turned it half round
    const double up = std::abs(std::atan2(dy, dx) / k_deg) > 90.0 ? -1.0 : 1.0;
    for (int k = 1; k <= 40; ++k)
        for (int i = 0; i <= 20; ++i) {
            const double t = 0.5 + (i % 2 == 0 ? 1.0 : -1.0) * double((i + 1) / 2) / 40.0;
            for (const double side : {1.0, -1.0}) {
                const double near_edge = off + double(k) * 1.5 * height;
                // the box across the beam from lo to hi
                const double lo = side > 0 ? near_edge : -near_edge - height, hi = lo + height;
                const DrawPt mid{a[0] + t * dx, a[1] + t * dy};
                const FootingPlan box{mid[0] + (lo + hi) / 2 * nrm[0], mid[1] + (lo + hi) / 2 * nrm[1], u[0], u[1],
                                      length / 2 + height / 2,         height / 2 + height / 4};
                if (std::any_of(keep_clear.begin(), keep_clear.end(),
                                [&](const FootingPlan& f) { return plans_overlap(box, f, 0.0); }))
                    continue;
                const double base = side * up > 0 ? lo : hi;  // the baseline on the box's lower edge as read
                const double edge = side > 0 ? lo : hi;
                return LabelSpot{{mid[0] + base * nrm[0], mid[1] + base * nrm[1]},
                                 mid,
                                 {mid[0] + edge * nrm[0], mid[1] + edge * nrm[1]}};
            }
        }
    return std::nullopt;
}

// The sheet's texts take about 0.9 of their height per character (the em is 1.4 heights, a
// character of the sheet font 0.55–0.64 em) and reach from 0.35 heights under the baseline to
// 1.05 above it.
constexpr double k_char_width = 0.9;

// A text's box as a plan (centre, direction, half sizes), for keeping labels apart.
FootingPlan text_box(double x, double y, double h, std::size_t chars, TextAlign align) {
    const double w = k_char_width * h * double(chars);
    const double cx = align == TextAlign::Left ? x + w / 2 : x;
    return {cx, y + 0.35 * h, 1, 0, w / 2, 0.7 * h};
}

// The boxes of the texts drawn on the sheet since primitive `from` (dimension figures and labels):
// a label placed later keeps clear of them.
std::vector<FootingPlan> texts_since(const CadDoc& doc, std::size_t from) {
    std::vector<FootingPlan> out;
    for (std::size_t k = from; k < doc.prims.size(); ++k) {
        const Prim& t = doc.prims[k];
        if (t.kind != PrimKind::Text || t.text.empty()) continue;
        const double r = t.rotation * k_deg, ux = std::cos(r), uy = std::sin(r);
        const double half_w = k_char_width * t.height * double(utf8_chars(t.text)) / 2, up = 0.35 * t.height;
        const double along = t.centred ? 0.0 : half_w;
        out.push_back({t.x + along * ux - up * uy, t.y + along * uy + up * ux, ux, uy, half_w, 0.7 * t.height});
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------- foundation plan

std::string footing_type_line(const Project& p, const DesignResults& d, const FootingType& ty) {
    const FoundationDesign& first = d.foundations.at(ty.first);
    if (ty.pile_cap && first.pile_cap) {
        const PileCapDesign& c = *first.pile_cap;
        return ty.mark + ": pile cap " + fixed(ty.size_x, 0) + " x " + fixed(ty.size_y, 0) + " x " + fixed(c.h_mm, 0) +
               " mm, " + std::to_string(c.n_piles) + " tiang D" + fixed(p.design.pile_d, 0) +
               " L = " + fixed(p.design.pile_len, 1) + " m, tulangan bawah D" + fixed(c.bar_x_d, 0) + "-" +
               fixed(c.bar_x_s, 0) + " / D" + fixed(c.bar_y_d, 0) + "-" + fixed(c.bar_y_s, 0) +
               (ty.top.count > 0 ? ", atas D" + fixed(ty.top.d, 0) + "-" + fixed(ty.top.s, 0) : std::string()) + ", " +
               footing_levels_text(ty.z_top, ty.z_bottom, ty.soil_depth);
    }
    std::string line = ty.mark + ": " + fixed(ty.size_x, 0) + " x " + fixed(ty.size_y, 0) + " x " + fixed(ty.h, 0) +
                       " mm, tulangan bawah D" + fixed(ty.along_y.d, 0) + "-" + fixed(ty.along_y.s, 0) + " dua arah";
    if (ty.top.count > 0) line += ", atas D" + fixed(ty.top.d, 0) + "-" + fixed(ty.top.s, 0);
    return line + ", " + footing_levels_text(ty.z_top, ty.z_bottom, ty.soil_depth);
}

std::string footing_levels_text(double z_top, double z_bottom, double soil_depth) {
    return "atas EL. " + level_text(z_top) + ", dasar EL. " + level_text(z_bottom) + ", tanah di atas " +
           fixed(1000.0 * soil_depth, 0) + " mm";
}

namespace {

// How far the footings, pile caps and combined footings reach past their joints, mm: the grid
// stands clear of them.
double footing_reach(const Project& p, const DesignResults* d, const FootingDetailing& types) {
    if (!d) return 0.0;
    double r = 0.0;
    const auto grow = [&](double v) {
        if (std::isfinite(v)) r = std::max(r, v);
    };
    for (std::size_t k = 0; k < d->foundations.size() && k < types.type_of.size(); ++k)
        if (types.type_of[k] != k_no_footing_type) {
            const FootingType& t = types.types[types.type_of[k]];
            grow(std::max(t.size_x, t.size_y) / 2);
            if (d->foundations[k].pile_cap)
                for (const auto& [px, py] : d->foundations[k].pile_cap->positions)
                    grow(std::max(std::abs(px), std::abs(py)) + std::max(p.design.pile_d, 200.0) / 2);
        }
    for (const CombinedFootingDesign& c : d->combined_footings) grow(std::max(c.l_mm, c.b_mm) / 2);
    return r;
}

// The set-out of a footing centred at c with half sizes hx, hy (mm on the sheet): its edges
// dimensioned to the grid lines through the columns standing on it, below and left of it.
void set_out_dimensions(CadDoc& doc, DrawPt c, double hx, double hy, const std::vector<DrawPt>& on_grid, double s) {
    std::vector<double> xs{c[0] - hx, c[0] + hx}, ys{c[1] - hy, c[1] + hy};
    for (const DrawPt& g : on_grid) {
        if (g[0] > c[0] - hx + 1.0 && g[0] < c[0] + hx - 1.0) xs.push_back(g[0]);
        if (g[1] > c[1] - hy + 1.0 && g[1] < c[1] + hy - 1.0) ys.push_back(g[1]);
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    xs.erase(std::unique(xs.begin(), xs.end(), [](double a, double b) { return std::abs(a - b) < 1.0; }), xs.end());
    ys.erase(std::unique(ys.begin(), ys.end(), [](double a, double b) { return std::abs(a - b) < 1.0; }), ys.end());
    const double scale = s;  // as the grid's chains
    for (std::size_t k = 0; k + 1 < xs.size() && xs.size() > 2; ++k)
        add_dimension(doc, xs[k], c[1] - hy, xs[k + 1], c[1] - hy, c[0], c[1] - hy - 3 * s, 0, scale, 1.0, "");
    for (std::size_t k = 0; k + 1 < ys.size() && ys.size() > 2; ++k)
        add_dimension(doc, c[0] - hx, ys[k], c[0] - hx, ys[k + 1], c[0] - hx - 3 * s, c[1], 90, scale, 1.0, "");
}

}  // namespace

void draw_foundation_plan(DrawingBuild& b) {
    if (b.levels.empty()) return;
    const Project& p = b.project;
    CadDoc& doc = b.doc;
    const DesignResults* d = b.design;
    const double z0 = b.levels.front();
    const std::vector<std::size_t> ties = tie_beam_frames(p);
    const auto [x0, s] = draw_title_block(
        doc, ties.empty() ? "DENAH PONDASI DAN KOLOM PEDESTAL" : "DENAH PONDASI, SLOOF DAN KOLOM PEDESTAL",
        b.plan_scale);
    FootingDetailing types;
    if (d) types = detail_footings(p, *d);
    const PlanPlacement pl = draw_grid_bubbles(doc, x0, s, PlanPiece{}, footing_reach(p, d, types));
    std::vector<FootingPlan> drawn;  // the footing outlines on the sheet, mm: the labels keep clear of them
    std::vector<FootingPlan> marks;  // the footings' marks and the tie-beam labels moved beside their beams
    const std::size_t first_prim = doc.prims.size();

    if (d) {
        for (std::size_t k = 0; k < d->combined_footings.size(); ++k) {
            const CombinedFootingDesign& c = d->combined_footings[k];
            const DrawPt m = place(pl, c.cx, c.cy);
            const double ul = std::hypot(c.ux, c.uy);
            const DrawPt u = ul > 1e-9 ? DrawPt{c.ux / ul, c.uy / ul} : DrawPt{1.0, 0.0}, v{-u[1], u[0]};
            const auto corner = [&](double a, double bb) {
                return DrawPt{m[0] + a * c.l_mm / 2 * u[0] + bb * c.b_mm / 2 * v[0],
                              m[1] + a * c.l_mm / 2 * u[1] + bb * c.b_mm / 2 * v[1]};
            };
            add_entity(doc, "S-FOUND",
                       ent::LwPolyline{{corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1)}, 0.0, true});
            drawn.push_back({m[0], m[1], u[0], u[1], c.l_mm / 2, c.b_mm / 2});
            // the mark inside its outline, a quarter of the width off the line of the columns
            const DrawPt at{m[0] + c.b_mm / 4 * v[0], m[1] + c.b_mm / 4 * v[1]};
            text(doc, "S-LABEL", "PG" + one_based(k), at[0], at[1] - 1.5 * s, 3 * s, 0, TextAlign::Center);
            marks.push_back(text_box(at[0], at[1] - 1.5 * s, 3 * s, 3, TextAlign::Center));
            if (c.ratio > 1.0) {
                text(doc, "S-LABEL", "GAGAL", at[0], at[1] - 5.5 * s, 3 * s, 0, TextAlign::Center);
                marks.push_back(text_box(at[0], at[1] - 5.5 * s, 3 * s, 5, TextAlign::Center));
            }
            if (std::abs(u[1]) < 1e-6 || std::abs(u[0]) < 1e-6) {
                const double hx = std::abs(u[0]) > 0.5 ? c.l_mm / 2 : c.b_mm / 2;
                const double hy = std::abs(u[0]) > 0.5 ? c.b_mm / 2 : c.l_mm / 2;
                std::vector<DrawPt> on_grid;
                for (const std::size_t j : {c.joint_a, c.joint_b})
                    if (j < p.joints.size()) on_grid.push_back(place(pl, p.joints[j].pos.x, p.joints[j].pos.y));
                set_out_dimensions(doc, m, hx, hy, on_grid, s);
            }
        }
        for (std::size_t k = 0; k < d->foundations.size(); ++k) {
            const FoundationDesign& f = d->foundations[k];
            if (types.type_of[k] == k_no_footing_type || f.joint >= p.joints.size()) continue;
            const FootingType& ty = types.types[types.type_of[k]];
            const DrawPt c = place(pl, p.joints[f.joint].pos.x, p.joints[f.joint].pos.y);
            const double hx = ty.size_x / 2, hy = ty.size_y / 2;
            drawn.push_back({c[0], c[1], 1, 0, hx, hy});
            add_entity(
                doc, "S-FOUND",
                ent::LwPolyline{
                    {{c[0] - hx, c[1] - hy}, {c[0] + hx, c[1] - hy}, {c[0] + hx, c[1] + hy}, {c[0] - hx, c[1] + hy}},
                    0.0,
                    true});
            if (f.pile_cap)
                for (const auto& [px, py] : f.pile_cap->positions)
                    add_entity(doc, "S-FOUND", ent::Circle{c[0] + px, c[1] + py, std::max(p.design.pile_d, 200.0) / 2});
            // the mark inside the outline's upper left corner when it fits there; a failing
            // footing says so under its mark, its reason in the table
            const std::string mark = ty.mark.empty() ? "joint " + one_based(f.joint) : ty.mark;
            const bool inside = 2 * hx > 0.6 * 3 * s * 5.0 + 2 * s && 2 * hy > 10 * s;
            const double mx = inside ? c[0] - hx + s : c[0] + hx + 1.5 * s, my = inside ? c[1] + hy - 4 * s : c[1] + hy;
            if (!ty.mark.empty() || !ty.failure.empty()) {
                text(doc, "S-LABEL", mark, mx, my, 3 * s, 0, TextAlign::Left);
                marks.push_back(text_box(mx, my, 3 * s, mark.size(), TextAlign::Left));
            }
            if (!ty.failure.empty()) {
                text(doc, "S-LABEL", "GAGAL", mx, my - 4 * s, 3 * s, 0, TextAlign::Left);
                marks.push_back(text_box(mx, my - 4 * s, 3 * s, 5, TextAlign::Left));
            }
            set_out_dimensions(doc, c, hx, hy, {c}, s);
        }
    }

    for (std::size_t k : ties) {
        const PFrame& f = p.frames[k];
        if (!joints_ok(p, f)) continue;
        const DrawPt a = place(pl, p.joints[f.i].pos.x, p.joints[f.i].pos.y),
                     c = place(pl, p.joints[f.j].pos.x, p.joints[f.j].pos.y);
        const double w = section_mm(p, f.section).second;
        std::string label =
            "SLOOF " + member_type_label(d, p, k) + " " + without_prefix(section_name(p, f.section), "S ");
        const double length = k_char_width * 2.5 * s * double(utf8_chars(label));
        if (const auto at = label_place(a, c, w / 2 + 1.2 * s, length, drawn)) {
            draw_member_plan(doc, "S-BEAM", a, c, w, s, std::move(label), *at);
            continue;
        }
        // no stretch long enough: beside the beam, clear of the footings and every text drawn, with a
        // leader
        std::vector<FootingPlan> keep_clear = drawn;
        keep_clear.insert(keep_clear.end(), marks.begin(), marks.end());
        const std::vector<FootingPlan> texts = texts_since(doc, first_prim);
        keep_clear.insert(keep_clear.end(), texts.begin(), texts.end());
        const auto spot = label_beside(a, c, w / 2 + 1.2 * s, length, 2.5 * s, keep_clear);
        if (!spot) {
            draw_member_plan(doc, "S-BEAM", a, c, w, s, std::move(label), 0.5);
            continue;
        }
        draw_member_plan(doc, "S-BEAM", a, c, w, s, {}, 0.5);
        add_entity(doc, "S-LABEL", ent::Line{spot->from[0], spot->from[1], spot->to[0], spot->to[1]});
        const double dx = c[0] - a[0], dy = c[1] - a[1];
        text(doc, "S-LABEL", std::move(label), spot->at[0], spot->at[1], 2.5 * s, reading_angle(dx, dy),
             TextAlign::Center);
    }

    for (const PFrame& f : p.frames) {
        if (!joints_ok(p, f) || !vertical(p, f)) continue;
        const Vec3& lower = p.joints[f.i].pos.z <= p.joints[f.j].pos.z ? p.joints[f.i].pos : p.joints[f.j].pos;
        if (std::abs(lower.z - z0) > k_on_level) continue;
        const DrawPt c = place(pl, lower.x, lower.y);
        const auto [depth, width] = section_mm(p, f.section);
        draw_column_plan(doc, c[0], c[1], depth, width);
    }

    // the type list in the upper left corner, or where the plan leaves room, or on a sheet of its own
    DetailSpan table = open_detail(doc);
    table.clear_of_drawing = true;
    const double xt = x0 + 25 * s;
    double y = (paper_size().height - 20) * s;
    text(doc, "S-TEXT", "TABEL PONDASI TELAPAK", xt, y, 4 * s, 0, TextAlign::Left);
    if (d) {
        for (const FootingType& t : types.types) {
            if (t.mark.empty()) continue;
            y -= 6 * s;
            text(doc, "S-TEXT", footing_type_line(p, *d, t), xt, y, 3 * s, 0, TextAlign::Left);
        }
        for (std::size_t k = 0; k < d->combined_footings.size(); ++k) {
            const CombinedFootingDesign& c = d->combined_footings[k];
            y -= 6 * s;
            text(doc, "S-TEXT",
                 "PG" + one_based(k) + " (gabungan): " + fixed(c.l_mm, 0) + " x " + fixed(c.b_mm, 0) + " x " +
                     fixed(c.h_mm, 0) + " mm, bawah memanjang D" + fixed(c.bar_bot_d, 0) + "-" + fixed(c.bar_bot_s, 0) +
                     ", atas memanjang D" + fixed(c.bar_top_d, 0) + "-" + fixed(c.bar_top_s, 0) + ", melintang D" +
                     fixed(c.bar_tr_d, 0) + "-" + fixed(c.bar_tr_s, 0) +
                     (c.bar_top_tr_s > 0.0
                          ? ", atas melintang D" + fixed(c.bar_top_tr_d, 0) + "-" + fixed(c.bar_top_tr_s, 0)
                          : std::string()) +
                     ", " + footing_levels_text(c.z_top, c.z_bottom, c.soil_depth),
                 xt, y, 3 * s, 0, TextAlign::Left);
        }
        // every failing footing with why and what it needs: never an ordinary plan
        for (const FootingType& t : types.types) {
            if (t.failure.empty()) continue;
            y -= 6 * s;
            std::string joints;
            for (std::size_t k : t.members) joints += (joints.empty() ? "" : ", ") + one_based(d->foundations[k].joint);
            text(
                doc, "S-TEXT",
                "GAGAL " + (t.mark.empty() ? std::string("pondasi") : t.mark) + " (joint " + joints + "): " + t.failure,
                xt, y, 3 * s, 0, TextAlign::Left);
        }
        for (std::size_t k = 0; k < d->combined_footings.size(); ++k) {
            const CombinedFootingDesign& c = d->combined_footings[k];
            if (!(c.ratio > 1.0)) continue;
            y -= 6 * s;
            text(doc, "S-TEXT",
                 "GAGAL PG" + one_based(k) + " (rasio " + fixed(c.ratio, 2) +
                     "): " + (c.remedy.empty() ? c.note : c.remedy),
                 xt, y, 3 * s, 0, TextAlign::Left);
        }
    } else {
        y -= 6 * s;
        text(doc, "S-TEXT", "Jalankan desain untuk dimensi pondasi.", xt, y, 3 * s, 0, TextAlign::Left);
    }
    y -= 8 * s;
    text(doc, "S-TEXT",
         "Daya dukung izin tanah: lihat CATATAN UMUM. Elevasi atas dan dasar pondasi per tipe di tabel (tanah urug di "
         "atas pondasi seperti diperhitungkan); lantai kerja 50 mm di bawah dasar pondasi. Ukuran tepi pondasi "
         "terhadap as kolom/grid.",
         xt, y, 2.5 * s, 0, TextAlign::Left);
    close_detail(doc, table);
}

// ---------------------------------------------------------------- level plans

std::vector<WallGap> wall_gaps(const PArea& wall, double length, bool mirrored) {
    std::vector<WallGap> gaps;
    for (const Opening& o : wall.openings) {
        WallGap g{mirrored ? length - (o.x + o.w) : o.x, mirrored ? length - o.x : o.x + o.w, o.sill < 0.05};
        g.start = std::clamp(g.start, 0.0, length), g.end = std::clamp(g.end, 0.0, length);
        gaps.push_back(g);
    }
    std::stable_sort(gaps.begin(), gaps.end(), [](const WallGap& a, const WallGap& b) { return a.start < b.start; });
    return gaps;
}

namespace {

bool area_on_level(const Project& p, const PArea& a, double z) {
    return !a.joints.empty() && std::all_of(a.joints.begin(), a.joints.end(), [&](std::size_t j) {
        return j < p.joints.size() && std::abs(p.joints[j].pos.z - z) < k_on_level;
    });
}

void draw_wall(CadDoc& doc, const Project& p, const PlanPlacement& pl, const PArea& a, double s,
               const PlanPiece& piece) {
    double lo = 0.0, hi = 0.0;
    bool any = false;
    for (std::size_t j : a.joints) {
        if (j >= p.joints.size()) return;
        const double z = p.joints[j].pos.z;
        lo = any ? std::min(lo, z) : z, hi = any ? std::max(hi, z) : z, any = true;
    }
    if (!any || hi - lo < 0.001) return;
    std::vector<std::size_t> bottom;
    for (std::size_t j : a.joints)
        if (std::abs(p.joints[j].pos.z - lo) < k_on_level) bottom.push_back(j);
    if (bottom.size() < 2) return;
    const Vec3 &pa = p.joints[bottom[0]].pos, &pb = p.joints[bottom[1]].pos;
    const double length = std::hypot(pb.x - pa.x, pb.y - pa.y);
    if (length < 0.001 || !in_piece(piece, (pa.x + pb.x) / 2, (pa.y + pb.y) / 2)) return;
    const DrawPt A{pa.x, pa.y}, u{(pb.x - pa.x) / length, (pb.y - pa.y) / length}, n{-u[1], u[0]};
    const double t = a.slab < p.slab_types.size() ? p.slab_types[a.slab].thickness_mm : 200.0;
    const Vec3& first = p.joints[a.joints[0]].pos;
    const bool mirrored = std::hypot(first.x - pa.x, first.y - pa.y) > 0.001;

    double c = 0.0;
    for (const WallGap& g : wall_gaps(a, length, mirrored)) {
        if (g.start > c + 0.001) draw_wall_strip(doc, pl, A, u, t, c, g.start);
        if (!g.door && g.end > g.start + 0.001) {
            const double h = t / 2000.0;
            const auto at = [&](double d, double side) {
                return place(pl, A[0] + d * u[0] + side * h * n[0], A[1] + d * u[1] + side * h * n[1]);
            };
            add_entity(doc, "S-COLUMN",
                       ent::LwPolyline{{at(g.start, -1), at(g.end, -1), at(g.end, 1), at(g.start, 1)}, 0.0, true});
        }
        c = std::max(c, g.end);
    }
    if (length > c + 0.001) draw_wall_strip(doc, pl, A, u, t, c, length);
    const double off = t / 2000.0 + 0.4;
    const DrawPt m = place(pl, A[0] + length / 2 * u[0] + off * n[0], A[1] + length / 2 * u[1] + off * n[1]);
    text(doc, "S-LABEL", "DINDING t = " + fixed(t, 0), m[0], m[1], 2.5 * s, reading_angle(u[0], u[1]),
         TextAlign::Center);
}

// How far (model mm) beyond the plan's edge the labels of the level's beams reach: a beam on the
// top grid line is labelled above it, half its width, 1.2s and its 2.5s letters out, so that the
// grid dimensions stand beyond them.
double beam_label_reach(const Project& p, double z, double s) {
    double w = 0.0;
    for (const PFrame& f : p.frames) {
        if (!joints_ok(p, f) || vertical(p, f)) continue;
        if (std::abs(p.joints[f.i].pos.z - z) >= k_on_level || std::abs(p.joints[f.j].pos.z - z) >= k_on_level)
            continue;
        w = std::max(w, section_mm(p, f.section).second);
    }
    return w > 0.0 ? w / 2 + 1.2 * s + 2.5 * s + 0.5 * s : 0.0;
}

// One sheet of a level's plan: the piece's members, a column by its axis, a beam by its middle,
// a wall by the middle of its base, a slab's label by the middle of its corners. `scale`: the
// plans' piece scale.
void draw_level_plan(DrawingBuild& b, std::size_t k, const std::string& name, const PlanPiece& piece, std::size_t n,
                     double scale) {
    const Project& p = b.project;
    CadDoc& doc = b.doc;
    const DesignResults* d = b.design;
    const double z = b.levels[k];
    const std::string title = "DENAH BALOK DAN KOLOM " + ascii_upper(name) + " (+" + fixed(z, 2) + ")";
    const auto [x0, s] = draw_title_block(doc, n == 0 ? title : title + " (" + std::to_string(n + 1) + ")", scale);
    const PlanPlacement pl = draw_grid_bubbles(doc, x0, s, piece, beam_label_reach(p, z, s));
    draw_piece_key(doc, x0, s, piece);
    const auto on = [&](std::size_t j) { return std::abs(p.joints[j].pos.z - z) < k_on_level; };

    const bool slab =
        std::any_of(p.areas.begin(), p.areas.end(), [&](const PArea& a) { return area_on_level(p, a, z); });
    const std::string_view beam_layer = slab ? "S-BEAM-HIDDEN" : "S-BEAM";

    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const PFrame& fr = p.frames[f];
        if (!joints_ok(p, fr)) continue;
        const bool vert = vertical(p, fr);
        const Vec3 &pi = p.joints[fr.i].pos, &pj = p.joints[fr.j].pos;
        if (vert && on(pi.z >= pj.z ? fr.i : fr.j)) {
            if (!in_piece(piece, pi.x, pi.y)) continue;
            const DrawPt c = place(pl, pi.x, pi.y);
            const auto [depth, width] = section_mm(p, fr.section);
            draw_column_plan(doc, c[0], c[1], depth, width);
            text(doc, "S-LABEL", member_type_label(d, p, f), c[0] + depth / 2 + s, c[1] - width / 2 - 3 * s, 2.5 * s, 0,
                 TextAlign::Left);
        } else if (!vert && on(fr.i) && on(fr.j)) {
            if (!in_piece(piece, (pi.x + pj.x) / 2, (pi.y + pj.y) / 2)) continue;
            draw_member_plan(doc, beam_layer, place(pl, pi.x, pi.y), place(pl, pj.x, pj.y),
                             section_mm(p, fr.section).second, s,
                             member_type_label(d, p, f) + " " + without_prefix(section_name(p, fr.section), "B "));
        }
    }

    for (const PArea& a : p.areas) {
        if (a.kind != AreaKind::Wall || a.joints.empty()) continue;
        double hi = -std::numeric_limits<double>::infinity();
        for (std::size_t j : a.joints)
            if (j < p.joints.size()) hi = std::max(hi, p.joints[j].pos.z);
        if (std::abs(hi - z) < k_on_level) draw_wall(doc, p, pl, a, s, piece);
    }

    if (d)
        for (const SlabDesign& sd : d->slabs) {
            if (sd.area >= p.areas.size() || !area_on_level(p, p.areas[sd.area], z)) continue;
            double cx = 0.0, cy = 0.0;
            for (std::size_t j : p.areas[sd.area].joints) cx += p.joints[j].pos.x, cy += p.joints[j].pos.y;
            const double m = double(p.areas[sd.area].joints.size());
            if (!in_piece(piece, cx / m, cy / m)) continue;
            const DrawPt c = place(pl, cx / m, cy / m);
            text(doc, "S-LABEL", "PELAT t = " + fixed(sd.h_mm, 0), c[0], c[1], 2.5 * s, 0, TextAlign::MiddleCenter);
        }

    add_block_insert(doc, "S-LEVEL", "TAVIK-LEVEL", x0 + 35 * s, 87 * s, s,
                     {{"ELEVASI", "EL. +" + fixed(z, 2) + " (" + name + ")"}});
    const char* note =
        slab ? "Balok digambar putus-putus (di bawah pelat); kolom dan dinding geser diarsir (bukaan pintu "
               "dikosongkan). Kode tipe sesuai tabel penulangan."
        : p.roof && p.roof->enabled
            ? "Balok ring (tanpa pelat) tempat tumpuan kuda-kuda; angkur kuda-kuda sesuai laporan (gaya angkat "
              "0,9D + W). Kolom diarsir."
            : "Balok tanpa pelat di atasnya; kolom diarsir. Kode tipe sesuai tabel penulangan.";
    text(doc, "S-TEXT", note, x0 + 55 * s, 79 * s, 2.5 * s, 0, TextAlign::Left);
}

}  // namespace

void draw_level_plans(DrawingBuild& b) {
    const std::vector<std::string> names = level_names(b.project, b.levels);
    const PiecedPlan plan = pieced_plan(b.project, b.plan_scale);
    for (std::size_t k = 1; k < b.levels.size() && !stop_requested(); ++k)
        for (std::size_t n = 0; n < plan.pieces.size(); ++n)
            draw_level_plan(b, k, names[k], plan.pieces[n], n, plan.scale);
}

}  // namespace tavik
