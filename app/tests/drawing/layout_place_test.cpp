// The placement pass on hand-made A1 sheets at 1:1: a text over another is stacked one line
// pitch above it (1.25 × its box height of (1901 + 483)/2048 × 1.4 × its text height: the font's
// ascent and descent), a frame line through
// a text pushes it inside, texts of the title layer and of blocks keep their places, a paragraph
// moves whole and a dimension's text moves in its block too; entities and preview move alike.
#include "drawing/layout_place.hpp"

#include "drawing/cad.hpp"
#include "drawing/drawings.hpp"
#include "drawing/drawprev.hpp"
#include "drawing/layout_check.hpp"
#include "drawing/sheet_frame.hpp"

#include <gtest/gtest.h>

namespace tavik {
namespace {

constexpr double k_box = (1901.0 + 483.0) / 2048.0 * 1.4;  // × text height: descent to ascent
constexpr double k_pitch = 1.25 * k_box;                   // × text height: one line pitch of the stack

CadDoc a1_sheet() {
    CadDoc doc;
    doc.sheets = {{"S-01 UJI", 0, 841, 594, 1.0}};
    add_entity(doc, "S-FRAME", ent::LwPolyline{{{20, 10}, {831, 10}, {831, 584}, {20, 584}}, 0.0, true});
    return doc;
}

const ent::Text& text_entity(const CadDoc& doc, std::size_t k) { return std::get<ent::Text>(doc.entities[k].entity); }

// The preview's text prims in drawing order.
std::vector<const Prim*> texts(const CadDoc& doc) {
    std::vector<const Prim*> out;
    for (const Prim& p : doc.prims)
        if (p.kind == PrimKind::Text) out.push_back(&p);
    return out;
}

std::size_t clashes(CadDoc doc) {
    const PdfFonts fonts = load_pdf_fonts();
    return check_sheet_layout(make_drawing_set(std::move(doc)), fonts).size();
}

TEST(LayoutPlace, StacksATextOverAnotherAbove) {
    const PdfFonts fonts = load_pdf_fonts();
    struct Case {
        const char* name;
        const char* first_layer;
        double first_height, second_height;
        std::size_t moved;  // entity index of the text that moves
        double rise;        // mm it rises, one pitch of its own
    };
    const Case cases[] = {
        {"equal texts: the later moves", "S-TEXT", 5, 5, 2, 5 * k_pitch},
        {"the smaller moves, whatever the order: down, as up it still meets", "S-TEXT", 3, 5, 1, -3 * k_pitch},
        {"a title keeps its place", "S-TITLE", 3, 5, 2, 5 * k_pitch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CadDoc doc = a1_sheet();
        add_entity(doc, c.first_layer, ent::Text{"BALOK B1", 300, 300, c.first_height, 0, TextAlign::Left});
        add_entity(doc, "S-TEXT", ent::Text{"BALOK B2", 302, 301, c.second_height, 0, TextAlign::Left});
        ASSERT_EQ(clashes(doc), 1u);
        const double y0 = text_entity(doc, c.moved).y;
        const PlacementCount n = place_sheet_texts(doc, fonts);
        EXPECT_EQ(n.n_moved, 1u);
        EXPECT_EQ(n.n_stuck, 0u);
        EXPECT_NEAR(text_entity(doc, c.moved).y, y0 + c.rise, 1e-9);
        EXPECT_NEAR(text_entity(doc, 3 - c.moved).y, 3 - c.moved == 1 ? 300 : 301, 1e-12);
        EXPECT_NEAR(texts(doc)[c.moved - 1]->y, y0 + c.rise, 1e-9);  // the preview with it
        EXPECT_EQ(clashes(doc), 0u);
    }
}

TEST(LayoutPlace, AFrameLineThroughATextPushesItInside) {
    const PdfFonts fonts = load_pdf_fonts();
    CadDoc doc = a1_sheet();
    add_entity(doc, "S-TEXT", ent::Text{"KOLOM K1", 18, 200, 4, 0, TextAlign::Left});  // across x = 20
    ASSERT_EQ(clashes(doc), 1u);
    EXPECT_EQ(place_sheet_texts(doc, fonts).n_moved, 1u);
    EXPECT_GE(text_entity(doc, 1).x, 20.0);
    EXPECT_NEAR(text_entity(doc, 1).y, 200.0, 1e-12);  // slid along its baseline, not stacked
    EXPECT_EQ(clashes(doc), 0u);
}

// A beam line through a label moves it off the line; a text of the beam's own layer, or on a
// grid line, stays.
TEST(LayoutPlace, AMemberLineThroughATextMovesItOff) {
    const PdfFonts fonts = load_pdf_fonts();
    struct Case {
        const char* name;
        const char* text_layer;
        const char* line_layer;
        bool moves;
    };
    const Case cases[] = {
        {"label across a beam", "S-LABEL", "S-BEAM", true},
        {"label across a hidden beam", "S-LABEL", "S-BEAM-HIDDEN", true},
        {"label across a column", "S-LABEL", "S-COLUMN", true},
        {"text of the beam's own layer", "S-BEAM", "S-BEAM", false},
        {"label across a grid line", "S-LABEL", "S-GRID", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CadDoc doc = a1_sheet();
        add_entity(doc, c.line_layer, ent::Line{250, 302, 450, 302});  // through the cap height of a 5 mm text at y 300
        add_entity(doc, c.text_layer, ent::Text{"B1 300x600", 300, 300, 5, 0, TextAlign::Left});
        EXPECT_EQ(clashes(doc), c.moves ? 1u : 0u);
        EXPECT_EQ(place_sheet_texts(doc, fonts).n_moved, c.moves ? 1u : 0u);
        const double y = text_entity(doc, 2).y;
        // off the line it goes up or down by whole pitches: its descent above 302 or its ascent below it
        if (c.moves)
            EXPECT_TRUE(y - 483.0 / 2048 * 1.4 * 5 > 302.0 || y + 1901.0 / 2048 * 1.4 * 5 < 302.0) << y;
        else
            EXPECT_EQ(y, 300.0);
        EXPECT_EQ(clashes(doc), 0u);
    }
}

// A text moved off another keeps to its side of a beam: down a pitch rather than up over the
// beam line just above it (up wins a tie otherwise).
TEST(LayoutPlace, AMovedTextKeepsToItsSideOfABeam) {
    const PdfFonts fonts = load_pdf_fonts();
    for (const bool beam : {false, true}) {
        SCOPED_TRACE(beam);
        CadDoc doc = a1_sheet();
        add_entity(doc, "S-TITLE", ent::Text{"BALOK B1", 300, 300, 5, 0, TextAlign::Left});
        add_entity(doc, "S-TEXT", ent::Text{"BALOK B2", 302, 301, 5, 0, TextAlign::Left});
        if (beam)
            add_entity(doc, "S-BEAM", ent::Line{250, 308.5, 450, 308.5});  // above the box's 307.5, under a pitch up
        EXPECT_EQ(place_sheet_texts(doc, fonts).n_moved, 1u);
        EXPECT_NEAR(text_entity(doc, 2).y, 301 + (beam ? -5 : 5) * k_pitch, 1e-9);
        EXPECT_EQ(clashes(doc), 0u);
    }
}

TEST(LayoutPlace, BlockTextsStayAndAStuckTextIsCounted) {
    const PdfFonts fonts = load_pdf_fonts();
    CadDoc doc = a1_sheet();
    BlockDef bubble{"BULAT", {}, false};
    block_add_entity(bubble.entities, ent::AttDef{"NAMA", "", 0, 0, 4, TextAlign::MiddleCenter});
    add_block(doc, std::move(bubble));
    add_block_insert(doc, "S-BUBBLE", "BULAT", 700, 500, 1.0, {{"NAMA", "A"}});
    add_entity(doc, "S-TEXT", ent::Text{"A", 700, 500, 4, 0, TextAlign::MiddleCenter});
    // two texts 489 mm tall and 576 mm long: a line pitch (611 mm) or a slide (489 mm) takes
    // the later off the sheet
    add_entity(doc, "S-TEXT", ent::Text{"XX", 30, 120, 300, 0, TextAlign::Left});
    add_entity(doc, "S-TEXT", ent::Text{"XX", 40, 125, 300, 0, TextAlign::Left});
    const PlacementCount n = place_sheet_texts(doc, fonts);
    EXPECT_EQ(n.n_moved, 1u);
    EXPECT_EQ(n.n_stuck, 1u);
    const ent::Insert& ins = std::get<ent::Insert>(doc.entities[1].entity);
    EXPECT_EQ(ins.x, 700.0);
    EXPECT_EQ(ins.y, 500.0);
    EXPECT_NE(std::pair(text_entity(doc, 2).x, text_entity(doc, 2).y), std::pair(700.0, 500.0));
    EXPECT_EQ(text_entity(doc, 4).y, 125.0);
}

TEST(LayoutPlace, AParagraphMovesWholeAndADimensionTextInItsBlock) {
    const PdfFonts fonts = load_pdf_fonts();
    CadDoc doc = a1_sheet();
    add_entity(doc, "S-TEXT", ent::Text{"CATATAN UMUM", 100, 400, 4, 0, TextAlign::Left});
    add_entity(doc, "S-TEXT", ent::MText{"1. Beton fc' 25 MPa\\P2. Baja BJTS 420", 100, 406, 4, 80});
    ASSERT_EQ(texts(doc).size(), 3u);
    const double gap = texts(doc)[1]->y - texts(doc)[2]->y, first_line = texts(doc)[1]->y - 406;
    add_dimension(doc, 500, 300, 560, 300, 0, 290, 0, 1, 1, "");  // its text "60" 0.8 mm above y = 290
    add_entity(doc, "S-LABEL", ent::Text{"60", 530, 290.8, 2.5, 0, TextAlign::Center});
    ASSERT_EQ(clashes(doc), 3u);  // the title over both lines, the label over the dimension's text
    place_sheet_texts(doc, fonts);
    const std::vector<const Prim*> after = texts(doc);
    EXPECT_NEAR(after[1]->y - after[2]->y, gap, 1e-12);
    EXPECT_NE(std::get<ent::MText>(doc.entities[2].entity).y, 406.0);
    EXPECT_NEAR(after[1]->y - std::get<ent::MText>(doc.entities[2].entity).y, first_line, 1e-12);
    EXPECT_EQ(after[0]->y, 400.0);  // the taller title stays
    // the dimension's text and the label over it: the taller label stays, the dimension's text moves
    const auto& dim = std::get<ent::Dimension>(doc.entities[3].entity);
    const BlockDef* block = find_block(doc, dim.block);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::get<ent::Text>(block->entities.back().entity).y, dim.text_y);
    EXPECT_EQ(clashes(doc), 0u);
}

}  // namespace
}  // namespace tavik

namespace tavik {
namespace {

// An A1 sheet at 1:1 with its border and title block, and two details: a 200 × 200 mm box at
// (100, 300), and a box of w × h mm at (200, 400) over it.
struct TwoDetails {
    CadDoc doc;
    TwoDetails(double w, double h) {
        set_current_paper(Paper::A1);
        define_symbol_blocks(doc);
        draw_title_block(doc, "DETAIL UJI", 1.0);
        const auto box = [&](double x, double y, double bw, double bh) {
            DetailSpan d = open_detail(doc);
            add_entity(doc, "R-CONC", ent::LwPolyline{{{x, y}, {x + bw, y}, {x + bw, y + bh}, {x, y + bh}}, 0.0, true});
            close_detail(doc, d);
        };
        box(100, 300, 200, 200);
        box(200, 400, w, h);
        second_box = doc.entities.size() - 1;
    }
    std::size_t second_box = 0;
    const ent::LwPolyline& second() const { return std::get<ent::LwPolyline>(doc.entities[second_box].entity); }
};

TEST(LayoutPlace, ADetailOverAnotherMovesToTheNearestFreePlace) {
    const PdfFonts fonts = load_pdf_fonts();
    TwoDetails t(200, 150);
    ASSERT_EQ(t.doc.details.size(), 2u);
    EXPECT_EQ(place_sheet_details(t.doc, fonts).n_moved, 1u);
    // with 4 mm kept free round each frame the nearest place is right of the first: x from 308 on
    // (up would pass the border at y 584, left and down are further); the search steps 2 mm
    const double dx = t.second().points[0][0] - 200, dy = t.second().points[0][1] - 400;
    EXPECT_GE(dx, 108.0);
    EXPECT_LE(dx, 110.0 + 1e-9);
    EXPECT_NEAR(dy, 0.0, 1e-9);
    const Prim& last_side = t.doc.prims[t.doc.details[1].end_prim - 1];  // the preview's with it
    EXPECT_NEAR(last_side.x1, 200 + dx, 1e-9);
    EXPECT_NEAR(last_side.x2, 200 + dx, 1e-9);
    EXPECT_EQ(t.doc.sheets.size(), 1u);
    const DrawingSet set = make_drawing_set(std::move(t.doc));
    ASSERT_EQ(set.details.size(), 2u);
    EXPECT_EQ(check_sheet_layout(set, fonts).size(), 0u);
}

TEST(LayoutPlace, ADetailWithNoRoomGoesOnToAContinuationSheet) {
    const PdfFonts fonts = load_pdf_fonts();
    // 648 × 248 with its margins: under the first only 222 mm are free above the title block and
    // 631 mm left of it; beside and above the first even less
    TwoDetails t(640, 240);
    {
        CadDoc before = t.doc;
        frame_details(before, fonts);
        std::vector<LayoutClash> found = check_sheet_layout(make_drawing_set(std::move(before)), fonts);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].kind, ClashKind::DetailOverDetail);
    }
    EXPECT_EQ(place_sheet_details(t.doc, fonts).n_moved, 1u);
    ASSERT_EQ(t.doc.sheets.size(), 2u);
    EXPECT_EQ(t.doc.sheets[1].title, "S-02 DETAIL UJI (2)");
    EXPECT_NEAR(t.second().points[0][0] - t.doc.sheets[1].x, 200.0, 1e-9);  // the same place on the paper
    EXPECT_NEAR(t.second().points[0][1], 400.0, 1e-9);
    const DrawingSet set = make_drawing_set(std::move(t.doc));
    ASSERT_EQ(set.details.size(), 2u);
    EXPECT_EQ(set.details[1].sheet, 1u);
    EXPECT_EQ(check_sheet_layout(set, fonts).size(), 0u);
}

// A detail kept clear of the drawing (a plan's table) moves off the plan it was written over; an
// ordinary detail there stays.
TEST(LayoutPlace, ADetailKeptClearOfTheDrawingMovesOffIt) {
    const PdfFonts fonts = load_pdf_fonts();
    for (const bool clear : {true, false}) {
        SCOPED_TRACE(clear);
        CadDoc doc = a1_sheet();
        add_entity(doc, "S-BEAM", ent::LwPolyline{{{100, 300}, {700, 300}, {700, 560}, {100, 560}}, 0.0, true});
        DetailSpan table = open_detail(doc);
        table.clear_of_drawing = clear;
        add_entity(doc, "S-TEXT",
                   ent::Text{"TABEL PONDASI TELAPAK", 60, 540, 4, 0, TextAlign::Left});  // across x = 100
        close_detail(doc, table);
        EXPECT_EQ(place_sheet_details(doc, fonts).n_moved, clear ? 1u : 0u);
        const DetailSpan& d = doc.details[0];
        const bool on_plan = d.x1 > 100 && d.x0 < 700 && d.y1 > 300 && d.y0 < 560;
        EXPECT_EQ(on_plan, !clear);
        EXPECT_EQ(doc.sheets.size(), 1u);
    }
}

}  // namespace
}  // namespace tavik

