// A recording 2D painter: drawing code below the GUI emits primitives into a list, which the GUI
// layer replays onto the toolkit's draw list and tests read without a window. Coordinates are
// screen points (y down); colours are unmultiplied RGBA. Text size comes from the measure hook
// the owner sets (the toolkit's font in the GUI, a fixed-advance estimate in tests).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tavik::paint {

struct Pt {
    float x = 0.0f;
    float y = 0.0f;
    friend bool operator==(const Pt&, const Pt&) = default;
};

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

struct Stroke {
    float width = 1.0f;  // points
    Rgba color;
};

// Where a text's point sits on its box: a corner, an edge's middle or the centre.
enum class Anchor : std::uint8_t {
    LeftTop,
    CenterTop,
    RightTop,
    LeftCenter,
    Center,
    RightCenter,
    LeftBottom,
    CenterBottom,
    RightBottom
};

struct Line {
    Pt a, b;
    Stroke stroke;
};
// An open polyline drawn as dashes of `dash` points separated by `gap` points.
struct DashedLine {
    std::vector<Pt> points;
    float dash = 4.0f;
    float gap = 3.0f;
    Stroke stroke;
};
struct Circle {
    Pt centre;
    float radius = 1.0f;
    std::optional<Rgba> fill;
    std::optional<Stroke> stroke;
};
struct Rect {
    Pt min, max;
    float rounding = 0.0f;  // corner radius, points
    std::optional<Rgba> fill;
    std::optional<Stroke> stroke;
};
// A closed polygon, convex or not; the replay triangulates concave fills.
struct Polygon {
    std::vector<Pt> points;
    std::optional<Rgba> fill;
    std::optional<Stroke> stroke;
};
struct Text {
    Pt at;
    Anchor anchor = Anchor::LeftTop;
    std::string text;
    float size = 13.0f;  // points
    Rgba color;
    bool strong = false;
    bool mono = false;
    float rotation = 0.0f;  // degrees counter-clockwise as seen, about `at`
};
struct MeshVertex {
    Pt pos;
    Rgba color;
};
// Coloured triangles; indices count from this mesh's first vertex.
struct Mesh {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
};
struct Image {
    std::uint64_t texture = 0;  // the GUI layer's texture handle
    Pt min, max;
    Pt uv0{0.0f, 0.0f};
    Pt uv1{1.0f, 1.0f};
    Rgba tint{255, 255, 255, 255};
};
// Narrows the clip rectangle for the primitives after it, until the next Clip.
struct Clip {
    Pt min, max;
};
// A kept place in the list whose primitive is put in later (see `reserve`).
struct Empty {};

using Primitive = std::variant<Empty, Line, DashedLine, Circle, Rect, Polygon, Text, Mesh, Image, Clip>;

// Width and height of a text at a size in points.
using MeasureText = Pt (*)(std::string_view text, float size, bool strong);

// Fixed-advance estimate (0.55 em a character, 1.2 em a line) for painting without a font.
Pt estimate_text_size(std::string_view text, float size, bool strong);

struct Painter {
    std::vector<Primitive> prims;
    MeasureText measure = estimate_text_size;
};

void add(Painter& p, Primitive prim);
void line(Painter& p, Pt a, Pt b, Stroke s);
void dashed(Painter& p, std::vector<Pt> points, float dash, float gap, Stroke s);
void circle(Painter& p, Pt centre, float radius, std::optional<Rgba> fill, std::optional<Stroke> stroke);
void rect(Painter& p, Pt min, Pt max, float rounding, std::optional<Rgba> fill, std::optional<Stroke> stroke);
void polygon(Painter& p, std::vector<Pt> points, std::optional<Rgba> fill, std::optional<Stroke> stroke);
void text(Painter& p, Pt at, Anchor anchor, std::string s, float size, Rgba color, bool strong = false);
void clip(Painter& p, Pt min, Pt max);

// Keeps a place for a primitive known only later; `fill_reserved` puts it there.
std::size_t reserve(Painter& p);
void fill_reserved(Painter& p, std::size_t slot, Primitive prim);

Pt text_size(const Painter& p, std::string_view s, float size, bool strong = false);
// Top-left corner of a box of the given size whose anchor point is `at`.
Pt anchored_top_left(Pt at, Pt size, Anchor anchor);

// Every text primitive's string, in painting order (for tests and the text log).
std::vector<std::string> texts(const Painter& p);

}  // namespace tavik::paint
