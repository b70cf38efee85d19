/*
 * Sends each entry of the tool-window table through show_window, in order.
 */
#include "gui/tool_windows_ui.hpp"

#include "app/window_table.hpp"
#include "gui/app_ui.hpp"

namespace tavik {

void show_tool_windows(App& app) {
    for (const WindowSpec& spec : tool_windows()) show_window(app, spec.id);
}

}  // namespace tavik
