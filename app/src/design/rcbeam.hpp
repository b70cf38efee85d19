// Reinforced-concrete beams of rectangular section to SNI 2847:2019: flexure at three zones
// (Whitney block, tension-controlled limit), shear with stirrups and spacing limits, the torsion
// threshold and torsion steel, the automatic main bar, the special-frame (SRPMK) detailing and
// capacity shear, the calculation lines, and the zone summary with its sketch data.
// Units: mm, MPa, kN, kN·m.
#pragma once

#include "design/design.hpp"
#include "design/pass.hpp"
#include "design/sketch.hpp"

#include <cstddef>
#include <optional>
#include <string>

namespace tavik {

// SNI 2847:2019 §22.2: β1 of the stress block.
double beta1(double fc);
// √fc' of the concrete shear and torsion strengths, at most 8.3 MPa (§22.5.3.1, §22.7.2.1).
double shear_root(double fc);

// Required tension steel (mm²) for Mu (kN·m) on b × d (mm): ρ from Rn with φ = 0.9, at least
// ρmin when Mu > 0; none when no solution exists or ρ exceeds the tension-controlled ρmax.
std::optional<double> beam_steel_area(double mu, double b, double d, double fc, double fy);

// Station index ranges [first, last] of the three zones of a member with n stations.
std::array<std::pair<std::size_t, std::size_t>, 3> beam_zone_stations(std::size_t n);

// The beam step of the pass: appends one BeamDesign and writes the frame's ratio.
void design_rc_beam(const DesignPass& dp, std::size_t frame, double fc, DesignResults& d);

// Title, summary lines and bar positions of one zone (0 support I, 1 midspan, 2 support J).
SectionSketch beam_design_text(const BeamDesign& beam, std::size_t zone, double cover, const std::string& label,
                               std::string_view stirrup_symbol);

}  // namespace tavik
