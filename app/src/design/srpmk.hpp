// Special moment frame (SRPMK) checks to SNI 2847:2019 chapter 18: development and lap lengths
// of every concrete section (always), and for special frames the strong-column rule with its
// bar passes (§18.7.3.2), joint shear by joint type (§18.8.4), the column capacity shear Ve
// (§18.7.6.1) and the confinement hoops Ash, so and lo (§18.7.5). Column strengths are read from
// strength curves built once per column and pass. Units: mm, MPa, kN, kN·m.
#pragma once

#include "design/design.hpp"
#include "design/pass.hpp"

#include <cstddef>
#include <span>
#include <utility>

namespace tavik {

// (moment kN·m, force As·f kN) of one face of one beam zone at steel stress f (MPa):
// M = As·f·(d − As·f/(1.7·fc'·b)), d = h − cover − stirrup − bar/2.
std::pair<double, double> beam_zone_mpr(const Project& p, const BeamDesign& beam, std::size_t zone, bool top, double f);

// Modification factors of a standard hook (§25.4.3.2), 1.0 when none applies.
struct HookFactors {
    double psi_e = 1.0;   // epoxy coating
    double psi_c = 1.0;   // cover
    double psi_r = 1.0;   // confining reinforcement
    double lambda = 1.0;  // lightweight concrete
};

// Development length (mm) of a standard hook in tension, §25.4.3.1:
// ldh = 0.24·fy·ψe·ψc·ψr/(λ·√fc')·db, at least 8·db and 150 mm; √fc' at most 8.3 (§25.4.1.4).
// Bar db mm, fc' and fy MPa; 0 without concrete strength.
double hook_length(double db, double fc, double fy, const HookFactors& f = {});
// The same in the joints of special moment frames, §18.8.5.1: fy·db/(5.4·√fc'), ≥ 8·db, 150 mm.
double special_hook_length(double db, double fc, double fy);

// Straight, hooked and lap lengths of one bar size (§25.4.2.3, §25.4.3.1, §18.8.5.1, §25.5.2).
BarDevelopment bar_development(bool beam, std::size_t section, double db, double fc, double fy, bool special);

// The special-frame step of the pass: development records always; for ductility 2 the joint
// records, column bars added in up to eight passes, Ve, Ash, lo, notes and ratios.
// `all` is every result set of the analysis (the seismic combinations are found there).
void check_srpmk(const DesignPass& dp, std::span<const fea::ResultSet> all, DesignResults& d);

}  // namespace tavik
