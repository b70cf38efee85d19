// Row builders shared by the design chapters: the reference strengths of the timber grades,
// the special boundary element of every checked shear wall, and the capacity shear and
// confinement of the special-frame columns. Cells are plain text; forces kN, lengths mm.
#pragma once

#include "design/design_results.hpp"
#include "project/types.hpp"
#include "report/report_tables.hpp"

#include <span>
#include <string>

namespace tavik {

// Per timber grade whose material exists: material name, Fb, Ft, Fc, Fv, Fc⊥ (MPa, 2
// decimals), Emin (whole).
TableRows timber_grade_rows(const Project& p);

// Per wall with a boundary check: area, method, c, the method's check, required, extent,
// hoops, thickness against hu/16 ("-" for the last three when not required), status.
TableRows boundary_element_rows(std::span<const WallDesign> walls);

// Per column with a capacity shear above 0: label, Ve (1 decimal), lo, so, legs, Ash required
// and provided.
TableRows column_confinement_rows(std::span<const ColumnDesign> columns, std::span<const std::string> member_labels);

// "OK" for a ratio at most 1.0, else (also for a ratio that is not a number) "TIDAK OK".
std::string ratio_status(double ratio);

}  // namespace tavik
