// The tool-window dispatcher: once per frame, after the main dispatcher's own windows, the
// thirteen tool windows in their order, each a closable window that does not collapse, its body
// and then its requests and closing (app/tool_windows).
#pragma once

#include "app/app.hpp"

namespace tavik {

void show_tool_windows(App& app);

}  // namespace tavik
