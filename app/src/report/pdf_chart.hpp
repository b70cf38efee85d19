// A chart's SVG made cheap to draw on a PDF page while looking the same. Each run of plain
// strokes (lines and unfilled polylines, opaque, no transform) becomes one path per stroke
// style, the styles in the order they first appear; each plain text (regular weight, a
// sans-serif family, no transform or baseline shift) is taken out, to be drawn in the PDF's own
// fonts above the picture. Everything else is kept as written; an SVG this reader does not
// follow (grouping elements, units on the size) comes back unchanged. Coordinates in the
// picture's own pixels (its width and height), after the view box.
#pragma once

#include "document/pdf_surface.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavik {

enum class TextAnchor : std::uint8_t { Start, Middle, End };

struct ChartText {
    std::string text;                     // UTF-8, references decoded, white space collapsed
    double x = 0.0, y = 0.0, size = 0.0;  // anchor point on the baseline and font size, pixels
    Rgb colour;
    TextAnchor anchor = TextAnchor::Start;
};

struct PdfChart {
    std::string svg;               // what is left for the SVG renderer
    std::vector<ChartText> texts;  // drawn after it, in document order
};

PdfChart simplify_chart_svg(std::string_view svg);

}  // namespace tavik
