// Application state, session store, commands, recovery prompt and notice contents.
#include "app/app.hpp"
#include "app/design_window.hpp"
#include "app/export_windows.hpp"
#include "app/frame_update.hpp"
#include "app/long_work.hpp"
#include "app/report_window.hpp"
#include "app/workflow.hpp"
#include "base/job_context.hpp"
#include "checks/verdict.hpp"

#include "analysis/build.hpp"
#include "analysis/combo_rebuild.hpp"
#include "analysis/run_warnings.hpp"
#include "app/grid_window.hpp"
#include "app/left_panel.hpp"
#include "app/modelcheck_actions.hpp"
#include "app/review_panel.hpp"
#include "checks/design_run.hpp"
#include "checks/modelcheck.hpp"
#include "interop/export.hpp"
#include "io/project_io.hpp"
#include "io/read_error_text.hpp"
#include "project/auxgrid.hpp"
#include "project/edits.hpp"
#include "project/levels.hpp"
#include "project/library.hpp"
#include "project/member_queries.hpp"
#include "report/docx_report.hpp"
#include "report/html_reader.hpp"
#include "report/pdf_report.hpp"
#include "report/report_html.hpp"
#include "report/report_pages.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace tavik {

// ---------------------------------------------------------------- start and session save

RoofDef default_roof_form() {
    RoofDef r;
    r.enabled = true;
    r.form = 0;
    r.ridge = 0;
    r.slope_deg = 30.0;
    r.spacing = 1.2;
    r.overhang = 0.8;
    r.cover = 0;
    r.cover_q = 0.5;
    r.frame = 0;
    r.frame_q = 0.1;
    r.ceiling_q = 0.18;
    r.me_q = 0.0;
    r.rain = 1;
    r.rain_head = 50.0;
    r.wind = true;
    r.high_at_max = true;
    return r;
}

// Each slot gets a fixed kind: slot 0 is the 3D view, slots 1 to 3 are the plan and the two
// elevations.
std::array<View, 4> start_views() {
    std::array<View, 4> v{};
    const ViewKind kinds[4] = {ViewKind::ThreeD, ViewKind::PlanXY, ViewKind::ElevXZ, ViewKind::ElevYZ};
    for (int k = 0; k < 4; ++k) {
        v[k].kind = kinds[k];
        // Only k = 0 gets ortho = false, because kinds puts the 3D view first. Reordering kinds
        // without changing this test would give a plan or an elevation the perspective setting.
        v[k].ortho = k != 0;
    }
    return v;
}

namespace {

// A refused session text is the only copy of the last project: it is kept beside the store,
// since the next save would replace it.
void keep_refused_session(Session& sess, const std::string& text, const std::string& reason, const StartInput& in) {
    // Stays empty when no folder was given or the write failed. The log line and the message then
    // leave out the sentence about a copy.
    std::string where;
    if (!in.keep_dir.empty()) {
        std::error_code ec;
        // The error_code overload keeps a failed creation from throwing during the start. ec is
        // not read afterwards; the result of write_aside decides whether a copy is reported.
        std::filesystem::create_directories(in.keep_dir, ec);
        const auto written = write_aside(in.keep_dir, in.now, "session", text);  // never over an earlier copy
        where = written ? text_lossy(written->native()) : std::string();
        if (!written) log_line("refused session project not kept: " + written.error());
    }
    log_line("session project refused: " + reason + (where.empty() ? "" : " (kept as " + where + ")"));
    std::string body = read_error_text(reason, screen_lang());
    if (!where.empty()) body += std::string("\n") + tr("Salinan disimpan di: ", "A copy was kept at: ") + where;
    show_message(sess, tr("Proyek sesi tidak dapat dipulihkan", "Session project could not be restored"), body);
}

}  // namespace

void show_store_shared(Session& s, const std::filesystem::path& folder) {
    show_message(s, tr("Sesi dipakai jendela Tavik lain", "The session is used by another Tavik window"),
                 std::string(tr("Tavik lain yang sedang berjalan menyimpan sesinya di ",
                                "Another running copy of Tavik keeps its session in ")) +
                     text_lossy(folder.native()) + ".\n" +
                     tr("Jendela ini tidak menulis sesi itu dan tidak menyimpan sesi sendiri: simpan proyeknya ke "
                        "berkas (Ctrl+S); sebelum ditutup dengan perubahan yang belum disimpan, jendela ini "
                        "bertanya dulu.",
                        "This window does not write that session and keeps none of its own: save its project to a "
                        "file (Ctrl+S); with unsaved changes it asks before it closes."));
}

