// The PDF writer on cairo's PDF surface, writing into memory. Pages are in points with the
// origin at the top-left corner and y growing downwards. Text is drawn in the built-in fonts
// as glyph runs placed with the text measure's own advances and carrying their UTF-8 clusters,
// so a PDF reader extracts the text that was laid out; cairo subsets and embeds the fonts.
// Shared by the report PDF and the working-drawing PDF.
#pragma once

#include "document/pdf_fonts.hpp"
#include "document/svg_raster.hpp"
#include "result.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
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

struct PdfDocumentImpl;
// An open PDF document; moves only.
struct PdfDocument {
    std::unique_ptr<PdfDocumentImpl> impl;
    PdfDocument();
    PdfDocument(PdfDocument&&) noexcept;
    PdfDocument& operator=(PdfDocument&&) noexcept;
    ~PdfDocument();
};

// A document with cairo's default settings and both fonts registered; the error "font" when
// the PDF writer rejects either of them.
fea::Result<PdfDocument> open_pdf_document(const PdfFonts& fonts);
void pdf_begin_page(PdfDocument& doc, double width, double height);
// A rectangle filled and/or stroked (`stroke_width` points); a degenerate one draws nothing.
void pdf_rect(PdfDocument& doc, double x, double y, double w, double h, std::optional<Rgb> fill,
              std::optional<Rgb> stroke, double stroke_width, double opacity = 1.0);
// Rectangles {x, y, w, h} as one path, filled and/or stroked at once (the fill first): for opaque
// paints the same picture as one pdf_rect each, at a fraction of the page's size and writing
// time. Degenerate ones are left out.
void pdf_rects(PdfDocument& doc, std::span<const std::array<double, 4>> rects, std::optional<Rgb> fill,
               std::optional<Rgb> stroke, double stroke_width);
// Line segments {x0, y0, x1, y1} as one path stroked with square caps, so that segments meeting
// at a corner close it as a rectangle's outline does. Segments not finite are left out.
void pdf_segments(PdfDocument& doc, std::span<const std::array<double, 4>> segments, Rgb stroke, double stroke_width);
// `text` in one font, its baseline starting at (x, baseline); returns the advance drawn, in points.
double pdf_text(PdfDocument& doc, BuiltinFont font, double size, double x, double baseline, Rgb colour,
                std::string_view text);
// Texts of one font, size and colour gathered to be drawn as one glyph run: fewer and smaller
// text objects than a pdf_text call each, the same glyphs at the same places.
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
void pdf_text_batch(PdfDocument& doc, const PdfTextBatch& batch);
// A path through `points` (page points), closed when asked, filled and/or stroked (`stroke_width`
// points, miter limit 10); fewer than two points, or any not finite, draw nothing.
void pdf_path(PdfDocument& doc, std::span<const std::array<double, 2>> points, bool closed, std::optional<Rgb> fill,
              std::optional<Rgb> stroke, double stroke_width);
// Subpaths, each the points from its start to the next one's start, closed when asked: what
// vector_pdf paints as one path.
struct PdfPathBatch {
    std::vector<std::array<double, 2>> points;  // page points
    std::vector<std::uint32_t> starts;          // each subpath's first point
    std::vector<std::uint8_t> closed;           // each subpath's: 1 closed
};
// pdf_text turned `degrees` counter-clockwise on the page about (x, baseline).
double pdf_text_turned(PdfDocument& doc, BuiltinFont font, double size, double x, double baseline, double degrees,
                       Rgb colour, std::string_view text);
// A PNG picture with its top-left corner at (x, y) stretched to w × h; false (nothing drawn)
// for unreadable bytes or a size that is not positive and finite.
bool pdf_png(PdfDocument& doc, std::string_view png, double x, double y, double w, double h);
// A parsed SVG drawn as vectors with its top-left corner at (x, y) stretched to w × h; false
// (nothing drawn) for a size that is not positive and finite or a renderer error.
bool pdf_svg(PdfDocument& doc, const ParsedSvg& svg, double x, double y, double w, double h);
// Cuts what is drawn until the matching pdf_end_clip to the rectangle.
void pdf_begin_clip(PdfDocument& doc, double x, double y, double w, double h);
void pdf_end_clip(PdfDocument& doc);
void pdf_end_page(PdfDocument& doc);
// Finishes the document: its bytes, or cairo's error text.
fea::Result<std::string> finish_pdf(PdfDocument& doc);

}  // namespace tavik
