// The window's side of long work: starting a job from the application state, the refusal of
// commands that would edit the model or start a second job while one runs, the frame's
// collection of a finished job (applied, cancelled or dropped as stale), Cancel, and the close
// that asks first; and the documents' jobs, which make the results they need on the worker first.
// The runner itself is app/jobs.hpp; the jobs are made where their commands are.
#pragma once

#include "app/app.hpp"
#include "app/jobs.hpp"
#include "base/job_context.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

namespace tavik {

// What a job reads of the document and results: copies taken on the screen's thread, which an
// edit meanwhile cannot reach. A job run at once (no jobs beside the window) reads the live
// records themselves.
struct ProjectSnapshot {
    std::optional<Project> project_copy;
    std::optional<AnalysisOutput> analysis_copy;
    std::optional<DesignResults> design_copy;
    const Project* project_at = nullptr;          // not owned: the copy, or the live project
    const AnalysisOutput* analysis_at = nullptr;  // not owned; none without results
    const DesignResults* design_at = nullptr;     // not owned
    const Project& project() const { return *project_at; }
    const AnalysisOutput* analysis_or_null() const { return analysis_at; }
    const DesignResults* design_or_null() const { return design_at; }
};
std::shared_ptr<const ProjectSnapshot> take_snapshot(const Document& doc, const Results& results, const Session& s);

// Why a command that would edit the model or start another job cannot run now ("… sedang
// berjalan"); none while no job runs.
std::optional<std::string> job_refusal(const Session& s);

// Starts `job` on the session's runner, remembering the project it read (revision and
// fingerprint). While another job runs nothing starts: the refusal is notified and false returned.
// Without `jobs_beside_window` the job runs and is applied at once.
bool start_job(Document& doc, Session& s, Job job);

// A job that makes a file's bytes on the worker (`work`, reading only what it holds); the save
// dialog, which writes them, opens on the screen's thread once it is done. A failure goes to the
// message window under `title`.
void start_file_job(Document& doc, Session& s, std::string title, const char* file_name, const char* filter,
                    std::function<fea::Result<std::string>()> work, bool modal = false);

// The save step of a file job's bytes on the screen's thread: a failure goes to the message window
// under `title`, the bytes through the save dialog.
void save_job_bytes(Session& s, const std::string& title, const char* file_name, const char* filter,
                    const fea::Result<std::string>& bytes);

// ---- documents that need results the application does not have yet

// What a document job made first, on the worker, when the snapshot had no analysis or no design:
// the analysis and the design (as F5 makes them), or the design alone over the analysis there was.
struct MadeResults {
    std::optional<AnalyseDesignRun> run;
    std::optional<DesignResults> design;            // the design alone
    std::vector<ComplianceItem> seismic_checklist;  // its seismic notices
};
// On the worker: what `snap` lacks, over its project, as the job's first step (step texts in `lang`).
MadeResults make_missing_results(const ProjectSnapshot& snap, Lang lang);
// The snapshot's project with the results made, else its own results; `made` outlives it.
ProjectSnapshot with_made_results(const ProjectSnapshot& snap, const MadeResults& made);
// On the screen's thread: the results made kept as the analysis and design steps keep them (the
// analysis notice, or its failure in the message window). True when an analysis is there afterwards.
bool keep_made_results(Results& results, Workspace& ws, Session& s, MadeResults&& made);
// The application has no analysis or no design: a document job makes them first.
bool results_missing(const Results& results);

// A document's job: `write(const ProjectSnapshot&)` runs on the worker over the results, made there
// first when `missing` (the model check, which gates them, runs here: refused, no
// job starts unless `without_results`, which writes without them, as also after a failed
// analysis); `apply(R&&)` takes what was written on the screen's thread after the results made
// are kept. Progress and Cancel as for any job; shown in the modal strip with `modal`.
template <class Write, class Apply>
bool start_document_job(App& app, std::string title, bool modal, bool without_results, bool missing, Write write,
                        Apply apply) {
    using R = std::invoke_result_t<Write&, const ProjectSnapshot&>;
    bool make = missing;
    if (make && !model_check_allows_run(app.doc.project, app.results, app.session)) {
        if (!without_results) return false;
        make = false;
    }
    struct Done {
        MadeResults made;
        std::optional<R> written;  // none when the results it needed could not be made
    };
    Job job = make_job(
        std::move(title), app.doc.project_revision,
        [snap = take_snapshot(app.doc, app.results, app.session), make, without_results, write = std::move(write),
         lang = screen_lang()]() mutable {
            Done d;
            if (!make) {
                d.written.emplace(write(*snap));
                return d;
            }
            {
                ProgressSpan first(0.0, 0.6);
                d.made = make_missing_results(*snap, lang);
            }
            const ProjectSnapshot view = with_made_results(*snap, d.made);
            if (stop_requested() || (!view.analysis_or_null() && !without_results)) return d;
            ProgressSpan rest(0.6, 1.0);
            d.written.emplace(write(view));
            return d;
        },
        [&app, apply = std::move(apply)](Done d) mutable {
            const bool made = d.made.run || d.made.design;
            if (made && !keep_made_results(app.results, app.ws, app.session, std::move(d.made)) && !d.written) return;
            if (d.written) apply(std::move(*d.written));
        });
    job.modal = modal;
    return start_job(app.doc, app.session, std::move(job));
}

// The frame's step: a finished job is collected; its result is applied when it was neither
// cancelled nor overtaken by an edit (a revision moved without changing the fingerprint is not an
// edit); otherwise its notice is shown. True when a job ended this frame.
bool collect_job(App& app);

// The Cancel button: the running job is asked to stop; nothing it made is applied.
void cancel_job(Session& s);

// The window is asked to close: true when no job runs; else the question is raised and false.
bool may_close_during_job(Session& s);
// The question's answer: cancel the job and close the window, or keep working.
void answer_close_during_job(Session& s, bool cancel_and_close);

// The running job's bar: "title — step" and the fraction, for the status bar and the strip.
struct JobBar {
    std::string text;
    double fraction = 0.0;
    bool modal = false;  // also in the modal strip
};
std::optional<JobBar> job_bar(const Session& s);

}  // namespace tavik
