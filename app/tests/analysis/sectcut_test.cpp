// Section-cut resultants against statics: a cantilever column and a simple beam analysed for
// real, and one wall shell with given resultants.
#include "analysis/sectcut.hpp"

#include "analysis/build.hpp"
#include "fixtures/cut_fixture.hpp"
#include "fixtures/project_fixture.hpp"
#include "project/member_queries.hpp"

#include <gtest/gtest.h>

using namespace tavik;
using namespace tavik::fixture;

namespace {

Project concrete_project() {
    Project p;
    p.materials.push_back({"K25", MaterialKind::Concrete, 0, 0, 0, 25000, 0, false});
    p.sections.push_back(rect_section("K 400", 400, 400));
    p.modal.mass_cases.clear();
    return p;
}

AnalysisOutput analysed(const Project& p) {
    auto out = run_analysis(p);
    EXPECT_TRUE(out.ok()) << (out.ok() ? "" : out.error().text);
    return out.ok() ? std::move(*out) : AnalysisOutput{};
}

const fea::ResultSet& set_named(const AnalysisOutput& o, const std::string& name) {
    const fea::ResultSet* s = fea::find_result(o.analysis_results.sets, name);
    EXPECT_NE(s, nullptr) << name;
    return s ? *s : o.analysis_results.sets.at(0);
}

void expect_vec(const Vec3& v, const Vec3& want, double tol) {
    EXPECT_NEAR(v.x, want.x, tol);
    EXPECT_NEAR(v.y, want.y, tol);
    EXPECT_NEAR(v.z, want.z, tol);
}

}  // namespace

// A fixed 3 m column with H = 10 kN along X and 100 kN down at its top. The part above a cut
// at height z carries the loads at (0, 0, 3), so the part below acts on it with
// F = (−10, 0, +100) and, about the cut point, My = −10·(3 − z).
TEST(SectionCut, CantileverColumnGivesTheLoadsAboveTheCut) {
    Project p = concrete_project();
    joint(p, 0, 0, 0, true);
    joint(p, 0, 0, 3);
    frame(p, 0, 1, 0);
    add_case(p, "D", CaseKind::Dead);
    p.cases[0].joint_loads.push_back({1, {10, 0, -100, 0, 0, 0}});
    const AnalysisOutput o = analysed(p);
    const fea::Results& d = fea::upper(set_named(o, "D"));
    const std::vector<std::string> labels = member_labels(p);

    const CutResult mid = section_cut_forces(o, d, 2, 1.5, std::nullopt, labels);
    ASSERT_EQ(mid.members.size(), 1u);
    EXPECT_EQ(mid.members[0].label, labels[0]);
    EXPECT_EQ(mid.shell_count, 0u);
    expect_vec(mid.reference, {0, 0, 1.5}, 1e-5);
    expect_vec(mid.total.force, {-10, 0, 100}, 1e-6);
    expect_vec(mid.total.moment, {0, -15, 0}, 1e-4);

    // at the support level the cut gives the base reaction (taken about the origin here)
    const CutResult base = section_cut_forces(o, d, 2, 0.0, Vec3{0, 0, 0}, labels);
    ASSERT_EQ(base.members.size(), 1u);
    const fea::Six& r = d.reactions[0];
    expect_vec(base.total.force, {r[0], r[1], r[2]}, 1e-6);
    expect_vec(base.total.moment, {r[3], r[4], r[5]}, 1e-4);
    expect_vec(base.total.moment, {0, -30, 0}, 1e-4);

    // a cut inside a 0.6 m rigid zone at the base reads the forces at the zone's edge, here a
    // station (every 0.3 m): My = −10·(3 − 0.6)
    p.frames[0].rigid_i = 0.6;
    const AnalysisOutput rigid = analysed(p);
    const CutResult in_zone =
        section_cut_forces(rigid, fea::upper(set_named(rigid, "D")), 2, 0.2, std::nullopt, labels);
    expect_vec(in_zone.reference, {0, 0, 0.6}, 1e-9);
    expect_vec(in_zone.total.moment, {0, -24, 0}, 1e-4);

    // a cut at the top joint's level or beyond the member meets nothing
    for (const double z : {3.0, 5.0, -1.0}) {
        const CutResult none = section_cut_forces(o, d, 2, z, std::nullopt, labels);
        EXPECT_TRUE(none.members.empty());
        expect_vec(none.reference, {0, 0, 0}, 0.0);
        expect_vec(none.total.force, {0, 0, 0}, 0.0);
    }
}

