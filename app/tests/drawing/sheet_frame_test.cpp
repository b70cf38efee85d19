// The sheet frame, the scale rules, the layer pens and the drawing helpers, on small documents.
#include "drawing/sheet_frame.hpp"
#include "drawing/draw_helpers.hpp"
#include "drawing/drawings.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

using namespace tavik;

namespace {

// The paper is one shared setting that the sheet, title and scale functions read, so a test holds
// this guard while it draws. Its end sets A1 again, not the paper from before: two guards may not
// overlap, and tests without a guard count on A1.
struct PaperGuard {
    explicit PaperGuard(std::uint8_t paper) { set_current_paper(paper_of(paper)); }
    ~PaperGuard() { set_current_paper(Paper::A1); }
};

// The document keeps a pointer to the project, so the project must outlive it and a later change
// to p is seen by what is drawn afterwards.
CadDoc doc_of(const Project& p) {
    CadDoc doc;
    doc.project = &p;
    define_symbol_blocks(doc);
    return doc;
}

// The attribute values of the index-th title-block insert.
std::map<std::string, std::string> title_values(const CadDoc& doc, std::size_t index = 0) {
    std::map<std::string, std::string> out;
    // Counts title-block inserts alone: the && chain reaches seen++ only after the block name has
    // matched. An index past the last insert gives an empty map.
    std::size_t seen = 0;
    for (const CadEntity& e : doc.entities)
        if (const auto* ins = std::get_if<ent::Insert>(&e.entity);
            ins && ins->block == "TAVIK-TITLE" && seen++ == index)
            for (const Attrib& a : ins->attribs) out[a.tag] = a.value;
    return out;
}

// Returned in drawing order as pointers into the document, so the document must outlive them.
std::vector<const ent::Text*> texts_on(const CadDoc& doc, std::string_view layer) {
    std::vector<const ent::Text*> out;
    for (const CadEntity& e : doc.entities)
        if (const auto* t = std::get_if<ent::Text>(&e.entity); t && e.layer == layer) out.push_back(t);
    return out;
}

}  // namespace

TEST(SheetFrame, SheetsStandSideBySideWithTheirGap) {
    PaperGuard a1(0);
    Project p;
    CadDoc doc = doc_of(p);
    // The calls run in sheet order, as each sheet starts where the one before ends. The gap comes
    // from the sheet on its left: the second is itself unscaled but stands 100·100 = 10000 off the
    // first.
    EXPECT_EQ(draw_title_block(doc, "DENAH", 100).first, 0.0);
    EXPECT_EQ(draw_title_block(doc, "TABEL", 1).first, 94100.0);                // 841·100 + 100·100
    EXPECT_EQ(draw_title_block(doc, "DETAIL", 1).first, 94100.0 + 841 + 2000);  // an unscaled sheet: 2000, not 100
    ASSERT_EQ(doc.sheets.size(), 3u);
    EXPECT_EQ(doc.sheets[0].width, 84100.0);
    EXPECT_EQ(doc.sheets[0].height, 59400.0);
    EXPECT_EQ(doc.sheets[1].title, "S-02 TABEL");
    ASSERT_EQ(doc.layouts.size(), 3u);
    // std::get throws unless the layout's second entity is the viewport. It looks at the middle of
    // its own sheet in model space, and at scale 1 its height is the full 594 of the paper.
    const auto& vp = std::get<ent::Viewport>(doc.layouts[1].entities[1].entity);
    EXPECT_EQ(vp.id, 2u);
    EXPECT_EQ(vp.view_cx, 94100.0 + 841.0 / 2);
    EXPECT_EQ(vp.view_height, 594.0);
}

TEST(SheetFrame, ScaleValueAndScaleLine) {
    struct Case {
        double s;
        const char* skala;
        const char* line;
    };
    // 1 and below count as no scale, in the title block and in the line under the drawing alike;
    // 0.5 covers the side below 1.
    for (const Case& c :
         {Case{100, "1:100   /   S-01", "SKALA 1:100 (A1)"}, Case{1, "-   /   S-01", "TANPA SKALA (A1)"},
          Case{75, "1:75   /   S-01", "SKALA 1:75 (A1)"}, Case{0.5, "-   /   S-01", "TANPA SKALA (A1)"}}) {
        PaperGuard a1(0);
        Project p;
        CadDoc doc = doc_of(p);
        draw_title_block(doc, "DENAH", c.s);
        EXPECT_EQ(title_values(doc)["SKALA"], c.skala) << c.s;
        const auto t = texts_on(doc, "S-TITLE");
        ASSERT_EQ(t.size(), 2u);
        EXPECT_EQ(t[1]->text, c.line);
        // 14 mm on paper, multiplied by the scale because the sheet is drawn at full size in model
        // space; at 1:100 this is y 1400.
        EXPECT_DOUBLE_EQ(t[1]->y, 14 * c.s);
    }
}

