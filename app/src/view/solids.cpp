/*
 * Builds the polygons of the solid view and appends them to the pane's face list. build_solids
 * drives it all: it takes a face context from the scene's camera, fills the setback cache if it is
 * empty, then pushes member boxes and, in a 3D pane, support pads and slab prisms. It reads
 * scene.member_mask and scene.joints, so both must be filled beforehand. Members pass their colour
 * as an argument, while pads and slabs take it from cx.base, which has to be set before each group
 * is pushed. Shapes are worked out first as plain geometry (member_box, slab_prism) and only then
 * turned into faces.
 */
#include "view/solids.hpp"

#include "element.hpp"
#include "math.hpp"
#include "project/end_offsets.hpp"
#include "project/member_queries.hpp"
#include "view/areas.hpp"
#include "view/colormode.hpp"

#include <algorithm>
#include <cmath>

namespace tavik {

using fea::cross;
using fea::dot;
using fea::norm;

namespace {

// Depth and width of the drawn box, each at least 50 mm; an unknown section is 50 × 50 mm.
std::pair<double, double> box_size(const Project& p, std::size_t section) {
    // The range test also covers a project without any sections, where every index is out of
    // range.
    if (section >= p.sections.size()) return {0.05, 0.05};
    const SectionProps sp = section_props(p.sections[section]);
    return {drawn_extent(sp.depth), drawn_extent(sp.width)};
}

// Shift of the drawn box from the line between the joints: the cardinal offsets o2 and o3 turned
// into global metres along local y and z. member_box and beam_top both use it, so a slab follows
// the same shift as the beams drawn under it.
Vec3 insertion_vector(const Project& p, std::size_t frame, const fea::LocalAxes& ax) {
    const auto [o2, o3] = cardinal_offset(p, frame);
    return o2 * ax.y + o3 * ax.z;
}

}  // namespace

// The frame index and both of its joint indices must be valid, as they are used here directly. The
// setbacks are in metres, the first at end i and the second at end j.
MemberBox member_box(const Project& p, std::size_t frame, std::pair<double, double> setbacks) {
    const PFrame& fr = p.frames[frame];
    const Vec3 pi = p.joints[fr.i].pos, pj = p.joints[fr.j].pos;
    const fea::LocalAxes ax = fea::frame_local_axes(pi, pj, fr.beta);
    // The lower bound on the length avoids a division by zero. With coincident joints the
    // difference is zero as well, so x is a zero vector and the setbacks move nothing.
    const Vec3 x = (1.0 / std::max(ax.L, 1e-12)) * (pj - pi);
    const Vec3 o = insertion_vector(p, frame, ax);
    const auto [depth, width] = box_size(p, fr.section);
    const Vec3 d = (depth / 2.0) * ax.y, w = (width / 2.0) * ax.z;
    MemberBox b;
    // Both ends move inwards and then take the same insertion shift. A 6 m member along X from the
    // origin with setbacks 0.15 and 0.2 runs from x = 0.15 to x = 5.8.
    b.s = pi + setbacks.first * x + o;
    b.e = pj - setbacks.second * x + o;
    // The corners go round the section, so corner k and corner k + 1 share a side; push_member_box
    // builds its side faces on this order.
    b.corners = {d + w, d - w, Vec3{0, 0, 0} - d - w, w - d};
    return b;
}

void push_member_box(FaceContext& cx, const MemberBox& box, std::pair<double, double> setbacks, paint::Rgba colour) {
    // Keeps a face only if the viewing direction runs against its outward normal; edge-on faces
    // are dropped too. In an orthographic view the direction is the same everywhere, in
    // perspective it runs from the eye to a point on the face. Only the sign counts, so the normal
    // need not have unit length.
    auto append = [&](std::vector<Vec3> pts, const Vec3& normal, const Vec3& seen_from) {
        const Vec3 d = cx.ortho ? cx.forward : seen_from - cx.eye;
        if (!(dot(d, normal) < 0.0)) return;
        cx.faces->push_back(Face{std::move(pts), shade(colour, normal, cx.light, k_member_shading)});
    };
    // Has to come before the first append, which dereferences the list.
    if (!cx.faces) return;
    const auto& c = box.corners;
    const Vec3 mid = 0.5 * (box.s + box.e);
    // The midpoint m of two neighbouring corner offsets points straight out of the side between
    // them, so it serves as the normal. For k = 0 it is ((d + w) + (d − w)) / 2 = d, and for k = 1
    // it is −w. Added to mid, it gives the centre of the side for the perspective test.
    for (std::size_t k = 0; k < 4; ++k) {
        const Vec3& a = c[k];
        const Vec3& b = c[(k + 1) % 4];
        const Vec3 m = 0.5 * (a + b);
        append({box.s + a, box.s + b, box.e + b, box.e + a}, m, mid + m);
    }
    // The axis runs from s to e, so the end face at s looks along −axis and the one at e along
    // +axis.
    const Vec3 axis = box.e - box.s;
    // an end set back from its joint meets the member it frames into: no end face there
    if (!(setbacks.first > 0.0))
        append({box.s + c[0], box.s + c[1], box.s + c[2], box.s + c[3]}, Vec3{0, 0, 0} - axis, box.s);
    if (!(setbacks.second > 0.0)) append({box.e + c[0], box.e + c[1], box.e + c[2], box.e + c[3]}, axis, box.e);
}

// Half-width in metres. A joint without members, or with extents up to 0.15, gives 1.4 × 0.15 =
// 0.21, a pad 0.42 m wide; an extent of 0.4 gives 0.56. Both X and Y are tried because the pad is
// square and must cover the larger one.
double support_pad_half_width(const Project& p, std::span<const std::size_t> frames_at_joint) {
    double h = 0.15;
    for (std::size_t f : frames_at_joint) {
        h = std::max(h, section_extent_along(p, f, {1, 0, 0}));
        h = std::max(h, section_extent_along(p, f, {0, 1, 0}));
    }
    return 1.4 * h;
}

namespace {

// One restraint or one non-zero spring is enough. This has to agree with support_kind in
// view/symbols.cpp giving something other than Free, because the 3D solid view leaves out the flat
// symbols and shows these pads in their place.
bool is_support(const PJoint& j) {
    return std::any_of(j.restraint.begin(), j.restraint.end(), [](bool r) { return r; }) ||
           std::any_of(j.spring.begin(), j.spring.end(), [](double k) { return k != 0.0; });
}

// The top face lies at the joint's own height and the pad reaches down from there by `height`.
// Each quad is given its outward normal explicitly.
void push_support_pad(FaceContext& cx, const Vec3& p, double h, double height) {
    const double x0 = p.x - h, x1 = p.x + h, y0 = p.y - h, y1 = p.y + h, zt = p.z, zb = p.z - height;
    push_quad(cx, {Vec3{x0, y0, zt}, {x1, y0, zt}, {x1, y1, zt}, {x0, y1, zt}}, {0, 0, 1});
    push_quad(cx, {Vec3{x0, y0, zb}, {x0, y1, zb}, {x1, y1, zb}, {x1, y0, zb}}, {0, 0, -1});
    push_quad(cx, {Vec3{x0, y0, zt}, {x0, y0, zb}, {x1, y0, zb}, {x1, y0, zt}}, {0, -1, 0});
    push_quad(cx, {Vec3{x1, y0, zt}, {x1, y0, zb}, {x1, y1, zb}, {x1, y1, zt}}, {1, 0, 0});
    push_quad(cx, {Vec3{x1, y1, zt}, {x1, y1, zb}, {x0, y1, zb}, {x0, y1, zt}}, {0, 1, 0});
    push_quad(cx, {Vec3{x0, y1, zt}, {x0, y1, zb}, {x0, y0, zb}, {x0, y0, zt}}, {-1, 0, 0});
}

// The highest top (m above the joints' line) of the non-vertical members along or across the
// slab, both of whose ends are corners of it; none without such a member.
std::optional<double> beam_top(const Project& p, const PArea& a,
                               const std::vector<std::vector<std::size_t>>& frames_at) {
    std::optional<double> top;
    const auto corner = [&a](std::size_t j) {
        return std::find(a.joints.begin(), a.joints.end(), j) != a.joints.end();
    };
    // Looking only at the members listed at the slab's own corners avoids a scan of the whole
    // model for each slab.
    for (std::size_t j : a.joints) {
        if (j >= frames_at.size()) continue;
        for (std::size_t f : frames_at[j]) {
            const PFrame& fr = p.frames[f];
            if (fr.i != j || !corner(fr.j)) continue;  // each member once, from its end i
            // A column between two corners would otherwise set the top by its section's tilt, not
            // by a beam the slab rests on.
            if (is_vertical(p, f).first) continue;
            const fea::LocalAxes ax = fea::frame_local_axes(p.joints[fr.i].pos, p.joints[fr.j].pos, fr.beta);
            const Vec3 o = insertion_vector(p, f, ax);
            const auto [depth, width] = box_size(p, fr.section);
            // Height of the box's highest corner over the joints: the insertion shift plus the
            // vertical share of half the depth and half the width. An upright beam 0.5 m deep
            // without offset gives 0.25; with an offset of −0.25 it gives 0, its top level with
            // the joints.
            const double e = o.z + std::fabs(ax.y.z) * depth / 2.0 + std::fabs(ax.z.z) * width / 2.0;
            top = top ? std::max(*top, e) : e;
        }
    }
    return top;
}

}  // namespace

std::optional<SlabPrism> slab_prism(const Project& p, std::size_t area,
                                    const std::vector<std::vector<std::size_t>>& frames_at) {
    const PArea& a = p.areas[area];
    if (a.joints.size() < 3 || a.kind == AreaKind::Roof) return std::nullopt;
    // Millimetres become metres. An unknown slab type counts as zero thickness, so such an area
    // gets no solid.
    const double t = a.slab < p.slab_types.size() ? p.slab_types[a.slab].thickness_mm / 1000.0 : 0.0;
    if (!(t > 0.0)) return std::nullopt;
    std::vector<Vec3> base;
    for (std::size_t j : a.joints) {
        // One missing joint rejects the whole area, since leaving the corner out would draw a
        // different shape.
        if (j >= p.joints.size()) return std::nullopt;
        base.push_back(p.joints[j].pos);
    }
    // Newell's normal
    Vec3 n{0, 0, 0};
    // Each term is twice the signed area of a triangle from the first corner, so the sum also
    // suits concave outlines and averages slightly warped ones. A 6 × 4 m rectangle gives a length
    // of 48, twice its area. Working relative to base[0] keeps the numbers small far from the
    // origin.
    for (std::size_t k = 0; k < base.size(); ++k)
        n = n + cross(base[k] - base[0], base[(k + 1) % base.size()] - base[0]);
    const double len = norm(n);
    // Corners on one line or in one point enclose no area and have no direction to extrude in.
    if (!(len >= 1e-9)) return std::nullopt;
    const Vec3 nh = (1.0 / len) * n;
    SlabPrism s;
    Vec3 up_shift, down_shift;
    // True up to about 26° from the horizontal. The absolute value makes the order of the corners
    // irrelevant, and the top faces up in either case.
    if (std::fabs(nh.z) > 0.9) {
        s.top_normal = {0, 0, 1};
        // a floor slab lies flush with the top of its beams, 2 mm under it
        const std::optional<double> e = beam_top(p, a, frames_at);
        // With a beam top of 0.25 and a thickness of 0.2 the slab spans from 0.048 to 0.248 over
        // its joints. Without beams it is centred on them.
        const double top = e ? *e - 0.002 : t / 2.0;
        up_shift = {0, 0, top};
        down_shift = {0, 0, top - t};
    } else {
        // A wall or steep area is centred on its joints, half the thickness to each side; which
        // side is called top follows from the order of its corners.
        s.top_normal = nh;
        up_shift = (t / 2.0) * nh;
        down_shift = (-t / 2.0) * nh;
    }
    // Both polygons keep the joint order, so top[k] and bottom[k] belong to the same corner.
    // push_slab and push_wall_with_openings rely on that pairing.
    for (const Vec3& b : base) {
        s.top.push_back(b + up_shift);
        s.bottom.push_back(b + down_shift);
    }
    return s;
}

namespace {

// Selection comes before design colours, and design colours before the theme's wall and slab
// greys.
paint::Rgba slab_colour(const ModelViewInput& in, std::size_t area, const PArea& a, paint::Rgba selection) {
    if (flagged(in.sets.selected_areas, area)) return selection;
    const bool wall = a.kind == AreaKind::Wall;
    paint::Rgba c = in.dark_theme ? (wall ? paint::Rgba{132, 140, 156, 255} : paint::Rgba{118, 126, 140, 255})
                                  : (wall ? paint::Rgba{176, 182, 192, 255} : paint::Rgba{196, 200, 206, 255});
    if ((in.passfail_colours || in.ratio_colours) && in.design) {
        const auto& slabs = in.design->slabs;
        // Design results are looked up by their area number, not by position. An area without a
        // result keeps the theme colour.
        const auto it =
            std::find_if(slabs.begin(), slabs.end(), [area](const SlabDesign& d) { return d.area == area; });
        if (it != slabs.end()) {
            const double r = it->ratio;
            // Pass/fail wins if both colour modes are on. A ratio of exactly 1.0 still passes, and
            // a ratio that is not finite shows as not designed.
            if (in.passfail_colours)
                c = !std::isfinite(r) ? k_not_designed_colour
                    : r > 1.0         ? paint::Rgba{235, 45, 45, 255}
                                      : paint::Rgba{40, 190, 90, 255};
            else
                c = ratio_color(r);
        }
    }
    return c;
}

void push_slab(FaceContext& cx, const SlabPrism& s) {
    const std::size_t n = s.top.size();
    Vec3 centroid{0, 0, 0};
    for (const Vec3& b : s.top) centroid = centroid + b;
    centroid = (1.0 / double(n)) * centroid;
    push_face(cx, s.top, s.top_normal);
    push_face(cx, s.bottom, Vec3{0, 0, 0} - s.top_normal);
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t k1 = (k + 1) % n;
        // Edge × top normal is perpendicular to the side, but its sign depends on the winding.
        // With the top facing up, an edge along +X gives −Y, which is outward for a
        // counter-clockwise outline; the test below turns it round for a clockwise one.
        Vec3 normal = cross(s.top[k1] - s.top[k], s.top_normal);
        // outward: away from the centroid (top and base share the same offset from each other)
        if (dot(0.5 * (s.top[k] + s.top[k1]) - centroid, normal) < 0.0) normal = Vec3{0, 0, 0} - normal;
        push_face(cx, {s.top[k], s.top[k1], s.bottom[k1], s.bottom[k]}, normal);
    }
}

// A four-corner wall with openings: its faces cell by cell over the grid of the opening edges,
// with the reveals where a cell meets an opening. Openings are measured along the first edge
// from the first corner and up the fourth edge, as the wall's own drawing measures them.
// False when the wall is not such a quad (it is then drawn whole).
bool push_wall_with_openings(FaceContext& cx, const SlabPrism& s, const std::vector<Opening>& openings) {
    // Each return of false comes before the first face is pushed, so the caller can draw the whole
    // wall instead without doubling faces.
    if (s.top.size() != 4 || openings.empty()) return false;
    const std::array<Vec3, 4> front{s.top[0], s.top[1], s.top[2], s.top[3]};
    const std::array<Vec3, 4> back{s.bottom[0], s.bottom[1], s.bottom[2], s.bottom[3]};
    const double lu = norm(front[1] - front[0]), lv = norm(front[3] - front[0]);
    if (!(lu > 1e-9 && lv > 1e-9)) return false;
    // Grid lines from the wall's edges and each opening's edges, clamped so that an opening
    // reaching past the wall is cut at its border. A 5 × 3 m wall with a 1 × 1.2 m opening at x =
    // 2 and sill 0.9 gives us = 0, 2, 3, 5 and vs = 0, 0.9, 2.1, 3.
    std::vector<double> us{0.0, lu}, vs{0.0, lv};
    for (const Opening& o : openings) {
        for (double u : {o.x, o.x + o.w}) us.push_back(std::clamp(u, 0.0, lu));
        for (double v : {o.sill, o.sill + o.h}) vs.push_back(std::clamp(v, 0.0, lv));
    }
    for (auto* list : {&us, &vs}) {
        // Lines closer than 1e-9 are merged so that no cell has zero width; a door with its sill
        // at 0 repeats the wall's lower edge, for instance. Removing neighbours this way needs the
        // sorted order.
        std::sort(list->begin(), list->end());
        list->erase(std::unique(list->begin(), list->end(), [](double a, double b) { return b - a < 1e-9; }),
                    list->end());
    }
    const std::size_t nu = us.size() - 1, nv = vs.size() - 1;
    // a cell outside the grid counts as open, so that the wall's outer sides are drawn too
    const auto solid = [&](std::ptrdiff_t i, std::ptrdiff_t k) {
        // The indices are signed because the callers ask for i − 1 and k − 1 at the first cell.
        if (i < 0 || k < 0 || std::size_t(i) >= nu || std::size_t(k) >= nv) return false;
        // No opening edge crosses a cell, as all of them are grid lines, so the centre speaks for
        // the whole cell.
        const double u = 0.5 * (us[i] + us[i + 1]), v = 0.5 * (vs[k] + vs[k + 1]);
        return std::none_of(openings.begin(), openings.end(), [&](const Opening& o) {
            return u > o.x && u < o.x + o.w && v > o.sill && v < o.sill + o.h;
        });
    };
    const Vec3 eu = (1.0 / lu) * (front[1] - front[0]), ev = (1.0 / lv) * (front[3] - front[0]);
    const auto f = [&](double u, double v) { return quad_point(front, lu, lv, u, v); };
    const auto b = [&](double u, double v) { return quad_point(back, lu, lv, u, v); };
    // the front and back faces run by run along each row of cells, so that only the rows show seams
    for (std::size_t k = 0; k < nv; ++k)
        for (std::size_t i = 0; i < nu;) {
            if (!solid(std::ptrdiff_t(i), std::ptrdiff_t(k))) {
                ++i;
                continue;
            }
            // j stops one past the last solid cell, so us[j] is the far edge of the run. In the 5
            // × 3 m example the middle row gives two runs, 0 to 2 and 3 to 5, and the other rows
            // one each.
            std::size_t j = i;
            while (j < nu && solid(std::ptrdiff_t(j), std::ptrdiff_t(k))) ++j;
            const double u0 = us[i], u1 = us[j], v0 = vs[k], v1 = vs[k + 1];
            push_face(cx, {f(u0, v0), f(u1, v0), f(u1, v1), f(u0, v1)}, s.top_normal);
            push_face(cx, {b(u0, v0), b(u1, v0), b(u1, v1), b(u0, v1)}, Vec3{0, 0, 0} - s.top_normal);
            i = j;
        }
    for (std::size_t i = 0; i < nu; ++i)
        for (std::size_t k = 0; k < nv; ++k) {
            if (!solid(std::ptrdiff_t(i), std::ptrdiff_t(k))) continue;
            const double u0 = us[i], u1 = us[i + 1], v0 = vs[k], v1 = vs[k + 1];
            const std::ptrdiff_t ii = std::ptrdiff_t(i), kk = std::ptrdiff_t(k);
            // A side is added only where the neighbour is open. Its normal points from the solid
            // cell into the gap, and the quad joins the front and back faces across the thickness.
            if (!solid(ii - 1, kk)) push_face(cx, {f(u0, v0), f(u0, v1), b(u0, v1), b(u0, v0)}, Vec3{0, 0, 0} - eu);
            if (!solid(ii + 1, kk)) push_face(cx, {f(u1, v0), f(u1, v1), b(u1, v1), b(u1, v0)}, eu);
            if (!solid(ii, kk - 1)) push_face(cx, {f(u0, v0), f(u1, v0), b(u1, v0), b(u0, v0)}, Vec3{0, 0, 0} - ev);
            if (!solid(ii, kk + 1)) push_face(cx, {f(u0, v1), f(u1, v1), b(u1, v1), b(u0, v1)}, ev);
        }
    return true;
}

}  // namespace

