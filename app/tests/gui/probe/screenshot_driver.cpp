// Test support: draws one scene of the application under a display and writes its screenshot.
// A scene is an application state built from a fixture with some fields set; the driver draws
// it through the frame update for three frames and writes NAME.png into the output folder.
// Usage: screenshot_driver NAME OUTPUT_FOLDER. Exit status 0 when the picture was written,
// 2 for an unknown scene.
#include "app/app.hpp"
#include "app/dialogs.hpp"
#include "gui/app_ui.hpp"
#include "gui/gui_shell.hpp"
#include "io/png.hpp"
#include "platform/platform.hpp"

#include "fixtures/app_fixture.hpp"
#include "fixtures/project_fixture.hpp"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

using namespace tavik;
using namespace tavik::fixture;

namespace {

// Two storeys with one wall, two groups and one hidden member.
Project grouped_frame() {
    Project p = two_storey();
    area(p, {2, 3, 5, 4});
    p.areas.back().kind = AreaKind::Wall;
    p.groups.push_back(Group{"Kolom", false, {}, {0, 1, 2, 3}, {}});
    p.groups.push_back(Group{"Balok", true, {}, {4, 5}, {}});
    p.hidden.frames = {5};
    return p;
}

struct Scene {
    const char* name;
    std::function<void(App&)> set;
};

const Scene k_scenes[] = {
    {"groups_tab", [](App& a) {
         a.project = grouped_frame();
         a.left_tab = 1;
         a.selection.frames = {0};
     }},
    {"criteria_window", [](App& a) {
         a.project = grouped_frame();
         a.criteria_open = true;
         a.select_criteria.role = 1;
     }},
    {"wind_window", [](App& a) {
         a.project = two_storey();
         a.wind_open = true;
         compute_wind_pressure_table(a);
     }},
    {"modal_window", [](App& a) {
         a.project = two_storey();
         a.modal_open = true;
     }},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: screenshot_driver NAME OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string name = argv[1];
    const std::filesystem::path out = argv[2];
    const Scene* scene = nullptr;
    for (const Scene& s : k_scenes)
        if (name == s.name) scene = &s;
    if (!scene) {
        std::fprintf(stderr, "unknown scene %s\n", name.c_str());
        return 2;
    }
    bool written = false;
    WindowOptions options;
    options.app_id = "Tavik";
    options.title = "Tavik";
    options.width = 1500;
    options.height = 900;
    options.visible = true;
    const int rc = run_main_window(options, 1, argv, [&](const CreationContext& cc) {
        StartInput in;
        in.store = &cc.store;
        in.keep_dir = out;
        auto app = std::make_shared<App>(app_new(in));
        app->notice_acknowledged = true;
        app->views = start_views();
        scene->set(*app);
        apply_theme(app->dark_theme);
        AppHooks hooks;
        auto frames = std::make_shared<int>(0);
        hooks.update = [app, frames, &written, &out, &name](FrameContext& ctx) {
            // The picture is the driver's: the update would offer to save one it asked for.
            std::optional<Screenshot> shot = std::move(ctx.screenshot);
            ctx.screenshot.reset();
            update_frame(*app, ctx);
            ctx.show_window = true;
            ctx.repaint_after = 0.0;  // frames without input, and the stop seen at once
            if (shot && !written) {
                const Screenshot& s = *shot;
                written = write_file_atomic(out / (name + ".png"), encode_png_rgba(s.width, s.height, s.pixels)).has_value();
                std::raise(SIGTERM);
                return;
            }
            if (++*frames == 3) ctx.request_screenshot = true;
        };
        return hooks;
    });
    return rc == 0 && written ? 0 : 1;
}
