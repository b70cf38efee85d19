/*
 * Checks with GoogleTest how a structural project is created, stored for undo, edited, measured
 * and summed into loads. The model is built from lists that refer to one another by position, so
 * most editing tests check the renumbering after a removal, split or merge as well as the
 * geometry. Small fixtures build a project from the default library, and member_between reuses
 * joints, so indices follow the order of the calls and later lines rely on them. indices_valid
 * states the referential rules. Towards the end, seeded random models run through the library
 * edits and through plain scans written here, and the two results must agree exactly.
 */
#include "math.hpp"
#include "project/combo_terms.hpp"
#include "project/divide.hpp"
#include "project/edits.hpp"
#include "project/end_offsets.hpp"
#include "project/generators.hpp"
#include "project/level_loads.hpp"
#include "project/levels.hpp"
#include "project/library.hpp"
#include "project/member_queries.hpp"
#include "project/undo.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

#include <optional>
#include <string>
#include <vector>

using namespace tavik;

// ---------------------------------------------------------------- new project

TEST(NewProject, HoldsTheDefaultLibraryAndNothingElse) {
    const Project p = new_project();
    EXPECT_EQ(p.version, 3u);
    EXPECT_EQ(p.info.name, "Proyek baru");
    EXPECT_EQ(p.info.paper, 0);
    // The three list sizes are what the DefaultLibrary tests add up from. The fixtures further
    // down also address sections by position, so a reordered or longer library shows up here
    // first.
    EXPECT_EQ(p.materials.size(), 3u);
    EXPECT_EQ(p.sections.size(), 17u);
    EXPECT_EQ(p.slab_types.size(), 3u);
    EXPECT_EQ(p.cases.size(), 3u);
    EXPECT_TRUE(p.joints.empty());
    EXPECT_TRUE(p.frames.empty());
    EXPECT_TRUE(p.areas.empty());
    EXPECT_TRUE(p.foundations.empty());
    EXPECT_TRUE(p.combos.empty());
    EXPECT_TRUE(p.groups.empty());
    EXPECT_FALSE(p.roof.has_value());
    EXPECT_FALSE(p.seismic.enabled);
    EXPECT_FALSE(p.wind.enabled);
    // Both name tables are arrays with one list per direction. Other tests here use entry 0 for X
    // lines and entry 2 for levels; a new project must leave them all without names so that labels
    // are generated.
    for (const auto& l : p.grid_names) EXPECT_TRUE(l.empty());
    for (const auto& l : p.name_at) EXPECT_TRUE(l.empty());
    EXPECT_EQ(p.units, Units::SI);
}

TEST(NewProject, SettingsHaveTheirStartValues) {
    // The start values are compared with EXPECT_EQ even though they are floating point. They are
    // plain constants that go through no arithmetic, so a tolerance would only hide a changed
    // default.
    const Project p = new_project();
    const SeismicInput& s = p.seismic.input;
    EXPECT_EQ(p.seismic.system, "SRPMK beton (R=8)");
    EXPECT_EQ(s.ss, 0.6);
    EXPECT_EQ(s.s1, 0.3);
    EXPECT_EQ(s.site, SiteClass::SD);
    EXPECT_EQ(s.tl, 20.0);
    EXPECT_EQ(s.risk, RiskCategory::II);
    EXPECT_EQ(s.r, 8.0);
    EXPECT_EQ(s.omega0, 3.0);
    EXPECT_EQ(s.cd, 5.5);
    EXPECT_EQ(s.ct, 0.0466);
    EXPECT_EQ(s.x, 0.9);
    EXPECT_EQ(s.rho, 1.3);
    EXPECT_TRUE(p.seismic.accidental);
    EXPECT_FALSE(p.seismic.response_spectrum);

    EXPECT_EQ(p.wind.v, 30.0);
    EXPECT_EQ(p.wind.exposure, Exposure::C);
    EXPECT_EQ(p.wind.kd, 0.85);
    EXPECT_EQ(p.wind.g, 0.85);
    EXPECT_EQ(p.wind.cf_open, 1.8);
    EXPECT_TRUE(p.wind.enclosed);
    EXPECT_TRUE(p.wind.auto_);

    EXPECT_EQ(p.modal.modes, 12u);
    // ASSERT rather than EXPECT, because the next lines read entry 2 and a shorter list would be
    // indexed past its end.
    ASSERT_EQ(p.modal.mass_cases.size(), 3u);
    EXPECT_EQ(p.modal.mass_cases[2].name, "LIVE");
    EXPECT_EQ(p.modal.mass_cases[2].factor, 0.3);

    EXPECT_EQ(p.design.fy_main, 420.0);
    EXPECT_EQ(p.design.rebar_main, "BjTS 420B");
    EXPECT_EQ(p.design.rebar_stirrup, "BjTS 280");
    EXPECT_EQ(p.design.cover_slab, 20.0);
    EXPECT_EQ(p.design.ductility, 2);
    EXPECT_EQ(p.design.crack_beam, 0.35);
    EXPECT_EQ(p.design.crack_column, 0.7);
    EXPECT_EQ(p.design.qa_default, 150.0);
    EXPECT_EQ(p.design.pile_d, 400.0);
    EXPECT_EQ(p.design.pile_len, 12.0);

    EXPECT_TRUE(p.combo_settings.orthogonal_30);
    EXPECT_TRUE(p.combo_settings.overstrength);
}

TEST(NewProject, MaterialsFollowTheConcreteModulus) {
    const Project p = new_project();
    // Ec = 4700·√fc' MPa: fc' 25 gives 23 500 MPa, fc' 30 gives 25 742.96 MPa.
    EXPECT_EQ(p.materials[0].name, "BJ41 (Steel)");
    // Strengths and moduli are stored in kN/m², a thousand times the MPa figure: fu 410 MPa is
    // kept as 410000, and the modulus of 23 500 MPa as 23500000.
    EXPECT_EQ(p.materials[0].kind, MaterialKind::Steel);
    EXPECT_EQ(p.materials[0].fu, 410000.0);
    EXPECT_EQ(p.materials[1].e, 23500000.0);
    EXPECT_EQ(p.materials[2].e, 25742960.202742808);
    // Ties the literal above to the formula: 4700 · 5.477226 · 1000 is about 25742960.2. The
    // tolerance only absorbs rounding in the order of the multiplications.
    EXPECT_NEAR(p.materials[2].e, 4700.0 * std::sqrt(30.0) * 1000.0, 1e-6);
    // A library material must not count as manual.
    for (const auto& m : p.materials) EXPECT_FALSE(m.manual);
}

TEST(NewProject, SectionsSlabsAndCasesInTableOrder) {
    const Project p = new_project();
    // A row names a position in the section list and what must stand there. The position matters
    // as much as the name, because members store the section as an index.
    struct Row {
        std::size_t pos;
        const char* name;
        std::size_t material;
        Role role;
    };
    // The rows sample the 17 entries where the kind changes and at the end: steel profiles from 0,
    // the bracing angle at 6, columns from 8 to 12 and beams from 13 to 16. Steel sections point
    // to material 0 and concrete ones to material 1.
    const Row rows[] = {{0, "WF 300×150×6.5×9", 0, Role::Auto}, {6, "L 70×70×7", 0, Role::Bracing},
                        {7, "Box 100×100×4", 0, Role::Auto},    {8, "K 400×400", 1, Role::Column},
                        {12, "K 600×600", 1, Role::Column},     {13, "B 300×500", 1, Role::Beam},
                        {16, "B 200×300", 1, Role::Beam}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const FrameSection& s = p.sections[r.pos];
        EXPECT_EQ(s.name, r.name);
        EXPECT_EQ(s.material, r.material);
        EXPECT_EQ(s.role, r.role);
        // The reinforcement defaults are the same for steel and concrete sections, so they can be
        // checked in the loop without looking at the material.
        EXPECT_EQ(s.rebar.s_stirrup, 150.0);
        EXPECT_EQ(s.rebar.beam_bars, (std::array<std::uint32_t, 4>{4, 2, 2, 3}));
        EXPECT_EQ(s.rebar.col_bars, 12u);
    }
    // get_if returns null when the variant holds another shape. The ASSERT_NE that follows stops
    // the test before the pointer is used.
    const auto* ip = std::get_if<shape::IShape>(&p.sections[0].shape);
    ASSERT_NE(ip, nullptr);
    EXPECT_EQ(ip->tw, 6.5);
    const auto* rc = std::get_if<shape::Rect>(&p.sections[13].shape);
    ASSERT_NE(rc, nullptr);
    EXPECT_EQ(rc->b, 300.0);
    EXPECT_EQ(rc->h, 500.0);

    EXPECT_EQ(p.slab_types[0].name, "Pelat 120");
    EXPECT_EQ(p.slab_types[1].name, "Deck 0.75 + 100");
    EXPECT_EQ(p.slab_types[1].kind, AreaKind::Deck);
    EXPECT_EQ(p.slab_types[2].name, "Atap (beban saja)");
    // The load-only roof type has no thickness and sits on material 0, so its own weight comes out
    // as nothing while it can still carry area loads.
    EXPECT_EQ(p.slab_types[2].thickness_mm, 0.0);
    EXPECT_EQ(p.slab_types[2].material, 0u);

    EXPECT_EQ(p.cases[0].name, "DEAD");
    EXPECT_EQ(p.cases[0].self_weight, 1.0);
    EXPECT_EQ(p.cases[1].name, "SDL");
    EXPECT_EQ(p.cases[1].kind, CaseKind::SuperDead);
    EXPECT_EQ(p.cases[2].kind, CaseKind::Live);
    EXPECT_EQ(p.cases[2].self_weight, 0.0);
}

// ---------------------------------------------------------------- default library

TEST(DefaultLibrary, SecondCallAddsNothing) {
    // The project already holds the library, so the call meets its own entries by name. Unchanged
    // sizes show that the function can be run again on a loaded project without doubling anything.
    Project p = new_project();
    default_library(p);
    EXPECT_EQ(p.materials.size(), 3u);
    EXPECT_EQ(p.sections.size(), 17u);
    EXPECT_EQ(p.slab_types.size(), 3u);
    EXPECT_EQ(p.cases.size(), 3u);
}

TEST(DefaultLibrary, KeepsAnExistingSectionOfTheSameName) {
    // Starts from a project with materials but no library sections, so the one section below is
    // the only name clash. It differs from the library entry in material, size and role, which
    // makes an overwrite visible.
    Project p;
    p.materials = new_project().materials;
    p.sections.push_back(FrameSection{"K 400×400", 2, shape::Rect{350, 700}, Role::Beam, Rebar{}});
    default_library(p);
    // One section was there and 16 of the 17 library entries are added after it. The existing one
    // keeps position 0, so members that refer to it by index still find it.
    ASSERT_EQ(p.sections.size(), 17u);
    EXPECT_EQ(p.sections[0].material, 2u);
    EXPECT_EQ(std::get<shape::Rect>(p.sections[0].shape).h, 700.0);
    EXPECT_EQ(p.sections[0].role, Role::Beam);
    // The name differs only in case or separator: a new section is added.
    Project q;
    // Neither the lower-case k nor the plain x matches the library name, so all 17 entries are
    // added to this one and the total is 18.
    q.sections.push_back(FrameSection{"k 400x400", 0, shape::Rect{}, Role::Auto, Rebar{}});
    default_library(q);
    EXPECT_EQ(q.sections.size(), 18u);
}

TEST(DefaultLibrary, UsesPositionsOfAnExistingMaterialList) {
    // None of these four names occurs in the default library. The list is long enough for the
    // positions the library sections use, so no material is added and the sections simply adopt
    // what stands at those positions.
    Project p;
    p.materials = {fea::Material{"S1", MaterialKind::Steel, 2e8, 0.3, 77, 240000, 370000, false},
                   fea::Material{"C1", MaterialKind::Concrete, 2e7, 0.2, 24, 20000, 0, false},
                   fea::Material{"C2", MaterialKind::Concrete, 2e7, 0.2, 24, 20000, 0, false},
                   fea::Material{"C3", MaterialKind::Concrete, 2e7, 0.2, 24, 20000, 0, false}};
    default_library(p);
    EXPECT_EQ(p.materials.size(), 4u);
    EXPECT_EQ(p.sections.size(), 17u);
    // Steel sections take position 0 and concrete sections position 1, whatever the materials
    // there are called. The first and the last library section stand for the two groups.
    EXPECT_EQ(p.sections[0].material, 0u);
    EXPECT_EQ(p.sections[16].material, 1u);
}

TEST(DefaultLibrary, ExistingCasesAreNeverCompleted) {
    Project p;
    // A single case of the user's own is enough to keep DEAD, SDL and LIVE out. Adding a second
    // dead case beside it would count self weight twice.
    p.cases.push_back(PCase{"Beban mati", CaseKind::Dead, 1.0, {}, {}, {}, false});
    default_library(p);
    ASSERT_EQ(p.cases.size(), 1u);
    EXPECT_EQ(p.cases[0].name, "Beban mati");
}

