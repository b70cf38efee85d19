/*
 * Paints the areas of one pane as flat polygons, with their wall openings and deck tags, and the
 * section cut plane last, over them all. paint_areas uses the joints already projected in the
 * scene and asks area_fill for the colour, whereas openings and the cut plane are built in model
 * space and projected here through the scene's camera. Shapes that lose a corner in projection are
 * left out whole instead of being drawn with fewer corners.
 */
#include "view/areas.hpp"

#include "math.hpp"
#include "view/colormode.hpp"

#include <algorithm>
#include <cmath>

namespace tavik {

Vec3 quad_point(const std::array<Vec3, 4>& c, double lu, double lv, double u, double v) {
    // Bilinear blend of corners taken in order round the quad, with c[0] at (0, 0), c[1] at (lu,
    // 0) and c[3] at (0, lv). For lu = 6, lv = 3, u = 1.5, v = 1.5, s is 0.25 and t is 0.5, so the
    // weights are 0.375, 0.125, 0.125 and 0.375. Both lengths must be nonzero.
    const double s = u / lu, t = v / lv;
    return (1.0 - s) * (1.0 - t) * c[0] + s * (1.0 - t) * c[1] + s * t * c[2] + (1.0 - s) * t * c[3];
}

namespace {

constexpr paint::Rgba k_roof_fill{200, 160, 90, 30};
constexpr paint::Rgba k_wall_fill{150, 165, 190, 110};
constexpr paint::Rgba k_shell_fill{120, 170, 220, 45};
constexpr paint::Rgba k_selected_fill{255, 200, 40, 70};
constexpr paint::Rgba k_not_designed_fill{130, 130, 130, 70};
constexpr paint::Stroke k_area_outline{0.5f, {140, 160, 200, 90}};
constexpr paint::Rgba k_opening_fill{250, 250, 250, 60};
constexpr paint::Stroke k_opening_outline{1.2f, {90, 110, 140, 255}};
constexpr paint::Rgba k_deck_tag{160, 160, 160, 255};
constexpr paint::Rgba k_cut_fill{255, 90, 160, 40};
constexpr paint::Stroke k_cut_outline{1.5f, {255, 90, 160, 255}};

paint::Rgba kind_fill(const PArea& a, bool dark) {
    switch (a.kind) {
        case AreaKind::Roof:
            return k_roof_fill;
        case AreaKind::Wall:
            return k_wall_fill;
        default:
            break;
    }
    if (a.shell) return k_shell_fill;
    return dark ? paint::Rgba{110, 140, 190, 38} : paint::Rgba{80, 120, 190, 40};
}

paint::Rgba design_fill(double r, bool passfail) {
    // Has to come before the comparison: NaN <= 1.0 is false, so an area without a usable ratio
    // would be painted as failing. A ratio of exactly 1.0 passes.
    if (!std::isfinite(r)) return k_not_designed_fill;
    if (passfail) return r <= 1.0 ? paint::Rgba{40, 190, 90, 70} : paint::Rgba{235, 45, 45, 70};
    paint::Rgba c = ratio_color(r);
    c.a = 70;
    return c;
}

}  // namespace

paint::Rgba area_fill(const ModelViewInput& in, std::size_t area) {
    const PArea& a = in.project.areas[area];
    paint::Rgba fill = kind_fill(a, in.dark_theme);
    // Later rules override earlier ones: kind, then design result, then selection. An area with no
    // slab design record keeps the colour of its kind, and if it had several records the first
    // would count.
    if ((in.passfail_colours || in.ratio_colours || in.stress_results) && in.design) {
        const auto& slabs = in.design->slabs;
        const auto it =
            std::find_if(slabs.begin(), slabs.end(), [area](const SlabDesign& d) { return d.area == area; });
        if (it != slabs.end()) fill = design_fill(it->ratio, in.passfail_colours);
    }
    if (flagged(in.sets.selected_areas, area)) fill = k_selected_fill;
    return fill;
}

namespace {

// A thick slab of the 3D solid view is a solid there, unless the stress results are shown.
bool drawn_as_solid(const ModelViewInput& in, const PaneScene& scene, const PArea& a) {
    if (!scene.is_3d || !in.flags.solid_view || in.stress_results || a.kind == AreaKind::Roof) return false;
    // An index outside the slab types, or a thickness of zero, means there is no solid to show, so
    // the area stays a polygon.
    return a.slab < in.project.slab_types.size() && in.project.slab_types[a.slab].thickness_mm > 0.0;
}

void wall_openings(const Project& p, const PArea& a, const Camera& cam, paint::Painter& out) {
    if (a.kind != AreaKind::Wall || a.joints.size() != 4 || a.openings.empty()) return;
    std::array<Vec3, 4> c;
    for (std::size_t k = 0; k < 4; ++k) c[k] = p.joints[a.joints[k]].pos;
    const double lu = fea::norm(c[1] - c[0]), lv = fea::norm(c[3] - c[0]);
    // Written as a negation so that a NaN length is refused along with a tiny one; quad_point
    // divides by both.
    if (!(lu > 1e-9 && lv > 1e-9)) return;
    for (const Opening& o : a.openings) {
        // Opening corners are distances from the wall's first joint, along the edges to its second
        // and fourth joints. With x = 1, w = 0.9, sill = 0 and h = 2.1 they are (1, 0), (1.9, 0),
        // (1.9, 2.1) and (1, 2.1), in order round the outline.
        const std::pair<double, double> uv[4] = {
            {o.x, o.sill}, {o.x + o.w, o.sill}, {o.x + o.w, o.sill + o.h}, {o.x, o.sill + o.h}};
        std::vector<paint::Pt> poly;
        for (const auto& [u, v] : uv)
            if (const auto s = project_point(cam, quad_point(c, lu, lv, u, v))) poly.push_back(*s);
        if (poly.size() == 4) paint::polygon(out, std::move(poly), k_opening_fill, k_opening_outline);
    }
}

void section_cut_plane(const CutPlane& cut, const PaneScene& scene, paint::Painter& out) {
    // One unit of margin on each side makes the plane stand out past the model and keeps it from
    // shrinking to a line when the model is flat.
    const Vec3 lo = scene.bounds.min - Vec3{1, 1, 1}, hi = scene.bounds.max + Vec3{1, 1, 1};
    const double c = cut.coord;
    std::array<Vec3, 4> q;
    switch (cut.axis) {
        case 0:
            q = {Vec3{c, lo.y, lo.z}, {c, hi.y, lo.z}, {c, hi.y, hi.z}, {c, lo.y, hi.z}};
            break;
        case 1:
            q = {Vec3{lo.x, c, lo.z}, {hi.x, c, lo.z}, {hi.x, c, hi.z}, {lo.x, c, hi.z}};
            break;
        default:
            q = {Vec3{lo.x, lo.y, c}, {hi.x, lo.y, c}, {hi.x, hi.y, c}, {lo.x, hi.y, c}};
            break;
    }
    std::vector<paint::Pt> poly;
    for (const Vec3& v : q)
        if (const auto s = project_point(scene.camera, v)) poly.push_back(*s);
    if (poly.size() == 4) paint::polygon(out, std::move(poly), k_cut_fill, k_cut_outline);
}

}  // namespace

void paint_areas(const ModelViewInput& in, const PaneScene& scene, paint::Painter& out) {
    const Project& p = in.project;
    std::vector<paint::Pt> poly;
    for (std::size_t i = 0; i < p.areas.size(); ++i) {
        const PArea& a = p.areas[i];
        if (flagged(in.sets.hidden_areas, i) || a.joints.empty()) continue;
        // the whole area or nothing: a corner off the plane, hidden or behind the eye drops it
        poly.clear();
        for (std::size_t j : a.joints) {
            if (j >= scene.joints.size() || !scene.joints[j]) break;
            poly.push_back(*scene.joints[j]);
        }
        // An area shown as a solid is skipped here together with its openings and its deck tag.
        if (poly.size() != a.joints.size() || drawn_as_solid(in, scene, a)) continue;
        paint::polygon(out, poly, area_fill(in, i), k_area_outline);
        wall_openings(p, a, scene.camera, out);
        if (a.kind == AreaKind::Deck && poly.size() >= 2) {
            // The tag sits at the mean of the projected corners, so it is placed in screen space:
            // (0, 0), (10, 0), (10, 4), (0, 4) give (5, 2).
            paint::Pt mean{0, 0};
            for (const paint::Pt& q : poly) mean = {mean.x + q.x, mean.y + q.y};
            const float n = float(poly.size());
            paint::text(out, {mean.x / n, mean.y / n}, paint::Anchor::Center, "deck", 9.0f, k_deck_tag);
        }
    }
    if (in.section_cut) section_cut_plane(*in.section_cut, scene, out);
}

}  // namespace tavik
