// Shell meshing, member splitting, embedded beam ends and results back onto members.
#include "analysis/shellmesh.hpp"
#include "fixtures/shellmesh_fixture.hpp"

#include "math.hpp"
#include "solver.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace tavik {
namespace {

using fea::FeModel;
using namespace shellmesh_fixture;

// ---------------------------------------------------------------- fixtures

std::size_t add_area(Project& p, std::vector<Vec3> corners, AreaKind kind, bool shell = true) {
    // The helper calls add_joint for each corner, so two areas with a common edge get doubled
    // joints at its ends. The returned value is the area's index in p.areas, counted from 0, while
    // the messages and shell names count from 1: index 0 appears as "A1".
    PArea a;
    for (const auto& c : corners) a.joints.push_back(add_joint(p, c));
    a.kind = kind;
    a.shell = shell;
    p.areas.push_back(a);
    return p.areas.size() - 1;
}

// Adds the cross products taken at corners a and c, both ordered so that a counter-clockwise cell
// gives a vector towards the viewer. The result is not a unit vector: for a flat cell its length
// is twice the area, so a unit square gives (0, 0, 2). Tests need only its sign.
Vec3 cell_normal(const FeModel& m, const fea::FeShell& s) {
    const Vec3 &a = m.joints[s.joints[0]].pos, &b = m.joints[s.joints[1]].pos, &c = m.joints[s.joints[2]].pos,
               &d = m.joints[s.joints[3]].pos;
    return fea::cross(b - a, d - a) + fea::cross(d - c, b - c);
}

// Cuts the cell along the diagonal b–d and adds the areas of the two triangles, which is exact for
// a flat convex cell. Because norms are taken, a reversed cell still counts as positive area;
// orientation has to be tested with cell_normal.
double shell_area(const FeModel& m, const fea::FeShell& s) {
    const Vec3 &a = m.joints[s.joints[0]].pos, &b = m.joints[s.joints[1]].pos, &c = m.joints[s.joints[2]].pos,
               &d = m.joints[s.joints[3]].pos;
    return 0.5 * (fea::norm(fea::cross(b - a, d - a)) + fea::norm(fea::cross(b - c, d - c)));
}

// Searches the whole joint list, so a corner joint of the area counts as well as a node made by
// the mesher. The tolerance of 1e-9 m is far below the millimetre rounding used to merge nodes, so
// this tests the exact position.
bool has_node_at(const FeModel& m, Vec3 p) {
    return std::any_of(m.joints.begin(), m.joints.end(),
                       [&](const fea::FeJoint& j) { return fea::norm(j.pos - p) < 1e-9; });
}

// ---------------------------------------------------------------- meshing of areas

TEST(Shellmesh, NothingToMeshLeavesModelAlone) {
    // A slab without the shell flag is not meshed, whereas the walls in the later tests are meshed
    // with the flag off. Having nothing to mesh gives an empty optional; an area that was tried
    // and rejected still gives a map.
    Project p = base_project();
    add_area(p, {{0, 0, 3}, {4, 0, 3}, {4, 4, 3}, {0, 4, 3}}, AreaKind::Slab, /*shell=*/false);
    FeModel m = model_of(p);
    const std::size_t n_joints = m.joints.size();
    std::vector<std::string> w;
    EXPECT_FALSE(mesh_areas(p, m, w).has_value());
    EXPECT_EQ(m.joints.size(), n_joints);
    EXPECT_TRUE(m.shells.empty());
    EXPECT_TRUE(w.empty());
}

// The mesh size is held between 0.2 and 3.0 m before it is used: 0.05 becomes 0.2 and gives 6 /
// 0.2 = 30 columns by 3 / 0.2 = 15 rows, and 10 becomes 3.0 and gives 2 by 1.
TEST(Shellmesh, FourCornerCellCounts) {
    // cells = columns × rows, each direction divided by its longer side
    struct Row {
        const char* name;
        double mesh, top_width;
        std::size_t cells;
    };
    const Row rows[] = {
        {"6 x 3 wall at 1 m", 1.0, 6.0, 18},
        {"mesh 0.05 used as 0.2", 0.05, 6.0, 30 * 15},
        {"mesh 10 used as 3.0", 10.0, 6.0, 2 * 1},
        // 8 columns; the sloped sides are 3.16 m long: 4 rows
        {"8 m top edge gives 8 columns", 1.0, 8.0, 8 * 4},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        Project p = base_project(r.mesh);
        // The extra top width is shared by both sides. For a top of 8 m the overhang is 1 m, so
        // each side runs 1 m across and 3 m up, √10 = 3.16 m, and is rounded up to 4 rows although
        // the wall is 3 m high.
        const double off = (r.top_width - 6.0) / 2;
        add_area(p, {{0, 0, 0}, {6, 0, 0}, {6 + off, 0, 3}, {-off, 0, 3}}, AreaKind::Wall, false);
        FeModel m = model_of(p);
        std::vector<std::string> w;
        const auto map = mesh_areas(p, m, w);
        ASSERT_TRUE(map.has_value());
        EXPECT_EQ(m.shells.size(), r.cells);
        ASSERT_EQ(map->area_shells.size(), 1u);
        EXPECT_EQ(map->area_shells[0].shells.size(), r.cells);
        EXPECT_EQ(m.shells[0].name, "A1");
        EXPECT_NEAR(m.shells[0].thickness, 0.12, 1e-12);
        EXPECT_TRUE(w.empty());
    }
}

// Breaks are fractions of the edge and may come unsorted and repeated; h and length are in metres.
// Each interval is divided into the number of equal steps that keeps them within h, rounded up:
// from 0.5 to 1 on a 4 m edge is 2 m, so it gets two steps and a new point at 0.75.
TEST(Shellmesh, BreakpointsMergeAndSubdivide) {
    struct Row {
        const char* name;
        std::vector<double> breaks;
        double h, length;
        std::vector<double> expected;
    };
    const Row rows[] = {
        // opening 1.0 to 2.0 on a 4 m edge at 1 m
        {"opening along 4 m", {0, 1, 0.25, 0.5}, 1.0, 4.0, {0, 0.25, 0.5, 0.75, 1.0}},
        // sill 0 to 2.1 on a 3 m edge: 2.1 m in three steps, 0.9 m in one
        {"opening up 3 m", {0, 1, 0, 0.7}, 1.0, 3.0, {0, 0.7 / 3, 1.4 / 3, 0.7, 1.0}},
        {"breaks closer than 1e-6 merge", {0, 1, 0.5, 0.5 + 5e-7}, 1.0, 2.0, {0, 0.5, 1.0}},
        {"short edge keeps one step", {0, 1}, 1.0, 0.1, {0, 1.0}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const auto got = mesh_breakpoints(r.breaks, r.h, r.length);
        // The sizes must agree before the loop runs, since it indexes the expected list by the
        // length of the result. In the row with breaks 5e-7 apart, the 1e-12 tolerance below also
        // fixes which one survives: the lower, 0.5.
        ASSERT_EQ(got.size(), r.expected.size());
        for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], r.expected[k], 1e-12);
    }
}

// The door spans x = 1 to 2 and z = 0 to 2.1. Its edges become breakpoints of the whole grid:
// columns 0–1, 1–2 and 2–4 (split in two), rows of 0.7 m up to 2.1 and one of 0.9 m above. Cells
// inside the door are left out.
TEST(Shellmesh, WallOpeningLeavesCellsOutAndLinesOfNodes) {
    Project p = base_project();
    const auto a = add_area(p, {{0, 0, 0}, {4, 0, 0}, {4, 0, 3}, {0, 0, 3}}, AreaKind::Wall, false);
    p.areas[a].openings.push_back({1.0, 0.0, 1.0, 2.1});
    FeModel m = model_of(p);
    std::vector<std::string> w;
    ASSERT_TRUE(mesh_areas(p, m, w).has_value());
    // 4 columns × 4 rows, less the three cells of the door
    EXPECT_EQ(m.shells.size(), 13u);
    // The cell count alone would not notice cells of the wrong size, so the areas are added too: 4
    // · 3 = 12 m² of wall less 1 · 2.1 m² of door.
    double total = 0;
    for (const auto& s : m.shells) total += shell_area(m, s);
    EXPECT_NEAR(total, 12.0 - 2.1, 1e-9);
    for (const double z : {0.0, 0.7, 1.4, 2.1}) {
        EXPECT_TRUE(has_node_at(m, {1.0, 0, z})) << z;
        EXPECT_TRUE(has_node_at(m, {2.0, 0, z})) << z;
    }
    // The line of the door's head runs on through the rest of the wall, which puts a node at x =
    // 3. Over the door itself the 1 m width is a single step, so there is none at its middle, x =
    // 1.5.
    EXPECT_TRUE(has_node_at(m, {3.0, 0, 2.1}));
    EXPECT_FALSE(has_node_at(m, {1.5, 0, 2.1}));
}

