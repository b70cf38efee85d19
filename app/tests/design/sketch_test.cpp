// The design sketches as recorded primitives: bar layers, dimension lines, the leader, the
// reinforced-concrete section and the section shapes.
#include "design/sketch.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace tavik;
using namespace tavik::paint;

namespace {

template <class T>
std::vector<T> all_of(const Painter& p) {
    std::vector<T> out;
    for (const auto& prim : p.prims)
        if (const auto* x = std::get_if<T>(&prim)) out.push_back(*x);
    return out;
}

}  // namespace

TEST(Sketch, BarLayers) {
    // W 300, c 60, d 16: a = 180, k = ⌊180/41⌋ + 1 = 5 per layer
    const auto five = bar_layer_positions(5, 300, 16, 60, 100, -1);
    ASSERT_EQ(five.size(), 5u);
    const double xs[] = {-90, -45, 0, 45, 90};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(five[i][0], xs[i]);
        EXPECT_DOUBLE_EQ(five[i][1], 100);
        EXPECT_DOUBLE_EQ(five[i][2], 16);
    }
    const auto seven = bar_layer_positions(7, 300, 16, 60, 100, -1);
    ASSERT_EQ(seven.size(), 7u);
    EXPECT_DOUBLE_EQ(seven[5][0], -90);
    EXPECT_DOUBLE_EQ(seven[6][0], 90);
    EXPECT_DOUBLE_EQ(seven[6][1], 100 - 41);  // 25 + d below the first layer
    EXPECT_EQ(bar_layer_positions(1, 300, 16, 60, 0, 1).size(), 2u);
    // three per layer (a = 100, ⌊100/41⌋ + 1 = 3): layers of 3, 3 and one bar at x = 0
    const auto odd = bar_layer_positions(7, 220, 16, 60, 0, 1);
    ASSERT_EQ(odd.size(), 7u);
    EXPECT_DOUBLE_EQ(odd[6][0], 0.0);
    EXPECT_DOUBLE_EQ(odd[6][1], 2 * 41.0);
}

TEST(Sketch, DimensionLinesAndLeader) {
    Painter p;
    paint_dim_h(p, 10, 110, 50, "300", {1, 2, 3, 255});
    const auto lines = all_of<Line>(p);
    ASSERT_EQ(lines.size(), 5u);  // the line, a slash and an end mark at each end
    EXPECT_EQ(lines[1].a, (Pt{7, 53}));
    EXPECT_EQ(lines[2].a, (Pt{10, 44}));
    const auto t = all_of<Text>(p);
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(t[0].at, (Pt{60, 59}));
    EXPECT_EQ(t[0].anchor, Anchor::CenterTop);
    Painter q;
    paint_leader(q, {0, 0}, {0, -20}, {0, 0, 0, 255}, '2');
    const auto tri = all_of<Polygon>(q);
    ASSERT_EQ(tri.size(), 1u);
    EXPECT_EQ(tri[0].points[0], (Pt{0, -20}));
    EXPECT_EQ(tri[0].points[1], (Pt{4, -12}));
    EXPECT_EQ(all_of<Text>(q)[0].at, (Pt{0, -29}));
    // a leader of zero length still draws
    Painter z;
    paint_leader(z, {5, 5}, {5, 5}, {0, 0, 0, 255}, '3');
    EXPECT_EQ(all_of<Polygon>(z).size(), 1u);
}

TEST(Sketch, RcSection) {
    SectionSketch s;
    s.b = 300;
    s.h = 600;
    s.cover = 40;
    s.tie_d = 10;
    s.bars = {{-100, 240, 19}, {100, 240, 19}};
    s.crossties_u = {0.0};
    s.title = "B1";
    s.lines = {"a", "b"};
    Painter p;
    paint_rc_section(p, {0, 0, 400, 500}, s, false);
    const auto circles = all_of<Circle>(p);
    ASSERT_EQ(circles.size(), 2u);
    // drawing area 44…380 × 34…(500 − 36 − 46): scale min(336/300, 384/600) = 0.64 pt/mm
    EXPECT_NEAR(circles[0].radius, 19 * 0.64 / 2, 1e-4);
    EXPECT_NEAR(circles[0].centre.x, 212 - 100 * 0.64, 1e-3);
    const auto texts = paint::texts(p);
    EXPECT_EQ(texts, (std::vector<std::string>{"300", "600", "B1", "a", "b"}));
    // a crosstie leg across the stirrup
    EXPECT_GE(all_of<Line>(p).size(), 3u);
    // zero size: the background only
    Painter empty;
    s.b = 0;
    paint_rc_section(empty, {0, 0, 400, 500}, s, true);
    ASSERT_EQ(empty.prims.size(), 1u);
    EXPECT_EQ(std::get<Rect>(empty.prims[0]).fill, sketch_palette(true).background);
    // far too large for its box: drawn at 0.01 pt/mm, not smaller
    Painter tiny;
    s.b = 1e7;
    s.h = 1e7;
    paint_rc_section(tiny, {0, 0, 400, 500}, s, false);
    const auto r = all_of<Rect>(tiny);
    ASSERT_GE(r.size(), 2u);
    EXPECT_NEAR(r[1].max.x - r[1].min.x, 1e7 * 0.01, 1.0);
}

TEST(Sketch, SectionShapes) {
    // the angle's axes start at its sampled centroid, away from the bounding-box centre
    Painter p;
    paint_section_shape(p, {0, 0, 304, 304}, Shape{shape::Angle{200, 200, 20}}, false, false);
    const auto dots = all_of<Circle>(p);
    ASSERT_EQ(dots.size(), 1u);
    // s = (304 − 104)/200 = 1; the centroid of an L 200×200×20 lies 57.4 mm from the heel:
    // x̄ = (200·20·100 + 180·20·10)/(4000 + 3600) = 57.37 mm, so 100 − 57.37 = 42.6 pt left of centre
    EXPECT_NEAR(dots[0].centre.x, 152 - 42.63, 0.6);
    EXPECT_NEAR(dots[0].centre.y, 152 + 42.63, 0.6);
    EXPECT_EQ(paint::texts(p).back(), "Angle · mm");
    // a pipe whose wall fills it is one full circle; a General shape says what it is
    Painter pipe;
    paint_section_shape(pipe, {0, 0, 300, 300}, Shape{shape::Pipe{200, 100}}, false, true);
    EXPECT_EQ(all_of<Circle>(pipe).size(), 2u);  // the section and the centroid dot
    Painter gen;
    paint_section_shape(gen, {0, 0, 300, 300}, Shape{shape::General{10, 1, 1, 1, 300, 200}}, true, false);
    const auto t = paint::texts(gen);
    EXPECT_NE(std::find(t.begin(), t.end(), "General (A, I input)"), t.end());
    // no size: the background only
    Painter none;
    paint_section_shape(none, {0, 0, 300, 300}, Shape{shape::Rect{0, 100}}, true, false);
    EXPECT_EQ(none.prims.size(), 1u);
}
