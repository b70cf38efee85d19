// The steel connection pass on a steel building of n × n bays and n storeys (WF columns and
// beams, a braced outer bay, fixed bases, SRPMK with seismic loads so every list is filled),
// one design set with forces at every station.
#include <benchmark/benchmark.h>

#include "checks/connection.hpp"
#include "fixtures/steel_frame_fixture.hpp"

using namespace tavik;

namespace {

fixture::SteelFrame steel_building(std::size_t n) {
    fixture::SteelFrame s;
    s.p.design.ductility = 2;
    s.p.seismic.enabled = true;
    const std::size_t col = s.section("WF400x400", fixture::wf(400, 400, 13, 21));
    const std::size_t beam = s.section("WF400x200", fixture::wf(400, 200, 8, 13));
    const std::size_t brace = s.section("Pipe", shape::Pipe{165, 7});
    const std::size_t side = n + 1;
    const auto id = [side](std::size_t x, std::size_t y, std::size_t z) { return (z * side + y) * side + x; };
    for (std::size_t z = 0; z <= n; ++z)
        for (std::size_t y = 0; y < side; ++y)
            for (std::size_t x = 0; x < side; ++x) s.joint(6.0 * double(x), 6.0 * double(y), 4.0 * double(z), z == 0);
    for (std::size_t z = 0; z < n; ++z)
        for (std::size_t y = 0; y < side; ++y)
            for (std::size_t x = 0; x < side; ++x) {
                s.frame(id(x, y, z), id(x, y, z + 1), col);
                if (x < n) s.frame(id(x, y, z + 1), id(x + 1, y, z + 1), beam);
                if (y < n) s.frame(id(x, y, z + 1), id(x, y + 1, z + 1), beam);
            }
    for (std::size_t z = 0; z < n; ++z) s.frame(id(0, 0, z), id(1, 0, z + 1), brace);
    s.finish();
    for (std::size_t f = 0; f < s.p.frames.size(); ++f) s.all_stations(f, {-300, 80, 5, 0, 10, 120});
    return s;
}

void BM_DesignSteelConnections(benchmark::State& state) {
    const fixture::SteelFrame s = steel_building(std::size_t(state.range(0)));
    const auto sets = plain_design_sets(s.sets());
    for (auto _ : state) benchmark::DoNotOptimize(design_steel_connections(s.p, sets));
    state.counters["frames"] = double(s.p.frames.size());
}
BENCHMARK(BM_DesignSteelConnections)->RangeMultiplier(2)->Range(2, 16)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
