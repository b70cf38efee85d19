// Steel connections of the design run: shear tabs, four-bolt extended end plates, column base
// plates, gussets and the seismic steel checks. Units: mm, kN, kN·m.
#pragma once

#include "design/design.hpp"
#include "project/types.hpp"

#include <span>

namespace tavik {

// Not yet designed in this version: every list is empty.
ConnectionResults design_steel_connections(const Project& p, std::span<const fea::ResultSet* const> sets);

}  // namespace tavik
