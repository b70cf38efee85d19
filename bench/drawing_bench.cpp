// A drawing document of 200,000 entities on 100 sheets (lines, texts, dimensions and inserts of a
// bubble block with two attributes, a quarter each): filling its preview and packing it by sheet
// must stay within 0.5 s, writing its DXF within 1 s; building the whole document is shown beside.
// The working-drawing set of the 20-storey 6 × 6-bay building with hand-made design records (a
// beam record per beam and a type per beam section, a column record per column in one type, a
// slab record per area, a footing or pile cap per base joint, many steel connection, coupling
// beam and boundary element records and a stair flight): the full build (DXF
// and preview) within 3 s, the preview alone within 1.5 s, its PDF within 10 s; a frame that finds
// the cached set current costs one pass over the footing records and a comparison.
#include "app/drawing_cache.hpp"
#include "drawing/cad.hpp"
#include "drawing/drawing_pdf.hpp"
#include "drawing/drawings.hpp"
#include "drawing/layout_check.hpp"
#include "drawing/drawprev.hpp"
#include "drawing/dxf.hpp"
#include "fixtures/run_building.hpp"
#include "project/doc.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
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

// ---------------------------------------------------------------- the drawing set

struct Designed {
    Project p;
    DesignResults d;
};

// A steel beam and column and a stair flight on the first floor, with connection, coupling-beam,
// wall and stair records many times over, a few distinct of each kind.
void detail_records(Designed& r) {
    Project& p = r.p;
    const std::size_t s0 = p.sections.size();
    FrameSection wf, h, stair;
    wf.name = "WF 400", wf.shape = shape::IShape{400, 200, 8, 13};
    h.name = "H 300", h.shape = shape::IShape{300, 300, 10, 15};
    stair.name = "Pelat tangga 1200×150", stair.shape = shape::Rect{1200, 150};
    p.sections.insert(p.sections.end(), {wf, h, stair});
    const std::size_t n = 7;  // joints a row of the 6-bay building
    const auto add = [&](std::size_t a, std::size_t b, std::size_t sec) {
        p.frames.push_back(PFrame{});
        p.frames.back().i = a, p.frames.back().j = b, p.frames.back().section = sec;
        return p.frames.size() - 1;
    };
    const std::size_t beam = add(n * n, n * n + n + 1, s0), column = add(n * n + 1, n * n + n, s0 + 1);
    const std::size_t flight = add(0, n * n + 1, s0 + 2);
    ConnectionResults& c = r.d.connections;
    for (std::size_t k = 0; k < 600; ++k) {
        ShearTabConnection t;
        t.beam = beam, t.bolts = 2 + k % 4, t.bolt_d = 20, t.pitch = 75, t.edge = 40, t.plate_t = 10;
        t.plate_len = 80 + 75.0 * double(t.bolts), t.plate_w = 100, t.weld = 6;
        c.shear_tabs.push_back(t);
        EndPlateConnection e;
        e.beam = beam, e.column = column, e.bolt_d = 20 + 2.0 * double(k % 4), e.plate_b = 200, e.plate_t = 25;
        e.gauge = 100, e.pf = 50, e.ext_edge = 40, e.web_weld = 8, e.stiffeners = k % 2;
        c.end_plates.push_back(e);
        BasePlateDesign b;
        b.column = column, b.plate_b = 400 + 50.0 * double(k % 5), b.plate_n = 500, b.plate_t = 25, b.anchors = 4 + k % 3;
        b.anchor_d = 20, b.anchor_embed = 300, b.weld = 8;
        c.base_plates.push_back(b);
        CouplingBeamDesign cb;
        cb.label = "balok " + std::to_string(k + 1), cb.ln = 1000 + 100.0 * double(k % 8), cb.h = 800, cb.bw = 300;
        cb.fc = 30, cb.alpha = 25, cb.diagonal = k % 2, cb.diagonal_bar = 22, cb.diagonal_count = 6;
        cb.as_required = 900, cb.tie_bar = 10, cb.spacing = 100;
        r.d.coupling_beams.push_back(cb);
        WallDesign w;
        w.area = k % p.areas.size(), w.lw = 3000 + 500.0 * double(k % 10), w.tw = 300, w.d_vert = 16;
        BoundaryElement be;
        be.required = true, be.length = 600, be.height = 3000, be.hoop_d = 10, be.hoop_s = 100, be.legs_across = 4;
        be.legs_along = 3, be.method = "tegangan";
        w.boundary = be;
        r.d.walls.push_back(w);
    }
    BeamDesign slab;
    slab.frame = flight, slab.section = s0 + 2, slab.b = 1200, slab.h = 150, slab.bar_d = 13;
    slab.zones = {{"Tumpuan I"}, {"Lapangan"}, {"Tumpuan J"}};
    slab.zones[1].n_bot = 8;
    r.d.beams.push_back(slab);
}

