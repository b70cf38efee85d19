// The detailing of every concrete type after the design run on the 20-storey building of the
// analysis benchmark (6 × 6 bays, 2 m mesh): the types keyed by their bars, the layers, hoops
// and marks, which the run adds once after the member design, and the run's detailing step
// that also takes the members' checks again with the bars and ties as detailed.
#include <benchmark/benchmark.h>

#include "analysis/build.hpp"
#include "checks/design_run.hpp"
#include "detailing/footing_detail.hpp"
#include "detailing/member_bars.hpp"
#include "fixtures/run_building.hpp"

using namespace tavik;

namespace {

struct Designed {
    Project p;
    AnalysisOutput o;
    DesignResults d;
    DesignResults checked;  // the run's results before its detailing step
};

const Designed& designed_building() {
    static const Designed a = [] {
        Designed r{fixture::run_building(20, 6, 2.0), {}, {}, {}};
        auto out = run_analysis(r.p);
        if (out) {
            r.o = std::move(*out);
            r.checked = run_design_checks(r.p, r.o);
            r.d = r.checked;
            detail_design(r.p, r.d);
        }
        return r;
    }();
    return a;
}

void BM_DetailMembers(benchmark::State& state) {
    const Designed& a = designed_building();
    if (a.o.analysis_results.sets.empty()) {
        state.SkipWithError("analysis failed");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(detail_members(a.p, a.d));
    state.counters["beams"] = double(a.d.beams.size());
    state.counters["columns"] = double(a.d.columns.size());
    state.counters["beam_types"] = double(a.d.detailing ? a.d.detailing->beams.size() : 0);
    state.counters["column_types"] = double(a.d.detailing ? a.d.detailing->columns.size() : 0);
}
BENCHMARK(BM_DetailMembers)->Unit(benchmark::kMillisecond);

// The design run's detailing step as the run takes it: the types, the members' ratios raised by
// the types that cannot be built, the columns' P–M, shear and confinement taken again with the
// ties as detailed, and the footings' depth for the dowels. The copy of the results is not timed.
void BM_DetailDesignRun(benchmark::State& state) {
    const Designed& a = designed_building();
    if (a.o.analysis_results.sets.empty()) {
        state.SkipWithError("analysis failed");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        DesignResults d = a.checked;
        state.ResumeTiming();
        detail_design(a.p, d);
        benchmark::DoNotOptimize(d.detailing);
        state.PauseTiming();
        d = {};  // freed outside the timing
        state.ResumeTiming();
    }
    state.counters["beam_types"] = double(a.d.detailing ? a.d.detailing->beams.size() : 0);
    state.counters["column_types"] = double(a.d.detailing ? a.d.detailing->columns.size() : 0);
}
BENCHMARK(BM_DetailDesignRun)->Unit(benchmark::kMillisecond);

// The footing types with their dowel checks, which the schedules, the take-off and the plans read.
void BM_DetailFootings(benchmark::State& state) {
    const Designed& a = designed_building();
    if (a.o.analysis_results.sets.empty()) {
        state.SkipWithError("analysis failed");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(detail_footings(a.p, a.d));
    state.counters["footings"] = double(a.d.foundations.size());
}
BENCHMARK(BM_DetailFootings)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
