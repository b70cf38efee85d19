// Linear static solve on regular buildings (building_fixture.hpp): columns and beams, optional
// meshed slab shells. Times the whole solve plus one load case against the sparse package's own
// analyse + factorise + solve of the same assembled matrix, and reports the phases, the storage
// chosen and the peak memory as counters. BM_SolverThreads runs the two interleaved at the
// default thread setting and at 1, 4 and all cores, with the threads each library used and the
// processor time burnt while idle just after the solve (a spinning pool shows there).
#include "fixtures/building_fixture.hpp"
#include "heap.hpp"
#include "process_times.hpp"
#include "solver.hpp"
#include "threads.hpp"

#include <benchmark/benchmark.h>
#include <cholmod.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using bench::Building;

// One case: self weight, 2.5 kPa on the slabs (or 10 kN/m on the beams) and a lateral push.
fea::FeModel building_model(const Building& b) {
    fea::FeModel m = bench::building_frame(b);
    const bench::BuildingGrid g = bench::building_grid(b);
    fea::FeCase c;
    c.name = "D+W";
    c.self_weight = 1.0;
    for (std::size_t k = 0; k < m.shells.size(); ++k) c.shell_loads.push_back({k, 2.5});
    for (int level = 1; level <= b.storeys; ++level) {
        fea::JointLoad push;
        push.values = {10.0 * level, 0, 0, 0, 0, 0};
        push.joint = g.id(level, 0, 0);
        c.joint_loads.push_back(push);
    }
    if (b.slab_mesh == 0) bench::load_beams(m, c, 10.0);
    m.cases.push_back(c);
    return m;
}

// The sizes: frames only, then with slab meshes, about 10 thousand to 300 thousand equations.
const Building kSizes[] = {
    {3, 4, 4, 0},     // ≈ 1.5 thousand, a skyline-size model
    {10, 12, 12, 0},  // ≈ 10 thousand
    {20, 16, 16, 0},  // ≈ 35 thousand
    {10, 6, 6, 4},    // ≈ 37 thousand, meshed slabs
    {30, 8, 8, 4},    // ≈ 200 thousand, meshed slabs
    {30, 10, 10, 4},  // ≈ 300 thousand, meshed slabs
    {10, 10, 10, 4},  // ≈ 100 thousand, meshed slabs
};

// Resident memory right now.
double rss_mb() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The peak resident memory from here on, where the kernel lets it be reset (else since the start).
void restart_peak_rss() {
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

// The peak resident memory since the start or the last restart_peak_rss.
double peak_since_restart_mb() {
    double kb = 0.0;
    if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmHWM: %lf", &kb) == 1) break;
        std::fclose(f);
    }
    return kb / 1024.0;
}

