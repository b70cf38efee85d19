// Headless frames of the left panel: the MODEL tab with the joint, element and area tables open
// on 20,000 joints, 30,000 members and 5,000 areas, and the LOADS tab on a large case. The
// tables lay out only the rows in view, so a frame should stay under 8 ms whatever the model holds.
#include "app/app.hpp"
#include "app/left_panel.hpp"
#include "base/text.hpp"
#include "gui/left_panel_ui.hpp"
#include "gui/panel_kit.hpp"
#include "project/types.hpp"

#include "fixtures/large_frame.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace tavik;

void BM_ModelTabWithTablesOpen(benchmark::State& state) {
    set_english(false);
    App app;
    app.doc.project = bench::large_frame(false, 5000);
    app.ws.views = start_views();
    const Project& p = app.doc.project;
    const std::string open[] = {counted_title(tr("Tabel joint", "Joint table"), p.joints.size()),
                                counted_title(tr("Tabel elemen", "Element table"), p.frames.size()),
                                counted_title(tr("Tabel area", "Area table"), p.areas.size())};
    headless_panel_frame(app, open, 400.0f, 1000.0f);  // the context made outside the timing
    for (auto _ : state) headless_panel_frame(app, open, 400.0f, 1000.0f);
    end_headless_frames();
}
BENCHMARK(BM_ModelTabWithTablesOpen)->Unit(benchmark::kMillisecond);

// The LOADS tab with every section open on one case of 10,000 joint, 10,000 member and 10,000
// area loads and 40 combinations: the load grids are clipped and the step marks are linear
// passes, so the frame should stay under 8 ms.
void BM_LoadsTabWithLargeCase(benchmark::State& state) {
    set_english(false);
    App app;
    app.doc.project = bench::large_frame(false, 5000);
    app.ws.views = start_views();
    app.ws.workflow_tab = WorkflowTab::Loads;
    Project& p = app.doc.project;
    p.cases.resize(3);
    p.cases[0].name = "DEAD";
    p.cases[1].name = "SDL";
    p.cases[2].name = "LIVE";
    PCase& c = p.cases[0];
    for (std::size_t k = 0; k < 10000; ++k) {
        c.joint_loads.push_back({k, {0.0, 0.0, -10.0, 0.0, 0.0, 0.0}});
        c.frame_loads.push_back({k, k % 2 ? FrameLoad(DistributedLoad{LoadDir::Gravity, 0.0, 0.0, 5.0, 5.0})
                                          : FrameLoad(PointLoad{LoadDir::Gravity, 1.0, 10.0})});
        c.area_loads.push_back({k % p.areas.size(), 2.5});
    }
    p.combos.clear();
    for (std::size_t k = 0; k < 40; ++k) {
        PCombo combo;
        combo.name = (k % 4 == 0 ? "E_X+" : "1.2D+1.6L ") + std::to_string(k);
        combo.purpose = ComboPurpose(k % 3);
        combo.kind = ComboType(k % 4);
        p.combos.push_back(combo);
    }
    const std::string active = " — DEAD";
    const std::string open[] = {counted_title(std::string(tr("Beban area", "Area loads")) + " (" +
                                                  format_quantity(QuantityKind::Pressure).second + ")" + active,
                                              c.area_loads.size()),
                                counted_title(tr("Kombinasi beban", "Load combinations"), p.combos.size())};
    headless_panel_frame(app, open, 400.0f, 1000.0f);  // the context made outside the timing
    for (auto _ : state) headless_panel_frame(app, open, 400.0f, 1000.0f);
    end_headless_frames();
}
BENCHMARK(BM_LoadsTabWithLargeCase)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
