// The member design panel without the toolkit: the requests one drawing of the panel makes and
// their apply step, and the column interaction diagram (its plot mapping, the inside test of the
// demand point and its painting into the recording painter).
#pragma once

#include "app/app.hpp"
#include "base/paint.hpp"
#include "design/sketch.hpp"

#include <array>
#include <cstddef>
#include <string>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace tavik {

// What one drawing of the member design panel asks for; applied right after the panel.
struct MemberAction {
    std::optional<std::size_t> new_section;         // only when it differs from the member's section
    std::optional<std::size_t> edit_rebar_section;  // the member's section
    std::optional<std::size_t> select_member;
    bool redesign = false;
    bool reanalyse = false;
};

// New section (one undo step, results kept, design rerun on the kept forces), redesign,
// re-analysis, the bar editor request and the selection, in that order.
void apply_member_action(App& app, std::size_t member, const MemberAction& a);

// ---------------------------------------------------------------- concrete views

// The zone a beam view shows: the stored zone, at most the last; 0 without zones.
std::size_t shown_beam_zone(std::uint32_t stored, std::size_t zones);
// One row of nine cells per zone: zone, Mu− / Mu+, As required, bars, Vu, Ve, stirrups, Tu, ratio.
std::vector<std::array<std::string, 9>> beam_zone_rows(const BeamDesign& b);
// The column summary as (label, value) rows.
std::vector<std::pair<std::string, std::string>> column_summary_rows(const ColumnDesign& c);

// ---------------------------------------------------------------- check views

// The six lines of a steel member's SNI 1729:2020 check; Pr is negative in compression.
std::vector<CheckLine> steel_check_lines(const Project& p, const SteelMemberDesign& s);
// The seven lines of a timber member's SNI 7973:2013 check; Ke from the first timber reference
// of `material`, else 1.
std::vector<CheckLine> timber_check_lines(const Project& p, const TimberMemberDesign& t, std::size_t material);
// The five lines of a circular column's check.
std::vector<CheckLine> circular_check_lines(const CircularColumnDesign& c);

// ---------------------------------------------------------------- interaction diagram

// Plot frame of the diagram in `r`: margins 46 points left and right, 28 top and bottom.
struct InteractionPlot {
    double m_max = 0.0, p_min = 0.0, p_max = 0.0, p_range = 0.0;  // kN·m, kN
    paint::Pt origin;                                            // (M = 0, P = Pmin)
    float width = 0.0f, height = 0.0f;
};

// `curve` is (φPn kN, φMn kN·m) with P growing along the list.
InteractionPlot interaction_plot(std::span<const std::pair<double, double>> curve, double pu, double mu, Box r);
paint::Pt interaction_point(const InteractionPlot& plot, double p, double m);

// Whether (Pu, Mu) lies inside the curve: between its ends, under the capacity interpolated on
// the first pair of points holding Pu.
bool interaction_inside(std::span<const std::pair<double, double>> curve, double pu, double mu);

// The 330 × 300 diagram of a column: background, axes, curve, the demand point and the texts.
void paint_interaction_diagram(paint::Painter& out, Box r, std::span<const std::pair<double, double>> curve, double pu,
                               double mu, bool dark);

}  // namespace tavik