double ms(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// The package's own copy of the summed upper triangle the solver factorised.
cholmod_sparse* package_copy(const fea::SparseStorage& sp, cholmod_common* c) {
    const auto& u = sp.compressed;
    const std::size_t n = sp.n;
    cholmod_sparse* a = cholmod_l_allocate_sparse(n, n, u.values.size(), 1, 1, 1, CHOLMOD_REAL, c);
    std::copy(u.pattern->col_ptr.begin(), u.pattern->col_ptr.end(), static_cast<SuiteSparse_long*>(a->p));
    std::copy(u.pattern->row_idx.begin(), u.pattern->row_idx.end(), static_cast<SuiteSparse_long*>(a->i));
    std::copy(u.values.begin(), u.values.end(), static_cast<double*>(a->x));
    return a;
}

// solve_linear plus one load case with force recovery. Arg 0: size; arg 1: 0 = storage by the
// profile rule, 1 = sparse forced, 2 = skyline forced.
void BM_SolveLinearAndCase(benchmark::State& state) {
    const Building b = kSizes[state.range(0)];
    const char* force[] = {nullptr, "sparse", "skyline"};
    if (force[state.range(1)])
        setenv("FEA_SOLVER", force[state.range(1)], 1);
    else
        unsetenv("FEA_SOLVER");
    const fea::FeModel m = building_model(b);
    fea::SolveStats st;
    bool sparse = false;
    std::size_t factor_entries = 0;
    double recover_ms = 0, solve_ms = 0, loads_ms = 0, analyse_ms = 0, numeric_ms = 0, err = 0;
    int ordering = -1;
    double flops = 0;
    const double before_mb = rss_mb();
    for (auto _ : state) {
        auto sol = fea::solve_linear_first_order(m);
        if (!sol) {
            state.SkipWithError(sol.error().to_string().c_str());
            break;
        }
        const auto& c = m.cases[0];
        auto t = std::chrono::steady_clock::now();
        const auto loads = fea::frame_loads_of_case(*sol, c);
        const auto fef = fea::frame_end_forces(*sol, loads);
        auto u = fea::assemble_load_vector(*sol, c, fef);
        loads_ms = ms(t);
        t = std::chrono::steady_clock::now();
        fea::solve_in_place(sol->matrix, *u);
        solve_ms = ms(t);
        t = std::chrono::steady_clock::now();
        // as the analysis recovers its cases: results shaped, then filled from the case
        fea::ElementForces ef = fea::element_forces_shape(*sol);
        fea::element_forces_into(ef, *sol, *u, loads, fef, c);
        recover_ms = ms(t);
        err = fea::equilibrium_error(fea::equilibrium_check(*sol, c, loads), ef.results.totals);
        st = sol->stats;
        sparse = sol->matrix.is_sparse();
        factor_entries = fea::sparse_factor_entries(sol->matrix);
        const auto times = fea::sparse_factor_times(sol->matrix);
        analyse_ms = times.analyse_ms;
        numeric_ms = times.numeric_ms;
        ordering = times.ordering;
        flops = times.flops;
        benchmark::DoNotOptimize(ef);
    }
    unsetenv("FEA_SOLVER");
    state.counters["equations"] = double(st.equations);
    state.counters["profile"] = double(st.profile);
    state.counters["sparse"] = sparse ? 1 : 0;
    state.counters["L_entries"] = double(factor_entries);
    state.counters["assemble_ms"] = st.assemble_ms;
    state.counters["factorise_ms"] = st.factorise_ms;
    state.counters["analyse_ms"] = analyse_ms;
    state.counters["numeric_ms"] = numeric_ms;
    state.counters["ordering"] = ordering;  // 2 AMD, 3 METIS, 4 NESDIS
    state.counters["Gflop"] = flops / 1e9;
    state.counters["loads_ms"] = loads_ms;
    state.counters["solve_ms"] = solve_ms;
    state.counters["recover_ms"] = recover_ms;
    state.counters["eq_error"] = err;
    state.counters["peak_MB"] = bench::peak_rss_mb();
    // the solve's own peak above the built model: in a process of its own (one benchmark per run)
    // comparable to BM_CholmodReference's package_MB
    state.counters["solve_MB"] = bench::peak_rss_mb() - before_mb;
}

// The package alone on the same assembled matrix: analyse + factorise + solve with its defaults.
void BM_CholmodReference(benchmark::State& state) {
    const fea::FeModel m = building_model(kSizes[state.range(0)]);
    setenv("FEA_SOLVER", "sparse", 1);
    auto sol = fea::solve_linear_first_order(m);
    unsetenv("FEA_SOLVER");
    if (!sol) {
        state.SkipWithError(sol.error().to_string().c_str());
        return;
    }
    const auto& sp = std::get<fea::SparseStorage>(sol->matrix.storage);
    const auto loads = fea::frame_loads_of_case(*sol, m.cases[0]);
    const auto rhs = *fea::assemble_load_vector(*sol, m.cases[0], fea::frame_end_forces(*sol, loads));
    cholmod_common c;
    cholmod_l_start(&c);
    const std::size_t n = sp.n;
    cholmod_sparse* a = package_copy(sp, &c);
    const double copy_mb = double(c.memory_inuse) / (1024.0 * 1024.0);
    *sol = fea::LinearSolution{};  // the package alone from here on
    fea::return_freed_memory();
    const double before_mb = rss_mb();
    restart_peak_rss();
    cholmod_dense* b = cholmod_l_allocate_dense(n, 1, n, CHOLMOD_REAL, &c);
    std::copy(rhs.begin(), rhs.end(), static_cast<double*>(b->x));
    double analyse = 0, numeric = 0, solve = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        cholmod_factor* l = cholmod_l_analyze(a, &c);
        analyse = ms(t0);
        t0 = std::chrono::steady_clock::now();
        cholmod_l_factorize(a, l, &c);
        numeric = ms(t0);
        t0 = std::chrono::steady_clock::now();
        cholmod_dense* x = cholmod_l_solve(CHOLMOD_A, l, b, &c);
        solve = ms(t0);
        benchmark::DoNotOptimize(x);
        cholmod_l_free_dense(&x, &c);
        cholmod_l_free_factor(&l, &c);
    }
    state.counters["equations"] = double(n);
    state.counters["analyse_ms"] = analyse;
    state.counters["numeric_ms"] = numeric;
    state.counters["solve_ms"] = solve;
    // the package's own peak: its copy of the matrix, the right-hand side, the factor, workspaces
    state.counters["package_MB"] = double(c.memory_usage) / (1024.0 * 1024.0);
    // its resident peak above what the process held before, its copy of the matrix counted, as
    // BM_SolveLinearAndCase's solve_MB counts the solver's
    state.counters["package_rss_MB"] = peak_since_restart_mb() - before_mb + copy_mb;
    cholmod_l_free_dense(&b, &c);
    cholmod_l_free_sparse(&a, &c);
    cholmod_l_finish(&c);
}

