// The calculation report of the 20-storey building of the design benchmark (6 × 6 bays, 2 m
// mesh), analysed and designed once: the whole HTML text with its 21 storey plans, and the
// compliance checklist it builds on the way, chapters 4 to 6 alone (slab-load plans per case
// and storey, moment diagrams per grid line, displacements over every result set and joint)
// and chapter 7 (concrete design) alone with its section sketches and interaction diagrams.
// Targets: the report within 1.5 s, of which chapters 4 to 6 at most 1 s and chapter 7 at most 1 s.
#include <benchmark/benchmark.h>

#include "analysis/build.hpp"
#include "checks/compliance.hpp"
#include "checks/design_run.hpp"
#include "fixtures/run_building.hpp"
#include "report/concrete_chapter.hpp"
#include "report/loads_chapter.hpp"
#include "report/report_html.hpp"
#include "report/results_chapter.hpp"
#include "report/seismic_chapter.hpp"

using namespace tavik;

namespace {

struct Designed {
    Project p;
    AnalysisOutput o;
    DesignResults d;
    bool ok = false;
};

const Designed& designed_building() {
    static const Designed b = [] {
        Designed r{fixture::run_building(20, 6, 2.0), {}, {}, false};
        auto out = run_analysis(r.p);
        if (!out) return r;
        r.o = std::move(*out);
        r.d = run_design(r.p, r.o);
        r.ok = true;
        return r;
    }();
    return b;
}

void BM_WriteReportHtml(benchmark::State& state) {
    const Designed& b = designed_building();
    if (!b.ok) {
        state.SkipWithError("analysis failed");
        return;
    }
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string html = write_report_html({b.p, &b.o, &b.d, {}, DisplayUnits::SI});
        bytes = html.size();
        benchmark::DoNotOptimize(html.data());
    }
    state.counters["bytes"] = double(bytes);
    state.counters["frames"] = double(b.p.frames.size());
}
BENCHMARK(BM_WriteReportHtml)->Unit(benchmark::kMillisecond);

void BM_ReportChapters4To6(benchmark::State& state) {
    const Designed& b = designed_building();
    if (!b.ok) {
        state.SkipWithError("analysis failed");
        return;
    }
    const AnalysisOutput empty;
    const ReportContext cx = report_context({b.p, &b.o, &b.d, {}, DisplayUnits::SI}, empty);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string out;
        write_loads(out, cx);
        write_seismic_analysis(out, cx);
        write_analysis_results(out, cx);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_ReportChapters4To6)->Unit(benchmark::kMillisecond);

void BM_ReportChecklist(benchmark::State& state) {
    const Designed& b = designed_building();
    if (!b.ok) {
        state.SkipWithError("analysis failed");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(build_compliance_checklist(b.p, b.o, &b.d));
}
BENCHMARK(BM_ReportChecklist)->Unit(benchmark::kMillisecond);

void BM_ConcreteChapter(benchmark::State& state) {
    const Designed& b = designed_building();
    if (!b.ok) {
        state.SkipWithError("analysis failed");
        return;
    }
    const ReportContext cx = report_context({b.p, &b.o, &b.d, {}, DisplayUnits::SI}, b.o);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string out;
        write_concrete_design(out, cx);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = double(bytes);
    state.counters["types"] = double(b.d.types.beams.size() + b.d.types.columns.size());
}
BENCHMARK(BM_ConcreteChapter)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
