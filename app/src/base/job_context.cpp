/*
 * Keeps, per thread, which job is running, which part of its progress range is current and the
 * label of that part. JobScope installs the job, ProgressSpan narrows the range, and
 * report_progress maps a stage's own fraction into it. Each scope or span saves the state it
 * replaces and writes it back when destroyed, so they must end in reverse order on the thread that
 * made them.
 */
#include "base/job_context.hpp"

#include <algorithm>
#include <cmath>

namespace tavik {

namespace {

struct ThreadJob {
    const JobContext* ctx = nullptr;
    double lo = 0.0, hi = 1.0;  // the current span within the whole job
    std::string label;
};
thread_local ThreadJob t_job;

}  // namespace

// Only the address of the context is kept, so it must outlive the scope.
JobScope::JobScope(const JobContext& ctx)
    : outer_(t_job.ctx), outer_lo_(t_job.lo), outer_hi_(t_job.hi), outer_label_(std::move(t_job.label)) {
    t_job = ThreadJob{&ctx, 0.0, 1.0, {}};
    // The core's loops report into the same job; its stop is seen from any thread the hook is
    // handed to, its progress only from the job's own.
    core_hook_ = fea::ProgressHook{
        const_cast<JobContext*>(&ctx),
        [](void*, std::string_view detail, double fraction) { report_progress(detail, fraction); },
        [](void* owner) { return static_cast<const JobContext*>(owner)->stop.stop_requested(); },
    };
    outer_hook_ = fea::set_progress_hook(&core_hook_);
}

JobScope::~JobScope() {
    // The core holds a pointer into this object, so its earlier hook goes back before the object
    // disappears.
    fea::set_progress_hook(outer_hook_);
    t_job = ThreadJob{outer_, outer_lo_, outer_hi_, std::move(outer_label_)};
}

ProgressSpan::ProgressSpan(double from, double to, std::string_view label) : active_(t_job.ctx != nullptr) {
    if (!active_) return;
    outer_lo_ = t_job.lo;
    outer_hi_ = t_job.hi;
    outer_label_ = t_job.label;
    reset(from, to, label);
}

// Positions are measured from the saved enclosing span, not the current one, so successive resets
// do not shrink each other. Inside 0.2 to 0.6, the part 0.5 to 1 becomes 0.4 to 0.6. A `to` below
// `from` is raised to it, giving an empty span.
void ProgressSpan::reset(double from, double to, std::string_view label) {
    if (!active_) return;
    const double w = outer_hi_ - outer_lo_;
    from = std::clamp(from, 0.0, 1.0);
    to = std::clamp(to, from, 1.0);
    t_job.lo = outer_lo_ + from * w;
    t_job.hi = outer_lo_ + to * w;
    t_job.label = outer_label_;
    if (!label.empty()) {
        if (!t_job.label.empty()) t_job.label += ": ";
        t_job.label += label;
    }
    report_progress({}, 0.0);  // the step's text shows while it runs
}

ProgressSpan::~ProgressSpan() {
    if (!active_) return;
    t_job.lo = outer_lo_;
    t_job.hi = outer_hi_;
    t_job.label = std::move(outer_label_);
}

void report_progress(std::string_view detail, double fraction) {
    const JobContext* ctx = t_job.ctx;
    if (!ctx || !ctx->progress) return;
    // NaN is caught separately because clamp would let it through.
    const double f = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
    std::string step = t_job.label;
    if (!detail.empty()) {
        if (!step.empty()) step += ": ";
        step += detail;
    }
    ctx->progress(step, t_job.lo + f * (t_job.hi - t_job.lo));
}

void report_count(std::string_view detail, std::size_t done, std::size_t count) {
    if (count > 0) report_progress(detail, double(done) / double(count));
}

bool stop_requested() {
    const JobContext* ctx = t_job.ctx;
    // A core worker thread has its own empty job record, so the question goes to the core's hook
    // instead.
    return ctx ? ctx->stop.stop_requested() : fea::stop_requested();  // a worker of the job's loop
}

namespace {
std::atomic<void (*)()> g_unstoppable_hook{nullptr};
}  // namespace

UnstoppableStep::UnstoppableStep() : count_(t_job.ctx ? t_job.ctx->unstoppable : nullptr) {
    if (count_) count_->fetch_add(1, std::memory_order_acq_rel);
    // The hook runs after the count is raised, so it already sees this step counted.
    if (const auto hook = g_unstoppable_hook.load(); hook && t_job.ctx) hook();
}

UnstoppableStep::~UnstoppableStep() {
    if (count_) count_->fetch_sub(1, std::memory_order_acq_rel);
}

void set_unstoppable_step_hook(void (*hook)()) { g_unstoppable_hook.store(hook); }

const char* job_text(const char* id, const char* en) { return in_lang(job_lang(), id, en); }

Lang job_lang() {
    const JobContext* ctx = t_job.ctx;
    return ctx ? ctx->lang : Lang::Id;
}

}  // namespace tavik