// Openings are clamped to the wall before they become breakpoints. One that removes all cells
// leaves nothing to mesh and is reported with the same message as a wall whose grid would be too
// large.
TEST(Shellmesh, OpeningsOverTheWholeWallOrOutsideIt) {
    struct Row {
        const char* name;
        Opening o;
        std::size_t cells;
        bool warned;
    };
    const Row rows[] = {
        {"covers the whole wall", {-1.0, -1.0, 6.0, 5.0}, 0, true},
        // the wall's far corner 20 km away: more cells than any sound model needs
        {"absurd size", {0.0, 0.0, 0.0, 0.0}, 0, true},
        // clamped to 0 … 0.25: the first column goes
        {"starts before the wall", {-1.0, -1.0, 2.0, 5.0}, 12 - 3, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        Project p = base_project();
        // A zero opening width marks the row that tests the size limit and adds no opening. With
        // far = 4 the third corner lies at z = far − 1 = 3 and the wall is a plain 4 by 3
        // rectangle; with far = 20000 it becomes a huge quadrilateral.
        const double far = r.o.w == 0.0 ? 2e4 : 4.0;
        const auto a = add_area(p, {{0, 0, 0}, {far, 0, 0}, {far, 0, far - 1}, {0, 0, 3}}, AreaKind::Wall, false);
        if (r.o.w > 0) p.areas[a].openings.push_back(r.o);
        FeModel m = model_of(p);
        std::vector<std::string> w;
        const auto map = mesh_areas(p, m, w);
        // The map exists even when the single area is rejected: an area that should be meshed was
        // found, though area_shells stays empty. Callers therefore can't take the presence of a
        // map as proof that there are shells.
        ASSERT_TRUE(map.has_value());
        EXPECT_EQ(m.shells.size(), r.cells);
        if (r.warned) {
            ASSERT_EQ(w.size(), 1u);
            EXPECT_EQ(w[0], "Area A1: jaring elemen tidak dapat dibuat (bentuk area tidak sah).");
            EXPECT_TRUE(map->area_shells.empty());
        } else {
            EXPECT_TRUE(w.empty());
        }
    }
}

// Areas that don't have four corners are cut into triangles, n − 2 of them for n corners, and each
// triangle into three quadrilaterals of m × m cells. The L shape has six corners: 4 · 3 · m² gives
// 12 cells for m = 1 and 48 for m = 2.
TEST(Shellmesh, PolygonAreasAndOrientation) {
    struct Row {
        const char* name;
        std::vector<Vec3> corners;
        double mesh;
        std::size_t cells;
        double area;
    };
    const std::vector<Vec3> ell{{0, 0, 3}, {4, 0, 3}, {4, 2, 3}, {2, 2, 3}, {2, 4, 3}, {0, 4, 3}};
    // The same outline walked backwards. It must give the same cells, facing up, so the mesher has
    // to settle the direction itself rather than rely on the order of the joints.
    std::vector<Vec3> ell_cw(ell.rbegin(), ell.rend());
    const Row rows[] = {
        // Lmax 4 at h 1: m = ceil(0.5·4/1) = 2, three quadrilaterals of 2 × 2
        {"triangle", {{0, 0, 3}, {4, 0, 3}, {2, 3, 3}}, 1.0, 12, 6.0},
        {"clockwise triangle", {{0, 0, 3}, {2, 3, 3}, {4, 0, 3}}, 1.0, 12, 6.0},
        // four triangles, three quadrilaterals each
        {"L shape, m = 1", ell, 2.0, 12, 12.0},
        {"L shape, m = 2", ell, 1.0, 48, 12.0},
        {"L shape clockwise", ell_cw, 1.0, 48, 12.0},
        {"pentagon", {{0, 0, 3}, {2, 0, 3}, {3, 1, 3}, {1, 2, 3}, {-1, 1, 3}}, 3.0, 9, 5.0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        Project p = base_project(r.mesh);
        add_area(p, r.corners, AreaKind::Slab);
        FeModel m = model_of(p);
        std::vector<std::string> w;
        ASSERT_TRUE(mesh_areas(p, m, w).has_value());
        EXPECT_EQ(m.shells.size(), r.cells);
        double total = 0;
        for (const auto& s : m.shells) {
            total += shell_area(m, s);
            EXPECT_GT(cell_normal(m, s).z, 0.0);  // counter-clockwise seen from above
        }
        // Since shell_area can't be negative, cells that overlap or spill into the notch of the L
        // make the sum too large and gaps make it too small. The match with the outline's area
        // shows that the triangles cover it once.
        EXPECT_NEAR(total, r.area, 1e-9);
        EXPECT_TRUE(w.empty());
    }
}

// Four corners give a grid instead of triangles: 3 × 2 m at 1 m is 6 cells. Both corner orders
// must end with normals along +Z, so the corners of a clockwise slab can't be used in the order
// given.
TEST(Shellmesh, FourCornerSlabFacesUpWhateverItsOrder) {
    for (const bool clockwise : {false, true}) {
        SCOPED_TRACE(clockwise ? "clockwise" : "counter-clockwise");
        Project p = base_project();
        std::vector<Vec3> c{{0, 0, 3}, {3, 0, 3}, {3, 2, 3}, {0, 2, 3}};
        if (clockwise) std::reverse(c.begin(), c.end());
        add_area(p, c, AreaKind::Slab);
        FeModel m = model_of(p);
        std::vector<std::string> w;
        ASSERT_TRUE(mesh_areas(p, m, w).has_value());
        EXPECT_EQ(m.shells.size(), 6u);
        for (const auto& s : m.shells) EXPECT_GT(cell_normal(m, s).z, 0.0);
    }
}

// Three areas are tried in order: one with two joints, one with four corners on a line and so no
// plane, and one sound square. The warnings follow the order of the areas, and a rejected area
// does not stop the next.
TEST(Shellmesh, BadAreasAreReportedAndSkipped) {
    Project p = base_project();
    PArea two;
    two.joints = {add_joint(p, {0, 0, 0}), add_joint(p, {1, 0, 0})};
    two.shell = true;
    p.areas.push_back(two);
    add_area(p, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, AreaKind::Slab);  // no normal
    add_area(p, {{0, 0, 3}, {1, 0, 3}, {1, 1, 3}, {0, 1, 3}}, AreaKind::Slab);
    FeModel m = model_of(p);
    std::vector<std::string> w;
    const auto map = mesh_areas(p, m, w);
    ASSERT_TRUE(map.has_value());
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0], "Area A1: area shell memerlukan minimal 3 joint; diabaikan.");
    EXPECT_EQ(w[1], "Area A2: jaring elemen tidak dapat dibuat (bentuk area tidak sah).");
    ASSERT_EQ(map->area_shells.size(), 1u);
    // The entry stores the index in p.areas, which differs from its own position in area_shells
    // once an area has been skipped: entry 0 belongs to area 2, whose shells are named "A3".
    EXPECT_EQ(map->area_shells[0].area, 2u);
    EXPECT_EQ(m.shells[0].name, "A3");
}

// The slabs meet along x = 2 and must share nodes there, or they would deform separately. Two 2 ×
// 2 slabs at 1 m have 9 nodes each, three of them common, which leaves 15. The corner points are
// joints already and get no new node.
TEST(Shellmesh, NodesAreSharedBetweenAreasAndJoints) {
    Project p = base_project();
    add_area(p, {{0, 0, 3}, {2, 0, 3}, {2, 2, 3}, {0, 2, 3}}, AreaKind::Slab);
    add_area(p, {{2, 0, 3}, {4, 0, 3}, {4, 2, 3}, {2, 2, 3}}, AreaKind::Slab);
    FeModel m = model_of(p);
    const std::size_t before = m.joints.size();  // 8 joints, two pairs at the same points
    std::vector<std::string> w;
    ASSERT_TRUE(mesh_areas(p, m, w).has_value());
    // a 5 × 3 grid of nodes of which the six corners are joints
    EXPECT_EQ(m.joints.size() - before, 15u - 6u);
    // corners on a doubled point attach to the joint of the higher index
    std::set<std::size_t> used;
    for (const auto& s : m.shells) used.insert(s.joints.begin(), s.joints.end());
    EXPECT_FALSE(used.contains(1));  // (2,0,3) of the first slab, shadowed by joint 4
    EXPECT_TRUE(used.contains(4));
    // The 15 nodes in use are six joints and nine new nodes. Joints 1 and 2 stay in the model
    // without a shell, because joints 4 and 7 lie at the same points and win by their higher
    // index.
    EXPECT_EQ(used.size(), 15u);
}

