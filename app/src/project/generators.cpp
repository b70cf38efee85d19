/*
 * Adds slabs, a mat foundation, grid beams and rigid end zones to a project in place, and reports
 * how much was added or changed. The slab, mat and beam generators read the grid lines first,
 * match them to joints at an elevation, and skip a place that is already taken. The slab and beam
 * generators use existing joints, while the mat adds joints where a cell corner has none. Rigid
 * zones work from the members meeting at each joint instead of the grid.
 */
#include "project/generators.hpp"

#include "base/format.hpp"
#include "project/edit_support.hpp"
#include "project/edits.hpp"
#include "project/joint_index.hpp"
#include "project/levels.hpp"
#include "project/member_queries.hpp"

#include "element.hpp"
#include "math.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace tavik {

namespace {

// Removes from x - a its part along b - a and measures the rest, so the line counts as endless in
// both directions. With a equal to b the division gives NaN, which fails a less-than test.
double point_line_distance(const Vec3& x, const Vec3& a, const Vec3& b) {
    const Vec3 e = b - a;
    const Vec3 w = x - a;
    const Vec3 perp = w - (dot(w, e) / dot(e, e)) * e;
    return norm(perp);
}

using JointPair = std::pair<std::size_t, std::size_t>;
struct JointPairHash {
    std::size_t operator()(const JointPair& k) const {
        return std::hash<std::size_t>()(k.first * 0x9E3779B97F4A7C15ull ^ k.second);
    }
};
// Puts the smaller index first, so a member drawn 7 to 3 and one drawn 3 to 7 give the same key
// (3, 7).
JointPair unordered_pair(std::size_t a, std::size_t b) { return {std::min(a, b), std::max(a, b)}; }

}  // namespace

// Tries each grid cell on each level above the lowest: the four corners must have joints, the four
// edges must be carried by members, and no area may already use those joints. Returns the number
// of areas added.
std::size_t auto_slabs(Project& p, std::size_t slab_type) {
    const GridLines g = grid_lines(p);
    const std::vector<double> levels = joint_elevations(p);
    if (g.x.size() < 2 || g.y.size() < 2) return 0;
    // Built once for the whole run. It stays valid because the loops below append areas and no
    // joints.
    const JointIndex grid(p.joints);

    // Corner sets are sorted so that the same panel matches whatever corner or direction it was
    // drawn from: 7, 3, 9, 4 becomes 3, 4, 7, 9.
    std::set<std::array<std::size_t, 4>> quads;
    for (const auto& a : p.areas)
        if (a.joints.size() == 4) {
            std::array<std::size_t, 4> q{a.joints[0], a.joints[1], a.joints[2], a.joints[3]};
            std::sort(q.begin(), q.end());
            quads.insert(q);
        }

    std::size_t added = 0;
    // Starting at 1 leaves out the lowest elevation. With one level or none the loop does not run.
    for (std::size_t lv = 1; lv < levels.size(); ++lv) {
        const double z = levels[lv];
        // Members that can lie on an edge at this level: both ends within 1e-4 m of z.
        std::vector<std::size_t> level_members;
        for (std::size_t f = 0; f < p.frames.size(); ++f) {
            const double zi = p.joints[p.frames[f].i].pos.z, zj = p.joints[p.frames[f].j].pos.z;
            if (std::fabs(zi - z) < 2e-4 && std::fabs(zj - z) < 2e-4) level_members.push_back(f);
        }
        // Adds up the fraction of edge a-b that each member along it covers. Two 3 m members on a
        // 6 m edge give 0.5 + 0.5 = 1 and pass; a single 5.9 m member gives 0.983 and fails.
        const auto carried = [&](const Vec3& a, const Vec3& b) {
            const Vec3 e = b - a;
            double sum = 0.0;
            for (std::size_t f : level_members) {
                const Vec3 pi = p.joints[p.frames[f].i].pos, pj = p.joints[p.frames[f].j].pos;
                // Written as a negated less-than so that a NaN distance also rejects the member.
                if (!(point_line_distance(pi, a, b) < k_joint_tol) || !(point_line_distance(pj, a, b) < k_joint_tol))
                    continue;
                // Clamping cuts off what reaches past the edge, so a long member counts just for
                // its part between a and b.
                const double ti = std::clamp(dot(pi - a, e) / dot(e, e), 0.0, 1.0);
                const double tj = std::clamp(dot(pj - a, e) / dot(e, e), 0.0, 1.0);
                sum += std::fabs(ti - tj);
            }
            return sum > 0.999;
        };
        for (std::size_t ix = 0; ix + 1 < g.x.size(); ++ix)
            for (std::size_t iy = 0; iy + 1 < g.y.size(); ++iy) {
                const Vec3 pa{g.x[ix], g.y[iy], z}, pb{g.x[ix + 1], g.y[iy], z};
                const Vec3 pc{g.x[ix + 1], g.y[iy + 1], z}, pd{g.x[ix], g.y[iy + 1], z};
                const auto a = grid.find(pa), b = grid.find(pb);
                const auto c = grid.find(pc), d = grid.find(pd);
                if (!a || !b || !c || !d) continue;
                if (!carried(pa, pb) || !carried(pb, pc) || !carried(pc, pd) || !carried(pd, pa)) continue;
                std::array<std::size_t, 4> q{*a, *b, *c, *d};
                std::sort(q.begin(), q.end());
                // The insert both tests and records the panel, so slabs added in this run block
                // duplicates as well.
                if (!quads.insert(q).second) continue;
                p.areas.push_back(floor_panel({*a, *b, *c, *d}, slab_type));
                ++added;
            }
    }
    return added;
}

