// Where a member stops short of its joints or reaches beyond them. Units: m.
#pragma once

#include "project/types.hpp"

#include <utility>
#include <vector>

namespace tavik {

// Per frame (at end i, at end j), m: positive where the member stops short of the joint
// (a beam at a column face), negative where it reaches beyond (a top column).
std::vector<std::pair<double, double>> member_end_offsets(const Project& p);
inline std::vector<std::pair<double, double>> member_end_setbacks(const Project& p) { return member_end_offsets(p); }

}  // namespace tavik
