#include "threads.hpp"

#include "kmat.hpp"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

TEST(Threads, OnePerGigaflopHeldToTheIdleCoresUnlessOverridden) {
    struct Row {
        const char* name;
        const char* env;
        int cores;
        double flops;
        int running;  // runnable threads, the caller's included; 0 unknown
        int want;
    };
    const Row rows[] = {
        {"idle machine, big factor", nullptr, 8, 40e9, 1, 8},
        {"idle machine, 2.5 Gflop", nullptr, 8, 2.5e9, 1, 3},
        {"small factor", nullptr, 8, 1e6, 1, 1},
        {"no work known", nullptr, 8, 0.0, 1, 1},
        {"three other threads busy", nullptr, 8, 40e9, 4, 5},
        {"machine full", nullptr, 8, 40e9, 20, 1},
        {"load unknown", nullptr, 8, 40e9, 0, 8},
        {"override 1", "1", 8, 40e9, 1, 1},
        {"override 4 on a full machine", "4", 8, 40e9, 20, 4},
        {"override above the cores", "16", 8, 1e6, 1, 8},
        {"override 0 ignored", "0", 8, 40e9, 1, 8},
        {"override negative ignored", "-2", 8, 40e9, 1, 8},
        {"override empty ignored", "", 8, 40e9, 1, 8},
        {"override with text ignored", "3x", 8, 40e9, 1, 8},
        {"override with a space ignored", " 3", 8, 40e9, 1, 8},
        {"no cores known", "2", 0, 40e9, 1, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(fea::choose_solver_threads(r.env, r.cores, r.flops, r.running), r.want);
    }
}

// The load average counts the caller's own thread, as the runnable threads do; the larger of the
// two, each less that thread, is the other work.
TEST(Threads, SteadyLoadHoldsTheThreadsThroughALull) {
    struct Row {
        const char* name;
        int running;
        double load;  // one-minute average; < 0 unknown
        int want;
    };
    const Row rows[] = {
        {"idle machine", 1, 0.9, 8},
        {"a lull on a busy machine", 1, 15.7, 1},
        {"a peak on a quiet machine", 6, 1.2, 3},
        {"half the machine busy for a minute", 1, 5.0, 4},
        {"average unknown", 4, -1.0, 5},
        {"both unknown", 0, -1.0, 8},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(fea::choose_solver_threads(nullptr, 8, 40e9, fea::MachineLoad{r.running, r.load}), r.want);
        EXPECT_EQ(fea::choose_solver_threads("2", 8, 40e9, fea::MachineLoad{r.running, r.load}), 2);
    }
}

// Every item once, loop after loop on the kept workers, and a loop started inside a chunk.
TEST(Threads, ParallelChunksCoverEveryItemOnce) {
    for (const int threads : {1, 3, 8}) {
        SCOPED_TRACE(threads);
        for (int round = 0; round < 20; ++round) {
            std::vector<int> seen(1001, 0);
            fea::parallel_chunks(seen.size(), threads, [&](std::size_t b, std::size_t e) {
                for (std::size_t i = b; i < e; ++i) ++seen[i];
            });
            ASSERT_EQ(std::count(seen.begin(), seen.end(), 1), 1001);
        }
    }
    std::vector<std::vector<int>> inner(4, std::vector<int>(50, 0));
    fea::parallel_chunks(inner.size(), 4, [&](std::size_t b, std::size_t e) {
        for (std::size_t k = b; k < e; ++k)
            fea::parallel_chunks(inner[k].size(), 2, [&](std::size_t i0, std::size_t i1) {
                for (std::size_t i = i0; i < i1; ++i) ++inner[k][i];
            });
    });
    for (const auto& v : inner) EXPECT_EQ(std::count(v.begin(), v.end(), 1), 50);
}

// Workers started for a loop take part in that loop: 64 chunks that each wait 100 ms, more than
// any loop before asked for, run on far more than the workers the pool had (a new worker that
// waited for the next loop left the caller to run them one after another).
TEST(Threads, WorkersStartedForALoopJoinIt) {
    constexpr std::size_t chunks = 64;
    std::mutex m;
    std::set<std::thread::id> ran_on;
    fea::parallel_chunks(chunks, int(chunks), [&](std::size_t, std::size_t) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::lock_guard<std::mutex> lock(m);
        ran_on.insert(std::this_thread::get_id());
    });
    EXPECT_GT(ran_on.size(), chunks / 4);
}

