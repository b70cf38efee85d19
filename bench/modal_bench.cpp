// Modal analysis and response spectrum on regular buildings (building_fixture.hpp) of columns
// and beams with a rigid diaphragm per floor. Times modal_analysis for 12, 60 and 120 modes
// against one factorisation of the same stiffness (bound at 53 thousand equations:
// modal_per_factorise ≤ 0.9, 1.6 and 2.5), and measures the heap peak of one spectral case
// against what holding every modal value of every result at once would take.
// The factorisation's time swings with the threads it got and what else runs: factorise_ms is
// the solution's own one, factorise_min_ms the least of it and two more solves of the same model
// in the process after the modal run, each as the program factorises (its thread rule included);
// modal_per_factorise_min relates the modal time to that one, and holds the same bounds.
#include "fixtures/building_fixture.hpp"
#include "modal.hpp"
#include "solver.hpp"
#include "threads.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>

// Heap accounting for the memory figures: current and peak bytes in use.
namespace {
std::atomic<std::size_t> g_in_use{0};
std::atomic<std::size_t> g_peak{0};

void note_alloc(std::size_t n) {
    const std::size_t now = g_in_use.fetch_add(n) + n;
    std::size_t peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
}
}  // namespace

// Every allocation carries its size in a 16-byte header, so every form of new, the nothrow
// ones included, must come through here: a block from the library's own new must never reach
// this delete.
namespace {
void* counted_alloc(std::size_t n) noexcept {
    void* p = std::malloc(n + 16);
    if (!p) return nullptr;
    *static_cast<std::size_t*>(p) = n;
    note_alloc(n);
    return static_cast<char*>(p) + 16;
}
}  // namespace

