// Frame update steps, dispatcher and load-window tables without the GUI toolkit.
#include "app/frame_update.hpp"
#include "analysis/build.hpp"
#include "app/app.hpp"
#include "app/define_window.hpp"
#include "app/long_work.hpp"
#include "app/menus.hpp"
#include "app/roof_window.hpp"
#include "app/tool_windows.hpp"
#include "app/viewport.hpp"
#include "app/window_table.hpp"
#include "app/workflow.hpp"
#include "base/format.hpp"

#include "checks/modelcheck.hpp"
#include "interop/import.hpp"
#include "io/png.hpp"
#include "io/project_io.hpp"
#include "io/read_error_text.hpp"
#include "project/undo.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavik {

// ---------------------------------------------------------------- start of the frame

void begin_frame(Document& doc, Workspace& ws, Session& session, double time) {
    // Notification expiry and the autosave interval are both measured against this clock, so it is
    // set before the frame's other steps.
    session.clock = time;
    update_draw_section(doc, ws);
}

// Gives a drawing tool a section of the fitting role at the moment the tool changes. While the
// tool stays the same nothing is touched, so a section the user picks in the meantime is kept.
void update_draw_section(Document& doc, Workspace& ws) {
    if (ws.tool == ws.previous_tool) return;
    // Recorded for every tool, also those that need no section, so that coming back to a drawing
    // tool counts as a change.
    ws.previous_tool = ws.tool;
    Role wanted;
    switch (ws.tool) {
        case Tool::DrawFrame:
        case Tool::GridBeam:
        case Tool::SecondaryBeams:
            wanted = Role::Beam;
            break;
        case Tool::QuickColumn:
            wanted = Role::Column;
            break;
        default:
            return;
    }
    const auto& secs = doc.project.sections;
    const std::size_t s = ws.draw_section;
    // The bounds test covers an empty section list or an index left over from a longer one. An
    // Auto section is kept only once the project has frames; before that, a section of the wanted
    // role is preferred.
    if (s < secs.size() && (secs[s].role == wanted || (secs[s].role == Role::Auto && !doc.project.frames.empty())))
        return;
    // The first section of the role wins; when there is none, draw_section stays as it is.
    for (std::size_t k = 0; k < secs.size(); ++k)
        if (secs[k].role == wanted) {
            ws.draw_section = k;
            return;
        }
}

// ---------------------------------------------------------------- pending files

