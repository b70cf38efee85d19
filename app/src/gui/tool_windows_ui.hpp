// The tool windows alone: the run of the window table from the pick-section prompt to the
// design preferences, each drawn as the dispatcher draws it (gui/app_ui.hpp).
#pragma once

#include "app/app.hpp"

namespace tavik {

void show_tool_windows(App& app);

}  // namespace tavik
