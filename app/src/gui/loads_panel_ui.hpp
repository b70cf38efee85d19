// The LOADS tab's sections and the load blocks of the properties panel (app/loads_panel.hpp).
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

// ---------------------------------------------------------------- Loads tab: load cases, loads on the selection,
// loading steps and combinations The LOADS tab's sections and the load blocks of the properties panel, drawn over the
// edits in app/loads_panel.hpp. Table edits report through `requests` (loads changed, a name field being edited); the
// panel drops the results after the bodies.

// Properties panel: heading, fields over the App templates and the three buttons, per kind.
void joint_load_fields(Workspace& ws);
void member_load_fields(Workspace& ws);
void joint_load_buttons(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> joints);
void member_load_buttons(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> frames);
void area_load_buttons(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> areas);

// The load block of the properties panel: heading, fields and buttons for the selected joints,
// members or areas.
void joint_load_block(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> joints);
void member_load_block(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> frames);
void area_load_block(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> areas);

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

}  // namespace tavik
