// The tables and settings sections of the MODEL tab (app/tables_panel.hpp).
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

// Tables and settings sections: the joint, element and area tables and the project and drawing
// settings of the MODEL tab, drawn from the rows in app/tables_panel.hpp.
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

}  // namespace tavik
