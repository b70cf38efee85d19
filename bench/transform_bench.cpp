// Time of the geometry edits on a large model: a replicated copy of a selection and a floor copy
// to new levels, each on a model of 20,000 joints and about 30,000 members.
#include <benchmark/benchmark.h>
#include "app/app.hpp"

#include "app/transform.hpp"
#include "project/library.hpp"

using namespace tavik;

namespace {

constexpr int k_nx = 19, k_ny = 19;  // bays; 400 joints per level
constexpr int k_levels = 50;         // 20,000 joints
constexpr int k_beam_levels = 28;    // X beams on levels 1 … 28
constexpr int k_source_level = 40;   // 400 columns below it and 100 beams on it: 500 members

// Columns in every storey, X beams on the lower levels and a part of the source level.
Project bench_model() {
    Project p = new_project();
    p.joints.clear();
    p.frames.clear();
    p.areas.clear();
    const auto at = [](int i, int j, int k) { return std::size_t((k * (k_ny + 1) + j) * (k_nx + 1) + i); };
    for (int k = 0; k < k_levels; ++k)
        for (int j = 0; j <= k_ny; ++j)
            for (int i = 0; i <= k_nx; ++i) {
                PJoint pj;
                pj.pos = {6.0 * i, 5.0 * j, 3.5 * k};
                if (k == 0) pj.restraint = {true, true, true, true, true, true};
                p.joints.push_back(pj);
            }
    const auto member = [&](std::size_t a, std::size_t b) {
        PFrame f;
        f.i = a;
        f.j = b;
        p.frames.push_back(f);
    };
    for (int k = 1; k < k_levels; ++k)
        for (int j = 0; j <= k_ny; ++j)
            for (int i = 0; i <= k_nx; ++i) member(at(i, j, k - 1), at(i, j, k));
    for (int k = 1; k <= k_beam_levels; ++k)
        for (int j = 0; j <= k_ny; ++j)
            for (int i = 0; i < k_nx; ++i) member(at(i, j, k), at(i + 1, j, k));
    for (int n = 0; n < 100; ++n) {
        const int j = n / k_nx, i = n % k_nx;
        member(at(i, j, k_source_level), at(i + 1, j, k_source_level));
    }
    for (std::size_t f = 0; f < p.frames.size(); f += 7) p.cases.at(0).frame_loads.push_back({f, DistributedLoad{}});
    return p;
}

const Project& model() {
    static const Project p = bench_model();
    return p;
}

// Copies of the first `members` columns, `copies` times 200 m along X (clear of the model).
void BM_CopyReplicate(benchmark::State& state) {
    const std::size_t members = std::size_t(state.range(0));
    const std::uint32_t copies = std::uint32_t(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        App app;
        app.doc.project = model();
        app.session.auto_joint = false;
        for (std::size_t f = 0; f < members; ++f) app.ws.selection.frames.insert(f);
        app.win.transform.transform.dx = 200.0;
        state.ResumeTiming();
        apply_transform(app.doc, app.results, app.ws, app.win, app.session, TransformMode::Copy,
                        TransformAction{true, copies});
        benchmark::DoNotOptimize(app.doc.project.frames.size());
    }
    state.counters["members"] = double(members * copies);
}
BENCHMARK(BM_CopyReplicate)->Args({1000, 1})->Args({1000, 10})->Args({250, 10})->Unit(benchmark::kMillisecond);

// The 500 members of one storey copied to `levels` new levels above the top.
void BM_CopyFloor(benchmark::State& state) {
    const std::uint32_t levels = std::uint32_t(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        App app;
        app.doc.project = model();
        app.win.copy_floor.copy_source_level = k_source_level;
        app.win.copy_floor.copy_new_levels = levels;
        app.win.copy_floor.copy_storey_height = 3.5;
        state.ResumeTiming();
        copy_floor_elements(app.doc, app.results, app.ws, app.win, app.session);
        benchmark::DoNotOptimize(app.doc.project.frames.size());
    }
}
BENCHMARK(BM_CopyFloor)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