// A 6 m simple beam under 10 kN/m: at midspan V = 0 and M = wL²/8 = 45 kN·m, sagging, which
// the left half exerts on the right half as My = +45.
TEST(SectionCut, SimpleBeamAtMidspan) {
    Project p = concrete_project();
    joint(p, 0, 0, 0);
    joint(p, 6, 0, 0);
    p.joints[0].restraint = {true, true, true, true, false, false};
    p.joints[1].restraint = {false, true, true, true, false, false};
    frame(p, 0, 1, 0);
    add_case(p, "L", CaseKind::Live);
    p.cases[0].frame_loads.push_back({0, fea::DistributedLoad{fea::LoadDir::Gravity, 0, 0, 10, 10}});
    const AnalysisOutput o = analysed(p);
    const CutResult c = section_cut_forces(o, fea::upper(set_named(o, "L")), 0, 3.0, std::nullopt, {});
    ASSERT_EQ(c.members.size(), 1u);
    EXPECT_EQ(c.members[0].label, "1");  // no labels given: the 1-based member number
    expect_vec(c.total.force, {0, 0, 0}, 1e-4);
    expect_vec(c.total.moment, {0, 45, 0}, 1e-3);
}

// One 2 × 3 m wall shell in the XZ plane carrying Ny = −50 kN/m (vertical compression): a
// horizontal cut passes 2 m × 50 kN/m = 100 kN up into the part above; a horizontal stress Nx
// passes nothing across it.
TEST(SectionCut, WallShellTractions) {
    const AnalysisOutput o = fixture::wall_shell_output();
    fea::Results block;
    block.shell_forces = {{0, -50, 0, 0, 0, 0, 0, 0}};

    const CutResult c = section_cut_forces(o, block, 2, 1.5, std::nullopt, {});
    EXPECT_EQ(c.shell_count, 1u);
    EXPECT_TRUE(c.members.empty());
    expect_vec(c.shells.force, {0, 0, 100}, 1e-9);
    expect_vec(c.total.force, {0, 0, 100}, 1e-9);
    expect_vec(c.reference, {1, 0, 1.5 + 1e-6}, 1e-9);  // the segment's midpoint
    expect_vec(c.total.moment, {0, 0, 0}, 1e-9);

    block.shell_forces = {{-50, 0, 0, 0, 0, 0, 0, 0}};
    expect_vec(section_cut_forces(o, block, 2, 1.5, std::nullopt, {}).total.force, {0, 0, 0}, 1e-9);
    // a corner on the plane counts as below: a cut at the top edge meets nothing
    EXPECT_EQ(section_cut_forces(o, block, 2, 3.0, std::nullopt, {}).shell_count, 0u);
    // no resultants stored for the shell: left out
    block.shell_forces.clear();
    EXPECT_EQ(section_cut_forces(o, block, 2, 1.5, std::nullopt, {}).shell_count, 0u);
}

