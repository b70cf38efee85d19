// The structure wizard's generator at the largest counts its form allows (200): every kind must
// generate within 2 s, the preview regenerating while a count is dragged. The dome reaches
// 40,201 joints and 120,400 members, the double-layer grid 80,401 and 320,000.
#include "wizard/wizard.hpp"

#include "project/doc.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace tavik;
using K = StructureKind;

constexpr std::size_t k_max_count = 200;

WizardParams largest(K kind) {
    WizardParams w = wizard_defaults_of(kind);
    w.keep_definitions = false;  // as the preview
    w.count1 = w.count2 = k_max_count;
    if (kind == K::RoofTruss) w.count1 = 8;      // panels per half span: 1..8
    if (kind == K::PrismaticTower) w.count2 = 4;  // the square plan has the most members
    if (kind == K::ContinuousBeam) {
        w.spans_x.clear();
        for (std::size_t k = 0; k < k_max_count; ++k) w.spans_x += "5,";
    }
    return w;
}

void BM_GenerateLargest(benchmark::State& state, K kind, std::size_t variant) {
    WizardParams w = largest(kind);
    w.variant = variant;
    std::size_t joints = 0, members = 0;
    for (auto _ : state) {
        Project p = new_project();
        const auto r = generate_from_wizard(kind, w, p);
        if (!r) state.SkipWithError(r.error().c_str());
        joints = p.joints.size();
        members = p.frames.size();
        benchmark::DoNotOptimize(p);
    }
    state.counters["joints"] = double(joints);
    state.counters["members"] = double(members);
}

#define TAVIK_WIZARD_BENCH(name, kind, variant)                                                   \
    BENCHMARK_CAPTURE(BM_GenerateLargest, name, kind, variant)->Unit(benchmark::kMillisecond)->Iterations(2)

TAVIK_WIZARD_BENCH(continuous_beam, K::ContinuousBeam, 0);
TAVIK_WIZARD_BENCH(plane_truss, K::PlaneTruss, 0);
TAVIK_WIZARD_BENCH(roof_truss, K::RoofTruss, 2);
TAVIK_WIZARD_BENCH(braced_box, K::BracedBox, 0);
TAVIK_WIZARD_BENCH(gable_portal, K::GablePortal, 0);
TAVIK_WIZARD_BENCH(cylindrical_frame, K::CylindricalFrame, 0);
TAVIK_WIZARD_BENCH(tapered_tower_x, K::TaperedTower, 0);
TAVIK_WIZARD_BENCH(prismatic_tower_k, K::PrismaticTower, 1);
TAVIK_WIZARD_BENCH(ribbed_dome, K::RibbedDome, 0);
TAVIK_WIZARD_BENCH(beam_grid, K::BeamGrid, 0);
TAVIK_WIZARD_BENCH(double_layer_grid, K::DoubleLayerGrid, 0);

}  // namespace

BENCHMARK_MAIN();
