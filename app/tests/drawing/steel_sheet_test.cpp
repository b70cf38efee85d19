// The steel connection sheet on a small steel frame: an I-beam, an I-column, a rectangular beam and
// box and pipe columns, with hand-made connection records.
#include "drawing/steel_sheet.hpp"
#include "drawing/sheet_frame.hpp"

#include "fixtures/project_fixture.hpp"
#include "project/library.hpp"
#include "sheet_probe.hpp"

#include <gtest/gtest.h>

using namespace tavik;
using fixture::SheetRun;

namespace {

FrameSection section(const char* name, Shape s) {
    FrameSection f;
    f.name = name, f.shape = s;
    return f;
}

// Frames 0 I-beam 400 × 200 × 8 × 13, 1 I-column 300 × 300 × 10 × 15, 2 rectangular beam,
// 3 box column 250 × 250 × 9, 4 pipe column D 300.
Project steel_frame(std::uint8_t paper = 0) {
    Project p = new_project();
    p.joints.clear(), p.frames.clear(), p.areas.clear(), p.sections.clear();
    p.sections = {section("WF 400", shape::IShape{400, 200, 8, 13}), section("H 300", shape::IShape{300, 300, 10, 15}),
                  section("B 300x500", shape::Rect{300, 500}), section("Box 250", shape::Box{250, 250, 9}),
                  section("Pipa 300", shape::Pipe{300, 10})};
    for (std::size_t k = 0; k < 5; ++k)
        fixture::frame(p, fixture::joint(p, 5.0 * double(k), 0, 0, true), fixture::joint(p, 5.0 * double(k), 0, 3), k);
    p.info.paper = paper;
    return p;
}

ShearTabConnection tab(std::size_t bolts, double d, double tp, double lp, std::size_t beam = 0) {
    ShearTabConnection t;
    t.beam = beam, t.bolts = bolts, t.bolt_d = d, t.plate_t = tp, t.plate_len = lp;
    t.pitch = 75, t.edge = 40, t.plate_w = 100, t.weld = 6;
    return t;
}

EndPlateConnection end_plate(bool stiffeners, double doubler = 0, double d = 20, std::size_t beam = 0) {
    EndPlateConnection e;
    e.beam = beam, e.column = 1, e.bolt_d = d, e.plate_b = 200, e.plate_t = 20, e.gauge = 100, e.pf = 50,
    e.ext_edge = 40;
    e.web_weld = 8, e.doubler_t = doubler, e.stiffeners = stiffeners;
    return e;
}

BasePlateDesign base(std::size_t anchors, std::size_t column = 1, double B = 400, double N = 500) {
    BasePlateDesign b;
    b.column = column, b.plate_b = B, b.plate_n = N, b.plate_t = 25, b.anchors = anchors, b.anchor_d = 20;
    b.anchor_embed = 300, b.weld = 8;
    return b;
}

std::vector<std::string> starting(const SheetRun& r, std::string_view start) {
    std::vector<std::string> out;
    for (const std::string& t : r.texts("R-TEXT"))
        if (t.starts_with(start)) out.push_back(t);
    return out;
}

}  // namespace

TEST(SteelSheet, ScaleOfThePackedDetails) {
    set_current_paper(Paper::A3);  // A3: usable 3890 × 2030 at 1:10
    struct Case {
        std::vector<DetailSpace> spaces;
        double scale;
    };
    for (const Case& c : {Case{{}, 10}, Case{{{1150, 950}}, 10}, Case{{{1150, 2030}}, 10}, Case{{{1150, 2031}}, 15},
                          Case{{{3891, 500}}, 15},                 // too wide for 1:10
                          Case{{{2000, 1000}, {2000, 1100}}, 15},  // two rows at 1:10: 2100 > 2030
                          Case{{{12000, 500}}, 30}}) {             // wider than 3890·25 = 9725
        EXPECT_EQ(steel_sheet_scale(c.spaces), c.scale) << c.spaces.size();
    }
    set_current_paper(Paper::A1);
    EXPECT_EQ(steel_sheet_scale({{8100, 5000}}), 10);  // A1 at 1:10: 8100 × 5000
    // through the builder: one small base plate on A3
    const Project a3 = steel_frame(1);
    DesignResults d;
    d.connections.base_plates = {base(4)};
    EXPECT_EQ(SheetRun(a3, &d, draw_steel_connection_sheet).scale(), 10);
}

