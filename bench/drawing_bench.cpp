// A drawing document of 200,000 entities on 100 sheets (lines, texts, dimensions and inserts of a
// bubble block with two attributes, a quarter each): filling its preview and packing it by sheet
// must stay within 0.5 s, writing its DXF within 1 s; building the whole document is shown beside.
// The working-drawing set of the 20-storey 6 × 6-bay building with hand-made design records (a
// beam record per beam and a type per beam section, a column record per column in one type, a
// slab record per area, a footing or pile cap per base joint, many steel connection, coupling
// beam and boundary element records and a stair flight): the full build (DXF
// and preview) within 3 s, the preview alone within 1.5 s, its PDF within 1 s; a frame that finds
// the cached set current costs one pass over the footing records and a comparison.
#include "app/drawing_cache.hpp"
#include "drawing/cad.hpp"
#include "drawing/drawing_pdf.hpp"
#include "drawing/drawings.hpp"
#include "drawing/drawprev.hpp"
#include "drawing/dxf.hpp"
#include "drawing/layout_check.hpp"
#include "drawing/tall_building_set.hpp"
#include "project/types.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>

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
    for (int s = 0; s < k_sheets; ++s)
        doc.sheets.push_back({"S-" + std::to_string(s + 1), s * (k_sheet_w + 10000), k_sheet_w, k_sheet_h, 100});
    doc.sheet_scale = 100;
    const int per_sheet = k_entities / k_sheets;
    for (int k = 0; k < k_entities; ++k) {
        const double x0 = (k / per_sheet) * (k_sheet_w + 10000) + 1000 + (k % 400) * 200,
                     y = 1000 + (k % per_sheet) / 400 * 1000;
        switch (k % 4) {
            case 0:
                add_entity(doc, "S-BEAM", ent::Line{x0, y, x0 + 6000, y});
                break;
            case 1:
                add_entity(doc, "S-TEXT", ent::Text{"B1 300×600", x0, y + 100, 250, 0, TextAlign::Center});
                break;
            case 2:
                add_dimension(doc, x0, y, x0 + 6000, y, x0, y - 500, k % 8 == 2 ? 0 : 90, 100, 1, "");
                break;
            default:
                add_block_insert(doc, "S-BUBBLE", "TAVIK-BUBBLE", x0, y, 100, {{"GRID", "A"}, {"NOTE", "as 1"}});
                break;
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

// ---------------------------------------------------------------- the drawing set

const fixture::DesignedBuilding& bench_building() { return fixture::tall_building(); }

DrawingInput bench_input() { return {bench_building().p, nullptr, &bench_building().d, {}}; }

void BM_DrawingSetFull(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(build_drawing_set(bench_input()));
}
BENCHMARK(BM_DrawingSetFull)->Unit(benchmark::kMillisecond);

void BM_DrawingSetPreview(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(build_drawing_set(bench_input(), DrawingOutput::PreviewOnly));
}
BENCHMARK(BM_DrawingSetPreview)->Unit(benchmark::kMillisecond);

void BM_DrawingPdf(benchmark::State& state) {
    const DrawingSet set = build_drawing_set(bench_input(), DrawingOutput::PreviewOnly).preview;
    const PdfFonts fonts = load_pdf_fonts();
    for (auto _ : state) benchmark::DoNotOptimize(write_drawing_pdf(set, fonts));
}
BENCHMARK(BM_DrawingPdf)->Unit(benchmark::kMillisecond);

// The whole set on one paper (0 A1, 2 A2, 1 A3), placement passes included, and the layout
// check over it: a set with a text over a text, a text crossed by a frame line or a detail over
// a detail is an error of this run.
void BM_DrawingSetLayout(benchmark::State& state) {
    Project p = bench_building().p;
    p.info.paper = std::uint8_t(state.range(0));
    const DrawingInput in{p, nullptr, &bench_building().d, {}};
    DrawingSet set;
    for (auto _ : state) {
        set = build_drawing_set(in, DrawingOutput::PreviewOnly).preview;
        benchmark::DoNotOptimize(set);
    }
    const auto clashes = check_sheet_layout(set, load_pdf_fonts());
    state.counters["sheets"] = double(set.sheets.size());
    state.counters["clashes"] = double(clashes.size());
    if (clashes.empty()) return;
    // the first few, for whoever reads the run
    for (std::size_t k = 0; k < clashes.size() && k < 12; ++k) {
        const LayoutClash& c = clashes[k];
        if (c.kind == ClashKind::DetailOverDetail) {
            const DetailBox &p = set.details[c.a], &q = set.details[c.b];
            std::fprintf(stderr, "%s: detail %.0f,%.0f - %.0f,%.0f over %.0f,%.0f - %.0f,%.0f\n",
                         set.sheets[c.sheet].title.c_str(), p.x0 - set.sheets[c.sheet].x, p.y0,
                         p.x1 - set.sheets[c.sheet].x, p.y1, q.x0 - set.sheets[c.sheet].x, q.y0,
                         q.x1 - set.sheets[c.sheet].x, q.y1);
            continue;
        }
        const Prim &a = set.prims[c.a], &b = set.prims[c.b];
        std::fprintf(stderr, "%s: [%s] \"%s\" at %.0f,%.0f %s [%s] \"%s\" %.0f,%.0f\n",
                     set.sheets[c.sheet].title.c_str(), set.layers[a.layer].c_str(), a.text.c_str(), a.x, a.y,
                     c.kind == ClashKind::TextOverText ? "over" : "crossed by", set.layers[b.layer].c_str(),
                     b.text.c_str(), b.kind == PrimKind::Text ? b.x : b.x1, b.kind == PrimKind::Text ? b.y : b.y1);
    }
    state.SkipWithError((std::to_string(clashes.size()) + " layout clashes").c_str());
}
BENCHMARK(BM_DrawingSetLayout)->Arg(0)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DrawingCacheCurrent(benchmark::State& state) {
    App app;
    app.doc.project = bench_building().p;
    app.results.design = bench_building().d;
    cached_drawing_set(app);
    for (auto _ : state) {
        cached_drawing_set(app);
        benchmark::DoNotOptimize(app.drawing_set);
    }
}
BENCHMARK(BM_DrawingCacheCurrent)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
