// Member design of a concrete building: about 2,000 beams and columns, each designed for 60
// hand-written result sets of 11 stations (no solve). Reports frames designed per second.
// A 20-storey special moment frame with its joint checks. Circular columns: the bar search over
// many demands and one strength curve on its own.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "design/circcol.hpp"
#include "design/design.hpp"
#include "fixtures/member_fixture.hpp"

using namespace tavik;

namespace {

struct Model {
    Project p;
    AnalysisOutput o;
};

// nx × ny bays of 6 m, storeys of 3.6 m; columns 500 × 500, beams 300 × 600, fc' 30 MPa;
// designed with the automatic bars of a special moment frame.
Model bench_model(int nx, int ny, int storeys, int n_sets) {
    Model m;
    Project& p = m.p;
    Material c;
    c.name = "fc' 30";
    c.kind = MaterialKind::Concrete;
    c.strength = 30000;
    c.e = 4700 * std::sqrt(30.0) * 1000;
    p.materials.push_back(c);
    FrameSection col, beam;
    col.name = "K50";
    col.shape = shape::Rect{500, 500};
    col.role = Role::Column;
    beam.name = "B30x60";
    beam.shape = shape::Rect{300, 600};
    beam.role = Role::Beam;
    p.sections = {col, beam};
    const auto at = [&](int i, int j, int k) { return std::size_t((k * (ny + 1) + j) * (nx + 1) + i); };
    for (int k = 0; k <= storeys; ++k)
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i) {
                PJoint pj;
                pj.pos = {6.0 * i, 6.0 * j, 3.6 * k};
                if (k == 0) pj.restraint.fill(true);
                p.joints.push_back(pj);
            }
    for (int k = 1; k <= storeys; ++k)
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i) {
                p.frames.push_back({at(i, j, k - 1), at(i, j, k), 0});
                if (i < nx) p.frames.push_back({at(i, j, k), at(i + 1, j, k), 1});
                if (j < ny) p.frames.push_back({at(i, j, k), at(i, j + 1, k), 1});
            }
    for (int s = 0; s < n_sets; ++s) {
        PCombo u;
        u.name = "U" + std::to_string(s);
        u.design = true;
        p.combos.push_back(u);
        fea::ResultSet set;
        set.name = u.name;
        set.min.member_forces.resize(p.frames.size());
        for (std::size_t f = 0; f < p.frames.size(); ++f) {
            auto& st = set.min.member_forces[f];
            const double a = 1.0 + 0.3 * std::sin(0.7 * f + 1.3 * s);  // a varying amplitude
            for (int x = 0; x <= 10; ++x) {
                const double t = x / 10.0;
                if (p.frames[f].section == 0)
                    st.push_back({-900 * a, 40 * a, 25 * a, 0.5, 60 * a * (1 - 2 * t), 90 * a * (1 - 2 * t)});
                else
                    st.push_back({0, 120 * a * (1 - 2 * t), 0, 2 * a, 0, 150 * a * (t * (1 - t) * 6 - 1)});
            }
        }
        m.o.analysis_results.sets.push_back(std::move(set));
    }
    return m;
}

void BM_DesignMembers(benchmark::State& state) {
    const Model m = bench_model(10, 10, 6, int(state.range(0)));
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
    Model m = bench_model(4, 4, 20, int(state.range(0)));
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
