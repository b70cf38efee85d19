// The as-built reinforcement of the concrete beam, column, slab and wall types: members grouped
// by the bars they get (section, design group, clear span or height and the arrangement), one bar
// size per face, bars placed in layers with their clear spacing checked, hoop legs and hx as
// drawn, each member checked with its type's bars, and one mark per member. Footings and pile
// caps are detailed apart; ld and lap lengths come from the design's development rows.
// Units: mm, mm², MPa, kN, kN·m.
#pragma once

#include "design/design_results.hpp"
#include "project/names.hpp"
#include "project/types.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavik {

// One row of bars across a face.
struct BarLayer {
    std::uint32_t n = 0;     // bars
    double d = 0.0;          // mm
    double clear = 0.0;      // mm, clear spacing between the bars; 0 for a single bar
    double clear_min = 0.0;  // mm, the code limit
};

// The top or bottom bars of one beam zone, layer 1 outermost.
struct BeamFace {
    double as_req = 0.0;   // mm², largest required over the type's members
    double as_prov = 0.0;  // mm²
    std::uint32_t n = 0;   // bars, every layer
    std::vector<BarLayer> layers;
};

struct BeamZoneBars {
    std::string name;  // "Tumpuan I", "Lapangan", "Tumpuan J"
    BeamFace top, bottom;
    double stirrup_s = 0.0;  // mm
    double ratio = 0.0;      // largest Mu/φMn of the members with the type's bars
};

struct BeamTypeBars {
    std::string mark;                  // "B1"
    std::string failure;               // why the type cannot be built as designed; empty when it can
    std::vector<std::size_t> members;  // frame indices
    std::size_t section = 0;
    std::size_t governing = 0;         // frame with the largest ratio
    double b = 0.0, h = 0.0;           // mm
    double ln = 0.0;                   // mm, longest clear span of the members
    double bar_d = 0.0;                // mm, every main bar
    double stirrup_d = 0.0;            // mm
    std::string stirrup_symbol = "D";  // callout symbol of the stirrup grade
    std::uint32_t stirrup_legs = 2;
    std::array<BeamZoneBars, 3> zones;      // support I, midspan, support J
    std::uint32_t n_top_cont = 0;           // top bars through the span
    std::uint32_t n_bottom_cont = 0;        // bottom bars through the span
    double ld = 0.0, ldh = 0.0, lap = 0.0;  // mm, of bar_d at the type's fc′
    double ratio = 0.0;                     // largest design ratio of the members
    std::vector<double> flexure;            // per member, largest Mu/φMn of its zones with the type's bars
};

struct ColumnTypeBars {
    std::string mark;  // "K1"
    std::string failure;
    std::vector<std::size_t> members;
    std::size_t section = 0;
    std::size_t governing = 0;
    double b = 0.0, h = 0.0;  // mm
    double length = 0.0;      // mm, longest member
    double bar_d = 0.0;       // mm
    std::uint32_t n_bars = 0;
    std::uint32_t n_face_b = 0;           // bars along a face of width b, corners included
    std::uint32_t n_face_h = 0;           // bars along a face of depth h, corners included
    double clear_b = 0.0, clear_h = 0.0;  // mm, clear spacing along each face
    double clear_min = 0.0;               // mm, §25.2.3
    double tie_d = 0.0;                   // mm
    std::string tie_symbol = "D";         // callout symbol of the stirrup grade
    std::vector<double> crossties_u;      // mm, as the design record's
    std::vector<double> crossties_v;
    std::uint32_t legs_u = 2, legs_v = 2;  // hoop legs each way as drawn
    double hx = 0.0;                       // mm, largest centre distance of supported bars
    double s_lo = 0.0;                     // mm, within lo
    double s_joint = 0.0;                  // mm, through the beam-column joint (§18.8.3.1: as in lo)
    double s_out = 0.0;                    // mm, outside lo, never closer than s_lo
    double lo = 0.0;                       // mm
    double ash_req = 0.0, ash_prov = 0.0;  // mm², at s_lo with the drawn legs (special frames)
    double as_req = 0.0, as_prov = 0.0;    // mm², largest designed over the members, the type's
    double ld = 0.0, lap = 0.0;            // mm
    double hn = 0.0;                       // mm, clear height of the longest member below the deepest beam at its top
    bool mechanical_splice = false;        // the class B lap does not fit the centre half of hn: Type 2 couplers
    bool boundary = false;                 // stands at the end of a wall's special boundary element: its ties
                                           // confine the element too, at s_lo over the whole height
    double ratio = 0.0;
};