// The body is put together in a fixed order: the fault, what became of the damaged file, which
// entries were still used, and last a message that was already waiting.
void show_store_fault(Session& s, const SessionFault& f) {
    std::string body =
        tr("Berkas sesi rusak atau tidak dapat dibaca: ", "The session file is damaged or unreadable: ") +
        (f.path.empty() ? std::string() : text_lossy(f.path.native()) + ": ") + store_reason_text(f.why) + "\n";
    // Looks only for the project key among the salvaged entries. It decides whether the text about
    // the kept file also points to File → Open.
    const bool has_project = std::find(f.salvaged.begin(), f.salvaged.end(), k_key_project) != f.salvaged.end();
    // An empty kept path means the file could not be moved, and keep_error then holds the reason.
    // The two branches therefore promise different things about the old file.
    if (!f.kept.empty()) {
        body += tr("Berkas itu disimpan utuh di: ", "It was kept unchanged at: ") + text_lossy(f.kept.native());
        if (has_project)
            body += tr(" (File → Buka membaca proyek di dalamnya)", " (File → Open reads the project it holds)");
    } else {
        body += tr("Berkas itu tidak dapat dipindahkan (", "It could not be moved (") + f.keep_error +
                tr("); sesi ini tidak akan menimpanya.", "); this session will not overwrite it.");
    }
    body += "\n";
    if (f.salvaged.empty()) {
        body += tr("Program dimulai seperti pada pemakaian pertama.", "The program starts as on a first start.");
    } else {
        body += tr("Bagian yang terbaca utuh dipakai: ", "The entries that read whole are used: ");
        // The separator comes before each entry but the first, so two salvaged keys a and b read
        // "a, b".
        for (std::size_t k = 0; k < f.salvaged.size(); ++k) body += (k ? ", " : "") + text_lossy(f.salvaged[k]);
        body += ".";
    }
    // A message already set, such as the one keep_refused_session shows during app_new, is copied
    // into this body as "title: body", so both are read in one place.
    if (s.message) body += "\n\n" + s.message->title + ": " + s.message->body;
    show_message(s, tr("Sesi sebelumnya tidak dapat dibaca", "The previous session could not be read"),
                 std::move(body));
}

std::string project_file_name(const std::string& name, bool from_store) {
    if (!from_store) return name;
    // A store's project is saved as a project file, never over the store.
    const std::filesystem::path p(name);
    // stem() drops the folder and the last extension, so "dir/old.dat" becomes "old." followed by
    // the project extension.
    return file_name_text(p.stem()) + "." + k_project_extension;
}

namespace {

// The stored project's own file, while it is still the file the project came from.
void restore_own_file(Document& doc, const SessionStore& store) {
    // A missing entry or one that yields no path leaves the document without an own file.
    // save_project then goes through save_project_as instead of writing to a path nobody
    // confirmed.
    const auto entry = session_get(store, k_key_own_file);
    if (!entry) return;
    const auto path = own_file_of_entry(*entry);
    if (!path) return;
    set_own_file(doc, *path);
    doc.file_path = file_name_text(*path);
}

// The own file beside the project the store now holds; a stored entry goes when there is none.
void store_own_file(const Document& doc, SessionStore& store) {
    std::string entry = own_file_entry(doc);
    // An empty value is passed on only if the key is already there. This removes the path of an
    // earlier project, while a store that never had one is left alone.
    if (!entry.empty() || session_has(store, k_key_own_file)) session_set(store, k_key_own_file, std::move(entry));
}

}  // namespace

