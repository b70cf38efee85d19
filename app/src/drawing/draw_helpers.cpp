/*
 * Turns model geometry in metres into sheet entities in millimetres and appends them to the
 * caller's CadDoc, so the order of calls is the drawing order. Plan shapes given in metres go
 * through `place`, while the elevation adds its own origin to x and z. Columns and wall strips
 * share one fill-then-outline step. Extents start inverted and grow point by point. Joint,
 * section, frame and area indices are checked before use, and a bad one gives a skip or a
 * fallback.
 */
#include "drawing/draw_helpers.hpp"

#include "base/format.hpp"
#include "detailing/member_bars.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavik {

DrawPt place(const PlanPlacement& p, double x_m, double y_m) {
    return {p.sheet_cx + 1000.0 * x_m - p.model_cx, p.sheet_cy + 1000.0 * y_m - p.model_cy};
}

// Inverted on purpose: the first point widened in becomes both minimum and maximum. A caller can
// recognise "nothing added" by min_x > max_x, and must do so before taking a width or centre from
// it.
Extent empty_extent() {
    constexpr double big = std::numeric_limits<double>::max();
    return {big, -big, big, -big};
}

namespace {

void widen(Extent& e, double x, double y) {
    e.min_x = std::min(e.min_x, x), e.max_x = std::max(e.max_x, x);
    e.min_y = std::min(e.min_y, y), e.max_y = std::max(e.max_y, y);
}

// The fill goes in before the outline, and must also read `corners` before they are moved away.
void filled_outline(CadDoc& doc, std::vector<DrawPt> corners) {
    add_solid_fill(doc, "S-COLUMN-HATCH", corners);
    add_entity(doc, "S-COLUMN", ent::LwPolyline{std::move(corners), 0.0, true});
}

}  // namespace

void draw_column_plan(CadDoc& doc, double x, double y, double a, double b) {
    filled_outline(doc,
                   {{x - a / 2, y - b / 2}, {x + a / 2, y - b / 2}, {x + a / 2, y + b / 2}, {x - a / 2, y + b / 2}});
}

// `u` must have length 1, since it scales both the run along the wall and, through its left normal
// `n`, the thickness. `h` is half the thickness in metres: t = 200 gives 0.1 to each side.
void draw_wall_strip(CadDoc& doc, const PlanPlacement& pl, DrawPt a, DrawPt u, double t, double t0, double t1) {
    const DrawPt n{-u[1], u[0]};
    const double h = t / 2000.0;
    const auto at = [&](double d, double side) {
        return place(pl, a[0] + d * u[0] + side * h * n[0], a[1] + d * u[1] + side * h * n[1]);
    };
    // Corners run round the strip, not side by side, so the closed outline does not cross itself.
    filled_outline(doc, {at(t0, -1), at(t1, -1), at(t1, 1), at(t0, 1)});
}

std::string member_type_label(const DesignResults* design, const Project& p, std::size_t frame) {
    if (design) {
        // Detailing marks take precedence; the design's type name is tried only without detailing,
        // and the section name last.
        if (design->detailing) return member_mark(*design->detailing, frame);
        if (auto name = design_type_name(design->types, frame)) return *name;
    }
    if (frame < p.frames.size() && p.frames[frame].section < p.sections.size())
        return p.sections[p.frames[frame].section].name;
    return "";
}

Extent area_extent(const Project& p, const PlanPlacement& pl, std::size_t area) {
    Extent e = empty_extent();
    if (area >= p.areas.size()) return e;
    for (std::size_t j : p.areas[area].joints) {
        if (j >= p.joints.size()) continue;
        const DrawPt q = place(pl, p.joints[j].pos.x, p.joints[j].pos.y);
        widen(e, q[0], q[1]);
    }
    return e;
}

