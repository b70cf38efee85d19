// A whole analysis run of a concrete building: N storeys of 6 × 6 bays of 6 m, 3.5 m storeys,
// 600 × 600 columns, 300 × 600 beams, 120 mm slabs meshed as shells with rigid floors; dead,
// superimposed and live load, seismic (equivalent lateral force, accidental torsion, spectrum),
// enclosed-building wind, P-Delta, the generated combinations. Reports the total time, the
// number of analyses and stiffness factorisations, the share of each stage, the last analysis's
// factorisation, case and modal times, the peak memory and the threads each library used.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "analysis/build.hpp"
#include "analysis/combo_rebuild.hpp"
#include "project/doc.hpp"
#include "threads.hpp"

using namespace tavik;

namespace {

Project run_building(int storeys, int bays, double mesh) {
    Project p = new_project();
    p.materials.clear();
    p.sections.clear();
    p.slab_types.clear();
    p.materials.push_back({"K30", MaterialKind::Concrete, 0, 0, 24, 30000, 0, false});
    const auto rect = [&](const char* name, double b, double h) {
        FrameSection s;
        s.name = name;
        s.material = 0;
        s.shape = shape::Rect{b, h};
        p.sections.push_back(s);
    };
    rect("K 600×600", 600, 600);
    rect("B 300×600", 300, 600);
    SlabType st;
    st.name = "S120";
    st.thickness_mm = 120;
    p.slab_types.push_back(st);

    const int n = bays + 1;
    const auto at = [&](int ix, int iy, int k) { return std::size_t((k * n + iy) * n + ix); };
    for (int k = 0; k <= storeys; ++k)
        for (int iy = 0; iy < n; ++iy)
            for (int ix = 0; ix < n; ++ix) {
                PJoint j;
                j.pos = {6.0 * ix, 6.0 * iy, 3.5 * k};
                if (k == 0) j.restraint.fill(true);
                p.joints.push_back(j);
            }
    const auto member = [&](std::size_t a, std::size_t b, std::size_t sec) {
        PFrame f;
        f.i = a;
        f.j = b;
        f.section = sec;
        p.frames.push_back(f);
    };
    for (int k = 1; k <= storeys; ++k)
        for (int iy = 0; iy < n; ++iy)
            for (int ix = 0; ix < n; ++ix) {
                member(at(ix, iy, k - 1), at(ix, iy, k), 0);
                if (ix + 1 < n) member(at(ix, iy, k), at(ix + 1, iy, k), 1);
                if (iy + 1 < n) member(at(ix, iy, k), at(ix, iy + 1, k), 1);
            }
    p.cases[0].self_weight = 1.0;  // DEAD, SDL, LIVE of the new project
    for (int k = 1; k <= storeys; ++k)
        for (int iy = 0; iy + 1 < n; ++iy)
            for (int ix = 0; ix + 1 < n; ++ix) {
                PArea a;
                a.joints = {at(ix, iy, k), at(ix + 1, iy, k), at(ix + 1, iy + 1, k), at(ix, iy + 1, k)};
                a.shell = true;
                a.diaphragm = true;
                p.areas.push_back(a);
                p.cases[1].area_loads.push_back({p.areas.size() - 1, 1.5});
                p.cases[2].area_loads.push_back({p.areas.size() - 1, 2.5});
            }
    p.design.mesh_size = mesh;
    p.design.p_delta = true;
    p.cases.push_back(PCase{"WX", CaseKind::Wind, 0.0, {}, {}, {}, false});
    p.cases.push_back(PCase{"WY", CaseKind::Wind, 0.0, {}, {}, {}, false});
    p.seismic.enabled = true;
    p.seismic.accidental = true;
    p.seismic.response_spectrum = true;
    p.wind.enabled = true;
    ensure_quake_cases(p);
    regenerate_combos(p);
    return p;
}

// Arguments: storeys, slab mesh size in cm.
void BM_RunAnalysis(benchmark::State& state) {
    const Project p = run_building(int(state.range(0)), 6, double(state.range(1)) / 100.0);
    RunStats total;
    std::size_t shells = 0, joints = 0, combos = 0;
    fea::SolveStats solve;
    for (auto _ : state) {
        RunStats st;
        auto out = run_analysis(p, &st);
        if (!out) {
            state.SkipWithError(out.error().text.c_str());
            return;
        }
        shells = out->model.shells.size();
        joints = out->model.joints.size();
        combos = out->model.combos.size();
        solve = out->analysis_results.stats;
        benchmark::DoNotOptimize(out->analysis_results.sets.size());
        total = st;  // one run's figures
    }
    const double stages = total.derive_ms + total.build_ms + total.mesh_ms + total.wind_ms + total.seismic_ms +
                          total.analyze_ms + total.rerun_ms;
    auto share = [&](double ms) { return stages > 0 ? 100.0 * ms / stages : 0.0; };
    state.counters["joints"] = double(joints);
    state.counters["shells"] = double(shells);
    state.counters["combos"] = double(combos);
    state.counters["builds"] = double(total.builds);
    state.counters["analyses"] = double(total.analyses);
    state.counters["factorisations"] = double(total.factorisations);
    state.counters["reanalyses"] = double(total.reanalyses);
    state.counters["stages_ms"] = stages;
    state.counters["%derive"] = share(total.derive_ms);
    state.counters["%build"] = share(total.build_ms);
    state.counters["%mesh"] = share(total.mesh_ms);
    state.counters["%wind"] = share(total.wind_ms);
    state.counters["%seismic"] = share(total.seismic_ms);
    state.counters["%analyze"] = share(total.analyze_ms);
    state.counters["%reruns"] = share(total.rerun_ms);
    state.counters["equations"] = double(solve.equations);
    state.counters["factorise_ms"] = solve.factorise_ms;
    state.counters["cases_ms"] = solve.cases_ms;
    state.counters["modal_ms"] = solve.modal_ms;
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    state.counters["peak_MB"] = double(u.ru_maxrss) / 1024.0;
    const auto threads = fea::solver_thread_info();
    state.counters["blas_threads"] = double(threads.factor_threads);
    state.counters["omp_threads"] = double(threads.openmp_threads);
    state.SetLabel(fea::blas_runtime_name(threads.blas) + ", " + std::to_string(threads.cores) + " cores");
}
BENCHMARK(BM_RunAnalysis)
    ->Args({5, 200})
    ->Args({20, 200})
    ->Args({20, 100})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
