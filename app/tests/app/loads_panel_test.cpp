// The load edits of the LOADS tab and of the properties panel without a window: the three load
// buttons, the case table's edits (add, rename, kind, factor), the table edits of the active
// case's loads, the loading-step marks and the combination groups.
#include "app/loads_panel.hpp"
#include "app/left_panel.hpp"

#include "base/format.hpp"
#include "base/text.hpp"
#include "io/project_io.hpp"
#include "project/undo.hpp"

#include "fixtures/app_fixture.hpp"
#include "fixtures/project_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace tavik;
using namespace tavik::fixture;

namespace {

using Ix = std::vector<std::size_t>;

// two_storey with the cases DEAD and LIVE (DEAD active) and an empty analysis result.
App loaded_app() {
    // The geometry of the fixture stays and only its cases and combinations are replaced, so the
    // tests address joints, members and areas by the fixture's indices. Cases are addressed by
    // index too: DEAD is 0 and LIVE is 1.
    Project p = two_storey();
    p.cases.clear();
    p.combos.clear();
    add_case(p, "DEAD", CaseKind::Dead, 1.0);
    add_case(p, "LIVE", CaseKind::Live);
    App app = app_with(std::move(p));
    // The empty results and the Results view are there to be lost: an edit that takes its
    // checkpoint must clear the analysis and return to the Model view, while a refused edit must
    // leave the analysis in place.
    app.results.analysis = AnalysisOutput{};
    app.results.design = DesignResults{};
    app.ws.view_mode = ViewMode::Results;
    return app;
}

// Keeps stored order and repeated joints, so one comparison checks the position of the entries as
// well as their number.
std::vector<std::size_t> joints_of(const PCase& c) {
    std::vector<std::size_t> out;
    for (const JointLoad& l : c.joint_loads) out.push_back(l.joint);
    return out;
}

// Builds a combination in memory with its origin and manual flag left at their defaults. A test
// that depends on either sets it afterwards.
PCombo linear(const std::string& name, std::vector<ComboTermFactor> terms,
              ComboPurpose purpose = ComboPurpose::Strength, ComboType kind = ComboType::Linear) {
    PCombo c;
    c.name = name;
    c.kind = kind;
    c.terms = std::move(terms);
    c.purpose = purpose;
    return c;
}

// The term refers to its case by name, not by index, which is why a rename has to rewrite terms. A
// combo_term::Combo with the same text is a different reference.
ComboTermFactor case_term(const std::string& name, double f) { return {combo_term::Case{name}, f}; }

}  // namespace

// ---------------------------------------------------------------- loads on the selection