// The order matters. Defaults come first so that stored settings can override them, the sample
// building is made only if no project was restored, and the revision marks are taken at the end.
// The units and the language are set outside the returned App, so calling this again resets them
// for the whole program.
App app_new(const StartInput& in) {
    // 1. start values
    App app;
    app.session.jobs_beside_window = in.jobs_beside_window;
    app.doc.project = new_project();
    app.ws.views = start_views();
    app.doc.steel_library = steel_profile_library();
    force_unit = 0;
    length_unit = 0;
    set_english(false);

    // 2. the session store
    bool restored = false;
    if (in.store) {
        if (const auto recent = session_get(*in.store, k_key_recent)) app.doc.recent_files = read_recent(*recent);
        if (const auto text = session_get(*in.store, k_key_project)) {
            auto loaded = load_project(*text);
            // Copied now because the loop below overwrites loaded. If nothing loads, the user is
            // told why the store's own entry failed, which is also the text that is kept aside.
            const std::string first_error = loaded ? std::string() : loaded.error();
            // a repeated entry (damage): the first of them that loads
            for (std::size_t k = 0; !loaded && k < in.later_projects.size(); ++k) {
                // The log names the entry that has just failed, not the one tried next. At k = 0
                // that is entry 1, the store's own text, and later_projects[0] counts as entry 2.
                log_line("session project entry " + std::to_string(k + 1) + " not loaded: " + loaded.error());
                loaded = load_project(in.later_projects[k]);
            }
            if (loaded) {
                app.doc.project = std::move(*loaded);
                restored = true;
                restore_own_file(app.doc, *in.store);
            } else {
                keep_refused_session(app.session, *text, first_error, in);
            }
        }
        if (restored) {
            // app_autosave writes "0" and app_save writes "1", so "0" means the last stored state
            // came from an autosave with no regular save after it. A missing mark alone raises no
            // prompt.
            const auto mark = session_get(*in.store, k_key_clean_exit);
            // after an abnormal end, or from a damaged store (its first whole entry): the user chooses
            app.session.recovery_prompt = (mark && *mark == "0") || in.store_damaged;
        }
        // Outside the restored test on purpose: the user's settings still apply when the project
        // was refused or there was none.
        if (const auto s = session_get(*in.store, k_key_settings))
            apply_settings(app.session, read_settings(*s, app_settings(app.session)));
    }

    // 3. a first start shows the sample building; its summary is not needed
    if (!restored) {
        (void)generate_from_wizard(StructureKind::ConcreteBuilding, app.win.wizard.wizard, app.doc.project);
        // Set after the generator has filled the project, so the sample carries this name whatever
        // the generator put there.
        app.doc.project.info.name = k_sample_name;
    }

    // 4. language: set with the settings (fonts and theme are installed by the GUI layer)

    // 5. the file named on the command line
    if (in.open) {
        // beside the window the file is read on the worker from the first frame on; else at once
        app.doc.opens.push_back({*in.open, OpenFrom::Start});
        if (!in.jobs_beside_window) process_pending_files(app);
    }
    // Taken after loading, sample generation and a file opened at once, so may_close sees no
    // unsaved change until the project revision moves again.
    app.doc.file_revision = app.doc.project_revision;  // nothing at start is kept nowhere
    app.doc.content_hash = project_content_hash(app.doc.project);
    return app;
}

// Stores the session with the clean-exit mark "1". The project text is written again only when
// needed, while the recent files and settings are written in each case, even if the project could
// not be turned into text.
void app_save(Document& doc, Session& sess, SessionStore& store, bool only_if_changed) {
    // The session_has test is needed: a store without a project must get the full text even when
    // the revision says nothing changed. The short path only renews the mark and the own-file
    // entry.
    if (only_if_changed && !project_changed_since_stored(doc) && session_has(store, k_key_project)) {
        session_set(store, k_key_clean_exit, "1");
        store_own_file(doc, store);  // a Save as moves no revision
    } else if (const auto text = write_project_compact(doc.project)) {
        session_set(store, k_key_project, *text);
        session_set(store, k_key_clean_exit, "1");
        store_own_file(doc, store);
        // Moves only after the text is in the store, so a failed write leaves the project counted
        // as changed and the next call tries again.
        doc.stored_revision = doc.project_revision;
    } else {
        // The project, its clean-exit mark and its own-file entry stay as they were, so the store
        // still holds a matching set from the last successful save.
        log_line("session save: project not stored: " + text.error());
    }
    session_set(store, k_key_recent, write_recent(doc.recent_files));
    session_set(store, k_key_settings, write_settings(app_settings(sess)));
}

// Makes the text before touching the store, so a failure returns false and leaves the earlier
// entries intact. Unlike app_save it does not write the settings.
bool app_autosave(Document& doc, SessionStore& store) {
    const auto text = write_project_compact(doc.project);
    if (!text) {
        log_line("autosave skipped: " + text.error());
        return false;
    }
    session_set(store, k_key_project, *text);
    // Marks the session as still open. If the program ends before app_save replaces this with "1",
    // the next app_new raises the recovery prompt.
    session_set(store, k_key_clean_exit, "0");
    store_own_file(doc, store);
    session_set(store, k_key_recent, write_recent(doc.recent_files));
    doc.stored_revision = doc.project_revision;
    return true;
}

