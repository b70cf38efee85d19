// The spread footing and pile cap details on a row of base joints, each with a 300 × 500 column
// above it, and hand-made foundation records.
#include "drawing/footing_sheets.hpp"
#include "drawing/plan_sheets.hpp"
#include "drawing/sheet_frame.hpp"

#include "analysis/build.hpp"
#include "checks/autofix.hpp"
#include "checks/design_run.hpp"
#include "checks/fixloop.hpp"
#include "design/combined.hpp"

#include "drawing/dxf.hpp"
#include "dxf_items.hpp"
#include "fixtures/drawing_fixture.hpp"
#include "fixtures/five_storey_frame.hpp"
#include "fixtures/hospital_wing.hpp"
#include "fixtures/project_fixture.hpp"
#include "fixtures/sample_fixture.hpp"
#include "project/library.hpp"
#include "sheet_prims.hpp"
#include "sheet_probe.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>

using namespace tavik;
using fixture::EzdxfReader;
using fixture::SheetRun;

namespace {

// n base joints 10 m apart, a column on each of the first `columns`.
Project base_row(std::size_t n, std::size_t columns, std::uint8_t paper = 0) {
    Project p = new_project();
    p.joints.clear(), p.frames.clear(), p.areas.clear(), p.sections.clear();
    p.sections.push_back(fixture::rect_section("K 300×500", 1, 300, 500));  // b 300, h 500, fc' 25 concrete
    for (std::size_t k = 0; k < n; ++k) fixture::joint(p, 10.0 * double(k), 0, 0, true);
    for (std::size_t k = 0; k < columns; ++k) fixture::frame(p, k, fixture::joint(p, 10.0 * double(k), 0, 3), 0);
    p.info.paper = paper;
    return p;
}

FoundationDesign footing(std::size_t joint, double B, double L, double h, double sp = 200, double bar = 16) {
    FoundationDesign f;
    f.joint = joint, f.b_mm = B, f.l_mm = L, f.h_mm = h, f.bar_d = bar, f.bar_s = sp;
    f.soil_depth = 0.9, f.z_top = -0.9, f.z_bottom = -0.9 - h / 1000;  // as the design sets them on a base at 0
    return f;
}

// A cap of extent B along x and L along y (stored as l_mm and b_mm) on the given piles.
FoundationDesign cap(std::size_t joint, double B, double L, std::vector<std::pair<double, double>> piles) {
    FoundationDesign f;
    f.joint = joint, f.pile = true;
    PileCapDesign c;
    c.l_mm = B, c.b_mm = L, c.h_mm = 600, c.qa = 450;
    c.bar_x_d = c.bar_y_d = 19, c.bar_x_s = 150, c.bar_y_s = 200;
    c.n_piles = std::uint32_t(piles.size());
    c.positions = std::move(piles);
    f.b_mm = c.b_mm, f.l_mm = c.l_mm, f.h_mm = c.h_mm, f.n_piles = c.n_piles;
    f.soil_depth = 0.9, f.z_top = -0.9, f.z_bottom = -1.5;
    f.pile_cap = std::move(c);
    return f;
}

const std::vector<std::pair<double, double>> k_square{{-600, -600}, {600, -600}, {600, 600}, {-600, 600}};

}  // namespace

// ---------------------------------------------------------------- spread footings

TEST(FootingSheet, BarSpacesAndHookLength) {
    struct Case {
        double span, sp;
        std::optional<std::size_t> n;
    };
    // the bars spread over the span at most sp apart: 3850 at 125 takes ⌈30.8⌉ = 31 spaces, 32
    // bars 124.2 mm apart (30 spaces would be 128.3); 2650 at 175 takes 16 spaces (165.6)
    for (const Case& c :
         {Case{450, 300, 2},  // ⌈1.5⌉ = 2
          Case{1850, 200, 10}, Case{3850, 125, 31}, Case{2650, 175, 16}, Case{1350, 150, 9}, Case{1850, 0, {}},
          Case{1850, -200, {}}, Case{1850, NAN, {}}, Case{1e9, 1e-3, {}}})  // 10¹² spaces: no drawable count
        EXPECT_EQ(footing_bar_spaces(c.span, c.sp), c.n) << c.span << " " << c.sp;
    EXPECT_NEAR(footing_hook_length(16, 420), 322.56, 1e-9);  // 16·0.24·420/5 = 322.56 > 8·16 = 128
    EXPECT_EQ(footing_hook_length(10, 240), 150);             // 115.2 and 80: raised to 150
    EXPECT_EQ(footing_hook_length(25, 100), 200);             // 120 < 8·25 = 200
}

