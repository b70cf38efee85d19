/*
 * Builds the primitive list behind a Painter and answers questions about the size and place of
 * text. The drawing helpers each wrap their arguments in one primitive and pass it to add, so the
 * order of calls is the order of painting. A place kept by reserve is known by its index, which
 * holds only while nothing before it is removed.
 */
#include "base/paint.hpp"

#include <algorithm>
#include <utility>

namespace tavik::paint {

// Empty text still measures one line high, as lines starts at 1. At size 10, "ab\nc" has a widest
// line of 2 characters and 2 lines: 11 wide, 24 high.
Pt estimate_text_size(std::string_view text, float size, bool /*strong*/) {
    // count code points, not bytes, so Indonesian and symbol texts measure alike
    std::size_t n = 0, widest = 0, lines = 1;
    for (unsigned char c : text) {
        if (c == '\n') {
            widest = std::max(widest, n);
            n = 0;
            ++lines;
        } else if ((c & 0xC0) != 0x80) {
            ++n;
        }
    }
    widest = std::max(widest, n);
    return {0.55f * size * float(widest), 1.2f * size * float(lines)};
}

void add(Painter& p, Primitive prim) { p.prims.push_back(std::move(prim)); }

void line(Painter& p, Pt a, Pt b, Stroke s) { add(p, Line{a, b, s}); }

void dashed(Painter& p, std::vector<Pt> points, float dash, float gap, Stroke s) {
    add(p, DashedLine{std::move(points), dash, gap, s});
}

void circle(Painter& p, Pt centre, float radius, std::optional<Rgba> fill, std::optional<Stroke> stroke) {
    add(p, Circle{centre, radius, fill, stroke});
}

void rect(Painter& p, Pt min, Pt max, float rounding, std::optional<Rgba> fill, std::optional<Stroke> stroke) {
    add(p, Rect{min, max, rounding, fill, stroke});
}

void polygon(Painter& p, std::vector<Pt> points, std::optional<Rgba> fill, std::optional<Stroke> stroke) {
    add(p, Polygon{std::move(points), fill, stroke});
}

void text(Painter& p, Pt at, Anchor anchor, std::string s, float size, Rgba color, bool strong) {
    add(p, Text{at, anchor, std::move(s), size, color, strong, false});
}

void clip(Painter& p, Pt min, Pt max) { add(p, Clip{min, max}); }

std::size_t reserve(Painter& p) {
    p.prims.emplace_back(Empty{});
    return p.prims.size() - 1;
}

void fill_reserved(Painter& p, std::size_t slot, Primitive prim) {
    // A slot past the end is ignored and its primitive dropped.
    if (slot < p.prims.size()) p.prims[slot] = std::move(prim);
}

Pt text_size(const Painter& p, std::string_view s, float size, bool strong) {
    // A painter whose hook was set to null falls back to the estimate.
    return (p.measure ? p.measure : estimate_text_size)(s, size, strong);
}

// Depends on the order of Anchor, three columns by three rows. RightCenter is 5: col 2 and row 1,
// so the box starts a full width left of the point and half a height above it.
Pt anchored_top_left(Pt at, Pt size, Anchor anchor) {
    const int col = int(anchor) % 3;  // 0 left, 1 centre, 2 right
    const int row = int(anchor) / 3;  // 0 top, 1 centre, 2 bottom
    return {at.x - 0.5f * float(col) * size.x, at.y - 0.5f * float(row) * size.y};
}

std::vector<std::string> texts(const Painter& p) {
    std::vector<std::string> out;
    for (const auto& prim : p.prims)
        if (const auto* t = std::get_if<Text>(&prim)) out.push_back(t->text);
    return out;
}

}  // namespace tavik::paint
