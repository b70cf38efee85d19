// The window table without the toolkit: every window in drawing order with its identity, title,
// default size and frame, where its open state lives, and the steps the dispatcher runs around
// its body (before the open check, before the frame, after the body, on closing). The GUI's
// `show_windows` walks this table and draws each body from its own table of bodies.
#pragma once

#include "app/app.hpp"
#include "app/autofix_actions.hpp"
#include "app/bars_window.hpp"
#include "app/design_window.hpp"
#include "app/failing_window.hpp"
#include "app/report_window.hpp"
#include "app/result_windows.hpp"
#include "app/transform.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tavik {

// What a window's body asked for in one frame: one record per window that asks for anything,
// each read only by its own window's apply step.
struct WindowRequests {
    FailingRequests failing = {};
    FixResultRequests fix_result = {};
    AuxGridRequests aux_grid = {};
    TypeBarsRequests bars = {};
    WizardRequests wizard = {};
    LateralRequests seismic = {}, wind = {};
    DefineWindowRequests define = {};
    LibraryRequests library = {};
    TransformRequests transform = {};
    CriteriaRequests criteria = {};
    RoofRequests roof = {};
    ResultTablesRequests result_tables = {};
    DesignResultsRequests design_results = {};
    ExportRequests max_forces = {}, excel = {}, dxf = {};
    ReportWindowRequests report = {};
    PreviewRequests preview = {};
    LoadWindowRequests sdl = {}, wall_load = {};
    GridRequests grid = {};
    std::optional<std::uint64_t> model_before = {};  // the model's fingerprint before the body, with results
};

// How the frame's default size is set.
enum class WindowSize : std::uint8_t {
    FirstUse,       // width × height at first use when a width is given
    MessageWidth,   // k_message_width wide every frame
    ViewportShare,  // a share of the screen at first use
};

struct WindowSpec {
    WindowId id;
    const char* key = "";   // the toolkit's identity, whatever the title
    const char* icon = "";  // empty: no icon
    const char* label_id = "";
    const char* label_en = "";
    float width = 0.0f;      // default width; 0 = the toolkit's
    float height = 0.0f;     // default height; 0 = the toolkit's
    float max_width = 0.0f;  // 0 = none
    WindowSize size = WindowSize::FirstUse;
    bool close_button = true;
    bool resizable = true;
    bool collapsible = false;
    bool centred_fixed = false;                  // anchored at the screen centre, not movable
    bool fixed_identity = false;                 // keeps its place when the title changes
    bool drawn = true;                           // false: a state without a window in this version
    bool view_only = false;                      // the body never edits the project in place: no fingerprint around it
    bool apply_edits = false;                    // view_only, but its apply step edits the project
    bool* (*flag)(Windows&) = nullptr;           // its `open`, for windows that have one
    bool (*is_open)(App&) = nullptr;             // none: the flag; may drop a stale index
    std::string (*label)(const App&) = nullptr;  // none: the table's label
    void (*before)(App&) = nullptr;              // every frame, before the open check
    void (*prepare)(App&, WindowRequests&) = nullptr;            // open: before the frame
    void (*apply)(App&, WindowRequests&, bool& open) = nullptr;  // after the body
    void (*clear)(App&) = nullptr;                               // close_window; none: the flag lowered
    void (*closed)(App&) = nullptr;                              // the close control; none: close_window
};

// Every window in drawing order; the tool windows and the load windows are runs of it.
std::span<const WindowSpec> dispatcher_windows();
std::span<const WindowSpec> tool_windows();
std::span<const WindowSpec> load_windows();
const WindowSpec& window_spec(WindowId id);
// Its body or its apply step edits the project: opening it is refused while a job runs.
bool window_edits_project(WindowId id);
// Whether the window's state says it is open (an invalid index closes windows 4 and 5, and
// the result tables close without analysis results).
bool window_open(App& app, WindowId id);
bool any_tool_window_open(App& app);
// The `open` of a window that has one, else null.
bool* window_flag(Windows& w, WindowId id);
// Icon, space and label (with the window's own suffix); the message title for the message window.
std::string window_title(const App& app, WindowId id);
// Clears the window's state.
void close_window(App& app, WindowId id);
// Before the frame of an open window: its defaults and the copies its body edits, and, while
// there are results and the body may edit the project in place, the model's fingerprint.
WindowRequests prepare_window(App& app, WindowId id);
// After the body: the results go when the body edited the model in place; then its requests,
// then, when its close control was used (`open` false), its closing. Apply and close in one
// frame still applies. Opening, showing and closing a window keep the results.
void after_window(App& app, WindowId id, bool open, WindowRequests r);

// A window of this version draws it without the "not in this version" notice.
bool window_drawn(WindowId id);

// Window 1: a pick from the failing members window replaces the selection.
void apply_failing_pick(Workspace& ws, std::optional<std::size_t> frame, std::optional<std::size_t> area);
// The Define window: the generic section "GEN<n>" it asks for.
void serve_add_section_request(App& app);
// The library window: a profile as a new section, unless one of that name exists.
void use_library_profile(Document& doc, Session& session, std::size_t row);
// The tab the design results window shows.
std::size_t design_tab_shown(const Results& results, const Windows& win);

}  // namespace tavik
