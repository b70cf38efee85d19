// The bar schedule sheet "DAFTAR DAN REKAPITULASI BESI": the build's five schedule groups (beams,
// columns, slabs, walls, footings) as one table flowing down the sheet's columns, each group closed by
// its weight, and the weights per group with their total above the title block. A schedule longer
// than the sheet is cut off with a note; there is no continuation sheet.
#pragma once

#include "drawing/drawings.hpp"

#include <array>
#include <string>

namespace tavik {

// The seven cells of a row: mark, its description, D, cut length, n (bars in one set, the row's
// `count`), Jml (members, its `sets`) and kg; no line feeds. The sheet wraps the description at
// its words within its column.
std::array<std::string, 7> bar_schedule_cells(const BarScheduleRow& r);

// At most one sheet, none when all five groups are empty; a row is as many row pitches high as
// its description has lines.
void draw_bar_schedule(DrawingBuild& b);

}  // namespace tavik