// Gives one notice for a run of failures, not one for each attempt. With the results fail, fail,
// ok, fail, the first and the last are reported, because a success clears the flag.
void note_store_write(Session& s, const StoreWrite& w) {
    if (w.ok) {
        s.store_write_failed = false;
        return;
    }
    if (s.store_write_failed) return;
    // Set before the Shared test, so a shared store also counts as reported, and a different
    // failure following it stays silent until a write succeeds.
    s.store_write_failed = true;
    if (w.refused == StoreRefusal::Shared) return;  // the start said so
    notify(s, std::string(
                  tr("Autosave gagal: sesi tidak tersimpan di ", "Autosave failed: the session was not saved in ")) +
                  w.folder + " (" + store_write_reason(w) + ")");
}

// Closing is allowed if the session was stored, if the project file already holds the current
// revision, or if the user was warned before. Otherwise the first request returns false with a
// message and the second one passes, so a folder that cannot be written never traps the user.
bool may_close(const Document& d, Session& s, const StoreWrite& store) {
    if (store.ok || d.file_revision == d.project_revision || s.close_warned) return true;
    s.close_warned = true;
    log_line("close refused once: changes kept neither in the project file nor in the session store (" +
             store_write_reason(store) + ")");
    show_message(s, tr("Perubahan belum tersimpan", "Changes not saved"),
                 std::string(tr("Perubahan proyek ini tidak ada di berkas proyeknya maupun di sesi: sesi tidak "
                                "dapat ditulis di ",
                                "The changes to this project are neither in its project file nor in the session: "
                                "the session could not be written in ")) +
                     store.folder + " (" + store_write_reason(store) + ").\n" +
                     tr("Simpan proyek (Ctrl+S) ke folder yang dapat ditulis, atau tutup sekali lagi untuk keluar "
                        "tanpa menyimpan.",
                        "Save the project (Ctrl+S) to a folder that can be written, or close once more to exit "
                        "without saving."));
    return false;
}

// ---------------------------------------------------------------- analysis and design

double max_equilibrium_error(const AnalysisOutput& o) {
    // Starting from 0.0 makes an empty list, or one holding only NaN, give 0. The values NaN, 1e-9
    // and 3e-7 give 3e-7.
    double e = 0.0;
    for (const auto& r : o.analysis_results.equilibrium)
        if (!std::isnan(r.relative_error) && r.relative_error > e) e = r.relative_error;
    return e;
}

std::string analysis_failure_text(const RunError& e) { return run_failure_text(e, screen_lang()); }

// Decides whether the failure message also carries the advice on supports. An Invalid error naming
// only joint 4 returns true; one naming joint 4 and a member returns false, and so does one that
// names nothing.
bool support_tip_helps(const RunError& e) {
    if (e.kind == RunFailure::Unstable) return true;
    // An invalid model that names only joints or floors is a singular stiffness found on the way
    // (a mechanism); members, areas, sections or materials that cannot be formed are mended in
    // their own data, which the message names, not by supports, merged joints or the mesh.
    return e.kind == RunFailure::Invalid && (!e.joints.empty() || !e.diaphragms.empty() || e.mesh_joints > 0) &&
           e.members.empty() && e.areas.empty() && e.sections.empty() && e.materials.empty();
}

