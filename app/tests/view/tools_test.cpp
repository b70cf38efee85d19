// The pane's pointer handling driven by plain input records: hover, drags into boxes or
// orbits, the 4-point travel rule, double-click fit, clicks and right-clicks.
#include "view/tools.hpp"

#include "view_fixture.hpp"

#include <gtest/gtest.h>

using namespace tavik;
using test::PlanPane;

namespace {

PlanPane two_members() {
    PlanPane t;
    const auto a = fixture::joint(t.p, -2, 0, 0), b = fixture::joint(t.p, 0, 0, 0), c = fixture::joint(t.p, 2, 0, 0);
    fixture::frame(t.p, a, b);
    fixture::frame(t.p, b, c);
    t.paint();
    return t;
}

PointerInput hover_at(paint::Pt p) {
    PointerInput in;
    in.hovered = true;
    in.pointer = p;
    in.interact = p;
    return in;
}

// A primary drag from `a` to `b` over three frames: start, move, release.
void drag(PlanPane& t, paint::Pt a, paint::Pt b, std::uint8_t tool, bool ctrl = false) {
    PointerInput start = hover_at(a);
    start.drag_started = start.dragged_primary = true;
    start.ctrl = ctrl;
    t.tools(start, tool);
    PointerInput move = hover_at(b);
    move.dragged_primary = true;
    move.drag_delta = {b.x - a.x, b.y - a.y};
    move.ctrl = ctrl;
    t.tools(move, tool);
    PointerInput stop = hover_at(b);
    stop.drag_stopped = true;
    stop.ctrl = ctrl;
    t.tools(stop, tool);
}

}  // namespace

TEST(Tools, HoverAndPointerPosition) {
    PlanPane t = two_members();
    t.tools(hover_at(PlanPane::at(1, 0.02)));
    EXPECT_EQ(t.hover.kind, PickKind::Frame);
    EXPECT_EQ(t.hover.index, 1u);
    ASSERT_TRUE(t.pointer_position);
    EXPECT_NEAR(t.pointer_position->x, 1.0, 1e-4);
    EXPECT_NEAR(t.pointer_position->y, 0.02, 1e-4);
    PointerInput away;  // not over the pane: no hover, the last point kept
    t.tools(away);
    EXPECT_EQ(t.hover.kind, PickKind::None);
    EXPECT_TRUE(t.pointer_position);
}

TEST(Tools, PlanDragsBoxesAndKeepsTheCamera) {
    PlanPane t = two_members();
    const View before = t.view;
    // window box around the right member only
    drag(t, PlanPane::at(-0.5, 1), PlanPane::at(2.5, -1), k_view_tool_select);
    EXPECT_EQ(t.sel.frames, (std::set<std::size_t>{1}));
    EXPECT_EQ(t.sel.joints, (std::set<std::size_t>{1, 2}));
    EXPECT_FALSE(t.drag_start);
    EXPECT_EQ(t.view.yaw, before.yaw);
    // crossing box over the left member's middle, added with Ctrl
    drag(t, PlanPane::at(-0.5, 1), PlanPane::at(-1.5, -1), k_view_tool_select, true);
    EXPECT_EQ(t.sel.frames, (std::set<std::size_t>{0, 1}));
    // a drag of 4 points selects nothing and keeps the selection
    const paint::Pt far = PlanPane::at(-3, 3);
    drag(t, far, {far.x + 4, far.y}, k_view_tool_select);
    EXPECT_EQ(t.sel.frames.size(), 2u);
    drag(t, far, {far.x + 4.5f, far.y}, k_view_tool_select);
    EXPECT_TRUE(t.sel.frames.empty());
}

TEST(Tools, BoxIsDrawnWhileDragging) {
    PlanPane t = two_members();
    PointerInput start = hover_at({100, 100});
    start.drag_started = start.dragged_primary = true;
    t.tools(start);
    t.out.prims.clear();
    PointerInput move = hover_at({60, 140});
    move.dragged_primary = true;
    t.tools(move);
    const auto rects = t.prims_of<paint::Rect>();
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].min, (paint::Pt{60, 100}));
    EXPECT_EQ(rects[0].max, (paint::Pt{100, 140}));
    EXPECT_EQ(rects[1].stroke->color, paint::Rgba(80, 200, 120, 255));  // to the left: crossing
}