TEST(SteelSheet, ShearConnectionsThreeDistinct) {
    Project p = steel_frame();
    p.design.bolt_grade = 1;
    DesignResults d;
    // groups A B A C B D: SG1 to SG3, the fourth group and the rectangular beam not drawn
    d.connections.shear_tabs = {tab(3, 20, 10, 230), tab(4, 20, 10, 305), tab(3, 20, 10, 230),  tab(3, 22, 10, 230),
                                tab(4, 20, 10, 305), tab(5, 20, 10, 380), tab(2, 16, 8, 150, 2)};
    const SheetRun r(p, &d, draw_steel_connection_sheet);
    EXPECT_EQ(r.b.doc.sheets.at(0).title, "S-01 DETAIL SAMBUNGAN BAJA DAN PELAT DASAR");
    EXPECT_EQ(starting(r, "SG"),
              (std::vector<std::string>{"SG1 - SAMBUNGAN GESER PELAT TUNGGAL", "SG2 - SAMBUNGAN GESER PELAT TUNGGAL",
                                        "SG3 - SAMBUNGAN GESER PELAT TUNGGAL"}));
    EXPECT_TRUE(r.has_text("R-TEXT", "3 baut A490 M20 jarak 75, tepi 40"));
    EXPECT_TRUE(r.has_text("R-TEXT", "3 baut A490 M22 jarak 75, tepi 40"));
    EXPECT_TRUE(r.has_text("R-TEXT", "pelat 100x230x10 BJ37, las sudut 6 mm dua sisi E70"));
    EXPECT_TRUE(r.text_starting("S-TEXT", "Baut A490 (SNI 1729 Bab J), lubang standar d+2 mm;"));
    // SG1 at 1:10: x = 25·10 + 200 = 450, axis 5640 − 250 − 200 = 5190; bolts from the plate top
    // 5190 + 115 less the edge 40, then every 75, at x + 100/2 + 5
    const auto bolts = r.all<ent::Circle>("R-BAR");
    ASSERT_EQ(bolts.size(), 3u + 4u + 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(bolts[i]->cx, 505);
        EXPECT_EQ(bolts[i]->cy, 5265 - 75.0 * double(i));
        EXPECT_EQ(bolts[i]->radius, 10);
    }
    const auto text = r.text_starting("R-TEXT", "SG1");
    EXPECT_EQ(text->x, 800);
    EXPECT_EQ(text->y, 5190 - 200 - 300);
    EXPECT_EQ(text->height, 30);  // 3·s
}

TEST(SteelSheet, EndPlatesAndTheirStiffenerLine) {
    const Project p = steel_frame();
    DesignResults d;
    // differing only in the continuity flag: two details; the repeat is skipped
    d.connections.end_plates = {end_plate(true), end_plate(false), end_plate(true, 12)};
    const SheetRun r(p, &d, draw_steel_connection_sheet);
    EXPECT_EQ(starting(r, "SM"),
              (std::vector<std::string>{"SM1 - PELAT UJUNG 4E (SNI 7972)", "SM2 - PELAT UJUNG 4E (SNI 7972)"}));
    EXPECT_TRUE(r.has_text("R-TEXT", "8 baut A325 M20 pratarik; g = 100, pf = 50"));
    EXPECT_TRUE(r.has_text("R-TEXT", "pelat 200x580x20; las sayap CJP, las badan 8 mm dua sisi"));  // 400 + 2·(50 + 40)
    // the sheet's two frames, the end plates and SM1's two continuity plates
    EXPECT_EQ(r.all<ent::LwPolyline>("S-FRAME").size(), 2u + 2u + 2u);
    EXPECT_EQ(r.all<ent::Line>("R-BAR").size(), 2u * 8u);  // four bolt rows and their ticks each

    struct Case {
        bool stiffeners;
        double doubler;
        const char* line;
    };
    for (const Case& c :
         {Case{true, 0, "pengaku kolom t >= 13 mm"}, Case{true, 12, "pengaku kolom t >= 13 mm; doubler 12 mm"},
          Case{false, 12, "doubler zona panel 12 mm"}, Case{false, 0, "tanpa pengaku kolom"}}) {
        d.connections.end_plates = {end_plate(c.stiffeners, c.doubler)};
        EXPECT_TRUE(SheetRun(p, &d, draw_steel_connection_sheet).has_text("R-TEXT", c.line)) << c.line;
    }
}

