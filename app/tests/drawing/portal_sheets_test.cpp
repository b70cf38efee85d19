// The portal elevations: which grid lines get one, the sheets and their scale, member texts and
// reinforcement, read from the preview; the DXF read back by ezdxf.
#include "drawing/portal_sheets.hpp"
#include "detailing/member_bars.hpp"
#include "drawing/layout_check.hpp"
#include "drawing/sheet_frame.hpp"
#include "project/library.hpp"

#include "ezdxf_reader.hpp"
#include "fixtures/drawing_fixture.hpp"
#include "sheet_prims.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>

using namespace tavik;
using namespace tavik::fixture;

namespace {

// One bay of 5 × 5 m, h m high: columns 0–3 at (0,0), (5,0), (0,5), (5,5), then the beams along
// y = 0, y = 5, x = 0 and x = 5.
Project one_bay(double h) {
    Project p = new_project();
    p.joints.clear(), p.frames.clear(), p.areas.clear(), p.sections.clear();
    p.sections.push_back(rect_section("K 400×400", 0, 400, 400));
    p.sections.push_back(rect_section("B 300×500", 0, 300, 500));
    for (double z : {0.0, h})
        for (double y : {0.0, 5.0})
            for (double x : {0.0, 5.0}) joint(p, x, y, z, z == 0.0);
    for (std::size_t k = 0; k < 4; ++k) frame(p, k, k + 4, 0);
    frame(p, 4, 5, 1), frame(p, 6, 7, 1), frame(p, 4, 6, 1), frame(p, 5, 7, 1);
    return p;
}

// A plane frame on the line y = 0 of `bays` bays of 5 m and `storeys` storeys of 3.5 m, each
// member with a section of its own ("K<n>", "B<n>"), so that each label names one member.
Project plane_frame(std::size_t bays, std::size_t storeys) {
    Project p = new_project();
    p.joints.clear(), p.frames.clear(), p.areas.clear(), p.sections.clear();
    for (std::size_t k = 0; k <= storeys; ++k)
        for (std::size_t i = 0; i <= bays; ++i) joint(p, 5.0 * double(i), 0, 3.5 * double(k), k == 0);
    const auto at = [&](std::size_t i, std::size_t k) { return k * (bays + 1) + i; };
    for (std::size_t k = 1; k <= storeys; ++k)
        for (std::size_t i = 0; i <= bays; ++i) {
            p.sections.push_back(rect_section("K" + std::to_string(p.frames.size()), 0, 400, 400));
            frame(p, at(i, k - 1), at(i, k), p.sections.size() - 1);
            if (i == bays) continue;
            p.sections.push_back(rect_section("B" + std::to_string(p.frames.size()), 0, 300, 500));
            frame(p, at(i, k), at(i + 1, k), p.sections.size() - 1);
        }
    return p;
}

std::vector<std::string> portal_titles(const DrawingSet& s) {
    std::vector<std::string> out;
    for (std::size_t k : sheets_titled(s, "POTONGAN PORTAL")) out.push_back(s.sheets[k].title.substr(5));
    return out;
}

}  // namespace

TEST(PortalElevations, ScaleAndElevationsPerSheet) {
    set_current_paper(Paper::A1);
    struct Case {
        std::size_t n;
        double b, hb;
        double scale;
        std::size_t per_sheet;
    };
    const Case cases[] = {
        // s1 = 50 (20000 > 700 · 25): r(50) = ⌊440·50/16000⌋ = 1, r(75) = 2; 3 sheets ≤ 5 / 1.5 → 1:75
        {5, 20000, 16000, 75, 2},
        // two elevations: 1 sheet at 1:75 against 2 at 1:50, 1 ≤ 2/1.5 → 1:75
        {2, 20000, 16000, 75, 2},
        // one elevation: one sheet either way, 1 > 1/1.5 → stays 1:50
        {1, 20000, 16000, 50, 1},
        // s1 = 150 (100000 > 700 · 100): no coarser scale; r = ⌊440·150/16000⌋ = 4, at most 3
        {5, 100000, 16000, 150, 3},
        // s1 = 75 (40000 > 35000): 100 considered, r(75) = ⌊440·75/30000⌋ = 1, r(100) = 1 → 1:75
        {3, 40000, 30000, 75, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.b);
        const PortalScale s = portal_scale(c.n, c.b, c.hb);
        EXPECT_EQ(s.scale, c.scale);
        EXPECT_EQ(s.per_sheet, c.per_sheet);
    }
}

