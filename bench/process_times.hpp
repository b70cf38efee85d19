// Wall, user and system time of the whole process over a stretch of a benchmark, and its peak
// resident memory: system time is where page faults and the kernel's zeroing of fresh pages show.
#pragma once

#include <sys/resource.h>

#include <chrono>

namespace bench {

struct ProcessTimes {
    double wall_ms = 0.0;
    double user_ms = 0.0;
    double sys_ms = 0.0;
};

inline ProcessTimes process_times_now() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const auto ms = [](const timeval& t) { return 1e3 * double(t.tv_sec) + 1e-3 * double(t.tv_usec); };
    const double wall =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    return {wall, ms(u.ru_utime), ms(u.ru_stime)};
}

// Times from `start` to now.
inline ProcessTimes process_times_since(const ProcessTimes& start) {
    const ProcessTimes now = process_times_now();
    return {now.wall_ms - start.wall_ms, now.user_ms - start.user_ms, now.sys_ms - start.sys_ms};
}

inline double peak_rss_mb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

}  // namespace bench
