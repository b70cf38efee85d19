// The workspace chrome over Dear ImGui: the workflow bar, the ribbon of the current stage with
// its widgets (big buttons, drop-downs and their items, chips, cards, name lists), the stage
// header and validation panel of the left panel, the embedded command buttons, and the pane
// toolbar and viewport context menu that the central area places per pane. Rows come from
// app/ribbons.hpp and the state from app/workflow.hpp; this file draws and reports clicks.
#pragma once

#include "base/paint.hpp"

#include "app/app.hpp"
#include "app/ribbons.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tavik {

using Rgb = std::array<std::uint8_t, 3>;
inline constexpr Rgb k_teal{0, 133, 127};

// ---------------------------------------------------------------- bars and panels

// The 36-point bar: one button per stage.
void workflow_bar(App& app);
// The 72-point ribbon: the groups of the current stage in a horizontal scroll area.
void show_ribbon(App& app);
// The left panel: the stage title, a separator and the stage's content.
void stage_header(App& app, float width);
// The VALIDATION stage's content: counts, one row per finding, quick fixes.
void validation_panel(App& app);

// ---------------------------------------------------------------- ribbon widgets

// Icon over label, 11.5 points, at least 66 × 46; teal while active. True when clicked.
bool ribbon_button(const char* icon, const char* label, const char* hover, bool active);
// "icon   label" without a frame, at least 180 × 24; closes the enclosing drop-down when clicked.
bool ribbon_menu_button(const char* icon, const char* label, bool active);
// A big button with "▾" that opens a pop-up below it running `body` every frame.
void ribbon_dropdown(const char* icon, const char* label, const char* hover, bool highlighted,
                     const std::function<void()>& body, float popup_width = 190.0f);
// The text with a space at each end, white on the colour.
void ribbon_chip(const char* text, Rgb background);
// A framed, collapsible card starting open; the toolkit keeps its state under the title.
void section_card(const char* title, const std::function<void()>& body);

// ---------------------------------------------------------------- embedded command buttons

// As wide as the space, 36 points high, teal.
void analyse_design_button(bool enabled, App& app);

// ---------------------------------------------------------------- pane toolbar and context menu

// The row above pane `pane`'s canvas.
void view_toolbar(Document& doc, Results& results, Workspace& ws, Session& session, std::size_t pane);
// A selectable icon at 11 points, selected while the flag is set; a click flips it.
bool toggle_chip(bool& flag, const char* icon, const char* hover);
// The body of the canvas's context menu.
void view_context_menu(App& app);
bool context_menu_item(const char* label);

// ---------------------------------------------------------------- draw toolbar and option strip

// The tool column's buttons, top-down and centred (32 × 30 tools, 32 × 28 actions).
void draw_toolbar(App& app);
// The active tool's options in one row with 6 px between items, then its hint.
void tool_hint_strip(App& app);

// ---------------------------------------------------------------- test support

// While set, the chrome appends every label it draws and the rectangle of the current stage's
// button (left, top, right, bottom, points).
struct ChromeTrace {
    std::vector<std::string> texts;
    std::optional<std::array<float, 4>> current_step;
    std::optional<std::string> context_title;  // the selection context menu's title, when drawn
    bool texts_wanted = true;                  // false: the texts are not gathered, only the title above
};
void set_chrome_trace(ChromeTrace* trace);
// Adds a text drawn elsewhere (the panel kit) to the trace while it is set.
void chrome_trace_text(const std::string& text);
// Notes the selection context menu's title while the trace is set.
void chrome_trace_context_title(const std::string& title);
// While a trace is set, appends the texts the panes painted in this frame.
void trace_view_texts(const paint::Painter& painter);

}  // namespace tavik
