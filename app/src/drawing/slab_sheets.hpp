// The slab sheets: one reinforcement plan per storey level above the base that carries slabs (the
// panels on the plan grid with their bottom bars B, the top bars A over every edge, the panel
// mark of its type), and the table of the types with the typical section through a panel. The
// types and their bars are the detailing record's.
#pragma once

#include "detailing/member_bars.hpp"
#include "drawing/drawings.hpp"

#include <cstddef>
#include <vector>

namespace tavik {

// The slab types of the detailing record, in its order, with their marks and areas.
std::vector<SlabPanelType> slab_panel_types(const Detailing& det);

// "DENAH PENULANGAN PELAT …" per level with slabs; each panel with its type's bars and mark.
void draw_slab_plans(DrawingBuild& b);
// "TABEL PELAT DAN POTONGAN TIPIKAL PELAT": the build's slab types and the section of the first.
void draw_slab_table_sheet(DrawingBuild& b);

}  // namespace tavik
