// Section-cut resultants over a synthetic storey model: 30,000 members (columns between ten
// levels and beams on them) and 10,000 wall shells, a horizontal cut through one storey.
#include <benchmark/benchmark.h>

#include "analysis/sectcut.hpp"

using namespace tavik;

namespace {

// Builds the model and its results by hand, without a solver run, so the benchmark times only the
// cut. Every results table is filled in the order of the frames or shells it belongs to, because
// index f links a member to its stations and forces.
AnalysisOutput synthetic_model() {
    AnalysisOutput o;
    constexpr std::size_t side = 55, levels = 11, stations = 11;
    // Joints go in with x running fastest, then y, then the level: 55 × 55 = 3,025 a level. The
    // index formula of at() below relies on this order.
    for (std::size_t k = 0; k < levels; ++k)
        for (std::size_t y = 0; y < side; ++y)
            for (std::size_t x = 0; x < side; ++x) {
                fea::FeJoint j;
                j.pos = {4.0 * double(x), 4.0 * double(y), 3.5 * double(k)};
                o.model.joints.push_back(j);
            }
    const auto at = [&](std::size_t x, std::size_t y, std::size_t k) { return (k * side + y) * side + x; };
    // The frame limit is tested only between levels. A level adds 3,025 columns and 2,970 beams,
    // 5,995 in all, so five give 29,975, a sixth is still built, and the resize below keeps just
    // its first 25 members.
    for (std::size_t k = 1; k < levels && o.model.frames.size() < 30000; ++k)
        for (std::size_t y = 0; y < side; ++y)
            for (std::size_t x = 0; x < side; ++x) {
                fea::FeMember c;
                c.i = at(x, y, k - 1);
                c.j = at(x, y, k);
                o.model.frames.push_back(c);
                if (x + 1 < side) {
                    fea::FeMember b;
                    b.i = at(x, y, k);
                    b.j = at(x + 1, y, k);
                    o.model.frames.push_back(b);
                }
            }
    o.model.frames.resize(std::min<std::size_t>(o.model.frames.size(), 30000));
    // Here the innermost loop tests the limit too, so the count stops at exactly 10,000: three
    // full levels of 2,970 walls and 1,090 of the fourth.
    for (std::size_t k = 1; k < levels && o.model.shells.size() < 10000; ++k)
        for (std::size_t y = 0; y < side; ++y)
            for (std::size_t x = 0; x + 1 < side && o.model.shells.size() < 10000; ++x) {
                fea::FeShell s;
                s.joints = {at(x, y, k - 1), at(x + 1, y, k - 1), at(x + 1, y, k), at(x, y, k)};
                o.model.shells.push_back(s);
            }
    auto& st = o.analysis_results.stations;
    st.resize(o.model.frames.size());
    fea::ResultSet set;
    set.name = "D";
    for (std::size_t f = 0; f < o.model.frames.size(); ++f) {
        std::vector<fea::Six> forces;
        const fea::FeMember& m = o.model.frames[f];
        const double len = norm(o.model.joints[m.j].pos - o.model.joints[m.i].pos);
        for (std::size_t q = 0; q < stations; ++q) {
            // Stations run from 0 to the full length: every 0.35 m on a 3.5 m column, every 0.4 m
            // on a 4 m beam. The last two force components change linearly with q, so they differ
            // from station to station.
            st[f].push_back(len * double(q) / double(stations - 1));
            forces.push_back({-100.0, 5.0, 2.0, 0.1, 3.0 - double(q), 4.0 + double(q)});
        }
        set.min.member_forces.push_back(forces);
    }
    // Only the min block is filled; max stays empty.
    set.min.shell_forces.assign(o.model.shells.size(), {1, -40, 2, 0, 0, 0, 0.5, 0.3});
    o.analysis_results.sets.push_back(std::move(set));
    return o;
}

void BM_SectionCut(benchmark::State& state) {
    // Static, so the model is built once even though the library may call this function several
    // times to settle its iteration count.
    static const AnalysisOutput o = synthetic_model();
    const fea::Results& block = fea::upper(o.analysis_results.sets[0]);
    std::size_t cut = 0;
    for (auto _ : state) {
        // The plane at 5.0 lies between level 1 (3.5 m) and level 2 (7.0 m). It meets a column 1.5
        // m above its foot, between the stations at 1.4 m and 1.75 m.
        const CutResult r = section_cut_forces(o, block, 2, 5.0, std::nullopt, {});
        cut = r.members.size() + r.shell_count;
        benchmark::DoNotOptimize(r.total.force.x);
    }
    state.counters["frames"] = double(o.model.frames.size());
    state.counters["shells"] = double(o.model.shells.size());
    state.counters["cut"] = double(cut);
}

}  // namespace

BENCHMARK(BM_SectionCut)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
