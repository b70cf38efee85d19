/*
 * Turns a pane's `View` into an orthonormal basis and a per-frame `Camera`, then uses that camera
 * to map world points to the screen and screen points back onto a plane. Navigation works the
 * other way: it reads the camera of the frame and writes the `View`, so its effect shows once a
 * new camera is built. Stepping planes changes only an index; `select_plane` later clamps it
 * against the coordinates from `plane_coords` and moves the target there.
 */
#include "view/camera.hpp"

#include "math.hpp"
#include "project/levels.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavik {

namespace {
// A zero vector comes back unchanged, and so does one with a NaN length, because the comparison
// fails; this avoids a division by zero.
Vec3 normalized(const Vec3& a) {
    const double n = fea::norm(a);
    return n > 0.0 ? (1.0 / n) * a : a;
}
}  // namespace

// In each basis right × up points back at the viewer (the negative of forward), so no view is
// mirrored. The plan looks down −Z, the XZ elevation along +Y and the YZ elevation along −X.
Basis view_basis(const View& v) {
    switch (v.kind) {
        case ViewKind::PlanXY:
            return {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}};
        case ViewKind::ElevXZ:
            return {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}};
        case ViewKind::ElevYZ:
            return {{0, 1, 0}, {0, 0, 1}, {-1, 0, 0}};
        case ViewKind::ThreeD:
            break;
    }
    const double cy = std::cos(v.yaw), sy = std::sin(v.yaw), cp = std::cos(v.pitch), sp = std::sin(v.pitch);
    const Vec3 forward{-cy * cp, -sy * cp, -sp};
    // The cross product with world Z vanishes when looking straight up or down. `orbit_view` holds
    // the pitch at 1.55, just short of π/2, so right keeps a direction. At yaw 0 and pitch 0
    // forward is −X, right is +Y and up is +Z.
    const Vec3 right = normalized(fea::cross(forward, Vec3{0, 0, 1}));
    const Vec3 up = normalized(fea::cross(right, forward));
    return {right, up, forward};
}

Camera make_camera(const View& v, ScreenRect canvas) {
    const Basis b = view_basis(v);
    Camera c;
    c.rect = canvas;
    c.right = b.right;
    c.up = b.up;
    c.forward = b.forward;
    c.target = v.target;
    c.distance = v.distance;
    const float h = canvas.y1 - canvas.y0;
    // The floor of 50 points keeps the focal length positive for a collapsed canvas. A canvas 600
    // points high gives 600 / 0.8456, about 710.
    c.focal = std::max(double(h), 50.0) / (2.0 * k_tan_half_fov);
    c.ortho = v.ortho;
    return c;
}

paint::Pt rect_centre(const ScreenRect& r) { return {(r.x0 + r.x1) / 2.0f, (r.y0 + r.y1) / 2.0f}; }

// This is also the perspective scale at the target's depth, so switching projection keeps the size
// of things there. A focal length of 710 at 30 m gives about 23.7 points per metre.
double ortho_scale(const Camera& c) { return c.focal / c.distance; }

Vec3 eye_of(const Camera& c) { return c.target - c.distance * c.forward; }

std::optional<paint::Pt> project_point(const Camera& c, const Vec3& p) {
    const paint::Pt centre = rect_centre(c.rect);
    if (c.ortho) {
        const Vec3 d = p - c.target;
        const double s = c.focal / c.distance;
        // Screen y grows downwards, hence the minus on the up component.
        return paint::Pt{centre.x + float(s * fea::dot(c.right, d)), centre.y - float(s * fea::dot(c.up, d))};
    }
    const Vec3 q = p - eye_of(c);
    const double depth = fea::dot(c.forward, q);
    // Points behind the eye have a negative depth and would project mirrored. The negated
    // comparison rejects a NaN depth as well.
    if (!(depth >= k_near_depth)) return std::nullopt;
    return paint::Pt{centre.x + float(c.focal * fea::dot(c.right, q) / depth),
                     centre.y - float(c.focal * fea::dot(c.up, q) / depth)};
}

