/*
 * Works out, for each end of each member, how far the neighbours at that joint push the member's
 * end back or let it run on. Roles and axes are gathered for the whole model first, because each
 * end is judged against the other members meeting there. Columns and other members then follow
 * separate rules.
 */
#include "project/end_offsets.hpp"

#include "base/format.hpp"
#include "project/edit_support.hpp"
#include "project/joint_index.hpp"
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

std::vector<std::pair<double, double>> member_end_offsets(const Project& p) {
    const std::size_t nf = p.frames.size();
    std::vector<std::pair<double, double>> out(nf, {0.0, 0.0});
    const auto at = frames_ending_at(p);
    std::vector<bool> column(nf);
    std::vector<Vec3> axis(nf);
    for (std::size_t f = 0; f < nf; ++f) {
        column[f] = frame_role(p, f) == Role::Column;
        axis[f] = unit_axis(p, f);
    }
    const Vec3 up{0.0, 0.0, 1.0};

    for (std::size_t f = 0; f < nf; ++f) {
        // Such a member keeps {0, 0}; its joint numbers must not be used as indices below.
        if (p.frames[f].i >= p.joints.size() || p.frames[f].j >= p.joints.size()) continue;
        const Vec3 u = axis[f];
        // Caps the setback at each end, so a 1.0 m beam loses at most 0.45 m twice and keeps 0.10
        // m.
        const double limit = 0.45 * frame_length(p, f);
        const auto offset_at = [&](std::size_t e, bool end_i) {
            std::vector<std::size_t> others;
            for (std::size_t g : at[e])
                if (g != f) others.push_back(g);
            const bool upper = end_i ? u.z < 0.0 : u.z > 0.0;
            if (!column[f]) {
                if (others.empty()) return 0.0;
                double h = 0.0;
                bool has_column = false;
                for (std::size_t c : others)
                    if (column[c]) {
                        has_column = true;
                        h = std::max(h, section_extent_along(p, c, u));
                    }
                // Columns take precedence: through members count only where no column meets the
                // joint.
                if (!has_column) {
                    // A girder running through the joint: two members in line with each
                    // other, both clearly across this one.
                    std::vector<std::size_t> across;
                    for (std::size_t q : others)
                        if (std::fabs(dot(axis[q], u)) < 0.9) across.push_back(q);
                    // The absolute value accepts axes drawn in opposite directions; 0.999 allows
                    // about 2.6 degrees between the pair.
                    for (std::size_t a = 0; a < across.size(); ++a)
                        for (std::size_t b = a + 1; b < across.size(); ++b)
                            if (std::fabs(dot(axis[across[a]], axis[across[b]])) >= 0.999)
                                h = std::max(h, section_extent_along(p, across[a], u));
                }
                return std::min(h, limit);
            }
            const double ze = p.joints[e].pos.z;
            for (std::size_t c : others)
                if (column[c]) {
                    // A column rising from this joint carries on the line, so this one ends at the
                    // joint without reaching beyond.
                    const std::size_t far = p.frames[c].i == e ? p.frames[c].j : p.frames[c].i;
                    if (p.joints[far].pos.z > ze + 1e-6) return 0.0;
                }
            if (!upper) return 0.0;
            // The largest vertical extent among the beams governs: 0.25 and 0.30 give -0.30, with
            // no cap by length.
            double h = 0.0;
            for (std::size_t b : others)
                if (!column[b]) h = std::max(h, section_extent_along(p, b, up));
            return -h;
        };
        out[f] = {offset_at(p.frames[f].i, true), offset_at(p.frames[f].j, false)};
    }
    return out;
}

}  // namespace tavik