TEST(FootingSheet, OneDrawingPerType) {
    const Project p = base_row(4, 4);
    DesignResults d;
    // 2000.4 is within 1 mm of 2000: one type; 2001.5 is not
    d.foundations = {footing(0, 2000, 2000, 500), footing(1, 2000.4, 2000, 500), footing(2, 2000, 2001.5, 500),
                     footing(3, 2000, 2000, 500)};
    // the columns on joints 0, 1 and 3 with D16; joint 2's without a design
    for (const std::size_t frame : {0, 1, 3}) {
        ColumnDesign col;
        col.frame = frame, col.bar_d = 16;
        d.columns.push_back(col);
    }
    const SheetRun r(p, &d, draw_footing_sheet);
    EXPECT_EQ(r.b.doc.sheets.at(0).title, "S-01 DETAIL PONDASI TELAPAK");
    EXPECT_EQ(r.scale(), 25);
    EXPECT_EQ(
        r.texts("R-TEXT"),
        (std::vector<std::string>{
            "P1 - DENAH", "EL. +/-0.00 dasar kolom (tumpuan)", "EL. -0.90 atas pondasi", "EL. -1.40 dasar pondasi",
            "EL. -1.45 bawah lantai kerja", "tanah urug 900", "P1: 2000x2000x500  D16-200 dua arah (bawah)",
            // db 16, fy 420, 25 MPa: ldh = max(322.56, 128) = 322.56 within 500 − 75 − 2·16 = 393
            "stek kolom 4D16 dengan kait 90 (12db) di atas tulangan bawah, ldh 323 <= 393 mm",
            "pedestal 500x300 tinggi 900: 4D16 (stek kolom), sengkang D10-100",
            "beton fc' 25 MPa, selimut 75 mm, lantai kerja 50 mm", "P2 - DENAH", "EL. +/-0.00 dasar kolom (tumpuan)",
            "EL. -0.90 atas pondasi", "EL. -1.40 dasar pondasi", "EL. -1.45 bawah lantai kerja", "tanah urug 900",
            "P2: 2000x2002x500  D16-200 dua arah (bawah)",
            "stek kolom 4D19 dengan kait 90 (12db) di atas tulangan bawah, ldh 383 <= 393 mm",  // d_column 19
            "pedestal 500x300 tinggi 900: 4D19 (stek kolom), sengkang D10-100",
            "beton fc' 25 MPa, selimut 75 mm, lantai kerja 50 mm"}));
    // P1's plan at x = 25·25 + 1800 = 2425, yc = (594 − 15)·25 − 2600 = 11875; P2 2000 + 2500 further
    const auto outlines = r.all<ent::LwPolyline>("R-CONC");
    ASSERT_GE(outlines.size(), 4u);
    EXPECT_EQ(outlines[0]->points, (std::vector<DrawPt>{{1425, 10875}, {3425, 10875}, {3425, 12875}, {1425, 12875}}));
    // the section of P1: mid-depth 11875 − 1000 − 500 − 1500 = 8875, bottom 8625, top 9125, pedestal cw = 300 wide
    EXPECT_EQ(outlines[1]->points,
              (std::vector<DrawPt>{{1425, 8625}, {3425, 8625}, {3425, 9125}, {2575, 9125}, {2575, 10025}}));
    EXPECT_FALSE(outlines[1]->closed);
    // pedestal in plan: the column's depth 500 along x, width 300 along y
    const auto column = r.all<ent::LwPolyline>("S-COLUMN");
    ASSERT_EQ(column.size(), 2u);
    EXPECT_EQ(column[0]->points.at(0), (DrawPt{2425 - 250, 11875 - 150}));
    EXPECT_EQ(column[0]->points.at(2), (DrawPt{2425 + 250, 11875 + 150}));
    // starter bars: xa = x − 150 + 40 + 16, hook 12·16 outwards at y1 + 2Ø = 8625 + 75 + 8 + 32
    const auto bars = r.all<ent::LwPolyline>("R-BAR");
    ASSERT_EQ(bars.size(), 4u);
    EXPECT_EQ(bars[0]->points, (std::vector<DrawPt>{{2331, 10025}, {2331, 8740}, {2139, 8740}}));
    EXPECT_EQ(bars[1]->points, (std::vector<DrawPt>{{2519, 10025}, {2519, 8740}, {2711, 8740}}));
    // five dimensions per type (the soil depth over the footing too) at scale 25, the measured value
    const auto dims = r.dimensions();
    ASSERT_EQ(dims.size(), 10u);
    for (const ent::Dimension* dim : dims) EXPECT_EQ(dim->style, "TAVIK-1-25");
}

TEST(FootingSheet, BarCountsAndPedestalWithoutColumn) {
    const Project p = base_row(1, 0);
    DesignResults d;
    d.foundations = {footing(0, 600, 700, 300, 300)};  // 450/300 and 550/300 both below 2: three bars each way
    const SheetRun r(p, &d, draw_footing_sheet);
    EXPECT_EQ(r.all<ent::Line>("R-BAR").size(), 3u + 3u + 1u);  // both ways in plan, the mat in section
    EXPECT_EQ(r.all<ent::Circle>("R-BAR").size(), 3u);
    const auto column = r.all<ent::LwPolyline>("S-COLUMN");
    ASSERT_EQ(column.size(), 1u);
    EXPECT_EQ(column[0]->points[2][0] - column[0]->points[0][0], 400);
    EXPECT_EQ(column[0]->points[2][1] - column[0]->points[0][1], 400);
    EXPECT_EQ(pedestal_size(base_row(1, 1), 0), (std::pair{500.0, 300.0}));
}

