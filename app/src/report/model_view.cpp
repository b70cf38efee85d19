/*
 * Draws the model as an SVG string, as a plan or as an oblique view. svg_model_view first measures
 * the joints to be shown and sets the Projection's origin and scale from them; the helpers then
 * map points through it and append their elements to the same string. Nothing can be placed before
 * that origin and scale are known. Areas, members and supports apply the level filter themselves,
 * and the order of the calls decides what is painted on top.
 */
#include "report/model_view.hpp"
#include "project/names.hpp"

#include "report/report_charts.hpp"

#include "base/format.hpp"
#include "base/text.hpp"
#include "project/levels.hpp"
#include "project/member_queries.hpp"
#include "report/report_tables.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <span>
#include <string_view>
#include <vector>

namespace tavik {

namespace {

// The opening <svg> tag in svg_model_view repeats the width and height as text, so both places
// have to change together.
constexpr double k_width = 900.0, k_height = 520.0, k_margin = 60.0;

struct Screen {
    double x = 0.0, y = 0.0;
};

// Plan: u = x, v = −y. Oblique: the plan axes at ±30°, depths halved.
struct Projection {
    bool oblique = false;
    double umin = 0.0, vmin = 0.0, scale = 1.0;
    // Metres to unscaled drawing axes, with v growing downwards as in SVG. In the oblique view the
    // point (4, 2, 3) gives u = 2 × 0.866 = 1.73 and v = -(3 + 6 × 0.5 × 0.5) = -4.5.
    std::pair<double, double> uv(const Vec3& p) const {
        if (!oblique) return {p.x, -p.y};
        const double c = std::cos(30.0 * k_deg), s = std::sin(30.0 * k_deg);
        return {(p.x - p.y) * c, -(p.z + (p.x + p.y) * s * 0.5)};
    }
    // The margin is added after scaling, so the smallest u and v land on (60, 60). With umin = 2
    // and a scale of 40, u = 5 lands at 3 × 40 + 60 = 180.
    Screen at_uv(double u, double v) const { return {(u - umin) * scale + k_margin, (v - vmin) * scale + k_margin}; }
    Screen at(const Vec3& p) const {
        const auto [u, v] = uv(p);
        return at_uv(u, v);
    }
};

bool on_level(double z, double level) { return std::fabs(z - level) < k_joint_tol; }

// "<line x1='…' y1='…' x2='…' y2='…'", left open for the style.
void line_from(std::string& out, Screen a, Screen b) {
    out += "<line";
    append_attr(out, "x1", a.x);
    append_attr(out, "y1", a.y);
    append_attr(out, "x2", b.x);
    append_attr(out, "y2", b.y);
}

void grid_line(std::string& out, Screen a, Screen b) {
    line_from(out, a, b);
    out += " stroke='#999' stroke-dasharray='6 4' stroke-width='0.6'/>";
}

void bubble(std::string& out, Screen c, const std::string& label) {
    out += "<circle";
    append_attr(out, "cx", c.x);
    append_attr(out, "cy", c.y);
    out += " r='10' fill='#fff' stroke='#333'/><text";
    append_attr(out, "x", c.x);
    append_attr(out, "y", c.y);
    out += " font-size='10' text-anchor='middle' dominant-baseline='middle'>";
    append_escaped(out, label);
    out += "</text>";
}

// Works in plan axes, where v is -y, which is why grid y values are negated before at_uv; the
// oblique view has no such relation and does not call this.
void grid(std::string& out, const Project& p, const Projection& pr) {
    const GridLines g = grid_lines(p);
    // The first and last entries are taken as the outermost lines and bound the crossing ones.
    // With no lines in a direction both become 0, so front() and back() are not called on an empty
    // list.
    const double x_first = g.x.empty() ? 0.0 : g.x.front(), x_last = g.x.empty() ? 0.0 : g.x.back();
    const double y_first = g.y.empty() ? 0.0 : g.y.front(), y_last = g.y.empty() ? 0.0 : g.y.back();
    // The loops below index the labels by grid line, so there has to be a label for each line.
    const std::vector<std::string> x_labels = grid_labels(p, g, 0), y_labels = grid_labels(p, g, 1);
    for (std::size_t k = 0; k < g.x.size(); ++k) {
        const double x = pr.at_uv(g.x[k], 0.0).x;
        const double y_bottom = pr.at_uv(0.0, -y_first).y, y_top = pr.at_uv(0.0, -y_last).y;
        // Lines run 30 units past the outermost crossing lines. The bubble's centre is at 42 and
        // its radius is 10, which leaves a gap of 2 units.
        grid_line(out, {x, y_bottom + 30.0}, {x, y_top - 30.0});
        bubble(out, {x, y_top - 42.0}, x_labels[k]);
    }
    for (std::size_t k = 0; k < g.y.size(); ++k) {
        const double y = pr.at_uv(0.0, -g.y[k]).y;
        const double x_left = pr.at_uv(x_first, 0.0).x, x_right = pr.at_uv(x_last, 0.0).x;
        grid_line(out, {x_left - 30.0, y}, {x_right + 30.0, y});
        bubble(out, {x_left - 42.0, y}, y_labels[k]);
    }
}

// True for an empty list too, so areas tests for that separately.
bool joints_valid(const Project& p, std::span<const std::size_t> joints) {
    return std::all_of(joints.begin(), joints.end(), [&](std::size_t j) { return j < p.joints.size(); });
}

// A wall ending on the level from below, in plan: its top edge as a band of its thickness.
void wall_in_plan(std::string& out, const Project& p, const PArea& a, const Projection& pr, double level) {
    double top = -std::numeric_limits<double>::infinity();
    for (const std::size_t j : a.joints) top = std::max(top, p.joints[j].pos.z);
    // A wall that continues above the level or stops short of it is not drawn.
    if (!on_level(top, level)) return;
    std::vector<Screen> edge;
    for (const std::size_t j : a.joints)
        if (on_level(p.joints[j].pos.z, level)) edge.push_back(pr.at(p.joints[j].pos));
    // A wall that meets the level in a single joint has no top edge to draw.
    if (edge.size() < 2) return;
    // Thickness is turned from millimetres to metres; an unknown slab type counts as 0.2 m.
    const double t = a.slab < p.slab_types.size() ? p.slab_types[a.slab].thickness_mm / 1000.0 : 0.2;
    // Joins the first and the last matching joint in the wall's own joint order; joints between
    // them do not bend the band.
    line_from(out, edge.front(), edge.back());
    // A 0.2 m wall at 25 units per metre is drawn 5 units wide; at 10 it would be 2 and is raised
    // to 3 to stay visible.
    out += " stroke='#555' stroke-width='" + fixed(std::max(t * pr.scale, 3.0), 1) + "'/>";
}

void areas(std::string& out, const Project& p, const Projection& pr, bool one_level, double level) {
    for (const PArea& a : p.areas) {
        if (a.joints.empty() || !joints_valid(p, a.joints)) continue;
        // In a storey plan a wall would collapse to a line as a polygon, so its top edge is drawn
        // instead. Without the level filter walls are drawn as polygons like other areas.
        if (one_level && a.kind == AreaKind::Wall) {
            wall_in_plan(out, p, a, pr, level);
            continue;
        }
        if (one_level && !std::all_of(a.joints.begin(), a.joints.end(),
                                      [&](std::size_t j) { return on_level(p.joints[j].pos.z, level); }))
            continue;
        out += "<polygon points='";
        for (std::size_t k = 0; k < a.joints.size(); ++k) {
            if (k > 0) out += ' ';
            const Screen s = pr.at(p.joints[a.joints[k]].pos);
            out += fixed(s.x, 1);
            out += ',';
            out += fixed(s.y, 1);
        }
        out += "' fill='#cfe0f5' fill-opacity='0.45' stroke='#8aa'/>";
    }
}

// The boxes of the labels drawn so far: a label that would meet one is left out, so no text is
// drawn over another (a dense 3D view keeps the labels it has room for).
struct LabelBoxes {
    std::vector<std::array<double, 4>> taken;  // x0, y0, x1, y1
    double pad = 0.0;                          // kept free round every label

