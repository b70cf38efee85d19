// The central area of one frame without the toolkit: the layout of the panes, each pane painted
// from the application state into the recording painter and handed its pointer input, the
// active pane and its outline, and what the drawing and report areas show. The GUI layer
// gathers the input records and replays the painter.
#pragma once

#include "app/app.hpp"
#include "base/paint.hpp"
#include "view/central.hpp"
#include "view/tools.hpp"

#include <array>
#include <optional>
#include <string>

namespace tavik {

struct CentralInput {
    ScreenRect region;                     // the toolkit's central region, points
    std::array<PointerInput, 4> panes{};   // one per laid-out pane, in pane order
    float pixels_per_point = 1.0f;         // of the display
};

struct CentralFrame {
    CentralLayout layout;
    std::optional<std::string> centred_label;  // REPORT & DRAWINGS: what to run first
    bool report_button = false;                // REPORT & DRAWINGS: offer to build the report preview
    bool context_menu = false;                 // a right-click with the Select tool asked for the menu
};

// The pane painter's view of the application's display state for one pane.
DisplayFlags display_flags(const App& app);
// The result and load display choices of the App as the panes read them.
ResultDisplay result_display(const App& app);
LoadDisplay load_display(const App& app);

CentralFrame central_frame(App& app, const CentralInput& in, paint::Painter& out);

// Turns the polygon tool's picked points into an area of the drawing slab type, one undo step;
// a picked point within the joint tolerance of a joint reuses it. The points are always taken.
// Fewer than three points, or no slab type to give the area, create nothing.
void commit_polygon_area(App& app);

}  // namespace tavik