TEST(FootingSheet, RowEndsAtTheSheetEdgeAndA3) {
    // A1 at 1:25: the right limit is (841 − 15)·25 = 20650. A row's first detail is centred at
    // the first axis 2425 or at 625 + 500 + B/2, whichever is further right, and needs 2000 right
    // of its edge for its level marks: 19000 reaches 10625 + 9500 + 2000 = 22125 and fits no row
    // at 1:25; it takes a sheet of its own at 1:50 (right limit 41300, texts and spaces doubled:
    // centre max(1250 + 3600, 1250 + 1000 + 9500) = 11750, reaching 11750 + 9500 + 4000 = 25250).
    // 90000 fits no sheet up to 1:100 and is named in a note; the other footing is drawn at 1:25.
    const Project p = base_row(3, 3);
    DesignResults d;
    d.foundations = {footing(0, 19000, 2000, 500), footing(1, 2000, 2000, 500), footing(2, 90000, 2000, 500)};
    const SheetRun wide(p, &d, draw_footing_sheet);
    ASSERT_EQ(wide.b.doc.sheets.size(), 2u);
    EXPECT_EQ(wide.b.doc.sheets[0].scale, 25);
    EXPECT_EQ(wide.b.doc.sheets[1].scale, 50);
    EXPECT_EQ(wide.b.doc.sheets[1].title, "S-02 DETAIL PONDASI TELAPAK (2)");
    EXPECT_EQ(wide.texts("R-TEXT").size(), 20u);
    const ent::Text* big = wide.text_starting("R-TEXT", "P1 - DENAH");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->height, 180);  // 90 at 1:25
    EXPECT_EQ(big->x, wide.b.doc.sheets[1].x + 11750);
    EXPECT_TRUE(wide.text_starting("R-TEXT", "P2: 2000x2000x500"));
    EXPECT_TRUE(wide.has_text("S-TEXT", "Tidak digambar (lebih besar dari lembar pada 1:100): joint 3"));
    // 16000 fits, centred at 9125 (its left edge 1125, right of the frame); the next does not and
    // starts a new row at the first axis. The first row reaches down to 11875 − 1000 − 750 − 1500
    // − 1455 = 7170 (its lowest label); a second row, its plan label 1000 + 740 above its centre
    // and 400 clear, would centre at 5030 and reach into the title strip below 75·25 + 400 = 2275:
    // a second sheet
    d.foundations = {footing(0, 16000, 2000, 500), footing(1, 2000, 2000, 500)};
    const SheetRun two_rows(p, &d, draw_footing_sheet);
    EXPECT_EQ(two_rows.texts("R-TEXT").size(), 20u);
    ASSERT_EQ(two_rows.b.doc.sheets.size(), 2u);
    const auto outlines = two_rows.all<ent::LwPolyline>("R-CONC");
    ASSERT_GE(outlines.size(), 8u);
    EXPECT_EQ(outlines[4]->points[0][0], two_rows.b.doc.sheets[1].x + 2425 - 1000);
    EXPECT_EQ(outlines[4]->points[0][1], 11875 - 1000);

    const Project a3 = base_row(1, 1, 1);
    d.foundations = {footing(0, 2000, 2000, 500)};
    const SheetRun small(a3, &d, draw_footing_sheet);
    EXPECT_EQ(small.scale(), 75);  // 25·841/420 = 50.06: the next scale up
    const auto outline = small.all<ent::LwPolyline>("R-CONC").at(0);
    EXPECT_EQ(outline->points[1][0] - outline->points[0][0], 2000);  // model sizes unchanged
    EXPECT_EQ(outline->points[0][0], 25 * 75 + 1800 - 1000);
}

TEST(FootingSheet, ComesWithFoundationDesigns) {
    const Project p = base_row(2, 2);
    const auto steps = [&](const DesignResults* d) {
        return drawn_steps(start_drawing_build(DrawingInput{p, nullptr, d, {}}));
    };
    const auto has = [](const std::vector<int>& v, int step) { return std::find(v.begin(), v.end(), step) != v.end(); };
    DesignResults none;
    EXPECT_FALSE(has(steps(&none), 15));
    EXPECT_FALSE(has(steps(nullptr), 15));
    DesignResults caps;
    caps.foundations = {cap(0, 2400, 2400, k_square)};
    EXPECT_TRUE(has(steps(&caps), 15));  // the sheet, empty of footing types
    EXPECT_TRUE(has(steps(&caps), 16));
    const SheetRun r(p, &caps, draw_footing_sheet);
    EXPECT_TRUE(r.texts("R-TEXT").empty());
}

TEST(FootingSheet, ZeroSizeOrSpacingIsLeftOutWithANote) {
    const Project p = base_row(3, 3);
    DesignResults d;
    d.foundations = {footing(0, 0, 0, 0, 0), footing(1, 1500, 1500, 400, 0), footing(2, 1500, 1500, 400, 150)};
    const SheetRun r(p, &d, draw_footing_sheet);
    const auto labels = r.texts("R-TEXT");
    ASSERT_EQ(labels.size(), 10u);
    EXPECT_EQ(labels[6], "P1: 1500x1500x400  D16-150 dua arah (bawah)");
    EXPECT_EQ(r.texts("S-TEXT"),
              (std::vector<std::string>{"Tidak digambar (ukuran atau jarak tulangan belum ada): joint 1, 2"}));
}