namespace {

// A cantilever wall of shells in the XZ plane, 4 m long, 6 m tall, 0.25 m thick, fixed along its
// foot, meshed nx × nz; each row's interior joints shifted along X by ±skew, symmetrically
// about the middle (trapezoids), and H along X and V down shared equally by the nx + 1 joints
// of its top.
AnalysisOutput cantilever_wall(std::size_t nx, std::size_t nz, double skew, double h, double v) {
    AnalysisOutput o;
    fea::FeModel& m = o.model;
    fea::Material mat;
    mat.name = "K25";
    mat.e = 23.5e6;
    mat.nu = 0.2;
    m.materials.push_back(mat);
    std::vector<std::vector<std::size_t>> id(nz + 1);
    for (std::size_t r = 0; r <= nz; ++r)
        for (std::size_t c = 0; c <= nx; ++c) {
            fea::FeJoint j;
            j.name = std::to_string(m.joints.size() + 1);
            // towards the middle on even rows, away from it on odd ones: symmetric about x = 2
            const double side = 2 * c < nx ? 1.0 : 2 * c > nx ? -1.0 : 0.0;
            const double shift = c > 0 && c < nx ? side * (r % 2 == 0 ? skew : -skew) : 0.0;
            j.pos = {4.0 * double(c) / double(nx) + shift, 0.0, 6.0 * double(r) / double(nz)};
            if (r == 0) j.restraint = {true, true, true, true, true, true};
            m.joints.push_back(j);
            id[r].push_back(m.joints.size() - 1);
        }
    for (std::size_t r = 0; r < nz; ++r)
        for (std::size_t c = 0; c < nx; ++c) {
            fea::FeShell sh;
            sh.joints = {id[r][c], id[r][c + 1], id[r + 1][c + 1], id[r + 1][c]};
            sh.thickness = 0.25;
            m.shells.push_back(sh);
        }
    m.cases.push_back(fea::FeCase{});
    m.cases[0].name = "H";
    for (const std::size_t j : id[nz])
        m.cases[0].joint_loads.push_back({{h / double(nx + 1), 0, -v / double(nx + 1), 0, 0, 0}, j});
    auto r = fea::analyze(m);
    EXPECT_TRUE(r.ok());
    if (r.ok()) o.analysis_results = std::move(*r);
    return o;
}

}  // namespace

// The cantilever wall above, H = 120 kN, V = 600 kN: the part above a cut at z carries the
// loads at its top, so the part below acts on it with Fx = −120, Fz = +600 and, about the cut's
// reference (the middle of the wall's length by symmetry, x = 2, where V has no lever arm),
// My = −120·(6 − z). The shells pass it through their nodal forces, exactly, on a row of joints
// (z = 3), through the middle of a row of elements (2.5), off it (2.8) and through trapezoids.
// Their centre resultants along the cut segments would not: they leave out the drilling
// stiffness's share of the shear and, off the centre line, the variation of the stresses
// across the element.
TEST(SectionCut, CantileverWallOfShellsPassesTheLoadsAbove) {
    const double h = 120.0, v = 600.0;
    struct Mesh {
        const char* name;
        std::size_t nx, nz;
        double skew;
    };
    for (const Mesh mesh :
         {Mesh{"4 x 6 squares", 4, 6, 0.0}, Mesh{"8 x 12 squares", 8, 12, 0.0}, Mesh{"4 x 6 trapezoids", 4, 6, 0.2}}) {
        SCOPED_TRACE(mesh.name);
        const AnalysisOutput o = cantilever_wall(mesh.nx, mesh.nz, mesh.skew, h, v);
        ASSERT_FALSE(o.analysis_results.sets.empty());
        const fea::Results& block = fea::upper(o.analysis_results.sets[0]);
        for (const double z : {3.0, 2.5, 2.8}) {
            SCOPED_TRACE(z);
            const CutResult c = section_cut_forces(o, block, 2, z, std::nullopt, {});
            EXPECT_EQ(c.shell_count, mesh.nx);
            EXPECT_TRUE(c.members.empty());
            EXPECT_NEAR(c.reference.x, 2.0, 1e-9);
            expect_vec(c.total.force, {-h, 0, v}, 1e-6 * v);
            expect_vec(c.total.moment, {0, -h * (6.0 - z), 0}, 1e-5 * h * 6.0);
        }
    }
}

