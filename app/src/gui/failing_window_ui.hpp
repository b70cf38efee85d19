// The failing members window over the toolkit: its view switches, the clipped list of failing
// records and the global failures above it; a clicked row is applied by the window dispatcher
// (app/failing_window).
#pragma once

#include "app/document.hpp"
#include "app/failing_window.hpp"
#include "app/results_state.hpp"
#include "app/workspace.hpp"

#include <optional>

namespace tavik {

// The failing members window body; `clicked` is the row clicked this frame.
void failing_members_dialog(Document& doc, Results& results, Workspace& ws, std::optional<FailingRow>& clicked);

}  // namespace tavik
