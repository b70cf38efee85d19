#include "project/area_edits.hpp"

#include "base/format.hpp"
#include "project/edits.hpp"
#include "project/levels.hpp"
#include "project/member_queries.hpp"
#include "project/undo.hpp"

#include "math.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

namespace tavik {

// ================================================================ panels along frames

namespace {

constexpr double k_edge_param = 0.001;  // a frame end strictly inside an edge
constexpr double k_same_param = 0.001;  // the two ends at the same relative position

// The parameter of P on the edge S→T when P lies on it strictly inside.
std::optional<double> on_edge(const Vec3& pt, const Vec3& s, const Vec3& t) {
    const Vec3 d = t - s;
    const double dd = fea::dot(d, d);
    if (!(dd > 0.0)) return std::nullopt;
    const double u = fea::dot(pt - s, d) / dd;
    if (!(u > k_edge_param && u < 1.0 - k_edge_param)) return std::nullopt;
    if (!(fea::norm(pt - (s + u * d)) < k_joint_tol)) return std::nullopt;
    return u;
}

struct PanelCut {
    int pass = 0;    // 0: across edges c0c1 and c3c2; 1: across c1c2 and c0c3
    double t = 0.0;  // on both edges
};

// The two edges a cut of `pass` runs across, each from its start corner to its end corner.
struct CutEdges {
    Vec3 s1, t1, s2, t2;
};

CutEdges cut_edges(const std::array<Vec3, 4>& c, int pass) {
    return pass == 0 ? CutEdges{c[0], c[1], c[3], c[2]} : CutEdges{c[1], c[2], c[0], c[3]};
}

std::optional<PanelCut> cut_of(const std::array<Vec3, 4>& c, const Vec3& a, const Vec3& b, int pass) {
    const CutEdges e = cut_edges(c, pass);
    const auto ta = on_edge(a, e.s1, e.t1), tb = on_edge(b, e.s2, e.t2);
    if (ta && tb && std::fabs(*ta - *tb) < k_same_param) return PanelCut{pass, *ta};
    const auto tb1 = on_edge(b, e.s1, e.t1), ta2 = on_edge(a, e.s2, e.t2);
    if (tb1 && ta2 && std::fabs(*tb1 - *ta2) < k_same_param) return PanelCut{pass, *tb1};
    return std::nullopt;
}

// An opening's rectangle in the bilinear parameters of its area: u along c0→c1, v along c0→c3.
struct ParamRect {
    double u0, u1, v0, v1;
};

// The rectangle's parameter range along the edges a cut of `pass` runs across.
std::pair<double, double> range_along_cut(const ParamRect& r, int pass) {
    return pass == 0 ? std::pair{r.u0, r.u1} : std::pair{r.v0, r.v1};
}

// One half of a split area: its parameters (u', v') from the parent's (u, v), and its side
// lengths along its own first and fourth corners.
struct Half {
    bool swap;              // u' follows v and v' follows u (pass 1)
    double off_a, scale_a;  // u' = (first − off_a) / scale_a
    bool flip_b;            // v' = 1 − second (pass 1), else v' = second
    double l01, l03;        // m
};

Opening rebased(const ParamRect& r, const Half& h, const Opening& o) {
    const double a0 = h.swap ? r.v0 : r.u0, a1 = h.swap ? r.v1 : r.u1;
    const double b0 = h.swap ? r.u0 : r.v0, b1 = h.swap ? r.u1 : r.v1;
    const double ua = (a0 - h.off_a) / h.scale_a, ub = (a1 - h.off_a) / h.scale_a;
    const double va = h.flip_b ? 1.0 - b1 : b0, vb = h.flip_b ? 1.0 - b0 : b1;
    Opening out = o;
    out.x = ua * h.l01;
    out.w = (ub - ua) * h.l01;
    out.sill = va * h.l03;
    out.h = (vb - va) * h.l03;
    return out;
}

}  // namespace

PanelSplit split_panels_along_frames(Project& p) {
    PanelSplit out;
    const auto pos = [&](std::size_t j) { return j < p.joints.size() ? p.joints[j].pos : Vec3{}; };
    for (std::size_t i = 0; i < p.areas.size();) {
        const PArea area = clone_area(p.areas[i]);
        const bool corners_ok =
            area.joints.size() == 4 &&
            std::all_of(area.joints.begin(), area.joints.end(), [&](std::size_t j) { return j < p.joints.size(); });
        if (!corners_ok) {
            ++i;
            continue;
        }
        const std::array<std::size_t, 4> aj{area.joints[0], area.joints[1], area.joints[2], area.joints[3]};
        const std::array<Vec3, 4> c{pos(aj[0]), pos(aj[1]), pos(aj[2]), pos(aj[3])};
        const double l01 = fea::norm(c[1] - c[0]), l03 = fea::norm(c[3] - c[0]), l12 = fea::norm(c[2] - c[1]);
        std::vector<ParamRect> rects;
        for (const Opening& o : area.openings)
            rects.push_back(l01 > 0.0 && l03 > 0.0
                                ? ParamRect{o.x / l01, (o.x + o.w) / l01, o.sill / l03, (o.sill + o.h) / l03}
                                : ParamRect{0, 0, 0, 0});
        std::optional<PanelCut> cut;
        bool straddled = false;
        for (const PFrame& f : p.frames) {
            if (f.i >= p.joints.size() || f.j >= p.joints.size()) continue;
            for (int pass = 0; pass < 2 && !cut; ++pass) {
                const auto m = cut_of(c, pos(f.i), pos(f.j), pass);
                if (!m) continue;
                // an opening across the cut would be lost by either half
                const bool across = std::any_of(rects.begin(), rects.end(), [&](const ParamRect& r) {
                    const auto [lo, hi] = range_along_cut(r, m->pass);
                    return lo < m->t - 1e-9 && hi > m->t + 1e-9;
                });
                if (across)
                    straddled = true;
                else
                    cut = m;
            }
            if (cut) break;
        }
        if (!cut) {
            if (straddled) out.straddled.push_back(i);
            ++i;
            continue;
        }
        const double t = cut->t;
        const CutEdges e = cut_edges(c, cut->pass);
        const Vec3 p1 = e.s1 + t * (e.t1 - e.s1), p2 = e.s2 + t * (e.t2 - e.s2);
        const std::size_t j1 = joint_at_or_add_v(p, p1);
        const std::size_t j2 = joint_at_or_add_v(p, p2);
        const double cut_len = fea::norm(p2 - p1);
        PArea kept = area, added = area;
        kept.openings.clear();
        added.openings.clear();
        // the halves' parameters: pass 0 [a0 P1 P2 a3] and [P1 a1 a2 P2] split u at t;
        // pass 1 [a1 P1 P2 a0] and [P1 a2 a3 P2] split v at t, their first edges running along v
        Half hk{}, ha{};
        if (cut->pass == 0) {
            kept.joints = {aj[0], j1, j2, aj[3]};
            added.joints = {j1, aj[1], aj[2], j2};
            hk = {false, 0.0, t, false, t * l01, l03};
            ha = {false, t, 1.0 - t, false, (1.0 - t) * l01, cut_len};
        } else {
            kept.joints = {aj[1], j1, j2, aj[0]};
            added.joints = {j1, aj[2], aj[3], j2};
            hk = {true, 0.0, t, true, t * l12, l01};
            ha = {true, t, 1.0 - t, true, (1.0 - t) * l12, cut_len};
        }
        for (std::size_t k = 0; k < area.openings.size(); ++k) {
            const ParamRect& r = rects[k];
            if (range_along_cut(r, cut->pass).second <= t + 1e-9)
                kept.openings.push_back(rebased(r, hk, area.openings[k]));
            else
                added.openings.push_back(rebased(r, ha, area.openings[k]));
        }
        p.areas[i] = std::move(kept);
        p.areas.push_back(std::move(added));
        const std::size_t new_index = p.areas.size() - 1;
        for (PCase& pc : p.cases) {
            const std::size_t n = pc.area_loads.size();
            for (std::size_t k = 0; k < n; ++k)
                if (pc.area_loads[k].area == i) {
                    AreaLoad copy = pc.area_loads[k];
                    copy.area = new_index;
                    pc.area_loads.push_back(copy);
                }
        }
        ++out.splits;  // area i is examined again with its new corners
    }
    std::sort(out.straddled.begin(), out.straddled.end());
    out.straddled.erase(std::unique(out.straddled.begin(), out.straddled.end()), out.straddled.end());
    return out;
}

// ================================================================ slabs to shells

std::uint32_t slabs_to_shell(Project& p, const IndexSet& areas) {
    std::vector<std::size_t> targets;
    if (!areas.empty()) {
        for (const std::size_t a : areas)
            if (a < p.areas.size()) targets.push_back(a);
    } else {
        for (std::size_t a = 0; a < p.areas.size(); ++a) targets.push_back(a);
    }
    std::uint32_t n = 0;
    for (const std::size_t a : targets) {
        PArea& area = p.areas[a];
        if ((area.kind == AreaKind::Slab || area.kind == AreaKind::Deck) && area.joints.size() == 4) {
            area.shell = true;
            ++n;
        }
    }
    return n;
}

// ================================================================ walls under beams

namespace {

// The first concrete material; the Define dialog's default concrete is added when there is none,
// so that a wall is never designed with a steel or timber strength as fc'.
std::size_t concrete_material(Project& p, const Material& default_concrete) {
    for (std::size_t m = 0; m < p.materials.size(); ++m)
        if (p.materials[m].kind == MaterialKind::Concrete) return m;
    p.materials.push_back(default_concrete);
    return p.materials.size() - 1;
}

std::size_t wall_slab_type(Project& p, const Material& default_concrete) {
    for (std::size_t s = 0; s < p.slab_types.size(); ++s)
        if (p.slab_types[s].kind == AreaKind::Wall) return s;
    SlabType t;
    t.name = "Dinding beton 250";
    t.material = concrete_material(p, default_concrete);
    t.thickness_mm = 250.0;
    t.kind = AreaKind::Wall;
    t.rebar_d = 13.0;
    t.rebar_s = 200.0;
    p.slab_types.push_back(t);
    return p.slab_types.size() - 1;
}

}  // namespace

std::vector<std::size_t> wall_beams(const Project& p, const IndexSet& frames) {
    std::vector<std::size_t> beams;
    for (const std::size_t f : frames)  // ordered by frame index
        if (f < p.frames.size() && p.frames[f].i < p.joints.size() && p.frames[f].j < p.joints.size() &&
            !is_vertical(p, f).first)
            beams.push_back(f);
    return beams;
}

std::size_t add_walls_under_beams(Project& p, const std::vector<std::size_t>& beams, const Material& default_concrete) {
    const std::size_t wall_type = wall_slab_type(p, default_concrete);
    const std::vector<double> levels = joint_elevations(p);
    std::size_t made = 0;
    for (const std::size_t f : beams) {
        const std::size_t ji = p.frames[f].i, jj = p.frames[f].j;
        const Vec3 top_i = p.joints[ji].pos, top_j = p.joints[jj].pos;
        const double zlim = std::min(top_i.z, top_j.z) - 1e-6;
        const auto below = std::lower_bound(levels.begin(), levels.end(), zlim);  // first level ≥ zlim
        if (below == levels.begin()) continue;                                    // no level below this beam
        const double bottom = *(below - 1);
        const std::size_t bi = joint_at_or_add(p, top_i.x, top_i.y, bottom);
        const std::size_t bj = joint_at_or_add(p, top_j.x, top_j.y, bottom);
        if (bi == bj) continue;  // a member of no plan length spans no wall
        const std::array<std::size_t, 4> corners = {bi, bj, jj, ji};
        // Running the action again would lay a coincident second wall.
        if (find_area_with_joints(p, corners)) continue;
        PArea a;
        a.joints.assign(corners.begin(), corners.end());
        a.slab = wall_type;
        a.kind = AreaKind::Wall;
        a.dist = Distribution::TwoWay;
        a.diaphragm = false;
        a.shell = true;
        p.areas.push_back(std::move(a));
        ++made;
    }
    return made;
}

}  // namespace tavik
