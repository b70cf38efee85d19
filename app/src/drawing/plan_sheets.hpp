// The plan sheets of the set: the foundation plan at the base level (footings, pile caps and
// combined footings with their type list, tie beams, pedestal columns) and one beam and column
// plan per level above it (hatched columns and walls with their openings, beams hidden under a
// slab, member and slab labels, the level mark and its note).
#pragma once

#include "design/design_results.hpp"
#include "detailing/footing_detail.hpp"
#include "drawing/drawings.hpp"

#include <cstddef>
#include <string>
#include <vector>

namespace tavik {

// The type list's line of a footing or pile-cap type of the detailing record.
std::string footing_type_line(const Project& p, const DesignResults& d, const FootingType& type);
// The levels of a footing as the plan's table gives them (m): top, founding, the soil over it.
std::string footing_levels_text(double z_top, double z_bottom, double soil_depth);

// A gap of a wall, m from its first bottom point, and whether it is a door (no sill).
struct WallGap {
    double start = 0.0, end = 0.0;
    bool door = false;
};
// The gaps of a wall's openings along its base of length L, mirrored when its first joint is not
// the base's first point, clipped to [0, L] and sorted by their start.
std::vector<WallGap> wall_gaps(const PArea& wall, double length, bool mirrored);

void draw_foundation_plan(DrawingBuild& b);
void draw_level_plans(DrawingBuild& b);

}  // namespace tavik
