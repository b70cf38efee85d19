// The structure wizard's generator at the largest counts its form allows (200): every kind must
// generate within 2 s, the preview regenerating while a count is dragged. The dome reaches
// 40,201 joints and 120,400 members, the double-layer grid 80,401 and 320,000; the reservoir
// (within 3 s) 240,006 and 480,004 on its tower. A 3D DXF file of 100,000 LINEs must import
// within 2 s.
#include "wizard/dxf.hpp"
#include "wizard/wizard.hpp"

#include "project/library.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <string>

namespace {

using namespace tavik;
using K = StructureKind;

constexpr std::size_t k_max_count = 200;

WizardParams largest(K kind) {
    WizardParams w = wizard_defaults_of(kind);
    w.keep_definitions = false;  // as the preview
    w.count1 = w.count2 = k_max_count;
    if (kind == K::RoofTruss) w.count1 = 8;       // panels per half span: 1..8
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

#define TAVIK_WIZARD_BENCH(name, kind, variant) \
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
TAVIK_WIZARD_BENCH(vertical_tank, K::VerticalTank, 0);
TAVIK_WIZARD_BENCH(horizontal_tank, K::HorizontalTank, 0);
TAVIK_WIZARD_BENCH(reservoir, K::ConcreteReservoir, 0);

// 100,000 LINEs of a 3D lattice of 1 m cells, each edge drawn once: 40 × 40 × 20 joints apart
// from the last ones, the segments in drawing order.
std::string lattice_dxf(std::size_t lines) {
    std::string t = "0\nSECTION\n2\nENTITIES\n";
    std::size_t n = 0;
    for (std::size_t k = 0; n < lines; ++k)
        for (std::size_t j = 0; j < 40 && n < lines; ++j)
            for (std::size_t i = 0; i < 40 && n < lines; ++i)
                for (const auto [dx, dy, dz] : {std::array{1, 0, 0}, std::array{0, 1, 0}, std::array{0, 0, 1}}) {
                    if (n == lines) break;
                    const auto num = [](double v) { return std::to_string(v); };
                    t += "0\nLINE\n8\n0\n10\n" + num(double(i)) + "\n20\n" + num(double(j)) + "\n30\n" +
                         num(double(k)) + "\n11\n" + num(double(i + dx)) + "\n21\n" + num(double(j + dy)) + "\n31\n" +
                         num(double(k + dz)) + "\n";
                    ++n;
                }
    return t + "0\nENDSEC\n0\nEOF\n";
}

void BM_DxfImport(benchmark::State& state) {
    WizardParams w = wizard_defaults_of(K::DxfImport);
    w.keep_definitions = false;
    w.dxf_text = lattice_dxf(100'000);
    std::size_t joints = 0, members = 0;
    for (auto _ : state) {
        Project p = new_project();
        const auto r = generate_from_wizard(K::DxfImport, w, p);
        if (!r) state.SkipWithError(r.error().c_str());
        joints = p.joints.size();
        members = p.frames.size();
        benchmark::DoNotOptimize(p);
    }
    state.counters["joints"] = double(joints);
    state.counters["members"] = double(members);
    state.counters["MB"] = double(w.dxf_text.size()) / 1e6;
}
BENCHMARK(BM_DxfImport)->Unit(benchmark::kMillisecond)->Iterations(2);

// A block that inserts itself a thousand times a level: the reading is bounded by the inserts it
// looks at (250,000), not by the 1000^16 the nesting would ask.
void BM_DxfSelfInsertingBlock(benchmark::State& state) {
    std::string t = "0\nBLOCK\n2\nB\n";
    for (int k = 0; k < 1000; ++k) t += "0\nINSERT\n2\nB\n";
    t += "0\nLINE\n11\n1\n0\nENDBLK\n0\nINSERT\n2\nB\n";
    std::size_t segments = 0;
    for (auto _ : state) {
        const DxfReading r = read_dxf(t);
        segments = r.segments.size();
        benchmark::DoNotOptimize(r);
    }
    state.counters["segments"] = double(segments);
}
BENCHMARK(BM_DxfSelfInsertingBlock)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
