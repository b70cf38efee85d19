// The sheet-wide layout check: the box each text of a drawing set takes on its sheet, from the
// font's own advance widths as the drawing PDF draws it, and the clashes on every sheet: two
// texts closer than the clearance, a text at a grid bubble, a text crossed by a frame, title-block
// or member line. Model mm, y up; a text spans the font's ascent above its baseline and its descent
// below, the box a PDF reader gives its words.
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

// Whether two boxes overlap by more than `gap` model mm (separating axes); a negative gap: whether
// they come closer than −gap.
bool boxes_overlap(const TextBox& a, const TextBox& b, double gap);
// Whether the circle comes closer than `clearance` model mm to the box.
bool box_meets_circle(const TextBox& box, DrawPt centre, double radius, double clearance);

// The room kept free round every text on a sheet of `scale` model mm per paper mm: 0.05 paper mm,
// so that no two texts, and no text and grid bubble, touch.
double text_clearance(double scale);
// Whether the segment p–q runs through the box shrunk by `gap` model mm on every side.
bool segment_crosses(const TextBox& box, DrawPt p, DrawPt q, double gap);

enum class ClashKind : std::uint8_t { TextOverText, TextOverLine, DetailOverDetail, TextOverBubble };

struct LayoutClash {
    std::size_t sheet = 0;  // index into DrawingSet::sheets
    ClashKind kind = ClashKind::TextOverText;
    std::size_t a = 0, b = 0;  // into DrawingSet::prims: the text, and the other text, the line or the bubble's circle;
                               // details: into DrawingSet::details
};

// The frame and title-block layers, "S-FRAME" and "S-TITLE".
bool is_rule_layer(std::string_view layer);

// A grid bubble's circle: a circle of the "S-BUBBLE" layer, kept clear by the texts of other layers.
bool is_bubble_layer(std::string_view layer);

// The layers of the drawn members: beams (seen and hidden), columns, walls, stairs. Footing
// outlines are left out: a tie beam's label longer than the gap between two footings has no
// place clear of them, and the plan keeps its grid beyond them itself.
bool is_member_layer(std::string_view layer);

// Every clash of every sheet, sheet by sheet: two texts, or a text of another layer and a grid
// bubble, closer than the clearance; a text crossed by a line of the frame and title-block layers
// ("S-FRAME", "S-TITLE") or of the member layers, the latter for texts of other layers only, by
// more than 0.1 paper mm.
std::vector<LayoutClash> check_sheet_layout(const DrawingSet& set, const PdfFonts& fonts);

}  // namespace tavik
