#include "threads.hpp"
#include "progress_hook.hpp"

#include <dlfcn.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string_view>
#include <thread>
#include <vector>

// OpenBLAS asks this as it starts its pool: an idle worker spins in sched_yield for 2^n cycles
// (2^28 by default, a tenth of a second) before it sleeps on its condition, and between the calls
// of a factorisation that is all the workers do. Defined here, and exported from the program
// (fea-core's link options), it is found before the library's own: the workers sleep as soon as a
// call is done and are woken by the next. OPENBLAS_THREAD_TIMEOUT still sets it.
extern "C" int openblas_thread_timeout() {
    if (const char* env = std::getenv("OPENBLAS_THREAD_TIMEOUT")) {
        int v = 0;
        const char* end = env + std::strlen(env);
        if (std::from_chars(env, end, v).ptr == end && v > 0) return v;
    }
    return 4;  // the least the library takes
}

namespace fea {

namespace {

// The entry points of whatever BLAS and OpenMP runtime the process has loaded; null when absent.
struct Runtimes {
    void (*blas_set)(int) = nullptr;
    int (*blas_get)() = nullptr;
    int (*blas_parallel)() = nullptr;  // 0 sequential, 1 pthreads, 2 OpenMP
    void (*omp_set_levels)(int) = nullptr;
    int (*omp_get_levels)() = nullptr;
    int (*omp_max_threads)() = nullptr;
    void (*blas_shutdown)() = nullptr;  // joins the pool; the next threaded call starts it again
};

template <class F>
F find_symbol(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_DEFAULT, name));
}

BlasRuntime blas_runtime(const Runtimes& r);

const Runtimes& runtimes() {
    static const Runtimes r = [] {
        Runtimes x;
        x.blas_set = find_symbol<void (*)(int)>("openblas_set_num_threads");
        x.blas_get = find_symbol<int (*)()>("openblas_get_num_threads");
        x.blas_parallel = find_symbol<int (*)()>("openblas_get_parallel");
        x.omp_set_levels = find_symbol<void (*)(int)>("omp_set_max_active_levels");
        x.omp_get_levels = find_symbol<int (*)()>("omp_get_max_active_levels");
        x.omp_max_threads = find_symbol<int (*)()>("omp_get_max_threads");
        x.blas_shutdown = find_symbol<void (*)()>("blas_thread_shutdown_");
        if (x.blas_set) x.blas_set(1);  // outside a factorisation the caller's thread alone
        // the pool the BLAS started as it loaded spins for a while: it would count as busy cores
        if (x.blas_shutdown && blas_runtime(x) == BlasRuntime::Pthreads) x.blas_shutdown();
        return x;
    }();
    return r;
}

BlasRuntime blas_runtime(const Runtimes& r) {
    if (!r.blas_set) return BlasRuntime::None;
    switch (r.blas_parallel ? r.blas_parallel() : 1) {
        case 0:
            return BlasRuntime::Sequential;
        case 2:
            return BlasRuntime::OpenMP;
        default:
            return BlasRuntime::Pthreads;
    }
}

// Runnable threads of the machine right now, the caller's included; 0 when unknown.
int running_threads() {
    std::FILE* f = std::fopen("/proc/stat", "r");
    if (!f) return 0;
    char line[256];
    int running = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "procs_running %d", &running) == 1) break;
    std::fclose(f);
    return running;
}

int last_factor_threads = 1;

// The count last given to the BLAS. Setting it on a pool that was shut down starts all its workers
// again, which then spin for a while: it is set only when it changes.
int blas_count = 1;

void set_blas_threads(const Runtimes& r, int n) {
    if (n == blas_count) return;
    r.blas_set(n);
    blas_count = n;
}

// The threads the factorisation running on this thread lets one dense call have; 1 outside one
// and on every other thread.
thread_local int call_threads_allowed = 1;

// The sparse package's OpenMP loops beside a BLAS pool of its own would double the busy threads
// and leave a second pool spinning between calls; with an OpenMP BLAS both share one pool.
bool openmp_kept_off(const Runtimes& r) { return blas_runtime(r) != BlasRuntime::OpenMP; }

// The OpenMP setting of the calling thread (0 when no runtime is loaded).
thread_local int saved_levels = -1;

}  // namespace