namespace {

// An import's project in place of the current one: one undo checkpoint, the selection emptied
// and every view fitted.
void replace_project(App& app, Project&& p) {
    // Must come before the project is overwritten, so that the checkpoint holds the old model.
    push_undo(app.doc, app.results, app.ws);
    app.doc.project = std::move(p);
    app.doc.own_file.reset();  // an imported model is saved where the user says
    app.ws.selection = {};     // indices of the previous model
    for (auto& v : app.ws.views) v.fit_pending = true;
}

// What the worker made of a project file: the project, or why the file could not be read or parsed.
struct ReadProject {
    // Starts as a failure and is overwritten by the outcome of the read or the parse.
    fea::Result<OpenedProject> opened = fea::fail(std::string());
    bool unreadable = false;  // the file itself could not be read
};

// The opened project in the application: a start file as the start's project, any other as an
// undoable replacement with the file as its own (a session store's project has none).
void open_read_project(App& app, OpenedProject&& loaded, const std::optional<std::filesystem::path>& path,
                       const std::string& name, OpenFrom from) {
    // The start's project is put in place without an undo checkpoint and without the "opened"
    // notice.
    if (from == OpenFrom::Start) {
        app.doc.project = std::move(loaded.project);
        touch_project(app.doc);
        app.ws.selection = {};
        for (auto& v : app.ws.views) v.fit_pending = true;
        // Taken after touch_project, so that it matches the revision the project ends up with.
        app.doc.file_revision = app.doc.project_revision;  // nothing at start is kept nowhere
        app.doc.content_hash = project_content_hash(app.doc.project);
    } else {
        replace_project(app, std::move(loaded.project));
        // Read after replace_project, so that the opened state and not the one before it is
        // recorded as the file's.
        app.doc.file_revision = app.doc.project_revision;
        notify(app.session, loaded.from_store ? tr("Model dibuka dari berkas sesi", "Model opened from a session file")
                                              : tr("Model dibuka", "Model opened"));
    }
    if (!name.empty()) app.doc.file_path = project_file_name(name, loaded.from_store);
    // The start file is left out of the recent list.
    if (path && from != OpenFrom::Start) remember_recent(app.doc, *path);
    // Comes after replace_project, which clears own_file. A session store's project, or one
    // without a path, ends up with no file of its own.
    if (path && !loaded.from_store)
        set_own_file(app.doc, *path);
    else
        app.doc.own_file.reset();
    for (std::string& n : loaded.notes) notify(app.session, std::move(n));
}

// Reads (when `bytes` is none) and parses the project file on the worker; opens it in the frame.
void start_project_open(App& app, std::optional<std::filesystem::path> path, std::string name,
                        std::optional<std::string> bytes, OpenFrom from) {
    // Needs `bytes` or `path`: without bytes the worker dereferences the path. The model is
    // untouched until the completion step, and a failed read or parse leaves it as it was.
    start_job(app.doc, app.session,
              make_job(
                  tr("Buka proyek", "Open project"), app.doc.project_revision,
                  [path, bytes = std::move(bytes), lang = screen_lang()]() mutable {
                      ReadProject r;
                      if (!bytes) {
                          auto read = read_project_file(*path);
                          if (!read) {
                              // Keeps the read error apart from a parse error, because a recent
                              // entry is forgotten only when its file could not be read.
                              r.opened = fea::fail(read.error());
                              r.unreadable = true;
                              return r;
                          }
                          bytes = std::move(*read);
                      }
                      r.opened = project_of_file(text_lossy(*bytes), lang);
                      return r;
                  },
                  [&app, path, name, from](ReadProject r) {
                      if (r.opened) {
                          if (path && from != OpenFrom::Start) set_last_file_path(*path);
                          open_read_project(app, std::move(*r.opened), path, name, from);
                          return;
                      }
                      // The full path when there is one, else the bare name the caller passed.
                      const std::string shown = path ? text_lossy(path->string()) : name;
                      switch (from) {
                          case OpenFrom::Recent:
                              // A recent file that was read but not parsed stays in the list and
                              // falls to the general message at the end.
                              if (r.unreadable) {
                                  forget_unreadable_recent(app.doc, app.session, path->string(), r.opened.error());
                                  return;
                              }
                              break;
                          case OpenFrom::Start:
                              // Logged as well as shown, under its own title, and then returns so
                              // that the general message does not follow.
                              log_line("start file not opened: " + shown + ": " + r.opened.error());
                              show_message(app.session, tr("Berkas tidak dapat dibuka", "File could not be opened"),
                                           shown + ": " + read_error_text(r.opened.error(), screen_lang()));
                              return;
                          case OpenFrom::Dialog:
                              break;
                      }
                      show_message(app.session, tr("Gagal membuka", "Open failed"),
                                   shown + ": " + read_error_text(r.opened.error(), screen_lang()));
                  }));
}

void import_failed(Session& session, const std::string& text) {
    show_message(session, tr("Impor gagal", "Import failed"), read_error_text(text, screen_lang()));
}

}  // namespace