TEST(DefaultLibrary, ShortMaterialListGetsTheMissingDefaultsFirst) {
    // With one material the concrete sections would name position 1, which does not exist.
    Project p;
    // The material kind is deliberately neither steel nor concrete: the list is topped up by
    // length, not by looking for a suitable kind.
    p.materials.push_back(fea::Material{"Mine", MaterialKind::Other, 1e7, 0.2, 20, 0, 0, true});
    default_library(p);
    // Position 0 is taken, so the default steel is skipped and the defaults for positions 1 and 2
    // follow. The steel sections then refer to "Mine", and the two loops below confirm that no
    // reference points past the list.
    ASSERT_EQ(p.materials.size(), 3u);
    EXPECT_EQ(p.materials[0].name, "Mine");
    EXPECT_EQ(p.materials[1].name, "fc' 25 (Concrete)");
    EXPECT_EQ(p.materials[2].name, "fc' 30 (Concrete)");
    for (const auto& s : p.sections) EXPECT_LT(s.material, p.materials.size());
    for (const auto& s : p.slab_types) EXPECT_LT(s.material, p.materials.size());
    // Nothing left to add: a short list stays as it is.
    Project q = new_project();
    q.materials.resize(1);
    default_library(q);
    EXPECT_EQ(q.materials.size(), 1u);
}

// ---------------------------------------------------------------- copies and undo

TEST(Undo, KeepsAtMostSixtyCopies) {
    // The three counts lie at the limit, one past it and well past it, so both an off-by-one and a
    // limit applied only once would fail.
    for (int n : {60, 61, 75}) {
        SCOPED_TRACE(n);
        UndoStacks s;
        Project project;
        // The copy is taken before the edit, so checkpoint k holds the name written by edit k − 1
        // and the very first holds an empty name.
        for (int k = 0; k < n; ++k) {
            push_checkpoint(s, project);
            project.info.name = "edit " + std::to_string(k);
        }
        // For n = 75 the first 15 copies are dropped. The oldest one left then reads "edit 14",
        // which is 75 − 61, and the newest "edit 73", the state just before the last edit.
        ASSERT_EQ(s.undo_stack.size(), std::min(n, 60));
        // The oldest copy kept is the project before edit n − 60 (the first is "").
        const std::string oldest = n <= 60 ? "" : "edit " + std::to_string(n - 61);
        EXPECT_EQ(s.undo_stack.front().info.name, oldest);
        EXPECT_EQ(s.undo_stack.back().info.name, "edit " + std::to_string(n - 2));
    }
}

TEST(Undo, UndoAndRedoSwapWholeCopies) {
    // Follows the two stacks through a short history. After two checkpoints the undo stack holds a
    // and b while c is the live project; an undo puts the live project on the redo stack and takes
    // the newest copy back.
    UndoStacks s;
    Project project;
    project.info.name = "a";
    push_checkpoint(s, project);
    project.info.name = "b";
    push_checkpoint(s, project);
    project.info.name = "c";
    ASSERT_TRUE(undo(s, project));
    EXPECT_EQ(project.info.name, "b");
    ASSERT_TRUE(undo(s, project));
    EXPECT_EQ(project.info.name, "a");
    // With the undo stack empty the call reports false. The project must stay at "a", which the
    // redo below relies on.
    EXPECT_FALSE(undo(s, project));
    ASSERT_TRUE(redo(s, project));
    EXPECT_EQ(project.info.name, "b");
    // Two undos put c and then b on the redo stack. The redo took b back, so c is the one copy
    // left.
    EXPECT_EQ(s.redo_stack.size(), 1u);
    // A new edit clears redo.
    push_checkpoint(s, project);
    // The checkpoint above has already dropped c. Without that, the redo two lines below could
    // replace the new state d by a project that never contained it.
    project.info.name = "d";
    EXPECT_TRUE(s.redo_stack.empty());
    EXPECT_FALSE(redo(s, project));
    EXPECT_EQ(project.info.name, "d");
}

TEST(Undo, StoredCopyIsIndependentOfLaterEdits) {
    // Guards against copies that share storage with the live project. The checkpoint is followed
    // by changes made in place, since assigning whole new objects would not reveal sharing.
    UndoStacks s;
    Project project = new_project();
    project.joints.push_back(PJoint{});
    project.groups.push_back(Group{"g", false, {0}, {}, {}});
    push_checkpoint(s, project);
    // The four edits reach different depths: one character of a string, a vector inside a case, a
    // set inside a group and a plain coordinate.
    project.sections[0].name[0] = 'X';
    project.cases[0].joint_loads.push_back(JointLoad{0, {1, 2, 3, 4, 5, 6}});
    project.groups[0].joints.insert(5);
    project.joints[0].pos.x = 9;
    const Project& copy = s.undo_stack.back();
    EXPECT_EQ(copy.sections[0].name, "WF 300×150×6.5×9");
    EXPECT_TRUE(copy.cases[0].joint_loads.empty());
    EXPECT_EQ(copy.groups[0].joints, (IndexSet{0}));
    EXPECT_EQ(copy.joints[0].pos.x, 0.0);
}

// ================================================================ model editing fixtures

namespace {

// Gives a project with the full default library and no geometry. Joints and members start at index
// 0, while section and case indices can be taken from the library order.
Project bare() {
    Project p = new_project();  // sections: 8 = "K 400×400", 13 = "B 300×500"
    return p;
}

// Appends without searching for a joint at the same place. Tests that need two joints at one
// point, or closer together than the search tolerance, must use this rather than joint_at_or_add.
std::size_t add_joint(Project& p, double x, double y, double z) {
    PJoint j;
    j.pos = {x, y, z};
    p.joints.push_back(j);
    return p.joints.size() - 1;
}

// Appends the member as given, with no check for duplicates or for equal ends, unlike
// add_frame_once. That lets the merge tests build members that later collapse or coincide. The
// default section 13 is the 300×500 beam.
std::size_t add_member(Project& p, std::size_t i, std::size_t j, std::size_t section = 13, bool truss = false) {
    PFrame f;
    f.i = i;
    f.j = j;
    f.section = section;
    f.truss = truss;
    p.frames.push_back(f);
    return p.frames.size() - 1;
}

// Ends at a known point reuse its joint, so members built this way are connected wherever their
// coordinates agree. End a is resolved before end b, which fixes the numbering: a first call
// creates joint 0 at a and joint 1 at b.
std::size_t member_between(Project& p, Vec3 a, Vec3 b, std::size_t section = 13, bool truss = false) {
    const std::size_t i = joint_at_or_add_v(p, a);
    const std::size_t j = joint_at_or_add_v(p, b);
    return add_member(p, i, j, section, truss);
}

// These are positions in the default library, valid only for projects that start from bare(). If
// the library order changes, the constants must change with it.
constexpr std::size_t kColumn400 = 8;  // "K 400×400"
constexpr std::size_t kBeam300x500 = 13;
constexpr std::size_t kBeam300x600 = 15;

// One bay, one storey: four 400×400 columns 3.5 m high, four 300×500 beams at the top.
Project portal(double lx = 6.0, double ly = 5.0, double h = 3.5) {
    // Frames 0 to 3 are the columns and frames 4 to 7 the beams. Frame 4 is the beam along y = 0,
    // which the slab tests divide by that number, so the order of the calls below must not change.
    Project p = bare();
    const double xs[] = {0, lx}, ys[] = {0, ly};
    for (double x : xs)
        for (double y : ys) member_between(p, {x, y, 0}, {x, y, h}, kColumn400);
    member_between(p, {0, 0, h}, {lx, 0, h});
    member_between(p, {lx, 0, h}, {lx, ly, h});
    member_between(p, {lx, ly, h}, {0, ly, h});
    member_between(p, {0, ly, h}, {0, 0, h});
    return p;
}

// Every stored index refers to an existing element, every member has two distinct joints.
::testing::AssertionResult indices_valid(const Project& p) {
    // Takes the list lengths once and returns at the first bad reference with the kind of record
    // in the message. It checks references and equal member ends only, not geometry, so a member
    // between two joints at the same point still passes.
    const auto nj = p.joints.size(), nf = p.frames.size(), na = p.areas.size();
    for (std::size_t k = 0; k < nf; ++k) {
        const PFrame& f = p.frames[k];
        if (f.i >= nj || f.j >= nj) return ::testing::AssertionFailure() << "frame " << k << " joint";
        if (f.section >= p.sections.size()) return ::testing::AssertionFailure() << "frame " << k << " section";
        if (f.i == f.j) return ::testing::AssertionFailure() << "frame " << k << " has one joint at both ends";
    }
    for (std::size_t k = 0; k < na; ++k)
        for (std::size_t j : p.areas[k].joints)
            if (j >= nj) return ::testing::AssertionFailure() << "area " << k;
    for (const auto& c : p.cases) {
        for (const auto& l : c.joint_loads)
            if (l.joint >= nj) return ::testing::AssertionFailure() << "joint load";
        for (const auto& l : c.frame_loads)
            if (l.frame >= nf) return ::testing::AssertionFailure() << "frame load";
        for (const auto& l : c.area_loads)
            if (l.area >= na) return ::testing::AssertionFailure() << "area load";
    }
    // The sets are ordered, so comparing the largest index with the list length covers the rest of
    // the set. The empty test must come first, because rbegin of an empty set cannot be
    // dereferenced.
    auto group_ok = [&](const Group& g) {
        return (g.joints.empty() || *g.joints.rbegin() < nj) && (g.frames.empty() || *g.frames.rbegin() < nf) &&
               (g.areas.empty() || *g.areas.rbegin() < na);
    };
    for (const auto& g : p.groups)
        if (!group_ok(g)) return ::testing::AssertionFailure() << "group";
    if (!group_ok(p.hidden)) return ::testing::AssertionFailure() << "hidden";
    for (const auto& s : p.sections)
        if (s.material >= p.materials.size()) return ::testing::AssertionFailure() << "material";
    return ::testing::AssertionSuccess();
}

// The corner list gives the outline in order around the area. The remaining fields keep their
// defaults.
PArea area(std::vector<std::size_t> joints, AreaKind kind = AreaKind::Slab) {
    PArea a;
    a.joints = std::move(joints);
    a.kind = kind;
    return a;
}

PCase named_case(const char* name, CaseKind kind) {
    PCase c;
    c.name = name;
    c.kind = kind;
    return c;
}

// std::get throws when the load is of the other kind, so a load that changed its type during an
// edit fails the test instead of being misread.
const DistributedLoad& dist_load(const PCase& c, std::size_t k) {
    return std::get<DistributedLoad>(c.frame_loads[k].load);
}
const PointLoad& point_load(const PCase& c, std::size_t k) { return std::get<PointLoad>(c.frame_loads[k].load); }

}  // namespace

// ================================================================ grid lines and levels

TEST(Levels, UniqueLevelsKeepsTheFirstOfCloseValues) {
    // After sorting, 2.99997 comes first in its group; 3.0 and 3.00004 lie 0.00003 and 0.00007
    // above it and are dropped. The value kept is therefore the lowest of the group, not the first
    // in the input.
    EXPECT_EQ(unique_levels({3.0, 0.0, 3.00004, 6.0, 2.99997}), (std::vector<double>{0.0, 2.99997, 6.0}));
    // The distance is measured from the last value kept, not from the last value seen. 0.00006 is
    // dropped against 0, and 0.00012 is then compared with 0 again and is far enough away.
    EXPECT_EQ(unique_levels({0.0, 0.00006, 0.00012}), (std::vector<double>{0.0, 0.00012}));
    EXPECT_TRUE(unique_levels({}).empty());
}

TEST(Levels, LabelsAndNames) {
    // Labels must work without any level at all. They are then built from the index alone: 0 is
    // the ground floor and index 3 becomes floor 4.
    Project empty;
    EXPECT_TRUE(level_elevations(empty).empty());
    EXPECT_EQ(level_label(empty, 0), "Lantai Dasar");
    EXPECT_EQ(level_label(empty, 3), "Lantai 4");

    Project p = bare();
    add_joint(p, 0, 0, 0);
    add_joint(p, 0, 0, 3.5);
    add_joint(p, 0, 0, 7.0);
    // Defined levels are merged with the joint elevations. No joint lies at 10.0, yet it becomes
    // the fourth level and counts in the numbering.
    p.level_defs = {10.0};
    EXPECT_EQ(level_elevations(p), (std::vector<double>{0.0, 3.5, 7.0, 10.0}));
    EXPECT_EQ(level_name_at(p, 0.0), "Lantai Dasar");
    EXPECT_EQ(level_name_at(p, 3.5), "Lantai 2");
    // An elevation that is no level gets its height as a name, with an explicit sign and two
    // decimals, so that +1.20 and −1.20 stay distinct.
    EXPECT_EQ(level_name_at(p, 1.2), "Level +1.20");
    EXPECT_EQ(level_name_at(p, -1.2), "Level -1.20");
    EXPECT_EQ(level_name_at(p, 10.0), "Lantai 4");  // only in level_defs
    EXPECT_EQ(level_label(p, 1), "Lantai 2");
    EXPECT_EQ(level_label(p, 3), "Lantai 4");  // beyond the joint levels
    // Names in this table go by level index. The empty first entry means "no name given", so the
    // ground floor keeps its generated label.
    p.grid_names[2] = {"", "Mezanin"};
    EXPECT_EQ(level_label(p, 1), "Mezanin");
    EXPECT_EQ(level_label(p, 0), "Lantai Dasar");  // empty name falls through
    // Names in this table go by elevation and are matched with a tolerance: 7.0005 still names the
    // level at 7.0.
    p.name_at[2] = {{7.0005, "Atap"}};
    EXPECT_EQ(level_name_at(p, 7.0), "Atap");
}