// A wall 4 m long and two storeys of 3 m tall between two 400 × 400 columns, meshed at 1 m, with
// a beam on each floor and 50 kN along X at each end of each floor (200 kN in all). The columns
// are split at the wall's mesh nodes, where the wall passes them force at once: every cut through
// the first storey, on a row of mesh nodes (1.0, 2.0) or between (0.5, 1.5, 2.7), carries the
// 200 kN above it, Fx = −200, and one through the second storey the 100 kN of the roof; the
// columns' and the wall's parts add up to it wherever the plane meets the mesh.
TEST(SectionCut, StoreyCutsThroughAWallAndItsColumnsCarryTheStoreyShear) {
    Project p = concrete_project();
    SlabType wall;
    wall.name = "Dinding 200";
    wall.thickness_mm = 200;
    wall.kind = AreaKind::Wall;
    wall.material = 0;
    p.slab_types.push_back(wall);
    p.design.mesh_size = 1.0;
    std::vector<std::size_t> left, right;
    for (const double z : {0.0, 3.0, 6.0}) {
        left.push_back(joint(p, 0, 0, z, z == 0.0));
        right.push_back(joint(p, 4, 0, z, z == 0.0));
    }
    for (std::size_t k = 0; k < 2; ++k) {
        frame(p, left[k], left[k + 1]);
        frame(p, right[k], right[k + 1]);
        frame(p, left[k + 1], right[k + 1]);
        PArea a;
        a.joints = {left[k], right[k], right[k + 1], left[k + 1]};
        a.slab = 0;
        a.kind = AreaKind::Wall;
        a.shell = true;
        p.areas.push_back(a);
    }
    add_case(p, "E", CaseKind::Wind);
    for (const std::size_t j : {left[1], right[1], left[2], right[2]})
        p.cases[0].joint_loads.push_back({j, {50, 0, 0, 0, 0, 0}});
    const AnalysisOutput o = analysed(p);
    ASSERT_FALSE(o.member_joins.empty());  // the columns are split at the mesh nodes
    const fea::Results& e = fea::upper(set_named(o, "E"));
    for (const double z : {0.5, 1.0, 1.5, 2.0, 2.7, 4.0, 4.5}) {
        SCOPED_TRACE(z);
        const CutResult c = section_cut_forces(o, e, 2, z, std::nullopt, {});
        EXPECT_EQ(c.members.size(), 2u);
        EXPECT_GT(c.shell_count, 0u);
        const double want = z < 3.0 ? -200.0 : -100.0;
        EXPECT_NEAR(c.total.force.x, want, 1e-6 * 200);
        EXPECT_NEAR(c.frames.force.x + c.shells.force.x, want, 1e-6 * 200);
        EXPECT_NEAR(c.total.force.z, 0.0, 1e-6 * 200);
    }
}

TEST(SectionCut, DefaultPlaneIsHalfwayUpTheFirstStorey) {
    Project p;
    EXPECT_EQ(default_section_cut(p).coordinate, 0.0);
    joint(p, 0, 0, 0);
    EXPECT_EQ(default_section_cut(p).coordinate, 0.0);  // one level only
    joint(p, 0, 0, 7.0);
    joint(p, 0, 0, 3.5);
    joint(p, 1, 0, 3.50005);  // the same level within 1e-4 m
    const SectionCut c = default_section_cut(p);
    EXPECT_EQ(c.axis, 2u);
    EXPECT_DOUBLE_EQ(c.coordinate, 1.75);
    EXPECT_FALSE(c.breakdown);
}

TEST(SectionCut, QuickPlanesAndRecentring) {
    Project p = concrete_project();
    for (const double x : {0.0, 6.0, 12.0}) {
        const std::size_t b = joint(p, x, 0, 0, true), t = joint(p, x, 0, 4);
        frame(p, b, t, 0);
    }
    const auto x = quick_cut_planes(p, 0);
    ASSERT_EQ(x.size(), 2u);
    EXPECT_EQ(x[0], std::make_pair(std::size_t(1), 3.0));
    EXPECT_EQ(x[1], std::make_pair(std::size_t(2), 9.0));
    const auto z = quick_cut_planes(p, 2);
    ASSERT_EQ(z.size(), 1u);
    EXPECT_DOUBLE_EQ(z[0].second, 2.0);
    EXPECT_DOUBLE_EQ(centred_cut_coordinate(p, 0), 6.0);
    EXPECT_DOUBLE_EQ(centred_cut_coordinate(p, 2), 2.0);

    Project flat = concrete_project();
    joint(flat, 0, 0, 0);
    joint(flat, 5, 2, 0);
    EXPECT_TRUE(quick_cut_planes(flat, 2).empty());  // one level: no storey planes
    EXPECT_DOUBLE_EQ(centred_cut_coordinate(flat, 1), 1.0);
    EXPECT_DOUBLE_EQ(centred_cut_coordinate(Project{}, 1), 0.0);
}

