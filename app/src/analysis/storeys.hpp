// Storey levels: the floors of the building that the lateral forces, the storey shears, the
// drift rows and the irregularity checks work on, from the project alone. Units: m.
#pragma once

#include "project/types.hpp"

#include <vector>

namespace tavik {

// The storey levels of the project, ascending and merged within 1e-4 m: the defined levels, the
// lowest joint elevation, the tops of columns (vertical, non-truss members), flat slab and deck
// floors and the tops of walls. Truss apexes, brace crossings, the joints of a wall's or column's
// mesh and other joints between storeys are no levels. Every joint elevation when this finds
// fewer than two levels.
std::vector<double> storey_levels(const Project& p);

}  // namespace tavik