namespace {

// The first line of a file, empty when it cannot be read.
std::string first_line(const std::string& path) {
    std::ifstream f(path);
    std::string line;
    if (f) std::getline(f, line);
    return line;
}

// A whole number ≥ 0 of the text (surrounding blanks allowed); -1 when it is none.
long long whole_number(std::string_view t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\n')) t.remove_suffix(1);
    long long v = -1;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    return r.ec == std::errc{} && r.ptr == t.data() + t.size() && v >= 0 ? v : -1;
}

// The cgroup directories whose quota holds the process, innermost first: each hierarchy's path of
// /proc/self/cgroup under the point where it is mounted, and that directory's parents up to the
// mount point (a parent's quota holds its children too). `v2` picks the unified hierarchy, else
// the v1 hierarchy of the cpu controller.
std::vector<std::string> cgroup_dirs(bool v2) {
    std::string path;  // the process's group within the hierarchy
    {
        std::ifstream f("/proc/self/cgroup");
        for (std::string line; std::getline(f, line);) {
            const auto a = line.find(':'), b = a == std::string::npos ? a : line.find(':', a + 1);
            if (b == std::string::npos) continue;
            const std::string_view controllers = std::string_view(line).substr(a + 1, b - a - 1);
            bool hit = v2 ? line.compare(0, a, "0") == 0 && controllers.empty() : false;
            if (!v2)
                for (std::size_t at = 0; at <= controllers.size();) {
                    const auto end = std::min(controllers.find(',', at), controllers.size());
                    if (controllers.substr(at, end - at) == "cpu") hit = true;
                    at = end + 1;
                }
            if (hit) path = line.substr(b + 1);
        }
    }
    if (path.empty()) return {};
    std::string mount, root;  // where the hierarchy is mounted, and which of its groups is there
    {
        std::ifstream f("/proc/self/mountinfo");
        for (std::string line; std::getline(f, line);) {
            // id parent major:minor root point options [optional…] - type source super-options
            std::istringstream in(line);
            std::string id, parent, dev, r, point, opts, word;
            in >> id >> parent >> dev >> r >> point >> opts;
            while (in >> word && word != "-") {
            }
            std::string type, source, super;
            in >> type >> source >> super;
            bool hit = v2 ? type == "cgroup2" : false;
            if (!v2 && type == "cgroup")
                for (std::size_t at = 0; at <= super.size();) {
                    const auto end = std::min(super.find(',', at), super.size());
                    if (std::string_view(super).substr(at, end - at) == "cpu") hit = true;
                    at = end + 1;
                }
            if (hit) {
                mount = point;
                root = r;
                break;
            }
        }
    }
    if (mount.empty()) return {};
    // the group as seen from the mount (in a container the mount's root is often the group itself)
    std::string rel = path;
    if (root != "/" && rel.compare(0, root.size(), root) == 0) rel = rel.substr(root.size());
    std::vector<std::string> dirs;
    for (;;) {
        while (rel.size() > 1 && rel.back() == '/') rel.pop_back();
        dirs.push_back(rel.empty() || rel == "/" ? mount : mount + rel);
        if (rel.empty() || rel == "/") break;
        const auto cut = rel.find_last_of('/');
        rel = cut == 0 || cut == std::string::npos ? std::string() : rel.substr(0, cut);
    }
    return dirs;
}

// The smallest quota of the groups that hold the process, in whole cores; 0 when none is set.
int read_quota_cores() {
    int cores = 0;
    const auto take = [&](int c) {
        if (c > 0) cores = cores > 0 ? std::min(cores, c) : c;
    };
    for (const std::string& dir : cgroup_dirs(true)) take(cpu_max_cores(first_line(dir + "/cpu.max")));
    for (const std::string& dir : cgroup_dirs(false))
        take(cfs_quota_cores(first_line(dir + "/cpu.cfs_quota_us"), first_line(dir + "/cpu.cfs_period_us")));
    return cores;
}

}  // namespace

int cfs_quota_cores(std::string_view quota_us, std::string_view period_us) {
    const long long quota = whole_number(quota_us), period = whole_number(period_us);
    if (quota <= 0 || period <= 0) return 0;  // -1: no quota
    return int(std::clamp<long long>((quota + period - 1) / period, 1, 1 << 20));
}

