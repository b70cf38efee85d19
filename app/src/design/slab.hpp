// Slabs and decks to SNI 2847:2019: panels that are not meshed by moment coefficients on a one-
// or two-way strip with the minimum thickness of §8.3.1.2 (two-way) or §7.3.1.1 (one-way);
// meshed panels from the shell moments by the Wood–Armer rule with a deflection ratio from the
// analysed displacements; and the slab calculation sketch.
// Units: spans m; thickness, cover, bars and spacings mm; kPa; kN·m per m width; MPa.
#pragma once

#include "design/design.hpp"
#include "design/sketch.hpp"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tavik {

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

// The slab sketch: plan with both bar directions, the 1 m strip section and four result lines.
void slab_design_text(paint::Painter& p, Box r, const SlabDesign& s, double cover, const std::string& label, bool dark);

}  // namespace tavik
