/*
 * Tests the project document: what a fresh project contains, how the default library is merged
 * into an existing one, and how the undo checkpoints behave. The library tests rest on one link:
 * sections and slab types name their material by position in the material list, so list order and
 * length matter as much as content. The undo tests run the checkpoint functions on a small local
 * struct. There a checkpoint is taken before each edit, so the stack holds the states that came
 * before and the live project holds the newest one.
 */
#include "doc.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include <optional>
#include <string>
#include <vector>

using namespace tavik;

namespace {

// The smallest application state the checkpoints work on.
struct FakeApp {
    // The checkpoint functions accept this local type, so they reach the state through these
    // member names. Renaming a member here stops the tests from compiling.
    Project project;
    // The oldest copy is at the front and the newest at the back.
    std::vector<Project> undo_stack;
    std::vector<Project> redo_stack;
    // The checks on both results only ask whether a value is present; the number stored is never
    // compared.
    std::optional<int> analysis;
    std::optional<int> design;
    int view_mode = 0;
};

}  // namespace

// ---------------------------------------------------------------- new project

TEST(NewProject, HoldsTheDefaultLibraryAndNothingElse) {
    const Project p = new_project();
    EXPECT_EQ(p.version, 3u);
    EXPECT_EQ(p.info.name, "Proyek baru");
    EXPECT_EQ(p.info.paper, 0);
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
    for (const auto& l : p.grid_names) EXPECT_TRUE(l.empty());
    for (const auto& l : p.name_at) EXPECT_TRUE(l.empty());
    EXPECT_EQ(p.units, Units::SI);
}

// The values are compared exactly, not within a tolerance, so even a tiny change to a start value
// fails here.
TEST(NewProject, SettingsHaveTheirStartValues) {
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
    // The size is asserted first because the next checks index position 2; a shorter list ends the
    // test instead of being read past its end.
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
    EXPECT_EQ(p.materials[0].kind, MaterialKind::Steel);
    EXPECT_EQ(p.materials[0].fu, 410000.0);
    // Moduli are stored in kPa, a thousand times the MPa figure: 4700·√25 = 23 500 MPa becomes 23
    // 500 000.
    EXPECT_EQ(p.materials[1].e, 23500000.0);
    EXPECT_EQ(p.materials[2].e, 25742960.202742808);
    // Recomputing the root can differ in the last bits, so this check allows a tolerance where the
    // one above is exact.
    EXPECT_NEAR(p.materials[2].e, 4700.0 * std::sqrt(30.0) * 1000.0, 1e-6);
    for (const auto& m : p.materials) EXPECT_FALSE(m.manual);
}

TEST(NewProject, SectionsSlabsAndCasesInTableOrder) {
    const Project p = new_project();
    struct Row { std::size_t pos; const char* name; std::size_t material; Role role; };
    // The rows sample the ends of the runs in the table: columns at 8 and 12, beams at 13 and 16,
    // which is the last of 17 sections. Inserting a section in the middle shifts the later
    // positions and fails here.
    const Row rows[] = {{0, "WF 300×150×6.5×9", 0, Role::Auto}, {6, "L 70×70×7", 0, Role::Bracing},
                        {7, "Box 100×100×4", 0, Role::Auto},   {8, "K 400×400", 1, Role::Column},
                        {12, "K 600×600", 1, Role::Column},    {13, "B 300×500", 1, Role::Beam},
                        {16, "B 200×300", 1, Role::Beam}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const FrameSection& s = p.sections[r.pos];
        EXPECT_EQ(s.name, r.name);
        EXPECT_EQ(s.material, r.material);
        EXPECT_EQ(s.role, r.role);
        EXPECT_EQ(s.rebar.s_stirrup, 150.0);
        EXPECT_EQ(s.rebar.beam_bars, (std::array<std::uint32_t, 4>{4, 2, 2, 3}));
        EXPECT_EQ(s.rebar.col_bars, 12u);
    }
    const auto* ip = std::get_if<shape::IShape>(&p.sections[0].shape);
    // get_if returns null when the variant holds another shape, so the test must stop here before
    // the pointer is used.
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
    EXPECT_EQ(p.slab_types[2].thickness_mm, 0.0);
    // Even with zero thickness the slab type names an existing material position.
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
    Project p = new_project();
    default_library(p);
    EXPECT_EQ(p.materials.size(), 3u);
    EXPECT_EQ(p.sections.size(), 17u);
    EXPECT_EQ(p.slab_types.size(), 3u);
    EXPECT_EQ(p.cases.size(), 3u);
}

