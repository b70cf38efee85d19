// The native main window and its frame loop over Dear ImGui (GLFW + OpenGL 3): creates the
// window hidden with its icon, loads the fonts, reads the session store once (an unreadable
// one is moved aside), calls the application's frame update and session save (every 60 s and
// at exit, written by a background writer whose outcomes reach the update), delivers
// screenshots, and ends on window close or SIGTERM.
#pragma once

#include "app/frame_update.hpp"
#include "gui/gui_fonts.hpp"
#include "platform/platform.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tavik {

struct WindowOptions {
    std::string app_id;  // X11 class and instance name
    std::string title;
    int width = 0, height = 0;          // inner size, points
    int min_width = 0, min_height = 0;  // minimum inner size, points
    std::vector<std::uint8_t> icon;     // icon_size × icon_size RGBA, rows top to bottom
    int icon_size = 0;
    bool visible = false;  // created hidden; the frame update shows it
};

// A screenshot of the whole window: 8-bit RGBA, rows top to bottom.
using Screenshot = RgbaImage;

// What the frame loop hands the application state when it is created.
struct CreationContext {
    const SessionStore& store;  // as read at start
    const FontStatus& fonts;
    int argc = 0;
    char** argv = nullptr;
    const SessionFault* store_fault = nullptr;  // the store's file did not read whole
    bool store_shared = false;                  // another running copy writes the store
};

// What the update drew of one notification (for the self-check report).
struct DrawnNotification {
    std::string text;
    float top = 0.0f, bottom = 0.0f;  // the box, points from the window's top
    float text_height = 0.0f;         // the wrapped text
    int lines = 0;                    // lines of wrapped text
};

// What the update drew of a running job's modal strip (for the self-check log).
struct DrawnJob {
    double fraction = 0.0;                   // the bar
    float cancel_x = 0.0f, cancel_y = 0.0f;  // the centre of its Cancel button, points from the window's corner
};

// A key press as the window reported it: the toolkit's key code and the modifiers held with it.
// Taken from the event, so a press and its release between two frames still count.
struct KeyPress {
    int key = 0;
    bool repeat = false;  // an auto-repeat of a held key
    bool ctrl = false;
    bool shift = false;
};

// The toolkit's input settings the program runs with, in the current context: a click on a
// number field (a drag field) starts typing in it, so the field, not the model, takes the keys.
void configure_input();

// One frame, as the application's update sees it; the update sets the requests.
struct FrameContext {
    SessionStore& store;
    std::uint64_t frame = 0;               // 0 for the first frame
    double time = 0.0;                     // seconds since start
    std::optional<Screenshot> screenshot;  // delivered when requested the frame before
    bool had_input = false;                // an input event arrived since the previous frame
    // Requests:
    bool show_window = false;             // make the window visible
    bool request_screenshot = false;      // capture this frame; delivered next frame
    bool flush_store = false;             // write the store now (timed autosave)
    std::optional<double> repaint_after;  // seconds until the next frame without input; none = wait
    // Also given:
    std::vector<StoreWrite> store_writes;  // session-store writes finished since the previous frame
    double (*clock)() = nullptr;           // the clock now, for steps after a blocking call; none: `time`
    // Reported by the update:
    std::vector<DrawnNotification> notifications_drawn;
    // Given: the key presses since the previous frame, in order.
    std::vector<KeyPress> key_presses;
    bool request_close = false;         // close the window as its close button would
    std::optional<DrawnJob> job_drawn;  // reported by the update: the job strip of this frame
};

// The application state as the frame loop drives it.
struct AppHooks {
    std::function<void(FrameContext&)> update;
    // Every 60 s (`at_exit` false) and once at exit (true).
    std::function<void(SessionStore&, bool at_exit)> save;
    // The window is asked to close, after the session save at close has been written; `store`
    // is the outcome of the store's last write. False keeps the window open. Empty: it closes.
    std::function<bool(const StoreWrite& store)> may_close;
    std::array<float, 4> clear_colour{0.075f, 0.09f, 0.105f, 1.0f};
};

// Opens the window and runs the frame loop until the window closes; returns 0, or 1 after
// writing "Error: " and the reason to the standard error stream when no window can open.
// Whether a table or window drawn this frame is still fitting its columns or size, which takes
// the toolkit a few frames; frames are drawn on input, so the loop draws these at once.
bool layout_settling();

int run_main_window(const WindowOptions& options, int argc, char** argv,
                    const std::function<AppHooks(const CreationContext&)>& make_app);

}  // namespace tavik
