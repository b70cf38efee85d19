// Scaling of the bulk model edits and queries on generated multi-storey frames.
#include "project/divide.hpp"
#include "project/end_offsets.hpp"
#include "project/level_loads.hpp"
#include "project/levels.hpp"
#include "project/library.hpp"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace tavik;

// A regular building of about `members` members: columns on a square grid of 5 m bays,
// 3.5 m storeys, beams both ways at every floor, and one diagonal brace per bay and storey
// on the X faces so that members cross. Members are added undivided at the brace crossings.
Project building(std::size_t members) {
    Project p = new_project();
    // Per storey with n × n column lines: n² columns + 2·n·(n−1) beams + 2·(n−1)·2 braces.
    std::size_t n = 2, storeys = 1;
    while (true) {
        const std::size_t per = n * n + 2 * n * (n - 1) + 4 * (n - 1) * 2;
        storeys = std::max<std::size_t>(1, members / per);
        if (storeys <= n) break;
        ++n;
    }
    for (std::size_t k = 0; k <= storeys; ++k)
        for (std::size_t ix = 0; ix < n; ++ix)
            for (std::size_t iy = 0; iy < n; ++iy) {
                PJoint j;
                j.pos = {5.0 * double(ix), 5.0 * double(iy), 3.5 * double(k)};
                j.restraint = {k == 0, k == 0, k == 0, k == 0, k == 0, k == 0};
                p.joints.push_back(j);
            }
    const auto at = [&](std::size_t ix, std::size_t iy, std::size_t k) { return (k * n + ix) * n + iy; };
    const auto member = [&](std::size_t a, std::size_t b, std::size_t section) {
        PFrame f;
        f.i = a;
        f.j = b;
        f.section = section;
        p.frames.push_back(f);
    };
    for (std::size_t k = 0; k < storeys; ++k) {
        for (std::size_t ix = 0; ix < n; ++ix)
            for (std::size_t iy = 0; iy < n; ++iy) {
                member(at(ix, iy, k), at(ix, iy, k + 1), 8);
            }
        for (std::size_t ix = 0; ix < n; ++ix)
            for (std::size_t iy = 0; iy < n; ++iy) {
                if (ix + 1 < n) member(at(ix, iy, k + 1), at(ix + 1, iy, k + 1), 13);
                if (iy + 1 < n) member(at(ix, iy, k + 1), at(ix, iy + 1, k + 1), 13);
            }
        for (std::size_t iy : {std::size_t(0), n - 1})
            for (std::size_t ix = 0; ix + 1 < n; ++ix) {
                member(at(ix, iy, k), at(ix + 1, iy, k + 1), 6);
                member(at(ix + 1, iy, k), at(ix, iy, k + 1), 6);
            }
    }
    for (std::size_t f = 0; f < p.frames.size(); f += 3)
        p.cases[1].frame_loads.push_back({f, DistributedLoad{LoadDir::Gravity, 0, 0, 2, 2}});
    return p;
}

// A copy of the model with every joint doubled 0.3 mm away and every member on the copies.
Project doubled(std::size_t members) {
    Project p = building(members / 2);
    const std::size_t nj = p.joints.size(), nf = p.frames.size();
    for (std::size_t k = 0; k < nj; ++k) {
        PJoint j = p.joints[k];
        j.pos.x += 0.0003;
        p.joints.push_back(j);
    }
    for (std::size_t f = 0; f < nf; ++f) {
        PFrame c = p.frames[f];
        c.i += nj;
        c.j += nj;
        p.frames.push_back(c);
    }
    return p;
}

void BM_SplitAtCrossings(benchmark::State& st) {
    const Project base = building(std::size_t(st.range(0)));
    for (auto _ : st) {
        st.PauseTiming();
        Project p = base;
        st.ResumeTiming();
        benchmark::DoNotOptimize(split_frames_at_crossings(p));
    }
    st.counters["members"] = double(base.frames.size());
}

void BM_MergeJoints(benchmark::State& st) {
    const Project base = doubled(std::size_t(st.range(0)));
    for (auto _ : st) {
        st.PauseTiming();
        Project p = base;
        st.ResumeTiming();
        benchmark::DoNotOptimize(merge_joints(p, 0.001));
    }
    st.counters["members"] = double(base.frames.size());
}

void BM_GridAndLevels(benchmark::State& st) {
    const Project p = building(std::size_t(st.range(0)));
    for (auto _ : st) {
        benchmark::DoNotOptimize(grid_lines(p));
        benchmark::DoNotOptimize(level_elevations(p));
        benchmark::DoNotOptimize(level_label(p, 2));
        benchmark::DoNotOptimize(grid_label_y(p, 1));
    }
    st.counters["members"] = double(p.frames.size());
}

void BM_EndOffsetsAndSupports(benchmark::State& st) {
    const Project p = building(std::size_t(st.range(0)));
    for (auto _ : st) {
        benchmark::DoNotOptimize(member_end_offsets(p));
        benchmark::DoNotOptimize(discontinuity_supports(p));
    }
    st.counters["members"] = double(p.frames.size());
}

}  // namespace

BENCHMARK(BM_SplitAtCrossings)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeJoints)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridAndLevels)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EndOffsetsAndSupports)->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