namespace {

// The sheet holding a model x: sheets lie side by side along x.
std::size_t sheet_at(const CadDoc& doc, double x) {
    for (std::size_t k = 0; k < doc.sheets.size(); ++k)
        if (x >= doc.sheets[k].x && x < doc.sheets[k].x + doc.sheets[k].width) return k;
    return doc.sheets.size();
}

}  // namespace

TEST(FootingSheet, TypesContinueOnRowsAndSheetsOnEveryPaper) {
    EzdxfReader reader;
    if (!reader.available()) GTEST_SKIP() << "python3-ezdxf is not installed";
    struct Case {
        const char* name;
        std::uint8_t paper;
        double size, h;
        std::size_t sheets;
    };
    // nine types of one size, spacings 100 to 300 mm. 1200 × 1200 × 300 rows: A1 (1:25) five a row
    // (axes 2425 + 3700·k up to 17225), the second row (its levels, pedestal and concrete lines
    // below the section) on a second sheet; A2 (1:40) six, A3 (1:75) seven.
    // 2000 × 2000 × 500 on A1: four a row, and the second row would reach below the title strip:
    // one row a sheet, three sheets
    for (const Case& c : {Case{"A1", 0, 1200, 300, 2}, Case{"A2", 2, 1200, 300, 1}, Case{"A3", 1, 1200, 300, 1},
                          Case{"A1, large", 0, 2000, 500, 3}}) {
        SCOPED_TRACE(c.name);
        const Project p = base_row(9, 9, c.paper);
        DesignResults d;
        for (std::size_t k = 0; k < 9; ++k)
            d.foundations.push_back(footing(k, c.size, c.size, c.h, 100 + 25.0 * double(k)));
        const SheetRun r(p, &d, draw_footing_sheet);
        ASSERT_EQ(r.b.doc.sheets.size(), c.sheets);
        if (c.sheets > 1) {
            EXPECT_EQ(r.b.doc.sheets[1].title, "S-02 DETAIL PONDASI TELAPAK (2)");
        }
        const fixture::DxfRead dxf = fixture::read_dxf_items(reader, write_dxf_document(r.b.doc));
        EXPECT_EQ(dxf.out.at("errors"), "0");
        std::set<std::string> marks;
        for (const fixture::DxfItem* t : dxf.of("TEXT", "R-TEXT")) {
            if (!t->text.ends_with(" - DENAH")) continue;
            marks.insert(t->text.substr(0, t->text.size() - 8));
            // inside its sheet's frame: above the title strip, below the top edge
            const std::size_t k = sheet_at(r.b.doc, t->v[0]);
            ASSERT_LT(k, r.b.doc.sheets.size()) << t->text;
            EXPECT_LT(t->v[1], r.b.doc.sheets[k].height) << t->text;
        }
        EXPECT_EQ(marks, (std::set<std::string>{"P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9"}));
        // every section's lowest label clears the title strip
        for (const fixture::DxfItem* t : dxf.of("TEXT", "R-TEXT"))
            if (t->text.starts_with("stek kolom")) {
                EXPECT_GT(t->v[1], 75 * r.scale()) << t->text;
            }
    }
}

namespace {

// The marks of the foundation plan, each with its detail: the plan's labels and the details'
// titles of one drawing set, as its sheets draw them for the DXF and the PDF alike.
void expect_plan_marks_detailed(const Project& p, const DesignResults& d) {
    const DrawingSet s = fixture::preview_of(p, &d);
    const auto plan = fixture::sheets_titled(s, "DENAH PONDASI");
    ASSERT_EQ(plan.size(), 1u);
    std::set<std::string> on_plan, detailed;
    for (const std::string& t : fixture::texts_of(s, plan[0], "S-LABEL"))
        if (t.size() > 1 && t[0] == 'P' && (std::isdigit(static_cast<unsigned char>(t[1])) || t[1] == 'C'))
            on_plan.insert(t);
    for (const char* title : {"DETAIL PONDASI TELAPAK", "DETAIL PILE CAP"})
        for (const std::size_t k : fixture::sheets_titled(s, title))
            for (const std::string& t : fixture::texts_of(s, k, "R-TEXT"))
                if (const auto at = t.find(" - DENAH"); at != std::string::npos) {
                    EXPECT_TRUE(detailed.insert(t.substr(0, at)).second) << "two details of " << t;
                }
    EXPECT_FALSE(on_plan.empty());
    EXPECT_EQ(on_plan, detailed);
    EzdxfReader reader;
    if (reader.available()) {
        EXPECT_EQ(reader.read(build_drawing_set(DrawingInput{p, nullptr, &d, {}}).dxf)["errors"], "0");
    }
}

}  // namespace

