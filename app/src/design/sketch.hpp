// The design sketches, recorded through the shared painter: dimension lines, a leader arrow,
// bars placed in layers, the reinforced-concrete section of a beam or column, and a dimensioned
// sketch of any section shape with its local axes. Section coordinates in mm, x right and y up
// from the centre; screen coordinates in points, y down.
#pragma once

#include "base/paint.hpp"
#include "project/types.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tavik {

// The drawing data of a reinforced-concrete section.
struct SectionSketch {
    std::vector<std::array<double, 3>> bars;  // (x, y, d) mm
    std::vector<double> crossties_u;          // mm, heights of horizontal legs
    std::vector<double> crossties_v;          // mm, abscissae of vertical legs
    std::string title;
    std::vector<std::string> lines;  // legend under the sketch
    double b = 0.0;                  // mm (circular: the diameter)
    double h = 0.0;                  // mm (circular: the diameter)
    double cover = 0.0;              // mm, clear cover to the stirrup
    double tie_d = 0.0;              // mm
    bool circular = false;
};

// The sketch colours of one theme.
struct SketchPalette {
    paint::Rgba background, concrete, steel, outline, dimension, bar, crosstie, stirrup, axis2, axis3;
};
SketchPalette sketch_palette(bool dark);

void paint_dim_h(paint::Painter& p, float x1, float x2, float y, const std::string& label, paint::Rgba color);
void paint_dim_v(paint::Painter& p, float y1, float y2, float x, const std::string& label, paint::Rgba color);
void paint_leader(paint::Painter& p, paint::Pt from, paint::Pt tip, paint::Rgba color, char label);

// n bars (at least 2) of diameter d across width w, outer centres c from each face, layers from
// height y0 going up (s = +1) or down (s = −1), 25 mm + d apart.
std::vector<std::array<double, 3>> bar_layer_positions(std::uint32_t n, double w, double d, double c, double y0,
                                                       double s);

struct Box {
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;  // points
};

void paint_rc_section(paint::Painter& p, Box r, const SectionSketch& s, bool dark);
void paint_section_shape(paint::Painter& p, Box r, const Shape& shape, bool concrete, bool dark);

}  // namespace tavik
