/*
 * Draws dimensioned cross-sections into a pixel box: reinforced-concrete sections with bars,
 * stirrups and legend, and general shapes with their local axes. Both section painters fill the
 * background first, stop there when the size isn't positive, then fit one scale and map section
 * millimetres (y up) to pixels (y down) through a local lambda. Painting order matters, because
 * later strokes and fills cover earlier ones. For general shapes the variant is first reduced to
 * rectangles, holes and outlines, from which filling, centroid sampling and dimensioning all work.
 * Nothing is kept between calls.
 */
#include "design/sketch.hpp"

#include "base/format.hpp"
#include "design/pass.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tavik {

namespace {

using paint::Pt;
using paint::Rgba;

// Unpacks 0xAARRGGBB, so alpha comes from the top byte but goes last: 0xFF161A21 becomes 22, 26,
// 33 with alpha 255.
constexpr Rgba argb(std::uint32_t c) {
    return {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c), std::uint8_t(c >> 24)};
}

// The explicit casts are needed because brace initialisation rejects narrowing from double to
// float.
Pt pt(double x, double y) { return {float(x), float(y)}; }

}  // namespace

// The colours are matched by position, so both branches must list them in the same order.
SketchPalette sketch_palette(bool dark) {
    if (dark)
        return {argb(0xFF161A21), argb(0xFF5C626C), argb(0xFF4678AF), argb(0xFFDCE1E8), argb(0xFF96A5B9),
                argb(0xFFEB463C), argb(0xFFFF963C), argb(0xFFF0C85A), argb(0xFF5AD278), argb(0xFF50C8EB)};
    return {argb(0xFFFAFAF7), argb(0xFFCDCDC8), argb(0xFF96B9DC), argb(0xFF232323), argb(0xFF5A6473),
            argb(0xFFC81E1E), argb(0xFFDC6E1E), argb(0xFF282828), argb(0xFF14963C), argb(0xFF0A82BE)};
}

// ---------------------------------------------------------------- primitives

void paint_dim_h(paint::Painter& p, float x1, float x2, float y, const std::string& label, paint::Rgba color) {
    const paint::Stroke s{1.0f, color};
    paint::line(p, {x1, y}, {x2, y}, s);
    // Each end gets a 45° slash plus a 12 px witness line across the dimension line.
    for (const float x : {x1, x2}) {
        paint::line(p, {x - 3, y + 3}, {x + 3, y - 3}, s);
        paint::line(p, {x, y - 6}, {x, y + 6}, s);
    }
    // Screen y grows downward, so +9 puts the label below the line, clear of the 6 px witness
    // ends.
    paint::text(p, {(x1 + x2) / 2, y + 9}, paint::Anchor::CenterTop, label, 11.0f, color);
}

void paint_dim_v(paint::Painter& p, float y1, float y2, float x, const std::string& label, paint::Rgba color) {
    const paint::Stroke s{1.0f, color};
    paint::line(p, {x, y1}, {x, y2}, s);
    for (const float y : {y1, y2}) {
        paint::line(p, {x - 3, y + 3}, {x + 3, y - 3}, s);
        paint::line(p, {x - 6, y}, {x + 6, y}, s);
    }
    paint::text(p, {x - 8, (y1 + y2) / 2}, paint::Anchor::RightCenter, label, 11.0f, color);
}

void paint_leader(paint::Painter& p, paint::Pt from, paint::Pt tip, paint::Rgba color, char label) {
    paint::line(p, from, tip, {1.6f, color});
    float ux = tip.x - from.x, uy = tip.y - from.y;
    const float len = std::sqrt(ux * ux + uy * uy);
    // When both points coincide the direction stays (0, 0) instead of dividing by zero; the
    // arrowhead then collapses to a point and the label lands on the tip.
    if (len > 0.0f) {
        ux /= len;
        uy /= len;
    }
    // The unit direction turned by 90°, used to spread the arrowhead 4 px to either side of the
    // line, 8 px behind the tip.
    const float nx = -uy, ny = ux;
    paint::polygon(
        p,
        {tip, {tip.x - 8 * ux + 4 * nx, tip.y - 8 * uy + 4 * ny}, {tip.x - 8 * ux - 4 * nx, tip.y - 8 * uy - 4 * ny}},
        color, std::nullopt);
    paint::text(p, {tip.x + 9 * ux, tip.y + 9 * uy}, paint::Anchor::Center, std::string(1, label), 12.0f, color);
}