Extent draw_frame_elevation(CadDoc& doc, const Project& p, double ox, double oz, bool labels, double u) {
    Extent e = empty_extent();
    for (std::size_t k = 0; k < p.frames.size(); ++k) {
        const PFrame& f = p.frames[k];
        if (f.i >= p.joints.size() || f.j >= p.joints.size()) continue;
        const Vec3 &a = p.joints[f.i].pos, &b = p.joints[f.j].pos;
        const DrawPt K{ox + 1000.0 * a.x, oz + 1000.0 * a.z}, P{ox + 1000.0 * b.x, oz + 1000.0 * b.z};
        const double width = f.section < p.sections.size() ? section_props(p.sections[f.section]).width : 0.0;
        // A missing, non-finite or tiny width is drawn as 50 mm.
        const double w = std::max(std::isfinite(width) ? width : 0.0, 0.05) * 1000.0;
        const double dx = P[0] - K[0], dz = P[1] - K[1];
        // A frame along y projects to a point; the floor on the length avoids dividing by zero and
        // leaves a zero normal.
        const double len = std::max(std::hypot(dx, dz), 1e-9);
        const DrawPt n{-dz / len, dx / len};
        if (f.truss) {
            add_entity(doc, "S-BEAM", ent::Line{K[0], K[1], P[0], P[1]});
        } else {
            for (double side : {-0.5, 0.5})
                add_entity(doc, "R-CONC",
                           ent::Line{K[0] + side * w * n[0], K[1] + side * w * n[1], P[0] + side * w * n[0],
                                     P[1] + side * w * n[1]});
        }
        if (labels) {
            double angle = std::atan2(dz, dx) / k_deg;
            // Keeps labels from reading upside down: 180 becomes 360, and -135 becomes 45. The
            // normal is not turned, so a frame running right to left has its label below.
            if (std::abs(angle) > 90.0) angle += 180.0;
            const double off = u + w / 2;
            add_entity(doc, "S-LABEL",
                       ent::Text{one_based(k), (K[0] + P[0]) / 2 + off * n[0], (K[1] + P[1]) / 2 + off * n[1], 0.8 * u,
                                 angle, TextAlign::Center});
        }
        // Only the axis ends count; half widths, labels and support triangles can reach outside
        // the returned extent.
        widen(e, K[0], K[1]);
        widen(e, P[0], P[1]);
    }
    for (const PJoint& j : p.joints) {
        if (!j.restraint[2]) continue;
        const DrawPt m{ox + 1000.0 * j.pos.x, oz + 1000.0 * j.pos.z};
        // The apex sits on the joint: u = 100 gives a triangle 240 wide and 180 deep.
        add_entity(doc, "S-FOUND",
                   ent::LwPolyline{{m, {m[0] - 1.2 * u, m[1] - 1.8 * u}, {m[0] + 1.2 * u, m[1] - 1.8 * u}}, 0.0, true});
    }
    return e;
}

// `b` scales the text and column offsets, but `width` is used as given. With b = 50 and y = 1000,
// the headings stand at 700 and the rule at 640, so the caller must step down from y before its
// first row.
void draw_schedule_header(CadDoc& doc, double x, double& y, std::string_view title, double b,
                          const std::array<double, 7>& columns, double width) {
    std::string t(title);
    std::replace(t.begin(), t.end(), '\n', ' ');
    add_entity(doc, "S-TEXT", ent::Text{t, x, y, 3.5 * b, 0, TextAlign::Left});
    y -= 6.0 * b;
    constexpr std::array<const char*, 7> k_heads{"Kode", "Uraian", "D", "Panjang", "n", "Jml", "kg"};
    for (std::size_t k = 0; k < k_heads.size(); ++k)
        add_entity(doc, "S-TEXT", ent::Text{k_heads[k], x + columns[k] * b, y, 2.6 * b, 0, TextAlign::Left});
    add_entity(doc, "S-TEXT", ent::Line{x, y - 1.2 * b, x + width, y - 1.2 * b});
}

std::pair<double, double> section_mm(const Project& p, std::size_t section) {
    double d = 0.0, w = 0.0;
    if (section < p.sections.size()) {
        const SectionProps sp = section_props(p.sections[section]);
        d = std::isfinite(sp.depth) ? sp.depth : 0.0;
        w = std::isfinite(sp.width) ? sp.width : 0.0;
    }
    return {std::max(d, 0.05) * 1000.0, std::max(w, 0.05) * 1000.0};
}

}  // namespace tavik