// Empties the two queues, project files to open and files picked in dialogs, and starts what each
// entry needs. Reading and parsing go to jobs, whose completion steps change the model; only a DXF
// plan is stored right here.
void process_pending_files(App& app) {
    // The queue is moved out before the loop, so an entry added while these are handled waits for
    // the next call and does not disturb the iteration.
    std::vector<ProjectOpen> opens = std::move(app.doc.opens);
    app.doc.opens.clear();
    for (ProjectOpen& o : opens) start_project_open(app, o.path, file_name_text(o.path), std::nullopt, o.from);
    PendingQueue files = std::move(app.doc.dialog_queue);
    app.doc.dialog_queue.clear();
    for (PendingFile& f : files) {
        // One unreadable file is reported and skipped; the rest of the queue is still handled.
        if (!f.error.empty()) {
            log_line("picked file not read: " + f.error);
            show_message(app.session, tr("Berkas tidak dapat dibuka", "File could not be opened"), f.error);
            continue;
        }
        // Taken out before the conversion to text below, since start_project_open wants the raw
        // bytes and converts them on the worker.
        if (f.kind == FileKind::Project) {
            // already read by its dialog: parsed on the worker, named by its own path
            start_project_open(app, f.path, f.name, std::move(f.data), OpenFrom::Dialog);
            continue;
        }
        const std::string text = text_lossy(f.data);
        switch (f.kind) {
            // Handled above; listed so that the switch names this kind too.
            case FileKind::Project:
                break;
            case FileKind::DxfPlan:
                // Only handed to the wizard, with no undo step and no change to the model. With
                // several plans in the queue the last one stays.
                app.win.wizard.wizard.dxf_text = text;
                app.win.wizard.wizard_dxf_name = f.name;
                break;
            case FileKind::SteelLibrary:
                start_job(app.doc, app.session,
                          make_job(
                              tr("Impor pustaka baja", "Steel library import"), app.doc.project_revision,
                              [text] { return import_steel_library(text); },
                              [&app, name = f.name](fea::Result<SteelLibraryImport> read) {
                                  if (!read) {
                                      import_failed(app.session, name + ": " + read.error());
                                      return;
                                  }
                                  auto& lib = app.doc.steel_library;
                                  // Imported rows go behind those already in the library, which
                                  // keep their indices.
                                  lib.insert(lib.end(), read->rows.begin(), read->rows.end());
                                  notify(app.session, name + ": " + steel_library_summary(*read, screen_lang()));
                              }));
                break;
            case FileKind::Ifc:
            case FileKind::TextModel: {
                // Both kinds share the job and its completion step and differ only in the parser
                // the worker calls.
                const bool ifc = f.kind == FileKind::Ifc;
                start_job(app.doc, app.session,
                          make_job(
                              tr("Impor", "Import"), app.doc.project_revision,
                              [ifc, text] { return ifc ? import_ifc_model(text) : import_text_model(text); },
                              [&app, name = f.name](fea::Result<ModelImport> m) {
                                  // A failed import returns before replace_project, so neither the
                                  // model nor the undo history changes.
                                  if (!m) {
                                      import_failed(app.session, name + ": " + m.error());
                                      return;
                                  }
                                  // the count placed and every item left out, with its line or entity
                                  const std::string summary = model_import_summary(*m, screen_lang());
                                  // The project is moved out of the import here, which is why the
                                  // summary is made first.
                                  replace_project(app, std::move(m->project));
                                  notify(app.session, tr("Geometri diimpor — periksa penampang & beban",
                                                         "Geometry imported — check sections & loads") +
                                                          std::string(". ") + summary);
                              }));
                break;
            }
        }
    }
}

// ---------------------------------------------------------------- keyboard

bool KeyInput::pressed_key(Key k) const { return std::find(pressed.begin(), pressed.end(), k) != pressed.end(); }
// True only in the frame the key goes down; pressed_key is true for the repeats of a held key too.
bool KeyInput::first_press(Key k) const {
    return pressed_key(k) && std::find(repeats.begin(), repeats.end(), k) == repeats.end();
}

namespace {

void fit_all(App& app) {
    for (auto& v : app.ws.views) v.fit_pending = true;
}

}  // namespace

namespace {

// While a job runs, the keys that would edit the model or start a job are refused, once noticed.
KeyInput keys_allowed_now(Session& s, KeyInput k) {
    // No refusal text means no job stands in the way, and the keys pass unchanged.
    const auto why = job_refusal(s);
    if (!why) return k;
    // Some keys are refused on their own, the letters only with Ctrl. During a job Ctrl+D is
    // dropped, while D alone stays in the list.
    const auto refused = [&](Key key) {
        switch (key) {
            case Key::F4:
            case Key::F5:
            case Key::F6:
            case Key::Enter:
            case Key::Delete:
                return true;
            case Key::Z:
            case Key::Y:
            case Key::O:
            case Key::N:
            case Key::D:
                return k.ctrl;
            default:
                return false;
        }
    };
    const auto before = k.pressed.size();
    std::erase_if(k.pressed, refused);
    // Comparing the sizes gives one notice per call however many keys were dropped, and none when
    // nothing was.
    if (k.pressed.size() != before) notify(s, *why);
    return k;
}

}  // namespace

