/*
 * Keeps one borrowed hook pointer per thread and forwards progress and stop queries to it; the
 * hook must stay alive while installed.
 */
#include "progress_hook.hpp"

namespace fea {

namespace {
thread_local const ProgressHook* t_hook = nullptr;
}

const ProgressHook* set_progress_hook(const ProgressHook* hook) {
    const ProgressHook* before = t_hook;
    t_hook = hook;
    return before;
}

const ProgressHook* progress_hook() { return t_hook; }

void report_progress(std::string_view detail, double fraction) {
    // Either callback may be null on its own.
    if (t_hook && t_hook->progress) t_hook->progress(t_hook->owner, detail, fraction);
}

bool stop_requested() { return t_hook && t_hook->stopped && t_hook->stopped(t_hook->owner); }

}  // namespace fea
