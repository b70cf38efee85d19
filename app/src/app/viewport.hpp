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
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tavik {

struct CentralInput {
    ScreenRect region;                    // the toolkit's central region, points
    std::array<PointerInput, 4> panes{};  // one per laid-out pane, in pane order
    float pixels_per_point = 1.0f;        // of the display
};

struct CentralFrame {
    CentralLayout layout;
    std::optional<std::string> centred_label;  // REPORT & DRAWINGS: what to run first, or what is being prepared
    std::optional<double> centred_progress;    // under the label: the fraction of the job preparing it
    bool report_button = false;                // REPORT & DRAWINGS: offer to build the report preview
    bool report_page = false;                  // REPORT & DRAWINGS: the built preview with its refresh row
    bool context_menu = false;                 // a right-click with the Select tool asked for the menu
};

CentralFrame central_frame(App& app, const CentralInput& in, paint::Painter& out);

// Turns the polygon tool's picked points into an area of the drawing slab type, one undo step;
// a picked point within the joint tolerance of a joint reuses it. The points are always taken.
// Fewer than three points, or no slab type to give the area, create nothing.
void commit_polygon_area(Document& doc, Results& results, Workspace& ws, Session& session);

// ---------------------------------------------------------------- drawing tools
// The thin layer between the pane's pointer and the drawing edits of view/tools: checks first,
// then one undo checkpoint (which drops the results), the edit and its message.

// Empties the frame chain, the rectangle corner and the polygon points.
void clear_pending(Workspace& ws);
// A right-click with a drawing tool: the polygon (three or more points) is committed, the
// pending picks emptied; the tool stays.
void end_drawing(App& app);
// A primary click at screen point q of pane j with the active tool.
void tool_click(App& app, std::size_t pane, paint::Pt q);
// A box ended with Quick column or Beam on grid line in pane j.
void tool_box(App& app, std::size_t pane, const SelectionBox& box);

// The draw toolbar's tool button: polygon committed, pending emptied, the tool set, and the
// section preselected by the tool's role (with the section prompt when asked for).
void choose_tool(Document& doc, Results& results, Workspace& ws, Session& session, Tool tool);
// A ribbon menu's tool item: polygon committed, pending emptied, the tool set; no prompt.
void switch_tool(Document& doc, Results& results, Workspace& ws, Session& session, Tool tool);

// ---------------------------------------------------------------- draw toolbar and option strip

struct ToolbarButton {
    const char* icon;
    const char* label_id;
    const char* label_en;
    std::optional<Tool> tool;  // none: an action button
    void (*action)(App&);      // action buttons
    bool separator_before = false;
};
// The draw toolbar, top to bottom.
std::span<const ToolbarButton> toolbar_buttons();
void press_toolbar_button(App& app, const ToolbarButton& b);

// The options the strip shows for a tool, in order, and its hint.
enum class ToolOption : std::uint8_t {
    Section,
    AreaKind,
    SlabType,
    ColumnBase,
    ColumnAngle,
    Direction,
    Count,
    BraceSection
};
struct ToolOptions {
    std::vector<ToolOption> options;
    const char* hint = "";
};
ToolOptions tool_options(Tool tool);
// "0°", "90°": the angle choice's text.
std::string angle_text(double degrees);

// ---------------------------------------------------------------- REVIEW click tools

// A frame clicked while a click tool is armed: assign section, cycle the end releases or copy
// properties (keeping the analysis and redesigning from it); the frame becomes the selection.
void apply_click_tool(App& app, std::size_t frame);
// The click tool's panel: its strong heading and the line below (the assign tool's section
// choice comes between them).
struct ClickToolTexts {
    std::string heading;
    std::string line;
};
ClickToolTexts click_tool_texts(const Document& doc, const Results& results, const Workspace& ws);
// "Selesai" / "Done": the click tool ends and the copy source is forgotten.
void finish_click_tool(Workspace& ws);

}  // namespace tavik
