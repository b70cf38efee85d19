// The three interchange exports: the tables workbook of the 20-storey 6 × 6-bay building analysed
// and designed, every sheet ticked (bound 15 s; the peak resident memory is reported to show the
// constant-memory mode), the IFC model of 10,000 frames (bound 0.5 s), and the DXF plans of
// every level with the elevations of the same building (bound 1 s).
#include <benchmark/benchmark.h>

#include "analysis/build.hpp"
#include "checks/design_run.hpp"
#include "fixtures/run_building.hpp"
#include "interop/export.hpp"
#include "project/library.hpp"

#include <cstring>
#include <fstream>
#include <string>

using namespace tavik;

namespace {

PJoint joint_at(double x, double y, double z) {
    PJoint j;
    j.pos = {x, y, z};
    return j;
}

struct Designed {
    Project p;
    std::optional<AnalysisOutput> o;
    DesignResults d;
};

const Designed& designed_building() {
    static const Designed a = [] {
        Designed r{fixture::run_building(20, 6, 2.0), {}, {}};
        auto out = run_analysis(r.p);
        if (out) {
            r.o = std::move(*out);
            r.d = run_design(r.p, *r.o);
        }
        return r;
    }();
    return a;
}

// The resident set's peak (VmHWM) and its current size (VmRSS), MB; the peak is reset by
// writing 5 to clear_refs, so that the workbook's own peak shows apart from the analysis.
double status_mb(const char* key) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(key)) return std::stod(line.substr(std::strlen(key))) / 1024.0;
    return 0.0;
}
void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void BM_ExportTablesXlsx(benchmark::State& state) {
    const Designed& a = designed_building();
    if (!a.o) {
        state.SkipWithError("analysis failed");
        return;
    }
    WorkbookInput in{a.p, &*a.o, &a.d};
    in.tables.fill(true);
    reset_peak();
    const double before = status_mb("VmRSS:");
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto file = export_tables_xlsx(in);
        if (!file) {
            state.SkipWithError(file.error().c_str());
            return;
        }
        bytes = file->size();
    }
    state.counters["file_MB"] = double(bytes) / 1e6;
    state.counters["rss_before_MB"] = before;
    state.counters["peak_growth_MB"] = status_mb("VmHWM:") - before;
    state.counters["frames"] = double(a.p.frames.size());
    state.counters["sets"] = double(a.o->analysis_results.sets.size());
}
BENCHMARK(BM_ExportTablesXlsx)->Unit(benchmark::kMillisecond)->Iterations(2);

// 10,000 frames: 40 storeys over a 5 × 5 grid of joints, each with its 25 columns and 225 beams
// between joints of its floor.
Project ifc_frames() {
    Project p = new_project();
    const std::size_t n = 5, storeys = 40;
    const auto at = [&](std::size_t ix, std::size_t iy, std::size_t k) { return (k * n + iy) * n + ix; };
    for (std::size_t k = 0; k <= storeys; ++k)
        for (std::size_t iy = 0; iy < n; ++iy)
            for (std::size_t ix = 0; ix < n; ++ix) p.joints.push_back(joint_at(6.0 * ix, 6.0 * iy, 3.5 * k));
    for (std::size_t k = 1; k <= storeys && p.frames.size() < 10000; ++k) {
        for (std::size_t iy = 0; iy < n; ++iy)
            for (std::size_t ix = 0; ix < n; ++ix)
                p.frames.push_back(PFrame{.i = at(ix, iy, k - 1), .j = at(ix, iy, k)});
        for (std::size_t a = 0; a < n * n && p.frames.size() < k * 250; ++a)
            for (std::size_t b = a + 1; b < n * n && p.frames.size() < k * 250; ++b)
                p.frames.push_back(PFrame{.i = (k * n * n) + a, .j = (k * n * n) + b});
    }
    return p;
}

void BM_ExportIfc(benchmark::State& state) {
    const Project p = ifc_frames();
    for (auto _ : state) benchmark::DoNotOptimize(export_ifc(p));
    state.counters["frames"] = double(p.frames.size());
}
BENCHMARK(BM_ExportIfc)->Unit(benchmark::kMillisecond);

void BM_ExportViewDxf(benchmark::State& state) {
    const Designed& a = designed_building();
    const DrawingInput in{a.p, a.o ? &*a.o : nullptr, &a.d, {}, true};
    for (auto _ : state) benchmark::DoNotOptimize(export_view_dxf(in));
}
BENCHMARK(BM_ExportViewDxf)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
