// The paint records of the PDF writer (document/vector_pdf), shared by the report PDF and the
// working-drawing PDF: colours, glyph runs in the built-in fonts placed with the text measure's
// own advances and carrying their UTF-8 clusters (so a PDF reader extracts the text that was
// laid out), and paths of straight pieces. Pages are in points with the origin at the top-left
// corner and y growing downwards.
#pragma once

#include "document/pdf_fonts.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavik {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};
// 0xRRGGBB as a colour.
constexpr Rgb rgb_hex(std::uint32_t v) { return {std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)}; }

// Texts of one font, size and colour gathered to be drawn as one glyph run.
struct PdfTextBatch {
    BuiltinFont font = BuiltinFont::Sans;
    double size = 0.0;  // points
    Rgb colour;
    std::vector<std::uint32_t> glyphs;
    std::vector<std::array<double, 2>> origins;  // each glyph's, points
    std::vector<int> cluster_bytes;              // bytes of `utf8` per glyph
    std::string utf8;
    double degrees = 0.0;  // the glyphs turned counter-clockwise on the page, their baselines with them
};
// Adds `text` with its baseline starting at (x, baseline) and running at the batch's angle;
// returns its advance in points.
double add_text(PdfTextBatch& batch, const PdfFonts& fonts, double x, double baseline, std::string_view text);
// The same for glyphs already looked up in the batch's font.
double add_glyphs(PdfTextBatch& batch, const GlyphRun& run, double x, double baseline);
// Subpaths, each the points from its start to the next one's start, closed when asked: what
// vector_pdf paints as one path.
struct PdfPathBatch {
    std::vector<std::array<double, 2>> points;  // page points
    std::vector<std::uint32_t> starts;          // each subpath's first point
    std::vector<std::uint8_t> closed;           // each subpath's: 1 closed
};

}  // namespace tavik
