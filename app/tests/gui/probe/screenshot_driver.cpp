// Test support: draws one scene of the application under a display and writes its screenshot.
// A scene is an application state built from a fixture with some fields set; the driver draws
// it through the frame update for a few frames and writes NAME.png into the output folder, and
// the texts drawn in the frame that asks for it as NAME.txt ("text ..." lines).
// Usage: screenshot_driver NAME OUTPUT_FOLDER. Exit status 0 when the picture was written,
// 2 for an unknown scene.
#include "analysis/combo_rebuild.hpp"
#include "app/app.hpp"
#include "app/combos_window.hpp"
#include "app/define_window.hpp"
#include "app/lateral_windows.hpp"
#include "app/left_panel.hpp"
#include "app/report_window.hpp"
#include "app/script.hpp"
#include "app/workflow.hpp"
#include "base/text.hpp"
#include "checks/verdict.hpp"
#include "gui/app_ui.hpp"
#include "gui/chrome.hpp"
#include "gui/gui_shell.hpp"
#include "gui/report_window_ui.hpp"
#include "io/png.hpp"
#include "platform/platform.hpp"
#include "project/levels.hpp"
#include "view/camera.hpp"
#include "view/scene.hpp"

#include "fixtures/app_fixture.hpp"
#include "fixtures/design_results_fixture.hpp"
#include "fixtures/project_fixture.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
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
void sample_result(App& a, ResultView view) {
    analyse_and_design(a);
    a.win.design_results.open = a.win.failing.open = false;
    set_workflow_tab(a, WorkflowTab::Review);
    a.ws.pass_fail_colours = a.ws.ratio_colours = false;
    a.ws.color_mode = ColorMode::Default;
    a.ws.display.solid_view = false;
    a.ws.result_display.view = view;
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
            for (std::size_t iy = 0; iy < n; ++iy)
                joint(p, 5.0 * double(ix), 5.0 * double(iy), 3.5 * double(k), k == 0);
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
    const std::string titles[] = {counted_title(tr("Tabel joint", "Joint table"), app.doc.project.joints.size()),
                                  counted_title(tr("Tabel elemen", "Element table"), app.doc.project.frames.size())};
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

// A 6 × 3 m wall on two fixed supports, a 2 × 1.5 m opening in its middle, in one 3D pane with
// the solid view.
void wall_with_opening(App& a) {
    Project p = two_material_project();
    p.slab_types.at(0).kind = AreaKind::Wall;
    p.slab_types.at(0).thickness_mm = 250.0;
    const std::size_t a0 = joint(p, 0, 0, 0, true), a1 = joint(p, 6, 0, 0, true);
    const std::size_t a2 = joint(p, 6, 0, 3), a3 = joint(p, 0, 0, 3);
    frame(p, a3, a2);
    area(p, {a0, a1, a2, a3});
    p.areas.back().kind = AreaKind::Wall;
    p.areas.back().openings.push_back(Opening{2.0, 0.5, 2.0, 1.5});
    a.doc.project = p;
    a.ws.pane_count = 1;
    a.ws.display.solid_view = true;
    a.ws.color_mode = ColorMode::Default;
    a.ws.views[0].fit_pending = true;
}

// The screenshot's colour at a model point of pane 0, or none off the picture.
std::optional<paint::Rgba> pixel_at(const App& a, const Screenshot& s, const Vec3& at) {
    const auto pt = project_point(a.ws.viewport_scratch.scenes[0].camera, at);
    if (!pt) return std::nullopt;
    const float k = ImGui::GetIO().DisplayFramebufferScale.x;
    const long x = std::lround(pt->x * k), y = std::lround(pt->y * k);
    if (x < 0 || y < 0 || x >= long(s.width) || y >= long(s.height)) return std::nullopt;
    const std::size_t i = (std::size_t(y) * s.width + std::size_t(x)) * 4;
    return paint::Rgba{s.pixels[i], s.pixels[i + 1], s.pixels[i + 2], 255};
}

// The opening shows the pane background, the wall face one flat colour apart from it on both
// sides of the opening, and the support pads their green.
bool wall_and_supports_drawn(const App& a, const Screenshot& s) {
    const auto say = [](const char* what, const std::optional<paint::Rgba>& c) {
        if (c)
            std::fprintf(stderr, "%s: (%d, %d, %d)\n", what, c->r, c->g, c->b);
        else
            std::fprintf(stderr, "%s: off the picture\n", what);
    };
    const auto hole = pixel_at(a, s, {3.0, 0.0, 1.25});
    const auto left = pixel_at(a, s, {1.0, 0.0, 1.5});
    const auto right = pixel_at(a, s, {5.0, 0.0, 1.5});
    const auto pad = pixel_at(a, s, {0.1, -0.2, -0.06});  // the front side of the pad at joint 0
    say("opening", hole), say("wall left", left), say("wall right", right), say("support pad", pad);
    if (!hole || !left || !right || !pad) return false;
    const paint::Rgba bg = pane_background(a.session.dark_theme);
    const auto near = [](paint::Rgba x, paint::Rgba y, int tol) {
        return std::abs(x.r - y.r) <= tol && std::abs(x.g - y.g) <= tol && std::abs(x.b - y.b) <= tol;
    };
    const bool opening_open = near(*hole, bg, 2);
    const bool wall_flat = near(*left, *right, 3) && !near(*left, bg, 20);
    const bool pad_green = pad->g > pad->r + 60 && pad->g > pad->b + 30;
    return opening_open && wall_flat && pad_green;
}

// The two-storey frame with a slab on the first floor, SDL and a wall line load applied and
// the model analysed: the load windows' scene.
void loaded_frame(App& a) {
    a.doc.project = two_storey();
    Project& p = a.doc.project;
    const std::size_t n = p.joints.size();  // the second frame line at y = 6 up to the first floor
    joint(p, 0, 6, 0, true);
    joint(p, 6, 6, 0, true);
    joint(p, 0, 6, 4);
    joint(p, 6, 6, 4);
    for (const auto& [i, j] :
         {std::pair<std::size_t, std::size_t>{n, n + 2}, {n + 1, n + 3}, {2, n + 2}, {3, n + 3}, {n + 2, n + 3}})
        frame(p, i, j);
    area(p, {2, 3, n + 3, n + 2});
    a.win.sdl.sdl_custom = {{"Keramik tambahan", 0.3}, {"", 0.1}};
    apply_sdl(a.doc, a.results, a.ws, a.win, a.session);
    a.ws.selection.frames = {4};
    a.win.wall_load.wall_openings = 20.0;
    apply_wall_loads(a.doc, a.results, a.ws, a.win, a.session);
    analyse_project(a.doc, a.results, a.ws, a.session);
    a.ws.selection.frames.clear();
    a.win.sdl.open = a.win.wall_load.open = a.win.load_totals.open = true;
}

// The three load windows side by side instead of on one another.
bool place_load_windows(const App&, int frame) {
    if (frame != 1) return true;
    const std::pair<const char*, ImVec2> at[] = {
        {"###load0", ImVec2(10, 160)}, {"###load1", ImVec2(540, 160)}, {"###load2", ImVec2(1010, 160)}};
    for (const auto& [key, pos] : at)
        for (ImGuiWindow* w : windows_named(key)) ImGui::SetWindowPos(w, pos, ImGuiCond_Always);
    for (ImGuiWindow* w : windows_named("###load2")) ImGui::SetWindowSize(w, ImVec2(480, 420), ImGuiCond_Always);
    return true;
}

// Seismic loads on, the SNI combinations rebuilt, manual ones up to 40 in all, the last open
// in the editor and the window scrolled to its foot.
void many_combinations(App& a) {
    a.doc.project = two_storey();
    a.doc.project.seismic.enabled = true;
    ensure_quake_cases(a.doc.project);
    regenerate_combos(a.doc.project);
    a.win.combos.combo_group = ComboPurpose::Strength;
    while (a.doc.project.combos.size() < 39) add_manual_combo(a.doc, a.win);
    add_manual_combo(a.doc, a.win);
    add_combo_term(a.doc.project, a.doc.project.combos.back());
    a.doc.project.combos.back().terms.push_back({combo_term::Combo{a.doc.project.combos.front().name}, -0.5});
    a.win.combos.open = true;
}

bool scroll_combinations_down(const App&, int frame) {
    if (frame <= 2)
        for (ImGuiWindow* w : windows_named("##combinations_scroll")) ImGui::SetScrollY(w, w->ScrollMax.y);
    return true;
}

std::filesystem::path g_out;  // the output folder of this run

// The sample building's report built by the start-up words, then saved from the preview's action
// row as PDF and Word into the output folder, as its buttons would.
void built_and_saved_preview(App& a) {
    a.win.preview.textures = gl_preview_textures();
    run_script(a, "ack,mode:5,repprev", {});
    set_file_dialogs({{}, [](const std::string& name, const std::string&) -> std::optional<std::filesystem::path> {
                          return g_out / name;
                      }});
    for (const std::uint8_t action : {std::uint8_t(1), std::uint8_t(2)})
        serve_preview_action(a.doc, a.win, a.session, action, report_writers());
    set_file_dialogs({});
    a.session.notifications.clear();
}

// The top of the report page's first picture on screen, from the vertices of its texture in the
// preview's scroll area; none while no picture is drawn.
std::optional<float> drawn_picture_top(const App& a) {
    if (!a.win.preview.report_preview) return std::nullopt;
    std::vector<ImTextureID> textures;
    for (const auto& img : a.win.preview.report_preview->images)
        if (img) textures.push_back(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(img->texture)));
    for (ImGuiWindow* w : windows_named("##report_scroll"))
        for (const ImDrawCmd& cmd : w->DrawList->CmdBuffer)
            if (cmd.ElemCount > 0 && std::find(textures.begin(), textures.end(), cmd.TextureId) != textures.end())
                return w->DrawList->VtxBuffer[w->DrawList->IdxBuffer[int(cmd.IdxOffset)]].pos.y;
    return std::nullopt;
}