void finish_analysis(Results& results, Workspace& ws, Session& session, RunResult<AnalysisOutput> outcome) {
    if (!outcome) {
        const RunError& e = outcome.error();
        std::string body = analysis_failure_text(e);
        log_line("analysis failed: " + body + (body == e.text ? std::string() : " (" + e.text + ")"));
        results.last_error = body;
        show_message(session, tr("Analisa gagal", "Analysis failed"), std::move(body), support_tip_helps(e));
        return;
    }
    AnalysisOutput o = std::move(*outcome);
    const auto& sets = o.analysis_results.sets;
    // The index may come from an earlier run with more sets: index 7 with 5 new sets falls back to
    // 0. The loop below then prefers the first envelope, if there is one.
    if (ws.result_display.result_index >= sets.size()) ws.result_display.result_index = 0;
    // Both limits are checked because sets and set_origins are separate lists read with the same
    // index.
    for (std::size_t k = 0; k < sets.size() && k < o.set_origins.size(); ++k)
        if (o.set_origins[k].origin == CaseOrigin::Envelope) {
            ws.result_display.result_index = k;
            break;
        }
    const double e = max_equilibrium_error(o);
    // At most four warnings are copied as strings here, because shown may refer into o, which is
    // moved away below. For the same reason the set count and the equilibrium error are used
    // before the move.
    const std::vector<std::string>& shown = warnings_in(o, screen_lang());
    std::vector<std::string> warnings(shown.begin(),
                                      shown.begin() + std::ptrdiff_t(std::min<std::size_t>(4, shown.size())));
    log_line("analysis complete: " + std::to_string(sets.size()) + " result sets, equilibrium error " +
             exponent_text(e, 1));
    results.analysis = std::move(o);
    // The new generation makes compliance_checklist rebuild its memo. The design is dropped along
    // with it, since it was computed from the forces just replaced.
    ++results.results_generation;
    results.design.reset();
    ws.view_mode = ViewMode::Results;
    notify(session, std::string(tr("Analisa selesai", "Analysis complete")) + " ✔ (" +
                        tr("galat keseimbangan", "equilibrium error") + ": " + exponent_text(e, 1) + ")");
    for (auto& w : warnings) notify(session, std::move(w));
}

bool model_check_allows_run(const Project& p, Results& results, Session& session) {
    // Cleared before the check, so an error text from an earlier run cannot outlast a check that
    // passes.
    results.redesign_previous_forces = false;
    results.last_error.reset();
    // The model check gates the run: any error refuses it, with the whole list shown.
    const auto issues = check_model(p, screen_lang());
    // Finds the first error for the log line; the message carries the full list. Issues of lower
    // severity alone do not stop the run.
    const auto error = std::find_if(issues.begin(), issues.end(),
                                    [](const ModelIssue& i) { return i.severity == IssueSeverity::Error; });
    if (error == issues.end()) return true;
    log_line(std::string("analysis refused by the model check: [") + severity_word(error->severity) + "] " +
             error->message);
    std::string body = format_model_issues(issues, screen_lang());
    results.last_error = body;
    show_message(session, tr(k_model_check_title_id, k_model_check_title_en), std::move(body));
    return false;
}

void analyse_project(Document& doc, Results& results, Workspace& ws, Session& session) {
    if (!model_check_allows_run(doc.project, results, session)) return;
    finish_analysis(results, ws, session, run_analysis(doc.project));
}

void design_project(Document& doc, Results& results, Workspace& ws, Session& session) {
    // Reuses an analysis that is present and runs one otherwise. The second test catches a run
    // that was refused by the model check or failed, both of which leave the analysis empty.
    if (!results.analysis) analyse_project(doc, results, ws, session);
    if (!results.analysis) return;
    // the global-behaviour rows of the checklist, kept as notices until the next design
    keep_design(results, run_design(doc.project, *results.analysis), {});
    if (doc.project.seismic.enabled)
        results.seismic_checklist =
            seismic_notice_rows(build_compliance_checklist(doc.project, *results.analysis, nullptr, screen_lang()));
}

// The returned reference points into the memo, so it holds only until a later call rebuilds it.
// Without an analysis the list is empty.
const std::vector<ComplianceItem>& compliance_checklist(const Document& doc, const Results& results) {
    const bool analysed = results.analysis.has_value(), designed = analysed && results.design.has_value();
    const Lang lang = screen_lang();
    auto& memo = results.checklist_memo;
    // The list depends on the project, the run, which results exist and the language, so a change
    // in one of them forces a rebuild. A new input to the checklist has to be added to this test
    // and to the memo.
    if (!memo || memo->revision != doc.project_revision || memo->generation != results.results_generation ||
        memo->analysed != analysed || memo->designed != designed || memo->lang != lang) {
        memo = Results::ChecklistMemo{doc.project_revision, results.results_generation, analysed, designed, lang, {}};
        if (analysed)
            memo->items =
                build_compliance_checklist(doc.project, *results.analysis, designed ? &*results.design : nullptr, lang);
    }
    return memo->items;
}

