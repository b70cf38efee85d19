// The automatic fixes on the application state: the checkpoint, analysis and design runs the fix
// reaches through its seam, the design summary's three fix operations, and the result window's
// texts, its undo of the fix and its close.
#pragma once

#include "app/app.hpp"
#include "app/review_panel.hpp"
#include "checks/autofix.hpp"

#include <string>
#include <vector>

namespace tavik {

// The automatic fix result window's requests of one frame.
struct FixResultRequests {
    bool undo = false;
    bool close = false;
};

// The project and results of `app` with its undo checkpoint that keeps the results, its
// `design_project` and the design run.
FixRuns fix_runs(App& app);
// The automatic fix of failing members on `app`; its lines, the result window's undo armed for
// the checkpoint it took.
std::vector<std::string> auto_fix_app(App& app);
// `auto_fix_app`, `fix_all_slabs` and `fix_all_footings` for the design summary.
FixOperations fix_operations();

// ---------------------------------------------------------------- the result window

inline constexpr float k_fix_result_width = 560.0f;  // points
inline constexpr float k_fix_result_lines = 360.0f;  // points, the largest height of the lines
const char* fix_result_intro();
std::string fix_result_line(const std::string& line);  // "• {}"
const char* fix_close_label();
const char* fix_undo_label();
// The hover text of the undo button while a later checkpoint stands above the fix's.
const char* fix_undo_later_edit();
// The fix's checkpoint is still the newest one: nothing was checkpointed, undone or redone since.
bool fix_undo_available(const Document& doc, const Windows& win);
// Its buttons after the body: the undo restores the project of the fix's checkpoint and leaves
// no results; either closes the window.
void serve_fix_result(App& app, bool undo_request, bool close_request, bool& open);

}  // namespace tavik
