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
void drag(PlanPane& t, paint::Pt a, paint::Pt b, Tool tool, bool ctrl = false) {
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
    drag(t, PlanPane::at(-0.5, 1), PlanPane::at(2.5, -1), Tool::Select);
    EXPECT_EQ(t.sel.frames, (std::set<std::size_t>{1}));
    EXPECT_EQ(t.sel.joints, (std::set<std::size_t>{1, 2}));
    EXPECT_FALSE(t.drag_start);
    EXPECT_EQ(t.view.yaw, before.yaw);
    // crossing box over the left member's middle, added with Ctrl
    drag(t, PlanPane::at(-0.5, 1), PlanPane::at(-1.5, -1), Tool::Select, true);
    EXPECT_EQ(t.sel.frames, (std::set<std::size_t>{0, 1}));
    // a drag of 4 points selects nothing and keeps the selection
    const paint::Pt far = PlanPane::at(-3, 3);
    drag(t, far, {far.x + 4, far.y}, Tool::Select);
    EXPECT_EQ(t.sel.frames.size(), 2u);
    drag(t, far, {far.x + 4.5f, far.y}, Tool::Select);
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
    EXPECT_EQ(rects[1].stroke->color, (paint::Rgba{80, 200, 120, 255}));  // to the left: crossing
}

