// The bar schedule sheet "DAFTAR DAN REKAPITULASI BESI": the build's four schedule groups (beams,
// columns, slabs, footings) as one table flowing down the sheet's columns, each group closed by
// its weight, and the weights per group with their total above the title block. A schedule longer
// than the sheet is cut off with a note; there is no continuation sheet.
#pragma once

#include "drawing/drawings.hpp"

#include <array>
#include <string>

namespace tavik {

// The seven cells of a row: mark, the first 52 characters of its description, D, cut length,
// n (bars in one set, the row's `count`), Jml (members, its `sets`) and kg; no line feeds.
std::array<std::string, 7> bar_schedule_cells(const BarScheduleRow& r);

// At most one sheet, none when all four groups are empty.
void draw_bar_schedule(DrawingBuild& b);

}  // namespace tavik
