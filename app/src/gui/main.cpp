// Program start: the crash hook first, "start" in the log, the window icon drawn in code,
// then the main window and its frame loop with the application state plugged in.
#include "app/app.hpp"
#include "app/long_work.hpp"
#include "base/app_version.hpp"
#include "gui/app_ui.hpp"
#include "gui/gui_fonts.hpp"
#include "gui/gui_shell.hpp"
#include "gui/loads_panel_ui.hpp"
#include "gui/report_window_ui.hpp"
#include "platform/platform.hpp"
#include "threads.hpp"

#include <ctime>
#include <memory>

namespace {

tavik::AppHooks make_app(const tavik::CreationContext& cc) {
    tavik::StartInput in;
    in.store = &cc.store;
    if (cc.argc > 1 && cc.argv && cc.argv[1]) in.open = std::filesystem::path(cc.argv[1]);
    in.keep_dir = tavik::data_dir();
    in.now = std::int64_t(std::time(nullptr));
    in.jobs_beside_window = true;
    in.store_damaged = cc.store_fault != nullptr;
    if (cc.store_fault) in.later_projects = cc.store_fault->later_projects;
    auto app = std::make_shared<tavik::App>(tavik::app_new(in));
    if (cc.store_fault) tavik::show_store_fault(app->session, *cc.store_fault);
    if (cc.store_shared) tavik::show_store_shared(app->session, tavik::data_dir());
    // the toolkit's memory, which the shell keeps under "gui_layout" and loaded before the App
    tavik::install_group_settings(*app, tavik::session_get(cc.store, "gui_layout").value_or(""));
    tavik::apply_theme(app->session.dark_theme);
    app->win.preview.textures = tavik::gl_preview_textures();
    tavik::AppHooks hooks;
    hooks.update = [app](tavik::FrameContext& ctx) { tavik::update_frame(*app, ctx); };
    hooks.save = [app](tavik::SessionStore& store, bool at_exit) {
        tavik::app_save(app->doc, app->session, store, !at_exit);
    };
    hooks.may_close = [app](const tavik::StoreWrite& store) {
        return tavik::may_close_during_job(app->session) && tavik::may_close(app->doc, app->session, store);
    };
    return hooks;
}

}  // namespace

int main(int argc, char** argv) {
    tavik::install_crash_hook();
    fea::release_blas_pool();  // the pool the BLAS started as it loaded would spin at start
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