TEST(Tools, ThreeDDragOrbitsUnlessShiftOrBoxTool) {
    PlanPane t = two_members();
    t.view.kind = ViewKind::ThreeD;
    t.view.ortho = false;
    t.paint();
    EXPECT_FALSE(box_mode(Tool::Select, true, false));
    EXPECT_TRUE(box_mode(Tool::Select, true, true));
    EXPECT_TRUE(box_mode(Tool::BoxSelect, true, false));
    EXPECT_TRUE(box_mode(Tool::GridBeam, true, false));
    EXPECT_FALSE(box_mode(Tool::DrawFrame, false, false));  // drawing tools draw no box
    PointerInput move = hover_at({500, 300});
    move.dragged_primary = true;
    move.drag_delta = {10, -5};
    t.tools(move);
    EXPECT_NEAR(t.view.yaw, -0.9 - 0.08, 1e-12);
    EXPECT_NEAR(t.view.pitch, 0.55 - 0.04, 1e-12);
    t.tools(move, Tool::BoxSelect);  // box tool: no orbit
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
    const ToolOutcome drawing = t.tools(right, Tool::DrawFrame);  // a drawing tool: the drawing ends, no menu
    EXPECT_TRUE(drawing.end_drawing);
    EXPECT_FALSE(drawing.open_context_menu);
    // a drawing tool's click selects nothing
    t.tools(click, Tool::DrawFrame);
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

// ================================================================ snapping and drawing edits

#include "fixtures/grid_fixture.hpp"
#include "project/edits.hpp"

namespace {

using fixture::grid_joint;

// A plan of the 2 × 2-bay grid at 100 points per metre, centred on the origin: world (x, y)
// is at screen (400 + 100 x, 300 − 100 y).
PlanPane grid_plan(std::size_t level) {
    PlanPane t;
    t.p = fixture::two_by_two_bays();
    t.view.distance = 600.0 / 0.8455864374763236 / 100.0;
    t.view.plane = level;
    t.paint();
    return t;
}
paint::Pt at100(double x, double y) { return {float(400.0 + 100.0 * x), float(300.0 - 100.0 * y)}; }

SnapTarget snap_of(const PlanPane& t, paint::Pt q) {
    return snap_point(pick_inputs(t.scene), t.p, t.sets, t.scene.camera, t.scene.kind, q);
}

Vec3 pos(const Project& p, std::size_t j) { return p.joints[j].pos; }

bool joins(const Project& p, const Vec3& a, const Vec3& b) {
    for (const PFrame& f : p.frames) {
        const Vec3 i = pos(p, f.i), j = pos(p, f.j);
        if ((norm(i - a) < 1e-9 && norm(j - b) < 1e-9) || (norm(i - b) < 1e-9 && norm(j - a) < 1e-9)) return true;
    }
    return false;
}

}  // namespace

TEST(DrawSnap, GridLinesWithinTenPointsElseTheNearestFiveCentimetres) {
    // 100 points per metre: 10 points are 0.10 m. The point (x, 2.03) lies 2 m off every Y line,
    // so y rounds to 2.05 (40.6 steps → 41); x 0.09 m off the line at 6 takes it, 0.11 m off
    // rounds to 6.10 (122.2 steps → 122).
    PlanPane t = grid_plan(0);
    struct Row {
        double x;
        double want_x;
    };
    for (const Row r : {Row{6.09, 6.0}, Row{5.91, 6.0}, Row{6.11, 6.10}, Row{5.89, 5.90}}) {
        SCOPED_TRACE(r.x);
        const SnapTarget s = snap_of(t, at100(r.x, 2.03));
        ASSERT_EQ(s.status, 0);
        EXPECT_NEAR(s.position.x, r.want_x, 1e-9);
        EXPECT_NEAR(s.position.y, 2.05, 1e-9);
        EXPECT_NEAR(s.position.z, 0.0, 1e-9);
        EXPECT_FALSE(s.on_frame);
    }
    // a joint where the point snaps, 9.2 points away (out of its pick radius): status 1
    const std::size_t free = fixture::joint(t.p, 6.0, 2.05, 0.0);
    t.paint();
    const SnapTarget j = snap_of(t, at100(6.09, 2.03));
    EXPECT_EQ(j.status, 1);
    EXPECT_EQ(j.joint, free);
}

TEST(DrawSnap, MemberMidpointWithinSixPercent) {
    // The first-storey beam from (0, 0) to (6, 0) at 3.5 m: 5 % from the middle snaps to the
    // midpoint (3, 0), 7 % stays where it is (0.57 × 6 = 3.42).
    PlanPane t = grid_plan(1);
    const SnapTarget mid = snap_of(t, at100(0.55 * 6.0, 0.0));
    ASSERT_EQ(mid.status, 0);
    ASSERT_TRUE(mid.on_frame);
    EXPECT_DOUBLE_EQ(mid.parameter, 0.5);
    EXPECT_NEAR(norm(mid.position - Vec3{3.0, 0.0, 3.5}), 0.0, 1e-12);
    const SnapTarget off = snap_of(t, at100(0.57 * 6.0, 0.0));
    ASSERT_TRUE(off.on_frame);
    EXPECT_NEAR(off.parameter, 0.57, 2e-3);
    EXPECT_NEAR(off.position.x, 3.42, 0.01);
}

TEST(DrawSnap, PreviewMarkerAndRubberBand) {
    PlanPane t = grid_plan(0);
    t.out.prims.clear();
    ToolContext cx{t.p, t.sets, Tool::DrawFrame};
    cx.chain_last = Vec3{0, 0, 0};
    PointerInput in;
    in.hovered = true;
    in.pointer = in.interact = at100(2.0, 2.0);
    handle_view_tools(ToolState{t.view, t.sel, t.hover, t.pointer_position, t.drag_start}, cx, in, t.scene, t.out);
    const auto rects = t.prims_of<paint::Rect>();
    ASSERT_EQ(rects.size(), 1u);  // the 9 × 9 marker around the free point (2, 2)
    EXPECT_FLOAT_EQ(rects[0].max.x - rects[0].min.x, 9.0f);
    EXPECT_FLOAT_EQ(rects[0].min.x, 600.0f - 4.5f);
    const auto lines = t.prims_of<paint::Line>();
    ASSERT_FALSE(lines.empty());  // the band from (0, 0) to the pointer
    EXPECT_FLOAT_EQ(lines.back().a.x, 400.0f);
    EXPECT_FLOAT_EQ(lines.back().b.x, 600.0f);
}

TEST(DrawEdits, AddJointSplitsAMemberAndSkipsAJoint) {
    Project p = fixture::two_by_two_bays();
    const std::size_t n_frames = p.frames.size(), n_joints = p.joints.size();
    SnapTarget on_joint;
    on_joint.status = 1;
    EXPECT_FALSE(add_joint_at(p, on_joint));
    SnapTarget on_beam;
    on_beam.status = 0;
    on_beam.on_frame = true;
    on_beam.frame = 9;  // the first beam: top joints (0,0)–(0,5)
    on_beam.parameter = 0.5;
    EXPECT_TRUE(add_joint_at(p, on_beam));
    EXPECT_EQ(p.frames.size(), n_frames + 1);
    ASSERT_EQ(p.joints.size(), n_joints + 1);
    EXPECT_NEAR(norm(p.joints.back().pos - Vec3{0, 2.5, 3.5}), 0.0, 1e-12);
}

TEST(DrawEdits, DrawnBracingSectionMakesATrussAndAutoJointSplits) {
    Project p = fixture::two_by_two_bays();
    // a brace from base (0,0) to top (6,0) in the XZ frame
    ASSERT_TRUE(chain_frame(p, grid_joint(0, 0, false), grid_joint(1, 0, true), 2, false));
    EXPECT_TRUE(p.frames.back().truss);
    EXPECT_FALSE(chain_frame(p, grid_joint(0, 0, false), grid_joint(1, 0, true), 2, false));  // already joined
    // auto-joint on the midpoint of a beam: the beam is split and the new member meets the split joint
    SnapTarget mid;
    mid.status = 0;
    mid.on_frame = true;
    mid.frame = 10;  // top (0,0)–(6,0)
    mid.parameter = 0.5;
    mid.position = {3.0, 0.0, 3.5};
    Project off = p;
    const std::size_t j = chain_joint(p, mid, true);
    EXPECT_NEAR(norm(pos(p, j) - Vec3{3, 0, 3.5}), 0.0, 1e-12);
    EXPECT_TRUE(joins(p, {0, 0, 3.5}, {3, 0, 3.5}));
    const std::size_t k = chain_joint(off, mid, false);  // off: the beam stays whole
    EXPECT_TRUE(joins(off, {0, 0, 3.5}, {6, 0, 3.5}));
    EXPECT_EQ(k, off.joints.size() - 1);
}

TEST(DrawEdits, PolygonAreaTakesTheSlabKindAndIsADiaphragm) {
    Project p = fixture::two_by_two_bays();
    p.slab_types[0].kind = AreaKind::Deck;
    const std::vector<Vec3> pts{{0, 0, 3.5}, {6, 0, 3.5}, {3, 4, 3.5}};
    const std::size_t joints = p.joints.size();
    const auto a = add_polygon_area(p, pts, 5);  // index clamped to the one slab type
    ASSERT_TRUE(a);
    EXPECT_EQ(p.areas[*a].kind, AreaKind::Deck);
    EXPECT_TRUE(p.areas[*a].diaphragm);
    EXPECT_EQ(p.areas[*a].slab, 0u);
    EXPECT_EQ(p.joints.size(), joints + 1);  // two corners reuse joints 9 and 12
    EXPECT_EQ(p.areas[*a].joints[0], grid_joint(0, 0, true));
    EXPECT_FALSE(add_polygon_area(p, std::vector<Vec3>(pts.begin(), pts.begin() + 2), 0));
    p.slab_types.clear();
    EXPECT_FALSE(add_polygon_area(p, pts, 0));
}

TEST(DrawEdits, RectangularAreaSplitsBeamsUnderItsCornersAndTakesThePaneKind) {
    Project p = fixture::two_by_two_bays();
    const std::size_t frames = p.frames.size();
    // (3, 0) and (3, 5) lie on the middle of the beams along y = 0 and y = 5
    const auto a = add_rect_area(p, {3, 0, 3.5}, {6, 5, 3.5}, ViewKind::PlanXY, 0, AreaKind::Deck);
    ASSERT_TRUE(a);
    EXPECT_EQ(p.frames.size(), frames + 2);
    EXPECT_TRUE(joins(p, {0, 0, 3.5}, {3, 0, 3.5}));
    EXPECT_TRUE(joins(p, {3, 5, 3.5}, {6, 5, 3.5}));
    EXPECT_EQ(p.areas[*a].kind, AreaKind::Deck);
    EXPECT_TRUE(p.areas[*a].diaphragm);
    EXPECT_NEAR(norm(pos(p, p.areas[*a].joints[2]) - Vec3{6, 5, 3.5}), 0.0, 1e-12);
    // on empty ground in a 3D pane: a Panel at z = 0, no diaphragm
    const auto g = add_rect_area(p, {20, 0, 0}, {24, 3, 0}, ViewKind::ThreeD, 0, AreaKind::Slab);
    ASSERT_TRUE(g);
    EXPECT_EQ(p.areas[*g].kind, AreaKind::Panel);
    EXPECT_FALSE(p.areas[*g].diaphragm);
    // an XZ rectangle keeps y of the first corner
    const auto c = rect_corners({0, 1, 0}, {4, 9, 3}, ViewKind::ElevXZ);
    EXPECT_NEAR(norm(c[2] - Vec3{4, 1, 3}), 0.0, 1e-12);
    EXPECT_TRUE(rect_degenerate({1, 1, 0}, {1.0005, 1.0005, 0}, ViewKind::PlanXY));
    EXPECT_FALSE(add_rect_area(p, {1, 1, 0}, {1.0005, 1.0005, 0}, ViewKind::PlanXY, 0, AreaKind::Slab));
}

TEST(GridEdits, ColumnSpanByPlaneLevel) {
    struct Row {
        std::vector<double> levels;
        double g, b, t;
    };
    const Row rows[] = {
        {{0.0, 3.5, 7.0}, 3.5, 0.0, 3.5},                                    // the storey below the active level
        {{0.0, 3.5, 7.0}, 7.0, 3.5, 7.0}, {{0.0, 3.5, 7.0}, 0.0, 0.0, 3.5},  // at the lowest level: the first storey
        {{0.0, 3.5, 7.0}, 2.0, 0.0, 3.5},                                    // no level: the first storey
        {{0.0}, 0.0, 0.0, 4.0},                                              // one level: 4 m up
        {{5.0}, 2.0, 2.0, 6.0},           {{}, 1.5, 1.5, 5.5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.g);
        const auto [b, t] = column_span(r.levels, r.g);
        EXPECT_DOUBLE_EQ(b, r.b);
        EXPECT_DOUBLE_EQ(t, r.t);
    }
}

TEST(GridEdits, QuickColumnBetweenLevelsWithItsBaseSupport) {
    Project p = fixture::two_by_two_bays();
    p.level_defs = {7.0};
    const std::size_t frames = p.frames.size();
    // at 3.5: from 0 to 3.5 at a new point, pinned base, β = 90
    ASSERT_TRUE(add_column_at(p, 3.0, 2.5, 3.5, ColumnOptions{5, 90.0, 1}));
    const PFrame& c = p.frames.back();
    EXPECT_NEAR(norm(pos(p, c.i) - Vec3{3, 2.5, 0}), 0.0, 1e-12);
    EXPECT_NEAR(norm(pos(p, c.j) - Vec3{3, 2.5, 3.5}), 0.0, 1e-12);
    EXPECT_EQ(c.section, 2u);  // clamped
    EXPECT_DOUBLE_EQ(c.beta, 90.0);
    EXPECT_EQ(p.joints[c.i].restraint, (std::array<bool, 6>{true, true, true, false, false, false}));
    // at 7.0 on a top joint: from 3.5 to 7.0, the bottom joint keeps its (free) restraints
    ASSERT_TRUE(add_column_at(p, 0.0, 0.0, 7.0, ColumnOptions{0, 0.0, 0}));
    EXPECT_EQ(p.frames.back().i, grid_joint(0, 0, true));
    EXPECT_EQ(p.joints[grid_joint(0, 0, true)].restraint, (std::array<bool, 6>{}));
    // an existing column is not doubled, but its base support is set again
    EXPECT_FALSE(add_column_at(p, 0.0, 0.0, 3.5, ColumnOptions{0, 0.0, 1}));
    EXPECT_EQ(p.frames.size(), frames + 2);
    EXPECT_EQ(p.joints[0].restraint, (std::array<bool, 6>{true, true, true, false, false, false}));
    // base 2 leaves the restraints alone
    add_column_at(p, 0.0, 0.0, 3.5, ColumnOptions{0, 0.0, 2});
    EXPECT_EQ(p.joints[0].restraint, (std::array<bool, 6>{true, true, true, false, false, false}));
}

TEST(GridEdits, GridSpanDistanceRule) {
    // a quarter of the span, at least a quarter of a metre
    struct Row {
        double len, d;
        bool reachable;
    };
    for (const Row r :
         {Row{4.0, 1.1, false}, Row{4.0, 0.9, true}, Row{4.0, 1.0, true}, Row{0.5, 0.3, false}, Row{0.5, 0.2, true}}) {
        SCOPED_TRACE(r.d);
        EXPECT_EQ(span_reachable(GridSpan{{0, 0, 0}, {r.len, 0, 0}, r.d}), r.reachable);
    }
    Project p = fixture::two_by_two_bays();
    // (3, 1) at 3.5: 3 m from the X-line spans, 1 m from the span (0,0)–(6,0)
    const auto s = nearest_grid_span(p, {3.0, 1.0, 3.5}, 3.5);
    ASSERT_TRUE(s);
    EXPECT_NEAR(norm(s->a - Vec3{0, 0, 3.5}), 0.0, 1e-12);
    EXPECT_NEAR(norm(s->b - Vec3{6, 0, 3.5}), 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(s->distance, 1.0);
    EXPECT_TRUE(span_occupied(p, *s));
    EXPECT_FALSE(add_span_beam(p, *s, 1));
    // at the base no beam runs yet
    const auto b = nearest_grid_span(p, {3.0, 1.0, 0.0}, 0.0);
    ASSERT_TRUE(b);
    EXPECT_FALSE(span_occupied(p, *b));
    EXPECT_TRUE(add_span_beam(p, *b, 1));
    EXPECT_EQ(p.frames.back().i, grid_joint(0, 0, false));
    EXPECT_EQ(p.frames.back().j, grid_joint(1, 0, false));
    EXPECT_FALSE(nearest_grid_span(Project{}, {0, 0, 0}, 0.0));
}

TEST(GridEdits, PanelSearchInPlanAndElevation) {
    const Project p = fixture::two_by_two_bays();
    const Panel a = find_panel(p, ViewKind::PlanXY, 3.5, {3.0, 2.5, 3.5});
    ASSERT_EQ(a.status, Panel::Status::Ok);
    EXPECT_EQ(a.corners, (std::array<std::size_t, 4>{grid_joint(0, 0, true), grid_joint(1, 0, true),
                                                     grid_joint(1, 1, true), grid_joint(0, 1, true)}));
    // on the grid line x = 6: the lower cell
    const Panel on = find_panel(p, ViewKind::PlanXY, 3.5, {6.0, 2.5, 3.5});
    EXPECT_DOUBLE_EQ(on.a1, 0.0);
    EXPECT_DOUBLE_EQ(on.a2, 6.0);
    EXPECT_EQ(find_panel(p, ViewKind::PlanXY, 3.5, {13.0, 2.5, 3.5}).status, Panel::Status::NoCell);
    EXPECT_EQ(find_panel(p, ViewKind::PlanXY, 7.0, {3.0, 2.5, 7.0}).status, Panel::Status::NotClosed);
    // XZ at y = 0: x cell (0, 6), storey (0, 3.5)
    const Panel e = find_panel(p, ViewKind::ElevXZ, 0.0, {3.0, 0.0, 2.0});
    ASSERT_EQ(e.status, Panel::Status::Ok);
    EXPECT_EQ(e.corners, (std::array<std::size_t, 4>{grid_joint(0, 0, false), grid_joint(1, 0, false),
                                                     grid_joint(1, 0, true), grid_joint(0, 0, true)}));
    // YZ at x = 12: y cell (5, 10)
    const Panel y = find_panel(p, ViewKind::ElevYZ, 12.0, {12.0, 7.0, 1.0});
    ASSERT_EQ(y.status, Panel::Status::Ok);
    EXPECT_EQ(y.corners[0], grid_joint(2, 1, false));
    EXPECT_EQ(y.corners[2], grid_joint(2, 2, true));
}

TEST(GridEdits, QuickAreaKindByPane) {
    Project p = fixture::two_by_two_bays();
    const Panel plan = find_panel(p, ViewKind::PlanXY, 3.5, {3.0, 2.5, 3.5});
    const Panel elev = find_panel(p, ViewKind::ElevXZ, 0.0, {3.0, 0.0, 2.0});
    struct Row {
        const Panel* cell;
        ViewKind kind;
        AreaKind chosen, want;
        bool diaphragm;
    };
    const Row rows[] = {
        {&plan, ViewKind::PlanXY, AreaKind::Slab, AreaKind::Slab, true},
        {&plan, ViewKind::PlanXY, AreaKind::Deck, AreaKind::Deck, true},
        {&plan, ViewKind::PlanXY, AreaKind::Roof, AreaKind::Roof, false},
        {&elev, ViewKind::ElevXZ, AreaKind::Slab, AreaKind::Panel, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.chosen));
        const auto a = add_panel_area(p, *r.cell, r.kind, 0, r.chosen);
        ASSERT_TRUE(a);
        EXPECT_EQ(p.areas[*a].kind, r.want);
        EXPECT_EQ(p.areas[*a].diaphragm, r.diaphragm);
        EXPECT_EQ(p.areas[*a].joints.size(), 4u);
    }
}

TEST(GridEdits, TwoSecondaryBeamsAtThirdsSplitTheEdgeBeams) {
    // The 6 m × 5 m panel, beams parallel to Y: at x = 6/3 = 2 and 2·6/3 = 4, pinned both ends;
    // each end lies inside an edge beam (y = 0 or y = 5), which is split there.
    Project p = fixture::two_by_two_bays();
    const std::size_t frames = p.frames.size();
    const Panel cell = find_panel(p, ViewKind::PlanXY, 3.5, {3.0, 2.5, 3.5});
    EXPECT_EQ(add_secondary_beams(p, cell, 3.5, 1, 2, 1), 2u);
    EXPECT_EQ(p.frames.size(), frames + 2 + 4);  // two beams, two splits on each edge
    for (const double x : {2.0, 4.0}) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(joins(p, {x, 0, 3.5}, {x, 5, 3.5}));
    }
    EXPECT_TRUE(p.frames.back().release_i && p.frames.back().release_j);
    EXPECT_TRUE(joins(p, {0, 0, 3.5}, {2, 0, 3.5}));
    EXPECT_TRUE(joins(p, {2, 0, 3.5}, {4, 0, 3.5}));
    EXPECT_TRUE(joins(p, {4, 5, 3.5}, {6, 5, 3.5}));
    // parallel to X, count 0 taken as 1: at y = 2.5 from x = 0 to 6, splitting the X-line beams
    Project q = fixture::two_by_two_bays();
    EXPECT_EQ(add_secondary_beams(q, cell, 3.5, 0, 0, 1), 1u);
    EXPECT_TRUE(joins(q, {0, 2.5, 3.5}, {6, 2.5, 3.5}));
}

