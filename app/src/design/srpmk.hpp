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

// Straight, hooked and lap lengths of one bar size (§25.4.2.3, §25.4.3.1, §18.8.5.1, §25.5.2).
BarDevelopment bar_development(bool beam, std::size_t section, double db, double fc, double fy, bool special);

// The special-frame step of the pass: development records always; for ductility 2 the joint
// records, column bars added in up to eight passes, Ve, Ash, lo, notes and ratios.
// `all` is every result set of the analysis (the seismic combinations are found there).
void check_srpmk(const DesignPass& dp, std::span<const fea::ResultSet> all, DesignResults& d);

}  // namespace tavik