int cpu_max_cores(std::string_view cpu_max) {
    const auto blank = cpu_max.find(' ');
    if (blank == std::string_view::npos) return 0;
    return cfs_quota_cores(cpu_max.substr(0, blank), cpu_max.substr(blank + 1));  // "max …" is none
}

int affinity_cores() {
    // masks of growing size until the kernel's fits (more than 1,024 CPUs)
    for (int n = 1024; n <= (1 << 20); n *= 2) {
        cpu_set_t* set = CPU_ALLOC(n);
        if (!set) return 0;
        const std::size_t bytes = CPU_ALLOC_SIZE(n);
        CPU_ZERO_S(bytes, set);
        if (sched_getaffinity(0, bytes, set) == 0) {
            const int count = CPU_COUNT_S(bytes, set);
            CPU_FREE(set);
            return count;
        }
        CPU_FREE(set);
        if (errno != EINVAL) return 0;
    }
    return 0;
}

int machine_cores() {
    // the quota is read once: reading the groups' files on every loop would cost more than the loop
    static const int quota = read_quota_cores();
    int cores = affinity_cores();
    if (cores <= 0) cores = int(std::thread::hardware_concurrency());
    if (quota > 0) cores = cores > 0 ? std::min(cores, quota) : quota;
    return std::max(1, cores);
}

MachineLoad machine_load() {
    MachineLoad m;
    m.running = running_threads();
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        double v = -1.0;
        if (std::fscanf(f, "%lf", &v) == 1 && std::isfinite(v) && v >= 0.0) m.load_1min = v;
        std::fclose(f);
    }
    return m;
}

int choose_solver_threads(const char* env, int cores, double flops, int running) {
    return choose_solver_threads(env, cores, flops, MachineLoad{running, -1.0});
}

int choose_solver_threads(const char* env, int cores, double flops, MachineLoad load) {
    const int running = load.running;
    cores = std::max(1, cores);
    if (env) {
        int v = 0;
        const char* end = env + std::strlen(env);
        const auto r = std::from_chars(env, end, v);
        if (r.ec == std::errc{} && r.ptr == end && v >= 1) return std::min(v, cores);
    }
    int others = running >= 1 ? running - 1 : 0;
    if (load.load_1min >= 0.0) others = std::max(others, int(std::lround(std::min(load.load_1min, 1e6) - 1.0)));
    const int idle = std::max(1, cores - others);
    const double by_work = flops > 0.0 ? std::ceil(flops / flops_per_thread) : 1.0;
    return std::clamp(int(std::min(by_work, double(idle))), 1, cores);
}

int loop_threads(std::size_t items, std::size_t per_thread) {
    runtimes();  // the BLAS pool stopped before the load is read
    const double work = double(items) / double(std::max<std::size_t>(1, per_thread)) * flops_per_thread;
    return choose_solver_threads(std::getenv("FEA_SOLVER_THREADS"), machine_cores(), work, machine_load());
}

namespace {

// Threads for parallel_chunks, started on first need and kept for the process: an element loop
// then costs a wake-up instead of starting and joining its threads. Idle workers wait on a
// condition, never spin. One loop at a time; a loop started while another runs (from another
// thread, or from inside a chunk) starts threads of its own as before.
class WorkerPool {
public:
    // Runs the chunks of `count` on the caller and the workers; false when the pool is busy.
    bool run(std::size_t count, std::size_t chunks, const std::function<void(std::size_t, std::size_t)>& body) {
        bool idle = false;
        if (!busy_.compare_exchange_strong(idle, true)) return false;
        std::unique_lock<std::mutex> lock(m_);
        while (workers_.size() + 1 < chunks) {
            try {
                // the generation before this loop's, so a worker started for it joins it
                workers_.emplace_back([this, seen = generation_] { work(seen); });
            } catch (...) {
                break;  // no thread to be had: the caller takes more chunks
            }
        }
        body_ = &body;
        count_ = count;
        chunks_ = chunks;
        next_ = 0;
        finished_ = 0;
        ++generation_;
        wake_.notify_all();
        take_chunks(lock);
        done_.wait(lock, [this] { return finished_ == chunks_; });
        body_ = nullptr;
        lock.unlock();
        busy_.store(false);
        return true;
    }

private:
    // Runs chunks until none is left; `lock` is held on entry and on return.
    void take_chunks(std::unique_lock<std::mutex>& lock) {
        while (body_ && next_ < chunks_) {
            const std::size_t k = next_++;
            const std::size_t b = count_ * k / chunks_, e = count_ * (k + 1) / chunks_;
            const auto* body = body_;
            lock.unlock();
            (*body)(b, e);
            lock.lock();
            if (++finished_ == chunks_) done_.notify_all();
        }
    }

