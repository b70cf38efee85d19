// Area loads carried to the members around them: the edge profiles of each distribution, the
// member grid that finds the members under an edge, and the loads on each edge.
#include "analysis/build.hpp"

#include "analysis/combo_rebuild.hpp"
#include "analysis/roof.hpp"
#include "analysis/storeys.hpp"
#include "base/format.hpp"
#include "base/job_context.hpp"
#include "project/level_loads.hpp"
#include "project/levels.hpp"
#include "project/library.hpp"
#include "project/member_queries.hpp"
#include "project/undo.hpp"

#include "combos.hpp"
#include "heap.hpp"
#include "math.hpp"
#include "modal.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <unordered_map>

namespace tavik {

// --- edge profiles ------------------------------------------------------------------------------

EdgeProfile edge_trapezoid(double length, double ramp, double peak) {
    // The ramp is capped at half the length, so an edge shorter than two ramps becomes a triangle
    // that still reaches the full peak at its middle. With length 6, ramp 2 and peak 10 the pieces
    // are 0 to 2 rising, 2 to 4 flat and 4 to 6 falling; with length 4 the flat piece has no
    // length and is left out.
    const double h = std::min(ramp, length / 2);
    EdgeProfile out{{0.0, 0.0, h, peak}};
    if (length - 2 * h > 1e-9) out.push_back({h, peak, length - h, peak});
    out.push_back({length - h, peak, length, 0.0});
    return out;
}

// Gives one profile per edge, edge k running from point k to the next with the last closing the
// ring. An empty profile means the edge takes no load by design, which carry_to_edges tells apart
// from a loaded edge without a member.
std::vector<EdgeProfile> area_edge_profiles(std::span<const Vec3> pts, Distribution dist, double q) {
    const std::size_t n = pts.size();
    std::vector<EdgeProfile> prof(n);
    if (n < 3) return prof;
    std::vector<double> len(n);
    std::vector<Vec3> e(n);
    for (std::size_t k = 0; k < n; ++k) {
        const Vec3 d = pts[(k + 1) % n] - pts[k];
        len[k] = norm(d);
        e[k] = len[k] > 0 ? Vec3{d.x / len[k], d.y / len[k], d.z / len[k]} : Vec3{};
    }
    bool rect = n == 4;
    // The edge directions are unit vectors, so each dot product is the cosine of a corner; all
    // four must be within 0.001 of zero for the rectangle rules to apply.
    for (std::size_t k = 0; rect && k < 4; ++k) rect = std::abs(dot(e[k], e[(k + 1) % 4])) < 0.001;
    if (rect) {
        double s = std::min(len[0], len[1]);
        if (std::isnan(s)) s = len[0];
        // Half the short span leans on each loaded edge. With q = 5 on a 6 x 4 m panel, w is 10
        // kN/m: two-way gives 40 kN on each long edge and 20 kN on each short one, together the
        // 120 kN of 5 x 24 m².
        const double w = q * s / 2;
        if (dist == Distribution::TwoWay) {
            for (std::size_t k = 0; k < 4; ++k) prof[k] = edge_trapezoid(len[k], s / 2, w);
        } else if (std::abs(len[0] - len[1]) <= 1e-9) {  // a square spans between edges 0 and 2
            prof[0] = {{0.0, w, len[0], w}};
            prof[2] = {{0.0, w, len[2], w}};
        } else {
            // One way: the edges as long as the short side stay empty and the two long ones take w
            // evenly, 2 x 6 m x 10 kN/m = 120 kN in the same panel.
            for (std::size_t k = 0; k < 4; ++k)
                if (std::abs(len[k] - s) >= 1e-9) prof[k] = {{0.0, w, len[k], w}};
        }
        return prof;
    }
    // any other polygon: its total load spread evenly over the perimeter
    Vec3 sum{};
    double perimeter = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        const Vec3 c = cross(pts[k], pts[(k + 1) % n]);
        sum = {sum.x + c.x, sum.y + c.y, sum.z + c.z};
        perimeter += len[k];
    }
    // Half the length of the summed cross products is the area of a flat polygon, whichever way
    // round its points run. A 3-4-5 triangle with q = 2 has area 6 and perimeter 12, so each edge
    // takes 1 kN/m.
    const double w = q * 0.5 * norm(sum) / perimeter;
    for (std::size_t k = 0; k < n; ++k) prof[k] = {{0.0, w, len[k], w}};
    return prof;
}