// Frame-and-shell buildings of about 20, 100 and 300 thousand equations.
const Building kThreadSizes[] = {
    {6, 6, 6, 4},     // ≈ 22 thousand
    {10, 10, 10, 4},  // ≈ 100 thousand
    {30, 10, 10, 4},  // ≈ 300 thousand
};

double cpu_ms() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return 1e3 * (double(u.ru_utime.tv_sec) + double(u.ru_stime.tv_sec)) +
           1e-3 * (double(u.ru_utime.tv_usec) + double(u.ru_stime.tv_usec));
}

// Processor time of the whole process over 300 ms of doing nothing.
double idle_cpu_ms() {
    const double c0 = cpu_ms();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return cpu_ms() - c0;
}

struct Spent {
    double wall_ms = 1e300;
    double cpu_ms = 1e300;  // of every thread of the process
    double analyse_ms = 0.0;
    double numeric_ms = 0.0;
    double solve_ms = 0.0;
    double faults = 0.0;  // minor page faults: fresh pages the kernel zeroed
};

double minor_faults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_minflt);
}

// The package's own analyse + factorise + solve of a (its copy of the solver's matrix) with its
// default choice among its orderings (ordering < 0), or with the one ordering given (its code), as
// the solver takes one without trying another. The BLAS threads by the solver's rule, set where
// the solver sets them: after the analysis, for the flops it counted.
Spent cholmod_alone(cholmod_sparse* a, const std::vector<double>& rhs, int ordering) {
    cholmod_common c;
    cholmod_l_start(&c);
    if (ordering >= 0) {
        c.nmethods = 1;
        c.method[0].ordering = ordering;
    }
    const std::size_t n = a->nrow;
    cholmod_dense* b = cholmod_l_allocate_dense(n, 1, n, CHOLMOD_REAL, &c);
    std::copy(rhs.begin(), rhs.end(), static_cast<double*>(b->x));
    Spent s;
    cholmod_factor* l = nullptr;
    cholmod_dense* x = nullptr;
    {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = cpu_ms(), f0 = minor_faults();
        fea::FactorThreads rule;
        l = cholmod_l_analyze(a, &c);
        s.analyse_ms = ms(t0);
        // timed from here like the solver's numeric phase: the BLAS threads set, then the factor
        const auto t1 = std::chrono::steady_clock::now();
        rule.work(c.fl);
        cholmod_l_factorize(a, l, &c);
        s.numeric_ms = ms(t1);
        const auto t2 = std::chrono::steady_clock::now();
        x = cholmod_l_solve(CHOLMOD_A, l, b, &c);
        s.solve_ms = ms(t2);
        s.wall_ms = ms(t0);
        s.cpu_ms = cpu_ms() - c0;
        s.faults = minor_faults() - f0;
    }
    cholmod_l_free_dense(&x, &c);
    cholmod_l_free_factor(&l, &c);
    cholmod_l_free_dense(&b, &c);
    cholmod_l_finish(&c);
    return s;
}

