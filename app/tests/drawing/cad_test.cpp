// The drawing document and its preview: dimension styles, texts and blocks; entities reduced to
// preview primitives (arcs, text anchors, MTEXT lines, block layers, hatch lines, layer indices)
// and filed by sheet.
#include "drawing/cad.hpp"
#include "drawing/drawprev.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace tavik;

namespace {

// Copies the primitives of one kind in the order they were added, so front() and back() in the
// tests are the first and last ones drawn.
std::vector<Prim> of_kind(const CadDoc& doc, PrimKind kind) {
    std::vector<Prim> out;
    for (const Prim& p : doc.prims)
        if (p.kind == kind) out.push_back(p);
    return out;
}

// Works only straight after add_dimension: it takes the dimension's block to be the last in the
// document and the text to be the last entity of that block. std::get throws if that entity is
// something else. The reference points into the document and must not outlive it, which is why the
// tests keep the document in a named variable.
const ent::Text& dim_text(const CadDoc& doc) {
    const auto& block = doc.blocks.back().entities;
    return std::get<ent::Text>(block.back().entity);
}

std::size_t n_lines(const BlockDef& b) {
    return std::size_t(std::count_if(b.entities.begin(), b.entities.end(),
                                     [](const CadEntity& e) { return std::holds_alternative<ent::Line>(e.entity); }));
}

}  // namespace

TEST(CadDoc, DimensionStylesAreSharedByScaleAndFactor) {
    struct Row {
        double scale, factor;
        const char* style;
    };
    // The style name carries the scale as a whole number, 12.4 giving 12, and the factor to two
    // decimals when it differs from 1. A factor of 1 + 1e-10 counts as 1, so rounding noise does
    // not make a new style.
    const Row rows[] = {
        {50, 1, "TAVIK-1-50"}, {25, 0.4, "TAVIK-1-25-F0.40"}, {12.4, 1, "TAVIK-1-12"}, {50, 1 + 1e-10, "TAVIK-1-50"}};
    CadDoc doc;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.style);
        add_dimension(doc, 0, 0, 6000, 0, 0, -1000, 0, r.scale, r.factor, "");
        EXPECT_EQ(std::get<ent::Dimension>(doc.entities.back().entity).style, r.style);
    }
    ASSERT_EQ(doc.dim_styles.size(), 3u);  // the last row reuses the first style
    // The style keeps the factor as given; only its name is rounded to F0.40.
    EXPECT_EQ(doc.dim_styles[1].factor, 0.4);
    // one anonymous block per dimension, numbered on
    EXPECT_EQ(doc.blocks.back().name, "*D4");
    EXPECT_TRUE(doc.blocks.back().anonymous);
}

TEST(CadDoc, DimensionTextReadsFromLeftOrBelow) {
    // Text that would stand upside down or read from above is turned back by 180°: 180 becomes 0
    // and 270 becomes 90. The result is not brought into 0 to 360, so -90 becomes -270, the same
    // direction as 90.
    const std::pair<double, double> rows[] = {{0, 0}, {90, 90}, {180, 0}, {270, 90}, {-90, -270}};
    for (const auto& [angle, rotation] : rows) {
        SCOPED_TRACE(angle);
        CadDoc doc;
        add_dimension(doc, 0, 0, 0, 3000, -500, 0, angle, 50, 1, "");
        EXPECT_DOUBLE_EQ(dim_text(doc).rotation, rotation);
    }
}

