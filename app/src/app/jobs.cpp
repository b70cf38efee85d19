#include "app/jobs.hpp"

#include <atomic>
#include <exception>
#include <mutex>
#include <stop_token>
#include <string_view>
#include <thread>
#include <utility>

#include "base/job_context.hpp"
#include "base/text.hpp"

namespace tavik {

struct JobRunner::State {
    // Shared with the worker, under `m`.
    mutable std::mutex m;
    JobProgress progress;
    std::function<void()> apply;  // the finished work's apply step
    std::optional<std::string> failure;
    std::atomic<bool> done{false};  // the worker has returned and written the above

    // The screen's thread only.
    bool active = false;
    bool cancelled = false;
    std::uint64_t revision = 0;
    std::string title;
    std::jthread worker;

    void stop_and_join() {
        if (!worker.joinable()) return;
        worker.request_stop();
        worker.join();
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

JobRunner::JobRunner(JobRunner&& other) noexcept
    : state_(std::exchange(other.state_, std::make_unique<State>())) {}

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
    {
        std::lock_guard lock(s.m);
        s.progress = JobProgress{job.title, {}, 0.0, job.modal};
        s.apply = {};
        s.failure.reset();
    }
    s.done.store(false, std::memory_order_relaxed);
    s.active = true;
    s.cancelled = false;
    s.revision = job.revision;
    s.title = job.title;
    s.worker = std::jthread([&s, work = std::move(job.work), lang = screen_lang()](std::stop_token stop) {
        const auto progress = [&s](std::string_view step, double fraction) {
            std::lock_guard lock(s.m);
            s.progress.step.assign(step);
            if (fraction > s.progress.fraction) s.progress.fraction = fraction;
        };
        const JobContext ctx{stop, progress, lang};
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
        {
            std::lock_guard lock(s.m);
            s.apply = std::move(apply);
            s.failure = std::move(failure);
            if (!s.failure && !stop.stop_requested()) s.progress.fraction = 1.0;
        }
        s.done.store(true, std::memory_order_release);
    });
    return true;
}

bool JobRunner::busy() const { return state_->active; }

bool JobRunner::done() const { return state_->active && state_->done.load(std::memory_order_acquire); }

std::optional<JobProgress> JobRunner::progress() const {
    if (!state_->active) return std::nullopt;
    std::lock_guard lock(state_->m);
    return state_->progress;
}

void JobRunner::cancel() {
    State& s = *state_;
    if (!s.active) return;
    s.cancelled = true;
    s.worker.request_stop();
}

void JobRunner::wait() {
    if (state_->worker.joinable()) state_->worker.join();
}

std::optional<JobOutcome> JobRunner::collect(std::uint64_t current_revision) {
    State& s = *state_;
    if (!s.active || !s.done.load(std::memory_order_acquire)) return std::nullopt;
    if (s.worker.joinable()) s.worker.join();
    s.active = false;
    std::function<void()> apply;
    std::optional<std::string> failure;
    {
        std::lock_guard lock(s.m);
        apply = std::move(s.apply);
        s.apply = {};
        failure = std::move(s.failure);
    }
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
