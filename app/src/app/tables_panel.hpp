// The tables and settings sections of the MODEL tab without the toolkit: the joint, element
// and area tables and the project and drawing settings. The toolkit draws them in
// gui/tables_panel_ui.cpp.
#pragma once

#include "app/app.hpp"
#include "app/criteria.hpp"
#include "app/left_panel.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavik {

// ---------------------------------------------------------------- Tables and settings sections
// The construction-level and grid-line rows, the joint, element and area tables and the project
// and drawing settings. Level and grid edits take no checkpoint and keep the results; the joint
// table's edits go through the panel's requests (checkpoint wanted, model changed).

inline constexpr double k_on_level = 0.001;  // m, a joint on a level; a level already there

struct LevelRow {
    double elevation = 0.0;    // m
    std::size_t position = 0;  // in the ascending list
    std::string text;          // "Lantai 2 (3.50)", the elevation in the display length unit
    bool shown = false;        // the plan pane shows this level
    bool has_joints = false;   // a joint lies within 1 mm
};

// The level lists of one frame from a single sort of the joint elevations.
struct LevelLists {
    std::vector<double> joint_z;       // m, every joint's elevation, ascending
    std::vector<double> joint_levels;  // m, joint_elevations
    std::vector<double> levels;        // m, level_elevations: the levels shown
};
LevelLists level_lists(const Project& p);

// The first of the four pane records that is an XY plan, shown or not.
std::optional<std::size_t> plan_pane(const Workspace& ws);
// The rows from the highest level down.
std::vector<LevelRow> level_row_models(const Document& doc, const Workspace& ws, const LevelLists& lists);
// The level's plan in the plan pane; without one, the active pane becomes an orthographic XY
// plan fitted at its next draw. Shows every plane no more; the used pane becomes active.
void open_level_plan(Workspace& ws, std::size_t position);
// The selection becomes the joints, frames and areas of the joint level within 1 mm;
// nothing when no joint lies there.
void select_level_contents(Document& doc, Workspace& ws, double elevation);
// Removes every construction level within 1 mm (inclusive); the others keep their order.
void remove_construction_level(Project& p, double elevation);
// Appends the typed value (m, unrounded) unless a level lies strictly within 1 mm.
bool add_construction_level(Project& p, double value);
// top + (top − below); one level + 4 m; none 4 m; to the millimetre, halves away from zero.
double level_above_top(const Project& p);
void add_level_above_top(Project& p);  // appended without a check

// "0.00 · 6.00 · 12.00": each value × the display length factor, no unit symbol.
std::string join_lengths(std::span<const double> values);
// Appends to the X (axis 0) or Y (axis 1) list of grid_defs, unrounded and unchecked.
void add_grid_line(Project& p, int axis, double value);

// "Jepit", "Sendi", "Rol", "—" or "Custom" by the six restraint flags; springs play no part.
const char* support_word(const PJoint& j);
// The selection becomes that one object (joint, frame or area).
void select_only_joint(Workspace& ws, std::size_t joint);
void select_only_frame(Workspace& ws, std::size_t frame);
void select_only_area(Workspace& ws, std::size_t area);
// A drag field's edit of coordinate `axis` (0 x, 1 y, 2 z) in m: the wanted checkpoint is taken
// first, so that it holds the project before the edit; then model changed. Nothing past the list.
void apply_joint_edit(Document& doc, PanelRequests& r, std::size_t joint, int axis, double value);
// "+ Joint": checkpoint, a free joint at the origin appended, model changed.
void add_table_joint(Document& doc, PanelRequests& r);
// "Remove free joints": checkpoint, purge, model changed. The selection is cleared: its joint
// indices would name other joints after the renumbering.
void remove_free_joints(Document& doc, Workspace& ws, PanelRequests& r);

struct ElementRow {
    std::string i, j;     // end joint numbers from 1; "?" past the joint list
    std::string section;  // the section's name; "?" past the section list
    const char* kind;     // "Truss", "Kolom", "Bresing", "Balok"
};
// Row k of the element table; the label comes from member_labels, built once per frame.
ElementRow element_row(const Project& p, std::size_t k);
// "Nomor urut #1" / "Index #1" for row 0.
std::string element_hover(std::size_t k);

// "A1 · slab type · Slab · 24.00 m²". A slab index past the list names the last slab type, "—"
// without any; an area with a corner past the joint list reads "?" for its area.
std::string area_line(const Project& p, std::size_t i);

struct InfoRow {
    const char* id;
    const char* en;
    std::string ProjectInfo::*field;
};
// The nine project-information rows in order (no notes).
std::span<const InfoRow> project_info_rows();

struct PaperOption {
    const char* text;    // "A1 (841 × 594)"
    std::uint8_t value;  // stored in ProjectInfo::paper
    const char* face;    // "A1"
};
// A1 → 0, A2 → 2, A3 → 1, in list order.
std::span<const PaperOption> paper_options();
// The closed face: "A2" for 2, "A3" for 1, "A1" for any other value.
const char* paper_face(std::uint8_t paper);

struct DisplayFlag {
    const char* id;
    const char* en;
    WorkspaceFlag flag;
};
// The eleven display check boxes; the last five are the load-case section's switches.
std::span<const DisplayFlag> display_flags();
inline constexpr float k_text_size_min = 8.0f, k_text_size_max = 20.0f;
inline constexpr float k_symbol_size_min = 0.5f, k_symbol_size_max = 3.0f;

}  // namespace tavik
