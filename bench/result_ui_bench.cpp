// One headless frame of the result tables window on 20,000 joints and 30,000 members: the
// displacement table (tab 0) and the element force table (tab 2) of an envelope. The tables
// build only the rows in view, so a frame should stay under 8 ms whatever the model holds.
#include "app/app.hpp"
#include "base/text.hpp"
#include "gui/panel_kit.hpp"
#include "gui/result_windows_ui.hpp"
#include "project/types.hpp"

#include "fixtures/large_frame.hpp"

#include <benchmark/benchmark.h>

namespace {

using namespace tavik;

// 20 × 20 joints a level over 50 levels of 3.5 m; columns between the levels, then beams along
// x up to 30,000 members; eleven stations a member in both tables of an envelope.
App large_analysed_app() {
    App app;
    app.ws.views = start_views();
    app.doc.project = bench::large_frame(true, 0);
    const Project& m = app.doc.project;

    fea::ResultSet env;
    env.name = "ENVELOPE";
    env.kind = fea::ResultKind::MaxMin;
    const auto table = [&](double s) {
        fea::Results r;
        r.displacements.assign(m.joints.size(), fea::Six{0.012 * s, 0.003 * s, -0.001, 1e-4 * s, 0, 0});
        r.reactions.assign(m.joints.size(), fea::Six{12 * s, 4 * s, 300, 1, 2, 0});
        r.member_forces.assign(m.frames.size(), 11, fea::Six{-300 * s, 20, 5, 1, 30 * s, 60});
        return r;
    };
    env.max = table(1.0);
    env.min = table(-1.0);
    AnalysisOutput o;
    o.analysis_results.sets = {env};
    app.results.analysis = std::move(o);
    ++app.results.results_generation;
    return app;
}

void BM_ResultTablesFrame(benchmark::State& state) {
    set_english(false);
    App app = large_analysed_app();
    const std::size_t tab = std::size_t(state.range(0));
    headless_result_tables_frame(app, tab, 900.0f, 560.0f);  // the context made outside the timing
    for (auto _ : state) headless_result_tables_frame(app, tab, 900.0f, 560.0f);
    end_headless_frames();
}
BENCHMARK(BM_ResultTablesFrame)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
