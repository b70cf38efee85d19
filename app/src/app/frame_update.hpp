// The per-frame work of the application state that needs no GUI toolkit: the drawing section
// on a tool change, the keyboard shortcuts and the run from the keyboard, delivered screenshots,
// the model fingerprint, the layout sizes of the bars and side panels, notification expiry,
// the repaint rules and the timed autosave.
// The GUI layer (app_ui.cpp) gathers the frame's input into these records and draws.
#pragma once

#include "app/app.hpp"
#include "app/window_table.hpp"
#include "app/workflow.hpp"
#include "io/png.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tavik {

// The pointer tools (`Tool`) are in view/tools.hpp, the workflow tabs, the fingerprint and the validation are in
// app/workflow.hpp.

// ---------------------------------------------------------------- start of the frame

// Clock, then the drawing section when the tool changed to a member-drawing tool.
void begin_frame(Document& doc, Workspace& ws, Session& session, double time);
void update_draw_section(Document& doc, Workspace& ws);

// ---------------------------------------------------------------- pending files

// Drains the pending-file queue, oldest first, each file decoded as UTF-8 (U+FFFD for invalid
// bytes): a project file is opened (undoable, recorded as recent, "Model dibuka" / "Model
// opened"), a 3D DXF file is kept for the wizard, library rows are appended to the steel
// library, an IFC or text model replaces the project (undoable; the file path stays). A failure
// changes nothing and shows "Gagal membuka" / "Open failed" or "Impor gagal" / "Import failed".
void process_pending_files(App& app);

// ---------------------------------------------------------------- keyboard shortcuts

enum class Key : std::uint8_t {
    F4,
    F5,
    F6,
    Enter,
    PageUp,
    PageDown,
    Z,
    Y,
    A,
    Delete,
    Escape,
    F,
    Space,
    S,
    O,
    N,
    M,
    C,
    D,
    R
};

// The keys pressed in this frame (auto-repeat counts) and the Ctrl and Shift modifiers.
struct KeyInput {
    std::vector<Key> pressed;
    bool ctrl = false;
    std::vector<Key> repeats;  // of `pressed`, those that are auto-repeats of a held key
    bool shift = false;
    bool pressed_key(Key k) const;
    bool first_press(Key k) const;  // pressed, and not an auto-repeat
};

// The shortcut table, in its order; the GUI calls it only when no text field has focus.
void handle_shortcuts(App& app, const KeyInput& keys);

// ---------------------------------------------------------------- screenshots

// Encodes the window image (8-bit RGBA, rows top to bottom) as PNG and offers it through the save dialog as
// "model.png"; a returned status is notified. An image that does not encode is dropped without a message.
void save_screenshot(Session& session, const RgbaImage& image);

// ---------------------------------------------------------------- layout

inline constexpr float k_top_bar_height = 44.0f;
inline constexpr float k_workflow_bar_height = 36.0f;
inline constexpr float k_ribbon_height = 72.0f;
inline constexpr float k_status_bar_height = 22.0f;
inline constexpr float k_notification_width = 420.0f;
inline constexpr float k_message_width = 420.0f;

struct PanelWidth {
    float max = 0.0f, def = 0.0f, min = 0.0f;
};
// For a window content width `w` (points).
PanelWidth left_panel_width(float w);
PanelWidth right_panel_width(float w, bool review_tab);
// The right panel shows while enabled, off the REPORT & DRAWINGS tab, with something selected.
bool right_panel_shown(const Workspace& ws);

// Serves a layout reset request: clears it, enables both panels and asks every view to fit.
// True when the GUI must replace its UI memory with the defaults.
bool take_layout_reset(App& app);

// ---------------------------------------------------------------- notifications and repaint

// Drops every notification whose expiry is not after App.clock, keeping the order.
void expire_notifications(Session& session);
// The notifications drawn for the first time now (s on App.clock's scale, read at drawing):
// their four seconds start here.
void mark_notifications_drawn(Session& session, double now);

// What the end of the frame asks of the window.
struct FrameEnd {
    bool show_window = false;             // frame 3: make the window visible
    bool request_screenshot = false;      // capture at the end of this frame
    bool flush_store = false;             // the timed autosave wrote the store
    std::optional<double> repaint_after;  // s; none: wait for input
};

// What the GUI saw of this frame's input.
struct FrameInputSeen {
    bool any_event = false;
    float scroll = 0.0f;
    std::array<float, 4> content_rect{};  // left, top, right, bottom
};

// Steps 14 to 20 of the frame that need no drawing: the notification and animation repaints,
// the repaint after input, the start-up frames, the timed autosave and the screenshot request.
FrameEnd end_frame(Document& doc, Workspace& ws, Session& session, const FrameInputSeen& input, SessionStore* store);

// The timed autosave; true when it wrote the store (which the caller then flushes). A project
// unchanged since the store took it is not written again.
bool timed_autosave(Document& doc, Session& session, SessionStore* store);

// The window table and its steps are in app/window_table.hpp.

}  // namespace tavik
