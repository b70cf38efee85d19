// Footings: spread footings, piles and pile caps (SNI 2847:2019 §13 and SNI 8460:2017), the
// footing step of the member-design pass, and the calculation sketch of one footing. The
// combined footing of two joints is in combined. Units: sizes, bars and spacings mm; forces kN,
// moments kN·m; stresses MPa; footing plans m, soil pressures kPa.
#pragma once

#include "analysis/analysis_output.hpp"
#include "base/paint.hpp"
#include "design/design_results.hpp"
#include "design/design_set.hpp"
#include "design/sketch.hpp"
#include "project/types.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tavik {

// ---------------------------------------------------------------- shared by the footing steps

inline constexpr double k_concrete_weight = 24.0;  // kN/m³, reinforced concrete
inline constexpr double k_soil_weight = 18.0;      // kN/m³, the backfill above a footing
inline constexpr double k_soil_cover = 0.9;        // m, from the footing's top to the base joint: its pedestal
inline constexpr double k_lean_concrete = 50.0;    // mm, the blinding under every footing
inline constexpr double k_uplift_safety = 1.5;     // SNI 8460:2017, a shallow footing against lifting

// The service weight (kN) of a footing of plan b × l (m) and depth h (mm) with its pedestal of
// cd × cw (m) and `soil_depth` (m) of soil above it up to the base joint.
double footing_weight(double b, double l, double h_mm, double cd, double cw, double soil_depth = k_soil_cover);

// The levels (m) of a footing of depth h (mm) under a base joint at z with `soil_depth` (m) of
// soil over it: {top of the footing, its founding level}.
std::pair<double, double> footing_levels(double z, double soil_depth, double h_mm);

// The steel area of a footing strip is `beam_steel_area` of the beam step.
// φMn (kN·m) of As over width b and depth d, φ = 0.9.
double phi_mn(double as, double b, double d, double fc, double fy);
// Spacing of a bar of area `bar` for `as` over width b: at most `max_s`, down to a multiple of
// 25 mm, at least 75 mm.
double bar_spacing(double bar, double b, double as, double max_s);
// A footing's concrete (MPa), as specified: the weakest concrete of the columns among
// `at_joint`, else the project's strongest; 25 MPa only for a project without concrete.
double footing_concrete(const Project& p, std::span<const std::size_t> at_joint);
// The SNI 2847 minimum fc' of foundation concrete (MPa) for the project's seismic category.
double foundation_concrete_minimum(const Project& p);
// The note of a footing designed with concrete below that minimum; empty at or above it.
std::string foundation_concrete_note(const Project& p, double fc);

// ---------------------------------------------------------------- piles and footings

struct PileSpec {
    double d = 0.0;        // mm, pile diameter
    double len = 0.0;      // m, pile length
    double qa_user = 0.0;  // kN per pile; 0 = from the soil layers
    double fc = 0.0;       // MPa, carried for the caller
    double fy = 0.0;       // MPa, carried for the caller
    bool bored = false;    // bored pile, else driven
};

struct PileCapacity {
    double qa = 0.0;  // kN, allowable compression per pile; 0 = not known
    double qt = 0.0;  // kN, allowable tension per pile
    std::string text;
};

// The engineer's value when given, else Meyerhof's N-SPT estimate: shaft 2N kPa (N ≤ 50), tip
// min(40·N·L/D, 400·N) kPa (N ≤ 60), bored piles Qp/3 and Qs/2, Qa = (Qp + Qs)/2.5, Qt = Qs/3.
PileCapacity pile_capacity(const PileSpec& pile, std::span<const SoilLayer> layers);

// Pile centres (x, y) in mm about the column axis for n piles at spacing s mm; counts 7 and
// above 9 get the 3 × 3 grid.
std::vector<std::pair<double, double>> pile_layout(std::uint32_t n, double s);

// (largest, smallest) pile load in kN under P, MX, MY for the positions (mm): P/n ± |x·MY|/Σx²
// ± |y·MX|/Σy²; an empty layout gives (−∞, +∞).
std::pair<double, double> pile_load_extremes(std::span<const std::pair<double, double>> positions, double p, double mx,
                                             double my);

// The footing of one support joint, or none for a joint that carries no footing (no vertical
// restraint, no load). `all_sets` are every result set of the run, `design_sets` those design
// works from; `override_footing` replaces the joint's own footing (the fix loops pass theirs).
std::optional<FoundationDesign> design_foundations(const Project& p, std::span<const fea::ResultSet> all_sets,
                                                   std::span<const fea::ResultSet* const> design_sets,
                                                   std::size_t joint, const Foundation* override_footing);

// The footing step of the member-design pass: every joint in order, none for a plane truss.
// `at_joint` is the pass's frames at each joint.
std::vector<FoundationDesign> design_all_foundations(const Project& p, std::span<const fea::ResultSet> all_sets,
                                                     std::span<const fea::ResultSet* const> design_sets,
                                                     std::span<const std::vector<std::size_t>> at_joint);
std::vector<FoundationDesign> design_all_foundations(const Project& p, std::span<const fea::ResultSet> all_sets,
                                                     std::span<const DesignSet> design_sets,
                                                     std::span<const std::vector<std::size_t>> at_joint);

// ---------------------------------------------------------------- the calculation sketch

// Pile centres (x along B, y along L, mm from the footing centre) as the sketch draws them.
std::vector<std::pair<double, double>> sketch_pile_positions(std::uint32_t n, double b, double l, double d);

// The sketch of one footing or pile cap inside `r`: title, plan with bars, piles and column,
// section with the column stub, and three result lines. Column sizes and pile diameter in mm.
void footing_design_text(paint::Painter& p, Box r, const FoundationDesign& f, double column_b, double column_h,
                         double pile_d, const std::string& label, bool dark);

}  // namespace tavik
