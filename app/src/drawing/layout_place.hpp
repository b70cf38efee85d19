// The placement pass of a drawing document, run once after every sheet is drawn and before the
// DXF and the preview are made: on each sheet, a text that would lie over another text or be
// crossed by a frame or title-block line is moved to the nearest free place (stacked across its
// baseline or slid along it), its leader end following it, in the document's entities and
// preview alike. Texts of the frame and title layers and those inside blocks (title block,
// bubbles, level marks) keep their given places; a text with no free place within reach stays.
// Model mm, with the boxes of layout_check.
#pragma once

#include "drawing/cad.hpp"
#include "report/pdf_fonts.hpp"

#include <cstddef>

namespace tavik {

struct PlacementCount {
    std::size_t n_moved = 0;   // texts given a new place
    std::size_t n_stuck = 0;   // texts still in a clash, with no free place within reach
};

PlacementCount place_sheet_texts(CadDoc& doc, const PdfFonts& fonts);

}  // namespace tavik