// A two-storey, one-bay frame (columns at x = 0 and 6 m, levels 3.5 and 7 m) with 20 kN at
// level 1 and 30 kN at level 2 along X: the storey shear below a cut is the sum of the forces
// above it, acting on the upper part against them (Fx = −ΣF).
TEST(SectionCut, StoreyCutsCarryTheStoreyShear) {
    Project p = concrete_project();
    std::vector<std::size_t> left, right;
    for (const double z : {0.0, 3.5, 7.0}) {
        left.push_back(joint(p, 0, 0, z, z == 0.0));
        right.push_back(joint(p, 6, 0, z, z == 0.0));
    }
    for (std::size_t k = 0; k < 2; ++k) {
        frame(p, left[k], left[k + 1]);
        frame(p, right[k], right[k + 1]);
        frame(p, left[k + 1], right[k + 1]);
    }
    add_case(p, "W", CaseKind::Wind);
    p.cases[0].joint_loads.push_back({left[1], {20, 0, 0, 0, 0, 0}});
    p.cases[0].joint_loads.push_back({left[2], {30, 0, 0, 0, 0, 0}});
    const AnalysisOutput o = analysed(p);
    const fea::Results& w = fea::upper(set_named(o, "W"));
    const std::vector<std::string> labels = member_labels(p);

    struct Case {
        double z;
        std::size_t members;
        double fx;
    };
    // the cut at 3.5 m lies on the level: the columns above it, not those below
    for (const Case c : {Case{1.75, 2, -50}, Case{3.5, 2, -30}, Case{5.25, 2, -30}, Case{7.0, 0, 0}}) {
        SCOPED_TRACE(c.z);
        const CutResult r = section_cut_forces(o, w, 2, c.z, std::nullopt, labels);
        ASSERT_EQ(r.members.size(), c.members);
        EXPECT_NEAR(r.total.force.x, c.fx, 1e-6);
        EXPECT_NEAR(r.total.force.z, 0.0, 1e-6);  // the overturning pair cancels in the sum
    }
    const CutResult at_level = section_cut_forces(o, w, 2, 3.5, std::nullopt, labels);
    EXPECT_EQ(at_level.members[0].label, labels[3]);  // the first column of storey 2
    EXPECT_NEAR(at_level.reference.z, 3.5 + 1e-6, 1e-9);

    // the moment about the cut's reference: the loads above at their heights. About z = 1.75:
    // My = −(20·(3.5 − 1.75) + 30·(7 − 1.75)) = −192.5
    const CutResult low = section_cut_forces(o, w, 2, 1.75, std::nullopt, labels);
    EXPECT_NEAR(low.total.moment.y, -192.5, 1e-3);
}

// The support-level cut equals the case's reaction resultant in its equilibrium record, and a
// column whose end i is its lower end passes Fz = −N, N its axial force at the cut.
TEST(SectionCut, BaseCutMatchesTheEquilibriumRecord) {
    Project p = concrete_project();
    joint(p, 0, 0, 0, true);
    joint(p, 0, 0, 3);
    frame(p, 0, 1, 0);
    add_case(p, "D", CaseKind::Dead);
    p.cases[0].joint_loads.push_back({1, {10, 0, -100, 0, 0, 0}});
    const AnalysisOutput o = analysed(p);
    const fea::Results& d = fea::upper(set_named(o, "D"));
    ASSERT_FALSE(o.analysis_results.equilibrium.empty());
    const fea::Six& rec = o.analysis_results.equilibrium[0].reaction_totals;
    const CutResult base = section_cut_forces(o, d, 2, 0.0, Vec3{0, 0, 0}, {});
    expect_vec(base.total.force, {rec[0], rec[1], rec[2]}, 1e-6);
    expect_vec(base.total.moment, {rec[3], rec[4], rec[5]}, 1e-4);
    // unshifted, about the cut point itself, the moment is the base moment
    expect_vec(section_cut_forces(o, d, 2, 0.0, std::nullopt, {}).total.moment, {0, -30, 0}, 1e-4);

    const double n = d.member_forces[0][5][0];  // station 5 of 11 lies at 1.5 m
    EXPECT_NEAR(o.analysis_results.stations[0][5], 1.5, 1e-9);
    EXPECT_NEAR(section_cut_forces(o, d, 2, 1.5, std::nullopt, {}).total.force.z, -n, 1e-9);
    EXPECT_NEAR(n, -100.0, 1e-6);
}

