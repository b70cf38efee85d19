// SVG charts as PNG pictures, or drawn as vectors on a cairo context, on librsvg. Text is drawn only in the two
// built-in fonts (a private font configuration attached once per process): sans-serif, serif, the default and unknown
// families such as "Arial" give DejaVu Sans, monospace DejaVu Sans Mono, so no system font leaks in and the pixels do
// not differ between machines.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

typedef struct _cairo cairo_t;

namespace tavik {

// A parsed SVG with its own size in user units, ready to draw any number of times.
struct ParsedSvg {
    std::shared_ptr<void> handle;  // the renderer's handle
    double width = 0.0, height = 0.0;
};

// None when the text does not parse as SVG or has no size.
std::optional<ParsedSvg> parse_svg(std::string_view svg);
// Draws the picture as vectors on `cr` with its top-left corner at (x, y) stretched to w × h;
// false (nothing drawn) for a size that is not positive and finite or a renderer error.
bool render_svg(const ParsedSvg& svg, cairo_t* cr, double x, double y, double w, double h);

struct SvgRaster {
    std::string png;     // RGB, opaque on white, ceil(size × scale) pixels, at least 1 × 1
    float width = 0.0f;  // the picture's own size in SVG user units, before scaling
    float height = 0.0f;
};

// None when the text does not parse as SVG, has no size, or the raster would be wider or
// higher than 32767 pixels (cairo's limit), or the PNG cannot be encoded.
std::optional<SvgRaster> rasterize_svg(std::string_view svg, float scale);
// The same for a parsed picture (the raster limit and encoding are the only failures).
std::optional<SvgRaster> rasterize_svg(const ParsedSvg& svg, float scale);

}  // namespace tavik
