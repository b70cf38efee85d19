// The slab sheets: one reinforcement plan per storey level above the base that carries slabs (the
// panels on the plan grid with their bottom bars B, the top bars A over every edge, the panel
// mark and type), and the table of the panel types with the typical section through a panel.
#pragma once

#include "drawing/drawings.hpp"

#include <cstddef>
#include <vector>

namespace tavik {

// The index of the slab's panel type, appended when none matches: thickness within 0.5 mm and
// the same bar diameters and spacings.
std::size_t slab_panel_type(std::vector<SlabPanelType>& types, const SlabDesign& s);

// "DENAH PENULANGAN PELAT …" per level with slabs; collects the build's panel types.
void draw_slab_plans(DrawingBuild& b);
// "TABEL PELAT DAN POTONGAN TIPIKAL PELAT": the build's panel types and the section of P1.
void draw_slab_table_sheet(DrawingBuild& b);

}  // namespace tavik
