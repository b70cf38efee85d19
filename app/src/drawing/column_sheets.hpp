// The concrete column sheets of the drawing set: the column reinforcement table "TABEL
// PENULANGAN KOLOM" (one section card per column type, continued on numbered sheets) and the
// sheet "DETAIL KOLOM (MEMANJANG) DAN HUBUNGAN BALOK-KOLOM" (one storey per column type with its
// lap and tie zones, the joint plan of the first type and the joint notes).
#pragma once

#include "drawing/drawings.hpp"

#include <string>

namespace tavik {

// The lap of column bars (`development_length`), with √fc' given.
double column_lap_length(double db, double fy, double root_fc);
// "Lantai Dasar s.d. Lantai 4": the storeys whose bottoms hold the lower ends of the type's
// members, from the lowest bottom to the top of the highest; empty when none is on a level.
std::string column_storey_range(const Project& p, const std::vector<double>& levels, const ColumnType& t);

void draw_column_table(DrawingBuild& b);
void draw_column_joint_sheet(DrawingBuild& b);

}  // namespace tavik
