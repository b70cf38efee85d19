// The left panel: the MODEL tab bar and the content of each workflow tab (app/left_panel.hpp).
#pragma once

#include "app/app.hpp"
#include "app/review_panel.hpp"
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

// The left panel drawn in the panel kit's headless context (end_headless_frames), for the
// benchmarks; sections titled in `open` are opened first.
void headless_panel_frame(App& app, std::span<const std::string> open, float width, float height);

}  // namespace tavik