// Fills layers from y0 onwards, each up to its capacity, and spreads the bars of a layer evenly
// between the two end positions. c is measured from the edge to the bar centre, and the sign of s
// decides whether further layers go up or down. With w = 300, c = 55, d = 20 and n = 7, the first
// layer takes 5 bars at x = -95, -47.5, 0, 47.5, 95 and the second takes 2 at ±95, 45 mm away.
std::vector<std::array<double, 3>> bar_layer_positions(std::uint32_t n, double w, double d, double c, double y0,
                                                       double s) {
    const double a = w - 2.0 * c;
    // The centre pitch is one diameter plus a clear gap of at least 25 mm. For 20 mm bars over a =
    // 190 that is 190 / 45, so 4 gaps and 5 bars. The minimum of 2 keeps a narrow section from
    // stalling the loop.
    const std::uint32_t per_layer = std::max(count_floor(a / (std::max(d, 25.0) + d)) + 1, 2u);
    // Fewer than two bars are raised to two, so the result is never empty.
    std::uint32_t left = std::max(n, 2u);
    std::vector<std::array<double, 3>> out;
    out.reserve(left);
    for (std::uint32_t layer = 0; left > 0; ++layer) {
        const std::uint32_t j = std::min(per_layer, left);
        const double y = y0 + layer * s * (25.0 + d);
        // A single leftover bar goes on the centre line; the even-spacing formula below would
        // divide by j - 1 = 0.
        if (j == 1)
            out.push_back({0.0, y, d});
        else
            for (std::uint32_t i = 0; i < j; ++i) out.push_back({i * a / (j - 1) - a / 2.0, y, d});
        left -= j;
    }
    return out;
}

// ---------------------------------------------------------------- reinforced-concrete section

