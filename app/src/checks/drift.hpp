// The storey drift table of SNI 1726:2019: design storey drift Δ = Cd·δxe/Ie (§7.8.6) against the
// allowable drift Δa of Tabel 20 (§7.12.1), divided by ρ for special moment frames at seismic
// design category D and above. Reads the seismic result sets only. Units: m in, mm out.
#pragma once

#include "design/design.hpp"
#include "project/types.hpp"

#include <span>
#include <vector>

namespace tavik {

// The storey levels of the project, ascending and merged within 1e-4 m: the defined levels, the
// lowest joint elevation, the tops of columns (vertical, non-truss members), flat slab and deck
// floors and the tops of walls. Truss apexes, brace crossings and other joints between storeys
// are no levels. Every joint elevation when this finds fewer than two levels.
std::vector<double> storey_levels(const Project& p);

// Rows of "EX", "EY", "RSX", "RSY" (those present, in that order), each by ascending level
// above the lowest; empty without seismic result sets or with a single level.
std::vector<DriftRow> storey_drift_rows(const Project& p, std::span<const fea::ResultSet> sets);

}  // namespace tavik