void finish_analyse_and_design(App& app) {
    if (!app.results.design) return;
    const DesignResults& d = *app.results.design;
    // Read before the next line overwrites it; the change from steel to concrete form could not be
    // seen otherwise.
    const bool was_steel = app.win.design_results.design_steel_form;
    // The steel form needs steel results and no concrete ones: 0 beams, 0 columns and 12 steel
    // rows select it, while a single beam beside them selects the concrete form.
    app.win.design_results.design_steel_form = d.beams.empty() && d.columns.empty() && !d.steel.empty();
    // back in the concrete form the steel tab stands last, not first
    if (was_steel && !app.win.design_results.design_steel_form) app.win.design_results.design_tab = 0;
    // every failing check of the run, members and global checks alike: no "all pass" over one
    const std::vector<FailingRecord>& failing = d.failing;
    app.ws.display.solid_view = true;
    app.ws.pass_fail_colours = true;
    // Opens the list on a failure but does not close it after a passing run.
    if (!failing.empty()) app.win.failing.open = true;
    notify(app.session, failing.empty() ? std::string(tr("Analisa + desain selesai: semua elemen memenuhi",
                                                         "Analysis + design done: all members pass"))
                                        : std::string(tr("Analisa + desain selesai: desain belum lulus",
                                                         "Analysis + design done: the design fails")) +
                                              " — " + failing_kinds_text(failing, english()));
    app.win.design_results.open = true;
}

void analyse_and_design(App& app) {
    analyse_project(app.doc, app.results, app.ws, app.session);
    if (!app.results.analysis) return;
    design_project(app.doc, app.results, app.ws, app.session);
    if (!app.results.design) return;
    finish_analyse_and_design(app);
}

// Works from the project and language alone and returns its results without touching the App,
// which lets it run apart from the window. apply_analyse_and_design later puts the result into the
// shared state.
AnalyseDesignRun run_analyse_and_design(const Project& p, Lang lang) {
    // The analysis takes most of the time on every model of the benchmarks.
    ProgressSpan span(0.0, 0.75, in_lang(lang, "analisa", "analysis"));
    AnalyseDesignRun run{run_analysis(p), std::nullopt, {}};
    // After a stop request the finished analysis is still returned, with no design beside it. The
    // apply step then shows the analysis and ends there.
    if (!run.analysis || stop_requested()) return run;
    // The progress bar moves to the design part, from 75 to 97 percent. The checklist that follows
    // gets no span of its own.
    span.reset(0.75, 0.97, in_lang(lang, "desain", "design"));
    run.design = run_design(p, *run.analysis);
    // A stop during the design skips the checklist, which leaves its rows empty while the design
    // is kept.
    if (p.seismic.enabled && !stop_requested())
        run.seismic_checklist = seismic_notice_rows(build_compliance_checklist(p, *run.analysis, nullptr, lang));
    return run;
}

void apply_analyse_and_design(App& app, AnalyseDesignRun&& run) {
    finish_analysis(app.results, app.ws, app.session, std::move(run.analysis));
    // A failed analysis comes with no design, so testing run.design also prevents going on with an
    // older analysis that finish_analysis left in place.
    if (!app.results.analysis || !run.design) return;
    keep_design(app.results, std::move(*run.design), std::move(run.seismic_checklist));
    finish_analyse_and_design(app);
}

// ---------------------------------------------------------------- files and editing

namespace {

// The project file's text, or none after the refusal was shown.
std::optional<std::string> project_bytes(App& app) {
    auto bytes = write_project_pretty(app.doc.project);
    if (bytes) return std::move(*bytes);
    log_line("save refused: " + bytes.error());
    notify(app.session, tr("Gagal menyimpan: ", "Save failed: ") + bytes.error());
    show_message(app.session, tr("Gagal menyimpan", "Save failed"), app.doc.file_path + ": " + bytes.error());
    return std::nullopt;
}

void finish_project_save(App& app, const SaveStatus& status) {
    if (status.saved) {
        const std::string name = file_name_text(status.path);
        // A path that yields no file name leaves the displayed name as it was.
        if (!name.empty()) app.doc.file_path = name;
        set_own_file(app.doc, status.path);
        remember_recent(app.doc, status.path);
        // Records that the file holds this revision, which is what may_close compares. It moves
        // only on a successful save, so after a failed one the changes still count as unsaved.
        app.doc.file_revision = app.doc.project_revision;
    }
    report_save(app.session, status);
}

}  // namespace

