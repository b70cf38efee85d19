// Deleting one item of each kind renumbers or clears every holder of a reference to that kind,
// in the project and in the application state; edits made without a checkpoint move the revision.
#include "app/item_refs.hpp"
#include "app/app.hpp"

#include "app/combos_window.hpp"
#include "app/ctxmenu.hpp"
#include "app/define_window.hpp"
#include "app/left_panel.hpp"

#include "fixtures/app_fixture.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

using namespace tavik;
using namespace tavik::fixture;

namespace {

// Combination terms refer to a case or another combination by name, not by index, so deleting one
// has to drop the terms naming it rather than renumber them.
ComboTermFactor case_term(const std::string& name, double f) { return {combo_term::Case{name}, f}; }
ComboTermFactor combo_term_of(const std::string& name, double f) { return {combo_term::Combo{name}, f}; }

// Prefixes the kind, as in "Case D" or "Combo C1", so that a case and a combination of one name
// can't be confused in a comparison; the factors are left out.
std::vector<std::string> term_names(const PCombo& c) {
    std::vector<std::string> out;
    for (const ComboTermFactor& t : c.terms)
        out.push_back(std::string(term_variant_name(t.term)) + " " + term_name(t.term));
    return out;
}

// Four materials, sections and three slab types, cases D, L, W, combinations C1 = D + L,
// C2 = C1 + W and C3 = C2, groups G0–G2, foundation types F0–F2, and the application's tools and
// windows pointing past item 1 of each list, at it, and before it.
App holders_app() {
    Project p;
    for (const char* m : {"M0", "M1", "M2", "M3"})
        p.materials.push_back({m, MaterialKind::Concrete, 0, 0.2, 24, 25000, 0, false});
    // S0 is made of M0 and the others of M3, which leaves M1 free to delete, while M3 has to be
    // renumbered in the sections that use it. The slab types below follow the same pattern.
    for (std::size_t s = 0; s < 4; ++s)
        p.sections.push_back(rect_section("S" + std::to_string(s), s == 0 ? 0 : 3, 300, 500));
    for (std::size_t t = 0; t < 3; ++t) {
        SlabType st;
        st.name = "T" + std::to_string(t);
        st.material = t == 0 ? 0 : 3;
        p.slab_types.push_back(st);
    }
    // A timber row doesn't block the deletion of its material: the row for M1 goes with it, and
    // the one for M3 is renumbered.
    p.timber = {TimberRef{1}, TimberRef{3}};
    for (int k = 0; k < 4; ++k) joint(p, k, 0, 0, true);
    // The members use S0 and S3 and the areas T0 and T2, so item 1 of both lists can be deleted
    // and there is a reference on either side of it.
    frame(p, 0, 1, 0);
    frame(p, 1, 2, 3);
    area(p, {0, 1, 2});
    p.areas.back().slab = 0;
    area(p, {1, 2, 3});
    p.areas.back().slab = 2;
    add_case(p, "D", CaseKind::Dead);
    add_case(p, "L", CaseKind::Live);
    add_case(p, "W", CaseKind::Wind);
    p.modal.mass_cases = {{"D", 1.0}, {"L", 0.3}};
    p.combos.push_back({"C1", ComboType::Linear, {case_term("D", 1.2), case_term("L", 1.6)}, true});
    p.combos.push_back({"C2", ComboType::Linear, {combo_term_of("C1", 1.0), case_term("W", 1.0)}, true});
    p.combos.push_back({"C3", ComboType::Linear, {combo_term_of("C2", 1.0)}, true});
    for (const char* g : {"G0", "G1", "G2"}) p.groups.push_back({g});
    for (const char* f : {"F0", "F1", "F2"}) p.foundations.push_back({f});
    // Joint 3 gets no foundation, so the test also sees that an unset reference stays unset.
    p.joints[0].foundation = 0;
    p.joints[1].foundation = 1;
    p.joints[2].foundation = 2;

    App app = app_with(std::move(p));
    // The three tools cover the outcomes of a deletion at 1: an index above it moves down, 2 to 1
    // and 3 to 2, and the index equal to it has nothing left to point at.
    app.ws.draw_section = 2;
    app.ws.brace_section = 1;
    app.ws.click_section = 3;
    app.win.aux_grid.aux_column_section = 3;
    app.win.aux_grid.aux_beam_section = 0;
    app.win.type_bars = TypeBarsKey{false, 0, 1};
    app.win.criteria.select_criteria.section = 1;
    app.win.criteria.select_criteria.material = 3;
    app.win.criteria.select_criteria.group = 2;
    app.ws.draw_slab_type = 2;
    app.win.aux_grid.aux_slab_type = 1;
    app.ws.load_display.active_case = 2;
    app.ws.case_rename = CaseRename{1, "L"};
    app.win.combos.combo_editor_index = 2;
    app.win.define.define_row = 1;
    return app;
}

// One deletion and what must hold after it; check gets the state that holders_app builds, with the
// item at index removed.
struct Case {
    const char* name;
    ItemKind kind;
    std::size_t index;
    std::function<void(const App&)> check;
};

const Case cases[] = {
    {"section", ItemKind::Section, 1,
     [](const App& a) {
         EXPECT_EQ(a.doc.project.sections.size(), 3u);
         EXPECT_EQ(a.doc.project.frames[0].section, 0u);
         EXPECT_EQ(a.doc.project.frames[1].section, 2u);  // S3 moved down
         // The index alone could be in range and yet wrong, so the name is compared too.
         EXPECT_EQ(a.doc.project.sections[a.doc.project.frames[1].section].name, "S3");
         EXPECT_EQ(a.ws.draw_section, 1u);
         EXPECT_EQ(a.ws.brace_section, 0u);  // the removed section: the first
         EXPECT_EQ(a.ws.click_section, 2u);
         EXPECT_EQ(a.win.aux_grid.aux_column_section, 2u);
         EXPECT_EQ(a.win.aux_grid.aux_beam_section, 0u);
         // These three are emptied, unlike the brace section, which falls back to the first.
         EXPECT_FALSE(a.win.type_bars);
         EXPECT_FALSE(a.win.criteria.select_criteria.section);
         EXPECT_FALSE(a.win.define.define_row);
     }},
    {"material", ItemKind::Material, 1,
     [](const App& a) {
         EXPECT_EQ(a.doc.project.materials.size(), 3u);
         EXPECT_EQ(a.doc.project.sections[0].material, 0u);
         EXPECT_EQ(a.doc.project.sections[1].material, 2u);
         EXPECT_EQ(a.doc.project.slab_types[1].material, 2u);
         ASSERT_EQ(a.doc.project.timber.size(), 1u);  // the removed material's row goes with it
         EXPECT_EQ(a.doc.project.timber[0].material, 2u);
         EXPECT_EQ(a.win.criteria.select_criteria.material, 2u);
     }},
    {"slab type", ItemKind::SlabType, 1,
     [](const App& a) {
         EXPECT_EQ(a.doc.project.slab_types.size(), 2u);
         EXPECT_EQ(a.doc.project.areas[0].slab, 0u);
         EXPECT_EQ(a.doc.project.areas[1].slab, 1u);
         EXPECT_EQ(a.ws.draw_slab_type, 1u);
         EXPECT_FALSE(a.win.aux_grid.aux_slab_type);
     }},
    {"load case", ItemKind::Case, 1,
     [](const App& a) {
         EXPECT_EQ(a.doc.project.cases.size(), 2u);
         // C1 keeps its D term: just the term that named L is dropped, and the combination itself
         // stays with fewer terms.
         EXPECT_EQ(term_names(a.doc.project.combos[0]), (std::vector<std::string>{"Case D"}));
         EXPECT_EQ(term_names(a.doc.project.combos[1]), (std::vector<std::string>{"Combo C1", "Case W"}));
         ASSERT_EQ(a.doc.project.modal.mass_cases.size(), 1u);
         EXPECT_EQ(a.doc.project.modal.mass_cases[0].name, "D");
         EXPECT_EQ(a.ws.load_display.active_case, 1u);  // still W
         EXPECT_FALSE(a.ws.case_rename);
     }},
    {"combination", ItemKind::Combo, 0,
     [](const App& a) {
         EXPECT_EQ(a.doc.project.combos.size(), 2u);
         EXPECT_EQ(term_names(a.doc.project.combos[0]), (std::vector<std::string>{"Case W"}));
         // C3 is untouched because its term names C2, and a name doesn't change when C2 moves from
         // index 1 to 0.
         EXPECT_EQ(term_names(a.doc.project.combos[1]), (std::vector<std::string>{"Combo C2"}));
         EXPECT_EQ(a.win.combos.combo_editor_index, 1u);  // still C3
     }},
    {"group", ItemKind::Group, 1,
     [](const App& a) {
         EXPECT_EQ(a.doc.project.groups.size(), 2u);
         EXPECT_EQ(a.win.criteria.select_criteria.group, 1u);
         EXPECT_EQ(a.doc.project.groups[*a.win.criteria.select_criteria.group].name, "G2");
     }},
    {"foundation type", ItemKind::Foundation, 1,
     [](const App& a) {
         EXPECT_EQ(a.doc.project.foundations.size(), 2u);
         EXPECT_EQ(a.doc.project.joints[0].foundation, 0u);
         EXPECT_FALSE(a.doc.project.joints[1].foundation);  // back to the design default
         EXPECT_EQ(a.doc.project.joints[2].foundation, 1u);
         EXPECT_FALSE(a.doc.project.joints[3].foundation);
     }},
};
// A new item kind without a row in the table stops the build here, until its holders are checked
// above.
static_assert(std::size(cases) == k_n_item_kinds);

}  // namespace

