// Test support: draws one scene of the application under a display and writes its screenshot.
// A scene is an application state built from a fixture with some fields set; the driver draws
// it through the frame update for a few frames and writes NAME.png into the output folder, and
// the texts drawn in the frame that asks for it as NAME.txt ("text ..." lines).
// Usage: screenshot_driver NAME OUTPUT_FOLDER. Exit status 0 when the picture was written,
// 2 for an unknown scene.
#include "app/app.hpp"
#include "app/dialogs.hpp"
#include "app/panels_model.hpp"
#include "app/workflow.hpp"
#include "base/text.hpp"
#include "gui/app_ui.hpp"
#include "gui/chrome.hpp"
#include "gui/gui_shell.hpp"
#include "io/png.hpp"
#include "platform/platform.hpp"

#include "fixtures/app_fixture.hpp"
#include "fixtures/design_results_fixture.hpp"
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

// The start's sample analysed and shown in REVIEW with member lines and a result view.
void sample_result(App& a, std::uint8_t view) {
    analyse_and_design(a);
    a.design_open = a.failing_open = false;
    set_workflow_tab(a, k_tab_review);
    a.pass_fail_colours = a.ratio_colours = false;
    a.color_mode = 0;
    a.extruded_frames = false;
    a.result_view = view;
}

// A report preview of every kind of block the page draws, with a 120 × 60 picture in
// (200, 30, 160).
ReportPreview sample_preview() {
    ReportPreview pv;
    pv.project_name = "Contoh";
    const auto add = [&pv](DocBlock b) { pv.blocks.push_back(std::move(b)); };
    DocBlock h1;
    h1.kind = DocBlockKind::Heading;
    h1.level = 1;
    h1.text = "1 Pendahuluan";
    add(h1);
    DocBlock para;
    para.runs = {{"Laporan ini memuat ", false, false}, {"hasil analisa", true, false}, {" struktur.", false, false}};
    add(para);
    DocBlock bullet;
    bullet.kind = DocBlockKind::Bullet;
    bullet.runs = {{"Beban mati dan hidup menurut SNI 1727:2020", false, false}};
    add(bullet);
    DocBlock item;
    item.kind = DocBlockKind::ListItem;
    item.level = 1;
    item.text = "a)";
    item.runs = {{"kombinasi dasar", false, false}};
    add(item);
    DocBlock h3 = h1;
    h3.level = 3;
    h3.text = "1.1 Data bahan";
    add(h3);
    DocBlock table;
    table.kind = DocBlockKind::Table;
    table.header = {"Bahan", "fc' (MPa)", "E (MPa)"};
    table.rows = {{"Beton", "25", "23500"}, {"Beton kolom", "30", "25743"}, {"Baja", "-", "200000"}};
    add(table);
    DocBlock picture;
    picture.kind = DocBlockKind::Picture;
    std::vector<std::uint8_t> px(120 * 60 * 4);
    for (std::size_t k = 0; k < px.size(); k += 4) {
        px[k] = 200;
        px[k + 1] = 30;
        px[k + 2] = 160;
        px[k + 3] = 255;
    }
    picture.png = encode_png_rgba(120, 60, px);
    picture.text = "Gambar 1 Denah";
    add(picture);
    DocBlock page;
    page.kind = DocBlockKind::PageBreak;
    add(page);
    DocBlock note;
    note.runs = {{"Catatan: satuan SI.", false, true}};
    note.note = true;
    add(note);
    return pv;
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
    {"results_deformed", [](App& a) { sample_result(a, 1); }},
    {"results_contour", [](App& a) {
         for (PArea& ar : a.project.areas) ar.shell = true;  // slabs meshed into shells
         sample_result(a, 0);
         a.shell_component = 4;
     }},
    {"results_moment", [](App& a) { sample_result(a, 7); }},
    {"loads_view", [](App& a) {
         set_workflow_tab(a, k_tab_loads);
         a.extruded_frames = false;
         a.show_loads = a.load_values = a.unloaded_highlight = true;
         for (std::size_t c = 0; c < a.project.cases.size(); ++c)
             if (!a.project.cases[c].area_loads.empty()) {
                 a.active_case = c;
                 break;
             }
     }},
    {"report_window", [](App& a) {
         a.project = two_storey();
         a.report_window = 1;
     }},
    {"max_forces_window", [](App& a) {
         a.project = two_storey();
         analyse_project(a);
         a.max_forces_open = true;
     }},
    {"report_preview_page", [](App& a) {
         a.project = two_storey();
         a.report_preview = sample_preview();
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
    {"failing_window", [](App& a) {
         auto f = design_results_fixture();  // timber, slab, wall, column and steel rows fail
         a.project = std::move(f.p);
         a.design = std::move(f.d);
         a.failing_open = true;
     }},
};

// The right panel: a wall with two openings, the mixed selection, REVIEW with design results.
Project wall_with_openings() {
    Project p = grouped_frame();
    p.hidden.frames.clear();
    p.areas.back().openings = {{0.5, 0.0, 1.0, 2.1}, {3.5, 0.9, 1.2, 1.2}};
    return p;
}

const Scene k_right_panel_scenes[] = {
    {"right_joint", [](App& a) {
         a.project = wall_with_openings();
         a.selection.joints = {0};
     }},
    {"right_member", [](App& a) {
         a.project = wall_with_openings();
         a.selection.frames = {4};
     }},
    {"right_wall", [](App& a) {
         a.project = wall_with_openings();
         a.selection.areas = {0};
     }},
    {"right_mixed", [](App& a) {
         a.project = wall_with_openings();
         a.selection.joints = {2, 3};
         a.selection.frames = {4};
         a.selection.areas = {0};
     }},
    {"right_review", [](App& a) {
         a.project = wall_with_openings();
         a.analysis = AnalysisOutput{};  // empty results: the view needs only their presence
         a.design = DesignResults{};
         a.workflow_tab = 4;
         a.selection.frames = {4};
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
    for (const Scene& s : k_right_panel_scenes)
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
            ChromeTrace trace;
            const bool tracing = *frames + 1 == scene->shot_frame;  // the frame that asks for the picture
            if (tracing) set_chrome_trace(&trace);
            update_frame(*app, ctx);
            if (tracing) {
                set_chrome_trace(nullptr);
                std::string texts;
                for (const std::string& t : trace.texts) texts += "text " + t + "\n";
                (void)write_file_atomic(out / (name + ".txt"), texts);
            }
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
