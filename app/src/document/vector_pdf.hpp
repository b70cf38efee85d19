// A PDF written directly, for documents of many plain primitives (the drawing set): pages of
// painted paths and glyph runs in the two built-in fonts. Each font is embedded as the subset of
// the glyphs drawn (TrueType, glyph ids kept, shown by id) with the Unicode text of each glyph
// for readers; numbers are written by std::to_chars, page contents deflated. Pages are in
// points with the origin at the top-left corner and y growing downwards, as on pdf_surface.
// The paint records are pdf_surface's: PdfPathBatch and PdfTextBatch.
#pragma once

#include "document/pdf_fonts.hpp"
#include "document/pdf_surface.hpp"
#include "result.hpp"

#include <memory>
#include <optional>
#include <string>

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
// left out. For opaque paints the picture of a pdf_path each where the filled subpaths run the
// same way round and none crosses itself.
void vector_pdf_paths(VectorPdf& doc, const PdfPathBatch& batch, std::optional<Rgb> fill, std::optional<Rgb> stroke,
                      double stroke_width);
// The glyphs at their origins, as pdf_text_batch draws them, shown by glyph id.
void vector_pdf_text(VectorPdf& doc, const PdfTextBatch& batch);
// Ends the last page and the document: its bytes (a document without pages has one empty A4 page).
fea::Result<std::string> finish_vector_pdf(VectorPdf& doc);

}  // namespace tavik