void paint_rc_section(paint::Painter& p, Box r, const SectionSketch& s, bool dark) {
    const SketchPalette pal = sketch_palette(dark);
    paint::rect(p, {r.x0, r.y0}, {r.x1, r.y1}, 6.0f, pal.background, std::nullopt);
    // Written as a negated comparison so that NaN is rejected along with zero and negative sizes.
    if (!(s.b > 0.0) || !(s.h > 0.0)) return;
    // 2. drawing area above the legend
    const double legend = 15.0 * s.lines.size() + 16.0;
    // The margins leave room for what is drawn outside the section: the vertical dimension at the
    // left, the title above, the horizontal dimension and the legend below.
    const double ax0 = r.x0 + 44.0, ax1 = r.x1 - 20.0, ay0 = r.y0 + 34.0, ay1 = r.y1 - 36.0 - legend;
    const double gx = (ax0 + ax1) / 2.0, gy = (ay0 + ay1) / 2.0;
    // Pixels per millimetre, taken from the tighter direction so proportions hold. The floor keeps
    // the scale positive when a long legend leaves no drawing height.
    const double w = std::max(std::min((ax1 - ax0) / s.b, (ay1 - ay0) / s.h), 0.01);
    const auto at = [&](double x, double y) { return pt(gx + x * w, gy - y * w); };
    // 3. stirrup centre line and stroke
    const double cl = s.cover + s.tie_d / 2.0;
    // Thin ties would vanish at small scales, so the stroke never drops below 1.4 px.
    const float sw = float(std::max(w * s.tie_d, 1.4));
    const double hb = s.b / 2.0, hh = s.h / 2.0;
    // A circular section takes its radius from b alone, but h still enters the scale and the
    // vertical dimension. Hook and crossties are drawn only for rectangular sections.
    if (s.circular) {
        paint::circle(p, at(0, 0), float(hb * w), pal.concrete, paint::Stroke{1.8f, pal.outline});
        paint::circle(p, at(0, 0), float((hb - cl) * w), std::nullopt, paint::Stroke{sw, pal.stirrup});
    } else {
        paint::rect(p, at(-hb, hh), at(hb, -hh), 0.0f, pal.concrete, paint::Stroke{1.8f, pal.outline});
        const double sb = hb - cl, sh = hh - cl;
        const float rounding = std::round(float(std::min(3.0 * s.tie_d * w, 8.0)));
        paint::rect(p, at(-sb, sh), at(sb, -sh), rounding, std::nullopt, paint::Stroke{sw, pal.stirrup});
        // the 135° hook at the top-left corner
        const Pt c = at(-sb, sh);
        // Offset of a hook leg along x and along y alike, so the drawn leg is √2 times longer. A
        // 10 mm tie gives max(60, 75) = 75 mm, times 0.385 is about 28.9 mm before scaling.
        const float l = float(std::max(6.0 * s.tie_d, 75.0) * w * 0.55 * 0.7);
        // Two parallel legs start on either side of the corner, one along the top and one down the
        // side, and run inward to the lower right.
        paint::line(p, {c.x + sw, c.y}, {c.x + sw + l, c.y + l}, {sw, pal.stirrup});
        paint::line(p, {c.x, c.y + sw}, {c.x + l, c.y + sw + l}, {sw, pal.stirrup});
        const paint::Stroke tie{std::max(0.9f * sw, 1.2f), pal.crosstie};
        // Values in crossties_u are heights above the section centre and give horizontal ties;
        // those in crossties_v are x offsets and give vertical ones. Both end on the stirrup
        // centre line.
        for (const double u : s.crossties_u) paint::line(p, at(-sb, u), at(sb, u), tie);
        for (const double v : s.crossties_v) paint::line(p, at(v, sh), at(v, -sh), tie);
    }
    // 6. bars
    for (const auto& [x, y, d] : s.bars)
        paint::circle(p, at(x, y), float(std::max(d * w / 2.0, 2.5)), pal.bar, paint::Stroke{0.8f, pal.outline});
    // 7. dimensions
    const Pt lt = at(-hb, hh), rb = at(hb, -hh);
    // The lines span the scaled drawing, while the labels state the real size in whole
    // millimetres.
    paint_dim_h(p, lt.x, rb.x, rb.y + 12.0f, fixed(s.b, 0), pal.dimension);
    paint_dim_v(p, lt.y, rb.y, lt.x - 12.0f, fixed(s.h, 0), pal.dimension);
    // 8. title and legend
    paint::text(p, {(r.x0 + r.x1) / 2, r.y0 + 8}, paint::Anchor::CenterTop, s.title, 13.0f, pal.outline);
    // Rows are placed up from the bottom edge by the height reserved earlier. Two lines reserve 46
    // px, so they start 42 and 27 px above the edge.
    for (std::size_t i = 0; i < s.lines.size(); ++i)
        paint::text(p, pt(r.x0 + 10.0, r.y1 - legend + 4.0 + 15.0 * i), paint::Anchor::LeftTop, s.lines[i], 11.5f,
                    pal.outline);
}

// ---------------------------------------------------------------- section shape