TEST(CadDoc, DimensionMeasuresAlongItsLine) {
    // P1 (0, 0), P2 (6000, 0), line through (0, -1000) at 0°: D1 (0, -1000), D2 (6000, -1000)
    struct Row {
        const char* name;
        double factor;
        const char* text;
        const char* shown;
    };
    // The number shown is the measured length times the factor, 6000 x 0.4 = 2400, and a factor of
    // 0 is used as it stands instead of being taken for unset. A given text replaces the number.
    const Row rows[] = {{"measured", 1, "", "6000"},
                        {"factor 0", 0, "", "0"},
                        {"factor 0.4", 0.4, "", "2400"},
                        {"given text", 1, "L = 6 m", "L = 6 m"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CadDoc doc;
        add_dimension(doc, 0, 0, 6000, 0, 0, -1000, 0, 50, r.factor, r.text);
        EXPECT_EQ(dim_text(doc).text, r.shown);
        const auto& d = std::get<ent::Dimension>(doc.entities.back().entity);
        // The entity keeps the text as passed, so it stays empty for a measured dimension; the
        // number itself is written only into the block's text.
        EXPECT_EQ(d.text, r.text);
        // The entity's line point is D2, the foot of P2 on the dimension line, not the point (0,
        // -1000) handed in.
        EXPECT_EQ(d.line_x, 6000.0);
        EXPECT_EQ(d.line_y, -1000.0);
        // the text 2.4 a above the middle of the line, 2.5 a high, centred: drawn with its middle
        // at its anchor, its box reaches (0.35 + 0.24)·1.4·2.5 a = 2.05 a back, clear of the line
        EXPECT_DOUBLE_EQ(d.text_x, 3000.0);
        // With a = 50 the text stands at -1000 + 120 = -880 and is 2.5 x 50 = 125 high.
        EXPECT_DOUBLE_EQ(d.text_y, -1000.0 + 2.4 * 50);
        EXPECT_DOUBLE_EQ(dim_text(doc).height, 125.0);
        EXPECT_EQ(doc.entities.back().layer, "S-DIM");
    }
}

TEST(CadDoc, DefinitionPointOnTheLineHasNoExtensionLine) {
    // a = 50: a point 50 from the line is on it, 51 away gets its extension line
    const std::pair<double, std::size_t> rows[] = {{0, 3}, {50, 3}, {51, 5}, {-1000, 5}};
    for (const auto& [offset, lines] : rows) {
        SCOPED_TRACE(offset);
        CadDoc doc;
        add_dimension(doc, 0, offset, 6000, offset, 0, 0, 0, 50, 1, "");
        EXPECT_EQ(n_lines(doc.blocks.back()), lines);  // the dimension line, two ticks, the extension lines
    }
}

TEST(CadDoc, InsertTakesItsAttributesFromTheBlock) {
    CadDoc doc;
    BlockDef bubble{"TAVIK-BUBBLE", {}, false};
    block_add_entity(bubble.entities, ent::Circle{0, 0, 5});
    block_add_entity(bubble.entities, ent::AttDef{"GRID", "", 0, 0, 4, TextAlign::MiddleCenter});
    block_add_entity(bubble.entities, ent::AttDef{"NOTE", "", 0, -8, 2, TextAlign::Left});
    add_block(doc, bubble);
    // The block's attribute definitions decide what the insert gets: GRID takes its first pair,
    // NOTE has no pair and comes out empty, and OTHER is dropped because the block does not define
    // it.
    add_block_insert(doc, "S-BUBBLE", "TAVIK-BUBBLE", 100, 200, 50, {{"GRID", "A"}, {"GRID", "B"}, {"OTHER", "x"}});
    add_block_insert(doc, "S-BUBBLE", "TAVIK-BUBBLE", 0, 0, 50, {});
    // An unknown block still adds its insert, but there are no definitions to match the GRID pair
    // against.
    add_block_insert(doc, "S-BUBBLE", "MISSING", 0, 0, 50, {{"GRID", "A"}});
    const auto& first = std::get<ent::Insert>(doc.entities[0].entity);
    ASSERT_EQ(first.attribs.size(), 2u);
    EXPECT_EQ(first.attribs[0].value, "A");  // the first pair of the tag
    EXPECT_EQ(first.attribs[1].value, "");
    // Attribute positions stay in block units: -8, not the model's 200 - 8·50 = -200.
    EXPECT_EQ(first.attribs[1].y, -8.0);
    const auto& empty = std::get<ent::Insert>(doc.entities[1].entity);
    EXPECT_EQ(empty.attribs[0].value, "");
    EXPECT_TRUE(std::get<ent::Insert>(doc.entities[2].entity).attribs.empty());
    EXPECT_EQ(doc.entities[0].ltscale, 1.0);
}

// ---------------------------------------------------------------- preview

TEST(Preview, ArcsInSegmentsOfAtMostTenDegrees) {
    struct Row {
        double start, end;
        std::size_t lines;
        double sweep;
    };
    // 30° makes 3 segments of 10°. A short arc still gets 2, so that 5° keeps some bend. An end
    // below the start runs on through 0°: 350 to 10 is a sweep of 20°, not -340°.
    const Row rows[] = {{0, 30, 3, 30}, {0, 5, 2, 5}, {0, 360, 36, 360}, {350, 10, 2, 20}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.start);
        SCOPED_TRACE(r.end);
        CadDoc doc;
        add_entity(doc, "S-BEAM", ent::Arc{0, 0, 100, r.start, r.end});
        const auto lines = of_kind(doc, PrimKind::Line);
        ASSERT_EQ(lines.size(), r.lines);
        const double start = r.start * M_PI / 180, end = (r.start + r.sweep) * M_PI / 180;
        EXPECT_NEAR(lines.front().x1, 100 * std::cos(start), 1e-9);
        EXPECT_NEAR(lines.front().y1, 100 * std::sin(start), 1e-9);
        EXPECT_NEAR(lines.back().x2, 100 * std::cos(end), 1e-9);
        EXPECT_NEAR(lines.back().y2, 100 * std::sin(end), 1e-9);
    }
}