namespace tavik {
namespace {

TEST(LayoutPlace, ContinuationTitlesNeverRepeatATitle) {
    const std::vector<Sheet> sheets = {{"S-01 DETAIL PONDASI", 0, 1, 1, 1},
                                       {"S-02 DETAIL PONDASI (2)", 0, 1, 1, 1},
                                       {"S-03 DETAIL PONDASI (3)", 0, 1, 1, 1},
                                       {"S-04 DENAH LANTAI 2", 0, 1, 1, 1},
                                       {"S-05 DETAIL (A)", 0, 1, 1, 1}};
    const struct {
        const char* own;
        const char* expected;
    } cases[] = {
        {"DETAIL PONDASI", "DETAIL PONDASI (4)"},      // past the highest continuation
        {"DETAIL PONDASI (2)", "DETAIL PONDASI (4)"},  // not "(2) (2)", nor the "(3)" there is
        {"DENAH LANTAI 2", "DENAH LANTAI 2 (2)"},
        {"DETAIL (A)", "DETAIL (A) (2)"},  // a bracket that is no number stays in the title
        {"TANPA NOMOR", "TANPA NOMOR (2)"},
    };
    for (const auto& c : cases) EXPECT_EQ(continuation_title(sheets, c.own), c.expected) << c.own;
}

}  // namespace
}  // namespace tavik
