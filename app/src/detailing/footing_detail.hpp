// The as-built reinforcement of the spread footings and pile caps: one numbering of types shared
// by the foundation plan and the details, keyed on the size, the bars each way, the pile count
// and the column dowels; each type's bars with their counts, and the dowels' standard-hook
// development (SNI 2847:2019 §25.4.3.1) checked against the depth the footing leaves above its
// bottom mat, under combined footings too. Footings under a combined footing are the combined
// footing's, not typed here.
// The pedestal rises k_soil_cover from the footing's top to the base joint.
// Units: sizes, bars and lengths mm.
#pragma once

#include "design/design_results.hpp"
#include "project/types.hpp"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace tavik {

inline constexpr std::size_t k_no_footing_type = std::numeric_limits<std::size_t>::max();
inline constexpr double k_footing_cover = 75.0;  // mm, cast against earth, §20.6.1.3.1
inline constexpr double k_cap_mat_rise = 150.0;  // mm, a pile cap's bottom mat above its soffit

// One direction of a footing mat.
struct MatBars {
    double d = 0.0;           // mm, diameter
    double s = 0.0;           // mm, spacing
    std::uint32_t count = 0;  // bars across the footing
};

// The column dowels of one footing: hooked bars standing on the bottom mat.
struct DowelCheck {
    double db = 0.0;         // mm, the bars of the column type standing on the footing
    double fc = 0.0;         // MPa, the footing's concrete
    double ldh = 0.0;        // mm, required
    double available = 0.0;  // mm, from the top of the footing to the top of its bottom mat
    double ratio = 0.0;      // ldh / available; 9.9 when nothing is available
};

struct FootingType {
    std::string mark;       // "P1" spread footing, "PC3" pile cap: one number sequence for both; empty when not drawn
    std::string not_drawn;  // why the type cannot be detailed; empty when it can
    bool pile_cap = false;
    double size_x = 0.0, size_y = 0.0, h = 0.0;  // mm, plan along x and y, depth
    MatBars along_x, along_y;                    // bottom bars lying along x and along y
    MatBars top;                                 // top bars each way for the upward moment; none when d = 0
    double z_top = 0.0, z_bottom = 0.0;          // m, the levels of its top and founding, as designed
    double soil_depth = 0.0;                     // m, the soil over it the design counts
    std::string failure;                         // why its footings fail, with what they need; empty when they pass
    std::uint32_t n_piles = 0;
    double dowel_d = 0.0;              // mm
    std::uint32_t n_dowels = 0;        // bars of the column standing on the footing
    std::size_t first = 0;             // index of its first footing in the design's foundations
    std::vector<std::size_t> members;  // indices into the design's foundations, ascending
    DowelCheck dowels;                 // the member with the largest dowel ratio
};

struct FootingDetailing {
    std::vector<FootingType> types;
    std::vector<std::size_t> type_of;  // per foundation record; k_no_footing_type under a combined footing
    std::vector<DowelCheck> dowels;    // per foundation record
};

// The number of bar spaces across a span: max(⌈span / sp⌉, 2), so that the bars spread over the
// span are never further apart than sp, worked in floating point; none
// when the spacing is not positive or the count is not a drawable number.
std::optional<std::size_t> footing_bar_spaces(double span, double sp);

// The bar diameter of the column drawn on the joint: its type's bars when the column has a type,
// else its own design's, else the project's column bar preference.
double dowel_bar_at(const Project& p, const DesignResults& d, std::size_t joint);

// The bar count of the column drawn on the joint, found as `dowel_bar_at` finds its diameter;
// 4 without a column design (the least of a tied column, §10.7.3.1).
std::uint32_t dowel_count_at(const Project& p, const DesignResults& d, std::size_t joint);

// The cut length (mm) of one dowel of type `t`: the 12·db hook leg on the bottom mat, the height
// to the footing's top, the pedestal up to the base joint and the column lap above it.
double dowel_length(const FootingType& t, double fy);

// The dowel check of one footing or pile cap design.
DowelCheck check_dowels(const Project& p, const DesignResults& d, const FoundationDesign& f);

// `f` with its dowel ratio and, when the dowels do not fit, the ratio raised and a note.
FoundationDesign with_dowel_check(const Project& p, const DesignResults& d, FoundationDesign f);

// The combined footing under the column at `joint`; null when none is.
const CombinedFootingDesign* combined_footing_at(const DesignResults& d, std::size_t joint);

// The dowel check of the column at `joint` standing on the combined footing `c`: the footing's
// concrete (the weaker of its two columns'), its depth less the cover and its two bottom layers.
DowelCheck check_dowels(const Project& p, const DesignResults& d, const CombinedFootingDesign& c, std::size_t joint);

// `c` with its dowel ratio, the larger of its two columns', and for each column whose dowels do
// not fit the ratio raised and a note.
CombinedFootingDesign with_dowel_check(const Project& p, const DesignResults& d, CombinedFootingDesign c);

// The design run's dowel step, with the column types of `d`: every spread footing and pile cap,
// and every combined footing, whose ratios the two footings it replaces then carry.
void check_footing_dowels(const Project& p, DesignResults& d);

// Every footing and pile cap of the design, typed and checked.
FootingDetailing detail_footings(const Project& p, const DesignResults& d);

}  // namespace tavik
