#include "view/grids.hpp"

#include "fixtures/project_fixture.hpp"
#include "view/view_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace tavik {
namespace {

using fixture::joint;
using test::PlanPane;

template <class T, class Pred>
std::vector<T> select(const PlanPane& t, Pred pred) {
    std::vector<T> v;
    for (const T& q : t.prims_of<T>())
        if (pred(q)) v.push_back(q);
    return v;
}

std::vector<paint::Line> lines_of_width(const PlanPane& t, float w) {
    return select<paint::Line>(t, [w](const paint::Line& l) { return l.stroke.width == w; });
}

bool has_text(const PlanPane& t, const std::string& s) {
    const auto all = paint::texts(t.out);
    return std::find(all.begin(), all.end(), s) != all.end();
}

TEST(Grids, GroundGridStepIsFinerUpToTheLimits) {
    const std::pair<double, double> cases[] = {{10.0, 1.0}, {30.0, 1.0}, {30.01, 2.0}, {80.0, 2.0}, {80.01, 5.0}};
    for (const auto& [d, step] : cases) {
        SCOPED_TRACE(d);
        EXPECT_EQ(ground_grid_step(d), step);
    }
}

// A 3D orthographic pane looking down from above the default bounds.
PlanPane pane_3d() {
    PlanPane t;
    t.view.kind = ViewKind::ThreeD;
    t.view.pitch = 1.5;
    return t;
}

TEST(Grids, EmptyProjectShowsTheGroundGridOfTheDefaultBounds) {
    // bounds (0,0,0)-(10,10,4): D = √216 = 14.70, step 1, margin 5.88: lines −6 … 16, 23 each way
    PlanPane t = pane_3d();
    t.paint();
    const auto ground = lines_of_width(t, 0.6f);
    ASSERT_EQ(ground.size(), 46u);
    const auto a = project_point(t.scene.camera, {-6, -6, 0}), b = project_point(t.scene.camera, {-6, 16, 0});
    EXPECT_EQ(ground.front().a, *a);
    EXPECT_EQ(ground.front().b, *b);
    const auto c = project_point(t.scene.camera, {16, 16, 0});
    EXPECT_EQ(ground.back().b, *c);
    EXPECT_EQ(ground.front().stroke.color, (paint::Rgba{38, 46, 58, 255}));
}

TEST(Grids, AxisTriadAtTheLowerLeftCorner) {
    PlanPane t = pane_3d();
    t.view.ortho = false;
    t.view.pitch = 0.55;
    t.paint();
    const auto triad = lines_of_width(t, 2.0f);
    ASSERT_EQ(triad.size(), 3u);
    for (const auto& l : triad) EXPECT_EQ(l.a, (paint::Pt{40, 560}));
    // Z stands straight up, shortened by the pitch: 25 cos 0.55 = 21.30
    EXPECT_NEAR(triad[2].b.x, 40.0, 1e-4);
    EXPECT_NEAR(triad[2].b.y, 560.0 - 25.0 * std::cos(0.55), 1e-3);
    EXPECT_EQ(triad[0].stroke.color, (paint::Rgba{255, 0, 0, 255}));
    EXPECT_TRUE(has_text(t, "Z"));
}

TEST(Grids, StructuralGridNeedsBothListsAndTheGridSwitch) {
    struct Case {
        const char* name;
        std::vector<double> x, y;
        bool show_grid;
        std::size_t dashed, bubbles;
    };
    // with an auxiliary grid of u = 0, 6 and v = 0, 5: 2 + 2 polylines of one pair each
    const Case cases[] = {
        {"both lists", {0, 6, 12}, {0, 5}, true, 5 + 4, 5},
        {"no Y lines: auxiliary grid only", {0, 6, 12}, {}, true, 4, 0},
        {"grid switched off", {0, 6, 12}, {0, 5}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlanPane t = pane_3d();
        t.p.grid_defs[0] = c.x;
        t.p.grid_defs[1] = c.y;
        AuxGrid g;
        g.a = {6};
        g.b = {5};
        g.ox = 30;
        t.p.aux_grids.push_back(g);
        t.flags.show_grid = c.show_grid;
        t.paint();
        EXPECT_EQ(t.prims_of<paint::DashedLine>().size(), c.dashed);
        EXPECT_EQ(select<paint::Circle>(t, [](const paint::Circle& q) { return q.radius == 9.0f; }).size(), c.bubbles);
        EXPECT_EQ(lines_of_width(t, 0.6f).empty(), false);  // the ground grid stays
        EXPECT_EQ(lines_of_width(t, 2.0f).size(), 3u);      // and the triad
        if (c.bubbles) {
            EXPECT_TRUE(has_text(t, "3"));
            EXPECT_TRUE(has_text(t, "B"));
        }
    }
}

// A plan at z = 0 over joints (0, 0) and (6, 5): grid lines x = 0, 6 and y = 0, 5.
// D = √61 = 7.810, m = 0.15 D = 1.1715.
PlanPane plan_grid() {
    PlanPane t;
    joint(t.p, 0, 0, 0);
    joint(t.p, 6, 5, 0);
    return t;
}

TEST(Grids, PlanLinesAreDashedWithBubblesKeptInsideThePane) {
    PlanPane t = plan_grid();
    t.paint();
    // each X line spans 5 + 2m = 7.343 m = 521.1 points: dashes every 16 points, ceil(521.1/16) = 33
    const double s = PlanPane::scale(), m = 0.15 * std::sqrt(61.0);
    const auto dashes = lines_of_width(t, 0.8f);
    const std::size_t per_x = std::size_t(std::ceil((5.0 + 2 * m) * s / 16.0));
    const std::size_t per_y = std::size_t(std::ceil((6.0 + 2 * m) * s / 16.0));
    EXPECT_EQ(dashes.size(), 2 * per_x + 2 * per_y);
    EXPECT_EQ(dashes[0].stroke.color, (paint::Rgba{70, 80, 95, 255}));
    EXPECT_NEAR(dashes[0].b.y - dashes[0].a.y, -10.0, 1e-3);  // upwards from the low end, 10 points long
    const auto bubbles = select<paint::Circle>(t, [](const paint::Circle& c) { return c.radius == 9.0f; });
    ASSERT_EQ(bubbles.size(), 4u);
    // X line x = 6: its upper end 6.17 m above the centre is off the pane, so the bubble sits 12
    // points under the top edge; Y line y = 5: 10 points left of its left end at x = −1.17 m
    EXPECT_NEAR(bubbles[1].centre.x, PlanPane::at(6, 0).x, 1e-3);
    EXPECT_FLOAT_EQ(bubbles[1].centre.y, 12.0f);
    EXPECT_NEAR(bubbles[3].centre.x, PlanPane::at(-m, 0).x - 10.0, 1e-3);
    EXPECT_NEAR(bubbles[3].centre.y, PlanPane::at(0, 5).y, 1e-3);
    EXPECT_FALSE(bubbles[0].fill.has_value());
    EXPECT_TRUE(has_text(t, "2"));
    EXPECT_TRUE(has_text(t, "B"));
    EXPECT_FALSE(has_text(t, "6000"));
}

TEST(Grids, DimensionStringsInWholeMillimetres) {
    PlanPane t = plan_grid();
    t.p.grid_defs[0] = {0, 6, 6.25};
    t.flags.grid_dimensions = true;
    t.paint();
    EXPECT_TRUE(has_text(t, "6000"));
    EXPECT_TRUE(has_text(t, "250"));
    EXPECT_TRUE(has_text(t, "5000"));  // between the Y lines
}

TEST(Grids, ShortLineKeepsItsBubbleWithoutDashes) {
    PlanPane t = plan_grid();
    t.view.distance = 1e6;  // 7 m is far under a point
    t.paint();
    EXPECT_TRUE(lines_of_width(t, 0.8f).empty());
    EXPECT_EQ(select<paint::Circle>(t, [](const paint::Circle& c) { return c.radius == 9.0f; }).size(), 4u);
}

TEST(Grids, PlanWithoutXLinesStillDrawsItsLevelLinesAroundZero) {
    // no joints and no grid: the H list is empty, the levels come from the level definitions
    PlanPane t;
    t.view.kind = ViewKind::ElevYZ;
    t.p.level_defs = {0.0, 3.0};
    t.paint();
    // default bounds: D = 14.70, m = 2.205; each level line spans −m … +m = 4.41 m = 313 points
    const std::size_t per_line = std::size_t(std::ceil(2 * 0.15 * std::sqrt(216.0) * PlanPane::scale() / 16.0));
    EXPECT_EQ(lines_of_width(t, 0.8f).size(), 2 * per_line);
    EXPECT_TRUE(t.prims_of<paint::Circle>().empty());
    EXPECT_TRUE(has_text(t, "Lantai Dasar"));
    EXPECT_TRUE(has_text(t, "Lantai 2"));
}

TEST(Grids, LevelNameNearTheLeftEdgeIsPushedInside) {
    PlanPane t;
    t.view.kind = ViewKind::ElevXZ;
    joint(t.p, 0, 0, 0);
    joint(t.p, 0, 0, 3);
    t.p.name_at[2] = {{3.0, "Atap gedung utama"}};  // 17 characters
    t.view.target = {5.0, 0.0, 0.0};                // the left ends lie off the pane
    t.paint();
    const auto names = select<paint::Text>(t, [](const paint::Text& x) { return x.text == "Atap gedung utama"; });
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].anchor, paint::Anchor::RightCenter);
    EXPECT_FLOAT_EQ(names[0].at.x, 6.0f + 7.0f * 17.0f);
    EXPECT_NEAR(names[0].at.y, PlanPane::at(0, 3).y - 7.0, 1e-3);
}

TEST(Grids, HugeCoordinatesDrawNoGroundGrid) {
    PlanPane t = pane_3d();
    joint(t.p, 0, 0, 0);
    joint(t.p, 1e9, 0, 0);
    t.paint();
    EXPECT_TRUE(lines_of_width(t, 0.6f).empty());
}

}  // namespace
}  // namespace tavik
