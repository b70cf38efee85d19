// The portal elevations "POTONGAN PORTAL": one per grid line with members in its plane, up to
// three stacked on a sheet, with the crossing grid lines, the columns and beams with their sizes
// and reinforcement, simple footings, and the storey levels with their height dimensions. An
// elevation that would need a scale coarser than 1:100 is drawn at 1:100 in pieces of as many
// storeys (and, where it is too wide, bays) as fit, titled "<title> (2)", "(3)", … after the first,
// each member on a piece.
#pragma once

#include "drawing/drawings.hpp"

#include <cstddef>

namespace tavik {

// The sheet scale of n elevation bands of B × Hb model mm on the current paper, and the bands
// per sheet at that scale.
struct PortalScale {
    double scale = 50.0;
    std::size_t per_sheet = 1;
};
PortalScale portal_scale(std::size_t n, double band_width, double band_height);

void draw_portal_elevations(DrawingBuild& b);

}  // namespace tavik