TEST(PortalElevations, WhichLinesAndSheets) {
    // 2 m high: Hb = 7000, B = 14000, s1 = 50, r = ⌊440·50/7000⌋ = 3; four elevations on (1) and (2)
    const Project p = one_bay(2);
    const DrawingSet s = preview_of(p);
    EXPECT_EQ(portal_titles(s), (std::vector<std::string>{"POTONGAN PORTAL (1)", "POTONGAN PORTAL (2)"}));
    const auto sheets = sheets_titled(s, "POTONGAN PORTAL");
    const auto titles = texts_of(s, sheets[0], "S-TITLE");
    for (const char* t : {"POTONGAN AS A", "POTONGAN AS B", "POTONGAN AS 1"})
        EXPECT_NE(std::find(titles.begin(), titles.end(), t), titles.end()) << t;
    EXPECT_EQ(s.sheets[sheets[0]].scale, 50);
    // without design results: the section names, no reinforcement texts or zone marks
    const auto labels = texts_of(s, sheets[0], "S-LABEL");
    EXPECT_EQ(std::count(labels.begin(), labels.end(), "B 300×500 300x500"), 3);
    EXPECT_TRUE(prims_of(s, sheets[0], "R-TEXT", PrimKind::Text).empty());
    EXPECT_TRUE(prims_of(s, sheets[0], "R-STIRRUP", PrimKind::Line).empty());
    // two columns and a beam per elevation, a footing under each base joint
    EXPECT_EQ(prims_of(s, sheets[1], "S-COLUMN", PrimKind::Line).size(), 4u);
    EXPECT_EQ(prims_of(s, sheets[1], "S-FOUND", PrimKind::Line).size(), 8u);

    // without the line x = 5 (its columns and beam): three elevations, one sheet
    Project three = p;
    three.frames = {p.frames[0], p.frames[2], p.frames[4], p.frames[5], p.frames[6]};
    EXPECT_EQ(portal_titles(preview_of(three)), (std::vector<std::string>{"POTONGAN PORTAL"}));

    // a line with only a brace: its grid, levels and title, no members
    Project brace = p;
    brace.frames = {PFrame{}};
    brace.frames[0].i = 0, brace.frames[0].j = 5;  // (0, 0, 0) to (5, 0, 2)
    const DrawingSet b = preview_of(brace);
    const auto one = sheets_titled(b, "POTONGAN PORTAL");
    ASSERT_EQ(one.size(), 1u);
    const auto brace_titles = texts_of(b, one[0], "S-TITLE");
    EXPECT_EQ(std::count_if(brace_titles.begin(), brace_titles.end(),
                            [](const std::string& t) { return t.starts_with("POTONGAN AS"); }),
              1);
    EXPECT_EQ(brace_titles.back(), "POTONGAN AS A");
    EXPECT_EQ(prims_of(b, one[0], "S-GRID", PrimKind::Line).size(), 2u);
    EXPECT_TRUE(text_at(b, one[0], "+0.00 Lantai Dasar"));
    EXPECT_TRUE(text_at(b, one[0], "+2.00 Lantai 2"));
    EXPECT_TRUE(prims_of(b, one[0], "S-BEAM", PrimKind::Line).empty());
    EXPECT_TRUE(prims_of(b, one[0], "S-COLUMN", PrimKind::Line).empty());
    if (EzdxfReader reader; reader.available())
        for (const Project& q : {p, brace})
            EXPECT_EQ(reader.read(build_drawing_set(DrawingInput{q, nullptr, nullptr, {}}).dxf)["errors"], "0");

    // one level, or no frames: no portal sheet
    Project flat = p;
    for (PJoint& j : flat.joints) j.pos.z = 0;
    EXPECT_TRUE(portal_titles(preview_of(flat)).empty());
    Project bare = p;
    bare.frames.clear();
    EXPECT_TRUE(portal_titles(preview_of(bare)).empty());
}

