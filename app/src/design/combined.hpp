// Combined footings: an isolated pair of overlapping spread footings becomes one rectangular
// footing under both columns, designed as a beam on uniform soil pressure (SNI 2847:2019
// §13.3.4, §22.5, §22.6), at least as deep as the supports' own footing data; a footing
// overlapping more than one other is flagged. The column dowels are checked by the detailing.
// Units: plan m, sections and bars mm, kN, kN·m, kPa.
#pragma once

#include "design/design.hpp"
#include "project/types.hpp"

#include <span>
#include <vector>

namespace tavik {

// Reads `d.foundations`, writes `d.combined_footings` and rewrites the notes and ratios of the
// footings it merges or flags. `at_joint` is the frames at each joint (the design pass's).
void combine_overlapping_footings(const Project& p, DesignResults& d,
                                  std::span<const std::vector<std::size_t>> at_joint);
void combine_overlapping_footings(const Project& p, DesignResults& d);

}  // namespace tavik
