// A whole analysis run of the concrete building of fixtures/run_building.hpp (6 × 6 bays).
// Reports the total time, the number of analyses and stiffness factorisations, the share of
// each stage, the last analysis's factorisation, case and modal times, the wall, user and system
// time of the run, the peak memory and the threads each library used.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "analysis/build.hpp"
#include "analysis/combo_rebuild.hpp"
#include "fixtures/run_building.hpp"
#include "process_times.hpp"
#include "project/types.hpp"
#include "threads.hpp"

using namespace tavik;
using tavik::fixture::run_building;

namespace {

// Bytes of values the result sets hold.
std::size_t result_bytes(const fea::AnalysisResults& r) {
    std::size_t n = 0;
    auto of = [&n](const fea::Results& x) {
        n += (x.displacements.size() + x.reactions.size()) * sizeof(fea::Six) +
             x.shell_forces.size() * sizeof(x.shell_forces[0]);
        n += x.member_forces.values().size() * sizeof(fea::Six);
    };
    for (const auto& s : r.sets) {
        of(s.min);
        of(s.max);  // empty for a signed set
    }
    return n;
}

// Arguments: storeys, slab mesh size in cm. 20/200 is the 20-storey run with the 2 m mesh; bound:
// wall_ms ≤ 1.2 s as the median of three runs at a load average up to 10, ≤ 1.5 s at 10 to 20,
// with its system time (sys_ms) given beside it. 20/100 is the 1 m mesh (82,200 equations): its
// system time ≤ 15 % of its wall time, the BLAS workers asleep between calls; run with
// FEA_SOLVER_THREADS=4 and 1 side by side, the widened factorisation (factorise_ms) no slower.
void BM_RunAnalysis(benchmark::State& state) {
    const Project p = run_building(int(state.range(0)), 6, double(state.range(1)) / 100.0);
    RunStats total;
    std::size_t shells = 0, joints = 0, combos = 0, frames = 0;
    double results_mb = 0.0;
    fea::SolveStats solve;
    bench::ProcessTimes times;
    for (auto _ : state) {
        RunStats st;
        const bench::ProcessTimes t0 = bench::process_times_now();
        auto out = run_analysis(p, &st);
        times = bench::process_times_since(t0);
        if (!out) {
            state.SkipWithError(out.error().text.c_str());
            return;
        }
        shells = out->model.shells.size();
        joints = out->model.joints.size();
        combos = out->model.combos.size();
        frames = out->model.frames.size();
        results_mb = double(result_bytes(out->analysis_results)) / 1048576.0;
        solve = out->analysis_results.stats;
        benchmark::DoNotOptimize(out->analysis_results.sets.size());
        total = st;  // one run's figures
    }
    const double stages = total.derive_ms + total.build_ms + total.mesh_ms + total.wind_ms + total.seismic_ms +
                          total.analyze_ms + total.rerun_ms;
    auto share = [&](double ms) { return stages > 0 ? 100.0 * ms / stages : 0.0; };
    state.counters["joints"] = double(joints);
    state.counters["shells"] = double(shells);
    state.counters["frames"] = double(frames);
    state.counters["results_MB"] = results_mb;
    state.counters["combos"] = double(combos);
    state.counters["builds"] = double(total.builds);
    state.counters["analyses"] = double(total.analyses);
    state.counters["factorisations"] = double(total.factorisations);
    state.counters["reanalyses"] = double(total.reanalyses);
    state.counters["stages_ms"] = stages;
    state.counters["%derive"] = share(total.derive_ms);
    state.counters["%build"] = share(total.build_ms);
    state.counters["%mesh"] = share(total.mesh_ms);
    state.counters["%wind"] = share(total.wind_ms);
    state.counters["%seismic"] = share(total.seismic_ms);
    state.counters["%analyze"] = share(total.analyze_ms);
    state.counters["%reruns"] = share(total.rerun_ms);
    state.counters["equations"] = double(solve.equations);
    state.counters["factorise_ms"] = solve.factorise_ms;
    state.counters["cases_ms"] = solve.cases_ms;
    state.counters["modal_ms"] = solve.modal_ms;
    state.counters["wall_ms"] = times.wall_ms;
    state.counters["user_ms"] = times.user_ms;
    state.counters["sys_ms"] = times.sys_ms;
    state.counters["peak_MB"] = bench::peak_rss_mb();
    const auto threads = fea::solver_thread_info();
    state.counters["blas_threads"] = double(threads.factor_threads);
    state.counters["omp_threads"] = double(threads.openmp_threads);
    state.SetLabel(fea::blas_runtime_name(threads.blas) + ", " + std::to_string(threads.cores) + " cores");
}
BENCHMARK(BM_RunAnalysis)
    ->Args({5, 200})
    ->Args({20, 200})
    ->Args({20, 100})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The two-storey building of the run above with N joints that nothing connects, supports or
// loads (an import's leftovers, a model cleaned of its members): the analysis should cost what the
// building alone does. Reports the wall time, the equations and the peak memory.
void BM_RunAnalysisFreeJoints(benchmark::State& state) {
    Project p = run_building(2, 6, 2.0);
    const auto n = std::size_t(state.range(0));
    p.joints.reserve(p.joints.size() + n);
    for (std::size_t k = 0; k < n; ++k)
        p.joints.push_back(PJoint{.pos = {100.0 + double(k % 1000), 100.0 + double(k / 1000), 0.0}});
    fea::SolveStats solve;
    bench::ProcessTimes times;
    RunStats st;
    for (auto _ : state) {
        st = {};
        const bench::ProcessTimes t0 = bench::process_times_now();
        auto out = run_analysis(p, &st);
        times = bench::process_times_since(t0);
        if (!out) {
            state.SkipWithError(out.error().text.c_str());
            return;
        }
        solve = out->analysis_results.stats;
        benchmark::DoNotOptimize(out->analysis_results.sets.size());
    }
    state.counters["free_joints"] = double(n);
    state.counters["equations"] = double(solve.equations);
    state.counters["factorise_ms"] = solve.factorise_ms;
    state.counters["cases_ms"] = solve.cases_ms;
    state.counters["modal_ms"] = solve.modal_ms;
    state.counters["derive_ms"] = st.derive_ms;
    state.counters["build_ms"] = st.build_ms + st.mesh_ms + st.wind_ms + st.seismic_ms;
    state.counters["analyze_ms"] = st.analyze_ms;
    state.counters["rerun_ms"] = st.rerun_ms;
    state.counters["wall_ms"] = times.wall_ms;
    state.counters["peak_MB"] = bench::peak_rss_mb();
}
BENCHMARK(BM_RunAnalysisFreeJoints)->Arg(0)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