void save_project(App& app) {
    if (!app.doc.own_file) {
        save_project_as(app);
        return;
    }
    // The whole text is made before the file is opened for writing, so a project that cannot be
    // written leaves the existing file alone.
    const auto bytes = project_bytes(app);
    if (!bytes) return;
    finish_project_save(app, save_file(*app.doc.own_file, *bytes));
}

void save_project_as(App& app) {
    // Made before the dialog, so the user is not asked for a name when the project cannot be
    // written at all.
    const auto bytes = project_bytes(app);
    if (!bytes) return;
    // No status means there is nothing to record or report, and the document keeps its own file
    // and revision.
    if (const auto status = save_file_dialog(app.doc.file_path, k_project_extension, *bytes))
        finish_project_save(app, *status);
}

// Accepts either a project text or a whole session text and returns the project with its notes.
// The middle value of the result is true only if the project came out of a session.
fea::Result<OpenedProject> project_of_file(std::string_view bytes, Lang lang) {
    if (!is_session_text(bytes)) {
        auto loaded = load_project_noted(bytes);
        if (!loaded) return fea::fail(loaded.error());
        return OpenedProject{std::move(loaded->project), false, std::move(loaded->notes)};
    }
    const SessionEntries read = read_session_entries(bytes);
    const auto text = session_get(read.store, k_key_project);
    if (!text)
        return fea::fail(std::string(in_lang(lang, "Berkas sesi ini tidak memuat proyek yang terbaca utuh",
                                             "This session file holds no project that reads whole")) +
                         (read.fault.empty() ? "" : ": " + read.fault));
    auto loaded = load_project_noted(*text);
    if (!loaded) return fea::fail(loaded.error());
    return OpenedProject{std::move(loaded->project), true, std::move(loaded->notes)};
}

void open_project_dialog(Document& d) {
    const auto path = choose_open_file({"tvq", "kvz", "json", k_session_extension});
    if (!path) return;
    // what killed saves left beside it goes now, before the file is read on the worker
    remove_stale_temp_files(path->has_parent_path() ? path->parent_path() : std::filesystem::path("."));
    d.opens.push_back({*path, OpenFrom::Dialog});
}

void start_new_project(App& app) {
    // Must come before the project is replaced, so that undo can bring the old one back.
    push_undo(app.doc, app.results, app.ws);
    // A copy, not a reference, since the next line replaces the project it comes from. The project
    // information carries over and only the name changes.
    const ProjectInfo kept = app.doc.project.info;
    app.doc.project = new_project();
    app.doc.own_file.reset();  // Save must not write the empty project over the last one's file
    ProjectInfo& info = app.doc.project.info;
    info = kept;
    info.name = "Proyek baru";
    app.ws.selection = {};
    // Called directly and not through drop_results, which does nothing without an analysis; the
    // replaced project has to be marked as touched in either case.
    drop_stale_results(app.doc, app.results, app.ws);
    app.ws.view_mode = ViewMode::Model;
    for (auto& v : app.ws.views) v.fit_pending = true;
    app.win.grid.open = true;
    app.win.grid.grid_step_mode = GridStepMode::NewProject;
    suggest_grid_rows(app.win.grid);
}

// Call this before the edit: the undo step must hold the project as it was. push_undo_keep_results
// is the variant for edits that leave the results valid.
void push_undo(Document& doc, Results& results, Workspace& ws) {
    push_undo_keep_results(doc);
    drop_results(doc, results, ws);
}

void undo(App& app) {
    if (!undo_project(app.doc)) return;
    drop_results(app.doc, app.results, app.ws);
    // The selection holds list positions, which may point to other elements, or past the end, in
    // the project that has just come back.
    app.ws.selection = {};
}

void redo(App& app) {
    if (!redo_project(app.doc)) return;
    drop_results(app.doc, app.results, app.ws);
    app.ws.selection = {};
}

void delete_selection(Document& doc, Results& results, Workspace& ws) {
    Selection& sel = ws.selection;
    if (sel.joints.empty() && sel.frames.empty() && sel.areas.empty()) return;
    push_undo(doc, results, ws);
    // Masks from the selection before anything moves; areas and frames do not renumber joints.
    const auto keep_of = [](const std::set<std::size_t>& chosen, std::size_t n) {
        // Starts with everything kept and clears the chosen positions. With n = 3 and the
        // selection {1, 7} the mask is true, false, true; the bound test ignores a stale index
        // such as 7.
        std::vector<bool> keep(n, true);
        for (const std::size_t k : chosen)
            if (k < n) keep[k] = false;
        return keep;
    };
    const auto keep_areas = keep_of(sel.areas, doc.project.areas.size());
    const auto keep_frames = keep_of(sel.frames, doc.project.frames.size());
    const auto keep_joints = keep_of(sel.joints, doc.project.joints.size());
    retain_areas(doc.project, keep_areas);
    retain_frames(doc.project, keep_frames);
    // Joints go last, once the other two masks have been applied to the lists they were sized for,
    // so nothing retain_joints changes in those lists can put a mask out of step.
    if (!sel.joints.empty()) retain_joints(doc.project, keep_joints);
    sel = {};
}

