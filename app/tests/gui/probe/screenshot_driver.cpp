// Test support: draws one scene of the application under a display and writes its screenshot.
// A scene is an application state built from a fixture with some fields set; the driver draws
// it through the frame update for a few frames and writes NAME.png into the output folder.
// Usage: screenshot_driver NAME OUTPUT_FOLDER. Exit status 0 when the picture was written,
// 2 for an unknown scene.
#include "app/app.hpp"
#include "app/panels_model.hpp"
#include "base/text.hpp"
#include "gui/app_ui.hpp"
#include "gui/gui_shell.hpp"
#include "io/png.hpp"
#include "platform/platform.hpp"

#include "fixtures/app_fixture.hpp"
#include "fixtures/project_fixture.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

// About 2,000 joints and 3,000 members: 10 × 10 joints a level over 20 levels of 3.5 m,
// the columns between them and beams along x on the upper levels.
Project large_frame() {
    Project p = two_storey();
    p.joints.clear();
    p.frames.clear();
    constexpr std::size_t n = 10, levels = 20;
    for (std::size_t k = 0; k < levels; ++k)
        for (std::size_t ix = 0; ix < n; ++ix)
            for (std::size_t iy = 0; iy < n; ++iy) joint(p, 5.0 * double(ix), 5.0 * double(iy), 3.5 * double(k), k == 0);
    const auto at = [&](std::size_t ix, std::size_t iy, std::size_t k) { return (k * n + ix) * n + iy; };
    for (std::size_t k = 0; k + 1 < levels; ++k)
        for (std::size_t ix = 0; ix < n; ++ix)
            for (std::size_t iy = 0; iy < n; ++iy) frame(p, at(ix, iy, k), at(ix, iy, k + 1));
    for (std::size_t k = 1; k < levels && p.frames.size() < 3000; ++k)
        for (std::size_t ix = 0; ix + 1 < n && p.frames.size() < 3000; ++ix)
            for (std::size_t iy = 0; iy < n && p.frames.size() < 3000; ++iy) frame(p, at(ix, iy, k), at(ix + 1, iy, k));
    return p;
}

// Windows whose name holds `part` (a table's scrolling body is a child window named after it).
std::vector<ImGuiWindow*> windows_named(const char* part) {
    std::vector<ImGuiWindow*> out;
    for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
        if (std::string(w->Name).find(part) != std::string::npos) out.push_back(w);
    return out;
}

// The joint and element tables opened, then scrolled, the left panel scrolled down to them;
// false when a table's body is not between 200 and 260 points high while it scrolls.
bool open_and_scroll_tables(const App& app, int frame) {
    const std::string titles[] = {counted_title(tr("Tabel joint", "Joint table"), app.project.joints.size()),
                                  counted_title(tr("Tabel elemen", "Element table"), app.project.frames.size())};
    if (frame == 1)
        for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
            for (const std::string& t : titles) w->StateStorage.SetInt(ImHashStr(t.data(), t.size(), w->ID), 1);
    if (frame >= 2 && frame <= 4)
        for (ImGuiWindow* w : windows_named("##stage_content")) ImGui::SetScrollY(w, w->ScrollMax.y);
    if (frame >= 3 && frame <= 5)
        for (const char* table : {"##joint_table", "##element_table"})
            for (ImGuiWindow* w : windows_named(table)) ImGui::SetScrollY(w, 600.0f);
    if (frame < 6) return true;
    int scrolled = 0;
    for (const char* table : {"##joint_table", "##element_table"})
        for (ImGuiWindow* w : windows_named(table)) {
            const float body = w->InnerRect.GetHeight() - 20.0f;  // less the frozen header row
            if (body > 262.0f || body < 198.0f) {
                std::fprintf(stderr, "%s: body %.1f points high\n", table, body);
                return false;
            }
            if (w->Scroll.y > 0.0f) ++scrolled;
        }
    if (scrolled != 2) std::fprintf(stderr, "%d of the two tables scrolled\n", scrolled);
    return scrolled == 2;
}

struct Scene {
    const char* name;
    std::function<void(App&)> set;
    // After each frame's update (frames from 1); false fails the scene.
    std::function<bool(const App&, int)> after_frame = [](const App&, int) { return true; };
    int shot_frame = 3;  // the frame that asks for the picture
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
    {"model_tables", [](App& a) { a.project = large_frame(); }, open_and_scroll_tables, 7},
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
    bool written = false, checked = true;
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
        hooks.update = [app, frames, scene, &written, &checked, &out, &name](FrameContext& ctx) {
            // The picture is the driver's: the update would offer to save one it asked for.
            std::optional<Screenshot> shot = std::move(ctx.screenshot);
            ctx.screenshot.reset();
            update_frame(*app, ctx);
            if (!written && !scene->after_frame(*app, *frames + 1)) checked = false;
            ctx.show_window = true;
            ctx.repaint_after = 0.0;  // frames without input, and the stop seen at once
            if (shot && !written) {
                const Screenshot& s = *shot;
                written = write_file_atomic(out / (name + ".png"), encode_png_rgba(s.width, s.height, s.pixels)).has_value();
                std::raise(SIGTERM);
                return;
            }
            if (++*frames == scene->shot_frame) ctx.request_screenshot = true;
        };
        return hooks;
    });
    return rc == 0 && written && checked ? 0 : 1;
}
