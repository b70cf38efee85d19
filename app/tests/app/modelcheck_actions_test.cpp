/*
 * Drives the model check through the application calls a user's actions reach, on small projects
 * built from the two-storey frame. The tests follow the findings of check_model into the message
 * window, the results, the log, the notices and the undo history. An error stops the analysis
 * while warnings and information do not, and a quick fix either edits the model as one undo step
 * or only opens the window where the user can act. A Sandbox comes before the App in each test.
 */
#include "app/modelcheck_actions.hpp"
#include "app/workflow.hpp"

#include "app/frame_update.hpp"
#include "fixtures/app_fixture.hpp"

#include <gtest/gtest.h>

using namespace tavik;
using namespace tavik::fixture;

namespace {

// The two-storey frame with a beam floating beside it (joints 6 and 7, member 6).
Project with_floating_beam() {
    Project p = two_storey();
    // Both new joints carry the new member, so the check sees a separate part of the structure and
    // not two free joints.
    frame(p, joint(p, 20, 0, 4), joint(p, 26, 0, 4));
    return p;
}

}  // namespace

TEST(ModelCheckActions, AnErrorRefusesTheAnalysis) {
    Sandbox box;
    App app = app_with(with_floating_beam());
    analyse_project(app);
    EXPECT_FALSE(app.results.analysis);
    ASSERT_TRUE(app.session.message);
    EXPECT_EQ(app.session.message->title, "Periksa model");
    // The expected text is built again from the same project, so the message body and last_error
    // must both hold the whole list, not just the finding searched for here.
    const std::string text = format_model_issues(check_model(app.doc.project));
    EXPECT_NE(text.find("[KESALAHAN] 1 bagian struktur tidak terhubung ke tumpuan (terpisah dari model utama) → "
                        "mekanisme.\n"),
              std::string::npos);
    EXPECT_EQ(app.session.message->body, text);
    EXPECT_EQ(app.results.last_error, text);
    EXPECT_NE(box.log().find("analysis refused by the model check: [KESALAHAN] 1 bagian struktur"), std::string::npos);
}

TEST(ModelCheckActions, WarningsAndInfoLetTheAnalysisRun) {
    Sandbox box;
    // a free joint (Info); footings on the assumed 150 kPa, three elevations without seismic
    // loads and cases without combinations (warnings)
    Project p = two_storey();
    joint(p, 30, 0, 0);
    App app = app_with(std::move(p));
    const auto issues = check_model(app.doc.project);
    // An empty list would let the severity loop below pass without checking anything.
    ASSERT_FALSE(issues.empty());
    for (const auto& i : issues) EXPECT_NE(i.severity, IssueSeverity::Error) << i.message;
    analyse_project(app);
    EXPECT_TRUE(app.results.analysis) << (app.session.message ? app.session.message->body : "");
    EXPECT_FALSE(app.results.last_error);

    // validation counts the warnings but not the information
    validate_model(app);
    ASSERT_TRUE(app.results.validation);
    const IssueCounts counts = count_issues(app.results.validation->issues);
    EXPECT_EQ(counts.errors, 0u);
    std::size_t n_warnings = 0, n_infos = 0;
    for (const auto& i : issues) {
        // Each comparison adds 0 or 1. The totals come from the list made before the analysis and
        // must agree with what validate_model stores on its own.
        n_warnings += i.severity == IssueSeverity::Warning;
        n_infos += i.severity == IssueSeverity::Info;
    }
    EXPECT_EQ(counts.warnings, n_warnings);
    EXPECT_EQ(counts.infos, n_infos);
    // Keeps the comparison of infos above from passing as 0 against 0; the free joint supplies at
    // least one.
    EXPECT_GT(n_infos, 0u);
}

TEST(ModelCheckActions, FileMenuShowsTheWholeList) {
    Sandbox box;
    App app = app_with(with_floating_beam());
    show_model_check(app);
    ASSERT_TRUE(app.session.message);
    EXPECT_EQ(app.session.message->title, "Periksa model");
    EXPECT_EQ(app.session.message->body, model_check_text(app.doc));
    EXPECT_EQ(app.session.message->body, format_model_issues(check_model(app.doc.project)));
    // The list contains an error here, yet showing it is no refused analysis, so last_error stays
    // empty.
    EXPECT_FALSE(app.results.last_error);

    set_english(true);
    show_model_check(app);
    EXPECT_EQ(app.session.message->title, "Model check");
    // rfind with position 0 can match only at the very start, so this tests that the body begins
    // with a severity tag.
    EXPECT_EQ(app.session.message->body.rfind("[", 0), 0u);  // the findings stay Indonesian
}

