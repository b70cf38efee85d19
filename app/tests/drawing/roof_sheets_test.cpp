// The roof plan and the typical truss detail of an enabled roof on a rectangle of ring beams,
// read from the preview; the DXF read back by ezdxf.
#include "drawing/roof_sheets.hpp"
#include "drawing/drawing_pdf.hpp"
#include "drawing/drawprev.hpp"
#include "drawing/dxf.hpp"
#include "drawing/sheet_frame.hpp"

#include "ezdxf_reader.hpp"
#include "fixtures/doc_readers.hpp"
#include "fixtures/project_fixture.hpp"
#include "project/library.hpp"
#include "sheet_prims.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tavik;
using namespace tavik::fixture;

namespace {

// Four columns 3 m high at the corners of a × b m and the ring beams along its edges, with a
// 30° roof of trusses `spacing` apart and a 0.6 m overhang.
Project roofed(double a, double b, std::size_t form, double spacing, std::uint8_t paper = 0) {
    Project p = new_project();
    p.joints.clear(), p.frames.clear(), p.areas.clear(), p.sections.clear();
    p.sections.push_back(rect_section("K 300×300", 0, 300, 300));
    p.sections.push_back(rect_section("RB 200×300", 0, 200, 300));
    for (double z : {0.0, 3.0})
        for (double y : {0.0, b})
            for (double x : {0.0, a}) joint(p, x, y, z, z == 0.0);
    for (std::size_t k = 0; k < 4; ++k) frame(p, k, k + 4, 0);
    frame(p, 4, 5, 1), frame(p, 6, 7, 1), frame(p, 4, 6, 1), frame(p, 5, 7, 1);
    RoofDef r;
    r.enabled = true, r.form = form, r.slope_deg = 30, r.spacing = spacing, r.overhang = 0.6;
    r.cover = 1, r.cover_q = 0.5, r.frame = 1, r.ceiling_q = 0.2;
    p.roof = r;
    p.info.paper = paper;
    return p;
}

std::size_t count(const std::vector<std::string>& v, std::string_view t) {
    return std::size_t(std::count(v.begin(), v.end(), t));
}

// The texts of the truss spacing dimensions: horizontal, below the trusses' "KK" labels.
std::vector<std::string> spacing_dims(const DrawingSet& s, std::size_t sheet) {
    double lowest = 1e300;
    for (const Prim* q : prims_of(s, sheet, "S-LABEL", PrimKind::Text))
        if (q->text == "KK") lowest = std::min(lowest, q->y);
    std::vector<std::string> out;
    for (const Prim* q : prims_of(s, sheet, "S-DIM", PrimKind::Text))
        if (q->rotation == 0 && q->y < lowest) out.push_back(q->text);
    return out;
}

struct RoofSheets {
    DrawingSet s;
    std::size_t plan = 0, detail = 0;
};

RoofSheets roof_sheets(const Project& p) {
    RoofSheets r{preview_of(p)};
    const auto plan = sheets_titled(r.s, "DENAH RENCANA ATAP");
    std::vector<std::size_t> detail = sheets_titled(r.s, "DETAIL KUDA-KUDA TIPIKAL DAN ANGKUR");
    // a detail with no room on the sheet goes on to its continuation, "... (2)"
    std::erase_if(detail, [&](std::size_t k) { return r.s.sheets[k].title.ends_with(" (2)"); });
    EXPECT_EQ(plan.size(), 1u);
    EXPECT_EQ(detail.size(), 1u);
    if (!plan.empty()) r.plan = plan[0];
    if (!detail.empty()) r.detail = detail[0];
    return r;
}

}  // namespace

