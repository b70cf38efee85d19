// The workspace: what the user looks at and works with, apart from the document and its
// results: the panes and their cameras, the selection, the pointer tool and its pending picks,
// the view and colour modes, the display switches the pane painter reads as they are
// (`DisplayFlags`, `ResultDisplay`, `LoadDisplay`), the workflow stage and the side panels'
// fields. Nothing here is saved with the project or in the session store.
#pragma once

#include "project/types.hpp"
#include "view/camera.hpp"
#include "view/central.hpp"
#include "view/colormode.hpp"
#include "view/display.hpp"
#include "view/scene.hpp"
#include "view/selection.hpp"
#include "view/tools.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tavik {

// The REVIEW click tools.
enum class ClickTool : std::uint8_t { AssignSection = 0, EndFixity = 1, CopyProperties = 2 };
// The MODEL stage's tab bar of the left panel.
enum class LeftTab : std::uint8_t { Structure = 0, Groups = 1, Status = 2 };

// The member load being put on the selection; kept for the whole run, never saved.
struct MemberLoadTemplate {
    bool point = false;  // Distributed, else Point
    LoadDir dir = LoadDir::Gravity;
    double value = 5.0;    // kN/m (Distributed) or kN (Point)
    double rel_pos = 0.5;  // a/L of a point load, 0 to 1
};
// The one open edit of the slab and footing detail panels; the fields a kind does not use stay 0.
enum class DetailEditKind : std::uint8_t { Slab, Footing, Combined };

struct DetailEdit {
    DetailEditKind kind = DetailEditKind::Slab;
    std::size_t object = 0;     // the area (slab) or joint (footing, combined footing's first joint)
    double thickness = 0.0;     // mm, slab
    double bar_d = 0.0;         // mm, slab and footing
    double bar_s = 0.0;         // mm, slab and footing
    double b = 0.0;             // mm, footing B = L
    double h = 0.0;             // mm, footing
    double qa = 0.0;            // kPa, footing and combined footing
    bool specify_bars = false;  // slab: the type gives its own bars
    bool apply_all = false;     // the edit goes to every object sharing the data
};
inline constexpr DetailEditKind k_edit_slab = DetailEditKind::Slab, k_edit_footing = DetailEditKind::Footing,
                                k_edit_combined = DetailEditKind::Combined;

// A case name being edited: its case and the name when the edit began.
struct CaseRename {
    std::size_t index = 0;
    std::string old_name;
};

struct Workspace {
    // Panes and selection
    std::array<View, 4> views{};
    std::uint32_t pane_count = 1;
    std::uint32_t active_pane = 0;
    Selection selection;
    Tool tool = Tool::Select, previous_tool = Tool::Select;
    ViewMode view_mode = ViewMode::Model;
    PickHit hover;                         // the object under the pointer
    std::optional<Vec3> pointer_position;  // m, model point under the pointer
    std::optional<paint::Pt> drag_start;   // where the current primary drag began
    ViewportScratch viewport_scratch;      // per-frame buffers of the panes, reused
    // The GUI's texture of each pane's solid image, by pane index; added and replaced, never removed.
    std::map<std::uint32_t, std::uint64_t> solid_textures;

    // What the panes draw, handed to the painter as they are
    DisplayFlags display = [] {
        DisplayFlags f;
        f.solid_view = true;  // frames start extruded
        return f;
    }();
    ResultDisplay result_display = [] {
        ResultDisplay r;
        r.view = ResultView::Deformation;  // None: the viewport picks the result shown
        return r;
    }();
    LoadDisplay load_display;
    ColorMode color_mode = ColorMode::Default;
    bool pass_fail_colours = false;
    bool ratio_colours = false;
    bool show_legend = true;  // the colour legend box of the panes
    bool sheets_view = false;
    SheetPreview sheet_preview;                // the drawing-sheet preview of REPORT & DRAWINGS
    std::optional<std::uint64_t> drawing_job;  // the drawing fingerprint whose set a job builds or was cancelled for

    // Workflow stage and side panels
    WorkflowTab workflow_tab = WorkflowTab::Model;
    LeftTab left_tab = LeftTab::Structure;
    bool show_left_panel = true, show_right_panel = true;
    std::string new_group_name;                 // the new-group field
    double new_level_elevation = 4.0;           // m, the new construction level's field
    double new_grid_x = 0.0, new_grid_y = 0.0;  // m, the new grid lines' fields
    double rigid_zone_factor = 0.5;             // the automatic rigid end zones' factor
    bool drag_checkpoint_taken = false;         // the current field drag has its undo checkpoint
    std::optional<DetailEdit> detail_edit;      // the slab or footing edit of the detail section

    // Drawing tools
    std::size_t draw_section = 0;          // section of the member-drawing tools
    std::size_t draw_slab_type = 0;        // slab type of the area-drawing tools
    std::vector<std::size_t> draw_chain;   // joints clicked by Draw frame since the chain began
    std::optional<Vec3> rect_corner;       // first corner of the rectangular area
    std::vector<Vec3> polygon_points;      // points picked by the polygon-area tool
    std::size_t brace_section = 0;         // section of X-bracing
    AreaKind area_kind = AreaKind::Slab;   // quick and rectangular areas in a plan
    std::uint8_t column_base = 0;          // quick columns: 0 fixed, 1 pinned, 2 none
    double column_angle = 0.0;             // degrees, beta of quick columns
    std::uint8_t secondary_direction = 0;  // 0 parallel to X, 1 parallel to Y
    std::uint32_t secondary_count = 1;     // secondary beams per panel
    bool section_prompt = false;           // the pick-section window before drawing

    // REVIEW click tools
    std::optional<ClickTool> click_tool;     // none: no click tool armed
    std::size_t click_section = 0;           // section of the assign-section click tool
    std::optional<std::size_t> copy_source;  // frame whose properties the copy tool takes

    // Load templates of the LOADS panels
    std::array<double, 6> joint_load_template{0.0, 0.0, -10.0, 0.0, 0.0, 0.0};  // kN, kN·m
    MemberLoadTemplate member_load_template;
    double area_load_value = 2.5;  // kN/m², the properties panel's area load; a live-load preset sets it
    std::optional<CaseRename> case_rename;
};

// A field of the workspace for the tables of menus, ribbons and panels: `ws_field<&Workspace::show_legend>`,
// `ws_field<&Workspace::display, &DisplayFlags::solid_view>`.
template <auto Field>
constexpr auto& ws_field(Workspace& w) {
    return w.*Field;
}
template <auto Record, auto Field>
constexpr auto& ws_field(Workspace& w) {
    return (w.*Record).*Field;
}
using WorkspaceFlag = bool& (*)(Workspace&);

}  // namespace tavik
