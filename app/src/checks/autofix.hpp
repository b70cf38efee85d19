// The automatic fix of failing members: failing frame sections upsized, walls and diaphragm
// slabs thickened, tie beams enlarged to their seismic minimum, slabs and footings fixed, steel
// members made compact and columns of failing connections and strong-column checks enlarged,
// designing again between cycles with the last forces and analysing again after each pass. Its
// result lines are Indonesian. The undo checkpoint, the analysis and the design runs are reached
// through `FixRuns`, which the application fills.
#pragma once

#include "analysis/analysis_output.hpp"
#include "checks/compliance.hpp"
#include "design/design.hpp"
#include "project/types.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tavik {

inline constexpr std::size_t k_fix_passes = 4;
inline constexpr std::size_t k_fix_cycles = 10;    // per pass
inline constexpr std::size_t k_footing_steps = 3;  // after the passes

// The project and results the fix works on, and the runs it calls.
struct FixRuns {
    Project& project;
    std::optional<AnalysisOutput>& analysis;
    std::optional<DesignResults>& design;
    std::function<void()> checkpoint;      // the undo checkpoint that keeps the results
    std::function<void()> design_project;  // analyses when `analysis` is empty, then designs into `design`
    std::function<DesignResults(const Project&, const AnalysisOutput&)> run_design;  // with these forces
    // the failing checklist rows of the final results; none given: the compliance checklist's
    std::function<GlobalFailures(const Project&, const AnalysisOutput&, const DesignResults&)> global_checks;
};

// One checkpoint, then at most 4 passes of at most 10 cycles, a re-analysis after each pass and
// the footing steps; the lines of the changes and problems, ending with a summary line (none
// when the re-analysis fails or no design results exist at the end).
std::vector<std::string> auto_fix_failing(FixRuns& run);

// The failing elements: frames with a finite ratio above 1, piers, slabs (strength or thickness),
// footings, designed shear tabs, end plates, base plates, gussets, coupling beams and diaphragm
// levels above 1, and seismic steel checks not met. The one count of every "fix all" button and
// of the fix's own summary.
std::size_t failing_element_count(const DesignResults& d);

// What every summary that may say "all pass" counts: the failing elements and the failing rows
// of the checklist built from the same results (the global checks among them).
struct RunVerdict {
    std::size_t members = 0;  // failing_element_count
    GlobalFailures global;
    bool all_pass() const { return members == 0 && !global.any(); }
};
RunVerdict run_verdict(const Project& p, const AnalysisOutput& o, const DesignResults& d);
// The same verdict over a checklist already built from these results.
RunVerdict run_verdict(const DesignResults& d, std::span<const ComplianceItem> checklist);
// The failing rows of the compliance checklist built from these results.
GlobalFailures checklist_failures(const Project& p, const AnalysisOutput& o, const DesignResults& d);

// "Global gagal: simpangan antar tingkat (1); 2 butir checklist gagal"; empty when none fails.
std::string global_failure_line(const GlobalFailures& g);

}  // namespace tavik
