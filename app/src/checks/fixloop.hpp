// The slab and footing fix loops: a failing slab or footing design made to pass by changing its
// input in small fixed steps (thickness and bars, footing size and bars, pile diameter) and
// designing again after each, and the storing of the result as slab types and footing records.
// The loops never analyse and take no undo checkpoint; their callers do both. Sizes mm, qa kPa
// (kN per pile for a pile cap).
#pragma once

#include "analysis/analysis_output.hpp"
#include "base/text.hpp"
#include "design/design.hpp"
#include "project/types.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace tavik {

inline constexpr double k_slab_step = 10.0;    // mm
inline constexpr double k_slab_limit = 400.0;  // mm, tested after each step
inline constexpr std::size_t k_slab_designs = 40;
inline constexpr double k_spacing_step = 25.0;           // mm, while the spacing is above 100 mm
inline constexpr double k_spacing_floor = 100.0;         // mm
inline constexpr double k_spacing_new_bar = 200.0;       // mm
inline constexpr double k_footing_width_step = 100.0;    // mm, B and L together
inline constexpr double k_footing_depth_step = 50.0;     // mm
inline constexpr double k_footing_width_limit = 8000.0;  // mm
inline constexpr double k_footing_depth_limit = 2000.0;  // mm
inline constexpr std::size_t k_footing_designs = 200;
inline constexpr double k_pile_d_step = 100.0;    // mm
inline constexpr double k_pile_d_limit = 1200.0;  // mm, no larger pile from here
inline constexpr double k_length_tol = 0.5;       // mm, lengths and bars of shared records
inline constexpr double k_qa_tol = 0.01;
// The note of a footing that overlaps more than one other.
inline constexpr const char* k_overlap_note = "pondasi bertumpuk dengan lebih dari satu";

// The bar after `d` on the ladder 10, 13, 16, 19, 22, 25 mm; none from 24.5 mm.
std::optional<double> next_bar(double d);

// A slab design of the area with a type in place of its own; the loops call it once per step.
using SlabDesigner = std::function<std::optional<SlabDesign>(const Project&, std::size_t area, const SlabType&)>;
// A footing design of the joint with footing data in place of its own.
using FootingDesigner =
    std::function<std::optional<FoundationDesign>(const Project&, std::size_t joint, const Foundation&)>;
// `design_slabs` with the project's fy.
SlabDesigner slab_designer();
// `design_foundations` over the design combinations of `o` (read in place: it must outlive the designer).
FootingDesigner footing_designer(const Project& p, const AnalysisOutput& o);

// Whether a footing design is a pile cap.
bool is_pile_cap(const FoundationDesign& f);

// The footing data a fix or an edit of the joint starts from: a copy of its own record, else a
// record from its design (a pile cap keeps its piles); none without a design of the joint.
std::optional<Foundation> footing_input_at(const Project& p, const DesignResults* d, std::size_t joint);

// The fixed type of the area's slab (keeping its name); none when it passes, cannot be designed
// or cannot be fixed within the limits. Works on a copy.
std::optional<SlabType> fix_slab(const Project& p, std::size_t area, const SlabDesigner& design = slab_designer());

// The fixed footing data of the joint; none without an analysis or footing data, for a pile
// cap, when it passes, fails on none of its three ratios, or cannot be fixed within the limits.
std::optional<Foundation> fix_footing(const Project& p, const AnalysisOutput* o, const DesignResults* d,
                                      std::size_t joint);
std::optional<Foundation> fix_footing(const Project& p, const DesignResults* d, std::size_t joint,
                                      const FootingDesigner& design);

// The depth (mm) on the depth steps from its own at which the combined footing's column dowels
// fit, with the column types of `d`; none when they fit already or no depth within the limit does.
std::optional<double> fix_combined_footing_depth(const Project& p, const DesignResults& d,
                                                 const CombinedFootingDesign& c);

// Stores footing data for one joint: over its own record when `in_place`, else in an equal
// spread footing that it then shares, else in a new record "F 1.5×1.5×0.40".
void store_joint_footing(Project& p, std::size_t joint, const Foundation& footing, bool in_place);

// Stores a type for the area: over its current type when `all` (the name stays), else in an
// equal type that it then shares, else in a new type named from its thickness and bars.
void apply_slab_type(Project& p, std::size_t area, const SlabType& type, bool all);

// Every area not analysed as shells, fixed and stored for that slab alone; the count changed.
std::size_t fix_all_slabs(Project& p, const SlabDesigner& design = slab_designer());

// The failing and overlapping footings and the pile caps with overloaded piles of `d` fixed, and
// the supports of a combined footing too thin for its dowels deepened to the depth it needs (the
// combined footing is as deep as their data); the number of joints whose footing data changed.
// Every fix reads the results as they are.
std::size_t fix_all_footings(Project& p, const AnalysisOutput* o, const DesignResults* d);
std::size_t fix_all_footings(Project& p, const DesignResults* d, const FootingDesigner& design);

// ---------------------------------------------------------------- edits of the detail panels

// Both the governing and the thickness ratio at most 1.
bool slab_design_passes(const SlabDesign& s);
// Slab designs failing on either ratio; spread footing designs (no pile caps) with a ratio above 1.
std::size_t failing_slab_count(const DesignResults& d);
std::size_t failing_footing_count(const DesignResults& d);

// A slab edit's values on type `t`: its name, material, kind and ks, the edited thickness and
// bar mode, the edited bars only when the type gives its own (else `t`'s).
SlabType slab_candidate(const SlabType& t, double thickness, bool specify_bars, double bar_d, double bar_s);
// Thickness, bars or bar mode differ (exactly).
bool slab_type_differs(const SlabType& a, const SlabType& b);

// A footing edit's values on data `f`: always square with side `b`, never a pile cap, the
// piles' fields and the name as in `f`.
Foundation footing_candidate(const Foundation& f, double b, double h, double qa, double bar_d, double bar_s);
// The candidate differs from `f` (exactly; a rectangular `f` always differs).
bool footing_differs(const Foundation& f, const Foundation& candidate);

// The two choices of an edit's scope: this one only, or all `count` objects of `label`.
struct ScopeChoice {
    std::string this_one;  // "objek ini saja"
    std::string all;       // "semua pelat tipe \"Pelat 150\" (12)"
};
ScopeChoice scope_choice(Lang lang, std::size_t count, const std::string& label);

}  // namespace tavik