TEST(SheetFrame, NumbersGrowPastTwoDigits) {
    Project p;
    CadDoc doc = doc_of(p);
    // The number is padded to two digits but not limited to them, so the hundredth sheet keeps all
    // three.
    for (int k = 0; k < 100; ++k) draw_title_block(doc, "X", 1);
    EXPECT_EQ(doc.sheets[9].title, "S-10 X");
    EXPECT_EQ(doc.sheets[99].title, "S-100 X");
}

TEST(SheetFrame, TitleHeightFollowsItsLength) {
    {
        PaperGuard a1(0);
        // The room for the title is the paper width less 230: 841 − 230 = 611 on A1, 420 − 230 =
        // 190 on A3. Divided by 0.62 per character it gives the height, held between 3 and 6; 200
        // characters give 4.93, which neither limit touches.
        EXPECT_DOUBLE_EQ(title_height(40), 6.0);  // 611 / (0.62·40) = 24.6, capped at 6
        EXPECT_NEAR(title_height(200), 611 / (0.62 * 200), 1e-12);
    }
    PaperGuard a3(1);
    EXPECT_DOUBLE_EQ(title_height(120), 3.0);  // 190 / 74.4 = 2.55, raised to 3
    Project p;
    CadDoc doc = doc_of(p);
    // title_height only estimates from the character count, while the drawing measures the real
    // glyphs. Here the lower limit of 3 would overrun, so the drawn height falls below it, to
    // about 1.65 mm, times the scale of 20.
    draw_title_block(doc, std::string(120, 'A'), 20);
    // drawn at 3 mm it would be 120 · 1401/2048 · 1.4 · 3 = 344.8 mm long (DejaVu Sans 'A'), past
    // its 190 mm: it is drawn smaller to end there
    EXPECT_NEAR(texts_on(doc, "S-TITLE")[0]->height, 190.0 / (120 * 1401.0 / 2048 * 1.4) * 20, 1e-9);
    CadDoc short_title = doc_of(p);
    draw_title_block(short_title, std::string(30, 'A'), 20);  // 30 · 1401/2048 · 1.4 · 6 = 172 mm: fits at 6 mm
    EXPECT_DOUBLE_EQ(texts_on(short_title, "S-TITLE")[0]->height, 6.0 * 20);
}

TEST(SheetFrame, ProjectInformationFillsTheTitleBlock) {
    PaperGuard a1(0);
    Project p;
    p.info.name = "Gedung A";
    p.info.reg_no = "STR-123";
    p.info.checker = "Budi";
    p.info.date = "2026-12-01";
    CadDoc doc = doc_of(p);
    draw_title_block(doc, "DETAIL A:B / C\nD", 1);
    // operator[] on the map yields an empty string for a missing tag, so a lost attribute shows up
    // as a failed comparison.
    auto v = title_values(doc);
    EXPECT_EQ(v["PROYEK"], "Gedung A");
    EXPECT_EQ(v["JUDUL"], "DETAIL A:B / C\nD");
    EXPECT_EQ(v["PERENCANA"], "STR-123");  // an empty engineer leaves no blank
    EXPECT_EQ(v["DIPERIKSA"], "Budi   /   2026-12-01");
    EXPECT_EQ(v["PERUSAHAAN"], "Tavik v1.5.0");
    EXPECT_EQ(v["REVISI"], "0 - terbit untuk pemeriksaan");
    EXPECT_EQ(doc.sheets[0].title, "S-01 DETAIL A:B / C\nD");
    // Three forms of one title: the sheet title keeps it whole, the layout name swaps the barred
    // characters for "-" but keeps the line feed, and the drawn text turns the line feed into a
    // blank.
    EXPECT_EQ(doc.layouts[0].name, "S-01 DETAIL A-B - C\nD");  // only the layout name loses ":" and "/"
    EXPECT_EQ(texts_on(doc, "S-TITLE")[0]->text, "DETAIL A:B / C D");
    // Thirteen barred characters become thirteen dashes, one for one; the two-byte Ø passes
    // unchanged.
    EXPECT_EQ(layout_name("<>/\\\":;?*|,=`Ø"), "-------------Ø");
    EXPECT_EQ(layout_name(std::string(300, 'x')).size(), 250u);
    // The opposite case to the one above: an engineer without a registration number, and a company
    // that replaces the program's name. A new document is needed, as the first already holds its
    // title block.
    p.info.engineer = "Ani", p.info.reg_no = "", p.info.company = "PT Kokoh";
    CadDoc doc2 = doc_of(p);
    draw_title_block(doc2, "X", 1);
    v = title_values(doc2);
    EXPECT_EQ(v["PERENCANA"], "Ani");
    EXPECT_EQ(v["PERUSAHAAN"], "PT Kokoh");
}