namespace {

// Section coordinates with y up. The containment test needs x0 ≤ x1 and y0 ≤ y1.
struct MmRect {
    double x0, y0, x1, y1;
};
using Outline = std::vector<std::pair<double, double>>;

// A shape as filled rectangles, holes and outlines (or circles), with its width and height values.
struct ShapeParts {
    // Rectangles may overlap, since they are used as a union; holes are taken out of that union.
    std::vector<MmRect> rects, holes;
    // Outlines carry the visible edge, because the rectangles are filled without a stroke.
    std::vector<Outline> outlines;
    // Round shapes set these and leave the rectangle and outline lists empty.
    double circle = 0.0, hole_circle = 0.0;  // mm diameters; 0 = none
    double width = 0.0, height = 0.0;
    bool general = false;
};

Outline corners(const MmRect& r) { return {{r.x0, r.y0}, {r.x1, r.y0}, {r.x1, r.y1}, {r.x0, r.y1}}; }

// Each shape uses whatever origin is convenient: the centre for symmetric ones, the back of the
// web for a channel, the outer corner for an angle and the foot of the stem for a tee. That works
// because the painter recentres on the outline's bounding box. A shape type without a branch would
// return zero width and so be drawn as background only.
ShapeParts shape_parts(const Shape& shape) {
    ShapeParts s;
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, shape::Rect> || std::is_same_v<T, shape::General>) {
                const MmRect r{-v.b / 2, -v.h / 2, v.b / 2, v.h / 2};
                s.rects = {r};
                s.outlines = {corners(r)};
                s.width = v.b;
                s.height = v.h;
                s.general = std::is_same_v<T, shape::General>;
            } else if constexpr (std::is_same_v<T, shape::Circle>) {
                s.circle = s.width = s.height = v.d;
            } else if constexpr (std::is_same_v<T, shape::Pipe>) {
                s.circle = s.width = s.height = v.d;
                // A pipe of d = 100 and t = 5 gets a 90 mm hole; from t = 50 on it is drawn solid.
                if (v.d - 2 * v.t > 0) s.hole_circle = v.d - 2 * v.t;
            } else if constexpr (std::is_same_v<T, shape::IShape>) {
                const double h = v.h, bf = v.bf, tw = v.tw, tf = v.tf;
                // The web runs the full height through both flanges. The overlap doesn't distort
                // the centroid, since a sample point counts once however many rectangles hold it.
                s.rects = {{-bf / 2, -h / 2, bf / 2, -h / 2 + tf},
                           {-bf / 2, h / 2 - tf, bf / 2, h / 2},
                           {-tw / 2, -h / 2, tw / 2, h / 2}};
                s.outlines = {{{-bf / 2, -h / 2},
                               {bf / 2, -h / 2},
                               {bf / 2, -h / 2 + tf},
                               {tw / 2, -h / 2 + tf},
                               {tw / 2, h / 2 - tf},
                               {bf / 2, h / 2 - tf},
                               {bf / 2, h / 2},
                               {-bf / 2, h / 2},
                               {-bf / 2, h / 2 - tf},
                               {-tw / 2, h / 2 - tf},
                               {-tw / 2, -h / 2 + tf},
                               {-bf / 2, -h / 2 + tf}}};
                s.width = bf;
                s.height = h;
            } else if constexpr (std::is_same_v<T, shape::Box>) {
                const MmRect outer{-v.b / 2, -v.h / 2, v.b / 2, v.h / 2};
                const MmRect inner{-v.b / 2 + v.t, -v.h / 2 + v.t, v.b / 2 - v.t, v.h / 2 - v.t};
                s.rects = {outer};
                s.holes = {inner};
                // The inner edge needs its own outline, as holes are painted without a stroke.
                s.outlines = {corners(outer), corners(inner)};
                s.width = v.b;
                s.height = v.h;
            } else if constexpr (std::is_same_v<T, shape::Channel>) {
                const double h = v.h, b = v.b, tw = v.tw, tf = v.tf;
                s.rects = {{0, -h / 2, b, -h / 2 + tf}, {0, h / 2 - tf, b, h / 2}, {0, -h / 2, tw, h / 2}};
                s.outlines = {{{0, -h / 2},
                               {b, -h / 2},
                               {b, -h / 2 + tf},
                               {tw, -h / 2 + tf},
                               {tw, h / 2 - tf},
                               {b, h / 2 - tf},
                               {b, h / 2},
                               {0, h / 2}}};
                s.width = b;
                s.height = h;
            } else if constexpr (std::is_same_v<T, shape::Angle>) {
                s.rects = {{0, 0, v.b, v.t}, {0, 0, v.t, v.h}};
                s.outlines = {{{0, 0}, {v.b, 0}, {v.b, v.t}, {v.t, v.t}, {v.t, v.h}, {0, v.h}}};
                s.width = v.b;
                s.height = v.h;
            } else if constexpr (std::is_same_v<T, shape::Tee>) {
                const double h = v.h, b = v.b, tw = v.tw, tf = v.tf;
                s.rects = {{-b / 2, h - tf, b / 2, h}, {-tw / 2, 0, tw / 2, h}};
                s.outlines = {{{-b / 2, h},
                               {b / 2, h},
                               {b / 2, h - tf},
                               {tw / 2, h - tf},
                               {tw / 2, 0},
                               {-tw / 2, 0},
                               {-tw / 2, h - tf},
                               {-b / 2, h - tf}}};
                s.width = b;
                s.height = h;
            }
        },
        shape);
    return s;
}

