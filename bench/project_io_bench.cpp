// Project file writing and reading for generated building models of 1,000 to 50,000 joints.
#include "io/project_io.hpp"
#include "project/library.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>

namespace {

using namespace tavik;

// A storey grid of about n_joints joints: columns and beams (about 2.7 frames a joint), one
// slab per bay and floor (about 0.9 areas a joint), and one more load case per 2,000 joints;
// the three basic cases load a part of every floor, each further case 200 members and slabs,
// so that every list grows in proportion to the joints.
Project building(std::size_t n_joints) {
    // The grid is laid out storey by storey, and both dimensions are kept at 2 or more so that
    // each floor has at least one bay and p.areas is never empty, which the remainder by its size
    // below needs.
    Project p = new_project();
    const std::size_t storeys = 10;
    const std::size_t per_floor = n_joints / (storeys + 1);
    // Rounding down makes the grid a little smaller than asked: for 1,000 joints per_floor is 90,
    // nx 9 and ny 10, so 9 × 10 × 11 levels adds 990 joints. The counters therefore report the
    // sizes of the model, not the argument.
    const std::size_t nx = std::max<std::size_t>(2, std::size_t(std::sqrt(double(per_floor))));
    const std::size_t ny = std::max<std::size_t>(2, per_floor / nx);
    // Mirrors the order of the joint loop below, x fastest, then y, then level. Change one without
    // the other and the members and slabs join the wrong joints.
    auto at = [&](std::size_t ix, std::size_t iy, std::size_t iz) { return (iz * ny + iy) * nx + ix; };
    for (std::size_t iz = 0; iz <= storeys; ++iz)
        for (std::size_t iy = 0; iy < ny; ++iy)
            for (std::size_t ix = 0; ix < nx; ++ix) {
                PJoint j;
                j.pos = {6.0 * double(ix), 5.0 * double(iy), 3.6 * double(iz)};
                if (iz == 0) j.restraint = {true, true, true, true, true, true};
                p.joints.push_back(j);
            }
    for (std::size_t iz = 0; iz < storeys; ++iz)
        for (std::size_t iy = 0; iy < ny; ++iy)
            for (std::size_t ix = 0; ix < nx; ++ix) {
                p.frames.push_back(
                    PFrame{at(ix, iy, iz), at(ix, iy, iz + 1), 1, false, 0.0, false, false, 0.0, 0.0, 10});
                // Beams and slabs lie at level iz + 1, so the restrained base gets none and the
                // top level does. The bounds tests drop the beam or slab that would run past the
                // last grid line.
                if (ix + 1 < nx)
                    p.frames.push_back(PFrame{at(ix, iy, iz + 1), at(ix + 1, iy, iz + 1), 0, false, 0.0, false, false,
                                              0.25, 0.25, 10});
                if (iy + 1 < ny)
                    p.frames.push_back(PFrame{at(ix, iy, iz + 1), at(ix, iy + 1, iz + 1), 0, false, 0.0, false, false,
                                              0.25, 0.25, 10});
                if (ix + 1 < nx && iy + 1 < ny) {
                    PArea a;
                    // Corners run round the bay, so the outline does not cross itself.
                    a.joints = {at(ix, iy, iz + 1), at(ix + 1, iy, iz + 1), at(ix + 1, iy + 1, iz + 1),
                                at(ix, iy + 1, iz + 1)};
                    a.diaphragm = true;
                    p.areas.push_back(a);
                }
            }
    const std::size_t extra_cases = std::max<std::size_t>(1, n_joints / 2000);
    for (std::size_t c = 0; c < extra_cases; ++c) {
        std::string name = "L";
        name += std::to_string(c);
        PCase pc{std::move(name), CaseKind::Live, 0.0, {}, {}, {}, false};
        for (std::size_t k = 0; k < 200; ++k) {
            // Each case takes the next 200 indices, so case 2 starts at 400; the remainder wraps
            // them round on a model with fewer slabs or members.
            pc.area_loads.push_back({(c * 200 + k) % p.areas.size(), 2.5});
            pc.frame_loads.push_back({(c * 200 + k) % p.frames.size(), PointLoad{LoadDir::Gravity, 1.5, 10.0}});
        }
        p.cases.push_back(std::move(pc));
    }
    // The further cases were appended, so indices 0 to 2 still mean the cases new_project made.
    // Stepping by 3 from c puts each slab in exactly one of the three; stepping by 6 loads the
    // members whose index leaves 0, 1 or 2, about half of them.
    for (std::size_t c = 0; c < 3; ++c) {
        for (std::size_t a = c; a < p.areas.size(); a += 3) p.cases[c].area_loads.push_back({a, 2.5});
        for (std::size_t f = c; f < p.frames.size(); f += 6)
            p.cases[c].frame_loads.push_back({f, DistributedLoad{LoadDir::Gravity, 0.0, 0.0, 3.0, 3.0}});
    }
    return p;
}

// Builds each size once and shares it between the benchmarks, outside their timed loops. A
// std::map does not move its elements on insertion, so references handed out earlier stay valid.
const Project& model(std::size_t n) {
    static std::map<std::size_t, Project> cache;
    auto it = cache.find(n);
    if (it == cache.end()) it = cache.emplace(n, building(n)).first;
    return it->second;
}

// Call it after the timed loop, when iterations() holds the full count; bytes is the size of one
// pass. The value tree passes 0 because it produces no text.
void set_counters(benchmark::State& state, const Project& p, std::size_t bytes) {
    state.counters["joints"] = double(p.joints.size());
    state.counters["frames"] = double(p.frames.size());
    state.counters["areas"] = double(p.areas.size());
    state.SetBytesProcessed(std::int64_t(state.iterations() * bytes));
}

void BM_WritePretty(benchmark::State& state) {
    const Project& p = model(std::size_t(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto t = write_project_pretty(p);
        bytes = t->size();
        benchmark::DoNotOptimize(t);
    }
    set_counters(state, p, bytes);
}

void BM_WriteCompact(benchmark::State& state) {
    const Project& p = model(std::size_t(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto t = write_project_compact(p);
        bytes = t->size();
        benchmark::DoNotOptimize(t);
    }
    set_counters(state, p, bytes);
}

void BM_ValueTree(benchmark::State& state) {
    const Project& p = model(std::size_t(state.range(0)));
    for (auto _ : state) {
        auto t = project_to_value(p);
        benchmark::DoNotOptimize(t);
    }
    set_counters(state, p, 0);
}

// What the model fingerprint does: tree, three members removed, compact text.
void BM_FingerprintText(benchmark::State& state) {
    const Project& p = model(std::size_t(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        // The tree is rebuilt in every pass because the erasures change it, so this time includes
        // the work BM_ValueTree measures alone.
        auto t = project_to_value(p);
        t->object().erase("info");
        t->object().erase("groups");
        t->object().erase("hidden");
        std::string s = write_json_compact(*t);
        bytes = s.size();
        benchmark::DoNotOptimize(s);
    }
    set_counters(state, p, bytes);
}

void BM_LoadPretty(benchmark::State& state) {
    const Project& p = model(std::size_t(state.range(0)));
    // The text is written once before the loop, so only loading is timed, and the throughput
    // counts the bytes read.
    const std::string text = *write_project_pretty(p);
    for (auto _ : state) {
        auto r = load_project(text);
        benchmark::DoNotOptimize(r);
    }
    set_counters(state, p, text.size());
}

// Begins with an arrow because it continues the pointer that BENCHMARK yields, giving every
// benchmark the same three sizes.
#define SIZES ->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_WritePretty) SIZES;
BENCHMARK(BM_WriteCompact) SIZES;
BENCHMARK(BM_ValueTree) SIZES;
BENCHMARK(BM_FingerprintText) SIZES;
BENCHMARK(BM_LoadPretty) SIZES;

}  // namespace

BENCHMARK_MAIN();