TEST(FootingSheet, EveryPlanMarkHasItsDetail) {
    // same-size footings with D16-150 and D16-200 are two marks; a pile cap numbers on after them
    fixture::DrawnFrame f = fixture::two_by_two_frame();
    f.d.foundations = {footing(0, 1500, 1500, 400, 150), footing(1, 1500, 1500, 400, 200), cap(2, 2400, 2400, k_square),
                       footing(3, 1500, 1500, 400, 150)};
    {
        SCOPED_TRACE("two bar spacings and a cap");
        expect_plan_marks_detailed(f.p, f.d);
        const SheetRun caps(f.p, &f.d, draw_pile_cap_sheet);
        EXPECT_TRUE(caps.has_text("R-TEXT", "PC3 - DENAH (4 TIANG)"));
        const SheetRun spread(f.p, &f.d, draw_footing_sheet);
        EXPECT_TRUE(spread.text_starting("R-TEXT", "P2: 1500x1500x400  D16-200"));
    }
    const auto& sample = fixture::designed_sample();
    ASSERT_EQ(sample.error, "");
    SCOPED_TRACE("the sample building");
    expect_plan_marks_detailed(sample.p, sample.d);
}

// ---------------------------------------------------------------- pile caps

TEST(PileCapSheet, PilesInPlanAndSection) {
    Project p = base_row(2, 2);
    p.design.pile_d = 150, p.design.pile_len = 12;
    DesignResults d;
    d.foundations = {cap(0, 2400, 2400, k_square), footing(1, 1500, 1500, 400)};
    const SheetRun r(p, &d, draw_pile_cap_sheet);
    EXPECT_EQ(r.b.doc.sheets.at(0).title, "S-01 DETAIL PILE CAP DAN TIANG");
    // pile_d 150 is drawn and labelled as 200
    const auto circles = r.all<ent::Circle>("S-FOUND");
    ASSERT_EQ(circles.size(), 4u);
    const double x = 25 * 25 + 2000, yc = (594 - 15) * 25 - 2800;  // 2625, 11675
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(circles[k]->radius, 100);
        EXPECT_EQ(circles[k]->cx, x + k_square[k].first);
        EXPECT_EQ(circles[k]->cy, yc + k_square[k].second);
    }
    // two shafts in section at x ∓ 600, their break lines
    const auto shafts = r.all<ent::Line>("S-FOUND");
    ASSERT_EQ(shafts.size(), 4u);
    EXPECT_EQ(shafts[0]->x1, x - 600 - 100);
    EXPECT_EQ(shafts[3]->x1, x + 600 + 100);
    EXPECT_EQ(r.all<ent::Line>("S-DIM").size(), 2u);
    // bars: (2400 − 150)/150 = 15 spaces along y, ⌈2250/200⌉ = 12 along x (none wider than 200),
    // the mat in section
    EXPECT_EQ(r.all<ent::Line>("R-BAR").size(), 16u + 13u + 1u);
    EXPECT_EQ(r.texts("R-TEXT"),
              (std::vector<std::string>{
                  "PC1 - DENAH (4 TIANG)", "EL. +/-0.00 dasar kolom (tumpuan)", "EL. -0.90 atas pondasi",
                  "EL. -1.50 dasar pondasi", "EL. -1.55 bawah lantai kerja", "tanah urug 900",
                  "PC1: 2400x2400x600; bawah D19-150 (arah X) / D19-200 (arah Y)",
                  "tiang D200 L = 12.0 m masuk pile cap 100 mm; Qa = 450 kN/tiang",
                  // 4 dowels D19 of a column without a design; ldh = 0.24·420/√25·19 = 383 within
                  // 600 − 150 − 2·19 = 412
                  "stek kolom 4D19 dengan kait 90 (12db) di atas tulangan bawah, ldh 383 <= 412 mm",
                  "pedestal 500x300 tinggi 900: 4D19 (stek kolom), sengkang D10-100",
                  "beton fc' 25 MPa, selimut 75 mm (sisi), tulangan bawah 150 mm di atas dasar, lantai kerja 50 mm"}));
    EXPECT_TRUE(r.text_starting("S-TEXT", "Jarak tiang 3D, jarak tepi >= D."));
}

TEST(PileCapSheet, TypesAndShafts) {
    const Project p = base_row(4, 4);
    struct Case {
        std::vector<FoundationDesign> caps;
        std::size_t types, shaft_lines;
    };
    const std::vector<std::pair<double, double>> five{{-600, -600}, {600, -600}, {600, 600}, {-600, 600}, {0, 0}};
    for (const Case& c : {
             Case{{cap(0, 2400, 2400, k_square), cap(1, 2400, 2400, five)},
                  2,
                  2 * 2 + 3 * 2},  // 4 and 5 piles: two types
             Case{{cap(0, 2400, 2400, k_square), cap(1, 2400.6, 2400, k_square)}, 1, 2 * 2},  // one type
             Case{{cap(0, 2400, 2400, {{-600.4, 0}, {-600.0, 300}})}, 1, 2},                  // one shaft
             Case{{cap(0, 2400, 2400, {})}, 1, 0},                                            // no positions: no piles
         }) {
        DesignResults d;
        d.foundations = c.caps;
        if (c.caps.back().pile_cap->positions.empty()) d.foundations[0].pile_cap->n_piles = 4;
        const SheetRun r(p, &d, draw_pile_cap_sheet);
        std::size_t types = 0;
        for (const std::string& t : r.texts("R-TEXT")) types += t.find(" - DENAH (") != std::string::npos;
        EXPECT_EQ(types, c.types) << c.caps.size();
        EXPECT_EQ(r.all<ent::Line>("S-FOUND").size(), c.shaft_lines) << c.caps.size();
    }
}

