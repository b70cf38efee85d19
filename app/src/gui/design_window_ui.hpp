// The design output windows over the toolkit: the body of the design results window with its
// tab row, clipped tables, section panel and bottom row; the concrete detailing window. They draw and report; the
// requests are applied by the window dispatcher after each window (app/design_window).
#pragma once

#include "app/app.hpp"
#include "app/design_window.hpp"

#include <cstddef>
#include <optional>

namespace tavik {

// The design results window body for `tab` (the tab shown this frame, changed by the tab row).
void design_results_dialog(Document& doc, Results& results, Windows& win, Session& session, std::size_t& tab,
                           DesignWindowRequests& rq);
// The tables of one tab (tabs 4 and above 7: the steel members).
void design_schedules(const ScheduleInput& in, std::size_t tab, DesignWindowRequests& rq);
// The concrete detailing window body; a combo pick writes `App.detailing_entry`.
void concrete_detailing_dialog(Document& doc, Results& results, Windows& win, Session& session);

// Benchmark support: one frame of the design results body on its current tab (or of the failing
// list) in a 1060 × 560 window of the panel kit's headless context (end_headless_frames).
void headless_design_frame(App& app, bool failing);

}  // namespace tavik