// Positions become integer millimetre keys, and an existing node with the same key is returned
// instead of a new one. The joint is entered in the index by hand here, since mesh_node_at finds
// nodes through the index.
TEST(Shellmesh, MeshNodeAtRoundsToMillimetres) {
    FeModel m;
    m.joints.resize(1);
    m.joints[0].pos = {1.0, 2.0, 3.0};
    m.diaphragms.push_back({"D1"});
    NodeIndex index;
    index[node_key(m.joints[0].pos)] = 0;
    const std::vector<DiaphragmLevel> levels{{3.0, 0}};
    // 1.0004 rounds to 1000 mm and 1.9996 to 2000 mm, which is the key of joint 0. The next point,
    // at 1.0006, rounds to 1001 mm, misses that key and appends node 1.
    EXPECT_EQ(mesh_node_at(index, levels, m, {1.0004, 1.9996, 3.0}), 0u);
    const auto n = mesh_node_at(index, levels, m, {1.0006, 2.0, 3.00005});
    EXPECT_EQ(n, 1u);
    // A new node takes the diaphragm of a level close to its height: 3.00005 is 0.05 mm from the
    // level at 3.0 and still belongs to it, while 3.5 does not.
    EXPECT_EQ(m.joints[n].diaphragm, std::optional<std::size_t>(0));
    EXPECT_TRUE(m.joints[n].name.empty());
    const auto off = mesh_node_at(index, levels, m, {1.0, 2.0, 3.5});
    EXPECT_FALSE(m.joints[off].diaphragm.has_value());
    // Asking again with z = 3.0 instead of 3.00005 gives the same key and so returns the node made
    // above. A created node must therefore also be entered in the index.
    EXPECT_EQ(mesh_node_at(index, levels, m, {1.0006, 2.0, 3.0}), n);
    // half a millimetre rounds away from zero; NaN counts as 0; huge values saturate
    EXPECT_EQ(node_key({0.0005, -0.0005, 0.0}), (NodeKey{1, -1, 0}));
    EXPECT_EQ(node_key({std::nan(""), 1e300, -1e300}),
              (NodeKey{0, std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()}));
}

TEST(Shellmesh, MeshNodesJoinTheDiaphragmOfTheirLevel) {
    Project p = base_project();
    add_area(p, {{0, 0, 0}, {2, 0, 0}, {2, 0, 3}, {0, 0, 3}}, AreaKind::Wall, false);
    FeModel m = model_of(p);
    m.diaphragms.push_back({"D1 (z=3.00)"});
    // No level is passed to mesh_areas; it has to find the level from the joints that already have
    // a diaphragm, here the two top corners at z = 3. Diaphragms must thus be assigned before
    // meshing.
    m.joints[2].diaphragm = 0;
    m.joints[3].diaphragm = 0;
    const std::size_t before = m.joints.size();
    std::vector<std::string> w;
    ASSERT_TRUE(mesh_areas(p, m, w).has_value());
    // Starts behind the original joints, so it looks just at nodes the mesher added. The wall at 1
    // m has 3 × 4 nodes, of which 8 are new, and one of those, at x = 1, lies on the top edge and
    // must join.
    for (std::size_t k = before; k < m.joints.size(); ++k) {
        const bool top = std::abs(m.joints[k].pos.z - 3.0) < 1e-9;
        EXPECT_EQ(m.joints[k].diaphragm.has_value(), top) << m.joints[k].pos.z;
    }
}

// Each cell gives a quarter of ks · A to each of its corners, so a node's spring grows with the
// number of cells meeting there: one at a corner, two at an edge, four inside. The two horizontal
// springs get half the vertical one.
TEST(Shellmesh, MatSpringsShareSubgradeStiffness) {
    struct Row {
        const char* name;
        double size;
        Vec3 node;
        double kz;
    };
    // ks · A / 4 per cell corner: 20000 · 1 / 4 = 5000 kN/m
    const Row rows[] = {
        {"one cell, corner", 1.0, {0, 0, 0}, 5000},
        {"2 x 2 cells, corner", 2.0, {0, 0, 0}, 5000},
        {"2 x 2 cells, edge middle", 2.0, {1, 0, 0}, 10000},
        {"2 x 2 cells, centre", 2.0, {1, 1, 0}, 20000},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        Project p = base_project();
        p.slab_types[0].ks = 20000;
        add_area(p, {{0, 0, 0}, {r.size, 0, 0}, {r.size, r.size, 0}, {0, r.size, 0}}, AreaKind::Slab);
        FeModel m = model_of(p);
        std::vector<std::string> w;
        ASSERT_TRUE(mesh_areas(p, m, w).has_value());
        double sum = 0;
        for (const auto& j : m.joints) {
            sum += j.spring[2];
            if (fea::norm(j.pos - r.node) < 1e-9 && j.spring[2] > 0) {
                EXPECT_NEAR(j.spring[2], r.kz, 1e-9);
                EXPECT_NEAR(j.spring[0], r.kz / 2, 1e-9);
                EXPECT_NEAR(j.spring[1], r.kz / 2, 1e-9);
            }
        }
        // The springs together must equal ks times the slab area whatever the mesh. For the 2 m
        // slab: 4 · 5000 + 4 · 10000 + 20000 = 80000 = 20000 · 2 · 2.
        EXPECT_NEAR(sum, 20000 * r.size * r.size, 1e-6);
    }
}