TEST(RoofPlan, TrussesAndTheirSpacing) {
    struct Case {
        double spacing;
        std::size_t trusses;
        std::vector<std::string> dims;
    };
    // ridge along the 10 m side: trusses at x = 0 + k · 10 / ⌈10 / spacing⌉
    const Case cases[] = {{10, 2, {"10000"}}, {2.5, 5, {"2500", "2500", "2500", "2500", "10000"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spacing);
        const RoofSheets r = roof_sheets(roofed(10, 6, 0, c.spacing));
        EXPECT_EQ(count(texts_of(r.s, r.plan, "S-LABEL"), "KK"), c.trusses);
        EXPECT_EQ(spacing_dims(r.s, r.plan), c.dims);
        // 7 gable outline edges; four ring beams and the trusses, two and one lines each
        EXPECT_EQ(prims_of(r.s, r.plan, "S-SLAB", PrimKind::Line).size(), 7u);
        EXPECT_EQ(prims_of(r.s, r.plan, "S-BEAM-HIDDEN", PrimKind::Line).size(), 8 + c.trusses);
        EXPECT_TRUE(text_at(r.s, r.plan, "ATAP PELANA (GABLE)  KEMIRINGAN 30°"));
        EXPECT_TRUE(text_at(r.s, r.plan, "GENTENG BETON + RENG + USUK"));
    }
    const RoofSheets r = roof_sheets(roofed(10, 6, 0, 2.5));
    EXPECT_TRUE(text_at(r.s, r.plan,
                        "Rangka: Kayu (kuda-kuda + gording); jarak kuda-kuda 2.50 m; tritisan 0.60 m. KK = kuda-kuda "
                        "tipikal (lihat DETAIL KUDA-KUDA TIPIKAL)."));
    EXPECT_TRUE(text_at(r.s, r.detail, "REAKSI TUMPUAN KUDA-KUDA (kN, + ke bawah)"));
    EXPECT_TRUE(text_at(r.s, r.detail, "KUDA-KUDA TIPIKAL (KK) - KAYU: TIANG MAKELAR + SKOR"));
    EXPECT_TRUE(text_at(r.s, r.detail, "Tidak ada gaya angkat neto (0,9D + W >= 0)"));  // no wind
    EXPECT_TRUE(text_at(r.s, r.detail, "Balok ring 200x300; angkur tertanam min. 0,75 h"));
    EXPECT_EQ(count(texts_of(r.s, r.detail, "S-TEXT"), "0,9D+W"), 1u);
}

TEST(RoofPlan, HipMonoAndTheNameLists) {
    const RoofSheets hip = roof_sheets(roofed(10, 6, 1, 2.5));
    EXPECT_EQ(count(texts_of(hip.s, hip.plan, "S-LABEL"), "KK"), 0u);
    EXPECT_EQ(prims_of(hip.s, hip.plan, "S-DIM", PrimKind::Text).size(), 2u);   // the grid's two bays only
    EXPECT_EQ(prims_of(hip.s, hip.plan, "S-SLAB", PrimKind::Line).size(), 9u);  // eaves, ridge and four hips
    EXPECT_EQ(prims_of(hip.s, hip.plan, "S-BEAM-HIDDEN", PrimKind::Line).size(), 8u);
    EXPECT_TRUE(text_at(hip.s, hip.detail, "REAKSI TUMPUAN KUDA-KUDA (kN/m, + ke bawah)"));

    Project p = roofed(10, 6, 5, 2.5);
    p.roof->cover = 12;
    p.roof->frame = 2;
    const RoofSheets mono = roof_sheets(p);
    EXPECT_TRUE(text_at(mono.s, mono.plan, "ATAP SANDAR / SETENGAH KUDA-KUDA (MONO)  KEMIRINGAN 30°"));
    EXPECT_TRUE(text_at(mono.s, mono.plan, "LAINNYA (ISI MANUAL)"));
    EXPECT_EQ(prims_of(mono.s, mono.plan, "S-SLAB", PrimKind::Line).size(), 4u);
    EXPECT_TRUE(text_at(mono.s, mono.detail, "KUDA-KUDA TIPIKAL (KK) - SETENGAH KUDA-KUDA / ATAP SANDAR"));

    p.roof->form = 0;  // a steel-profile gable: a king-post truss of WF chords and angle webs
    const RoofSheets steel = roof_sheets(p);
    EXPECT_TRUE(text_at(steel.s, steel.detail, "KUDA-KUDA TIPIKAL (KK) - KAYU: TIANG MAKELAR + SKOR"));
    EXPECT_TRUE(
        text_at(steel.s, steel.detail,
                "Batang tepi: WF 150×75×5×7;  batang pengisi: L 50×50×5 (ukuran indikatif - final dari perhitungan "
                "kuda-kuda / pemasok)."));

    // no sheet for a disabled roof or none
    Project off = roofed(10, 6, 0, 2.5);
    off.roof->enabled = false;
    EXPECT_TRUE(sheets_titled(preview_of(off), "DENAH RENCANA ATAP").empty());
    off.roof.reset();
    EXPECT_TRUE(sheets_titled(preview_of(off), "DENAH RENCANA ATAP").empty());
}

TEST(RoofPlan, TypicalTrussScaleOnEachPaper) {
    // L fits 520 paper-mm on A1: 20 up to 10400, 25 to 13000, 50 to 26000, 75 to 39000, 100 to 52000
    struct Case {
        std::uint8_t paper;
        double length, height, scale;
    };
    const Case cases[] = {
        {0, 10400, 0, 20},
        {0, 10401, 0, 25},
        {0, 26000, 0, 50},
        {0, 39000, 0, 75},
        {0, 52000, 0, 100},
        {0, 52001, 0, 150},
        {0, 10000, 3000, 50},  // 3000 > 108.5 · 25: the height above the
                               // supports decides
        {0, 78000, 0, 150},
        {0, 78001, 0, 200},  // 520 · 150 = 78000: a longer truss goes on at 1:200
        {1, 39200, 0, 200},  // A3: 259.7 · 150 = 38954 < 39200 (a 36 m span with 0.6 m overhangs)
        {1, 23200, 0, 100},  // A3: 520 · 420 / 841 = 259.7 mm, 23200 / 259.7 = 89.3
        {2, 23200, 0, 75},   // A2: 367.3 mm, 23200 / 367.3 = 63.2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        set_current_paper(paper_of(c.paper));
        EXPECT_EQ(typical_truss_scale(c.length, c.height), c.scale);
    }
    set_current_paper(Paper::A1);
}

TEST(RoofPlan, TypicalTrussStaysOnA3) {
    // a 20 m span with 0.6 m overhangs: L = 23200, 1:50 on A1, where it takes 424 mm of paper; on
    // A3 (420 mm wide) it is drawn at 1:100
    const RoofSheets r = roof_sheets(roofed(24, 20, 0, 3.0, 1));
    const Sheet& sheet = r.s.sheets[r.detail];
    EXPECT_EQ(sheet.scale, 100);
    std::size_t drawn = 0;
    for (std::size_t i : r.s.sheet_prims[r.detail]) {
        const Prim& q = r.s.prims[i];
        if (q.kind != PrimKind::Line || (r.s.layers[q.layer] != "R-CONC" && r.s.layers[q.layer] != "S-BEAM")) continue;
        ++drawn;
        for (const DrawPt& v : {DrawPt{q.x1, q.y1}, DrawPt{q.x2, q.y2}}) {
            EXPECT_GE(v[0], sheet.x + 25 * sheet.scale);
            EXPECT_LE(v[0], sheet.x + sheet.width - 15 * sheet.scale);
            EXPECT_GE(v[1], 75 * sheet.scale);
            EXPECT_LE(v[1], sheet.height - 15 * sheet.scale);
        }
    }
    EXPECT_GT(drawn, 20u);  // the truss's members
    // on A3 the anchor detail and the reactions find no room beside the truss: they go on to the
    // continuation sheet, inside its frame
    const auto more = sheets_titled(r.s, "DETAIL KUDA-KUDA TIPIKAL DAN ANGKUR (2)");
    ASSERT_EQ(more.size(), 1u);
    const Sheet& next = r.s.sheets[more[0]];
    const Prim* table = text_from(r.s, more[0], "REAKSI TUMPUAN KUDA-KUDA");
    ASSERT_TRUE(table);
    EXPECT_TRUE(text_from(r.s, more[0], "DETAIL ANGKUR (SKALA 1:5)"));
    EXPECT_GE(table->x, next.x + 25 * next.scale);
    EXPECT_LE(table->x + 140 * next.scale, next.x + next.width - 15 * next.scale);

    // the set as PDF: its texts (×, –, °) read back
    TAVIK_NEED("/usr/bin/qpdf");
    const auto pdf = write_drawing_pdf(r.s, load_pdf_fonts());
    ASSERT_TRUE(pdf.ok()) << pdf.error();
    test::Scratch dir;
    const std::string file = dir.file("roof.pdf", *pdf);
    EXPECT_EQ(test::run("qpdf --check " + file + " >/dev/null 2>&1").status, 0);
    const auto text = test::run("pdftotext " + file + " - 2>&1");
    EXPECT_EQ(text.status, 0);
    EXPECT_NE(text.out.find("DETAIL ANGKUR (SKALA 1:5)"), std::string::npos);

    EzdxfReader reader;
    if (!reader.available()) GTEST_SKIP() << "python3-ezdxf is not installed";
    for (const Project& p : {roofed(24, 20, 0, 3.0, 1), roofed(10, 6, 1, 2.5)}) {
        const DrawingSetResult d = build_drawing_set(DrawingInput{p, nullptr, nullptr, {}});
        EXPECT_EQ(reader.read(d.dxf)["errors"], "0");
    }
}

namespace {

// The two roof sheets drawn from a framing record edited by hand.
RoofSheets sheets_of(const Project& p, const RoofResult& r) {
    DrawingBuild b = start_drawing_build(DrawingInput{p, nullptr, nullptr, {}});
    draw_roof_sheets(b, r);
    if (EzdxfReader reader; reader.available()) EXPECT_EQ(reader.read(write_dxf_document(b.doc))["errors"], "0");
    RoofSheets out{make_drawing_set(std::move(b.doc))};
    EXPECT_EQ(out.s.sheets.size(), 2u);
    out.plan = 0, out.detail = 1;
    return out;
}

}  // namespace

TEST(RoofPlan, OneTrussHasNoSpacingDimension) {
    const Project p = roofed(10, 6, 0, 10);
    RoofResult r = generate_roof(p, *p.roof);
    ASSERT_EQ(r.truss_count, 2u);
    r.truss_count = 1;
    const RoofSheets one = sheets_of(p, r);
    EXPECT_EQ(count(texts_of(one.s, one.plan, "S-LABEL"), "KK"), 1u);
    EXPECT_TRUE(spacing_dims(one.s, one.plan).empty());
    EXPECT_EQ(prims_of(one.s, one.plan, "S-DIM", PrimKind::Text).size(), 2u);  // the grid's two bays only
    r.span = 0;
    DrawingBuild none = start_drawing_build(DrawingInput{p, nullptr, nullptr, {}});
    draw_roof_sheets(none, r);
    EXPECT_TRUE(none.doc.sheets.empty());
}

TEST(RoofPlan, AnchorNotesAndReactionTable) {
    const Project p = roofed(10, 6, 0, 2.5);
    RoofResult r = generate_roof(p, *p.roof);
    RoofSupportRow row;
    row.x = 2.5, row.y = 6, row.dead = 3.456, row.live = 1.2, row.rain = 0.4;
    row.wx_vertical = -2.5, row.wy_vertical = -1.25, row.wx_horizontal = -1.234, row.wy_horizontal = 0.5;
    row.uplift = -0.3896;
    struct Case {
        std::size_t rows;
        std::vector<std::string> notes;  // compression, uplift, horizontal wind
        std::size_t printed;
        std::string more;
    };
    // on A1 the header is at yh = (594 − 115 − 7) s = 472 s; ⌊(472 − 95) / 4.5⌋ = 83 rows printed
    const Case cases[] = {
        {0,
         {"Reaksi tekan maks D + Lr/R = 0.00 kN", "Tidak ada gaya angkat neto (0,9D + W >= 0)",
          "Gaya horizontal angin maks = 0.00 kN"},
         0,
         ""},
        // 3.456 + max(1.2, 0.4) = 4.656; |−0.3896|; max(|−1.234|, |0.5|)
        {85,
         {"Reaksi tekan maks D + Lr/R = 4.66 kN", "Gaya angkat rencana 0,9D + W = 0.39 kN",
          "Gaya horizontal angin maks = 1.23 kN"},
         83,
         "... 2 tumpuan lain: lihat laporan bab 4.1a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        r.supports.assign(c.rows, row);
        const RoofSheets d = sheets_of(p, r);
        const auto notes = texts_of(d.s, d.detail, "R-TEXT");
        for (const std::string& n : c.notes) EXPECT_EQ(count(notes, n), 1u) << n;
        const double sc = d.s.sheets[d.detail].scale;
        ASSERT_TRUE(text_at(d.s, d.detail, "REAKSI TUMPUAN KUDA-KUDA (kN, + ke bawah)"));
        const Prim* head = text_at(d.s, d.detail, "0,9D+W");
        const Prim* first = text_at(d.s, d.detail, "x");
        ASSERT_TRUE(head && first);
        EXPECT_NEAR(head->x - first->x, 120 * sc, 1e-6);
        // the rows: the texts right of the table's left edge below its header
        std::vector<const Prim*> cells;
        for (const Prim* q : prims_of(d.s, d.detail, "S-TEXT", PrimKind::Text))
            if (q->y < head->y - 1e-6 && q->x >= first->x - 1e-6) cells.push_back(q);
        const std::size_t more = c.more.empty() ? 0 : 1;
        ASSERT_EQ(cells.size(), 7 * c.printed + more);
        if (c.printed > 0) {
            std::vector<std::string> row1;
            for (std::size_t k = 0; k < 7; ++k) row1.push_back(cells[k]->text);
            EXPECT_EQ(row1, (std::vector<std::string>{"2.50", "6.00", "3.46", "1.20", "0.40", "-2.50/-1.25", "-0.39"}));
            EXPECT_NEAR(head->y - cells[0]->y, 4.5 * sc, 1e-6);
            EXPECT_NEAR(cells[7 * c.printed - 1]->y - cells.back()->y, 5 * sc,
                        1e-6);  // the rest 5 s below the last row
            EXPECT_EQ(cells.back()->text, c.more);
        }
    }
}
