// Shell meshing, member splitting at mesh nodes, embedded beam ends and the mapping of piece
// results back onto members.
//
// Index: node keys and mesh nodes; breakpoints; cells of four-corner and polygon areas;
// mesh_areas; splitting (spatial grid); embedding; loads onto pieces; results onto members;
// restoring the members.
#include "analysis/shellmesh.hpp"
#include "analysis/run_warnings.hpp"
#include "base/job_context.hpp"

#include "math.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <variant>

namespace tavik {

using fea::FeModel;
using fea::FrameLoad;
using fea::Six;

namespace {

// Divides by the length without a guard, so the argument must not be a zero vector. The wall plane
// in mesh_one_area is built only after its cross product has tested longer than 1e-9.
Vec3 unit(const Vec3& v) {
    const double l = fea::norm(v);
    return (1.0 / l) * v;
}

}  // namespace

// ---------------------------------------------------------------- node keys and mesh nodes

namespace {

// Rounds to whole millimetres: 1.9996 m and 2.0004 m both give 2000. NaN becomes 0 and values
// beyond the integer range stick to its ends, because casting such a double to an integer is
// undefined behaviour.
std::int64_t mm_of(double metres) {
    const double v = metres * 1000.0;
    if (std::isnan(v)) return 0;
    // 2^63 is exactly representable as a double while the largest int64 is not, hence the
    // comparison with >= instead of a comparison with the integer limit.
    constexpr double lim = 9223372036854775808.0;  // 2^63
    if (v >= lim) return std::numeric_limits<std::int64_t>::max();
    if (v <= -lim) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(std::round(v));  // half away from zero
}

}  // namespace

// The identity of a node: points whose three coordinates round to the same millimetres share one
// joint. This is how neighbouring cells, neighbouring areas and existing joints become connected.
NodeKey node_key(const Vec3& p) { return {mm_of(p.x), mm_of(p.y), mm_of(p.z)}; }

// Folds the three coordinates into one running value, so their order matters and (1, 0, 0) hashes
// along a different path from (0, 1, 0). The arithmetic is unsigned, so negative coordinates and
// overflow wrap in a defined way.
std::size_t NodeKeyHash::operator()(const NodeKey& k) const noexcept {
    std::uint64_t h = 1469598103934665603ull;
    for (const auto v : k) {
        h ^= static_cast<std::uint64_t>(v) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        h *= 1099511628211ull;
    }
    return static_cast<std::size_t>(h);
}

// Finds the joint at p or appends a new one. A joint already there is returned as it stands, with
// its own position, supports and diaphragm. Appending may reallocate model.joints, so no reference
// into it may be held across a call.
std::size_t mesh_node_at(NodeIndex& index, std::span<const DiaphragmLevel> levels, FeModel& model, const Vec3& p) {
    const NodeKey key = node_key(p);
    if (const auto it = index.find(key); it != index.end()) return it->second;
    fea::FeJoint j;
    j.pos = p;
    // The first level within the tolerance wins, so the order of `levels` decides between close
    // ones. A node at no level keeps the default diaphragm of a new joint.
    for (const auto& lv : levels)
        if (std::abs(lv.z - p.z) < k_joint_tol) {
            j.diaphragm = lv.diaphragm;
            break;
        }
    // New joints go only at the end. The rest of the meshing relies on this: an index at or above
    // the joint count taken before meshing marks a node made by the mesh.
    model.joints.push_back(std::move(j));
    const std::size_t n = model.joints.size() - 1;
    index.emplace(key, n);
    return n;
}

// ---------------------------------------------------------------- breakpoints

std::vector<double> mesh_breakpoints(std::vector<double> breaks, double h, double length) {
    // The breaks are fractions of an edge, `length` is that edge in metres and h the target
    // element size. Each interval is divided evenly by itself, so every kept break stays a grid
    // line. With breaks 0, 0.25, 1, length 4 and h 1.5, the first interval needs ceil(0.67) = 1
    // step and the second ceil(2) = 2, giving 0, 0.25, 0.625, 1.
    std::sort(breaks.begin(), breaks.end());
    std::vector<double> kept;
    // Breaks closer than 1e-6 to the last kept one are dropped. Without this, an opening flush
    // with an edge, or two openings sharing a side, would produce cells of no width.
    for (const double b : breaks)
        if (kept.empty() || std::abs(b - kept.back()) > 1e-6) kept.push_back(b);
    std::vector<double> out;
    if (kept.empty()) return out;
    out.push_back(kept.front());
    for (std::size_t k = 0; k + 1 < kept.size(); ++k) {
        const double a = kept[k], b = kept[k + 1];
        const double steps = std::ceil(length * (b - a) / h);
        // a NaN or absurd count (degenerate input) falls back to one step
        const std::size_t m = (steps >= 1.0 && steps < 1e7) ? static_cast<std::size_t>(steps) : 1;
        // Starts at i = 1 because the interval's start is already in `out`, either as the front or
        // as the end of the interval before.
        for (std::size_t i = 1; i <= m; ++i) out.push_back(a + double(i) * (b - a) / double(m));
    }
    return out;
}

// ---------------------------------------------------------------- cells

namespace {

using Cell = std::array<Vec3, 4>;

// An area that would need more cells than this (a slab kilometres wide) is not a sound shape.
constexpr double kMaxCells = 4e6;

// The corners sit at (u, v) = (0,0), (1,0), (1,1), (0,1) in the order q[0] to q[3]. The four
// weights add up to 1, so u = 0.5, v = 0 gives the midpoint of q[0] and q[1]. A warped
// quadrilateral is followed as well.
Vec3 bilinear(const std::array<Vec3, 4>& q, double u, double v) {
    return ((1 - u) * (1 - v)) * q[0] + (u * (1 - v)) * q[1] + (u * v) * q[2] + ((1 - u) * v) * q[3];
}

// Corner order c0 c1 c2 c3; the second and fourth corners swap when the cell faces away from n.
Cell oriented_cell(Cell c, const Vec3& n) {
    // Adds the normals at the two opposite corners c0 and c2, so that a warped cell, or one with a
    // collapsed corner, is still judged by its overall facing.
    const Vec3 cn = fea::cross(c[1] - c[0], c[3] - c[0]) + fea::cross(c[3] - c[2], c[1] - c[2]);
    // Exchanging c1 and c3 reverses the direction of travel while c0 stays the first corner.
    if (fea::dot(cn, n) < 0) std::swap(c[1], c[3]);
    return c;
}

// Lays a grid over the unit square of the area and maps it to space with bilinear(). Openings are
// measured in metres from corner 0, x along the edge to corner 1 and sill along the edge to corner
// 3. An empty result means that too many cells were needed or that openings cover them all;
// mesh_one_area then rejects the area.
std::vector<Cell> four_corner_cells(const PArea& area, const std::array<Vec3, 4>& p, const Vec3& n, double h) {
    const double l01 = fea::norm(p[1] - p[0]);
    const double l03 = fea::norm(p[3] - p[0]);
    std::vector<double> ub{0.0, 1.0}, vb{0.0, 1.0};
    const bool openings = !area.openings.empty();
    if (openings && l01 > 1e-9 && l03 > 1e-9)
        for (const auto& o : area.openings) {
            // Opening sides become grid lines, so no cell straddles one. On a 4 m edge an opening
            // with x = 1 and w = 2 adds the breaks 0.25 and 0.75. The clamp cuts an opening that
            // reaches past the area at its edge.
            ub.push_back(std::clamp(o.x / l01, 0.0, 1.0));
            ub.push_back(std::clamp((o.x + o.w) / l01, 0.0, 1.0));
            vb.push_back(std::clamp(o.sill / l03, 0.0, 1.0));
            vb.push_back(std::clamp((o.sill + o.h) / l03, 0.0, 1.0));
        }
    // The longer of the two opposite edges sets the count, so a tapering area keeps to h on its
    // wide side too: edges of 4 m and 6 m with h = 1 give 6 steps.
    const auto us = mesh_breakpoints(ub, h, std::max(l01, fea::norm(p[2] - p[3])));
    const auto vs = mesh_breakpoints(vb, h, std::max(l03, fea::norm(p[2] - p[1])));
    std::vector<Cell> cells;
    // Both lists hold at least 0 and 1, so the subtraction cannot wrap below zero. The product is
    // formed in double and tested before the cell loops start.
    if (double(us.size() - 1) * double(vs.size() - 1) > kMaxCells) return cells;
    for (std::size_t i = 0; i + 1 < us.size(); ++i)
        for (std::size_t j = 0; j + 1 < vs.size(); ++j) {
            if (openings) {
                // Because the sides of the openings are grid lines, a cell lies either within an
                // opening or outside it, and testing its centre is enough. The centre is turned
                // back into metres along the two edges, the measure the openings use.
                const double cu = 0.5 * (us[i] + us[i + 1]) * l01;
                const double cv = 0.5 * (vs[j] + vs[j + 1]) * l03;
                const bool inside = std::any_of(area.openings.begin(), area.openings.end(), [&](const Opening& o) {
                    return o.x < cu && cu < o.x + o.w && o.sill < cv && cv < o.sill + o.h;
                });
                if (inside) continue;
            }
            cells.push_back(oriented_cell({bilinear(p, us[i], vs[j]), bilinear(p, us[i + 1], vs[j]),
                                           bilinear(p, us[i + 1], vs[j + 1]), bilinear(p, us[i], vs[j + 1])},
                                          n));
        }
    return cells;
}

// A corner in the area's plane, in metres from corner 0: u along the first edge, v along n × that
// edge.
struct P2 {
    double u = 0.0, v = 0.0;
};

// Twice the signed area of the triangle, positive when a, b, c turn counter-clockwise. clip_ears
// uses the sign both to find convex corners and to tell whether a point lies inside an ear.
double cross2(const P2& a, const P2& b, const P2& c) {  // (b − a) × (c − a)
    return (b.u - a.u) * (c.v - a.v) - (b.v - a.v) * (c.u - a.u);
}

// Ear clipping in the area's plane; triangles as corner-index triples, counter-clockwise about n.
std::vector<std::array<std::size_t, 3>> clip_ears(std::span<const Vec3> pts, const Vec3& n) {
    const std::size_t count = pts.size();
    const Vec3 e1 = (1.0 / std::max(fea::norm(pts[1] - pts[0]), 1e-12)) * (pts[1] - pts[0]);
    const Vec3 e2 = fea::cross(n, e1);
    std::vector<P2> q(count);
    for (std::size_t k = 0; k < count; ++k) q[k] = {fea::dot(pts[k] - pts[0], e1), fea::dot(pts[k] - pts[0], e2)};
    // Twice the polygon's signed area by the shoelace sum. It is negative when the corners run
    // clockwise about n, which happens for a slab whose normal mesh_one_area turned upwards.
    double a2 = 0.0;
    for (std::size_t k = 0; k < count; ++k) {
        const auto& p = q[k];
        const auto& r = q[(k + 1) % count];
        a2 += p.u * r.v - r.u * p.v;
    }
    // The list of corners not yet clipped, reversed for a clockwise polygon, so that a convex
    // corner gives a positive cross2 in the loop below.
    std::vector<std::size_t> work(count);
    for (std::size_t k = 0; k < count; ++k) work[k] = a2 >= 0 ? k : count - 1 - k;

    std::vector<std::array<std::size_t, 3>> tris;
    if (count == 3) {
        tris.push_back({work[0], work[1], work[2]});
        return tris;
    }
    constexpr double eps = 1e-12;
    // Each pass removes exactly one corner or returns, so the loop ends. A polygon of n corners
    // that clips fully gives n − 2 triangles: an L with 6 corners gives 4.
    while (work.size() > 3) {
        bool found = false;
        const std::size_t w = work.size();
        for (std::size_t i = 0; i < w && !found; ++i) {
            // Neighbours wrap around the list. Adding w before subtracting 1 keeps the unsigned
            // index from wrapping below zero at i = 0.
            const std::size_t ia = work[(i + w - 1) % w], ib = work[i], ic = work[(i + 1) % w];
            const P2 &A = q[ia], &B = q[ib], &C = q[ic];
            // A reflex or straight corner is no ear; clipping a straight one would give a triangle
            // without area.
            if (cross2(A, B, C) <= eps) continue;
            // A corner on the ear's boundary blocks it too: an ear whose long edge runs through a
            // reflex corner (the inner corner of an L) would reach outside the polygon.
            bool ear = true;
            for (const std::size_t o : work) {
                if (o == ia || o == ib || o == ic) continue;
                const P2& P = q[o];
                // Another corner at exactly the position of one of the ear's corners does not
                // block it. Otherwise a repeated corner would stop each ear that touches it.
                const auto same = [&](const P2& X) { return X.u == P.u && X.v == P.v; };
                if (same(A) || same(B) || same(C)) continue;
                if (cross2(A, B, P) >= -eps && cross2(B, C, P) >= -eps && cross2(C, A, P) >= -eps) {
                    ear = false;
                    break;
                }
            }
            if (!ear) continue;
            tris.push_back({ia, ib, ic});
            work.erase(work.begin() + static_cast<std::ptrdiff_t>(i));
            found = true;
        }
        if (!found) return tris;  // the rest stays without cells
    }
    tris.push_back({work[0], work[1], work[2]});
    return tris;
}

// Cuts each clipped triangle into three quadrilaterals and each of those into m × m cells, so an
// area of any corner count is meshed with four-node cells only.
std::vector<Cell> polygon_cells(std::span<const Vec3> pts, const Vec3& n, double h) {
    double lmax = 0.0;
    for (std::size_t k = 0; k < pts.size(); ++k) lmax = std::max(lmax, fea::norm(pts[(k + 1) % pts.size()] - pts[k]));
    // Half the longest edge is used because a quadrilateral spans only half of a triangle's side.
    // With a 6 m edge and h = 1, m is 3, which makes 27 cells per triangle. One m serves all
    // triangles, so that the nodes on a shared diagonal coincide.
    const double steps = std::ceil(0.5 * lmax / h);
    const std::size_t m = (steps >= 1.0 && steps < 1e5) ? static_cast<std::size_t>(steps) : 1;
    std::vector<Cell> cells;
    const auto triangles = clip_ears(pts, n);
    if (3.0 * double(triangles.size()) * double(m) * double(m) > kMaxCells) return cells;
    for (const auto& t : triangles) {
        const Vec3 &A = pts[t[0]], &B = pts[t[1]], &C = pts[t[2]];
        const Vec3 mab = 0.5 * (A + B), mbc = 0.5 * (B + C), mca = 0.5 * (C + A);
        const Vec3 g = (1.0 / 3.0) * (A + B + C);
        // Each quadrilateral runs from a corner to the middle of the next side, the centroid and
        // the middle of the side before. Neighbouring ones share a midpoint-to-centroid line, so
        // their nodes fall together.
        const std::array<std::array<Vec3, 4>, 3> quads{{{A, mab, g, mca}, {B, mbc, g, mab}, {C, mca, g, mbc}}};
        for (const auto& quad : quads)
            for (std::size_t i = 0; i < m; ++i)
                for (std::size_t j = 0; j < m; ++j) {
                    const double u0 = double(i) / double(m), u1 = double(i + 1) / double(m);
                    const double v0 = double(j) / double(m), v1 = double(j + 1) / double(m);
                    cells.push_back(oriented_cell({bilinear(quad, u0, v0), bilinear(quad, u1, v0),
                                                   bilinear(quad, u1, v1), bilinear(quad, u0, v1)},
                                                  n));
                }
    }
    return cells;
}

// ---------------------------------------------------------------- one area

struct MeshRun {
    // Target element size in metres; mesh_areas keeps it between 0.2 and 3.
    double h = 1.0;
    // Joint count before meshing. Joints from this index on were made by the mesh; those below
    // came with the model and keep their own supports.
    std::size_t n_before = 0;
    // Shared by all areas of the run, which is what joins a slab to the wall it meets. It must
    // hold the existing joints before the first area is meshed.
    NodeIndex index;
    std::vector<DiaphragmLevel> levels;
    std::vector<WallPlane> walls;
    // Keeps a node to one entry in map.base_nodes, that of the first supported edge that took it,
    // even when further edges pass through it.
    std::unordered_set<std::size_t> base_nodes_seen;
    // per project area: (FeCase index, value) of its area loads, in case then load order
    std::vector<std::vector<std::pair<std::size_t, double>>> area_loads;
};

std::string area_label(std::size_t area) { return "Area A" + std::to_string(area + 1); }

// Works on any edge of the wall whose two corner joints have identical restraints, with at least
// one set, and no springs. The mesh nodes between them get the same restraint, so the edge is held
// along its length and not at its corners alone. Each node is recorded with its place on the edge
// for move_base_reactions. Corner indices are used both as project and as model joint indices.
void support_wall_base(const Project& project, const PArea& area, std::span<const std::size_t> nodes, MeshRun& run,
                       FeModel& model, MeshMap& map) {
    const std::size_t nc = area.joints.size();
    for (std::size_t k = 0; k < nc; ++k) {
        const std::size_t a = area.joints[k], b = area.joints[(k + 1) % nc];
        const PJoint &ja = project.joints[a], &jb = project.joints[b];
        const bool any = std::any_of(ja.restraint.begin(), ja.restraint.end(), [](bool f) { return f; });
        const bool no_springs = std::all_of(ja.spring.begin(), ja.spring.end(), [](double s) { return s == 0.0; }) &&
                                std::all_of(jb.spring.begin(), jb.spring.end(), [](double s) { return s == 0.0; });
        const Vec3 ab = jb.pos - ja.pos;
        const double l2 = fea::dot(ab, ab);
        // The length test is written with a negation, so an edge with a NaN length is skipped like
        // one of no length, before anything is divided by l2.
        if (ja.restraint != jb.restraint || !any || !no_springs || !(std::sqrt(l2) >= 1e-6)) continue;
        for (const std::size_t node : nodes) {
            // Joints that existed before the mesh keep the supports they were given, even when
            // they lie on the edge.
            if (node < run.n_before) continue;
            const Vec3 p = model.joints[node].pos;
            // Position along the edge as a fraction from joint a: a node 1 m along a 4 m edge has
            // t = 0.25. The two tests below keep nodes strictly between the corners and within the
            // joint tolerance of the line.
            const double t = fea::dot(p - ja.pos, ab) / l2;
            if (!(t > 1e-6 && t < 0.999999)) continue;
            if (!(fea::norm(p - (ja.pos + t * ab)) < k_joint_tol)) continue;
            model.joints[node].restraint = ja.restraint;
            if (run.base_nodes_seen.insert(node).second) map.base_nodes.push_back({node, a, b, t});
        }
    }
}

// Every rejection returns before the first node is made, so a rejected area adds a warning and
// leaves the model as it was. Keep new checks ahead of step 5, since nodes, springs and shells are
// not rolled back.
void mesh_one_area(const Project& project, std::size_t ai, MeshRun& run, FeModel& model, MeshMap& map,
                   std::vector<std::string>& warnings) {
    const PArea& area = project.areas[ai];
    const std::string label = area_label(ai);
    // 1. corners
    if (area.joints.size() < 3) {
        warnings.push_back(warning_text(label + ": area shell memerlukan minimal 3 joint; diabaikan.",
                                        label + ": a shell area needs at least 3 joints; ignored."));
        return;
    }
    if (project.slab_types.empty()) {
        warnings.push_back(warning_text(label + ": belum ada tipe pelat untuk area shell; diabaikan.",
                                        label + ": no slab type for the shell area yet; ignored."));
        return;
    }
    const bool joints_ok =
        std::all_of(area.joints.begin(), area.joints.end(), [&](std::size_t j) { return j < project.joints.size(); });
    const std::string bad_shape = warning_text(label + ": jaring elemen tidak dapat dibuat (bentuk area tidak sah).",
                                               label + ": the element mesh cannot be made (invalid area shape).");
    if (!joints_ok) {
        warnings.push_back(bad_shape);
        return;
    }
    // 2. slab type and corners
    const SlabType& slab = project.slab_types[std::min(area.slab, project.slab_types.size() - 1)];
    std::vector<Vec3> pts;
    pts.reserve(area.joints.size());
    for (const auto j : area.joints) pts.push_back(project.joints[j].pos);
    const std::size_t nc = pts.size();

    // 3. Newell normal, facing up for horizontal areas
    Vec3 nn{};
    // Sums over all edges, so it also works for concave and slightly warped outlines, where the
    // cross product at one corner could mislead. The length is twice the area: a 1 m square gives
    // 2. Corners in one line give about 0 and are rejected below.
    for (std::size_t k = 0; k < nc; ++k) {
        const Vec3 &p = pts[k], &q = pts[(k + 1) % nc];
        nn = nn + Vec3{(p.y - q.y) * (p.z + q.z), (p.z - q.z) * (p.x + q.x), (p.x - q.x) * (p.y + q.y)};
    }
    const double nl = fea::norm(nn);
    if (!(nl >= 1e-12)) {
        warnings.push_back(bad_shape);
        return;
    }
    Vec3 n = (1.0 / nl) * nn;
    // A downward normal is turned up, so a slab's cells face up whichever way its corners were
    // entered. Steeper areas keep the direction their corner order gives.
    if (n.z < -0.9) n = -1.0 * n;

    // 4. cells
    const std::vector<Cell> cells =
        nc == 4 ? four_corner_cells(area, {pts[0], pts[1], pts[2], pts[3]}, n, run.h) : polygon_cells(pts, n, run.h);
    // Covers all the ways to end without cells: too many of them, an outline without a clippable
    // ear, or openings that cover the whole area.
    if (cells.empty()) {
        warnings.push_back(bad_shape);
        return;
    }

    // 5. nodes
    std::vector<std::array<std::size_t, 4>> cell_nodes;
    cell_nodes.reserve(cells.size());
    // May include joints that were there before, such as the area's corners. The list keeps
    // first-use order, since iterating the hash set would give an arbitrary one.
    std::vector<std::size_t> area_nodes;  // distinct, first-use order
    std::unordered_set<std::size_t> seen;
    for (const auto& c : cells) {
        std::array<std::size_t, 4> ids{};
        for (int k = 0; k < 4; ++k) {
            ids[k] = mesh_node_at(run.index, run.levels, model, c[k]);
            if (seen.insert(ids[k]).second) area_nodes.push_back(ids[k]);
        }
        cell_nodes.push_back(ids);
    }

    // 6. soil springs of a mat: a quarter of the cell's subgrade stiffness per corner
    if (slab.ks > 0) {
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const Cell& p = cells[c];
            // The cell's area as two triangles split along the diagonal from p[1] to p[3], which
            // also serves cells that are not rectangles.
            const double a = 0.5 * (fea::norm(fea::cross(p[1] - p[0], p[3] - p[0])) +
                                    fea::norm(fea::cross(p[1] - p[2], p[3] - p[2])));
            // With ks = 20000 and a 1 m × 1 m cell, each corner gets 5000 vertically and 2500
            // along X and Y. The springs accumulate, so a node shared by four such cells ends with
            // the full 20000 vertically.
            const double q = slab.ks * a / 4.0;
            for (const auto node : cell_nodes[c]) {
                auto& s = model.joints[node].spring;
                s[2] += q;
                s[0] += q / 2;
                s[1] += q / 2;
            }
        }
    } else if (area.kind == AreaKind::Wall) {
        // 7. the mesh nodes along a supported base take its supports
        support_wall_base(project, area, area_nodes, run, model, map);
    }

