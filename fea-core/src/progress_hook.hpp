// A thread's link to the job it runs, for the long loops: they report how far their own work has
// gone and return early once a stop was asked for. Free on a thread with no hook: the loop reports
// to nobody and is never stopped. The application installs one per job thread; the core never
// learns what a job is.
#pragma once

#include <string_view>

namespace fea {

struct ProgressHook {
    void* owner = nullptr;  // not owned; handed back to both calls
    // detail: what the loop is at (a case, a count), may be empty; fraction: 0 … 1 of its work
    void (*progress)(void* owner, std::string_view detail, double fraction) = nullptr;
    bool (*stopped)(void* owner) = nullptr;
};

// Sets the calling thread's hook (nullptr: none) and returns the one it replaces.
const ProgressHook* set_progress_hook(const ProgressHook* hook);
const ProgressHook* progress_hook();

// To the calling thread's hook; nothing without one.
void report_progress(std::string_view detail, double fraction);
// Whether the calling thread's job was asked to stop; false without a hook.
bool stop_requested();

// The problem text of an analysis that stopped on request (its result is never shown).
inline constexpr const char* stopped_text = "stopped";

}  // namespace fea
