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

// The project notes of the failing shear tabs, end plates and base plates, appended to `notes`;
// ends are named by the letter the records hold ("i", "j").
void connection_notes(DesignResults& d);

}  // namespace tavik