std::optional<Vec3> unproject_to_plane(const Camera& c, paint::Pt pointer, const Vec3& plane_point,
                                       const Vec3& normal) {
    const paint::Pt centre = rect_centre(c.rect);
    double a = double(pointer.x - centre.x), b = double(-(pointer.y - centre.y));
    Vec3 o, r;
    if (c.ortho) {
        const double s = ortho_scale(c);
        a /= s;
        b /= s;
        // Orthographic rays are parallel, so the pointer shifts the origin and not the direction.
        // The 10000 m step back does not change the hit, since t may take either sign.
        o = c.target + a * c.right + b * c.up - 10000.0 * c.forward;
        r = c.forward;
    } else {
        a /= c.focal;
        b /= c.focal;
        o = eye_of(c);
        r = normalized(c.forward + a * c.right + b * c.up);
    }
    const double den = fea::dot(r, normal);
    // With unit vectors den is the cosine between ray and normal; near zero the division below
    // would throw the hit towards infinity.
    if (!(std::fabs(den) >= 1e-9)) return std::nullopt;
    const double t = fea::dot(plane_point - o, normal) / den;
    return o + t * r;
}

void fit_view(View& v, const Project& p, double aspect) { fit_view(v, model_bounds(p), aspect); }

void fit_view(View& v, const ModelBounds& b, double aspect) {
    const Vec3 m = 0.5 * (b.min + b.max);
    switch (v.kind) {
        case ViewKind::ThreeD:
            v.target = m;
            break;
        case ViewKind::PlanXY:
            v.target.x = m.x, v.target.y = m.y;
            break;
        case ViewKind::ElevXZ:
            v.target.x = m.x, v.target.z = m.z;
            break;
        case ViewKind::ElevYZ:
            v.target.y = m.y, v.target.z = m.z;
            break;
    }
    const Basis basis = view_basis(v);
    double hv = 0.0, hh = 0.0;
    // The three low bits of k pick min or max for x, y and z, which visits the eight corners
    // relative to the centre.
    for (int k = 0; k < 8; ++k) {
        const Vec3 corner{(k & 1 ? b.max.x : b.min.x) - m.x, (k & 2 ? b.max.y : b.min.y) - m.y,
                          (k & 4 ? b.max.z : b.min.z) - m.z};
        // fmax ignores a NaN operand
        hv = std::fmax(hv, std::fabs(fea::dot(corner, basis.up)));
        hh = std::fmax(hh, std::fabs(fea::dot(corner, basis.right)));
    }
    const double d = std::fmax(hv, hh / std::max(aspect, 0.2));
    // A half extent of at least 1 m keeps the distance above zero for a model that is a single
    // point or is seen edge on.
    v.distance = std::max(d, 1.0) * 1.25 / k_tan_half_fov;
    v.fit_pending = false;
}

std::vector<double> plane_coords(const View& v, const Project& p) {
    if (v.kind == ViewKind::ThreeD) return {};
    if (v.kind == ViewKind::PlanXY) return level_elevations(p);
    // An elevation steps along the axis it looks along: y for XZ, x for YZ. Joints and grid lines
    // are merged before duplicates are removed.
    const bool xz = v.kind == ViewKind::ElevXZ;
    std::vector<double> c;
    c.reserve(p.joints.size());
    for (const PJoint& j : p.joints) c.push_back(xz ? j.pos.y : j.pos.x);
    const GridLines g = grid_lines(p);
    const auto& lines = xz ? g.y : g.x;
    c.insert(c.end(), lines.begin(), lines.end());
    return unique_levels(std::move(c));
}

double across_view(ViewKind kind, const Vec3& p) {
    switch (kind) {
        case ViewKind::PlanXY:
            return p.z;
        case ViewKind::ElevXZ:
            return p.y;
        case ViewKind::ElevYZ:
            return p.x;
        case ViewKind::ThreeD:
            break;
    }
    return 0.0;
}

