// Section-cut resultants against statics: a cantilever column and a simple beam analysed for
// real, and one wall shell with given resultants.
#include "analysis/sectcut.hpp"

#include "analysis/build.hpp"
#include "project/doc.hpp"
#include "fixtures/project_fixture.hpp"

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
    const CutResult in_zone = section_cut_forces(rigid, fea::upper(set_named(rigid, "D")), 2, 0.2, std::nullopt, labels);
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
    AnalysisOutput o;
    for (const Vec3 q : {Vec3{0, 0, 0}, Vec3{2, 0, 0}, Vec3{2, 0, 3}, Vec3{0, 0, 3}}) {
        fea::FeJoint j;
        j.pos = q;
        o.model.joints.push_back(j);
    }
    fea::FeShell sh;
    sh.joints = {0, 1, 2, 3};
    sh.thickness = 0.2;
    o.model.shells.push_back(sh);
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