namespace {

PCombo combo(const std::string& name, ComboType kind, std::vector<ComboTermFactor> terms) {
    PCombo c;
    c.name = name;
    c.kind = kind;
    c.terms = std::move(terms);
    c.manual = true;
    return c;
}

// A one-bay frame of two 3 m storeys, 6 m wide in the XZ plane, loaded at its joints only:
// D 100 kN down at each first-floor joint and 80 kN at each roof joint, L 60 and 40 kN, and E
// 20 kN along +X at the first floor and 30 kN at the roof, both on the left column line.
Project two_storey_frame() {
    Project p = concrete_project();
    const std::size_t b0 = joint(p, 0, 0, 0, true), b1 = joint(p, 6, 0, 0, true);
    const std::size_t f0 = joint(p, 0, 0, 3), f1 = joint(p, 6, 0, 3);
    const std::size_t r0 = joint(p, 0, 0, 6), r1 = joint(p, 6, 0, 6);
    for (const auto& [i, j] : {std::pair{b0, f0}, {b1, f1}, {f0, r0}, {f1, r1}, {f0, f1}, {r0, r1}}) frame(p, i, j);
    add_case(p, "D", CaseKind::Dead);
    add_case(p, "L", CaseKind::Live);
    add_case(p, "E", CaseKind::Wind);
    p.cases[0].joint_loads = {{f0, {0, 0, -100, 0, 0, 0}},
                              {f1, {0, 0, -100, 0, 0, 0}},
                              {r0, {0, 0, -80, 0, 0, 0}},
                              {r1, {0, 0, -80, 0, 0, 0}}};
    p.cases[1].joint_loads = {
        {f0, {0, 0, -60, 0, 0, 0}}, {f1, {0, 0, -60, 0, 0, 0}}, {r0, {0, 0, -40, 0, 0, 0}}, {r1, {0, 0, -40, 0, 0, 0}}};
    p.cases[2].joint_loads = {{f0, {20, 0, 0, 0, 0, 0}}, {r0, {30, 0, 0, 0, 0, 0}}};
    using combo_term::Case;
    p.combos = {combo("C1", ComboType::Linear, {{Case{"D"}, 1.4}}),
                combo("C2", ComboType::Linear, {{Case{"D"}, 1.2}, {Case{"L"}, 1.6}}),
                combo("C3", ComboType::Linear, {{Case{"D"}, 1.2}, {Case{"L"}, 1.0}, {Case{"E"}, 1.0}}),
                combo("C4", ComboType::Linear, {{Case{"D"}, 0.9}, {Case{"E"}, -1.0}}),
                combo("ENV", ComboType::Envelope,
                      {{combo_term::Combo{"C1"}, 1.0},
                       {combo_term::Combo{"C2"}, 1.0},
                       {combo_term::Combo{"C3"}, 1.0},
                       {combo_term::Combo{"C4"}, 1.0}})};
    return p;
}

}  // namespace