TEST(LoadButtons, AddReplaceDeleteOnTheActiveCase) {
    Sandbox sandbox;
    App app = loaded_app();
    const std::array<double, 6> v{0, 0, -10, 0, 0, 0};
    ASSERT_TRUE(apply_joint_load_button(app.doc, app.results, app.ws, Ix{2}, LoadButton::Add, v));
    ASSERT_TRUE(apply_joint_load_button(app.doc, app.results, app.ws, Ix{2}, LoadButton::Add, v));
    EXPECT_EQ(joints_of(app.doc.project.cases[0]), (Ix{2, 2}));  // Add twice: two entries
    EXPECT_FALSE(app.results.analysis.has_value());              // the checkpoint drops the results
    EXPECT_EQ(app.ws.view_mode, ViewMode::Model);

    const std::array<double, 6> w{1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(apply_joint_load_button(app.doc, app.results, app.ws, Ix{2}, LoadButton::Replace, w));
    // Both entries that Add left on joint 2 are removed and one new entry takes their place, so
    // Replace turns two entries into one.
    ASSERT_EQ(app.doc.project.cases[0].joint_loads.size(), 1u);
    EXPECT_EQ(app.doc.project.cases[0].joint_loads[0].values, w);
    EXPECT_TRUE(app.doc.project.cases[1].joint_loads.empty());  // only the active case
    // Three clicks so far, two Add and one Replace, each with its own checkpoint.
    EXPECT_EQ(app.doc.history.undo_stack.size(), 3u);

    // Unselected entries keep their place and order through Replace and Delete.
    app.doc.project.cases[0].joint_loads = {{5, v}, {2, v}, {1, v}, {4, v}, {2, v}};
    // From 5, 2, 1, 4, 2 the entries of joints 2 and 4 are taken out, leaving 5, 1. The new ones
    // go to the end as 2, 4, although the selection lists 4 first.
    ASSERT_TRUE(apply_joint_load_button(app.doc, app.results, app.ws, Ix{4, 2}, LoadButton::Replace, w));
    EXPECT_EQ(joints_of(app.doc.project.cases[0]), (Ix{5, 1, 2, 4}));
    // Delete does not use the values passed to it. From 5, 1, 2, 4 the entries of joints 1 and 2
    // go, and the relative order of 5 and 4 stays.
    ASSERT_TRUE(apply_joint_load_button(app.doc, app.results, app.ws, Ix{1, 2}, LoadButton::Delete, w));
    EXPECT_EQ(joints_of(app.doc.project.cases[0]), (Ix{5, 4}));

    // A click that changes nothing still takes its checkpoint.
    const std::size_t before = app.doc.history.undo_stack.size();
    ASSERT_TRUE(apply_area_load_button(app.doc, app.results, app.ws, Ix{0}, LoadButton::Delete, 2.5));
    EXPECT_EQ(app.doc.history.undo_stack.size(), before + 1);
}

TEST(LoadButtons, NothingWithoutACaseAndTheLastPastTheEnd) {
    Sandbox sandbox;
    App app = loaded_app();
    app.doc.project.cases.clear();
    EXPECT_FALSE(apply_joint_load_button(app.doc, app.results, app.ws, Ix{0}, LoadButton::Add, {}));
    EXPECT_FALSE(apply_member_load_button(app.doc, app.results, app.ws, Ix{0}, LoadButton::Add, {}));
    EXPECT_FALSE(apply_area_load_button(app.doc, app.results, app.ws, Ix{0}, LoadButton::Add, 2.5));
    // With no case to edit, the buttons must return false before taking a checkpoint. A checkpoint
    // would fill the undo stack and drop the analysis checked on the next line.
    EXPECT_TRUE(app.doc.history.undo_stack.empty());
    EXPECT_TRUE(app.results.analysis.has_value());
    // The heading must also work with no case at all: it then ends after the dash with an empty
    // name.
    EXPECT_EQ(joint_load_heading(app.doc, app.ws), "Beban joint — ");

    app = loaded_app();
    // Index 7 is past the end of two cases, so the edit and the headings fall back to the last
    // one, index 1, LIVE. The fallback applies on use only and is not written back to the
    // workspace.
    app.ws.load_display.active_case = 7;
    ASSERT_TRUE(apply_area_load_button(app.doc, app.results, app.ws, Ix{0}, LoadButton::Add, 2.5));
    ASSERT_EQ(app.doc.project.cases[1].area_loads.size(), 1u);
    EXPECT_EQ(app.doc.project.cases[1].area_loads[0].area, 0u);
    EXPECT_DOUBLE_EQ(app.doc.project.cases[1].area_loads[0].value, 2.5);
    EXPECT_EQ(app.ws.load_display.active_case, 7u);  // stored as it was
    set_english(true);
    EXPECT_EQ(area_load_heading(app.doc, app.ws), "Area load, gravity (kN/m²) — LIVE");
    // The language is a setting outside the App object, so it is put back here. Otherwise the
    // Indonesian heading on the next line, and those in later tests, would come out in English.
    set_english(false);
    EXPECT_EQ(member_load_heading(app.doc, app.ws), "Beban elemen — LIVE");
}

TEST(LoadButtons, PointLoadAtTheRelativePositionOfEachMember) {
    Sandbox sandbox;
    App app = loaded_app();
    // Column 0 is 4 m (z 0 → 4), beam 4 is 6 m (x 0 → 6): a/L 0.5 gives 2 m and 3 m.
    MemberLoadTemplate t;
    t.point = true;
    t.dir = LoadDir::GlobalX;
    t.value = 12.0;
    t.rel_pos = 0.5;
    // The template holds a relative position, but each stored load gets its own distance in
    // metres: 0.5 × 4 = 2 for the column and 0.5 × 6 = 3 for the beam. The members are passed as
    // 4, 0 and the loads are stored as 0, 4.
    ASSERT_TRUE(apply_member_load_button(app.doc, app.results, app.ws, Ix{4, 0}, LoadButton::Add, t));
    const auto& loads = app.doc.project.cases[0].frame_loads;
    ASSERT_EQ(loads.size(), 2u);
    // Each row is member index, then distance from the start in metres. The index is held as a
    // double only to share the array and is cast back in the loop.
    const double expected[][2] = {{0, 2.0}, {4, 3.0}};
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(loads[k].frame, std::size_t(expected[k][0]));
        const auto* pt = std::get_if<PointLoad>(&loads[k].load);
        ASSERT_NE(pt, nullptr);
        EXPECT_NEAR(pt->a, expected[k][1], 1e-12);
        EXPECT_DOUBLE_EQ(pt->p, 12.0);
        EXPECT_EQ(pt->dir, LoadDir::GlobalX);
    }
    // The template's default: a uniform gravity load over the whole member.
    ASSERT_TRUE(
        apply_member_load_button(app.doc, app.results, app.ws, Ix{5}, LoadButton::Replace, MemberLoadTemplate{}));
    // Member 5 had no load, so Replace removes nothing and appends one entry after the two point
    // loads, which makes back() the new load.
    const auto* d = std::get_if<DistributedLoad>(&loads.back().load);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->dir, LoadDir::Gravity);
    EXPECT_DOUBLE_EQ(d->wa, 5.0);
    EXPECT_DOUBLE_EQ(d->wb, 5.0);
    // With a and b both 0 the load covers the full member length. It is not a load of zero length.
    EXPECT_DOUBLE_EQ(d->a, 0.0);
    EXPECT_DOUBLE_EQ(d->b, 0.0);
}