TEST(GridEdits, XBracingSkipsAnExistingDiagonal) {
    Project p = fixture::two_by_two_bays();
    const Panel cell = find_panel(p, ViewKind::ElevXZ, 0.0, {3.0, 0.0, 2.0});
    add_frame_once(p, cell.corners[0], cell.corners[2], 2, true);
    const std::size_t frames = p.frames.size();
    EXPECT_EQ(add_x_bracing(p, cell, 7), 1u);
    ASSERT_EQ(p.frames.size(), frames + 1);
    EXPECT_EQ(p.frames.back().i, cell.corners[1]);
    EXPECT_EQ(p.frames.back().j, cell.corners[3]);
    EXPECT_TRUE(p.frames.back().truss);
    EXPECT_EQ(p.frames.back().section, 2u);
    EXPECT_EQ(add_x_bracing(p, cell, 2), 0u);
}

TEST(GridEdits, GridPointsInsideABox) {
    PlanPane t = grid_plan(0);
    // the box around (0..6, 0..5) in screen points: four intersections, bounds inclusive
    const ScreenRect box{400.0f, 300.0f - 500.0f, 1000.0f, 300.0f};
    const auto pts = grid_points_in_box(t.p, t.scene.camera, box, 0.0);
    EXPECT_EQ(pts.size(), 4u);
}