TEST(PortalElevations, LevelsAndTheirHeights) {
    // the two-storey frame: six elevations at 1:75 (Hb 12000: r(50) = 1, r(75) = 2; 3 ≤ 6/1.5)
    const DrawnFrame f = two_by_two_frame();
    const DrawingSet s = preview_of(f.p);
    EXPECT_EQ(portal_titles(s),
              (std::vector<std::string>{"POTONGAN PORTAL (1)", "POTONGAN PORTAL (2)", "POTONGAN PORTAL (3)"}));
    const std::size_t k = sheets_titled(s, "POTONGAN PORTAL").front();
    std::vector<std::string> heights;
    for (const Prim* q : prims_of(s, k, "S-DIM", PrimKind::Text)) heights.push_back(q->text);
    // per elevation the two storeys and the overall height
    EXPECT_EQ(heights, (std::vector<std::string>{"3500", "3500", "7000", "3500", "3500", "7000"}));
    const auto marks = texts_of(s, k, "S-LEVEL");
    EXPECT_EQ(marks, (std::vector<std::string>{"+0.00 Lantai Dasar", "+3.50 Lantai 2", "+7.00 Lantai 3",
                                               "+0.00 Lantai Dasar", "+3.50 Lantai 2", "+7.00 Lantai 3"}));
    // the base of the upper elevation: y0 = (594 − 15) · 75 − 12000 + 2500; its footings hang 400 below
    const double y0 = 579 * 75.0 - 12000 + 2500;
    const auto found = prims_of(s, k, "S-FOUND", PrimKind::Line);
    ASSERT_FALSE(found.empty());
    EXPECT_DOUBLE_EQ(found[0]->y1, y0);
    EXPECT_DOUBLE_EQ(found[1]->y2, y0 - 400);
}

// The elevations print the bars of the member's type from the detailing record, not the
// member's own design: its own 8D16 with ties 1/150 stays off the sheet.
TEST(PortalElevations, ReinforcementTexts) {
    Project p = one_bay(3);
    std::swap(p.frames[4].i, p.frames[4].j);  // the beam on line A drawn from x = 5 to x = 0
    DesignResults d;
    BeamDesign bd;
    bd.frame = 4, bd.bar_d = 13, bd.stirrup_d = 8;
    d.beams = {bd};
    ColumnDesign cd;
    cd.frame = 0, cd.n_bars = 8, cd.bar_d = 16, cd.tie_d = 10, cd.so = 0, cd.tie_s = 150;
    d.columns = {cd};
    auto det = std::make_shared<Detailing>();
    BeamTypeBars b;
    b.mark = "B1", b.members = {4}, b.bar_d = 16, b.stirrup_d = 10;
    const auto zone = [](std::uint32_t top, std::uint32_t bottom, double s) {
        BeamZoneBars z;
        z.top.n = top, z.bottom.n = bottom, z.stirrup_s = s;
        return z;
    };
    b.zones = {zone(4, 2, 100), zone(2, 3, 150), zone(5, 2, 125)};  // support I, midspan, support J
    ColumnTypeBars c;
    c.mark = "K1", c.members = {0}, c.n_bars = 12, c.bar_d = 16, c.tie_d = 10, c.s_lo = 100, c.s_out = 150;
    det->beams = {b};
    det->columns = {c};
    det->marks.assign(p.frames.size(), "");
    det->marks[4] = "B1", det->marks[0] = "K1";
    d.detailing = det;
    const DrawingSet s = preview_of(p, &d);
    const auto sheets = sheets_titled(s, "POTONGAN PORTAL");
    ASSERT_FALSE(sheets.empty());
    std::vector<const Prim*> bars;
    for (const Prim* q : prims_of(s, sheets[0], "R-TEXT", PrimKind::Text))
        if (q->text.find(" D16") != std::string::npos) bars.push_back(q);
    ASSERT_EQ(bars.size(), 3u);
    std::sort(bars.begin(), bars.end(), [](const Prim* a, const Prim* b) { return a->x < b->x; });
    // end J lies left: its zone first. The support zones are 2h = 1000 from the faces of the
    // 400 mm columns (200 from the axes), as on the details and the schedule: the zone texts stand
    // at their middles, 200 + 500 from the axes, and the zone ticks at 200 + 1000
    EXPECT_EQ(bars[0]->text, "5/2 D16");
    EXPECT_EQ(bars[1]->text, "2/3 D16");
    EXPECT_EQ(bars[2]->text, "4/2 D16");
    EXPECT_NEAR(bars[1]->x - bars[0]->x, 2500.0 - 700.0, 1e-6);
    EXPECT_NEAR(bars[2]->x - bars[1]->x, 2500.0 - 700.0, 1e-6);
    const auto ticks = prims_of(s, sheets[0], "R-STIRRUP", PrimKind::Line);
    ASSERT_EQ(ticks.size(), 2u);
    EXPECT_NEAR(std::abs(ticks[1]->x1 - ticks[0]->x1), 5000.0 - 2 * 1200.0, 1e-6);
    EXPECT_TRUE(text_at(s, sheets[0], "D10-125"));
    EXPECT_TRUE(text_at(s, sheets[0], "12D16  D10-100/150"));
    EXPECT_TRUE(text_at(s, sheets[0], "K1"));
    EXPECT_TRUE(text_at(s, sheets[0], "B1 300x500"));
    EXPECT_EQ(prims_of(s, sheets[0], "R-STIRRUP", PrimKind::Line).size(), 2u);

    EzdxfReader reader;
    if (!reader.available()) GTEST_SKIP() << "python3-ezdxf is not installed";
    const DrawingSetResult r = build_drawing_set(DrawingInput{p, nullptr, &d, {}});
    auto out = reader.read(r.dxf, "print('levels', len(doc.modelspace().query('INSERT[name==\"TAVIK-LEVEL\"]')))\n");
    EXPECT_EQ(out["errors"], "0");
    EXPECT_EQ(out["levels"], std::to_string(4 * 2 + 1));  // two marks on each of four elevations, one on the level plan
}

