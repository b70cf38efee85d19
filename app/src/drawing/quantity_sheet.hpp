// The material quantity sheet "REKAPITULASI VOLUME MATERIAL", unscaled: concrete volume and
// formwork per element group, reinforcement weight per bar diameter with the average ratio, the
// lengths and weights of the steel and timber sections, and the notes on how they are counted.
#pragma once

#include "checks/quantities.hpp"
#include "drawing/drawings.hpp"

namespace tavik {

// The take-off laid out on one sheet; none without concrete and reinforcement rows.
void draw_material_quantities(CadDoc& doc, const Quantities& q);
// The take-off of the build's design, its reinforcement from the build's bar schedules.
void draw_material_quantities(DrawingBuild& b);

}  // namespace tavik
