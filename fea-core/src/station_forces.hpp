// Station forces of one member from its end displacements alone, written into the caller's
// buffer: for the loops over modes, which would otherwise make a list per member and mode.
// Units: kN, m.
#pragma once

#include "solver.hpp"

#include <cstddef>
#include <span>

namespace fea {

// member_station_forces(sol, k, di, dj) into `out`, which holds sol.stations[k].size() records.
void member_station_forces_into(const LinearSolution& sol, std::size_t k, const Six& di, const Six& dj,
                                std::span<Six> out);

}  // namespace fea
