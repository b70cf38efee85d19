// The paper of a drawing set and the frame of its sheets: the current paper (one per thread,
// set by the set builder before its first sheet), the scale rules of plans and of the table and
// detail sheets laid out for A1, the title-block definition, the call that starts every sheet
// (side by side along x, border, title block, title and scale lines, paper-space layout), and the
// pen each drawing layer is drawn with on screen and in the PDF.
#pragma once

#include "base/drawing_set.hpp"
#include "drawing/cad.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace tavik {

struct PdfFonts;

struct PaperSize {
    const char* name;       // "A1", "A3", "A2"
    double width, height;   // mm
    double title_width;     // free width for the sheet title, mm
    double area_w, area_h;  // drawing area a plan is fitted to, mm
};

// The sheet paper, valued as the project stores it.
enum class Paper : std::uint8_t { A1 = 0, A3 = 1, A2 = 2 };
// The paper of the project's stored number: 0 A1, 1 A3, 2 and above A2.
Paper paper_of(std::uint8_t stored);

void set_current_paper(Paper paper);
Paper current_paper();
const PaperSize& paper_size();  // of `current_paper`
const PaperSize& paper_size_of(Paper paper);

// The scale of a table or detail sheet laid out for A1 from its base scale b on the current paper.
double paper_scale(double base);
// The first of 20 … 500 at which a drawing of width × height model mm fits the current paper's
// drawing area; 1000 when none does.
double choose_drawing_scale(double width_mm, double height_mm);

// The title-block block "TAVIK-TITLE" in paper mm.
BlockDef title_block_definition();
// The sheet's title with the characters a layout name may not hold as "-", cut to 250 characters.
std::string layout_name(std::string_view title);
// The text height of a sheet title of that many characters, paper mm (3 to 6).
double title_height(std::size_t characters);

// Starts a sheet of scale s right of the sheets before it: returns its origin x and s. The title
// is `title_height` high, or smaller where its drawn width would pass the paper's title width.
std::pair<double, double> draw_title_block(CadDoc& doc, std::string_view title, double s);

// The fonts texts on the sheets are measured with, loaded once per thread.
const PdfFonts& sheet_fonts();

// The pen of a layer, by its exact name; other names get fallback pen (30, 30, 30) at 0.25 mm.
LayerPen layer_pen(std::string_view layer);

}  // namespace tavik
