// Time to build the analysis model of a multi-storey building with slabs carried to their beams.
#include <benchmark/benchmark.h>

#include "analysis/build.hpp"

using namespace tavik;

namespace {

// nx × ny bays of 6 m × 5 m, storeys of 3.6 m: columns, beams on every grid line, one slab per bay.
Project bench_building(int nx, int ny, int storeys) {
    Project p;
    p.materials.push_back({"K30", MaterialKind::Concrete, 0, 0, 24, 30000, 0, false});
    FrameSection s;
    s.name = "B 300×600";
    s.material = 0;
    s.shape = shape::Rect{300, 600};
    p.sections.push_back(s);
    SlabType st;
    st.name = "S120";
    st.thickness_mm = 120;
    p.slab_types.push_back(st);
    // x runs fastest, then y, then level, which must match the push order of the joint loops
    // below. With nx = ny = 6, at(1, 2, 3) = (3 * 7 + 2) * 7 + 1 = 162.
    auto at = [&](int i, int j, int k) { return std::size_t((k * (ny + 1) + j) * (nx + 1) + i); };
    for (int k = 0; k <= storeys; ++k)
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i) {
                PJoint pj;
                pj.pos = {6.0 * i, 5.0 * j, 3.6 * k};
                p.joints.push_back(pj);
            }
    auto member = [&](std::size_t a, std::size_t b) {
        PFrame f;
        f.i = a;
        f.j = b;
        p.frames.push_back(f);
    };
    // Starts at 1 because columns reach down to level k - 1; the base level k = 0 gets joints but
    // no beams or slabs.
    for (int k = 1; k <= storeys; ++k) {
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i) member(at(i, j, k - 1), at(i, j, k));
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i < nx; ++i) member(at(i, j, k), at(i + 1, j, k));
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i <= nx; ++i) member(at(i, j, k), at(i, j + 1, k));
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                PArea a;
                // The corners go round the bay, so each consecutive pair, including last to first,
                // is the span of a beam added above. A crossed order would turn two edges into
                // diagonals.
                a.joints = {at(i, j, k), at(i + 1, j, k), at(i + 1, j + 1, k), at(i, j + 1, k)};
                a.diaphragm = true;
                p.areas.push_back(a);
            }
    }
    PCase dead;
    dead.name = "DEAD";
    dead.kind = CaseKind::Dead;
    dead.self_weight = 1.0;
    PCase live;
    live.name = "LIVE";
    live.kind = CaseKind::Live;
    for (std::size_t a = 0; a < p.areas.size(); ++a) live.area_loads.push_back({a, 2.5});
    p.cases = {dead, live};
    return p;
}

void BM_BuildFeModel(benchmark::State& state) {
    // Each storey has 49 columns, 84 beams and 36 slabs, so 5 storeys give 665 members and 180
    // areas.
    const Project p = bench_building(6, 6, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Fresh in each iteration, so messages do not pile up from one build to the next.
        std::vector<std::string> warnings;
        auto m = build_fe_model(p, warnings);
        benchmark::DoNotOptimize(m);
    }
    state.counters["members"] = static_cast<double>(p.frames.size());
    state.counters["areas"] = static_cast<double>(p.areas.size());
}
BENCHMARK(BM_BuildFeModel)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

// The same area loads found by testing every member: the cost the member grid avoids.
void BM_AreaLoadsFullScan(benchmark::State& state) {
    const Project p = bench_building(6, 6, static_cast<int>(state.range(0)));
    for (auto _ : state)
        for (std::size_t a = 0; a < p.areas.size(); ++a) benchmark::DoNotOptimize(area_load_to_edges(p, a, 2.5));
}
// From 5 to 20 storeys, areas and members both grow fourfold, so testing every member for each
// area costs about sixteen times as much.
BENCHMARK(BM_AreaLoadsFullScan)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