    // 8-unit text: at most 0.64 em a character (UTF-8 lead bytes counted), ascent 0.76 em,
    // descent 0.24 em.
    bool place(double x, double y, std::string_view text, bool centred) {
        // Characters are counted rather than bytes. "B12" gives 0.64 × 8 × 3 = 15.36 units;
        // centred on x = 100 its box runs from 92.32 to 107.68.
        const double n = double(utf8_chars(text));
        const double w = 0.64 * 8.0 * n, x0 = centred ? x - w / 2.0 : x;
        const std::array<double, 4> b{x0, y - 6.1, x0 + w, y + 1.9};
        // Two boxes meet when they overlap on both axes, with pad as the gap demanded between
        // them. The comparisons are strict, so boxes exactly pad apart are both kept.
        if (std::ranges::any_of(taken, [&](const auto& t) {
                return b[0] < t[2] + pad && t[0] < b[2] + pad && b[1] < t[3] + pad && t[1] < b[3] + pad;
            }))
            return false;
        // Only a label that is kept takes room, so the earlier one wins.
        taken.push_back(b);
        return true;
    }
};

void label(std::string& out, LabelBoxes& boxes, double x, double y, const std::string& text, const char* anchor) {
    // The box is measured either centred or running right from x, so an anchor of "end" would
    // reserve the wrong side.
    if (!boxes.place(x, y, text, std::string_view(anchor) == "middle")) return;
    out += "<text";
    append_attr(out, "x", x);
    append_attr(out, "y", y);
    out += " font-size='8' fill='#a33' text-anchor='";
    out += anchor;
    out += "'>";
    append_escaped(out, text);
    out += "</text>";
}

// A column ending on the level from below, as a filled rectangle of its section, with its mark
// beside it when it has one.
void column_in_plan(std::string& out, LabelBoxes& boxes, const Project& p, const PFrame& f, const Projection& pr,
                    const std::string& mark) {
    const Vec3& top = p.joints[f.i].pos.z > p.joints[f.j].pos.z ? p.joints[f.i].pos : p.joints[f.j].pos;
    // An unknown section or a dimension that is not finite leaves 0.05 m, which is also the
    // smallest size used.
    double width = 0.05, depth = 0.05;
    if (f.section < p.sections.size()) {
        const SectionProps sp = section_props(p.sections[f.section]);
        if (std::isfinite(sp.width)) width = std::max(sp.width, 0.05);
        if (std::isfinite(sp.depth)) depth = std::max(sp.depth, 0.05);
    }
    // At least 4 units on the canvas: a 0.3 m column at 10 units per metre would be 3.
    const double w = std::max(width * pr.scale, 4.0), h = std::max(depth * pr.scale, 4.0);
    const Screen c = pr.at(top);
    out += "<rect";
    append_attr(out, "x", c.x - w / 2);
    append_attr(out, "y", c.y - h / 2);
    append_attr(out, "width", w);
    append_attr(out, "height", h);
    out += " fill='#555'/>";
    if (!mark.empty()) label(out, boxes, c.x + w / 2 + 2.0, c.y + h / 2 + 8.0, mark, "start");
}

void frames(std::string& out, const Project& p, const Projection& pr, bool one_level, double level,
            std::span<const std::string> marks) {
    // Shared by the columns and the other members of one picture, so labels claim room in the
    // order of the frames.
    LabelBoxes boxes;
    // the oblique view crowds members behind members: its labels keep a line's room between them
    if (pr.oblique) boxes.pad = 8.0;
    for (std::size_t k = 0; k < p.frames.size(); ++k) {
        const PFrame& f = p.frames[k];
        // `none` is a named string so that both branches yield an existing string and `mark` can
        // refer to it without a copy.
        const std::string none, &mark = k < marks.size() ? marks[k] : none;
        if (f.i >= p.joints.size() || f.j >= p.joints.size()) continue;
        const Vec3& a = p.joints[f.i].pos;
        const Vec3& b = p.joints[f.j].pos;
        if (one_level) {
            // A column rising from the level has its top elsewhere, fails this test and is then
            // dropped by the next one, since only one of its ends is on the level.
            if (is_vertical(p, k).first && on_level(std::max(a.z, b.z), level)) {
                column_in_plan(out, boxes, p, f, pr, mark);
                continue;
            }
            if (!on_level(a.z, level) || !on_level(b.z, level)) continue;
        }
        const Screen sa = pr.at(a), sb = pr.at(b);
        line_from(out, sa, sb);
        out += f.truss ? " stroke='#8a5cd6'" : " stroke='#1f5fa8'";
        out += " stroke-width='1.6'/>";
        const std::string section = section_name(p, f.section);
        label(out, boxes, (sa.x + sb.x) / 2, (sa.y + sb.y) / 2 - 3.0, mark.empty() ? section : mark, "middle");
    }
}

// A joint is shown as held when it has at least one restraint or one spring that is not zero.
void supports(std::string& out, const Project& p, const Projection& pr, bool one_level, double level) {
    for (const PJoint& j : p.joints) {
        const bool held = std::any_of(j.restraint.begin(), j.restraint.end(), [](bool r) { return r; }) ||
                          std::any_of(j.spring.begin(), j.spring.end(), [](double k) { return k != 0.0; });
        if (!held || (one_level && !on_level(j.pos.z, level))) continue;
        const Screen s = pr.at(j.pos);
        out += "<rect";
        append_attr(out, "x", s.x - 4.0);
        // The joint is at the middle of the marker's top edge, so the marker hangs below it.
        append_attr(out, "y", s.y);
        out += " width='8' height='5' fill='#2a7'/>";
    }
}

}  // namespace

std::string svg_model_view(const Project& p, bool oblique, bool one_level, double level_z,
                           std::span<const std::string> marks) {
    // 1. the points drawn and their extents on the canvas
    Projection pr;
    pr.oblique = oblique;
    // The maxima are derived from umin, so umin has to be declared and set first in this list.
    double umin = std::numeric_limits<double>::infinity(), umax = -umin, vmin = umin, vmax = -umin;
    bool any = false;
    for (const PJoint& j : p.joints) {
        if (one_level && !on_level(j.pos.z, level_z)) continue;
        const auto [u, v] = pr.uv(j.pos);
        umin = std::min(umin, u);
        umax = std::max(umax, u);
        vmin = std::min(vmin, v);
        vmax = std::max(vmax, v);
        any = true;
    }
    if (!any) return {};
    pr.umin = umin;
    pr.vmin = vmin;
    // The smaller ratio makes both directions fit the 780 by 400 units inside the margins: 39 m by
    // 10 m gives min(20, 40) = 20 units per metre. The 1e-6 keeps the division finite when an
    // extent is zero.
    pr.scale = std::min((k_width - 2 * k_margin) / std::max(umax - umin, 1e-6),
                        (k_height - 2 * k_margin) / std::max(vmax - vmin, 1e-6));

    // 2. grid (plans only), areas, members, supports: later elements paint over earlier ones
    std::string out;
    out.reserve(256 + 160 * (p.frames.size() + p.areas.size()));
    out +=
        "<svg xmlns='http://www.w3.org/2000/svg' width='900' height='520' viewBox='0 0 900 520' "
        "style='background:#fff;border:1px solid #ccc'>";
    if (!oblique) grid(out, p, pr);
    areas(out, p, pr, one_level, level_z);
    frames(out, p, pr, one_level, level_z, marks);
    supports(out, p, pr, one_level, level_z);
    out += "</svg>";
    return out;
}

}  // namespace tavik
