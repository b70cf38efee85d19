// The sheet-wide layout check: the box each text of a drawing set takes on its sheet, from the
// font's own advance widths as the drawing PDF draws it, and the clashes on every sheet: two
// texts over each other, a text crossed by a frame, title-block or member line. Model mm, y up; texts
// span their cap height above the baseline (descenders are left out).
#pragma once

#include "base/drawing_set.hpp"
#include "document/pdf_fonts.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tavik {

// A text's box: its four corners counter-clockwise from the baseline's left end.
using TextBox = std::array<DrawPt, 4>;

// The box of a text primitive; the em is 1.4 × its height, a centred text's anchor the middle
// of its box side to side and 0.35 em above its baseline.
TextBox text_box(const Prim& text, const PdfFonts& fonts);

// Whether two boxes overlap by more than `gap` model mm (separating axes).
bool boxes_overlap(const TextBox& a, const TextBox& b, double gap);
// Whether the segment p–q runs through the box shrunk by `gap` model mm on every side.
bool segment_crosses(const TextBox& box, DrawPt p, DrawPt q, double gap);

enum class ClashKind : std::uint8_t { TextOverText, TextOverLine, DetailOverDetail };

struct LayoutClash {
    std::size_t sheet = 0;  // index into DrawingSet::sheets
    ClashKind kind = ClashKind::TextOverText;
    std::size_t a = 0, b = 0;  // into DrawingSet::prims: the text, and the other text or the line; details: into DrawingSet::details
};

// The frame and title-block layers, "S-FRAME" and "S-TITLE".
bool is_rule_layer(std::string_view layer);

// The layers of the drawn members: beams (seen and hidden), columns, walls, stairs. Footing
// outlines are left out: a tie beam's label longer than the gap between two footings has no
// place clear of them, and the plan keeps its grid beyond them itself.
bool is_member_layer(std::string_view layer);

// Every clash of every sheet, sheet by sheet. Lines that count are those of the frame and
// title-block layers ("S-FRAME", "S-TITLE") and the member layers, the latter for texts of other
// layers only; a clash is an overlap of more than 0.1 paper mm.
std::vector<LayoutClash> check_sheet_layout(const DrawingSet& set, const PdfFonts& fonts);

}  // namespace tavik