bool inside(const MmRect& r, double x, double y) { return x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1; }

// The centroid sampled on a 200 × 200 grid over the rectangles' bounding box.
std::pair<double, double> sampled_centroid(const ShapeParts& s) {
    if (s.rects.empty()) return {0.0, 0.0};
    MmRect box = s.rects.front();
    for (const MmRect& r : s.rects)
        box = {std::min(box.x0, r.x0), std::min(box.y0, r.y0), std::max(box.x1, r.x1), std::max(box.y1, r.y1)};
    // The box is split into 200 cells each way, so a plate's thickness is resolved only to about
    // one cell: 0.5 mm for a 100 mm angle.
    const double dx = (box.x1 - box.x0) / 200.0, dy = (box.y1 - box.y0) / 200.0;
    double sx = 0.0, sy = 0.0;
    std::size_t n = 0;
    for (int i = 0; i < 200; ++i)
        for (int j = 0; j < 200; ++j) {
            // Samples sit at cell centres, which keeps them off the box edges and symmetric about
            // its middle. An angle of 100 × 100 × 10 gives about 28.7 mm from the corner in both
            // directions.
            const double x = box.x0 + (i + 0.5) * dx, y = box.y0 + (j + 0.5) * dy;
            if (std::none_of(s.rects.begin(), s.rects.end(), [&](const MmRect& r) { return inside(r, x, y); }))
                continue;
            if (std::any_of(s.holes.begin(), s.holes.end(), [&](const MmRect& r) { return inside(r, x, y); })) continue;
            sx += x;
            sy += y;
            ++n;
        }
    // If no sample hits material, the origin is returned rather than dividing by zero.
    return n ? std::pair{sx / n, sy / n} : std::pair{0.0, 0.0};
}

// Indexed by the variant's index, so the order must follow the alternatives of Shape.
constexpr const char* k_shape_names[] = {"Rectangle", "Circle", "WF / I", "Pipe",   "Box/Hollow",
                                         "Channel",   "Angle",  "Tee",    "General"};
// Stops the build when an alternative is added or removed without a name; it compares counts, not
// order.
static_assert(std::size(k_shape_names) == std::variant_size_v<Shape>);

}  // namespace

