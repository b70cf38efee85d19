// The central area driven headless through plain input records: four panes over a two-storey
// frame, a window box and a crossing box in the XZ elevation, the active pane and its outline.
#include "app/viewport.hpp"

#include "app/frame_update.hpp"
#include "app/workflow.hpp"

#include "fixtures/app_fixture.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <variant>

using namespace tavik;

namespace {

constexpr ScreenRect k_region{300, 152, 1500, 878};

struct Central {
    App app = fixture::app_with(fixture::two_storey());
    paint::Painter out;
    CentralFrame last;

    Central() { app.pane_count = 4; }

    // One frame with `in` on pane `pane` and nothing on the others.
    void frame(std::size_t pane = 0, PointerInput in = {}) {
        CentralInput ci;
        ci.region = k_region;
        ci.panes[pane] = in;
        out.prims.clear();
        last = central_frame(app, ci, out);
    }
    paint::Pt joint(std::size_t pane, std::size_t j) const { return *app.viewport_scratch.scenes[pane].joints[j]; }

    void drag(std::size_t pane, paint::Pt a, paint::Pt b, bool ctrl = false) {
        PointerInput in;
        in.hovered = true;
        in.pointer = in.interact = a;
        in.drag_started = in.dragged_primary = true;
        in.ctrl = ctrl;
        frame(pane, in);
        in.drag_started = false;
        in.pointer = in.interact = b;
        in.drag_delta = {b.x - a.x, b.y - a.y};
        frame(pane, in);
        in.dragged_primary = false;
        in.drag_stopped = true;
        frame(pane, in);
    }
};

}  // namespace

TEST(Viewport, WindowAndCrossingBoxesInAnElevationPane) {
    Central c;
    c.frame();  // every pane fits and draws
    for (const View& v : c.app.views) EXPECT_FALSE(v.fit_pending);
    ASSERT_EQ(c.app.views[2].kind, ViewKind::ElevXZ);
    const paint::Pt j2 = c.joint(2, 2), j3 = c.joint(2, 3), j0 = c.joint(2, 0);
    // window box around the first floor: joints 2 and 3 and the beam 4 between them
    c.drag(2, {j2.x - 10, j2.y - 10}, {j3.x + 10, j3.y + 10});
    EXPECT_EQ(c.app.active_pane, 2u);
    EXPECT_EQ(c.app.selection.joints, (std::set<std::size_t>{2, 3}));
    EXPECT_EQ(c.app.selection.frames, (std::set<std::size_t>{4}));
    // crossing box (right to left) over the middle of column 0 only
    const paint::Pt mid{(j0.x + j2.x) / 2, (j0.y + j2.y) / 2};
    c.drag(2, {mid.x + 15, mid.y - 15}, {mid.x - 15, mid.y + 15});
    EXPECT_TRUE(c.app.selection.joints.empty());
    EXPECT_EQ(c.app.selection.frames, (std::set<std::size_t>{0}));
    // the active pane is outlined last, around the whole pane
    const auto& outline = std::get<paint::Rect>(c.out.prims.back());
    EXPECT_EQ(outline.stroke->color, k_active_outline);
    EXPECT_EQ(outline.min, (paint::Pt{c.last.layout.panes[2].pane.x0, c.last.layout.panes[2].pane.y0}));
    EXPECT_EQ(c.last.layout.outlined, std::optional<std::size_t>(2));
}

TEST(Viewport, HoverDoesNotMakeThePaneActiveAndOnePaneHasNoOutline) {
    Central c;
    c.frame();
    PointerInput hover;
    hover.hovered = true;
    hover.pointer = hover.interact = c.joint(1, 0);
    c.frame(1, hover);
    EXPECT_EQ(c.app.active_pane, 0u);
    c.app.pane_count = 1;
    c.frame();
    EXPECT_FALSE(c.last.layout.outlined);
    for (const auto& p : c.out.prims) {
        if (const auto* r = std::get_if<paint::Rect>(&p)) {
            EXPECT_FALSE(r->stroke && r->stroke->color == k_active_outline);
        }
    }
}

TEST(Viewport, ReportTabShowsOnlyItsArea) {
    Central c;
    c.app.workflow_tab = k_central_tab_report;
    c.frame();
    EXPECT_TRUE(c.last.layout.sheets);
    EXPECT_TRUE(c.out.prims.empty());
    ASSERT_TRUE(c.last.centred_label);
    EXPECT_EQ(*c.last.centred_label, "Jalankan Analisa & Desain dulu (F5): laporan memuat hasil desain.");
}

