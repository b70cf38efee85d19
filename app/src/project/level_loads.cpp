/*
 * Two separate studies of a project: which members carry a column or wall that stops above the
 * ground, and how much gravity load a case puts on each level. The first classifies vertical
 * frames and walls by their lower and upper ends, then examines each foot for something beneath
 * it. The second finds a level row for each load or weight, adds it to that row's column, and sums
 * the columns last.
 */
#include "project/level_loads.hpp"

#include "base/format.hpp"
#include "project/edit_support.hpp"
#include "project/joint_index.hpp"
#include "project/levels.hpp"
#include "project/library.hpp"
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

std::vector<bool> discontinuity_supports(const Project& p) {
    const std::size_t nf = p.frames.size();
    std::vector<bool> flags(nf, false);
    if (nf == 0) return flags;
    const auto z = [&](std::size_t j) { return p.joints[j].pos.z; };

    // 1. Vertical frames and their lower and upper ends.
    std::vector<bool> vertical(nf);
    std::vector<std::size_t> lower(nf), upper(nf);
    std::vector<bool> is_upper_end(p.joints.size(), false);
    std::vector<std::vector<std::size_t>> vertical_below(p.joints.size());  // by upper end
    for (std::size_t f = 0; f < nf; ++f) {
        const PFrame& fr = p.frames[f];
        vertical[f] = is_vertical(p, f).first;  // false for a frame with an end outside the list
        if (!vertical[f]) continue;
        // When both ends have the same z, i is taken as the lower end.
        const bool down = z(fr.j) < z(fr.i);
        lower[f] = down ? fr.j : fr.i;
        upper[f] = down ? fr.i : fr.j;
        is_upper_end[upper[f]] = true;
        vertical_below[upper[f]].push_back(f);
    }

    // 2. Candidates: feet of columns, bottom joints of walls.
    std::vector<std::size_t> cand;
    // Truss verticals are no candidates themselves, yet they were recorded above as upper ends and
    // so still count as support for what stands on them.
    for (std::size_t f = 0; f < nf; ++f)
        if (vertical[f] && !p.frames[f].truss) cand.push_back(lower[f]);
    // Infinity lets the first valid joint set the minimum. A wall without valid joints keeps it
    // and adds no candidates.
    std::vector<double> wall_low(p.areas.size(), std::numeric_limits<double>::infinity());
    std::vector<std::vector<std::size_t>> walls_at(p.joints.size());
    for (std::size_t a = 0; a < p.areas.size(); ++a) {
        if (p.areas[a].kind != AreaKind::Wall) continue;
        for (std::size_t j : p.areas[a].joints) {
            if (j >= p.joints.size()) continue;
            wall_low[a] = std::min(wall_low[a], z(j));
            walls_at[j].push_back(a);
        }
        // Needs a second pass because the lowest z is known only after the whole wall is read. A
        // wall with joints at 3, 3, 6, 6 offers the two at 3.
        for (std::size_t j : p.areas[a].joints)
            if (j < p.joints.size() && std::fabs(z(j) - wall_low[a]) <= 1e-6) cand.push_back(j);
    }
    // A joint shared by a column and several walls is examined once.
    std::sort(cand.begin(), cand.end());
    cand.erase(std::unique(cand.begin(), cand.end()), cand.end());

    // 3.–4. Unsupported candidates flag the beams they stop on and the columns under those.
    const auto at = frames_ending_at(p);
    for (std::size_t c : cand) {
        const PJoint& j = p.joints[c];
        // A vertical restraint or vertical spring means the foot stands on a support.
        if (j.restraint[2] || j.spring[2] > 0.0) continue;
        // A vertical member arriving from below carries the load on, so nothing is discontinued
        // here.
        if (is_upper_end[c]) continue;
        const bool wall_below = std::any_of(walls_at[c].begin(), walls_at[c].end(),
                                            [&](std::size_t a) { return wall_low[a] < z(c) - 1e-6; });
        if (wall_below) continue;
        // For a column stopping at joint 4 on a beam from 4 to 9, this flags the beam and the
        // vertical members whose upper end is joint 9.
        for (std::size_t b : at[c]) {
            if (vertical[b]) continue;
            flags[b] = true;
            const std::size_t o = p.frames[b].i == c ? p.frames[b].j : p.frames[b].i;
            for (std::size_t v : vertical_below[o]) flags[v] = true;
        }
    }
    return flags;
}

