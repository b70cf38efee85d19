/*
 * Gathers candidate elevations from the defined levels, joints, members and areas into one list,
 * duplicates included, and leaves the merging to unique_levels at the end.
 */
#include "analysis/storeys.hpp"

#include "base/format.hpp"
#include "project/levels.hpp"
#include "project/member_queries.hpp"

#include <algorithm>

namespace tavik {

namespace {

bool joint_in(const Project& p, std::size_t j) { return j < p.joints.size(); }

}  // namespace

std::vector<double> storey_levels(const Project& p) {
    std::vector<double> z(p.level_defs.begin(), p.level_defs.end());
    // Without joints there is no lowest elevation to seed, so the defined levels alone are
    // returned, even if fewer than two.
    if (p.joints.empty()) return unique_levels(std::move(z));
    double lowest = p.joints.front().pos.z;
    for (const PJoint& j : p.joints) lowest = std::min(lowest, j.pos.z);
    z.push_back(lowest);
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const PFrame& fr = p.frames[f];
        if (fr.truss || !joint_in(p, fr.i) || !joint_in(p, fr.j) || !is_vertical(p, f).first) continue;
        // Either end may be the upper one: i at 3.0 and j at 0.0 gives 3.0.
        z.push_back(std::max(p.joints[fr.i].pos.z, p.joints[fr.j].pos.z));
    }
    for (const PArea& a : p.areas) {
        // all_of accepts an empty list, so emptiness is tested separately before front() is read.
        if (a.joints.empty() ||
            !std::all_of(a.joints.begin(), a.joints.end(), [&](std::size_t j) { return joint_in(p, j); }))
            continue;
        double lo = p.joints[a.joints.front()].pos.z, hi = lo;
        for (std::size_t j : a.joints) {
            lo = std::min(lo, p.joints[j].pos.z);
            hi = std::max(hi, p.joints[j].pos.z);
        }
        const bool floor = a.kind == AreaKind::Slab || a.kind == AreaKind::Deck;
        // A wall with a sloping top counts at its highest corner.
        if (a.kind == AreaKind::Wall || (floor && hi - lo < k_joint_tol)) z.push_back(hi);
    }
    std::vector<double> levels = unique_levels(std::move(z));
    // The fallback replaces the list instead of extending it.
    if (levels.size() < 2) return joint_elevations(p);
    return levels;
}

}  // namespace tavik
