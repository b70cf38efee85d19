// The model check before every analysis on large generated frames, and the coincident-joint
// search on clustered joints, checked once against the comparison of every pair.
#include "checks/modelcheck.hpp"
#include "fixtures/coincident_pairs.hpp"
#include "project/library.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

namespace {

using namespace tavik;

std::size_t section_named(const Project& p, const char* name) {
    for (std::size_t s = 0; s < p.sections.size(); ++s)
        if (p.sections[s].name == name) return s;
    return 0;
}

// 40 × 50 column lines at 5 m, `joints` / 2000 levels 3.5 m apart, fixed bases; the columns,
// then the beams along x and y level by level until `frames` members; no coincident joints.
Project building(std::size_t joints, std::size_t frames) {
    Project p = new_project();
    p.joints.clear();
    p.frames.clear();
    constexpr std::size_t nx = 40, ny = 50;
    const std::size_t levels = std::max<std::size_t>(2, joints / (nx * ny));
    for (std::size_t k = 0; k < levels; ++k)
        for (std::size_t iy = 0; iy < ny; ++iy)
            for (std::size_t ix = 0; ix < nx; ++ix) {
                PJoint j;
                j.pos = {5.0 * double(ix), 5.0 * double(iy), 3.5 * double(k)};
                if (k == 0) j.restraint = {true, true, true, true, true, true};
                p.joints.push_back(j);
            }
    const auto at = [&](std::size_t k, std::size_t ix, std::size_t iy) { return (k * ny + iy) * nx + ix; };
    const std::size_t column = section_named(p, "K 400×400"), beam = section_named(p, "B 300×500");
    const auto member = [&](std::size_t a, std::size_t b, std::size_t s) {
        if (p.frames.size() >= frames) return;
        PFrame f;
        f.i = a;
        f.j = b;
        f.section = s;
        p.frames.push_back(f);
    };
    for (std::size_t k = 0; k + 1 < levels; ++k)
        for (std::size_t iy = 0; iy < ny; ++iy)
            for (std::size_t ix = 0; ix < nx; ++ix) member(at(k, ix, iy), at(k + 1, ix, iy), column);
    for (std::size_t k = 1; k < levels; ++k)
        for (std::size_t iy = 0; iy < ny; ++iy)
            for (std::size_t ix = 0; ix < nx; ++ix) {
                if (ix + 1 < nx) member(at(k, ix, iy), at(k, ix + 1, iy), beam);
                if (iy + 1 < ny) member(at(k, ix, iy), at(k, ix, iy + 1), beam);
            }
    return p;
}

// The whole check runs before every analysis: within 100 ms at 50,000 joints and 100,000 members.
void BM_CheckModel(benchmark::State& state) {
    const std::size_t joints = std::size_t(state.range(0));
    const Project p = building(joints, 2 * joints);
    for (auto _ : state) benchmark::DoNotOptimize(check_model(p));
    state.counters["joints"] = double(p.joints.size());
    state.counters["frames"] = double(p.frames.size());
}
BENCHMARK(BM_CheckModel)->RangeMultiplier(5)->Range(2000, 50000)->Unit(benchmark::kMillisecond);

// Clusters of about 20 joints within 2 mm on a 1 m grid, in scattered index order.
std::vector<PJoint> clustered(std::size_t n) {
    std::vector<PJoint> joints(n);
    std::uint64_t seed = 7;
    const auto next = [&] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return double(seed >> 11) / double(1ull << 53);
    };
    const std::size_t clusters = std::max<std::size_t>(1, n / 20);
    for (auto& j : joints) {
        const double c = double(std::size_t(next() * double(clusters)));
        j.pos = {c + 0.002 * next(), 0.5 * c + 0.002 * next(), 0.002 * next()};
    }
    return joints;
}

void BM_CoincidentClustered(benchmark::State& state) {
    const std::vector<PJoint> joints = clustered(std::size_t(state.range(0)));
    const CoincidentPairs want = fixture::every_coincident_pair(joints);
    const CoincidentPairs got = coincident_joint_pairs(joints);
    if (got.count != want.count || got.first != want.first) {
        state.SkipWithError("the cell grid differs from the comparison of every pair");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(coincident_joint_pairs(joints));
    state.counters["pairs"] = double(got.count);
}
BENCHMARK(BM_CoincidentClustered)->RangeMultiplier(5)->Range(2000, 50000)->Unit(benchmark::kMillisecond);

// Free joints heaped on one point beside a building: the check reports them before any analysis.
void BM_CheckModelJointHeap(benchmark::State& state) {
    Project p = building(2000, 4000);
    p.joints.resize(p.joints.size() + std::size_t(state.range(0)), PJoint{});
    for (auto _ : state) benchmark::DoNotOptimize(check_model(p));
    state.counters["joints"] = double(p.joints.size());
}
BENCHMARK(BM_CheckModelJointHeap)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
