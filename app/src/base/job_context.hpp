// The job the calling thread runs, as the long loops of every stage see it: `report_progress`
// (what the loop is at and the fraction of its own work done) and `stop_requested`, both free on
// a thread with no job, so that no stage's signature carries the job. The job runner installs a
// `JobContext` on its worker with a `JobScope`, which also answers the finite-element core's own
// hook; a job gives each stage its share of the whole with a `ProgressSpan`, so that every stage
// counts its own work from 0 to 1. The stages' step texts follow the job's language, never the
// screen's flag.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>

#include "base/text.hpp"
#include "progress_hook.hpp"

namespace tavik {

struct JobContext {
    std::stop_token stop;  // the job's stop request
    // The whole job's step text and fraction (0 … 1), called on the job's thread.
    std::function<void(std::string_view step, double fraction)> progress;
    Lang lang = Lang::Id;  // of the step texts the stages report
    // Not owned: how many steps no stop reaches the job is inside (`UnstoppableStep`); none: not counted.
    std::atomic<int>* unstoppable = nullptr;
};

// Makes `ctx` the calling thread's job, for this library and the core, while the scope lives.
class JobScope {
public:
    explicit JobScope(const JobContext& ctx);
    ~JobScope();
    JobScope(const JobScope&) = delete;
    JobScope& operator=(const JobScope&) = delete;

private:
    const JobContext* outer_ = nullptr;
    fea::ProgressHook core_hook_;
    const fea::ProgressHook* outer_hook_ = nullptr;  // the core's hook it replaced
    double outer_lo_ = 0.0, outer_hi_ = 1.0;
    std::string outer_label_;
};

// The part [from, to] of the enclosing span (the whole job at first) that the fractions
// reported while the span lives are mapped to, and the word of its step (empty: none), shown
// after the enclosing span's with ": ", as a reported detail is after it. Nothing without a job.
class ProgressSpan {
public:
    ProgressSpan(double from, double to, std::string_view label = {});
    ~ProgressSpan();
    ProgressSpan(const ProgressSpan&) = delete;
    ProgressSpan& operator=(const ProgressSpan&) = delete;
    // The span covers [from, to] of the enclosing one from now on, under `label`: the next step.
    void reset(double from, double to, std::string_view label = {});

private:
    bool active_ = false;  // made on a job's thread
    double outer_lo_ = 0.0, outer_hi_ = 1.0;
    std::string outer_label_;
};

// To the calling thread's job: `fraction` of the current span's work is done (held to 0 … 1).
void report_progress(std::string_view detail, double fraction);
// The same for item `done` of `count` (nothing when count is 0).
void report_count(std::string_view detail, std::size_t done, std::size_t count);
// Whether the calling thread's job was asked to stop (also on a worker the core hands the job's
// hook to); false on a thread with no job.
bool stop_requested();

// A reader's way through `total` bytes: its progress reported, and a stop looked for, once per
// megabyte read.
class ReadProgress {
public:
    explicit ReadProgress(std::size_t total) : total_(total) {}
    // At byte `at` of the text: whether the job was asked to stop.
    bool stopped_at(std::size_t at) {
        if (at < next_) return false;
        next_ = at + (std::size_t(1) << 20);
        report_count({}, at, total_);
        return stop_requested();
    }

private:
    std::size_t total_ = 0;
    std::size_t next_ = 0;
};

// A step of the calling thread's job that no stop request reaches (a library call that runs to
// its end). A Cancel need not wait for it: the runner may leave the worker to finish it alone,
// dropping whatever it returns, so such a step only makes what its job owns (a temporary file it
// removes itself). Nothing without a job.
class UnstoppableStep {
public:
    UnstoppableStep();
    ~UnstoppableStep();
    UnstoppableStep(const UnstoppableStep&) = delete;
    UnstoppableStep& operator=(const UnstoppableStep&) = delete;

private:
    std::atomic<int>* count_ = nullptr;  // not owned: the job's
};
// Tests: called on the job's thread as every unstoppable step begins, inside it (none: nothing).
void set_unstoppable_step_hook(void (*hook)());

// The half of a bilingual step text for the job's language (Indonesian with no job).
const char* job_text(const char* id, const char* en);
// The job's language (Indonesian with no job).
Lang job_lang();

}  // namespace tavik