std::vector<std::size_t> joints_on_line(const JointFilter& filter, const Project& p, LineKind kind, double coord,
                                        double z) {
    std::vector<std::size_t> out;
    for (std::size_t k = 0; k < p.joints.size(); ++k) {
        const Vec3& v = p.joints[k].pos;
        const double c = kind == LineKind::X ? v.x : v.y;
        if (near_001(v.z, z) && near_001(c, coord) && (!filter || filter(v))) out.push_back(k);
    }
    // On a line one of x and y is nearly constant, so the sum x + y orders by the other one and
    // serves both kinds. On the X line x = 6, joints at y = 0, 4, 8 get keys 6, 10, 14.
    std::stable_sort(out.begin(), out.end(), [&](std::size_t a, std::size_t b) {
        const Vec3 &pa = p.joints[a].pos, &pb = p.joints[b].pos;
        return pa.x + pa.y < pb.x + pb.y;
    });
    return out;
}

// One cell needs two lines in each direction. The same test guards create_raft_foundation, which
// reads the first elevation and would fail on an empty list.
RaftRefusal raft_refusal(const Project& p) {
    if (p.joints.empty()) return RaftRefusal::NoJoints;
    const GridLines g = grid_lines(p);
    if (g.x.size() < 2 || g.y.size() < 2) return RaftRefusal::NoGrid;
    return RaftRefusal::None;
}

