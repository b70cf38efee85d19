// Program start: the crash hook first, "start" in the log, the window icon drawn in code,
// then the main window and its frame loop with the application state plugged in.
#include "app.hpp"
#include "app_ui.hpp"
#include "gui_fonts.hpp"
#include "gui_shell.hpp"
#include "platform.hpp"
#include "version.hpp"

#include <imgui.h>

#include <ctime>
#include <memory>

namespace {

// The frame update until the full one takes over: a bare central panel, the prompts, the
// message window, the notifications and the timed autosave.
void run_frame(tavik::App& app, tavik::FrameContext& ctx) {
    app.clock = ctx.time;
    app.frame_counter = ctx.frame;
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(vp->WorkPos);
    ImGui::SetNextWindowSize(vp->WorkSize);
    ImGui::Begin("##main", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);
    ImGui::TextUnformatted(tavik::gui_text(tavik::k_window_title));
    ImGui::Text("v%s", tavik::k_version);
    ImGui::TextUnformatted(tavik::gui_text(app.file_path));
    ImGui::End();
    tavik::show_recovery_window(app);
    tavik::show_message_window(app);
    tavik::show_important_notice(app);
    tavik::show_notifications(app);
    if (app.autosave_minutes > 0.0 && app.clock - app.last_autosave >= app.autosave_minutes * 60.0) {
        app.last_autosave = app.clock;
        if (tavik::app_autosave(app, ctx.store)) ctx.flush_store = true;
    }
    // The window is created hidden and shown on its third frame; the first frames draw at once.
    if (ctx.frame == 2) ctx.show_window = true;
    ctx.repaint_after = ctx.frame < 7 ? 0.0 : 0.25;
}

tavik::AppHooks make_app(const tavik::CreationContext& cc) {
    tavik::StartInput in;
    in.store = &cc.store;
    if (cc.argc > 1 && cc.argv && cc.argv[1]) in.open = std::filesystem::path(cc.argv[1]);
    in.keep_dir = tavik::data_dir();
    in.now = std::int64_t(std::time(nullptr));
    auto app = std::make_shared<tavik::App>(tavik::app_new(in));
    tavik::apply_theme(app->dark_theme);
    tavik::AppHooks hooks;
    hooks.update = [app](tavik::FrameContext& ctx) { run_frame(*app, ctx); };
    hooks.save = [app](tavik::SessionStore& store) { tavik::app_save(*app, store); };
    return hooks;
}

}  // namespace

int main(int argc, char** argv) {
    tavik::install_crash_hook();
    tavik::log_line("start");
    tavik::WindowOptions options;
    options.icon = tavik::draw_window_icon();
    options.icon_size = tavik::k_icon_size;
    options.app_id = "Tavik";
    options.title = tavik::k_window_title;
    options.width = 1500;
    options.height = 900;
    options.min_width = 1000;
    options.min_height = 640;
    options.visible = false;
    return tavik::run_main_window(options, argc, argv, make_app);
}
