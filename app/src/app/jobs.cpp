#include "app/jobs.hpp"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <stop_token>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "base/job_context.hpp"
#include "base/text.hpp"

namespace tavik {

namespace {

// One job's shared record: the runner's and its worker's, under `m`. The worker holds it too, so
// that a worker left to finish an unstoppable step alone still has it after the runner moved on.
struct Run {
    mutable std::mutex m;
    JobProgress progress;
    std::function<void()> apply;  // the finished work's apply step
    std::optional<std::string> failure;
    std::atomic<bool> done{false};    // the worker has returned and written the above
    std::atomic<int> unstoppable{0};  // the worker is inside that many steps no stop reaches
};

// A worker left to finish an unstoppable step after its job was cancelled: it only cleans up.
struct Abandoned {
    std::shared_ptr<Run> run;
    std::jthread worker;
};

}  // namespace

struct JobRunner::State {
    // The screen's thread only.
    std::shared_ptr<Run> run;  // the job's record; none before the first job
    bool active = false;
    bool cancelled = false;
    bool abandoned = false;  // cancelled inside an unstoppable step: its worker finishes alone
    std::uint64_t revision = 0;
    std::string title;
    std::jthread worker;
    std::vector<Abandoned> left;  // workers still finishing a cancelled job's unstoppable step

    void stop_and_join() {
        if (worker.joinable()) {
            worker.request_stop();
            worker.join();
        }
        join_left();
    }
    void join_left() {
        for (Abandoned& a : left) a.worker.join();
        left.clear();
    }
    // The workers left behind that have returned are joined (at once: they are past their work).
    void reap() {
        std::erase_if(left, [](Abandoned& a) {
            if (!a.run->done.load(std::memory_order_acquire)) return false;
            a.worker.join();
            return true;
        });
    }
};

JobRunner::JobRunner() : state_(std::make_unique<State>()) {}
JobRunner::JobRunner(const JobRunner&) : JobRunner() {}

JobRunner& JobRunner::operator=(const JobRunner& other) {
    if (this == &other) return *this;
    state_->stop_and_join();
    state_ = std::make_unique<State>();
    return *this;
}

JobRunner::JobRunner(JobRunner&& other) noexcept : state_(std::exchange(other.state_, std::make_unique<State>())) {}

JobRunner& JobRunner::operator=(JobRunner&& other) noexcept {
    if (this == &other) return *this;
    state_->stop_and_join();
    state_ = std::exchange(other.state_, std::make_unique<State>());
    return *this;
}

JobRunner::~JobRunner() {
    if (state_) state_->stop_and_join();
}

bool JobRunner::start(Job job) {
    State& s = *state_;
    if (s.active) return false;
    if (s.worker.joinable()) s.worker.join();
    s.reap();
    auto run = std::make_shared<Run>();
    run->progress = JobProgress{job.title, {}, 0.0, job.modal};
    s.run = run;
    s.active = true;
    s.cancelled = false;
    s.abandoned = false;
    s.revision = job.revision;
    s.title = job.title;
    s.worker = std::jthread([run, work = std::move(job.work), lang = screen_lang()](std::stop_token stop) mutable {
        const auto progress = [&r = *run](std::string_view step, double fraction) {
            std::lock_guard lock(r.m);
            r.progress.step.assign(step);
            if (fraction > r.progress.fraction) r.progress.fraction = fraction;
        };
        const JobContext ctx{stop, progress, lang, &run->unstoppable};
        std::function<void()> apply;
        std::optional<std::string> failure;
        try {
            JobScope scope(ctx);
            apply = work();
        } catch (const std::exception& e) {
            failure = e.what();
        } catch (...) {
            failure = "unknown error";
        }
        work = {};  // what the work held goes on this thread, also for a job left behind
        {
            std::lock_guard lock(run->m);
            run->apply = std::move(apply);
            run->failure = std::move(failure);
            if (!run->failure && !stop.stop_requested()) run->progress.fraction = 1.0;
        }
        run->done.store(true, std::memory_order_release);
    });
    return true;
}

bool JobRunner::busy() const { return state_->active; }

bool JobRunner::done() const {
    const State& s = *state_;
    return s.active && (s.abandoned || s.run->done.load(std::memory_order_acquire));
}

std::optional<JobProgress> JobRunner::progress() const {
    if (!state_->active) return std::nullopt;
    std::lock_guard lock(state_->run->m);
    return state_->run->progress;
}

void JobRunner::cancel() {
    State& s = *state_;
    if (!s.active) return;
    s.cancelled = true;
    s.worker.request_stop();
    // Inside a step no stop reaches, the job ends for the user now; its worker finishes the step
    // alone, and nothing it returns is applied.
    if (!s.abandoned && s.worker.joinable() && s.run->unstoppable.load(std::memory_order_acquire) > 0 &&
        !s.run->done.load(std::memory_order_acquire)) {
        s.abandoned = true;
        s.left.push_back(Abandoned{s.run, std::move(s.worker)});
    }
}

void JobRunner::wait() {
    if (state_->worker.joinable()) state_->worker.join();
}

void JobRunner::wait_left_behind() { state_->join_left(); }

bool JobRunner::any_left_behind() const {
    return std::any_of(state_->left.begin(), state_->left.end(),
                       [](const Abandoned& a) { return !a.run->done.load(std::memory_order_acquire); });
}

std::optional<JobOutcome> JobRunner::collect(std::uint64_t current_revision) {
    State& s = *state_;
    if (!done()) return std::nullopt;
    if (s.worker.joinable()) s.worker.join();
    s.active = false;
    std::function<void()> apply;
    std::optional<std::string> failure;
    if (!s.abandoned) {
        std::lock_guard lock(s.run->m);
        apply = std::move(s.run->apply);
        s.run->apply = {};
        failure = std::move(s.run->failure);
    }
    s.reap();
    JobOutcome out{JobEnd::Applied, s.title, {}};
    if (s.cancelled) {
        out.end = JobEnd::Cancelled;
        out.notice = tr("Dibatalkan: ", "Cancelled: ") + s.title;
    } else if (failure) {
        out.end = JobEnd::Failed;
        out.notice = s.title + tr(" gagal: ", " failed: ") + *failure;
    } else if (current_revision != s.revision) {
        out.end = JobEnd::Stale;
        out.notice = s.title + tr(": hasil dibuang, proyek diubah selama proses berjalan.",
                                  ": result discarded, the project was changed while it ran.");
    } else if (apply) {
        apply();
    }
    return out;
}

}  // namespace tavik
