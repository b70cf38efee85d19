/*
 * Connects the automatic fix of failing members to the application state and serves the buttons of
 * its result window. The fix reaches checkpointing, redesign and the design check through the
 * callbacks built here, and works on the project and results of the `App` it is given. After a run
 * the document's history stamp is remembered in the window state, and the window's undo works only
 * while the two stamps are equal.
 */
#include "app/autofix_actions.hpp"

#include "base/job_context.hpp"
#include "checks/design_run.hpp"
#include "checks/fixloop.hpp"
#include "project/undo.hpp"

namespace tavik {

// The first two callbacks hold `app` by reference, so the returned value must not outlive it.
FixRuns fix_runs(App& app) {
    return FixRuns{app.doc.project,
                   app.results.analysis,
                   app.results.design,
                   [&app] { push_undo_keep_results(app.doc); },
                   [&app] { design_project(app.doc, app.results, app.ws, app.session); },
                   [](const Project& p, const AnalysisOutput& o) { return run_design(p, o); },
                   checklist_failures};  // the compliance checklist of the final results
}

std::vector<std::string> auto_fix_app(App& app) {
    FixRuns runs = fix_runs(app);
    // run here, its lines in the screen's language
    const JobContext here{{}, {}, screen_lang(), nullptr};
    const JobScope scope(here);
    std::vector<std::string> lines = auto_fix_failing(runs);
    // Whatever is cached per results generation, as `compliance_checklist` is, would otherwise
    // still describe the design before the fix.
    ++app.results.results_generation;  // the design results were replaced in place
    touch_project(app.doc);
    // Taken after the run, so the stamp already includes the fix's own checkpoint; taken earlier,
    // that checkpoint would itself disarm the undo.
    app.win.fix_result_history = app.doc.history_stamp;
    return lines;
}

FixOperations fix_operations() {
    FixOperations f;
    f.fix_all = auto_fix_app;
    f.fix_slabs = [](Project& p) { return fix_all_slabs(p); };
    f.fix_footings = [](App& a) {
        return fix_all_footings(a.doc.project, a.results.analysis ? &*a.results.analysis : nullptr,
                                a.results.design ? &*a.results.design : nullptr);
    };
    return f;
}

const char* fix_result_intro() {
    return tr("Perubahan berikut sudah diterapkan dan model dianalisa ulang. Batalkan semuanya dengan Undo (Ctrl+Z).",
              "The changes below were applied and the model re-analysed. Undo (Ctrl+Z) reverts all of them.");
}

std::string fix_result_line(const std::string& line) { return "• " + line; }

const char* fix_close_label() { return tr("Tutup", "Close"); }

const char* fix_undo_label() { return tr("Batalkan perbaikan (Undo)", "Undo the fix"); }

const char* fix_undo_later_edit() {
    return tr("Ada perubahan sesudah perbaikan: Undo (Ctrl+Z) membatalkan perubahan terakhir lebih dulu.",
              "The model changed after the fix: Undo (Ctrl+Z) reverts the latest change first.");
}

bool fix_undo_available(const Document& doc, const Windows& win) {
    return !doc.history.undo_stack.empty() && doc.history_stamp == win.fix_result_history;
}

void serve_fix_result(App& app, bool undo_request, bool close_request, bool& open) {
    // the label promises the fix: a later checkpoint would be undone in its place
    if (undo_request && fix_undo_available(app.doc, app.win)) {
        undo(app);
        clear_results(app.results);
    }
    // An undo request closes the window even when the stamps differ and nothing was undone.
    if (undo_request || close_request) open = false;
}

}  // namespace tavik
