// Frame update steps, dispatcher and load-window tables without the GUI toolkit.
#include "app/frame_update.hpp"
#include "base/format.hpp"
#include "app/dialogs.hpp"
#include "app/viewport.hpp"
#include "app/tool_windows.hpp"
#include "analysis/build.hpp"

#include "checks/modelcheck.hpp"
#include "project/doc.hpp"
#include "io/png.hpp"
#include "io/project_io.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavik {

// ---------------------------------------------------------------- start of the frame

void begin_frame(App& app, double time) {
    app.clock = time;
    update_draw_section(app);
}

void update_draw_section(App& app) {
    if (app.tool == app.previous_tool) return;
    app.previous_tool = app.tool;
    Role wanted;
    switch (app.tool) {
        case k_tool_draw_frame:
        case k_tool_grid_beam:
        case k_tool_secondary_beams: wanted = Role::Beam; break;
        case k_tool_quick_column: wanted = Role::Column; break;
        default: return;
    }
    const auto& secs = app.project.sections;
    const std::size_t s = app.draw_section;
    if (s < secs.size() && (secs[s].role == wanted || (secs[s].role == Role::Auto && !app.project.frames.empty())))
        return;
    for (std::size_t k = 0; k < secs.size(); ++k)
        if (secs[k].role == wanted) {
            app.draw_section = k;
            return;
        }
}

// ---------------------------------------------------------------- pending files

void process_pending_files(App& app) {
    PendingQueue files = std::move(app.dialog_queue);
    app.dialog_queue.clear();
    const char* title = tr("Gagal membuka", "Open failed");
    for (PendingFile& f : files) {
        if (f.kind != FileKind::Project) {
            log_line("open refused: " + f.name + ": kind " + std::to_string(int(f.kind)) + " not supported yet");
            show_message(app, title,
                         f.name + ": " +
                             tr("jenis berkas ini belum dapat dibuka di versi ini; hanya berkas proyek (.tvq, .kvz, "
                                ".json) yang dapat dibuka.",
                                "this kind of file cannot be opened in this version yet; only project files (.tvq, "
                                ".kvz, .json) open."));
            continue;
        }
        auto loaded = load_project(f.data);
        if (!loaded) {
            log_line("open failed: " + f.name + ": " + loaded.error());
            show_message(app, title, loaded.error());
            continue;
        }
        push_undo(app);
        app.project = std::move(*loaded);
        app.selection = {};  // indices of the previous model
        const auto path = last_file_path();
        if (path) {
            remember_recent(app, *path);
            const std::string name = file_name_text(*path);
            app.file_path = name.empty() ? f.name : name;
        } else if (!f.name.empty()) {
            app.file_path = f.name;
        }
        notify(app, tr("Model dibuka", "Model opened"));
    }
}

// ---------------------------------------------------------------- keyboard

bool KeyInput::pressed_key(Key k) const { return std::find(pressed.begin(), pressed.end(), k) != pressed.end(); }

void run_from_keyboard(App& app) { validate_then_run(app); }

namespace {

void fit_all(App& app) {
    for (auto& v : app.views) v.fit_pending = true;
}

}  // namespace

