// The report's document blocks as an A4 PDF. A layout pass places every text line, rectangle
// and picture on numbered pages, measuring with the two built-in fonts; an emit pass draws the
// pages through the direct PDF writer with a footer on each. Charts are painted as vectors at
// their own size in points (at most the text width and the page height), their texts in the
// built-in fonts; a chart whose SVG the chart reader does not follow is the SVG renderer's
// picture in its box. Pictures at 0.5 pt per pixel. A table row taller than a page is split at its
// line boundaries, the header row repeated on each new page. No bold or italic face: size and
// colour carry the hierarchy. Units: points, origin at the top-left corner, y downwards.
#pragma once

#include "report/document.hpp"
#include "result.hpp"

#include <cstddef>
#include <string>
#include <vector>

namespace tavik {

struct PdfFonts;  // document/pdf_fonts.hpp

fea::Result<std::string> write_report_pdf(const std::vector<DocBlock>& blocks, const DocInfo& info);

// The page (1-based) each heading of the blocks starts on in that PDF, in order, laid out with
// `fonts` (from load_pdf_fonts).
std::vector<std::size_t> report_heading_pages(const std::vector<DocBlock>& blocks, const PdfFonts& fonts);

}  // namespace tavik
