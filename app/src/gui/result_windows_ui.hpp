// The analysis result windows: the result tables, the section cut with its resultants and the
// member force diagrams. The rows and numbers come from app/result_windows and analysis/sectcut.
#pragma once

#include "app/app.hpp"

namespace tavik {

// ---------------------------------------------------------------- result tables

// The tab row: one label per tab, then "· " and the shown set's name when one is shown.
void result_tabs(std::size_t& tab, const fea::ResultSet* shown);
// The body of the result tables window on the analysis of `app` (present); `tab` is the
// window's tab, changed by a click in the tab row.
void show_result_tables(App& app, std::size_t& tab);
// One frame of the body at `tab` in the panel kit's headless context (end_headless_frames), for
// the benchmarks.
void headless_result_tables_frame(App& app, std::size_t tab, float width, float height);

// ---------------------------------------------------------------- section cut and force diagrams

// The section cut window's body (tool window 6): the plane, the quick planes, the resultants of
// the viewport's result set and the per-member breakdown. Edits `app.win.section_cut`.
void section_cut_dialog(Document& doc, Results& results, Workspace& ws, Windows& win);
// The member force diagram window's body (tool window 8) for `app.win.diagram_member`; its result
// box sets `app.ws.result_display.result_index`, which the viewport shows too.
void member_diagram_dialog(Document& doc, Results& results, Workspace& ws, Windows& win, Session& session);

}  // namespace tavik
