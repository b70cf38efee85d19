// The placement pass of a drawing document, run once after every sheet is drawn and before the
// DXF and the preview are made: on each sheet, a text that would lie over another text or be
// crossed by a frame, title-block or member line (one of another layer and entity) is moved to
// the nearest free place (stacked across its baseline or slid along it), on its own side of the
// members round it while there is room there, its leader end following it, in the document's
// entities and preview alike. Texts of the frame and title layers and those inside blocks (title block,
// bubbles, level marks) keep their given places; a text with no free place within reach stays.
// Details are placed before texts, each moved whole. Model mm, with the boxes of layout_check.
#pragma once

#include "document/pdf_fonts.hpp"
#include "drawing/cad.hpp"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace tavik {

struct PlacementCount {
    std::size_t n_moved = 0;  // texts given a new place
    std::size_t n_stuck = 0;  // texts still in a clash, with no free place within reach
};

PlacementCount place_sheet_texts(CadDoc& doc, const PdfFonts& fonts);

// Sets each detail's frame to the box round its primitives, texts by their font boxes.
void frame_details(CadDoc& doc, const PdfFonts& fonts);

// Frames the details, then, sheet by sheet in drawing order, moves a detail whose frame meets an
// earlier detail's or the title block (or, kept clear of the drawing, anything drawn outside the
// details) to the nearest place of its sheet where its frame, 4 paper
// mm wider, meets no other frame, title block or drawn thing and stays inside the border; with
// no such place, onto a sheet of its own titled by `continuation_title`, made after the others.
// Counts the details moved.
PlacementCount place_sheet_details(CadDoc& doc, const PdfFonts& fonts);

// The title of a continuation of the sheet titled `own` (without its sheet number): "X (2)" for
// "X", and for "X" or "X (n)" the number past the highest "X (k)" among `sheets`.
std::string continuation_title(std::span<const Sheet> sheets, std::string_view own);

}  // namespace tavik