TEST(GridLines, ColumnsDecideTheLines) {
    // Walks through the sources of grid lines in turn: joints while there are no columns, then
    // column positions, then defined lines, and finally columns that stand on an auxiliary grid.
    Project p = bare();
    member_between(p, {0, 0, 3}, {6, 0, 3});
    member_between(p, {6, 0, 3}, {6, 4, 3});
    GridLines g = grid_lines(p);  // no columns: every joint
    EXPECT_EQ(g.x, (std::vector<double>{0, 6}));
    EXPECT_EQ(g.y, (std::vector<double>{0, 4}));
    // The first column takes the lines away from the plain joints: x = 0 and y = 0 disappear,
    // although joints still lie there. The defined line at 12 is added even though nothing stands
    // on it.
    member_between(p, {6, 4, 0}, {6, 4, 3}, kColumn400);
    p.grid_defs[0] = {12.0};
    g = grid_lines(p);
    EXPECT_EQ(g.x, (std::vector<double>{6, 12}));
    EXPECT_EQ(g.y, (std::vector<double>{4}));
    // A column on an auxiliary-grid point counts only on a defined X line.
    p.aux_grids.push_back(AuxGrid{"R", true, 0, 0, 0, {5.0}, {90.0}});  // points (5,0), (0,5)
    // This column stands on the auxiliary point (0, 5), so by itself it must not create an X line
    // at 0. Otherwise a radial grid would scatter lines over the rectangular one.
    member_between(p, {0, 5, 0}, {0, 5, 3}, kColumn400);
    g = grid_lines(p);
    EXPECT_EQ(g.x, (std::vector<double>{6, 12}));
    // With x = 0 defined, the same column now counts in both directions: x = 0 enters the list and
    // y = 5 joins y = 4.
    p.grid_defs[0].push_back(0.0);
    g = grid_lines(p);
    EXPECT_EQ(g.x, (std::vector<double>{0, 6, 12}));
    EXPECT_EQ(g.y, (std::vector<double>{4, 5}));
}

TEST(GridLines, Labels) {
    Project p = bare();
    struct Y {
        std::size_t index;
        const char* label;
    };
    // Letters count without a zero digit: 26 single letters give indices 0 to 25, then 26 · 26 =
    // 676 pairs give 26 to 701, so 702 is the first label with three letters.
    for (const Y& y : {Y{0, "A"}, Y{25, "Z"}, Y{26, "AA"}, Y{27, "AB"}, Y{701, "ZZ"}, Y{702, "AAA"}}) {
        SCOPED_TRACE(y.label);
        EXPECT_EQ(grid_label_y(p, y.index), y.label);
    }
    EXPECT_EQ(grid_label_x(p, 0), "1");
    EXPECT_EQ(grid_label_x(p, 11), "12");
    add_joint(p, 0, 0, 0);
    add_joint(p, 8, 3, 0);
    p.name_at[0] = {{8.0004, "X-kanan"}};
    p.grid_names[0] = {"Kiri", "Tengah"};
    EXPECT_EQ(grid_label_x(p, 0), "Kiri");
    EXPECT_EQ(grid_label_x(p, 1), "X-kanan");
}

TEST(GridLines, AuxiliaryGridPoints) {
    // The radii 5 and 10 are distances from the centre (1, 2), while the three angles are steps
    // that add up: rays at 0, 30, 60 and 90 degrees. That gives two rings with four points each.
    const auto radial = aux_grid_points(AuxGrid{"R", true, 1, 2, 0, {5, 10}, {30, 30, 30}});
    ASSERT_EQ(radial.size(), 2u);
    ASSERT_EQ(radial[0].size(), 4u);
    EXPECT_NEAR(radial[1][3].first, 1.0, 1e-12);  // 90°: (1 + 0, 2 + 10)
    EXPECT_NEAR(radial[1][3].second, 12.0, 1e-12);
    // Ring 5 on the 30° ray: x = 1 + 5 · cos 30°, about 5.33.
    EXPECT_NEAR(radial[0][1].first, 1 + 5 * std::sqrt(3.0) / 2, 1e-12);
    // In the skew grid the entries are spacings, unlike the radii above: 6 and 6 give lines at 0,
    // 6 and 12, and the single 4 gives lines at 0 and 4. Hence three rows of two points.
    const auto skew = aux_grid_points(AuxGrid{"S", false, 0, 0, 90, {6, 6}, {4}});
    ASSERT_EQ(skew.size(), 3u);
    ASSERT_EQ(skew[0].size(), 2u);
    // Rotated 90°: direction 1 is +Y, direction 2 is −X.
    EXPECT_NEAR(skew[2][1].first, -4.0, 1e-12);
    EXPECT_NEAR(skew[2][1].second, 12.0, 1e-12);
}

// ================================================================ member queries

TEST(MemberQueries, RolesFromSlope) {
    // The ratio is the vertical share of the member length. The values sit on and beside the two
    // limits, since which side a limit belongs to is exactly what a changed comparison would
    // alter.
    struct Case {
        const char* name;
        double dz_ratio;
        Role role;
    };
    const Case cases[] = {{"flat", 0.0, Role::Beam},           {"0.19", 0.19, Role::Beam},
                          {"0.2 exactly", 0.2, Role::Bracing}, {"0.999 exactly", 0.999, Role::Bracing},
                          {"0.9995", 0.9995, Role::Column},    {"plumb", 1.0, Role::Column}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Project p = bare();
        // The horizontal run is chosen so that the member is 1 m long. The rise dz is then the
        // ratio itself; 0.2, for instance, goes with a run of about 0.98.
        const double h = std::sqrt(1 - c.dz_ratio * c.dz_ratio);
        // Section 0 has the role Auto, so the slope decides. With a section that carries its own
        // role the cases would test nothing.
        const std::size_t f = member_between(p, {0, 0, 0}, {h, 0, c.dz_ratio}, 0);
        EXPECT_EQ(frame_role(p, f), c.role);
        EXPECT_NEAR(is_vertical(p, f).second, c.dz_ratio, 1e-12);
    }
    Project p = bare();
    // Two separate joints at one point make a member of zero length. Its slope would be 0/0, so
    // the ratio is defined as 0 and the member falls to bracing, not to beam as a ratio of 0
    // otherwise would.
    const std::size_t zero = add_member(p, add_joint(p, 1, 1, 1), add_joint(p, 1, 1, 1), 0);
    EXPECT_EQ(is_vertical(p, zero), std::make_pair(false, 0.0));
    EXPECT_EQ(frame_role(p, zero), Role::Bracing);
    // A role set on the section is taken before the slope is looked at, so it also holds for a
    // member without a direction.
    p.frames[zero].section = kColumn400;
    EXPECT_EQ(frame_role(p, zero), Role::Column);
}

TEST(MemberQueries, LabelsCountPerPrefix) {
    Project p = bare();
    member_between(p, {0, 0, 0}, {0, 0, 3}, 0);
    member_between(p, {0, 0, 3}, {5, 0, 3}, 0);
    member_between(p, {5, 0, 0}, {5, 0, 3}, 0);
    member_between(p, {0, 0, 0}, {5, 0, 3}, 0);
    // The section makes this member a column by role, but the truss flag decides the label prefix,
    // so it becomes T1 and not K3.
    const std::size_t t = member_between(p, {0, 0, 0}, {5, 0, 0}, kColumn400, true);
    EXPECT_EQ(frame_role(p, t), Role::Column);
    // Each prefix has its own counter, advanced in frame order. The second column is K2 although a
    // beam lies between the two, and deleting a member therefore shifts the later labels of the
    // same prefix.
    EXPECT_EQ(member_labels(p), (std::vector<std::string>{"K1", "B1", "K2", "BR1", "T1"}));
}

TEST(MemberQueries, CardinalOffsetAndExtent) {
    Project p = bare();
    const std::size_t f = member_between(p, {0, 0, 0}, {6, 0, 0}, kBeam300x500);
    EXPECT_EQ(cardinal_offset(p, f), std::make_pair(0.0, 0.0));  // 10, the default
    struct Case {
        std::uint8_t c;
        double a2, a3;
    };
    // Offsets are half the section size in metres: 500 mm deep gives 0.25 along axis 2 and 300 mm
    // wide gives 0.15 along axis 3. Point 1 is a corner, 5 the middle, 9 the corner opposite and 6
    // the middle of one side.
    for (const Case& c : {Case{1, 0.25, 0.15}, Case{5, 0, 0}, Case{9, -0.25, -0.15}, Case{6, 0, -0.15}}) {
        SCOPED_TRACE(int(c.c));
        p.frames[f].cardinal = c.c;
        const auto [a2, a3] = cardinal_offset(p, f);
        EXPECT_NEAR(a2, c.a2, 1e-12);
        EXPECT_NEAR(a3, c.a3, 1e-12);
    }
    p.sections.push_back(FrameSection{"tiny", 0, shape::Rect{20, 30}, Role::Auto, Rebar{}});
    p.frames[f].section = p.sections.size() - 1;
    p.frames[f].cardinal = 1;
    // The section is only 30 mm deep, so half of it would be 0.015. The lower limit of 50 mm makes
    // it 0.025.
    EXPECT_NEAR(cardinal_offset(p, f).first, 0.025, 1e-12);  // 50 mm at least
    p.frames[f].section = kBeam300x500;
    // The extent is measured from the axis to the face, so it is half the section size. Along the
    // member itself the section has no extent, vertically it is half of 500 mm and sideways half
    // of 300 mm.
    EXPECT_NEAR(section_extent_along(p, f, {1, 0, 0}), 0.0, 1e-12);
    EXPECT_NEAR(section_extent_along(p, f, {0, 0, 1}), 0.25, 1e-12);
    EXPECT_NEAR(section_extent_along(p, f, {0, 1, 0}), 0.15, 1e-12);
}

TEST(MemberQueries, AreaOfPolygonAndPanelLoad) {
    Project p = bare();
    // The outline stands upright in the XZ plane. An area taken from the plan coordinates alone
    // would come out as zero.
    const std::size_t a = add_joint(p, 0, 0, 0), b = add_joint(p, 4, 0, 0);
    const std::size_t c = add_joint(p, 4, 0, 3), d = add_joint(p, 0, 0, 3);
    p.areas.push_back(area({a, b, c, d}));
    p.areas.push_back(area({a, b}));
    EXPECT_NEAR(area_of(p, 0), 12.0, 1e-12);  // vertical 4 × 3 m
    // Two corners enclose nothing. The function returns 0 for such a record rather than failing.
    EXPECT_EQ(area_of(p, 1), 0.0);
    const std::size_t f = member_between(p, {0, 5, 0}, {6, 5, 0});
    const FrameLoad pt = panel_frame_load(true, LoadDir::Gravity, 12.0, 0.5, p, f);
    // The position is entered as a fraction and stored as a distance: 0.5 of the 6 m member is 3.0
    // m.
    EXPECT_NEAR(std::get<PointLoad>(pt).a, 3.0, 1e-12);
    EXPECT_EQ(std::get<PointLoad>(pt).p, 12.0);
    // For a distributed load the fraction 0.3 is ignored. Start and end are both stored as 0,
    // which stands for the full length; the dividing tests below show the same reading.
    const FrameLoad w = panel_frame_load(false, LoadDir::GlobalX, 4.0, 0.3, p, f);
    const auto& dl = std::get<DistributedLoad>(w);
    EXPECT_EQ(dl.dir, LoadDir::GlobalX);
    EXPECT_EQ(dl.a, 0.0);
    EXPECT_EQ(dl.b, 0.0);
    EXPECT_EQ(dl.wa, 4.0);
    EXPECT_EQ(dl.wb, 4.0);
}

// ================================================================ finding, adding, deleting

TEST(FindAdd, JointWithinTolerance) {
    Project p = bare();
    add_joint(p, 1, 1, 1);
    add_joint(p, 1.00005, 1, 1);
    // The new position is closer to joint 1 (0.00004) than to joint 0 (0.00009), yet joint 0 is
    // returned. The search takes the first joint within the tolerance, not the nearest, which
    // keeps the result independent of later additions.
    EXPECT_EQ(joint_at_or_add(p, 1.00009, 1, 1), 0u);  // both within 1e-4: the lower index
    EXPECT_EQ(joint_at_or_add(p, 1, 1, 1 - 0.00009), 0u);
    EXPECT_EQ(joint_at_or_add(p, 1 - 0.00011, 1, 1), 2u);  // 0.00011 away: a new joint
    EXPECT_EQ(p.joints.size(), 3u);
    // A joint created by the search must start free and without a foundation, so that an edit
    // never adds a support unnoticed.
    EXPECT_FALSE(p.joints[2].foundation.has_value());
    EXPECT_EQ(p.joints[2].restraint, (std::array<bool, 6>{}));
}