// Sections are matched by exact name, and a match is left untouched. Here the user's section stays
// at position 0 with its own material, shape and role, and 16 defaults join it to make 17.
TEST(DefaultLibrary, KeepsAnExistingSectionOfTheSameName) {
    Project p;
    p.materials = new_project().materials;
    p.sections.push_back(FrameSection{"K 400×400", 2, shape::Rect{350, 700}, Role::Beam, Rebar{}});
    default_library(p);
    ASSERT_EQ(p.sections.size(), 17u);
    EXPECT_EQ(p.sections[0].material, 2u);
    EXPECT_EQ(std::get<shape::Rect>(p.sections[0].shape).h, 700.0);
    EXPECT_EQ(p.sections[0].role, Role::Beam);
    // The name differs only in case or separator: a new section is added.
    Project q;
    q.sections.push_back(FrameSection{"k 400x400", 0, shape::Rect{}, Role::Auto, Rebar{}});
    default_library(q);
    EXPECT_EQ(q.sections.size(), 18u);
}

TEST(DefaultLibrary, UsesPositionsOfAnExistingMaterialList) {
    Project p;
    // Four materials already cover the positions the defaults use, so none is added. The default
    // sections then take whatever sits there: position 0 is S1 and position 1 is C1, whatever
    // their names or strengths.
    p.materials = {fea::Material{"S1", MaterialKind::Steel, 2e8, 0.3, 77, 240000, 370000, false},
                   fea::Material{"C1", MaterialKind::Concrete, 2e7, 0.2, 24, 20000, 0, false},
                   fea::Material{"C2", MaterialKind::Concrete, 2e7, 0.2, 24, 20000, 0, false},
                   fea::Material{"C3", MaterialKind::Concrete, 2e7, 0.2, 24, 20000, 0, false}};
    default_library(p);
    EXPECT_EQ(p.materials.size(), 4u);
    EXPECT_EQ(p.sections.size(), 17u);
    EXPECT_EQ(p.sections[0].material, 0u);
    EXPECT_EQ(p.sections[16].material, 1u);
}

// Cases are treated as a whole list, unlike sections: a single existing case is enough to keep out
// all three defaults.
TEST(DefaultLibrary, ExistingCasesAreNeverCompleted) {
    Project p;
    p.cases.push_back(PCase{"Beban mati", CaseKind::Dead, 1.0, {}, {}, {}, false});
    default_library(p);
    ASSERT_EQ(p.cases.size(), 1u);
    EXPECT_EQ(p.cases[0].name, "Beban mati");
}

TEST(DefaultLibrary, ShortMaterialListGetsTheMissingDefaultsFirst) {
    // With one material the concrete sections would name position 1, which does not exist.
    Project p;
    p.materials.push_back(fea::Material{"Mine", MaterialKind::Other, 1e7, 0.2, 20, 0, 0, true});
    default_library(p);
    ASSERT_EQ(p.materials.size(), 3u);
    // The list is topped up from the first missing position. "Mine" keeps position 0, so the
    // default steel is not added, and the two concretes land at 1 and 2, where the sections expect
    // them.
    EXPECT_EQ(p.materials[0].name, "Mine");
    EXPECT_EQ(p.materials[1].name, "fc' 25 (Concrete)");
    EXPECT_EQ(p.materials[2].name, "fc' 30 (Concrete)");
    for (const auto& s : p.sections) EXPECT_LT(s.material, p.materials.size());
    for (const auto& s : p.slab_types) EXPECT_LT(s.material, p.materials.size());
    // Nothing left to add: a short list stays as it is.
    Project q = new_project();
    // The sections, slab types and cases are all still present, so the length of the material list
    // alone does not trigger the top-up.
    q.materials.resize(1);
    default_library(q);
    EXPECT_EQ(q.materials.size(), 1u);
}

// ---------------------------------------------------------------- copies and undo

