/*
 * Checks the work the application does around each frame without opening a window: panel widths,
 * timed notifications, repaint requests, autosave, keyboard shortcuts, queued files, the window
 * table and the language of messages. A typical test builds an `App` from a small fixture model,
 * sets its inputs, calls one function and reads back `doc`, `ws`, `win`, `results` and `session`.
 * Time is the number in `session.clock`, set by hand, so nothing here sleeps. File requests go
 * into a queue that `process_pending_files` empties, either at once or through a worker job that
 * `collect_job` finishes. The screen language, the installed file dialogs and the last file path
 * are shared beyond a single `App`, so their order of setting and resetting matters.
 */
#include "app/frame_update.hpp"

#include "analysis/combo_rebuild.hpp"
#include "app/autofix_actions.hpp"
#include "app/combos_window.hpp"
#include "app/draw_tools.hpp"
#include "app/long_work.hpp"
#include "app/menus.hpp"
#include "app/modelcheck_actions.hpp"
#include "app/review_panel.hpp"
#include "app/roof_window.hpp"
#include "app/wizard_window.hpp"
#include "app/workflow.hpp"
#include "base/job_context.hpp"
#include "checks/compliance.hpp"
#include "interop/import.hpp"
#include "io/project_io.hpp"
#include "platform/platform.hpp"
#include "project/library.hpp"
#include "project/member_queries.hpp"
#include "project/undo.hpp"
#include "report/report_html.hpp"

#include "fixtures/app_fixture.hpp"
#include "fixtures/grid_fixture.hpp"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

namespace fs = std::filesystem;
using namespace tavik;
using namespace tavik::fixture;

// ---------------------------------------------------------------- layout