TEST(LoadButtons, DirectionEntriesInChooserOrder) {
    // The loop below runs over the size of k_load_dir_entries, so this list must grow with that
    // table. A new direction without a label here would read past the end of the array.
    const char* labels[] = {"GZ↓", "GX", "GY", "GZ", "L1", "L2", "L3"};
    for (std::size_t k = 0; k < k_load_dir_entries.size(); ++k) EXPECT_STREQ(k_load_dir_entries[k].label, labels[k]);
    EXPECT_EQ(k_load_dir_entries[0].dir, LoadDir::Gravity);  // "GZ↓" is gravity, not global Z
    EXPECT_STREQ(load_dir_label(LoadDir::GlobalZ), "GZ");
    // The load starts as global Z so that choosing entry 0 is a real change and the write returns
    // true. If that entry stood for global Z, nothing would change and the test would fail.
    FrameLoad l = DistributedLoad{LoadDir::GlobalZ, 0, 0, 1, 1};
    EXPECT_TRUE(write_member_load_dir(l, k_load_dir_entries[0].dir));
    EXPECT_EQ(std::get<DistributedLoad>(l).dir, LoadDir::Gravity);
}

// ---------------------------------------------------------------- load cases

TEST(LoadCases, NewCaseNameIsNeverTaken) {
    Sandbox sandbox;
    App app = loaded_app();
    // The proposed number is the case count plus one, so three cases give CASE4.
    add_case(app.doc.project, "X", CaseKind::Dead);  // three cases
    EXPECT_EQ(app.doc.project.cases[add_load_case(app.doc, app.results, app.ws)].name, "CASE4");
    EXPECT_FALSE(app.results.analysis.has_value());
    App other = loaded_app();
    // Here the count again proposes CASE4, but that name exists, so the number moves on to 5.
    // Combination terms and mass sources find their case by name, so a new case must not share
    // one.
    add_case(other.doc.project, "CASE4", CaseKind::Dead);  // three cases, one named CASE4
    const std::size_t k = add_load_case(other.doc, other.results, other.ws);
    EXPECT_EQ(other.doc.project.cases[k].name, "CASE5");
    EXPECT_EQ(other.doc.project.cases[k].kind, CaseKind::Other);
    EXPECT_EQ(other.doc.project.cases[k].self_weight, 0.0);
    // The new case does not become the active one, so load edits still go to the case that was
    // active before.
    EXPECT_EQ(other.ws.load_display.active_case, 0u);
    EXPECT_EQ(other.doc.history.undo_stack.size(), 1u);
}

