// Combined footings: an isolated pair of overlapping spread footings becomes one rectangular
// footing under both columns, designed as a beam on uniform soil pressure (SNI 2847:2019
// §13.3.4, §22.5, §22.6), at least as deep as the supports' own footing data; its soil pressure
// from the resultant of both columns' loads and base moments, without tension under the base, and
// its lifting under a net tension (SNI 8460). A footing overlapping more than one other is
// flagged. The column dowels are checked by the detailing.
// Units: plan m, sections and bars mm, kN, kN·m, kPa.
#pragma once

#include "design/design.hpp"
#include "project/types.hpp"

#include <span>
#include <vector>

namespace tavik {

// A footing's plan (m): its centre, the unit vector along its length and the half sizes along
// and across it.
struct FootingPlan {
    double cx = 0.0, cy = 0.0;
    double ux = 1.0, uy = 0.0;
    double half_l = 0.0, half_b = 0.0;
};

// A spread footing or pile cap: `l_mm` along x, `b_mm` along y, about its joint.
FootingPlan footing_plan(const Project& p, const FoundationDesign& f);
FootingPlan footing_plan(const CombinedFootingDesign& c);
// Whether two plans overlap by more than `tol` m across every separating axis: touching is not.
bool plans_overlap(const FootingPlan& a, const FootingPlan& b, double tol = 0.001);

// The advice of a footing that overlaps another and no combining can mend.
inline constexpr const char* k_overlap_remedy =
    "pondasi bertumpuk: gunakan pondasi rakit (menu Pelat rakit di dasar) atau pondasi tiang (Perbaiki Otomatis "
    "menggantinya dengan pile cap bila data N-SPT atau Qa tiang diisi)";

// How far (m) a footing may reach beyond the outer faces of the outermost columns standing on
// footings (the building line): the edge footing's own overhang, not a neighbour's land.
inline constexpr double k_building_line_allowance = 2.0;
inline constexpr const char* k_building_line_remedy =
    "pondasi melewati garis bangunan: gunakan pondasi tepi eksentris dengan balok strap ke kolom dalam, pondasi "
    "rakit atau pondasi tiang";

// Reads `d.foundations`, writes `d.combined_footings` and rewrites the notes and ratios of the
// footings it merges or flags; then every built footing, pile cap and combined footing that still
// overlaps another fails with `k_overlap_remedy`, and every one reaching beyond the building line
// by more than `k_building_line_allowance` fails with `k_building_line_remedy`. `at_joint` is the frames at each joint
// (the design pass's).
void combine_overlapping_footings(const Project& p, DesignResults& d,
                                  std::span<const std::vector<std::size_t>> at_joint);
void combine_overlapping_footings(const Project& p, DesignResults& d);

}  // namespace tavik