// Works on the filtered copy of the keys, so the tests below need not ask whether a job runs. The
// tests are independent of each other: several keys of one frame all act, in the order written
// here.
void handle_shortcuts(App& app, const KeyInput& keys) {
    const KeyInput k = keys_allowed_now(app.session, keys);
    const bool ctrl = k.ctrl;
    // F5, F6 and Ctrl+Enter: validation first, never a bare analysis
    if (k.pressed_key(Key::F5) || (ctrl && k.pressed_key(Key::Enter))) start_validate_then_run(app);
    if (k.pressed_key(Key::F4)) {
        // Entering VALIDATION already validates a stale model; one fresh check, one notice.
        const bool was_current = validation_is_current(app.doc, app.results);
        set_workflow_tab(app, WorkflowTab::Validation);
        // Uses the state read before the tab switch. After it, a stale model may just have been
        // validated, and asking again would check it twice.
        if (was_current) validate_model(app);
    }
    if (k.pressed_key(Key::PageUp) || k.pressed_key(Key::PageDown)) {
        // Clamps a pane index beyond the views: with 2 views, pane 3 steps view 1. At least one
        // view must exist, or the subtraction would wrap.
        View& v = app.ws.views[std::min<std::size_t>(app.ws.active_pane, app.ws.views.size() - 1)];
        step_plane(v, k.pressed_key(Key::PageUp), k.pressed_key(Key::PageDown));
    }
    if (k.pressed_key(Key::F6)) start_validate_then_run(app);
    if (ctrl && k.pressed_key(Key::Z)) undo(app);
    if (ctrl && k.pressed_key(Key::Y)) redo(app);
    if (ctrl && k.pressed_key(Key::A)) select_all(app.doc.project, app.ws.selection);
    if (k.pressed_key(Key::Delete)) delete_selection(app.doc, app.results, app.ws);
    // Works in two stages: with another tool active, Escape drops the pending picks and returns to
    // Select but keeps the selection; pressed again in Select, it empties the selection.
    if (k.pressed_key(Key::Escape)) {
        // Three or more points are kept as an area even on Escape. The commit must come before
        // clear_pending, which drops the points.
        if (app.ws.tool == Tool::PolygonArea && app.ws.polygon_points.size() >= 3)
            commit_polygon_area(app.doc, app.results, app.ws, app.session);
        clear_pending(app.ws);
        if (app.ws.tool == Tool::Select) app.ws.selection = {};
        app.ws.tool = Tool::Select;
    }
    if (!ctrl && k.pressed_key(Key::F)) fit_all(app);
    if (k.pressed_key(Key::Space)) app.ws.tool = Tool::Select;
    // The file dialogs block the frame: a key still held when one returns repeats, and must not
    // open it again.
    if (k.pressed_key(Key::S)) {
        // S alone picks the box selection and may repeat harmlessly; the two Ctrl forms open a
        // dialog or write a file and so need a first press.
        if (!ctrl)
            app.ws.tool = Tool::BoxSelect;
        else if (k.first_press(Key::S) && k.shift)
            save_project_as(app);
        else if (k.first_press(Key::S))
            save_project(app);
    }
    if (ctrl && k.first_press(Key::O)) open_project_dialog(app.doc);
    if (ctrl && k.pressed_key(Key::N)) start_new_project(app);
    if (k.pressed_key(Key::M)) app.win.transform.transform_mode = TransformMode::Move;
    // Copy mode answers to C without Ctrl and to D with Ctrl, so Ctrl+C does nothing here.
    if ((!ctrl && k.pressed_key(Key::C)) || (ctrl && k.pressed_key(Key::D)))
        app.win.transform.transform_mode = TransformMode::Copy;
    if (!ctrl && k.pressed_key(Key::R)) app.win.transform.transform_mode = TransformMode::Rotate;
    // Unlike Escape, Enter leaves the polygon tool active for the next area. Fewer than three
    // points are dropped without making one.
    if (k.pressed_key(Key::Enter) && app.ws.tool == Tool::PolygonArea) {
        if (app.ws.polygon_points.size() >= 3) commit_polygon_area(app.doc, app.results, app.ws, app.session);
        clear_pending(app.ws);
    }
}

// ---------------------------------------------------------------- screenshots

void save_screenshot(Session& session, const RgbaImage& image) {
    // An image without area, or one the encoder returns nothing for, ends here before any dialog
    // opens.
    if (image.width <= 0 || image.height <= 0) return;
    const std::string png = encode_png_rgba(image.width, image.height, image.pixels);
    if (png.empty()) return;
    if (const auto status = save_file_dialog("model.png", "png", png)) report_save(session, *status);
}

// ---------------------------------------------------------------- layout

PanelWidth left_panel_width(float w) {
    // The maximum is worked out first and caps the other two, so min <= def <= max holds at any
    // window width. A width of 1200 gives max 408, def 330, min 220; a width of 700 gives 238,
    // raised to 260, so def is 260 as well.
    PanelWidth p;
    p.max = std::clamp(0.34f * w, 260.0f, 560.0f);
    p.def = std::min(330.0f, p.max);
    p.min = std::min(220.0f, p.max);
    return p;
}

