// Area edits: panels split along frames.
#include "project/area_edits.hpp"

#include "fixtures/edit_fixture.hpp"
#include "fixtures/project_fixture.hpp"
#include "math.hpp"
#include "project/member_queries.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

using namespace tavik;
using namespace tavik::fixture;

namespace {

std::vector<Vec3> corners(const Project& p, std::size_t a) {
    std::vector<Vec3> out;
    for (const std::size_t j : p.areas[a].joints) out.push_back(p.joints[j].pos);
    return out;
}

// The 3D corners of an opening in its wall's frame: first corner, x along the first edge,
// sill along the last edge.
std::vector<Vec3> opening_corners(const Project& p, std::size_t a, const Opening& o) {
    const std::vector<Vec3> c = corners(p, a);
    const Vec3 u = (1.0 / fea::norm(c[1] - c[0])) * (c[1] - c[0]), v = (1.0 / fea::norm(c[3] - c[0])) * (c[3] - c[0]);
    std::vector<Vec3> out;
    for (const auto& [s, t] :
         {std::pair{o.x, o.sill}, {o.x + o.w, o.sill}, {o.x + o.w, o.sill + o.h}, {o.x, o.sill + o.h}})
        out.push_back(c[0] + s * u + t * v);
    return out;
}

bool same_points(std::vector<Vec3> a, std::vector<Vec3> b) {
    if (a.size() != b.size()) return false;
    for (const Vec3& q : a)
        if (std::none_of(b.begin(), b.end(), [&](const Vec3& r) { return fea::norm(q - r) < 1e-9; })) return false;
    return true;
}

}  // namespace

TEST(SplitPanels, TwoParallelFramesGiveThreeAreas) {
    Project p = panel_project();
    beam(p, {2, 0, 3}, {2, 4, 3});
    beam(p, {4, 4, 3}, {4, 0, 3});  // drawn the other way
    p.cases[0].area_loads.push_back({0, 2.5});
    const PanelSplit r = split_panels_along_frames(p);
    EXPECT_EQ(r.splits, 2u);
    ASSERT_EQ(p.areas.size(), 3u);
    // 6 × 4 m cut at x = 2 and x = 4: three 2 × 4 m panels
    double total = 0.0;
    for (std::size_t a = 0; a < 3; ++a) {
        EXPECT_NEAR(area_of(p, a), 8.0, 1e-9) << a;
        total += area_of(p, a);
    }
    EXPECT_NEAR(total, 24.0, 1e-9);
    // the split points are the frames' own joints: no joint added
    EXPECT_EQ(p.joints.size(), 8u);
    // each half carries the full pressure
    std::vector<std::size_t> loaded;
    for (const AreaLoad& l : p.cases[0].area_loads) {
        EXPECT_DOUBLE_EQ(l.value, 2.5);
        loaded.push_back(l.area);
    }
    std::sort(loaded.begin(), loaded.end());
    EXPECT_EQ(loaded, (std::vector<std::size_t>{0, 1, 2}));
}

