// The design run over one finished analysis: the design sets (live-load reduced on request),
// the member design, the special checks in their fixed order (punching, steel connections,
// coupling beams, deep beams, raft), their notes, and the redesign of the supports of
// discontinuous columns and walls with the overstrength (Ω0) combinations of SNI 1726 §7.3.3.3,
// the footings' depth for the column dowels, and last the bars of every concrete type
// (detailing/member_bars.hpp), which name the types; last the list of every failing check
// (checks/verdict.hpp) over the checklist of these results.
// Reads the project and the output only.
#pragma once

#include "analysis/analysis_output.hpp"
#include "design/design.hpp"
#include "project/types.hpp"

namespace tavik {

DesignResults run_design(const Project& p, const AnalysisOutput& o);

// The run in its two halves: the member design with the special checks and the Ω0 pass, then
// the detailing step (the bars of every type, the members' checks taken again with the ties
// as detailed, the footings' depth for the dowels as drawn); run_design adds the failing list.
DesignResults run_design_checks(const Project& p, const AnalysisOutput& o);
void detail_design(const Project& p, DesignResults& d);

// The project notes of the failing shear tabs, end plates and base plates, appended to `notes`;
// ends are named by the letter the records hold ("i", "j").
void connection_notes(DesignResults& d);

}  // namespace tavik