const Designed& bench_building() {
    static const Designed b = [] {
        Designed r{fixture::run_building(20, 6, 2.0), {}};
        // a beam type per beam section and one column type, so that the member sheets are drawn
        ColumnType columns;
        columns.name = "K1", columns.bar_dia = 22, columns.tie_dia = 10, columns.spacing_in_lo = 100;
        columns.spacing_outside_lo = 150, columns.lo = 600, columns.bar_count = 12;
        for (std::size_t k = 0; k < r.p.frames.size(); ++k) {
            if (is_vertical(r.p, k).first) {
                ColumnDesign cd;
                cd.frame = k, cd.section = r.p.frames[k].section, cd.b = cd.h = 600, cd.bar_d = 22, cd.tie_d = 10;
                cd.tie_s = 150, cd.n_bars = 12, cd.legs_u = cd.legs_v = 3;
                r.d.columns.push_back(cd);
                if (columns.members.empty()) columns.governing = k;
                columns.members.push_back(k);
                continue;
            }
            BeamDesign bd;
            bd.frame = k, bd.section = r.p.frames[k].section, bd.b = 300, bd.h = 600, bd.bar_d = 19, bd.stirrup_d = 10;
            bd.ratio = 0.7;
            bd.zones = {{"Tumpuan I"}, {"Lapangan"}, {"Tumpuan J"}};
            r.d.beams.push_back(bd);
            const auto type = std::find_if(r.d.types.beams.begin(), r.d.types.beams.end(),
                                           [&](const BeamType& t) { return t.section == bd.section; });
            if (type != r.d.types.beams.end()) {
                type->members.push_back(k);
                continue;
            }
            BeamType t;
            t.name = "B" + std::to_string(r.d.types.beams.size() + 1), t.members = {k}, t.section = bd.section;
            t.governing = k, t.bar_dia = 19, t.stirrup_dia = 10;
            t.zones = {{"Tumpuan I", 100, 4, 2}, {"Lapangan", 150, 2, 3}, {"Tumpuan J", 100, 4, 2}};
            r.d.types.beams.push_back(t);
        }
        if (!columns.members.empty()) r.d.types.columns.push_back(columns);
        for (std::size_t a = 0; a < r.p.areas.size(); ++a) {
            SlabDesign sd;
            sd.area = a, sd.lx = 6, sd.ly = 6, sd.h_mm = 150, sd.bar_x_d = sd.bar_y_d = 10, sd.bar_x_s = sd.bar_y_s = 200;
            r.d.slabs.push_back(sd);
        }
        // a footing per base joint, every other one a four-pile cap
        for (std::size_t j = 0; j < r.p.joints.size(); ++j) {
            if (!r.p.joints[j].restraint[2]) continue;
            FoundationDesign fd;
            fd.joint = j, fd.b_mm = 2400, fd.l_mm = 2400, fd.h_mm = 600, fd.bar_d = 16, fd.bar_s = 150, fd.qa = 150;
            if (j % 2) {
                PileCapDesign cap;
                cap.positions = {{-600, -600}, {600, -600}, {600, 600}, {-600, 600}};
                cap.n_piles = 4, cap.l_mm = cap.b_mm = 2400, cap.h_mm = 700, cap.qa = 450;
                cap.bar_x_d = cap.bar_y_d = 19, cap.bar_x_s = cap.bar_y_s = 150;
                fd.pile = true, fd.pile_cap = cap;
            }
            r.d.foundations.push_back(fd);
        }
        detail_records(r);
        r.d.ratios.assign(r.p.frames.size(), 0.7);
        return r;
    }();
    return b;
}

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
            std::fprintf(stderr, "%s: detail %.0f,%.0f - %.0f,%.0f over %.0f,%.0f - %.0f,%.0f\n", set.sheets[c.sheet].title.c_str(),
                         p.x0 - set.sheets[c.sheet].x, p.y0, p.x1 - set.sheets[c.sheet].x, p.y1, q.x0 - set.sheets[c.sheet].x, q.y0,
                         q.x1 - set.sheets[c.sheet].x, q.y1);
            continue;
        }
        const Prim &a = set.prims[c.a], &b = set.prims[c.b];
        std::fprintf(stderr, "%s: [%s] \"%s\" at %.0f,%.0f %s [%s] \"%s\" %.0f,%.0f\n", set.sheets[c.sheet].title.c_str(),
                     set.layers[a.layer].c_str(), a.text.c_str(), a.x, a.y, c.kind == ClashKind::TextOverText ? "over" : "crossed by",
                     set.layers[b.layer].c_str(), b.text.c_str(), b.kind == PrimKind::Text ? b.x : b.x1,
                     b.kind == PrimKind::Text ? b.y : b.y1);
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
