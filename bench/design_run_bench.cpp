// The design run on the 20-storey building of the analysis benchmark (6 × 6 bays, 2 m mesh):
// the whole run against the member design alone, and the time and share of each step beyond it
// (the special checks, the floor rasters, the irregularity scans, the diaphragms, the Ω0 support
// flags and the drift table).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "analysis/build.hpp"
#include "checks/connection.hpp"
#include "checks/coupling.hpp"
#include "checks/deepbeam.hpp"
#include "checks/design_run.hpp"
#include "checks/diaphragm.hpp"
#include "checks/irregular.hpp"
#include "checks/llr.hpp"
#include "checks/punching.hpp"
#include "checks/raft.hpp"
#include "fixtures/run_building.hpp"
#include "project/level_loads.hpp"
#include "project/levels.hpp"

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
    struct Step {
        const char* name;
        double ms = 0.0;
    };
    Step steps[] = {{"live-load reduction"}, {"punching"},   {"steel connections"},
                    {"coupling beams"},      {"deep beams"}, {"floor rasters"},
                    {"irregularity scans"},  {"diaphragms"}, {"raft"},
                    {"Ω0 supports"},         {"drift table"}};
    double run = 0, members = 0;
    std::size_t n = 0;
    for (auto _ : state) {
        DesignResults d;
        run += ms_of([&] { d = run_design(a.p, a.o); });
        members += ms_of([&] { benchmark::DoNotOptimize(design_members(a.p, a.o, views, {})); });
        std::size_t k = 0;
        steps[k++].ms += ms_of([&] { benchmark::DoNotOptimize(reduce_live_load(a.p, a.o, sets)); });
        std::vector<std::string> notes;
        steps[k++].ms += ms_of([&] { benchmark::DoNotOptimize(check_punching(a.p, views, notes)); });
        steps[k++].ms += ms_of([&] { benchmark::DoNotOptimize(design_steel_connections(a.p, views)); });
        steps[k++].ms += ms_of([&] { benchmark::DoNotOptimize(check_coupling_beams(a.p, a.o, views)); });
        steps[k++].ms += ms_of([&] { benchmark::DoNotOptimize(check_deep_beams(a.p, d.beams, views)); });
        const std::vector<double> levels = joint_elevations(a.p);
        std::vector<FloorPlan> plans;
        steps[k++].ms += ms_of([&] { plans = floor_plans(a.p, std::span(levels).subspan(1)); });
        IrregularityReport rep;
        // the run scans twice: without the design for the diaphragms, with it for the records
        steps[k++].ms += ms_of([&] {
            rep = check_irregularities(a.p, nullptr, plans);
            benchmark::DoNotOptimize(check_irregularities(a.p, &d, plans));
        });
        steps[k++].ms += ms_of([&] { benchmark::DoNotOptimize(check_diaphragms(a.p, a.o, d, rep, plans)); });
        steps[k++].ms += ms_of([&] { benchmark::DoNotOptimize(check_raft(a.p, a.o)); });
        steps[k++].ms += ms_of([&] { benchmark::DoNotOptimize(discontinuity_supports(a.p)); });
        steps[k++].ms += ms_of([&] { benchmark::DoNotOptimize(storey_drift_rows(a.p, a.o.analysis_results.sets)); });
        ++n;
    }
    const double k = 1.0 / double(std::max<std::size_t>(n, 1));
    const double beyond = (run - members) * k;
    state.counters["frames"] = double(a.p.frames.size());
    state.counters["sets"] = double(sets.size());
    state.counters["beyond_ms"] = beyond;
    std::printf("run_design %.1f ms, member design %.1f ms, beyond it %.1f ms (target below 1000 ms)\n", run * k,
                members * k, beyond);
    // the steps timed one by one; their shares are of their sum, which differs from the run's
    // own time beyond member design by the timing noise of two separate runs
    double listed = 0.0;
    for (const Step& s : steps) listed += s.ms * k;
    for (const Step& s : steps)
        std::printf("  %-20s %8.2f ms  %5.1f %%\n", s.name, s.ms * k, listed > 0 ? 100.0 * s.ms * k / listed : 0.0);
    std::printf("  %-20s %8.2f ms\n", "sum of the steps", listed);
}

}  // namespace

BENCHMARK(BM_RunDesign)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