TEST(FindAdd, FrameOnceAndCaseByExactName) {
    Project p = bare();
    for (int k = 0; k < 8; ++k) add_joint(p, k, 0, 0);
    // The second call names the same two joints in reverse and is refused, as is the third with
    // one joint at both ends. One member remains.
    add_frame_once(p, 7, 3, 0, false);
    add_frame_once(p, 3, 7, 0, false);
    add_frame_once(p, 2, 2, 0, false);
    ASSERT_EQ(p.frames.size(), 1u);
    EXPECT_EQ(p.frames[0].cardinal, 10);
    // The library case LIVE is found at index 2. Lower case and a trailing space count as
    // different names, so the next two calls append cases 3 and 4.
    EXPECT_EQ(find_or_add_case(p, "LIVE", CaseKind::Live), 2u);
    EXPECT_EQ(find_or_add_case(p, "live", CaseKind::Live), 3u);
    EXPECT_EQ(find_or_add_case(p, "LIVE ", CaseKind::Wind), 4u);
    EXPECT_EQ(p.cases[4].kind, CaseKind::Wind);
    EXPECT_EQ(p.cases[4].self_weight, 0.0);
}

TEST(Delete, FramesRenumberGroupsAndLoads) {
    Project p = bare();
    // Three members in a row share their inner joints: member k runs from joint k to joint k + 1.
    for (int k = 0; k < 3; ++k) member_between(p, {double(k), 0, 0}, {double(k) + 1, 0, 0});
    p.groups.push_back(Group{"g", false, {}, {0, 1, 2}, {}});
    p.hidden.frames = {1, 2};
    p.cases[0].frame_loads = {{1, PointLoad{LoadDir::Gravity, 0.5, 7}}, {2, PointLoad{LoadDir::Gravity, 0.2, 9}}};
    // The mask has one entry per member and true means keep. Member 1 goes, so member 2 becomes
    // member 1 and everything that named it must follow.
    retain_frames(p, {true, false, true});
    ASSERT_EQ(p.frames.size(), 2u);
    // The joints are left alone, so the former member 2 still starts at joint 2.
    EXPECT_EQ(p.frames[1].i, 2u);
    // The group loses the deleted member and renumbers the last one: {0, 1, 2} becomes {0, 1}. In
    // the hidden set {1, 2} becomes {1}.
    EXPECT_EQ(p.groups[0].frames, (IndexSet{0, 1}));
    EXPECT_EQ(p.hidden.frames, (IndexSet{1}));
    ASSERT_EQ(p.cases[0].frame_loads.size(), 1u);
    EXPECT_EQ(p.cases[0].frame_loads[0].frame, 1u);
    // Both loads had an index that is valid afterwards, so the force tells them apart: 9 belonged
    // to the surviving member, 7 went with the deleted one.
    EXPECT_EQ(point_load(p.cases[0], 0).p, 9.0);
}