// The cut acts on the part above it with minus the loads above. Between the storeys (z = 4.5)
// only the roof loads are above: D 160 kN, L 80 kN down, E 30 kN along +X at 1.5 m above the
// cut; about the cut's reference point (3, 0, 4.5) the vertical loads cancel and E gives
// My = −30·1.5 = −45. Below the first floor (z = 1.5) every load is above: D 360, L 200, E 50.
//   C1 = 1.4D:            Fz 224 | 504
//   C2 = 1.2D + 1.6L:     Fz 192 + 128 = 320 | 432 + 320 = 752
//   C3 = 1.2D + L + E:    Fz 192 + 80 = 272, Fx −30, My −45 | 432 + 200 = 632, Fx −50
//   C4 = 0.9D − E:        Fz 144, Fx +30, My +45 | 324, Fx +50
// The envelope's total is the extreme over these, never a sum of the members' own extremes.
TEST(SectionCut, EnvelopeTotalIsTheExtremeOverItsCombinations) {
    const Project p = two_storey_frame();
    const AnalysisOutput o = analysed(p);
    const std::vector<std::string> labels = member_labels(p);
    struct Row {
        const char* set;
        double z;
        Vec3 force, moment;
    };
    const Row rows[] = {
        {"C1", 4.5, {0, 0, 224}, {0, 0, 0}},
        {"C2", 4.5, {0, 0, 320}, {0, 0, 0}},
        {"C3", 4.5, {-30, 0, 272}, {0, -45, 0}},
        {"C4", 4.5, {30, 0, 144}, {0, 45, 0}},
        {"C1", 1.5, {0, 0, 504}, {}},
        {"C2", 1.5, {0, 0, 752}, {}},
        {"C3", 1.5, {-50, 0, 632}, {}},
        {"C4", 1.5, {50, 0, 324}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.set) + " at z = " + std::to_string(r.z));
        const CutRange c = section_cut_range(o, set_named(o, r.set), 2, r.z, labels);
        expect_vec(c.max.total.force, r.force, 1e-6);
        expect_vec(c.min.total.force, r.force, 1e-6);
        if (r.z > 3) expect_vec(c.max.total.moment, r.moment, 1e-4);
    }

    double largest_base = 0.0;
    for (const char* name : {"C1", "C2", "C3", "C4"}) {
        double fz = 0.0;
        for (const fea::Six& reaction : fea::upper(set_named(o, name)).reactions) fz += reaction[2];
        largest_base = std::max(largest_base, fz);
    }
    EXPECT_NEAR(largest_base, 752, 1e-6);

    const fea::ResultSet& env = set_named(o, "ENV");
    ASSERT_NE(env.kind, fea::ResultKind::Signed);
    for (const double z : {1.5, 4.5}) {
        SCOPED_TRACE("envelope at z = " + std::to_string(z));
        const CutRange c = section_cut_range(o, env, 2, z, labels);
        expect_vec(c.max.total.force, z < 3 ? Vec3{50, 0, 752} : Vec3{30, 0, 320}, 1e-6);
        expect_vec(c.min.total.force, z < 3 ? Vec3{-50, 0, 324} : Vec3{-30, 0, 144}, 1e-6);
        EXPECT_LE(c.max.total.force.z, largest_base + 1e-6);
        if (z > 3) {
            EXPECT_NEAR(c.max.total.moment.y, 45, 1e-4);
            EXPECT_NEAR(c.min.total.moment.y, -45, 1e-4);
        }
        // every row, the members' own extremes included, in order
        ASSERT_EQ(c.max.members.size(), 2u);
        ASSERT_EQ(c.min.members.size(), 2u);
        const auto in_order = [](const CutRow& hi, const CutRow& lo) {
            EXPECT_GE(hi.force.x, lo.force.x);
            EXPECT_GE(hi.force.y, lo.force.y);
            EXPECT_GE(hi.force.z, lo.force.z);
            EXPECT_GE(hi.moment.x, lo.moment.x);
            EXPECT_GE(hi.moment.y, lo.moment.y);
            EXPECT_GE(hi.moment.z, lo.moment.z);
        };
        in_order(c.max.total, c.min.total);
        in_order(c.max.frames, c.min.frames);
        for (std::size_t m = 0; m < 2; ++m) in_order(c.max.members[m], c.min.members[m]);
        // both columns stay in compression under every combination
        EXPECT_GT(c.min.members[0].force.z, 0.0);
        EXPECT_GT(c.min.members[1].force.z, 0.0);
    }
}