TEST(Tools, ThreeDDragOrbitsUnlessShiftOrBoxTool) {
    PlanPane t = two_members();
    t.view.kind = ViewKind::ThreeD;
    t.view.ortho = false;
    t.paint();
    EXPECT_FALSE(box_mode(k_view_tool_select, true, false));
    EXPECT_TRUE(box_mode(k_view_tool_select, true, true));
    EXPECT_TRUE(box_mode(k_view_tool_box, true, false));
    EXPECT_TRUE(box_mode(k_view_tool_grid_beam, true, false));
    EXPECT_FALSE(box_mode(3, false, false));  // drawing tools draw no box
    PointerInput move = hover_at({500, 300});
    move.dragged_primary = true;
    move.drag_delta = {10, -5};
    t.tools(move);
    EXPECT_NEAR(t.view.yaw, -0.9 - 0.08, 1e-12);
    EXPECT_NEAR(t.view.pitch, 0.55 - 0.04, 1e-12);
    t.tools(move, k_view_tool_box);  // box tool: no orbit
    EXPECT_NEAR(t.view.yaw, -0.98, 1e-12);
}

TEST(Tools, DoubleClickFitsOnlyOverEmptySpace) {
    PlanPane t = two_members();
    PointerInput dbl = hover_at(PlanPane::at(0.5, 0.01));  // over a member
    dbl.double_click = true;
    t.tools(dbl);
    EXPECT_FALSE(t.view.fit_pending);
    dbl = hover_at(PlanPane::at(0.5, 3));
    dbl.double_click = true;
    t.tools(dbl);
    EXPECT_TRUE(t.view.fit_pending);
}

TEST(Tools, ClicksAndRightClicks) {
    PlanPane t = two_members();
    PointerInput click = hover_at(PlanPane::at(1, 0.01));
    click.primary_click = true;
    t.tools(click);
    EXPECT_EQ(t.sel.frames, (std::set<std::size_t>{1}));
    click.ctrl = true;
    t.tools(click);
    EXPECT_TRUE(t.sel.frames.empty());
    PointerInput right = hover_at(PlanPane::at(-1, 0.01));
    right.secondary_click = true;
    EXPECT_TRUE(t.tools(right).open_context_menu);
    EXPECT_EQ(t.sel.frames, (std::set<std::size_t>{0}));
    const ToolOutcome drawing = t.tools(right, 3);  // a drawing tool: the drawing ends, no menu
    EXPECT_TRUE(drawing.end_drawing);
    EXPECT_FALSE(drawing.open_context_menu);
    // a drawing tool's click selects nothing
    t.tools(click, 3);
    EXPECT_EQ(t.sel.frames, (std::set<std::size_t>{0}));
}

TEST(Tools, WheelAndPanOverThePane) {
    PlanPane t = two_members();
    PointerInput wheel = hover_at({400, 300});
    wheel.scroll = k_points_per_wheel_notch;
    t.tools(wheel);
    EXPECT_NEAR(t.view.distance, 10.0 * std::exp(-0.0018 * 50), 1e-12);
    wheel.hovered = false;  // over another window: no zoom
    const double d = t.view.distance;
    t.tools(wheel);
    EXPECT_EQ(t.view.distance, d);
    PointerInput pan = hover_at({400, 300});
    pan.dragged_middle = true;
    pan.drag_delta = {PlanPane::scale(), 0};
    t.tools(pan);
    EXPECT_NEAR(t.view.target.x, -1.0, 1e-5);
}

TEST(Tools, ThreeDPointerPointLiesOnTheModelBase) {
    // a model standing on z = -1.5: the read-out point is on the same plane the drawing snap uses
    PlanPane t;
    fixture::frame(t.p, fixture::joint(t.p, 0, 0, -1.5), fixture::joint(t.p, 4, 0, 2.0));
    t.view.kind = ViewKind::ThreeD;
    t.view.ortho = false;
    t.view.fit_pending = true;
    t.paint();
    t.tools(hover_at({400, 320}));
    ASSERT_TRUE(t.pointer_position);
    EXPECT_NEAR(t.pointer_position->z, -1.5, 1e-9);
    const WorkingPlane w = working_plane(t.scene.kind, t.scene.plane, t.scene.bounds);
    EXPECT_EQ(w.point.z, -1.5);
}
