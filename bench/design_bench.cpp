// Member design of a concrete building: about 2,000 beams and columns, each designed for 60
// hand-written result sets of 11 stations (no solve). Reports frames designed per second; bound:
// 0.25 s on one thread.
// A 20-storey special moment frame with its joint checks. Circular columns: the bar search over
// many demands and one strength curve on its own.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "design/circcol.hpp"
#include "design/design.hpp"
#include "fixtures/concrete_building_fixture.hpp"
#include "fixtures/member_fixture.hpp"

using namespace tavik;

namespace {

void BM_DesignMembers(benchmark::State& state) {
    const fixture::ConcreteBuilding m = fixture::concrete_building(10, 10, 6, int(state.range(0)));
    const auto sets = design_combo_results(m.p.combos, m.o);
    for (auto _ : state) {
        DesignResults d = design_members(m.p, m.o, sets);
        benchmark::DoNotOptimize(d.ratios.data());
    }
    state.counters["frames"] = double(m.p.frames.size());
    state.counters["frames/s"] =
        benchmark::Counter(double(m.p.frames.size()) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DesignMembers)->Arg(60)->Unit(benchmark::kMillisecond);

// A 20-storey special moment frame of 4 × 4 bays whose design combinations hold the quake case:
// the strong-column, joint-shear, Ve and confinement checks at every joint and column.
void BM_SpecialMomentFrame(benchmark::State& state) {
    fixture::ConcreteBuilding m = fixture::concrete_building(4, 4, 20, int(state.range(0)));
    PCase e;
    e.name = "E";
    e.kind = CaseKind::Quake;
    m.p.cases.push_back(e);
    for (PCombo& c : m.p.combos) c.terms = {{combo_term::Case{"E"}, 1.0}};
    m.p.design.ductility = 2;
    const auto sets = design_combo_results(m.p.combos, m.o);
    std::size_t joints = 0;
    for (auto _ : state) {
        DesignResults d = design_members(m.p, m.o, sets);
        joints = d.joint_checks.size();
        benchmark::DoNotOptimize(d.joint_checks.data());
    }
    state.counters["joint checks"] = double(joints);
    state.counters["frames"] = double(m.p.frames.size());
}
BENCHMARK(BM_SpecialMomentFrame)->Arg(12)->Unit(benchmark::kMillisecond);

// A D 500 column, 3.5 m, with `sets` design combinations of growing axial force and moment,
// heavy enough that the search tries several arrangements.
fixture::MemberFixture circular_column(std::size_t sets) {
    fixture::MemberFixture f =
        fixture::member_fixture(fixture::material("K-300", MaterialKind::Concrete, 25000),
                                fixture::section("KB500", shape::Circle{500}, Role::Column), 3.5);
    f.p.combos.clear();
    for (std::size_t k = 0; k < sets; ++k) {
        PCombo c;
        c.name = "C" + std::to_string(k);
        c.design = true;
        f.p.combos.push_back(c);
        const double s = double(k + 1) / double(sets);
        f.stations(c.name, [&](double x) { return fea::Six{-2500 * s, 40, 0, 0, 80 * s, 300 * s * (1 - 2 * x)}; });
    }
    return f;
}

void BM_CircularColumnDesign(benchmark::State& state) {
    const fixture::MemberFixture f = circular_column(std::size_t(state.range(0)));
    for (auto _ : state) {
        DesignResults d = f.design();
        benchmark::DoNotOptimize(d.circular_columns.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 22);  // demands
}
BENCHMARK(BM_CircularColumnDesign)->RangeMultiplier(4)->Range(4, 256)->Unit(benchmark::kMillisecond);

void BM_CircularStrengthCurve(benchmark::State& state) {
    for (auto _ : state) {
        StrengthCurve c = circular_strength_curve(500, 500 / 2.0 - 40 - 10 - 11, 12, 22, 25, 420);
        benchmark::DoNotOptimize(c.points.data());
    }
}
BENCHMARK(BM_CircularStrengthCurve);

}  // namespace

BENCHMARK_MAIN();