// The same scheme with wider values for the review tab. At a width of 1200 the maximum is 336, so
// the review default of 400 is cut to 336 while the ordinary one stays 280.
PanelWidth right_panel_width(float w, bool review_tab) {
    PanelWidth p;
    p.max = std::clamp(0.28f * w, 220.0f, 640.0f);
    p.def = std::min(review_tab ? 400.0f : 280.0f, p.max);
    p.min = std::min(review_tab ? 240.0f : 200.0f, p.max);
    return p;
}

// Shown only with at least one joint, frame or area selected, and not on the Report tab even when
// the user has it switched on.
bool right_panel_shown(const Workspace& ws) {
    const Selection& s = ws.selection;
    return ws.show_right_panel && ws.workflow_tab != WorkflowTab::Report &&
           !(s.joints.empty() && s.frames.empty() && s.areas.empty());
}

bool take_layout_reset(App& app) {
    // The request is used up by the first call, so the caller sees true once per request.
    if (!app.session.reset_layout) return false;
    app.session.reset_layout = false;
    app.ws.show_left_panel = true;
    app.ws.show_right_panel = true;
    fit_all(app);
    return true;
}

// ---------------------------------------------------------------- notifications, repaint, autosave

void expire_notifications(Session& session) {
    // A notification goes at the very moment its time is reached. The negated test also removes
    // one whose expiry is not a number, which would otherwise stay for good.
    std::erase_if(session.notifications, [&](const Notification& n) { return !(n.expires_at > session.clock); });
}

// Starts the display time at the first drawing and not at creation, so a notification raised
// before a long blocking frame still shows for its full time. Later calls leave it alone through
// `drawn`.
void mark_notifications_drawn(Session& session, double now) {
    for (Notification& n : session.notifications)
        if (!n.drawn) {
            n.drawn = true;
            n.expires_at = now + k_notification_seconds;
        }
}

bool timed_autosave(Document& doc, Session& session, SessionStore* store) {
    // An interval of zero, below zero or not a number turns autosave off. With 5 minutes, more
    // than 300 s must have passed.
    if (!(session.autosave_minutes > 0.0) || !(session.clock - session.last_autosave > 60.0 * session.autosave_minutes))
        return false;
    // Moved on before the attempt, so a skipped or failed save waits a whole interval and is not
    // tried again every frame.
    session.last_autosave = session.clock;
    // Nothing new to keep: the store already holds this project (a big one costs a core to write).
    if (store && !project_changed_since_stored(doc) && session_has(*store, k_key_project)) return false;
    // True is returned only after a write, and end_frame passes it on as the request to flush the
    // store.
    if (!store || !app_autosave(doc, *store)) return false;
    session.status_text = std::string(tr("Autosave", "Autosaved")) + " " + fixed(session.clock, 0) + " s";
    return true;
}

// Collects what the frame's end asks of the window: when to repaint, whether to show it, flush the
// store or take a screenshot. It must see the input of this frame, since it also stores the
// content size for the next comparison.
FrameEnd end_frame(Document& doc, Workspace& ws, Session& session, const FrameInputSeen& input, SessionStore* store) {
    FrameEnd out;
    auto repaint = [&](double after) {
        // The earliest request wins: 0.25 for a notification and 0.04 for input give 0.04.
        if (!out.repaint_after || after < *out.repaint_after) out.repaint_after = after;
    };
    // Wakes the window without input, so that notifications can expire on time.
    if (!session.notifications.empty()) repaint(0.25);
    if (session.jobs.busy()) repaint(1.0 / 30.0);  // the bar moves and the finished job is collected
    if (ws.result_display.animate && ws.view_mode == ViewMode::Results) repaint(0.0);
    if (input.any_event || input.scroll != 0.0f || input.content_rect != session.last_content_rect) repaint(0.04);
    // Stored only after the comparison above, which would otherwise never see a resize.
    session.last_content_rect = input.content_rect;
    // Stops at the maximum instead of wrapping to 0, which would run the start-up steps below a
    // second time.
    if (session.frame_counter < std::numeric_limits<std::uint32_t>::max()) ++session.frame_counter;
    if (session.frame_counter == 3) out.show_window = true;
    // The first seven frames follow one another without waiting for input; the window is asked to
    // show in the third.
    if (session.frame_counter <= 7) repaint(0.0);
    out.flush_store = timed_autosave(doc, session, store);
    if (session.screenshot_requested) {
        // Cleared as it is passed on, so one request gives one screenshot.
        session.screenshot_requested = false;
        out.request_screenshot = true;
    }
    return out;
}

}  // namespace tavik
