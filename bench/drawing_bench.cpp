// A drawing document of 200,000 entities on 100 sheets (lines, texts, dimensions and inserts of a
// bubble block with two attributes, a quarter each): filling its preview and packing it by sheet
// must stay within 0.5 s, writing its DXF within 1 s; building the whole document is shown beside.
#include "drawing/cad.hpp"
#include "drawing/drawprev.hpp"
#include "drawing/dxf.hpp"

#include <benchmark/benchmark.h>

namespace {

using namespace tavik;

constexpr int k_entities = 200000, k_sheets = 100;
constexpr double k_sheet_w = 84100, k_sheet_h = 59400;

CadDoc large_document() {
    CadDoc doc;
    BlockDef bubble{"TAVIK-BUBBLE", {}, false};
    block_add_entity(bubble.entities, ent::Circle{0, 0, 5});
    block_add_entity(bubble.entities, ent::AttDef{"GRID", "", 0, 0, 4, TextAlign::MiddleCenter});
    block_add_entity(bubble.entities, ent::AttDef{"NOTE", "", 0, -8, 2, TextAlign::Left});
    add_block(doc, bubble);
    for (int s = 0; s < k_sheets; ++s) doc.sheets.push_back({"S-" + std::to_string(s + 1), s * (k_sheet_w + 10000), k_sheet_w, k_sheet_h, 100});
    doc.sheet_scale = 100;
    const int per_sheet = k_entities / k_sheets;
    for (int k = 0; k < k_entities; ++k) {
        const double x0 = (k / per_sheet) * (k_sheet_w + 10000) + 1000 + (k % 400) * 200, y = 1000 + (k % per_sheet) / 400 * 1000;
        switch (k % 4) {
            case 0: add_entity(doc, "S-BEAM", ent::Line{x0, y, x0 + 6000, y}); break;
            case 1: add_entity(doc, "S-TEXT", ent::Text{"B1 300×600", x0, y + 100, 250, 0, TextAlign::Center}); break;
            case 2: add_dimension(doc, x0, y, x0 + 6000, y, x0, y - 500, k % 8 == 2 ? 0 : 90, 100, 1, ""); break;
            default: add_block_insert(doc, "S-BUBBLE", "TAVIK-BUBBLE", x0, y, 100, {{"GRID", "A"}, {"NOTE", "as 1"}}); break;
        }
    }
    return doc;
}

// Every entity's preview (blocks and dimensions expanded) and the packing by sheet.
void BM_FillPreview(benchmark::State& state) {
    const CadDoc built = large_document();
    for (auto _ : state) {
        state.PauseTiming();
        CadDoc doc;
        for (const BlockDef& b : built.blocks) add_block(doc, b);
        doc.sheets = built.sheets;
        state.ResumeTiming();
        for (const CadEntity& e : built.entities) add_to_preview(doc, e.layer, e.entity, PointTransform{}, 1.0);
        benchmark::DoNotOptimize(make_drawing_set(std::move(doc)));
    }
}
BENCHMARK(BM_FillPreview)->Unit(benchmark::kMillisecond);

// The document itself: its entities with their preview, the dimension blocks and styles.
void BM_BuildDocument(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(large_document());
}
BENCHMARK(BM_BuildDocument)->Unit(benchmark::kMillisecond);

void BM_WriteDxf(benchmark::State& state) {
    const CadDoc doc = large_document();
    for (auto _ : state) benchmark::DoNotOptimize(write_dxf_document(doc));
}
BENCHMARK(BM_WriteDxf)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