// --- member grid --------------------------------------------------------------------------------

namespace {

constexpr std::size_t kMaxCells = 512;
constexpr double kGridPad = 1e-3;  // m, beyond the 1e-4 m line tolerance

std::uint64_t cell_key(std::int64_t ix, std::int64_t iy, std::int64_t iz) {
    // collisions only add candidates; the exact test follows
    std::uint64_t h = static_cast<std::uint64_t>(ix) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<std::uint64_t>(iy) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
    h ^= static_cast<std::uint64_t>(iz) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
    return h;
}

struct CellBox {
    std::int64_t lo[3], hi[3];
    bool ok = false;  // finite and small enough to enumerate
};

CellBox cell_box(const Vec3& a, const Vec3& b, double cell) {
    CellBox box;
    const double lo[3] = {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
    const double hi[3] = {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
    double count = 1.0;
    for (int d = 0; d < 3; ++d) {
        const double l = std::floor((lo[d] - kGridPad) / cell);
        const double h = std::floor((hi[d] + kGridPad) / cell);
        // Leaves with `ok` still false when a coordinate is not finite or too large, since casting
        // such a double to an integer has no defined result.
        if (!std::isfinite(l) || !std::isfinite(h) || std::abs(l) > 1e15 || std::abs(h) > 1e15) return box;
        box.lo[d] = static_cast<std::int64_t>(l);
        box.hi[d] = static_cast<std::int64_t>(h);
        count *= h - l + 1;
    }
    // The count is kept as a double so that a huge box cannot overflow it before this limit is
    // applied.
    box.ok = count <= static_cast<double>(kMaxCells);
    return box;
}

template <class F>
void for_cells(const CellBox& b, F&& f) {
    for (std::int64_t x = b.lo[0]; x <= b.hi[0]; ++x)
        for (std::int64_t y = b.lo[1]; y <= b.hi[1]; ++y)
            for (std::int64_t z = b.lo[2]; z <= b.hi[2]; ++z) f(cell_key(x, y, z));
}

}  // namespace

MemberGrid build_member_grid(const Project& p) {
    MemberGrid g;
    g.n_members = p.frames.size();
    double total = 0.0;
    std::size_t counted = 0;
    for (const PFrame& f : p.frames) {
        if (f.i >= p.joints.size() || f.j >= p.joints.size()) continue;
        const double l = norm(p.joints[f.j].pos - p.joints[f.i].pos);
        if (std::isfinite(l)) total += l, ++counted;
    }
    // The cell is the mean member length, but at least 0.1 m: members of 4 and 6 m give 5 m cells,
    // so a typical member enters few of them. With nothing to average it is 1 m.
    g.cell = std::max(counted ? total / static_cast<double>(counted) : 1.0, 0.1);
    for (std::size_t m = 0; m < p.frames.size(); ++m) {
        const PFrame& f = p.frames[m];
        if (f.i >= p.joints.size() || f.j >= p.joints.size()) continue;
        const CellBox box = cell_box(p.joints[f.i].pos, p.joints[f.j].pos, g.cell);
        if (!box.ok) {
            g.everywhere.push_back(m);
            continue;
        }
        for_cells(box, [&](std::uint64_t key) { g.entries.emplace_back(key, m); });
    }
    // member_candidates searches these entries by bisection and needs them ordered by key, then by
    // member.
    std::sort(g.entries.begin(), g.entries.end());
    return g;
}

void member_candidates(const MemberGrid& g, const Vec3& a, const Vec3& b, std::vector<std::size_t>& out) {
    out.clear();
    const CellBox box = cell_box(a, b, g.cell);
    if (!box.ok) {
        // An edge too large for the grid falls back to the whole member list, so the limit costs
        // time but loses no candidate.
        for (std::size_t m = 0; m < g.n_members; ++m) out.push_back(m);
        return;
    }
    out = g.everywhere;
    for_cells(box, [&](std::uint64_t key) {
        // Member 0 is the smallest second value, so the search lands on the first entry of this
        // key.
        auto it = std::lower_bound(g.entries.begin(), g.entries.end(), std::pair<std::uint64_t, std::size_t>{key, 0});
        for (; it != g.entries.end() && it->first == key; ++it) out.push_back(it->second);
    });
    // A member stands in several cells, so it can be found more than once; left in twice, it would
    // take the edge's load twice.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

// --- area loads to edges ------------------------------------------------------------------------

namespace {

// Carries the profiles to the members that lie along each edge; `candidates(k, out)` lists, in
// member order, the members that may lie along edge k.
template <class Candidates>
AreaEdgeLoads carry_to_edges(const Project& p, std::size_t area, double q, Candidates&& candidates) {
    AreaEdgeLoads out;
    const PArea& ar = p.areas[area];
    const std::size_t n = ar.joints.size();
    if (q == 0.0 || n < 3) return out;
    for (std::size_t j : ar.joints)
        if (j >= p.joints.size()) return out;  // refused by check_model_references
    std::vector<Vec3> pts(n);
    for (std::size_t k = 0; k < n; ++k) pts[k] = p.joints[ar.joints[k]].pos;
    const std::vector<EdgeProfile> prof = area_edge_profiles(pts, ar.dist, q);
    std::vector<std::size_t> cand;
    for (std::size_t k = 0; k < n; ++k) {
        const Vec3 pk = pts[k];
        const Vec3 d = pts[(k + 1) % n] - pk;
        const double lk = norm(d);
        const Vec3 ek = lk > 0 ? Vec3{d.x / lk, d.y / lk, d.z / lk} : Vec3{};
        double covered = 0.0;
        candidates(pk, pts[(k + 1) % n], cand);
        for (std::size_t m : cand) {
            const PFrame& f = p.frames[m];
            if (f.i >= p.joints.size() || f.j >= p.joints.size()) continue;
            const Vec3 pi = p.joints[f.i].pos, pj = p.joints[f.j].pos;
            // Both ends must lie on the edge's line, as the cross product with a unit vector is
            // the distance from it. The negated form also turns away distances that are not a
            // number.
            if (!(norm(cross(pi - pk, ek)) < k_joint_tol) || !(norm(cross(pj - pk, ek)) < k_joint_tol)) continue;
            const double ti = dot(pi - pk, ek), tj = dot(pj - pk, ek);
            const double lo = std::max(std::min(ti, tj), 0.0);
            const double hi = std::min(std::max(ti, tj), lk);
            if (!(hi > lo + 1e-9)) continue;
            for (const EdgeSegment& s : prof[k]) {
                const double a = std::max(s.x1, lo), b = std::min(s.x2, hi);
                if (!(a + 1e-9 < b)) continue;
                auto at = [&](double x) {
                    if (std::abs(s.x2 - s.x1) < 1e-12) return s.w1;
                    return s.w1 + (s.w2 - s.w1) * (x - s.x1) / (s.x2 - s.x1);
                };
                const double wa = at(a), wb = at(b);
                const double da = std::abs(a - ti), db = std::abs(b - ti);
                fea::DistributedLoad l{LoadDir::Gravity, da, db, wa, wb};
                // Distances are measured from the member's i end and must rise. If i lies at 6 m
                // and j at 0 on the edge, a piece from 0 to 2 m rising from 0 to 10 gives da = 6
                // and db = 4; swapped, it runs from 4 to 6 m with 10 falling to 0.
                if (db < da) l = {LoadDir::Gravity, db, da, wb, wa};  // member runs against the edge
                if (std::abs(l.wa) + std::abs(l.wb) > 0.0) out.loads.emplace_back(m, l);
            }
            covered += hi - lo;
        }
        // Only an edge that should carry load can lack support, and gaps up to 1 mm are ignored.
        if (!prof[k].empty() && covered < lk - 0.001) out.unsupported_length += lk - covered;
    }
    return out;
}

}  // namespace

AreaEdgeLoads area_load_to_edges(const Project& p, std::size_t area, double q) {
    return carry_to_edges(p, area, q, [&](const Vec3&, const Vec3&, std::vector<std::size_t>& c) {
        c.resize(p.frames.size());
        for (std::size_t m = 0; m < c.size(); ++m) c[m] = m;
    });
}

AreaEdgeLoads area_load_to_edges(const Project& p, const MemberGrid& grid, std::size_t area, double q) {
    return carry_to_edges(p, area, q, [&](const Vec3& a, const Vec3& b, std::vector<std::size_t>& c) {
        member_candidates(grid, a, b, c);
    });
}

}  // namespace tavik
