/*
 * Drives the program through text scripts and checks the state they leave behind. A script is
 * split at commas into commands and at colons into arguments; the number readers turn arguments
 * into values, and the words then act on the application in order, so a later word sees what an
 * earlier one did. The cases separate three kinds of bad input: an unreadable argument usually
 * falls back to a default, a number that is too large is either limited or refused, and a missing
 * argument mostly leaves things as they were. Most cases start from a fresh two-storey model so
 * that no state carries over.
 */
#include "app/script.hpp"

#include "app/frame_update.hpp"
#include "app/ribbons.hpp"
#include "project/types.hpp"

#include "fixtures/app_fixture.hpp"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

namespace fs = std::filesystem;
using namespace tavik;
using namespace tavik::fixture;

namespace {

// Builds a new application around its own copy of the model and returns it after the script. The
// empty last argument supplies no theme callback, which only the "light" test needs.
App run(const std::string& script, Project p = two_storey()) {
    App app = app_with(std::move(p));
    run_script(app, script, {});
    return app;
}

}  // namespace

TEST(Script, ParsesCommandsAndArguments) {
    struct Case {
        const char* text;
        std::vector<ScriptCommand> expect;
    };
    const auto cmd = [](std::string w, std::vector<std::string> a = {}) {
        return ScriptCommand{std::move(w), std::move(a)};
    };
    // Splitting keeps empty pieces: "ack,,analyse" gives three commands, the middle one with an
    // empty word, and the empty text gives one such command. "layout:" therefore has one empty
    // argument while "ack" has none, and the words rely on that difference.
    const Case cases[] = {
        {"ack", {cmd("ack")}},
        {"units:2:1", {cmd("units", {"2", "1"})}},
        {"cam:a:b:c:d", {cmd("cam", {"a", "b"})}},  // pieces after the second argument ignored
        {"cut::5", {cmd("cut", {"", "5"})}},        // an empty argument is present
        {" ack", {cmd(" ack")}},                    // nothing trimmed
        {"ack ,design", {cmd("ack "), cmd("design")}},
        {"", {cmd("")}},
        {"ack,,analyse", {cmd("ack"), cmd(""), cmd("analyse")}},
        {"layout:", {cmd("layout", {""})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto got = parse_script(c.text);
        // This has to stop the test on a mismatch, since the loop below indexes both lists by the
        // same k.
        ASSERT_EQ(got.size(), c.expect.size());
        for (std::size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].word, c.expect[k].word);
            EXPECT_EQ(got[k].args, c.expect[k].args);
        }
    }
}

