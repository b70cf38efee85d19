// The PDF writer on cairo's PDF surface, writing into memory. Pages are in points with the
// origin at the top-left corner and y growing downwards. Text is drawn in the built-in fonts
// as glyph runs placed with the text measure's own advances and carrying their UTF-8 clusters,
// so a PDF reader extracts the text that was laid out; cairo subsets and embeds the fonts.
// Shared by the report PDF and the working-drawing PDF.
#pragma once

#include "result.hpp"
#include "document/pdf_fonts.hpp"
#include "document/svg_raster.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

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
// `text` in one font, its baseline starting at (x, baseline); returns the advance drawn, in points.
double pdf_text(PdfDocument& doc, BuiltinFont font, double size, double x, double baseline, Rgb colour,
                std::string_view text);
// A path through `points` (page points), closed when asked, filled and/or stroked (`stroke_width`
// points, miter limit 10); fewer than two points, or any not finite, draw nothing.
void pdf_path(PdfDocument& doc, std::span<const std::array<double, 2>> points, bool closed, std::optional<Rgb> fill,
              std::optional<Rgb> stroke, double stroke_width);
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
