// The stair sheet on two stair slabs, a 3 m flight along x and a 1.5 m landing along y, with a
// hand-made beam design record for the flight.
#include "drawing/stair_sheet.hpp"
#include "drawing/sheet_frame.hpp"

#include "fixtures/project_fixture.hpp"
#include "project/library.hpp"
#include "sheet_probe.hpp"

#include <gtest/gtest.h>

#include <array>

using namespace tavik;
using fixture::SheetRun;

namespace {

// Frames 0 (flight) and 1 (landing) on section 0, frame 2 a beam on section 1.
Project stair(const char* name = "Pelat tangga 1200×150", double width = 1200) {
    Project p = new_project();
    p.joints.clear(), p.frames.clear(), p.areas.clear(), p.sections.clear();
    // The name and the width are separate arguments: the rectangle takes only the width, so a
    // caller has to keep the two in step.
    p.sections = {fixture::rect_section(name, 0, width, 150), fixture::rect_section("B 300×500", 0, 300, 500)};
    const std::size_t a = fixture::joint(p, 0, 0, 0), b = fixture::joint(p, 3, 0, 1.5),
                      c = fixture::joint(p, 3, 1.5, 1.5);
    fixture::frame(p, a, b, 0);
    fixture::frame(p, b, c, 0);
    // The beam runs in plan between the same end joints as the two slabs, so only its section sets
    // it apart from them.
    fixture::frame(p, a, c, 1);
    return p;
}

BeamDesign flight(std::size_t frame, std::vector<std::uint32_t> bottom) {
    BeamDesign d;
    d.frame = frame, d.b = 1200, d.h = 150, d.bar_d = 13;
    // One zone per entry, in order. Only the bottom bar count is set; the other zone fields keep
    // their defaults.
    for (std::uint32_t n : bottom) {
        BeamZone z;
        z.n_bot = n;
        d.zones.push_back(z);
    }
    return d;
}

}  // namespace

TEST(StairSheet, MembersAndBarSpacing) {
    EXPECT_EQ(stair_members(stair()), (std::vector<std::size_t>{0, 1}));
    // A lower-case initial, a name one letter short and full capitals must each select nothing,
    // which pins the match as case-sensitive.
    for (const char* other : {"pelat tangga 1200×150", "Pelat tangg", "PELAT TANGGA 1200"})
        EXPECT_TRUE(stair_members(stair(other)).empty()) << other;
    struct Case {
        double b;
        std::uint32_t n;
        double spacing;
    };
    for (const Case& c : {Case{1200, 8, 150},    // ⌊150/25⌋·25
                          Case{1200, 20, 75},    // 60 → 50, raised to 75
                          Case{1200, 7, 150},    // 171.4 → 150
                          Case{1200, 1, 1200},   // a single zone: n = 1
                          Case{1200, 0, 1200}})  // no bottom bars counted: n raised to 1
        EXPECT_EQ(stair_bar_spacing(c.b, c.n), c.spacing) << c.n;
}

TEST(StairSheet, PlanHeadingAndBars) {
    const Project p = stair();
    DesignResults d;
    // The second of the three zones has to supply the count: 1200/8 gives the 150 expected below,
    // while the 4 bars of an end zone would give 300.
    d.beams = {flight(2, {3, 3, 3}), flight(0, {4, 8, 4})};  // the beam's record first: not a stair
    const SheetRun r(p, &d, draw_stair_sheet);
    EXPECT_EQ(r.b.doc.sheets.at(0).title, "S-01 DENAH DAN PENULANGAN TANGGA");
    EXPECT_EQ(r.scale(), 50);
    EXPECT_EQ(r.texts("S-TEXT"),
              (std::vector<std::string>{"PENULANGAN PELAT TANGGA",
                                        "Tebal pelat 150 mm; tulangan utama D13-150; tulangan bagi D10-200"}));
    const ent::Text* heading = r.text_starting("S-TEXT", "PENULANGAN");
    EXPECT_EQ(heading->x, 1250);  // 25·50
    EXPECT_EQ(heading->y, (594 - 15 - 5) * 50);
    EXPECT_EQ(heading->height, 200);
    // the plan's centre (1.5, 0.75) m at the drawing area's centre (21275, 16350)
    const auto slabs = r.all<ent::LwPolyline>("S-STAIR");
    ASSERT_EQ(slabs.size(), 2u);
    // The flight's axis starts at (21275 − 1500, 16350 − 750) = (19775, 15600) and runs 3000 along
    // x. Half the width, 600, goes to each side, and the corners run up the left side and back
    // down the right.
    EXPECT_EQ(slabs[0]->points, (std::vector<DrawPt>{{19775, 16200}, {22775, 16200}, {22775, 15000}, {19775, 15000}}));
    EXPECT_TRUE(slabs[0]->closed);
    // Same corner order for an axis along y at x = 22775: left is now the smaller x, 22775 − 600 =
    // 22175.
    EXPECT_EQ(slabs[1]->points, (std::vector<DrawPt>{{22175, 15600}, {22175, 17100}, {23375, 17100}, {23375, 15600}}));

    // This record belongs to the landing, so a record on either slab must yield the bar line.
    d.beams = {flight(1, {20})};  // a single zone: n = 1, spacing 1200
    EXPECT_TRUE(SheetRun(p, &d, draw_stair_sheet)
                    .has_text("S-TEXT", "Tebal pelat 150 mm; tulangan utama D13-1200; tulangan bagi D10-200"));
    d.beams = {flight(0, {4, 20, 4})};
    EXPECT_TRUE(SheetRun(p, &d, draw_stair_sheet)
                    .has_text("S-TEXT", "Tebal pelat 150 mm; tulangan utama D13-75; tulangan bagi D10-200"));
}

TEST(StairSheet, WithoutDesignAndNarrowSlabs) {
    const Project p = stair("Pelat tangga 30×150", 30);
    DesignResults d;
    // Only the beam has a record, so this design must give the same sheet as a null one: the
    // heading without a bar line.
    d.beams = {flight(2, {3, 3, 3})};
    // The element type is spelled out because nullptr and &d differ in type and a bare braced list
    // could not deduce one.
    for (const DesignResults* design : std::array<const DesignResults*, 2>{nullptr, &d}) {
        const SheetRun r(p, design, draw_stair_sheet);
        EXPECT_EQ(r.texts("S-TEXT"), (std::vector<std::string>{"PENULANGAN PELAT TANGGA"}));
        const auto slab = r.all<ent::LwPolyline>("S-STAIR").at(0);
        // Points 0 and 3 are the two corners at the flight's start, so their y difference is the
        // drawn width.
        EXPECT_EQ(slab->points[0][1] - slab->points[3][1], 50);  // 30 mm wide drawn 50
    }
}
