// Auxiliary grids in the project: spacing lists, saving a grid, and generating a structure on
// it: fixed base joints, columns between consecutive storey levels at every grid point, beams
// along and across the grid lines and one slab per grid cell. Units: m.
#pragma once

#include "project/types.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavik {

// The numbers of a list typed as "6; 6; 6" or "4 3,6": pieces split at ';' or U+0020 only,
// trimmed of any Unicode white space, an optional leading '+', a decimal comma read as a point;
// pieces that do not read, are negative or are not finite are skipped.
std::vector<double> parse_spacings(std::string_view text);
// The automatic name of line or level `index` of an axis: X "1", "2", …; Y "A" … "Z", "AA", …
// (bijective base 26); levels "Lantai Dasar", "Lantai 2", …
std::string axis_label(int axis, std::size_t index);

// The section used by most members of the role (a tie goes to the later section), else the
// first section of that role, else none.
std::optional<std::size_t> most_used_section(const Project& p, Role role);
// The slab type used by most slab areas (a tie goes to the higher index), else none.
std::optional<std::size_t> most_used_slab_type(const Project& p);

// The polylines (plan points, m) by which a saved grid is drawn: a skewed grid's lines of both
// directions; a radial grid's arcs (24 pieces a quarter turn, at least 2) and its rays, from
// the first radius to the last.
std::vector<std::vector<std::pair<double, double>>> aux_grid_lines(const AuxGrid& grid);

// Replaces the first stored grid of the same name, or appends the grid.
void save_aux_grid(Project& p, const AuxGrid& grid);

struct AuxGenerated {
    std::size_t columns = 0, beams = 0, slabs = 0;
    bool no_sections = false;  // nothing generated: the project has no sections
};
// Builds the structure on the grid over the project's storey levels (or over the typed storey
// heights when the model has fewer than two levels). Joints, members and slabs that exist
// already are reused, so a second run adds nothing.
AuxGenerated generate_from_aux_grid(Project& p, const AuxGrid& grid, std::string_view heights,
                                    std::optional<std::size_t> slab_type, std::size_t column_section,
                                    std::size_t beam_section);

}  // namespace tavik
