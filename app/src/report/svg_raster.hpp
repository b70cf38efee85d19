// SVG charts as PNG pictures, on librsvg and cairo. Text is drawn only in the two built-in fonts
// (a private font configuration attached once per process): sans-serif, serif, the default
// and unknown families such as "Arial" give DejaVu Sans, monospace DejaVu Sans Mono, so no
// system font leaks in and the pixels do not differ between machines.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavik {

struct SvgRaster {
    std::string png;      // RGBA on opaque white, ceil(size × scale) pixels, at least 1 × 1
    float width = 0.0f;   // the picture's own size in SVG user units, before scaling
    float height = 0.0f;
};

// None when the text does not parse as SVG, has no size, or the raster would be wider or
// higher than 32767 pixels (cairo's limit), or the PNG cannot be encoded.
std::optional<SvgRaster> rasterize_svg(std::string_view svg, float scale);

}  // namespace tavik