TEST(SheetFrame, PaperAndItsScales) {
    // the project's stored number: 0 A1, 1 A3, 2 A2, and A2 for any larger one
    struct Stored {
        std::uint8_t stored;
        Paper paper;
        const char* name;
    };
    for (const Stored& c : {Stored{0, Paper::A1, "A1"}, Stored{1, Paper::A3, "A3"}, Stored{2, Paper::A2, "A2"},
                            Stored{3, Paper::A2, "A2"}, Stored{255, Paper::A2, "A2"}}) {
        EXPECT_EQ(paper_of(c.stored), c.paper) << int(c.stored);
        EXPECT_STREQ(paper_size_of(c.paper).name, c.name);
    }
    {
        PaperGuard a2(3);
        EXPECT_STREQ(paper_size().name, "A2");  // every value from 2 up is A2
        EXPECT_EQ(current_paper(), Paper::A2);
    }
    struct Case {
        std::uint8_t paper;
        double base, scale;
    };
    // A2 f = 841/594 = 1.416: 14.2 → 15, 28.3 → 30, 35.4 → 40, 70.8 → 75; A3 f = 2.002: 20.02 → 25 …
    for (const Case& c : {Case{2, 10, 15}, Case{2, 20, 30}, Case{2, 25, 40}, Case{2, 50, 75}, Case{1, 10, 25},
                          Case{1, 20, 50}, Case{1, 25, 75}, Case{1, 50, 150}, Case{0, 25, 25}, Case{0, 7, 7}}) {
        PaperGuard g(c.paper);
        // On A1 the base comes back as given, even 7, which is no usual scale. On smaller paper
        // the product goes up to the next step, never down, or the drawing would outgrow the
        // sheet: 50 · 2.002 = 100.1 becomes 150.
        EXPECT_DOUBLE_EQ(paper_scale(c.base), c.scale) << int(c.paper) << " " << c.base;
    }
    PaperGuard a3(1);
    EXPECT_NEAR(paper_scale(100), 100 * 841.0 / 420.0, 1e-9);  // above 150 the product itself
}

TEST(SheetFrame, PlanScaleFitsTheDrawingArea) {
    struct Case {
        std::uint8_t paper;
        double w, h, scale;
    };
    // 30 × 10 m: A1 700·50 = 35000 ≥ 30000 and 440·50 ≥ 10000; A3 279·150 = 41850, 143·150 = 21450
    for (const Case& c : {Case{0, 30000, 10000, 50}, Case{1, 30000, 10000, 150}, Case{2, 9060, 5320, 20},
                          Case{0, 700 * 500 + 1, 100, 1000}, Case{1, 1e12, 1e12, 1000}}) {
        // The smallest scale at which both width and height fit. An exact fit counts: A2 offers
        // 453 × 266, and at 1:20 that is 9060 × 5320. One millimetre over 700·500 moves on to
        // 1000, which is also the answer when nothing fits.
        PaperGuard g(c.paper);
        EXPECT_EQ(choose_drawing_scale(c.w, c.h), c.scale) << int(c.paper) << " " << c.w;
    }
}

TEST(LayerPen, TableAndDefault) {
    const LayerPen hatch = layer_pen("S-COLUMN-HATCH");
    EXPECT_EQ(hatch.rgb, (std::array<std::uint8_t, 3>{200, 200, 200}));
    EXPECT_FLOAT_EQ(hatch.width_mm, 0.09f);
    EXPECT_FLOAT_EQ(layer_pen("R-BAR").width_mm, 0.6f);
    // Names match exactly and by case, so the lower-case hatch layer gets the default pen, as do
    // unknown and empty names.
    for (const char* other : {"S-TEXT", "0", "s-column-hatch", ""}) {
        const LayerPen pen = layer_pen(other);
        EXPECT_EQ(pen.rgb, (std::array<std::uint8_t, 3>{30, 30, 30})) << other;
        EXPECT_FLOAT_EQ(pen.width_mm, 0.25f) << other;
    }
}