TEST(Delete, JointTakesItsMembersAreasAndLoads) {
    Project p = bare();
    const std::size_t a = add_joint(p, 0, 0, 0), b = add_joint(p, 5, 0, 0);
    const std::size_t c = add_joint(p, 5, 5, 0), d = add_joint(p, 0, 5, 0);
    add_member(p, a, b);
    add_member(p, c, d);
    p.areas.push_back(area({a, b, c}));
    p.areas.push_back(area({b, c, d}));
    p.cases[0].area_loads = {{0, 2.0}, {1, 3.0}};
    // One load sits on the joint to be deleted and one on the last joint, so both the removal and
    // the renumbering of joint loads are visible.
    p.cases[0].joint_loads = {{a, {1, 0, 0, 0, 0, 0}}, {d, {0, 0, -5, 0, 0, 0}}};
    p.cases[0].frame_loads = {{0, PointLoad{}}, {1, PointLoad{LoadDir::Gravity, 1, 4}}};
    p.groups.push_back(Group{"g", false, {a, c}, {0, 1}, {0, 1}});
    // Deleting joint a also removes member 0 and area 0, which use it, together with their loads.
    // The remaining joints move down by one: b, c and d become 0, 1 and 2.
    retain_joints(p, {false, true, true, true});  // joint a goes
    EXPECT_TRUE(indices_valid(p));
    ASSERT_EQ(p.frames.size(), 1u);
    EXPECT_EQ(p.frames[0].i, 1u);  // c → 1
    EXPECT_EQ(p.frames[0].j, 2u);
    ASSERT_EQ(p.areas.size(), 1u);
    EXPECT_EQ(p.areas[0].joints, (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(p.cases[0].area_loads.size(), 1u);
    EXPECT_EQ(p.cases[0].area_loads[0].value, 3.0);
    ASSERT_EQ(p.cases[0].joint_loads.size(), 1u);
    EXPECT_EQ(p.cases[0].joint_loads[0].joint, 2u);
    EXPECT_EQ(p.groups[0].joints, (IndexSet{1}));
    EXPECT_EQ(p.groups[0].frames, (IndexSet{0}));
    EXPECT_EQ(p.joints.size(), 3u);  // b stays though only the deleted member used it alone
}

TEST(Delete, PurgeFreeJoints) {
    Project p = portal();
    // In the portal no joint is without a member, so nothing may be removed. Joints count as used
    // through members, even at the bases without restraint.
    EXPECT_EQ(purge_free_joints(p), 0u);
    const Project before = p;
    // Nothing is attached to this joint except a load. A load alone does not keep a joint alive,
    // and it must disappear with it, or it would point past the list.
    const std::size_t loose = add_joint(p, 20, 20, 0);
    p.cases[1].joint_loads.push_back({loose, {0, 0, -1, 0, 0, 0}});
    EXPECT_EQ(purge_free_joints(p), 1u);
    EXPECT_EQ(p.joints.size(), before.joints.size());
    EXPECT_TRUE(p.cases[1].joint_loads.empty());
    // All-set masks and empty lists change nothing.
    retain_joints(p, std::vector<bool>(p.joints.size(), true));
    retain_frames(p, std::vector<bool>(p.frames.size(), true));
    EXPECT_EQ(p.frames.size(), before.frames.size());
    // An empty project with an empty mask is the smallest legal call: the mask length still equals
    // the list length.
    Project empty;
    retain_joints(empty, {});
    retain_areas(empty, {});
    EXPECT_TRUE(empty.joints.empty());
}

// ================================================================ divide, split, merge

TEST(Divide, HalfOfABeam) {
    Project p = bare();
    const std::size_t f = member_between(p, {0, 0, 0}, {6, 0, 0});
    // Sets different values at the two ends, plus a rotation and two memberships, so that the test
    // can tell which properties stay at an outer end, which are copied and which are extended.
    p.frames[f].release_i = p.frames[f].release_j = true;
    p.frames[f].rigid_i = 0.2;
    p.frames[f].rigid_j = 0.3;
    p.frames[f].beta = 15;
    p.groups.push_back(Group{"g", false, {}, {f}, {}});
    p.hidden.frames = {f};
    const auto pieces = divide_frame(p, f, {0.5});
    // The first piece keeps the old index and the others are appended, so references to other
    // members stay valid. The new joint is likewise appended, as number 2.
    EXPECT_EQ(pieces, (std::vector<std::size_t>{0, 1}));
    ASSERT_EQ(p.joints.size(), 3u);
    EXPECT_NEAR(p.joints[2].pos.x, 3.0, 1e-12);
    // The references are taken after the division. Appending a piece may move the member list in
    // memory, which would leave earlier references dangling.
    const PFrame &a = p.frames[0], &b = p.frames[1];
    EXPECT_EQ(a.j, 2u);
    EXPECT_EQ(b.i, 2u);
    EXPECT_EQ(b.j, 1u);
    // Releases and rigid zones belong to the original ends. The two ends at the new joint are
    // connected and have none; otherwise dividing a beam would put a hinge in the middle of it.
    EXPECT_TRUE(a.release_i);
    EXPECT_FALSE(a.release_j);
    EXPECT_FALSE(b.release_i);
    EXPECT_TRUE(b.release_j);
    EXPECT_EQ(a.rigid_i, 0.2);
    EXPECT_EQ(a.rigid_j, 0.0);
    EXPECT_EQ(b.rigid_i, 0.0);
    EXPECT_EQ(b.rigid_j, 0.3);
    EXPECT_EQ(b.beta, 15.0);
    // Groups and the hidden set take in the new piece, so that a hidden member does not come half
    // into view when it is divided.
    EXPECT_EQ(p.groups[0].frames, (IndexSet{0, 1}));
    EXPECT_EQ(p.hidden.frames, (IndexSet{0, 1}));
}

TEST(Divide, FractionsAtTheEndsChangeNothing) {
    // Covers cuts exactly at the ends, one just inside the start (0.0000005 of 6 m is 3 µm) and no
    // cuts at all. The returned list must still contain the member itself.
    for (const std::vector<double>& u :
         {std::vector<double>{0, 1}, std::vector<double>{0.0000005}, std::vector<double>{}}) {
        Project p = bare();
        const std::size_t f = member_between(p, {0, 0, 0}, {6, 0, 0});
        EXPECT_EQ(divide_frame(p, f, u), (std::vector<std::size_t>{f}));
        EXPECT_EQ(p.frames.size(), 1u);
        EXPECT_EQ(p.joints.size(), 2u);
    }
}

TEST(Divide, ReusesNearbyJointAndNeverJoinsAJointToItself) {
    Project p = bare();
    // The cut falls at x = 3.0, and the joint added below is 0.00005 away, inside the search
    // tolerance. It is used as it stands instead of creating a fourth joint beside it.
    const std::size_t f = member_between(p, {0, 0, 0}, {6, 0, 0});
    add_joint(p, 3.00005, 0, 0);
    divide_frame(p, f, {0.5});
    EXPECT_EQ(p.joints.size(), 3u);
    EXPECT_EQ(p.frames[0].j, 2u);
    // Two cuts landing on one joint, and a cut on end j of a long member: no member is
    // left with one joint at both ends.
    Project q = bare();
    // On 300 m the second fraction lies 3e-8 m beyond the first, and the third ends about 0.1 mm
    // before the far joint. Two pieces show that only the cut in the middle took effect.
    const std::size_t g = member_between(q, {0, 0, 0}, {300, 0, 0});
    const auto pieces = divide_frame(q, g, {0.5, 0.5000000001, 0.99999966});
    EXPECT_EQ(pieces.size(), 2u);
    EXPECT_TRUE(indices_valid(q));
}

TEST(Divide, LoadsFollowThePieces) {
    // The expected entries pair a frame index with start, end, start value and end value of the
    // load, measured from the start of that piece.
    struct Case {
        const char* name;
        FrameLoad load;
        std::vector<double> cuts;
        std::vector<std::pair<std::size_t, std::array<double, 4>>> want;
    };
    // The member is 6 m long. In the trapezoid the load grows by 2 per metre, so at the 2 m cut it
    // is 4. In the last case it grows from 0 at 1 m to 8 at 5 m; at the cuts at 2 m and 4 m it is
    // 2 and 6, and the three pieces carry 0 to 2, 2 to 6 and 6 to 8.
    const Case cases[] = {
        {"uniform, half",
         DistributedLoad{LoadDir::Gravity, 0, 0, 10, 10},
         {0.5},
         {{0, {0, 3, 10, 10}}, {1, {0, 3, 10, 10}}}},
        {"trapezoid, third",
         DistributedLoad{LoadDir::Gravity, 0, 0, 0, 12},
         {1.0 / 3},
         {{0, {0, 2, 0, 4}}, {1, {0, 4, 4, 12}}}},
        {"partial, not on the first piece",
         DistributedLoad{LoadDir::GlobalX, 4, 5, 2, 4},
         {0.5},
         {{0, {0, 0, 0, 0}}, {1, {1, 2, 2, 4}}}},
        {"partial over three pieces",
         DistributedLoad{LoadDir::Gravity, 1, 5, 0, 8},
         {1.0 / 3, 2.0 / 3},
         {{0, {1, 2, 0, 2}}, {1, {0, 2, 2, 6}}, {2, {0, 1, 6, 8}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Project p = bare();
        const std::size_t f = member_between(p, {0, 0, 0}, {6, 0, 0});
        // The SDL case starts without loads, so the list afterwards holds nothing but the parts of
        // this one load.
        p.cases[1].frame_loads.push_back({f, c.load});
        divide_frame(p, f, c.cuts);
        const auto& loads = p.cases[1].frame_loads;
        // The original record stays with the first piece, even when none of the load falls there.
        // It is then set to zero, which is why the third case expects two entries and not one.
        ASSERT_EQ(loads.size(), c.want.size());
        for (std::size_t k = 0; k < loads.size(); ++k) {
            EXPECT_EQ(loads[k].frame, c.want[k].first);
            const auto& d = dist_load(p.cases[1], k);
            EXPECT_NEAR(d.a, c.want[k].second[0], 1e-9);
            EXPECT_NEAR(d.b, c.want[k].second[1], 1e-9);
            EXPECT_NEAR(d.wa, c.want[k].second[2], 1e-9);
            EXPECT_NEAR(d.wb, c.want[k].second[3], 1e-9);
            EXPECT_EQ(d.dir, std::get<DistributedLoad>(c.load).dir);
        }
    }
}

TEST(Divide, PointLoadsMoveToTheirPiece) {
    Project p = bare();
    const std::size_t f = member_between(p, {0, 0, 0}, {6, 0, 0});
    // The loads lie behind the cut, exactly on it and beyond the end of the 6 m member.
    p.cases[0].frame_loads = {{f, PointLoad{LoadDir::Gravity, 4, 20}},
                              {f, PointLoad{LoadDir::Gravity, 3, 5}},
                              {f, PointLoad{LoadDir::Gravity, 8, 1}}};
    divide_frame(p, f, {0.5});
    const PCase& c = p.cases[0];
    // Three records stay in their places and one is appended for the moved load, so the order of
    // the existing loads does not change.
    ASSERT_EQ(c.frame_loads.size(), 4u);
    EXPECT_EQ(point_load(c, 0).p, 0.0);  // moved away: a zero load stays behind
    EXPECT_EQ(point_load(c, 1).a, 3.0);  // exactly at the cut: stays on the first piece
    EXPECT_EQ(point_load(c, 1).p, 5.0);
    EXPECT_EQ(point_load(c, 2).a, 8.0);  // beyond the member: unchanged
    EXPECT_EQ(c.frame_loads[3].frame, 1u);
    // The distance is counted from the new joint: 4 m on the old member is 1 m on the second
    // piece.
    EXPECT_NEAR(point_load(c, 3).a, 1.0, 1e-12);
    EXPECT_EQ(point_load(c, 3).p, 20.0);
}

TEST(Split, CrossingsAndJointsOnMembers) {
    struct Case {
        const char* name;
        std::vector<std::array<double, 6>> members;
        std::vector<bool> truss;
        std::vector<std::array<double, 3>> extra_joints;
        std::size_t added;
    };
    const Case cases[] = {
        {"X crossing", {{0, 0, 0, 4, 4, 0}, {0, 4, 0, 4, 0, 0}}, {false, false}, {}, 2},
        {"shared end only", {{0, 0, 0, 4, 0, 0}, {4, 0, 0, 4, 4, 0}}, {false, false}, {}, 0},
        {"parallel", {{0, 0, 0, 4, 0, 0}, {0, 1, 0, 4, 1, 0}}, {false, false}, {}, 0},
        {"T: end on a member", {{0, 0, 0, 4, 0, 0}, {2, 0, 0, 2, 3, 0}}, {false, false}, {}, 1},
        {"truss crossing a beam", {{0, 0, 0, 4, 4, 0}, {0, 4, 0, 4, 0, 0}}, {true, false}, {}, 0},
        {"joint on a truss", {{0, 0, 0, 4, 0, 0}}, {true}, {{1, 0, 0}}, 1},
        {"skew lines, 1 mm apart", {{0, 0, 0, 4, 4, 0}, {0, 4, 0.001, 4, 0, 0.001}}, {false, false}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Project p = bare();
        for (std::size_t k = 0; k < c.members.size(); ++k) {
            const auto& m = c.members[k];
            member_between(p, {m[0], m[1], m[2]}, {m[3], m[4], m[5]}, kBeam300x500, c.truss[k]);
        }
        for (const auto& j : c.extra_joints) add_joint(p, j[0], j[1], j[2]);
        // The return value counts added members, not new joints: the T adds one member without
        // creating a joint.
        EXPECT_EQ(split_frames_at_crossings(p), c.added);
        EXPECT_TRUE(indices_valid(p));
    }
    // The X becomes four members meeting at one new joint.
    Project p = bare();
    // Joints 0 to 3 are the outer ends, so the crossing must become joint 4. The loop at the end
    // fails if a piece passes the crossing without being connected to it.
    member_between(p, {0, 0, 0}, {4, 4, 0});
    member_between(p, {0, 4, 0}, {4, 0, 0});
    split_frames_at_crossings(p);
    ASSERT_EQ(p.joints.size(), 5u);
    EXPECT_NEAR(p.joints[4].pos.x, 2.0, 1e-12);
    for (const auto& f : p.frames) EXPECT_TRUE(f.i == 4 || f.j == 4);
}

TEST(Merge, JoinsCloseJoints) {
    Project p = bare();
    // Joint b lies 0.5 mm from a, within the 1 mm tolerance, and c is far from both.
    const std::size_t a = add_joint(p, 0, 0, 0), b = add_joint(p, 0.0005, 0, 0), c = add_joint(p, 5, 0, 0);
    p.joints[b].restraint = {true, true, true, false, false, false};
    add_member(p, a, b);  // becomes zero-length
    add_member(p, a, c);
    add_member(p, b, c);  // doubles the previous one
    // One load sits on the member that collapses, one on the member that survives and two on the
    // duplicate, so the number of lost loads shows which of the two equal members was kept.
    p.cases[0].frame_loads = {{0, PointLoad{}}, {1, PointLoad{}}, {2, PointLoad{}}, {2, PointLoad{}}};
    p.cases[0].joint_loads = {{b, {0, 0, -3, 0, 0, 0}}};
    const MergeResult r = merge_joints(p, 0.001);
    // Only b is merged. Members 0 and 2 are dropped, one for having a single joint at both ends
    // and one for repeating member 1, and their 1 + 2 loads go with them.
    EXPECT_EQ(r.merged, 1u);
    EXPECT_EQ(r.frames_dropped, 2u);
    EXPECT_EQ(r.loads_dropped, 3u);
    ASSERT_EQ(p.joints.size(), 2u);
    ASSERT_EQ(p.frames.size(), 1u);
    // The restraints of both joints are combined, so a support is not lost when the joint that
    // carried it disappears.
    EXPECT_EQ(p.joints[0].restraint, (std::array<bool, 6>{true, true, true, false, false, false}));
    EXPECT_EQ(p.joints[0].pos.x, 0.0);  // the representative keeps its position
    EXPECT_EQ(p.cases[0].joint_loads[0].joint, 0u);
    EXPECT_TRUE(indices_valid(p));
}

TEST(Merge, NotTransitiveAndNothingToDo) {
    // Three joints stand in a row 0.6 mm apart, merged with a tolerance of 1 mm.
    Project p = bare();
    add_joint(p, 0, 0, 0);
    add_joint(p, 0.0006, 0, 0);
    add_joint(p, 0.0012, 0, 0);
    // Joint 1 joins joint 0. Joint 2 is within reach of joint 1 but 1.2 mm from the
    // representative, so it stays; otherwise a chain of close joints could pull together points
    // that are far apart.
    EXPECT_EQ(merge_joints(p, 0.001).merged, 1u);
    ASSERT_EQ(p.joints.size(), 2u);
    EXPECT_NEAR(p.joints[1].pos.x, 0.0012, 1e-15);
    const Project before = p;
    EXPECT_EQ(merge_joints(p, 1e-4).merged, 0u);
    EXPECT_EQ(p.joints.size(), before.joints.size());
    // A tolerance of zero or NaN merges nothing, because no distance is smaller than either.
    EXPECT_EQ(merge_joints(p, 0.0).merged, 0u);
    EXPECT_EQ(merge_joints(p, std::nan("")).merged, 0u);
}

// ================================================================ generators

TEST(Generators, AutoSlabsOnCarriedPanels) {
    Project p = portal();
    // The argument is the slab type and the result the number of slabs added. The single bay has
    // columns at its corners and beams on its four sides at the top, so it gives exactly one.
    EXPECT_EQ(auto_slabs(p, 0), 1u);
    ASSERT_EQ(p.areas.size(), 1u);
    const PArea& s = p.areas[0];
    EXPECT_EQ(s.kind, AreaKind::Slab);
    EXPECT_TRUE(s.diaphragm);
    EXPECT_FALSE(s.shell);
    // The slab has to lie at beam level. The base joints form the same rectangle in plan but have
    // no beams between them.
    EXPECT_NEAR(p.joints[s.joints[0]].pos.z, 3.5, 1e-12);
    EXPECT_NEAR(area_of(p, 0), 30.0, 1e-9);
    // The panel is now occupied, so running the command again must not lay a second slab over the
    // first and double its load.
    EXPECT_EQ(auto_slabs(p, 0), 0u);
    // Listed in another order, the same four joints still count as a slab.
    std::rotate(p.areas[0].joints.begin(), p.areas[0].joints.begin() + 1, p.areas[0].joints.end());
    EXPECT_EQ(auto_slabs(p, 0), 0u);
}

TEST(Generators, AutoSlabsNeedFullEdges) {
    Project p = portal();
    // Replace the beam along y = 0 by two collinear halves: still carried.
    divide_frame(p, 4, {0.5});
    EXPECT_EQ(auto_slabs(p, 0), 1u);
    Project q = portal();
    // Member 4 keeps the first half and the second half is appended as member 8, the ninth entry
    // of the mask below.
    divide_frame(q, 4, {0.5});
    retain_frames(q, {true, true, true, true, true, true, true, true, false});  // one half gone
    // Half of that side is open now. A panel with a gap in its supporting edge gets no slab.
    EXPECT_EQ(auto_slabs(q, 0), 0u);
}

TEST(Generators, GridBeamsBetweenNeighbours) {
    Project p = bare();
    for (double x : {0.0, 5.0, 10.0}) member_between(p, {x, 0, 0}, {x, 0, 3}, kColumn400);
    // Joins neighbouring column tops only: 0 to 5 and 5 to 10, but not 0 to 10. An empty filter
    // admits every joint at that level.
    EXPECT_EQ(add_grid_beams(p, 3.0, kBeam300x500, {}), 2u);
    EXPECT_EQ(p.frames.size(), 5u);
    EXPECT_EQ(p.frames[3].cardinal, 10);
    // Both spans are already there, so nothing is added. At 7.0 in the next line there are no
    // column tops at all.
    EXPECT_EQ(add_grid_beams(p, 3.0, kBeam300x500, {}), 0u);
    EXPECT_EQ(add_grid_beams(p, 7.0, kBeam300x500, {}), 0u);
    // A long beam through the middle joint does not block the two spans.
    Project q = bare();
    for (double x : {0.0, 5.0, 10.0}) member_between(q, {x, 0, 0}, {x, 0, 3}, kColumn400);
    add_member(q, joint_at_or_add(q, 0, 0, 3), joint_at_or_add(q, 10, 0, 3));
    EXPECT_EQ(add_grid_beams(q, 3.0, kBeam300x500, {}), 2u);
    // The filter limits the joints.
    Project r = bare();
    for (double x : {0.0, 5.0, 10.0}) member_between(r, {x, 0, 0}, {x, 0, 3}, kColumn400);
    // The filter leaves the tops at 0 and 5, so one span remains.
    EXPECT_EQ(add_grid_beams(r, 3.0, kBeam300x500, [](const Vec3& v) { return v.x < 6; }), 1u);
}

TEST(Generators, RigidZonesFromFramingMembers) {
    Project p = bare();
    member_between(p, {0, 0, 0}, {0, 0, 3}, kColumn400);
    member_between(p, {6, 0, 0}, {6, 0, 3}, kColumn400);
    const std::size_t beam = member_between(p, {0, 0, 3}, {6, 0, 3}, kBeam300x500);
    // The factor 1.0 applies the full zone, and nullopt means the whole model. The result counts
    // the members that changed: the beam and both columns.
    EXPECT_EQ(auto_rigid_zones(p, 1.0, std::nullopt), 3u);
    // The beam stops at the face of the 400 mm column, half its depth from the axis. The column in
    // turn gets 0.25 at its top from the 500 mm deep beam, and nothing at its foot, where no
    // member frames in.
    EXPECT_NEAR(p.frames[beam].rigid_i, 0.2, 1e-12);
    EXPECT_NEAR(p.frames[beam].rigid_j, 0.2, 1e-12);
    EXPECT_NEAR(p.frames[0].rigid_j, 0.25, 1e-12);  // half the beam depth
    EXPECT_EQ(p.frames[0].rigid_i, 0.0);
    // The values are computed from the sections and not added to what is there, so a second run
    // changes nothing and reports 0.
    EXPECT_EQ(auto_rigid_zones(p, 1.0, std::nullopt), 0u);
    // A 0.4 m stub stops at 40 %.
    Project q = bare();
    member_between(q, {0, 0, 0}, {0, 0, 3}, kColumn400);
    member_between(q, {0.4, 0, 0}, {0.4, 0, 3}, kColumn400);
    const std::size_t stub = member_between(q, {0, 0, 3}, {0.4, 0, 3}, kBeam300x500);
    // Half the column would be 0.2 m at either end, which would use up the whole 0.4 m. The limit
    // is 0.4 · 0.4 = 0.16 m per end.
    auto_rigid_zones(q, 1.0, IndexSet{stub});
    EXPECT_NEAR(q.frames[stub].rigid_i, 0.16, 1e-12);
    EXPECT_EQ(q.frames[0].rigid_j, 0.0);  // outside the set
    // An empty set means no members, in contrast to nullopt. A selection that happens to be empty
    // must not turn into an edit of the whole model.
    EXPECT_EQ(auto_rigid_zones(q, 1.0, IndexSet{}), 0u);
}

// ================================================================ discontinuity, level loads

TEST(Discontinuity, ColumnOnABeam) {
    // Two storeys; the middle column of the upper storey stands on the beam.
    const auto build = [](bool spring, bool post) {
        // The numbers at the ends of the lines are frame indices, and the expected flags below are
        // listed in that order.
        Project p = bare();
        member_between(p, {0, 0, 0}, {0, 0, 3}, kColumn400);  // 0
        member_between(p, {8, 0, 0}, {8, 0, 3}, kColumn400);  // 1
        member_between(p, {0, 0, 3}, {4, 0, 3});              // 2
        member_between(p, {4, 0, 3}, {8, 0, 3});              // 3
        member_between(p, {4, 0, 3}, {4, 0, 6}, kColumn400);  // 4, discontinuous
        member_between(p, {0, 0, 3}, {0, 0, 6}, kColumn400);  // 5
        // Fixes the joints that exist at ground level now. The post is added later, so its own
        // foot stays free, and the last case still expects it to count as a support.
        for (auto& j : p.joints)
            if (j.pos.z == 0) j.restraint = {true, true, true, true, true, true};
        const std::size_t foot = joint_at_or_add(p, 4, 0, 3);
        if (spring) p.joints[foot].spring[2] = 1e5;
        if (post) member_between(p, {4, 0, 0}, {4, 0, 3}, kColumn400, true);
        return p;
    };
    // Flagged are the two beam pieces under the column and the two ground-floor columns that carry
    // them. The discontinuous column itself is not flagged, nor is column 5, which continues from
    // column 0.
    EXPECT_EQ(discontinuity_supports(build(false, false)), (std::vector<bool>{true, true, true, true, false, false}));
    const auto sprung = discontinuity_supports(build(true, false));
    // A vertical spring under the foot carries the column directly, so the members around it no
    // longer support a discontinuity.
    EXPECT_EQ(std::count(sprung.begin(), sprung.end(), true), 0);
    const auto post = discontinuity_supports(build(false, true));
    // The post is a truss member, yet it counts as continuing the column downwards, and all flags
    // disappear.
    EXPECT_EQ(std::count(post.begin(), post.end(), true), 0);
    EXPECT_TRUE(discontinuity_supports(Project{}).empty());
}

TEST(Discontinuity, WallOnABeam) {
    Project p = bare();
    member_between(p, {0, 0, 0}, {0, 0, 3}, kColumn400);
    member_between(p, {4, 0, 0}, {4, 0, 3}, kColumn400);
    // This is member 2, after the two columns. Dividing it below keeps that index for its first
    // piece, so flags[beam] still refers to the part next to column 0.
    const std::size_t beam = member_between(p, {0, 0, 3}, {4, 0, 3});
    for (auto& j : p.joints)
        if (j.pos.z == 0) j.restraint[2] = true;
    // The bottom corners of the wall are placed at 1 m and 3 m on the beam line before the beam is
    // divided.
    const std::size_t a = joint_at_or_add(p, 1, 0, 3), b = joint_at_or_add(p, 3, 0, 3);
    const std::size_t c = joint_at_or_add(p, 3, 0, 6), d = joint_at_or_add(p, 1, 0, 6);
    // The fractions 0.25 and 0.75 of 4 m fall on joints a and b. They are reused, which is what
    // connects the wall to the beam.
    divide_frame(p, beam, {0.25, 0.75});
    p.areas.push_back(area({a, b, c, d}, AreaKind::Wall));
    auto flags = discontinuity_supports(p);
    EXPECT_TRUE(flags[beam]);
    EXPECT_TRUE(flags[0]);  // carries the flagged beam at its far end
    // A wall below sharing the bottom joints: no discontinuity.
    const std::size_t e = joint_at_or_add(p, 3, 0, 0), f = joint_at_or_add(p, 1, 0, 0);
    // The lower wall needs a support of its own at the ground; here both of its feet are held
    // vertically.
    p.joints[e].restraint[2] = p.joints[f].restraint[2] = true;
    p.areas.push_back(area({f, e, b, a}, AreaKind::Wall));
    flags = discontinuity_supports(p);
    EXPECT_EQ(std::count(flags.begin(), flags.end(), true), 0);
}

TEST(LevelLoads, SumsByLevel) {
    Project p = bare();
    // Gives joint 0 at the foot and joint 1 at the top; the beam adds joint 2. The slab below
    // refers to those numbers.
    const std::size_t col = member_between(p, {0, 0, 0}, {0, 0, 4}, kColumn400);
    const std::size_t beam = member_between(p, {0, 0, 4}, {5, 0, 4});
    const std::size_t j3 = joint_at_or_add(p, 5, 4, 4), j4 = joint_at_or_add(p, 0, 4, 4);
    p.areas.push_back(area({1, 2, j3, j4}, AreaKind::Slab));  // 5 × 4 m at z = 4
    PCase c = p.cases[0];                                     // DEAD, self weight 1
    // The first load is 2.5 on 20 m², which makes 50. The second names area 7, which does not
    // exist, and is passed over.
    c.area_loads = {{0, 2.5}, {7, 100}};
    // The uniform load gives 2 · 5 = 10. The next one ends at 8 m and is cut off at the beam's 5
    // m, again 10, and the one starting at 6 m lies outside and gives 0. The GlobalZ load is not
    // summed; the two point loads in gravity direction add 7 and 3.
    c.frame_loads = {{beam, DistributedLoad{LoadDir::Gravity, 0, 0, 2, 2}},
                     {beam, DistributedLoad{LoadDir::Gravity, 0, 8, 2, 2}},
                     {beam, DistributedLoad{LoadDir::Gravity, 6, 0, 2, 2}},
                     {beam, PointLoad{LoadDir::GlobalZ, 1, -50}},
                     {beam, PointLoad{LoadDir::Gravity, 1, 7}},
                     {col, PointLoad{LoadDir::Gravity, 2, 3}}};
    // A negative vertical force points down and is reported as a positive load on the level of its
    // joint.
    c.joint_loads = {{0, {0, 0, -30, 0, 0, 0}}, {1, {0, 0, -1, 0, 0, 0}}};
    const auto rows = level_load_summary(p, c);
    ASSERT_EQ(rows.size(), 2u);
    // Self weight: column 24·0.16·4 = 15.36 kN and beam 24·0.15·5 = 18 kN at the top;
    // slab "Pelat 120": 24·0.12·20 = 57.6 kN.
    EXPECT_NEAR(rows[1].weight, 15.36 + 18.0 + 57.6, 1e-9);
    EXPECT_NEAR(rows[0].weight, 0.0, 1e-12);
    EXPECT_NEAR(rows[1].area_load, 50.0, 1e-9);
    // The 3 on the column acts at mid-height and is still counted at the level of its top.
    EXPECT_NEAR(rows[1].frame_load, 10 + 10 + 0 + 7 + 3, 1e-9);
    EXPECT_NEAR(rows[0].joint_load, 30.0, 1e-12);
    EXPECT_NEAR(rows[1].joint_load, 1.0, 1e-12);
    EXPECT_NEAR(rows[1].total, rows[1].weight + 50 + 30 + 1, 1e-9);
    c.self_weight = 0;
    // Without the self weight factor the weight vanishes, while the applied loads do not depend on
    // it.
    EXPECT_EQ(level_load_summary(p, c)[1].weight, 0.0);
    // A slab type on a missing material weighs 24 kN/m³; a section on one weighs nothing.
    p.slab_types[0].material = 99;
    p.sections[kColumn400].material = 99;
    c.self_weight = 1;
    // The column's 15.36 kN is gone, while the slab keeps 57.6 kN because the fallback density
    // equals that of its former material.
    EXPECT_NEAR(level_load_summary(p, c)[1].weight, 18.0 + 57.6, 1e-9);
    // Without joints everything lands in one row.
    Project none;
    PCase jl;
    jl.joint_loads = {{3, {0, 0, -5, 0, 0, 0}}};
    EXPECT_EQ(level_load_summary(none, jl).size(), 1u);
    // An area or a member naming a joint past the list is a broken record: it carries nothing.
    Project broken = p;
    // The corner 99 is past the joint list. The new area gets index 1, and the case below loads
    // exactly that one.
    broken.areas.push_back(area({1, 2, 99}, AreaKind::Slab));
    PFrame stray;
    stray.i = 0;
    stray.j = 42;
    broken.frames.push_back(stray);
    PCase bc = c;
    // Loads only the damaged records. Anything above zero in the sums would have to come from
    // them.
    bc.area_loads = {{1, 5.0}};
    bc.frame_loads = {{broken.frames.size() - 1, PointLoad{LoadDir::Gravity, 0.5, 9}}};
    bc.joint_loads.clear();
    const auto kept = level_load_summary(broken, bc);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[1].area_load, 0.0);
    EXPECT_EQ(kept[1].frame_load, 0.0);
    EXPECT_NEAR(kept[1].weight, 18.0 + 57.6, 1e-9);  // the self weight of the sound records only
    EXPECT_EQ(area_of(broken, 1), 0.0);
}

// ================================================================ combination terms

namespace {

PCombo combo(std::string name, std::vector<ComboTermFactor> terms) {
    PCombo c;
    c.name = std::move(name);
    c.terms = std::move(terms);
    return c;
}
// These three shorten the combination tables: a term by load case name, by combination name or by
// spectral name, each with its factor.
ComboTermFactor cs(const char* n, double f) { return {combo_term::Case{n}, f}; }
ComboTermFactor cb(const char* n, double f) { return {combo_term::Combo{n}, f}; }
ComboTermFactor sp(const char* n, double f) { return {combo_term::Spectral{n}, f}; }

// Expands from factor 1.0 and depth 0, as a caller at the top would, and turns the terms into
// plain pairs so that a whole result can be compared at once, order included.
std::vector<std::pair<std::string, double>> flat(const Project& p, const PCombo& c) {
    std::vector<ComboTermFactor> out;
    expand_combo_terms(p, c, 1.0, 0, out);
    std::vector<std::pair<std::string, double>> r;
    for (const auto& t : out) r.emplace_back(term_name(t.term), t.factor);
    return r;
}

}  // namespace

TEST(ComboTerms, ExpandThroughNestedCombinations) {
    Project p = bare();
    // B occurs twice to show that the first one of a name is used. A reaches E through two levels,
    // Self names itself and Lost names a combination that does not exist.
    p.combos = {combo("B", {cs("W", 1.0)}),         combo("B", {cs("X", 9.0)}),
                combo("C", {cs("E", 3.0)}),         combo("Bn", {cb("C", 2.0)}),
                combo("A", {cb("Bn", 0.5)}),        combo("Self", {cs("D", 1.0), cb("Self", 1.0)}),
                combo("Lost", {cb("Nothing", 1.0)})};
    using V = std::vector<std::pair<std::string, double>>;
    // The nested term is replaced in place: W stands between D and L and does not move to the end.
    EXPECT_EQ(flat(p, combo("top", {cs("D", 1.2), cb("B", 1.0), cs("L", 1.6)})),
              (V{{"D", 1.2}, {"W", 1.0}, {"L", 1.6}}));
    // Factors multiply on the way down: 0.5 for Bn, 2.0 for C and 3.0 for E give 3.0.
    EXPECT_EQ(flat(p, p.combos[4]), (V{{"E", 3.0}}));
    // The self reference is cut off by depth, not by recognising the loop. Seven levels contribute
    // D before the expansion stops.
    EXPECT_EQ(flat(p, p.combos[5]), V(7, {"D", 1.0}));
    EXPECT_TRUE(flat(p, p.combos[6]).empty());
    EXPECT_FALSE(combo_has_lateral(p, p.combos[6], true));
    // A chain of eight: the case terms of the first seven.
    Project q;
    // Combination k holds its own case term and names the next one. The last names c8, which does
    // not exist.
    for (int k = 0; k < 8; ++k) {
        const std::string next = "c" + std::to_string(k + 1);
        q.combos.push_back(
            combo("c" + std::to_string(k), {cs(("L" + std::to_string(k)).c_str(), 1.0), cb(next.c_str(), 1.0)}));
    }
    EXPECT_EQ(flat(q, q.combos[0]).size(), 7u);
}

TEST(ComboTerms, LateralActions) {
    Project p = bare();
    // The name E is given to a dead case first and to an earthquake case second. Together with the
    // last argument, which decides whether wind counts as lateral, this covers the cases below.
    p.cases.push_back(named_case("W", CaseKind::Wind));
    p.cases.push_back(named_case("E", CaseKind::Dead));
    p.cases.push_back(named_case("E", CaseKind::Quake));
    EXPECT_TRUE(combo_has_lateral(p, combo("w", {cs("W", 1.0)}), true));
    EXPECT_FALSE(combo_has_lateral(p, combo("w", {cs("W", 1.0)}), false));
    // One earthquake case among those named E is enough, even behind the dead one, and the factor
    // 0 does not matter: the question is whether the action occurs, not how large it is.
    EXPECT_TRUE(combo_has_lateral(p, combo("e", {cs("E", 0.0)}), false));
    EXPECT_FALSE(combo_has_lateral(p, combo("d", {cs("DEAD", 1.0), cs("Nope", 1.0)}), true));
    Project none;
    // A spectral term is lateral by its kind and needs no case behind it. The name E in the next
    // line finds no case in the empty project and counts as nothing.
    EXPECT_TRUE(combo_has_lateral(none, combo("rs", {sp("RSX", 1.0)}), false));
    EXPECT_FALSE(combo_has_lateral(none, combo("d", {cs("E", 1.0)}), true));
}

// ================================================================ member end offsets

TEST(EndOffsets, BeamsStopAtFacesAndTopColumnsReachUp) {
    Project p = bare();
    p.sections.push_back(FrameSection{"K 400×600", 1, shape::Rect{400, 600}, Role::Column, Rebar{}});
    const std::size_t deep = p.sections.size() - 1;
    // The column is built first, so its top joint exists when the beam is added and both share it.
    const std::size_t c0 = member_between(p, {0, 0, 0}, {0, 0, 3}, kColumn400);
    // A vertical member's axis 2 is global X: the 600 mm depth lies along the beam.
    const std::size_t c1 = member_between(p, {6, 0, 0}, {6, 0, 3}, deep);
    const std::size_t beam = member_between(p, {0, 0, 3}, {6, 0, 3}, kBeam300x600);
    const std::size_t tip = member_between(p, {6, 0, 3}, {7.5, 0, 3}, kBeam300x600);  // cantilever
    const auto off = member_end_offsets(p);
    // A positive offset moves the end inwards: half of 400 mm at the left column and half of 600
    // mm at the right one.
    EXPECT_NEAR(off[beam].first, 0.2, 1e-12);
    EXPECT_NEAR(off[beam].second, 0.3, 1e-12);
    EXPECT_NEAR(off[tip].second, 0.0, 1e-12);  // free tip
    EXPECT_NEAR(off[c0].first, 0.0, 1e-12);    // lower end
    // A negative offset lengthens the member. The axis of the beam lies at the top joint, and the
    // column reaches 0.3 m above it, half the beam depth, up to the beam's upper face.
    EXPECT_NEAR(off[c0].second, -0.3, 1e-12);  // top column under a 600 mm deep beam
    EXPECT_EQ(member_end_setbacks(p), off);
    // Turned by 90°, the column shows its 400 mm width to the beam.
    p.frames[c1].beta = 90;
    EXPECT_NEAR(member_end_offsets(p)[beam].second, 0.2, 1e-12);
}

TEST(EndOffsets, GirdersCapsAndContinuingColumns) {
    Project p = bare();
    // Girder along Y through (0, 0, 3); a secondary beam along X frames into it.
    const std::size_t g1 = member_between(p, {0, -4, 3}, {0, 0, 3}, kBeam300x500);
    member_between(p, {0, 0, 3}, {0, 4, 3}, kBeam300x500);
    const std::size_t sec = member_between(p, {0, 0, 3}, {5, 0, 3}, kBeam300x500);
    auto off = member_end_offsets(p);
    EXPECT_NEAR(off[sec].first, 0.15, 1e-12);  // half the girder's width along X
    // The girder's own end is not set back, although the secondary beam frames in there: its other
    // half goes on in the same line.
    EXPECT_NEAR(off[g1].second, 0.0, 1e-12);   // collinear continuation only
    // The second half of the girder is removed, so the secondary beam moves from index 2 to 1. At
    // a plain corner of two beams neither one runs through, and the setback disappears.
    retain_frames(p, {true, false, true});     // the girder now ends at the joint
    off = member_end_offsets(p);
    EXPECT_NEAR(off[1].first, 0.0, 1e-12);
    // A 0.8 m beam into a 2 m wide column stops at 0.45 × 0.8.
    Project q = bare();
    // Half of the 2 m column would be 1 m, more than the whole 0.8 m beam. The limit of 0.45 of
    // the length leaves a stretch of beam visible.
    q.sections.push_back(FrameSection{"wall", 1, shape::Rect{2000, 2000}, Role::Column, Rebar{}});
    member_between(q, {0, 0, 0}, {0, 0, 3}, q.sections.size() - 1);
    const std::size_t shortb = member_between(q, {0, 0, 3}, {0.8, 0, 3});
    EXPECT_NEAR(member_end_offsets(q)[shortb].first, 0.36, 1e-12);
    // An intermediate-storey column: a column continues above its top.
    Project r = bare();
    const std::size_t low = member_between(r, {0, 0, 0}, {0, 0, 3}, kColumn400);
    member_between(r, {0, 0, 3}, {0, 0, 6}, kColumn400);
    member_between(r, {0, 0, 3}, {5, 0, 3});
    const auto ro = member_end_offsets(r);
    // The upper column starts where this one ends. Lengthening the lower one into the beam would
    // make the two overlap.
    EXPECT_EQ(ro[low], std::make_pair(0.0, 0.0));
    // A column whose top carries nothing else.
    Project s = bare();
    member_between(s, {0, 0, 0}, {0, 0, 3}, kColumn400);
    // With no beam at the top there is no depth to reach up into, so both ends stay at their
    // joints.
    EXPECT_EQ(member_end_offsets(s)[0], std::make_pair(0.0, 0.0));
}

// ================================================================ indexed edits = direct scans

namespace {

// Small deterministic generator (tests must not depend on the standard library's engines).
struct Rng {
    // The state must not be zero, since shifts and exclusive-or would then return zero for ever.
    // The tests start from a seed of at least 1 times an odd constant, which cannot become zero in
    // 64 bits.
    std::uint64_t s;
    std::uint64_t next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    }
    // Uses the upper 53 bits, as many as a double holds exactly, and scales them by 2^-53. The
    // result lies in [0, 1) and never reaches 1.
    double uniform() { return double(next() >> 11) * 0x1.0p-53; }
    // For n = 0 the result is 0, which avoids a division by zero. Callers must still check for an
    // empty list, because 0 is no valid index there.
    std::size_t below(std::size_t n) { return n == 0 ? 0 : std::size_t(next() % n); }
};

// Joints on a 1 m lattice, some doubled within a fraction of a millimetre; members between
// random lattice joints (so that many cross and pass through joints), with loads and groups.
Project random_model(Rng& r, std::size_t n_joints, std::size_t n_frames) {
    Project p = bare();
    for (std::size_t k = 0; k < n_joints; ++k) {
        PJoint j;
        // The lattice has 5 · 5 · 3 = 75 points, so with 20 to 40 joints some coincide. The braces
        // fix the order of the three draws, so a seed gives the same coordinates with any
        // compiler.
        j.pos = {double(r.below(5)), double(r.below(5)), double(r.below(3))};
        // The draw comes before the test on k, so it is also consumed for the first joint, which
        // has no earlier one to copy.
        if (r.below(4) == 0 && k > 0) {
            j.pos = p.joints[r.below(k)].pos;
            // The shift stays below 0.4 mm per direction. That is mostly more than the 1e-4 m
            // joint search and less than the 1 mm merge tolerance, so the two edits treat these
            // joints differently. A joint copied from a shifted one adds a second shift.
            j.pos.x += 0.0004 * r.uniform();
            j.pos.y -= 0.0004 * r.uniform();
        }
        j.restraint[r.below(6)] = r.below(3) == 0;
        p.joints.push_back(j);
    }
    for (std::size_t k = 0; k < n_frames; ++k) {
        const std::size_t a = r.below(n_joints), b = r.below(n_joints);
        // Pairs with the same joint are skipped, so the model may have fewer members than asked
        // for. Members between two joints at the same place do remain.
        if (a == b) continue;
        add_member(p, a, b, r.below(p.sections.size()), r.below(6) == 0);
        p.frames.back().release_j = r.below(2) == 0;
        p.frames.back().rigid_i = 0.1 * double(r.below(3));
    }
    for (std::size_t k = 0; k < p.frames.size(); ++k) {
        // Start and end 0 mean the full length. The point loads in the next line may lie up to 3 m
        // along, which on a short member is beyond its end, so that rule is exercised as well.
        if (r.below(2)) p.cases[0].frame_loads.push_back({k, DistributedLoad{LoadDir::Gravity, 0, 0, 1, 2}});
        if (r.below(3) == 0) p.cases[2].frame_loads.push_back({k, PointLoad{LoadDir::GlobalX, r.uniform() * 3, 5}});
    }
    for (std::size_t k = 0; k < p.joints.size(); k += 3) p.cases[1].joint_loads.push_back({k, {0, 0, -1, 0, 0, 0}});
    Group g;
    g.name = "g";
    for (std::size_t k = 0; k < p.frames.size(); k += 2) g.frames.insert(k);
    for (std::size_t k = 0; k < p.joints.size(); k += 4) g.joints.insert(k);
    p.groups.push_back(g);
    // Assumes that at least one member was created; otherwise the hidden set would itself name a
    // missing one.
    p.hidden.frames = {0};
    return p;
}

// The pairwise and member-by-joint scans written out directly, then the same dividing.
std::size_t split_direct(Project& p) {
    // The count is taken before anything is divided. Cuts are collected for the original members
    // first and applied afterwards, so no piece is tested against another.
    const std::size_t n = p.frames.size();
    std::vector<std::vector<double>> cuts(n);
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = a + 1; b < n; ++b) {
            if (p.frames[a].truss || p.frames[b].truss) continue;
            const Vec3 pi = p.joints[p.frames[a].i].pos, qi = p.joints[p.frames[b].i].pos;
            const Vec3 u = p.joints[p.frames[a].j].pos - pi, v = p.joints[p.frames[b].j].pos - qi;
            const Vec3 w = pi - qi;
            // Finds the closest points of the two lines as fractions s and t of the members. For
            // the diagonals (0,0)–(4,4) and (0,4)–(4,0): A = C = 32, B = 0, dd = −16, e = 16 and D
            // = 1024, which gives s = t = 0.5.
            const double A = fea::dot(u, u), B = fea::dot(u, v), C = fea::dot(v, v);
            const double dd = fea::dot(u, w), e = fea::dot(v, w), D = A * C - B * B;
            // D divided by A · C is the squared sine of the angle between the lines. Below 1e-12
            // they count as parallel and have no single crossing.
            if (1e-12 * A * C > std::fabs(D)) continue;
            const double s = (B * e - C * dd) / D, t = (A * e - B * dd) / D;
            // The ends themselves are allowed here with a little slack, so that a member ending on
            // another one is still found; whether a member is really cut is decided two lines
            // further down.
            if (s < -1e-9 || s > 1.000000001 || t < -1e-9 || t > 1.000000001) continue;
            if (fea::norm((pi + s * u) - (qi + t * v)) > 1e-4) continue;
            // A crossing near an end cuts only the other member. In a T the stem meets the bar at
            // s = 0 and t = 0.5, and just the bar receives a cut.
            if (s > 1e-4 && s < 0.9999) cuts[a].push_back(s);
            if (t > 1e-4 && t < 0.9999) cuts[b].push_back(t);
        }
    for (std::size_t m = 0; m < n; ++m)
        for (std::size_t k = 0; k < p.joints.size(); ++k) {
            // Trusses are included in this scan, unlike in the one above. For a member of zero
            // length t becomes 0/0; NaN fails both comparisons, so such a member gets no cut.
            const Vec3 pi = p.joints[p.frames[m].i].pos, u = p.joints[p.frames[m].j].pos - pi;
            const Vec3 x = p.joints[k].pos;
            const double t = fea::dot(x - pi, u) / fea::dot(u, u);
            if (t > 1e-4 && t < 0.9999 && fea::norm(x - (pi + t * u)) < 1e-4) cuts[m].push_back(t);
        }
    std::size_t added = 0;
    // Members are divided from the last to the first. The pieces and new joints are appended, so
    // this order decides their numbers, and expect_same_model compares them number by number.
    for (std::size_t m = n; m-- > 0;) {
        if (cuts[m].empty()) continue;
        std::sort(cuts[m].begin(), cuts[m].end());
        // The same point is often found twice, as a crossing and as a joint. Cuts closer than 1e-6
        // of the length to the last one kept are dropped.
        std::vector<double> kept;
        for (double t : cuts[m])
            if (kept.empty() || t - kept.back() >= 1e-6) kept.push_back(t);
        added += divide_frame(p, m, kept).size() - 1;
    }
    return added;
}

// The x-sorted sweep written out directly.
std::size_t merge_direct(Project& p, double tol) {
    const std::size_t n = p.joints.size();
    std::vector<std::size_t> order(n), rep(n);
    std::iota(order.begin(), order.end(), 0);
    std::iota(rep.begin(), rep.end(), 0);
    // The sort is stable, so joints with equal x stay in index order. Which joint becomes the
    // representative depends on this order: it is the one with the smaller x, not always the one
    // with the smaller index.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return p.joints[a].pos.x < p.joints[b].pos.x; });
    std::size_t merged = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t a = order[k];
        // A joint that was merged may not attract others. This is the rule that keeps merging from
        // running along a chain.
        if (rep[a] != a) continue;
        // Because of the sorting, the loop can stop at the first joint whose x alone is farther
        // away than the tolerance. The full distance is tested inside.
        for (std::size_t l = k + 1; l < n && p.joints[order[l]].pos.x - p.joints[a].pos.x <= tol; ++l) {
            const std::size_t b = order[l];
            // Written as a negated "less than", so that a distance equal to the tolerance does not
            // merge.
            if (rep[b] != b || !(fea::norm(p.joints[a].pos - p.joints[b].pos) < tol)) continue;
            rep[b] = a;
            for (int d = 0; d < 6; ++d) p.joints[a].restraint[d] = p.joints[a].restraint[d] || p.joints[b].restraint[d];
            ++merged;
        }
    }
    if (merged == 0) return 0;
    // One lookup is enough: a joint is only merged into one that is its own representative, and
    // that one is never merged later, since the sweep looks only at joints further on in the
    // order.
    for (auto& f : p.frames) {
        f.i = rep[f.i];
        f.j = rep[f.j];
    }
    for (auto& a : p.areas)
        for (auto& j : a.joints) j = rep[j];
    for (auto& c : p.cases)
        for (auto& l : c.joint_loads) l.joint = rep[l.joint];
    // A member is dropped when its ends have become one joint, or when an earlier member connects
    // the same two joints in either direction. The earliest of several equal members stays.
    std::vector<bool> keep(p.frames.size(), true);
    for (std::size_t k = 0; k < p.frames.size(); ++k) {
        if (p.frames[k].i == p.frames[k].j) keep[k] = false;
        for (std::size_t e = 0; e < k && keep[k]; ++e)
            if ((p.frames[e].i == p.frames[k].i && p.frames[e].j == p.frames[k].j) ||
                (p.frames[e].i == p.frames[k].j && p.frames[e].j == p.frames[k].i))
                keep[k] = false;
    }
    retain_frames(p, keep);
    std::vector<bool> keep_joints(n);
    for (std::size_t k = 0; k < n; ++k) keep_joints[k] = rep[k] == k;
    // Members, areas and joint loads already name representatives, which are all kept. The call
    // therefore renumbers but takes no further member away.
    retain_joints(p, keep_joints);
    return merged;
}

void expect_same_model(const Project& a, const Project& b) {
    // Coordinates and load values are compared for exact equality. That demands the same
    // arithmetic in the same order from both ways of editing, not merely results that are close.
    ASSERT_EQ(a.joints.size(), b.joints.size());
    for (std::size_t k = 0; k < a.joints.size(); ++k) {
        EXPECT_EQ(a.joints[k].pos.x, b.joints[k].pos.x) << "joint " << k;
        EXPECT_EQ(a.joints[k].pos.y, b.joints[k].pos.y) << "joint " << k;
        EXPECT_EQ(a.joints[k].pos.z, b.joints[k].pos.z) << "joint " << k;
        EXPECT_EQ(a.joints[k].restraint, b.joints[k].restraint) << "joint " << k;
    }
    ASSERT_EQ(a.frames.size(), b.frames.size());
    for (std::size_t k = 0; k < a.frames.size(); ++k) {
        const PFrame &f = a.frames[k], &g = b.frames[k];
        EXPECT_TRUE(f.i == g.i && f.j == g.j && f.section == g.section && f.truss == g.truss &&
                    f.release_i == g.release_i && f.release_j == g.release_j && f.rigid_i == g.rigid_i &&
                    f.rigid_j == g.rigid_j)
            << "frame " << k;
    }
    ASSERT_EQ(a.cases.size(), b.cases.size());
    for (std::size_t c = 0; c < a.cases.size(); ++c) {
        const auto &la = a.cases[c].frame_loads, &lb = b.cases[c].frame_loads;
        ASSERT_EQ(la.size(), lb.size()) << "case " << c;
        for (std::size_t k = 0; k < la.size(); ++k) {
            EXPECT_EQ(la[k].frame, lb[k].frame);
            // Checks the kind of load before its values. If the kinds differ, the std::get below
            // throws and ends the test.
            EXPECT_EQ(la[k].load.index(), lb[k].load.index());
            if (const auto* d = std::get_if<DistributedLoad>(&la[k].load)) {
                const auto& e = std::get<DistributedLoad>(lb[k].load);
                EXPECT_TRUE(d->a == e.a && d->b == e.b && d->wa == e.wa && d->wb == e.wb) << "load " << k;
            } else {
                const auto& pa = std::get<PointLoad>(la[k].load);
                const auto& pb = std::get<PointLoad>(lb[k].load);
                EXPECT_TRUE(pa.a == pb.a && pa.p == pb.p) << "load " << k;
            }
        }
        ASSERT_EQ(a.cases[c].joint_loads.size(), b.cases[c].joint_loads.size());
        for (std::size_t k = 0; k < a.cases[c].joint_loads.size(); ++k)
            EXPECT_EQ(a.cases[c].joint_loads[k].joint, b.cases[c].joint_loads[k].joint);
    }
    // Needs at least one group in both models; random_model supplies it.
    EXPECT_EQ(a.groups[0].frames, b.groups[0].frames);
    EXPECT_EQ(a.groups[0].joints, b.groups[0].joints);
    EXPECT_EQ(a.hidden.frames, b.hidden.frames);
}

}  // namespace

TEST(IndexedEdits, SplitMatchesTheDirectScan) {
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        // Multiplying by a large odd constant spreads the small seed over all 64 bits, so
        // neighbouring seeds do not start with similar numbers.
        Rng r{seed * 0x9E3779B97F4A7C15ull};
        const Project base = random_model(r, 30, 40);
        // Both edits start from copies of one model. The random generator is not used after this
        // point, so a difference can only come from the edits.
        Project fast = base, direct = base;
        const std::size_t n_fast = split_frames_at_crossings(fast);
        const std::size_t n_direct = split_direct(direct);
        EXPECT_EQ(n_fast, n_direct);
        expect_same_model(fast, direct);
        EXPECT_TRUE(indices_valid(fast));
    }
}

TEST(IndexedEdits, MergeMatchesTheDirectSweep) {
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        // The tolerances range from below most of the small shifts, past them at 1 mm, up to 1.5
        // m. The last exceeds both the lattice spacing and its 1.41 m diagonal, so whole
        // neighbourhoods merge and many members collapse or coincide.
        for (double tol : {1e-4, 0.001, 0.3, 1.5}) {
            SCOPED_TRACE(::testing::Message() << seed << " tol " << tol);
            Rng r{seed * 0xD1B54A32D192ED03ull};
            const Project base = random_model(r, 40, 30);
            Project fast = base, direct = base;
            const MergeResult m = merge_joints(fast, tol);
            EXPECT_EQ(m.merged, merge_direct(direct, tol));
            expect_same_model(fast, direct);
            // The reported number must match the change in length of the member list, which covers
            // collapsed and duplicate members together.
            EXPECT_EQ(m.frames_dropped, base.frames.size() - fast.frames.size());
            EXPECT_TRUE(indices_valid(fast));
        }
    }
}