TEST(LoadCases, RenameRewritesTermsAndMassSourcesInOneStep) {
    Sandbox sandbox;
    App app = loaded_app();
    // The name DEAD occurs in two roles: as a case in the first combination and as a combination
    // in the envelope. Only the first may follow the rename of the case.
    app.doc.project.combos = {
        linear("1.2D+1.6L", {case_term("DEAD", 1.2), case_term("LIVE", 1.6)}),
        linear("ENV", {{combo_term::Combo{"DEAD"}, 1.0}}, ComboPurpose::Strength, ComboType::Envelope)};
    app.doc.project.modal.mass_cases = {{"DEAD", 1.0}, {"LIVE", 0.3}};
    const Project before = app.doc.project;
    // Typed one key at a time: "DEAD" → "DEA" → "DE" → "D".
    for (const char* typed : {"DEA", "DE", "D"}) edit_case_name(app.doc, app.results, app.ws, app.session, 0, typed);
    // All keystrokes belong to one open rename, and only the first takes a checkpoint. One undo
    // therefore leads back to DEAD and not to the half-typed DE.
    EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
    EXPECT_FALSE(app.results.analysis.has_value());
    // Terms and mass sources are rewritten here, once, from the name at the start of the edit to
    // the final one. The names in between never reach them.
    finish_case_rename(app.doc, app.results, app.ws, app.session);
    const auto& terms = app.doc.project.combos[0].terms;
    EXPECT_EQ(term_name(terms[0].term), "D");
    EXPECT_DOUBLE_EQ(terms[0].factor, 1.2);
    EXPECT_EQ(term_name(terms[1].term), "LIVE");
    EXPECT_EQ(term_name(app.doc.project.combos[1].terms[0].term), "DEAD");  // a Combo term is not a case
    EXPECT_EQ(app.doc.project.modal.mass_cases[0].name, "D");
    // Finishing adds no checkpoint of its own, so the undo below restores the case name, the term
    // and the mass source together.
    EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
    undo(app);
    EXPECT_EQ(app.doc.project.cases[0].name, "DEAD");
    EXPECT_EQ(term_name(app.doc.project.combos[0].terms[0].term), "DEAD");
    EXPECT_EQ(app.doc.project.modal.mass_cases[0].name, "DEAD");
    finish_case_rename(app.doc, app.results, app.ws, app.session);  // nothing open: nothing happens
    EXPECT_EQ(app.doc.project.combos[0].terms.size(), before.combos[0].terms.size());
}

TEST(LoadCases, RenameKeepsTermsOfASurvivingNamesake) {
    Sandbox sandbox;
    App app = loaded_app();
    // After case 0 becomes D, this second case still answers to DEAD. The term and the mass source
    // remain valid, so they are left alone.
    add_case(app.doc.project, "DEAD", CaseKind::Dead);  // a second DEAD
    app.doc.project.combos = {linear("C", {case_term("DEAD", 1.4)})};
    edit_case_name(app.doc, app.results, app.ws, app.session, 0, "D");
    finish_case_rename(app.doc, app.results, app.ws, app.session);
    EXPECT_EQ(term_name(app.doc.project.combos[0].terms[0].term), "DEAD");
    EXPECT_EQ(app.doc.project.modal.mass_cases[0].name, "DEAD");
    // An edit that ends on the name it began with changes no term.
    App same = loaded_app();
    same.doc.project.combos = {linear("C", {case_term("DEAD", 1.4)})};
    // DEAD goes to DEA and back to DEAD. The start and end names are compared when the rename
    // finishes, so the detour has no effect on the term.
    edit_case_name(same.doc, same.results, same.ws, same.session, 0, "DEA");
    edit_case_name(same.doc, same.results, same.ws, same.session, 0, "DEAD");
    finish_case_rename(same.doc, same.results, same.ws, same.session);
    EXPECT_EQ(term_name(same.doc.project.combos[0].terms[0].term), "DEAD");
}