void handle_shortcuts(App& app, const KeyInput& k) {
    const bool ctrl = k.ctrl;
    if (k.pressed_key(Key::F5) || (ctrl && k.pressed_key(Key::Enter))) run_from_keyboard(app);
    if (k.pressed_key(Key::F4)) {
        // Entering VALIDATION already validates a stale model; one fresh check, one notice.
        const bool was_current = validation_is_current(app);
        set_workflow_tab(app, k_tab_validation);
        if (was_current) validate_model(app);
    }
    if (k.pressed_key(Key::PageUp) || k.pressed_key(Key::PageDown)) {
        View& v = app.views[std::min<std::size_t>(app.active_pane, app.views.size() - 1)];
        step_plane(v, k.pressed_key(Key::PageUp), k.pressed_key(Key::PageDown));
    }
    if (k.pressed_key(Key::F6)) run_from_keyboard(app);
    if (ctrl && k.pressed_key(Key::Z)) undo(app);
    if (ctrl && k.pressed_key(Key::Y)) redo(app);
    if (ctrl && k.pressed_key(Key::A)) select_all(app);
    if (k.pressed_key(Key::Delete)) delete_selection(app);
    if (k.pressed_key(Key::Escape)) {
        if (app.tool == k_tool_polygon_area && app.polygon_points.size() >= 3) commit_polygon_area(app);
        clear_pending(app);
        if (app.tool == k_tool_select) app.selection = {};
        app.tool = k_tool_select;
    }
    if (!ctrl && k.pressed_key(Key::F)) fit_all(app);
    if (k.pressed_key(Key::Space)) app.tool = k_tool_select;
    if (k.pressed_key(Key::S)) {
        if (ctrl) save_project(app);
        else app.tool = k_tool_box_select;
    }
    if (ctrl && k.pressed_key(Key::O)) pick_file(FileKind::Project, {"tvq", "kvz", "json"}, app.dialog_queue);
    if (ctrl && k.pressed_key(Key::N)) start_new_project(app);
    if (k.pressed_key(Key::M)) app.transform_mode = 0;
    if ((!ctrl && k.pressed_key(Key::C)) || (ctrl && k.pressed_key(Key::D))) app.transform_mode = 1;
    if (!ctrl && k.pressed_key(Key::R)) app.transform_mode = 2;
    if (k.pressed_key(Key::Enter) && app.tool == k_tool_polygon_area) {
        if (app.polygon_points.size() >= 3) commit_polygon_area(app);
        clear_pending(app);
    }
}

// ---------------------------------------------------------------- screenshots

void save_screenshot(App& app, const RgbaImage& image) {
    if (image.width <= 0 || image.height <= 0) return;
    const std::string png = encode_png_rgba(image.width, image.height, image.pixels);
    if (png.empty()) return;
    if (const auto status = save_file_dialog("model.png", "png", png)) notify(app, status->text);
}

// ---------------------------------------------------------------- layout

PanelWidth left_panel_width(float w) {
    PanelWidth p;
    p.max = std::clamp(0.34f * w, 260.0f, 560.0f);
    p.def = std::min(330.0f, p.max);
    p.min = std::min(220.0f, p.max);
    return p;
}

PanelWidth right_panel_width(float w, bool review_tab) {
    PanelWidth p;
    p.max = std::clamp(0.28f * w, 220.0f, 640.0f);
    p.def = std::min(review_tab ? 400.0f : 280.0f, p.max);
    p.min = std::min(review_tab ? 240.0f : 200.0f, p.max);
    return p;
}

bool right_panel_shown(const App& app) {
    const Selection& s = app.selection;
    return app.show_right_panel && app.workflow_tab != k_tab_report &&
           !(s.joints.empty() && s.frames.empty() && s.areas.empty());
}

bool take_layout_reset(App& app) {
    if (!app.reset_layout) return false;
    app.reset_layout = false;
    app.show_left_panel = true;
    app.show_right_panel = true;
    fit_all(app);
    return true;
}

// ---------------------------------------------------------------- notifications, repaint, autosave

void expire_notifications(App& app) {
    std::erase_if(app.notifications, [&](const Notification& n) { return !(n.expires_at > app.clock); });
}

void mark_notifications_drawn(App& app, double now) {
    for (Notification& n : app.notifications)
        if (!n.drawn) {
            n.drawn = true;
            n.expires_at = now + k_notification_seconds;
        }
}

bool timed_autosave(App& app, SessionStore* store) {
    if (!(app.autosave_minutes > 0.0) || !(app.clock - app.last_autosave > 60.0 * app.autosave_minutes)) return false;
    app.last_autosave = app.clock;
    // Nothing new to keep: the store already holds this project (a big one costs a core to write).
    if (store && !project_changed_since_stored(app) && session_has(*store, k_key_project)) return false;
    if (!store || !app_autosave(app, *store)) return false;
    app.status_text = std::string(tr("Autosave", "Autosaved")) + " " + fixed(app.clock, 0) + " s";
    return true;
}