// New nodes on the bottom edge copy the restraint of the two base corners, but only if both
// corners have the same one, it holds something, and neither corner stands on a spring. Otherwise
// they stay free and no base node is recorded.
TEST(Shellmesh, WallBaseNodesTakeTheSupports) {
    const std::array<bool, 6> fixed{true, true, true, true, true, true};
    const std::array<bool, 6> pinned{true, true, true, false, false, false};
    struct Row {
        const char* name;
        std::array<bool, 6> ra, rb;
        double spring;
        std::size_t n_base;
    };
    const Row rows[] = {
        {"fixed to fixed", fixed, fixed, 0.0, 3},
        {"fixed to pinned", fixed, pinned, 0.0, 0},
        {"spring on a joint", fixed, fixed, 1000.0, 0},
        {"free base", {}, {}, 0.0, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        Project p = base_project();
        const auto a = add_area(p, {{0, 0, 0}, {4, 0, 0}, {4, 0, 3}, {0, 0, 3}}, AreaKind::Wall, false);
        p.joints[p.areas[a].joints[0]].restraint = r.ra;
        p.joints[p.areas[a].joints[1]].restraint = r.rb;
        p.joints[p.areas[a].joints[1]].spring[2] = r.spring;
        FeModel m = model_of(p);
        std::vector<std::string> w;
        const auto map = mesh_areas(p, m, w);
        ASSERT_TRUE(map.has_value());
        ASSERT_EQ(map->base_nodes.size(), r.n_base);
        for (std::size_t k = 0; k < r.n_base; ++k) {
            const auto& b = map->base_nodes[k];
            EXPECT_EQ(b.joint_a, 0u);
            EXPECT_EQ(b.joint_b, 1u);
            // t is the fraction of the way from joint_a to joint_b: the nodes at x = 1, 2 and 3 on
            // the 4 m base have 0.25, 0.5 and 0.75. The mapping of reactions later shares them by
            // this value.
            EXPECT_NEAR(b.t, m.joints[b.node].pos.x / 4.0, 1e-12);
            EXPECT_NEAR(m.joints[b.node].pos.z, 0.0, 1e-12);
            EXPECT_EQ(m.joints[b.node].restraint, fixed);
        }
        std::size_t restrained = 0;
        // Joints 0 to 3 are the wall's corners, restrained by the test itself. Counting from 4
        // covers all new nodes, those above the base included, so a restraint copied to the wrong
        // height would show up here.
        for (std::size_t k = 4; k < m.joints.size(); ++k) restrained += m.joints[k].restraint[0];
        EXPECT_EQ(restrained, r.n_base);
    }
}

// Out-of-range input is brought into range rather than refused: the slab index and the material
// index fall back to the last entry, and a thickness under 10 mm is raised to 0.01 m.
TEST(Shellmesh, SlabTypeMaterialAndAreaLoads) {
    Project p = base_project();
    p.slab_types.push_back(slab_type("thin", 7, 5.0));
    const auto a = add_area(p, {{0, 0, 3}, {2, 0, 3}, {2, 1, 3}, {0, 1, 3}}, AreaKind::Slab);
    p.areas[a].slab = 9;  // past the end: the last slab type
    // Two loads on one area in one case are not added up. Each is written to both cells of the
    // area in turn, giving four entries that still add to 3.5 on each cell.
    p.cases[0].area_loads = {{a, 2.0}, {a, 1.5}};
    p.cases.push_back(load_case("LIVE", CaseKind::Live, 0.0, {{a, 4.0}}));
    p.cases.push_back(load_case("GONE", CaseKind::Live, 0.0, {{a, 9.0}}));
    FeModel m = model_of(p);
    // Model cases are matched to project cases by name. The project still has "GONE" while the
    // model does not, so a lookup by position alone would run past the end of m.cases.
    m.cases.pop_back();  // no model case named "GONE": its load is dropped
    std::vector<std::string> w;
    ASSERT_TRUE(mesh_areas(p, m, w).has_value());
    ASSERT_EQ(m.shells.size(), 2u);
    for (const auto& s : m.shells) {
        EXPECT_NEAR(s.thickness, 0.01, 1e-15);
        EXPECT_EQ(s.material, 0u);  // lowered to the last material
    }
    using SL = std::vector<std::pair<std::size_t, double>>;
    EXPECT_EQ(m.cases[0].shell_loads, (SL{{0, 2.0}, {1, 2.0}, {0, 1.5}, {1, 1.5}}));
    EXPECT_EQ(m.cases[1].shell_loads, (SL{{0, 4.0}, {1, 4.0}}));
    EXPECT_TRUE(w.empty());
}

// ---------------------------------------------------------------- splitting at mesh nodes

TEST(Shellmesh, EdgeBeamSplitIntoPieces) {
    // The beam lies on the slab's edge, which gets nodes at x = 1 to 5. The member is replaced by
    // six frames that share those nodes with the shells; without the split, beam and slab would be
    // joined at the two corners alone.
    Project p = base_project();
    const auto a = add_area(p, {{0, 0, 3}, {6, 0, 3}, {6, 2, 3}, {0, 2, 3}}, AreaKind::Slab);
    add_frame(p, p.areas[a].joints[0], p.areas[a].joints[1]);
    FeModel m = model_of(p);
    std::vector<std::string> w;
    const auto map = mesh_areas(p, m, w);
    ASSERT_TRUE(map.has_value());
    ASSERT_EQ(map->member_frames.size(), 1u);
    ASSERT_EQ(map->pieces.size(), 1u);
    ASSERT_EQ(map->pieces[0].size(), 6u);
    ASSERT_EQ(m.frames.size(), 6u);
    for (std::size_t k = 0; k < 6; ++k) {
        // pieces is indexed by the original member. Each piece names its frame in the model and
        // its start and end as distances in metres from the member's end i, so neighbouring pieces
        // meet without a gap.
        const auto& pc = map->pieces[0][k];
        EXPECT_EQ(pc.frame, k);
        EXPECT_NEAR(pc.start, double(k), 1e-12);
        EXPECT_NEAR(pc.end, double(k + 1), 1e-12);
        EXPECT_NEAR(m.joints[m.frames[k].i].pos.x, double(k), 1e-12);
        EXPECT_NEAR(m.joints[m.frames[k].j].pos.x, double(k + 1), 1e-12);
        EXPECT_EQ(m.frames[k].name, "1");
    }
}

// A 6 m member along X from joint 0 to joint 1, with mesh nodes appended from index 2.
FeModel bare_member(std::span<const Vec3> nodes) {
    // The tests pass 2 to split_frames_at_mesh_nodes as the index of the first mesh node, because
    // joints 0 and 1 are the member's own ends. Node k of the argument therefore becomes joint k +
    // 2.
    FeModel m;
    m.joints.resize(2);
    m.joints[1].pos = {6, 0, 0};
    for (const auto& n : nodes) {
        fea::FeJoint j;
        j.pos = n;
        m.joints.push_back(j);
    }
    fea::FeMember f;
    f.name = "1";
    f.i = 0;
    f.j = 1;
    m.frames.push_back(f);
    return m;
}

// Two limits are tested from both sides. A node counts as on the axis within 1 mm, and a node
// closer than 0.1 mm to an end is ignored, since it would cut off a piece of almost no length.
TEST(Shellmesh, SplitOnlyAtNodesOnTheAxisAndAwayFromTheEnds) {
    struct Row {
        const char* name;
        Vec3 node;
        std::size_t pieces;
    };
    const Row rows[] = {
        {"0.5 mm off the axis", {2, 0.0005, 0}, 2}, {"2 mm off the axis", {2, 0.002, 0}, 1},
        {"0.05 mm from end i", {0.00005, 0, 0}, 1}, {"0.05 mm from end j", {6 - 0.00005, 0, 0}, 1},
        {"0.2 mm from end i", {0.0002, 0, 0}, 2},   {"beyond end j", {7, 0, 0}, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const Vec3 nodes[] = {r.node};
        FeModel m = bare_member(nodes);
        MeshMap map;
        map.member_frames = m.frames;
        split_frames_at_mesh_nodes(m, 2, map);
        EXPECT_EQ(m.frames.size(), r.pieces);
        EXPECT_EQ(map.pieces[0].size(), r.pieces);
    }
}

TEST(Shellmesh, SplitOrdersNodesAlongTheMember) {
    // nodes listed out of order, two at one position: sorted by position, then node index
    const Vec3 nodes[] = {{4, 0, 0}, {1, 0, 0}, {9, 9, 9}, {1, 0, 0}, {2.5, 0, 0}};
    FeModel m = bare_member(nodes);
    MeshMap map;
    split_frames_at_mesh_nodes(m, 2, map);
    ASSERT_EQ(m.frames.size(), 5u);
    // The nodes get the joint numbers 2 to 6 in the order listed. Along the member that reads 3
    // and 5, both at 1 m, then 6 at 2.5 m and 2 at 4 m; joint 4 at (9, 9, 9) is off the axis and
    // is left out.
    const std::size_t ends[][2] = {{0, 3}, {3, 5}, {5, 6}, {6, 2}, {2, 1}};
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(m.frames[k].i, ends[k][0]) << k;
        EXPECT_EQ(m.frames[k].j, ends[k][1]) << k;
    }
    EXPECT_NEAR(map.pieces[0][1].end, 1.0, 1e-12);  // the zero-length piece between the twins
}

// Releases 0 to 5 belong to end i and 6 to 11 to end j. After the cuts at 0.3 m and 3 m, the first
// piece keeps the former and the last piece the latter. The inner cuts must stay rigid, or the
// split would put hinges into the member.
TEST(Shellmesh, PiecesKeepEndReleasesAndRigidZonesAtTheMemberEnds) {
    const Vec3 nodes[] = {{0.3, 0, 0}, {3, 0, 0}};
    FeModel m = bare_member(nodes);
    auto& f = m.frames[0];
    f.releases[4] = f.releases[5] = true;  // pinned end i
    f.releases[11] = true;
    f.offset_i = {0.4, 0.1, -0.2};
    f.offset_j = {-0.5, 0.1, -0.2};
    f.angle = 30;
    MeshMap map;
    split_frames_at_mesh_nodes(m, 2, map);
    ASSERT_EQ(m.frames.size(), 3u);
    const auto& p0 = m.frames[0];
    const auto& p1 = m.frames[1];
    const auto& p2 = m.frames[2];
    EXPECT_TRUE(p0.releases[4] && p0.releases[5]);
    EXPECT_FALSE(p0.releases[11]);
    EXPECT_EQ(p1.releases, (std::array<bool, 12>{}));
    EXPECT_TRUE(p2.releases[11]);
    EXPECT_FALSE(p2.releases[4]);
    // 0.4 m of rigid zone on a 0.3 m piece: 90 % of it
    EXPECT_NEAR(p0.offset_i.x, 0.27, 1e-12);
    // The part of an offset along the member is a rigid zone and belongs to the true ends, so it
    // is zero at the cuts. The limit of 90 % leaves 0.03 m of the 0.3 m piece flexible; the last
    // piece is 3 m long and keeps its whole 0.5 m.
    EXPECT_NEAR(p0.offset_j.x, 0.0, 1e-15);
    EXPECT_NEAR(p1.offset_i.x, 0.0, 1e-15);
    EXPECT_NEAR(p2.offset_j.x, -0.5, 1e-15);
    // The sideways parts of the offset and the angle must be the same on all pieces. Otherwise the
    // axis or the section would jump at a cut.
    for (const auto& pc : m.frames) {
        EXPECT_NEAR(pc.offset_i.y, 0.1, 1e-15);
        EXPECT_NEAR(pc.offset_j.z, -0.2, 1e-15);
        EXPECT_EQ(pc.angle, 30);
    }
}

TEST(Shellmesh, SplitMatchesTheDirectScanOverAllNodes) {
    // a slab on a wall, with edge beams, a diagonal in the slab's plane (through the mesh nodes
    // on its diagonal) and a brace across the bay: the pieces are those of a scan of every mesh
    // node against every member, stably sorted along the member
    Project p = base_project(0.5);
    const auto s = add_area(p, {{0, 0, 3}, {6, 0, 3}, {6, 6, 3}, {0, 6, 3}}, AreaKind::Slab);
    const auto sj = p.areas[s].joints;
    add_area(p, {{0, 0, 0}, {6, 0, 0}, {6, 0, 3}, {0, 0, 3}}, AreaKind::Wall, false);
    for (int k = 0; k < 4; ++k) add_frame(p, sj[k], sj[(k + 1) % 4]);
    add_frame(p, sj[0], sj[2]);
    add_frame(p, add_joint(p, {0, 0, 0}), add_joint(p, {6, 0, 3}));
    // The copy from before meshing keeps the whole members and the old joint count, which
    // mesh_areas changes in m. The old joint numbers remain valid in m, so the end positions below
    // can be read through them.
    const FeModel before = model_of(p);
    FeModel m = before;
    std::vector<std::string> w;
    const auto map = mesh_areas(p, m, w);
    ASSERT_TRUE(map.has_value());
    std::size_t split = 0;
    for (std::size_t f = 0; f < before.frames.size(); ++f) {
        SCOPED_TRACE(f);
        const Vec3 pi = m.joints[before.frames[f].i].pos, pj = m.joints[before.frames[f].j].pos;
        const double L = fea::norm(pj - pi);
        std::vector<std::pair<double, std::size_t>> ref;
        for (std::size_t k = before.joints.size(); k < m.joints.size(); ++k) {
            const Vec3 r = m.joints[k].pos - pi;
            // t is the distance of the node along the member, found by projection; what remains of
            // r after taking off that part is the node's distance from the axis. The limits are
            // those of the split: 0.1 mm from the ends and 1 mm off the axis.
            const double t = fea::dot(r, pj - pi) / L;
            if (t > 1e-4 && t < L - 1e-4 && fea::norm(r - (t / L) * (pj - pi)) < 0.001) ref.emplace_back(t, k);
        }
        std::stable_sort(ref.begin(), ref.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        const auto& ps = map->pieces[f];
        ASSERT_EQ(ps.size(), ref.size() + 1);
        for (std::size_t k = 0; k < ref.size(); ++k) {
            // Piece k ends at the k-th node found, so n nodes give n + 1 pieces. The last piece
            // has no entry in ref, because it ends at the member's own end.
            EXPECT_EQ(m.frames[ps[k].frame].j, ref[k].second);
            EXPECT_NEAR(ps[k].end, ref[k].first, 1e-12);
        }
        split += ref.size();
    }
    // 11 inner nodes on each edge beam and on the diagonal; the brace (z = x / 2 in the wall's
    // plane) meets the wall's 0.5 m grid at x = 1 … 5
    EXPECT_EQ(split, 4 * 11 + 11 + 5);
}

// ---------------------------------------------------------------- embedded beam ends

// A 4 m × 3 m wall in the XZ plane from x = 0 to 4, with a beam arriving at its side edge
// x = 4 at z = 2 from outside (x = 4 → 7).
struct WallBeam {
    Project p;
    // Joint index of the beam's end on the wall edge; the wall's corners take 0 to 3. It is end i
    // of frame 0, so tests can move the beam or attach further members there.
    std::size_t beam_end = 0;
};

// The mesh size should divide the height of 2 m, as 1.0 and 0.25 do, so that a grid node falls on
// the beam's joint and the wall's cells attach to it.
WallBeam wall_with_beam(double mesh) {
    WallBeam wb{base_project(mesh)};
    auto& p = wb.p;
    add_area(p, {{0, 0, 0}, {4, 0, 0}, {4, 0, 3}, {0, 0, 3}}, AreaKind::Wall, false);
    wb.beam_end = add_joint(p, {4, 0, 2});
    add_frame(p, wb.beam_end, add_joint(p, {7, 0, 2}));
    return wb;
}

struct Embedded {
    FeModel m;
    MeshMap map;
    std::vector<std::string> w;
};

Embedded mesh_it(const Project& p) {
    Embedded e{model_of(p), {}, {}};
    // Takes the map without checking it, so the project must hold at least one area to be meshed.
    // The model has to be built first, because mesh_areas changes it in place.
    e.map = *mesh_areas(p, e.m, e.w);
    return e;
}

// The message starts with the number of beam ends, which the tests put in front of this text. One
// message covers the whole model, however many beams were continued.
const char* kEmbedNote =
    " ujung balok yang masuk sebidang ke dinding geser diteruskan ke dalam dinding sepanjang tinggi balok "
    "(balok tertanam) agar momen tersalur ke dinding.";

// The beam is continued along the wall's nodes until the chain is at least as long as the beam is
// high, 0.5 m for B300x500. With 1 m cells the first step is enough; with 0.25 m cells it takes
// two, to x = 3.75 and 3.5.
TEST(Shellmesh, BeamEndContinuedIntoWall) {
    struct Row {
        const char* name;
        double mesh;
        std::vector<double> reached;  // x of the embedded frames' far nodes
    };
    const Row rows[] = {
        {"1 m mesh", 1.0, {3.0}},
        // 0.5 ≥ 0.499999: the chain stops there
        {"0.25 m mesh", 0.25, {3.75, 3.5}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        auto e = mesh_it(wall_with_beam(r.mesh).p);
        ASSERT_EQ(e.m.frames.size(), 1 + r.reached.size());
        for (std::size_t k = 0; k < r.reached.size(); ++k) {
            const auto& f = e.m.frames[1 + k];
            EXPECT_EQ(f.name, "1-tertanam");
            EXPECT_NEAR(e.m.joints[f.j].pos.x, r.reached[k], 1e-12);
            EXPECT_NEAR(e.m.joints[f.j].pos.z, 2.0, 1e-12);
            // The added frames must carry bending into the wall, so they have no releases and are
            // not trusses, whatever the beam itself has.
            EXPECT_EQ(f.releases, (std::array<bool, 12>{}));
            EXPECT_FALSE(f.truss);
            ASSERT_EQ(f.section, 1u);
        }
        EXPECT_EQ(e.m.sections[1].name, "B300x500 (tertanam di dinding)");
        ASSERT_EQ(e.m.materials.size(), 2u);
        // The added frames use copies of the section and the material. The stiffness stays the
        // same but the unit weight is zero, because the wall already accounts for the weight of
        // that length.
        EXPECT_EQ(e.m.materials[1].name, "K30 (tertanam)");
        EXPECT_EQ(e.m.materials[1].unit_weight, 0.0);
        EXPECT_EQ(e.m.materials[1].e, e.m.materials[0].e);
        ASSERT_EQ(e.w.size(), 1u);
        EXPECT_EQ(e.w[0], std::string("1") + kEmbedNote);
        EXPECT_EQ(e.map.pieces.size(), 1u);  // embedded frames are not pieces
    }
}

TEST(Shellmesh, BeamEndsNotContinued) {
    struct Row {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. Each one changes
        // a fresh copy of the wall and beam before meshing, so the rows don't affect each other.
        void (*edit)(WallBeam&);
    };
    const Row rows[] = {
        {"perpendicular to the wall",
         [](WallBeam& wb) {
             wb.p.joints[wb.p.frames[0].j].pos = {4, 3, 2};
         }},
        {"truss", [](WallBeam& wb) { wb.p.frames[0].truss = true; }},
        {"both bending releases", [](WallBeam& wb) { wb.p.frames[0].release_i = true; }},
        {"column down the wall edge",
         [](WallBeam& wb) {
             // The beam moves up to the wall's top corner, and a second frame runs from that
             // corner 1 m down the wall's side edge. Neither of the two may be continued into the
             // wall.
             wb.p.joints[wb.beam_end].pos = {4, 0, 3};
             wb.p.joints[wb.p.frames[0].j].pos = {7, 0, 3};
             add_frame(wb.p, wb.beam_end, add_joint(wb.p, {4, 0, 2}));
         }},
        {"beam running inside the wall",
         [](WallBeam& wb) {
             // The other end moves to x = 1, so the beam now lies within the wall from x = 4 to 1.
             // It is connected to the wall's nodes along its length and needs no continuation.
             wb.p.joints[wb.p.frames[0].j].pos = {1, 0, 2};
         }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        WallBeam wb = wall_with_beam(1.0);
        r.edit(wb);
        auto e = mesh_it(wb.p);
        for (const auto& f : e.m.frames) EXPECT_EQ(f.name.find("tertanam"), std::string::npos);
        EXPECT_TRUE(e.w.empty());
    }
}

TEST(Shellmesh, EmbeddedSectionSharedByBeamsOfOneSection) {
    WallBeam wb = wall_with_beam(1.0);
    // a second beam on the other side edge, arriving from x < 0
    const auto b = add_joint(wb.p, {0, 0, 1});
    // This beam meets the wall with its end j, the first one with its end i, so both ends have to
    // be examined. Both beams then share one copied section and one copied material.
    add_frame(wb.p, add_joint(wb.p, {-3, 0, 1}), b);
    auto e = mesh_it(wb.p);
    EXPECT_EQ(e.m.materials.size(), 2u);
    EXPECT_EQ(e.m.sections.size(), 2u);
    ASSERT_EQ(e.w.size(), 1u);
    EXPECT_EQ(e.w[0], std::string("2") + kEmbedNote);
    const auto embedded =
        std::count_if(e.m.frames.begin(), e.m.frames.end(), [](const fea::FeMember& f) { return f.section == 1; });
    EXPECT_EQ(embedded, 2);
}

TEST(Shellmesh, PointInWall) {
    WallPlane w;
    w.corners = {Vec3{0, 0, 0}, Vec3{4, 0, 0}, Vec3{4, 0, 3}, Vec3{0, 0, 3}};
    w.normal = fea::cross(w.corners[1] - w.corners[0], w.corners[3] - w.corners[0]);
    // The normal must have unit length for its product with a vector to be a distance. The raw
    // cross product here is (0, −12, 0), which would read 0.9 mm off the plane as 10.8 mm.
    w.normal = (1.0 / fea::norm(w.normal)) * w.normal;
    struct Row {
        Vec3 p;
        bool in;
    };
    // Points on the edge are inside, and up to 1 mm off the plane is accepted: 0.9 mm passes and 2
    // mm fails. Beyond the edge the limit is tighter, as 1 mm past x = 4 is already outside.
    const Row rows[] = {{{2, 0, 1}, true},      {{4, 0, 2}, true},      {{4.001, 0, 2}, false},
                        {{2, 0.0009, 1}, true}, {{2, 0.002, 1}, false}, {{2, 0, -0.01}, false}};
    for (const auto& r : rows) EXPECT_EQ(point_in_wall(w, r.p), r.in) << r.p.x << " " << r.p.y << " " << r.p.z;
}

// ---------------------------------------------------------------- loads onto pieces

MeshMap pieces_of_6m(std::vector<double> cuts) {
    // The cuts must rise and lie between 0 and 6. The end at 6.0 is added here, so {2, 5} gives
    // the pieces 0–2, 2–5 and 5–6 on frames 0, 1 and 2.
    MeshMap map;
    map.member_frames.resize(1);
    map.pieces.resize(1);
    double s = 0;
    cuts.push_back(6.0);
    for (std::size_t k = 0; k < cuts.size(); ++k) {
        map.pieces[0].push_back({k, s, cuts[k]});
        s = cuts[k];
    }
    return map;
}

// Positions are rewritten from the member's end i to the start of the piece, and the intensity is
// interpolated at the cuts. The load from 1 to 3 m becomes 1–2 on the first piece and 0–1 on the
// second, with nothing on the third. A distributed load with a = b = 0 runs over the whole length.
TEST(Shellmesh, MemberLoadsMovedOntoPieces) {
    using fea::DistributedLoad;
    using fea::PointLoad;
    struct Part {
        std::size_t frame;
        double a, b, wa, wb;
    };
    struct Row {
        const char* name;
        fea::FrameLoad load;
        std::vector<Part> parts;  // point loads: a and wa (= p)
    };
    const Row rows[] = {
        {"uniform, whole member",
         DistributedLoad{LoadDir::Gravity, 0, 0, 10, 10},
         {{0, 0, 2, 10, 10}, {1, 0, 3, 10, 10}, {2, 0, 1, 10, 10}}},
        {"trapezoid 0 to 6",
         DistributedLoad{LoadDir::Gravity, 0, 6, 0, 6},
         {{0, 0, 2, 0, 2}, {1, 0, 3, 2, 5}, {2, 0, 1, 5, 6}}},
        {"partial 1 to 3", DistributedLoad{LoadDir::GlobalX, 1, 3, 4, 4}, {{0, 1, 2, 4, 4}, {1, 0, 1, 4, 4}}},
        {"point at a split goes to the piece ending there", PointLoad{LoadDir::Gravity, 2.0, 7}, {{0, 2, 0, 7, 0}}},
        {"point inside", PointLoad{LoadDir::Gravity, 5.5, 7}, {{2, 0.5, 0, 7, 0}}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        FeModel m;
        m.cases.resize(1);
        m.cases[0].frame_loads.emplace_back(r.load, 0);
        m.cases[0].frame_loads.emplace_back(r.load, 5);  // no such member: dropped
        move_frame_loads_to_pieces(m, pieces_of_6m({2, 5}));
        const auto& fl = m.cases[0].frame_loads;
        ASSERT_EQ(fl.size(), r.parts.size());
        for (std::size_t k = 0; k < fl.size(); ++k) {
            EXPECT_EQ(fl[k].second, r.parts[k].frame);
            if (const auto* d = std::get_if<DistributedLoad>(&fl[k].first)) {
                EXPECT_NEAR(d->a, r.parts[k].a, 1e-12);
                EXPECT_NEAR(d->b, r.parts[k].b, 1e-12);
                EXPECT_NEAR(d->wa, r.parts[k].wa, 1e-12);
                EXPECT_NEAR(d->wb, r.parts[k].wb, 1e-12);
            } else {
                const auto& pl = std::get<PointLoad>(fl[k].first);
                EXPECT_NEAR(pl.a, r.parts[k].a, 1e-12);
                EXPECT_NEAR(pl.p, r.parts[k].wa, 1e-12);
            }
        }
    }
}

// A load "to the end" is written as a = b = 0, which means the piece while it stands on a piece
// but would mean all 6 m on the restored member. It must be given its real range first: on the
// second piece it becomes 2 to 5.
TEST(Shellmesh, RestoredLoadsStandOnTheirMembers) {
    // uniform load over a member split in three, then back: three consecutive ranges
    MeshMap map = pieces_of_6m({2, 5});
    map.member_frames[0].name = "1";
    FeModel m;
    m.frames.resize(4);  // three pieces and one embedded frame
    m.cases.resize(1);
    m.cases[0].frame_loads.emplace_back(fea::DistributedLoad{LoadDir::Gravity, 0, 0, 10, 10}, 0);
    move_frame_loads_to_pieces(m, map);
    // loads written on pieces "to the end", as the open-structure wind writes them, and one on
    // the embedded frame
    for (std::size_t f = 0; f < 4; ++f)
        m.cases[0].frame_loads.emplace_back(fea::DistributedLoad{LoadDir::GlobalX, 0, 0, 1, 1}, f);
    m.cases[0].frame_loads.emplace_back(fea::PointLoad{LoadDir::Gravity, 0.5, 3}, 1);
    restore_member_frames(m, map);
    ASSERT_EQ(m.frames.size(), 1u);
    EXPECT_EQ(m.frames[0].name, "1");
    const auto& fl = m.cases[0].frame_loads;
    // Three parts of the uniform load, four loads written on frames and one point load make eight.
    // The one on frame 3 is dropped, as that frame belongs to no member. The parts are not merged
    // again, so seven stay.
    ASSERT_EQ(fl.size(), 7u);
    const double ranges[][2] = {{0, 2}, {2, 5}, {5, 6}, {0, 2}, {2, 5}, {5, 6}};
    for (std::size_t k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(fl[k].second, 0u);
        const auto& d = std::get<fea::DistributedLoad>(fl[k].first);
        EXPECT_NEAR(d.a, ranges[k][0], 1e-12);
        EXPECT_NEAR(d.b, ranges[k][1], 1e-12);
    }
    // 0.5 m along the second piece, which starts at 2 m, is 2.5 m along the member.
    EXPECT_NEAR(std::get<fea::PointLoad>(fl[6].first).a, 2.5, 1e-12);
}

TEST(Shellmesh, LoadsAddedAfterMeshingLandOnPiecesAndComeBackWhole) {
    // an open-structure wind load "to the end" on a member split at 2 and 5 m, then restored
    const MeshMap map = pieces_of_6m({2, 5});
    const std::pair<fea::FrameLoad, std::size_t> wind[] = {{fea::DistributedLoad{LoadDir::GlobalX, 0, 0, 1.5, 1.5}, 0}};
    for (const bool meshed : {false, true}) {
        SCOPED_TRACE(meshed ? "meshed" : "not meshed");
        FeModel m;
        m.frames.resize(meshed ? 3 : 1);
        m.cases.resize(1);
        // A null map means that nothing was meshed: members and frames are then the same and the
        // load is added unchanged. With a map it is cut at 2 and 5 m into three.
        add_member_loads(meshed ? &map : nullptr, m.cases[0], wind);
        ASSERT_EQ(m.cases[0].frame_loads.size(), meshed ? 3u : 1u);
        if (!meshed) continue;
        restore_member_frames(m, map);
        double covered = 0;
        double at = 0;
        for (const auto& [load, member] : m.cases[0].frame_loads) {
            EXPECT_EQ(member, 0u);
            const auto& d = std::get<fea::DistributedLoad>(load);
            // Each range has to start where the one before ended, and the lengths must add up to 6
            // m. Together this rules out gaps, overlaps and a load that covers the member more
            // than once.
            EXPECT_NEAR(d.a, at, 1e-12);  // consecutive ranges
            EXPECT_EQ(d.wa, 1.5);
            covered += d.b - d.a;
            at = d.b;
        }
        EXPECT_NEAR(covered, 6.0, 1e-12);
    }
}

// ---------------------------------------------------------------- results onto members

// Old per-piece stations with a value that is linear in the member position x: N = x.
std::vector<fea::Six> linear_values(const std::vector<double>& pos, double start) {
    // pos holds distances within a piece, and start moves them to the member. Component 0 is then
    // x, component 5 is 2x and component 1 is the constant 1, so the expected value at a point is
    // known without a table.
    std::vector<fea::Six> v;
    for (const double p : pos) v.push_back({start + p, 1, 0, 0, 0, 2 * (start + p)});
    return v;
}

// Gives n evenly spaced stations with both ends included. n must be at least 2, since the step is
// L / (n − 1): 6 m with 11 stations gives 0.6 m.
std::vector<double> stations_over(double L, std::size_t n) {
    std::vector<double> s;
    for (std::size_t k = 0; k < n; ++k) s.push_back(L * double(k) / double(n - 1));
    return s;
}

// The old stations are 0.2, 0.3 and 0.1 m apart on the three pieces, the new ones 0.6 m on the
// member. Linear interpolation must return a linear course exactly, so a station sought in the
// wrong piece or with the wrong start shows at once.
TEST(Shellmesh, StationsInterpolatedOverUnevenPieces) {
    const MeshMap map = pieces_of_6m({2, 5});
    std::vector<std::vector<double>> old_pos{stations_over(2, 11), stations_over(3, 11), stations_over(1, 11)};
    std::vector<std::vector<fea::Six>> old_val;
    for (std::size_t k = 0; k < 3; ++k) old_val.push_back(linear_values(old_pos[k], map.pieces[0][k].start));
    const auto newp = stations_over(6, 11);
    std::vector<fea::Six> got(newp.size());
    interpolate_piece_stations(map.pieces[0], old_pos, fea::MemberForces(old_val), newp, got);
    ASSERT_EQ(got.size(), 11u);
    for (std::size_t k = 0; k < 11; ++k) {
        EXPECT_NEAR(got[k][0], newp[k], 1e-12) << k;
        EXPECT_NEAR(got[k][5], 2 * newp[k], 1e-12) << k;
    }
    // 2.4 m lies in the second piece, a third of the way from its station at 0.3 to 0.6
    std::vector<std::vector<fea::Six>> steps = old_val;
    // Component 1 of the second piece becomes its station number, 0 to 10, while the other pieces
    // keep 1. At 2.0 m the first piece gives 1 and the second would give 0, which shows which one
    // is read.
    for (std::size_t s = 0; s < 11; ++s) steps[1][s][1] = double(s);
    const double x[] = {2.4, 2.0};
    std::vector<fea::Six> at(2);
    interpolate_piece_stations(map.pieces[0], old_pos, fea::MemberForces(steps), x, at);
    EXPECT_NEAR(at[0][1], 1.0 + 1.0 / 3.0, 1e-12);
    EXPECT_NEAR(at[1][1], 1.0, 1e-12);  // a boundary takes the piece before it
}

TEST(Shellmesh, MapResultsOntoMembers) {
    // member 0 split at 3.0 m into frames 0 and 1; member 1 not split (frame 2); frame 3 embedded
    MeshMap map;
    map.member_frames.resize(2);
    map.pieces = {{{0, 0.0, 3.0}, {1, 3.0, 6.0}}, {{2, 0.0, 4.0}}};
    // Node 5 lies a quarter of the way from joint 0 to joint 1. The joint nearer to it gets the
    // larger share: 1 − 0.25 = 0.75 of the reaction goes to joint 0 and 0.25 to joint 1.
    map.base_nodes = {{5, 0, 1, 0.25}};
    std::vector<std::vector<double>> pos{stations_over(3, 11), stations_over(3, 11), stations_over(4, 11),
                                         stations_over(1, 2)};
    fea::Results part;
    part.member_forces = {linear_values(pos[0], 0), linear_values(pos[1], 3), linear_values(pos[2], 0),
                          linear_values(pos[3], 0)};
    // The pieces get different values at the cut, as a point load or a support there would cause.
    // The member's table has room for one value at 3.0 m, so the other one must survive in the
    // joins.
    part.member_forces[0].back()[2] = 42;   // last station of the first piece
    part.member_forces[1].front()[2] = -1;  // first station of the second
    part.reactions.assign(6, fea::Six{});
    part.reactions[5] = {0, 0, 100, 0, 0, 8};
    part.reactions[1] = {0, 0, 1, 0, 0, 0};
    std::vector<fea::ResultSet> sets{{"DEAD", part, {}, fea::ResultKind::Signed},
                                     {"ENVELOPE", part, part, fea::ResultKind::MaxMin}};
    std::array<double, 12> f0{}, f1{}, f2{}, f3{};
    for (int k = 0; k < 12; ++k) {
        f0[k] = 100 + k;
        f1[k] = 200 + k;
        f2[k] = 300 + k;
        f3[k] = 400 + k;
    }
    std::vector<std::vector<std::array<double, 12>>> ends{{f0, f1, f2, f3}};
    const std::vector<fea::Six> unsplit_before(part.member_forces[2].begin(), part.member_forces[2].end());

    std::vector<SetJoins> joins;
    map_mesh_results(&map, 11, pos, sets, ends, joins);

    // Four frames become two members: the pieces are joined, and the embedded frame 3 disappears
    // from the stations and results. The first member now has 11 stations over 6 m, so its station
    // 5 lies on the cut.
    ASSERT_EQ(pos.size(), 2u);
    EXPECT_NEAR(pos[0][5], 3.0, 1e-12);
    EXPECT_NEAR(pos[1][10], 4.0, 1e-12);
    // a signed set's one table mapped once, its empty upper table left empty
    EXPECT_TRUE(sets[0].max.member_forces.empty() && sets[0].max.reactions.empty());
    for (const auto* r : {&sets[0].min, &sets[1].min, &sets[1].max}) {
        ASSERT_EQ(r->member_forces.size(), 2u);
        EXPECT_EQ(r->member_forces[0][5][2], 42);  // the station at 3.0 m: end of the first piece
        EXPECT_NEAR(r->member_forces[0][7][0], 4.2, 1e-12);
        EXPECT_TRUE(std::ranges::equal(r->member_forces[1], unsplit_before));
        // 75 % of the node's reaction to joint a, 25 % to joint b, none left at the node
        EXPECT_NEAR(r->reactions[0][2], 75, 1e-12);
        // Joint 1 had a reaction of 1 of its own, and the share of 25 is added to it. Clearing
        // node 5 afterwards keeps the sum of all reactions unchanged at 101.
        EXPECT_NEAR(r->reactions[1][2], 26, 1e-12);
        EXPECT_NEAR(r->reactions[0][5], 6, 1e-12);
        EXPECT_EQ(r->reactions[5], fea::Six{});
    }
    // the join at 3.0 m keeps both pieces' forces there: 42 before, −1 after; the unsplit
    // member has none, and a signed set no upper bound
    ASSERT_EQ(joins.size(), 2u);
    EXPECT_TRUE(joins[0].max.empty());
    for (const auto* j : {&joins[0].min, &joins[1].min, &joins[1].max}) {
        ASSERT_EQ(j->size(), 2u);
        ASSERT_EQ((*j)[0].size(), 1u);
        EXPECT_EQ((*j)[0][0].s, 3.0);
        EXPECT_EQ((*j)[0][0].below[2], 42);
        EXPECT_EQ((*j)[0][0].above[2], -1);
        EXPECT_TRUE((*j)[1].empty());
    }
    ASSERT_EQ(ends[0].size(), 2u);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(ends[0][0][k], 100 + k);
        // The member's end forces come from its two outer pieces: the first six from frame 0 and
        // the last six from frame 1. Entries 106 to 111 and 200 to 205 act at the cut and are left
        // out.
        EXPECT_EQ(ends[0][0][6 + k], 206 + k);
        EXPECT_EQ(ends[0][1][k], 300 + k);
        EXPECT_EQ(ends[0][1][6 + k], 306 + k);
    }
}

// Without a map the frames are the members, so the stations, results and end forces must come back
// unchanged and no joins are made. The signed set has one table, which fea::upper returns too.
TEST(Shellmesh, NoMapLeavesResultsAlone) {
    std::vector<std::vector<double>> pos{stations_over(3, 11)};
    fea::Results part;
    part.member_forces = {linear_values(pos[0], 0)};
    part.reactions = {{1, 2, 3, 4, 5, 6}};
    std::vector<fea::ResultSet> sets{{"DEAD", part, {}, fea::ResultKind::Signed}};
    std::vector<std::vector<std::array<double, 12>>> ends{{std::array<double, 12>{1, 2, 3}}};
    const auto pos0 = pos;
    const auto ends0 = ends;
    std::vector<SetJoins> no_joins;
    map_mesh_results(nullptr, 11, pos, sets, ends, no_joins);
    EXPECT_TRUE(no_joins.empty());
    EXPECT_EQ(pos, pos0);
    EXPECT_EQ(ends, ends0);
    EXPECT_EQ(sets[0].min.member_forces, part.member_forces);
    EXPECT_EQ(fea::upper(sets[0]).reactions, part.reactions);
}

// ---------------------------------------------------------------- meshed models solved

// One load case solved and recovered as the analysis does it.
struct Solved {
    fea::LinearSolution sol;
    std::vector<double> u;
    fea::ElementForces ef;
};

Solved solve_case(const FeModel& m, std::size_t case_index) {
    auto s = fea::solve_linear_first_order(m);
    EXPECT_TRUE(s.ok()) << (s.ok() ? "" : s.error().to_string());
    Solved out{std::move(s).value(), {}, {}};
    const auto& c = m.cases[case_index];
    const auto loads = fea::frame_loads_of_case(out.sol, c);
    const auto fef = fea::frame_end_forces(out.sol, loads);
    auto b = fea::assemble_load_vector(out.sol, c, fef);
    EXPECT_TRUE(b.ok());
    out.u = std::move(b).value();
    // u comes in as the load vector and is overwritten with the displacements. Loads and fixed-end
    // forces must be computed before this, and the same ones are passed to the force recovery,
    // which needs them to add the effect of loads within a member.
    fea::solve_in_place(out.sol.matrix, out.u);
    // Restrained freedoms are set to exactly zero before the forces are recovered, as
    // element_forces reads the displacements of all freedoms from u.
    for (const std::size_t e : out.sol.restrained) out.u[e] = 0.0;
    out.ef = fea::element_forces(out.sol, out.u, loads, fef, fea::case_joint_loads(out.sol, c));
    return out;
}

double sum_fz(const fea::Results& r) {
    double s = 0;
    for (const auto& x : r.reactions) s += x[2];
    return s;
}

// Equilibrium must hold for any mesh shape, so the check needs no reference solution. For the
// rectangle: 5 · 24 = 120 kN of load, 24 · 0.12 · 24 = 69.12 kN of slab and 24 · 0.15 · 20 = 72 kN
// of beams make 261.12 kN.
TEST(Shellmesh, MeshedSlabCarriesItsWholeLoadToTheSupports) {
    // fixed corners, edge beams split at the mesh nodes; reactions = q·A (+ self weight)
    struct Row {
        const char* name;
        std::vector<Vec3> corners;
        double mesh, area;
    };
    const Row rows[] = {
        {"6 x 4 rectangle", {{0, 0, 3}, {6, 0, 3}, {6, 4, 3}, {0, 4, 3}}, 1.0, 24.0},
        {"uneven quadrilateral", {{0, 0, 3}, {5, 0, 3}, {6, 4, 3}, {-1, 3, 3}}, 0.7, 21.0},
        {"triangle", {{0, 0, 3}, {4, 0, 3}, {2, 3, 3}}, 1.0, 6.0},
        {"L shape", {{0, 0, 3}, {4, 0, 3}, {4, 2, 3}, {2, 2, 3}, {2, 4, 3}, {0, 4, 3}}, 1.0, 12.0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        Project p = base_project(r.mesh);
        const auto a = add_area(p, r.corners, AreaKind::Slab);
        const auto corners = p.areas[a].joints;
        double beams = 0;
        for (std::size_t k = 0; k < corners.size(); ++k) {
            p.joints[corners[k]].restraint = {true, true, true, true, true, true};
            add_frame(p, corners[k], corners[(k + 1) % corners.size()]);
            beams += fea::norm(p.joints[corners[(k + 1) % corners.size()]].pos - p.joints[corners[k]].pos);
        }
        p.cases[0].area_loads = {{a, 5.0}};
        FeModel m = model_of(p);
        std::vector<std::string> w;
        ASSERT_TRUE(mesh_areas(p, m, w).has_value());
        const Solved s = solve_case(m, 0);
        // γ = 24 kN/m³: slab 0.12 m thick, beams 0.3 × 0.5 m
        const double expected = 5.0 * r.area + 24.0 * 0.12 * r.area + 24.0 * 0.15 * beams;
        // The vertical balance is checked twice, on the sum of the joint reactions and on the
        // total reported with the results. The tolerance is relative, since the rows differ in
        // total load.
        EXPECT_NEAR(sum_fz(s.ef.results), expected, 1e-8 * expected);
        EXPECT_NEAR(s.ef.results.totals[2], expected, 1e-8 * expected);
    }
}

// The three nodes between the base corners carry part of the weight but are not joints of the
// project. Their reactions must be moved to the corners, or a footing designed from the corner
// joints would miss that load.
TEST(Shellmesh, WallBaseReactionsGoToTheWallsCornerJoints) {
    // a 4 m × 3 m wall, 200 mm thick, on a fixed base: its weight 24 · 0.2 · 12 = 57.6 kN
    Project p = base_project(1.0);
    p.slab_types[0].thickness_mm = 200.0;
    const auto a = add_area(p, {{0, 0, 0}, {4, 0, 0}, {4, 0, 3}, {0, 0, 3}}, AreaKind::Wall, false);
    for (int k = 0; k < 2; ++k) p.joints[p.areas[a].joints[k]].restraint = {true, true, true, true, true, true};
    FeModel m = model_of(p);
    std::vector<std::string> w;
    const auto map = mesh_areas(p, m, w);
    ASSERT_TRUE(map.has_value());
    ASSERT_EQ(map->base_nodes.size(), 3u);
    Solved s = solve_case(m, 0);
    EXPECT_NEAR(sum_fz(s.ef.results), 57.6, 1e-9);
    std::vector<fea::ResultSet> sets{{"DEAD", s.ef.results, {}, fea::ResultKind::Signed}};
    std::vector<std::vector<double>> stations = s.sol.stations;
    std::vector<std::vector<std::array<double, 12>>> ends{s.ef.end_forces};
    std::vector<SetJoins> joins;
    map_mesh_results(&*map, 11, stations, sets, ends, joins);
    // The signed set keeps a single table that both lower and upper return, so both must show the
    // moved reactions. Had the sharing been applied twice, the corners would no longer add up to
    // 57.6 kN.
    for (const auto* r : {&fea::lower(sets[0]), &fea::upper(sets[0])}) {
        // the wall is symmetric: each corner carries half
        EXPECT_NEAR(r->reactions[0][2], 28.8, 1e-9);
        EXPECT_NEAR(r->reactions[1][2], 28.8, 1e-9);
        for (const auto& b : map->base_nodes) EXPECT_EQ(r->reactions[b.node], fea::Six{});
        EXPECT_NEAR(sum_fz(*r), 57.6, 1e-9);
    }
}

TEST(Shellmesh, SimplySupportedPlateConvergesToPlateTheory) {
    // Square plate a = 4 m, t = 80 mm, q = 10 kPa, edges held in UZ only: the centre deflection
    // of thin-plate theory is w = 0.00406235 · q · a⁴ / D, D = E t³ / (12 (1 − ν²))
    // (Navier series, Timoshenko & Woinowsky-Krieger, Table 8).
    constexpr double a = 4.0, t = 0.08, q = 10.0;
    // Has to be the material that the fixture's project gives the slab, because D is computed from
    // its E and ν while the model uses its own.
    const fea::Material mat = fea::concrete_material("K30", 30.0);
    const double D = mat.e * t * t * t / (12.0 * (1.0 - mat.nu * mat.nu));
    const double w_ref = 0.00406235 * q * std::pow(a, 4) / D;
    double last_error = 1.0;
    for (const double mesh : {1.0, 0.5}) {
        SCOPED_TRACE(mesh);
        Project p = base_project(mesh);
        p.slab_types[0].thickness_mm = t * 1000.0;
        // The reference value covers the pressure q alone, so the plate's own weight is switched
        // off.
        p.cases[0].self_weight = 0.0;
        const auto area = add_area(p, {{0, 0, 0}, {a, 0, 0}, {a, a, 0}, {0, a, 0}}, AreaKind::Slab);
        p.cases[0].area_loads = {{area, q}};
        FeModel m = model_of(p);
        std::vector<std::string> w;
        ASSERT_TRUE(mesh_areas(p, m, w).has_value());
        // The joint count stands for "not found", which the assertion after the loop checks. A
        // node exists at the centre only if the number of cells along a side is even, as with 4 at
        // 1 m and 8 at 0.5 m.
        std::size_t centre = m.joints.size();
        for (std::size_t k = 0; k < m.joints.size(); ++k) {
            auto& j = m.joints[k];
            // the membrane and drilling freedoms play no part in a flat plate under pressure
            j.restraint[0] = j.restraint[1] = j.restraint[5] = true;
            const bool edge = std::abs(j.pos.x) < 1e-9 || std::abs(j.pos.x - a) < 1e-9 || std::abs(j.pos.y) < 1e-9 ||
                              std::abs(j.pos.y - a) < 1e-9;
            // Edge nodes are held vertically and keep their two bending rotations free, which is
            // what simply supported means. Holding the rotations as well would model a clamped
            // plate, which deflects much less.
            j.restraint[2] = edge;
            if (fea::norm(j.pos - Vec3{a / 2, a / 2, 0}) < 1e-9) centre = k;
        }
        ASSERT_LT(centre, m.joints.size());
        const Solved s = solve_case(m, 0);
        EXPECT_NEAR(sum_fz(s.ef.results), q * a * a, 1e-8 * q * a * a);
        // The load acts downwards and gives a negative UZ, so the sign is turned to compare it
        // with the positive reference.
        const double wc = -fea::joint_displacement(s.sol.dofs, centre, s.u)[2];
        const double error = std::abs(wc - w_ref) / w_ref;
        // 2.1 % off at 1 m (4 × 4 cells), 0.03 % at 0.5 m
        EXPECT_LT(error, last_error) << wc << " m against " << w_ref << " m";
        last_error = error;
    }
    EXPECT_LT(last_error, 0.005);
}

}  // namespace
}  // namespace tavik
