// The central area's geometry: the draw-tool column, the hint strip and one to four pane
// rectangles with their toolbar strips, canvases and the active outline; and the drawing-sheet
// preview with its pan, zoom, mapping from drawing units to the screen and culling.
#pragma once

#include "base/drawing_set.hpp"
#include "base/paint.hpp"
#include "view/camera.hpp"
#include "view/tools.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavik {

// The six workflow stages, in the order of the workflow bar.
enum class WorkflowTab : std::uint8_t { Model = 0, Loads = 1, Validation = 2, Analysis = 3, Review = 4, Report = 5 };
inline constexpr std::size_t k_n_tabs = 6;
inline constexpr std::array<WorkflowTab, k_n_tabs> k_workflow_tabs{WorkflowTab::Model,      WorkflowTab::Loads,
                                                                   WorkflowTab::Validation, WorkflowTab::Analysis,
                                                                   WorkflowTab::Review,     WorkflowTab::Report};
inline constexpr paint::Rgba k_active_outline{60, 130, 230, 255};

struct PaneRects {
    ScreenRect pane;     // the whole pane
    ScreenRect toolbar;  // 28 points high at its top
    ScreenRect canvas;   // from 29 points below the top
};

struct CentralLayout {
    std::optional<ScreenRect> tool_column;  // MODEL and LOADS
    std::optional<ScreenRect> hint_strip;   // drawing tools with a hint
    ScreenRect content;                     // right of the column
    bool sheets = false;                    // REPORT & DRAWINGS: the sheet or report area only
    std::size_t n_panes = 0;
    std::array<PaneRects, 4> panes{};
    std::optional<std::size_t> outlined;  // the active pane, outlined when more than one is shown
};

// Panes laid out: 1, 2, 3, any other count 4.
std::size_t panes_shown(std::uint32_t pane_count);
bool tool_has_hint(Tool tool);
CentralLayout central_layout(ScreenRect region, WorkflowTab tab, Tool tool, std::uint32_t pane_count,
                             std::uint32_t active_pane);

// ---------------------------------------------------------------- drawing-sheet preview

using LayerPenFn = LayerPen (*)(std::string_view layer);
// The pen of layers the drawing set does not name: RGB (30, 30, 30), 0.25 mm.
LayerPen fallback_pen(std::string_view layer);

struct SheetPreview {
    std::optional<std::size_t> sheet;  // none: the report area
    std::uint64_t fingerprint = 0;     // of the cached drawing set
    paint::Pt pan;                     // points, sheet centre from the area centre
    float zoom = 1.0f;                 // over the whole-sheet scale, 0.5..40
    bool reset_view = false;           // whole sheet at the next paint
};

// The area's pointer input for one frame.
struct SheetInput {
    bool hovered = false;
    bool dragged = false;  // any button
    paint::Pt drag_delta;
    bool double_click = false;  // primary
    float scroll = 0.0f;        // points
    std::optional<paint::Pt> pointer;
};

// Pan and zoom of the frame, in the order drag, double click, wheel.
void sheet_interact(SheetPreview& s, ScreenRect area, const SheetInput& in);
// Points per drawing unit at the preview's zoom (NaN quotients ignored).
float sheet_pixels_per_unit(const Sheet& sheet, ScreenRect area, float zoom);
paint::Pt sheet_to_screen(const Sheet& sheet, paint::Pt centre, float k, double x, double y);
// Background, shadow, sheet, its primitives with culling (texts turned by their rotation),
// caption and hint.
void paint_sheet(const DrawingSet& set, std::size_t sheet, const SheetPreview& s, ScreenRect area, LayerPenFn pen,
                 bool english, paint::Painter& out);

}  // namespace tavik