FrameEnd end_frame(App& app, const FrameInputSeen& input, SessionStore* store) {
    FrameEnd out;
    auto repaint = [&](double after) {
        if (!out.repaint_after || after < *out.repaint_after) out.repaint_after = after;
    };
    if (!app.notifications.empty()) repaint(0.25);
    if (app.animate && app.view_mode == 2) repaint(0.0);
    if (input.any_event || input.scroll != 0.0f || input.content_rect != app.last_content_rect) repaint(0.04);
    app.last_content_rect = input.content_rect;
    if (app.frame_counter < std::numeric_limits<std::uint32_t>::max()) ++app.frame_counter;
    if (app.frame_counter == 3) out.show_window = true;
    if (app.frame_counter <= 7) repaint(0.0);
    out.flush_store = timed_autosave(app, store);
    if (app.screenshot_requested) {
        app.screenshot_requested = false;
        out.request_screenshot = true;
    }
    return out;
}

// ---------------------------------------------------------------- window dispatcher

namespace {

using W = WindowId;

// clang-format off
const WindowSpec k_windows[] = {
    {W::Failing, "⚠", "Elemen tidak memenuhi (rasio > 1,0)", "Failing members (ratio > 1.0)", 520, 380},
    {W::FixResult, "", "Hasil perbaikan otomatis", "Automatic fix result", 560, 0, 0, true, true, true},
    {W::AuxGrid, "", "Grid miring / radial", "Skewed / radial grid", 520, 0, 0, true, true, true},
    {W::Bars, "✎", "Tulangan tipe", "Bars of type", 430, 0, 0, true, true, false, false, true},
    {W::MemberDetail, "ⓘ", "Detail desain elemen", "Member design detail", 980, 640, 0, true, true, false, false, true},
    {W::Recovery, "↺", "Pemulihan proyek", "Project recovery", 0, 0, 0, false, false, false, true},
    {W::Message, "", "", "", 420},
    {W::Wizard, "✨", "Wizard Struktur", "Structure Wizard", 1100, 640, 1180},
    {W::Seismic, "〰", "Beban gempa SNI 1726:2019", "Seismic load SNI 1726:2019", 1100, 620},
    {W::Wind, "≋", "Beban angin otomatis — SNI 1727:2020", "Auto wind load — SNI 1727:2020", 1000, 520},
    {W::Define, "▥", "Definisi", "Define", 1000, 560},
    {W::Library, "▥", "Pustaka profil baja", "Steel profile library", 620, 520},
    {W::Combos, "Σ", "Kombinasi pembebanan — SNI 1727:2020 & SNI 1726:2019",
     "Load combinations — SNI 1727:2020 & SNI 1726:2019", 940, 640},
    {W::Modal, "〰", "Analisa modal & sumber massa", "Modal analysis & mass source", 460},
    {W::Transform, "", "", ""},
    {W::ToolWindows, "", "", ""},
    {W::ResultTables, "▦", "Tabel hasil", "Result tables", 860, 520},
    {W::DesignResults, "✔", "Hasil desain beton — SNI 2847:2019", "Concrete design results — SNI 2847:2019", 1060, 560,
     0, true, true, false, false, true},
    {W::Detailing, "T", "Detailing struktur beton", "Concrete detailing", 760, 520},
    {W::MaxForces, "▦", "Gaya dalam maksimum per penampang", "Maximum internal forces per section", 920, 420},
    {W::Excel, "▦", "Ekspor Excel", "Export Excel", 380},
    {W::Report, "📄", "Laporan analisa & desain", "Analysis & design report", 440},
    {W::Dxf, "📐", "Ekspor gambar kerja (DXF)", "Export structural drawings (DXF)", 420},
    {W::ReportPreview, "🔍", "Pratinjau laporan", "Report preview", 980, 0, 0, true, true, true},
};
// clang-format on

}  // namespace

