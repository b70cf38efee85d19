/*
 * Draws the reference lines of a pane: ground grid, structural and auxiliary grids and an axis
 * triad in 3D, or dashed grid and level lines with labels and optional spacings in plans and
 * elevations. `paint_grids` picks the branch from the scene. Lines are built in model coordinates,
 * with margins taken from the diagonal of the model bounds, and then projected; what cannot be
 * projected is left out. Bubbles, text offsets and dash lengths are in screen points, so they keep
 * their size when the view is zoomed.
 */
#include "view/grids.hpp"

#include "base/format.hpp"
#include "base/text.hpp"
#include "math.hpp"
#include "project/auxgrid.hpp"
#include "project/levels.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tavik {

namespace {

using Pt = paint::Pt;

Pt operator+(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
Pt operator-(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
Pt operator*(float s, Pt a) { return {s * a.x, s * a.y}; }

paint::Rgba grid_colour(bool dark) { return dark ? paint::Rgba{120, 135, 160, 255} : paint::Rgba{120, 130, 150, 255}; }
paint::Rgba plan_line_colour(bool dark) {
    return dark ? paint::Rgba{70, 80, 95, 255} : paint::Rgba{170, 178, 190, 255};
}

double diagonal(const ModelBounds& b) { return fea::norm(b.max - b.min); }

// A segment both of whose ends are on screen.
void segment(const Camera& cam, const Vec3& a, const Vec3& b, paint::Stroke s, paint::Painter& out) {
    const auto pa = project_point(cam, a), pb = project_point(cam, b);
    if (pa && pb) paint::line(out, *pa, *pb, s);
}

// Covers the bounds plus a margin of 40 % of the diagonal, at the lowest z of the model. The
// diagonal counts as at least 10, so a tiny or flat model still gets a usable grid.
void ground_grid(const PaneScene& scene, bool dark, paint::Painter& out) {
    const ModelBounds& b = scene.bounds;
    const double s = std::max(diagonal(b), 10.0);
    const double step = ground_grid_step(s), margin = 0.4 * s, z0 = b.min.z;
    // Ends are pushed outward to whole multiples of the step, so lines stay at fixed model
    // coordinates while the model grows. With step 2, a start of −7.3 becomes −8.
    const double x0 = std::floor((b.min.x - margin) / step) * step, x1 = std::ceil((b.max.x + margin) / step) * step;
    const double y0 = std::floor((b.min.y - margin) / step) * step, y1 = std::ceil((b.max.y + margin) / step) * step;
    const paint::Stroke st{0.6f, dark ? paint::Rgba{38, 46, 58, 255} : paint::Rgba{215, 220, 228, 255}};
    // counted steps, so that rounding cannot add or lose a line; a model whose coordinates are
    // not numbers, or so large that the lines would number thousands, gets no ground grid
    constexpr double k_max_lines = 4000.0;
    const double fx = std::round((x1 - x0) / step), fy = std::round((y1 - y0) / step);
    // Written as a negated range so that NaN fails it too. It must come before the casts below,
    // which are undefined for NaN or values out of range.
    if (!(fx >= 0.0 && fx <= k_max_lines && fy >= 0.0 && fy <= k_max_lines)) return;
    const auto n_x = std::size_t(fx), n_y = std::size_t(fy);
    // `n_x` counts intervals, so the inclusive loop draws one line more: −20 to 50 at step 2 is 35
    // intervals and 36 lines.
    for (std::size_t k = 0; k <= n_x; ++k) {
        const double x = x0 + double(k) * step;
        segment(scene.camera, {x, y0, z0}, {x, y1, z0}, st, out);
    }
    for (std::size_t k = 0; k <= n_y; ++k) {
        const double y = y0 + double(k) * step;
        segment(scene.camera, {x0, y, z0}, {x1, y, z0}, st, out);
    }
}

void bubble_3d(Pt at, std::string label, bool dark, paint::Painter& out) {
    const paint::Rgba c = grid_colour(dark);
    paint::circle(out, at, 9.0f, dark ? paint::Rgba{25, 30, 38, 255} : paint::Rgba{255, 255, 255, 255},
                  paint::Stroke{1.2f, c});
    paint::text(out, at, paint::Anchor::Center, std::move(label), 10.0f, c);
}

// A dashed grid line from a to b with its bubble 10 points beyond the a end.
void grid_line_3d(const Camera& cam, const Vec3& a, const Vec3& b, std::string label, bool dark, paint::Painter& out) {
    const auto pa = project_point(cam, a), pb = project_point(cam, b);
    if (!pa || !pb) return;
    paint::dashed(out, {*pa, *pb}, 8.0f, 5.0f, {1.0f, grid_colour(dark)});
    // Points from the b end to the a end on screen, so the bubble moves outward along the line. A
    // line seen end-on has length 0 and keeps its bubble at the end itself, which avoids a
    // division by zero.
    const Pt d = *pa - *pb;
    const float len = std::hypot(d.x, d.y);
    const Pt at = len > 0.0f ? *pa + (10.0f / len) * d : *pa;
    bubble_3d(at, std::move(label), dark, out);
}

void structural_grid(const Project& p, const PaneScene& scene, bool dark, paint::Painter& out) {
    const GridLines& g = scene.grid;
    // Lines in one direction take their length from the first and last line of the other, so both
    // lists are needed. They must be in rising order for the margins to point outward.
    if (g.x.empty() || g.y.empty()) return;
    const double m = std::max(diagonal(scene.bounds), 4.0) * 0.12, z0 = scene.bounds.min.z;
    const double ya = g.y.front() - m, yb = g.y.back() + m, xa = g.x.front() - m, xb = g.x.back() + m;
    std::vector<std::string> xs = grid_labels(p, g, 0), ys = grid_labels(p, g, 1);
    // The a end is the low one, so bubbles sit on the low y side here and on the low x side in the
    // next loop. Each grid line needs its own entry in the label list.
    for (std::size_t i = 0; i < g.x.size(); ++i)
        grid_line_3d(scene.camera, {g.x[i], ya, z0}, {g.x[i], yb, z0}, std::move(xs[i]), dark, out);
    for (std::size_t j = 0; j < g.y.size(); ++j)
        grid_line_3d(scene.camera, {xa, g.y[j], z0}, {xb, g.y[j], z0}, std::move(ys[j]), dark, out);
}

void aux_grids(const Project& p, const PaneScene& scene, bool dark, paint::Painter& out) {
    const paint::Stroke st{0.9f, dark ? paint::Rgba{150, 120, 170, 255} : paint::Rgba{130, 100, 150, 255}};
    const double z0 = scene.bounds.min.z;
    std::vector<Pt> screen;
    for (const AuxGrid& g : p.aux_grids)
        for (const auto& line : aux_grid_lines(g)) {
            screen.clear();
            for (const auto& [x, y] : line) {
                const auto s = project_point(scene.camera, {x, y, z0});
                if (!s) break;
                screen.push_back(*s);
            }
            if (screen.size() != line.size()) continue;  // a point behind the eye drops the polyline
            for (std::size_t k = 0; k + 1 < screen.size(); ++k)
                paint::dashed(out, {screen[k], screen[k + 1]}, 6.0f, 4.0f, st);
        }
}

// Sits 40 points in from the bottom-left corner and shows direction alone: the axes are measured
// along the camera's right and up vectors, without perspective. With unit vectors an axis is 25
// points long when seen square on and shrinks to nothing when it points at the viewer.
void axis_triad(const PaneScene& scene, paint::Painter& out) {
    static constexpr paint::Rgba k_colours[3] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {80, 140, 255, 255}};
    static constexpr const char* k_letters[3] = {"X", "Y", "Z"};
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const Pt o{scene.rect.x0 + 40.0f, scene.rect.y1 - 40.0f};
    for (int k = 0; k < 3; ++k) {
        // The up part is negated because screen y grows downward.
        const Pt d{float(fea::dot(axes[k], scene.camera.right) * 25.0),
                   float(-fea::dot(axes[k], scene.camera.up) * 25.0)};
        paint::line(out, o, o + d, {2.0f, k_colours[k]});
        paint::text(out, o + 1.25f * d, paint::Anchor::Center, k_letters[k], 10.0f, k_colours[k]);
    }
}

// ---------------------------------------------------------------- plan and elevation panes

struct PlanLists {
    // Model coordinates of the lines spread across the pane (`h`) and up the pane (`v`).
    std::vector<double> h, v;
};

// The choice of axes must match `plan_point`, which turns the same h and v back into a model
// point.
PlanLists plan_lists(const PaneScene& scene) {
    switch (scene.kind) {
        case ViewKind::PlanXY:
            return {scene.grid.x, scene.grid.y};
        case ViewKind::ElevXZ:
            return {scene.grid.x, scene.levels};
        case ViewKind::ElevYZ:
            return {scene.grid.y, scene.levels};
        case ViewKind::ThreeD:
            break;
    }
    return {};
}

// `plane` fills the coordinate the pane looks along: y for ElevXZ, x for ElevYZ, z for a plan.
Vec3 plan_point(ViewKind kind, double h, double v, double plane) {
    switch (kind) {
        case ViewKind::ElevXZ:
            return {h, plane, v};
        case ViewKind::ElevYZ:
            return {plane, h, v};
        default:
            return {h, v, plane};
    }
}

// Dashes 10 points long every 16 points; none on a line shorter than a point.
void plan_dashes(Pt p, Pt q, paint::Stroke st, paint::Painter& out) {
    const Pt d = q - p;
    const float len = std::hypot(d.x, d.y);
    if (!(len >= 1.0f)) return;
    const Pt u = (1.0f / len) * d;
    // The last dash is cut at the end of the line: 40 points give dashes 0–10, 16–26 and 32–40.
    for (float t = 0.0f; t < len; t += 16.0f) paint::line(out, p + t * u, p + std::min(t + 10.0f, len) * u, st);
}

void plan_grids(const ModelViewInput& in, const PaneScene& scene, paint::Painter& out) {
    const Project& p = in.project;
    const PlanLists lists = plan_lists(scene);
    // Lines run past the outermost grid line or level by 15 % of the diagonal, at least 0.6. A
    // pane without a plane is drawn at 0.
    const double m = std::max(diagonal(scene.bounds), 4.0) * 0.15, plane = scene.plane.value_or(0.0);
    // An empty list counts as a single line at 0, so the other direction still gets lines, from −m
    // to m.
    const auto lo = [m](const std::vector<double>& l) { return (l.empty() ? 0.0 : l.front()) - m; };
    const auto hi = [m](const std::vector<double>& l) { return (l.empty() ? 0.0 : l.back()) + m; };
    const double v0 = lo(lists.v), v1 = hi(lists.v), h0 = lo(lists.h), h1 = hi(lists.h);
    const paint::Rgba line_colour = plan_line_colour(in.dark_theme);
    const paint::Stroke st{0.8f, line_colour};
    const ScreenRect& r = scene.rect;
    // the labels of the across lines and of the levels or grid lines along, each list once
    const std::vector<std::string> h_labels = grid_labels(p, scene.grid, scene.kind == ViewKind::ElevYZ ? 1 : 0);
    const std::vector<std::string> v_labels =
        scene.kind == ViewKind::PlanXY ? grid_labels(p, scene.grid, 1) : level_names(p, lists.v);
    const auto at = [&](double h, double v) {
        return project_point(scene.camera, plan_point(scene.kind, h, v, plane));
    };

    for (std::size_t i = 0; i < lists.h.size(); ++i) {
        const auto a = at(lists.h[i], v0), b = at(lists.h[i], v1);
        if (!a || !b) continue;
        plan_dashes(*a, *b, st, out);
        // The bubble sits 10 points above the top end but at least 12 below the pane's top edge,
        // so its radius of 9 stays inside when the line runs off the top.
        const Pt c{b->x, std::max(b->y - 10.0f, r.y0 + 12.0f)};
        paint::circle(out, c, 9.0f, std::nullopt, paint::Stroke{1.0f, line_colour});
        paint::text(out, c, paint::Anchor::Center, i < h_labels.size() ? h_labels[i] : std::string(), 10.0f,
                    scene.text_colour);
    }
    for (std::size_t j = 0; j < lists.v.size(); ++j) {
        const auto a = at(h0, lists.v[j]), b = at(h1, lists.v[j]);
        if (!a || !b) continue;
        plan_dashes(*a, *b, st, out);
        if (scene.kind == ViewKind::PlanXY) {
            // The same rule at the left edge: the bubble stays at least 12 points inside the pane.
            const Pt c{std::max(a->x - 10.0f, r.x0 + 12.0f), a->y};
            paint::circle(out, c, 9.0f, std::nullopt, paint::Stroke{1.0f, line_colour});
            paint::text(out, c, paint::Anchor::Center, j < v_labels.size() ? v_labels[j] : std::string(), 10.0f,
                        scene.text_colour);
        } else {
            // Elevations name the level in text, right-aligned just left of the line's start and 7
            // points above it. A name of 10 characters ends no further left than 76 points from
            // the pane's edge. Each level needs its own entry in the name list.
            std::string name = v_labels[j];
            // 7 points a character keeps the name inside the pane
            const float right = std::max(a->x - 4.0f, r.x0 + 6.0f + 7.0f * float(utf8_chars(name)));
            paint::text(out, {right, a->y - 7.0f}, paint::Anchor::RightCenter, std::move(name), 10.0f,
                        scene.text_colour);
        }
    }
    if (!in.flags.grid_dimensions) return;
    // Written as i + 1 < size because size − 1 would wrap round on an empty list.
    for (std::size_t i = 0; i + 1 < lists.h.size(); ++i) {
        const auto a = at(lists.h[i], v0), b = at(lists.h[i + 1], v0);
        if (!a || !b) continue;
        paint::line(out, *a + Pt{0, 14}, *b + Pt{0, 14}, st);
        paint::text(out, {(a->x + b->x) / 2.0f, a->y + 22.0f}, paint::Anchor::Center,
                    fixed((lists.h[i + 1] - lists.h[i]) * 1000.0, 0), 10.0f, scene.text_colour);
    }
    for (std::size_t j = 0; j + 1 < lists.v.size(); ++j) {
        // Taken at the right-hand end, away from the names and bubbles on the left.
        const auto a = at(h1, lists.v[j]), b = at(h1, lists.v[j + 1]);
        if (!a || !b) continue;
        paint::line(out, *a + Pt{14, 0}, *b + Pt{14, 0}, st);
        paint::text(out, {a->x + 18.0f, (a->y + b->y) / 2.0f}, paint::Anchor::LeftCenter,
                    fixed((lists.v[j + 1] - lists.v[j]) * 1000.0, 0), 10.0f, scene.text_colour);
    }
}

}  // namespace

// The limits belong to the finer step: 30 still gives 1 and 80 still gives 2. The coarser steps
// keep the number of lines down on large models.
double ground_grid_step(double d) { return d > 80.0 ? 5.0 : d > 30.0 ? 2.0 : 1.0; }

void paint_grids(const ModelViewInput& in, const PaneScene& scene, paint::Painter& out) {
    // The ground grid comes first so that the structural lines and bubbles lie over it. It and the
    // triad do not depend on `show_grid`, which in flat panes switches everything drawn here.
    if (scene.is_3d) {
        ground_grid(scene, in.dark_theme, out);
        if (in.flags.show_grid) {
            structural_grid(in.project, scene, in.dark_theme, out);
            aux_grids(in.project, scene, in.dark_theme, out);
        }
        axis_triad(scene, out);
        return;
    }
    if (in.flags.show_grid) plan_grids(in, scene, out);
}

}  // namespace tavik
