// The member design panel without the toolkit: the status label of a ratio, the header texts,
// which design record a member has, the requests one drawing of the panel makes and their apply
// step, the row texts of the concrete and check views, and the column interaction diagram (its
// plot mapping, the inside test of the demand point and its painting into the recording painter).
#pragma once

#include "app/document.hpp"
#include "app/results_state.hpp"
#include "app/session_state.hpp"
#include "app/workspace.hpp"
#include "base/paint.hpp"
#include "base/text.hpp"
#include "design/sketch.hpp"
#include "detailing/member_bars.hpp"
#include "project/types.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tavik {

struct App;
struct Windows;

// ---------------------------------------------------------------- the window's state

struct MemberDetailWindow {
    std::optional<std::size_t> member_detail;  // the member shown; none: closed
    std::uint32_t member_detail_page = 0;
    std::optional<std::size_t> member_detail_shown;  // member the window drew last; its zone resets on a new one
};

// "MEMENUHI" / "PASS", "TIDAK MEMENUHI" / "FAIL" or "belum didesain" / "not designed".
const char* ratio_status(double ratio);
// The screen's description of the member-type rule.
const char* member_types_rule();

// The header's "Rasio: …" status: the ratio with three decimals and its verdict in the band colour.
struct StatusLabel {
    std::string text;
    paint::Rgba colour;
};
StatusLabel design_status_label(double ratio);

// Below this available width (points) the panel stacks a view's sketch above its tables.
inline constexpr float k_panel_side_by_side = 760.0f;
bool panel_is_narrow(float available_width);

// The header of one member.
struct MemberHeader {
    std::string line;       // "· Kolom · K 400×400 · fc' 30 · L = 4.00 m · joint 1–5"
    std::string material;   // empty when the project has no material
    bool concrete = false;  // the section's material is concrete
    double ratio = 0.0;     // NaN without a design of it
};
MemberHeader member_header(const Project& p, const std::optional<DesignResults>& d, std::size_t member);

// Which design record holds a member; beams, columns, steel, timber, cold-formed and circular
// columns are searched in that order, the first match wins.
enum class MemberRecordKind : std::uint8_t { Beam, Column, Steel, Timber, ColdFormed, Circular, None };
struct MemberRecord {
    MemberRecordKind kind = MemberRecordKind::None;
    std::size_t index = 0;  // into the list of its kind
};
MemberRecord find_member_record(const DesignResults& d, std::size_t member);
// The label of a member without a design record.
std::string member_unlisted_text(const Project& p, std::size_t member);

// What one drawing of the member design panel asks for; applied right after the panel.
struct MemberAction {
    std::optional<std::size_t> new_section;         // only when it differs from the member's section
    std::optional<std::size_t> edit_rebar_section;  // the member's section
    std::optional<std::size_t> select_member;
    bool redesign = false;
    bool reanalyse = false;
};

// The detail window opening another member shows that member's first zone.
void follow_member_detail(Windows& win);

// New section (one undo step, results kept, design rerun on the kept forces), redesign,
// re-analysis, the bar editor request and the selection, in that order.
void apply_member_action(Document& doc, Results& results, Workspace& ws, Windows& win, Session& session,
                         std::size_t member, const MemberAction& a);

// ---------------------------------------------------------------- concrete views

// The zone a beam view shows: the stored zone, at most the last; 0 without zones.
std::size_t shown_beam_zone(std::uint32_t stored, std::size_t zones);
// One row of nine cells per zone: zone, Mu− / Mu+, As required, bars, Vu, Ve, stirrups, Tu, ratio.
// The detailed type of a frame in the run's detailing record; none without one or for a member
// of no type.
const BeamTypeBars* detailed_beam_type(const DesignResults& d, std::size_t frame);
const ColumnTypeBars* detailed_column_type(const DesignResults& d, std::size_t frame);
// With the member's detailed type its bars and stirrups are the type's as built; `stirrup_symbol`
// is the stirrup grade's ("D", "Ø").
std::vector<std::array<std::string, 9>> beam_zone_rows(const BeamDesign& b, std::string_view stirrup_symbol,
                                                       const BeamTypeBars* type = nullptr);
// The column summary as (label, value) rows.
std::vector<std::pair<std::string, std::string>> column_summary_rows(const ColumnDesign& c, std::string_view tie_symbol,
                                                                     const ColumnTypeBars* type = nullptr);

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
    paint::Pt origin;                                             // (M = 0, P = Pmin)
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