TEST(PileCapSheet, CapWithoutCapacityIsLeftOutWithANote) {
    // a cap stored without pile capacity: no positions, zero sizes, spacings and count
    const Project p = base_row(2, 2);
    DesignResults d;
    FoundationDesign none;
    none.joint = 0, none.pile = true;
    none.pile_cap = PileCapDesign{};
    FoundationDesign spaced = cap(1, 2400, 2400, k_square);
    spaced.pile_cap->bar_y_s = 0;
    d.foundations = {none, spaced};
    const SheetRun r(p, &d, draw_pile_cap_sheet);
    EXPECT_TRUE(r.texts("R-TEXT").empty());
    EXPECT_TRUE(
        r.has_text("S-TEXT", "Tidak digambar (ukuran, jarak tulangan atau jumlah tiang belum ada): joint 1, 2"));
    EXPECT_TRUE(r.all<ent::Line>("R-BAR").empty());
}

// ---------------------------------------------------------------- whole buildings

namespace {

// A closed four-point outline read back as a plan: its centre, its first edge's direction and
// the half lengths of its two edges.
FootingPlan outline_plan(const std::vector<double>& v) {
    const double cx = (v[0] + v[2] + v[4] + v[6]) / 4, cy = (v[1] + v[3] + v[5] + v[7]) / 4;
    const double ex = v[2] - v[0], ey = v[3] - v[1], l = std::hypot(ex, ey);
    const double b = std::hypot(v[6] - v[0], v[7] - v[1]);
    return {cx, cy, ex / l, ey / l, l / 2, b / 2};
}

bool inside_frame(const Sheet& s, double x, double y) {
    return x >= s.x + 20 * s.scale - 1 && x <= s.x + s.width - 10 * s.scale + 1 && y >= 10 * s.scale - 1 &&
           y <= s.height - 10 * s.scale + 1;
}

// The foundation sheets of a designed building read back by ezdxf, as a contractor sets them
// out: every footing outline of the plan inside the frame and clear of every other unless the
// sheet marks it failing ("GAGAL" inside it); every detail gives the design's top and founding
// levels and the soil depth the design counted, and every combined footing has its own detail.
void expect_buildable_foundations(const Project& p, const DesignResults& d) {
    EzdxfReader reader;
    if (!reader.available()) GTEST_SKIP() << "python3-ezdxf is not installed";
    // 1. the plan
    const SheetRun plan(p, &d, draw_foundation_plan);
    ASSERT_EQ(plan.b.doc.sheets.size(), 1u);
    const Sheet& frame = plan.b.doc.sheets[0];
    const fixture::DxfRead read = fixture::read_dxf_items(reader, write_dxf_document(plan.b.doc));
    EXPECT_EQ(read.out.at("errors"), "0");
    std::vector<FootingPlan> outlines;
    for (const fixture::DxfItem* e : read.of("LWPOLYLINE", "S-FOUND")) {
        if (e->v.size() != 8) continue;
        for (std::size_t k = 0; k < 8; k += 2) EXPECT_TRUE(inside_frame(frame, e->v[k], e->v[k + 1]));
        outlines.push_back(outline_plan(e->v));
    }
    EXPECT_EQ(outlines.size(), d.combined_footings.size() + std::count_if(d.foundations.begin(), d.foundations.end(),
                                                                          [&](const FoundationDesign& f) {
                                                                              return !combined_footing_at(d, f.joint);
                                                                          }));
    const auto failing_inside = [&](const FootingPlan& o) {
        for (const fixture::DxfItem* t : read.texts("GAGAL"))
            if (plans_overlap(o, {t->v[0], t->v[1], 1, 0, 1, 1}, 0.0)) return true;
        return false;
    };
    for (std::size_t i = 0; i < outlines.size(); ++i)
        for (std::size_t j = i + 1; j < outlines.size(); ++j)
            if (plans_overlap(outlines[i], outlines[j])) {
                SCOPED_TRACE("outlines " + std::to_string(i) + " and " + std::to_string(j) + " overlap");
                EXPECT_TRUE(failing_inside(outlines[i]));
                EXPECT_TRUE(failing_inside(outlines[j]));
            }

    // 2. the details: the levels as designed, from the base joints and the soil depth
    const SheetRun details(p, &d, draw_footing_sheet);
    const FootingDetailing det = detail_footings(p, d);
    std::set<std::string> listed;
    for (const ent::Text* t : details.all<ent::Text>("S-TEXT")) listed.insert(t->text);
    for (const FootingType& t : det.types) {
        if (t.mark.empty() || t.pile_cap) continue;
        const FoundationDesign& f = d.foundations[t.first];
        SCOPED_TRACE(t.mark);
        const double z = p.joints[f.joint].pos.z;
        EXPECT_NEAR(f.z_top, z - f.soil_depth, 1e-9);
        EXPECT_NEAR(f.z_bottom, z - f.soil_depth - f.h_mm / 1000, 1e-9);
        // the weight the design counts, from the printed depth (pedestal in concrete)
        const auto [cd, cw] = pedestal_size(p, f.joint);
        const double a = f.b_mm * f.l_mm / 1e6, ped = cd * cw / 1e6, depth = z - f.z_top;
        EXPECT_NEAR(f.weight, a * f.h_mm / 1000 * 24 + (a - ped) * depth * 18 + ped * depth * 24, 1e-6 * f.weight);
        if (!details.has_text("R-TEXT", t.mark + " - DENAH")) {  // too large for the sheet: named in its note
            EXPECT_TRUE(std::any_of(listed.begin(), listed.end(),
                                    [](const std::string& s) { return s.starts_with("Tidak digambar"); }));
            continue;
        }
        EXPECT_TRUE(details.has_text("R-TEXT", "EL. " + level_text(f.z_top) + " atas pondasi"));
        EXPECT_TRUE(details.has_text("R-TEXT", "EL. " + level_text(f.z_bottom) + " dasar pondasi"));
        EXPECT_TRUE(details.has_text("R-TEXT", "tanah urug " + std::to_string(int(std::lround(1000 * f.soil_depth)))));
    }
    for (std::size_t k = 0; k < d.combined_footings.size(); ++k) {
        const CombinedFootingDesign& c = d.combined_footings[k];
        const std::string pg = "PG" + std::to_string(k + 1);
        SCOPED_TRACE(pg);
        if (!details.has_text("R-TEXT", pg + " - DENAH (PONDASI GABUNGAN)")) {
            ADD_FAILURE() << pg << " has no detail";
            continue;
        }
        EXPECT_TRUE(details.has_text("R-TEXT", pg + " - POTONGAN MEMANJANG"));
        EXPECT_TRUE(details.text_starting("R-TEXT", pg + ": "));
        EXPECT_TRUE(details.text_starting("R-TEXT", "atas memanjang D"));
        for (const std::size_t j : {c.joint_a, c.joint_b})
            EXPECT_TRUE(details.text_starting("R-TEXT", "joint " + std::to_string(j + 1) + ": stek kolom"));
        EXPECT_TRUE(details.has_text("R-TEXT", "EL. " + level_text(c.z_bottom) + " dasar pondasi"));
    }
    // every detail inside its sheet's frame
    const fixture::DxfRead sheets = fixture::read_dxf_items(reader, write_dxf_document(details.b.doc));
    EXPECT_EQ(sheets.out.at("errors"), "0");
    for (const fixture::DxfItem& e : sheets.items) {
        if (e.layer != "R-CONC" && e.layer != "R-BAR" && e.layer != "R-TEXT") continue;
        const std::size_t k = sheet_at(details.b.doc, e.v[0]);
        ASSERT_LT(k, details.b.doc.sheets.size()) << e.kind << " " << e.text;
        for (std::size_t i = 0; i + 1 < (e.kind == "LWPOLYLINE" ? e.v.size() : 2); i += 2)
            EXPECT_TRUE(inside_frame(details.b.doc.sheets[k], e.v[i], e.v[i + 1])) << e.kind << " " << e.text;
    }
}

}  // namespace

