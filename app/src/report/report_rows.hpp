// Row builders and small value helpers of the report chapters: the terms of a combination as
// text, the combination tables by purpose, the used sections with their grades and properties,
// the beam torsion rows, and the per-joint translations the displaced-shape pictures draw.
// Cells are plain text (the table writer escapes them); forces in kN, moments in kNm.
#pragma once

#include "design/design_results.hpp"
#include "project/types.hpp"
#include "report/report_tables.hpp"

#include "results.hpp"

#include <array>
#include <span>
#include <string>
#include <vector>

namespace tavik {

// "+1.200·DEAD +1.600·LIVE": each term's signed factor with three decimals, "·" and the source's
// name, a combination whose name holds "+" in parentheses; terms joined by one space.
std::string envelope_labels(std::span<const ComboTermFactor> terms);

// The purpose tables' rows of one purpose, in stored order: linear combinations that are not
// generated seismic parts; name, terms, "Ya" when used for design else "-".
TableRows combo_group_rows(std::span<const PCombo> combos, ComboPurpose purpose);
// Every purpose that has rows, in the order strength, service, overstrength: its bold title with
// the row count, then its table.
void append_combo_groups(std::string& out, std::span<const PCombo> combos, DisplayUnits units);

// One row per section that a member uses, in section order: name, shape word, material name,
// its strength (MPa, 1 decimal), A (cm², 2), I33 and I22 (cm⁴, 1); "-" for the material and
// strength of a material index past the end of the list.
TableRows section_rows(const Project& p);

// The zones of the beam whose torsion exceeds the threshold (tu > φTth): member label, zone,
// Tu, φTth (2 decimals), At/s (3), Al (0), the shear and torsion ratio (3).
TableRows torsion_rows(const BeamDesign& beam, std::span<const std::string> member_labels);

// UX, UY, UZ of a joint in a mode shape (six values per joint); zero past the list.
Vec3 mode_shape_point(std::span<const std::array<double, 6>> shape, std::size_t joint);
// UX, UY, UZ of a joint in a result set, each the bound of larger magnitude (the upper one on a
// tie); zero past the list.
Vec3 envelope_point(const fea::ResultSet& set, std::size_t joint);

}  // namespace tavik