RaftOutcome create_raft_foundation(Project& p) {
    RaftOutcome out;
    if (raft_refusal(p) != RaftRefusal::None) return out;
    const double z0 = joint_elevations(p).front();
    // Taken as a copy before joints are added, so corner joints created below cannot change the
    // grid being walked.
    const GridLines g = grid_lines(p);
    // The first concrete material is used, or index 0 when the project has none.
    std::size_t material = 0;
    for (std::size_t k = 0; k < p.materials.size(); ++k)
        if (p.materials[k].kind == MaterialKind::Concrete) {
            material = k;
            break;
        }
    // An allowable value of 100 gives 12000, while 10 is first raised to 25 and gives 3000.
    out.ks = 120.0 * std::max(p.design.qa_default, 25.0);
    // The name is the key for reuse: a second run finds the slab type by it instead of adding
    // another.
    const std::string name = "Pelat rakit " + std::to_string(static_cast<long long>(std::lround(k_raft_thickness_mm)));
    std::optional<std::size_t> type;
    for (std::size_t k = 0; k < p.slab_types.size(); ++k)
        if (p.slab_types[k].name == name) {
            type = k;
            p.slab_types[k].ks = std::max(p.slab_types[k].ks, 1.0);
            break;
        }
    if (!type) {
        SlabType st;
        st.name = name;
        st.material = material;
        st.thickness_mm = k_raft_thickness_mm;
        st.rebar_d = 19;
        st.rebar_s = 150;
        st.ks = out.ks;
        st.check_mode = false;
        st.kind = AreaKind::Slab;
        p.slab_types.push_back(st);
        type = p.slab_types.size() - 1;
    }
    out.slab_type = *type;
    std::vector<bool> corner;  // per joint: a corner of a mat cell
    for (std::size_t i = 0; i + 1 < g.x.size(); ++i)
        for (std::size_t j = 0; j + 1 < g.y.size(); ++j) {
            const std::size_t c[4] = {
                joint_at_or_add(p, g.x[i], g.y[j], z0), joint_at_or_add(p, g.x[i + 1], g.y[j], z0),
                joint_at_or_add(p, g.x[i + 1], g.y[j + 1], z0), joint_at_or_add(p, g.x[i], g.y[j + 1], z0)};
            // The calls above may have appended joints, so the marks must grow before they are
            // indexed.
            corner.resize(p.joints.size(), false);
            // Marked before the check for an existing area, so the corners of a cell that is
            // skipped still lose their supports below.
            for (std::size_t k : c) corner[k] = true;
            if (find_area_with_joints(p, c)) continue;
            PArea a;
            a.joints.assign(c, c + 4);
            a.slab = *type;
            a.kind = AreaKind::Slab;
            a.dist = Distribution::TwoWay;
            a.diaphragm = false;
            a.shell = true;
            p.areas.push_back(std::move(a));
            ++out.panels;
        }
    corner.resize(p.joints.size(), false);
    for (std::size_t k = 0; k < p.joints.size(); ++k) {
        PJoint& jt = p.joints[k];
        if (std::abs(jt.pos.z - z0) >= 1e-6) continue;
        // Joints without any restraint are passed over and count neither as released nor as kept.
        if (std::none_of(jt.restraint.begin(), jt.restraint.end(), [](bool b) { return b; })) continue;
        if (!corner[k]) {
            ++out.kept;
            continue;
        }
        jt.restraint = {};
        jt.foundation.reset();
        ++out.released;
    }
    return out;
}

