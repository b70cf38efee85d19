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
    app.session.clock = time;
    update_draw_section(app);
}

void update_draw_section(App& app) {
    if (app.ws.tool == app.ws.previous_tool) return;
    app.ws.previous_tool = app.ws.tool;
    Role wanted;
    switch (app.ws.tool) {
        case Tool::DrawFrame:
        case Tool::GridBeam:
        case Tool::SecondaryBeams: wanted = Role::Beam; break;
        case Tool::QuickColumn: wanted = Role::Column; break;
        default: return;
    }
    const auto& secs = app.doc.project.sections;
    const std::size_t s = app.ws.draw_section;
    if (s < secs.size() && (secs[s].role == wanted || (secs[s].role == Role::Auto && !app.doc.project.frames.empty())))
        return;
    for (std::size_t k = 0; k < secs.size(); ++k)
        if (secs[k].role == wanted) {
            app.ws.draw_section = k;
            return;
        }
}

// ---------------------------------------------------------------- pending files

void process_pending_files(App& app) {
    PendingQueue files = std::move(app.doc.dialog_queue);
    app.doc.dialog_queue.clear();
    const char* title = tr("Gagal membuka", "Open failed");
    for (PendingFile& f : files) {
        if (f.kind != FileKind::Project) {
            log_line("open refused: " + f.name + ": kind " + std::to_string(int(f.kind)) + " not supported yet");
            show_message(app.session, title,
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
            show_message(app.session, title, loaded.error());
            continue;
        }
        push_undo(app);
        app.doc.project = std::move(*loaded);
        app.ws.selection = {};  // indices of the previous model
        const auto path = last_file_path();
        if (path) {
            remember_recent(app.doc, *path);
            const std::string name = file_name_text(*path);
            app.doc.file_path = name.empty() ? f.name : name;
        } else if (!f.name.empty()) {
            app.doc.file_path = f.name;
        }
        notify(app.session, tr("Model dibuka", "Model opened"));
    }
}

// ---------------------------------------------------------------- keyboard

bool KeyInput::pressed_key(Key k) const { return std::find(pressed.begin(), pressed.end(), k) != pressed.end(); }

void run_from_keyboard(App& app) { validate_then_run(app); }

namespace {

void fit_all(App& app) {
    for (auto& v : app.ws.views) v.fit_pending = true;
}

}  // namespace

void handle_shortcuts(App& app, const KeyInput& k) {
    const bool ctrl = k.ctrl;
    if (k.pressed_key(Key::F5) || (ctrl && k.pressed_key(Key::Enter))) run_from_keyboard(app);
    if (k.pressed_key(Key::F4)) {
        // Entering VALIDATION already validates a stale model; one fresh check, one notice.
        const bool was_current = validation_is_current(app.doc, app.results);
        set_workflow_tab(app, WorkflowTab::Validation);
        if (was_current) validate_model(app);
    }
    if (k.pressed_key(Key::PageUp) || k.pressed_key(Key::PageDown)) {
        View& v = app.ws.views[std::min<std::size_t>(app.ws.active_pane, app.ws.views.size() - 1)];
        step_plane(v, k.pressed_key(Key::PageUp), k.pressed_key(Key::PageDown));
    }
    if (k.pressed_key(Key::F6)) run_from_keyboard(app);
    if (ctrl && k.pressed_key(Key::Z)) undo(app);
    if (ctrl && k.pressed_key(Key::Y)) redo(app);
    if (ctrl && k.pressed_key(Key::A)) select_all(app);
    if (k.pressed_key(Key::Delete)) delete_selection(app);
    if (k.pressed_key(Key::Escape)) {
        if (app.ws.tool == Tool::PolygonArea && app.ws.polygon_points.size() >= 3) commit_polygon_area(app);
        clear_pending(app);
        if (app.ws.tool == Tool::Select) app.ws.selection = {};
        app.ws.tool = Tool::Select;
    }
    if (!ctrl && k.pressed_key(Key::F)) fit_all(app);
    if (k.pressed_key(Key::Space)) app.ws.tool = Tool::Select;
    if (k.pressed_key(Key::S)) {
        if (ctrl) save_project(app);
        else app.ws.tool = Tool::BoxSelect;
    }
    if (ctrl && k.pressed_key(Key::O)) pick_file(FileKind::Project, {"tvq", "kvz", "json"}, app.doc.dialog_queue);
    if (ctrl && k.pressed_key(Key::N)) start_new_project(app);
    if (k.pressed_key(Key::M)) app.win.transform.transform_mode = TransformMode::Move;
    if ((!ctrl && k.pressed_key(Key::C)) || (ctrl && k.pressed_key(Key::D))) app.win.transform.transform_mode = TransformMode::Copy;
    if (!ctrl && k.pressed_key(Key::R)) app.win.transform.transform_mode = TransformMode::Rotate;
    if (k.pressed_key(Key::Enter) && app.ws.tool == Tool::PolygonArea) {
        if (app.ws.polygon_points.size() >= 3) commit_polygon_area(app);
        clear_pending(app);
    }
}

// ---------------------------------------------------------------- screenshots

void save_screenshot(Session& session, const RgbaImage& image) {
    if (image.width <= 0 || image.height <= 0) return;
    const std::string png = encode_png_rgba(image.width, image.height, image.pixels);
    if (png.empty()) return;
    if (const auto status = save_file_dialog("model.png", "png", png)) notify(session, status->text);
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
    const Selection& s = app.ws.selection;
    return app.ws.show_right_panel && app.ws.workflow_tab != WorkflowTab::Report &&
           !(s.joints.empty() && s.frames.empty() && s.areas.empty());
}

bool take_layout_reset(App& app) {
    if (!app.session.reset_layout) return false;
    app.session.reset_layout = false;
    app.ws.show_left_panel = true;
    app.ws.show_right_panel = true;
    fit_all(app);
    return true;
}

// ---------------------------------------------------------------- notifications, repaint, autosave

void expire_notifications(Session& session) {
    std::erase_if(session.notifications, [&](const Notification& n) { return !(n.expires_at > session.clock); });
}

void mark_notifications_drawn(Session& session, double now) {
    for (Notification& n : session.notifications)
        if (!n.drawn) {
            n.drawn = true;
            n.expires_at = now + k_notification_seconds;
        }
}

bool timed_autosave(App& app, SessionStore* store) {
    if (!(app.session.autosave_minutes > 0.0) || !(app.session.clock - app.session.last_autosave > 60.0 * app.session.autosave_minutes)) return false;
    app.session.last_autosave = app.session.clock;
    // Nothing new to keep: the store already holds this project (a big one costs a core to write).
    if (store && !project_changed_since_stored(app.doc) && session_has(*store, k_key_project)) return false;
    if (!store || !app_autosave(app, *store)) return false;
    app.session.status_text = std::string(tr("Autosave", "Autosaved")) + " " + fixed(app.session.clock, 0) + " s";
    return true;
}

FrameEnd end_frame(App& app, const FrameInputSeen& input, SessionStore* store) {
    FrameEnd out;
    auto repaint = [&](double after) {
        if (!out.repaint_after || after < *out.repaint_after) out.repaint_after = after;
    };
    if (!app.session.notifications.empty()) repaint(0.25);
    if (app.ws.result_display.animate && app.ws.view_mode == ViewMode::Results) repaint(0.0);
    if (input.any_event || input.scroll != 0.0f || input.content_rect != app.session.last_content_rect) repaint(0.04);
    app.session.last_content_rect = input.content_rect;
    if (app.session.frame_counter < std::numeric_limits<std::uint32_t>::max()) ++app.session.frame_counter;
    if (app.session.frame_counter == 3) out.show_window = true;
    if (app.session.frame_counter <= 7) repaint(0.0);
    out.flush_store = timed_autosave(app, store);
    if (app.session.screenshot_requested) {
        app.session.screenshot_requested = false;
        out.request_screenshot = true;
    }
    return out;
}

}  // namespace tavik