TEST(LoadCases, RenameToANameInUseIsRefusedAndChangesNothing) {
    Sandbox sandbox;
    App app = loaded_app();
    app.doc.project.combos = {linear("1.2D+1.6L", {case_term("DEAD", 1.2), case_term("LIVE", 1.6)})};
    app.doc.project.modal.mass_cases = {{"DEAD", 1.0}, {"LIVE", 0.3}};
    // "LIVE" cleared, then "DEAD" typed one key at a time
    for (const char* typed : {"", "D", "DE", "DEA", "DEAD"})
        edit_case_name(app.doc, app.results, app.ws, app.session, 1, typed);
    // The clash is judged only here. While typing, the name may be empty or equal to another case
    // for a moment. Had the rename gone through, the 1.6 LIVE term would have become a second DEAD
    // term and the two cases could no longer be told apart.
    finish_case_rename(app.doc, app.results, app.ws, app.session);
    EXPECT_EQ(app.doc.project.cases[0].name, "DEAD");
    EXPECT_EQ(app.doc.project.cases[1].name, "LIVE");
    EXPECT_EQ(term_name(app.doc.project.combos[0].terms[0].term), "DEAD");
    EXPECT_EQ(term_name(app.doc.project.combos[0].terms[1].term), "LIVE");
    EXPECT_EQ(app.doc.project.modal.mass_cases[1].name, "LIVE");
    EXPECT_TRUE(app.doc.history.undo_stack.empty());  // the edit's checkpoint went back into the project
    // The message quotes the refused name first and then the name that was kept, so the user
    // learns why the field jumped back.
    EXPECT_EQ(notification_texts(app),
              std::vector<std::string>{"Nama kasus beban \"DEAD\" sudah dipakai; nama tetap \"LIVE\"."});
}

TEST(LoadCases, PanelFinishesARenameWhenTheFieldIsLeft) {
    Sandbox sandbox;
    App app = loaded_app();
    app.doc.project.combos = {linear("C", {case_term("LIVE", 1.6)})};
    edit_case_name(app.doc, app.results, app.ws, app.session, 1, "L");
    PanelRequests r;
    // The flag says that the name field is still being edited in this pass. The rename stays open
    // while it is set, and the first pass with default requests, where it is false, finishes it.
    r.rename_active = true;
    handle_panel_requests(app, r);
    EXPECT_EQ(term_name(app.doc.project.combos[0].terms[0].term), "LIVE");  // still typing
    handle_panel_requests(app, PanelRequests{});
    EXPECT_EQ(term_name(app.doc.project.combos[0].terms[0].term), "L");
    EXPECT_FALSE(app.ws.case_rename.has_value());
}

TEST(LoadCases, KindAndFactorEdits) {
    PCase c;
    c.kind = CaseKind::Dead;
    c.self_weight = 12.0;  // from a file: stays until edited
    // The write functions return whether the value changed, so choosing the kind the case already
    // has reports false.
    EXPECT_FALSE(write_case_kind(c, CaseKind::Dead));
    EXPECT_TRUE(write_case_kind(c, CaseKind::Rain));
    // Changing the kind does not touch the factor: 12 stays even though it lies above the limit of
    // 10 that applies to typed values.
    EXPECT_EQ(c.self_weight, 12.0);
    struct Row {
        double typed, stored;
        bool changed;
    };
    // The rows run in order on the same case, each starting from the value the last one stored.
    // From 12, typing 11.5 is limited to 10; 10 again is no change; −1 is raised to 0; 0.25 is
    // kept as it is; NaN is refused and leaves 0.25.
    const Row rows[] = {
        {11.5, 10.0, true}, {10.0, 10.0, false}, {-1.0, 0.0, true}, {0.25, 0.25, true}, {std::nan(""), 0.25, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.typed);
        EXPECT_EQ(write_case_self_weight(c, r.typed), r.changed);
        EXPECT_EQ(c.self_weight, r.stored);
    }
}

