// The left panel's per-frame counts on a large model: selection by criteria (with the level
// list), the member-kind rows and the explorer's material and section counts. Each runs every
// frame while its panel is shown, so each should stay well under a frame (5 ms).
#include "app/left_panel.hpp"
#include "project/library.hpp"

#include <benchmark/benchmark.h>

namespace {

using namespace tavik;

// 20,000 joints on a 20 × 20 grid of 5 m bays over 50 levels of 3.5 m; 30,000 members:
// the columns between levels, then beams along x until the count is reached.
const Project& large_model() {
    static const Project p = [] {
        Project m = new_project();
        constexpr std::size_t n = 20, levels = 50;
        for (std::size_t k = 0; k < levels; ++k)
            for (std::size_t ix = 0; ix < n; ++ix)
                for (std::size_t iy = 0; iy < n; ++iy) {
                    PJoint j;
                    j.pos = {5.0 * double(ix), 5.0 * double(iy), 3.5 * double(k)};
                    j.restraint = {k == 0, k == 0, k == 0, k == 0, k == 0, k == 0};
                    m.joints.push_back(j);
                }
        const auto at = [&](std::size_t ix, std::size_t iy, std::size_t k) { return (k * n + ix) * n + iy; };
        const auto member = [&](std::size_t a, std::size_t b, std::size_t section) {
            PFrame f;
            f.i = a;
            f.j = b;
            f.section = section % m.sections.size();
            m.frames.push_back(f);
        };
        for (std::size_t k = 0; k + 1 < levels; ++k)
            for (std::size_t ix = 0; ix < n; ++ix)
                for (std::size_t iy = 0; iy < n; ++iy) member(at(ix, iy, k), at(ix, iy, k + 1), ix);
        for (std::size_t k = 1; k < levels && m.frames.size() < 30000; ++k)
            for (std::size_t ix = 0; ix + 1 < n && m.frames.size() < 30000; ++ix)
                for (std::size_t iy = 0; iy < n && m.frames.size() < 30000; ++iy)
                    member(at(ix, iy, k), at(ix + 1, iy, k), iy);
        return m;
    }();
    return p;
}

void BM_MatchCriteriaLevelAndRole(benchmark::State& state) {
    const Project& p = large_model();
    SelectCriteria c;
    c.role = 2;
    c.level = 10;
    c.joints = true;
    for (auto _ : state) benchmark::DoNotOptimize(match_criteria(p, c).total());
}
BENCHMARK(BM_MatchCriteriaLevelAndRole)->Unit(benchmark::kMillisecond);

void BM_MemberKindCounts(benchmark::State& state) {
    const Project& p = large_model();
    for (auto _ : state) benchmark::DoNotOptimize(member_kind_counts(p));
}
BENCHMARK(BM_MemberKindCounts)->Unit(benchmark::kMillisecond);

void BM_ExplorerCounts(benchmark::State& state) {
    const Project& p = large_model();
    for (auto _ : state) benchmark::DoNotOptimize(explorer_counts(p).per_section.size());
}
BENCHMARK(BM_ExplorerCounts)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