TEST(FoundationSheets, TheSampleCanBeSetOut) {
    const auto& sample = fixture::designed_sample();
    ASSERT_EQ(sample.error, "");
    expect_buildable_foundations(sample.p, sample.d);
}

// The five-storey frame after the footing fix, as the engineer issues it. The wall-end columns
// of the two end frames carry about 2400 kN of tension under 0.9D + E: their own footings lift
// and fail (tension piles). Given 6.4 m footings, each pair under one wall (6 m apart) overlaps
// and becomes a combined footing, PG1 and PG2, drawn with its own detail.
TEST(FoundationSheets, TheFiveStoreyFrameWithCombinedFootingsCanBeSetOut) {
    fixture::DesignedFrame f = fixture::five_storey_frame();
    ASSERT_EQ(f.error, "");
    for (int round = 0; round < 4 && fix_all_footings(f.p, &f.o, &f.d) > 0; ++round) f.d = run_design(f.p, f.o);
    {
        SCOPED_TRACE("as fixed");
        expect_buildable_foundations(f.p, f.d);
    }
    Foundation wall_end;
    wall_end.name = "F 6.4";
    wall_end.b_mm = wall_end.l_mm = 6400, wall_end.h_mm = 900, wall_end.qa = f.p.design.qa_default;
    wall_end.rebar_d = 19, wall_end.rebar_s = 150;
    f.p.foundations.push_back(wall_end);
    for (const auto& [x, y] : {std::pair{0.0, 6.0}, {0.0, 12.0}, {24.0, 6.0}, {24.0, 12.0}})
        if (const auto j = fixture::frame_joint_at(f.p, x, y, 0.0))
            f.p.joints[*j].foundation = f.p.foundations.size() - 1;
    f.d = run_design(f.p, f.o);
    ASSERT_EQ(f.d.combined_footings.size(), 2u);
    SCOPED_TRACE("with combined footings");
    expect_buildable_foundations(f.p, f.d);
}