TEST(LoadCases, KindChoiceOrderAndLabels) {
    // This is the order of the chooser, so adding a kind or moving one means changing this list
    // and the count of 9 as well.
    const char* order[] = {"DEAD", "SDL", "LIVE", "LR", "RAIN", "FLUID", "WIND", "QUAKE", "OTHER"};
    const auto choice = case_kind_choice();
    ASSERT_EQ(choice.size(), 9u);
    for (std::size_t k = 0; k < 9; ++k) EXPECT_STREQ(choice[k].label, order[k]);
    EXPECT_STREQ(case_kind_label(CaseKind::Rain), "RAIN");
    // A value outside the enumeration must give a placeholder, not an index beyond the label
    // table.
    EXPECT_STREQ(case_kind_label(CaseKind(42)), "?");
}

// ---------------------------------------------------------------- load tables

TEST(LoadTables, ObjectNumberStaysInsideTheList) {
    struct Row {
        double shown;
        std::size_t count, index;
    };
    // shown number → index, with 6 joints: 1..6 ↔ 0..5; no joint: the field stays at 1.
    const Row rows[] = {{0.0, 6, 0}, {-3.0, 6, 0}, {3.4, 6, 2}, {6.0, 6, 5}, {99.0, 6, 5}, {4.0, 0, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.shown);
        // Starts at 1 because no row expects that index, so a write that did nothing would fail in
        // each row.
        std::size_t index = 1;
        write_load_object(index, r.shown, r.count);
        EXPECT_EQ(index, r.index);
    }
    PCase c;
    // A load row must point at an existing joint, so with none in the project the row is refused.
    // With six, it starts on the first joint with all components zero.
    EXPECT_FALSE(add_joint_load_row(c, 0));
    EXPECT_TRUE(add_joint_load_row(c, 6));
    ASSERT_EQ(c.joint_loads.size(), 1u);
    EXPECT_EQ(c.joint_loads[0].joint, 0u);
    EXPECT_EQ(c.joint_loads[0].values, (std::array<double, 6>{}));
}

TEST(LoadTables, DisplayUnitsOfLoads) {
    Sandbox sandbox;
    // 1 tf = 1000 kg × 9.80665 m/s² = 9.80665 kN (standard gravity); 1000 N = 1 kN.
    struct Row {
        std::uint8_t unit;
        double stored_kn, shown;
    };
    const Row rows[] = {{3, 9.80665, 1.0}, {3, 19.6133, 2.0}, {1, 1.0, 1000.0}, {2, 9.80665, 1000.0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.unit));
        // The unit is a global setting that format_quantity reads, so it has to be set before the
        // factor is fetched.
        force_unit = r.unit;
        const double f = format_quantity(QuantityKind::Force).first;
        // The factor goes from stored kN to the shown unit by multiplication and back by division.
        // For tonnes it is 1/9.80665, so 19.6133 kN shows as 2. The tolerance scales with the
        // value because the rows run from 1 to 1000.
        EXPECT_NEAR(r.stored_kn * f, r.shown, 1e-9 * r.shown);
        EXPECT_NEAR(r.shown / f, r.stored_kn, 1e-9 * r.stored_kn);
    }
    // A distributed load's start in cm: 1.5 m → 150 cm, three figures from 100 up.
    length_unit = 1;
    EXPECT_EQ(member_load_position_text(DistributedLoad{LoadDir::Gravity, 1.5, 0, 1, 1}), "150.0");
    // Labels count from 1 while indices count from 0, so area 4 reads A5.
    EXPECT_EQ(area_load_label(AreaLoad{4, 1.0}), "A5");
}