// Where and how a column type's bars are spliced, as its detail and the schedule name it: "lewatan
// 988 di tengah tinggi bersih" or "sambungan mekanis Tipe 2 di tengah tinggi bersih (lewatan 1863
// > hn/2 = 1550)".
std::string column_splice_text(const ColumnTypeBars& t);

// The deepest beam framing into a joint, mm, at least 400 (the column's clear height ends there).
double beam_depth_at(const Project& p, std::size_t joint);

struct SlabBars {
    std::string mark;                                                   // "S1"
    std::vector<std::size_t> areas;                                     // project areas
    double h = 0.0;                                                     // mm
    double bar_x_d = 0.0, bar_x_s = 0.0, bar_y_d = 0.0, bar_y_s = 0.0;  // mm
    double fy = 420.0;                                                  // MPa, the grade the slab was designed at
    std::string symbol = "D";                                           // callout symbol of that grade
};

struct WallBars {
    std::string mark;                                                 // "W1"
    std::vector<std::size_t> areas;                                   // project areas
    double tw = 0.0;                                                  // mm
    double d_vert = 0.0, s_vert = 0.0, d_horiz = 0.0, s_horiz = 0.0;  // mm
    std::uint32_t curtains = 1;
};

// A wall's special boundary element as built (§18.10.6.4): the column standing at an end of the
// wall is taken into the element, and one set of hoops, the larger and closer of the column's
// ties and the element's own, confines column and element over the element's height.
struct WallBoundary {
    std::size_t record = 0;                         // index of the wall's record in the design's walls
    std::size_t area = 0;                           // the wall
    std::string wall;                               // its type's mark
    double length = 0.0;                            // mm, from the wall's end line (the column's axis) at each end
    double height = 0.0;                            // mm, above the critical section
    double hoop_d = 0.0, hoop_s = 0.0;              // mm, the one set
    std::uint32_t legs_across = 2, legs_along = 2;  // of the hoops beyond the columns
    std::array<std::string, 2> columns;             // the column type at the first and second end; empty: none
    std::array<double, 2> along{}, across{};        // mm, that column's size along and across the wall
};

// The laps of a wall's vertical bars: class B 1.3 ld above the base and above each floor, 1.25
// times that (§18.10.2.3) where the bars may yield, in the walls of special frames up to hcr
// above the base; the dowels' hooked length into what the wall stands on.
struct WallLaps {
    double ldh = 0.0;        // mm, the dowel's 90° hook
    double lap = 0.0;        // mm, 1.3 ld
    double lap_yield = 0.0;  // mm, where the bars may yield
    double hcr = 0.0;        // mm, above the base: the boundary element's height, else lw
    bool yielding = false;   // a special frame's wall
};
WallLaps wall_laps(const WallDesign& w, const DesignPrefs& prefs);

// The bar spaces of a run `length` long at spacing at most `s`: ⌈length/s⌉, at least `least`;
// the run's bars are one more, so no space is wider than the label. 0 for no run or spacing.
std::uint32_t bar_spaces(double length, double s, std::uint32_t least = 1);

// A wall's plan section as built: its web, the columns at its ends, its special boundary
// elements (none for `lbe` 0). Offsets below run from each end line inwards.
struct WallSection {
    double t = 0.0, lw = 0.0, lbe = 0.0;                             // mm
    double hoop_d = 0.0, d_vert = 0.0, s_vert = 0.0, d_horiz = 0.0;  // mm
    std::uint32_t legs_across = 0, curtains = 1;
    std::array<bool, 2> col{};                 // a column stands at the end
    std::array<double, 2> A{}, C{};            // mm, the columns along and across the wall
    std::array<double, 2> tie_d{}, col_bar{};  // mm, the columns' ties and bars
    double cv = 40.0, cc = 40.0;               // mm, the wall's and the columns' cover
};

// The section of a wall with these column types at its ends (none: no column).
void set_end_column(WallSection& s, std::size_t end, const ColumnTypeBars* c, double along, double across);

