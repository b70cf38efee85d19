// The steel connection sheet "DETAIL SAMBUNGAN BAJA DAN PELAT DASAR": up to three single-plate
// shear connections (SG), three extended end plates (SM) and four base plates (PD), each distinct
// detail once, packed in rows at the first of 1:10, 1:15, 1:20, 1:25 that holds them all, else
// 1:30, with the bolt grade in the texts and the closing note. Texts follow the sheet scale.
#pragma once

#include "drawing/drawings.hpp"

#include <cstddef>
#include <utility>
#include <vector>

namespace tavik {

// The space one detail takes, model mm.
struct DetailSpace {
    double w = 0.0, h = 0.0;
};

// The sheet scale of details packed in rows on the current paper: the first of 10, 15, 20, 25
// whose usable area (W − 31)·k × (H − 94)·k holds them, else 30; 10 for none.
double steel_sheet_scale(const std::vector<DetailSpace>& spaces);
// The anchors of a base plate on its left and right sides: ⌈na/2⌉ and ⌊na/2⌋.
std::pair<std::size_t, std::size_t> base_plate_anchor_sides(std::size_t na);

void draw_steel_connection_sheet(DrawingBuild& b);

}  // namespace tavik