TEST(Threads, FactorisationLeavesOneBlasThreadBehind) {
    // A tridiagonal spring chain: the factorisation widens the pool and must narrow it again.
    const std::size_t n = 200;
    auto k = fea::new_sparse(n);
    for (std::size_t i = 0; i < n; ++i) {
        k.add(i, i, 2.0);
        if (i + 1 < n) k.add(i, i + 1, -1.0);
    }
    ASSERT_TRUE(fea::factorise(k, 1e-12).ok());
    const auto info = fea::solver_thread_info();
    EXPECT_EQ(info.blas_threads, 1);
    EXPECT_GE(info.factor_threads, 1);
    EXPECT_LE(info.factor_threads, info.cores);
    if (info.blas == fea::BlasRuntime::Pthreads) {
        EXPECT_EQ(info.openmp_threads, 0);
    }
    // the chain solves to the closed form: K x = e_0 gives x_i = (n − i) / (n + 1)
    std::vector<double> b(n, 0.0);
    b[0] = 1.0;
    fea::solve_in_place(k, b);
    for (std::size_t i = 0; i < n; i += 37) EXPECT_NEAR(b[i], double(n - i) / double(n + 1), 1e-12);
}

namespace {

// Sets a variable for its lifetime, then puts back what was there.
struct ScopedEnv {
    std::string name;
    std::optional<std::string> old;
    ScopedEnv(const char* n, const char* v) : name(n) {
        if (const char* o = std::getenv(n)) old = o;
        setenv(n, v, 1);
    }
    ~ScopedEnv() {
        if (old)
            setenv(name.c_str(), old->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

int process_threads() {
    int n = 0;
    for ([[maybe_unused]] const auto& t : std::filesystem::directory_iterator("/proc/self/task")) ++n;
    return n;
}

// In a fresh process whose BLAS starts a pool of four as it loads: a first factorisation on one
// thread must leave the process with the threads it had (setting the count on the pool that was
// shut down at start would start its workers again).
[[noreturn]] void first_factorisation_on_one_thread() {
    fea::release_blas_pool();
    const int before = process_threads();
    const std::size_t n = 300;
    auto k = fea::new_sparse(n);
    for (std::size_t i = 0; i < n; ++i) {
        k.add(i, i, 2.0);
        if (i + 1 < n) k.add(i, i + 1, -1.0);
    }
    const bool ok = fea::factorise(k, 1e-12).ok();
    const int after = process_threads();
    std::fprintf(stderr, "threads before %d, after %d\n", before, after);
    std::_Exit(ok && after == before ? 0 : 1);
}

}  // namespace

TEST(Threads, FirstFactorisationOnOneThreadStartsNoBlasWorker) {
    if (fea::solver_thread_info().blas != fea::BlasRuntime::Pthreads) GTEST_SKIP() << "no threaded BLAS";
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // the child runs from the start, as a program does
    const ScopedEnv blas("OPENBLAS_NUM_THREADS", "4"), solver("FEA_SOLVER_THREADS", "1");
    EXPECT_EXIT(first_factorisation_on_one_thread(), testing::ExitedWithCode(0), "threads before");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST(Threads, QuotaCountsWholeCoresRoundedUp) {
    struct Row {
        const char* name;
        const char* cpu_max;  // cgroup v2
        int want;
    };
    const Row rows[] = {
        {"no limit", "max 100000", 0},
        {"two cores", "200000 100000", 2},
        {"one and a half rounds up", "150000 100000", 2},
        {"a tenth is still one", "10000 100000", 1},
        {"short period", "50000 50000", 1},
        {"no period", "200000", 0},
        {"empty", "", 0},
        {"text", "lots 100000", 0},
        {"zero period", "200000 0", 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(fea::cpu_max_cores(r.cpu_max), r.want);
    }
    // cgroup v1: quota -1 is none
    EXPECT_EQ(fea::cfs_quota_cores("-1", "100000"), 0);
    EXPECT_EQ(fea::cfs_quota_cores("300000\n", "100000\n"), 3);
    EXPECT_EQ(fea::cfs_quota_cores("250000", "100000"), 3);
    EXPECT_EQ(fea::cfs_quota_cores("", "100000"), 0);
}

namespace {

// In a child narrowed to the first `n` CPUs of its mask (as `taskset -c` does): the cores counted
// must be those n, not the machine's.
[[noreturn]] void count_cores_on(int n) {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof mask, &mask) != 0) std::_Exit(2);
    cpu_set_t narrow;
    CPU_ZERO(&narrow);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < n; ++cpu)
        if (CPU_ISSET(cpu, &mask)) {
            CPU_SET(cpu, &narrow);
            ++taken;
        }
    if (sched_setaffinity(0, sizeof narrow, &narrow) != 0) std::_Exit(3);
    const int cores = fea::machine_cores(), affinity = fea::affinity_cores();
    std::fprintf(stderr, "cores %d, affinity %d\n", cores, affinity);
    std::_Exit(cores == n && affinity == n ? 0 : 1);
}

}  // namespace

TEST(Threads, CoresAreThoseOfTheAffinityMask) {
    const int available = fea::affinity_cores();
    ASSERT_GE(available, 1);
    EXPECT_LE(fea::machine_cores(), available);
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // the child starts afresh, with no other thread
    EXPECT_EXIT(count_cores_on(1), testing::ExitedWithCode(0), "cores 1");
    // a quota below two cores would hold the count to one
    if (available >= 2 && fea::machine_cores() >= 2) {
        EXPECT_EXIT(count_cores_on(2), testing::ExitedWithCode(0), "cores 2");
    }
    GTEST_FLAG_SET(death_test_style, style);
}

TEST(Threads, DenseCallsWidenedByTheirOwnFlops) {
    struct Row {
        const char* name;
        double flops;
        int allowed;
        int want;
    };
    const double per = fea::blas_call_flops_per_thread;
    const Row rows[] = {
        {"a small supernode", 0.5 * per, 8, 1}, {"just one thread's worth", per, 8, 1},
        {"two and a half", 2.5 * per, 8, 2},    {"held to what is allowed", 100 * per, 4, 4},
        {"one allowed", 100 * per, 1, 1},       {"no flops known", std::nan(""), 8, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(fea::blas_call_threads(r.flops, r.allowed), r.want);
    }
}

extern "C" int openblas_thread_timeout();

// The program's own definitions are the ones the BLAS and the sparse package find: the pool's
// idle workers sleep at once, and each dense call is widened by its flops.
TEST(Threads, BlasFindsTheProgramsHooks) {
    if (fea::solver_thread_info().blas == fea::BlasRuntime::None) GTEST_SKIP() << "no OpenBLAS";
    for (const char* name : {"openblas_thread_timeout", "dgemm_", "dsyrk_", "dtrsm_", "dpotrf_"}) {
        SCOPED_TRACE(name);
        Dl_info info{};
        void* found = dlsym(RTLD_DEFAULT, name);
        ASSERT_NE(found, nullptr);
        ASSERT_NE(dladdr(found, &info), 0);
        // found in the program, not in a library
        void* self = dlopen(nullptr, RTLD_NOW);
        EXPECT_EQ(dlsym(self, name), found);
        Dl_info program{};
        dladdr(reinterpret_cast<void*>(&openblas_thread_timeout), &program);
        EXPECT_STREQ(info.dli_fname, program.dli_fname);
        dlclose(self);
    }
}

// A factorisation widened to four threads, one supernode of 600 columns (its Cholesky 7·10⁷ flops
// takes three): A = n·I + 1·1ᵀ, whose solve for b = 1 is 1/(2n) in every row (A·1 = 2n·1).
TEST(Threads, WidenedFactorisationSolvesAsOneThreadDoes) {
    const ScopedEnv solver("FEA_SOLVER_THREADS", "4");
    const std::size_t n = 600;
    auto k = fea::new_sparse(n);
    for (std::size_t j = 0; j < n; ++j)
        for (std::size_t i = 0; i <= j; ++i) k.add(i, j, i == j ? double(n) + 1.0 : 1.0);
    ASSERT_TRUE(fea::factorise(k, 1e-12).ok());
    std::vector<double> b(n, 1.0);
    fea::solve_in_place(k, b);
    for (std::size_t i = 0; i < n; i += 59) EXPECT_NEAR(b[i], 1.0 / (2.0 * double(n)), 1e-15);
    const auto info = fea::solver_thread_info();
    EXPECT_EQ(info.blas_threads, 1);
    if (info.blas == fea::BlasRuntime::Pthreads) {
        EXPECT_EQ(info.factor_threads, std::min(4, info.cores));
    }
}
