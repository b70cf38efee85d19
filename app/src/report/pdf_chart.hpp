// A chart's SVG read into what a PDF page paints: its shapes (rectangles, circles, ellipses,
// lines, polylines, polygons) with their fill and stroke, and its texts, in the order the SVG
// paints them. Coordinates in the picture's own pixels (its width and height), after the view
// box. The reader follows the SVG the report's charts are written in: presentation attributes
// on the elements and the root, no grouping, no style sheets, no paths, no transforms but a
// text's rotation; any other SVG is not read (none), to be drawn by the SVG renderer.
#pragma once

#include "document/vector_pdf.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tavik {

enum class TextAnchor : std::uint8_t { Start, Middle, End };

struct ChartShape {
    PdfShapes shapes;             // pixels
    PdfPaint paint;               // widths and dashes in pixels
    std::array<double, 4> box{};  // x0, y0, x1, y1: where the paint may reach, pixels
    bool line = false;            // a line or an unfilled polyline, in one opaque stroke
};

struct ChartText {
    std::string text;                     // UTF-8, references decoded, white space collapsed
    double x = 0.0, y = 0.0, size = 0.0;  // anchor point on the baseline and font size, pixels
    Rgb colour;
    TextAnchor anchor = TextAnchor::Start;
    bool bold = false;
    BuiltinFont font = BuiltinFont::Sans;  // the first font tried for each character
    double degrees = 0.0;                  // turned counter-clockwise about (x, y)
    bool shifted = false;                  // asked for a baseline off the anchor point
};

using ChartItem = std::variant<ChartShape, ChartText>;

struct ChartPicture {
    double width = 0.0, height = 0.0;  // pixels
    std::vector<ChartItem> items;      // in painting order
};

std::optional<ChartPicture> read_chart_svg(std::string_view svg);

}  // namespace tavik
