// The pictures of the concrete chapter, each one inline SVG appended to the report text: the
// section of a beam type (support and midspan side by side), the section of a column type with
// its crossties, and the P–M interaction diagram of a column type with its design point.
// Sections in mm, forces kN, moments kNm; coordinates with one decimal.
#pragma once

#include "base/format.hpp"

#include "design/design_results.hpp"
#include "project/types.hpp"

#include <string>

namespace tavik {

// The type's bars and stirrups on the governing beam's section; `stirrup_symbol` is the stirrup
// grade's ("D" deformed, "Ø" plain), as for the ties below.
void append_beam_section_svg(std::string& out, const BeamType& type, const BeamDesign& beam, double cover_beam,
                             std::string_view stirrup_symbol);

// The type's bar count and tie spacings on the governing column's section; the crossties laid
// out again on a copy for that bar count (`ductility` 2: the special-frame rule).
void append_column_section_svg(std::string& out, const ColumnType& type, const ColumnDesign& column,
                               double cover_column, int ductility, std::string_view tie_symbol);

// The governing column's design strength about its 3-axis with (Mu3, Pu); `label` names it.
// Forces and moments in the printed units.
void append_interaction_svg(std::string& out, const Project& p, const ColumnType& type, const ColumnDesign& column,
                            const std::string& label, DisplayUnits units);

}  // namespace tavik
