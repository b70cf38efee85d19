// Live-load reduction of columns (SNI 1727:2020 §4.7): a factor per column from the floor area
// it carries, applied to the live-load share of every design set in the column's station forces
// and in the reaction of the supported joint below it. The analysis results are never changed:
// a set that the reduction changes gets a patch holding only its reduced column stations and
// reactions, every other set is used as it is.
// Units: m², kN/m², kN, kN·m.
#pragma once

#include "analysis/analysis_output.hpp"
#include "design/design_set.hpp"
#include "project/types.hpp"

#include <memory>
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

struct ReducedSets {
    std::vector<DesignSet> sets;        // one per input set, in its order; patched when reduced
    std::unique_ptr<PatchSlots> slots;  // the reduced columns and joints; stays put when moved
    std::vector<SetPatch> patches;      // one per reduced set; never grown after filling
};

ReducedSets reduce_live_load(const Project& p, const AnalysisOutput& o, std::span<const fea::ResultSet* const> sets);

}  // namespace tavik
