// Reinforced-concrete shear walls from the analysed four-node shells, to SNI 2847:2019 §11 and
// §18.10: piers between openings, base forces from the bottom shell row, shear with αc, the
// horizontal and vertical bars with the axial-flexure passes, and for special frames the
// boundary elements of §18.10.6 by the stress or the displacement method. Slabs and decks: panels
// not meshed by moment coefficients with the minimum thickness of §8.3.1.2 / §7.3.1.1, meshed
// panels from the shell moments by the Wood–Armer rule with a deflection ratio, and the slab sketch.
// Units: model and spans in m; wall and slab sizes, bars and spacings in mm; kN, kN·m, kPa, MPa.
#pragma once

#include "design/design.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>
#include "design/sketch.hpp"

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
std::vector<WallDesign> design_shear_walls(const Project& p, const AnalysisOutput& o, std::span<const DesignSet> sets);

// ---------------------------------------------------------------- slabs
// The coefficient design of one area; `type` replaces the area's own slab type (fix loops and
// panels pass a candidate). None when the slab type has no thickness or the area no joints.
// `at_joint` (frames ending at each joint) speeds up the edge-beam search; null scans frames.
std::optional<SlabDesign> design_slabs(const Project& p, std::size_t area, double fy,
                                       const std::optional<SlabType>& type = std::nullopt,
                                       const std::vector<std::vector<std::size_t>>* at_joint = nullptr);

// Bars of a 1 m strip of a meshed slab: (diameter, spacing) mm for Mu (kN·m/m) at depth d (mm);
// raises `flexure_ratio` to this strip's ratio when larger.
struct StripParams {
    double h = 0.0;    // mm
    double fc = 0.0;   // MPa
    double fy = 0.0;   // MPa
    double bar = 0.0;  // mm
};
std::pair<double, double> strip_flexure_bars(const StripParams& s, double mu, double d, double& flexure_ratio);

// Deflection (m) of a meshed area for group 0 (Dead, SuperDead) or 1 (Live, RoofLive): per case,
// the largest sag of the shell nodes below the mean of the area's corner displacements.
double sum_area_node_totals(const Project& p, const AnalysisOutput& o, std::size_t area,
                            std::span<const std::size_t> shells, int group);

// Every slab and deck area of the project: coefficient records for areas not meshed, Wood–Armer
// records for meshed ones, in area order.
std::vector<SlabDesign> design_slab_areas(const Project& p, const AnalysisOutput& o,
                                          std::span<const fea::ResultSet* const> sets,
                                          const std::vector<std::vector<std::size_t>>* at_joint = nullptr);
std::vector<SlabDesign> design_slab_areas(const Project& p, const AnalysisOutput& o, std::span<const DesignSet> sets,
                                          const std::vector<std::vector<std::size_t>>* at_joint = nullptr);

// The slab sketch: plan with both bar directions, the 1 m strip section and four result lines.
void slab_design_text(paint::Painter& p, Box r, const SlabDesign& s, double cover, const std::string& label, bool dark);

}  // namespace tavik