// Rounds of BM_SolverThreads: each side's figures are its best round.
constexpr int kThreadRounds = 7;

// The median of the wall times of one side's rounds, beside its best round.
double median_of(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t h = v.size() / 2;
    return v.size() % 2 ? v[h] : 0.5 * (v[h - 1] + v[h]);
}

// The least of each phase over the rounds (each may come from another round than the best one).
struct PhaseMins {
    double analyse_ms = 1e300;
    double numeric_ms = 1e300;
    void add(double analyse, double numeric) {
        analyse_ms = std::min(analyse_ms, analyse);
        numeric_ms = std::min(numeric_ms, numeric);
    }
};

// solve_linear + one case against the package alone, interleaved over kThreadRounds rounds (ours
// first in the even rounds, last in the odd ones), best round of each, on wall time (ratio) and
// on the processor time of the whole process (cpu_ratio); the package with its default choice of
// ordering, and with the one the solver took (ratio_same, cpu_ratio_same: the solver's own cost
// beside the package's). Bound: ratio_same and cpu_ratio_same ≤ 1.15 at 100 thousand equations
// (size 1), on one thread and on more. Both sides take their BLAS threads by the solver's rule for
// the factorisation's flops. The package is handed the assembled matrix (its copy, made once)
// before its clock starts, while ours builds it from the model: ratio_given_matrix leaves our
// assembly out (assemble_ms, numbering to restraint) for the like for like figure beside it. The
// phases of each side's best round are reported beside: ours_analyse_ms, ours_numeric_ms and
// ours_rest_ms (load vector, solve, forces, records), same_analyse_ms, same_numeric_ms and
// same_solve_ms, and the fresh pages each faulted in (ours_faults, same_faults). Beside them the
// least of each factorisation phase over all rounds (ours_analyse_min_ms, ours_numeric_min_ms,
// same_analyse_min_ms, same_numeric_min_ms; both numeric phases timed from the BLAS threads' set-up
// on) and the ratio of the two sides' median rounds (ratio_same_median), which one quick or slow
// round of either side moves less than the best rounds.
// Arg 0: size; arg 1: FEA_SOLVER_THREADS (0 = unset, −1 = all cores).
void BM_SolverThreads(benchmark::State& state) {
    const int cores = fea::machine_cores();
    const int want = state.range(1) < 0 ? cores : int(state.range(1));
    const std::string env = std::to_string(want);
    if (want > 0)
        setenv("FEA_SOLVER_THREADS", env.c_str(), 1);
    else
        unsetenv("FEA_SOLVER_THREADS");
    setenv("FEA_SOLVER", "sparse", 1);
    const fea::FeModel m = building_model(kThreadSizes[state.range(0)]);
    const auto& c = m.cases[0];
    // the matrix, right-hand side and ordering the package is handed
    cholmod_common common;
    cholmod_l_start(&common);
    cholmod_sparse* a = nullptr;
    std::vector<double> rhs;
    int ordering = -1;
    {
        auto sol = fea::solve_linear_first_order(m);
        if (!sol) {
            state.SkipWithError(sol.error().to_string().c_str());
            cholmod_l_finish(&common);
            return;
        }
        a = package_copy(std::get<fea::SparseStorage>(sol->matrix.storage), &common);
        const auto loads = fea::frame_loads_of_case(*sol, c);
        rhs = *fea::assemble_load_vector(*sol, c, fea::frame_end_forces(*sol, loads));
        ordering = fea::sparse_factor_times(sol->matrix).ordering;
    }
    fea::return_freed_memory();
    Spent ours, alone, same;
    PhaseMins ours_min, same_min;
    std::vector<double> ours_rounds, same_rounds;
    double given = 1e300, assemble = 0, idle = 0, idle_alone = 0, factor_ms = 0;
    std::size_t n = 0;
    fea::SolverThreadInfo during;
    auto run_ours = [&]() -> bool {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = cpu_ms(), f0 = minor_faults();
        auto sol = fea::solve_linear_first_order(m);
        if (!sol) {
            state.SkipWithError(sol.error().to_string().c_str());
            return false;
        }
        const auto loads = fea::frame_loads_of_case(*sol, c);
        const auto fef = fea::frame_end_forces(*sol, loads);
        auto u = fea::assemble_load_vector(*sol, c, fef);
        fea::solve_in_place(sol->matrix, *u);
        fea::ElementForces ef = fea::element_forces_shape(*sol);
        fea::element_forces_into(ef, *sol, *u, loads, fef, c);
        benchmark::DoNotOptimize(ef);
        const double wall = ms(t0), cpu = cpu_ms() - c0, faults = minor_faults() - f0;
        const auto times = fea::sparse_factor_times(sol->matrix);
        if (wall < ours.wall_ms) {
            ours.wall_ms = wall;
            ours.analyse_ms = times.analyse_ms;
            ours.numeric_ms = times.numeric_ms;
            ours.solve_ms = wall - sol->stats.assemble_ms - sol->stats.factorise_ms;  // the rest
            ours.faults = faults;
            assemble = sol->stats.assemble_ms;
            factor_ms = sol->stats.factorise_ms;
        }
        ours.cpu_ms = std::min(ours.cpu_ms, cpu);
        ours_min.add(times.analyse_ms, times.numeric_ms);
        ours_rounds.push_back(wall);
        given = std::min(given, wall - sol->stats.assemble_ms);
        n = sol->stats.equations;
        during = fea::solver_thread_info();
        return true;
    };
    auto keep_best = [](Spent& best, const Spent& s) {
        const double cpu = std::min(best.cpu_ms, s.cpu_ms);
        if (s.wall_ms < best.wall_ms) best = s;
        best.cpu_ms = cpu;
    };
    // each run of the package from a heap given back to the system, as the solver gives it back
    // before its factor grows: neither side reuses the pages the other's factor left
    auto run_alone = [&] {
        fea::return_freed_memory();
        keep_best(alone, cholmod_alone(a, rhs, -1));
        fea::return_freed_memory();
        const Spent s = cholmod_alone(a, rhs, ordering);
        keep_best(same, s);
        same_min.add(s.analyse_ms, s.numeric_ms);
        same_rounds.push_back(s.wall_ms);
        idle_alone = idle_cpu_ms();
    };
    for (auto _ : state) {
        for (int round = 0; round < kThreadRounds; ++round) {
            if (round % 2 == 0) {
                if (!run_ours()) break;
                idle = idle_cpu_ms();
                run_alone();
            } else {
                run_alone();
                if (!run_ours()) break;
                idle = idle_cpu_ms();
            }
        }
    }
    cholmod_l_free_sparse(&a, &common);
    cholmod_l_finish(&common);
    unsetenv("FEA_SOLVER");
    unsetenv("FEA_SOLVER_THREADS");
    state.counters["equations"] = double(n);
    state.counters["ours_ms"] = ours.wall_ms;
    state.counters["alone_ms"] = alone.wall_ms;
    state.counters["ratio"] = ours.wall_ms / alone.wall_ms;
    state.counters["ours_cpu_ms"] = ours.cpu_ms;
    state.counters["alone_cpu_ms"] = alone.cpu_ms;
    state.counters["cpu_ratio"] = ours.cpu_ms / alone.cpu_ms;
    state.counters["same_ms"] = same.wall_ms;
    state.counters["same_cpu_ms"] = same.cpu_ms;
    state.counters["ratio_same"] = ours.wall_ms / same.wall_ms;
    state.counters["cpu_ratio_same"] = ours.cpu_ms / same.cpu_ms;
    state.counters["assemble_ms"] = assemble;
    state.counters["ratio_given_matrix"] = given / same.wall_ms;
    state.counters["factorise_ms"] = factor_ms;
    state.counters["ours_analyse_ms"] = ours.analyse_ms;
    state.counters["ours_numeric_ms"] = ours.numeric_ms;
    state.counters["ours_rest_ms"] = ours.solve_ms;
    state.counters["ours_faults"] = ours.faults;
    state.counters["same_analyse_ms"] = same.analyse_ms;
    state.counters["same_numeric_ms"] = same.numeric_ms;
    state.counters["same_solve_ms"] = same.solve_ms;
    state.counters["same_faults"] = same.faults;
    state.counters["ours_analyse_min_ms"] = ours_min.analyse_ms;
    state.counters["ours_numeric_min_ms"] = ours_min.numeric_ms;
    state.counters["same_analyse_min_ms"] = same_min.analyse_ms;
    state.counters["same_numeric_min_ms"] = same_min.numeric_ms;
    state.counters["ratio_same_median"] = median_of(ours_rounds) / median_of(same_rounds);
    state.counters["ordering"] = ordering;  // 2 AMD, 3 METIS, 4 NESDIS
    state.counters["peak_MB"] = bench::peak_rss_mb();
    state.counters["idle_cpu_ms"] = idle;
    state.counters["idle_cpu_alone_ms"] = idle_alone;
    state.counters["blas_threads"] = double(during.factor_threads);
    state.counters["blas_after"] = double(during.blas_threads);
    state.counters["omp_threads"] = double(during.openmp_threads);
    state.SetLabel(fea::blas_runtime_name(during.blas) + ", " + std::to_string(during.cores) + " cores");
}