void select_all(const Project& p, Selection& s) {
    // Adds to the selection without clearing it first; the sets absorb positions that were already
    // chosen.
    for (std::size_t k = 0; k < p.joints.size(); ++k) s.joints.insert(k);
    for (std::size_t k = 0; k < p.frames.size(); ++k) s.frames.insert(k);
    for (std::size_t k = 0; k < p.areas.size(); ++k) s.areas.insert(k);
}

void remember_recent(Document& d, const std::filesystem::path& p) {
    const std::string t = text_lossy(p.string());
    // Removing the path first keeps the list free of duplicates and moves a reopened file to the
    // front: a, b, c with b opened becomes b, a, c. Beyond the limit the oldest entries fall off.
    std::erase(d.recent_files, t);
    d.recent_files.insert(d.recent_files.begin(), t);
    if (d.recent_files.size() > k_recent_limit) d.recent_files.resize(k_recent_limit);
}

// ---------------------------------------------------------------- recovery prompt and notice

RecoveryTexts recovery_texts() {
    return {std::string("↺ ") + tr(k_recovery_title_id, k_recovery_title_en),
            tr("Sesi sebelumnya tidak ditutup secara normal (program berhenti mendadak, listrik mati, atau ditutup "
               "paksa).",
               "The previous session did not close normally."),
            tr("Proyek dari autosave terakhir sudah dimuat. Pakai hasil pulihan ini?",
               "The last autosave was loaded. Keep it?"),
            std::string("✔ ") + tr("Pakai hasil pulihan", "Keep recovered project"),
            tr("Mulai proyek baru", "Start a new project")};
}

void recovery_keep(Session& s) {
    // The recovered project was already loaded by app_new, so keeping it means only closing the
    // prompt.
    s.recovery_prompt = false;
    notify(s, tr("Proyek dipulihkan dari autosave. Simpan segera dengan File → Simpan.",
                 "Recovered from autosave. Save it now."));
}

void recovery_start_new(App& app) {
    app.session.recovery_prompt = false;
    // start_new_project stores an undo step first, so the recovered project can still be brought
    // back after this choice.
    start_new_project(app);
}

NoticeTexts notice_texts() {
    return {tr(k_notice_title_id, k_notice_title_en), "Tavik — STRUCTURAL ANALYSIS & DESIGN",
            tr("Hasil analisis dan desain adalah alat bantu. Perencana berwenang wajib memeriksa model, asumsi, dan "
               "seluruh hasil, serta mengesahkannya sebelum dipakai untuk perencanaan, perizinan (PBG/SLF), atau "
               "konstruksi. Butir bertanda 'verifikasi manual' belum diputuskan program.",
               "Analysis and design results are an aid. A competent engineer must review the model, assumptions and "
               "all results before use for design, permitting or construction. Items marked 'manual verification' "
               "are not decided by the program."),
            tr("Saya mengerti", "I understand")};
}

void acknowledge_notice(Session& s) { s.notice_acknowledged = true; }

// ================================================================ window actions

void drop_stale_results(Document& doc, Results& results, Workspace& ws) {
    touch_project(doc);  // called on an edit: the memos of the old project go too
    clear_results(results);
    // With the results cleared there is nothing left for the results view to draw, so it goes back
    // to the model. Other view modes stay.
    if (ws.view_mode == ViewMode::Results) ws.view_mode = ViewMode::Model;
}

void drop_results(Document& doc, Results& results, Workspace& ws) {
    // Without an analysis this does nothing at all, not even touch_project. An edit that must be
    // registered in any case calls drop_stale_results itself.
    if (results.analysis) drop_stale_results(doc, results, ws);
}

ExportWriters export_writers() { return ExportWriters{export_tables_xlsx, export_view_dxf}; }

}  // namespace tavik