std::optional<double> select_plane(View& v, std::span<const double> coords) {
    if (coords.empty()) return std::nullopt;
    // `step_plane` raises the index without an upper bound, so it is limited here: index 5 with
    // three planes becomes 2. The empty case must return first, or size() − 1 would wrap around.
    v.plane = std::min(v.plane, coords.size() - 1);
    const double value = coords[v.plane];
    switch (v.kind) {
        case ViewKind::PlanXY:
            v.target.z = value;
            break;
        case ViewKind::ElevXZ:
            v.target.y = value;
            break;
        case ViewKind::ElevYZ:
            v.target.x = value;
            break;
        case ViewKind::ThreeD:
            break;
    }
    return value;
}

// A point that does not project counts as outside the box.
bool box_select_test(const Camera& c, ScreenRect box, const Vec3& p) {
    const auto s = project_point(c, p);
    return s && s->x >= box.x0 && s->x <= box.x1 && s->y >= box.y0 && s->y <= box.y1;
}

WorkingPlane working_plane(ViewKind kind, std::optional<double> plane, const ModelBounds& bounds) {
    const double v = plane.value_or(0.0);
    switch (kind) {
        case ViewKind::PlanXY:
            return {{0, 0, v}, {0, 0, 1}};
        case ViewKind::ElevXZ:
            return {{0, v, 0}, {0, 1, 0}};
        case ViewKind::ElevYZ:
            return {{v, 0, 0}, {1, 0, 0}};
        case ViewKind::ThreeD:
            break;
    }
    return {{0, 0, bounds.min.z}, {0, 0, 1}};
}

// ---------------------------------------------------------------- navigation

void wheel_zoom(View& v, const Camera& c, float delta, std::optional<paint::Pt> pointer) {
    if (delta == 0.0f) return;
    // The exponential makes opposite scrolls cancel: 50 points give a factor of 0.914, −50 give
    // 1.094, and their product is 1.
    const double f = std::exp(-0.0018 * double(delta));
    const double old_d = v.distance;
    const double new_d = std::min(k_max_distance, std::max(k_min_distance, old_d * f));
    if (pointer && v.ortho && old_d > 0.0) {
        const double f_eff = new_d / old_d;  // the factor the distance really changed by
        const paint::Pt centre = rect_centre(c.rect);
        // The camera must still be the one built before this zoom, since its scale belongs to the
        // old distance. A pointer 100 points right of centre at 20 points per metre is 5 m out;
        // with a factor of 0.9 the target moves 0.5 m, leaving 4.5 m at 22.2 points per metre,
        // again 100 points.
        const double s = ortho_scale(c);
        const double a = double(pointer->x - centre.x) / s * (1.0 - f_eff);
        const double b = -double(pointer->y - centre.y) / s * (1.0 - f_eff);
        v.target = v.target + a * c.right + b * c.up;
    }
    v.distance = new_d;
}

void pan_view(View& v, const Camera& c, paint::Pt drag) {
    // In perspective this scale holds at the target's depth, so geometry there follows the pointer
    // exactly while nearer geometry moves faster.
    const double s = c.focal / (v.ortho ? c.distance : v.distance);
    v.target = v.target + (-double(drag.x) / s) * c.right + (double(drag.y) / s) * c.up;
}

void keep_model_in_place(View& v, ScreenRect before, ScreenRect now) {
    // The heights must match because the focal length follows the height; a change would rescale
    // the model, which no pan can undo.
    if (!(before.width() > 0.0f && before.height() > 0.0f && now.width() > 0.0f) || before.height() != now.height() ||
        before == now)
        return;
    const paint::Pt a = rect_centre(before), b = rect_centre(now);
    // the canvas centre carries the target: moving it moves the model by as much, so pan back
    pan_view(v, make_camera(v, now), {a.x - b.x, a.y - b.y});
}

void orbit_view(View& v, paint::Pt drag) {
    v.yaw -= double(drag.x) * 0.008;
    v.pitch = std::clamp(v.pitch + double(drag.y) * 0.008, -k_pitch_limit, k_pitch_limit);
}

// Paging also leaves the show-all state. The index is unsigned, so it must not be lowered below 0.
void step_plane(View& v, bool page_up, bool page_down) {
    if (v.kind == ViewKind::ThreeD || !(page_up || page_down)) return;
    v.show_all_planes = false;
    if (page_up)
        ++v.plane;
    else if (v.plane > 0)
        --v.plane;
}

}  // namespace tavik
