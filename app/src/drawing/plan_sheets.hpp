// The plan sheets of the set: the foundation plan at the base level (footings, pile caps and
// combined footings with their type list, tie beams, pedestal columns) and one beam and column
// plan per level above it (hatched columns and walls with their openings, beams hidden under a
// slab, member and slab labels, the level mark and its note).
#pragma once

#include "design/design_results.hpp"
#include "drawing/drawings.hpp"

#include <cstddef>
#include <string>
#include <vector>

namespace tavik {

// One footing type of the foundation plan: the first footing of its kind and sizes. A spread
// footing and a pile cap are never one type.
struct FootingType {
    bool pile_cap = false;
    double b = 0.0, l = 0.0, h = 0.0, bar_d = 0.0, bar_s = 0.0;  // mm
    std::size_t first = 0;  // index of its first footing in the design results
};

// The footing types of the drawn footings (those not under a combined footing), in order, and
// each drawn footing's 1-based type number (0 for a footing not drawn).
struct FootingTypes {
    std::vector<FootingType> types;
    std::vector<std::size_t> number;  // per footing design
};
FootingTypes footing_types(const DesignResults& d);
// The type list's line of a type.
std::string footing_type_line(const Project& p, const DesignResults& d, const FootingTypes& t, std::size_t type);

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