std::vector<LevelLoadRow> level_load_summary(const Project& p, const PCase& c) {
    const std::vector<double> levels = joint_elevations(p);
    std::vector<LevelLoadRow> rows(std::max<std::size_t>(levels.size(), 1));
    // Searches a window of 2e-4 and then applies the joint tolerance. A height that matches no
    // level goes to the first row: a sloping slab with mean height 3.5 between levels 3 and 4 is
    // counted there.
    const auto row_at = [&](double z) -> LevelLoadRow& {
        auto it = std::lower_bound(levels.begin(), levels.end(), z - 2e-4);
        for (; it != levels.end() && *it <= z + 2e-4; ++it)
            if (std::fabs(*it - z) < k_joint_tol) return rows[std::size_t(it - levels.begin())];
        return rows[0];
    };
    // areas and members naming a joint past the list are broken records: they carry nothing
    const auto area_ok = [&](std::size_t a) {
        const auto& js = p.areas[a].joints;
        return std::all_of(js.begin(), js.end(), [&](std::size_t j) { return j < p.joints.size(); });
    };
    const auto frame_ok = [&](const PFrame& f) { return f.i < p.joints.size() && f.j < p.joints.size(); };
    const auto mean_z = [&](const PArea& a) {
        if (a.joints.empty()) return 0.0;
        double s = 0.0;
        for (std::size_t j : a.joints) s += p.joints[j].pos.z;
        return s / double(a.joints.size());
    };
    // A member belongs to the level of its higher end, so a column from 0 to 3 is counted at 3.
    const auto top_z = [&](const PFrame& f) { return std::max(p.joints[f.i].pos.z, p.joints[f.j].pos.z); };

    for (const AreaLoad& l : c.area_loads)
        if (l.area < p.areas.size() && area_ok(l.area))
            row_at(mean_z(p.areas[l.area])).area_load += area_of(p, l.area) * l.value;

    for (const FrameLoadEntry& l : c.frame_loads) {
        if (l.frame >= p.frames.size() || !frame_ok(p.frames[l.frame])) continue;
        const double len = frame_length(p, l.frame);
        double v = 0.0;
        if (const auto* pt = std::get_if<PointLoad>(&l.load)) {
            if (pt->dir != LoadDir::Gravity) continue;
            v = pt->p;
        } else {
            const auto& d = std::get<DistributedLoad>(l.load);
            if (d.dir != LoadDir::Gravity) continue;
            // An end b that is zero, negative or not short of the member's end means the load runs
            // to the end. With length 6, a = 1, b = 0 and intensities 10 and 20, the load is 5 *
            // 30 / 2 = 75 kN.
            const double e = d.b > 0.0 && d.b < len ? d.b : len;
            v = std::max(e - d.a, 0.0) * (d.wa + d.wb) / 2.0;
        }
        row_at(top_z(p.frames[l.frame])).frame_load += v;
    }

    // The sign is turned because the row counts downward as positive: a value of -12 adds 12.
    for (const JointLoad& l : c.joint_loads)
        if (l.joint < p.joints.size()) row_at(p.joints[l.joint].pos.z).joint_load -= l.values[2];

    const double g = c.self_weight;
    if (g > 0.0) {
        for (std::size_t f = 0; f < p.frames.size(); ++f) {
            const PFrame& fr = p.frames[f];
            if (fr.section >= p.sections.size() || !frame_ok(fr)) continue;
            const FrameSection& s = p.sections[fr.section];
            // A frame whose material index is out of range weighs nothing, whereas a slab in the
            // same state is weighed at 24 below.
            const double gamma =
                s.material < p.materials.size() ? analysis_material(p.materials[s.material]).unit_weight : 0.0;
            row_at(top_z(fr)).weight += gamma * g * section_props(s).a * frame_length(p, f);
        }
        // With no slab types there is no thickness to weigh.
        if (!p.slab_types.empty())
            for (std::size_t a = 0; a < p.areas.size(); ++a) {
                if (!area_ok(a)) continue;
                // A slab index past the list is read as the last type.
                const SlabType& st = p.slab_types[std::min(p.areas[a].slab, p.slab_types.size() - 1)];
                const double gamma =
                    st.material < p.materials.size() ? analysis_material(p.materials[st.material]).unit_weight : 24.0;
                // The factor 0.001 turns mm into m: at 24, 120 mm and a self-weight factor of 1, a
                // 20 m² slab adds 57.6 kN.
                row_at(mean_z(p.areas[a])).weight += gamma * st.thickness_mm * g * 0.001 * area_of(p, a);
            }
    }
    for (auto& r : rows) r.total = r.weight + r.area_load + r.frame_load + r.joint_load;
    return rows;
}

}  // namespace tavik
