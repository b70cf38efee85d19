// Rectangular reinforced-concrete columns to SNI 2847:2019: demand points at both ends, the
// non-sway moment magnifier (§6.6.4), bar positions, strength by strain compatibility with the
// strain-based φ (§21.2.2), the load-contour check of biaxial bending, the bar search, ties and
// shear (§22.5.6, §22.5.7), the interaction curve, the tie layout with crossties (§25.7.2.3) and
// the column summary with its sketch data. Units: mm, MPa, kN, kN·m.
#pragma once

#include "design/design.hpp"
#include "design/pass.hpp"
#include "design/sketch.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tavik {

struct ColumnDemand {
    double pu = 0.0;   // kN, compression positive
    double mu3 = 0.0;  // kN·m
    double mu2 = 0.0;  // kN·m
};

// Bar centres (u along h, v along b) of n bars (at least 4 placed) with edge distance e.
std::vector<std::pair<double, double>> rect_bar_positions(double b, double h, double e, std::uint32_t n);

// The strength curve of one arrangement about one axis: 121 points (φPn kN, φMn kN·m) from the
// tension end, and the largest axial strength. It does not depend on the demand.
struct StrengthCurve {
    std::vector<std::pair<double, double>> points;
    double p_max = 0.0;  // kN
};
// `ys`: bar coordinates along the depth from the centroid, positive towards the compressed face.
StrengthCurve rect_strength_curve(double depth, double width, std::span<const double> ys, double ab, double fc,
                                  double fy, bool nominal);
// The moment strength (kN·m) of the curve at axial load pu (kN); 0 at or beyond p_max or below
// the tension end.
double curve_moment_at(const StrengthCurve& c, double pu);
// (moment strength at pu, largest axial strength): the curve and its reading in one call.
std::pair<double, double> rect_column_strength(double pu, double depth, double width, std::span<const double> ys,
                                               double ab, double fc, double fy, bool nominal);

// One arrangement against every demand point: (largest ratio, its demand point).
std::pair<double, ColumnDemand> column_pmm_check(double b, double h, double cover, double tie_d,
                                                 std::span<const ColumnDemand> demands, double fc, double fy,
                                                 std::uint32_t n, double db);

// The calculation lines of a column once every step of the run has changed its record: bars,
// ties and PMM ratio of the bars and ties the record holds (the ratio raised to it), and a last
// line naming the check that gives the column its ratio.
void column_lines_follow_record(const Project& p, ColumnDesign& c);

// The column step of the pass: appends one ColumnDesign and writes the frame's ratio.
void design_rc_column(const DesignPass& dp, std::size_t frame, double fc, DesignResults& d);

// 41 points (φPn kN, φMn kN·m) of the design strength about the M3 axis, ending at (Pmax, 0).
std::vector<std::pair<double, double>> column_interaction_curve(const Project& p, const ColumnDesign& c);

// Interior bars of one side (sorted, corners first and last) that need a tie corner or crosstie.
std::vector<double> supported_bar_positions(std::span<const double> positions, double db, bool special);
// Crossties and leg counts of a column record.
void layout_column_ties(ColumnDesign& c, double e, bool special, std::uint32_t min_legs);

// Title, summary lines and bar and crosstie positions of a column.
SectionSketch column_design_text(const ColumnDesign& c, double cover, const std::string& name,
                                 std::string_view tie_symbol);

}  // namespace tavik
