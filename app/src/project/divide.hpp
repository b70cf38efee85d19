// Dividing members, splitting them where they cross, and merging joints that nearly coincide.
// Units: m.
#pragma once

#include "project/types.hpp"

#include <cstddef>
#include <vector>

namespace tavik {

// Cuts a member at the fractions (from end i, in order) reusing joints within 1e-4 m; a cut
// that lands on a joint already in the chain is skipped. Returns the pieces from end i to
// end j, the member itself first; loads and group memberships go with the pieces.
std::vector<std::size_t> divide_frame(Project& p, std::size_t frame, const std::vector<double>& fractions);

// Divides members where they cross one another or pass through a joint; returns the number
// of members added.
std::size_t split_frames_at_crossings(Project& p);

struct MergeResult {
    std::size_t merged = 0;          // joints merged away
    std::size_t frames_dropped = 0;  // members that became zero-length or doubled
    std::size_t loads_dropped = 0;   // member loads that went with them
};
// Joins joints closer than `tol` (m) into the first of them in x order.
MergeResult merge_joints(Project& p, double tol);

}  // namespace tavik
