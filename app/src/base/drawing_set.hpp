// The preview of a working-drawing set: lines, circles, texts and filled areas on numbered layers,
// in model millimetres at full size, with the sheets side by side along x and every primitive
// filed under its sheet. A record only: the drawing stage fills it, the sheet view and the drawing
// PDF draw it (how a layer is drawn is theirs to decide).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tavik {

using DrawPt = std::array<double, 2>;  // model mm, y up

enum class PrimKind : std::uint8_t { Line = 0, Circle = 1, Text = 2, Quad = 3, Polygon = 4 };

// One preview primitive; only the fields of its kind are meaningful.
struct Prim {
    PrimKind kind = PrimKind::Line;
    std::uint8_t layer = 0;                         // index into DrawingSet::layers
    bool centred = false;                           // text: anchored at the middle of the baseline, else its left end
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;  // line ends
    double radius = 0.0, cx = 0.0, cy = 0.0;        // circle
    double x = 0.0, y = 0.0;                        // text anchor on the baseline
    double height = 0.0;                            // text height, model mm
    double rotation = 0.0;                          // text, degrees counter-clockwise
    std::string text;
    std::vector<DrawPt> points;  // quadrilateral (four corners) and polygon, filled
};

// One sheet of the set; a primitive at (X, Y) lies (X − x)/scale paper mm right of and Y/scale
// above the paper's lower-left corner.
struct Sheet {
    std::string title;    // sheet number and title: "S-01 DENAH"
    double x = 0.0;       // model mm, the sheet's left edge; its lower edge is y = 0
    double width = 0.0;   // model mm, paper width × scale
    double height = 0.0;  // model mm, paper height × scale
    double scale = 1.0;   // model mm per paper mm
};

// How the readers draw one layer.
struct LayerPen {
    std::array<std::uint8_t, 3> rgb{30, 30, 30};
    float width_mm = 0.25f;  // paper mm
};

// The frame of one detail of a sheet: the box round what it draws.
struct DetailBox {
    std::size_t sheet = 0;                          // index into DrawingSet::sheets
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;  // model mm
};

struct DrawingSet {
    std::vector<Prim> prims;                            // in the order made
    std::vector<Sheet> sheets;                          // S-01 first
    std::vector<std::string> layers;                    // a primitive's layer indexes it
    std::vector<std::vector<std::size_t>> sheet_prims;  // per sheet, ascending indices into prims
    std::vector<DetailBox> details;                     // the detail sheets' details, in drawing order
};

}  // namespace tavik
