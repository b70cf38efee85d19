// Kept for the top floor while it still includes the rasteriser from here: the SVG rasteriser is
// in document/svg_raster.hpp.
#pragma once

#include "document/svg_raster.hpp"