// An elevation too tall and too wide for A3 at a readable scale is drawn in storey and bay pieces
// on further sheets: every member's label is on some portal sheet, each beam's on one only, every
// sheet is at 1:100 or finer, and no text lies over another.
TEST(PortalElevations, TallFrameSplitOnA3) {
    struct Case {
        std::size_t bays, storeys;
        std::uint8_t paper;
        std::size_t pieces_of_a;  // the pieces of the elevation on line A
    };
    const Case cases[] = {
        // 35 m + 5 m > 143 · 100: two storeys (7 m + 5 m ≤ 14.3 m) a piece, five pieces up;
        // 60 m / 100 + 80 > 279: bay ranges of at most 19.9 m, three bays each, four across
        {12, 10, 1, 20},
        // one bay, only the height splits
        {1, 10, 1, 5},
        // on A1 the whole elevation fits at 1:100 (40 m ≤ 440 · 100): one piece
        {1, 10, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bays) + " bays, paper " + std::to_string(c.paper));
        Project p = plane_frame(c.bays, c.storeys);
        p.info.paper = c.paper;
        const DrawingSet s = preview_of(p);
        const auto sheets = sheets_titled(s, "POTONGAN PORTAL");
        ASSERT_FALSE(sheets.empty());
        std::multiset<std::string> labels;
        std::size_t pieces = 0;
        for (std::size_t k : sheets) {
            EXPECT_LE(s.sheets[k].scale, 100.0);
            for (const std::string& t : texts_of(s, k, "S-LABEL")) labels.insert(t);
            for (const std::string& t : texts_of(s, k, "S-TITLE"))
                if (t == "POTONGAN AS A" || t.starts_with("POTONGAN AS A (")) ++pieces;
        }
        EXPECT_EQ(pieces, c.pieces_of_a);
        for (std::size_t f = 0; f < p.frames.size(); ++f) {
            const std::string& name = p.sections[p.frames[f].section].name;
            if (name[0] == 'B')
                EXPECT_EQ(labels.count(name + " 300x500"), 1u) << name;
            else
                EXPECT_GE(labels.count(name), 1u) << name;
        }
        const std::set<std::size_t> portal(sheets.begin(), sheets.end());
        for (const LayoutClash& x : check_sheet_layout(s, load_pdf_fonts()))
            EXPECT_FALSE(portal.count(x.sheet)) << s.sheets[x.sheet].title << ": " << s.prims[x.a].text;
    }
}
