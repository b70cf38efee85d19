// The model fingerprint of a large model: 10,000 joints and 20,000 members with one
// distributed load on every member; the target is well below 5 ms a fingerprint.
#include "app/workflow.hpp"
#include "project/library.hpp"

#include <benchmark/benchmark.h>

namespace {

using namespace tavik;

// A 100 × 100 joint grid two storeys of beams in X and Y plus columns to the joints below.
Project grid_model(std::size_t n_side, std::size_t n_members) {
    Project p = new_project();
    p.joints.clear();
    p.frames.clear();
    for (std::size_t iy = 0; iy < n_side; ++iy)
        for (std::size_t ix = 0; ix < n_side; ++ix) {
            PJoint j;
            j.pos = {6.0 * double(ix), 5.0 * double(iy), 0.0};
            j.restraint = {true, true, true, false, false, false};
            p.joints.push_back(j);
        }
    const std::size_t n = p.joints.size();
    for (std::size_t k = 0; p.frames.size() < n_members; ++k) {
        PFrame f;
        f.i = k % n;
        f.j = (k + 1 + (k / n) * n_side) % n;  // neighbours in X, then in Y, then farther
        f.section = k % std::max<std::size_t>(p.sections.size(), 1);
        p.frames.push_back(f);
    }
    PCase c;
    c.name = "LIVE";
    c.kind = CaseKind::Live;
    for (std::size_t f = 0; f < p.frames.size(); ++f)
        c.frame_loads.push_back({f, fea::DistributedLoad{LoadDir::Gravity, 0.0, 0.0, 5.0, 5.0}});
    p.cases.push_back(std::move(c));
    return p;
}

void BM_ModelFingerprint(benchmark::State& state) {
    const Project p = grid_model(100, 20000);
    for (auto _ : state) benchmark::DoNotOptimize(model_fingerprint(p));
    state.counters["joints"] = double(p.joints.size());
    state.counters["members"] = double(p.frames.size());
}
BENCHMARK(BM_ModelFingerprint)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