void paint_section_shape(paint::Painter& p, Box r, const Shape& shape, bool concrete, bool dark) {
    const SketchPalette pal = sketch_palette(dark);
    paint::rect(p, {r.x0, r.y0}, {r.x1, r.y1}, 6.0f, pal.background, std::nullopt);
    const ShapeParts s = shape_parts(shape);
    if (!(s.width > 0.0) || !(s.height > 0.0)) return;
    const double rw = r.x1 - r.x0, rh = r.y1 - r.y0;
    // Keeps 52 px free on each side for dimensions and axis labels. In a 304 × 254 box, a shape
    // 200 wide and 400 high gets min(200/200, 150/400) = 0.375 px per mm.
    const double sc = std::max(std::min((rw - 104.0) / s.width, (rh - 104.0) / s.height), 0.01);
    // 3. the outlines' bounding box centred on the target
    double bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
    if (s.circle > 0.0) {
        bx0 = by0 = -s.circle / 2;
        bx1 = by1 = s.circle / 2;
    } else {
        // Starting from inverted infinities lets the first outline point set all four limits.
        bx0 = by0 = std::numeric_limits<double>::infinity();
        bx1 = by1 = -bx0;
        for (const Outline& o : s.outlines)
            for (const auto& [x, y] : o) {
                bx0 = std::min(bx0, x), by0 = std::min(by0, y), bx1 = std::max(bx1, x), by1 = std::max(by1, y);
            }
    }
    const double cx = (r.x0 + r.x1) / 2.0, cy = (r.y0 + r.y1) / 2.0;
    const double mx = (bx0 + bx1) / 2.0, my = (by0 + by1) / 2.0;
    // Puts the bounding-box middle, not the section origin or centroid, at the centre of the
    // target and flips y.
    const auto at = [&](double x, double y) { return pt(cx + (x - mx) * sc, cy - (y - my) * sc); };
    const Rgba fill = concrete ? pal.concrete : pal.steel;
    // 4. the shape
    std::pair<double, double> centroid{0.0, 0.0};
    if (s.circle > 0.0) {
        paint::circle(p, at(0, 0), float(s.circle / 2 * sc), fill, paint::Stroke{1.8f, pal.outline});
        // The hole is background colour painted over the filled disc, so it must come second.
        if (s.hole_circle > 0.0)
            paint::circle(p, at(0, 0), float(s.hole_circle / 2 * sc), pal.background, paint::Stroke{1.8f, pal.outline});
    } else {
        // Fill, then holes, then outlines: a hole drawn later would cover half the stroke of the
        // inner edge. The corners are passed as (x0, y1) and (x1, y0) because the flip makes y1
        // the upper edge on screen.
        for (const MmRect& q : s.rects) paint::rect(p, at(q.x0, q.y1), at(q.x1, q.y0), 0.0f, fill, std::nullopt);
        for (const MmRect& q : s.holes)
            paint::rect(p, at(q.x0, q.y1), at(q.x1, q.y0), 0.0f, pal.background, std::nullopt);
        for (const Outline& o : s.outlines) {
            std::vector<Pt> pts;
            for (const auto& [x, y] : o) pts.push_back(at(x, y));
            paint::polygon(p, std::move(pts), std::nullopt, paint::Stroke{1.8f, pal.outline});
        }
        if (s.general) paint::text(p, pt(cx, cy), paint::Anchor::Center, "General (A, I input)", 12.0f, pal.outline);
        // Round shapes skip the sampling, since their centroid is the origin already set.
        centroid = sampled_centroid(s);  // 5.
    }
    // 6. local axes from the centroid
    const Pt c = at(centroid.first, centroid.second);
    // Both axes reach 24 px past half the larger dimension, but no further than 45 % of the box
    // width.
    const float len = float(std::min(std::max(s.width, s.height) * sc / 2.0 + 24.0, 0.45 * rw));
    // Axis 2 points up, hence the minus in screen coordinates, and axis 3 points right.
    paint_leader(p, c, {c.x, c.y - len}, pal.axis2, '2');
    paint_leader(p, c, {c.x + len, c.y}, pal.axis3, '3');
    paint::circle(p, c, 3.0f, pal.outline, std::nullopt);
    // 7. dimensions across and along the bounding box
    const Pt lt = at(bx0, by1), rb = at(bx1, by0);
    paint_dim_h(p, lt.x, rb.x, rb.y + 14.0f, fixed(s.width, 0), pal.dimension);
    paint_dim_v(p, lt.y, rb.y, lt.x - 14.0f, fixed(s.height, 0), pal.dimension);
    // 8. caption
    paint::text(p, {r.x0 + 8, r.y0 + 6}, paint::Anchor::LeftTop, std::string(k_shape_names[shape.index()]) + " · mm",
                11.0f, pal.dimension);
}

}  // namespace tavik
