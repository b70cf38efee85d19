// The top bar with its four drop-down menus and the status bar over Dear ImGui, and the
// display-options menu of the pane toolbar. Rows and texts come from app/menus.hpp; this file
// draws them and reports clicks.
#pragma once

#include "app/app.hpp"

namespace tavik {

// The 44-point bar: mark, title, panel toggles, menus, undo and redo, file, theme, codes, language.
void top_bar(App& app);
// The 22-point bar: states, warnings, coordinates, case, selection, unit boxes, status, hint.
void status_bar(App& app);

// "icon  label", at least 230 × 22, with its tip; a click closes the drop-down.
bool menu_item(const char* icon, const char* label);
// The same with "   ✔" while checked; a click leaves the drop-down open.
bool menu_item_plain(bool checked, const char* icon, const char* label);

// Eight checkboxes of the display flags.
void display_options_menu(Workspace& ws);

}  // namespace tavik
