// A whole analysis (fea::analyze) of bare frames: one gravity case on the beams and 12 modes,
// no diaphragms, so every joint above the base keeps its six equations. 30 storeys of 10 × 10
// bays are 21,780 equations, 60 storeys of 20 × 20 bays 158,760. Reports wall, user and system
// time of the run, its factorisation and modal times and the threads the factorisation took. On
// one BLAS thread user + system time stays within wall time: no BLAS worker started to spin.
// Bound at 21,780 equations (static and 12 modes): wall ≤ 1.23 s on an idle machine.
#include "analysis.hpp"
#include "fixtures/building_fixture.hpp"
#include "process_times.hpp"
#include "threads.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using bench::Building;

fea::FeModel frame_model(const Building& b) {
    fea::FeModel m = bench::building_frame(b);
    fea::FeCase c;
    c.name = "DL";
    c.self_weight = 1.0;
    bench::load_beams(m, c, 10.0);
    m.cases.push_back(c);
    m.mass_cases = {{0, 1.0}};
    m.settings.self_mass = true;
    m.settings.modes = 12;
    return m;
}

const Building kFrames[] = {
    {30, 10, 10, 0},  // 21,780 equations
    {60, 20, 20, 0},  // 158,760 equations
};

void BM_FrameStaticAnd12Modes(benchmark::State& state) {
    const fea::FeModel m = frame_model(kFrames[state.range(0)]);
    bench::ProcessTimes t;
    fea::SolveStats stats;
    for (auto _ : state) {
        const bench::ProcessTimes t0 = bench::process_times_now();
        auto out = fea::analyze(m);
        t = bench::process_times_since(t0);
        if (!out) {
            state.SkipWithError(out.error().to_string().c_str());
            return;
        }
        stats = out->stats;
        benchmark::DoNotOptimize(out->sets.size());
    }
    const auto threads = fea::solver_thread_info();
    state.counters["equations"] = double(stats.equations);
    state.counters["profile"] = double(stats.profile);
    state.counters["wall_ms"] = t.wall_ms;
    state.counters["user_ms"] = t.user_ms;
    state.counters["sys_ms"] = t.sys_ms;
    state.counters["factorise_ms"] = stats.factorise_ms;
    state.counters["cases_ms"] = stats.cases_ms;
    state.counters["modal_ms"] = stats.modal_ms;
    state.counters["peak_MB"] = bench::peak_rss_mb();
    state.counters["blas_threads"] = double(threads.factor_threads);
    state.SetLabel(fea::blas_runtime_name(threads.blas) + ", " + std::to_string(threads.cores) + " cores");
}
BENCHMARK(BM_FrameStaticAnd12Modes)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