    // 8. the plane of a four-corner wall, for embedding beam ends
    if (area.kind == AreaKind::Wall && nc == 4) {
        // Taken afresh from the corner order, since the upward turn may have reversed n.
        // point_in_wall needs the corners to run counter-clockwise about the stored normal.
        const Vec3 n4 = fea::cross(pts[1] - pts[0], pts[3] - pts[0]);
        if (fea::norm(n4) > 1e-9) {
            WallPlane w;
            w.corners = {pts[0], pts[1], pts[2], pts[3]};
            w.nodes.insert(area_nodes.begin(), area_nodes.end());
            w.normal = unit(n4);
            run.walls.push_back(std::move(w));
        }
    }

    // 9. shells
    const std::size_t n_mat = std::max<std::size_t>(model.materials.size(), 1) - 1;
    // Remembers which shells came from this area, since one area becomes many shells.
    AreaShells rec{ai, {}};
    rec.shells.reserve(cells.size());
    std::string shell_name = std::to_string(ai + 1);
    shell_name.insert(shell_name.begin(), 'A');
    for (const auto& ids : cell_nodes) {
        fea::FeShell s;
        s.name = shell_name;
        s.joints = ids;
        // An index past the end falls back to the last material.
        s.material = std::min(slab.material, n_mat);
        // Millimetres to metres with a floor of 10 mm: 120 gives 0.12, while 0 or 5 gives 0.01, so
        // that no shell has zero stiffness.
        s.thickness = std::max(slab.thickness_mm / 1000.0, 0.01);
        rec.shells.push_back(model.shells.size());
        model.shells.push_back(std::move(s));
    }

