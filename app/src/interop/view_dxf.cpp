// The DXF R12 framing plans of the chosen levels, side by side along X, and the elevations of
// every grid line in two rows below them; millimetres from the model's minimum corner, members
// at true size, one layer per kind of object.

#include "interop/export.hpp"

#include "base/format.hpp"
#include "base/job_context.hpp"
#include "drawing/dxf_r12.hpp"
#include "project/levels.hpp"

#include "math.hpp"

#include <algorithm>
#include <cmath>

namespace tavik {

namespace {

// Builds one DXF text by appending to a single string that each drawing routine receives by
// reference. export_view_dxf writes the header with this layer list, works out bounds, grid lines,
// labels and levels once, and hands them to draw_plan for each chosen level and to draw_elevations
// for the two rows. The horizontal offset moves right after each view, so the views share no state
// but the output string and that offset. The header has to come first and the end marker last, and
// a stop request in between throws the whole text away.
const std::vector<R12Layer>& view_layers() {
    static const std::vector<R12Layer> layers{{"S-GRID", 8}, {"S-GRID-BUBBLE", 2}, {"S-DIM", 3},     {"S-LEVEL", 3},
                                              {"S-BEAM", 5}, {"S-COLUMN", 1},      {"S-BRACE", 6},   {"S-WALL", 4},
                                              {"S-SLAB", 9}, {"S-FOUND", 30},      {"S-SUPPORT", 3}, {"S-LABEL", 7},
                                              {"S-TEXT", 7}, {"S-TITLE", 2}};
    return layers;
}

// Larger than what hangs off two neighbouring views: bubbles reach 2300 to the left of a plan and
// dimension texts start 1100 to the right of it.
constexpr double k_gap = 11000.0;  // mm between views

// Strictly below the tolerance, in model units rather than drawing millimetres; a NaN on either
// side compares as not near, so such a member is left out of the view.
bool near(double a, double b) { return std::fabs(a - b) < k_joint_tol; }

// z with an explicit sign and two decimals: "+3.50", "-1.20".
std::string signed_level(double z) {
    // The sign is read from the formatted text, so a value that prints without a minus, zero
    // included, gets the plus.
    const std::string t = fixed(z, 2);
    return t.starts_with('-') ? t : "+" + t;
}

// Only the 26 ASCII letters change. The bytes of a multi-byte UTF-8 character lie outside that
// range and pass through whole.
std::string upper_ascii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

// Depth and width in mm, each at least 50.
std::pair<double, double> section_size(const Project& p, std::size_t section) {
    // Section properties are in metres: a depth of 0.3 gives 300, and one of 0.02 is raised to
    // 0.05 and gives 50, so the two edge lines of a thin member stay apart. The index has to be
    // valid for p.sections.
    const SectionProps sp = section_props(p.sections[section]);
    return {std::max(sp.depth, 0.05) * 1000.0, std::max(sp.width, 0.05) * 1000.0};
}

bool is_vertical_member(const Vec3& a, const Vec3& b) {
    const double len = fea::norm(b - a);
    // The ratio is the cosine of the angle to the vertical, and 0.999 allows about 2.6 degrees: a
    // member rising 3 m may lean about 0.13 m. A zero-length member is tested first to avoid the
    // division and counts as not vertical.
    return len != 0.0 && std::fabs(b.z - a.z) / len > 0.999;
}

// The bounds stay in model units while the three sizes are in drawing millimetres; export_view_dxf
// fills the sizes before any view is drawn.
struct Extents {
    ModelBounds b;
    double dx = 0, dy = 0, hz = 0;  // mm
};

// Holds references only, so it must not outlive the locals of export_view_dxf it is built from.
struct PlanContext {
    const DrawingInput& in;
    const Extents& e;
    const GridLines& grid;
    const std::vector<std::string>& labels_x;
    const std::vector<std::string>& labels_y;
};

// Draws one level with its left edge at off. k is the index among all the model's levels, not
// among the drawn ones, and k == 0 also brings in column feet and foundations. Each grid line
// needs a label at the same index.
void draw_plan(std::string& out, const PlanContext& c, std::size_t k, double z, const std::string& name, double off) {
    const Project& p = c.in.project;
    const ModelBounds& b = c.e.b;
    const double dx = c.e.dx, dy = c.e.dy;
    // With min.x = 2, x = 5 and off = 29000 the result is 3 * 1000 + 29000 = 32000. Only X carries
    // the offset, since the plans stand in one row.
    const auto px = [&](double x) { return (x - b.min.x) * 1000.0 + off; };
    const auto py = [&](double y) { return (y - b.min.y) * 1000.0; };

    for (std::size_t i = 0; i < c.grid.x.size(); ++i) {
        const double x = px(c.grid.x[i]);
        dxf_r12_line(out, "S-GRID", x, -1500, x, dy + 1500);
        // The centre is 1900 out and the radius 400, so the circle touches the end of the grid
        // line at 1500.
        dxf_r12_circle(out, "S-GRID-BUBBLE", x, dy + 1900, 400);
        dxf_r12_text(out, "S-GRID-BUBBLE", x, dy + 1900, 350, c.labels_x[i]);
    }
    for (std::size_t j = 0; j < c.grid.y.size(); ++j) {
        const double y = py(c.grid.y[j]);
        dxf_r12_line(out, "S-GRID", off - 1500, y, off + dx + 1500, y);
        dxf_r12_circle(out, "S-GRID-BUBBLE", off - 1900, y, 400);
        dxf_r12_text(out, "S-GRID-BUBBLE", off - 1900, y, 350, c.labels_y[j]);
    }
    // Starts at the second line to pair each with the one before it; fewer than two lines give no
    // dimension.
    for (std::size_t i = 1; i < c.grid.x.size(); ++i) {
        const double xa = px(c.grid.x[i - 1]), xb = px(c.grid.x[i]);
        dxf_r12_line(out, "S-DIM", xa, -900, xb, -900);
        dxf_r12_text(out, "S-DIM", (xa + xb) / 2, -800, 250, fixed(xb - xa, 0));
    }
    for (std::size_t j = 1; j < c.grid.y.size(); ++j) {
        const double ya = py(c.grid.y[j - 1]), yb = py(c.grid.y[j]);
        dxf_r12_line(out, "S-DIM", off + dx + 900, ya, off + dx + 900, yb);
        dxf_r12_left_text(out, "S-DIM", off + dx + 1100, (ya + yb) / 2, 250, fixed(yb - ya, 0));
    }

    for (const PArea& a : p.areas) {
        // An empty area would pass the all_of test below and then divide by zero and read a first
        // joint that is not there.
        if (a.joints.empty()) continue;
        // Every corner must lie on the level, so a sloping slab appears on no plan.
        if (!std::all_of(a.joints.begin(), a.joints.end(), [&](std::size_t j) { return near(p.joints[j].pos.z, z); }))
            continue;
        double sx = 0, sy = 0;
        const std::size_t n = a.joints.size();
        for (std::size_t q = 0; q < n; ++q) {
            const Vec3& u = p.joints[a.joints[q]].pos;
            // The modulo joins the last corner back to the first and closes the outline.
            const Vec3& v = p.joints[a.joints[(q + 1) % n]].pos;
            dxf_r12_line(out, "S-SLAB", px(u.x), py(u.y), px(v.x), py(v.y));
            sx += px(u.x);
            sy += py(u.y);
        }
        if (!p.slab_types.empty()) {
            // A slab index past the end falls back to the last type.
            const SlabType& st = p.slab_types[std::min(a.slab, p.slab_types.size() - 1)];
            dxf_r12_text(out, "S-LABEL", sx / double(n), sy / double(n), 200,
                         st.name + " t=" + fixed(st.thickness_mm, 0));
        }
        const Vec3& first = p.joints[a.joints[0]].pos;
        // The diagonal runs from the first corner to the third. With fewer than three corners both
        // ends are the first joint, which keeps the index in range.
        const Vec3& third = p.joints[a.joints[n >= 3 ? 2 : 0]].pos;
        dxf_r12_line(out, "S-SLAB", px(first.x), py(first.y), px(third.x), py(third.y));
    }

    for (const PFrame& f : p.frames) {
        const Vec3& a = p.joints[f.i].pos;
        const Vec3& bj = p.joints[f.j].pos;
        const std::string& section = p.sections[f.section].name;
        if (!is_vertical_member(a, bj)) {
            // A beam or brace needs both ends on the level; a sloping one is not drawn in plan.
            if (!near(a.z, z) || !near(bj.z, z)) continue;
            const double x1 = px(a.x), y1 = py(a.y), x2 = px(bj.x), y2 = py(bj.y);
            const double mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
            if (f.truss) {
                dxf_r12_line(out, "S-BRACE", x1, y1, x2, y2);
                dxf_r12_text(out, "S-LABEL", mx, my, 160, "Br " + section);
                continue;
            }
            const double w = section_size(p, f.section).second;
            // A zero-length member reaches this point, as it is not counted as vertical; the floor
            // keeps the division defined and its normal becomes (0, 0).
            const double len = std::max(std::hypot(x2 - x1, y2 - y1), 1e-6);
            // Unit normal to the member's axis. A beam from (0, 0) to (6000, 0) gets (0, 1), so
            // with w = 300 its edges lie at y = 150 and y = -150, and its label at 2.5 * 150 =
            // 375.
            const double nx = -(y2 - y1) / len, ny = (x2 - x1) / len;
            for (const double s : {w / 2, -w / 2})
                dxf_r12_line(out, "S-BEAM", x1 + nx * s, y1 + ny * s, x2 + nx * s, y2 + ny * s);
            dxf_r12_text(out, "S-LABEL", mx + nx * 2.5 * w / 2, my + ny * 2.5 * w / 2, 160, "B " + section);
            continue;
        }
        const Vec3& top = a.z >= bj.z ? a : bj;
        const Vec3& low = a.z >= bj.z ? bj : a;
        // A column belongs to the plan at its top; the first level also takes columns that stand
        // on it. With levels 0 and 3.5, a column between them shows on both plans.
        if (!near(top.z, z) && !(k == 0 && near(low.z, z))) continue;
        const auto [depth, width] = section_size(p, f.section);
        const bool turned = std::fabs(f.beta - 90.0) < 1.0;
        const double sa = turned ? width : depth, sb = turned ? depth : width;
        const double cx = px(top.x), cy = py(top.y);
        const double x0 = cx - sa / 2, x1 = cx + sa / 2, y0 = cy - sb / 2, y1 = cy + sb / 2;
        dxf_r12_rect(out, "S-COLUMN", cx, cy, sa, sb);
        dxf_r12_line(out, "S-COLUMN", x0, y0, x1, y1);
        dxf_r12_left_text(out, "S-LABEL", x1 + 100, y1 + 100, 180, section);
    }

    if (k == 0) {
        for (std::size_t j = 0; j < p.joints.size(); ++j) {
            const PJoint& jt = p.joints[j];
            if (!near(jt.pos.z, z)) continue;
            const bool support = std::any_of(jt.restraint.begin(), jt.restraint.end(), [](bool r) { return r; }) ||
                                 std::any_of(jt.spring.begin(), jt.spring.end(), [](double s) { return s != 0.0; });
            if (!support) continue;
            double width = 1500.0;
            // Without a design, or without an entry for this joint, the 1500 above stays; the
            // first matching entry wins.
            if (c.in.design)
                for (const FoundationDesign& fd : c.in.design->foundations)
                    if (fd.joint == j) {
                        width = fd.b_mm;
                        break;
                    }
            const double x = px(jt.pos.x), y = py(jt.pos.y);
            dxf_r12_rect(out, "S-FOUND", x, y, width, width);
            dxf_r12_text(out, "S-LABEL", x, y - width / 2 - 250, 180, "F " + fixed(width, 0) + "x" + fixed(width, 0));
            dxf_r12_circle(out, "S-SUPPORT", x, y, 120);
        }
    }

    dxf_r12_text(out, "S-TITLE", off + dx / 2, -3000, 500,
                 "DENAH " + upper_ascii(name) + " (EL. " + signed_level(z) + ")");
    dxf_r12_text(out, "S-TITLE", off + dx / 2, -3700, 250, "SKALA 1:100");
}

// One family of elevations: XZ (one view per Y line, across x) or YZ (per X line, across y).
void draw_elevations(std::string& out, const DrawingInput& in, const Extents& e, bool xz,
                     const std::vector<double>& lines, const std::vector<std::string>& names,
                     const std::vector<double>& levels, const std::vector<std::string>& level_names_) {
    const Project& p = in.project;
    const double extent = xz ? e.dx : e.dy;
    const double hmin = xz ? e.b.min.x : e.b.min.y;
    // Height zero of the row. With dy = 12000 and hz = 10000 the XZ row has its base at -36000 and
    // the YZ row at -70000; the YZ top is then at -60000, 24000 below the XZ base.
    const double base = xz ? -(24000 + e.dy) : -(24000 + e.dy) - (e.hz + 24000);
    double off = 0;
    for (std::size_t g = 0; g < lines.size(); ++g) {
        const double c = lines[g];
        const auto ph = [&](const Vec3& v) { return ((xz ? v.x : v.y) - hmin) * 1000.0 + off; };
        const auto pv = [&](double z) { return (z - e.b.min.z) * 1000.0 + base; };
        for (std::size_t l = 0; l < levels.size(); ++l) {
            const double v = pv(levels[l]);
            dxf_r12_line(out, "S-LEVEL", off - 1500, v, off + extent + 1500, v);
            dxf_r12_left_text(
                out, "S-LEVEL", off - 1600, v + 100, 220,
                (l < level_names_.size() ? level_names_[l] : std::string()) + " " + signed_level(levels[l]));
        }
        for (const PFrame& f : p.frames) {
            const Vec3& a = p.joints[f.i].pos;
            const Vec3& b = p.joints[f.j].pos;
            const double across_a = xz ? a.y : a.x, across_b = xz ? b.y : b.x;
            // Both ends must lie in the plane of this grid line; a member that merely crosses it
            // is skipped.
            if (!near(across_a, c) || !near(across_b, c)) continue;
            const double h1 = ph(a), v1 = pv(a.z), h2 = ph(b), v2 = pv(b.z);
            if (f.truss) {
                dxf_r12_line(out, "S-BRACE", h1, v1, h2, v2);
                continue;
            }
            const auto [depth, width] = section_size(p, f.section);
            const double len = std::max(std::hypot(h2 - h1, v2 - v1), 1e-6);
            const double nh = -(v2 - v1) / len, nv = (h2 - h1) / len;
            if (is_vertical_member(a, b)) {
                const double t = xz ? depth : width;
                for (const double s : {t / 2, -t / 2})
                    dxf_r12_line(out, "S-COLUMN", h1 + nh * s, v1 + nv * s, h2 + nh * s, v2 + nv * s);
            } else {
                // Lowered by half the depth so that the joint line is the beam's top edge: a level
                // beam 500 deep gets its edges at 0 and -500 from the joints.
                for (const double s : {depth / 2, -depth / 2})
                    dxf_r12_line(out, "S-BEAM", h1 + nh * s, v1 + nv * s - depth / 2, h2 + nh * s,
                                 v2 + nv * s - depth / 2);
            }
        }
        dxf_r12_text(out, "S-TITLE", off + extent / 2, base - 1500, 450,
                     std::string("POTONGAN ") + (xz ? "XZ" : "YZ") + " — AS " + names[g]);
        off += extent + k_gap;
    }
}

}  // namespace

// Returns the complete drawing, or an empty string when a stop was requested; a partial text is
// never returned.
std::string export_view_dxf(const DrawingInput& in) {
    const Project& p = in.project;
    std::string out;
    // An estimate that spares reallocations; a longer text still grows as needed.
    out.reserve(4096 + 1200 * (p.frames.size() + p.joints.size()));
    dxf_r12_header(out, view_layers());

    Extents e{model_bounds(p)};
    e.dx = (e.b.max.x - e.b.min.x) * 1000.0;
    e.dy = (e.b.max.y - e.b.min.y) * 1000.0;
    e.hz = (e.b.max.z - e.b.min.z) * 1000.0;
    const GridLines grid = grid_lines(p);
    const std::vector<std::string> labels_x = grid_labels(p, grid, 0), labels_y = grid_labels(p, grid, 1);
    const std::vector<double> levels = joint_elevations(p);
    const std::vector<std::string> names = level_names(p, levels);

    const PlanContext ctx{in, e, grid, labels_x, labels_y};
    double off = 0;
    for (std::size_t k = 0; k < levels.size(); ++k) {
        // The plans take the first 0.8 of the progress: with four levels, the third starts at 0.8
        // * 2 / 4 = 0.4.
        report_progress({}, 0.8 * double(k) / double(levels.size()));
        if (stop_requested()) return {};
        // A level without an entry in plan_levels is drawn, so an empty list means all of them.
        if (k < in.plan_levels.size() && !in.plan_levels[k]) continue;
        draw_plan(out, ctx, k, levels[k], k < names.size() ? names[k] : level_label(p, k), off);
        // Advances only past drawn levels, so a skipped one leaves no hole. With dx = 18000 the
        // second plan starts at 29000.
        off += e.dx + k_gap;
    }
    if (in.elevations) {
        report_progress({}, 0.8);
        if (stop_requested()) return {};
        // An XZ view is cut at a constant Y, so this row runs over the Y grid lines and their
        // labels, the next over the X ones.
        draw_elevations(out, in, e, true, grid.y, labels_y, levels, names);
        report_progress({}, 0.9);
        if (stop_requested()) return {};
        draw_elevations(out, in, e, false, grid.x, labels_x, levels, names);
    }
    if (stop_requested()) return {};
    dxf_r12_end(out);
    return out;
}

}  // namespace tavik
