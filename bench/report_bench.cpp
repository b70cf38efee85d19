// The calculation report of the 20-storey building of the design benchmark (6 × 6 bays, 2 m
// mesh), analysed and designed once: the whole HTML text with its 21 storey plans, and the
// compliance checklist it builds on the way, chapters 4 to 6 alone (slab-load plans per case
// and storey, moment diagrams per grid line, displacements over every result set and joint)
// and chapter 7 (concrete design) alone with its section sketches and interaction diagrams;
// chapters 8 to 11 with appendices A to E (a row per joint and member, the envelope scanned once
// per member, the take-off), and the whole report as PDF with its page and chart counts, its
// charts drawn as vectors. Targets: the report within 1.5 s (3 s with every appendix), of which
// chapters 4 to 6 at most 1 s and chapter 7 at most 1 s; the whole PDF within 5 s (counter
// bound_ms); and the PDF of a building of about 20,000 members (31 storeys of 14 × 14 bays,
// one shell per bay) within 30 s.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <initializer_list>
#include <string>

#include "analysis/build.hpp"
#include "checks/compliance.hpp"
#include "checks/design_run.hpp"
#include "fixtures/run_building.hpp"
#include "report/appendices.hpp"
#include "report/closing_chapters.hpp"
#include "report/concrete_chapter.hpp"
#include "report/html_reader.hpp"
#include "report/loads_chapter.hpp"
#include "report/pdf_report.hpp"
#include "report/quantities.hpp"
#include "report/report_html.hpp"
#include "report/results_chapter.hpp"
#include "report/seismic_chapter.hpp"
#include "report/steel_chapter.hpp"

using namespace tavik;

namespace {

struct Designed {
    Project p;
    AnalysisOutput o;
    DesignResults d;
    bool ok = false;
};

Designed designed(int storeys, int bays, double mesh) {
    Designed r{fixture::run_building(storeys, bays, mesh), {}, {}, false};
    auto out = run_analysis(r.p);
    if (!out) return r;
    r.o = std::move(*out);
    r.d = run_design(r.p, r.o);
    r.ok = true;
    return r;
}

const Designed& designed_building() {
    static const Designed b = designed(20, 6, 2.0);
    return b;
}

// Whether the benchmark is skipped because the building's analysis failed.
bool skipped(benchmark::State& state, const Designed& b) {
    if (!b.ok) state.SkipWithError("analysis failed");
    return !b.ok;
}

using Writer = void (*)(std::string&, const ReportContext&);

// Times the writers run one after the other into one text, counting the bytes they write.
void time_writers(benchmark::State& state, const ReportContext& cx, std::initializer_list<Writer> writers) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string out;
        for (const Writer write : writers) write(out, cx);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = double(bytes);
}

void BM_WriteReportHtml(benchmark::State& state) {
    const Designed& b = designed_building();
    if (skipped(state, b)) return;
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
    if (skipped(state, b)) return;
    const AnalysisOutput empty;
    const ReportContext cx = report_context({b.p, &b.o, &b.d, {}, DisplayUnits::SI}, empty);
    time_writers(state, cx, {write_loads, write_seismic_analysis, write_analysis_results});
}
BENCHMARK(BM_ReportChapters4To6)->Unit(benchmark::kMillisecond);

void BM_ReportChecklist(benchmark::State& state) {
    const Designed& b = designed_building();
    if (skipped(state, b)) return;
    for (auto _ : state) benchmark::DoNotOptimize(build_compliance_checklist(b.p, b.o, &b.d));
}
BENCHMARK(BM_ReportChecklist)->Unit(benchmark::kMillisecond);

void BM_ConcreteChapter(benchmark::State& state) {
    const Designed& b = designed_building();
    if (skipped(state, b)) return;
    const ReportContext cx = report_context({b.p, &b.o, &b.d, {}, DisplayUnits::SI}, b.o);
    time_writers(state, cx, {write_concrete_design});
    state.counters["types"] = double(b.d.types.beams.size() + b.d.types.columns.size());
}
BENCHMARK(BM_ConcreteChapter)->Unit(benchmark::kMillisecond);

void BM_ReportChapters8ToAppendixE(benchmark::State& state) {
    const Designed& b = designed_building();
    if (skipped(state, b)) return;
    const ReportContext cx = report_context({b.p, &b.o, &b.d, {}, DisplayUnits::SI}, b.o);
    time_writers(state, cx,
                 {write_steel_design, write_compliance_checklist, write_conclusions, write_geometry_appendix,
                  write_loads_appendix, write_forces_appendix, write_quantities_appendix});
}
BENCHMARK(BM_ReportChapters8ToAppendixE)->Unit(benchmark::kMillisecond);

void BM_QuantityTakeOff(benchmark::State& state) {
    const Designed& b = designed_building();
    if (skipped(state, b)) return;
    for (auto _ : state) benchmark::DoNotOptimize(compute_quantities(b.p, b.d, &b.o));
}
BENCHMARK(BM_QuantityTakeOff)->Unit(benchmark::kMillisecond);

// The whole report read into blocks and laid out as PDF, its charts drawn as vectors.
void BM_WholeReportPdf(benchmark::State& state) {
    const Designed& b = designed_building();
    if (skipped(state, b)) return;
    const std::string html = write_report_html({b.p, &b.o, &b.d, {}, DisplayUnits::SI});
    const std::vector<DocBlock> blocks = parse_report_html(html);
    const DocInfo info = report_doc_info(b.p);
    std::size_t pages = 0;
    for (auto _ : state) {
        const auto pdf = write_report_pdf(blocks, info);
        if (!pdf) {
            state.SkipWithError(pdf.error().c_str());
            return;
        }
        pages = 0;
        for (std::size_t at = pdf->find("/Type /Page"); at != std::string::npos; at = pdf->find("/Type /Page", at + 1))
            if (at + 11 >= pdf->size() || (*pdf)[at + 11] != 's') ++pages;
        benchmark::DoNotOptimize(pdf->data());
    }
    const auto charts = std::ranges::count(blocks, DocBlockKind::Chart, &DocBlock::kind);
    state.counters["pages"] = double(pages);
    state.counters["charts"] = double(charts);
    state.counters["bound_ms"] = 5000.0;
}
BENCHMARK(BM_WholeReportPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

// The report PDF of the 20,000-member building (analysis and design untimed).
void BM_LargeReportPdf(benchmark::State& state) {
    static const Designed b = designed(31, 14, 6.0);
    if (skipped(state, b)) return;
    const std::vector<DocBlock> blocks = parse_report_html(write_report_html({b.p, &b.o, &b.d, {}, DisplayUnits::SI}));
    const DocInfo info = report_doc_info(b.p);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto pdf = write_report_pdf(blocks, info);
        if (!pdf) {
            state.SkipWithError(pdf.error().c_str());
            return;
        }
        bytes = pdf->size();
    }
    state.counters["members"] = double(b.p.frames.size());
    state.counters["MB"] = double(bytes) / 1e6;
    state.counters["bound_ms"] = 30000.0;
}
BENCHMARK(BM_LargeReportPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
