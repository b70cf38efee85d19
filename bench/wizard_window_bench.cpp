// The wizard window's two costly steps: the preview rebuilt at each kind's defaults (one
// generation into a scratch project, never the sizing loop; within 5 ms), and Generate with the
// sizing loop on for the default building with seismic loads (at most ten analyses and designs).
#include "app/app.hpp"
#include "app/wizard_window.hpp"

#include "project/library.hpp"
#include "wizard/wizard.hpp"

#include <benchmark/benchmark.h>

namespace {

using namespace tavik;
using K = StructureKind;

void BM_PreviewRebuild(benchmark::State& state, K kind) {
    WizardWindow w;
    w.wizard_kind = kind;
    wizard_defaults(w.wizard, kind);
    for (auto _ : state) {
        wizard_preview_rebuild(w, true);
        benchmark::DoNotOptimize(w.wizard_preview);
    }
    state.counters["members"] = double(w.wizard_preview->frames.size());
}

void BM_GenerateWithSizing(benchmark::State& state) {
    WizardParams w = wizard_defaults_of(K::ConcreteBuilding);  // seismic and wind on
    w.refine_now = true;                                       // as Generate sets it from refine_sizes
    std::string summary;
    for (auto _ : state) {
        Project p = new_project();
        const auto r = generate_from_wizard(K::ConcreteBuilding, w, p);
        if (!r)
            state.SkipWithError(r.error().c_str());
        else
            summary = *r;
        benchmark::DoNotOptimize(p);
    }
    state.SetLabel(summary.substr(summary.rfind(" Ukuran") == std::string::npos ? 0 : summary.rfind(" Ukuran")));
}

}  // namespace

#define TAVIK_PREVIEW_BENCH(name, kind) BENCHMARK_CAPTURE(BM_PreviewRebuild, name, kind)->Unit(benchmark::kMillisecond)

TAVIK_PREVIEW_BENCH(typical_house, K::TypicalHouse);
TAVIK_PREVIEW_BENCH(single_beam, K::SingleBeam);
TAVIK_PREVIEW_BENCH(continuous_beam, K::ContinuousBeam);
TAVIK_PREVIEW_BENCH(roof_truss, K::RoofTruss);
TAVIK_PREVIEW_BENCH(plane_truss, K::PlaneTruss);
TAVIK_PREVIEW_BENCH(planar_frame, K::PlanarFrame);
TAVIK_PREVIEW_BENCH(concrete_building, K::ConcreteBuilding);
TAVIK_PREVIEW_BENCH(braced_box, K::BracedBox);
TAVIK_PREVIEW_BENCH(gable_portal, K::GablePortal);
TAVIK_PREVIEW_BENCH(cylindrical_frame, K::CylindricalFrame);
TAVIK_PREVIEW_BENCH(tapered_tower, K::TaperedTower);
TAVIK_PREVIEW_BENCH(prismatic_tower, K::PrismaticTower);
TAVIK_PREVIEW_BENCH(ribbed_dome, K::RibbedDome);
TAVIK_PREVIEW_BENCH(beam_grid, K::BeamGrid);
TAVIK_PREVIEW_BENCH(double_layer_grid, K::DoubleLayerGrid);
TAVIK_PREVIEW_BENCH(vertical_tank, K::VerticalTank);
TAVIK_PREVIEW_BENCH(horizontal_tank, K::HorizontalTank);
TAVIK_PREVIEW_BENCH(concrete_reservoir, K::ConcreteReservoir);
TAVIK_PREVIEW_BENCH(concrete_stair, K::ConcreteStair);
TAVIK_PREVIEW_BENCH(dxf_import, K::DxfImport);
BENCHMARK(BM_GenerateWithSizing)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