    void work(std::uint64_t seen) {
        std::unique_lock<std::mutex> lock(m_);
        for (;;) {
            wake_.wait(lock, [&] { return generation_ != seen; });
            seen = generation_;
            take_chunks(lock);
        }
    }

    std::atomic<bool> busy_{false};  // for the length of one loop
    std::mutex m_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> workers_;
    const std::function<void(std::size_t, std::size_t)>* body_ = nullptr;  // not owned
    std::size_t count_ = 0, chunks_ = 0, next_ = 0, finished_ = 0;
    std::uint64_t generation_ = 0;
};

// Never destroyed: its workers wait for work until the process ends.
WorkerPool& worker_pool() {
    static WorkerPool* pool = new WorkerPool;
    return *pool;
}

// Threads started for this loop alone and joined at its end.
void chunks_on_own_threads(std::size_t count, std::size_t t,
                           const std::function<void(std::size_t, std::size_t)>& body) {
    std::vector<std::thread> pool;
    pool.reserve(t - 1);
    for (std::size_t k = 1; k < t; ++k) {
        const std::size_t b = count * k / t, e = count * (k + 1) / t;
        try {
            pool.emplace_back([&body, b, e] { body(b, e); });
        } catch (...) {
            body(b, e);  // no thread to be had: this chunk on the caller's
        }
    }
    body(0, count / t);
    for (auto& th : pool) th.join();
}

}  // namespace

void parallel_chunks(std::size_t count, int threads, const std::function<void(std::size_t, std::size_t)>& body) {
    const std::size_t t = std::min<std::size_t>(std::max(1, threads), std::max<std::size_t>(1, count));
    if (t <= 1) {
        body(0, count);
        return;
    }
    // the workers answer the caller's job: its stop reaches the chunks' loops
    const ProgressHook* hook = progress_hook();
    const std::function<void(std::size_t, std::size_t)> in_job = [&](std::size_t a, std::size_t b) {
        struct Restore {
            const ProgressHook* before;
            ~Restore() { set_progress_hook(before); }
        } restore{set_progress_hook(hook)};
        body(a, b);
    };
    const auto& run = hook ? in_job : body;
    if (!worker_pool().run(count, t, run)) chunks_on_own_threads(count, t, run);
}

std::string blas_runtime_name(BlasRuntime r) {
    switch (r) {
        case BlasRuntime::None:
            return "reference";
        case BlasRuntime::Sequential:
            return "OpenBLAS sequential";
        case BlasRuntime::Pthreads:
            return "OpenBLAS pthreads";
        case BlasRuntime::OpenMP:
            return "OpenBLAS OpenMP";
    }
    return "reference";
}

void release_blas_pool() { runtimes(); }

SolverThreadInfo solver_thread_info() {
    const auto& r = runtimes();
    SolverThreadInfo info;
    info.blas = blas_runtime(r);
    info.blas_threads = r.blas_get ? r.blas_get() : 1;
    info.cores = machine_cores();
    info.factor_threads =
        info.blas == BlasRuntime::Pthreads || info.blas == BlasRuntime::OpenMP ? last_factor_threads : 1;
    if (r.omp_max_threads)
        info.openmp_threads =
            openmp_kept_off(r) ? 0 : (info.blas == BlasRuntime::OpenMP ? info.factor_threads : r.omp_max_threads());
    return info;
}

int blas_call_threads(double flops, int allowed) {
    if (allowed <= 1 || !(flops >= blas_call_flops_per_thread)) return 1;
    return int(std::min(double(allowed), std::floor(flops / blas_call_flops_per_thread)));
}

