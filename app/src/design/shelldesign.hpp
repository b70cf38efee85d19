// Reinforced-concrete shear walls from the analysed four-node shells, to SNI 2847:2019 §11 and
// §18.10: piers between openings, base forces from the bottom shell row, shear with αc, the
// horizontal and vertical bars with the axial-flexure passes, and for special frames the
// boundary elements of §18.10.6 by the stress or the displacement method.
// Units: model in m; wall sizes, bars and spacings in mm; kN, kN·m, MPa.
#pragma once

#include "design/design.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tavik {

// One pier of a wall (working record of the wall design).
struct WallPier {
    std::vector<std::size_t> shells;  // shell elements
    std::vector<Vec3> outline;        // corner points, m
    std::size_t area = 0;             // the wall's area
    std::string label;                // "pier 1", …; empty for a whole wall
};

// The piers of the wall area `area` meshed into `shells`; empty when none is left between
// the openings or the area is not a wall.
std::vector<WallPier> wall_piers(const Project& p, const AnalysisOutput& o, std::size_t area,
                                 std::span<const std::size_t> shells);

// αc of §18.10.4.1: 0.25 up to hw/lw = 1.5, 0.17 from 2.0, linear between.
double wall_alpha_c(double hw_lw);

// (bar diameter, spacing) mm for the ratio rho over `curtains` curtains of a wall tw thick.
std::pair<double, double> wall_bars(double rho, double tw, std::uint32_t curtains);

// Bar positions (mm from the centre along the length) of vertical bars at spacing sv,
// once per curtain; `at_least_two` makes the two end bars of a short wall.
std::vector<double> wall_bar_positions(double lw, double sv, std::uint32_t curtains, bool at_least_two);

// Neutral-axis depth (mm) at which lw × tw with these bars carries Pu (kN), by bisection.
double wall_neutral_axis(double pu, double lw, double tw, std::span<const double> positions, double ab, double fc,
                         double fy);

// The plan line of a wall: its smallest and largest plan points in whole millimetres.
std::pair<std::array<std::int64_t, 2>, std::array<std::int64_t, 2>> plan_extremes(std::span<const Vec3> points);

// Every pier of every meshed wall for the design sets; boundary elements for ductility 2.
std::vector<WallDesign> design_shear_walls(const Project& p, const AnalysisOutput& o,
                                           std::span<const fea::ResultSet* const> sets);

}  // namespace tavik