// The hospital wing through the automatic fix, as the engineer issues it. The columns at the ends
// of the two wall cores carry large tension, so their footings lift, and the enlarged edge
// footings reach beyond the building line. Whatever the fix leaves overlapping fails "bertumpuk"
// with the raft-or-piles advice, never "perbesar"; every footing beyond the building line fails
// and the fix's summary counts it; every footing under tension is checked against lifting and
// gets its top bars.
TEST(FoundationSheets, TheHospitalWingCanBeSetOut) {
    fixture::DesignedFrame f = fixture::hospital_wing();
    ASSERT_EQ(f.error, "");
    std::optional<AnalysisOutput> analysis = f.o;
    std::optional<DesignResults> design = f.d;
    FixRuns run{f.p,
                analysis,
                design,
                [] {},
                [&] {
                    if (!analysis) {
                        auto o = run_analysis(f.p);
                        if (!o) return;
                        analysis = std::move(*o);
                    }
                    design = run_design(f.p, *analysis);
                },
                [](const Project& q, const AnalysisOutput& o) { return run_design(q, o); }};
    const std::vector<std::string> lines = auto_fix_failing(run);
    ASSERT_TRUE(design && analysis);
    const DesignResults& d = *design;
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    // 1. every overlap fails with the raft-or-piles advice, and the fix says what they need
    std::size_t overlapping = 0;
    const auto expect_overlap_failure = [&](const std::string& name, const std::string& note, double ratio,
                                            const std::string& remedy) {
        if (note.find("bertumpuk dengan") == std::string::npos) return;
        SCOPED_TRACE(name);
        ++overlapping;
        EXPECT_GE(ratio, 1.01);
        EXPECT_EQ(remedy, k_overlap_remedy);
        EXPECT_EQ(remedy.find("perbesar"), std::string::npos);
    };
    for (const FoundationDesign& r : d.foundations)
        if (!combined_footing_at(d, r.joint))
            expect_overlap_failure("joint " + std::to_string(r.joint + 1), r.note, r.ratio, r.remedy);
    for (const CombinedFootingDesign& c : d.combined_footings) expect_overlap_failure("PG", c.note, c.ratio, c.remedy);
    if (overlapping > 0) {
        EXPECT_TRUE(std::ranges::any_of(lines, [](const std::string& l) {
            return l.find(" saling bertumpuk") != std::string::npos && l.find("pelat rakit") != std::string::npos;
        })) << all;
    }
    // 2. the footings beyond the building line fail, and the fix's summary counts them
    std::size_t beyond = 0;
    for (const FoundationDesign& r : d.foundations)
        if (!combined_footing_at(d, r.joint) && r.note.find("melewati garis bangunan") != std::string::npos) {
            ++beyond;
            EXPECT_GE(r.ratio, 1.01) << r.note;
        }
    for (const CombinedFootingDesign& c : d.combined_footings)
        if (c.note.find("melewati garis bangunan") != std::string::npos) {
            ++beyond;
            EXPECT_GE(c.ratio, 1.01) << c.note;
        }
    EXPECT_GE(beyond, 1u);
    const std::string beyond_line = std::to_string(beyond) + " pondasi melewati garis bangunan (lebih dari 2.00 m";
    EXPECT_TRUE(std::ranges::any_of(lines, [&](const std::string& l) { return l.starts_with(beyond_line); })) << all;
    // 3. the footings under tension: 1.5·T against their weight and the soil's, and their top bars
    std::size_t tension = 0;
    for (const FoundationDesign& r : d.foundations) {
        if (!(r.t_uplift > 0.0) || combined_footing_at(d, r.joint) || r.pile) continue;
        SCOPED_TRACE("joint " + std::to_string(r.joint + 1));
        ++tension;
        EXPECT_NEAR(r.ratio_uplift, 1.5 * r.t_uplift / r.weight, 1e-9);
        EXPECT_GT(r.top_bar_d, 0.0);
        EXPECT_GT(r.top_bar_s, 0.0);
        if (r.ratio_uplift > 1.0) {
            EXPECT_GT(r.ratio, 1.0);
            EXPECT_NE(r.note.find("terangkat"), std::string::npos);
        }
    }
    EXPECT_GE(tension, 4u);
    for (const CombinedFootingDesign& c : d.combined_footings)
        if (c.t_uplift > 0.0) {
            EXPECT_NEAR(c.ratio_uplift, 1.5 * c.t_uplift / c.weight, 1e-9);
        }
    // 4. the sheets
    expect_buildable_foundations(f.p, d);
}