TEST(FrameUpdate, SidePanelWidthsFollowTheWindow) {
    // Each `PanelWidth` is written as maximum, default, minimum. The maximum follows the window
    // width within its clamps, and the other two values never exceed it. At 800 the left default
    // is therefore 272 and not the 330 of wider windows, and at 500 all three review values but
    // none of the clamps' wider ones fit, which leaves 220 throughout.
    struct Case {
        float w;
        PanelWidth left, right, review;
    };
    const Case cases[] = {
        // 0.34 × 800 = 272 and 0.28 × 800 = 224 lie inside their clamps.
        {800, {272, 272, 220}, {224, 224, 200}, {224, 224, 224}},
        // Small: both maxima at their lower clamp.
        {500, {260, 260, 220}, {220, 220, 200}, {220, 220, 220}},
        // 1500: 510 and 420.
        {1500, {510, 330, 220}, {420, 280, 200}, {420, 400, 240}},
        // Large: both maxima at their upper clamp.
        {4000, {560, 330, 220}, {640, 280, 200}, {640, 400, 240}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        // The flag of `right_panel_width` picks between two sets of values that share one maximum.
        // At 1500 both have 420, but the default rises from 280 to 400 and the minimum from 200 to
        // 240. At 800 the maximum of 224 is below 240, so it pulls the minimum down with it and
        // the width range stays valid.
        const PanelWidth l = left_panel_width(c.w), r = right_panel_width(c.w, false),
                         rv = right_panel_width(c.w, true);
        EXPECT_FLOAT_EQ(l.max, c.left.max);
        EXPECT_FLOAT_EQ(l.def, c.left.def);
        EXPECT_FLOAT_EQ(l.min, c.left.min);
        EXPECT_FLOAT_EQ(r.max, c.right.max);
        EXPECT_FLOAT_EQ(r.def, c.right.def);
        EXPECT_FLOAT_EQ(r.min, c.right.min);
        EXPECT_FLOAT_EQ(rv.max, c.review.max);
        EXPECT_FLOAT_EQ(rv.def, c.review.def);
        EXPECT_FLOAT_EQ(rv.min, c.review.min);
    }
}

TEST(FrameUpdate, RightPanelOnlyWithASelectionOffTheReportTab) {
    App app = app_with(two_storey());
    EXPECT_FALSE(right_panel_shown(app.ws));  // nothing selected
    app.ws.selection.frames.insert(1);
    EXPECT_TRUE(right_panel_shown(app.ws));
    // Frame 1 is still selected here, so the panel disappears because of the tab alone.
    app.ws.workflow_tab = WorkflowTab::Report;
    EXPECT_FALSE(right_panel_shown(app.ws));
    // The tab leaves Report before the flag is cleared. Otherwise the last expectation would pass
    // because of the tab and would prove nothing about `show_right_panel`.
    app.ws.workflow_tab = WorkflowTab::Review;
    app.ws.show_right_panel = false;
    EXPECT_FALSE(right_panel_shown(app.ws));
}

TEST(FrameUpdate, LayoutResetIsOneShot) {
    App app = app_with(two_storey());
    app.ws.show_left_panel = app.ws.show_right_panel = false;
    // The flags are cleared first, so a pending fit seen after the reset can only have been set by
    // the reset itself. The call without a request must also leave the hidden panels hidden.
    for (auto& v : app.ws.views) v.fit_pending = false;
    EXPECT_FALSE(take_layout_reset(app));
    EXPECT_FALSE(app.ws.show_left_panel);
    // The request is consumed by the call that serves it. The next call returns false, so a user
    // who hides a panel after a reset does not see it come back in the following frame.
    app.session.reset_layout = true;
    EXPECT_TRUE(take_layout_reset(app));
    EXPECT_TRUE(app.ws.show_left_panel && app.ws.show_right_panel);
    for (const auto& v : app.ws.views) EXPECT_TRUE(v.fit_pending);
    EXPECT_FALSE(take_layout_reset(app));
}

// ---------------------------------------------------------------- notifications, repaint, autosave

TEST(FrameUpdate, NotificationsExpireWhenTheClockReachesThem) {
    App app;
    app.session.clock = 10.0;
    // A notification is gone as soon as the clock is equal to its expiry time. At clock 10.0 the
    // entries at 9.0 and 10.0 are removed, while 10.5 and 12.0 stay in the order they were added,
    // not in order of expiry.
    app.session.notifications = {{"a", 9.0}, {"b", 12.0}, {"c", 10.0}, {"d", 10.5}};
    expire_notifications(app.session);
    EXPECT_EQ(notification_texts(app), (std::vector<std::string>{"b", "d"}));  // order kept
    app.session.clock = 0.0;
    // A new notification gets four seconds from the current clock: 0.0 + 4 = 4.0.
    notify(app.session, "x");
    EXPECT_DOUBLE_EQ(app.session.notifications.back().expires_at, 4.0);
}

TEST(FrameUpdate, NotificationTimeStartsWhenFirstDrawn) {
    App app;
    app.session.clock = 2.0;
    notify(app.session, "Tersimpan: /p/a.tvq");  // after a save dialog that held the frame for 5 s
    // `notify` ran at clock 2.0, which alone would give an expiry of 6.0, already past when the
    // text first reaches the screen at 7.0. Marking it as drawn restarts its four seconds from
    // that moment: 7.0 + 4 = 11.0.
    mark_notifications_drawn(app.session, 7.0);
    EXPECT_DOUBLE_EQ(app.session.notifications[0].expires_at, 11.0);
    app.session.clock = 7.1;
    notify(app.session, "b");
    // An entry is restarted only once. If each drawn frame moved the expiry on, "a" would now read
    // 11.1 like "b", and no notification would ever disappear while frames are being drawn.
    mark_notifications_drawn(app.session, 7.1);  // only the new one starts now
    EXPECT_DOUBLE_EQ(app.session.notifications[0].expires_at, 11.0);
    EXPECT_DOUBLE_EQ(app.session.notifications[1].expires_at, 11.1);
    app.session.clock = 11.0;
    expire_notifications(app.session);
    EXPECT_EQ(notification_texts(app), std::vector<std::string>{"b"});
}

TEST(FrameUpdate, RepaintRules) {
    App app;
    FrameInputSeen idle;
    // The same rectangle is passed in each idle frame, because `end_frame` compares it with the
    // one from the frame before and treats a difference as a reason to repaint.
    idle.content_rect = {0, 0, 800, 600};
    // First frame: the content rectangle starts empty, so it counts as a change; the first
    // seven frames repaint at once; the third shows the window.
    for (std::uint32_t k = 1; k <= 7; ++k) {
        SCOPED_TRACE(k);
        const FrameEnd e = end_frame(app.doc, app.ws, app.session, idle, nullptr);
        ASSERT_TRUE(e.repaint_after);
        EXPECT_EQ(*e.repaint_after, 0.0);
        EXPECT_EQ(e.show_window, k == 3);
        EXPECT_EQ(app.session.frame_counter, k);
    }
    // This is the eighth frame: the start-up repaints are used up, the rectangle is unchanged and
    // there was no input. An empty `repaint_after` is different from 0.0, which asks for the next
    // frame at once.
    EXPECT_FALSE(end_frame(app.doc, app.ws, app.session, idle, nullptr).repaint_after);  // idle: wait for input

    // `expect` is the delay in seconds until the next repaint. When several reasons hold at once,
    // the shortest delay wins: input with a notification gives 0.04 and not 0.25, and a running
    // animation with a notification gives 0.0.
    struct Case {
        const char* name;
        bool event;
        float scroll;
        bool resized;
        bool notification;
        bool animate_results;
        std::optional<double> expect;
    };
    const Case cases[] = {
        {"input", true, 0, false, false, false, 0.04},
        {"scroll", false, 1.0f, false, false, false, 0.04},
        {"resize", false, 0, true, false, false, 0.04},
        {"notification", false, 0, false, true, false, 0.25},
        {"input and notification", true, 0, false, true, false, 0.04},
        {"animation", false, 0, false, true, true, 0.0},
        {"nothing", false, 0, false, false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameInputSeen in = idle;
        in.any_event = c.event;
        in.scroll = c.scroll;
        // Only the width changes, from 800 to 900, which is enough to count as a resize.
        if (c.resized) in.content_rect[2] = 900;
        app.session.notifications.clear();
        if (c.notification) notify(app.session, "n");
        app.ws.result_display.animate = c.animate_results;
        // Animation needs both the flag and the results view, so the two are switched together
        // here. The end of the test sets the flag without the view.
        app.ws.view_mode = c.animate_results ? ViewMode::Results : ViewMode::Model;
        EXPECT_EQ(end_frame(app.doc, app.ws, app.session, in, nullptr).repaint_after, c.expect);
        // Going back from 900 to 800 is itself a resize. Without this extra frame the
        // "notification" row, which follows "resize", would get 0.04 instead of 0.25.
        end_frame(app.doc, app.ws, app.session, idle, nullptr);  // back to the idle rectangle
    }
    // The animation repaints only in the results view.
    app.session.notifications.clear();
    app.ws.result_display.animate = true;
    app.ws.view_mode = ViewMode::Model;
    EXPECT_FALSE(end_frame(app.doc, app.ws, app.session, idle, nullptr).repaint_after);
}

TEST(FrameUpdate, FrameCounterSaturates) {
    App app;
    // This is the largest 32-bit value, so a plain increment would wrap to 0. The counter also
    // drives the first frames' rules, and a wrap would bring back the seven immediate repaints and
    // the request to show the window at frame 3.
    app.session.frame_counter = 4294967295u;
    end_frame(app.doc, app.ws, app.session, {}, nullptr);
    EXPECT_EQ(app.session.frame_counter, 4294967295u);
}

TEST(FrameUpdate, ScreenshotRequestIsServedOnce) {
    App app;
    // The request flag is cleared in the frame that passes it on, so one request produces one
    // screenshot.
    app.session.screenshot_requested = true;
    EXPECT_TRUE(end_frame(app.doc, app.ws, app.session, {}, nullptr).request_screenshot);
    EXPECT_FALSE(app.session.screenshot_requested);
    EXPECT_FALSE(end_frame(app.doc, app.ws, app.session, {}, nullptr).request_screenshot);
}

TEST(FrameUpdate, AutosaveIntervalRules) {
    Sandbox sb;
    // The steps of a case share one `App`, so each step is judged against the last autosave the
    // earlier steps left in the session.
    struct Step {
        double clock;
        bool saves;
    };
    // Trace of the first case: 0.5 minutes is 30 s, so 30.0 is not yet late enough and 30.5 saves.
    // The interval then runs from 30.5: at 60.0 only 29.5 s have passed, and at 61.0 it is 30.5 s,
    // which saves again. An interval of zero, below zero or not a number never saves, even at a
    // clock of 1e6.
    struct Case {
        const char* name;
        double minutes;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        // Strictly more than the interval; the first save comes one interval after the start.
        {"half a minute", 0.5, {{29.0, false}, {30.0, false}, {30.5, true}, {60.0, false}, {61.0, true}}},
        {"five minutes", 5.0, {{299.0, false}, {300.5, true}, {400.0, false}}},
        // A long idle period saves once, not once per missed interval.
        {"long idle", 1.0, {{1000.0, true}, {1001.0, false}, {1060.5, true}}},
        {"off at zero", 0.0, {{1.0, false}, {1e6, false}}},
        {"off below zero", -2.0, {{1e6, false}}},
        {"not a number", std::nan(""), {{1e6, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App app = app_with(two_storey());
        app.session.autosave_minutes = c.minutes;
        for (const Step& s : c.steps) {
            SCOPED_TRACE(s.clock);
            // Each step gets an empty store. `timed_autosave` returns false when the store already
            // holds the same project, so a shared store would make the second due save of a case
            // look as if it were not due.
            SessionStore store;
            app.session.clock = s.clock;
            EXPECT_EQ(timed_autosave(app.doc, app.session, &store), s.saves);
            // The clean-exit entry is written only by a save, which makes its presence a second
            // witness beside the return value. The value "0" goes in together with the project, so
            // a stored project is accompanied by the mark that the session has not ended cleanly.
            EXPECT_EQ(session_get(store, k_key_clean_exit).has_value(), s.saves);
            if (s.saves) {
                EXPECT_EQ(session_get(store, k_key_clean_exit), "0");
                EXPECT_TRUE(session_get(store, k_key_project).has_value());
                EXPECT_FALSE(session_get(store, k_key_settings).has_value());  // never the settings
                EXPECT_DOUBLE_EQ(app.session.last_autosave, s.clock);
            }
        }
    }
}

TEST(FrameUpdate, AutosaveStatusTextAndNoStore) {
    Sandbox sb;
    App app = app_with(two_storey());
    app.session.autosave_minutes = 60.0;
    // The interval is 60 minutes, or 3600 s, so 3600.4 is just past it. The status text shows
    // whole seconds and therefore reads 3600.
    app.session.clock = 3600.4;
    SessionStore store;
    EXPECT_TRUE(timed_autosave(app.doc, app.session, &store));
    EXPECT_EQ(app.session.status_text, "Autosave 3600 s");
    EXPECT_TRUE(app.session.notifications.empty());  // never notifies
    set_english(true);
    // 7201.0 - 3600.4 = 3600.6 s, so an autosave is due again. It finds nothing new to write, yet
    // `last_autosave` still moves on, and the comparison is not repeated in every frame until the
    // next edit.
    app.session.clock = 7201.0;
    // The store holds this project already: nothing is written, the text stays.
    EXPECT_FALSE(timed_autosave(app.doc, app.session, &store));
    EXPECT_EQ(app.session.status_text, "Autosave 3600 s");
    EXPECT_DOUBLE_EQ(app.session.last_autosave, 7201.0);
    // The checkpoint comes before the change, as it does in the application's commands, and it
    // also advances the project revision. 10802 - 7201 = 3601 s makes the save due, and the new
    // coordinate makes the project differ from the stored one.
    push_undo(app.doc, app.results, app.ws);  // an edit
    app.doc.project.joints[0].pos.x = 0.5;
    app.session.clock = 10802.0;
    EXPECT_TRUE(timed_autosave(app.doc, app.session, &store));
    EXPECT_EQ(app.session.status_text, "Autosaved 10802 s");
    EXPECT_NE(session_get(store, k_key_project)->find("0.5"), std::string::npos);
    app.session.clock = 14403.0;
    // The edit matters here as much as the time: 14403 - 10802 = 3601 s is past the interval, but
    // an unchanged project would write nothing and the status text would keep its old number.
    push_undo(app.doc, app.results, app.ws);
    app.doc.project.joints[0].pos.x = 0.25;
    EXPECT_TRUE(timed_autosave(app.doc, app.session, &store));
    // Without a store: nothing written, the text stays, the clock of the last autosave moves.
    app.session.clock = 20000.0;
    EXPECT_FALSE(timed_autosave(app.doc, app.session, nullptr));
    EXPECT_EQ(app.session.status_text, "Autosaved 14403 s");
    EXPECT_DOUBLE_EQ(app.session.last_autosave, 20000.0);
    // end_frame hands the flush request on.
    app.session.clock = 40000.0;
    // The store holds the project with x = 0.25 from the save at 14403. Undo brings x back to 0.5,
    // so there is something to write again, and 40000 - 20000 is well past the interval.
    // `end_frame` runs the timed autosave itself and reports through `flush_store` that the store
    // has new content.
    undo(app);
    EXPECT_TRUE(end_frame(app.doc, app.ws, app.session, {}, &store).flush_store);
}

// ---------------------------------------------------------------- tools, fingerprint

TEST(FrameUpdate, DrawingSectionOnAToolChange) {
    Project base = two_storey();
    // Three sections with one role each, so that an index names a role: 0 is the column, 1 the
    // beam and 2 the section with the automatic role.
    base.sections.resize(3);
    base.sections[0].role = Role::Column;
    base.sections[1].role = Role::Beam;
    base.sections[2].role = Role::Auto;
    // `start` is the section chosen before the tool changes, `frames` tells whether the model has
    // any members, and `expect` is the section index after the change.
    struct Case {
        const char* name;
        Tool tool;
        std::size_t start;
        bool frames;
        std::size_t expect;
    };
    const Case cases[] = {
        {"draw frame wants a beam", Tool::DrawFrame, 0, true, 1},
        {"quick column wants a column", Tool::QuickColumn, 1, true, 0},
        {"grid beam keeps a beam", Tool::GridBeam, 1, true, 1},
        {"secondary beams", Tool::SecondaryBeams, 0, true, 1},
        {"auto section kept while frames exist", Tool::DrawFrame, 2, true, 2},
        {"auto section without frames", Tool::DrawFrame, 2, false, 1},
        {"out of range", Tool::QuickColumn, 9, true, 0},
        {"other tools leave it", Tool::AddJoint, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p = base;
        // An automatic section is accepted for drawing as long as the model has frames. With none,
        // the same start index 2 is replaced by the beam at index 1.
        if (!c.frames) p.frames.clear();
        App app = app_with(std::move(p));
        app.ws.draw_section = c.start;
        app.ws.tool = c.tool;
        // `begin_frame` stores the clock and compares the tool with `previous_tool`. A difference
        // lets it choose the drawing section again, and afterwards the current tool is remembered
        // for the next frame.
        begin_frame(app.doc, app.ws, app.session, 1.5);
        EXPECT_DOUBLE_EQ(app.session.clock, 1.5);
        EXPECT_EQ(app.ws.draw_section, c.expect);
        EXPECT_EQ(app.ws.previous_tool, c.tool);
        // The same tool in the next frame changes nothing.
        app.ws.draw_section = c.start;
        // `previous_tool` now equals the tool, so the user's own choice is respected, even one the
        // tool change would have replaced. In the second row the column tool would otherwise turn
        // index 1 back into 0.
        update_draw_section(app.doc, app.ws);
        EXPECT_EQ(app.ws.draw_section, c.start);
    }
    // No section of the wanted role: unchanged.
    App app = app_with(base);
    // With the only beam gone there is nothing to switch to. The index 5 is out of range and still
    // stays, so code that reads `draw_section` has to check it against the section count.
    app.doc.project.sections.resize(1);  // only the column
    app.ws.draw_section = 5;
    app.ws.tool = Tool::DrawFrame;
    update_draw_section(app.doc, app.ws);
    EXPECT_EQ(app.ws.draw_section, 5u);
}

TEST(FrameUpdate, FingerprintSkipsTitleGroupsAndHiddenAndWaitsHalfASecond) {
    const Project p = two_storey();
    // The fingerprint covers what the model is, not how it is named or shown. A new project name,
    // an extra group and a hidden frame give the same value, so results stamped with it are not
    // outdated by such changes, while moving one joint by 0.01 changes it.
    const std::uint64_t h = model_fingerprint(p);
    EXPECT_NE(h, 0u);
    Project q = p;
    q.info.name = "other";
    q.groups.push_back(Group{"g", false, {}, {1}, {}});
    q.hidden.frames.insert(2);
    EXPECT_EQ(model_fingerprint(q), h);
    q.joints[3].pos.x += 0.01;
    EXPECT_NE(model_fingerprint(q), h);

    App app = app_with(p);
    refresh_fingerprint(app.doc, app.session);  // never computed: at once
    EXPECT_EQ(app.doc.fingerprint, h);
    // Three seconds is far more than the half-second wait, so only the unchanged revision can keep
    // `fingerprint_time` at 0.0.
    app.session.clock = 3.0;
    refresh_fingerprint(app.doc, app.session);  // the revision did not move: the same project, not taken again
    EXPECT_DOUBLE_EQ(app.doc.fingerprint_time, 0.0);
    // The clock goes back to 0.0, the time of the last computation, so that the wait after the
    // edit can be measured exactly: 0.5 is still too early and 0.51 is enough. In between,
    // `fingerprint` describes the model before the edit.
    app.session.clock = 0.0;
    push_undo(app.doc, app.results, app.ws);  // an edit moves the revision
    // The revision, not the data, tells `refresh_fingerprint` that something changed. A change
    // made without the preceding `push_undo` would leave the old fingerprint in place, as the call
    // at clock 3.0 shows for an unmoved revision.
    app.doc.project.joints[3].pos.x += 0.01;
    app.session.clock = 0.5;
    refresh_fingerprint(app.doc, app.session);
    EXPECT_EQ(app.doc.fingerprint, h);  // 0.5 s is not more than 0.5 s
    app.session.clock = 0.51;
    refresh_fingerprint(app.doc, app.session);
    EXPECT_NE(app.doc.fingerprint, h);
    EXPECT_DOUBLE_EQ(app.doc.fingerprint_time, 0.51);
}

// ---------------------------------------------------------------- shortcuts

TEST(FrameUpdate, ShortcutTable) {
    Sandbox sb;
    // One row is one frame of keyboard input. `keys` are the keys pressed in it, `setup` prepares
    // the state and may be null, and `check` looks at what the keys did. The order within `keys`
    // carries no meaning, as the rows with two keys show.
    struct Case {
        const char* name;
        std::vector<Key> keys;
        bool ctrl;
        std::function<void(App&)> setup;
        std::function<void(const App&)> check;
    };
    // Clears the pending fits in advance, so the row for F proves that the key sets them and the
    // row for Ctrl+F proves that it does not.
    const auto unfit = [](App& a) {
        for (auto& v : a.ws.views) v.fit_pending = false;
    };
    const Case cases[] = {
        {"F fits every pane",
         {Key::F},
         false,
         unfit,
         [](const App& a) {
             // F acts on every view, not just the active pane.
             for (const auto& v : a.ws.views) EXPECT_TRUE(v.fit_pending);
         }},
        {"Ctrl+F does nothing",
         {Key::F},
         true,
         unfit,
         [](const App& a) {
             for (const auto& v : a.ws.views) EXPECT_FALSE(v.fit_pending);
         }},
        {"S alone: box select", {Key::S}, false, nullptr, [](const App& a) { EXPECT_EQ(a.ws.tool, Tool::BoxSelect); }},
        {"Space: select tool, points kept",
         {Key::Space},
         false,
         [](App& a) {
             a.ws.tool = Tool::PolygonArea;
             // One point of an unfinished polygon. Space changes the tool and keeps the point,
             // whereas Escape, further down, changes the tool and throws the points away.
             a.ws.polygon_points = {{0, 0, 0}};
         },
         [](const App& a) {
             EXPECT_EQ(a.ws.tool, Tool::Select);
             EXPECT_EQ(a.ws.polygon_points.size(), 1u);
         }},
        {"M: move",
         {Key::M},
         true,
         nullptr,
         [](const App& a) { EXPECT_EQ(a.win.transform.transform_mode, TransformMode::Move); }},
        {"C: copy",
         {Key::C},
         false,
         nullptr,
         [](const App& a) { EXPECT_EQ(a.win.transform.transform_mode, TransformMode::Copy); }},
        {"Ctrl+C: nothing",
         {Key::C},
         true,
         nullptr,
         [](const App& a) { EXPECT_EQ(a.win.transform.transform_mode, std::nullopt); }},
        {"Ctrl+D: copy",
         {Key::D},
         true,
         nullptr,
         [](const App& a) { EXPECT_EQ(a.win.transform.transform_mode, TransformMode::Copy); }},
        {"R: rotate",
         {Key::R},
         false,
         nullptr,
         [](const App& a) { EXPECT_EQ(a.win.transform.transform_mode, TransformMode::Rotate); }},
        {"Ctrl+R: nothing",
         {Key::R},
         true,
         nullptr,
         [](const App& a) { EXPECT_EQ(a.win.transform.transform_mode, std::nullopt); }},
        {"Escape in the select tool clears the selection",
         {Key::Escape},
         false,
         [](App& a) {
             // With the select tool already active, Escape has no tool to leave and clears the
             // selection instead.
             a.ws.selection.frames = {1, 2};
         },
         [](const App& a) { EXPECT_TRUE(a.ws.selection.frames.empty()); }},
        {"Escape in draw frame only returns to select",
         {Key::Escape},
         false,
         [](App& a) {
             // From another tool Escape only goes back to the select tool. The selection survives
             // this first press, and a second press would then clear it.
             a.ws.tool = Tool::DrawFrame;
             a.ws.selection.frames = {1};
         },
         [](const App& a) {
             EXPECT_EQ(a.ws.tool, Tool::Select);
             EXPECT_EQ(a.ws.selection.frames.size(), 1u);
         }},
        {"Escape clears polygon points",
         {Key::Escape},
         false,
         [](App& a) {
             a.ws.tool = Tool::PolygonArea;
             a.ws.polygon_points.assign(4, Vec3{});
         },
         [](const App& a) {
             EXPECT_TRUE(a.ws.polygon_points.empty());
             EXPECT_EQ(a.ws.tool, Tool::Select);
         }},
        {"Enter with the polygon tool clears its points",
         {Key::Enter},
         false,
         [](App& a) {
             a.ws.tool = Tool::PolygonArea;
             a.ws.polygon_points.assign(2, Vec3{});
         },
         [](const App& a) {
             EXPECT_TRUE(a.ws.polygon_points.empty());
             // Enter ends the polygon but leaves its tool active, unlike Escape, which ends in the
             // select tool.
             EXPECT_EQ(a.ws.tool, Tool::PolygonArea);
         }},
        {"PageDown on plane 0 stays at 0",
         {Key::PageDown},
         false,
         [](App& a) {
             // Paging acts on the active pane, and only if it is not a 3D view. Plane 0 has
             // nothing below it, so the index stays at 0 instead of wrapping round, but the key
             // still leaves the mode that shows all planes.
             a.ws.active_pane = 1;
             a.ws.views[1].show_all_planes = true;
         },
         [](const App& a) {
             EXPECT_EQ(a.ws.views[1].plane, 0u);
             EXPECT_FALSE(a.ws.views[1].show_all_planes);
         }},
        {"PageUp steps the plan up",
         {Key::PageUp},
         false,
         [](App& a) { a.ws.active_pane = 1; },
         [](const App& a) { EXPECT_EQ(a.ws.views[1].plane, 1u); }},
        {"PageUp wins over PageDown",
         {Key::PageDown, Key::PageUp},
         false,
         [](App& a) {
             // With both keys in one frame the plane goes from 3 to 4. Had both been carried out,
             // the steps would cancel and leave 3.
             a.ws.active_pane = 2;
             a.ws.views[2].plane = 3;
         },
         [](const App& a) { EXPECT_EQ(a.ws.views[2].plane, 4u); }},
        {"PageUp on a 3D pane does nothing",
         {Key::PageUp},
         false,
         nullptr,
         [](const App& a) { EXPECT_EQ(a.ws.views[0].plane, 0u); }},
        {"active pane beyond the views is the last",
         {Key::PageUp},
         false,
         [](App& a) { a.ws.active_pane = 9; },
         [](const App& a) { EXPECT_EQ(a.ws.views[3].plane, 1u); }},
        {"Ctrl+A selects all",
         {Key::A},
         true,
         nullptr,
         [](const App& a) {
             // The fixture has six frames and six joints, and Ctrl+A takes both kinds.
             EXPECT_EQ(a.ws.selection.frames.size(), 6u);
             EXPECT_EQ(a.ws.selection.joints.size(), 6u);
         }},
        {"A alone does nothing",
         {Key::A},
         false,
         nullptr,
         [](const App& a) { EXPECT_TRUE(a.ws.selection.frames.empty()); }},
        {"Delete removes the selection",
         {Key::Delete},
         false,
         [](App& a) { a.ws.selection.frames = {5}; },
         [](const App& a) { EXPECT_EQ(a.doc.project.frames.size(), 5u); }},
        {"F4 validates on the VALIDATION tab",
         {Key::F4},
         false,
         nullptr,
         [](const App& a) {
             EXPECT_EQ(a.ws.workflow_tab, WorkflowTab::Validation);
             ASSERT_TRUE(a.results.validation);
             // The validation carries the fingerprint of the model it was made from, which ties
             // the list of issues to that state of the model.
             EXPECT_EQ(a.results.validation->stamp, a.doc.fingerprint);
         }},
        {"Ctrl+Z then Ctrl+Y in one frame",
         {Key::Y, Key::Z},
         true,
         [](App& a) {
             // Sets up one edit to undo: the checkpoint holds the old coordinate and the project
             // the new one, 1.0.
             push_undo(a.doc, a.results, a.ws);
             a.doc.project.joints[0].pos.x = 1.0;
         },
         [](const App& a) {
             // Undo runs before redo although Y is listed first. The other order would find an
             // empty redo stack, do nothing, and then undo, leaving the old coordinate and an
             // entry on the redo stack.
             EXPECT_DOUBLE_EQ(a.doc.project.joints[0].pos.x, 1.0);  // undone, then redone
             EXPECT_EQ(a.doc.history.undo_stack.size(), 1u);
             EXPECT_TRUE(a.doc.history.redo_stack.empty());
         }},
        {"Ctrl+N starts a new project",
         {Key::N},
         true,
         nullptr,
         [](const App& a) {
             EXPECT_TRUE(a.win.grid.open);
             // The replaced project goes onto the undo stack, so Ctrl+N can be undone. The new
             // project starts with its grid window open.
             EXPECT_EQ(a.doc.history.undo_stack.size(), 1u);
         }},
        {"F5 on a model with an error shows VALIDATION",
         {Key::F5},
         false,
         [](App& a) { a.doc.project.frames[0].j = 99; },
         [](const App& a) {
             // The setup points a member's end at joint 99 in a model of six joints. The model
             // check runs before the analysis, and its error stops the run and brings the
             // VALIDATION tab forward. The list of issues is the answer, so no message window
             // opens.
             EXPECT_EQ(a.ws.workflow_tab, WorkflowTab::Validation);
             EXPECT_GT(count_issues(a.results.validation->issues).errors, 0u);
             EXPECT_FALSE(a.session.message);  // nothing ran
             EXPECT_FALSE(a.results.analysis);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new `App` for each row, so a tool, selection or edit from one shortcut cannot
        // influence the next.
        App app = app_with(two_storey());
        // Many rows have no `setup`, and calling an empty `std::function` would throw.
        if (c.setup) c.setup(app);
        handle_shortcuts(app, KeyInput{c.keys, c.ctrl});
        c.check(app);
    }
}

TEST(FrameUpdate, RunFromTheKeyboardAfterAFailedAnalysisKeepsTheTab) {
    Sandbox sb;
    // All three ways to start a run from the keyboard are covered: F5, F6 and Ctrl+Enter. Only the
    // last has `ctrl` set, which the final check uses to tell it apart.
    for (const auto& keys : std::vector<KeyInput>{{{Key::F5}, false}, {{Key::F6}, false}, {{Key::Enter}, true}}) {
        App app = app_with(two_storey());
        // bases on vertical rollers: supported for the model check, a mechanism for the analysis
        for (auto& j : app.doc.project.joints)
            if (j.restraint[2]) j.restraint = {false, false, true, false, false, false};
        // The polygon tool with four points shows what Ctrl+Enter does to a polygon, and the Loads
        // tab is a starting place that the run has no reason to choose itself, so staying there is
        // a real result.
        app.ws.tool = Tool::PolygonArea;
        app.ws.polygon_points.assign(4, Vec3{});
        app.ws.workflow_tab = WorkflowTab::Loads;
        handle_shortcuts(app, keys);
        ASSERT_TRUE(app.results.validation);
        // The model check has to pass, otherwise the run would stop there and the VALIDATION tab
        // would show, as in the last row of the shortcut table. The failure meant here comes
        // later, in the analysis itself.
        EXPECT_EQ(count_issues(app.results.validation->issues).errors, 0u);
        if (app.results.analysis) continue;  // an analysis run that accepts the mechanism says nothing here
        // An analysis that fails is reported in the message window and the user stays on the tab
        // the run was started from. This differs from a failed model check, which changes the tab
        // and opens no message.
        EXPECT_EQ(app.ws.workflow_tab, WorkflowTab::Loads);
        ASSERT_TRUE(app.session.message);
        // Ctrl+Enter with the polygon tool also ends the polygon.
        EXPECT_EQ(app.ws.polygon_points.empty(), keys.ctrl);
    }
}

TEST(FrameUpdate, CtrlOQueuesAProjectFileAndCtrlSSaves) {
    Sandbox sb;
    const fs::path file = sb.path() / "picked.tvq";
    {
        // The content does not matter, since this test follows the file only as far as the queue
        // and never lets it be read.
        std::FILE* f = std::fopen(file.c_str(), "wb");
        std::fputs("{}", f);
        std::fclose(f);
    }
    std::vector<std::string> offered;
    int opens = 0, saves = 0;
    FileDialogs d;
    // Stands in for the real dialog: it keeps the list of extensions it was offered, counts its
    // calls and always picks the same file. The counts are what later proves that no second dialog
    // was opened.
    d.open = [&](const std::vector<std::string>& ext) -> std::optional<fs::path> {
        offered = ext;
        ++opens;
        return file;
    };
    d.save = [&](const std::string&, const std::string&) -> std::optional<fs::path> {
        ++saves;
        return sb.path() / "saved.tvq";
    };
    set_file_dialogs(d);
    App app = app_with(two_storey());
    handle_shortcuts(app, KeyInput{{Key::O}, true});
    EXPECT_EQ(offered, (std::vector<std::string>{"tvq", "kvz", "json", "tvs"}));
    // queued to be read on the worker
    ASSERT_EQ(app.doc.opens.size(), 1u);
    // The shortcut itself only queues the path and where the request came from. The project on the
    // screen is not changed until the queue is processed.
    EXPECT_EQ(app.doc.opens[0].path, file);
    EXPECT_EQ(app.doc.opens[0].from, OpenFrom::Dialog);
    handle_shortcuts(app, KeyInput{{Key::S}, true});
    ASSERT_FALSE(app.session.notifications.empty());
    // `rfind(text, 0) == 0` asks whether the string starts with `text`. The rest is the path in
    // the sandbox, which differs from run to run.
    EXPECT_EQ(app.session.notifications.back().text.rfind("Tersimpan: ", 0), 0u);
    EXPECT_TRUE(fs::exists(sb.path() / "saved.tvq"));
    EXPECT_EQ(app.ws.tool, Tool::Select);  // Ctrl+S does not pick the box tool

    // A held Ctrl+S or Ctrl+O repeats once its dialog returns: no second dialog.
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(saves, 1);
    // The third member lists the keys whose press is a repeat from being held down. Such a repeat
    // of Ctrl+S must not open a dialog, and it must not fall through to plain S either, which
    // would pick the box select tool.
    handle_shortcuts(app, KeyInput{{Key::S}, true, {Key::S}});
    handle_shortcuts(app, KeyInput{{Key::O}, true, {Key::O}});
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(app.ws.tool, Tool::Select);
}

// Ctrl+S writes the project to the file it came from or was saved to, without asking; Ctrl+Shift+S
// asks. A project with no file of its own (a new one) is never written over the last one's file.
TEST(FrameUpdate, CtrlSSavesToTheProjectsOwnFile) {
    Sandbox sb;
    int saves = 0;
    // The save function captures `pick` by reference, so assigning to it later changes what the
    // next dialog returns without installing new dialogs.
    fs::path pick = sb.path() / "a.tvq";
    FileDialogs d;
    d.save = [&](const std::string&, const std::string&) -> std::optional<fs::path> {
        ++saves;
        return pick;
    };
    d.open = [&](const std::vector<std::string>&) -> std::optional<fs::path> { return sb.path() / "a.tvq"; };
    set_file_dialogs(d);
    App app = app_with(two_storey());
    // The members of `KeyInput` are the keys, Ctrl, the repeated keys and Shift, so Ctrl+Shift+S
    // has to pass an empty list in the third place.
    const KeyInput ctrl_s{{Key::S}, true}, ctrl_shift_s{{Key::S}, true, {}, true};

    handle_shortcuts(app, ctrl_s);  // no file of its own yet: the dialog
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(app.doc.own_file, std::optional(sb.path() / "a.tvq"));
    // The new name makes the second save distinguishable from the first. Reading it back from the
    // file proves that the save wrote something, which the dialog count alone would not show.
    app.doc.project.info.name = "Gedung B";
    handle_shortcuts(app, ctrl_s);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(load_project(file_text(sb.path() / "a.tvq"))->info.name, "Gedung B");
    EXPECT_EQ(app.session.notifications.back().text, "Tersimpan: " + (sb.path() / "a.tvq").string());
    // After a save `file_revision` is set to the current `project_revision`. Equal numbers mean
    // that the file holds the project as it is now.
    EXPECT_EQ(app.doc.file_revision, app.doc.project_revision);

    pick = sb.path() / "b.tvq";
    // Asking for a new name also moves the project to it: from here on plain Ctrl+S would write to
    // b.tvq. `own_file` keeps the whole path, while `file_path` holds only the name.
    handle_shortcuts(app, ctrl_shift_s);
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(app.doc.own_file, std::optional(pick));
    EXPECT_EQ(app.doc.file_path, "b.tvq");

    // A new project has no file of its own, so the next Ctrl+S has to ask again. The content of
    // b.tvq is read before that save and compared after it, to show that the previous project's
    // file was not overwritten.
    handle_shortcuts(app, KeyInput{{Key::N}, true});
    const std::string kept = file_text(sb.path() / "b.tvq");
    pick = sb.path() / "c.tvq";
    handle_shortcuts(app, ctrl_s);
    EXPECT_EQ(saves, 3);
    EXPECT_EQ(file_text(sb.path() / "b.tvq"), kept);

    // an opened project file is the project's own file
    handle_shortcuts(app, KeyInput{{Key::O}, true});
    // This `App` does not run jobs beside the window, so the queued file is read and opened within
    // this one call.
    process_pending_files(app);
    EXPECT_EQ(app.doc.own_file, std::optional(sb.path() / "a.tvq"));
    EXPECT_EQ(app.doc.project.info.name, "Gedung B");

    // its file cannot be written any more: where and why in the message window, no dialog
    const fs::path gone = sb.path() / "gone" / "a.tvq";
    // Points the project at a folder that does not exist, so the write must fail. The save count
    // stays at 3, because a failed write is reported and does not fall back to the dialog.
    app.doc.own_file = gone;
    handle_shortcuts(app, ctrl_s);
    EXPECT_EQ(saves, 3);
    EXPECT_FALSE(fs::exists(gone));
    ASSERT_TRUE(app.session.message);
    EXPECT_EQ(app.session.message->body, gone.string() + ": berkas atau folder tidak ada");
    // The installed functions refer to `saves`, `pick` and `sb` in this test's scope, so they are
    // removed before those variables end.
    set_file_dialogs({});
}

// ---------------------------------------------------------------- pending files and screenshots

TEST(FrameUpdate, PendingProjectFilesOpenOldestFirst) {
    Sandbox sb;
    Project first = two_storey(), second = two_storey();
    first.info.name = "Gudang";
    second.info.name = "Kantor \xFF";  // not UTF-8: the loader receives U+FFFD
    const auto t1 = write_project_pretty(first);
    const auto t2 = write_project_pretty(second);
    ASSERT_TRUE(t1 && t2);
    // a later dialog's path: each queued file is named by its own
    set_last_file_path(sb.path() / "lain.tvq");
    const fs::path gudang = sb.path() / "gudang.tvq", kantor = sb.path() / "kantor.tvq";

    App app = app_with(new_project());
    // A selected joint and cleared fits are the traces of the old project. Opening a file must
    // remove the selection, whose indices belong to the old model, and ask every view to fit the
    // new one.
    app.ws.selection.joints.insert(0);
    for (auto& v : app.ws.views) v.fit_pending = false;
    // The members of a queue entry are the displayed name, the text already read, the kind of
    // file, a reading error and the path. The error is empty here because the text was read.
    app.doc.dialog_queue.push_back({"gudang.tvq", *t1, FileKind::Project, {}, gudang});
    app.doc.dialog_queue.push_back({"kantor.tvq", *t2, FileKind::Project, {}, kantor});
    process_pending_files(app);
    EXPECT_TRUE(app.doc.dialog_queue.empty());
    EXPECT_EQ(app.doc.project.info.name, "Kantor \xEF\xBF\xBD");
    // Both files are opened in one call, and each open stores the project it replaces. The stack
    // therefore holds the initial new project and then "Gudang", and two undos lead back to the
    // start.
    ASSERT_EQ(app.doc.history.undo_stack.size(), 2u);
    EXPECT_EQ(app.doc.history.undo_stack[1].info.name, "Gudang");
    EXPECT_TRUE(app.ws.selection.joints.empty());
    for (const auto& v : app.ws.views) EXPECT_TRUE(v.fit_pending);
    EXPECT_EQ(app.doc.file_path, "kantor.tvq");
    EXPECT_EQ(app.doc.own_file, kantor);
    // The newest file comes first, and the entries are whole paths, unlike `file_path`.
    EXPECT_EQ(app.doc.recent_files, (std::vector<std::string>{kantor.string(), gudang.string()}));
    EXPECT_EQ(notification_texts(app), (std::vector<std::string>{"Model dibuka", "Model dibuka"}));
    EXPECT_EQ(last_file_path(), kantor);

    // a file given without its path (no dialog read it): the recent list stays
    app.doc.dialog_queue.push_back({"gudang.tvq", *t1, FileKind::Project});
    process_pending_files(app);
    EXPECT_EQ(app.doc.file_path, "gudang.tvq");
    EXPECT_FALSE(app.doc.own_file);
    EXPECT_EQ(app.doc.recent_files.size(), 2u);
    EXPECT_TRUE(sb.log().empty()) << sb.log();
    // The last file path outlives this test's `App`, so it is cleared for whatever runs next.
    forget_last_file_path();
}

// A project file that does not load is named by its own path, not by the path a later dialog left.
TEST(FrameUpdate, AnOpenedProjectsRefusalNamesItsOwnFile) {
    Sandbox sb;
    const fs::path broken = sb.path() / "rusak.tvq", other = sb.path() / "lain.tvq";
    App app = app_with(two_storey());
    // A decoy: this is the path a message would wrongly name if it used the last dialog's path
    // instead of the one stored in the queue entry.
    set_last_file_path(other);
    app.doc.dialog_queue.push_back({"rusak.tvq", "{", FileKind::Project, {}, broken});
    process_pending_files(app);
    forget_last_file_path();
    ASSERT_TRUE(app.session.message);
    EXPECT_EQ(app.session.message->title, "Gagal membuka");
    EXPECT_TRUE(app.session.message->body.starts_with(broken.string() + ": Bukan berkas proyek Tavik yang sah"))
        << app.session.message->body;
    EXPECT_EQ(app.session.message->body.find("lain.tvq"), std::string::npos) << app.session.message->body;
    // Only a project that loaded joins the recent files.
    EXPECT_TRUE(app.doc.recent_files.empty());
}

namespace {

// What a failed file must leave as it was.
struct Snapshot {
    // Projects are kept as the text the writer makes of them, so the comparison covers everything
    // that would be saved, without needing to compare `Project` values directly.
    std::string project;
    std::vector<std::string> undo, redo;
    std::string path;
    std::vector<std::string> recent;
    std::set<std::size_t> joints;
    std::vector<bool> fits;
    // Only whether an analysis exists is recorded, not its content.
    bool analysis = false;
    std::vector<std::string> library;

    static Snapshot of(const App& a) {
        // `value()` throws if a project cannot be written, so a snapshot never compares a failed
        // text with another failed text.
        const auto text = [](const Project& p) { return write_project_compact(p).value(); };
        Snapshot s;
        s.project = text(a.doc.project);
        for (const Project& p : a.doc.history.undo_stack) s.undo.push_back(text(p));
        for (const Project& p : a.doc.history.redo_stack) s.redo.push_back(text(p));
        s.path = a.doc.file_path;
        s.recent = a.doc.recent_files;
        s.joints = a.ws.selection.joints;
        for (const auto& v : a.ws.views) s.fits.push_back(v.fit_pending);
        s.analysis = a.results.analysis.has_value();
        for (const SteelProfile& r : a.doc.steel_library) s.library.push_back(r.name);
        return s;
    }
    // The defaulted comparison takes in each member, so a field added to the struct is compared
    // without further work, provided `of` fills it.
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

}  // namespace

TEST(FrameUpdate, PendingImportsReplaceTheModelOrChangeNothing) {
    Sandbox sb;
    App app = app_with(two_storey());
    // Each part that `Snapshot` records gets a state that differs from an empty one: a path, a
    // recent file, an undo and a redo entry, a library, a selected joint and an analysis. A
    // failure that cleared one of them would otherwise go unnoticed.
    app.doc.file_path = "gudang.tvq";
    app.doc.recent_files = {"/x/gudang.tvq"};
    app.doc.history.undo_stack.push_back(new_project());
    app.doc.history.redo_stack.push_back(new_project());
    app.doc.steel_library = steel_profile_library();
    app.ws.selection.joints.insert(1);
    for (auto& v : app.ws.views) v.fit_pending = false;
    app.results.analysis = AnalysisOutput{};

    // Failures, several in one frame: nothing changes and the last message stays.
    const Snapshot before = Snapshot::of(app);
    // One failure of each kind: JSON that ends after its first brace, a library with an empty
    // list, an IFC text without entities and a text model that names no units. They are handled in
    // the order queued, and each message replaces the one before, so the window ends up showing
    // model.s2k.
    app.doc.dialog_queue.push_back({"rusak.tvq", "{", FileKind::Project});
    app.doc.dialog_queue.push_back({"lib.json", "{\"profil\": []}", FileKind::SteelLibrary});
    app.doc.dialog_queue.push_back({"model.ifc", "ISO-10303-21;\r\nDATA;\r\n", FileKind::Ifc});
    app.doc.dialog_queue.push_back({"model.s2k", "Joint=1 XorR=0 Y=0\n", FileKind::TextModel});
    process_pending_files(app);
    EXPECT_TRUE(Snapshot::of(app) == before);
    ASSERT_TRUE(app.session.message);
    EXPECT_EQ(app.session.message->title, "Impor gagal");
    EXPECT_EQ(app.session.message->body, std::string("model.s2k: ") + k_text_model_no_unit);
    EXPECT_TRUE(app.session.notifications.empty());
    set_english(true);
    // The order is turned round, with the project file last. The title now comes from the project
    // failure, which shows that it depends on the kind of file and that the last failure wins.
    app.doc.dialog_queue.push_back({"model.ifc", "", FileKind::Ifc});
    app.doc.dialog_queue.push_back({"rusak.tvq", "{", FileKind::Project});
    process_pending_files(app);
    EXPECT_EQ(app.session.message->title, "Open failed");
    set_english(false);

    // A text model replaces the project; the file path and the recent files stay.
    app.doc.dialog_queue.push_back(
        {"portal.s2k",
         "CurrUnits=\"KN, m, C\"\nJoint=1 XorR=0 Y=0 Z=0\nJoint=2 XorR=6 Y=0 Z=3\nFrame=1 JointI=1 JointJ=2\n",
         FileKind::TextModel});
    process_pending_files(app);
    EXPECT_EQ(app.doc.project.frames.size(), 1u);
    // The stack held one entry and gained the replaced model. The redo entry is dropped, as it
    // would be after any edit, because it no longer follows from the current project.
    EXPECT_EQ(app.doc.history.undo_stack.size(), 2u);
    EXPECT_TRUE(app.doc.history.redo_stack.empty());
    // The analysis described the old model, so it cannot stay beside the new geometry.
    EXPECT_FALSE(app.results.analysis);
    EXPECT_TRUE(app.ws.selection.joints.empty());
    for (const auto& v : app.ws.views) EXPECT_TRUE(v.fit_pending);
    EXPECT_EQ(app.doc.file_path, "gudang.tvq");
    EXPECT_EQ(app.doc.recent_files, before.recent);
    EXPECT_EQ(notification_texts(app),
              (std::vector<std::string>{"Geometri diimpor — periksa penampang & beban. 1 batang diimpor"}));

    // Library rows are appended and counted; the project is not touched.
    const std::size_t rows = app.doc.steel_library.size();
    const std::size_t undo = app.doc.history.undo_stack.size();
    // Of the three rows the second "A" repeats a name, so two are added and one is refused. The
    // last row of the library is therefore "B".
    app.doc.dialog_queue.push_back({"lib.json",
                                    R"({"profil": [{"nama": "A", "A": 1000, "Ix": 2000000, "Iy": 500000},
                                                   {"nama": "B", "A": 1000, "Ix": 2000000, "Iy": 500000},
                                                   {"nama": "A", "A": 1000, "Ix": 2000000, "Iy": 500000}]})",
                                    FileKind::SteelLibrary});
    set_english(true);
    process_pending_files(app);
    set_english(false);
    // the second "A" is refused and counted, in the screen's language
    EXPECT_EQ(app.doc.steel_library.size(), rows + 2);
    EXPECT_EQ(app.doc.steel_library.back().name, "B");
    // The steel library lives in the document beside the project, so extending it takes no
    // checkpoint and undo does not remove the rows.
    EXPECT_EQ(app.doc.history.undo_stack.size(), undo);
    EXPECT_TRUE(app.session.notifications.back().text.starts_with("lib.json: 2 profiles imported, 1 refused"))
        << app.session.notifications.back().text;

    // A second DXF file replaces the first's text and name, and nothing else happens.
    app.session.notifications.clear();
    // Both files go through one call. A DXF text is only stored for the wizard, which reads it
    // when the user generates the model, so there is neither a checkpoint nor a notification. The
    // byte that is not UTF-8 is replaced by U+FFFD on the way.
    app.doc.dialog_queue.push_back({"a.dxf", "0\nEOF\n", FileKind::DxfPlan});
    app.doc.dialog_queue.push_back({"b.dxf", "0\nSECTION\n\xFF", FileKind::DxfPlan});
    process_pending_files(app);
    EXPECT_EQ(app.win.wizard.wizard.dxf_text, "0\nSECTION\n\xEF\xBF\xBD");
    EXPECT_EQ(app.win.wizard.wizard_dxf_name, "b.dxf");
    EXPECT_TRUE(app.session.notifications.empty());
    EXPECT_EQ(app.doc.history.undo_stack.size(), undo);
    EXPECT_TRUE(sb.log().empty()) << sb.log();
}

// What an import left out is told with the model it placed; a file with nothing to place keeps
// the old model and says why.
TEST(FrameUpdate, ImportsNameWhatTheyLeftOut) {
    Sandbox sb;
    struct Case {
        const char* name;
        FileKind kind;
        const char* text;
        std::size_t frames;        // after the import; 6: the old model kept
        const char* notification;  // its start; "" none, the message window instead
    };
    // In the first text member 2 refers to joint 9, which does not exist. In the second, joints 2
    // and 3 both lie at (6, 0, 3), so member 2 has no length. Each leaves one member imported and
    // one skipped. The units stand at the end of both texts, so they must apply to joints that
    // were read before them.
    const Case cases[] = {
        {"a member to a missing joint", FileKind::TextModel,
         "Joint=1 XorR=0 Y=0 Z=0\nJoint=2 XorR=6 Y=0 Z=3\nFrame=1 JointI=1 JointJ=2\nFrame=2 JointI=1 JointJ=9\n"
         "CurrUnits=\"KN, m, C\"\n",
         1, "Geometri diimpor — periksa penampang & beban. 1 batang diimpor, 1 dilewati:"},
        {"a zero-length member", FileKind::TextModel,
         "Joint=1 XorR=0 Y=0 Z=0\nJoint=2 XorR=6 Y=0 Z=3\nJoint=3 XorR=6 Y=0 Z=3\nFrame=1 JointI=1 JointJ=2\n"
         "Frame=2 JointI=2 JointJ=3\nCurrUnits=\"KN, m, C\"\n",
         1, "Geometri diimpor — periksa penampang & beban. 1 batang diimpor, 1 dilewati:"},
        {"an IFC file of no entities", FileKind::Ifc, "ISO-10303-21;\nEND-ISO-10303-21;\n", 6, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App app = app_with(two_storey());
        app.doc.dialog_queue.push_back({"model", c.text, c.kind});
        process_pending_files(app);
        EXPECT_EQ(app.doc.project.frames.size(), c.frames);
        // Tests for a text that is not empty. An import that placed something reports through one
        // notification and opens no window, and an import that placed nothing does the reverse, so
        // the user gets exactly one of the two.
        if (*c.notification) {
            ASSERT_EQ(app.session.notifications.size(), 1u);
            EXPECT_EQ(app.session.notifications[0].text.rfind(c.notification, 0), 0u)
                << app.session.notifications[0].text;
            EXPECT_FALSE(app.session.message);
        } else {
            EXPECT_TRUE(app.session.notifications.empty());
            ASSERT_TRUE(app.session.message);
            EXPECT_EQ(app.session.message->title, "Impor gagal");
            EXPECT_TRUE(app.session.message->body.starts_with("model: ")) << app.session.message->body;
        }
    }
    // A picked file that could not be read (a pipe, a folder) is named with its reason.
    App app = app_with(two_storey());
    // The fourth member carries the reason the file could not be read. It is shown word for word
    // under a title of its own, and the empty text is not reported as a faulty IFC file.
    app.doc.dialog_queue.push_back({"pipa.ifc", "", FileKind::Ifc, "/x/pipa.ifc: bukan berkas biasa (sebuah pipa)"});
    process_pending_files(app);
    EXPECT_EQ(app.doc.project.frames.size(), 6u);
    ASSERT_TRUE(app.session.message);
    EXPECT_EQ(app.session.message->title, "Berkas tidak dapat dibuka");
    EXPECT_EQ(app.session.message->body, "/x/pipa.ifc: bukan berkas biasa (sebuah pipa)");
}

// A project whose file edited a generated combination: every open path says that loading
// replaced it (File › Open and the recent files share the queue; the start-up file its own way).
TEST(FrameUpdate, OpeningSaysWhatLoadingReplaced) {
    Sandbox sb;
    Project p = two_storey();
    // The seismic options are switched on together with the combination "G", whose only term is
    // 2.0 times LIVE. Loading this file produces the note that the test looks for.
    p.seismic.enabled = p.seismic.accidental = p.seismic.response_spectrum = true;
    p.combos.push_back(
        PCombo{"G", ComboType::Linear, {{combo_term::Case{"LIVE"}, 2.0}}, true, ComboPurpose::Strength, false});
    const auto text = write_project_pretty(p);
    ASSERT_TRUE(text);
    // Looks through all notifications, because the note follows "Model dibuka" and its position
    // depends on what else was reported.
    const auto noted = [](const App& a) {
        for (const std::string& t : notification_texts(a))
            if (t.starts_with("Kombinasi otomatis \"G\"")) return true;
        return false;
    };
    App opened = app_with(new_project());
    opened.doc.dialog_queue.push_back({"gempa.tvq", *text, FileKind::Project});
    process_pending_files(opened);
    EXPECT_EQ(notification_texts(opened).front(), "Model dibuka");
    EXPECT_TRUE(noted(opened));

    const std::filesystem::path file = sb.path() / "gempa.tvq";
    { std::ofstream(file, std::ios::binary) << *text; }
    App recent = app_with(new_project());
    // This only queues the file. Reading, opening and the loading notes all come from
    // `process_pending_files`.
    open_recent_file(recent.doc, recent.session, file.string());
    process_pending_files(recent);
    EXPECT_TRUE(noted(recent));

    StartInput in;
    in.open = file;
    in.keep_dir = sb.path();
    // Without `jobs_beside_window` the start-up file is opened inside `app_new`, so the project
    // and its note are there as soon as it returns.
    const App started = app_new(in);
    EXPECT_EQ(started.doc.project.frames.size(), 6u);
    EXPECT_TRUE(noted(started));
}

// Beside the window a project file is read and parsed on the worker, whether it comes from
// File › Open, the recent files or the command line, and opened in the frame that collects the
// job, its loading notes notified; a steel library file is read there too.
TEST(FrameUpdate, ProjectFilesAndSteelLibrariesAreReadOnTheWorker) {
    Sandbox sb;
    Project p = two_storey();
    p.info.name = "Gudang";
    p.seismic.enabled = p.seismic.accidental = p.seismic.response_spectrum = true;
    p.combos.push_back(
        PCombo{"G", ComboType::Linear, {{combo_term::Case{"LIVE"}, 2.0}}, true, ComboPurpose::Strength, false});
    const auto text = write_project_pretty(p);
    ASSERT_TRUE(text);
    const fs::path file = sb.path() / "gudang.tvq";
    { std::ofstream(file, std::ios::binary) << *text; }
    set_file_dialogs({[&](const std::vector<std::string>&) { return std::optional(file); }, nullptr});
    const auto noted = [](const App& a) {
        for (const std::string& t : notification_texts(a))
            if (t.starts_with("Kombinasi otomatis \"G\"")) return true;
        return false;
    };
    // Waits for the worker and then takes over its result on the calling thread. The document
    // changes only in `collect_job`, so a finished job that has not been collected is not yet
    // visible. The return value tells whether there was a job to collect.
    const auto collected = [](App& a) {
        a.session.jobs.wait();
        return collect_job(a);
    };
    // `ask` is a plain function pointer, which only a lambda without captures converts to. That is
    // why the file is passed in as an argument.
    struct Case {
        const char* name;
        void (*ask)(App&, const fs::path&);
    };
    const Case cases[] = {
        {"File › Open",
         [](App& a, const fs::path&) {
             handle_shortcuts(a, KeyInput{{Key::O}, true});
         }},
        {"recent file", [](App& a, const fs::path& f) { open_recent_file(a.doc, a.session, f.string()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App app = app_with(new_project());
        // With this flag `process_pending_files` only starts the job and returns, whereas in the
        // tests above it opened the file itself.
        app.session.jobs_beside_window = true;
        c.ask(app, file);
        process_pending_files(app);
        // The worker has the file, but the project must still be the old one, however quickly the
        // worker finishes.
        EXPECT_TRUE(app.session.jobs.busy());
        EXPECT_NE(app.doc.project.info.name, "Gudang");  // not in the frame that asked
        ASSERT_TRUE(collected(app));
        EXPECT_EQ(app.doc.project.info.name, "Gudang");
        EXPECT_EQ(app.doc.own_file, std::optional(file));
        EXPECT_EQ(app.doc.file_path, "gudang.tvq");
        // A project that has just been opened counts as unchanged against its file.
        EXPECT_EQ(app.doc.file_revision, app.doc.project_revision);
        EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);  // undoable
        EXPECT_EQ(notification_texts(app).front(), "Model dibuka");
        EXPECT_TRUE(noted(app));
    }
    set_file_dialogs({});

    // the command line's file: the start's project, opened by the first frames, no checkpoint
    StartInput in;
    in.open = file;
    in.keep_dir = sb.path();
    // Told in advance that jobs run beside the window, `app_new` leaves the file in the queue
    // instead of reading it, so the project's name is not there yet right after the start.
    in.jobs_beside_window = true;
    App started = app_new(in);
    started.session.jobs_beside_window = true;
    EXPECT_NE(started.doc.project.info.name, "Gudang");
    process_pending_files(started);
    ASSERT_TRUE(collected(started));
    EXPECT_EQ(started.doc.project.info.name, "Gudang");
    // Opening from the command line is part of the start. The empty project it replaces is not put
    // on the undo stack, in contrast to the two cases above, where the user had a project open.
    EXPECT_TRUE(started.doc.history.undo_stack.empty());
    EXPECT_EQ(started.doc.file_revision, started.doc.project_revision);
    EXPECT_EQ(started.doc.own_file, std::optional(file));
    EXPECT_TRUE(noted(started));

    // a recent file gone before the worker read it leaves the list
    const fs::path gone = sb.path() / "hilang.tvq";
    { std::ofstream(gone, std::ios::binary) << *text; }
    App recent = app_with(new_project());
    recent.session.jobs_beside_window = true;
    recent.doc.recent_files = {gone.string()};
    open_recent_file(recent.doc, recent.session, gone.string());
    // The file exists when it is asked for and is removed before the job starts, so it is the
    // worker's read that fails. The entry then leaves the recent list, and the reason is notified
    // after the path.
    fs::remove(gone);
    process_pending_files(recent);
    ASSERT_TRUE(collected(recent));
    EXPECT_TRUE(recent.doc.recent_files.empty());
    EXPECT_TRUE(notification_texts(recent).back().starts_with("Tidak dapat membuka: " + gone.string() + ": "));

    // a steel library
    App lib = app_with(new_project());
    lib.session.jobs_beside_window = true;
    const std::size_t rows = lib.doc.steel_library.size();
    lib.doc.dialog_queue.push_back(
        {"lib.json", R"({"profil": [{"nama": "A", "A": 1000, "Ix": 2000000, "Iy": 500000}]})", FileKind::SteelLibrary});
    process_pending_files(lib);
    // The library grows only when the job is collected, just like the project.
    EXPECT_EQ(lib.doc.steel_library.size(), rows);
    ASSERT_TRUE(collected(lib));
    EXPECT_EQ(lib.doc.steel_library.size(), rows + 1);
    EXPECT_TRUE(notification_texts(lib).back().starts_with("lib.json: 1 profil diimpor"));
}

// The open job's worker writes its texts in the language of the frame that started it, whatever
// the language button does meanwhile (the screen's flag is never read on the worker).
TEST(FrameUpdate, OpenJobTextsAreInTheLanguageItStartedIn) {
    Sandbox sb;
    SessionStore st;
    session_set(st, k_key_project, *write_project_compact(new_project()));
    std::string damaged = write_session(st);
    // The marker is nine characters long with its two line breaks, so this overwrites the first
    // character after it, the start of the project entry. The rest of the session stays as it was
    // written.
    damaged[damaged.find("\nproject\n") + 9] = 'x';  // the project entry no longer reads whole
    const fs::path file = sb.path() / "rusak.tvs";
    { std::ofstream(file, std::ios::binary) << damaged; }
    set_english(false);
    App app = app_with(new_project());
    app.session.jobs_beside_window = true;
    open_recent_file(app.doc, app.session, file.string());
    process_pending_files(app);
    ASSERT_TRUE(app.session.jobs.busy());
    // An even `k` switches to English and an odd one to Indonesian, 200 times in all. A worker
    // that read the screen's flag could pick up either language, while the job has to keep the
    // Indonesian it started with.
    for (int k = 0; k < 200; ++k) set_english(k % 2 == 0);  // the language button, while the worker reads
    app.session.jobs.wait();
    (void)collect_job(app);
    set_english(false);
    ASSERT_TRUE(app.session.message.has_value());
    EXPECT_NE(app.session.message->body.find("Berkas sesi ini tidak memuat proyek yang terbaca utuh"),
              std::string::npos)
        << app.session.message->body;
}

TEST(FrameUpdate, ScreenshotGoesThroughTheSaveDialog) {
    Sandbox sb;
    std::string asked_name, asked_ext;
    FileDialogs d;
    d.save = [&](const std::string& name, const std::string& ext) -> std::optional<fs::path> {
        asked_name = name;
        asked_ext = ext;
        return sb.path() / "shot.png";
    };
    set_file_dialogs(d);
    App app;
    // Four bytes per pixel: 2 × 2 × 4 = 16, so the buffer matches the image size. The suggested
    // name is "model.png".
    save_screenshot(app.session, RgbaImage{2, 2, std::vector<std::uint8_t>(16, 200)});
    EXPECT_EQ(asked_name, "model.png");
    EXPECT_EQ(asked_ext, "png");
    ASSERT_EQ(app.session.notifications.size(), 1u);
    EXPECT_EQ(app.session.notifications[0].text.rfind("Tersimpan: ", 0), 0u);
    // An image whose pixels do not match its size is dropped without a dialog or a message.
    asked_name.clear();
    // 4 × 4 × 4 = 64 bytes would be needed and only 16 are given. The name was cleared just
    // before, so finding it still empty shows that the dialog was not called, and the notification
    // count stays at 1.
    save_screenshot(app.session, RgbaImage{4, 4, std::vector<std::uint8_t>(16, 0)});
    EXPECT_TRUE(asked_name.empty());
    EXPECT_EQ(app.session.notifications.size(), 1u);
}

// ---------------------------------------------------------------- window dispatcher

TEST(FrameUpdate, DispatcherWindowsInTheirFixedOrder) {
    // The toolkit's identities in drawing order: the dispatcher's windows, the transform window
    // and the tool windows at the place of the dispatcher's 15 and 16, then the load windows.
    const auto w = dispatcher_windows();
    // Only the windows marked as drawn are compared. The table also holds entries that are not
    // drawn this way, and these are skipped.
    std::vector<std::string> keys;
    for (const WindowSpec& s : w)
        if (s.drawn) keys.emplace_back(s.key);
    std::vector<std::string> expected;
    // Adds one key for each number from `first` to `last`, both included. The pattern decides the
    // padding: `%02d` gives "###win01", while `%d` gives "###load0".
    const auto add = [&](const char* pattern, int first, int last) {
        for (int k = first; k <= last; ++k) {
            char key[16];
            std::snprintf(key, sizeof key, pattern, k);
            expected.emplace_back(key);
        }
    };
    add("###win%02d", 1, 14);
    expected.emplace_back("###transform");
    add("###tool%02d", 1, 13);
    add("###win%02d", 17, 24);
    add("###load%d", 0, 3);
    expected.emplace_back("###about");
    EXPECT_EQ(keys, expected);
    // The position in the table equals the number of the `WindowId`. An entry added to one and not
    // at the same place in the other breaks this, even when the drawing order still looks right.
    for (std::size_t k = 0; k < w.size(); ++k) EXPECT_EQ(std::size_t(w[k].id), k);
    set_english(false);
    App app = app_with(two_storey());
    EXPECT_EQ(window_title(app, WindowId::Failing), "⚠ Pemeriksaan yang tidak memenuhi");
    EXPECT_EQ(window_title(app, WindowId::FixResult), "Hasil perbaikan otomatis");  // no icon
    EXPECT_EQ(window_title(app, WindowId::AuxGrid), "Grid miring / radial");
    EXPECT_EQ(window_title(app, WindowId::Recovery), "↺ Pemulihan proyek");
    // The title contains the name of the member shown, so the index has to be set before the title
    // is asked for.
    app.win.detail.member_detail = 0;
    EXPECT_EQ(window_title(app, WindowId::MemberDetail),
              "ⓘ Detail desain elemen — " + screen_member_name(app.doc, app.results, 0));
    app.win.design_results.design_steel_form = true;
    set_english(true);
    EXPECT_EQ(window_title(app, WindowId::DesignResults), "✔ Steel design results — SNI 1729:2020 (LRFD)");
    EXPECT_EQ(window_title(app, WindowId::Report), "📄 Analysis & design report");
    // The message window has no title of its own and takes the one stored in the message.
    app.session.message = AppMessage{"Wizard", "gagal"};
    EXPECT_EQ(window_title(app, WindowId::Message), "Wizard");
    set_english(false);
    // Fixed sizes and frames.
    EXPECT_FLOAT_EQ(window_spec(WindowId::Message).width, 420.0f);
    EXPECT_FALSE(window_spec(WindowId::Recovery).close_button);
    EXPECT_TRUE(window_spec(WindowId::Recovery).centred_fixed);
    EXPECT_FLOAT_EQ(window_spec(WindowId::Wizard).max_width, 1180.0f);
}

TEST(FrameUpdate, WindowsWithStaleIndicesClose) {
    App app = app_with(two_storey());
    // Both indices are one past the end: the section index equals the section count, and the
    // model's six frames have the indices 0 to 5.
    app.win.type_bars = App::TypeBarsKey{false, 0, app.doc.project.sections.size()};
    app.win.detail.member_detail = 6;
    app.win.result_tables = 2;
    // `window_open` does more than answer: it also clears the index that no longer fits. Code that
    // reads the index after a true answer can rely on it, and a window whose object was deleted
    // does not reappear when a later edit makes the index valid again.
    EXPECT_FALSE(window_open(app, WindowId::Bars));
    EXPECT_FALSE(app.win.type_bars);
    EXPECT_FALSE(window_open(app, WindowId::MemberDetail));
    EXPECT_FALSE(app.win.detail.member_detail);
    EXPECT_FALSE(window_open(app, WindowId::ResultTables));  // no analysis results
    EXPECT_FALSE(app.win.result_tables);
    // 5 is the last valid frame index, so this is the boundary on the other side.
    app.win.detail.member_detail = 5;
    EXPECT_TRUE(window_open(app, WindowId::MemberDetail));
    app.win.result_tables = 1;
    app.results.analysis = AnalysisOutput{};
    EXPECT_TRUE(window_open(app, WindowId::ResultTables));
    close_window(app, WindowId::ResultTables);
    EXPECT_FALSE(app.win.result_tables);
    app.win.report.report_window = ReportEntry::Pdf;
    app.win.report.report_format_set = true;
    EXPECT_TRUE(window_open(app, WindowId::Report));
    // Closing the report window clears both the entry it was opened from and the mark that a
    // format was set, so the next opening does not inherit the old format.
    close_window(app, WindowId::Report);
    EXPECT_EQ(app.win.report.report_window, std::nullopt);
    EXPECT_FALSE(app.win.report.report_format_set);
}

TEST(FrameUpdate, DispatcherSteps) {
    // Wizard concrete strength: first concrete material / 1000, at least 15; none gives 25.
    struct Fc {
        std::vector<std::pair<fea::MaterialKind, double>> materials;
        double mpa;
    };
    // The clamp and the search both show here: 12000 / 1000 = 12 is raised to 15, and in the last
    // row the steel is passed over and the first concrete gives 30, with the 40 after it ignored.
    const Fc fcs[] = {
        {{}, 25.0},
        {{{fea::MaterialKind::Steel, 240000.0}}, 25.0},
        {{{fea::MaterialKind::Concrete, 12000.0}}, 15.0},
        {{{fea::MaterialKind::Steel, 240000.0},
          {fea::MaterialKind::Concrete, 30000.0},
          {fea::MaterialKind::Concrete, 40000.0}},
         30.0},
    };
    for (const Fc& f : fcs) {
        Project p;
        for (const auto& [kind, strength] : f.materials) {
            Material m;
            m.kind = kind;
            m.strength = strength;
            p.materials.push_back(m);
        }
        EXPECT_DOUBLE_EQ(wizard_concrete_mpa(p), f.mpa);
    }
    Project p;
    // The wizard takes a beam bar from the design settings at ductility 2 and none at ductility 1.
    p.design.ductility = 2;
    EXPECT_EQ(wizard_beam_bar(p), p.design.d_beam);
    p.design.ductility = 1;
    EXPECT_FALSE(wizard_beam_bar(p));

    // Define: GEN + the new count, after a checkpoint.
    App app = app_with(two_storey());
    // With the count fixed at 3 the new section becomes the fourth, hence the name GEN4 and the
    // selected row 3.
    app.doc.project.sections.resize(3);
    app.results.analysis = AnalysisOutput{};
    app.win.define.add_section_request = true;
    serve_add_section_request(app);
    EXPECT_FALSE(app.win.define.add_section_request);
    ASSERT_EQ(app.doc.project.sections.size(), 4u);
    const FrameSection& gen = app.doc.project.sections[3];
    EXPECT_EQ(gen.name, "GEN4");
    const auto* g = std::get_if<shape::General>(&gen.shape);
    ASSERT_TRUE(g);
    EXPECT_DOUBLE_EQ(g->a_cm2, 50.0);
    EXPECT_DOUBLE_EQ(g->i33_cm4, 5000.0);
    EXPECT_DOUBLE_EQ(g->h, 300.0);
    EXPECT_EQ(app.win.define.define_row, 3u);
    EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
    // The new section changes the project, so the analysis is dropped and one checkpoint is
    // stored. Serving the request also clears it, and the second call below therefore adds
    // nothing.
    EXPECT_FALSE(app.results.analysis);
    serve_add_section_request(app);  // no request: nothing
    EXPECT_EQ(app.doc.project.sections.size(), 4u);

    // Library profile: added once, with the first steel material, no checkpoint.
    app.doc.project.materials.resize(2);
    // The concrete comes first on purpose, so that the expected material index 1 can only come
    // from looking for steel and not from taking the first entry.
    app.doc.project.materials[0].kind = fea::MaterialKind::Concrete;
    app.doc.project.materials[1].kind = fea::MaterialKind::Steel;
    app.doc.steel_library = steel_profile_library();
    // The first call adds the profile. The second finds it already in the project and the third
    // names a row one past the library's end, so neither adds a section nor a notification: 4 + 1
    // = 5 sections.
    use_library_profile(app.doc, app.session, 0);
    use_library_profile(app.doc, app.session, 0);
    use_library_profile(app.doc, app.session, app.doc.steel_library.size());  // no such row
    ASSERT_EQ(app.doc.project.sections.size(), 5u);
    EXPECT_EQ(app.doc.project.sections[4].name, app.doc.steel_library[0].name);
    EXPECT_EQ(app.doc.project.sections[4].material, 1u);
    EXPECT_EQ(notification_texts(app), (std::vector<std::string>{app.doc.steel_library[0].name + " ditambahkan"}));
    EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);

    // Modal window closed with nothing changed: the results stay, no checkpoint.
    app.win.modal.open = true;
    app.results.analysis = AnalysisOutput{};
    app.results.design = DesignResults{};
    app.ws.view_mode = ViewMode::Results;
    // `prepare_window` runs first, as an argument, and notes the state before the window is drawn.
    // `after_window` gets that state together with false for a window that was closed, and
    // compares. Results are dropped only if something changed, so looking at the modal settings
    // does not cost the user an analysis.
    after_window(app, WindowId::Modal, false, prepare_window(app, WindowId::Modal));
    EXPECT_FALSE(app.win.modal.open);
    EXPECT_TRUE(app.results.analysis);
    EXPECT_TRUE(app.results.design);
    EXPECT_EQ(app.ws.view_mode, ViewMode::Results);
    EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);

    // Failing members pick replaces the selection.
    app.ws.selection.joints = {1};
    // The pick is a frame or a joint, each optional. Choosing frame 3 also removes the joint
    // selection, so that only the picked item is selected afterwards.
    apply_failing_pick(app.ws, 3, std::nullopt);
    EXPECT_TRUE(app.ws.selection.joints.empty());
    EXPECT_EQ(app.ws.selection.frames, (IndexSet{3}));
    apply_failing_pick(app.ws, std::nullopt, std::nullopt);  // no pick
    EXPECT_EQ(app.ws.selection.frames, (IndexSet{3}));

    // Design results tab: steel forces 4, concrete turns 4 into 0.
    struct Tab {
        bool steel;
        std::size_t tab, shown;
    };
    // The steel form shows tab 4 whatever was chosen. The concrete form does not offer tab 4, so a
    // 4 left over from steel is shown as 0, while an ordinary choice such as 2 passes through. The
    // stored tab is only translated for display.
    for (const Tab& t : {Tab{true, 1, 4}, Tab{false, 4, 0}, Tab{false, 2, 2}}) {
        app.win.design_results.design_steel_form = t.steel;
        app.win.design_results.design_tab = t.tab;
        EXPECT_EQ(design_tab_shown(app.results, app.win), t.shown);
    }
}

TEST(FrameUpdate, LoadAndGridWindowsInOrder) {
    const auto w = load_windows();
    ASSERT_EQ(w.size(), 4u);
    EXPECT_EQ(w[0].id, WindowId::Sdl);
    EXPECT_EQ(w[1].id, WindowId::WallLoads);
    EXPECT_EQ(w[2].id, WindowId::LoadTotals);
    EXPECT_EQ(w[3].id, WindowId::Grid);
    EXPECT_FALSE(w[3].collapsible);
    App app;
    EXPECT_EQ(window_title(app, WindowId::Grid), "Grid & level");
    // The same window serves as the first step of a new project, and only the mode tells the two
    // apart in the title.
    app.win.grid.grid_step_mode = GridStepMode::NewProject;
    EXPECT_EQ(window_title(app, WindowId::Grid), "Langkah 1 — Grid & level");
    set_english(true);
    EXPECT_EQ(window_title(app, WindowId::Grid), "Step 1 — Grid & levels");
    EXPECT_EQ(window_title(app, WindowId::Sdl), "Superimposed dead load (SDL)");
    set_english(false);
    app.win.grid.open = true;
    // Closing resets all three parts together. If `grid_rows_loaded` stayed set, the next opening
    // would have no sign that its rows must be read from the project again.
    app.win.grid.grid_rows_loaded = true;
    close_window(app, WindowId::Grid);
    EXPECT_FALSE(app.win.grid.open || app.win.grid.grid_rows_loaded ||
                 app.win.grid.grid_step_mode != GridStepMode::Off);
}

namespace {

// The words of `text` (runs of letters, ASCII only) that belong to the other language: Indonesian
// words compared without case, English ones as written (the formats' own keywords, LINE, UNITS,
// are upper case).
std::vector<std::string> foreign_words(const std::string& text, bool english) {
    // These words are in lower case because each word is lowered before it is looked up. A word
    // added here in capitals would never match.
    static const std::set<std::string> id_words{
        "yang",    "tidak",  "dan",     "di",    "luar",  "dilewati",  "diimpor",    "baris",     "lantai",
        "elemen",  "kasus",  "beban",   "belum", "untuk", "rentang",   "berkas",     "pada",      "garis",
        "titik",   "segmen", "ditolak", "tanpa", "sudah", "atau",      "bukan",      "satuan",    "panjang",
        "dipakai", "wajar",  "batang",  "nomor", "ada",   "kesalahan", "peringatan", "penampang", "tumpuan"};
    // These are compared exactly as they appear in the text, so only lower-case occurrences count.
    // That lets keywords of the file formats pass, but a capitalised English word at the start of
    // a sentence is not noticed either.
    static const std::set<std::string> en_words{
        "the",     "is",      "not",      "of",      "outside",  "left",  "imported", "and",   "refused",
        "element", "section", "has",      "no",      "without",  "unit",  "length",   "range", "plausible",
        "does",    "exist",   "segments", "members", "profiles", "below", "support",  "load"};
    std::vector<std::string> out;
    std::string word;
    // Closes the word collected so far, keeps it if it belongs to the other language and starts a
    // new one. Two separators in a row call it with an empty word, which is ignored.
    const auto take = [&] {
        if (word.empty()) return;
        const bool foreign = english ? id_words.count(ascii_lower(word)) > 0 : en_words.count(word) > 0;
        if (foreign) out.push_back(word);
        word.clear();
    };
    // Everything except ASCII letters ends a word, including digits, punctuation and the bytes of
    // characters such as Σ or an em dash. "dilewati;" is thus looked up as "dilewati".
    for (const char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            word += c;
        else
            take();
    }
    // A text that ends in a letter has no separator after its last word, so that word is closed
    // here.
    take();
    return out;
}

// Every text the user is shown after an action: the message window and the notifications.
std::string shown_texts(const App& app) {
    std::string out;
    if (app.session.message) out += app.session.message->title + "\n" + app.session.message->body + "\n";
    for (const std::string& t : notification_texts(app)) out += t + "\n";
    // The validation's issues are read straight from the results, since they are listed in a tab
    // and do not pass through a message or a notification.
    if (app.results.validation)
        for (const ModelIssue& i : app.results.validation->issues) out += i.message + "\n";
    return out;
}

// What the checklist window shows: each group's heading and each row's clause, texts and verdict.
std::string checklist_window_text(const App& app) {
    std::string out;
    // Group, clause and verdict are stored without a language and put into words here. The
    // function therefore has to be called while the wanted screen language is still set.
    const Lang lang = screen_lang();
    for (const ComplianceItem& i : compliance_checklist(app.doc, app.results))
        out += group_label(i.group, lang) + " | " + clause_label(i.clause, lang) + " | " + i.title + " | " + i.value +
               " | " + i.requirement + " | " + i.note + " | " + verdict_label(i.verdict, lang) + "\n";
    return out;
}

}  // namespace

// Each source of messages speaks the screen's language whole: the model check (its own findings,
// the plausible values and the stored ranges), the imports' refusals, counts and left-out items,
// and the DXF import's summary, built on the job's worker or here.
TEST(FrameUpdate, MessagesAreInTheScreensLanguageWhole) {
    Sandbox sb;
    // a two-storey frame with a coordinate beyond 1e7 m, a beam cover below the code minimum, a
    // column cover out of range, an insertion point 12 and no load case
    Project faulty = two_storey();
    faulty.joints[0].pos.x = 2e7;
    faulty.design.cover_beam = 30.0;
    faulty.design.cover_column = 500.0;
    faulty.frames[0].cardinal = 12;
    faulty.cases.clear();
    faulty.combos.clear();
    // a 3DFACE with one corner at infinity: its two edges there are left out
    const std::string face =
        "0\n3DFACE\n10\n0\n20\n0\n30\n0\n11\n1e999\n21\n0\n31\n0\n12\n1\n22\n1\n32\n0\n13\n0\n23\n1\n33\n0\n";
    // One of the three rows is accepted and two are refused: "B" brings dimensions of 0.2 by 0.1,
    // and "a " repeats "A" apart from its case and the blank at its end.
    const std::string library = R"({"profil": [{"nama": "A", "A": 1000, "Ix": 2000000, "Iy": 500000},
                                               {"nama": "B", "dim": {"h": 0.2, "b": 0.1}, "A": 1000,
                                                "Ix": 2000000, "Iy": 500000},
                                               {"nama": "a ", "A": 1000, "Ix": 2000000, "Iy": 500000}]})";
    // `act` runs with the screen language already chosen. The two expected phrases make sure that
    // the intended message appeared at all, because an empty text would contain no foreign words
    // and would pass the other check.
    struct Case {
        const char* name;
        std::function<void(App&)> act;
        const char* id_says;  // a part of what an Indonesian screen shows
        const char* en_says;  // the same on an English screen
    };
    const Case cases[] = {
        {"the model check's list",
         [&](App& a) {
             a.doc.project = faulty;
             // The list is returned as plain text and not shown by itself, so it is put into the
             // message window, where `shown_texts` finds it.
             show_message(a.session, "", model_check_text(a.doc));
         },
         "di luar rentang wajar", "outside the plausible range"},
        {"the validation",
         [&](App& a) {
             a.doc.project = faulty;
             validate_model(a);
         },
         "Tidak ada kasus beban", "No load case"},
        {"the model check before an analysis",
         [&](App& a) {
             a.doc.project = faulty;
             // The same faulty model goes through the path a user takes when starting a run, where
             // the findings are worded for the message instead of the list.
             analyse_project(a.doc, a.results, a.ws, a.session);
         },
         "di bawah minimum 40 mm untuk balok (SNI 2847 Tabel", "below the minimum 40 mm for beams (SNI 2847 Table"},
        {"an IFC file without a length unit",
         [](App& a) {
             a.doc.dialog_queue.push_back(
                 {"m.ifc", "ISO-10303-21;\nDATA;\n#1=IFCPROJECT('x',$,'P',$,$,$,$,$,$);\nENDSEC;\n", FileKind::Ifc});
             process_pending_files(a);
         },
         "tidak menyatakan satuan panjang", "declares no length unit"},
        {"an .e2k story named twice",
         [](App& a) {
             // The story S1 is defined on the second and again on the third line of the text, and
             // the refusal has to name the first of these places.
             a.doc.dialog_queue.push_back({"m.e2k",
                                           "UNITS \"KN\" \"M\" \"C\"\nSTORY \"S1\" HEIGHT 4\nSTORY \"S1\" HEIGHT 2\n",
                                           FileKind::TextModel});
             process_pending_files(a);
         },
         "sudah didefinisikan di baris 2", "is already defined on line 2"},
        {"an .s2k member to a missing joint and one of zero length",
         [](App& a) {
             // Three members, of which one refers to joint 9, which does not exist, and one joins
             // two joints at the same place. That leaves 1 imported and 2 left out, in one
             // summary.
             a.doc.dialog_queue.push_back(
                 {"m.s2k",
                  "CurrUnits=\"KN, m, C\"\nJoint=1 XorR=0 Y=0 Z=0\nJoint=2 XorR=6 Y=0 Z=3\nJoint=3 XorR=6 Y=0 Z=3\n"
                  "Frame=1 JointI=1 JointJ=2\nFrame=2 JointI=1 JointJ=9\nFrame=3 JointI=2 JointJ=3\n",
                  FileKind::TextModel});
             process_pending_files(a);
         },
         "1 batang diimpor, 2 dilewati", "1 members imported, 2 left out"},
        {"a steel library with refusals",
         [&](App& a) {
             a.doc.dialog_queue.push_back({"lib.json", library, FileKind::SteelLibrary});
             process_pending_files(a);
         },
         "1 profil diimpor, 2 ditolak", "1 profiles imported, 2 refused"},
        {"a steel library of another format",
         [](App& a) {
             // The file is valid JSON, but its list is not called "profil", so the format is
             // refused as a whole instead of row by row.
             a.doc.dialog_queue.push_back({"lib.json", "{\"daftar\": []}", FileKind::SteelLibrary});
             process_pending_files(a);
         },
         "format tidak dikenali", "format not recognised"},
        {"the DXF import's summary",
         [&](App& a) {
             // The number 1e999 is too large for a double and gives an infinite coordinate. Of the
             // face's four corners three remain, and of its four edges the two that meet at the
             // lost corner are skipped, which leaves 3 joints and 2 elements.
             a.win.wizard.wizard_kind = StructureKind::DxfImport;
             a.win.wizard.wizard.dxf_text = face;
             a.win.wizard.wizard.dxf_scale = 1.0;
             apply_wizard_requests(a, {.generate = true});
         },
         "3 joint, 2 elemen diimpor; 2 segmen dilewati", "3 joints, 2 elements imported; 2 segments left out"},
        {"the DXF import's preview",
         [&](App& a) {
             a.win.wizard.wizard_kind = StructureKind::DxfImport;
             a.win.wizard.wizard.dxf_text = face;
             a.win.wizard.wizard.dxf_scale = 1.0;
             request_wizard_preview(a, true);
             // The preview keeps its message in the wizard's own state. It is copied into a
             // notification so that the common check can read it.
             notify(a.session, a.win.wizard.wizard_preview_message);
         },
         "segmen dilewati (koordinat tidak berhingga", "segments left out (coordinates not finite"},
        // a stair of 3.6 m in 12 risers: 300 mm each, beyond the comfortable 120-220 mm
        {"the stair's comfort line",
         [](App& a) {
             a.win.wizard.wizard_kind = StructureKind::ConcreteStair;
             a.win.wizard.wizard = wizard_defaults_of(StructureKind::ConcreteStair);
             a.win.wizard.wizard.count1 = 12;
             request_wizard_preview(a, true);
             notify(a.session, a.win.wizard.wizard_preview_message);
         },
         "Periksa kenyamanan: optrede 300 mm", "Check the comfort: riser 300 mm"},
        {"the tank's API 650 line",
         [](App& a) {
             a.win.wizard.wizard_kind = StructureKind::VerticalTank;
             a.win.wizard.wizard = wizard_defaults_of(StructureKind::VerticalTank);
             apply_wizard_requests(a, {.generate = true});
         },
         "Cek tebal API 650", "API 650 thickness check"},
        {"the roof truss's summary",
         [](App& a) {
             a.win.wizard.wizard_kind = StructureKind::RoofTruss;
             a.win.wizard.wizard = wizard_defaults_of(StructureKind::RoofTruss);
             // The expected phrases differ in their decimal mark as well, 1,33 against 1.33:
             // numbers follow the screen language just as words do.
             apply_wizard_requests(a, {.generate = true});
         },
         "pekerja 1,33 kN di bubungan", "worker 1.33 kN at the ridge"},
        {"a project file of a newer format",
         [](App& a) {
             a.doc.dialog_queue.push_back({"baru.tvq", "{\"version\": 99}", FileKind::Project, {}, "baru.tvq"});
             process_pending_files(a);
         },
         "baru.tvq: Berkas dibuat oleh Tavik yang lebih baru (format v99)",
         "baru.tvq: The file was made by a newer Tavik (format v99)"},
        {"a project file cut short",
         [](App& a) {
             // The prefix comes from the path in the queue entry. The parser's own explanation,
             // that the text ended too early, is translated too.
             a.doc.dialog_queue.push_back({"rusak.tvq", "{", FileKind::Project, {}, "rusak.tvq"});
             process_pending_files(a);
         },
         "rusak.tvq: Bukan berkas proyek Tavik yang sah: berkas berakhir",
         "rusak.tvq: Not a valid Tavik project file: EOF"},
        {"a DXF drawing with nothing to import, by its name",
         [](App& a) {
             a.win.wizard.wizard_kind = StructureKind::DxfImport;
             a.win.wizard.wizard.dxf_text = "0\nEOF\n";
             a.win.wizard.wizard_dxf_name = "denah.dxf";
             apply_wizard_requests(a, {.generate = true});
         },
         "denah.dxf: Tidak ada LINE/POLYLINE/3DFACE di file DXF", "denah.dxf: No LINE/POLYLINE/3DFACE in the DXF file"},
        // the two-storey frame's members pass and one checklist row fails
        {"the automatic fix's closing line",
         [](App& a) {
             // The design has to come first, since the automatic fix works on its results. The
             // notifications of both steps are then cleared, and only the last line of the fix
             // report is shown and checked.
             design_project(a.doc, a.results, a.ws, a.session);
             SummaryRequests r;
             r.fix_all = true;
             carry_out_summary_requests(a, r, fix_operations());
             a.session.notifications.clear();
             if (a.win.fix_result && !a.win.fix_result->empty()) show_message(a.session, "", a.win.fix_result->back());
         },
         "Global gagal: 1 butir checklist gagal", "Global failures: 1 checklist items failing"},
        // a mass source naming a case that is gone: the analysis warns after the run
        {"the analysis warnings",
         [](App& a) {
             a.doc.project.modal.mass_cases.push_back({"GONE", 1.0});
             analyse_project(a.doc, a.results, a.ws, a.session);
         },
         "Sumber massa: kasus beban \"GONE\" tidak ada; massanya tidak dihitung.",
         "Mass source: the load case \"GONE\" does not exist; its mass is not counted."},
        {"the checklist window after a design",
         [](App& a) {
             design_project(a.doc, a.results, a.ws, a.session);
             a.session.notifications.clear();
             show_message(a.session, "", checklist_window_text(a));
         },
         "Keseimbangan gaya (Σ beban = Σ reaksi)", "Force equilibrium (Σ loads = Σ reactions)"},
        {"the checklist window of a seismic analysis",
         [](App& a) {
             a.doc.project.seismic.enabled = true;
             // The earthquake load cases are added before the combinations are generated again, so
             // that the combinations can refer to them, and the analysis then runs on both.
             ensure_quake_cases(a.doc.project);
             regenerate_combos(a.doc.project);
             analyse_project(a.doc, a.results, a.ws, a.session);
             a.session.notifications.clear();
             show_message(a.session, "", checklist_window_text(a) + orthogonal_text(a.doc.project));
         },
         "Kategori desain seismik (KDS)", "Seismic design category (SDC)"},
        // the two-storey frame has no ring of beams on its roof: the preview says so
        {"the roof window's preview",
         [](App& a) {
             a.win.roof.roof_form = default_roof_form();
             const RoofResult& r = roof_window_preview(a.doc, a.win, a.session);
             std::string text;
             // The preview's table and its notes are separate lists. They are joined into one text
             // so that headings, values and remarks are all checked for words of the other
             // language.
             for (const auto& [key, value] : roof_summary_rows(a.win.roof.roof_form, r, screen_lang()))
                 text += key + ": " + value + "\n";
             for (const std::string& note : r.notes) text += note + "\n";
             show_message(a.session, "", text);
         },
         "Bentang kuda-kuda / panjang", "Truss span / length"},
        {"the crash notice", [](App& a) { show_message(a.session, crash_title(), crash_box_text()); },
         "Tavik mengalami galat dan harus ditutup", "Tavik ran into an error and must close"},
        {"the raft's summary",
         [](App& a) {
             // a base support inside a cell, off the raft's corners, is kept
             a.doc.project = two_by_two_bays();
             // The extra joint is a base support at (3.0, 2.5), which the raft keeps and has to
             // mention in its summary.
             joint(a.doc.project, 3.0, 2.5, 0.0, true);
             raft_command(a.doc, a.results, a.ws, a.session);
         },
         "1 tumpuan dasar di luar sudut panel rakit dipertahankan",
         "1 base supports outside the raft panels' corners kept"},
        {"a dome of no height",
         [](App& a) {
             a.win.wizard.wizard_kind = StructureKind::RibbedDome;
             a.win.wizard.wizard = wizard_defaults_of(StructureKind::RibbedDome);
             a.win.wizard.wizard.height = 0.0;
             apply_wizard_requests(a, {.generate = true});
         },
         "Tinggi kubah harus lebih dari 0 m", "The dome's height must be more than 0 m"},
    };
    for (const Case& c : cases)
        for (const bool english : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (english ? ", English" : ", Indonesian"));
            App app = app_with(two_storey());
            // The language is set after the model is built and reset before the texts are
            // collected. A message that was worded only when it is read would come out Indonesian
            // and fail the English run, so this also checks that the texts are made during the
            // action.
            set_english(english);
            c.act(app);
            set_english(false);
            const std::string shown = shown_texts(app);
            EXPECT_NE(shown.find(english ? c.en_says : c.id_says), std::string::npos) << shown;
            EXPECT_EQ(foreign_words(shown, english), std::vector<std::string>{}) << shown;
        }
}

// An English screen leaves the report Indonesian: the analysis warnings and the checklist chapter
// the report prints are the Indonesian ones, though the run and the report were made on an English
// screen's jobs.
TEST(FrameUpdate, TheReportStaysIndonesianOnAnEnglishScreen) {
    Sandbox sb;
    App app = app_with(two_storey());
    // A mass source that names a load case the model does not have. The run goes on and leaves a
    // warning, which must later be available in both languages.
    app.doc.project.modal.mass_cases.push_back({"GONE", 1.0});
    set_english(true);
    const JobContext english_job{{}, {}, Lang::En, nullptr};
    std::string html;
    {
        // Makes the English job context the current one until the end of the block, as for a job
        // started from an English screen. Both the design run and the report writer work inside
        // it, so neither may take the report's language from the job.
        const JobScope scope(english_job);
        design_project(app.doc, app.results, app.ws, app.session);
        // Both results are dereferenced in the next statement, so the test has to stop here if one
        // of them does not exist.
        ASSERT_TRUE(app.results.analysis && app.results.design);
        html = write_report_html(ReportInput{app.doc.project, &*app.results.analysis, &*app.results.design});
    }
    // Collected while the screen is still English, because the checklist's labels are put into
    // words at the moment of the call.
    const std::string shown = shown_texts(app) + checklist_window_text(app);
    set_english(false);
    // the screen had the English
    EXPECT_NE(shown.find("Mass source: the load case \"GONE\" does not exist"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Model warning"), std::string::npos) << shown;
    // the report the Indonesian
    for (const char* id : {"Sumber massa: kasus beban ", "tidak ada; massanya tidak dihitung.", "Peringatan model",
                           "Keseimbangan gaya (Σ beban = Σ reaksi)", "Kekakuan penampang retak pada analisis"})
        EXPECT_NE(html.find(id), std::string::npos) << id;
    // The same four texts in English must not appear anywhere in the report. Together with the
    // checks above this shows that one run keeps its warnings in a form that serves both the
    // English screen and the Indonesian report.
    for (const char* en : {"Mass source", "Model warning", "Force equilibrium", "Cracked section stiffness"})
        EXPECT_EQ(html.find(en), std::string::npos) << en;
}
