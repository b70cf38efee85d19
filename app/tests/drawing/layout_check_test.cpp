// The sheet-wide layout check on hand-made sheets: text boxes from the font's advances (DejaVu
// Sans: a digit is 1303/2048 em wide, the ascent 1901/2048 em and the descent 483/2048 em),
// texts closer than the 0.05 mm clearance, texts at grid bubbles and texts crossed by frame and
// member lines, measured against hand-worked positions.
#include "drawing/layout_check.hpp"

#include <gtest/gtest.h>

namespace tavik {
namespace {

constexpr double k_digit = 1303.0 / 2048.0;                               // em
constexpr double k_ascent = 1901.0 / 2048.0, k_descent = 483.0 / 2048.0;  // em

Prim text(std::string s, double x, double y, double height, double rotation = 0.0, bool centred = false) {
    Prim p;
    p.kind = PrimKind::Text;
    p.text = std::move(s);
    p.x = x;
    p.y = y;
    p.height = height;
    p.rotation = rotation;
    p.centred = centred;
    return p;
}

Prim line(std::uint8_t layer, double x1, double y1, double x2, double y2) {
    Prim p;
    p.kind = PrimKind::Line;
    p.layer = layer;
    p.x1 = x1;
    p.y1 = y1;
    p.x2 = x2;
    p.y2 = y2;
    return p;
}

Prim circle(double cx, double cy, double r) {
    Prim p;
    p.kind = PrimKind::Circle;
    p.layer = 4;
    p.cx = cx;
    p.cy = cy;
    p.radius = r;
    return p;
}

Prim on_layer(std::uint8_t layer, Prim p) {
    p.layer = layer;
    return p;
}

DrawingSet one_sheet(std::vector<Prim> prims) {
    DrawingSet s;
    s.layers = {"S-TEXT", "S-FRAME", "S-BEAM", "S-GRID", "S-BUBBLE"};
    s.sheets = {{"S-01", 0, 841, 594, 1.0}};
    s.prims = std::move(prims);
    s.sheet_prims.emplace_back();
    for (std::size_t k = 0; k < s.prims.size(); ++k) s.sheet_prims[0].push_back(k);
    return s;
}

TEST(LayoutCheck, TextBoxesFollowTheFontAndTheAnchor) {
    const PdfFonts fonts = load_pdf_fonts();
    // "00" 10 mm high: em 14 mm, 2 · 0.63623 · 14 = 17.814 mm long, 0.92822 · 14 = 12.995 mm
    // above the baseline and 0.23584 · 14 = 3.302 mm below it
    const double w = 2 * k_digit * 14.0, up_h = k_ascent * 14.0, down_h = k_descent * 14.0;
    const TextBox left = text_box(text("00", 100, 50, 10), fonts);
    EXPECT_NEAR(left[0][0], 100, 1e-9);
    EXPECT_NEAR(left[0][1], 50 - down_h, 0.01);
    EXPECT_NEAR(left[1][0], 100 + w, 0.01);
    EXPECT_NEAR(left[2][1], 50 + up_h, 0.01);
    // centred and turned 90°: the baseline runs up the page, half the length below the anchor,
    // the baseline 0.35 · 14 = 4.9 mm to the right of it (down from the text is +x)
    const TextBox up = text_box(text("00", 100, 50, 10, 90.0, true), fonts);
    EXPECT_NEAR(up[0][0], 104.9 + down_h, 0.01);
    EXPECT_NEAR(up[0][1], 50 - w / 2, 0.01);
    EXPECT_NEAR(up[1][1], 50 + w / 2, 0.01);
    EXPECT_NEAR(up[3][0], 104.9 - up_h, 0.01);
}

TEST(LayoutCheck, FindsTextOverTextAndTextOverFrameLines) {
    const PdfFonts fonts = load_pdf_fonts();
    const double w = 2 * k_digit * 14.0;                // 17.814 mm
    const double tall = (k_ascent + k_descent) * 14.0;  // 16.297 mm, descent to ascent
    struct Case {
        const char* name;
        std::vector<Prim> prims;
        std::vector<ClashKind> clashes;
    };
    const Case cases[] = {
        {"side by side, 0.3 mm over", {text("00", 0, 0, 10), text("00", w - 0.3, 0, 10)}, {ClashKind::TextOverText}},
        {"side by side, edge to edge", {text("00", 0, 0, 10), text("00", w, 0, 10)}, {ClashKind::TextOverText}},
        {"side by side, 0.03 mm apart", {text("00", 0, 0, 10), text("00", w + 0.03, 0, 10)}, {ClashKind::TextOverText}},
        {"side by side, 0.1 mm apart", {text("00", 0, 0, 10), text("00", w + 0.1, 0, 10)}, {}},
        {"stacked at 1.4 heights: glyph boxes meet",
         {text("00", 0, 0, 10), text("00", 0, -14, 10)},
         {ClashKind::TextOverText}},
        {"stacked 0.1 mm clear", {text("00", 0, 0, 10), text("00", 0, -tall - 0.1, 10)}, {}},
        {"turned text across a level one",
         {text("0000", 0, 0, 10), text("00", 20, -5, 10, 90.0)},
         {ClashKind::TextOverText}},
        {"frame line through the text", {text("00", 0, 0, 10), line(1, -5, 5, 30, 5)}, {ClashKind::TextOverLine}},
        {"frame line through the descent", {text("00", 0, 0, 10), line(1, -5, -1, 30, -1)}, {ClashKind::TextOverLine}},
        {"frame line under the descent", {text("00", 0, 0, 10), line(1, -5, -3.5, 30, -3.5)}, {}},
        {"member line through the text", {text("00", 0, 0, 10), line(2, -5, 5, 30, 5)}, {ClashKind::TextOverLine}},
        {"member line through a text of its own layer", {on_layer(2, text("00", 0, 0, 10)), line(2, -5, 5, 30, 5)}, {}},
        {"grid line through the text", {text("00", 0, 0, 10), line(3, -5, 5, 30, 5)}, {}},
        {"member line through the ascent", {text("00", 0, 0, 10), line(2, -5, 12, 30, 12)}, {ClashKind::TextOverLine}},
        {"member line over the ascent", {text("00", 0, 0, 10), line(2, -5, 13.2, 30, 13.2)}, {}},
        {"bubble 0.03 mm right of the text",
         {text("00", 0, 0, 10), circle(w + 5.03, 5, 5)},
         {ClashKind::TextOverBubble}},
        {"bubble at the text's corner", {text("00", 0, 0, 10), circle(w + 3, 16, 5)}, {ClashKind::TextOverBubble}},
        {"bubble 0.1 mm clear of the corner", {text("00", 0, 0, 10), circle(w + 3, 12.995 + 4.1, 5)}, {}},
        {"the bubble's own letter", {on_layer(4, text("0", 0, 0, 3.5, 0.0, true)), circle(0, 0, 5)}, {}},
        {"frame line ending short of it", {text("00", 0, 0, 10), line(1, -30, 5, -1, 5)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ClashKind> found;
        for (const LayoutClash& k : check_sheet_layout(one_sheet(c.prims), fonts)) found.push_back(k.kind);
        EXPECT_EQ(found, c.clashes);
    }
}

}  // namespace
}  // namespace tavik
