// Soil pressure under a raft modelled as shells on vertical Winkler springs: the peak pressure
// ks·settlement over the service sets against the allowable bearing pressure, the largest
// settlement and the joints that lift off. Units: kN/m³, kPa, mm.
#pragma once

#include "analysis/analysis_output.hpp"
#include "design/design.hpp"
#include "project/types.hpp"

#include <optional>

namespace tavik {

// None when the model has no raft (no subgrade modulus on shell or wall areas, or no springs).
std::optional<RaftCheck> check_raft(const Project& p, const AnalysisOutput& o);

}  // namespace tavik
