// A PDF written directly, for documents of many plain primitives (the drawing set, the report):
// pages of painted paths, glyph runs in the two built-in fonts and pictures. Each font is
// embedded as the subset of the glyphs drawn (TrueType, glyph ids kept, shown by id) with the
// Unicode text of each glyph for readers; numbers are written by std::to_chars, page contents
// deflated. Pages are in points with the origin at the top-left corner and y growing downwards.
// The paint records are document/pdf_surface's: PdfPathBatch and PdfTextBatch.
#pragma once

#include "document/pdf_fonts.hpp"
#include "document/pdf_surface.hpp"
#include "result.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavik {

struct VectorPdfImpl;
// An open document; moves only.
struct VectorPdf {
    std::unique_ptr<VectorPdfImpl> impl;
    VectorPdf();
    VectorPdf(VectorPdf&&) noexcept;
    VectorPdf& operator=(VectorPdf&&) noexcept;
    ~VectorPdf();
};

// A document over the fonts; the error "font" when either font's bytes are not a TrueType font
// whose glyphs can be subset.
fea::Result<VectorPdf> open_vector_pdf(const PdfFonts& fonts);
// Starts a page of width × height points; ends the page before it, if any.
void vector_pdf_page(VectorPdf& doc, double width, double height);
// The subpaths as one path, filled (non-zero winding) and/or stroked (`stroke_width` points, butt
// caps, mitre joins of limit 10); a subpath of fewer than two points, or with any not finite, is
// left out. For opaque paints the picture of each subpath painted alone where the filled
// subpaths run the same way round and none crosses itself.
void vector_pdf_paths(VectorPdf& doc, const PdfPathBatch& batch, std::optional<Rgb> fill, std::optional<Rgb> stroke,
                      double stroke_width);

enum class LineCap : std::uint8_t { Butt, Round, Square };
enum class LineJoin : std::uint8_t { Miter, Round, Bevel };

// How a path is painted: filled (non-zero winding, or even-odd) and/or stroked, each paint
// with its opacity (0 to 1).
struct PdfPaint {
    std::optional<Rgb> fill, stroke;
    double fill_opacity = 1.0, stroke_opacity = 1.0;
    bool even_odd = false;
    double width = 1.0;  // stroke, points
    LineCap cap = LineCap::Butt;
    LineJoin join = LineJoin::Miter;
    double miter_limit = 10.0;
    std::vector<double> dash;  // lengths on, off, on, … points; empty (or all zero) solid
    double dash_offset = 0.0;
};

// Subpaths of straight and cubic pieces: per op its points from `points` in turn, 'M' (one: a
// new subpath), 'L' (one), 'C' (three: two controls and the end), 'Z' (none: closes it).
struct PdfShapes {
    std::string ops;
    std::vector<std::array<double, 2>> points;  // page points
};
// The shapes as one path painted with `paint`; a subpath with a point not finite is left out,
// as are the shapes when ops and points do not agree.
void vector_pdf_shapes(VectorPdf& doc, const PdfShapes& shapes, const PdfPaint& paint);

// The glyphs at their origins, each turned with the batch, shown by glyph id.
void vector_pdf_text(VectorPdf& doc, const PdfTextBatch& batch);

// Cuts what is drawn until the matching vector_pdf_end_clip to the rectangle.
void vector_pdf_begin_clip(VectorPdf& doc, double x, double y, double w, double h);
void vector_pdf_end_clip(VectorPdf& doc);

// A PNG picture with its top-left corner at (x, y) stretched to w × h, drawn once per call (the
// same bytes again share one image); false (nothing drawn) for bytes that do not read as a PNG,
// or a size that is not positive and finite.
bool vector_pdf_png(VectorPdf& doc, std::string_view png, double x, double y, double w, double h);
// Ends the last page and the document: its bytes (a document without pages has one empty A4 page).
fea::Result<std::string> finish_vector_pdf(VectorPdf& doc);

}  // namespace tavik