TEST(LoadTables, UniformLoadStaysUniform) {
    struct Row {
        const char* name;
        double wa, wb, typed, wa_after, wb_after;
    };
    // The table edits one number, which is the start value wa. If wa and wb agree within 1e-12,
    // both ends follow, so 5/5 becomes 7/7. A trapezoidal load keeps its far end, so 5/3 becomes
    // 7/3.
    const Row rows[] = {{"uniform", 5.0, 5.0, 7.0, 7.0, 7.0},
                        {"uniform within 1e-12", 5.0, 5.0 + 1e-13, 7.0, 7.0, 7.0},
                        {"trapezoidal", 5.0, 3.0, 7.0, 7.0, 3.0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FrameLoad l = DistributedLoad{LoadDir::Gravity, 0, 0, r.wa, r.wb};
        EXPECT_TRUE(write_member_load_value(l, r.typed));
        EXPECT_EQ(std::get<DistributedLoad>(l).wa, r.wa_after);
        EXPECT_EQ(std::get<DistributedLoad>(l).wb, r.wb_after);
    }
    // For a point load the edited value is the force, and its position must stay where it was.
    FrameLoad pt = PointLoad{LoadDir::Gravity, 1.0, 3.0};
    EXPECT_TRUE(write_member_load_value(pt, 4.0));
    EXPECT_EQ(std::get<PointLoad>(pt).p, 4.0);
    EXPECT_EQ(std::get<PointLoad>(pt).a, 1.0);
}

// ---------------------------------------------------------------- loading steps

TEST(LoadingSteps, MarksFollowTheProject) {
    using Marks = std::array<bool, 6>;
    // Builds a project with one case and nothing else that could set a mark. The kind is Other
    // throughout, so a mark in the rows built with it alone can only come from the case's name and
    // contents.
    const auto with_case = [](const char* name, double sw, bool frame_load, bool area_load) {
        Project p = two_storey();
        p.cases.clear();
        p.combos.clear();
        // Wind and seismic are switched off explicitly, because either setting carried over from
        // the fixture could disturb the expected marks.
        p.seismic.enabled = p.wind.enabled = false;
        const std::size_t k = add_case(p, name, CaseKind::Other, sw);
        if (frame_load) p.cases[k].frame_loads.push_back({4, PointLoad{LoadDir::Gravity, 1.0, 5.0}});
        if (area_load) p.cases[k].area_loads.push_back({0, 1.0});
        return p;
    };
    struct Row {
        const char* name;
        Project p;
        // As the rows show, the marks are in order: DEAD with a factor above zero, loads on SDL,
        // frame loads on SDL, area loads on LIVE or LR, wind, and combinations. A frame load on
        // SDL sets both the second and the third.
        Marks marks;
    };
    Project none = with_case("X", 0, false, false);
    none.cases.clear();
    Project dead_zero = with_case("DEAD", 0.0, false, false);
    Project live_lr = with_case("LIVE", 0, false, false);  // an empty LIVE, then an LR with an area load
    add_case(live_lr, "LR", CaseKind::RoofLive);
    live_lr.cases[1].area_loads.push_back({0, 1.0});
    // The search must not stop at the first case of a name. The first SDL is empty here, and the
    // marks have to come from the second.
    Project second_sdl = with_case("SDL", 0, false, false);  // the second SDL holds the load
    add_case(second_sdl, "SDL", CaseKind::SuperDead);
    second_sdl.cases[1].frame_loads.push_back({4, DistributedLoad{LoadDir::Gravity, 0, 0, 2, 2}});
    Project joint_only = with_case("SDL", 0, false, false);
    joint_only.cases[0].joint_loads.push_back({0, {}});
    Project wind = with_case("X", 0, false, false);
    wind.wind.enabled = true;
    Project combo = with_case("X", 0, false, false);
    combo.combos.push_back(linear("C1", {}));
    // A combination made by hand, with no terms at all, is enough to set the last mark.
    combo.combos[0].manual = true;
    const Row rows[] = {
        {"no cases", none, {}},
        {"DEAD factor 1", with_case("DEAD", 1.0, false, false), {true, false, false, false, false, false}},
        {"DEAD factor 0", dead_zero, {}},
        {"SDL area loads", with_case("SDL", 0, false, true), {false, true, false, false, false, false}},
        {"SDL frame load", with_case("SDL", 0, true, false), {false, true, true, false, false, false}},
        {"second SDL", second_sdl, {false, true, true, false, false, false}},
        {"joint loads count for nothing", joint_only, {}},
        {"LR with an area load", live_lr, {false, false, false, true, false, false}},
        {"Lr is not LR", with_case("Lr", 0, true, true), {}},
        {"SDL with a space", with_case("SDL ", 0, true, true), {}},
        {"wind only", wind, {false, false, false, false, true, false}},
        {"one manual combination", combo, {false, false, false, false, false, true}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(loading_step_marks(r.p), r.marks);
    }
}

// ---------------------------------------------------------------- combination groups

TEST(ComboGroups, SeismicBasisFirstThenPurposes) {
    Sandbox sandbox;
    Project p;
    p.combos = {linear("1.4D", {}),
                linear("E_X+0.3E_Y", {}),
                linear("ENVELOPE LAYAN", {}, ComboPurpose::Service, ComboType::Envelope),
                linear("RSX+T", {}, ComboPurpose::Service),
                linear("RS-T", {}, ComboPurpose::Overstrength),
                linear("RSX", {}),
                linear("RS", {}),
                linear("E", {}),
                linear("0.3E", {}),
                linear("ABS", {}, ComboPurpose::Strength, ComboType::AbsSum),
                linear("Q", {}, ComboPurpose::Strength, ComboType::Srss)};
    // The grouping relies on the origin, which combinations built in memory do not have yet, so it
    // is worked out from each name first.
    for (PCombo& c : p.combos) c.origin = combo_origin_from_name(c.name).origin;  // as a file read gives them
    const auto groups = combination_groups(p);
    ASSERT_EQ(groups.size(), 3u);  // no Overstrength group: its only member is seismic
    EXPECT_EQ(groups[0].key, "seismic_basis");
    // These three come from three different purposes, Strength, Service and Overstrength. The
    // seismic origin wins over the purpose, and each of them is left out of its purpose group.
    EXPECT_EQ(groups[0].rows, (std::vector<std::string>{"E_X+0.3E_Y", "RSX+T", "RS-T"}));
    EXPECT_FALSE(groups[0].open_at_first);
    EXPECT_EQ(combo_group_header(groups[0]), "Dasar gempa (selubung) (3)");
    EXPECT_EQ(groups[1].label, "Kuat (LRFD)");
    EXPECT_TRUE(groups[1].open_at_first);
    // RSX, RS, E and 0.3E resemble the seismic names but count as ordinary strength combinations.
    // Rows keep the project's order, and a suffix marks each type other than linear.
    EXPECT_EQ(groups[1].rows, (std::vector<std::string>{"1.4D", "RSX", "RS", "E", "0.3E", "ABS [abs]", "Q [srss]"}));
    EXPECT_EQ(groups[2].label, "Layan (ASD)");
    EXPECT_FALSE(groups[2].open_at_first);
    EXPECT_EQ(groups[2].rows, (std::vector<std::string>{"ENVELOPE LAYAN [env]"}));
    EXPECT_TRUE(combination_groups(Project{}).empty());
}

TEST(ComboGroups, OpenStatesReadBackFromTheirLines) {
    // One key contains spaces and brackets and the two states differ, so the round trip checks
    // that keys survive whole and that false is written as well as true.
    std::map<std::string, bool> open{{"Kuat (LRFD)", false}, {"seismic_basis", true}};
    std::map<std::string, bool> back;
    std::string lines = write_group_open_lines(open);
    // Each step cuts the text up to the next newline and hands it over without that newline. Text
    // after the last newline would never be read, so the writer has to end each line with one, the
    // last included.
    std::size_t from = 0;
    for (std::size_t nl; (nl = lines.find('\n', from)) != std::string::npos; from = nl + 1)
        read_group_open_line(std::string_view(lines).substr(from, nl - from), back);
    EXPECT_EQ(back, open);
    // Lines with no key, no equals sign or an unknown value must be ignored. The comparison with
    // the original map shows that they neither change a state nor add an entry for x.
    for (const char* bad : {"", "=1", "x", "x=2", "x=yes"}) read_group_open_line(bad, back);
    EXPECT_EQ(back, open);
}