// The preview's page scrolled down a screen a frame until a picture is drawn, then once more to
// bring its top near the top of the scroll area; false when no picture came by frame 60.
bool scroll_to_first_picture(const App& a, int frame) {
    static bool placed = false;
    if (placed || frame < 2) return true;
    for (ImGuiWindow* w : windows_named("##report_scroll")) {
        if (const auto top = drawn_picture_top(a)) {
            ImGui::SetScrollY(w, w->Scroll.y + (*top - w->Pos.y) - 40.0f);
            placed = true;
        } else {
            ImGui::SetScrollY(w, w->Scroll.y + 0.8f * w->Size.y);
        }
    }
    if (frame >= 60 && !placed) std::fprintf(stderr, "no picture of the report drawn\n");
    return placed || frame < 60;
}

// The two-storey frame with seismic loads, analysed, the result tables window open at `tab`.
void result_tables_at(App& a, std::size_t tab) {
    a.doc.project = two_storey();
    a.doc.project.seismic.enabled = true;
    ensure_quake_cases(a.doc.project);
    regenerate_combos(a.doc.project);
    analyse_project(a.doc, a.results, a.ws, a.session);
    a.win.result_tables = tab;
}

// False once the window has closed (no analysis) or left its tab; on tab 0 also when the
// displacement table is not between one row and 420 points high.
bool result_tables_shown(const App& a, int frame, std::size_t tab) {
    if (a.win.result_tables != tab || !a.results.analysis) {
        std::fprintf(stderr, "the result tables window is not at tab %zu\n", tab);
        return false;
    }
    if (frame < 2) return true;
    if (windows_named("Tabel hasil").empty()) {
        std::fprintf(stderr, "no result tables window\n");
        return false;
    }
    if (tab != 0) return true;
    const auto tables = windows_named("##displacements");
    if (tables.empty()) {
        std::fprintf(stderr, "no displacement table\n");
        return false;
    }
    const float h = tables.front()->InnerRect.GetHeight();
    if (h < 38.0f || h > 421.0f) std::fprintf(stderr, "displacement table %.1f points high\n", h);
    return h >= 38.0f && h <= 421.0f;
}

