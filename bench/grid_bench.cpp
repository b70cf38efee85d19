// The grid editor's per-frame joint counts behind the delete buttons: n × n grid lines over
// n storeys (n³ joints), each axis sorted once and every row counted by binary search.
#include "app/app.hpp"
#include "app/grid_window.hpp"

#include <benchmark/benchmark.h>

namespace {

using namespace tavik;

void joints_on_every_row(benchmark::State& state) {
    const std::size_t n = std::size_t(state.range(0));
    App app;
    for (std::size_t k = 0; k < n; ++k) {
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < n; ++j) {
                PJoint pj;
                pj.pos = {6.0 * double(i), 5.0 * double(j), 4.0 * double(k)};
                app.doc.project.joints.push_back(pj);
            }
        app.win.grid.grid_x_rows.push_back({6.0 * double(k), "", 6.0 * double(k)});
        app.win.grid.grid_y_rows.push_back({5.0 * double(k), "", 5.0 * double(k)});
        app.win.grid.level_edit_rows.push_back({4.0 * double(k), "", 4.0 * double(k)});
    }
    for (auto _ : state) {
        std::size_t total = 0;
        for (int axis = 0; axis < 3; ++axis) {
            const std::vector<double> sorted = sorted_joint_coords(app.doc.project, axis);
            for (const auto& row : grid_rows(app.win.grid, axis)) total += joints_on_row(sorted, row);
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetComplexityN(std::int64_t(n * n * n));
}
BENCHMARK(joints_on_every_row)->RangeMultiplier(2)->Range(8, 64)->Complexity(benchmark::oNLogN);

}  // namespace

BENCHMARK_MAIN();