TEST(Undo, KeepsAtMostSixtyCopies) {
    // 60 just fills the stack, 61 is the first count to drop a copy, and 75 drops fifteen.
    for (int n : {60, 61, 75}) {
        SCOPED_TRACE(n);
        FakeApp app;
        for (int k = 0; k < n; ++k) {
            // The checkpoint comes before the edit, so copy k holds the name set by edit k − 1.
            push_undo(app);
            app.project.info.name = "edit " + std::to_string(k);
        }
        ASSERT_EQ(app.undo_stack.size(), std::min(n, 60));
        // The oldest copy kept is the project before edit n − 60 (the first is "").
        const std::string oldest = n <= 60 ? "" : "edit " + std::to_string(n - 61);
        EXPECT_EQ(app.undo_stack.front().info.name, oldest);
        // The last edit, n − 1, exists only in the live project, so the newest copy is one behind:
        // "edit 58" for n = 60.
        EXPECT_EQ(app.undo_stack.back().info.name, "edit " + std::to_string(n - 2));
    }
}

TEST(Undo, UndoAndRedoSwapWholeCopies) {
    FakeApp app;
    app.project.info.name = "a";
    push_undo(app);
    app.project.info.name = "b";
    push_undo(app);
    app.project.info.name = "c";
    ASSERT_TRUE(undo(app));
    EXPECT_EQ(app.project.info.name, "b");
    ASSERT_TRUE(undo(app));
    EXPECT_EQ(app.project.info.name, "a");
    // With no copy left, undo reports false and leaves both the project and the redo stack alone,
    // so the redo below still works.
    EXPECT_FALSE(undo(app));
    ASSERT_TRUE(redo(app));
    EXPECT_EQ(app.project.info.name, "b");
    // Two undos stored "c" and "b"; the redo took "b" back, so "c" remains.
    EXPECT_EQ(app.redo_stack.size(), 1u);
    // A new edit clears redo.
    push_undo(app);
    app.project.info.name = "d";
    EXPECT_TRUE(app.redo_stack.empty());
    EXPECT_FALSE(redo(app));
    EXPECT_EQ(app.project.info.name, "d");
}

TEST(Undo, CheckpointDropsResultsOnlyWhenAnalysed) {
    struct Case { const char* name; bool analysed; bool designed; int view; bool keep;
                  bool analysis_after; bool design_after; int view_after; };
    // Results are dropped only if an analysis is present: a design on its own survives, and so
    // does its view. When they are dropped, view 2 falls back to 0 but view 1 stays.
    const Case cases[] = {
        {"results view", true, true, 2, false, false, false, 0},
        {"loads view", true, true, 1, false, false, false, 1},
        {"no analysis", false, true, 2, false, false, true, 2},
        {"keep results", true, true, 2, true, true, true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeApp app;
        // Starting with a redo entry makes every row prove that the checkpoint clears it,
        // including the variant that keeps results.
        app.redo_stack.push_back(Project{});
        if (c.analysed) app.analysis = 1;
        if (c.designed) app.design = 2;
        app.view_mode = c.view;
        if (c.keep) push_undo_keep_results(app); else push_undo(app);
        EXPECT_EQ(app.analysis.has_value(), c.analysis_after);
        EXPECT_EQ(app.design.has_value(), c.design_after);
        EXPECT_EQ(app.view_mode, c.view_after);
        EXPECT_TRUE(app.redo_stack.empty());
        EXPECT_EQ(app.undo_stack.size(), 1u);
    }
}

TEST(Undo, StoredCopyIsIndependentOfLaterEdits) {
    FakeApp app;
    app.project = new_project();
    app.project.joints.push_back(PJoint{});
    app.project.groups.push_back(Group{"g", false, {0}, {}, {}});
    push_undo(app);
    // Each edit changes data in place at a different depth: a character in a string, a nested
    // list, an index set and a plain field. Storage shared between the copy and the live project
    // would show up in the checks below.
    app.project.sections[0].name[0] = 'X';
    app.project.cases[0].joint_loads.push_back(JointLoad{0, {1, 2, 3, 4, 5, 6}});
    app.project.groups[0].joints.insert(5);
    app.project.joints[0].pos.x = 9;
    const Project& copy = app.undo_stack.back();
    EXPECT_EQ(copy.sections[0].name, "WF 300×150×6.5×9");
    EXPECT_TRUE(copy.cases[0].joint_loads.empty());
    // The live group now also has joint 5, while the copy still has only joint 0.
    EXPECT_EQ(copy.groups[0].joints, (IndexSet{0}));
    EXPECT_EQ(copy.joints[0].pos.x, 0.0);
}