TEST(Viewport, BrokenRecordsAreSkippedEveryFrame) {
    Central c;
    c.app.project.frames.push_back(PFrame{0, 999, 77});
    PArea broken;
    broken.joints = {0, 1, 555};
    c.app.project.areas.push_back(broken);
    c.app.element_labels = c.app.section_labels = c.app.local_axes = true;
    c.app.selection.frames = {6, 1234};
    c.frame();
    EXPECT_FALSE(c.app.viewport_scratch.scenes[0].member_mask[6]);
    const paint::Pt j = c.joint(2, 2);
    c.drag(2, {j.x + 2000, j.y + 2000}, {j.x - 2000, j.y - 2000});
    EXPECT_EQ(c.app.selection.frames.count(6), 0u);
}

// The polygon tool's points become one area on every way a drawing ends: Escape, Enter, a
// right-click on the pane and a switch to a later workflow tab.
TEST(Viewport, PolygonPointsBecomeOneAreaWhicheverWayTheDrawingEnds) {
    const std::vector<std::pair<const char*, std::function<void(Central&)>>> endings = {
        {"escape", [](Central& c) { handle_shortcuts(c.app, KeyInput{{Key::Escape}, false}); }},
        {"enter", [](Central& c) { handle_shortcuts(c.app, KeyInput{{Key::Enter}, false}); }},
        {"right-click", [](Central& c) {
             PointerInput in;
             in.hovered = true;
             in.pointer = in.interact = {900, 500};
             in.secondary_click = true;
             c.frame(0, in);
         }},
        {"tab", [](Central& c) { set_workflow_tab(c.app, k_tab_validation); }},
    };
    for (const auto& [name, end] : endings) {
        SCOPED_TRACE(name);
        Central c;
        c.app.pane_count = 1;
        c.frame();
        ASSERT_FALSE(c.app.project.slab_types.empty());
        const std::size_t joints = c.app.project.joints.size(), areas = c.app.project.areas.size();
        c.app.tool = k_tool_polygon_area;
        c.app.draw_slab_type = 99;  // past the list: the last slab type
        // the first point lies on joint 2 (within 1e-4 m), the other two are new
        c.app.polygon_points = {{0.00005, 0.0, 4.0}, {6.0, 0.0, 4.0 + 2e-4}, {3.0, 3.0, 4.0}};
        end(c);
        EXPECT_TRUE(c.app.polygon_points.empty());
        ASSERT_EQ(c.app.project.areas.size(), areas + 1);
        const PArea& a = c.app.project.areas.back();
        EXPECT_EQ(a.joints.size(), 3u);
        EXPECT_EQ(a.joints[0], 2u);
        EXPECT_EQ(c.app.project.joints.size(), joints + 2);
        EXPECT_EQ(a.slab, c.app.project.slab_types.size() - 1);
        EXPECT_EQ(a.kind, c.app.project.slab_types[a.slab].kind);
        EXPECT_TRUE(a.diaphragm);
        EXPECT_FALSE(a.shell);
        undo(c.app);  // one undo step takes the area and its new joints away
        EXPECT_EQ(c.app.project.areas.size(), areas);
        EXPECT_EQ(c.app.project.joints.size(), joints);
    }
}

TEST(Viewport, PolygonWithoutSlabTypeOrWithTwoPointsMakesNothing) {
    Central c;
    c.app.tool = k_tool_polygon_area;
    c.app.polygon_points = {{0, 0, 4}, {6, 0, 4}};
    const std::size_t areas = c.app.project.areas.size(), undo_depth = c.app.undo_stack.size();
    commit_polygon_area(c.app);
    EXPECT_EQ(c.app.project.areas.size(), areas);
    EXPECT_EQ(c.app.undo_stack.size(), undo_depth);

    c.app.project.slab_types.clear();
    c.app.polygon_points = {{0, 0, 4}, {6, 0, 4}, {3, 3, 4}};
    commit_polygon_area(c.app);
    EXPECT_EQ(c.app.project.areas.size(), areas);
    EXPECT_EQ(c.app.undo_stack.size(), undo_depth);
    EXPECT_TRUE(c.app.polygon_points.empty());
    ASSERT_FALSE(c.app.notifications.empty());
    EXPECT_NE(c.app.notifications.back().text.find("tipe pelat"), std::string::npos);
}