// Where the bars of a wall section drawn or built `L` long stand, offsets from each end line
// inwards (mm), and their counts. The web's vertical bars stand at `web_spaces` equal spaces
// between the two `inner` offsets, a run end held by a column or an element without a web bar of
// its own; an element's bars at `element_spaces` spaces, at most 150 apart, on both faces.
struct WallRuns {
    std::array<double, 2> face{};   // the column's face (0 without a column)
    std::array<double, 2> inner{};  // where the web's vertical bars run from
    std::array<bool, 2> held{};     // the run's end bar is the column's or the element's
    std::uint32_t web_spaces = 0;
    std::uint32_t n_web = 0;                             // web vertical bars of one face
    std::array<bool, 2> hooped{};                        // hoops beyond the column face
    std::array<double, 2> hoop_from{}, hoop_to{};        // the hoop's legs across the wall
    std::array<double, 2> element_from{}, element_to{};  // the element's first and last bar
    std::array<bool, 2> beside_column{};                 // the element's bars at the column's cover
    std::array<std::uint32_t, 2> element_spaces{};       // 0: no element bars at that end
    std::array<double, 2> h_end{};                       // the horizontal bars' ends (negative: past the end line)
};
WallRuns wall_runs(const WallSection& s, double L);

// The bars of one designed wall (a storey's panel, or a pier between openings) as the wall
// sheet draws and labels them and the bar schedule and the take-off cut them: counts from their
// spacing (n = ⌈L/s⌉ + 1), the vertical bars lapped above the base and above each floor, the
// dowels of a wall standing on its base hooked 90° in it.
struct WallBarCount {
    std::size_t record = 0;              // the wall's record in the design's walls
    std::string wall;                    // its type's mark
    std::array<std::string, 2> columns;  // the column type at each end; empty: none
    WallSection section;
    WallRuns runs;              // over lw
    std::uint32_t faces = 1;    // curtains of the web's bars
    double vert_length = 0.0;   // mm, up the storey and the lap above the floor, or hooked 12db under the roof
    std::uint32_t n_horiz = 0;  // horizontal bars of one face up the storey's clear height
    double horiz_length = 0.0;  // mm, into the columns' cores, or to the cover at a free end
    std::array<std::uint32_t, 2> n_element{};     // an element's vertical bars, one face, each end
    std::array<std::uint32_t, 2> n_hoops{};       // the element's hoops beyond the column, each end
    std::uint32_t crossties = 0;                  // inner legs across the wall of each hoop
    std::array<double, 2> hoop_length{};          // mm, each end's hoop with its 135° hooks, max(6db, 75)
    double crosstie_length = 0.0;                 // mm, with its hooks
    double hoop_d = 0.0, hoop_s = 0.0;            // mm
    double s_horiz = 0.0;                         // mm
    std::uint32_t n_dowels = 0;                   // every face and element; 0 for a wall standing on another
    double dowel_length = 0.0;                    // mm: the 90° hook 12db, the base's depth less 75, the lap above it
    bool foot = false;                            // the lowest wall of its plan line: it stands on its base
    bool top = false;                             // no wall over it: the bars hooked into the floor
    double base_depth = 500.0, base_width = 0.0;  // mm, the tie beam under a foot wall, else a footing's 500
    bool on_tie_beam = false;
    double beam_depth = 150.0, beam_width = 0.0;  // mm, the beam over the wall, else the slab's 150
    double lap_base = 0.0, lap_floor = 0.0;       // mm, above the base, above the floor over the wall
    WallLaps laps;
};

// Every vertical bar of one wall (web and elements, all faces), and of its dowels.
std::uint32_t wall_vertical_bars(const WallBarCount& c);

struct Detailing {
    std::vector<BeamTypeBars> beams;
    std::vector<ColumnTypeBars> columns;
    std::vector<SlabBars> slabs;
    std::vector<WallBars> walls;
    std::vector<WallBoundary> boundaries;  // one per wall with a special boundary element
    std::vector<WallBarCount> wall_bars;   // one per designed wall, in the design's order
    std::vector<std::string> marks;        // one per frame; empty for a member without a type
};

// The reinforcement of every designed concrete beam, column, slab and wall.
Detailing detail_members(const Project& p, const DesignResults& d);

// The types as the design summary holds them, read by every document; the steel types are kept.
// A column type's largest Pu is that of its own members' designs.
MemberTypes member_types_from(const Detailing& det, const MemberTypes& designed, std::span<const ColumnDesign> columns);

