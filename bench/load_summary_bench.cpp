// The gravity load summary of a 30-case model of about 30,000 members (88 storeys of 10 × 10
// bays): worked out again, as when the model changed, and read from the application's memo, as
// on every other frame of the open window.
#include "app/app.hpp"
#include "app/load_windows.hpp"

#include "fixtures/run_building.hpp"

#include <benchmark/benchmark.h>

namespace {

using namespace tavik;

Project thirty_cases() {
    Project p = fixture::run_building(88, 10, 1.0);
    for (std::size_t k = p.cases.size(); k < 30; ++k) {
        PCase c;
        c.name = "L" + std::to_string(k);
        c.kind = CaseKind::Live;
        for (std::size_t f = k; f < p.frames.size(); f += 7)
            c.frame_loads.push_back({f, DistributedLoad{LoadDir::Gravity, 0.0, 0.0, 1.0, 1.0}});
        p.cases.push_back(std::move(c));
    }
    return p;
}

void BM_GravitySummaryRebuilt(benchmark::State& state) {
    const Project p = thirty_cases();
    for (auto _ : state) benchmark::DoNotOptimize(gravity_summary(p).cases.data());
    state.counters["members"] = double(p.frames.size());
}
BENCHMARK(BM_GravitySummaryRebuilt)->Unit(benchmark::kMillisecond);

void BM_GravitySummaryMemo(benchmark::State& state) {
    App app;
    app.doc.project = thirty_cases();
    gravity_summary_of(app.doc, app.results, app.session);
    for (auto _ : state) benchmark::DoNotOptimize(gravity_summary_of(app.doc, app.results, app.session).cases.data());
}
BENCHMARK(BM_GravitySummaryMemo)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
