// The context menu of the selection over Dear ImGui: its title, the result, slab and joint
// items, the frame, area and joint submenus and the common items. Conditions, rows and edits
// come from app/ctxmenu.hpp; this file draws them and runs the clicked item after drawing.
#pragma once

#include "app/app.hpp"

namespace tavik {

// The body of the viewport's context menu while anything is selected; at least 230 points wide.
void show_context_menu(App& app);

}  // namespace tavik