TEST(SplitPanels, CutsOnlyAcrossOppositeEdgesAtOneRelativePosition) {
    struct Case {
        const char* name;
        Vec3 a, b;
        std::size_t splits;
    };
    const Case cases[] = {
        {"across x at 3", {3, 0, 3}, {3, 4, 3}, 1},
        {"across y at 1", {0, 1, 3}, {6, 1, 3}, 1},
        {"longer than the panel", {3, -2, 3}, {3, 6, 3}, 0},  // ends off the edges
        {"from a corner", {0, 0, 3}, {0, 4, 3}, 0},
        {"near a corner (t = 0.0005)", {0.003, 0, 3}, {0.003, 4, 3}, 0},
        {"skewed, t differs by 0.002", {3, 0, 3}, {3.012, 4, 3}, 0},
        {"skewed, t differs by 0.0005", {3, 0, 3}, {3.003, 4, 3}, 1},
        {"out of plane by 1 mm", {3, 0, 3.001}, {3, 4, 3.001}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p = panel_project();
        beam(p, c.a, c.b);
        EXPECT_EQ(split_panels_along_frames(p).splits, c.splits);
        EXPECT_EQ(p.areas.size(), 1 + c.splits);
        if (c.splits) {
            EXPECT_NEAR(area_of(p, 0) + area_of(p, 1), 24.0, 1e-6);
        }
    }
}

TEST(SplitPanels, HalvesTakeTheirCornersInOrder) {
    // pass 0, frame at x = 3: [a0 P1 P2 a3] and [P1 a1 a2 P2]
    Project p = panel_project();
    beam(p, {3, 4, 3}, {3, 0, 3});
    ASSERT_EQ(split_panels_along_frames(p).splits, 1u);
    EXPECT_TRUE(same_points(corners(p, 0), {{0, 0, 3}, {3, 0, 3}, {3, 4, 3}, {0, 4, 3}}));
    EXPECT_EQ(p.areas[0].joints[0], 0u);
    EXPECT_EQ(p.areas[0].joints[3], 3u);
    EXPECT_EQ(p.areas[1].joints[1], 1u);
    EXPECT_EQ(p.areas[1].joints[2], 2u);
    // pass 1, frame at y = 1: [a1 P1 P2 a0] and [P1 a2 a3 P2]
    Project q = panel_project();
    q.areas[0].slab = 1;
    q.areas[0].dist = Distribution::OneWay;
    beam(q, {0, 1, 3}, {6, 1, 3});  // joints 4 and 5
    ASSERT_EQ(split_panels_along_frames(q).splits, 1u);
    EXPECT_EQ(q.areas[0].joints, (std::vector<std::size_t>{1, 5, 4, 0}));
    EXPECT_EQ(q.areas[1].joints, (std::vector<std::size_t>{5, 2, 3, 4}));
    EXPECT_EQ(q.areas[1].slab, 1u);
    EXPECT_EQ(q.areas[1].dist, Distribution::OneWay);
}

TEST(SplitPanels, NewJointsOnlyWhereNoneLies) {
    // The frame's ends sit at t = 0.5 and 0.5005: the cut runs at t = 0.5 on both edges, so its
    // far point (3, 4) is 3 mm from the frame's joint and becomes a new free joint.
    Project p = panel_project();
    beam(p, {3, 0, 3}, {3.003, 4, 3});
    const std::size_t before = p.joints.size();
    EXPECT_EQ(split_panels_along_frames(p).splits, 1u);
    ASSERT_EQ(p.joints.size(), before + 1);
    const PJoint& j = p.joints.back();
    EXPECT_NEAR(fea::norm(j.pos - Vec3{3, 4, 3}), 0.0, 1e-9);
    EXPECT_EQ(j.restraint, (std::array<bool, 6>{}));
    EXPECT_EQ(j.spring, (std::array<double, 6>{}));
    EXPECT_FALSE(j.foundation);
    EXPECT_EQ(p.areas[0].joints[1], 4u);  // the near point is the frame's own joint
}

TEST(SplitPanels, OpeningsGoToTheHalfThatHoldsThem) {
    // A 6 × 3 m wall in the XZ plane, corners (0,0) (6,0) (6,3) (0,3) in (x, z); a column at x = 3.
    Project p = empty_project();
    for (const auto& [x, z] : {std::pair{0.0, 0.0}, {6.0, 0.0}, {6.0, 3.0}, {0.0, 3.0}}) joint(p, x, 0.0, z);
    const std::size_t w = area(p, {0, 1, 2, 3});
    p.areas[w].kind = AreaKind::Wall;
    p.areas[w].openings = {{1.0, 0.0, 1.0, 2.1}, {4.0, 0.9, 1.5, 1.2}};  // a door left, a window right
    const Project before = p;
    beam(p, {3, 0, 0}, {3, 0, 3});
    ASSERT_EQ(split_panels_along_frames(p).splits, 1u);
    ASSERT_EQ(p.areas[0].openings.size(), 1u);
    ASSERT_EQ(p.areas[1].openings.size(), 1u);
    // the door stays at x = 1 of the left half; the window moves to x = 4 − 3 = 1 of the right half
    EXPECT_NEAR(p.areas[0].openings[0].x, 1.0, 1e-9);
    EXPECT_NEAR(p.areas[1].openings[0].x, 1.0, 1e-9);
    EXPECT_NEAR(p.areas[1].openings[0].sill, 0.9, 1e-9);
    EXPECT_NEAR(p.areas[1].openings[0].w, 1.5, 1e-9);
    EXPECT_NEAR(p.areas[1].openings[0].h, 1.2, 1e-9);
    // and each lies where it lay before, in space
    EXPECT_TRUE(same_points(opening_corners(p, 0, p.areas[0].openings[0]),
                            opening_corners(before, 0, before.areas[0].openings[0])));
    EXPECT_TRUE(same_points(opening_corners(p, 1, p.areas[1].openings[0]),
                            opening_corners(before, 0, before.areas[0].openings[1])));
}

TEST(SplitPanels, OpeningsFollowACutAlongTheFirstEdge) {
    // The same wall cut by a beam at z = 1.5: the halves [a1 P1 P2 a0] and [P1 a2 a3 P2] run
    // their first edge upwards, so an opening's x and sill trade places.
    Project p = empty_project();
    for (const auto& [x, z] : {std::pair{0.0, 0.0}, {6.0, 0.0}, {6.0, 3.0}, {0.0, 3.0}}) joint(p, x, 0.0, z);
    const std::size_t w = area(p, {0, 1, 2, 3});
    p.areas[w].kind = AreaKind::Wall;
    p.areas[w].openings = {{1.0, 0.2, 1.0, 1.0}, {3.0, 2.0, 2.0, 0.5}};  // below and above the cut
    const Project before = p;
    beam(p, {0, 0, 1.5}, {6, 0, 1.5});
    ASSERT_EQ(split_panels_along_frames(p).splits, 1u);
    ASSERT_EQ(p.areas[0].openings.size(), 1u);
    ASSERT_EQ(p.areas[1].openings.size(), 1u);
    // lower half from (6, 0) upwards: x = sill 0.2, w = h 1; sill = 6 − (1 + 1) = 4, h = w 1
    const Opening& lo = p.areas[0].openings[0];
    EXPECT_NEAR(lo.x, 0.2, 1e-9);
    EXPECT_NEAR(lo.w, 1.0, 1e-9);
    EXPECT_NEAR(lo.sill, 4.0, 1e-9);
    EXPECT_NEAR(lo.h, 1.0, 1e-9);
    // upper half from (6, 1.5) upwards: x = 2 − 1.5 = 0.5, w = 0.5; sill = 6 − 5 = 1, h = 2
    const Opening& hi = p.areas[1].openings[0];
    EXPECT_NEAR(hi.x, 0.5, 1e-9);
    EXPECT_NEAR(hi.w, 0.5, 1e-9);
    EXPECT_NEAR(hi.sill, 1.0, 1e-9);
    EXPECT_NEAR(hi.h, 2.0, 1e-9);
    EXPECT_TRUE(same_points(opening_corners(p, 0, lo), opening_corners(before, 0, before.areas[0].openings[0])));
    EXPECT_TRUE(same_points(opening_corners(p, 1, hi), opening_corners(before, 0, before.areas[0].openings[1])));
}

TEST(SplitPanels, AnOpeningAcrossTheCutLeavesTheAreaWhole) {
    Project p = empty_project();
    for (const auto& [x, z] : {std::pair{0.0, 0.0}, {6.0, 0.0}, {6.0, 3.0}, {0.0, 3.0}}) joint(p, x, 0.0, z);
    const std::size_t w = area(p, {0, 1, 2, 3});
    p.areas[w].kind = AreaKind::Wall;
    p.areas[w].openings = {{2.5, 0.0, 1.0, 2.1}};  // x 2.5 to 3.5 spans the column at x = 3
    beam(p, {3, 0, 0}, {3, 0, 3});
    const Project before = p;
    const PanelSplit r = split_panels_along_frames(p);
    EXPECT_EQ(r.splits, 0u);
    EXPECT_EQ(r.straddled, (std::vector<std::size_t>{0}));
    EXPECT_EQ(p.areas.size(), 1u);
    EXPECT_EQ(p.areas[0].joints, before.areas[0].joints);
    EXPECT_EQ(p.joints.size(), before.joints.size());
    // an opening that only touches the cut goes to its side
    p.areas[0].openings = {{2.0, 0.0, 1.0, 2.1}};
    EXPECT_EQ(split_panels_along_frames(p).splits, 1u);
    EXPECT_EQ(p.areas[0].openings.size(), 1u);
    EXPECT_TRUE(p.areas[1].openings.empty());
}
