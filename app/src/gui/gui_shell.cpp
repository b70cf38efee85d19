#include "gui/gui_shell.hpp"

#include "gui/chrome.hpp"
#include "gui/frame_pacing.hpp"
#include "gui/glyph_map.hpp"

#include "io/png.hpp"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_impl_glfw.h>
#include <imgui_impl_opengl3.h>
#include <imgui_internal.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <utility>

namespace tavik {
namespace {

constexpr double k_session_save_interval = 60.0;    // seconds
constexpr const char* k_layout_key = "gui_layout";  // Dear ImGui's own window memory

std::atomic<bool> g_stop_requested{false};
std::string g_glfw_error;

void on_stop_signal(int) { g_stop_requested = true; }

// Any input event since the last frame; the toolkit's backend chains these callbacks.
bool g_input_seen = true;
// The key presses since the last frame (events arrive on this thread, in glfwPollEvents).
std::vector<KeyPress> g_key_presses;

// A session-store write finished (set on the writer's thread): its outcome is for the next frame.
std::atomic<bool> g_store_written{false};
std::mutex g_wake_mutex;  // guards g_loop_alive against the writer's wake-up
bool g_loop_alive = false;

void wake_for_store_write() {
    g_store_written = true;
    std::lock_guard lock(g_wake_mutex);
    if (g_loop_alive) glfwPostEmptyEvent();
}

double toolkit_clock() { return glfwGetTime(); }

void watch_input(GLFWwindow* win) {
    glfwSetCursorPosCallback(win, [](GLFWwindow*, double, double) { g_input_seen = true; });
    glfwSetMouseButtonCallback(win, [](GLFWwindow*, int, int, int) { g_input_seen = true; });
    glfwSetScrollCallback(win, [](GLFWwindow*, double, double) { g_input_seen = true; });
    glfwSetKeyCallback(win, [](GLFWwindow*, int key, int, int action, int mods) {
        g_input_seen = true;
        if (action != GLFW_RELEASE)
            g_key_presses.push_back(
                {key, action == GLFW_REPEAT, (mods & GLFW_MOD_CONTROL) != 0, (mods & GLFW_MOD_SHIFT) != 0});
    });
    glfwSetCharCallback(win, [](GLFWwindow*, unsigned int) { g_input_seen = true; });
    glfwSetFramebufferSizeCallback(win, [](GLFWwindow*, int, int) { g_input_seen = true; });
    glfwSetWindowFocusCallback(win, [](GLFWwindow*, int) { g_input_seen = true; });
    glfwSetCursorEnterCallback(win, [](GLFWwindow*, int) { g_input_seen = true; });
    glfwSetWindowRefreshCallback(win, [](GLFWwindow*) { g_input_seen = true; });
}

// Waits for input or until `wait` seconds have passed (none: input only), seeing a stop
// request or a window close within 0.25 s.
void wait_for_frame(GLFWwindow* win, std::optional<double> wait) {
    if (wait && *wait <= 0.0) {
        glfwPollEvents();
        return;
    }
    const double deadline = wait ? glfwGetTime() + *wait : 0.0;
    for (;;) {
        if (g_input_seen || g_store_written || g_stop_requested || glfwWindowShouldClose(win)) return;
        double slice = 0.25;
        if (wait) {
            const double left = deadline - glfwGetTime();
            if (left <= 0.0) return;
            slice = std::min(left, slice);
        }
        glfwWaitEventsTimeout(slice);
    }
}

void on_glfw_error(int code, const char* text) {
    g_glfw_error = "GLFW error " + std::to_string(code) + ": " + (text ? text : "");
}

Screenshot read_window_pixels(int w, int h) {
    Screenshot s;
    s.width = w;
    s.height = h;
    s.pixels.resize(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, s.pixels.data());
    // OpenGL reads bottom up.
    const size_t stride = static_cast<size_t>(w) * 4;
    std::vector<std::uint8_t> row(stride);
    for (int y = 0; y < h / 2; ++y) {
        std::uint8_t* a = s.pixels.data() + stride * y;
        std::uint8_t* b = s.pixels.data() + stride * (h - 1 - y);
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
    return s;
}

// Test support: with TAVIK_SELF_CHECK naming a folder, the running program writes there a
// report of the font atlas and of the windows shown ("fonts.txt"), a screenshot ("screenshot.png") and, last, "ready".
struct SelfCheck {
    std::filesystem::path dir;
    bool done = false;
    std::vector<std::string> shown;            // notification texts drawn in the previous frame
    int n_shots = 0;                           // notification screenshots taken
    std::optional<std::string> shot_pending;   // name of the screenshot requested for the next delivery
    ChromeTrace trace;                         // what the chrome drew in the frame of the screenshot
    std::optional<std::string> context_title;  // the selection context menu open at the last frame
    std::string context_log;                   // "context.log" as written so far
    bool job_shown = false;                    // the previous frame drew a job's strip
};

// After the report, every opening of the selection context menu is appended to "context.log"
// as "context <title>".
void log_context_menu(SelfCheck& sc, const ChromeTrace& frame_trace) {
    if (!sc.done || sc.dir.empty()) return;
    if (frame_trace.context_title && frame_trace.context_title != sc.context_title) {
        sc.context_log += "context " + *frame_trace.context_title + "\n";
        (void)write_file_atomic(sc.dir / "context.log", sc.context_log);
    }
    sc.context_title = frame_trace.context_title;
}

void draw_self_check_sample() {
    ImGui::SetNextWindowPos(ImVec2(40, 80));
    ImGui::Begin("font check", nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
    ImGui::TextUnformatted(
        gui_text("📄 📐 🔍 💾 🗑 ⟳ — ≤ × Ω Σ φ ² ³ ✔ ⚠ ⛶ ∑ √ ≥ ⌈⌉ 〰"));
    if (ImFont* mono = mono_font()) {
        ImGui::PushFont(mono);
        ImGui::TextUnformatted("E1: 3.50 m × 0.15 = 4.73 kN/m");
        ImGui::PopFont();
    }
    ImGui::End();
}

void run_self_check(SelfCheck& sc, FrameContext& ctx, const std::optional<Screenshot>& shot, const FontStatus& fonts) {
    if (sc.done || sc.dir.empty()) return;
    draw_self_check_sample();
    if (ctx.frame == 8) ctx.request_screenshot = true;
    if (!shot) return;
    std::string report;
    report += std::string("text_font ") + (fonts.text_font ? "yes" : "no") + "\n";
    report += std::string("symbol_font ") + (fonts.symbol_font ? "yes" : "no") + "\n";
    report += std::string("mono_font ") + (fonts.mono_font && mono_font() ? "yes" : "no") + "\n";
    // each character of the sample in the base font, and then in every font of the atlas
    for (char32_t cp : {U'—', U'≤', U'×', U'Ω', U'📐', U'💾', U'〰', U'🗑', U'⟳'}) {
        char line[64];
        std::snprintf(line, sizeof line, "U+%04X %s all %s\n", static_cast<unsigned>(cp),
                      font_has_glyph(cp) ? "yes" : "no", every_font_has_glyph(cp) ? "yes" : "no");
        report += line;
    }
    // every character of the screen symbols in every font
    std::string missing;
    for (char32_t cp : code_points(k_screen_symbols))
        if (!every_font_has_glyph(cp)) missing += " U+" + std::to_string(static_cast<unsigned>(cp));
    report += "screen_symbols " + (missing.empty() ? std::string("all") : "missing" + missing) + "\n";
    // The program's windows shown in this frame, by their full names.
    for (const ImGuiWindow* w : GImGui->Windows)
        if (w->Active && w->Name[0] != '#' && std::strcmp(w->Name, "font check") != 0 && !w->ParentWindow)
            report += std::string("window ") + w->Name + "\n";
    const auto& s = *shot;
    // The chrome's texts of that frame, and the colour drawn at the current stage's button.
    std::string texts;
    for (const auto& t : sc.trace.texts) texts += "text " + t + "\n";
    if (const auto& r = sc.trace.current_step) {
        const float scale = ImGui::GetIO().DisplayFramebufferScale.x;
        const int x = int(((*r)[0] + 6.0f) * scale), y = int(((*r)[1] + 4.0f) * scale);
        if (x >= 0 && y >= 0 && x < s.width && y < s.height) {
            const std::uint8_t* px = s.pixels.data() + (std::size_t(y) * std::size_t(s.width) + std::size_t(x)) * 4;
            texts += "current_step " + std::to_string(px[0]) + " " + std::to_string(px[1]) + " " +
                     std::to_string(px[2]) + "\n";
        }
    }
    (void)write_file_atomic(sc.dir / "texts.txt", texts);
    (void)write_file_atomic(sc.dir / "fonts.txt", report);
    (void)write_file_atomic(sc.dir / "screenshot.png", encode_png_rgba(s.width, s.height, s.pixels));
    (void)write_file_atomic(sc.dir / "ready", "1\n");
    sc.done = true;
}

// After the report, each notification that appears or goes is appended to "notifications.log"
// as "shown <s> lines <n> box <h> text <h> bottom <y> <text>" or "gone <s> <text>" (s: seconds
// since 1970, read when the frame was drawn), each appearing one is photographed as
// "notification-<k>.png", and each session-store write is logged as "store ok" or
// "store failed <reason>".
void log_notifications(SelfCheck& sc, FrameContext& ctx, const std::optional<Screenshot>& shot) {
    if (!sc.done || sc.dir.empty()) return;
    if (shot && sc.shot_pending) {
        (void)write_file_atomic(sc.dir / *sc.shot_pending, encode_png_rgba(shot->width, shot->height, shot->pixels));
        sc.shot_pending.reset();
    }
    std::vector<std::string> now;
    std::string lines;
    char num[160];
    timespec wall{};
    clock_gettime(CLOCK_REALTIME, &wall);
    const double t = static_cast<double>(wall.tv_sec) + 1e-9 * static_cast<double>(wall.tv_nsec);
    for (const StoreWrite& w : ctx.store_writes)
        lines += w.ok ? "store ok\n" : "store failed " + store_write_reason(w) + "\n";
    for (const DrawnNotification& n : ctx.notifications_drawn) {
        now.push_back(n.text);
        if (std::find(sc.shown.begin(), sc.shown.end(), n.text) != sc.shown.end()) continue;
        std::snprintf(num, sizeof num, "shown %.3f lines %d box %.1f text %.1f bottom %.1f ", t, n.lines,
                      n.bottom - n.top, n.text_height, n.bottom);
        lines += num + n.text + "\n";
        if (!sc.shot_pending) {
            sc.shot_pending = "notification-" + std::to_string(++sc.n_shots) + ".png";
            ctx.request_screenshot = true;
        }
    }
    for (const std::string& text : sc.shown)
        if (std::find(now.begin(), now.end(), text) == now.end()) {
            std::snprintf(num, sizeof num, "gone %.3f ", t);
            lines += num + text + "\n";
        }
    sc.shown = std::move(now);
    if (lines.empty()) return;
    std::ofstream(sc.dir / "notifications.log", std::ios::app) << lines;
}

// After the report, each frame that draws a job's strip is appended to "frames.log" as
// "frame <n> job <fraction> cancel <x> <y>", and the first frame without it after such frames
// as "frame <n> idle".
void log_job_frames(SelfCheck& sc, std::uint64_t frame, const std::optional<DrawnJob>& job) {
    if (!sc.done || sc.dir.empty() || (!job && !sc.job_shown)) return;
    char line[128];
    if (job)
        std::snprintf(line, sizeof line, "frame %llu job %.4f cancel %.0f %.0f\n",
                      static_cast<unsigned long long>(frame), job->fraction, job->cancel_x, job->cancel_y);
    else
        std::snprintf(line, sizeof line, "frame %llu idle\n", static_cast<unsigned long long>(frame));
    sc.job_shown = job.has_value();
    std::ofstream(sc.dir / "frames.log", std::ios::app) << line;
}

void store_layout(SessionStore& store) {
    size_t n = 0;
    const char* ini = ImGui::SaveIniSettingsToMemory(&n);
    session_set(store, k_layout_key, std::string(ini ? ini : "", n));
    ImGui::GetIO().WantSaveIniSettings = false;
}

}  // namespace

void configure_input() { ImGui::GetIO().ConfigDragClickToInputText = true; }

int run_main_window(const WindowOptions& options, int argc, char** argv,
                    const std::function<AppHooks(const CreationContext&)>& make_app) {
    // SIGTERM and Ctrl+C end the loop like a window close: session saved, status 0.
    struct sigaction sa {};
    sa.sa_handler = on_stop_signal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);

    glfwSetErrorCallback(on_glfw_error);
    if (!glfwInit()) {
        std::fprintf(stderr, "Error: %s\n", g_glfw_error.empty() ? "no display" : g_glfw_error.c_str());
        return 1;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_VISIBLE, options.visible ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHintString(GLFW_X11_CLASS_NAME, options.app_id.c_str());
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, options.app_id.c_str());
    GLFWwindow* win = glfwCreateWindow(options.width, options.height, options.title.c_str(), nullptr, nullptr);
    if (!win) {
        std::fprintf(stderr, "Error: %s\n", g_glfw_error.empty() ? "no OpenGL 3.3 window" : g_glfw_error.c_str());
        glfwTerminate();
        return 1;
    }
    glfwSetWindowSizeLimits(win, options.min_width, options.min_height, GLFW_DONT_CARE, GLFW_DONT_CARE);
    if (options.icon_size > 0 &&
        options.icon.size() == static_cast<size_t>(options.icon_size) * options.icon_size * 4) {
        std::vector<std::uint8_t> pixels = options.icon;  // GLFW takes a mutable buffer
        GLFWimage image{options.icon_size, options.icon_size, pixels.data()};
        glfwSetWindowIcon(win, 1, &image);
    }
    glfwMakeContextCurrent(win);
    glfwSwapInterval(1);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the window memory lives in the session store
    configure_input();
    const FontStatus fonts = load_fonts();
    watch_input(win);
    ImGui_ImplGlfw_InitForOpenGL(win, true);
    ImGui_ImplOpenGL3_Init("#version 330");

    const std::filesystem::path store_path = session_path();
    // One writer per data folder: a second copy reads the settings, recent files and layout of
    // the store and writes none of it.
    StoreLock store_lock = lock_store(store_path);
    SessionLoad loaded;
    if (!store_lock.other_copy)
        loaded = open_session(store_path, static_cast<std::int64_t>(std::time(nullptr)));
    else
        loaded.store = shared_session_view(store_path);
    SessionStore store = std::move(loaded.store);
    if (auto layout = session_get(store, k_layout_key))
        ImGui::LoadIniSettingsFromMemory(layout->data(), layout->size());
    {
        std::lock_guard lock(g_wake_mutex);
        g_loop_alive = true;
    }
    SessionWriter writer(store_path, wake_for_store_write);
    // An unreadable store that could not be moved aside is the only copy of the last session.
    if (loaded.fault && loaded.fault->kept.empty())
        writer.refuse_writes(StoreRefusal::Unmovable, loaded.fault->keep_error);
    if (store_lock.other_copy) {
        writer.refuse_writes(StoreRefusal::Shared);
        log_line("session store written by another running copy; this copy writes none");
    }

    AppHooks app = make_app(
        CreationContext{store, fonts, argc, argv, loaded.fault ? &*loaded.fault : nullptr, store_lock.other_copy});
    SelfCheck self_check;
    if (const char* dir = std::getenv("TAVIK_SELF_CHECK")) self_check.dir = dir;

    std::uint64_t frame = 0;
    std::optional<Screenshot> delivered;  // for the application
    std::optional<Screenshot> self_shot;  // for the self-check
    std::optional<double> next_wait = 0.0;
    double last_save = glfwGetTime();
    bool shown = options.visible;
    // An unchanged store is not written again, unless its last write failed.
    std::optional<std::uint64_t> submitted_changes;
    StoreWrite last_write;                 // the outcome of the store's last write
    std::vector<StoreWrite> close_writes;  // taken at a refused close, for the next frame
    const auto store_unwritten = [&] { return !last_write.ok; };
    auto submit_store = [&] {
        writer.submit(store);  // a snapshot: the writer thread owns this copy
        submitted_changes = store.changes;
    };
    auto save_session = [&](bool at_exit) {
        if (app.save) app.save(store, at_exit);
        store_layout(store);
        if (store_unwritten() || submitted_changes != store.changes) submit_store();
    };
    // A close: the session saved and on disk, then the application may keep the window open.
    auto close_allowed = [&] {
        save_session(true);
        writer.wait_idle();
        for (StoreWrite& w : writer.take_results()) {
            last_write = w;
            close_writes.push_back(std::move(w));
        }
        if (!app.may_close || app.may_close(last_write)) return true;
        glfwSetWindowShouldClose(win, GLFW_FALSE);
        g_input_seen = true;  // a frame now, to show why
        return false;
    };

    bool closed = false;  // by the window, its session already saved
    FramePacing pacing;
    DialogGate dialogs{file_dialogs_closed()};
    while (!g_stop_requested) {
        wait_for_frame(win, next_wait);
        if (g_stop_requested) break;
        // keys typed into a file dialog reach the window once the dialog has closed: dropped
        if (dialog_closed(dialogs, file_dialogs_closed())) {
            glfwPollEvents();  // the events that waited behind the dialog
            drop_typed_input(g_key_presses, ImGui::GetIO());
        }
        if (glfwWindowShouldClose(win) && (closed = close_allowed())) break;

        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplGlfw_NewFrame();
        ImGui::NewFrame();

        FrameContext ctx{store,        frame, glfwGetTime(), std::move(delivered),
                         false,        false, false,         false,
                         std::nullopt, {},    nullptr,       {}};
        ctx.had_input = g_input_seen;
        g_input_seen = false;
        ctx.key_presses = std::exchange(g_key_presses, {});
        g_store_written = false;
        ctx.store_writes = std::exchange(close_writes, {});
        for (StoreWrite& w : writer.take_results()) ctx.store_writes.push_back(std::move(w));
        for (const StoreWrite& w : ctx.store_writes) last_write = w;
        ctx.clock = toolkit_clock;
        delivered.reset();
        const bool tracing = !self_check.done && !self_check.dir.empty() && frame == 8;
        ChromeTrace after_report;  // the frames after the report, for the context-menu log
        after_report.texts_wanted = false;
        const bool watching = self_check.done && !self_check.dir.empty();
        if (tracing)
            set_chrome_trace(&self_check.trace);
        else if (watching)
            set_chrome_trace(&after_report);
        if (app.update) app.update(ctx);
        set_chrome_trace(nullptr);
        if (watching) log_context_menu(self_check, after_report);
        const bool app_asked = ctx.request_screenshot;
        ctx.request_screenshot = false;
        run_self_check(self_check, ctx, self_shot, fonts);
        log_notifications(self_check, ctx, self_shot);
        log_job_frames(self_check, frame, ctx.job_drawn);
        const bool self_asked = ctx.request_screenshot;
        self_shot.reset();

        ImGui::Render();
        int fb_w = 0, fb_h = 0;
        glfwGetFramebufferSize(win, &fb_w, &fb_h);
        glViewport(0, 0, fb_w, fb_h);
        glClearColor(app.clear_colour[0], app.clear_colour[1], app.clear_colour[2], app.clear_colour[3]);
        glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        if ((app_asked || self_asked) && fb_w > 0 && fb_h > 0) {
            Screenshot shot = read_window_pixels(fb_w, fb_h);
            if (self_asked) self_shot = shot;
            if (app_asked) delivered = std::move(shot);
        }
        glfwSwapBuffers(win);

        if (ctx.show_window && !shown) {
            glfwShowWindow(win);
            shown = true;
        }
        if (ctx.flush_store) submit_store();
        if (ctx.request_close) glfwSetWindowShouldClose(win, GLFW_TRUE);
        if (ctx.time - last_save >= k_session_save_interval) {
            save_session(false);
            last_save = ctx.time;
        }
        next_wait = ctx.repaint_after;
        if (next_frame_at_once(pacing, ctx.had_input, layout_settling())) next_wait = 0.0;
        if (delivered || self_shot || (!self_check.done && !self_check.dir.empty())) next_wait = 0.0;
        // The session save comes due without input as well.
        const double to_save = std::max(0.0, k_session_save_interval - (glfwGetTime() - last_save));
        if (!next_wait || *next_wait > to_save) next_wait = to_save;
        ++frame;
    }
    if (!closed) save_session(true);  // the final session save; the writer finishes it before the process ends
    {
        std::lock_guard lock(g_wake_mutex);
        g_loop_alive = false;
    }

    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplGlfw_Shutdown();
    ImGui::DestroyContext();
    glfwDestroyWindow(win);
    glfwTerminate();
    return 0;
}

bool layout_settling() {
    ImGuiContext& g = *GImGui;
    for (int n = 0; n < g.Tables.GetMapSize(); ++n) {
        const ImGuiTable* t = g.Tables.TryGetMapData(n);
        if (!t || t->LastFrameActive != g.FrameCount) continue;
        if (t->IsInitializing) return true;
        for (int c = 0; c < t->ColumnsCount; ++c)
            if (t->Columns[c].AutoFitQueue != 0) return true;
    }
    for (const ImGuiWindow* w : g.Windows)
        if (w->Active && (w->AutoFitFramesX > 0 || w->AutoFitFramesY > 0)) return true;
    return false;
}

}  // namespace tavik
