// Hot-rolled steel members to SNI 1729:2020 (LRFD): flexural buckling with a simplified slender
// reduction Q (E3, E7), tension yielding (D2), major-axis flexure with local buckling (F3-2 for
// slender flanges) and lateral-torsional buckling with Cb (F1–F8), minor-axis flexure (F6), web
// shear (G2, G4) and the interaction H1-1 with the amplifier B1 (Cm from the end moments).
// Cold-formed members are in cfs. Units: mm, MPa, N inside; records in kN and kN·m.
#pragma once

#include "design/design.hpp"
#include "design/pass.hpp"

#include <cstddef>
#include <span>
#include <utility>

namespace tavik {

// What a member resists, independent of the forces (φ factors included).
struct SteelCapacity {
    double a = 0.0;         // mm²
    double s33 = 0.0;       // mm³
    double s22 = 0.0;       // mm³
    double fy = 0.0;        // MPa
    double kl = 0.0;        // mm
    double lb = 0.0;        // mm, unbraced length of the compression flange
    double kl_r = 0.0;      // governing KL/r
    double fcr = 0.0;       // MPa, flexural buckling stress (E3)
    double q = 1.0;         // slender-element reduction
    double phi_pn_c = 0.0;  // kN
    double phi_pn_t = 0.0;  // kN
    double phi_mn_y = 0.0;  // kN·m
    double phi_vn = 0.0;    // kN
    double pe = 0.0;        // kN, Euler load about the major axis
    double pe_y = 0.0;      // kN, Euler load about the minor axis
    // major-axis flexure pieces (N·mm); Mn = min(min(Cb·Mltb, Mp), Mlocal) where LTB applies
    double mp = 0.0;
    double mn_local = 0.0;
    bool ltb = false;                                         // Lb > Lp of a doubly or singly flanged open section
    double lp = 0.0, lr = 0.0, rts = 0.0, ho = 0.0, j = 0.0;  // mm, mm⁴
    bool slender = false;
};

// The capacities of a section shape with its properties (m units as stored) at yield stress
// `fy`, member length `length` (mm) and the preferences' K, direct-analysis flag and Lb factor.
SteelCapacity steel_capacity(const Shape& shape, const SectionProps& props, double fy, double length,
                             const DesignPrefs& prefs);

// φbMnx (kN·m) for a moment-gradient factor.
double steel_phi_mn_x(const SteelCapacity& c, double cb);

// Cb (F1-1) of one result set: |M3| at the quarter points interpolated between the stations
// (the larger of the two tables); 1 with fewer than 5 stations or no moment; at most 3.
double steel_cb(std::span<const fea::Six> max_table, std::span<const fea::Six> min_table);

// Cm of the amplifier B1 (App. 8, A-8-4) from one table's moments about one axis (4 = M2,
// 5 = M3): 0.6 − 0.4·M1/M2 with M1/M2 positive in reverse curvature; 1.0 when a moment between
// the ends exceeds both end moments (transverse loading) or there is no moment.
double steel_cm(std::span<const fea::Six> table, std::size_t axis);

// H1-1 at one station: P kN (negative in compression), |M3|, |M2| kN·m, φbMnx and the Cm of
// both axes of its set; each moment is amplified with the Euler load of its own axis.
double steel_interaction(const SteelCapacity& c, double p, double m3, double m2, double phi_mn_x, double cm3,
                         double cm2);
// The amplifiers B1 of both axes (axis 3, axis 2) that `steel_interaction` applies; 1 in tension.
std::pair<double, double> steel_amplifiers(const SteelCapacity& c, double p, double cm3, double cm2);

// The steel step of the pass: appends one SteelMemberDesign and writes the frame's ratio.
void design_steel_member(const DesignPass& dp, std::size_t frame, DesignResults& d);

}  // namespace tavik
