// The stair sheet "DENAH DAN PENULANGAN TANGGA": the members whose section's name begins
// "Pelat tangga" drawn in plan as slabs of their section width, the heading, and the slab's
// thickness and bars from the first designed stair member.
#pragma once

#include "drawing/drawings.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavik {

// The frames whose section's name begins "Pelat tangga" (exact case), in frame order.
std::vector<std::size_t> stair_members(const Project& p);
// The main bar spacing of a slab b mm wide with n bottom bars: max(⌊b / n / 25⌋·25, 75), n at least 1.
double stair_bar_spacing(double b, std::uint32_t n);

void draw_stair_sheet(DrawingBuild& b);

}  // namespace tavik
