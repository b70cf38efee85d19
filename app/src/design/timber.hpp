// Timber members to SNI 7973:2013 (LRFD): adjusted values with the format conversion and
// resistance factors and the time effect factor λ, the stability factors Cp (§3.7.1) and CL
// (§3.3.3), tension or compression with bending (§3.9.1, §3.9.2), shear (§3.4), le/d ≤ 50; then
// the bolted end connection of two steel side plates in double shear (yield modes, Cg).
// Units: mm, MPa, N inside; records in kN and kN·m.
#pragma once

#include "design/design.hpp"
#include "design/pass.hpp"

#include <cstddef>
#include <string_view>

namespace tavik {

// λ of a result set: 1.0 with wind or earthquake, 0.8 with live, roof live, rain or other
// loads, else 0.6; the name is read up to its first " [" (pattern-live variants).
double timber_time_effect_factor(const Project& p, std::string_view set_name);

// Cp (§3.7.1.5, c = 0.8) for FcE and Fc* (MPa); 1 when Fc* is not positive.
double timber_column_stability(double fce, double fc_star);

// CL (§3.3.3) of major-axis bending over an unbraced length lu, depth d, width b (mm), with
// Emin′ and Fb′ without CL (MPa); 1 when d ≤ b. The effective length is that of any load on a
// single span (Table 3.3.3).
double timber_beam_stability(double lu, double d, double b, double emin_adj, double fb_star);

// One bolt's yield-limit value in double shear through two steel side plates (N) and its mode.
struct BoltYield {
    double z = 0.0;         // N, the smallest mode
    const char* mode = "";  // "Im", "Is", "IIIs" or "IV"
};
BoltYield timber_bolt_yield(double d, double lm, double ts, double g);

// Group action factor Cg of n bolts in a row at spacing s (mm), E·A of the main member and of
// the side plates (N); 1 for a single bolt.
double timber_group_factor(std::size_t n, double d, double s, double em_am, double es_as);

// The timber step of the pass: the member check, then its bolted end connection.
void design_timber_member(const DesignPass& dp, std::size_t frame, DesignResults& d);

}  // namespace tavik
