// The drawing set as a vector PDF: one page per sheet at its paper size, every primitive in its
// layer's pen (lines of at least 0.3 pt, circles as 32-gons with the small bar dots filled,
// texts in the built-in fonts at 1.4 × their paper height and left out below 1 pt, fills solid).
#pragma once

#include "base/drawing_set.hpp"
#include "document/pdf_fonts.hpp"
#include "result.hpp"

#include <string>

namespace tavik {

inline constexpr double k_pt_per_mm = 72.0 / 25.4;

// Points of a pen on the page: its paper width, at least 0.3.
double pdf_stroke_width(const LayerPen& pen);
// Points of a text of paper height h mm; below 1 it is not drawn.
double pdf_text_size(double paper_height_mm);

// The bytes, or "font" (the fonts rejected), "page" (a page size that is not positive and finite),
// or the writer's error text.
fea::Result<std::string> write_drawing_pdf(const DrawingSet& set, const PdfFonts& fonts);

}  // namespace tavik