// Gathers neighbouring joint pairs along the lines of both directions first, then adds a beam for
// each pair whose stretch is still free. A line with four accepted joints offers three pairs.
std::size_t add_grid_beams(Project& p, double z, std::size_t section, const JointFilter& filter) {
    const GridLines g = grid_lines(p);
    std::vector<JointPair> candidates;
    const auto collect = [&](LineKind kind, const std::vector<double>& lines) {
        for (double c : lines) {
            const auto js = joints_on_line(filter, p, kind, c, z);
            for (std::size_t k = 0; k + 1 < js.size(); ++k) candidates.emplace_back(js[k], js[k + 1]);
        }
    };
    collect(LineKind::X, g.x);
    collect(LineKind::Y, g.y);
    if (candidates.empty()) return 0;

    // Member midpoints and joined pairs, kept current as beams are added.
    std::vector<Vec3> mids;
    HashGrid grid(1.0);
    std::unordered_set<JointPair, JointPairHash> joined;
    std::vector<std::size_t> loose;  // midpoints outside the grid
    // The midpoint of frame f must land at mids[f], so this has to run once per frame in index
    // order, right after a new frame is appended.
    const auto add_member_info = [&](std::size_t f) {
        const Vec3 m = 0.5 * (p.joints[p.frames[f].i].pos + p.joints[p.frames[f].j].pos);
        mids.push_back(m);
        if (!grid.insert(f, m)) loose.push_back(f);
        joined.insert(unordered_pair(p.frames[f].i, p.frames[f].j));
    };
    for (std::size_t f = 0; f < p.frames.size(); ++f) add_member_info(f);

    std::size_t added = 0;
    for (const auto& [a, b] : candidates) {
        const Vec3 pa = p.joints[a].pos, pb = p.joints[b].pos;
        const Vec3 e = pb - pa;
        bool occupied = false;
        // A stretch is taken when a member's midpoint lies strictly between its ends and within
        // 0.001 of it. For a pair at 0 and 6, a member from 0 to 8 has its midpoint at 4, t =
        // 0.67, and blocks the beam.
        const auto test = [&](std::size_t f) {
            if (occupied) return;
            const Vec3& m = mids[f];
            const double t = dot(m - pa, e) / dot(e, e);
            if (t > 0.0 && t < 1.0 && dist(m, pa + t * e) < 0.001) occupied = true;
        };
        // The box is padded by 0.002, wider than the 0.001 test, so rounding does not hide a
        // midpoint that would pass.
        grid.query(pad(vmin(pa, pb), -0.002), pad(vmax(pa, pb), 0.002), test);
        for (std::size_t f : loose) test(f);
        if (occupied || a == b || joined.count(unordered_pair(a, b))) continue;
        p.frames.push_back(new_member(a, b, section, false));
        add_member_info(p.frames.size() - 1);
        ++added;
    }
    return added;
}

// Columns take their zones from beams and bracing at the joint, and beams and bracing take theirs
// from columns. No frame set means the whole project is processed.
std::size_t auto_rigid_zones(Project& p, double factor, const std::optional<IndexSet>& frames) {
    std::vector<Role> role(p.frames.size());
    for (std::size_t f = 0; f < p.frames.size(); ++f) role[f] = frame_role(p, f);
    const auto at = frames_ending_at(p);
    const auto is_col = [&](std::size_t f) { return role[f] == Role::Column; };
    const auto beam_like = [&](std::size_t f) { return role[f] == Role::Beam || role[f] == Role::Bracing; };

    std::size_t changed = 0;
    for (std::size_t m = 0; m < p.frames.size(); ++m) {
        if (frames && !frames->count(m)) continue;
        const double len = frame_length(p, m);
        // The negated comparison skips a NaN length as well as a very short member, before its
        // axis is needed.
        if (!(len >= 1e-6) || p.frames[m].truss) continue;
        const Vec3 e = unit_axis(p, m);
        // At most 40% of the length per end, so at least a fifth stays flexible: a 5 m member gets
        // no more than 2 m at each end.
        const double cap = 0.4 * len;
        // Takes the largest extent among the qualifying members, not their sum. With none the
        // result is 0, which clears a zone set earlier.
        const auto zone = [&](std::size_t joint) {
            double t = 0.0;
            for (std::size_t n : at[joint]) {
                if (n == m) continue;
                if (!((is_col(m) && beam_like(n)) || (beam_like(m) && is_col(n)))) continue;
                t = std::max(t, section_extent_along(p, n, e));
            }
            return std::min(t * factor, cap);
        };
        const double ri = zone(p.frames[m].i), rj = zone(p.frames[m].j);
        PFrame& f = p.frames[m];
        // Differences up to 1e-9 are treated as rounding, so a repeated run with the same input
        // reports no changes.
        if (std::fabs(ri - f.rigid_i) > 1e-9 || std::fabs(rj - f.rigid_j) > 1e-9) {
            f.rigid_i = ri;
            f.rigid_j = rj;
            ++changed;
        }
    }
    return changed;
}

}  // namespace tavik
