// Meshing the slabs and walls of a 20-storey building (5 × 5 bays of 6 m, 3.5 m storeys, a
// walled core in the middle bay) at 1.0 m and 0.5 m: nodes, shells, pieces and time.
#include "analysis/shellmesh.hpp"
#include "fixtures/shellmesh_fixture.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <string>

namespace {

using namespace tavik;
using namespace tavik::shellmesh_fixture;

// The project and the analysis model made from it, kept together because mesh_areas takes both.
struct Building {
    Project project;
    fea::FeModel model;
};

// Fills the project storey by storey, then derives the unmeshed model from it. It holds 756
// joints, 1,920 frames, 500 slabs and 80 core walls; mesh is passed to base_project.
Building twenty_storeys(double mesh) {
    constexpr int nb = 5, storeys = 20;
    constexpr double bay = 6.0, storey = 3.5;
    Project p = base_project(mesh);
    p.sections[0] = rect_section("K", 500.0, 500.0);
    // Joint index from grid position, matching the order of the loops below, with x fastest:
    // jid(2, 2, 1) = (1 × 6 + 2) × 6 + 2 = 50.
    const auto jid = [&](int x, int y, int z) { return std::size_t((z * (nb + 1) + y) * (nb + 1) + x); };
    for (int z = 0; z <= storeys; ++z)
        for (int y = 0; y <= nb; ++y)
            for (int x = 0; x <= nb; ++x) {
                std::array<bool, 6> fixed{};
                // Only the joints at ground level are restrained, in all six directions.
                if (z == 0) fixed.fill(true);
                add_joint(p, {x * bay, y * bay, z * storey}, fixed);
            }
    for (int z = 1; z <= storeys; ++z) {
        for (int y = 0; y <= nb; ++y)
            for (int x = 0; x <= nb; ++x) {
                add_frame(p, jid(x, y, z - 1), jid(x, y, z));
                // Beams start at z = 1, so the ground level has none; the x < nb and y < nb tests
                // stop them at the last grid line.
                if (x < nb) add_frame(p, jid(x, y, z), jid(x + 1, y, z));
                if (y < nb) add_frame(p, jid(x, y, z), jid(x, y + 1, z));
            }
        for (int y = 0; y < nb; ++y)
            for (int x = 0; x < nb; ++x) {
                PArea a;
                a.joints = {jid(x, y, z), jid(x + 1, y, z), jid(x + 1, y + 1, z), jid(x, y + 1, z)};
                a.shell = true;
                p.areas.push_back(a);
                // The load refers to its slab by index, so it must follow the push_back of that
                // slab.
                p.cases[0].area_loads.push_back({p.areas.size() - 1, 2.5});
            }
        const int c = nb / 2;  // core walls around the middle bay
        // The corners run around the middle bay in the same order on both levels; for z = 1 ring
        // is 50, 51, 57, 56.
        const std::size_t ring[] = {jid(c, c, z), jid(c + 1, c, z), jid(c + 1, c + 1, z), jid(c, c + 1, z)};
        const std::size_t below[] = {jid(c, c, z - 1), jid(c + 1, c, z - 1), jid(c + 1, c + 1, z - 1),
                                     jid(c, c + 1, z - 1)};
        for (int k = 0; k < 4; ++k) {
            PArea w;
            // Goes along the lower edge and back along the upper one, so the outline does not
            // cross itself. The % 4 closes the ring: the last wall joins corner 3 to corner 0.
            w.joints = {below[k], below[(k + 1) % 4], ring[(k + 1) % 4], ring[k]};
            w.kind = AreaKind::Wall;
            p.areas.push_back(w);
        }
    }
    // Derived before p is moved from in the return.
    fea::FeModel m = model_of(p);
    return {std::move(p), std::move(m)};
}

void BM_MeshTwentyStoreys(benchmark::State& state) {
    // Benchmark arguments are integers, so the mesh size comes in tenths of a metre: 10 is 1.0 m,
    // 5 is 0.5 m.
    const double mesh = double(state.range(0)) / 10.0;
    const Building b = twenty_storeys(mesh);
    std::size_t nodes = 0, shells = 0, pieces = 0;
    for (auto _ : state) {
        // Each pass meshes a fresh copy, leaving b unmeshed for the next one; the copy is part of
        // the measured time.
        fea::FeModel m = b.model;
        std::vector<std::string> warnings;
        const auto map = mesh_areas(b.project, m, warnings);
        benchmark::DoNotOptimize(map);
        nodes = m.joints.size();
        shells = m.shells.size();
        pieces = m.frames.size();
    }
    state.counters["joints"] = double(nodes);
    state.counters["shells"] = double(shells);
    state.counters["frames"] = double(pieces);
    // The frame count before meshing, to set beside the count after it in "frames".
    state.counters["members"] = double(b.model.frames.size());
}
BENCHMARK(BM_MeshTwentyStoreys)->Arg(10)->Arg(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
