// The load stage of one 1500 × 800 pane on the 20-storey benchmark building (4 × 4 bays, slabs
// with area loads), per frame: all cases with values, the slab distribution onto the beams and
// the unloaded marking. The roof and the slab distribution are kept between frames.
#include "view/loads.hpp"
#include "view/scene.hpp"

#include "fixtures/run_building.hpp"

#include <benchmark/benchmark.h>

namespace {

using namespace tavik;

void BM_LoadDisplay(benchmark::State& state) {
    const Project p = fixture::run_building(20, 4, 1.0);
    MembershipSets sets;
    build_membership(p, Selection{}, sets);
    View view;
    PaneScene scene;
    paint::Painter out;
    const ScreenRect canvas{0, 0, 1500, 800};
    ModelViewInput in{p, sets, PickHit{}, DisplayFlags{}, true, ColorMode::Default, false, {}, false};
    in.flags.solid_view = false;
    in.view_mode = ViewMode::Loads;
    in.loads.show_loads = true;
    in.loads.all_cases = state.range(0) != 0;
    in.loads.values = true;
    in.loads.slab_distribution = true;
    in.loads.unloaded_highlight = true;
    in.loads.active_case = 1;  // SDL
    for (auto _ : state) {
        out.prims.clear();
        paint_model_view(view, in, canvas, out, scene);
        benchmark::DoNotOptimize(out.prims.data());
    }
    state.counters["primitives"] = double(out.prims.size());
}
BENCHMARK(BM_LoadDisplay)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