TEST(DrawHelpers, ColumnPlanFillsAndOutlines) {
    Project p;
    CadDoc doc = doc_of(p);
    draw_column_plan(doc, 1000, 2000, 400, 300);
    ASSERT_EQ(doc.entities.size(), 2u);
    // The position is the column's centre: 1000 ± 200 and 2000 ± 150. The fill comes first so that
    // the outline lies over it.
    const std::vector<DrawPt> corners{{800, 1850}, {1200, 1850}, {1200, 2150}, {800, 2150}};
    EXPECT_EQ(doc.entities[0].layer, "S-COLUMN-HATCH");
    EXPECT_EQ(std::get<ent::Hatch>(doc.entities[0].entity).loops.at(0), corners);
    EXPECT_EQ(doc.entities[1].layer, "S-COLUMN");
    EXPECT_EQ(std::get<ent::LwPolyline>(doc.entities[1].entity).points, corners);
}

TEST(DrawHelpers, ScheduleHeaderSteps) {
    Project p;
    CadDoc doc = doc_of(p);
    double y = 500;
    // y is passed by reference and comes back at the line of the column labels, 6 lower, from
    // which the caller places its rows. The eight texts are the heading and one label per offset.
    draw_schedule_header(doc, 10, y, "BALOK", 1, {0, 20, 80, 95, 115, 125, 140}, 160);
    EXPECT_EQ(y, 494);
    const auto t = texts_on(doc, "S-TEXT");
    ASSERT_EQ(t.size(), 8u);
    EXPECT_EQ(t[0]->y, 500);
    EXPECT_EQ(t[1]->text, "Kode");
    EXPECT_EQ(t[1]->y, 494);
    EXPECT_EQ(t[7]->text, "kg");
    EXPECT_EQ(t[7]->x, 150);
    const auto& rule = std::get<ent::Line>(doc.entities.back().entity);
    EXPECT_DOUBLE_EQ(rule.y1, 492.8);
    EXPECT_DOUBLE_EQ(rule.x2, 170);
}

TEST(DrawHelpers, ElevationWithoutFramesStillMarksSupports) {
    Project p;
    PJoint j;
    j.restraint[2] = true;
    p.joints.push_back(j);
    CadDoc doc = doc_of(p);
    const Extent e = draw_frame_elevation(doc, p, 0, 0, true, 3);
    // With no frame the extent keeps its inverted start, minimum above maximum, which marks it as
    // empty; the support symbol does not widen it.
    EXPECT_EQ(e.min_x, std::numeric_limits<double>::max());
    EXPECT_EQ(e.max_x, -std::numeric_limits<double>::max());
    ASSERT_EQ(doc.entities.size(), 1u);
    EXPECT_EQ(doc.entities[0].layer, "S-FOUND");
    const auto& tri = std::get<ent::LwPolyline>(doc.entities[0].entity).points;
    ASSERT_EQ(tri.size(), 3u);
    const std::vector<DrawPt> expected{{0, 0}, {-3.6, -5.4}, {3.6, -5.4}};  // 1.2u and 1.8u below
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(tri[k][0], expected[k][0], 1e-12);
        EXPECT_NEAR(tri[k][1], expected[k][1], 1e-12);
    }
}

TEST(DrawHelpers, LabelsAndAreaExtent) {
    Project p;
    p.sections.push_back({"B 300×500"});
    // There is no frame 0 yet: an index past the end gives an empty label.
    EXPECT_EQ(member_type_label(nullptr, p, 0), "");
    PFrame f;
    p.frames.push_back(f);
    EXPECT_EQ(member_type_label(nullptr, p, 0), "B 300×500");
    DesignResults d;
    BeamType t;
    t.name = "B1";
    t.members = {0};
    d.types.beams.push_back(t);
    // Once a beam type lists the frame as a member, the type's name takes the place of the
    // section's.
    EXPECT_EQ(member_type_label(&d, p, 0), "B1");
    p.areas.push_back({});
    // An area without corners adds no point, so the extent keeps its starting value, as in the
    // elevation without frames.
    EXPECT_EQ(area_extent(p, {}, 0).min_x, std::numeric_limits<double>::max());
}
