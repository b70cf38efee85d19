// The pointer handling of one pane after it is painted: hover pick and pointer point, the
// member-force read-out, wheel zoom, pan, orbit, the selection box, double-click fit, right-click
// and click selection. The toolkit's input arrives as a plain record, so tests drive it
// without a window.
#pragma once

#include "analysis/analysis_output.hpp"
#include "base/paint.hpp"
#include "view/camera.hpp"
#include "view/pick.hpp"
#include "view/scene.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace tavik {

inline constexpr std::uint8_t k_view_tool_select = 0, k_view_tool_box = 1, k_view_tool_quick_column = 4,
                              k_view_tool_grid_beam = 5;

// One pane's pointer input for one frame.
struct PointerInput {
    bool hovered = false;                 // the pointer is over the pane and nothing covers it
    std::optional<paint::Pt> pointer;     // the pointer position, points
    std::optional<paint::Pt> interact;    // where the pane's interaction is: press point at a drag start, else the pointer
    float scroll = 0.0f;                  // smoothed vertical scroll, points, positive away from the user
    paint::Pt drag_delta;                 // pointer motion of this frame while dragging
    bool dragged_primary = false, dragged_secondary = false, dragged_middle = false;
    bool drag_started = false;            // a primary-button drag began this frame
    bool drag_stopped = false;            // a primary-button drag ended this frame
    bool primary_click = false;           // released without a drag
    bool secondary_click = false;         // released without a drag, or a long touch
    bool double_click = false;            // the second click of a pair
    bool ctrl = false, shift = false;
};

// What the handler reads of the application besides the pane.
struct ToolContext {
    const Project& project;
    const MembershipSets& sets;
    std::uint8_t tool = k_view_tool_select;
    bool click_tool_active = false;       // a REVIEW click tool takes frame clicks
    // member-force read-out: shown in the result view with an analysis
    const AnalysisOutput* analysis = nullptr;
    bool result_view = false;
    std::size_t result_index = 0;
    std::span<const std::string> member_labels{};
    bool english = false;
};

// What the handler writes.
struct ToolState {
    View& view;
    Selection& selection;
    PickHit& hover;
    std::optional<Vec3>& pointer_position;
    std::optional<paint::Pt>& drag_start;
};

struct ToolOutcome {
    bool open_context_menu = false;  // right-click with the Select tool
    bool end_drawing = false;        // right-click with a drawing tool
    std::optional<PickHit> click;    // a click the REVIEW click tool takes
};

// Whether a primary drag draws a selection box rather than orbiting.
bool box_mode(std::uint8_t tool, bool is_3d, bool shift);

ToolOutcome handle_view_tools(ToolState st, const ToolContext& cx, const PointerInput& in, const PaneScene& scene,
                              paint::Painter& out);

}  // namespace tavik
