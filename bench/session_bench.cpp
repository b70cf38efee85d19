// The user's session on the 20-storey 6 × 6-bay building of fixtures/run_building.hpp (2 m slab
// mesh), through the program's own commands as the window runs them (its jobs run at once): open
// its project file, F5 (check, analysis, design), save the report as PDF, save the drawing set as
// PDF from the tab that shows its sheets. Each step's time is a counter (open_ms, f5_ms,
// report_ms, sheets_ms: the set built as its tab opens, drawings_ms: its PDF) beside the wall,
// user and system time of the whole session; writer_ms is the drawing PDF's writer alone and
// report_writer_ms the report PDF's (its blocks made beforehand), run again after the session.
// Bound: session ≤ 5 s as the median of the repetitions at a load average ≤ 10, with F5 ≤ 1.5 s,
// the report PDF ≤ 1.5 s and the drawings PDF ≤ 1.0 s; run under `taskset -c 0,1` beside
// `taskset -c 0`, two cores no slower than one.
#include "app/app.hpp"
#include "app/drawing_cache.hpp"
#include "app/frame_update.hpp"
#include "app/report_window.hpp"
#include "app/workflow.hpp"
#include "document/pdf_fonts.hpp"
#include "drawing/drawing_pdf.hpp"
#include "fixtures/run_building.hpp"
#include "io/project_io.hpp"
#include "platform/platform.hpp"
#include "process_times.hpp"
#include "report/document.hpp"
#include "report/html_reader.hpp"
#include "report/pdf_report.hpp"
#include "report/report_html.hpp"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace tavik;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// A folder of its own for the project file, the saved files and the program's data.
struct Folder {
    fs::path dir = fs::temp_directory_path() / ("tavik-session-bench-" + std::to_string(getpid()));
    Folder() {
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    }
    ~Folder() { fs::remove_all(dir); }
};

std::uintmax_t size_of(const fs::path& p) {
    std::error_code ec;
    const auto n = fs::file_size(p, ec);
    return ec ? 0 : n;
}

void BM_Session(benchmark::State& state) {
    const Folder folder;
    const fs::path project_file = folder.dir / "gedung20.tvq", out = folder.dir / "out";
    fs::create_directories(out);
    {
        const auto text = write_project_pretty(fixture::run_building(20, 6, 2.0));
        if (!text) {
            state.SkipWithError(text.error().c_str());
            return;
        }
        std::ofstream(project_file, std::ios::binary) << *text;
    }
    set_file_dialogs(
        {[&](const std::vector<std::string>&) -> std::optional<fs::path> { return project_file; },
         [&](const std::string& name, const std::string&) -> std::optional<fs::path> { return out / name; }});
    double open_ms = 0, f5_ms = 0, report_ms = 0, sheets_ms = 0, drawings_ms = 0, writer_ms = 0, report_writer_ms = 0;
    bench::ProcessTimes times;
    std::size_t sheets = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(out / "Laporan.pdf");
        fs::remove(out / "Gambar_Kerja_Struktur.pdf");
        App app = app_new({nullptr, std::nullopt, folder.dir, 0});
        state.ResumeTiming();
        const bench::ProcessTimes t0 = bench::process_times_now();
        // 1. File → Open
        auto t = Clock::now();
        open_project_dialog(app.doc);
        process_pending_files(app);
        open_ms = ms_since(t);
        // 2. F5
        t = Clock::now();
        start_validate_then_run(app);
        f5_ms = ms_since(t);
        if (!app.results.analysis || !app.results.design) {
            state.SkipWithError("F5 gave no results");
            return;
        }
        // 3. the report saved as PDF from its window
        t = Clock::now();
        app.win.report.report_window = ReportEntry::Pdf;
        keep_report_format(app.win.report, ReportFormat::Pdf);
        serve_report_requests(app, false, false, true);
        report_ms = ms_since(t);
        // 4. the drawing set shown in its tab, then saved as PDF
        t = Clock::now();
        cached_drawing_set(app);
        sheets_ms = ms_since(t);
        t = Clock::now();
        export_drawings_pdf(app);
        drawings_ms = ms_since(t);
        times = bench::process_times_since(t0);
        state.PauseTiming();
        if (size_of(out / "Laporan.pdf") == 0 || size_of(out / "Gambar_Kerja_Struktur.pdf") == 0) {
            state.SkipWithError(app.session.message ? app.session.message->body.c_str() : "a PDF was not written");
            return;
        }
        sheets = app.drawing_set ? app.drawing_set->sheets.size() : 0;
        // the writer alone, beside the step that saves its bytes
        t = Clock::now();
        if (app.drawing_set) benchmark::DoNotOptimize(write_drawing_pdf(*app.drawing_set, load_pdf_fonts()));
        writer_ms = ms_since(t);
        const std::vector<DocBlock> blocks =
            parse_report_html(write_report_html(report_input(app.doc, app.results, app.win)));
        t = Clock::now();
        benchmark::DoNotOptimize(write_report_pdf(blocks, report_doc_info(app.doc.project)));
        report_writer_ms = ms_since(t);
        state.ResumeTiming();
    }
    state.counters["open_ms"] = open_ms;
    state.counters["f5_ms"] = f5_ms;
    state.counters["report_ms"] = report_ms;
    state.counters["sheets_ms"] = sheets_ms;
    state.counters["drawings_ms"] = drawings_ms;
    state.counters["writer_ms"] = writer_ms;
    state.counters["report_writer_ms"] = report_writer_ms;
    state.counters["wall_ms"] = times.wall_ms;
    state.counters["user_ms"] = times.user_ms;
    state.counters["sys_ms"] = times.sys_ms;
    state.counters["sheets"] = double(sheets);
}
BENCHMARK(BM_Session)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