// The pair below is kept out of line: inlined into library code, GCC 12 pairs the malloc() and
// free() inside with the library's new and delete and warns of a mismatch.
[[gnu::noinline]] void* operator new(std::size_t n) {
    void* p = counted_alloc(n);
    if (!p) throw std::bad_alloc();
    return p;
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return counted_alloc(n); }
[[gnu::noinline]] void operator delete(void* p) noexcept {
    if (!p) return;
    char* base = static_cast<char*>(p) - 16;
    g_in_use.fetch_sub(*reinterpret_cast<std::size_t*>(base));
    std::free(base);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return counted_alloc(n); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { operator delete(p); }

namespace {

using bench::Building;

// Masses from self weight and a 10 kN/m superimposed load on every beam; one rigid diaphragm
// per floor.
fea::FeModel building_model(const Building& b, std::size_t modes) {
    fea::FeModel m = bench::building_frame(b);
    for (int level = 1; level <= b.storeys; ++level)
        m.diaphragms.push_back({std::string("D").append(std::to_string(level))});
    const bench::BuildingGrid g = bench::building_grid(b);
    const std::size_t per_level = std::size_t(g.nx * g.ny);
    for (std::size_t k = per_level; k < m.joints.size(); ++k) m.joints[k].diaphragm = k / per_level - 1;
    fea::FeCase sdl;
    sdl.name = "SDL";
    bench::load_beams(m, sdl, 10.0);
    m.cases.push_back(sdl);
    m.mass_cases = {{0, 1.0}};
    m.settings.self_mass = true;
    m.settings.lateral_mass_only = true;
    m.settings.modes = modes;
    return m;
}

const Building kSizes[] = {
    {10, 6, 6},    // ≈ 5 thousand equations
    {40, 20, 20},  // ≈ 53 thousand equations, sparse storage
};

double ms(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Arg 0: size; arg 1: modes.
void BM_ModalAnalysis(benchmark::State& state) {
    const fea::FeModel m = building_model(kSizes[state.range(0)], std::size_t(state.range(1)));
    auto sol = fea::solve_linear_first_order(m);
    if (!sol) {
        state.SkipWithError(sol.error().to_string().c_str());
        return;
    }
    double modal_ms = 0;
    std::size_t iterations = 0, found = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        auto ma = fea::modal_analysis(*sol, m.settings.modes);
        modal_ms = ms(t0);
        if (!ma) {
            state.SkipWithError(ma.error().to_string().c_str());
            return;
        }
        iterations = ma->modal.iterations;
        found = ma->modal.periods.size();
        benchmark::DoNotOptimize(ma);
    }
    state.counters["equations"] = double(sol->stats.equations);
    state.counters["sparse"] = sol->matrix.is_sparse() ? 1 : 0;
    state.counters["factorise_ms"] = sol->stats.factorise_ms;
    state.counters["modal_ms"] = modal_ms;
    state.counters["modal_per_factorise"] = modal_ms / sol->stats.factorise_ms;
    // the threads of the solution's factorisation, before the solves below
    const auto threads = fea::solver_thread_info();
    double factorise_min = sol->stats.factorise_ms;
    for (int again = 0; again < 2; ++again)
        if (auto other = fea::solve_linear_first_order(m))
            factorise_min = std::min(factorise_min, other->stats.factorise_ms);
    state.counters["factorise_min_ms"] = factorise_min;
    state.counters["modal_per_factorise_min"] = modal_ms / factorise_min;
    state.counters["iterations"] = double(iterations);
    state.counters["modes"] = double(found);
    state.counters["blas_threads"] = double(threads.factor_threads);
    state.counters["omp_threads"] = double(threads.openmp_threads);
    state.SetLabel(fea::blas_runtime_name(threads.blas) + ", " + std::to_string(threads.cores) + " cores");
}

// Heap peak of one spectral case above what stands before it (solution, modes).
void BM_SpectralMemory(benchmark::State& state) {
    const fea::FeModel m = building_model(kSizes[state.range(0)], std::size_t(state.range(1)));
    auto sol = fea::solve_linear_first_order(m);
    if (!sol) {
        state.SkipWithError(sol.error().to_string().c_str());
        return;
    }
    auto ma = fea::modal_analysis(*sol, m.settings.modes);
    if (!ma) {
        state.SkipWithError(ma.error().to_string().c_str());
        return;
    }
    fea::SpectralCase sc;
    sc.name = "RSX";
    sc.points = {{0.0, 0.3}, {0.2, 0.75}, {1.0, 0.75}, {6.0, 0.12}};
    sc.scale = 9.80665 / 8.0;
    double peak_mb = 0, spectral_ms = 0;
    std::size_t values = 0;
    for (auto _ : state) {
        const std::size_t before = g_in_use.load();
        g_peak.store(before);
        const auto t0 = std::chrono::steady_clock::now();
        auto set = fea::spectral_response(*sol, ma->modal, ma->mode_vectors, sc);
        spectral_ms = ms(t0);
        peak_mb = double(g_peak.load() - before) / 1e6;
        values = 12 * fea::upper(set).displacements.size() + 6 + 8 * fea::upper(set).shell_forces.size();
        values += 6 * fea::upper(set).member_forces.values().size();
        benchmark::DoNotOptimize(set);
    }
    const double modes = double(ma->mode_vectors.size());
    state.counters["equations"] = double(sol->stats.equations);
    state.counters["modes"] = modes;
    state.counters["spectral_ms"] = spectral_ms;
    state.counters["peak_MB"] = peak_mb;
    // one result set (max and min) is the output itself
    state.counters["output_MB"] = 2.0 * double(values) * 8.0 / 1e6;
    state.counters["all_modal_values_MB"] = modes * double(values) * 8.0 / 1e6;
    state.counters["mode_vectors_MB"] = modes * double(sol->stats.equations) * 8.0 / 1e6;
}

void cases(benchmark::internal::Benchmark* b) {
    for (int s = 0; s < int(std::size(kSizes)); ++s) b->Args({s, 12})->Args({s, 60});
}

void many_modes(benchmark::internal::Benchmark* b) {
    for (int s = 0; s < int(std::size(kSizes)); ++s) b->Args({s, 12})->Args({s, 60})->Args({s, 120});
}

}  // namespace

BENCHMARK(BM_ModalAnalysis)->Apply(many_modes)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_SpectralMemory)->Apply(cases)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

BENCHMARK_MAIN();