void widen_blas_call(double flops) {
    if (call_threads_allowed <= 1) return;
    const auto& r = runtimes();
    set_blas_threads(r, blas_call_threads(flops, call_threads_allowed));
}

FactorThreads::FactorThreads() {
    const auto& r = runtimes();
    if (r.omp_set_levels && r.omp_get_levels && openmp_kept_off(r)) {
        saved_levels = r.omp_get_levels();
        r.omp_set_levels(0);  // parallel regions of this thread run on it alone
    }
}

void FactorThreads::work(double flops) {
    const auto& r = runtimes();
    if (!r.blas_set || blas_runtime(r) == BlasRuntime::Sequential) return;
    const int n = choose_solver_threads(std::getenv("FEA_SOLVER_THREADS"), machine_cores(), flops, machine_load());
    last_factor_threads = n;
    // each dense call takes its share when it starts (widen_blas_call); until then one thread
    call_threads_allowed = n;
    widened_ = n > 1;
}

FactorThreads::~FactorThreads() {
    const auto& r = runtimes();
    call_threads_allowed = 1;
    if (r.blas_set && widened_) {
        set_blas_threads(r, 1);  // later calls on the caller's thread
        if (r.blas_shutdown && blas_runtime(r) == BlasRuntime::Pthreads) r.blas_shutdown();
    }
    if (r.omp_set_levels && saved_levels >= 0) r.omp_set_levels(saved_levels);
    saved_levels = -1;
}

}  // namespace fea

// The dense calls the sparse package makes for each supernode, found before the BLAS's own (the
// program exports them, fea-core's link options): each widens the BLAS for its own flops within
// what the factorisation allows, then calls the BLAS. Outside a factorisation they only forward.
namespace {

template <class F>
F next_blas(const char* name) {
    const auto f = reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
    if (!f) {
        std::fprintf(stderr, "fatal: the BLAS has no %s\n", name);
        std::abort();
    }
    return f;
}

using Gemm = void (*)(const char*, const char*, const int*, const int*, const int*, const double*, const double*,
                      const int*, const double*, const int*, const double*, double*, const int*);
using Syrk = void (*)(const char*, const char*, const int*, const int*, const double*, const double*, const int*,
                      const double*, double*, const int*);
using Trsm = void (*)(const char*, const char*, const char*, const char*, const int*, const int*, const double*,
                      const double*, const int*, double*, const int*);
using Potrf = void (*)(const char*, const int*, double*, const int*, int*);

}  // namespace

extern "C" void dgemm_(const char* ta, const char* tb, const int* m, const int* n, const int* k, const double* alpha,
                       const double* a, const int* lda, const double* b, const int* ldb, const double* beta, double* c,
                       const int* ldc) {
    static const Gemm next = next_blas<Gemm>("dgemm_");
    fea::widen_blas_call(2.0 * double(*m) * double(*n) * double(*k));
    next(ta, tb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}

extern "C" void dsyrk_(const char* uplo, const char* trans, const int* n, const int* k, const double* alpha,
                       const double* a, const int* lda, const double* beta, double* c, const int* ldc) {
    static const Syrk next = next_blas<Syrk>("dsyrk_");
    fea::widen_blas_call(double(*n) * double(*n) * double(*k));
    next(uplo, trans, n, k, alpha, a, lda, beta, c, ldc);
}

extern "C" void dtrsm_(const char* side, const char* uplo, const char* transa, const char* diag, const int* m,
                       const int* n, const double* alpha, const double* a, const int* lda, double* b, const int* ldb) {
    static const Trsm next = next_blas<Trsm>("dtrsm_");
    const double left = *side == 'L' || *side == 'l' ? double(*m) : double(*n);
    fea::widen_blas_call(left * double(*m) * double(*n));
    next(side, uplo, transa, diag, m, n, alpha, a, lda, b, ldb);
}

extern "C" void dpotrf_(const char* uplo, const int* n, double* a, const int* lda, int* info) {
    static const Potrf next = next_blas<Potrf>("dpotrf_");
    fea::widen_blas_call(double(*n) * double(*n) * double(*n) / 3.0);
    next(uplo, n, a, lda, info);
}
