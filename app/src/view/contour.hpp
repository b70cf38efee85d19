// Shell contours of a pane: one force, moment, shear or the vertical displacement per shell
// element of the analysed model, averaged at the nodes within each area, as one coloured mesh
// through the five-stop ramp, with optional values on the elements and the colour bar with its
// title and five value labels at the pane's upper right.
#pragma once

#include "base/paint.hpp"
#include "view/scene.hpp"

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace tavik {

inline constexpr std::size_t k_n_contour_components = 9;   // Nx Ny Nxy Mx My Mxy Vx Vy Uz
inline constexpr std::size_t k_contour_value_limit = 300;  // elements; more show no values
inline constexpr std::size_t k_mesh_vertex_limit = 65536;  // vertices of one painter mesh

// "Nx", "Ny", …, "Uz".
const char* contour_component_name(std::size_t component);
// The unit factor and the unit text of a component in the display units.
std::pair<double, std::string> contour_unit(std::size_t component);
// The ramp colour of t in [0, 1] (clamped; NaN gives the top colour).
paint::Rgba contour_ramp(double t);

struct ShellContourRow {
    std::size_t shell = 0;
    std::array<double, 4> corners{};  // in corner order
};

struct ContourValues {
    std::vector<ShellContourRow> rows;
    double min = 0.0, max = 0.0;  // over every corner value; both 0 with none
    double span = 1e-12;          // max − min, at least 1e-12
};

// The corner values of every shell of the areas not hidden, in the order of the area map.
ContourValues contour_values(const AnalysisOutput& out, const fea::ResultSet& set, std::size_t component,
                             const std::vector<std::uint8_t>& hidden_areas);

// The colour of a value over the range.
paint::Rgba contour_colour(const ContourValues& cv, double v);

void paint_shell_contours(const ModelViewInput& in, const PaneScene& scene, paint::Painter& out);

}  // namespace tavik