// The frame has joints 0 to 5 and the test adds 6 to 9, which makes 10. Merging joint 6 into its
// neighbour leaves 9; removing the free joints 8 and 9 leaves 8. The undo entry must still hold
// all 10.
TEST(ModelCheckActions, QuickFixEdits) {
    Sandbox box;
    struct Case {
        const char* name;
        QuickFix fix;
        bool english;
        std::size_t joints_after;
        const char* note;
    };
    const Case cases[] = {
        {"merge", QuickFix::MergeJoints, false, 9, "1 joint digabung"},
        {"merge, English", QuickFix::MergeJoints, true, 9, "1 joints merged"},
        {"remove free joints", QuickFix::RemoveFreeJoints, false, 8, "2 joint dihapus"},
        {"remove free joints, English", QuickFix::RemoveFreeJoints, true, 8, "2 joints removed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_english(c.english);
        // joint 6 lies 0.5 mm from joint 5 and carries a member to joint 7; joints 8 and 9 are free
        Project p = two_storey();
        const std::size_t twin = joint(p, 6.0005, 0, 8);
        frame(p, twin, joint(p, 6, 3, 8));
        joint(p, 40, 0, 0);
        joint(p, 41, 0, 0);
        App app = app_with(std::move(p));
        // An empty result is enough: the edit must discard it, which is checked after the fix.
        app.results.analysis.emplace();
        // Index 9 exists only before the fix, since the lists left afterwards end at 8 or 7. A
        // selection that survived would point past the end.
        app.ws.selection.joints = {9};
        validate_model(app);
        app.session.notifications.clear();  // the validation's own notice
        const std::uint64_t before = app.doc.fingerprint;
        apply_quick_fix(app, c.fix);
        EXPECT_EQ(app.doc.project.joints.size(), c.joints_after);
        EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
        EXPECT_EQ(app.doc.history.undo_stack.back().joints.size(), 10u);
        EXPECT_FALSE(app.results.analysis);
        // the fix's notice, then the new validation's
        const auto notes = notification_texts(app);
        ASSERT_EQ(notes.size(), 2u);
        EXPECT_EQ(notes[0], c.note);
        EXPECT_EQ(notes[1], validation_notice(count_issues(app.results.validation->issues)));
        EXPECT_TRUE(app.ws.selection.joints.empty());
        ASSERT_TRUE(app.results.validation);
        EXPECT_NE(app.doc.fingerprint, before);
        // An equal stamp shows that the validation ran again on the edited project; the one made
        // before the fix belongs to the old fingerprint.
        EXPECT_EQ(app.results.validation->stamp, app.doc.fingerprint);
        // the finding the fix answers is gone
        for (const auto& i : check_model(app.doc.project)) EXPECT_NE(i.fix, c.fix) << i.message;
    }
}

// These fixes need the user's input, so they lead to a window or a Define page and leave the
// project, the undo stack and the notices alone. The None row expects neither window nor page.
TEST(ModelCheckActions, QuickFixWindows) {
    Sandbox box;
    struct Case {
        QuickFix fix;
        WorkflowTab tab;
        std::optional<WindowId> flag;
        std::optional<DefinePage> define_page;
    };
    const Case cases[] = {
        {QuickFix::LiveLoadByOccupancy, WorkflowTab::Loads, WindowId::LivePresets, std::nullopt},
        {QuickFix::SeismicDialog, WorkflowTab::Loads, WindowId::Seismic, std::nullopt},
        {QuickFix::Combinations, WorkflowTab::Loads, WindowId::Combos, std::nullopt},
        {QuickFix::FoundationData, WorkflowTab::Model, std::nullopt, DefinePage::Foundations},
        {QuickFix::None, WorkflowTab::Model, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.fix));
        App app = app_with(two_storey());
        const Project before = app.doc.project;
        apply_quick_fix(app, c.fix);
        EXPECT_EQ(app.ws.workflow_tab, c.tab);
        if (c.flag) {
            EXPECT_TRUE(*window_flag(app.win, *c.flag));
        }
        // Compared in every row, so a fix that opens a load window must also leave the Define page
        // unset.
        EXPECT_EQ(app.win.define.define_page, c.define_page);
        EXPECT_TRUE(app.doc.history.undo_stack.empty());
        EXPECT_EQ(app.doc.project.joints.size(), before.joints.size());
        EXPECT_TRUE(app.session.notifications.empty());
    }
}