TEST(ItemRefs, DeletingOneOfEachKindRenumbersEveryHolder) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh state for each deletion, so that the indices in the table stay those of
        // holders_app.
        App app = holders_app();
        // The assertion ends the test on a refusal, because the check would then index lists of
        // another length than it expects.
        ASSERT_EQ(delete_item(app.doc, app.ws, app.win, c.kind, c.index), RemoveOutcome::Removed);
        c.check(app);
    }
}

TEST(ItemRefs, RefusedAndMissingDeletesChangeNothing) {
    struct Refusal {
        const char* name;
        ItemKind kind;
        std::size_t index;
        RemoveOutcome outcome;
    };
    // The refused items are ones that holders_app puts to use: S3 by a member, M3 by sections, T2
    // by an area. Combination 3 is one past the three that exist.
    const Refusal refusals[] = {
        {"section used by a member", ItemKind::Section, 3, RemoveOutcome::InUse},
        {"material used by a section", ItemKind::Material, 3, RemoveOutcome::InUse},
        {"slab type used by an area", ItemKind::SlabType, 2, RemoveOutcome::InUse},
        {"no such combination", ItemKind::Combo, 3, RemoveOutcome::Missing},
        {"no such group", ItemKind::Group, 9, RemoveOutcome::Missing},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        App app = holders_app();
        EXPECT_EQ(delete_item(app.doc, app.ws, app.win, r.kind, r.index), r.outcome);
        // A second build gives the sizes to compare with, and the two values after them are the
        // ones holders_app sets, so a refusal must be decided before anything is renumbered.
        const App fresh = holders_app();
        EXPECT_EQ(app.doc.project.sections.size(), fresh.doc.project.sections.size());
        EXPECT_EQ(app.doc.project.combos.size(), fresh.doc.project.combos.size());
        EXPECT_EQ(app.ws.draw_section, 2u);
        EXPECT_EQ(app.win.criteria.select_criteria.group, 2u);
    }
    // the last section stays
    App lone = app_with(Project{});
    // No member uses the section, so the refusal is not InUse: a project has to keep at least one.
    lone.doc.project.sections.push_back(rect_section("S", 300, 300));
    EXPECT_EQ(delete_item(lone.doc, lone.ws, lone.win, ItemKind::Section, 0), RemoveOutcome::LastOne);
    // a combination of the same name that remains keeps the terms naming it
    App twin = holders_app();
    // Appending an element of the vector to itself is allowed: push_back copes with an argument
    // lying in storage it reallocates. The copy of C1 ends at index 3, so removing index 0 still
    // leaves a C1 for C2 to name.
    twin.doc.project.combos.push_back(twin.doc.project.combos[0]);
    ASSERT_EQ(delete_item(twin.doc, twin.ws, twin.win, ItemKind::Combo, 0), RemoveOutcome::Removed);
    EXPECT_EQ(term_names(twin.doc.project.combos[0]), (std::vector<std::string>{"Combo C1", "Case W"}));
}