void thread_settings(benchmark::internal::Benchmark* b) {
    for (int s = 0; s < int(std::size(kThreadSizes)); ++s)
        for (int t : {0, 1, 4, -1}) b->Args({s, t});
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int s = 0; s < int(std::size(kSizes)); ++s) b->Args({s, 0});
    b->Args({0, 1})->Args({1, 2})->Args({2, 2});  // the other storage at the two small sizes
}

// Sizes and shapes around the storage choice: frames alone, tall and wide, and buildings with
// meshed slabs, from a few hundred to about 40 thousand equations.
const Building kChoiceSizes[] = {
    {2, 2, 2, 0}, {5, 3, 3, 0}, {10, 4, 4, 0}, {20, 4, 4, 0}, {5, 10, 10, 0}, {30, 6, 6, 0}, {30, 10, 10, 0},
    {2, 2, 2, 2}, {3, 3, 3, 2}, {5, 4, 4, 2},  {5, 6, 6, 2},  {5, 6, 6, 3},   {10, 6, 6, 3}, {20, 6, 6, 3},
};

// The assembly and factorisation of one solve on each storage, side by side. Arg 0: size; the
// counters give both times with the profile and the factor's work, so the rule of
// choose_sparse_storage can be read off them.
void BM_StorageChoice(benchmark::State& state) {
    const fea::FeModel m = building_model(kChoiceSizes[state.range(0)]);
    double sky_ms = 0, sparse_ms = 0, flops = 0;
    fea::SolveStats st;
    bool chosen_sparse = false;
    for (auto _ : state) {
        sky_ms = sparse_ms = 1e300;
        for (int round = 0; round < 3; ++round)
            for (const char* storage : {"skyline", "sparse"}) {
                setenv("FEA_SOLVER", storage, 1);
                const auto t0 = std::chrono::steady_clock::now();
                auto sol = fea::solve_linear_first_order(m);
                const double t = ms(t0);
                if (!sol) {
                    state.SkipWithError(sol.error().to_string().c_str());
                    unsetenv("FEA_SOLVER");
                    return;
                }
                st = sol->stats;
                if (sol->matrix.is_sparse()) {
                    sparse_ms = std::min(sparse_ms, t);
                    flops = fea::sparse_factor_times(sol->matrix).flops;
                } else {
                    sky_ms = std::min(sky_ms, t);
                }
            }
        unsetenv("FEA_SOLVER");
        chosen_sparse = fea::solve_linear_first_order(m)->matrix.is_sparse();
    }
    state.counters["equations"] = double(st.equations);
    state.counters["profile"] = double(st.profile);
    state.counters["mean_height"] = st.mean_column_height;
    state.counters["Gflop_sparse"] = flops / 1e9;
    state.counters["skyline_ms"] = sky_ms;
    state.counters["sparse_ms"] = sparse_ms;
    state.counters["chosen_sparse"] = chosen_sparse ? 1 : 0;
}