    // 10. area loads become shell pressures
    for (const auto& [ci, value] : run.area_loads[ai])
        for (const auto s : rec.shells) model.cases[ci].shell_loads.emplace_back(s, value);

    map.area_shells.push_back(std::move(rec));
}

}  // namespace

namespace {

// Upper estimate of the mesh nodes, from each area's box: spares the node index its rehashes.
std::size_t estimated_nodes(const Project& project, double h) {
    double n = 0;
    for (const auto& a : project.areas) {
        if (!(a.shell || a.kind == AreaKind::Wall)) continue;
        // The box starts inverted. If none of the area's joints is valid it stays so, the extents
        // are negative and the area is left out of the sum.
        Vec3 lo{1e300, 1e300, 1e300}, hi{-1e300, -1e300, -1e300};
        for (const auto j : a.joints) {
            if (j >= project.joints.size()) continue;
            const Vec3& p = project.joints[j].pos;
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        std::array<double, 3> d{hi.x - lo.x, hi.y - lo.y, hi.z - lo.z};
        // After sorting, the two largest extents stand for the area's plane. A flat 6 m × 4 m slab
        // with h = 1 has extents 0, 4, 6 and counts (6 + 1) × (4 + 1) = 35 nodes.
        std::sort(d.begin(), d.end());
        if (d[0] >= 0) n += (d[2] / h + 1) * (d[1] / h + 1);
    }
    // Only a reservation depends on this number, so a poor estimate costs time or memory and no
    // correctness. The comparison is false for NaN, which therefore takes the cap as well.
    return n < 1e6 ? static_cast<std::size_t>(n) : std::size_t(1e6);
}

}  // namespace

// ---------------------------------------------------------------- mesh_areas

std::optional<MeshMap> mesh_areas(const Project& project, FeModel& model, std::vector<std::string>& warnings) {
    const auto meshed = [](const PArea& a) { return a.shell || a.kind == AreaKind::Wall; };
    // No area to mesh: the model is untouched. The same empty result after a stop comes from a
    // model that already holds part of the mesh, so the two cases are told apart only by
    // stop_requested().
    if (std::none_of(project.areas.begin(), project.areas.end(), meshed)) return std::nullopt;

    MeshRun run;
    const double size = project.design.mesh_size;
    // A size of 0.05 becomes 0.2 and one of 10 becomes 3. NaN is caught first, because min and max
    // would not reliably filter it.
    run.h = std::isnan(size) ? 1.0 : std::min(3.0, std::max(0.2, size));
    run.n_before = model.joints.size();
    run.index.reserve(model.joints.size() + estimated_nodes(project, run.h));
    // Enters the existing joints, so that a mesh node falling on one reuses it and the mesh is
    // attached to the frame. Of several joints at the same millimetre, the last one is the one
    // found.
    for (std::size_t k = 0; k < model.joints.size(); ++k) {
        const auto& j = model.joints[k];
        run.index[node_key(j.pos)] = k;
        // identical (z, diaphragm) entries add nothing to the first-match search
        if (j.diaphragm && std::none_of(run.levels.begin(), run.levels.end(), [&](const DiaphragmLevel& l) {
                return l.z == j.pos.z && l.diaphragm == *j.diaphragm;
            }))
            run.levels.push_back({j.pos.z, *j.diaphragm});
    }

    // area loads grouped by area, each to the first model case of its case's name
    run.area_loads.resize(project.areas.size());
    {
        // emplace keeps the first case of a name. The keys are views into the names in
        // model.cases, so the cases must not be added, removed or renamed while this table is
        // alive. Loads of a case the model lacks, or on an area index out of range, are left out.
        std::unordered_map<std::string_view, std::size_t> first_case;
        for (std::size_t k = 0; k < model.cases.size(); ++k) first_case.emplace(model.cases[k].name, k);
        for (const auto& pc : project.cases) {
            const auto it = first_case.find(pc.name);
            if (it == first_case.end()) continue;
            for (const auto& al : pc.area_loads)
                if (al.area < project.areas.size()) run.area_loads[al.area].emplace_back(it->second, al.value);
        }
    }

    MeshMap map;
    for (std::size_t ai = 0; ai < project.areas.size(); ++ai)
        if (meshed(project.areas[ai]) && !stop_requested()) mesh_one_area(project, ai, run, model, map, warnings);
    if (stop_requested()) return std::nullopt;  // the run stops before the mesh is used

    // The unsplit frames are kept for restore_member_frames, so the copy must come before the
    // split. Splitting precedes embedding: the embedded frames are then appended after the pieces,
    // leaving the indices in map.pieces valid, and are not taken for members. The loads move once
    // the pieces are known.
    map.member_frames = model.frames;
    split_frames_at_mesh_nodes(model, run.n_before, map);
    embed_beam_ends(model, run.walls, warnings);
    move_frame_loads_to_pieces(model, map);
    return map;
}

// ---------------------------------------------------------------- splitting

namespace {

// Mesh nodes bucketed by 1 m cubes, for the nodes near one member.
struct NodeGrid {
    static constexpr double cell = 1.0;  // m
    std::unordered_map<NodeKey, std::vector<std::size_t>, NodeKeyHash> cells;
    std::size_t n_nodes = 0;

