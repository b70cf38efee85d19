// The section cut and member force diagram windows without the toolkit: the cut window's quick
// planes, resultant and breakdown rows in the display units, and the force diagrams of one
// member painted into a recording painter, with the span deflection line and the station table.
#pragma once

#include "analysis/analysis_output.hpp"
#include "analysis/sectcut.hpp"
#include "base/paint.hpp"
#include "design/sketch.hpp"
#include "project/types.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tavik {

// ---------------------------------------------------------------- section cut window

struct QuickCutButton {
    std::string text;   // "antar lantai 2" for Z, else the midpoint in the display length unit
    double coordinate;  // m
};
std::vector<QuickCutButton> quick_cut_buttons(const Project& p, std::size_t axis);

// One row of the resultant table or the breakdown: the label, then Fx, Fy, Fz and Mx, My, Mz
// in the display force and moment units.
struct CutTableRow {
    std::string label;
    bool bold = false;
    std::array<std::string, 6> cells;
};
std::array<std::string, 6> force_row_cells(const CutRow& r);

// The header: an empty cell, "Fx [kN]" … "Mz [kN·m]".
std::array<std::string, 7> cut_table_header();

struct CutTable {
    std::vector<CutTableRow> rows;  // per block: members, shells (when any), "Total" in bold
    std::string reference_line;     // "Titik acuan momen: (3.00, 2.50, 1.50) m"
};
// One block for a single-valued set, two ("max ", "min ") otherwise, from `section_cut_range`:
// in every row the maximum is at least the minimum.
CutTable cut_result_table(const AnalysisOutput& o, const fea::ResultSet& s, std::size_t axis, double coordinate,
                          std::span<const std::string> labels);

// The members of a single-valued set, moments about the cut's reference point; otherwise each
// member's own maxima ("max " label) and minima ("min " label), one row each.
std::vector<CutTableRow> cut_breakdown_rows(const AnalysisOutput& o, const fea::ResultSet& s, std::size_t axis,
                                            double coordinate, std::span<const std::string> labels);

// ---------------------------------------------------------------- member force diagrams

inline constexpr paint::Rgba k_diagram_max{70, 150, 255, 255};  // maxima half and single values
inline constexpr paint::Rgba k_diagram_min{255, 150, 60, 255};  // minima half
inline constexpr paint::Rgba k_diagram_extreme{255, 210, 0, 255};
inline constexpr paint::Rgba k_diagram_baseline{160, 160, 160, 255};
inline constexpr float k_diagram_height = 130.0f;  // points

// Width of one diagram in a row of two.
float diagram_width(float available);

// One member's stations and forces in one result set; the minima are empty for single values.
struct MemberDiagram {
    std::span<const double> stations;  // m from end i
    std::span<const fea::Six> maxima;  // N, V2, V3, T, M2, M3 per station
    std::span<const fea::Six> minima;
    double length = 0.0;  // m, between the analysed end joints
};
// None when the member or the set is not in the analysis.
std::optional<MemberDiagram> member_diagram(const AnalysisOutput& o, std::size_t member, std::size_t set);

// "N", "V2", "V3", "T", "M2", "M3".
const char* diagram_component_name(std::size_t c);

// Component c (0–5) in the box: background, baseline, title, the series with their dashed end
// lines, and the largest and smallest values marked and labelled when they stand out.
void paint_member_diagram(paint::Painter& p, Box r, const MemberDiagram& d, std::size_t c, bool dark);

// "K 300×500 · L = 6.00 m".
std::string diagram_heading(const Project& p, std::size_t member, double length);

// "Lendutan bentang (terhadap garis tumpuan): 2.14 mm @ 3.00 m   (L/2800)".
std::string span_deflection_line(const AnalysisOutput& o, std::size_t member, const MemberDiagram& d);

// "x [m]", "N [kN]" … "M3 [kN·m]".
std::array<std::string, 7> station_table_header();
// Per station its position, then the six components (the larger magnitude of the two halves).
std::vector<std::array<std::string, 7>> station_table_rows(const MemberDiagram& d);

}  // namespace tavik
