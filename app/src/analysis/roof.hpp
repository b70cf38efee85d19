// roof: the roof that sits on the ring beams of the highest level. Finds the ring beams, lays out
// the roof (plan, ridge, span, trusses, mean height), computes its load intensities (dead, SNI 1727
// roof live load and rain, roof wind) and carries them onto the ring beams as member loads, with the
// truss support reactions. Adds no member to the model. Units: kN, m, kN/m², degrees in the input.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/text.hpp"
#include "project/types.hpp"

namespace tavik {

// One ring beam lying on a line; t is the coordinate along the line.
struct LineBeam {
    std::size_t member = 0;
    double t_i = 0.0;        // m, coordinate of end i
    double t_j = 0.0;        // m, coordinate of end j
    bool ascending = false;  // t_i < t_j
};

// One truss support (kN) or, for a hip roof, the middle of one eave (kN/m).
struct RoofSupportRow {
    double wx_vertical = 0.0;          // vertical roof wind, wind in X (negative = upward)
    double wy_vertical = 0.0;          // vertical roof wind, wind in Y
    double wx_horizontal = 0.0;        // horizontal roof wind along +X
    double wy_horizontal = 0.0;        // horizontal roof wind along +Y
    double x = 0.0, y = 0.0, z = 0.0;  // m, support position
    double dead = 0.0;
    double live = 0.0;
    double rain = 0.0;
    double uplift = 0.0;  // anchor check: 0.9 × dead + the smaller vertical wind when negative
};

using RoofLoadList = std::vector<std::pair<std::size_t, FrameLoad>>;  // (member, load)

// The roof layout and its loads.
struct RoofResult {
    RoofLoadList dead_loads;
    RoofLoadList live_loads;
    RoofLoadList rain_loads;
    RoofLoadList wind_x_loads;
    RoofLoadList wind_y_loads;
    std::vector<RoofSupportRow> supports;
    std::vector<std::string> notes;
    double level = 0.0;                                         // m, elevation of the ring beams
    double span = 0.0;                                          // m, plan extent across the ridge
    double length = 0.0;                                        // m, plan extent along the ridge
    double rise = 0.0;                                          // m, ridge (or high side) above the ring level
    double x_min = 0.0, x_max = 0.0, y_min = 0.0, y_max = 0.0;  // m, plan rectangle
    double slope = 0.0;                                         // rad, limited to 0–75°
    double overhang = 0.0;                                      // m
    std::size_t truss_count = 0;                                // 0 for a hip roof
    double truss_spacing = 0.0;                                 // m, 0 for a hip roof
    double dead_q = 0.0;                                        // kN/m² of plan
    double live_q = 0.0;                                        // kN/m², Lr
    double r1 = 0.0, r2 = 0.0;                                  // live-load reduction factors
    double trib_area = 0.0;                                     // m², At of one truss
    double rain_q = 0.0;                                        // kN/m²
    double qh = 0.0;                                            // kN/m², velocity pressure at the mean roof height
    double mean_height = 0.0;                                   // m
    double cp_windward = 0.0, cp_leeward = 0.0;
    double gcpi = 0.0;
    double p_windward = 0.0, p_leeward = 0.0;  // kN/m², negative = uplift
    double p_end_zone = 0.0;                   // kN/m², first truss, wind along the ridge
    bool hip = false;
    bool ridge_along_x = false;
};

// A roof load profile: points (t, w) along a line, w in kN/m, linear in between.
struct ProfilePoint {
    double t = 0.0;
    double w = 0.0;
};
using RoofProfile = std::vector<ProfilePoint>;

// SNI 1727 Figure 27.3-1 coefficients: rows h/L ≤ 0.25, 0.5, ≥ 1.0; columns 10° … 45°.
using RoofCpTable = std::array<std::array<double, 7>, 3>;
extern const RoofCpTable kRoofCpWindward;
extern const RoofCpTable kRoofCpLeeward;

// --- load intensities (pure) -------------------------------------------------------------------
double roof_cp_by_slope(double slope_deg, double ratio, const RoofCpTable& table);
double roof_live_r1(double trib_area);        // SNI 1727 §4.8.2
double roof_live_r2(double slope_deg);        // F = 12 tan(slope)
double roof_live_load(double r1, double r2);  // 0.96 R1 R2 within 0.58 … 0.96
double roof_rain_load(std::size_t rain, double rain_head_mm, double slope_deg);
double roof_velocity_pressure(const WindSettings& w, double mean_height);  // qh, kN/m²
// Windward and leeward Cp of a roof flatter than 10°, zones taken at the two edges.
std::pair<double, double> flat_roof_cp(double mean_height, double span);

// --- profiles on beams -------------------------------------------------------------------------
double profile_at(std::span<const ProfilePoint> profile, double t);
void profile_loads_on_beams(std::span<const LineBeam> beams, std::span<const ProfilePoint> profile, LoadDir dir,
                            RoofLoadList& out);

// The plan of a hip roof with its eave and end beams.
struct HipLayout {
    double a0 = 0.0, a1 = 0.0;  // along extent
    double c0 = 0.0, c1 = 0.0;  // across extent
    double span = 0.0, length = 0.0, overhang = 0.0;
    std::vector<LineBeam> eave1, eave2;  // across = c0, c1
    std::vector<LineBeam> end0, end1;    // along = a0, a1
};
RoofProfile hip_eave_profile(const HipLayout& h, double q);
void apply_hip_loads(const HipLayout& h, double q, RoofLoadList& out);

// --- project queries and the generator ---------------------------------------------------------
// Next member from `start` on that is horizontal, not a truss and has end i at `level`.
std::optional<std::size_t> next_frame_at_level(const Project& p, double level, std::size_t start);
// (level, members): the horizontal non-truss members of the highest such level.
std::pair<double, std::vector<std::size_t>> top_ring_beams(const Project& p);
// axis 0: the line y = c, parameter x; axis 1: the line x = c, parameter y.
std::vector<LineBeam> ring_beams_on_line(const Project& p, std::span<const std::size_t> members, int axis, double c);

RoofResult generate_roof(const Project& p, const RoofDef& def);

using Segment3 = std::pair<Vec3, Vec3>;
std::vector<Segment3> roof_planes(std::size_t form, bool high_at_max, const RoofResult& r);

// Adds the SDL, Lr, R, WX and WY cases that an enabled roof needs and the project lacks.
void ensure_roof_load_cases(Project& p);
// The summary rows (label, value) of the roof window and the loads chapter, in `lang`.
std::vector<std::pair<std::string, std::string>> roof_summary_rows(const RoofDef& def, const RoofResult& r,
                                                                   Lang lang = Lang::Id);

}  // namespace tavik
