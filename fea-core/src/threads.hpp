// Parallelism of the dense kernels under the sparse factorisation. The solver sets it itself: a
// factorisation may use one BLAS thread per 10⁹ flops of it, at most one per core left idle by
// other processes (cores: those the process may run on); within that each dense call of a
// supernode takes one per blas_call_flops_per_thread of its own, the rest on the caller's thread.
// The pool's workers sleep between calls instead of spinning, and the pool is shut down after; the
// sparse package's own OpenMP loops stay off beside a threaded BLAS of another runtime, so two
// pools never compete for the cores. FEA_SOLVER_THREADS overrides the count. The runtimes are
// found at run time.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace fea {

enum class BlasRuntime { None, Sequential, Pthreads, OpenMP };

struct SolverThreadInfo {
    BlasRuntime blas = BlasRuntime::None;  // the BLAS the process runs
    int blas_threads = 1;                  // BLAS threads right now (1 outside a factorisation)
    int factor_threads = 1;                // what the last factorisation used (1 before any)
    int openmp_threads = 0;                // the sparse package's OpenMP loops; 0 = kept off
    int cores = 1;
};

// Flops of dense work one thread is given at least.
inline constexpr double flops_per_thread = 1e9;

// What the machine is doing besides the caller: runnable threads right now (the caller's
// included; < 1 unknown) and the one-minute load average (< 0 unknown). One sample of the first
// catches lulls and peaks; the average is steady but lags, and counts the caller's own thread.
struct MachineLoad {
    int running = 0;
    double load_1min = -1.0;
};

// The cores the process may run on: the CPUs of its affinity mask (taskset, a container's
// cpuset), held to its cgroup's CPU quota (v2 cpu.max, v1 cpu.cfs_quota_us over
// cpu.cfs_period_us) rounded up to whole cores; the online CPUs when the mask is unknown. At least 1.
int machine_cores();
// The CPUs of the calling thread's affinity mask; 0 when unknown.
int affinity_cores();
// Whole cores of a cgroup v2 cpu.max line ("150000 100000" → 2); 0 for "max …" or a line that
// does not read.
int cpu_max_cores(std::string_view cpu_max);
// Whole cores of a v1 quota and period in µs; 0 when the quota is -1 (none) or either does not read.
int cfs_quota_cores(std::string_view quota_us, std::string_view period_us);

// The machine's load as it stands (from /proc; unknown elsewhere).
MachineLoad machine_load();

// Flops of one dense call of a factorisation (a supernode's update, its Cholesky, its triangular
// solve) that pay for one BLAS thread: a smaller call runs on the caller's alone, as the wake of
// a worker costs more than it gains.
inline constexpr double blas_call_flops_per_thread = 2e7;

// Threads of one dense call of `flops` when the factorisation allows `allowed`: one per
// blas_call_flops_per_thread, at least one, at most `allowed`.
int blas_call_threads(double flops, int allowed);
// Gives the BLAS the threads of a call of `flops` when this thread runs a widened factorisation;
// nothing otherwise.
void widen_blas_call(double flops);

// Threads of a factorisation of `flops`: `env` (FEA_SOLVER_THREADS, nullptr when unset) when it is
// a whole number ≥ 1, held to `cores`; otherwise one per flops_per_thread (at least one), held to
// the cores other work leaves idle, that work counted as the larger of the runnable threads and
// the load average, each less the caller's own thread, so a momentary lull does not count as idle
// cores. `cores` below 1 counts as 1.
int choose_solver_threads(const char* env, int cores, double flops, MachineLoad load);
// The same with the runnable threads alone.
int choose_solver_threads(const char* env, int cores, double flops, int running);

// Threads of an element loop over `items` items, one per `per_thread` of them (at least one),
// held to the idle cores as choose_solver_threads holds them; FEA_SOLVER_THREADS overrides.
int loop_threads(std::size_t items, std::size_t per_thread);

// Runs body(begin, end) over `count` items cut into `threads` contiguous chunks, on the caller's
// thread and the workers of one pool kept for the process, and returns once all are done. The
// chunks must write disjoint data; which thread runs which chunk is left open.
void parallel_chunks(std::size_t count, int threads, const std::function<void(std::size_t, std::size_t)>& body);

// Joins the pool the BLAS may have started as it loaded, whose threads would spin for a while
// at start: one BLAS thread until a factorisation asks for more. The first loop_threads or
// factorisation does it too, before it reads the machine's load; a program may call it at start.
void release_blas_pool();

// The numbers as they stand now.
SolverThreadInfo solver_thread_info();
std::string blas_runtime_name(BlasRuntime r);

// Keeps the sparse package's OpenMP loops off for its lifetime (when the BLAS is not OpenMP) and
// gives the BLAS the threads for `flops` of work once `work` is called; afterwards the BLAS
// works on the caller's thread alone and its pool is shut down, so nothing spins after a solve.
// Not reentrant across threads: one factorisation at a time per process.
class FactorThreads {
public:
    FactorThreads();
    void work(double flops);
    ~FactorThreads();
    FactorThreads(const FactorThreads&) = delete;
    FactorThreads& operator=(const FactorThreads&) = delete;

private:
    bool widened_ = false;
};

}  // namespace fea