void build_solids(const ModelViewInput& in, const SolidsInput& si, PaneScene& scene) {
    const Project& p = in.project;
    FaceContext cx = face_context(scene.camera, scene.faces);
    // members; a project with a member naming a joint that does not exist (a damaged file) is
    // drawn without setbacks rather than asking the setback query to read past the joints
    if (!scene.setbacks) {
        const bool joined = std::all_of(p.frames.begin(), p.frames.end(), [&p](const PFrame& fr) {
            return fr.i < p.joints.size() && fr.j < p.joints.size();
        });
        // The result stays in the scene and is reused by later calls. An empty list counts as
        // filled too, and the lookup below then gives zero setbacks.
        scene.setbacks = joined ? member_end_setbacks(p) : std::vector<std::pair<double, double>>{};
    }
    const auto& setbacks = *scene.setbacks;
    for (std::size_t f = 0; f < p.frames.size() && f < scene.member_mask.size(); ++f) {
        if (!scene.member_mask[f]) continue;
        const bool selected = flagged(in.sets.selected_frames, f);
        if (si.fade && !selected) continue;  // a faded member stays a line
        const paint::Rgba colour = selected                       ? si.selection
                                   : f < si.member_colours.size() ? si.member_colours[f]
                                                                  : default_member_colour(in.dark_theme);
        const auto sb = f < setbacks.size() ? setbacks[f] : std::pair<double, double>{0.0, 0.0};
        push_member_box(cx, member_box(p, f, sb), sb, colour);
    }
    if (!scene.is_3d) return;
    // supports
    const auto frames_at = frames_ending_at(p);
    cx.base = {40, 200, 120, 255};
    for (std::size_t j = 0; j < p.joints.size() && j < scene.joints.size(); ++j) {
        if (!scene.joints[j] || !is_support(p.joints[j])) continue;
        const double h = support_pad_half_width(p, frames_at[j]);
        // A fully fixed support gets a pad 0.12 m high, any other support one of 0.06 m.
        const double height =
            std::all_of(p.joints[j].restraint.begin(), p.joints[j].restraint.end(), [](bool r) { return r; }) ? 0.12
                                                                                                              : 0.06;
        push_support_pad(cx, p.joints[j].pos, h, height);
    }
    // slabs and walls
    for (std::size_t i = 0; i < p.areas.size(); ++i) {
        const PArea& a = p.areas[i];
        if (flagged(in.sets.hidden_areas, i)) continue;
        // An area is left out as soon as one corner is not shown. One without joints passes this
        // test but is turned down by slab_prism.
        const bool on_screen = std::all_of(a.joints.begin(), a.joints.end(), [&scene](std::size_t j) {
            return j < scene.joints.size() && scene.joints[j];
        });
        if (!on_screen) continue;
        const std::optional<SlabPrism> prism = slab_prism(p, i, frames_at);
        if (!prism) continue;
        cx.base = slab_colour(in, i, a, si.selection);
        // Only walls are cut by their openings; a wall that cannot be gridded falls through to the
        // plain prism.
        if (a.kind == AreaKind::Wall && push_wall_with_openings(cx, *prism, a.openings)) continue;
        push_slab(cx, *prism);
    }
}

}  // namespace tavik
