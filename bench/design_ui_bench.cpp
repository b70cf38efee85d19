// One headless frame of the design results window on its Beams tab with 5,000 designed beams
// (15,000 zone rows), and of the failing members window with 5,000 rows. The grids build only
// the rows in view, so each frame should stay under 8 ms.
#include "app/app.hpp"
#include "app/design_window.hpp"
#include "base/text.hpp"
#include "gui/design_window_ui.hpp"
#include "gui/panel_kit.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace tavik;

// n beams of 6 m in a row at z = 4 m, each designed with three zones; every member also failing
// as a column record when `failing` is set.
App designed_beams(std::size_t n, bool failing) {
    App app;
    Project& p = app.doc.project;
    FrameSection s;
    s.name = "B30x60";
    s.shape = shape::Rect{300, 600};
    p.sections = {s};
    for (std::size_t k = 0; k <= n; ++k) {
        PJoint j;
        j.pos = {6.0 * double(k), 0.0, 4.0};
        p.joints.push_back(j);
    }
    DesignResults d;
    for (std::size_t k = 0; k < n; ++k) {
        p.frames.push_back({k, k + 1, 0});
        BeamDesign b;
        b.frame = k;
        b.b = 300;
        b.h = 600;
        b.bar_d = 16;
        b.stirrup_d = 10;
        b.note = "lentur";
        for (const char* z : {"Tumpuan I", "Lapangan", "Tumpuan J"}) {
            BeamZone zone;
            zone.name = z;
            zone.mu_neg = 100.0 + double(k % 50);
            zone.mu_pos = 60.0;
            zone.vu = 120.0;
            zone.s = 150.0;
            zone.n_top = 3;
            zone.n_bot = 2;
            zone.ratio = 0.5 + double(k % 60) / 100.0;
            b.zones.push_back(zone);
        }
        b.ratio = b.zones[0].ratio;
        d.beams.push_back(b);
        if (failing) {
            ColumnDesign c;
            c.frame = k;
            c.ratio = 1.0 + double(k % 97 + 1) / 100.0;
            d.columns.push_back(c);
        }
    }
    if (failing) d.beams.clear();
    app.results.design = std::move(d);
    return app;
}

void BM_DesignResultsBeamsTab(benchmark::State& state) {
    set_english(false);
    App app = designed_beams(5000, false);
    headless_design_frame(app, false);  // the labels and the window made outside the timing
    for (auto _ : state) headless_design_frame(app, false);
    end_headless_frames();
}
BENCHMARK(BM_DesignResultsBeamsTab)->Unit(benchmark::kMillisecond);

void BM_FailingMembersList(benchmark::State& state) {
    set_english(false);
    App app = designed_beams(5000, true);
    headless_design_frame(app, true);
    for (auto _ : state) headless_design_frame(app, true);
    end_headless_frames();
}
BENCHMARK(BM_FailingMembersList)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
