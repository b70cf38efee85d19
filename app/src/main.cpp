// Program start: the crash hook first, "start" in the log, the window icon drawn in code,
// then the main window and its frame loop with the application state plugged in.
#include "gui_fonts.hpp"
#include "gui_shell.hpp"
#include "platform.hpp"
#include "version.hpp"

#include <imgui.h>

namespace {

// The frame update until the application state takes over: a bare central panel.
void run_frame(tavik::FrameContext& ctx) {
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(vp->WorkPos);
    ImGui::SetNextWindowSize(vp->WorkSize);
    ImGui::Begin("##main", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus);
    ImGui::TextUnformatted(tavik::gui_text(tavik::k_window_title));
    ImGui::Text("v%s", tavik::k_version);
    ImGui::End();
    // The window is created hidden and shown on its third frame; the first frames draw at once.
    if (ctx.frame == 2) ctx.show_window = true;
    ctx.repaint_after = ctx.frame < 7 ? 0.0 : 0.25;
}

tavik::AppHooks make_app(const tavik::CreationContext&) {
    tavik::AppHooks hooks;
    hooks.update = run_frame;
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