TEST(IndexedEdits, EveryEditKeepsEveryIndexValid) {
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        Rng r{seed * 0xA24BAED4963EE407ull};
        // One model goes through 25 random edits in a row, so the edits also meet models left by
        // other edits: thinned out, merged or nearly empty.
        Project p = random_model(r, 20, 25);
        for (int step = 0; step < 25; ++step) {
            const std::size_t op = r.below(10);
            SCOPED_TRACE(::testing::Message() << "step " << step << " op " << op);
            // Keeps about four entries in five. It is built for the current length on each call,
            // since a mask must have one entry per element.
            const auto mask = [&](std::size_t n) {
                std::vector<bool> m(n);
                for (std::size_t k = 0; k < n; ++k) m[k] = r.below(5) != 0;
                return m;
            };
            switch (op) {
                case 0:
                    joint_at_or_add(p, double(r.below(5)), double(r.below(5)), double(r.below(3)));
                    break;
                case 1:
                    // Without joints there is nothing to draw from: below(0) returns 0, which
                    // would name a joint that does not exist. The same holds for the members in
                    // the next case.
                    if (!p.joints.empty())
                        add_frame_once(p, r.below(p.joints.size()), r.below(p.joints.size()),
                                       r.below(p.sections.size()), false);
                    break;
                case 2:
                    if (!p.frames.empty())
                        divide_frame(p, r.below(p.frames.size()), {r.uniform() * 0.5, 0.5 + r.uniform() * 0.5});
                    break;
                case 3:
                    split_frames_at_crossings(p);
                    break;
                case 4:
                    // The tolerance stays below the 1 m spacing of the lattice, so the model
                    // shrinks gradually and does not collapse to a few joints at once.
                    merge_joints(p, r.uniform() * 0.8);
                    break;
                case 5:
                    retain_frames(p, mask(p.frames.size()));
                    break;
                case 6:
                    retain_joints(p, mask(p.joints.size()));
                    break;
                case 7:
                    // Removing areas can leave joints without any element. Purging them right
                    // after tests both renumberings together.
                    retain_areas(p, mask(p.areas.size()));
                    purge_free_joints(p);
                    break;
                case 8:
                    auto_slabs(p, 0);
                    break;
                case 9:
                    add_grid_beams(p, double(r.below(3)), kBeam300x500, {});
                    auto_rigid_zones(p, 1.0, std::nullopt);
                    break;
            }
            // Checked after every step, so a failure names the edit that caused it through the
            // trace above. ASSERT stops there, because later steps on damaged indices would tell
            // nothing.
            ASSERT_TRUE(indices_valid(p));
        }
    }
}

