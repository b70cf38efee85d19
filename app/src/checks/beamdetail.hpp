// Bar detailing: the longitudinal bar layout of every concrete beam type (continuous and extra
// bars with their cut-offs from the moment envelope, SNI 2847:2019 §9.7.3, stirrup zones,
// development and lap lengths, splice zones) and the bar schedules of slabs, columns, footings,
// beams and walls with their weights (0.006165·Ø² kg/m). Lengths in mm.
#pragma once

#include "analysis/analysis_output.hpp"
#include "design/design.hpp"
#include "project/types.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tavik {

struct BeamBarLayout {
    std::string name;
    std::string note;
    std::string failure;  // the type's, why it cannot be built as designed; empty when it can
    double b = 0.0, h = 0.0;
    double ln = 0.0;                          // clear span
    double support_i = 0.0, support_j = 0.0;  // support widths
    double bar_d = 0.0, stirrup_d = 0.0;
    std::string stirrup_symbol = "D";  // of the stirrup grade
    double s_support = 0.0, s_mid = 0.0;
    double top_extra_len = 0.0;             // from the support face
    double bottom_extra_stop = 0.0;         // from each support face
    std::string top_extra_rule;             // what governs top_extra_len, with its clause
    std::string bottom_extra_rule;          // what governs bottom_extra_stop
    double bottom_support_extra_len = 0.0;  // the supports' extra bottom bars, from the face
    double ld_top = 0.0;
    double ldh = 0.0;
    double hook_length = 0.0;  // the downward leg of the top bars in the end columns, 12·Ø
    // the members' ends at I and J: where the beam line stops (the top bars hook into the column)
    // and where it runs on through the joint (the top bars run through, §18.8.5), counted over the
    // type's members; the members by how many of their ends stop, [0] none … [2] both
    std::array<std::uint32_t, 2> ends_exterior{}, ends_interior{};
    std::array<std::uint32_t, 3> members_by_exterior_ends{};
    double support_zone = 0.0;  // 2h
    double stirrup_len = 0.0;
    double top_splice_start = 0.0, top_splice_end = 0.0;
    double bottom_splice_start = 0.0, bottom_splice_end = 0.0;
    double lap_top = 0.0, lap_bottom = 0.0;
    double s_lap = 0.0;  // hoops over the laps, min(d/4, 100) (§18.6.3.3), drawn and counted in n_stirrups
    std::uint32_t n_top = 0, n_top_extra = 0, n_bottom = 0, n_bottom_extra = 0, n_stirrups = 0, n_members = 0;
    std::uint32_t n_bottom_support_extra = 0;  // bottom bars added at each support
    // bars per layer as the detailing record places them, layer 1 outermost: [0] support, [1] midspan
    std::array<std::vector<std::uint32_t>, 2> top_layers, bottom_layers;
};

// One layout per beam type of the detailing record, in type order; the envelope cut-offs need
// the analysis, without it the practical rule Ln/3 and 0.15·Ln is used.
std::vector<BeamBarLayout> beam_bar_layout(const Project& p, const DesignResults& d, const AnalysisOutput* o);

// The splice zones of a span of clear length `ln` with the type's laps (mm from the face at I):
// the top one at midspan clear of the extra top bars and of 2h, the bottom one from 2h, each as
// long as its lap or cut at the room left.
struct SpliceZones {
    double top_start = 0.0, top_end = 0.0, bottom_start = 0.0, bottom_end = 0.0;
};
SpliceZones splice_zones(const BeamBarLayout& l, double ln);

// The stirrups of one span of the type as the details and elevations draw them and the schedule
// counts them, mm from the face at I over the clear span `ln`: the first and the last 50 mm from
// the faces, s_support over 2h from each face, s_lap over the laps, s_mid between; each zone
// ⌈L/s⌉ + 1 stirrups evenly spaced, its ends shared with its neighbours.
std::vector<double> beam_stirrups(const BeamBarLayout& l, double ln);

struct BarScheduleRow {
    std::string mark;
    std::string shape;
    double dia = 0.0;         // mm
    double length = 0.0;      // mm, cut length of one bar
    double weight = 0.0;      // kg, every set of the row
    std::uint32_t count = 0;  // bars in one set
    std::uint32_t sets = 0;
};

// kg of `count` bars of diameter `dia` and length `length` mm.
double bar_weight(double dia, double length, std::uint32_t count);

// One set appended, merged into the first row of the same mark, diameter (within 0.1 mm) and
// length (within 1 mm); nothing for a zero count or length.
void add_bar_row(std::vector<BarScheduleRow>& rows, const std::string& prefix, const std::string& label,
                 const std::string& shape, double dia, double length, std::uint32_t count);

// Per slab panel, its rows named by the mark of its slab type in the detailing record ("S1-BX").
std::vector<BarScheduleRow> slab_bar_schedule(const Project& p, const DesignResults& d);
std::vector<BarScheduleRow> column_bar_schedule(const Project& p, const DesignResults& d);
// The combined footings' bars, then per footing and pile cap type ("P1-1" along x, "P1-2" along
// y, "P1-3" the column dowels), one set per footing of the type.
std::vector<BarScheduleRow> footing_bar_schedule(const Project& p, const DesignResults& d);
std::vector<BarScheduleRow> beam_bar_schedule(const Project& p, const DesignResults& d, const AnalysisOutput* o);
// Per wall of the detailing record, its type's rows ("W1-V1" web vertical bars, "-E" the boundary
// elements' vertical bars, "-H" horizontal, "-S" element hoops, "-T" their crossties, "-D"
// dowels), a row for every cut length and count of a kind, one set per wall holding it.
std::vector<BarScheduleRow> wall_bar_schedule(const Project& p, const DesignResults& d);

}  // namespace tavik
