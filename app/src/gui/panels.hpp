// The left side panel: the MODEL tab bar and the content of each workflow tab, drawn from the
// description in app/panels_model.hpp; the requests of the section bodies are carried out
// after the bodies. Bodies that later panels fill are empty here.
#pragma once

#include "app/app.hpp"
#include "app/review_model.hpp"
#include "checks/critical.hpp"

#include <cstddef>

#include <span>
#include <string>
#include <string_view>

namespace tavik {

// The content of the left panel for the current workflow tab; once per frame.
void workflow_panel(App& app);
// "Struktur" / "Grup" / "Status" of the MODEL tab.
void left_panel_tabs(Document& doc, Results& results, Workspace& ws);

// Right side panel and property editors
// The right panel: the design detail of one designed object in REVIEW, else the properties
// and editors of the whole selection; the decisions and writes are in app/panels_model.hpp.

// The content of the right panel; once per frame.
void selection_detail_panel(App& app);
// "Properti" / "Properties": the joint, frame and area blocks of the selection.
void properties_panel(App& app);
// Choosers shared with the drawing tools' option strip: 170 and 150 points wide, the name at
// the index (empty past the list). `section_combo` reports a change of the index.
bool section_combo(const char* id, const Project& p, std::size_t& section);
void slab_type_combo(const char* id, const Project& p, std::size_t& slab);

// Tables and settings sections: the joint, element and area tables and the project and drawing
// settings of the MODEL tab, drawn from the rows in app/panels_model.hpp.
struct PanelRequests;
// The joint table and its two buttons; edits go through `requests` (checkpoint, model changed).
void joint_table(Document& doc, Workspace& ws, PanelRequests& requests);
// The element table; a label click makes that member the selection.
void element_table(App& app);
// One line per area; a click makes that area the selection.
void area_table_section(Document& doc, Workspace& ws);
// The nine project-information fields.
void project_info_section(ProjectInfo& info);
// Drawing paper, the eleven display check boxes, text and symbol sizes.
void label_options_section(Document& doc, Workspace& ws);

// The left panel drawn in the panel kit's headless context (end_headless_frames), for the
// benchmarks; sections titled in `open` are opened first.
void headless_panel_frame(App& app, std::span<const std::string> open, float width, float height);

// ---------------------------------------------------------------- Loads tab: load cases, loads on the selection, loading steps and combinations
// The LOADS tab's sections and the load blocks of the properties panel, drawn over the edits
// in app/panels_model.hpp. Table edits report through `requests` (loads changed, a name field
// being edited); the panel drops the results after the bodies.

// Properties panel: heading, fields over the App templates and the three buttons, per kind.
void joint_load_fields(Workspace& ws);
void member_load_fields(Workspace& ws);
void joint_load_buttons(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> joints);
void member_load_buttons(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> frames);
void area_load_buttons(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> areas);

// Left panel, LOADS tab.
void loading_steps_list(Document& doc, Windows& win);
void load_cases_section(Document& doc, Results& results, Workspace& ws, Session& session, PanelRequests& requests);
void joint_loads_section(Document& doc, Workspace& ws, PanelRequests& requests);
void member_loads_section(Document& doc, Workspace& ws, PanelRequests& requests);
void area_loads_section(Document& doc, Workspace& ws, PanelRequests& requests);
void combination_list_section(Document& doc, Windows& win);
// Keeps App.combo_group_open in the toolkit's memory: registers its settings type and reads
// the entries of that type from `stored`, the memory text the toolkit loaded before the App
// existed. `app` must outlive the toolkit context.
void install_group_settings(App& app, std::string_view stored);


// ---------------------------------------------------------------- Review and report sections
// The result lines of the properties panel, the design summary with the global-check card, the
// REVIEW sections and the REPORT & DRAWINGS bodies, drawn from app/review_model.hpp.

// One joint's displacements and reactions, one member's four force diagrams and design ratio,
// of result set App.result_index (the caller checks that it exists).
void joint_result_lines(Document& doc, Results& results, Workspace& ws, std::size_t joint);
void member_result_lines(Results& results, Workspace& ws, std::size_t frame);
// A diagram the full width and 56 points high; hover only.
void force_diagram(std::span<const double> stations, std::span<const double> max_values,
                   std::span<const double> min_values, bool positive_down);
// The global-behaviour card (with checks) and the member design card; its requests afterwards,
// the fix buttons' through `fixes` (the automatic fixes when none are given).
void design_summary(App& app);
void design_summary(App& app, const FixOperations& fixes);
// The verdict line and one grid row per global check.
void global_check_verdict(std::span<const ComplianceItem> checks);
void display_section(Document& doc, Workspace& ws, Windows& win, std::span<const std::string> names, std::size_t n_modes, bool modal, bool meshed);
// A line's member click goes into `requests`.
void critical_responses_list(std::span<const CriticalItem> items, std::span<const std::string> labels,
                             PanelRequests& requests);
void analysis_summary_section(const AnalysisOutput& o, std::size_t result_index);
void report_preview_section(Workspace& ws, Windows& win);
void drawing_sheets_section(App& app);

}  // namespace tavik