// Edits made in place without an undo checkpoint still move the project revision, so the memos
// keyed on it (member labels, drift rows, the checklist) are made again.
TEST(ItemRefs, EditsWithoutACheckpointMoveTheRevision) {
    struct Edit {
        const char* name;
        std::function<void(App&)> run;
    };
    // The indices fit what holders_app sets up: joint 3 starts without a foundation, case 2 is
    // Wind before it becomes Live, and foundation 1 can go although joint 1 uses it.
    const Edit edits[] = {
        {"delete a section", [](App& a) { delete_section(a.doc, a.ws, a.win, a.session, 1); }},
        {"delete a foundation type",
         [](App& a) {
             DefineRequests r;
             r.delete_foundation = 1;
             apply_define_requests(a, r);
         }},
        {"copy a slab type",
         [](App& a) {
             DefineRequests r;
             r.copy_slab = 0;
             apply_define_requests(a, r);
         }},
        {"new section", [](App& a) { add_new_section(a.doc, a.win); }},
        {"copy a section", [](App& a) { copy_section(a.doc, a.win, 0); }},
        {"assign a foundation type",
         [](App& a) {
             a.ws.selection.joints = {3};
             assign_foundation(a.doc, a.ws, 2);
         }},
        {"manual combination", [](App& a) { add_manual_combo(a.doc, a.win); }},
        {"case kind", [](App& a) { set_case_kind(a.doc, a.results, a.ws, 2, CaseKind::Live); }},
        {"group from the selection",
         [](App& a) {
             a.ws.selection.frames = {0};
             new_group_from_selection(a.doc, a.ws);
         }},
        {"design group", [](App& a) { set_group_design(a.doc, a.results, 0, true); }},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        App app = holders_app();
        // Read after the state is built, so that the comparison measures the edit alone.
        const std::uint64_t before = app.doc.project_revision;
        e.run(app);
        // Asks for a rise, not for a step of one, so an edit may move the revision more than once.
        EXPECT_GT(app.doc.project_revision, before);
    }
}
