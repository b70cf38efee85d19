#include "view/solids.hpp"

#include "fixtures/project_fixture.hpp"
#include "math.hpp"
#include "project/member_queries.hpp"
#include "view/view_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace tavik {
namespace {

using fixture::frame;
using fixture::joint;

// An orthographic camera at the origin looking along `forward`.
Camera looking(Vec3 forward, Vec3 up) {
    Camera c;
    c.rect = {0, 0, 100, 100};
    c.forward = forward;
    c.up = up;
    c.right = fea::cross(forward, up);
    c.distance = 10.0;
    c.focal = 10.0;
    c.ortho = true;
    return c;
}

// A 5 m beam along X at z = 3 on a 300 × 600 section.
Project one_beam() {
    Project p;
    p.sections.push_back(fixture::rect_section("B", 300, 600));
    frame(p, joint(p, 0, 0, 3), joint(p, 5, 0, 3));
    return p;
}

TEST(Solids, BeamBoxStopsAtItsSetbacksWithoutEndFaces) {
    const Project p = one_beam();
    struct Case {
        const char* name;
        std::pair<double, double> setbacks;
        std::size_t faces;  // seen along +X from behind end i: only the end face at S can show
    };
    const Case cases[] = {{"cantilever tip", {0.0, 0.0}, 1},
                          {"framed at both ends", {0.2, 0.2}, 0},
                          {"reaching beyond the joint", {-0.1, 0.0}, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MemberBox box = member_box(p, 0, c.setbacks);
        EXPECT_NEAR(box.s.x, c.setbacks.first, 1e-12);
        EXPECT_NEAR(box.e.x, 5.0 - c.setbacks.second, 1e-12);
        std::vector<Face> faces;
        FaceContext cx = face_context(looking({1, 0, 0}, {0, 0, 1}), faces);
        push_member_box(cx, box, c.setbacks, {100, 100, 100, 255});
        EXPECT_EQ(faces.size(), c.faces);
    }
    // from above only the top face shows, at z = 3 + 0.3
    std::vector<Face> faces;
    FaceContext cx = face_context(looking({0, 0, -1}, {0, 1, 0}), faces);
    push_member_box(cx, member_box(p, 0, {0, 0}), {0, 0}, {100, 100, 100, 255});
    ASSERT_EQ(faces.size(), 1u);
    for (const Vec3& q : faces[0].points) EXPECT_NEAR(q.z, 3.3, 1e-12);
}

TEST(Solids, EverySectionIsItsBoundingBoxAtLeastFiftyMillimetres) {
    struct Case {
        const char* name;
        Shape shape;
        double depth, width;  // m
    };
    const Case cases[] = {
        {"general without size", shape::General{}, 0.05, 0.05},
        {"circle 400", shape::Circle{400}, 0.4, 0.4},
        {"I 400 × 200", shape::IShape{400, 200, 8, 13}, 0.4, 0.2},
        {"thin plate 300 × 10", shape::Rect{300, 10}, 0.05, 0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p = one_beam();
        p.sections[0].shape = c.shape;
        const MemberBox b = member_box(p, 0, {0, 0});
        // horizontal member: local 2 is global Z, local 3 horizontal across it
        EXPECT_NEAR(b.corners[0].z - b.corners[2].z, c.depth, 1e-9);
        EXPECT_NEAR(std::fabs(b.corners[0].y - b.corners[2].y), c.width, 1e-9);
    }
    // an unknown section index draws the 50 mm box too
    Project p = one_beam();
    p.frames[0].section = 7;
    EXPECT_NEAR(member_box(p, 0, {0, 0}).corners[0].z, 3.025 - 3.0, 1e-12);
}

TEST(Solids, InsertionPointMovesTheBox) {
    Project p = one_beam();
    p.frames[0].cardinal = 8;  // top centre: the joint line on the section's top, box hangs below
    const MemberBox b = member_box(p, 0, {0, 0});
    EXPECT_NEAR(b.s.z, 3.0 - 0.3, 1e-9);
}

// A 6 × 6 m slab at z = 3 on four corner joints, 120 mm thick, with or without edge beams.
Project slab_panel(bool beams) {
    Project p;
    p.sections.push_back(fixture::rect_section("B", 300, 600));
    SlabType st;
    st.thickness_mm = 120;
    p.slab_types.push_back(st);
    const std::size_t a = joint(p, 0, 0, 3), b = joint(p, 6, 0, 3), c = joint(p, 6, 6, 3), d = joint(p, 0, 6, 3);
    if (beams) {
        frame(p, a, b);
        frame(p, b, c);
        frame(p, d, c);
        frame(p, a, d);
    }
    fixture::area(p, {a, b, c, d});
    return p;
}

TEST(Solids, FloorSlabSitsFlushUnderItsBeamTops) {
    struct Case {
        const char* name;
        bool beams;
        double top, bottom;  // m
    };
    // beams reach 0.30 m above their axes: top 3.30 − 0.002, bottom 0.12 below it
    const Case cases[] = {{"with beams", true, 3.298, 3.178}, {"without beams", false, 3.06, 2.94}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Project p = slab_panel(c.beams);
        const auto prism = slab_prism(p, 0, frames_ending_at(p));
        ASSERT_TRUE(prism);
        ASSERT_EQ(prism->top.size(), 4u);
        for (const Vec3& q : prism->top) EXPECT_NEAR(q.z, c.top, 1e-9);
        for (const Vec3& q : prism->bottom) EXPECT_NEAR(q.z, c.bottom, 1e-9);
        EXPECT_EQ(prism->top_normal.z, 1.0);
    }
    // a column at a corner does not lift the slab
    Project p = slab_panel(false);
    frame(p, joint(p, 0, 0, 0), 0);
    EXPECT_NEAR(slab_prism(p, 0, frames_ending_at(p))->top[0].z, 3.06, 1e-9);
}

TEST(Solids, WallsExtrudeAlongTheirOwnNormalCentred) {
    Project p = slab_panel(false);
    // a wall in the plane y = 0 from z = 0 to z = 3, with a beam along its top edge
    p.areas.clear();
    const std::size_t a = joint(p, 0, 0, 0), b = joint(p, 6, 0, 0);
    fixture::area(p, {a, b, 1, 0});
    p.areas[0].kind = AreaKind::Wall;
    p.slab_types[0].thickness_mm = 200;
    frame(p, 0, 1);
    const auto prism = slab_prism(p, 0, frames_ending_at(p));
    ASSERT_TRUE(prism);
    EXPECT_NEAR(std::fabs(prism->top_normal.y), 1.0, 1e-12);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(std::fabs(prism->top[k].y - prism->bottom[k].y), 0.2, 1e-12);
    EXPECT_NEAR(prism->top[0].y + prism->bottom[0].y, 0.0, 1e-12);  // centred on the wall's plane
}

TEST(Solids, AreasThatAreNotBuilt) {
    struct Case {
        const char* name;
        void (*edit)(Project&);
    };
    const Case cases[] = {
        {"roof", [](Project& p) { p.areas[0].kind = AreaKind::Roof; }},
        {"zero thickness", [](Project& p) { p.slab_types[0].thickness_mm = 0; }},
        {"slab type outside the list", [](Project& p) { p.areas[0].slab = 3; }},
        {"two joints", [](Project& p) { p.areas[0].joints.resize(2); }},
        {"collinear corners",
         [](Project& p) {
             for (auto& j : p.joints) j.pos.y = 0;
         }},
        {"joint outside the list", [](Project& p) { p.areas[0].joints[2] = 99; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p = slab_panel(false);
        c.edit(p);
        EXPECT_FALSE(slab_prism(p, 0, frames_ending_at(p)));
    }
}

TEST(Solids, SupportPadWidthFromTheMembersAtTheJoint) {
    Project p;
    p.sections.push_back(fixture::rect_section("K", 400, 400));
    p.sections.push_back(fixture::rect_section("K2", 300, 800));
    const std::size_t base = joint(p, 0, 0, 0, true);
    EXPECT_NEAR(support_pad_half_width(p, {}), 0.21, 1e-12);  // 1.4 × 0.15
    frame(p, base, joint(p, 0, 0, 3), 0);
    // vertical member: local 2 along X, so a 400 × 400 column reaches 0.2 m either way: 1.4 × 0.2
    EXPECT_NEAR(support_pad_half_width(p, frames_ending_at(p)[base]), 0.28, 1e-12);
    frame(p, base, joint(p, 0, 0, -3), 1);  // a deeper member below: 0.8 / 2 along X
    EXPECT_NEAR(support_pad_half_width(p, frames_ending_at(p)[base]), 1.4 * 0.4, 1e-12);
}

// The solids of a small frame painted in a pane: a column on a fixed base, a pinned and a
// spring-supported joint, one beam and one slab.
struct SolidPane : test::PlanPane {
    SolidPane() {
        p.sections.push_back(fixture::rect_section("K", 400, 400));
        SlabType st;
        st.thickness_mm = 120;
        p.slab_types.push_back(st);
        const std::size_t a = joint(p, 0, 0, 0, true), b = joint(p, 0, 0, 3);
        frame(p, a, b);
        const std::size_t c = joint(p, 4, 0, 3);
        frame(p, b, c);
        const std::size_t pin = joint(p, 4, 4, 0);
        p.joints[pin].restraint = {true, true, true, false, false, false};
        const std::size_t spring = joint(p, -4, 4, 0);
        p.joints[spring].spring[2] = 1000.0;
        const std::size_t d = joint(p, 4, 4, 3), e = joint(p, 0, 4, 3);
        fixture::area(p, {b, c, d, e});
        flags.solid_view = true;
        view.plane = 1;  // the plan at z = 3
    }
};

TEST(Solids, PlanPaneBuildsMemberBoxesOnlyAndThe3DPaneAddsPadsAndSlabs) {
    SolidPane plan;
    plan.paint();
    // from above: the beam's top face; the column's top end lies on the plane but its base is off it
    EXPECT_EQ(plan.scene.faces.size(), 1u);
    const auto images = plan.prims_of<paint::Image>();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].min, (paint::Pt{0, 0}));
    EXPECT_EQ(images[0].max, (paint::Pt{800, 600}));
    EXPECT_EQ(plan.scene.solid_image.width, 800u);

    SolidPane view3d;
    view3d.view = View{};  // perspective 3D, fitted
    view3d.paint();
    std::size_t green = 0;
    for (const Face& f : view3d.scene.faces)
        if (f.colour.g > f.colour.r && f.colour.g > f.colour.b && f.colour.r < 60) ++green;
    // three supports, each a pad of six faces of which the viewer sees three (top and two sides)
    EXPECT_EQ(green, 9u);
    EXPECT_GT(view3d.scene.faces.size(), green + 2);  // the members' and the slab's faces besides

    // without the solid view: no faces and the slot stays empty
    SolidPane lines;
    lines.flags.solid_view = false;
    lines.paint();
    EXPECT_TRUE(lines.scene.faces.empty());
    EXPECT_TRUE(lines.prims_of<paint::Image>().empty());
    EXPECT_EQ(lines.scene.solid_image.width, 0u);
}

// A wall's opening is a hole through its solid: the wall faces seen from the front (or back)
// cover the 6 × 3 m wall less the 2 × 1.5 m opening, and none of them covers the opening.
TEST(Solids, WallOpeningIsLeftOutOfTheWallSolid) {
    test::PlanPane t;
    t.p.slab_types.push_back(SlabType{"W", 0, 250.0, AreaKind::Wall});
    const std::size_t a = joint(t.p, 0, 0, 0), b = joint(t.p, 6, 0, 0), c = joint(t.p, 6, 0, 3),
                      d = joint(t.p, 0, 0, 3);
    fixture::area(t.p, {a, b, c, d});
    t.p.areas.back().kind = AreaKind::Wall;
    t.p.areas.back().openings.push_back(Opening{2.0, 0.5, 2.0, 1.5});
    t.flags.solid_view = true;
    t.view = View{};  // perspective 3D, fitted
    t.paint();
    std::map<long, double> area_by_side;  // wall-face area by its y in 0.1 mm
    for (const Face& f : t.scene.faces) {
        const double y = f.points[0].y;
        if (!std::all_of(f.points.begin(), f.points.end(), [y](const Vec3& q) { return std::fabs(q.y - y) < 1e-9; }))
            continue;
        double twice = 0.0, x0 = 1e9, x1 = -1e9, z0 = 1e9, z1 = -1e9;
        for (std::size_t k = 0; k < f.points.size(); ++k) {
            const Vec3& p = f.points[k];
            const Vec3& q = f.points[(k + 1) % f.points.size()];
            twice += p.x * q.z - q.x * p.z;
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), z0 = std::min(z0, p.z), z1 = std::max(z1, p.z);
        }
        area_by_side[std::lround(y * 1e4)] += std::fabs(twice) / 2.0;
        EXPECT_FALSE(x0 < 3.0 && 3.0 < x1 && z0 < 1.25 && 1.25 < z1) << "a face covers the opening";
    }
    ASSERT_FALSE(area_by_side.empty());
    for (const auto& [y, area] : area_by_side) EXPECT_NEAR(area, 18.0 - 3.0, 1e-9) << "side y = " << y;
}

}  // namespace
}  // namespace tavik