TEST(Script, NumberReaders) {
    struct Whole {
        const char* text;
        std::optional<std::uint64_t> v;
    };
    // One leading plus is accepted, a minus never, and leading zeros do not change the base.
    // 18446744073709551615 is 2^64 - 1, the largest value that fits; one more is refused and does
    // not wrap round to 0.
    for (const Whole& c :
         {Whole{"5", 5}, Whole{"+5", 5}, Whole{"007", 7}, Whole{"-1", std::nullopt}, Whole{" 1", std::nullopt},
          Whole{"1 ", std::nullopt}, Whole{"+", std::nullopt}, Whole{"", std::nullopt}, Whole{"1.0", std::nullopt},
          Whole{"++1", std::nullopt}, Whole{"18446744073709551615", 18446744073709551615ull},
          Whole{"18446744073709551616", std::nullopt}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(script_whole(c.text), c.v);
    }
    // The small reader stops at 255, the top of eight bits, so 256 is refused and does not turn
    // into 0. A minus sign is refused even before a zero.
    EXPECT_EQ(script_small("255"), 255);
    EXPECT_EQ(script_small("+3"), 3);
    EXPECT_FALSE(script_small("256"));
    EXPECT_FALSE(script_small("-0"));

    struct Dec {
        const char* text;
        std::optional<double> v;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Values out of range are still read: 1e999 becomes infinity and 1e-999 becomes 0. Infinity
    // and NaN thus reach the callers as ordinary results, and words that need a finite number must
    // test for it themselves, as the camera and zoom words below do.
    for (const Dec& c : {Dec{"1.5", 1.5}, Dec{"-2e3", -2000.0}, Dec{"+.5", 0.5}, Dec{"5.", 5.0}, Dec{"inf", inf},
                         Dec{"-infinity", -inf}, Dec{"1e999", inf}, Dec{"1e-999", 0.0}, Dec{"1,5", std::nullopt},
                         Dec{" 1", std::nullopt}, Dec{"abc", std::nullopt}, Dec{"0x10", std::nullopt},
                         Dec{"+-1", std::nullopt}, Dec{"", std::nullopt}, Dec{"-", std::nullopt}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(script_decimal(c.text), c.v);
    }
    // NaN is not equal to itself, so these texts cannot join the table above, which compares with
    // ==.
    for (const char* nan : {"nan", "NaN", "-nan"}) {
        const auto v = script_decimal(nan);
        ASSERT_TRUE(v) << nan;
        EXPECT_TRUE(std::isnan(*v));
    }
    // The C library's own number reader takes this form with a payload; the script reader does
    // not.
    EXPECT_FALSE(script_decimal("nan(1)"));
}

TEST(Script, UnitsLayoutAndWizardKind) {
    Sandbox sb;
    struct Units {
        const char* text;
        int force, length;
    };
    // Too large a number is limited to the last unit, so 9:9 gives 3 and 2. An unreadable or empty
    // argument counts as 0, but with the second argument missing altogether neither unit changes.
    for (const Units& c : {Units{"units:2:1", 2, 1}, Units{"units:9:9", 3, 2}, Units{"units:2", 0, 0},
                           Units{"units:x:1", 0, 1}, Units{"units:+1:", 1, 0}}) {
        SCOPED_TRACE(c.text);
        // The units are globals that outlive the application object. Without this reset the 3 and
        // 2 left by "units:9:9" would still be there when "units:2", which changes nothing, is
        // checked.
        force_unit = 0;
        length_unit = 0;
        run(c.text);
        EXPECT_EQ(force_unit, c.force);
        EXPECT_EQ(length_unit, c.length);
    }
    struct Layout {
        const char* text;
        std::uint32_t panes;
    };
    // The count is held between 1 and 4: 0 becomes 1 and 9 becomes 4. An unreadable argument also
    // gives 1.
    for (const Layout& c : {Layout{"layout:0", 1}, Layout{"layout:x", 1}, Layout{"layout:1", 1}, Layout{"layout:3", 3},
                            Layout{"layout:9", 4}, Layout{"layout", 2}}) {
        SCOPED_TRACE(c.text);
        App app = app_with(two_storey());
        // Starting from 2 panes shows that "layout" without an argument leaves the count alone,
        // since no other row expects 2.
        app.ws.pane_count = 2;
        run_script(app, c.text, {});
        EXPECT_EQ(app.ws.pane_count, c.panes);
    }
    // 20 is outside the accepted numbers, so the window stays shut and the kind keeps its starting
    // value of 5.
    App app = run("wizkind:20");
    EXPECT_FALSE(app.win.wizard.open);
    EXPECT_EQ(std::uint8_t(app.win.wizard.wizard_kind), 5);
    app = run("wizkind:x");  // the typical house, with its own defaults
    EXPECT_TRUE(app.win.wizard.open);
    EXPECT_EQ(std::uint8_t(app.win.wizard.wizard_kind), 19);
    EXPECT_EQ(app.win.wizard.wizard.spans_x, "4; 4; 4");
    EXPECT_EQ(app.win.wizard.wizard.roof_type, 1u);
    app = run("wizkind:3");  // the roof truss: its defaults replace the building's
    EXPECT_EQ(std::uint8_t(app.win.wizard.wizard_kind), 3);
    EXPECT_EQ(app.win.wizard.wizard.span, 8.0);
    EXPECT_EQ(app.win.wizard.wizard.beam_section, "Kayu 8/12");
    EXPECT_FALSE(app.win.wizard.wizard.seismic);
    app = run("wizkind:6");  // the multi-storey building
    EXPECT_EQ(std::uint8_t(app.win.wizard.wizard_kind), 5);
    EXPECT_EQ(app.win.wizard.wizard.spans_x, "6; 6; 6");
    // The script's number is not the stored kind: 1 gives 0, 6 gives 5 and 19 gives 18, yet 3
    // gives 3. Read the mapping from the function, not by subtracting one.
    EXPECT_EQ(script_wizard_kind(1), 0);
    EXPECT_EQ(script_wizard_kind(19), 18);
}

TEST(Script, WindowWordsAndUnknownWords) {
    Sandbox sb;
    struct Case {
        const char* text;
        std::function<bool(const App&)> open;
    };
    // A predicate looks only at the state its own word should change. "materials:timber" shows
    // that an argument the word has no use for does no harm, and "define:x" opens the page without
    // choosing a row.
    const Case cases[] = {
        {"prefs", [](const App& a) { return a.win.prefs.open; }},
        {"ack", [](const App& a) { return a.session.notice_acknowledged; }},
        {"combos", [](const App& a) { return a.win.combos.open; }},
        {"wizard", [](const App& a) { return a.win.wizard.open; }},
        {"auxgrid", [](const App& a) { return a.win.aux_grid.open; }},
        {"materials:timber", [](const App& a) { return a.win.define.define_page == DefinePage::Materials; }},
        {"define:2",
         [](const App& a) {
             return a.win.define.define_page == DefinePage::Sections && a.win.define.define_row == 2u;
         }},
        {"define:x",
         [](const App& a) { return a.win.define.define_page == DefinePage::Sections && !a.win.define.define_row; }},
        {"seismicdlg", [](const App& a) { return a.win.seismic.open; }},
        {"gridedit", [](const App& a) { return a.win.grid.open; }},
        {"select", [](const App& a) { return a.win.criteria.open; }},
        {"roof", [](const App& a) { return a.win.roof.open; }},
        {"detail:3", [](const App& a) { return a.win.detailing.open && a.win.detailing.detailing_entry == 3; }},
        {"tab:2", [](const App& a) { return a.win.design_results.design_tab == 2; }},
        {"loadvals", [](const App& a) { return a.ws.view_mode == ViewMode::Loads && a.ws.load_display.values; }},
        {"pick:2:7",
         [](const App& a) {
             // The index 7 is kept although the model has no slabs: a pick is only a request here
             // and is not checked against the model, unlike the selection words.
             return a.win.design_results.pick_request &&
                    a.win.design_results.pick_request->kind == DesignPickKind::Slab &&
                    a.win.design_results.pick_request->index == 7;
         }},
        {"pick:300:7",
         [](const App& a) {
             // 300 does not fit the small reader, so the kind falls back to Beam, while the index
             // is still read.
             return a.win.design_results.pick_request &&
                    a.win.design_results.pick_request->kind == DesignPickKind::Beam;
         }},
        {"mode:1", [](const App& a) { return a.ws.workflow_tab == WorkflowTab::Loads; }},
        {"mode:9", [](const App& a) { return a.ws.workflow_tab == WorkflowTab::Report; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The application returned by run is a temporary; it lives until the end of this full
        // expression, so the predicate may safely refer to it.
        EXPECT_TRUE(c.open(run(c.text)));
    }
    // Blanks, wrong case, unknown words and missing arguments: nothing happens.
    for (const char* text : {" ack", "ack ", "ACK", "frobnicate", "units", "define", "cam:1", "plane:1", "pick:1"}) {
        SCOPED_TRACE(text);
        const App a = run(text);
        // The checks from here on cover what the rejected words would have changed: the notice,
        // the define page, the pick request and the camera. The last one shows that a rejected
        // word raises no message either.
        EXPECT_FALSE(a.session.notice_acknowledged);
        EXPECT_EQ(a.win.define.define_page, std::nullopt);
        EXPECT_FALSE(a.win.design_results.pick_request);
        EXPECT_DOUBLE_EQ(a.ws.views[0].yaw, -0.9);
        EXPECT_FALSE(a.session.message);
    }
}

TEST(Script, SelectionWordsAreRangeChecked) {
    Sandbox sb;
    // Choosing a frame replaces the selection made before it, so joint 3 is gone once frame 5 is
    // selected.
    App app = run("seljoint:3,selframe:5");
    EXPECT_TRUE(app.ws.selection.joints.empty());
    EXPECT_EQ(app.ws.selection.frames, (IndexSet{5}));
    app = run("selarea:0");  // the model has no areas: ignored
    EXPECT_TRUE(app.ws.selection.areas.empty());
    app = run("selframe:1,selframe:6");  // 6 is beyond the six frames: the earlier selection stays
    EXPECT_EQ(app.ws.selection.frames, (IndexSet{1}));
    app = run("seljoint:x");  // not a number: joint 0
    EXPECT_EQ(app.ws.selection.joints, (IndexSet{0}));
    // The model has frames 0 to 5, so 6 is the first index past the end, the value an off-by-one
    // check would let through.
    app = run("define:99,member:6,diag:6");
    EXPECT_EQ(app.win.define.define_page, std::nullopt);
    EXPECT_FALSE(app.win.detail.member_detail);
    EXPECT_FALSE(app.win.diagram_member);
    EXPECT_FALSE(app.session.message);  // no analysis was started for an index outside the list
    app = run("sheet:0");               // no drawing sheets yet
    EXPECT_FALSE(app.ws.sheets_view);
}

TEST(Script, CameraAndZoomNeedFiniteValues) {
    Sandbox sb;
    App app = run("cam:0.1:0.2");
    EXPECT_DOUBLE_EQ(app.ws.views[0].yaw, 0.1);
    EXPECT_DOUBLE_EQ(app.ws.views[0].pitch, 0.2);
    app = run("cam:x:");  // defaults
    EXPECT_DOUBLE_EQ(app.ws.views[0].yaw, -0.9);
    EXPECT_DOUBLE_EQ(app.ws.views[0].pitch, 0.55);
    // One value that is not finite rejects the whole word: the good 0 beside it is not applied
    // either, and both angles stay where they were.
    app = run("cam:inf:0,cam:0:nan");
    EXPECT_DOUBLE_EQ(app.ws.views[0].yaw, -0.9);
    EXPECT_DOUBLE_EQ(app.ws.views[0].pitch, 0.55);

    struct Dist {
        const char* text;
        double distance;
        bool fit;
    };
    // Setting a distance cancels the pending fit to the model. "dist:x" falls back to 30, which is
    // also the starting distance, so only the fit flag tells it from the refused values, where the
    // fit stays pending.
    for (const Dist& c : {Dist{"dist:12", 12.0, false}, Dist{"dist:x", 30.0, false}, Dist{"dist:-5", 30.0, true},
                          Dist{"dist:0", 30.0, true}, Dist{"dist:inf", 30.0, true}, Dist{"dist:nan", 30.0, true}}) {
        SCOPED_TRACE(c.text);
        app = run(c.text);
        EXPECT_DOUBLE_EQ(app.ws.views[0].distance, c.distance);
        EXPECT_EQ(app.ws.views[0].fit_pending, c.fit);
    }
    struct Zoom {
        const char* text;
        float zoom;
    };
    // 1e300 is finite as a double but beyond the range of a float, so it is refused like infinity.
    // Only the unreadable "x" gives the default of 1.
    for (const Zoom& c : {Zoom{"sheetzoom:2.5", 2.5f}, Zoom{"sheetzoom:x", 1.0f}, Zoom{"sheetzoom:-1", 0.75f},
                          Zoom{"sheetzoom:0", 0.75f}, Zoom{"sheetzoom:inf", 0.75f}, Zoom{"sheetzoom:1e300", 0.75f},
                          Zoom{"sheetzoom:nan", 0.75f}}) {
        SCOPED_TRACE(c.text);
        App a = app_with(two_storey());
        // A start value that is neither the default nor a value in the scripts makes a refused
        // zoom visible as 0.75.
        a.ws.sheet_preview.zoom = 0.75f;
        run_script(a, c.text, {});
        EXPECT_FLOAT_EQ(a.ws.sheet_preview.zoom, c.zoom);
    }
    app = run("plane:7:2");  // four views: nothing
    for (const auto& v : app.ws.views) EXPECT_EQ(v.plane, 0u);
    App b = app_with(two_storey());
    // Showing a single plane has to end the display of all planes, so that flag is on beforehand.
    b.ws.views[1].show_all_planes = true;
    run_script(b, "plane:1:2", {});
    EXPECT_EQ(b.ws.views[1].plane, 2u);
    EXPECT_FALSE(b.ws.views[1].show_all_planes);
}

TEST(Script, ColourWords) {
    Sandbox sb;
    struct Case {
        const char* text;
        ColorMode mode;
        bool ratio, pass_fail;
    };
    // Numbers past the last mode are limited to it, so 99 acts as 8. The ratio and pass/fail flags
    // must follow the mode and are never on together.
    for (const Case& c :
         {Case{"color:0", ColorMode::Default, false, false}, Case{"color:1", ColorMode::MaterialType, false, false},
          Case{"color:3", ColorMode::Section, false, false}, Case{"color:8", ColorMode::DesignRatio, true, false},
          Case{"color:99", ColorMode::DesignRatio, true, false},
          Case{"color:7", ColorMode::DesignStatus, false, true}}) {
        SCOPED_TRACE(c.text);
        App app = app_with(two_storey());
        app.ws.display.solid_view = false;
        run_script(app, c.text, {});
        EXPECT_EQ(app.ws.color_mode, c.mode);
        EXPECT_EQ(app.ws.ratio_colours, c.ratio);
        EXPECT_EQ(app.ws.pass_fail_colours, c.pass_fail);
        // colour 7 turns the extruded frames on; from 7 up the design's outcome does too
        EXPECT_EQ(app.ws.display.solid_view, c.mode >= ColorMode::DesignStatus);
        // 7 and above run the analysis and design first when there are no design results.
        EXPECT_EQ(app.session.message.has_value() || app.results.analysis.has_value(),
                  c.mode >= ColorMode::DesignStatus);
        // The design run started by colours 7 and 8 must not open the results window, as the word
        // "design" does.
        EXPECT_FALSE(app.win.design_results.open);
    }
    bool themed_dark = true;
    App app = app_with(two_storey());
    // The theme callback has to be told false as well as the session flag being cleared; the
    // variable starts as true so that a missing call fails the test.
    run_script(app, "light", ScriptEnv{[&](bool dark) { themed_dark = dark; }});
    EXPECT_FALSE(app.session.dark_theme);
    EXPECT_FALSE(themed_dark);
}

TEST(Script, AnalysisWords) {
    Sandbox sb;
    // Order matters: "design" opens the results window, and an "analyse" that follows it leaves
    // the window closed.
    App app = run("analyse,design");
    EXPECT_TRUE(app.win.design_results.open);
    app = run("design,analyse");
    EXPECT_FALSE(app.win.design_results.open);
    app = run("passfail");
    EXPECT_TRUE(app.ws.pass_fail_colours && app.ws.display.element_numbers);
    // The contour takes the place of the ordinary result view, which is therefore set to None. An
    // unreadable number below clears the contour but is no reason to reject the word.
    app = run("shell:2");
    EXPECT_EQ(app.ws.view_mode, ViewMode::Results);
    EXPECT_EQ(app.ws.result_display.view, ResultView::None);
    EXPECT_EQ(app.ws.result_display.contour, 2u);
    app = run("shell:x");
    EXPECT_FALSE(app.ws.result_display.contour);
    app = run("member:3");
    EXPECT_EQ(app.win.detail.member_detail, 3u);
    // "mode" from ANALYSIS & DESIGN up validates first; the tab is set either way.
    app = run("mode:4");
    EXPECT_EQ(app.ws.workflow_tab, WorkflowTab::Review);
    ASSERT_TRUE(app.results.validation);
    Project broken = two_storey();
    // The frame now ends at a joint the model does not have, so validation must report an error
    // and the run must stop there.
    broken.frames[0].j = 99;
    app = run("mode:4", broken);
    EXPECT_EQ(app.ws.workflow_tab, WorkflowTab::Review);
    EXPECT_GT(count_issues(app.results.validation->issues).errors, 0u);
    EXPECT_FALSE(app.session.message);  // a model with errors is not analysed
    app = run("mode:2");                // entering VALIDATION validates a model never validated
    EXPECT_TRUE(app.results.validation);

    // "cut": analysis and design first, then the plane from the arguments
    struct Cut {
        const char* text;
        bool open;
        std::size_t axis;
        double coordinate;
    };
    // The coordinate is required: "cut:1" does nothing. An empty axis becomes 2, and an unreadable
    // coordinate becomes 0.
    for (const Cut& c : {Cut{"cut:1", false, 0, 0}, Cut{"cut::5", true, 2, 5.0}, Cut{"cut:0:x", true, 0, 0.0},
                         Cut{"cut:1:2.5", true, 1, 2.5}, Cut{"cut:7:1", true, 7, 1.0}}) {
        SCOPED_TRACE(c.text);
        app = run(c.text);
        ASSERT_EQ(app.win.section_cut.has_value(), c.open);
        // With no cut there is no value to read, and the checks below dereference it.
        if (!c.open) continue;
        EXPECT_TRUE(app.results.analysis && app.results.design);
        EXPECT_FALSE(app.win.design_results.open);
        EXPECT_EQ(app.ws.view_mode, ViewMode::Results);
        EXPECT_EQ(app.win.section_cut->axis, c.axis);
        EXPECT_DOUBLE_EQ(app.win.section_cut->coordinate, c.coordinate);
    }
}

TEST(Script, ModelEditsDropStaleResults) {
    Sandbox sb;
    struct Case {
        const char* text;
        bool edits;
    };
    for (const Case& c : {Case{"gridbeams", true}, Case{"autoslabs", true}, Case{"offsets:2", true},
                          Case{"group", false}, Case{"prefs", false}}) {
        SCOPED_TRACE(c.text);
        App app = app_with(two_storey());
        // Empty results are enough, because only their presence is tested: a word that edits the
        // model must drop them and leave the results view. "group" changes the project too, but it
        // keeps them.
        app.results.analysis = AnalysisOutput{};
        app.results.design = DesignResults{};
        app.ws.view_mode = ViewMode::Results;
        run_script(app, c.text, {});
        EXPECT_EQ(app.results.analysis.has_value(), !c.edits);
        EXPECT_EQ(app.results.design.has_value(), !c.edits);
        EXPECT_EQ(app.ws.view_mode, c.edits ? ViewMode::Model : ViewMode::Results);
        EXPECT_TRUE(app.doc.history.undo_stack.empty());  // these words take no checkpoint
    }
    App app = run("offsets:2");
    EXPECT_TRUE(app.win.rigid_zone.open);
    EXPECT_EQ(app.ws.selection.frames, (IndexSet{2}));
    // The window opens for any number, but 60 is past the last frame, so nothing is selected.
    app = run("offsets:60");
    EXPECT_TRUE(app.win.rigid_zone.open);
    EXPECT_TRUE(app.ws.selection.frames.empty());
}

TEST(Script, GroupWordBuildsTwoGroupsAndHidesTheSecondStoreyColumns) {
    Sandbox sb;
    const App app = run("group");
    // This also guards the subtraction below, which would wrap round with fewer than two groups.
    // Counting from the end finds the two new groups even if the model already had some.
    ASSERT_GE(app.doc.project.groups.size(), 2u);
    const Group& cols = app.doc.project.groups[app.doc.project.groups.size() - 2];
    const Group& beams = app.doc.project.groups.back();
    EXPECT_EQ(cols.name, "Kolom lantai 1");
    EXPECT_EQ(cols.frames, (IndexSet{0, 1}));
    EXPECT_FALSE(cols.design);
    EXPECT_EQ(beams.name, "Balok lantai 1");
    EXPECT_EQ(beams.frames, (IndexSet{4}));
    EXPECT_EQ(app.doc.project.hidden.frames, (IndexSet{2, 3}));
}

TEST(Script, GridApplyOnTheStartFrameClosesTheEditorAndMovesNoJoint) {
    Sandbox sb;
    Project p = two_storey();
    // The levels and grid lines are given at the joints' own positions, 0 and 6 m in plan, so
    // applying them unchanged has nothing to move. The word still records one undo step.
    p.level_defs = {0.0, 4.0, 8.0};
    p.grid_defs = {std::vector<double>{0.0, 6.0}, std::vector<double>{0.0}};
    const App app = run("gridedit,gridapply", p);
    EXPECT_FALSE(app.win.grid.open);
    EXPECT_FALSE(app.win.grid.grid_rows_loaded);
    EXPECT_DOUBLE_EQ(app.doc.project.joints[5].pos.x, 6.0);  // no joint moved
    EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
    EXPECT_TRUE(app.session.notifications.empty());  // no message
}

TEST(Script, StartScriptReadsTheEnvironmentOnce) {
    Sandbox sb;
    // The variable may be set in the shell that runs the tests, so it is removed before checking
    // that a start without a script does nothing.
    unsetenv("TAVIK_OPEN");
    App app = app_with(two_storey());
    run_start_script(app, {});
    EXPECT_FALSE(app.session.notice_acknowledged);
    setenv("TAVIK_OPEN", "ack,layout:3", 1);
    run_start_script(app, {});
    EXPECT_TRUE(app.session.notice_acknowledged);
    EXPECT_EQ(app.ws.pane_count, 3u);
    // The byte 0xff cannot occur in UTF-8. The valid "layout:2" in front of it must not run
    // either, so the count stays at 3 from the call before.
    setenv("TAVIK_OPEN", "layout:2,\xff", 1);  // not UTF-8: the whole script is skipped
    run_start_script(app, {});
    EXPECT_EQ(app.ws.pane_count, 3u);
}

TEST(Script, WordsAreDistinctAndTheirRibbonRowsExist) {
    std::set<std::string> seen;
    for (const ScriptWord& w : script_words()) {
        SCOPED_TRACE(w.word);
        EXPECT_TRUE(seen.insert(w.word).second);  // the first row of a word would hide a second
        // Words without a ribbon row have no button to look up.
        if (!w.ribbon) continue;
        const Command* c = find_command(w.ribbon);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->enabled, nullptr);  // a script word never waits for a button's condition
        EXPECT_TRUE(c->items.empty());   // a drop-down runs nothing
    }
    // The total is fixed on purpose: adding or removing a script word means changing this number
    // too.
    EXPECT_EQ(seen.size(), 46u);
}

TEST(Script, RibbonWordsOpenWhatTheirButtonsOpenWithoutANotice) {
    Sandbox sb;
    // Six words run on one application, so this also shows that opening a window does not close
    // those opened before it.
    const App app = run("combos,wizard,auxgrid,seismicdlg,gridedit,select");
    EXPECT_TRUE(app.win.combos.open);
    EXPECT_TRUE(app.win.wizard.open);
    EXPECT_TRUE(app.win.aux_grid.open);
    EXPECT_TRUE(app.win.seismic.open);
    EXPECT_TRUE(app.win.grid.open);
    EXPECT_TRUE(app.win.criteria.open);
    EXPECT_TRUE(app.session.notifications.empty());
}