// The start's sample with its first two members selected and the transform window in `mode`.
void transform_scene(App& a, TransformMode mode) {
    a.ws.selection.frames = {0, 1};
    a.win.transform.transform_mode = mode;
}

struct Scene {
    const char* name;
    std::function<void(App&)> set;
    // After each frame's update (frames from 1); false fails the scene.
    std::function<bool(const App&, int)> after_frame = [](const App&, int) { return true; };
    int shot_frame = 3;  // the frame that asks for the picture
    // The picture against the state it shows; false fails the scene.
    std::function<bool(const App&, const Screenshot&)> check_shot = [](const App&, const Screenshot&) { return true; };
};

const Scene k_scenes[] = {
    {"groups_tab",
     [](App& a) {
         a.doc.project = grouped_frame();
         a.ws.left_tab = LeftTab::Groups;
         a.ws.selection.frames = {0};
     }},
    {"criteria_window",
     [](App& a) {
         a.doc.project = grouped_frame();
         a.win.criteria.open = true;
         a.win.criteria.select_criteria.role = 1;
     }},
    {"results_deformed", [](App& a) { sample_result(a, ResultView::Deformation); }},
    {"results_contour",
     [](App& a) {
         for (PArea& ar : a.doc.project.areas) ar.shell = true;  // slabs meshed into shells
         sample_result(a, ResultView::None);
         a.ws.result_display.contour = 4;
     }},
    {"results_moment", [](App& a) { sample_result(a, ResultView::M3); }},
    {"loads_view",
     [](App& a) {
         set_workflow_tab(a, WorkflowTab::Loads);
         a.ws.display.solid_view = false;
         a.ws.load_display.show_loads = a.ws.load_display.values = a.ws.load_display.unloaded_highlight = true;
         for (std::size_t c = 0; c < a.doc.project.cases.size(); ++c)
             if (!a.doc.project.cases[c].area_loads.empty()) {
                 a.ws.load_display.active_case = c;
                 break;
             }
     }},
    {"report_window",
     [](App& a) {
         a.doc.project = two_storey();
         a.win.report.report_window = ReportEntry::Pdf;
     }},
    {"max_forces_window",
     [](App& a) {
         a.doc.project = two_storey();
         analyse_project(a.doc, a.results, a.ws, a.session);
         a.win.max_forces.open = true;
     }},
    // the sample building's report built by the start-up words, in the central area
    {"report_preview_central", built_and_saved_preview, scroll_to_first_picture, 64},
    {"report_preview_page",
     [](App& a) {
         a.doc.project = two_storey();
         a.win.preview.textures = gl_preview_textures();
         a.win.preview.report_preview = sample_preview();
         a.win.preview.report_preview->images =
             load_preview_images(block_pictures(a.win.preview.report_preview->blocks), a.win.preview.textures);
     }},
    {"wind_window",
     [](App& a) {
         a.doc.project = two_storey();
         a.win.wind.open = true;
         compute_wind_pressure_table(a.doc, a.win);
     }},
    {"modal_window",
     [](App& a) {
         a.doc.project = two_storey();
         a.win.modal.open = true;
     }},
    {"load_windows", loaded_frame, place_load_windows},
    {"transform_move", [](App& a) { transform_scene(a, TransformMode::Move); }},
    // The Copy grid raises a stored 0 copies to 1 as soon as it is shown.
    {"transform_copy", [](App& a) { transform_scene(a, TransformMode::Copy); },
     [](const App& a, int) {
         return a.win.transform.transform_mode == TransformMode::Copy && a.win.transform.transform.copies == 1.0;
     }},
    {"transform_rotate", [](App& a) { transform_scene(a, TransformMode::Rotate); },
     [](const App& a, int) {
         return a.win.transform.transform_mode == TransformMode::Rotate && a.win.transform.transform.copies == 0.0;
     }},
    {"transform_mirror", [](App& a) { transform_scene(a, TransformMode::Mirror); }},
    {"copy_floor_window", [](App& a) { a.win.copy_floor.open = true; },
     [](const App& a, int) { return a.win.copy_floor.copy_targets.size() == joint_elevations(a.doc.project).size(); }},
    {"combos_window", many_combinations, scroll_combinations_down},
    {"result_tables_displacements", [](App& a) { result_tables_at(a, 0); },
     [](const App& a, int f) { return result_tables_shown(a, f, 0); }},
    {"result_tables_equilibrium", [](App& a) { result_tables_at(a, 3); },
     [](const App& a, int f) { return result_tables_shown(a, f, 3); }},
    {"result_tables_seismic", [](App& a) { result_tables_at(a, 5); },
     [](const App& a, int f) { return result_tables_shown(a, f, 5); }},
    {"failing_window",
     [](App& a) {
         auto f = design_results_fixture();            // timber, slab, wall, column and steel rows fail
         f.d.failing = failing_records(f.p, f.d, {});  // as the design run lists them
         a.doc.project = std::move(f.p);
         a.results.design = std::move(f.d);
         a.win.failing.open = true;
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
    {"right_joint",
     [](App& a) {
         a.doc.project = wall_with_openings();
         a.ws.selection.joints = {0};
     }},
    {"right_member",
     [](App& a) {
         a.doc.project = wall_with_openings();
         a.ws.selection.frames = {4};
     }},
    {"right_wall",
     [](App& a) {
         a.doc.project = wall_with_openings();
         a.ws.selection.areas = {0};
     }},
    {"right_mixed",
     [](App& a) {
         a.doc.project = wall_with_openings();
         a.ws.selection.joints = {2, 3};
         a.ws.selection.frames = {4};
         a.ws.selection.areas = {0};
     }},
    {"right_review",
     [](App& a) {
         a.doc.project = wall_with_openings();
         a.results.analysis = AnalysisOutput{};  // empty results: the view needs only their presence
         a.results.design = DesignResults{};
         a.ws.workflow_tab = WorkflowTab::Review;
         a.ws.selection.frames = {4};
     }},
    {"model_tables", [](App& a) { a.doc.project = large_frame(); }, open_and_scroll_tables, 7},
    {"wall_supports", wall_with_opening, [](const App&, int) { return true; }, 3, wall_and_supports_drawn},
};

// The Define window as "ack,define:0" opens it, switched to the slab and foundation pages, and
// the steel profile library searched for "wf".
void define_page(App& a, DefinePage page) {
    run_script(a, "ack,define:0", {});
    a.win.define.define_page = page;
}

const Scene k_define_scenes[] = {
    {"define_slabs",
     [](App& a) {
         define_page(a, DefinePage::Slabs);
         a.doc.project.slab_types.push_back(new_slab_type(a.doc.project));
         a.doc.project.slab_types.back().kind = AreaKind::Wall;
     }},
    {"define_foundations",
     [](App& a) {
         define_page(a, DefinePage::Foundations);
         a.doc.project.design.found_kind = 1;
         a.doc.project.design.pile_d = 400.0;
         a.doc.project.design.pile_len = 12.0;
         a.doc.project.design.pile_qall = 0.0;
         a.doc.project.design.pile_bored = false;
         a.doc.project.seismic.soil.layers = {{20.0, 20.0}};
         a.doc.project.foundations = {new_spread_footing(a.doc.project)};
         a.doc.project.foundations.push_back(new_pile_cap(a.doc.project));
     }},
    {"steel_library",
     [](App& a) {
         a.win.library.open = true;
         a.win.library.library_search = "wf";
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
    g_out = out;
    const Scene* scene = nullptr;
    for (const Scene& s : k_scenes)
        if (name == s.name) scene = &s;
    for (const Scene& s : k_right_panel_scenes)
        if (name == s.name) scene = &s;
    for (const Scene& s : k_define_scenes)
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
        app->session.notice_acknowledged = true;
        app->ws.views = start_views();
        scene->set(*app);
        apply_theme(app->session.dark_theme);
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
                written =
                    write_file_atomic(out / (name + ".png"), encode_png_rgba(s.width, s.height, s.pixels)).has_value();
                if (!scene->check_shot(*app, s)) checked = false;
                std::raise(SIGTERM);
                return;
            }
            if (++*frames == scene->shot_frame) ctx.request_screenshot = true;
        };
        return hooks;
    });
    return rc == 0 && written && checked ? 0 : 1;
}
