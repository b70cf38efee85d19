// What the drawing writers read: the project, its results when present and the export
// window's choice of plans and elevations. The application builds it from its state.
#pragma once

#include "analysis/analysis_output.hpp"
#include "design/design.hpp"
#include "project/types.hpp"

#include <vector>

namespace tavik {

struct DrawingInput {
    const Project& project;
    const AnalysisOutput* analysis = nullptr;  // not owned; none before a run
    const DesignResults* design = nullptr;     // not owned
    std::vector<bool> plan_levels;             // one plan flag per storey level
    bool elevations = true;                    // the XZ / YZ elevations per grid line
};

}  // namespace tavik