TEST(Preview, TextsAnchoredByAlignment) {
    struct Row {
        const char* name;
        ent::Text text;
        double x, y;
        bool centred;
    };
    // Right alignment moves the anchor back by an estimated width of 0.6 of the height per
    // character: 4 x 0.6 x 2.5 = 6, so x = 10 - 6 = 4. "Ø16°" has 4 characters in 6 UTF-8 bytes;
    // counting bytes would put it at 1. Middle alignment lowers the baseline by half a height, 100
    // - 2 = 98, and at 90° that offset (0, -2) turns into (2, 0). Centred text keeps its x and
    // sets the flag instead.
    const Row rows[] = {
        {"left", {"ABCD", 10, 20, 2.5, 0, TextAlign::Left}, 10, 20, false},
        {"right, 4 characters at 2.5: 6 left", {"ABCD", 10, 20, 2.5, 0, TextAlign::Right}, 4, 20, false},
        {"right counts characters, not bytes", {"Ø16°", 10, 20, 2.5, 0, TextAlign::Right}, 4, 20, false},
        {"centre", {"ABCD", 10, 20, 2.5, 0, TextAlign::Center}, 10, 20, true},
        {"middle centre: baseline half a height down", {"K1", 0, 100, 4, 0, TextAlign::MiddleCenter}, 0, 98, true},
        {"middle left", {"K1", 0, 100, 4, 0, TextAlign::MiddleLeft}, 0, 98, false},
        {"middle centre turned 90°: the offset turns too",
         {"K1", 0, 100, 4, 90, TextAlign::MiddleCenter},
         2,
         100,
         true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CadDoc doc;
        add_entity(doc, "S-TEXT", r.text);
        ASSERT_EQ(doc.prims.size(), 1u);
        EXPECT_NEAR(doc.prims[0].x, r.x, 1e-12);
        EXPECT_NEAR(doc.prims[0].y, r.y, 1e-12);
        EXPECT_EQ(doc.prims[0].centred, r.centred);
        EXPECT_EQ(doc.prims[0].rotation, r.text.rotation);
    }
}

// 5/3 heights: a paragraph's line spacing at factor 1, as CAD readers draw it
TEST(Preview, MTextLinesStepDownByFiveThirdsHeights) {
    CadDoc doc;
    add_entity(doc, "S-TEXT", ent::MText{"BALOK B1\\P300×600", 0, 50, 3, 200});
    const auto t = of_kind(doc, PrimKind::Text);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].text, "BALOK B1");
    EXPECT_EQ(t[1].text, "300×600");
    // The insertion point is the top of the paragraph: the first baseline lies one height below
    // it, 50 - 3 = 47, and the next one 5/3 x 3 = 5 lower, at 42.
    EXPECT_DOUBLE_EQ(t[0].y, 47.0);
    EXPECT_DOUBLE_EQ(t[1].y, 42.0);
    EXPECT_FALSE(t[1].centred);
}

TEST(Preview, VerticalDimensionTextIsTurned) {
    CadDoc doc;
    add_dimension(doc, 0, 0, 0, 3500, -800, 0, 90, 50, 1, "");
    const auto t = of_kind(doc, PrimKind::Text);
    // The document holds both the dimension entity and its block, yet the text is drawn once.
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].text, "3500");
    EXPECT_EQ(t[0].rotation, 90.0);
    // left of the vertical line: Q + 2.4 a (−sin 90°, cos 90°)
    EXPECT_NEAR(t[0].x, -800 - 120, 1e-9);
    EXPECT_NEAR(t[0].y, 1750, 1e-9);
    // A primitive holds its layer as an index into preview_layers, not as a name.
    EXPECT_EQ(doc.preview_layers[t[0].layer], "S-DIM");
}

