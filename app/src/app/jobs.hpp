// Long work beside the window: one job at a time on a worker thread. A job reads only what it
// was given (copies, or snapshots nobody changes), reports its progress and looks for a stop
// through base/job_context.hpp, and returns its result record; the frame that finds it done
// applies the result through the apply step it was started with, unless it was cancelled or the
// project moved on to another revision meanwhile, when the result is dropped with a notice.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace tavik {

struct Job {
    std::string title;           // the screen's name for the work ("Analisis", …)
    std::uint64_t revision = 0;  // the project revision the job read
    bool modal = false;          // shown in the modal strip, not only in the status bar
    // Runs on the worker; returns the apply step bound to its result (empty: nothing to apply).
    std::function<std::function<void()>()> work;
};

// A job of `work` (`R()`, run on the worker) whose result `apply(R&&)` takes on the screen's thread.
template <class Work, class Apply>
Job make_job(std::string title, std::uint64_t revision, Work work, Apply apply) {
    using R = std::invoke_result_t<Work&>;
    Job job{std::move(title), revision, false, {}};
    job.work = [work = std::move(work), apply = std::move(apply)]() mutable -> std::function<void()> {
        auto result = std::make_shared<R>(work());
        return [apply, result]() mutable { apply(std::move(*result)); };
    };
    return job;
}

// How far the running job is: the title, the step text of its current loop and the fraction done
// (never going back; 1 once the work has returned).
struct JobProgress {
    std::string title;
    std::string step;
    double fraction = 0.0;
    bool modal = false;
};

enum class JobEnd : std::uint8_t {
    Applied,    // the result went through its apply step
    Cancelled,  // stopped on request; nothing applied
    Stale,      // the project changed while it ran; nothing applied
    Failed,     // the work threw; nothing applied
};

struct JobOutcome {
    JobEnd end = JobEnd::Applied;
    std::string title;
    std::string notice;  // the text to notify; empty when the result was applied
};

class JobRunner {
public:
    JobRunner();
    ~JobRunner();  // a running job is asked to stop and waited for; its result is dropped
    // A copy of the application state runs no job: the copy is an idle runner, and assigning a
    // copy stops and waits for the runner's own job.
    JobRunner(const JobRunner&);
    JobRunner& operator=(const JobRunner&);
    // The worker holds the state, not the runner: a moved runner keeps its running job, and the
    // one moved from is left idle. Assigning over a runner stops and waits for its own job first.
    JobRunner(JobRunner&& other) noexcept;
    JobRunner& operator=(JobRunner&& other) noexcept;

    // Starts `job` on the worker; false, and nothing started, while another is not yet collected.
    bool start(Job job);
    // A job was started and its end not yet collected by `collect`.
    bool busy() const;
    // The worker has returned and the job waits to be collected.
    bool done() const;
    // The running job's progress; none when idle.
    std::optional<JobProgress> progress() const;
    // Asks the running job to stop at its next stop point; its result will not be applied. A job
    // inside a step no stop reaches (base/job_context.hpp `UnstoppableStep`) is done at once, as
    // cancelled: its worker is left to finish that step alone, and the next job may start.
    void cancel();
    // Waits until the worker has returned (closing the window, tests); not for a worker left behind.
    void wait();
    // Waits for the workers left behind by a cancel (tests; the runner's end waits for them too).
    void wait_left_behind();
    // A worker left behind by a cancel is still finishing its step.
    bool any_left_behind() const;
    // The frame's step: once the job has returned, collects it and applies its result when it was
    // neither cancelled nor overtaken by an edit (`current_revision` differs from the job's).
    // None while it runs or when idle.
    std::optional<JobOutcome> collect(std::uint64_t current_revision);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace tavik
