// The window's side of long work: starting a job from the application state, the refusal of
// commands that would edit the model or start a second job while one runs, the frame's
// collection of a finished job (applied, cancelled or dropped as stale), Cancel, and the close
// that asks first. The runner itself is app/jobs.hpp; the jobs are made where their commands are.
#pragma once

#include "app/app.hpp"
#include "app/jobs.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tavik {

// What a job reads of the document and results: copies taken on the screen's thread, which an
// edit meanwhile cannot reach. A job run at once (no jobs beside the window) reads the live
// records themselves.
struct ProjectSnapshot {
    std::optional<Project> project_copy;
    std::optional<AnalysisOutput> analysis_copy;
    std::optional<DesignResults> design_copy;
    const Project* project_at = nullptr;            // not owned: the copy, or the live project
    const AnalysisOutput* analysis_at = nullptr;    // not owned; none without results
    const DesignResults* design_at = nullptr;       // not owned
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