TEST(Preview, BlockEntitiesOnLayerZeroTakeTheReferenceLayer) {
    CadDoc doc;
    BlockDef b{"TAVIK-BUBBLE", {}, false};
    block_add_entity(b.entities, ent::Circle{0, 0, 5});
    // Pushed in directly because block_add_entity takes no layer; this line keeps S-TEXT where the
    // other entities follow the insert's layer.
    b.entities.push_back({"S-TEXT", ent::Line{0, 0, 10, 0}, std::nullopt, 1.0});
    block_add_entity(b.entities, ent::AttDef{"GRID", "", 0, 0, 4, TextAlign::MiddleCenter});
    add_block(doc, b);
    // scale 50, turned 90° about (1000, 0): block x grows along model y
    ent::Insert ins{"TAVIK-BUBBLE", {{"GRID", "A", 0, 0, 4, TextAlign::MiddleCenter}}, 1000, 0, 50, 90};
    add_entity(doc, "S-BUBBLE", ins);
    ASSERT_EQ(doc.prims.size(), 3u);  // circle, line, attribute; the ATTDEF draws nothing
    EXPECT_EQ(doc.preview_layers[doc.prims[0].layer], "S-BUBBLE");
    // The insert's scale applies to sizes as well as positions: radius 5 x 50 = 250 here, and text
    // height 4 x 50 = 200 below.
    EXPECT_EQ(doc.prims[0].radius, 250.0);
    EXPECT_EQ(doc.preview_layers[doc.prims[1].layer], "S-TEXT");
    // Block point (10, 0) is scaled to (500, 0), turned by 90° to (0, 500) and then moved by
    // (1000, 0), which gives (1000, 500). Moving before turning would put it elsewhere.
    EXPECT_NEAR(doc.prims[1].x2, 1000, 1e-9);
    EXPECT_NEAR(doc.prims[1].y2, 500, 1e-9);
    EXPECT_EQ(doc.prims[2].text, "A");
    EXPECT_EQ(doc.prims[2].height, 200.0);
    EXPECT_EQ(doc.preview_layers[doc.prims[2].layer], "S-BUBBLE");
    // a missing block draws nothing; a block that inserts itself stops
    add_entity(doc, "S-BUBBLE", ent::Insert{"NONE", {}, 0, 0, 1, 0});
    BlockDef loop{"LOOP", {}, false};
    // The insert stands before the line, so the recursion goes all the way down before any line is
    // drawn, and each level still adds its own once the guard has stopped the descent.
    block_add_entity(loop.entities, ent::Insert{"LOOP", {}, 1, 0, 1, 0});
    block_add_entity(loop.entities, ent::Line{0, 0, 1, 0});
    add_block(doc, loop);
    add_entity(doc, "S-TEXT", ent::Insert{"LOOP", {}, 0, 0, 1, 0});
    EXPECT_EQ(doc.prims.size(), 3u + 16u);  // one line per level, as deep as the guard lets it
}

TEST(Preview, HatchLinesAtFortyFiveDegreesThreePointOneSevenFiveApart) {
    CadDoc doc;
    ent::Hatch h;
    h.pattern = HatchPattern{1.0, 0.0};
    h.loops = {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{0, 0}, {1, 1}}};  // the two-point loop is skipped
    add_entity(doc, "S-COLUMN-HATCH", h);
    const auto lines = of_kind(doc, PrimKind::Line);
    // the diagonal of 10√2 across φ = 45°: scan lines at y' = k·3.175 for |y'| ≤ 7.07, so k = −2 … 2
    ASSERT_EQ(lines.size(), 5u);
    std::vector<double> offsets;
    for (const Prim& l : lines) {
        EXPECT_NEAR(std::atan2(l.y2 - l.y1, l.x2 - l.x1) * 180 / M_PI, 45.0, 1e-9);
        // Sorted afterwards because the test does not depend on the order in which the scan lines
        // are made.
        offsets.push_back((l.x1 - l.y1) / std::sqrt(2.0));  // distance from the line y = x
        // Both ends of every line must lie inside the 10 x 10 square, which shows that the lines
        // are clipped to the loop; the margin is for rounding only.
        for (double v : {l.x1, l.y1, l.x2, l.y2}) {
            EXPECT_GE(v, -1e-9);
            EXPECT_LE(v, 10 + 1e-9);
        }
    }
    std::sort(offsets.begin(), offsets.end());
    for (std::size_t k = 1; k < offsets.size(); ++k) EXPECT_NEAR(offsets[k] - offsets[k - 1], 3.175, 1e-9);
    // a solid hatch keeps every loop as a polygon, even an empty one
    CadDoc solid;
    // The empty loop still yields a polygon primitive without points, so code that reads points
    // must allow for none.
    add_entity(solid, "R-BAR", ent::Hatch{std::nullopt, {{{0, 0}, {1, 0}, {0, 1}}, {}}});
    const auto polys = of_kind(solid, PrimKind::Polygon);
    ASSERT_EQ(polys.size(), 2u);
    EXPECT_TRUE(polys[1].points.empty());
}

