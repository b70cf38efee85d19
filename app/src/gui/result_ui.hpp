// The analysis result windows: the result tables, the section cut with its resultants and the
// member force diagrams. The rows and numbers come from app/result_ui_model and analysis/sectcut.
#pragma once

#include "app/app.hpp"

namespace tavik {

// ---------------------------------------------------------------- result tables

// ---------------------------------------------------------------- section cut and force diagrams

// The section cut window's body (tool window 6): the plane, the quick planes, the resultants of
// the viewport's result set and the per-member breakdown. Edits `app.section_cut`.
void section_cut_dialog(App& app);
// The member force diagram window's body (tool window 8) for `app.diagram_member`; its result
// box sets `app.result_index`, which the viewport shows too.
void member_diagram_dialog(App& app);

}  // namespace tavik
