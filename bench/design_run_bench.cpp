// The design run on the 20-storey building of the analysis benchmark (6 × 6 bays, 2 m mesh):
// the whole run against the member design alone, and the time of each special check, of the
// floor rasters, the irregularity scans, the diaphragms and the drift table.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "analysis/build.hpp"
#include "checks/coupling.hpp"
#include "checks/deepbeam.hpp"
#include "checks/diaphragm.hpp"
#include "checks/irregular.hpp"
#include "checks/design_run.hpp"
#include "checks/llr.hpp"
#include "checks/punching.hpp"
#include "checks/raft.hpp"
#include "fixtures/run_building.hpp"

using namespace tavik;

namespace {

struct Analysed {
    Project p;
    AnalysisOutput o;
};

const Analysed& analysed_building() {
    static const Analysed a = [] {
        Analysed r{fixture::run_building(20, 6, 2.0), {}};
        r.p.design.llr = true;
        auto out = run_analysis(r.p);
        if (out) r.o = std::move(*out);
        return r;
    }();
    return a;
}

double ms_of(auto&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void BM_RunDesign(benchmark::State& state) {
    const Analysed& a = analysed_building();
    if (a.o.analysis_results.sets.empty()) {
        state.SkipWithError("analysis failed");
        return;
    }
    const auto sets = design_combo_results(a.p.combos, a.o);
    const ReducedSets reduced = reduce_live_load(a.p, a.o, sets);
    const std::vector<DesignSet>& views = reduced.sets;
    double run = 0, members = 0, llr = 0, punching = 0, coupling = 0, deep = 0, raft = 0;
    double plans_ms = 0, irregular = 0, diaphragm = 0, drift = 0;
    std::size_t n = 0;
    for (auto _ : state) {
        DesignResults d;
        run += ms_of([&] { d = run_design(a.p, a.o); });
        members += ms_of([&] { benchmark::DoNotOptimize(design_members(a.p, a.o, views, {})); });
        llr += ms_of([&] { benchmark::DoNotOptimize(reduce_live_load(a.p, a.o, sets)); });
        std::vector<std::string> notes;
        punching += ms_of([&] { benchmark::DoNotOptimize(check_punching(a.p, views, notes)); });
        coupling += ms_of([&] { benchmark::DoNotOptimize(check_coupling_beams(a.p, a.o, views)); });
        deep += ms_of([&] { benchmark::DoNotOptimize(check_deep_beams(a.p, d.beams, views)); });
        raft += ms_of([&] { benchmark::DoNotOptimize(check_raft(a.p, a.o)); });
        const std::vector<double> levels = joint_elevations(a.p);
        std::vector<FloorPlan> plans;
        plans_ms += ms_of([&] { plans = floor_plans(a.p, std::span(levels).subspan(1)); });
        IrregularityReport rep;
        irregular += ms_of([&] { rep = check_irregularities(a.p, &d, plans); });
        diaphragm += ms_of([&] { benchmark::DoNotOptimize(check_diaphragms(a.p, a.o, d, rep, plans)); });
        drift += ms_of([&] { benchmark::DoNotOptimize(storey_drift_rows(a.p, a.o.analysis_results.sets)); });
        ++n;
    }
    const double k = 1.0 / double(std::max<std::size_t>(n, 1));
    state.counters["frames"] = double(a.p.frames.size());
    state.counters["sets"] = double(sets.size());
    std::printf("run_design %.1f ms, member design %.1f ms, beyond it %.1f ms: live-load reduction %.1f, "
                "punching %.1f, coupling %.1f, deep beams %.1f, raft %.1f ms\n",
                run * k, members * k, (run - members) * k, llr * k, punching * k, coupling * k, deep * k, raft * k);
    std::printf("floor rasters %.1f ms, irregularity scans %.1f ms, diaphragms %.1f ms, drift table %.1f ms\n",
                plans_ms * k, irregular * k, diaphragm * k, drift * k);
}

}  // namespace

BENCHMARK(BM_RunDesign)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
