/*
 * Carries long work from the screen's thread to the session's job runner and back. A snapshot
 * fixes what the work reads, the start records the project's revision and fingerprint, and a later
 * per-frame collection compares them before the result is applied. When jobs do not run beside the
 * window, the same job is worked and applied inside the start call, over the live records.
 * Analysis and design that a document needs are made on the worker, viewed through a second
 * snapshot, and moved into the application's results on the screen's thread.
 */
#include "app/long_work.hpp"

#include "app/workflow.hpp"
#include "base/job_context.hpp"
#include "checks/compliance.hpp"
#include "checks/design_run.hpp"
#include "platform/platform.hpp"

#include <exception>
#include <utility>

namespace tavik {

// With jobs beside the window the pointers aim into the snapshot's own optionals, so it is shared
// by pointer: a plain copy of the struct would still point into the original. In the other mode
// they aim into `doc` and `results`, which must outlive it.
std::shared_ptr<const ProjectSnapshot> take_snapshot(const Document& doc, const Results& results, const Session& s) {
    auto snap = std::make_shared<ProjectSnapshot>();
    if (s.jobs_beside_window) {
        snap->project_copy = doc.project;
        snap->analysis_copy = results.analysis;
        snap->design_copy = results.design;
        snap->project_at = &*snap->project_copy;
        snap->analysis_at = snap->analysis_copy ? &*snap->analysis_copy : nullptr;
        snap->design_at = snap->design_copy ? &*snap->design_copy : nullptr;
    } else {
        snap->project_at = &doc.project;
        snap->analysis_at = results.analysis ? &*results.analysis : nullptr;
        snap->design_at = results.design ? &*results.design : nullptr;
    }
    return snap;
}

std::optional<std::string> job_refusal(const Session& s) {
    const auto p = s.jobs.progress();
    if (!p) return std::nullopt;
    return p->title + tr(" sedang berjalan: tunggu selesai atau batalkan.", " is running: wait for it or cancel it.");
}

// True means the job was taken, not that it succeeded: in the immediate branch a thrown exception
// is shown as a message and the return is still true.
bool start_job(Document& doc, Session& s, Job job) {
    if (const auto why = job_refusal(s)) {
        notify(s, *why);
        return false;
    }
    if (!s.jobs_beside_window) {
        const std::string title = job.title;
        // run here, the job's texts still in the screen's language
        const JobContext here{{}, {}, screen_lang(), nullptr};
        const JobScope scope(here);
        try {
            // An empty function from the work means there is nothing to apply. An exception from
            // either the work or the apply step lands in the catch below.
            if (const auto apply = job.work()) apply();
        } catch (const std::exception& e) {
            show_message(s, title, title + tr(" gagal: ", " failed: ") + e.what());
        }
        return true;
    }
    // Must be set before the runner gets the job, since collect_job judges staleness against these
    // two values.
    s.job_revision = doc.project_revision;
    s.job_fingerprint = current_fingerprint(doc, s.clock);
    job.revision = s.job_revision;
    const std::string title = job.title;
    if (!s.jobs.start(std::move(job))) return false;
    log_line("job started: " + title);
    return true;
}

void save_job_bytes(Session& s, const std::string& title, const char* file_name, const char* filter,
                    const fea::Result<std::string>& bytes) {
    if (!bytes) {
        show_message(s, title, bytes.error());
        return;
    }
    if (const auto status = save_file_dialog(file_name, filter, *bytes)) report_save(s, *status);
}

// The apply step keeps `s` by reference and `file_name` and `filter` as bare pointers, so all
// three must stay valid until the job is collected; string literals do.
void start_file_job(Document& doc, Session& s, std::string title, const char* file_name, const char* filter,
                    std::function<fea::Result<std::string>()> work, bool modal) {
    Job job = make_job(title, doc.project_revision, std::move(work),
                       [&s, title, file_name, filter](fea::Result<std::string> bytes) {
                           save_job_bytes(s, title, file_name, filter, bytes);
                       });
    job.modal = modal;
    start_job(doc, s, std::move(job));
}

// A missing analysis causes a full run even if the snapshot has a design. With both present the
// returned record is empty.
MadeResults make_missing_results(const ProjectSnapshot& snap, Lang lang) {
    MadeResults made;
    const Project& p = snap.project();
    if (!snap.analysis_or_null()) {
        made.run = run_analyse_and_design(p, lang);
        return made;
    }
    if (snap.design_or_null()) return made;
    const ProgressSpan span(0.0, 1.0, in_lang(lang, "desain", "design"));
    made.design = run_design(p, *snap.analysis_or_null());
    if (p.seismic.enabled && !stop_requested())
        made.seismic_checklist =
            seismic_notice_rows(build_compliance_checklist(p, *snap.analysis_or_null(), nullptr, lang));
    return made;
}

ProjectSnapshot with_made_results(const ProjectSnapshot& snap, const MadeResults& made) {
    ProjectSnapshot view;
    view.project_at = snap.project_at;
    view.analysis_at = snap.analysis_at;
    view.design_at = snap.design_at;
    // A run replaces both pointers, so a failed analysis shows as null instead of falling back to
    // the snapshot's results.
    if (made.run) {
        view.analysis_at = made.run->analysis ? &*made.run->analysis : nullptr;
        view.design_at = made.run->design ? &*made.run->design : nullptr;
    } else if (made.design) {
        view.design_at = &*made.design;
    }
    return view;
}

bool keep_made_results(Results& results, Workspace& ws, Session& s, MadeResults&& made) {
    std::vector<ComplianceItem>* checklist = &made.seismic_checklist;
    if (made.run) {
        finish_analysis(results, ws, s, std::move(made.run->analysis));
        if (!results.analysis) return false;
        // Moved into the design-alone slot so that both cases share the one keep step below, each
        // with its own checklist.
        made.design = std::move(made.run->design);
        checklist = &made.run->seismic_checklist;
    }
    if (made.design && results.analysis) keep_design(results, std::move(*made.design), std::move(*checklist));
    return results.analysis.has_value();
}

bool results_missing(const Results& results) { return !results.analysis || !results.design; }

bool collect_job(App& app) {
    Session& s = app.session;
    if (!s.jobs.done()) return false;
    // Example: a job started at revision 7 and the counter now stands at 9. If the fingerprint is
    // unchanged, 7 is passed to the runner and the result still counts as current; otherwise 9 is
    // passed.
    std::uint64_t current = app.doc.project_revision;
    // A click or key press moves the revision without an edit: the fingerprint tells.
    if (current != s.job_revision && current_fingerprint(app.doc, s.clock) == s.job_fingerprint)
        current = s.job_revision;
    const auto out = s.jobs.collect(current);
    if (!out) return false;
    log_line("job ended: " + out->title + (out->notice.empty() ? std::string(" (applied)") : ": " + out->notice));
    if (!out->notice.empty()) {
        if (out->end == JobEnd::Failed)
            show_message(s, out->title, out->notice);
        else
            notify(s, out->notice);
    }
    return true;
}

void cancel_job(Session& s) { s.jobs.cancel(); }

bool may_close_during_job(Session& s) {
    if (!s.jobs.busy()) return true;
    s.close_job_prompt = true;
    return false;
}

void answer_close_during_job(Session& s, bool cancel_and_close) {
    s.close_job_prompt = false;
    if (!cancel_and_close) return;
    s.jobs.cancel();
    s.jobs.wait();
    (void)s.jobs.collect(0);  // cancelled: nothing applied
    s.close_requested = true;
}

std::optional<JobBar> job_bar(const Session& s) {
    const auto p = s.jobs.progress();
    if (!p) return std::nullopt;
    return JobBar{p->step.empty() ? p->title : p->title + " — " + p->step, p->fraction, p->modal};
}

}  // namespace tavik