// The member's flexure ratio with its type's bars, or null when the type does not rate it.
const double* beam_type_flexure(const BeamTypeBars& t, std::size_t frame);
// The ratio of zone `zone` of the member's design with the bars as detailed, read by every
// document: where above the design's, the member's ratio with its type's bars, bounded by the
// type's largest in the zone; past 1 only where the record raised the member's own ratio (a
// shortfall within the check's tolerance is no failure); a type that cannot be built gives every
// zone at least the member's ratio. The design's own without a type.
double beam_zone_ratio(const BeamDesign& b, const BeamTypeBars* t, std::size_t zone);

// The type that holds a frame, or none.
const BeamTypeBars* beam_type_of(const Detailing& det, std::size_t frame);
const ColumnTypeBars* column_type_of(const Detailing& det, std::size_t frame);

// The column type of that mark, or none.
const ColumnTypeBars* column_type_named(const Detailing& det, std::string_view mark);

// The wall type of a project area, or none.
const WallBars* wall_type_of(const Detailing& det, std::size_t area);
// The built boundary element of the design's wall record `record`, or none.
const WallBoundary* wall_boundary_of(const Detailing& det, std::size_t record);
// The counted bars of the design's wall record `record`, or none.
const WallBarCount* wall_bar_count_of(const Detailing& det, std::size_t record);

// The column frames standing at the two ends of a wall's base (its first base corner first), each
// whose lower end is at that corner and at the wall's foot; none for an end without one, both
// none for a wall whose base is not lw long (a pier between openings).
std::array<std::optional<std::size_t>, 2> wall_end_columns(const Project& p, std::size_t area, double lw);
// The column frames standing at the two ends of a designed wall: a whole wall's as above; a pier
// between openings its own, from its start along the base (`pier_x`) to lw further, each whose
// lower end is at that point of the base (the wall's end columns at the end piers' outer ends).
std::array<std::optional<std::size_t>, 2> wall_end_columns(const Project& p, const WallDesign& w);

// The slab type that holds a project area, or none.
const SlabBars* slab_type_of(const Detailing& det, std::size_t area);

// "D10-150": a slab's bars as its type calls them (the symbol of the slab's grade).
std::string slab_bar_text(const Detailing& det, std::size_t area, double dia, double spacing);

// The frame's mark ("B3", "K1"), or its 1-based number when it has no type.
std::string member_mark(const Detailing& det, std::size_t frame);

// The frame as every document names it (`member_name` of project/names.hpp, with this mark).
std::string member_name(const Detailing& det, std::size_t frame);
// A wall or slab as every document names it (`area_name`): its wall type's or slab type's mark.
std::string area_name(const Detailing& det, std::size_t area);

// "TIDAK MEMENUHI: tulangan tidak muat …": the mark a sheet prints beside the detail of a type
// that cannot be built; empty for a type that can.
std::string failure_mark(const std::string& failure);

// The one tie record every document prints: "Ø13, 2 x 3 kaki: lo 80, joint 80, luar lo 150".
std::string tie_text(const ColumnTypeBars& t);

// One zone of a column's ties in a storey: its ties stand evenly, ⌈(to − from)/s⌉ + 1 of them,
// the first and the last at its ends, each end shared with the neighbouring zone.
struct TieZone {
    double from = 0.0, to = 0.0;  // mm above the floor
    double s = 0.0;               // mm, the spacing its label gives
    std::uint32_t n = 0;          // ties, both ends included
};

// The ties of one storey of a column type as its detail draws them and the schedule counts them,
// from the floor (0) to the top of the joint (`length`) with the clear height `hn` below the
// beams: the spacing in lo over lo at both ends, over the lap at mid clear height and through the
// joint, the spacing outside lo elsewhere. The first tie stands f = min(50, s_joint/2) above the
// floor and the last min(50, s_joint − f) below the top, so that no gap across a floor, from the
// last tie of a storey to the first of the one above, is wider than the joint's spacing.
struct ColumnTies {
    std::vector<TieZone> zones;           // floor to top
    std::vector<double> at;               // mm above the floor, every tie once, ascending
    double lap_from = 0.0, lap_to = 0.0;  // mm, the lap; equal for a mechanical splice
};
ColumnTies column_ties(const ColumnTypeBars& t, double length, double hn);

// "4D19", "2 lapis 5D19 + 2D19": the bars of a face.
std::string face_text(const BeamFace& f);

// The record of the design run, or one made from the design when the results came another way.
const Detailing& detailing_of(const Project& p, const DesignResults& d, Detailing& scratch);

// The design run's own step: the record kept in the results, the types read from it, and every
// member of a type that cannot be built failing with its reason.
void apply_detailing(const Project& p, DesignResults& d);

}  // namespace tavik
