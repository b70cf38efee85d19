// The result lines of the properties panel, the design summary with the global-check card, the
// REVIEW sections and the REPORT & DRAWINGS bodies (app/review_panel.hpp).
#pragma once

#include "app/app.hpp"
#include "app/left_panel.hpp"
#include "app/review_panel.hpp"
#include "checks/critical.hpp"

#include <cstddef>

#include <span>
#include <string>
#include <string_view>

namespace tavik {

// ---------------------------------------------------------------- Review and report sections
// The result lines of the properties panel, the design summary with the global-check card, the
// REVIEW sections and the REPORT & DRAWINGS bodies, drawn from app/review_panel.hpp.

// One joint's displacements and reactions, one member's four force diagrams and design ratio,
// of result set App.result_index (the caller checks that it exists).
void joint_result_lines(Document& doc, Results& results, Workspace& ws, std::size_t joint);
void member_result_lines(Results& results, Workspace& ws, std::size_t frame, const std::string& name);
// A diagram the full width and 56 points high; hover only.
void force_diagram(std::span<const double> stations, std::span<const double> max_values,
                   std::span<const double> min_values, bool positive_down);
// The global-behaviour card (with checks) and the member design card; its requests afterwards,
// the fix buttons' through `fixes` (the automatic fixes when none are given).
void design_summary(App& app);
void design_summary(App& app, const FixOperations& fixes);
// The verdict line and one grid row per global check.
void global_check_verdict(std::span<const ComplianceItem> checks, const VerdictLine& line);
void display_section(Document& doc, Workspace& ws, Windows& win, std::span<const std::string> names,
                     std::size_t n_modes, bool modal, bool meshed);
// A line's member click goes into `requests`.
void critical_responses_list(std::span<const CriticalItem> items, std::span<const std::string> labels,
                             PanelRequests& requests);
void analysis_summary_section(const AnalysisOutput& o, std::size_t result_index);
void report_preview_section(Workspace& ws, Windows& win);
void drawing_sheets_section(App& app);

// The REVIEW and REPORT & DRAWINGS section bodies of the left panel.
void review_section_body(App& app, PanelBody body, PanelRequests& requests);

}  // namespace tavik