TEST(SteelSheet, BasePlateAnchorsAndColumns) {
    const Project p = steel_frame();
    // one plate at 1:10: C = (450 + 150 + 200, 5640 − 200 − 250) = (800, 5190); anchors 50 inside
    // the ends (x 650 and 950, y 4990 to 5390)
    struct Case {
        std::size_t na;
        std::vector<double> left, right;
    };
    for (const Case& c : {Case{4, {4990, 5390}, {4990, 5390}}, Case{6, {4990, 5190, 5390}, {4990, 5190, 5390}},
                          Case{5, {4990, 5190, 5390}, {4990, 5390}}, Case{1, {4990}, {}}, Case{0, {}, {}}}) {
        EXPECT_EQ(base_plate_anchor_sides(c.na), (std::pair{c.left.size(), c.right.size()})) << c.na;
        DesignResults d;
        d.connections.base_plates = {base(c.na)};
        const SheetRun r(p, &d, draw_steel_connection_sheet);
        std::vector<double> left, right;
        for (const ent::Circle* a : r.all<ent::Circle>("R-BAR")) {
            EXPECT_EQ(a->radius, 13);  // da/2 + 3
            EXPECT_TRUE(a->cx == 650 || a->cx == 950) << a->cx;
            (a->cx == 650 ? left : right).push_back(a->cy);
        }
        EXPECT_EQ(left, c.left) << c.na;
        EXPECT_EQ(right, c.right) << c.na;
    }
    DesignResults d;
    d.connections.base_plates = {base(4, 1), base(4, 3, 450), base(4, 4, 500), base(4, 2, 550), base(4, 1, 600)};
    const SheetRun r(p, &d, draw_steel_connection_sheet);
    // I-column three rectangles, box two, pipe a circle, the rectangular column none; a fifth plate not drawn
    EXPECT_EQ(r.all<ent::LwPolyline>("S-COLUMN").size(), 3u + 2u);
    EXPECT_EQ(r.all<ent::Circle>("S-COLUMN").size(), 1u);
    EXPECT_EQ(starting(r, "PD").size(), 4u);
    EXPECT_TRUE(r.has_text("R-TEXT", "PD1 - PELAT DASAR 400x500x25"));
    EXPECT_TRUE(r.has_text("R-TEXT", "4 angkur M20 hef 300; las 8 mm keliling"));
    EXPECT_TRUE(r.has_text("R-TEXT", "grout tanpa susut 25-50 mm"));
}

TEST(SteelSheet, NoQualifyingRecordGivesTheNoteAtOneToTen) {
    const Project p = steel_frame();
    DesignResults d;
    d.connections.shear_tabs = {tab(3, 20, 10, 230, 2), tab(0, 20, 10, 230)};  // a rectangular beam; no bolts
    d.connections.end_plates = {end_plate(true, 0, 20, 2)};
    d.connections.base_plates = {base(4, 1, 0)};  // zero plate width
    const SheetRun r(p, &d, draw_steel_connection_sheet);
    EXPECT_EQ(r.scale(), 10);
    EXPECT_TRUE(r.texts("R-TEXT").empty());
    EXPECT_EQ(r.texts("S-TEXT").size(), 1u);
    EXPECT_TRUE(r.text_starting("S-TEXT", "Baut A325 (SNI 1729 Bab J)"));
}
