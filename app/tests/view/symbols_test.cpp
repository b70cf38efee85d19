/*
 * Pins how supports, rigid zones, column sections, joint dots and joint numbers are drawn. Support
 * classification is called directly. The other tests build a small model in a PlanPane, set view,
 * flags or selection, call paint(), and then read back the recorded primitives by type. Those
 * lists are indexed by position, so the drawing order is part of what is checked: background
 * before support, support before joint dot. Colours and line widths are compared exactly, while
 * positions go through expect_near against PlanPane::at, which maps model metres to screen points.
 */
#include "view/symbols.hpp"

#include "fixtures/project_fixture.hpp"
#include "view/view_fixture.hpp"

#include <gtest/gtest.h>

namespace tavik {
namespace {

using fixture::frame;
using fixture::joint;
using test::PlanPane;

// The tolerance is in screen points, which leaves room for float rounding in the projection
// without hiding a visible shift.
void expect_near(paint::Pt a, paint::Pt b) {
    EXPECT_NEAR(a.x, b.x, 1e-3);
    EXPECT_NEAR(a.y, b.y, 1e-3);
}

// Fixed needs all six restraints, while Pinned needs the three translations and tolerates a partly
// held rotation, as the RX row shows. Any other support, including a lone spring with no
// restraint, must come out as Other and not as Free.
TEST(Symbols, SupportKindFromRestraintsAndSprings) {
    struct Case {
        const char* name;
        std::array<bool, 6> r;
        double spring;
        SupportKind kind;
    };
    const Case cases[] = {
        {"free", {}, 0.0, SupportKind::Free},
        {"all six", {true, true, true, true, true, true}, 0.0, SupportKind::Fixed},
        {"translations and RX", {true, true, true, true, false, false}, 0.0, SupportKind::Pinned},
        {"translations", {true, true, true, false, false, false}, 0.0, SupportKind::Pinned},
        {"roller", {false, false, true, false, false, false}, 0.0, SupportKind::Other},
        {"spring only", {}, 5000.0, SupportKind::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PJoint j;
        j.restraint = c.r;
        // One non-zero spring component is enough to leave Free. The rows with 0.0 show that a
        // zero stiffness does not count as a spring.
        j.spring[1] = c.spring;
        EXPECT_EQ(support_kind(j), c.kind);
    }
}

// Picks out one kind of line by its stroke width, since lines carry no other tag here. The
// comparison is exact, so it suits widths that are passed through unscaled, such as 5 for rigid
// zones and 1 for hatching. Drawing order is kept, and callers rely on it when they index the
// result.
std::vector<paint::Line> lines_of_width(const PlanPane& t, float w) {
    std::vector<paint::Line> v;
    for (const auto& l : t.prims_of<paint::Line>())
        if (l.stroke.width == w) v.push_back(l);
    return v;
}

TEST(Symbols, RigidZonesAreCappedAtFortyFivePercent) {
    PlanPane t;
    // C++ leaves open which joint() call runs first, so the joint numbers are not fixed. The
    // member still starts at x = 0, because its ends go by argument position.
    frame(t.p, joint(t.p, 0, 0, 0), joint(t.p, 4, 0, 0));
    t.p.frames[0].rigid_i = 3.0;  // 75 % of the length: drawn to 45 %
    t.p.frames[0].rigid_j = 0.5;
    t.paint();
    const auto zones = lines_of_width(t, 5.0f);
    ASSERT_EQ(zones.size(), 2u);
    // Each zone runs from its joint inwards. On this 4 m member the cap is 0.45 × 4 = 1.8 m, so
    // the 3.0 m at end i stops at x = 1.8, while the 0.5 m at end j is under the cap and reaches 4
    // − 0.5 = 3.5.
    expect_near(zones[0].a, PlanPane::at(0, 0));
    expect_near(zones[0].b, PlanPane::at(1.8, 0));
    expect_near(zones[1].a, PlanPane::at(4, 0));
    expect_near(zones[1].b, PlanPane::at(3.5, 0));
    EXPECT_EQ(zones[0].stroke.color, (paint::Rgba{235, 90, 40, 255}));
}

// The plan at z = 3 with a 400 × 400 column below it, one above it and a sloped brace.
PlanPane column_plan() {
    PlanPane t;
    t.p.sections.push_back(fixture::rect_section("K", 400, 400));
    const std::size_t a = joint(t.p, 0, 0, 0), b = joint(t.p, 0, 0, 3), c = joint(t.p, 0, 0, 6);
    frame(t.p, a, b);
    frame(t.p, b, c);
    // This becomes frame 2. It ends on the plane like frame 0, but its foot is 1 m off in y, so it
    // is not vertical.
    frame(t.p, joint(t.p, 3, 0, 0), joint(t.p, 3, 1, 3));  // sloped: meets the plane, no section
    t.view.plane = 1;
    return t;
}

TEST(Symbols, PlanColumnSectionsFilledBelowTheFloorOutlinedAbove) {
    PlanPane t = column_plan();
    t.sel.frames = {1};
    t.paint();
    ASSERT_EQ(t.scene.plan_column_sections.size(), 2u);
    EXPECT_EQ(t.scene.plan_column_sections[0].frame, 0u);
    EXPECT_EQ(t.scene.plan_column_sections[1].frame, 1u);
    std::vector<paint::Polygon> sections;
    for (const auto& q : t.prims_of<paint::Polygon>())
        if (q.points.size() == 4) sections.push_back(q);
    // The polygons follow the order of plan_column_sections, so entry 0 belongs to frame 0 below
    // the floor and entry 1 to the selected frame 1 above it.
    ASSERT_EQ(sections.size(), 2u);
    // the column below: its own colour at alpha 150, outline 1.4
    ASSERT_TRUE(sections[0].fill.has_value());
    EXPECT_EQ(*sections[0].fill, (paint::Rgba{98, 160, 230, 150}));
    EXPECT_EQ(sections[0].stroke->width, 1.4f);
    // 400 mm square around the joint: local 2 along X, local 3 along Y for a vertical member
    std::vector<float> xs, ys;
    for (const auto& q : sections[0].points) {
        xs.push_back(q.x);
        ys.push_back(q.y);
    }
    // Comparing extents keeps the check independent of which corner the polygon starts from and of
    // its winding.
    EXPECT_NEAR(*std::max_element(xs.begin(), xs.end()) - *std::min_element(xs.begin(), xs.end()),
                0.4 * PlanPane::scale(), 1e-3);
    EXPECT_NEAR(*std::max_element(ys.begin(), ys.end()) - *std::min_element(ys.begin(), ys.end()),
                0.4 * PlanPane::scale(), 1e-3);
    // the selected column above: outline only, in the selection colour, 2.5 wide
    EXPECT_FALSE(sections[1].fill.has_value());
    EXPECT_EQ(sections[1].stroke->color, (paint::Rgba{255, 210, 40, 255}));
    EXPECT_EQ(sections[1].stroke->width, 2.5f);
    // with all planes shown there are no sections
    PlanPane all = column_plan();
    all.view.show_all_planes = true;
    all.paint();
    EXPECT_TRUE(all.scene.plan_column_sections.empty());
}

// All sizes scale with a symbol unit s, which is 6 points here (19.2 / 3.2). Screen y grows
// downwards, so adding to j.y means below the joint.
TEST(Symbols, PlanSupportsAreOutlinesSideSupportsAreFilled) {
    struct Case {
        const char* name;
        ViewKind kind;
        std::array<bool, 6> r;
        double spring;
    };
    const Case cases[] = {
        {"plan fixed", ViewKind::PlanXY, {true, true, true, true, true, true}, 0.0},
        {"plan pinned", ViewKind::PlanXY, {true, true, true, true, false, false}, 0.0},
        {"plan spring", ViewKind::PlanXY, {}, 1000.0},
        {"elevation fixed", ViewKind::ElevXZ, {true, true, true, true, true, true}, 0.0},
        {"elevation pinned", ViewKind::ElevXZ, {true, true, true, false, false, false}, 0.0},
        {"elevation other", ViewKind::ElevXZ, {false, false, true, false, false, false}, 0.0},
    };
    const paint::Rgba green{40, 200, 120, 255};
    const paint::Pt j = PlanPane::at(0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlanPane t;
        t.view.kind = c.kind;
        t.flags.show_grid = false;  // no grid bubbles among the circles
        const std::size_t k = joint(t.p, 0, 0, 0);
        t.p.joints[k].restraint = c.r;
        t.p.joints[k].spring[0] = c.spring;
        t.paint();
        const std::string name = c.name;
        // The branches are chosen by the row's name, and the final else takes whatever is left. A
        // renamed or added row would therefore be checked as "elevation other" unless it gets its
        // own branch.
        if (name == "plan fixed") {  // square of 3.2 s = 19.2 points with three hatch lines
            const auto r = t.prims_of<paint::Rect>();
            ASSERT_EQ(r.size(), 2u);  // the background, then the support
            EXPECT_NEAR(r[1].max.x - r[1].min.x, 19.2, 1e-4);
            EXPECT_FALSE(r[1].fill.has_value());
            EXPECT_EQ(r[1].stroke->color, green);
            const auto hatch = lines_of_width(t, 1.0f);
            ASSERT_EQ(hatch.size(), 3u);
            expect_near(hatch[1].a, {j.x, j.y + 9.6f});  // half-way along the bottom
            expect_near(hatch[1].b, {j.x - 9.6f, j.y});  // half-way up the left side
        } else if (name == "plan pinned") {              // apex 1.9 s above, base 1.52 s below
            const auto pg = t.prims_of<paint::Polygon>();
            ASSERT_EQ(pg.size(), 1u);
            expect_near(pg[0].points[0], {j.x, j.y - 11.4f});
            expect_near(pg[0].points[1], {j.x + 11.4f, j.y + 9.12f});
            EXPECT_FALSE(pg[0].fill.has_value());
        } else if (name == "plan spring") {
            const auto ring = t.prims_of<paint::Circle>();
            ASSERT_EQ(ring.size(), 2u);  // the ring, then the joint dot
            EXPECT_FLOAT_EQ(ring[0].radius, 9.0f);
            EXPECT_FALSE(ring[0].fill.has_value());
        } else if (name == "elevation fixed") {  // bar 2.4 s × 1.2 s under the joint
            const auto r = t.prims_of<paint::Rect>();
            ASSERT_EQ(r.size(), 2u);
            expect_near(r[1].min, {j.x - 7.2f, j.y});
            expect_near(r[1].max, {j.x + 7.2f, j.y + 7.2f});
            EXPECT_EQ(r[1].fill, green);
        } else if (name == "elevation pinned") {
            const auto pg = t.prims_of<paint::Polygon>();
            ASSERT_EQ(pg.size(), 1u);
            // The apex sits on the joint itself, and the base lies 1.6 s = 9.6 points below it,
            // reaching 1.0 s = 6 points to the left.
            expect_near(pg[0].points[0], j);
            expect_near(pg[0].points[2], {j.x - 6.0f, j.y + 9.6f});
            EXPECT_EQ(pg[0].fill, green);
        } else {
            const auto dot = t.prims_of<paint::Circle>();
            ASSERT_EQ(dot.size(), 2u);
            EXPECT_FLOAT_EQ(dot[0].radius, 4.2f);
            // The centre is one radius (0.7 s = 4.2) below the joint, so the dot touches the joint
            // from underneath.
            expect_near(dot[0].centre, {j.x, j.y + 4.2f});
        }
    }
}

TEST(Symbols, JointDotsAndNumbers) {
    PlanPane t;
    joint(t.p, 0, 0, 0);
    joint(t.p, 2, 0, 0);
    joint(t.p, 4, 0, 0);
    // Joint 0 stays plain, joint 1 is selected and joint 2 is hovered, so the three dots, which
    // come in joint order, cover one state each.
    t.sel.joints = {1};
    t.hover = {PickKind::Joint, 2, 0.0};
    t.flags.joint_numbers = true;
    t.flags.show_grid = false;
    t.paint();
    const auto dots = t.prims_of<paint::Circle>();
    ASSERT_EQ(dots.size(), 3u);
    // dark text (220,226,235) × 0.7 + 0.5, truncated: 154, 158, 165 at alpha 179
    EXPECT_EQ(dots[0].fill, (paint::Rgba{154, 158, 165, 179}));
    EXPECT_FLOAT_EQ(dots[0].radius, 1.8f);
    EXPECT_EQ(dots[1].fill, (paint::Rgba{255, 210, 40, 255}));
    EXPECT_FLOAT_EQ(dots[1].radius, 3.5f);
    EXPECT_EQ(dots[2].fill, (paint::Rgba{255, 255, 255, 255}));
    const auto labels = t.model_texts();
    ASSERT_EQ(labels.size(), 3u);
    // Labels count from one, so joint index 2 reads "3". Anchored at its lower left corner, 4
    // points right of and above the joint, the text grows away from the dot.
    EXPECT_EQ(labels[2].text, "3");
    EXPECT_EQ(labels[2].anchor, paint::Anchor::LeftBottom);
    expect_near(labels[2].at, {PlanPane::at(4, 0).x + 4.0f, PlanPane::at(4, 0).y - 4.0f});
    EXPECT_EQ(labels[2].color, (paint::Rgba{255, 230, 150, 255}));

    // the 3D solid view dots only the selected and hovered joints, and draws no support symbols
    PlanPane solid = t;
    solid.view.kind = ViewKind::ThreeD;
    solid.flags.solid_view = true;
    // The restrained joint is neither selected nor hovered, so it must not get a dot either. The
    // two large dots belong to joints 1 and 2, whose selection and hover came along with the
    // copied pane.
    solid.p.joints[0].restraint = {true, true, true, true, true, true};
    solid.paint();
    std::size_t small = 0, big = 0;
    for (const auto& c : solid.prims_of<paint::Circle>()) {
        if (c.radius == 3.5f) ++big;
        if (c.radius == 1.8f) ++small;
    }
    EXPECT_EQ(big, 2u);
    EXPECT_EQ(small, 0u);
}

}  // namespace
}  // namespace tavik
