// How soon a long job of the 20-storey building (6 × 6 bays, 2 m mesh) comes back once Cancel is
// pressed: F5 (analysis and design), the report PDF, the drawing set with its PDF, the workbook,
// and the read of a 20 MB DXF plan. Each job runs once whole (counter whole_ms), then is stopped
// as soon as the bar shows each of its steps, then at tenths of its whole time; the time reported
// is the worst wait from the request to the worker's return (counter worst_ms, its step in the
// label), the aim 200 ms. F5 also shows the time of one sparse factorisation (factorise_ms),
// which no stop interrupts.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "analysis/build.hpp"
#include "app/jobs.hpp"
#include "base/job_context.hpp"
#include "checks/design_run.hpp"
#include "document/pdf_fonts.hpp"
#include "drawing/drawing_pdf.hpp"
#include "drawing/drawings.hpp"
#include "fixtures/run_building.hpp"
#include "interop/export.hpp"
#include "project/levels.hpp"
#include "report/html_reader.hpp"
#include "report/pdf_report.hpp"
#include "report/report_html.hpp"
#include "wizard/dxf.hpp"

using namespace tavik;

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Designed {
    Project p;
    AnalysisOutput o;
    DesignResults d;
    bool ok = false;
};

const Designed& tall_building() {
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

// A 3D lattice of 1 m cells drawn as LINEs, each edge once, until the text holds `bytes`.
std::string lattice_dxf(std::size_t bytes) {
    std::string t = "0\nSECTION\n2\nENTITIES\n";
    t.reserve(bytes + 4096);
    const auto num = [](int v) { return std::to_string(v) + ".0"; };
    for (int k = 0; t.size() < bytes; ++k)
        for (int j = 0; j < 40 && t.size() < bytes; ++j)
            for (int i = 0; i < 40; ++i)
                for (const auto [dx, dy, dz] : {std::array{1, 0, 0}, std::array{0, 1, 0}, std::array{0, 0, 1}})
                    t += "0\nLINE\n8\n0\n10\n" + num(i) + "\n20\n" + num(j) + "\n30\n" + num(k) + "\n11\n" +
                         num(i + dx) + "\n21\n" + num(j + dy) + "\n31\n" + num(k + dz) + "\n";
    return t + "0\nENDSEC\n0\nEOF\n";
}

// The work of a job; true when it gave its result.
using Work = std::function<bool()>;

Job job_of(const Work& work) {
    return make_job("Job", 1, work, [](bool) {});
}

// When to press Cancel: once the bar's step begins with `step`, or (empty step) `after` the start.
struct Press {
    std::string step;
    Clock::duration after{};
};

struct Stopped {
    std::string step;  // the bar's step when Cancel was pressed
    double wait_ms = 0.0;
};

// Runs the job and presses Cancel as `press` says; none when the job ended first.
std::optional<Stopped> stop_once(const Work& work, const Press& press) {
    JobRunner runner;
    const auto start = Clock::now();
    runner.start(job_of(work));
    for (;;) {
        if (runner.done()) return std::nullopt;
        const std::string step = runner.progress()->step;
        const bool now = press.step.empty() ? Clock::now() - start >= press.after : step.starts_with(press.step);
        if (now) {
            const auto asked = Clock::now();
            runner.cancel();
            runner.wait();
            return Stopped{step, ms(Clock::now() - asked)};
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

void time_stops(benchmark::State& state, const Work& work, const std::vector<std::string>& steps) {
    if (!tall_building().ok) {
        state.SkipWithError("analysis failed");
        return;
    }
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (!work()) {
            state.SkipWithError("the job failed");
            return;
        }
        const Clock::duration whole = Clock::now() - t0;
        std::vector<Press> presses;
        for (const std::string& s : steps) presses.push_back({s, {}});
        for (int k = 1; k < 10; ++k) presses.push_back({{}, whole * k / 10});
        Stopped worst;
        int missed = 0;
        for (const Press& press : presses) {
            const auto s = stop_once(work, press);
            if (!s) {
                ++missed;
                continue;
            }
            if (s->wait_ms >= worst.wait_ms) worst = *s;
        }
        state.SetIterationTime(worst.wait_ms / 1e3);
        state.counters["whole_ms"] = ms(whole);
        state.counters["worst_ms"] = worst.wait_ms;
        state.counters["missed"] = missed;  // presses the job outran
        state.SetLabel(worst.step);
    }
}

bool f5() {
    const Project& p = tall_building().p;
    ProgressSpan step(0.0, 0.7, "analisis");
    auto out = run_analysis(p);
    if (!out) return false;
    step.reset(0.7, 1.0, "desain");
    const DesignResults d = run_design(p, *out);
    return !stop_requested();
}

void BM_StopF5(benchmark::State& state) {
    time_stops(state, f5,
               {"analisis: model", "analisis: jaring pelat", "analisis: gempa", "analisis: kasus beban",
                "analisis: ragam & spektrum", "desain: elemen", "desain: pemeriksaan khusus"});
    // the sparse factorisation runs in one call that no stop reaches: its time bounds the wait
    const fea::SolveStats& solve = tall_building().o.analysis_results.stats;
    state.counters["factorise_ms"] = solve.factorise_ms;
    state.counters["assemble_ms"] = solve.assemble_ms;
    state.counters["equations"] = double(solve.equations);
}
BENCHMARK(BM_StopF5)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

bool report_pdf() {
    const Designed& b = tall_building();
    ProgressSpan step(0.0, 0.4, "html");
    const std::string html = write_report_html({b.p, &b.o, &b.d});
    if (stop_requested()) return false;
    step.reset(0.4, 0.5, "blocks");
    const std::vector<DocBlock> blocks = parse_report_html(html);
    if (stop_requested()) return false;
    step.reset(0.5, 1.0, "pdf");
    return write_report_pdf(blocks, report_doc_info(b.p)).ok();
}

void BM_StopReport(benchmark::State& state) {
    time_stops(state, report_pdf,
               {"html: 4. Pembebanan", "html: 6. Hasil Analisis Struktur",
                "html: 7. Desain Elemen Beton Bertulang (SNI 2847:2019)",
                "html: Lampiran C. Gaya Dalam Elemen (selubung)", "blocks", "pdf"});
}
BENCHMARK(BM_StopReport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

bool drawing_set_pdf() {
    const Designed& b = tall_building();
    ProgressSpan step(0.0, 0.5, "gambar");
    const DrawingInput in{b.p, &b.o, &b.d, std::vector<bool>(joint_elevations(b.p).size(), true)};
    const DrawingSetResult set = build_drawing_set(in);
    if (stop_requested()) return false;
    step.reset(0.5, 1.0, "pdf");
    return write_drawing_pdf(set.preview, load_pdf_fonts()).ok();
}

void BM_StopDrawingSet(benchmark::State& state) { time_stops(state, drawing_set_pdf, {"gambar", "pdf"}); }
BENCHMARK(BM_StopDrawingSet)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

bool workbook() {
    const Designed& b = tall_building();
    WorkbookInput in{b.p, &b.o, &b.d};
    in.tables.fill(true);
    return export_tables_xlsx(in).ok();
}

void BM_StopWorkbook(benchmark::State& state) { time_stops(state, workbook, {}); }
BENCHMARK(BM_StopWorkbook)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_StopDxfRead(benchmark::State& state) {
    static const std::string text = lattice_dxf(20'000'000);
    time_stops(state, [] { return !read_dxf(text).segments.empty() && !stop_requested(); }, {});
}
BENCHMARK(BM_StopDxfRead)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