std::span<const WindowSpec> dispatcher_windows() { return k_windows; }

const WindowSpec& window_spec(WindowId id) { return k_windows[std::size_t(id) - 1]; }

bool window_open(App& app, WindowId id) {
    switch (id) {
        case W::Failing: return app.failing_open;
        case W::FixResult: return app.fix_result.has_value();
        case W::AuxGrid: return app.aux_grid_open;
        case W::Bars:
            if (app.type_bars && app.type_bars->section >= app.project.sections.size()) app.type_bars.reset();
            return app.type_bars.has_value();
        case W::MemberDetail:
            if (app.member_detail && *app.member_detail >= app.project.frames.size()) app.member_detail.reset();
            return app.member_detail.has_value();
        case W::Recovery: return app.recovery_prompt;
        case W::Message: return app.message.has_value();
        case W::Wizard: return app.wizard_open;
        case W::Seismic: return app.seismic_open;
        case W::Wind: return app.wind_open;
        case W::Define: return app.define_page != 0xFF;
        case W::Library: return app.library_open;
        case W::Combos: return app.combos_open;
        case W::Modal: return app.modal_open;
        case W::Transform: return false;  // keeps its own frame
        case W::ToolWindows: return any_tool_window_open(app);
        case W::ResultTables:
            if (app.result_tables && !app.analysis) app.result_tables.reset();
            return app.result_tables.has_value();
        case W::DesignResults: return app.design_open;
        case W::Detailing: return app.detailing_open;
        case W::MaxForces: return app.max_forces_open;
        case W::Excel: return app.excel_open;
        case W::Report: return app.report_window != 2;
        case W::Dxf: return app.dxf_open;
        case W::ReportPreview: return app.report_preview.has_value() && app.workflow_tab != k_tab_report;
    }
    return false;
}

std::string window_title(const App& app, WindowId id) {
    const WindowSpec& s = window_spec(id);
    if (id == W::Message) return app.message ? app.message->title : std::string();
    std::string label = tr(s.label_id, s.label_en);
    if (id == W::DesignResults && app.design_steel_form)
        label = tr("Hasil desain baja — SNI 1729:2020 (LRFD)", "Steel design results — SNI 1729:2020 (LRFD)");
    if (id == W::Bars && app.type_bars && app.type_bars->section < app.project.sections.size())
        label = type_bars_label(type_bars_view(app.project, app.design, *app.type_bars));
    if (id == W::ReportPreview && app.report_preview) label += " — " + app.report_preview->project_name;
    if (id == W::MemberDetail && app.member_detail && *app.member_detail < app.project.frames.size())
        label += " — " + frame_labels(app)[*app.member_detail];
    return *s.icon ? std::string(s.icon) + " " + label : label;
}

void close_window(App& app, WindowId id) {
    switch (id) {
        case W::Failing: app.failing_open = false; break;
        case W::FixResult: app.fix_result.reset(); break;
        case W::AuxGrid: app.aux_grid_open = false; break;
        case W::Bars: app.type_bars.reset(); break;
        case W::MemberDetail: app.member_detail.reset(); break;
        case W::Recovery: break;  // only its buttons end it
        case W::Message: app.message.reset(); break;
        case W::Wizard: app.wizard_open = false; break;
        case W::Seismic: app.seismic_open = false; break;
        case W::Wind: app.wind_open = false; break;
        case W::Define: app.define_page = 0xFF; break;
        case W::Library: app.library_open = false; break;
        case W::Combos: app.combos_open = false; break;
        case W::Modal: app.modal_open = false; break;
        case W::Transform: app.transform_mode = 0xFF; break;
        case W::ToolWindows:
            for (const ToolWindowSpec& t : tool_windows())
                if (tool_window_open(app, t.id)) tool_window_closed(app, t.id);
            break;
        case W::ResultTables: app.result_tables.reset(); break;
        case W::DesignResults: app.design_open = false; break;
        case W::Detailing: app.detailing_open = false; break;
        case W::MaxForces: app.max_forces_open = false; break;
        case W::Excel: app.excel_open = false; break;
        case W::Report:
            app.report_window = 2;
            app.report_format_set = false;
            break;
        case W::Dxf: app.dxf_open = false; break;
        case W::ReportPreview: app.report_preview.reset(); break;
    }
}

