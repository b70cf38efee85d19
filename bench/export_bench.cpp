// The maximum-forces recap on a large output: the envelope over 5,000 members and 60 design
// combinations (three stations each, about 10⁷ values), and what the window's frame does with
// the rows cached (the cache check and every cell text), which must stay well under 2 ms.
#include "app/app.hpp"
#include "app/export_windows.hpp"

#include <benchmark/benchmark.h>

namespace {

using namespace tavik;

// 5,000 members over 12 sections leave 416 or 417 members to each section's envelope.
constexpr std::size_t k_members = 5000, k_sets = 60, k_sections = 12;

struct Large {
    Project p;
    AnalysisOutput o;
    Large() {
        for (std::size_t s = 0; s < k_sections; ++s) {
            FrameSection fs;
            fs.name = "S" + std::to_string(s);
            p.sections.push_back(fs);
        }
        // The members form one chain, member f running from joint f to joint f + 1, hence one
        // joint more than members.
        p.joints.resize(k_members + 1);
        for (std::size_t f = 0; f < k_members; ++f) {
            PFrame fr;
            fr.i = f;
            fr.j = f + 1;
            fr.section = f % k_sections;
            p.frames.push_back(fr);
        }
        o.model.frames.resize(k_members);
        for (std::size_t c = 0; c < k_sets; ++c) {
            PCombo combo;
            combo.name = "C" + std::to_string(c);
            combo.design = true;
            p.combos.push_back(combo);
            fea::ResultSet set;
            // Set c carries the name and the index of combination c, so the two lists match either
            // way.
            set.name = combo.name;
            for (std::size_t f = 0; f < k_members; ++f) {
                // Whole values from -50 to 50 that vary with member and set: f = 1, c = 2 gives 33
                // - 50 = -17. The remainder is cast before the subtraction because unsigned
                // arithmetic would wrap below zero.
                const double v = double((f * 7 + c * 13) % 101) - 50.0;
                // Each of the six components changes sign among the three stations, so any
                // non-zero v gives every member both signs.
                set.min.member_forces.push_back(
                    {fea::Six{v, v, -v, v, v, -v}, fea::Six{-v, v, v, v, -v, v}, fea::Six{v, -v, v, -v, v, v}});
            }
            o.analysis_results.sets.push_back(std::move(set));
        }
    }
};

const Large& large() {
    // Built on the first call and shared read-only by both benchmarks.
    static const Large l;
    return l;
}

void BM_SectionForceEnvelope(benchmark::State& state) {
    const Large& l = large();
    for (auto _ : state) benchmark::DoNotOptimize(max_forces_records(l.p, l.o));
}
BENCHMARK(BM_SectionForceEnvelope)->Unit(benchmark::kMillisecond);

void BM_MaxForcesFrameCached(benchmark::State& state) {
    App app;
    app.doc.project = large().p;
    app.results.analysis = large().o;
    // Marks the results as new before the first cache call.
    ++app.results.results_generation;
    // Fills the cache outside the timing, so the loop meets rows already built.
    cached_max_forces(app.doc, app.results);
    for (auto _ : state) {
        std::size_t chars = 0;
        for (const SectionForceEnvelope& r : cached_max_forces(app.doc, app.results))
            for (const ForceMax* m :
                 {&r.compression, &r.tension, &r.shear2, &r.shear3, &r.torsion, &r.moment2, &r.moment3})
                chars += max_force_cell(*m).size();
        // Using the summed lengths keeps the cell texts from being optimised away.
        benchmark::DoNotOptimize(chars);
    }
}
BENCHMARK(BM_MaxForcesFrameCached)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