TEST(Preview, LayerIndicesSaturateAt255) {
    CadDoc doc;
    for (int k = 0; k < 300; ++k) add_entity(doc, "L" + std::to_string(k), ent::Line{});
    // A known layer finds its old index, even with the table long past 255 names.
    add_entity(doc, "L3", ent::Line{});
    EXPECT_EQ(doc.prims[254].layer, 254);
    EXPECT_EQ(doc.prims[255].layer, 255);  // the 256th name
    EXPECT_EQ(doc.prims[299].layer, 255);
    EXPECT_EQ(doc.prims[300].layer, 3);
    // The names go on being collected, but an index cannot reach those after the 256th: L255 to
    // L299 all share 255.
    EXPECT_EQ(doc.preview_layers.size(), 300u);
}

TEST(Preview, SymbolCodesShownAsSigns) {
    // The letter after %% may be in either case. A single %, a %% with nothing after it and an
    // unknown letter stay as written.
    const std::pair<const char*, const char*> rows[] = {
        {"%%c16-150", "Ø16-150"}, {"90%%D", "90°"}, {"%%p0.000", "±0.000"},
        {"100%", "100%"},         {"%%", "%%"},     {"%%x", "%%x"}};
    for (const auto& [in, shown] : rows) {
        SCOPED_TRACE(in);
        CadDoc doc;
        add_entity(doc, "S-TEXT", ent::Text{in, 0, 0, 2.5, 0, TextAlign::Left});
        EXPECT_EQ(make_drawing_set(std::move(doc)).prims[0].text, shown);
    }
}

TEST(Preview, PrimitivesFiledUnderTheirSheet) {
    CadDoc doc;
    // The sheets span x 0 to 1000 and 1500 to 2500. The rows below allow 1 unit beyond either edge
    // and leave the rest of the gap to no sheet.
    doc.sheets = {{"S-01 DENAH", 0, 1000, 500, 50}, {"S-02 POTONGAN", 1500, 1000, 500, 50}};
    struct Row {
        double x;
        int sheet;  // −1 none
    };
    const Row rows[] = {{0, 0}, {-1, 0}, {-1.5, -1}, {1001, 0}, {1001.5, -1}, {1499, 1}, {2501, 1}, {2501.5, -1}};
    // Each circle makes one primitive, so row i is primitive i; the line that follows is number 8
    // and the hatch number 9.
    for (const Row& r : rows) add_entity(doc, "S-TEXT", ent::Circle{r.x, 0, 1});
    // Filed by its middle, (1400 + 1600) / 2, though it starts in the gap between the sheets.
    add_entity(doc, "S-TEXT", ent::Line{1400, 0, 1600, 0});    // mid x 1500
    add_entity(doc, "R-BAR", ent::Hatch{std::nullopt, {{}}});  // no points: x 0
    const DrawingSet set = make_drawing_set(std::move(doc));
    ASSERT_EQ(set.sheet_prims.size(), 2u);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].x);
        for (int k = 0; k < 2; ++k) {
            const auto& list = set.sheet_prims[std::size_t(k)];
            // An exact count also catches a primitive filed twice, and rows marked -1 must be
            // missing from both lists.
            EXPECT_EQ(std::count(list.begin(), list.end(), i), rows[i].sheet == k ? 1 : 0);
        }
    }
    EXPECT_EQ(set.sheet_prims[1].back(), 8u);
    EXPECT_EQ(set.sheet_prims[0].back(), 9u);
    EXPECT_EQ(set.sheets[1].title, "S-02 POTONGAN");
    // Layers are listed in the order of their first use, not sorted.
    EXPECT_EQ(set.layers, (std::vector<std::string>{"S-TEXT", "R-BAR"}));
}