// A damaged file's member with an end past the joint list, and a wall corner past it, are
// passed over by the framing readers; the sound members keep their values.
TEST(EndOffsets, MembersWithAnEndOutsideTheJointListArePassedOver) {
    Project p = bare();
    const std::size_t c0 = member_between(p, {0, 0, 0}, {0, 0, 3}, kColumn400);
    const std::size_t beam = member_between(p, {0, 0, 3}, {6, 0, 3}, kBeam300x600);
    // Taken before the damaged records are added, as the value the intact beam must keep exactly.
    const double sound = member_end_offsets(p)[beam].first;
    const std::size_t top = p.frames[c0].j;
    // A copy of the beam with one end on the column top and the other past the list. Its valid end
    // is the trap: the joint there does have framing members.
    PFrame broken = p.frames[beam];
    broken.i = top;
    broken.j = p.joints.size() + 7;
    p.frames.push_back(broken);
    PFrame loose = p.frames[c0];
    // Here the start is missing and the end is the valid column top. It is added last, which is
    // what off.back() refers to below.
    loose.i = p.joints.size() + 3;
    p.frames.push_back(loose);
    PArea wall;
    wall.kind = AreaKind::Wall;
    wall.joints = {p.frames[c0].i, top, p.joints.size() + 1};
    p.areas.push_back(wall);

    const auto off = member_end_offsets(p);
    EXPECT_EQ(off[beam].first, sound);
    EXPECT_EQ(off.back(), std::make_pair(0.0, 0.0));
    // The result has one entry per member, damaged ones included, so callers can go on using the
    // member index.
    EXPECT_EQ(discontinuity_supports(p).size(), p.frames.size());
    auto_rigid_zones(p, 1.0, std::nullopt);
    // The second to last member is the damaged beam. It gets no rigid zone even at its valid end,
    // where an intact beam would get one.
    EXPECT_EQ(p.frames[p.frames.size() - 2].rigid_i, 0.0);
}

