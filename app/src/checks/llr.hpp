// Live-load reduction of columns (SNI 1727:2020 §4.7): a factor per column from the floor area
// it carries, applied to the live-load share of every design set in the column's station forces
// and in the reaction of the supported joint below it. The analysis results are never changed:
// the reduced sets are copies owned by the caller. Units: m², kN/m², kN, kN·m.
#pragma once

#include "analysis/analysis_output.hpp"
#include "project/types.hpp"

#include <span>
#include <vector>

namespace tavik {

struct LiveReduction {
    std::vector<double> frame_factor;  // per project frame, 1.0 unless a reduced column
    std::vector<double> joint_factor;  // per project joint, 1.0 unless a supported joint under one
    bool heavy = false;                // some live area load above 4.79 kN/m²
};

// The factors of §4.7.2–§4.7.4 with K_LL = 4 for every column.
LiveReduction live_reduction_factors(const Project& p);

// Reduced copies of `sets`, one per set and in the same order.
std::vector<fea::ResultSet> reduce_live_load(const Project& p, const AnalysisOutput& o,
                                             std::span<const fea::ResultSet* const> sets);

}  // namespace tavik