void apply_failing_pick(App& app, std::optional<std::size_t> frame, std::optional<std::size_t> area) {
    if (!frame && !area) return;
    app.selection = {};
    if (frame) app.selection.frames.insert(*frame);
    if (area) app.selection.areas.insert(*area);
}

void serve_add_section_request(App& app) {
    if (!app.add_section_request) return;
    app.add_section_request = false;
    push_undo(app);
    FrameSection s;
    s.name = "GEN" + std::to_string(app.project.sections.size() + 1);
    s.material = 0;
    s.role = Role::Auto;
    s.shape = shape::General{50.0, 5000.0, 500.0, 20.0, 300.0, 150.0};
    s.rebar = Rebar{};
    app.project.sections.push_back(std::move(s));
    app.define_row = app.project.sections.size() - 1;
}

void use_library_profile(App& app, std::size_t row) {
    if (row >= app.steel_library.size()) return;
    const SteelProfile& prof = app.steel_library[row];
    for (const auto& s : app.project.sections)
        if (s.name == prof.name) return;
    FrameSection s;
    s.name = prof.name;
    s.shape = prof.shape;
    s.material = first_material(app.project, MaterialKind::Steel);
    s.role = Role::Auto;
    app.project.sections.push_back(std::move(s));
    notify(app, prof.name + " " + tr("ditambahkan", "added"));
}

void modal_window_closed(App& app) {
    app.modal_open = false;
    drop_results(app);
}

std::size_t design_tab_shown(const App& app) {
    if (app.design_steel_form) return 4;
    // the concrete form offers tab 4 only for the steel members of a mixed design
    const bool steel_tab = app.design && !app.design->steel.empty();
    return app.design_tab == 4 && !steel_tab ? 0 : app.design_tab;
}

// ---------------------------------------------------------------- load and grid windows

namespace {
using L = LoadWindowId;
const LoadWindowSpec k_load_windows[] = {
    {L::Sdl, "Beban mati tambahan pelat (SDL)", "Superimposed dead load (SDL)", 520, 0, true},
    {L::WallLoads, "Beban dinding di atas balok", "Wall load on beams", 460, 0, true},
    {L::LoadTotals, "Ringkasan beban gravitasi per kasus dan lantai", "Gravity load summary", 640, 420, true},
    {L::Grid, "Grid & level", "Grid & levels", 860, 0, false},
};
}  // namespace

std::span<const LoadWindowSpec> load_windows() { return k_load_windows; }

bool load_window_open(const App& app, LoadWindowId id) {
    switch (id) {
        case L::Sdl: return app.sdl_open;
        case L::WallLoads: return app.wall_load_open;
        case L::LoadTotals: return app.load_totals_open;
        case L::Grid: return app.grid_open;
    }
    return false;
}

std::string load_window_title(const App& app, LoadWindowId id) {
    if (id == L::Grid && app.grid_step_mode)
        return tr("Langkah 1 — Grid & level", "Step 1 — Grid & levels");
    const auto& s = k_load_windows[std::size_t(id)];
    return tr(s.label_id, s.label_en);
}

void close_load_window(App& app, LoadWindowId id) {
    switch (id) {
        case L::Sdl: app.sdl_open = false; break;
        case L::WallLoads: app.wall_load_open = false; break;
        case L::LoadTotals: app.load_totals_open = false; break;
        case L::Grid:
            app.grid_open = false;
            app.grid_step_mode = 0;
            app.grid_rows_loaded = false;
            break;
    }
}

}  // namespace tavik
