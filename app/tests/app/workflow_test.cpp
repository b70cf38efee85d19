// Workflow stages and the validation state: the fingerprint's reach, the validation notice and
// stamp, the workflow bar's marks and locks, the stage switch, validate-then-run and the
// validation panel's clicks and fixes.
#include "app/workflow.hpp"

#include "app/frame_update.hpp"
#include "fixtures/app_fixture.hpp"
#include "project/library.hpp"
#include "project/undo.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace tavik;
using namespace tavik::fixture;

namespace {

// One named change to a project. The loops print the name through SCOPED_TRACE, so a failure tells
// which edit caused it.
struct Edit {
    const char* name;
    std::function<void(Project&)> apply;
};

// A model with a load, so that every list the edits below touch exists.
Project loaded_two_storey() {
    // at() throws if the fixture has no section or load case, so a changed fixture shows up here
    // and not as undefined behaviour in the edits that use plain indexing.
    Project p = two_storey();
    // The shape is fixed to a rectangle of known numbers because one edit below swaps it for a
    // pipe with the same two numbers.
    p.sections.at(0).shape = shape::Rect{300.0, 500.0};
    // The load has to be a DistributedLoad, since a later edit reads it with std::get, which
    // throws for another alternative.
    p.cases.at(0).frame_loads.push_back({4, fea::DistributedLoad{LoadDir::Gravity, 0.0, 0.0, 10.0, 10.0}});
    return p;
}

// The size is compared first. For a text shorter than the tail the subtraction would wrap around
// to a huge position, and compare would throw.
bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// ---------------------------------------------------------------- fingerprint

TEST(Workflow, FingerprintIgnoresVisibilityGroupsAndInformationOnly) {
    const Project base = loaded_two_storey();
    const std::uint64_t h = model_fingerprint(base);
    // These edits change what is shown or how the model is described. If they entered the
    // fingerprint, hiding a frame would be enough to make a finished validation stale.
    const Edit kept[] = {
        {"hidden frame", [](Project& p) { p.hidden.frames.insert(2); }},
        {"group",
         [](Project& p) {
             p.groups.push_back(Group{"Kolom", true, {}, {0, 1}, {}});
         }},
        {"project name and notes",
         [](Project& p) {
             p.info.name = "Gedung B";
             p.info.notes = "rev 2";
         }},
    };
    for (const Edit& e : kept) {
        SCOPED_TRACE(e.name);
        // Each edit works on its own copy, so it is compared with the base alone and not with the
        // sum of the edits before it.
        Project p = base;
        e.apply(p);
        EXPECT_EQ(model_fingerprint(p), h);
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Several rows need more than a comparison of values. -0.0 equals 0.0 and differs only in its
    // bits. The pipe has the same numbers as the rectangle, so the kind of shape must count. An
    // empty note adds no characters, so the length of the list must count as well.
    const Edit changed[] = {
        {"joint moved 1 mm", [](Project& p) { p.joints[3].pos.x += 0.001; }},
        {"restraint freed", [](Project& p) { p.joints[0].restraint[5] = false; }},
        {"spring of NaN", [nan](Project& p) { p.joints[1].spring[0] = nan; }},
        {"zero made negative zero", [](Project& p) { p.frames[2].beta = -0.0; }},
        {"member end released", [](Project& p) { p.frames[4].release_j = true; }},
        {"insertion point", [](Project& p) { p.frames[4].cardinal = 8; }},
        {"section shape kind, same numbers",
         [](Project& p) {
             p.sections[0].shape = shape::Pipe{300.0, 500.0};
         }},
        {"material modulus", [](Project& p) { p.materials.at(0).e *= 1.01; }},
        {"load value", [](Project& p) { std::get<fea::DistributedLoad>(p.cases[0].frame_loads[0].load).wb = 11.0; }},
        {"load moved to a point load",
         [](Project& p) {
             p.cases[0].frame_loads[0].load = fea::PointLoad{LoadDir::Gravity, 0.0, 10.0};
         }},
        {"combination renamed",
         [](Project& p) {
             PCombo c;
             c.name = "1.4D";
             p.combos.push_back(c);
         }},
        {"seismic switched on", [](Project& p) { p.seismic.enabled = !p.seismic.enabled; }},
        {"roof defined", [](Project& p) { p.roof = RoofDef{}; }},
        {"empty wall note", [](Project& p) { p.wall_notes.push_back(""); }},
        {"level added", [](Project& p) { p.level_defs.push_back(12.0); }},
        {"design preference", [](Project& p) { p.design.pile_qall = 1.0; }},
    };
    for (const Edit& e : changed) {
        SCOPED_TRACE(e.name);
        Project p = base;
        e.apply(p);
        EXPECT_NE(model_fingerprint(p), h);
    }
}

// Input that may have edited in place moves the revision only when the project did change, the
// parts the fingerprint leaves out included; input that changed nothing leaves it.
TEST(Workflow, InPlaceEditsMoveTheRevisionOnlyWhenTheProjectChanged) {
    struct Case {
        Edit edit;
        bool moves;
    };
    // The hidden frame, the group edits and the project name lie outside the fingerprint, yet they
    // must move the revision. The revision therefore cannot be derived from the fingerprint alone.
    const Case cases[] = {
        {{"nothing (a menu opened)", [](Project&) {}}, false},
        {{"same value typed again", [](Project& p) { p.joints[3].pos.x = p.joints[3].pos.x; }}, false},
        {{"joint moved 1 mm", [](Project& p) { p.joints[3].pos.x += 0.001; }}, true},
        {{"hidden frame", [](Project& p) { p.hidden.frames.insert(2); }}, true},
        {{"group member removed", [](Project& p) { p.groups[0].frames.erase(1); }}, true},
        {{"design group ticked off", [](Project& p) { p.groups[0].design = false; }}, true},
        {{"project name", [](Project& p) { p.info.name = "Gedung B"; }}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit.name);
        Document doc;
        doc.project = loaded_two_storey();
        // Added before the first look, so the two group edits have something to change and the
        // group itself is not counted as an edit.
        doc.project.groups.push_back(Group{"Kolom", true, {}, {0, 1}, {}});
        note_in_place_edits(doc);  // the first look only takes the hash
        const std::uint64_t before = doc.project_revision;
        // The first call has no earlier hash to compare with and must not take the loaded project
        // for an edit.
        EXPECT_EQ(before, 0u);
        c.edit.apply(doc.project);
        note_in_place_edits(doc);
        EXPECT_EQ(doc.project_revision, before + (c.moves ? 1 : 0));
        // The call before this one has taken the new hash as its reference. Without that, one edit
        // would be counted again each time the check runs.
        note_in_place_edits(doc);  // nothing further: no further move
        EXPECT_EQ(doc.project_revision, before + (c.moves ? 1 : 0));
    }
}

TEST(Workflow, FingerprintNeverCollapses) {
    // Texts enter with their lengths: moving a boundary between two names is a change.
    Project a = two_storey(), b = two_storey();
    // Both lists have two entries and the same letters in the same order. Hashed without the
    // length of each text, they would give the same stream "abc".
    a.wall_notes = {"ab", "c"};
    b.wall_notes = {"a", "bc"};
    EXPECT_NE(model_fingerprint(a), model_fingerprint(b));
    // A NaN is a value like any other: the same model gives the same fingerprint, and a
    // model full of NaN differs from one with numbers.
    Project n = two_storey();
    for (auto& j : n.joints) j.pos = {NAN, NAN, NAN};
    // Not as trivial as it looks: NaN is unequal to itself, so a fingerprint that relied on
    // comparing values could call an unchanged model changed on every look.
    EXPECT_EQ(model_fingerprint(n), model_fingerprint(n));
    // Only one coordinate differs here. A hash that mixed values by arithmetic would lose it,
    // because NaN combined with a number stays NaN.
    Project m = n;
    m.joints[0].pos.x = 0.0;
    EXPECT_NE(model_fingerprint(n), model_fingerprint(m));
    // An empty project and a default project differ from the two-storey model and each other.
    Project empty;
    EXPECT_NE(model_fingerprint(empty), model_fingerprint(new_project()));
    EXPECT_NE(model_fingerprint(new_project()), model_fingerprint(two_storey()));
}

// ---------------------------------------------------------------- validation

TEST(Workflow, ValidationNoticeTexts) {
    Sandbox sb;
    struct Case {
        IssueCounts n;
        bool english;
        const char* text;
    };
    // Only the error count decides the wording: 0 errors with 2 warnings still passes, with the
    // warnings in brackets. The third count, the information findings, appears in none of the
    // texts.
    const Case cases[] = {
        {{3, 2, 1}, true, "Validation: 3 errors, 2 warnings"},
        {{0, 2, 5}, true, "Validation passed ✔  (2 warnings)"},
        {{1, 0, 0}, false, "Validasi: 1 kesalahan, 0 peringatan"},
        {{0, 0, 0}, false, "Validasi lulus ✔  (0 peringatan)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        set_english(c.english);
        EXPECT_EQ(validation_notice(c.n), c.text);
    }
}

TEST(Workflow, ValidationStampFollowsTheModel) {
    Sandbox sb;
    App app = app_with(two_storey());
    EXPECT_FALSE(validation_is_current(app.doc, app.results));  // missing
    validate_model(app);
    ASSERT_TRUE(app.results.validation);
    // The stamp is the fingerprint of the model that was checked. Because it is a value and not a
    // flag, a validation can become current again when the model returns to that state.
    EXPECT_EQ(app.results.validation->stamp, app.doc.fingerprint);
    EXPECT_TRUE(validation_is_clean(app.doc, app.results));
    // The notice is built from the stored findings, so the text shown and the panel cannot give
    // different counts.
    EXPECT_EQ(notification_texts(app).back(), validation_notice(count_issues(app.results.validation->issues)));
    EXPECT_EQ(notification_texts(app).back().rfind("Validasi lulus ✔  (", 0), 0u);

    // Hiding keeps it current; a moved joint makes it stale at the next refresh; undoing back to
    // the validated model makes it current again.
    app.doc.project.hidden.joints.insert(1);
    // The clock moves on by a whole second before each refresh, so a refresh that is spaced out in
    // time is due each time.
    app.session.clock = 1.0;
    refresh_fingerprint(app.doc, app.session);
    EXPECT_TRUE(validation_is_current(app.doc, app.results));
    // The undo point has to be taken before the edit, because it stores the state that undo
    // returns to, and that must be the validated one.
    push_undo(app.doc, app.results, app.ws);
    app.doc.project.joints[3].pos.z += 0.5;
    app.session.clock = 2.0;
    refresh_fingerprint(app.doc, app.session);
    EXPECT_FALSE(validation_is_current(app.doc, app.results));
    // No second validation is run after this. The restored joint brings the fingerprint back to
    // the stamped value, and that alone makes the old findings valid again.
    undo(app);
    app.session.clock = 3.0;
    refresh_fingerprint(app.doc, app.session);
    EXPECT_TRUE(validation_is_current(app.doc, app.results));

    // A dangling reference is an error: current but not clean.
    app.doc.project.frames[0].j = 99;
    // Joint 99 is past the end of the list, and the check has to report it rather than follow it.
    // The stamp matches the model just checked, so the validation is current, but the error keeps
    // it from being clean.
    validate_model(app);
    EXPECT_TRUE(validation_is_current(app.doc, app.results));
    EXPECT_FALSE(validation_is_clean(app.doc, app.results));
    EXPECT_EQ(notification_texts(app).back().rfind("Validasi: ", 0), 0u);
}

// ---------------------------------------------------------------- workflow bar

TEST(Workflow, StepMarksAndLocks) {
    Sandbox sb;
    App empty = app_with(new_project());
    // Frames and areas are emptied so that the project counts as having no model, whatever
    // new_project puts in.
    empty.doc.project.frames.clear();
    empty.doc.project.areas.clear();
    auto steps = workflow_steps(empty);
    EXPECT_EQ(steps[0].label, "1  Model");  // current, and no model: no mark
    // The index starts at zero, so 2 to 5 are steps 3 to 6: from validation on, the steps are
    // locked while there is no model.
    for (std::size_t k = 2; k < 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(steps[k].enabled);
        EXPECT_TRUE(ends_with(steps[k].label, "  🔒"));
    }
    click_workflow_step(empty, WorkflowTab::Review);  // locked: nothing happens
    EXPECT_EQ(empty.ws.workflow_tab, WorkflowTab::Model);

    App frames = app_with(two_storey());
    // Another stage is made current first, because the model step hides its check mark while it is
    // the current one.
    frames.ws.workflow_tab = WorkflowTab::Loads;
    // The steps are a snapshot. Labels, locks and language are read when the function is called,
    // so it has to be called again after each change.
    steps = workflow_steps(frames);
    EXPECT_EQ(steps[0].label, "1  Model  ✔");
    EXPECT_EQ(steps[1].label, "2  Beban");  // frames without loads
    EXPECT_TRUE(steps[2].enabled);
    EXPECT_FALSE(steps[3].enabled);  // no validation yet
    validate_model(frames);
    steps = workflow_steps(frames);
    EXPECT_EQ(steps[2].label, "3  Validasi  ✔");
    // The clean validation is what unlocks step 4; the same step was locked just before it. It has
    // no check mark, as nothing has been analysed.
    EXPECT_TRUE(steps[3].enabled);
    EXPECT_EQ(steps[3].label, "4  Analisa & Desain");
    // The current stage shows the lock but not the check mark.
    frames.ws.workflow_tab = WorkflowTab::Model;
    set_english(true);
    steps = workflow_steps(frames);
    EXPECT_EQ(steps[0].label, "1  Model");
    EXPECT_EQ(steps[4].label, "5  Review  🔒");
    // The hover text is a C string, so its characters are compared here and not its address.
    EXPECT_STREQ(steps[2].hover, "Model check, required before analysis");
}

// ---------------------------------------------------------------- stage switch

TEST(Workflow, StageSwitchResetsWhatTheStageDoesNotUse) {
    Sandbox sb;
    struct Case {
        const char* name;
        WorkflowTab tab;
        std::function<void(App&)> setup;
        std::function<void(const App&)> check;
    };
    // Moves each setting that a stage may reset off its reset value. A check can then tell a
    // setting that was reset from one that was kept.
    const auto coloured = [](App& a) {
        a.ws.color_mode = ColorMode::DesignRatio;
        a.ws.ratio_colours = true;
        a.ws.pass_fail_colours = true;
        a.ws.result_display.view = ResultView::M3;
        a.ws.click_tool = ClickTool::EndFixity;
        a.ws.tool = Tool::PolygonArea;
        // Three points stand for a polygon half drawn. They show whether ending the tool also
        // drops its points, which would otherwise turn up in the next polygon.
        a.ws.polygon_points.assign(3, Vec3{});
    };
    const Case cases[] = {
        {"LOADS: loads view, tool kept", WorkflowTab::Loads, coloured,
         [](const App& a) {
             EXPECT_EQ(a.ws.view_mode, ViewMode::Loads);
             EXPECT_EQ(a.ws.color_mode, ColorMode::Default);
             EXPECT_FALSE(a.ws.ratio_colours || a.ws.pass_fail_colours);
             EXPECT_EQ(a.ws.result_display.view, ResultView::None);
             // click_tool is an optional, and empty means that no click tool is active.
             EXPECT_FALSE(a.ws.click_tool);
             EXPECT_EQ(a.ws.tool, Tool::PolygonArea);
             EXPECT_EQ(a.ws.polygon_points.size(), 3u);
         }},
        {"VALIDATION: tool ended, validated", WorkflowTab::Validation, coloured,
         [](const App& a) {
             EXPECT_EQ(a.ws.view_mode, ViewMode::Model);
             EXPECT_EQ(a.ws.tool, Tool::Select);
             EXPECT_TRUE(a.ws.polygon_points.empty());
             EXPECT_TRUE(validation_is_current(a.doc, a.results));
             // The single notice comes from the check that the stage switch itself ran, since this
             // setup does not validate.
             EXPECT_EQ(a.session.notifications.size(), 1u);
         }},
        {"VALIDATION with a current validation: no second check", WorkflowTab::Validation,
         [](App& a) { validate_model(a); }, [](const App& a) { EXPECT_EQ(a.session.notifications.size(), 1u); }},
        {"REVIEW keeps the result view and colours", WorkflowTab::Review, coloured,
         [](const App& a) {
             EXPECT_EQ(a.ws.result_display.view, ResultView::M3);
             EXPECT_TRUE(a.ws.ratio_colours);
             EXPECT_FALSE(a.ws.click_tool);
             EXPECT_EQ(a.ws.view_mode, ViewMode::Model);  // no results: the view stays
         }},
        {"ANALYSIS & DESIGN resets the result view", WorkflowTab::Analysis, coloured,
         [](const App& a) {
             EXPECT_EQ(a.ws.result_display.view, ResultView::None);
             EXPECT_TRUE(a.ws.ratio_colours);
         }},
        {"REPORT & DRAWINGS resets the result view", WorkflowTab::Report, coloured,
         [](const App& a) { EXPECT_EQ(a.ws.result_display.view, ResultView::None); }},
        {"MODEL: a non-design colouring stays", WorkflowTab::Model,
         [](App& a) { a.ws.color_mode = ColorMode::EndFixity; },
         [](const App& a) { EXPECT_EQ(a.ws.color_mode, ColorMode::EndFixity); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App app = app_with(two_storey());
        // Set before the setup and the switch, so the view mode checked afterwards does not depend
        // on what the fixture starts with.
        app.ws.view_mode = ViewMode::Model;
        // A row may leave its setup empty, and calling an empty std::function would throw.
        if (c.setup) c.setup(app);
        set_workflow_tab(app, c.tab);
        EXPECT_EQ(app.ws.workflow_tab, c.tab);
        c.check(app);
    }
}

TEST(Workflow, ValidateThenRunEndsInReviewOrValidation) {
    Sandbox sb;
    // A sound model: analysed, the run's windows closed, REVIEW in the results view.
    App app = app_with(loaded_two_storey());
    app.ws.workflow_tab = WorkflowTab::Analysis;
    // A view other than None, so the reset by the run can be seen. The last part of this test
    // starts from the same M3 and expects it to stay, because analysis_only does not reset it.
    app.ws.result_display.view = ResultView::M3;
    validate_then_run(app);
    ASSERT_TRUE(app.results.analysis);
    EXPECT_EQ(app.ws.workflow_tab, WorkflowTab::Review);
    EXPECT_EQ(app.ws.view_mode, ViewMode::Results);
    EXPECT_EQ(app.ws.result_display.view, ResultView::None);
    EXPECT_FALSE(app.win.design_results.open || app.win.failing.open);

    // An error finding: VALIDATION, nothing analysed.
    App broken = app_with(loaded_two_storey());
    // No section has this index, so the model check finds an error and the run stops before the
    // analysis would look the section up.
    broken.doc.project.frames[1].section = 42;
    // Starts on a stage that is neither the expected one nor the one for analysis, so ending on
    // VALIDATION can only come from the run.
    broken.ws.workflow_tab = WorkflowTab::Loads;
    validate_then_run(broken);
    EXPECT_EQ(broken.ws.workflow_tab, WorkflowTab::Validation);
    EXPECT_FALSE(broken.results.analysis);
    // No message is set, because the findings in the panel already tell what is wrong. A failed
    // analysis, below, does set one.
    EXPECT_FALSE(broken.session.message);

    // A failed analysis leaves the stage where it was.
    App mechanism = app_with(loaded_two_storey());
    // bases on vertical rollers: supported for the model check, a mechanism for the analysis
    for (auto& j : mechanism.doc.project.joints)
        if (j.restraint[2]) j.restraint = {false, false, true, false, false, false};
    // With only the vertical direction held at the bases, nothing stops the frame from sliding
    // sideways as a whole, so its stiffness matrix is singular. The model check does not look for
    // this.
    mechanism.ws.workflow_tab = WorkflowTab::Analysis;
    validate_then_run(mechanism);
    if (!mechanism.results.analysis) {
        EXPECT_EQ(mechanism.ws.workflow_tab, WorkflowTab::Analysis);
        EXPECT_TRUE(mechanism.session.message);
    }

    // Step 4 of the bar without design results validates and runs at once.
    App step = app_with(loaded_two_storey());
    // Without a current validation step 4 is locked and the click would do nothing.
    validate_model(step);
    click_workflow_step(step, WorkflowTab::Analysis);
    EXPECT_EQ(step.ws.workflow_tab, WorkflowTab::Review);
    EXPECT_TRUE(step.results.analysis);

    // Analysis only: REVIEW with the results, the result view left as it was.
    App only = app_with(loaded_two_storey());
    only.ws.result_display.view = ResultView::M3;
    analysis_only(only);
    EXPECT_EQ(only.ws.workflow_tab, WorkflowTab::Review);
    EXPECT_EQ(only.ws.result_display.view, ResultView::M3);
}

// ---------------------------------------------------------------- validation panel and ribbon

TEST(Workflow, ValidationRowSelectsItsObjectsThenRunsItsFix) {
    Sandbox sb;
    App app = app_with(two_storey());
    const std::size_t dup = joint(app.doc.project, 0.0, 0.0, 4.0005);  // 0.5 mm from joint 2
    // The frame uses the duplicate joint, so the merge has a member end to move to the remaining
    // joint and not just a spare joint to delete.
    frame(app.doc.project, dup, 5);
    validate_model(app);
    // The finding is written by hand with indices that do not exist, joint 999 and area 77. The
    // click has to leave them out of the selection, since findings can outlive the objects they
    // name.
    ModelIssue merge{"Joint duplikat", {2, dup, 999}, {}, {77}, IssueSeverity::Warning, QuickFix::MergeJoints};
    // Only the list is replaced. The stamp stays as it was, and row 0 is now a known finding
    // whatever the real check reported.
    app.results.validation->issues = {merge};
    app.session.notifications.clear();

    apply_validation_click(app, 0, false);  // the message: selection only
    // Of the three joints in the finding, 999 has been dropped and the two real ones are selected.
    EXPECT_EQ(app.ws.selection.joints, (IndexSet{2, dup}));
    EXPECT_TRUE(app.ws.selection.areas.empty());
    EXPECT_TRUE(app.session.notifications.empty());

    apply_validation_click(app, 0, true);  // the link: selection, then the fix
    // Seven joints before the merge and six after it.
    EXPECT_EQ(app.doc.project.joints.size(), 6u);
    // Removing a joint can shift the indices after it, so a selection that was kept could point at
    // a different joint.
    EXPECT_TRUE(app.ws.selection.joints.empty());
    EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
    // Two notices: first the one for the merge, then the one for the validation that the fix runs
    // on the changed model. That second check is why the validation is current again below.
    ASSERT_EQ(app.session.notifications.size(), 2u);
    EXPECT_EQ(app.session.notifications[0].text, "1 joint digabung");
    EXPECT_TRUE(validation_is_current(app.doc, app.results));

    // The list has been rebuilt by the fix and may be shorter, so a row number from before it must
    // be checked against the list.
    apply_validation_click(app, 5, true);  // past the list: nothing
    EXPECT_EQ(app.session.notifications.size(), 2u);

    // The fixes that open a window switch to LOADS; footing data stays on the stage.
    App loads = app_with(two_storey());
    // Run only so that a validation record exists; the next line replaces its findings and would
    // otherwise dereference an empty one.
    validate_model(loads);
    loads.results.validation->issues = {ModelIssue{"", {}, {}, {}, IssueSeverity::Error, QuickFix::Combinations},
                                        ModelIssue{"", {}, {}, {}, IssueSeverity::Error, QuickFix::FoundationData}};
    loads.ws.workflow_tab = WorkflowTab::Validation;
    // Footing data is clicked first because the combinations fix moves the stage to LOADS. In the
    // other order, the check that the stage stays on VALIDATION would fail.
    apply_validation_click(loads, 1, true);
    EXPECT_EQ(loads.win.define.define_page, DefinePage::Foundations);
    EXPECT_EQ(loads.ws.workflow_tab, WorkflowTab::Validation);
    apply_validation_click(loads, 0, true);
    EXPECT_TRUE(loads.win.combos.open);
    EXPECT_EQ(loads.ws.workflow_tab, WorkflowTab::Loads);
}

TEST(Workflow, StateBlockTexts) {
    Sandbox sb;
    set_english(true);
    App app = app_with(two_storey());
    // This model has never been validated, and it shows the same text as one changed since its
    // last check. Missing and stale are not told apart here.
    EXPECT_EQ(validation_state_lines(app.doc, app.results).text,
              "The model changed since the last validation. Click Validate.");
    EXPECT_EQ(result_status_lines(app.results).text, "No results for this model yet.");
    validate_model(app);
    // The real findings are removed so that the counts below come only from the rows added by
    // hand.
    app.results.validation->issues.clear();
    app.results.validation->issues.push_back(ModelIssue{"w", {}, {}, {}, IssueSeverity::Warning});
    app.results.validation->issues.push_back(ModelIssue{"i", {}, {}, {}, IssueSeverity::Info});
    StateLines s = validation_state_lines(app.doc, app.results);
    EXPECT_EQ(s.strong, "0 errors · 1 warnings · 1 info");
    EXPECT_EQ(s.text, "Validation passed. Warnings may be accepted; review them before issuing results.");
    app.results.validation->issues.push_back(ModelIssue{"e", {}, {}, {}, IssueSeverity::Error});
    // The lines are a snapshot, so they are read again after the error is added. One error is
    // enough to turn the text from passed to locked.
    s = validation_state_lines(app.doc, app.results);
    EXPECT_EQ(s.strong, "1 errors · 1 warnings · 1 info");
    EXPECT_EQ(s.text, "Analysis is locked until all errors are fixed. Click a row to select its objects.");

    // Designed members have a finite ratio; failing ones a finite ratio above 1.
    DesignResults d;
    // Finite are 0.5, 1.2, 1.0 and 1.01, which makes four designed members. Above 1 are 1.2 and
    // 1.01, which makes two failing: exactly 1.0 still passes. NaN and infinity count in neither
    // number.
    d.ratios = {0.5, NAN, 1.2, 1.0, std::numeric_limits<double>::infinity(), 1.01};
    const DesignCounts n = design_counts(d);
    EXPECT_EQ(n.designed, 4u);
    EXPECT_EQ(n.failing, 2u);
}

TEST(Workflow, F4ValidatesOnceWithOneNotice) {
    Sandbox sb;
    // The second round starts with a validation that is current but holds an error. Since
    // switching to this stage skips the check when the validation is current, the old error goes
    // away only if F4 itself checks again.
    for (const bool validated_before : {false, true}) {
        SCOPED_TRACE(validated_before);
        App app = app_with(two_storey());
        if (validated_before) {
            validate_model(app);
            app.results.validation->issues = {ModelIssue{"old", {}, {}, {}, IssueSeverity::Error}};  // a stored finding
        }
        // Drops the notice left by the setup, so that the count below belongs to the key press
        // alone.
        app.session.notifications.clear();
        handle_shortcuts(app, KeyInput{{Key::F4}, false});
        EXPECT_EQ(app.ws.workflow_tab, WorkflowTab::Validation);
        // Both the stage switch and the key can start a check. If F4 switched first with a stale
        // validation and then checked as well, there would be two notices.
        EXPECT_EQ(app.session.notifications.size(), 1u);
        EXPECT_TRUE(validation_is_clean(app.doc, app.results));  // checked afresh either way
    }
}
