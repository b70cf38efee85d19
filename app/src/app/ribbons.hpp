// The command tables of the workspace chrome: every ribbon button, drop-down item, pane toolbar
// entry and viewport context-menu item as one row (icon, Indonesian and English label and
// hover text, enabled and active conditions, the window flag it raises or the flag it flips,
// and its action), the ribbon groups of each stage, the keyboard shortcuts that labels name,
// and the pure steps behind the pane toolbar. The GUI layer draws these rows and calls
// run_command; nothing here draws.
#pragma once

#include "app/app.hpp"
#include "app/frame_update.hpp"
#include "app/workflow.hpp"
#include "view/colormode.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavik {

// ---------------------------------------------------------------- commands

struct Command {
    const char* icon = "";
    const char* label_id = "";
    const char* label_en = "";
    const char* hover_id = "";  // "" no hover text
    const char* hover_en = "";
    bool (*enabled)(const App&) = nullptr;       // none: always
    bool (*active)(const App&) = nullptr;        // the highlighted look; none: never
    bool (*shown)(const App&) = nullptr;         // context-menu items; none: always
    std::optional<WindowId> window = {};         // window opened
    std::optional<WindowId> window_toggle = {};  // window flag flipped
    WorkspaceFlag toggle = nullptr;              // display flag flipped
    void (*action)(App&) = nullptr;              // after the flags
    std::span<const Command> items = {};         // a drop-down's items, top to bottom
    float popup_width = 190.0f;                  // drop-downs: the popup's minimum width
    bool separator_before = false;               // drop-down items: a separator line above
    bool label_only = false;                     // drop-down items: a dimmed label, no button
};

const char* command_label(const Command& c);
const char* command_hover(const Command& c);
bool command_enabled(const App& app, const Command& c);
// Why a command is greyed while a job runs (its hover text then); none when it may run.
std::optional<std::string> command_refusal(const App& app, const Command& c);
bool command_active(const App& app, const Command& c);
bool command_shown(const App& app, const Command& c);
// Flags, then the action. A drop-down runs nothing itself.
void run_command(App& app, const Command& c);

// Raises a window's flag; while no window of this version draws it, a notice says so.
void open_window(Windows& win, Session& session, WindowId id);

// ---------------------------------------------------------------- ribbons

enum class GroupKind : std::uint8_t { Commands, ValidationState, ResultStatus };

struct RibbonGroup {
    const char* caption_id = "";  // "" a block without caption (and no separator after it)
    const char* caption_en = "";
    std::span<const Command> commands = {};
    GroupKind kind = GroupKind::Commands;
};

// The groups of a stage, left to right.
std::span<const RibbonGroup> ribbon_groups(WorkflowTab tab);
const char* group_caption(const RibbonGroup& g);
// The first row of the ribbons, stage by stage and drop-downs included, with this English
// label; none when no row has it or the label is empty.
const Command* find_command(std::string_view label_en);

// Buttons placed by other panels: the validation panel's "Validate now (F4)" and "⟳", the
// ribbon's and the workflow panel's "Analyse & Design".
const Command& validate_now_command();
const Command& revalidate_command();
const Command& ribbon_analyse_design_command();
const Command& wide_analyse_design_command();

// ---------------------------------------------------------------- MODEL ribbon commands
// Each takes its undo checkpoint only once it knows it will change the project.

// Ribbon tool items: a pending polygon committed, pending picks emptied, the tool set.
void ribbon_switch_tool(Document& doc, Results& results, Workspace& ws, Session& session, Tool tool);
// The MODEL ribbon's "Elemen" / "Members" group, left to right: the Column button and the Beam,
// Slab and Support dropdowns (the chrome draws them as any other group).
std::span<const Command> draw_tools_group();

// ---------------------------------------------------------------- pane toolbar and context menu

// The eight display chips of the first pane's toolbar, left to right.
std::span<const Command> display_chips();
// The viewport context menu without a selection, top to bottom.
std::span<const Command> view_context_items();

enum class PaneButton : std::uint8_t { Fit, PreviousPlane, NextPlane, AllPlanes };
struct PaneCommand {
    PaneButton id;
    const char* icon;
    const char* hover_id;
    const char* hover_en;
    bool plane_panes_only;  // plan and elevation panes only
};
std::span<const PaneCommand> pane_buttons();
void run_pane_button(Workspace& ws, std::size_t pane, PaneButton b);
// "Ortho": flips orthographic projection in a 3D pane; nothing in the others.
void pane_toggle_ortho(Workspace& ws, std::size_t pane);
// A new view kind: orthographic off only in 3D, fit, the pane becomes active.
void pane_set_kind(Workspace& ws, std::size_t pane, ViewKind kind);
const char* view_kind_text(ViewKind k);

// The title of colour mode m (0 Default … 8 Design ratio).
const char* color_mode_label(ColorMode m);
// The order of the colour-mode list: 0, 3, 2, 1, 4, 5, 6, 7, 8.
std::span<const ColorMode> color_mode_order();
// Design status while the pass/fail colours are on, design ratio while the ratio colours are,
// else App.color_mode.
ColorMode shown_color_mode(const Workspace& ws);
// A mode picked from the list; the design colourings run the design first when there is none.
void pick_color_mode(Document& doc, Results& results, Workspace& ws, Session& session, ColorMode m);
// Width of the colour-mode combo for the free width `a` of the row.
float color_combo_width(float a);
// "🎨 " + label, cut to ⌊(width − 30) / 7⌋ characters (at least 6) with "…".
std::string color_combo_text(const char* label, float width);
// The eight chips fit on the row (else the "⋯" menu).
bool chips_fit(float a);
inline constexpr const char* k_display_menu_icon = "⋯";
const char* display_menu_hover();
const char* color_mode_hover();

// ---------------------------------------------------------------- shortcuts named in labels

struct Shortcut {
    const char* text;  // as labels write it: "F4", "Ctrl+A"
    Key key;
    bool ctrl;
};
// The keyboard shortcuts of the frame update that texts may name.
std::span<const Shortcut> shortcut_table();
// The parenthesised shortcut names in a text: "Validate now (F4)" → {"F4"}.
std::vector<std::string> shortcuts_named(std::string_view text);

}  // namespace tavik