extern "C" void dpotrf_(const char*, const int*, double*, const int*, int*);
extern "C" void dtrsm_(const char*, const char*, const char*, const char*, const int*, const int*, const double*,
                       const double*, const int*, double*, const int*);
extern "C" void dsyrk_(const char*, const char*, const int*, const int*, const double*, const double*, const int*,
                       const double*, double*, const int*);

// The dense work of one supernode of k columns and 2k rows, as the sparse package does it: the
// Cholesky of its k × k block, the triangular solve of the k rows below, the update of the block
// they make, on 1, 2 or 4 BLAS threads, each call widened by its own flops (the solver's rule).
// With blas_call_flops_per_thread = 2·10⁷ a call of k = 256 (its update 2k³ = 3.4·10⁷ flops) takes
// a second thread, k = 512 four: where ms of 2 or 4 threads is below that of 1 the rule is right.
// Arg 0: k; arg 1: the threads the factorisation allows.
void BM_SupernodeThreads(benchmark::State& state) {
    const int k = int(state.range(0)), rows = k, ld = 2 * k;
    const std::string allowed = std::to_string(state.range(1));
    setenv("FEA_SOLVER_THREADS", allowed.c_str(), 1);
    fea::release_blas_pool();
    // a diagonally dominant panel: [A; B] with A k × k
    std::vector<double> panel(std::size_t(ld) * std::size_t(k)), work, update(std::size_t(rows) * std::size_t(rows));
    for (int j = 0; j < k; ++j)
        for (int i = 0; i < ld; ++i) panel[std::size_t(j) * ld + i] = i == j ? 2.0 * k : 1.0 / (1.0 + i + j);
    const double one = 1.0, minus = -1.0, zero = 0.0;
    int info = 0;
    bench::ProcessTimes spent{};
    for (auto _ : state) {
        state.PauseTiming();
        work = panel;
        state.ResumeTiming();
        const bench::ProcessTimes t0 = bench::process_times_now();
        {
            fea::FactorThreads threads;
            threads.work(1e12);
            dpotrf_("L", &k, work.data(), &ld, &info);
            dtrsm_("R", "L", "T", "N", &rows, &k, &one, work.data(), &ld, work.data() + k, &ld);
            dsyrk_("L", "N", &rows, &k, &minus, work.data() + k, &ld, &zero, update.data(), &rows);
        }
        const bench::ProcessTimes d = bench::process_times_since(t0);
        spent.wall_ms += d.wall_ms, spent.user_ms += d.user_ms, spent.sys_ms += d.sys_ms;
    }
    unsetenv("FEA_SOLVER_THREADS");
    const double n = double(state.iterations());
    state.counters["gflops"] =
        benchmark::Counter((k * double(k) * k * (1.0 / 3.0 + 1.0 + 1.0)) * 1e-9 * n, benchmark::Counter::kIsRate);
    state.counters["call_threads"] = fea::blas_call_threads(double(rows) * rows * k, int(state.range(1)));
    state.counters["sys_ms"] = spent.sys_ms / n;
    state.counters["user_ms"] = spent.user_ms / n;
    if (info != 0) state.SkipWithError("not positive definite");
}

}  // namespace

BENCHMARK(BM_SupernodeThreads)
    ->ArgsProduct({{64, 128, 256, 512, 1024}, {1, 2, 4}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_StorageChoice)
    ->DenseRange(0, int(std::size(kChoiceSizes)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_SolveLinearAndCase)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_SolverThreads)->Apply(thread_settings)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_CholmodReference)
    ->DenseRange(0, int(std::size(kSizes)) - 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

BENCHMARK_MAIN();