TEST(Doc, FindAreaWithTheSameJoints) {
    // The search compares corners regardless of order, but the number of corners must agree as
    // well. An empty list matches no area.
    Project p;
    PArea a;
    a.joints = {4, 5, 6, 7};
    p.areas.push_back(a);
    a.joints = {1, 2, 3};
    p.areas.push_back(a);
    struct Row {
        std::vector<std::size_t> joints;
        std::optional<std::size_t> want;
    };
    const Row rows[] = {
        {{4, 5, 6, 7}, 0},
        {{6, 7, 4, 5}, 0},
        {{7, 6, 5, 4}, 0},  // any starting corner, either direction
        {{3, 1, 2}, 1},
        {{4, 5, 6}, std::nullopt},  // a subset is another area
        {{4, 5, 6, 7, 8}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& r : rows) {
        // The trace shows only the number of corners, so rows of equal length have to be told
        // apart by the expected value.
        SCOPED_TRACE(r.joints.size());
        EXPECT_EQ(find_area_with_joints(p, r.joints), r.want);
    }
}

namespace {
PJoint joint_at(double x, double y, double z) {
    PJoint j;
    j.pos = {x, y, z};
    return j;
}

// Exact comparison is right here, because bounds are picked from the given coordinates and not
// calculated.
void expect_xyz(const Vec3& a, double x, double y, double z) {
    EXPECT_EQ(a.x, x);
    EXPECT_EQ(a.y, y);
    EXPECT_EQ(a.z, z);
}
}  // namespace

TEST(ModelBounds, FromJointsAndGrid) {
    // There are no joints yet: the box comes from the two grid directions and the levels alone.
    Project p;
    p.grid_defs = {std::vector<double>{0, 6}, std::vector<double>{0, 5}};
    p.level_defs = {0.0, 3.5};
    ModelBounds b = model_bounds(p);
    expect_xyz(b.min, 0, 0, 0);
    expect_xyz(b.max, 6, 5, 3.5);
    // The joint extends the box to the left and downwards. Its y = 1 lies within the grid, so the
    // lower y bound stays 0: joints and grid are combined, neither replaces the other.
    p.joints.push_back(joint_at(-2, 1, -1.5));
    b = model_bounds(p);
    expect_xyz(b.min, -2, 0, -1.5);
    expect_xyz(b.max, 6, 5, 3.5);
    // only one grid direction: the grid does not count
    Project q;
    // With no Y lines the X lines are left out as well. What remains is the default box for an
    // empty model, 10 by 10 by 4.
    q.grid_defs[0] = {0, 6};
    b = model_bounds(q);
    expect_xyz(b.max, 10, 10, 4);
}