    // Uses floor, so cubes are 1 m wide on both sides of zero: 0.3 lies in cube 0 and −0.3 in cube
    // −1. Huge values and NaN are held at ±1e15 to keep the cast defined.
    static std::int64_t coord(double v) {
        const double c = std::floor(v / cell);
        if (!(c > -1e15 && c < 1e15)) return c > 0 ? std::int64_t(1e15) : std::int64_t(-1e15);
        return static_cast<std::int64_t>(c);
    }
};

NodeGrid build_grid(const FeModel& model, std::size_t first) {
    NodeGrid g;
    // Only joints from `first` on are entered, so members are split at nodes the mesh made and not
    // at joints that existed before.
    for (std::size_t k = first; k < model.joints.size(); ++k) {
        const Vec3& p = model.joints[k].pos;
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
        g.cells[{NodeGrid::coord(p.x), NodeGrid::coord(p.y), NodeGrid::coord(p.z)}].push_back(k);
        ++g.n_nodes;
    }
    return g;
}

// A point where a member is split: s in metres from the member's start, and the joint there.
struct Interior {
    double s = 0.0;
    std::size_t node = 0;
};

// Mesh nodes within 1 mm of the member's axis and more than 0.1 mm from both ends, sorted by
// (position, node index), which is the node-order stable sort of a scan over all nodes.
std::vector<Interior> interior_nodes(const FeModel& model, const NodeGrid& grid, const Vec3& pi, const Vec3& pj) {
    std::vector<Interior> out;
    const Vec3 d = pj - pi;
    const double L = fea::norm(d);
    if (!(L > 1e-9) || grid.n_nodes == 0 || !std::isfinite(L)) return out;
    const Vec3 u = (1.0 / L) * d;
    const auto test = [&](std::size_t k) {
        const Vec3 r = model.joints[k].pos - pi;
        // s is the distance along the axis and r − s·u the offset from it. The ends are left out
        // because the member already has joints there.
        const double s = fea::dot(r, d) / L;
        if (!(s > k_joint_tol && s < L - k_joint_tol)) return;
        if (fea::norm(r - s * u) < 0.001) out.push_back({s, k});
    };
    // A little more than the 1 mm test radius, so a node just across a cube border is not missed.
    // For a member along y = 0, a node at y = −0.0005 lies in cube −1, which the padded box
    // includes.
    const double pad = 0.0011;
    const std::int64_t x0 = NodeGrid::coord(std::min(pi.x, pj.x) - pad),
                       x1 = NodeGrid::coord(std::max(pi.x, pj.x) + pad);
    const std::int64_t y0 = NodeGrid::coord(std::min(pi.y, pj.y) - pad),
                       y1 = NodeGrid::coord(std::max(pi.y, pj.y) + pad);
    const std::int64_t z0 = NodeGrid::coord(std::min(pi.z, pj.z) - pad),
                       z1 = NodeGrid::coord(std::max(pi.z, pj.z) + pad);
    // Counted in double, because the product of three spans could overflow an integer. A diagonal
    // through a 10 m box may touch some 1000 cubes; when fewer are filled, walking the filled ones
    // is the shorter way. Both branches run the same test.
    const double n_cells = double(x1 - x0 + 1) * double(y1 - y0 + 1) * double(z1 - z0 + 1);
    if (n_cells > double(grid.cells.size())) {
        // a long diagonal member spans more cubes than hold nodes: test the filled cubes
        for (const auto& [key, nodes] : grid.cells)
            if (key[0] >= x0 && key[0] <= x1 && key[1] >= y0 && key[1] <= y1 && key[2] >= z0 && key[2] <= z1)
                for (const auto k : nodes) test(k);
    } else {
        for (std::int64_t x = x0; x <= x1; ++x)
            for (std::int64_t y = y0; y <= y1; ++y)
                for (std::int64_t z = z0; z <= z1; ++z)
                    if (const auto it = grid.cells.find({x, y, z}); it != grid.cells.end())
                        for (const auto k : it->second) test(k);
    }
    // The two branches visit nodes in different orders, one of them the hash table's, so the sort
    // is what makes the result repeatable.
    std::sort(out.begin(), out.end(),
              [](const Interior& a, const Interior& b) { return a.s < b.s || (a.s == b.s && a.node < b.node); });
    return out;
}

}  // namespace

// Replaces model.frames by pieces and fills map.pieces, one list per old frame, ordered from end i
// to end j. A 6 m member with nodes at 2 m and 4 m becomes 0–2, 2–4 and 4–6, and the frames after
// it move up by two. Frame indices taken before the call must afterwards go through map.pieces.
void split_frames_at_mesh_nodes(FeModel& model, std::size_t n_joints_before, MeshMap& map) {
    const NodeGrid grid = build_grid(model, n_joints_before);
    std::vector<fea::FeMember> pieces_out;
    pieces_out.reserve(model.frames.size());
    map.pieces.assign(model.frames.size(), {});
    for (std::size_t f = 0; f < model.frames.size(); ++f) {
        const fea::FeMember& m = model.frames[f];
        const bool ends_ok = m.i < model.joints.size() && m.j < model.joints.size();
        std::vector<Interior> stations;
        double L = 0.0;
        if (ends_ok) {
            const Vec3 &pi = model.joints[m.i].pos, &pj = model.joints[m.j].pos;
            L = fea::norm(pj - pi);
            stations = interior_nodes(model, grid, pi, pj);
        }
        // A member without nodes on it, or with an end joint out of range, is copied whole and
        // still gets one piece, so no list in map.pieces is empty.
        if (stations.empty()) {
            map.pieces[f].push_back({pieces_out.size(), 0.0, L});
            pieces_out.push_back(m);
            continue;
        }
        // The member's ends become the first and last station, so n interior nodes give n + 1
        // pieces.
        stations.insert(stations.begin(), Interior{0.0, m.i});
        stations.push_back({L, m.j});
        const std::size_t np = stations.size() - 1;
        for (std::size_t k = 0; k < np; ++k) {
            fea::FeMember p;
            p.name = m.name;
            p.i = stations[k].node;
            p.j = stations[k + 1].node;
            p.section = m.section;
            p.angle = m.angle;
            p.truss = m.truss;
            // The x part, the rigid zone along the axis, belongs only to the member's real ends.
            // The y and z parts go to each piece, so that the shifted axis stays in line across
            // the joins.
            p.offset_i = {k == 0 ? m.offset_i.x : 0.0, m.offset_i.y, m.offset_i.z};
            p.offset_j = {k + 1 == np ? m.offset_j.x : 0.0, m.offset_j.y, m.offset_j.z};
            // Releases 0–5 belong to end i and 6–11 to end j. They stay at the member's own ends;
            // repeated at the joins they would put hinges inside the member.
            for (int r = 0; r < 6; ++r) {
                p.releases[r] = k == 0 && m.releases[r];
                p.releases[6 + r] = k + 1 == np && m.releases[6 + r];
            }
            // rigid zones keep at most 90 % of the piece
            const double len = fea::norm(model.joints[p.j].pos - model.joints[p.i].pos);
            // offset_j.x points back from end j and is negative, so the difference is the total
            // rigid length. On a 0.5 m piece with 0.6 m rigid at end i, the limit is 0.45 and the
            // factor 0.75, leaving 0.45 m rigid and 0.05 m flexible.
            const double sum = p.offset_i.x - p.offset_j.x;
            if (sum > 0 && sum > 0.9 * len) {
                const double f9 = 0.9 * len / sum;
                p.offset_i.x *= f9;
                p.offset_j.x *= f9;
            }
            map.pieces[f].push_back({pieces_out.size(), stations[k].s, stations[k + 1].s});
            pieces_out.push_back(std::move(p));
        }
    }
    // Assigned only after the loop, since `m` refers into the old frames while the pieces are
    // built.
    model.frames = std::move(pieces_out);
}

// ---------------------------------------------------------------- embedding

bool point_in_wall(const WallPlane& wall, const Vec3& p) {
    // The point must be within 1 mm of the wall's plane. The negated form also rejects NaN.
    if (!(std::abs(fea::dot(wall.normal, p - wall.corners[0])) <= 0.001)) return false;
    for (int k = 0; k < 4; ++k) {
        const Vec3& a = wall.corners[k];
        const Vec3& b = wall.corners[(k + 1) % 4];
        // Inside means on the inner side of all four edges, which needs a convex wall with corners
        // counter-clockwise about its normal. The product is edge length times distance, so on a 4
        // m edge the tolerance is 2.5e-7 m, and a point on the edge counts as inside.
        if (!(fea::dot(fea::cross(b - a, p - a), wall.normal) >= -1e-6)) return false;
    }
    return true;
}

// For a beam that ends at the edge of a wall and lies in its plane, adds a chain of short frames
// from the beam's end through the wall nodes behind it. It needs frames already split at the mesh
// nodes and w.nodes holding joint indices of this model.
void embed_beam_ends(FeModel& model, std::span<const WallPlane> walls, std::vector<std::string>& warnings) {
    if (walls.empty()) return;
    // Fixed at entry: the loop appends frames, and the embedded ones must not be examined as beams
    // themselves.
    const std::size_t F = model.frames.size();
    std::unordered_map<std::size_t, std::vector<std::size_t>> at_joint;  // joint → frames below F
    for (std::size_t f = 0; f < F; ++f) {
        at_joint[model.frames[f].i].push_back(f);
        at_joint[model.frames[f].j].push_back(f);
    }
    // Beams of the same section share one weightless copy, so at most one section and one material
    // are added per section in use.
    std::unordered_map<std::size_t, std::size_t> embedded_section;  // section → embedded section
    std::size_t count = 0;
    const auto pos = [&](std::size_t j) { return model.joints[j].pos; };

    for (std::size_t f = 0; f < F; ++f) {
        if (model.frames[f].truss) continue;
        for (int end = 0; end < 2; ++end) {
            const fea::FeMember frame = model.frames[f];  // copy: frames grows below
            const std::size_t E = end == 0 ? frame.i : frame.j;
            const std::size_t O = end == 0 ? frame.j : frame.i;
            if (E >= model.joints.size() || O >= model.joints.size()) continue;
            const double L = fea::norm(pos(O) - pos(E));
            if (!(L >= 1e-6)) continue;
            // Points from the examined end along the beam and away from the wall, so the wall lies
            // in direction −d.
            const Vec3 d = (1.0 / L) * (pos(O) - pos(E));
            // Both releases must be set for the end to count as pinned; with only one of them it
            // can still be embedded.
            const bool pinned = frame.releases[end * 6 + 4] && frame.releases[end * 6 + 5];
            for (const auto& w : walls) {
                if (!w.nodes.contains(E)) continue;
                // The beam must run within about 6° of the wall's plane, since |d · normal| ≤ 0.1.
                // A beam meeting the wall face-on is left alone.
                if (std::abs(fea::dot(d, w.normal)) > 0.1) continue;
                if (pinned) continue;
                // Two probes 1 mm either side of the end: outside the wall towards the beam,
                // inside it on the far side. Together they select beams that stop at the wall's
                // edge and leave out those running within the wall.
                if (point_in_wall(w, pos(E) + 0.001 * d)) continue;
                if (!point_in_wall(w, pos(E) - 0.001 * d)) continue;
                // an in-plane member across the beam already carries the end into the wall
                bool crossed = false;
                for (const auto g : at_joint[E]) {
                    if (g == f) continue;
                    const std::size_t Q = model.frames[g].i == E ? model.frames[g].j : model.frames[g].i;
                    if (!w.nodes.contains(Q)) continue;
                    const double lq = fea::norm(pos(Q) - pos(E));
                    if (!(lq > 1e-6)) continue;
                    const Vec3 u = (1.0 / lq) * (pos(Q) - pos(E));
                    // Nearly in the wall's plane and at least 60° from the beam, since |cos| <
                    // 0.5, as a column along the wall's edge would be.
                    if (std::abs(fea::dot(u, w.normal)) < 0.1 && std::abs(fea::dot(u, d)) < 0.5) {
                        crossed = true;
                        break;
                    }
                }
                if (crossed) continue;
                // Wall nodes on the beam's line behind its end, with their distance as a positive
                // number, so that sorting puts the nearest first. Without any there is nothing to
                // connect to and the end stays as it is.
                std::vector<std::pair<double, std::size_t>> cand;
                for (const auto node : w.nodes) {
                    const Vec3 r = pos(node) - pos(E);
                    const double s = fea::dot(r, d);
                    if (s < -k_joint_tol && fea::norm(r - s * d) < 0.001) cand.emplace_back(-s, node);
                }
                if (cand.empty()) continue;
                std::sort(cand.begin(), cand.end());
                if (frame.section >= model.sections.size()) continue;
                const double depth = model.sections[frame.section].props.depth;
                // The tiny reduction lets a node at exactly the beam's depth count despite
                // rounding. With a depth of 0.5 and nodes at 0.25, 0.5 and 0.75, the chain ends at
                // 0.5. A section without a depth uses half a metre.
                const double embed_len = depth > 0 ? depth - 1e-6 : 0.499999;
                std::size_t es = 0;
                if (const auto it = embedded_section.find(frame.section); it != embedded_section.end()) {
                    es = it->second;
                } else {
                    // A copy, because adding to model.sections below may move the sections in
                    // memory.
                    const fea::FeSection sec = model.sections[frame.section];
                    if (sec.material >= model.materials.size()) continue;
                    fea::Material mat = model.materials[sec.material];
                    mat.name += " (tertanam)";
                    mat.unit_weight = 0.0;  // the wall already weighs this volume
                    model.materials.push_back(std::move(mat));
                    fea::FeSection esec = sec;
                    esec.name += " (tertanam di dinding)";
                    esec.material = model.materials.size() - 1;
                    model.sections.push_back(std::move(esec));
                    es = model.sections.size() - 1;
                    embedded_section.emplace(frame.section, es);
                }
                std::size_t prev = E;
                for (const auto& [dist, node] : cand) {
                    fea::FeMember e;
                    e.name = frame.name + "-tertanam";
                    e.i = prev;
                    e.j = node;
                    e.section = es;
                    e.angle = frame.angle;
                    model.frames.push_back(std::move(e));
                    prev = node;
                    // Tested after the frame is added, so the chain includes the first node at or
                    // beyond the depth. If the nodes run out earlier it ends at the last one.
                    if (dist >= embed_len) break;
                }
                ++count;
            }
        }
    }
    if (count > 0)
        warnings.push_back(warning_text(
            std::to_string(count) + " ujung balok yang masuk sebidang ke dinding geser diteruskan ke dalam "
                                    "dinding sepanjang tinggi balok (balok tertanam) agar momen tersalur ke "
                                    "dinding.",
            std::to_string(count) + " beam ends framing in-plane into shear walls are carried into the wall "
                                    "over the beam depth (embedded beams) so that the moment reaches the "
                                    "wall."));
}

// ---------------------------------------------------------------- loads onto pieces

std::vector<std::pair<FrameLoad, std::size_t>> place_load_on_pieces(const MeshMap& map, std::size_t member,
                                                                    const FrameLoad& load) {
    // Turns a load with positions along the member into loads with positions along its pieces,
    // paired with frame indices. An unknown member gives an empty list, which drops the load.
    std::vector<std::pair<FrameLoad, std::size_t>> out;
    if (member >= map.pieces.size() || map.pieces[member].empty()) return out;
    const auto& ps = map.pieces[member];
    // A point load goes to the first piece that contains it: with pieces 0–2 and 2–4, a load at 3
    // lands on the second at 1, and one at exactly 2 stays on the first at 2. It is placed once,
    // never shared between both.
    if (const auto* pl = std::get_if<fea::PointLoad>(&load)) {
        const MeshPiece* hit = nullptr;
        for (const auto& p : ps)
            if (p.start - 1e-9 <= pl->a && pl->a <= p.end + 1e-9) {
                hit = &p;
                break;
            }
        // a position off the member stays on the nearer end piece, as it stood on the member
        if (!hit) hit = pl->a < 0 ? &ps.front() : &ps.back();
        fea::PointLoad q = *pl;
        q.a = pl->a - hit->start;
        out.emplace_back(q, hit->frame);
        return out;
    }
    const auto& dl = std::get<fea::DistributedLoad>(load);
    const double L = ps.back().end;
    const double a = dl.a;
    // An end position of 0 or less, or one at or past the member's end, means that the load runs
    // to the end.
    const double b = (dl.b > 0 && dl.b < L) ? dl.b : L;
    const auto w = [&](double x) {
        return std::abs(b - a) < 1e-12 ? dl.wa : dl.wa + (x - a) * (dl.wb - dl.wa) / (b - a);
    };
    // Each piece takes its overlap with the load, at the intensities found there. A load rising
    // from 0 to 10 over a 4 m member with pieces 0–2 and 2–4 becomes 0 to 5 on the first and 5 to
    // 10 on the second. Pieces it does not reach get nothing.
    for (const auto& p : ps) {
        const double lo = std::max(a, p.start), hi = std::min(b, p.end);
        if (!(hi - lo > 1e-9)) continue;
        fea::DistributedLoad q{dl.dir, lo - p.start, hi - p.start, w(lo), w(hi)};
        out.emplace_back(q, p.frame);
    }
    return out;
}

// Afterwards the index stored with a load is a frame and no longer a member. It may therefore run
// only once over the same loads; a second pass would read frame indices as members.
void move_frame_loads_to_pieces(FeModel& model, const MeshMap& map) {
    for (auto& c : model.cases) {
        std::vector<std::pair<FrameLoad, std::size_t>> moved;
        moved.reserve(c.frame_loads.size());
        for (const auto& [load, member] : c.frame_loads) {
            auto parts = place_load_on_pieces(map, member, load);
            moved.insert(moved.end(), parts.begin(), parts.end());
        }
        c.frame_loads = std::move(moved);
    }
}

// For loads given by member that join a case of the meshed model. Without a map the members are
// the frames themselves, and the loads go in unchanged.
void add_member_loads(const MeshMap* map, fea::FeCase& c, std::span<const std::pair<FrameLoad, std::size_t>> loads) {
    for (const auto& [load, member] : loads) {
        if (!map) {
            c.frame_loads.emplace_back(load, member);
            continue;
        }
        auto parts = place_load_on_pieces(*map, member, load);
        c.frame_loads.insert(c.frame_loads.end(), parts.begin(), parts.end());
    }
}

// ---------------------------------------------------------------- results onto members

void interpolate_piece_stations(std::span<const MeshPiece> pieces, std::span<const std::vector<double>> old_positions,
                                const fea::MemberForces& old_values, std::span<const double> new_positions,
                                std::span<Six> out) {
    // Zeroes the output first, so a station whose piece has no results reads as zero and not as
    // left-over data.
    std::fill(out.begin(), out.end(), Six{});
    if (pieces.empty()) return;
    for (std::size_t k = 0; k < new_positions.size() && k < out.size(); ++k) {
        const double x = new_positions[k];
        // A position past the last piece's end uses the last piece. At a join the first match
        // wins, so the station shows the value just before the join; map_mesh_results keeps both
        // sides in `joins`.
        const MeshPiece* piece = &pieces.back();
        for (const auto& p : pieces)
            if (x <= p.end + 1e-9) {
                piece = &p;
                break;
            }
        if (piece->frame >= old_positions.size() || piece->frame >= old_values.size()) continue;
        const auto& pos = old_positions[piece->frame];
        const std::span<const Six> val = old_values[piece->frame];
        const std::size_t q = std::min(pos.size(), val.size());
        if (q == 0) continue;
        if (q == 1) {
            out[k] = val[0];
            continue;
        }
        // Position within the piece. For a piece starting at 2 with stations 0, 1, 2, x = 3.5
        // gives y = 1.5, so l = 2 and f = 0.5.
        const double y = x - piece->start;
        std::size_t l = q - 1;
        for (std::size_t s = 0; s < q; ++s)
            if (pos[s] >= y - 1e-12) {
                l = s;
                break;
            }
        // Keeps l − 1 a valid index. It is at least 1 for a position at the piece's start, and q
        // is at least 2 here.
        l = std::clamp<std::size_t>(l, 1, q - 1);
        // Two stations at the same position would divide by zero, so f is then 0 and the earlier
        // value is used. The clamp prevents extrapolation past the piece.
        const double f = pos[l] > pos[l - 1] ? std::clamp((y - pos[l - 1]) / (pos[l] - pos[l - 1]), 0.0, 1.0) : 0.0;
        if (f >= 1.0) {
            out[k] = val[l];  // a station of the piece itself keeps its value exactly
        } else {
            for (int c = 0; c < 6; ++c) out[k][c] = val[l - 1][c] + f * (val[l][c] - val[l - 1][c]);
        }
    }
}

namespace {

// `scratch`: the table the values are made in, left holding the old table's buffer for the next set.
void remap_stations(const MeshMap& map, const std::vector<std::vector<double>>& old_positions,
                    const std::vector<std::vector<double>>& new_positions, fea::Results& part,
                    fea::MemberForces& scratch) {
    // The new table has one row per member while the old one has one per frame, so the values
    // cannot be rewritten in place.
    scratch.shape(map.pieces.size(), [&](std::size_t m) { return new_positions[m].size(); });
    for (std::size_t m = 0; m < map.pieces.size(); ++m)
        interpolate_piece_stations(map.pieces[m], old_positions, part.member_forces, new_positions[m], scratch[m]);
    std::swap(part.member_forces, scratch);
}

// Gives the reaction of each node along a wall base to the edge's two corner joints by its
// position: with t = 0.25, a reaction of 100 adds 75 to joint a and 25 to joint b. The node is
// then zeroed, so the sum over all joints does not change.
void move_base_reactions(const MeshMap& map, fea::Results& part) {
    auto& r = part.reactions;
    for (const auto& b : map.base_nodes) {
        if (b.node >= r.size() || b.joint_a >= r.size() || b.joint_b >= r.size()) continue;
        for (int c = 0; c < 6; ++c) {
            const double v = r[b.node][c];
            r[b.joint_a][c] += (1 - b.t) * v;
            r[b.joint_b][c] += b.t * v;
            r[b.node][c] = 0.0;
        }
    }
}

}  // namespace

// Turns results per piece into results per member, rewriting its arguments in place. Without a map
// the pieces are the members and only `joins` is cleared. The joins are read first, because the
// remapping replaces the piece forces they come from.
void map_mesh_results(const MeshMap* map, std::size_t stations, std::vector<std::vector<double>>& station_positions,
                      std::vector<fea::ResultSet>& sets, std::vector<std::vector<std::array<double, 12>>>& end_forces,
                      std::vector<SetJoins>& joins) {
    joins.clear();
    if (!map) return;
    // 0. the joins: the last station of the piece before, the first of the piece after
    const auto joins_of = [&](const fea::Results& part) {
        std::vector<std::vector<MemberJoin>> out(map->pieces.size());
        for (std::size_t m = 0; m < map->pieces.size(); ++m) {
            const auto& ps = map->pieces[m];
            for (std::size_t k = 0; k + 1 < ps.size(); ++k) {
                // Forces may jump where a wall or slab node holds the member. Evenly spaced
                // stations would smooth that over, so the values on both sides are kept with the
                // position of the join.
                const std::size_t a = ps[k].frame, b = ps[k + 1].frame;
                if (a >= part.member_forces.size() || b >= part.member_forces.size() || part.member_forces[a].empty() ||
                    part.member_forces[b].empty())
                    continue;
                out[m].push_back({ps[k].end, part.member_forces[a].back(), part.member_forces[b].front()});
            }
        }
        return out;
    };
    // When no member was split, `joins` stays empty instead of holding a blank entry per set.
    const bool split =
        std::any_of(map->pieces.begin(), map->pieces.end(), [](const auto& ps) { return ps.size() > 1; });
    if (split)
        for (const auto& set : sets)
            joins.push_back({joins_of(set.min), set.kind == fea::ResultKind::Signed
                                                    ? std::vector<std::vector<MemberJoin>>{}
                                                    : joins_of(set.max)});
    // 1–2. old positions per piece, new ones per member
    const std::vector<std::vector<double>> old_positions = station_positions;
    // At least two stations, since the spacing divides by m − 1. Five stations on a 6 m member lie
    // at 0, 1.5, 3, 4.5 and 6.
    const std::size_t m = std::max<std::size_t>(stations, 2);
    std::vector<std::vector<double>> fresh(map->pieces.size());
    for (std::size_t k = 0; k < map->pieces.size(); ++k) {
        const double L = map->pieces[k].empty() ? 0.0 : map->pieces[k].back().end;
        fresh[k].resize(m);
        for (std::size_t s = 0; s < m; ++s) fresh[k][s] = double(s) * L / double(m - 1);
    }
    // 3. station values
    fea::MemberForces scratch;
    for (auto& set : sets) {
        // A stop here leaves some sets by member and others still by piece, with the old station
        // positions, so the results are not consistent after it.
        if (stop_requested()) return;
        remap_stations(*map, old_positions, fresh, set.min, scratch);
        if (set.kind != fea::ResultKind::Signed) remap_stations(*map, old_positions, fresh, set.max, scratch);
    }
    // 4. end forces: end i of the first piece, end j of the last
    for (auto& per_case : end_forces) {
        // Six values per end, i first. The forces at the joins inside a member are dropped; a
        // member with results for neither end piece keeps zeros.
        std::vector<std::array<double, 12>> members(map->pieces.size(), std::array<double, 12>{});
        for (std::size_t k = 0; k < map->pieces.size(); ++k) {
            const auto& ps = map->pieces[k];
            if (ps.empty()) continue;
            if (ps.front().frame < per_case.size())
                std::copy_n(per_case[ps.front().frame].begin(), 6, members[k].begin());
            if (ps.back().frame < per_case.size())
                std::copy_n(per_case[ps.back().frame].begin() + 6, 6, members[k].begin() + 6);
        }
        per_case = std::move(members);
    }
    // 5. positions
    station_positions = std::move(fresh);
    // 6. wall-base reactions to the wall's corner joints
    for (auto& set : sets) {
        move_base_reactions(*map, set.min);
        if (set.kind != fea::ResultKind::Signed) move_base_reactions(*map, set.max);
    }
}

// ---------------------------------------------------------------- restoring the members

void restore_member_frames(FeModel& model, const MeshMap& map) {
    // The reverse of map.pieces: for a frame, the member it was cut from and its extent on it.
    // Embedded frames are in no piece list and keep `piece` false.
    struct Owner {
        std::size_t member = 0;
        double start = 0.0, end = 0.0;
        bool piece = false;
    };
    std::vector<Owner> owner(model.frames.size());
    for (std::size_t m = 0; m < map.pieces.size(); ++m)
        for (std::size_t k = 0; k < map.pieces[m].size(); ++k) {
            const auto& p = map.pieces[m][k];
            if (p.frame < owner.size()) owner[p.frame] = {m, p.start, p.end, true};
        }
    for (auto& c : model.cases) {
        std::vector<std::pair<FrameLoad, std::size_t>> back;
        back.reserve(c.frame_loads.size());
        for (const auto& [load, frame] : c.frame_loads) {
            if (frame >= owner.size() || !owner[frame].piece) continue;  // embedded frames carry no member load
            const Owner& o = owner[frame];
            FrameLoad moved = load;
            if (auto* dl = std::get_if<fea::DistributedLoad>(&moved)) {
                // "to the end" of a piece is that piece's end, not the member's: made explicit
                // before the shift, or every piece after the first would collapse to nothing
                if (dl->b <= 0) dl->b = o.end - o.start;
                // From piece to member positions. A load that was spread over three pieces returns
                // as three adjoining loads with the same total effect, and they are not merged.
                dl->a += o.start;
                dl->b += o.start;
            } else {
                std::get<fea::PointLoad>(moved).a += o.start;
            }
            back.emplace_back(moved, o.member);
        }
        c.frame_loads = std::move(back);
    }
    // Comes last, since the owner table above is sized by the split frames. Only frames and their
    // loads go back; the mesh joints, the shells and the embedded sections and materials stay in
    // the model.
    model.frames = map.member_frames;
}

}  // namespace tavik
