// The central area driven headless through plain input records: four panes over a two-storey
// frame, a window box and a crossing box in the XZ elevation, the active pane and its outline.
#include "app/viewport.hpp"

#include "app/frame_update.hpp"
#include "app/workflow.hpp"
#include "project/undo.hpp"
#include "view/central.hpp"

#include "fixtures/app_fixture.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <variant>

using namespace tavik;

namespace {

// Both harnesses below lay their panes out in this one rectangle, so a fixed pointer position such
// as (900, 500) in the right-click ending falls inside a lone pane.
constexpr ScreenRect k_region{300, 152, 1500, 878};

// Drives central_frame without a window: the state of the app, the primitives drawn and the
// returned CentralFrame all persist between calls. Run frame() at least once before joint() or
// drag(), because screen positions come from the scratch scenes that a frame leaves behind.
struct Central {
    App app = fixture::app_with(fixture::two_storey());
    paint::Painter out;
    CentralFrame last;

    Central() { app.ws.pane_count = 4; }

    // One frame with `in` on pane `pane` and nothing on the others.
    void frame(std::size_t pane = 0, PointerInput in = {}) {
        // A fresh input per frame keeps the other panes at their default input, and no click or
        // drag flag leaks from one frame into the next.
        CentralInput ci;
        ci.region = k_region;
        ci.panes[pane] = in;
        // Cleared first so that `out` holds this frame alone: the tests take the last primitive as
        // the outline and expect an empty list on the Report tab.
        out.prims.clear();
        last = central_frame(app, ci, out);
    }
    // The position is that of the last frame drawn, and the joint must have one, since the result
    // is dereferenced unchecked. Returned by value, so a test can keep it across later frames.
    paint::Pt joint(std::size_t pane, std::size_t j) const { return *app.ws.viewport_scratch.scenes[pane].joints[j]; }

    // A drag takes three frames: the press at `a` with drag_started, the move to `b` with the full
    // delta, then the release at `b` with drag_stopped. The two ends fix the box type: left to
    // right is a window box, right to left a crossing box.
    void drag(std::size_t pane, paint::Pt a, paint::Pt b, bool ctrl = false) {
        PointerInput in;
        in.hovered = true;
        in.pointer = in.interact = a;
        in.drag_started = in.dragged_primary = true;
        in.ctrl = ctrl;
        frame(pane, in);
        // drag_started must hold for one frame alone; left set, the move would count as a new
        // press at `b` and the box would lose its first corner.
        in.drag_started = false;
        in.pointer = in.interact = b;
        in.drag_delta = {b.x - a.x, b.y - a.y};
        frame(pane, in);
        // The button is up in the release frame, but the pointer stays at `b`, where the box ends.
        in.dragged_primary = false;
        in.drag_stopped = true;
        frame(pane, in);
    }
};

}  // namespace

TEST(Viewport, WindowAndCrossingBoxesInAnElevationPane) {
    Central c;
    c.frame();  // every pane fits and draws
    // The first frame has to consume the pending fit; a later refit would move the joints away
    // from the positions read below.
    for (const View& v : c.app.ws.views) EXPECT_FALSE(v.fit_pending);
    ASSERT_EQ(c.app.ws.views[2].kind, ViewKind::ElevXZ);
    // Taken before the first drag and reused for both, which holds as long as a box selection
    // leaves the camera of the pane alone.
    const paint::Pt j2 = c.joint(2, 2), j3 = c.joint(2, 3), j0 = c.joint(2, 0);
    // window box around the first floor: joints 2 and 3 and the beam 4 between them
    c.drag(2, {j2.x - 10, j2.y - 10}, {j3.x + 10, j3.y + 10});
    // Dragging in pane 2 is what makes it active; the tests start with pane 0 active.
    EXPECT_EQ(c.app.ws.active_pane, 2u);
    EXPECT_EQ(c.app.ws.selection.joints, (std::set<std::size_t>{2, 3}));
    // A window box takes what lies wholly inside it. The columns that meet at joints 2 and 3 have
    // their other ends outside, so beam 4 is the one member left.
    EXPECT_EQ(c.app.ws.selection.frames, (std::set<std::size_t>{4}));
    // crossing box (right to left) over the middle of column 0 only
    const paint::Pt mid{(j0.x + j2.x) / 2, (j0.y + j2.y) / 2};
    // The box is 30 by 30 pixels around the midpoint, so it cuts column 0 and reaches neither of
    // its ends. A window box there would select nothing.
    c.drag(2, {mid.x + 15, mid.y - 15}, {mid.x - 15, mid.y + 15});
    // Without ctrl the new box replaces the selection, so joints 2 and 3 and beam 4 from the first
    // drag are gone.
    EXPECT_TRUE(c.app.ws.selection.joints.empty());
    EXPECT_EQ(c.app.ws.selection.frames, (std::set<std::size_t>{0}));
    // the active pane is outlined last, around the whole pane
    const auto& outline = std::get<paint::Rect>(c.out.prims.back());
    // The std::get above throws if anything other than a rectangle was drawn last, so this also
    // guards the drawing order: an outline drawn earlier could be covered by the panes.
    EXPECT_EQ(outline.stroke->color, k_active_outline);
    EXPECT_EQ(outline.min, (paint::Pt{c.last.layout.panes[2].pane.x0, c.last.layout.panes[2].pane.y0}));
    EXPECT_EQ(c.last.layout.outlined, std::optional<std::size_t>(2));
}

// Hovering and activating are separate: a pointer over pane 1 with no button or drag leaves pane 0
// active. With a single pane there is nothing to tell apart, so the layout reports no outlined
// pane and no rectangle carries the outline colour.
TEST(Viewport, HoverDoesNotMakeThePaneActiveAndOnePaneHasNoOutline) {
    Central c;
    c.frame();
    PointerInput hover;
    hover.hovered = true;
    hover.pointer = hover.interact = c.joint(1, 0);
    c.frame(1, hover);
    EXPECT_EQ(c.app.ws.active_pane, 0u);
    c.app.ws.pane_count = 1;
    c.frame();
    EXPECT_FALSE(c.last.layout.outlined);
    for (const auto& p : c.out.prims) {
        if (const auto* r = std::get_if<paint::Rect>(&p)) {
            // A rectangle may have no stroke at all, so the stroke is tested before its colour is
            // read.
            EXPECT_FALSE(r->stroke && r->stroke->color == k_active_outline);
        }
    }
}

// The app is fresh from the fixture and has no design results, so the Report tab shows its prompt
// to run F5 first. Pane count is still four, yet no pane draws a primitive.
TEST(Viewport, ReportTabShowsOnlyItsArea) {
    Central c;
    c.app.ws.workflow_tab = WorkflowTab::Report;
    c.frame();
    EXPECT_TRUE(c.last.layout.sheets);
    EXPECT_TRUE(c.out.prims.empty());
    ASSERT_TRUE(c.last.centred_label);
    EXPECT_EQ(*c.last.centred_label, "Jalankan Analisa & Desain dulu (F5): laporan memuat hasil desain.");
}

TEST(Viewport, BrokenRecordsAreSkippedEveryFrame) {
    Central c;
    // Joint 0 exists, but joint 999 and section 77 do not. The record becomes frame 6, the index
    // the checks below use.
    c.app.doc.project.frames.push_back(PFrame{0, 999, 77});
    PArea broken;
    broken.joints = {0, 1, 555};
    c.app.doc.project.areas.push_back(broken);
    // Each of these overlays looks up joints or sections per member, so switching them on leads
    // the broken records through those lookups too.
    c.app.ws.display.element_numbers = c.app.ws.display.section_labels = c.app.ws.display.local_axes = true;
    // The selection holds the broken frame and an index past the end of the list; drawing the
    // highlight has to cope with both.
    c.app.ws.selection.frames = {6, 1234};
    c.frame();
    // The mask keeps an entry for the broken frame, so indices still match the project's list; the
    // entry is just false.
    EXPECT_FALSE(c.app.ws.viewport_scratch.scenes[0].member_mask[6]);
    const paint::Pt j = c.joint(2, 2);
    // Right to left and 2000 pixels to each side of the joint: a crossing box that covers the
    // whole pane, so a member with a usable position would be caught.
    c.drag(2, {j.x + 2000, j.y + 2000}, {j.x - 2000, j.y - 2000});
    EXPECT_EQ(c.app.ws.selection.frames.count(6), 0u);
}

// The polygon tool's points become one area on every way a drawing ends: Escape, Enter, a
// right-click on the pane and a switch to a later workflow tab.
TEST(Viewport, PolygonPointsBecomeOneAreaWhicheverWayTheDrawingEnds) {
    // Each ending goes through a different entry point: the shortcut handler, a pointer event in a
    // central frame, or the tab switch. The same checks then run on all four, so a route that
    // drops the points or commits them twice shows up under its name.
    const std::vector<std::pair<const char*, std::function<void(Central&)>>> endings = {
        {"escape",
         [](Central& c) {
             handle_shortcuts(c.app, KeyInput{{Key::Escape}, false});
         }},
        {"enter",
         [](Central& c) {
             handle_shortcuts(c.app, KeyInput{{Key::Enter}, false});
         }},
        {"right-click",
         [](Central& c) {
             PointerInput in;
             in.hovered = true;
             in.pointer = in.interact = {900, 500};
             in.secondary_click = true;
             c.frame(0, in);
         }},
        {"tab", [](Central& c) { set_workflow_tab(c.app, WorkflowTab::Validation); }},
    };
    for (const auto& [name, end] : endings) {
        SCOPED_TRACE(name);
        // A new app per ending, so the counts and the undo history start from the same state each
        // time.
        Central c;
        c.app.ws.pane_count = 1;
        c.frame();
        ASSERT_FALSE(c.app.doc.project.slab_types.empty());
        const std::size_t joints = c.app.doc.project.joints.size(), areas = c.app.doc.project.areas.size();
        c.app.ws.tool = Tool::PolygonArea;
        c.app.ws.draw_slab_type = 99;  // past the list: the last slab type
        // the first point lies on joint 2 (within 1e-4 m), the other two are new
        c.app.ws.polygon_points = {{0.00005, 0.0, 4.0}, {6.0, 0.0, 4.0 + 2e-4}, {3.0, 3.0, 4.0}};
        end(c);
        EXPECT_TRUE(c.app.ws.polygon_points.empty());
        // Exactly one more: an ending that commits and then lets a second path commit again would
        // give two.
        ASSERT_EQ(c.app.doc.project.areas.size(), areas + 1);
        const PArea& a = c.app.doc.project.areas.back();
        EXPECT_EQ(a.joints.size(), 3u);
        EXPECT_EQ(a.joints[0], 2u);
        // Two joints, not three: (0.00005, 0, 4) snaps to joint 2, being 5e-5 m away. The second
        // point is 2e-4 m above the level, beyond the 1e-4 m tolerance, and gets its own joint, as
        // does (3, 3, 4).
        EXPECT_EQ(c.app.doc.project.joints.size(), joints + 2);
        // draw_slab_type was 99, so the stored index must be brought into range before it is
        // written to the area.
        EXPECT_EQ(a.slab, c.app.doc.project.slab_types.size() - 1);
        EXPECT_EQ(a.kind, c.app.doc.project.slab_types[a.slab].kind);
        EXPECT_TRUE(a.diaphragm);
        EXPECT_FALSE(a.shell);
        undo(c.app);  // one undo step takes the area and its new joints away
        EXPECT_EQ(c.app.doc.project.areas.size(), areas);
        EXPECT_EQ(c.app.doc.project.joints.size(), joints);
    }
}

// Both refusals must come before the checkpoint is taken: undo_depth is read once and checked
// after each, so an empty undo step from either would fail the test.
TEST(Viewport, PolygonWithoutSlabTypeOrWithTwoPointsMakesNothing) {
    Central c;
    c.app.ws.tool = Tool::PolygonArea;
    c.app.ws.polygon_points = {{0, 0, 4}, {6, 0, 4}};
    const std::size_t areas = c.app.doc.project.areas.size(), undo_depth = c.app.doc.history.undo_stack.size();
    commit_polygon_area(c.app.doc, c.app.results, c.app.ws, c.app.session);
    EXPECT_EQ(c.app.doc.project.areas.size(), areas);
    EXPECT_EQ(c.app.doc.history.undo_stack.size(), undo_depth);

    // Three points would make an area, but there is no slab type to give it. The points are
    // dropped and a message naming the missing slab type is posted.
    c.app.doc.project.slab_types.clear();
    c.app.ws.polygon_points = {{0, 0, 4}, {6, 0, 4}, {3, 3, 4}};
    commit_polygon_area(c.app.doc, c.app.results, c.app.ws, c.app.session);
    EXPECT_EQ(c.app.doc.project.areas.size(), areas);
    EXPECT_EQ(c.app.doc.history.undo_stack.size(), undo_depth);
    EXPECT_TRUE(c.app.ws.polygon_points.empty());
    ASSERT_FALSE(c.app.session.notifications.empty());
    EXPECT_NE(c.app.session.notifications.back().text.find("tipe pelat"), std::string::npos);
}

// ================================================================ drawing tools through the central area

#include "app/draw_tools.hpp"
#include "app/ribbons.hpp"
#include "fixtures/grid_fixture.hpp"

namespace {

using fixture::grid_joint;

// One pane over the 2 × 2-bay grid, of the given kind at plane index `plane`.
struct Drawing {
    App app = fixture::app_with(fixture::two_by_two_bays());
    paint::Painter out;

    // The view shows a single plane in parallel projection, except for ThreeD, which turns ortho
    // off. With show_all_planes off, a click is read on the plane at index `plane`, so tests give
    // world points that lie in it.
    explicit Drawing(ViewKind kind = ViewKind::PlanXY, std::size_t plane = 0) {
        app.ws.pane_count = 1;
        app.ws.views[0].kind = kind;
        app.ws.views[0].ortho = kind != ViewKind::ThreeD;
        app.ws.views[0].plane = plane;
        app.ws.views[0].show_all_planes = false;
        frame();
        frame();  // the camera of the fitted view
    }
    // The tool, and a frame so that the layout with its tool strips is in place.
    void use(Tool tool) {
        // The strip of a tool takes part in the layout, so the frame must follow the tool change
        // before a test projects a point to click on.
        app.ws.tool = tool;
        frame();
    }
    void frame(PointerInput in = {}) {
        CentralInput ci;
        ci.region = k_region;
        ci.panes[0] = in;
        out.prims.clear();
        central_frame(app, ci, out);
    }
    // Uses the camera of the last frame, so call frame() after changing the view. The point must
    // be projectable, because the optional is dereferenced unchecked.
    paint::Pt screen(const Vec3& v) const { return *project_point(app.ws.viewport_scratch.scenes[0].camera, v); }
    // One frame with primary_click set and no drag flags; the next frame() starts from a blank
    // input, so the click is not repeated.
    void click(paint::Pt q) {
        PointerInput in;
        in.hovered = true;
        in.pointer = in.interact = q;
        in.primary_click = true;
        frame(in);
    }
    void click(const Vec3& v) { click(screen(v)); }
    void right_click(const Vec3& v) {
        PointerInput in;
        in.hovered = true;
        in.pointer = in.interact = screen(v);
        in.secondary_click = true;
        frame(in);
    }
    // Counts the members between two points in either direction, to within 1e-9 m. It returns a
    // count and not a bool so that a span drawn twice gives 2 and fails a check for 1. Frames must
    // refer to existing joints.
    std::size_t joined(const Vec3& a, const Vec3& b) const {
        std::size_t n = 0;
        for (const PFrame& f : app.doc.project.frames) {
            const Vec3 i = app.doc.project.joints[f.i].pos, j = app.doc.project.joints[f.j].pos;
            if ((norm(i - a) < 1e-9 && norm(j - b) < 1e-9) || (norm(i - b) < 1e-9 && norm(j - a) < 1e-9)) ++n;
        }
        return n;
    }
};

}  // namespace

TEST(DrawTools, AFrameChainIsOneUndoStepAndARightClickEndsIt) {
    Drawing d;
    d.use(Tool::DrawFrame);
    const std::size_t frames = d.app.doc.project.frames.size();
    // The first click starts the chain and adds no member; the second and third each join their
    // point to the one before, which makes two members from three clicks.
    for (const Vec3& v : {Vec3{0, 0, 0}, Vec3{6, 0, 0}, Vec3{12, 0, 0}}) d.click(v);
    EXPECT_EQ(d.app.doc.project.frames.size(), frames + 2);
    EXPECT_EQ(d.joined({0, 0, 0}, {6, 0, 0}), 1u);
    EXPECT_EQ(d.joined({6, 0, 0}, {12, 0, 0}), 1u);
    // The checkpoint belongs to the chain, not to the member: two members, one step.
    EXPECT_EQ(d.app.doc.history.undo_stack.size(), 1u);
    // a right-click ends the chain; the next click starts a new one without a member to it
    d.right_click({12, 5, 0});
    // The right-click empties the chain but keeps the tool, so the user can go on with a new chain
    // at once.
    EXPECT_TRUE(d.app.ws.draw_chain.empty());
    EXPECT_EQ(d.app.ws.tool, Tool::DrawFrame);
    d.click({12, 5, 0});
    EXPECT_EQ(d.app.doc.project.frames.size(), frames + 2);
    // The first click of a chain already takes the checkpoint, so the depth is 2 although the
    // second chain has no member yet.
    EXPECT_EQ(d.app.doc.history.undo_stack.size(), 2u);
    // The first undo takes back the second chain, which added no member; the second removes both
    // members of the first.
    undo(d.app);
    undo(d.app);
    EXPECT_EQ(d.app.doc.project.frames.size(), frames);
}

TEST(DrawTools, GridBeamClickAddsOnceAndRefusesAnOccupiedSpanWithoutACheckpoint) {
    Drawing d;
    d.use(Tool::GridBeam);
    const std::size_t frames = d.app.doc.project.frames.size();
    d.click(Vec3{3.0, 0.5, 0.0});  // 0.5 m off the base span (0,0)–(6,0): within 1.5 m
    EXPECT_EQ(d.app.doc.project.frames.size(), frames + 1);
    EXPECT_EQ(d.joined({0, 0, 0}, {6, 0, 0}), 1u);
    EXPECT_EQ(d.app.doc.history.undo_stack.size(), 1u);
    // The same click again now finds the span taken. It must not add a second beam on top of the
    // first, and the undo depth stays at 1.
    d.click(Vec3{3.0, 0.5, 0.0});
    EXPECT_EQ(d.app.doc.project.frames.size(), frames + 1);
    EXPECT_EQ(d.app.doc.history.undo_stack.size(), 1u);
    EXPECT_EQ(fixture::notification_texts(d.app).back(), "Sudah ada balok di sini");
    d.click(Vec3{3.0, 2.5, 0.0});  // 2.5 m from every span: more than a quarter of 6 m or 5 m
    EXPECT_EQ(fixture::notification_texts(d.app).back(), "Klik dekat garis grid di antara dua titik grid");
    EXPECT_EQ(d.app.doc.history.undo_stack.size(), 1u);
}

TEST(DrawTools, RefusalsByPaneKindTakeNoCheckpoint) {
    struct Row {
        ViewKind kind;
        Tool tool;
        Vec3 at;
        const char* message;
    };
    const Row rows[] = {
        {ViewKind::ElevXZ, Tool::QuickColumn, {3, 0, 2}, "Gunakan tampilan XY (denah)"},
        {ViewKind::ElevXZ, Tool::GridBeam, {3, 0, 2}, "Gunakan tampilan XY (denah)"},
        {ViewKind::ElevXZ, Tool::SecondaryBeams, {3, 0, 2}, "Balok anak hanya di denah XY"},
        {ViewKind::PlanXY, Tool::QuickArea, {14, 2.5, 0}, "Tidak ada panel tertutup di sini"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.tool));
        // A new harness per row, so an empty undo stack after the click proves that this refusal
        // took no checkpoint.
        Drawing d(r.kind);
        d.use(r.tool);
        const std::size_t frames = d.app.doc.project.frames.size();
        // The elevation points have y = 0 and lie in the first XZ plane. The QuickArea point is in
        // a plan, where the tool is allowed, but x = 14 is past the last grid line at 12, so no
        // panel encloses it.
        d.click(r.at);
        EXPECT_EQ(fixture::notification_texts(d.app).back(), r.message);
        EXPECT_TRUE(d.app.doc.history.undo_stack.empty());
        EXPECT_EQ(d.app.doc.project.frames.size(), frames);
    }
}

TEST(DrawTools, QuickColumnBoxIsOneUndoStep) {
    Drawing d(ViewKind::PlanXY, 1);  // plan at 3.5: columns from 0 to 3.5
    // Adds a level at 7.0 above those at 0 and 3.5, which makes plane index 2 valid for the plan.
    d.app.doc.project.level_defs = {7.0};
    d.use(Tool::QuickColumn);
    d.app.ws.views[0].plane = 2;  // 7.0
    // The plane changed after the constructor had fitted the view, so the view is fitted again and
    // two frames are run before any point is projected.
    d.app.ws.views[0].fit_pending = true;
    d.frame();
    d.frame();
    const std::size_t frames = d.app.doc.project.frames.size();
    // From (-1, -1) to (7, 6) the box holds grid lines x = 0 and 6 and y = 0 and 5, and leaves out
    // x = 12: four grid points, one column at each.
    const paint::Pt a = d.screen({-1, -1, 7}), b = d.screen({7, 6, 7});
    // The same press, move and release order as Central::drag, written out because this harness
    // has no drag of its own.
    PointerInput in;
    in.hovered = true;
    in.pointer = in.interact = a;
    in.drag_started = in.dragged_primary = true;
    d.frame(in);
    in.drag_started = false;
    in.pointer = in.interact = b;
    d.frame(in);
    in.dragged_primary = false;
    in.drag_stopped = true;
    d.frame(in);
    EXPECT_EQ(d.app.doc.project.frames.size(), frames + 4);  // (0|6) × (0|5), each from 3.5 to 7
    EXPECT_EQ(d.joined({6, 5, 3.5}, {6, 5, 7}), 1u);
    // The whole box is one action, so one undo takes all four columns away.
    EXPECT_EQ(d.app.doc.history.undo_stack.size(), 1u);
}

TEST(DrawTools, DegenerateRectangleAndPolygonRules) {
    Drawing d;
    d.use(Tool::RectArea);
    d.click(Vec3{2, 2, 0});
    ASSERT_TRUE(d.app.ws.rect_corner);
    // The second click closes a rectangle of zero size. The stored corner is cleared so that the
    // next click starts afresh, and neither an area nor a checkpoint results.
    d.click(Vec3{2, 2, 0});
    EXPECT_FALSE(d.app.ws.rect_corner);
    EXPECT_TRUE(d.app.doc.project.areas.empty());
    EXPECT_TRUE(d.app.doc.history.undo_stack.empty());
    // polygon: a click on the first point after two points is a third point; after three it closes
    d.use(Tool::PolygonArea);
    // With two points stored, closing on the first would give an area with two corners. The click
    // is stored as a third point instead.
    for (const Vec3& v : {Vec3{2, 2, 0}, Vec3{4, 2, 0}, Vec3{2, 2, 0}}) d.click(v);
    EXPECT_EQ(d.app.ws.polygon_points.size(), 3u);
    // Takes the repeated point off again, back to (2, 2) and (4, 2), so that the next click adds a
    // true third corner.
    d.app.ws.polygon_points.pop_back();
    // (4, 4) is the third point, so the click on (2, 2) now closes the polygon: it is not stored,
    // and the area has 3 joints, not 4.
    for (const Vec3& v : {Vec3{4, 4, 0}, Vec3{2, 2, 0}}) d.click(v);
    ASSERT_EQ(d.app.doc.project.areas.size(), 1u);
    EXPECT_EQ(d.app.doc.project.areas[0].joints.size(), 3u);
    EXPECT_TRUE(d.app.ws.polygon_points.empty());
    // Neither the rectangle given up earlier nor the single polygon clicks left a step; the one
    // step is the finished area.
    EXPECT_EQ(d.app.doc.history.undo_stack.size(), 1u);
}

// Leaving the polygon tool through a button must commit the drawn points before the tool changes,
// or they would be lost. Picking a tool also moves the section choice to one that suits it.
TEST(DrawTools, ToolButtonCommitsAPendingPolygonAndPreselectsTheSection) {
    App app = fixture::app_with(fixture::two_by_two_bays());
    app.ws.tool = Tool::PolygonArea;
    app.ws.polygon_points = {{0, 0, 3.5}, {6, 0, 3.5}, {6, 5, 3.5}, {0, 5, 3.5}};
    app.session.ask_section = true;
    // Set to a section that is not the expected one, so the check for 1 below shows that the
    // button changed it.
    app.ws.draw_section = 2;
    const auto& buttons = toolbar_buttons();
    const auto draw =
        std::find_if(buttons.begin(), buttons.end(), [](const ToolbarButton& b) { return b.tool == Tool::DrawFrame; });
    // The iterator is dereferenced next, so a toolbar without a DrawFrame button must stop the
    // test here.
    ASSERT_NE(draw, buttons.end());
    press_toolbar_button(app, *draw);
    ASSERT_EQ(app.doc.project.areas.size(), 1u);
    EXPECT_EQ(app.doc.project.areas[0].joints.size(), 4u);
    EXPECT_EQ(app.ws.tool, Tool::DrawFrame);
    EXPECT_TRUE(app.ws.section_prompt);
    EXPECT_EQ(app.ws.draw_section, 1u);  // the first Beam section
    choose_tool(app.doc, app.results, app.ws, app.session, Tool::QuickColumn);
    EXPECT_EQ(app.ws.draw_section, 0u);  // the first Column section
    choose_tool(app.doc, app.results, app.ws, app.session, Tool::XBracing);
    // Bracing has a section choice of its own, held apart from draw_section.
    EXPECT_EQ(app.ws.brace_section, 2u);
    EXPECT_EQ(buttons.size(), 14u);
}

TEST(DrawTools, OptionStripOfQuickColumn) {
    const ToolOptions o = tool_options(Tool::QuickColumn);
    // The comparison includes the order, which is part of what the strip offers.
    EXPECT_EQ(o.options,
              (std::vector<ToolOption>{ToolOption::Section, ToolOption::ColumnBase, ToolOption::ColumnAngle}));
    EXPECT_EQ(angle_text(90.0), "90°");
    EXPECT_EQ(angle_text(0.0), "0°");
    EXPECT_TRUE(tool_options(Tool::Select).options.empty());
}

// A tool with options and no strip to show them would draw with options the user never saw.
TEST(DrawTools, EveryToolWithOptionsShowsItsStrip) {
    // Goes through the tools by number, so a tool added to the range is covered without a change
    // here. The equality works both ways: a strip without options fails as well.
    for (std::size_t k = 0; k < k_n_tools; ++k) {
        const Tool tool = Tool(k);
        SCOPED_TRACE(k);
        EXPECT_EQ(tool_has_hint(tool), !tool_options(tool).options.empty());
    }
}

TEST(DrawTools, EndFixityClicksCycleTheReleasesOneUndoStepEach) {
    App app = fixture::app_with(fixture::two_by_two_bays());
    app.ws.click_tool = ClickTool::EndFixity;
    const std::size_t f = 9;
    // The releases at (i, j) after each click, starting from both ends fixed: i alone, j alone,
    // both, then none again. Four clicks return the member to its first state.
    const std::pair<bool, bool> want[] = {{true, false}, {false, true}, {true, true}, {false, false}};
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        apply_click_tool(app, f);
        EXPECT_EQ(app.doc.project.frames[f].release_i, want[k].first);
        EXPECT_EQ(app.doc.project.frames[f].release_j, want[k].second);
        // The fourth click restores the fixed ends but is still an edit with its own step; it does
        // not take the earlier ones back.
        EXPECT_EQ(app.doc.history.undo_stack.size(), k + 1);
    }
    EXPECT_TRUE(app.results.redesign_previous_forces);
    EXPECT_EQ(app.ws.selection.frames, (std::set<std::size_t>{f}));
    // copy properties: the first click picks the source, the source itself changes nothing
    app.ws.click_tool = ClickTool::CopyProperties;
    // Written straight to the project, past the undo history, to give the source a value that the
    // target can be seen to receive.
    app.doc.project.frames[3].beta = 30.0;
    EXPECT_EQ(click_tool_texts(app.doc, app.results, app.ws).line, "Klik elemen sumber.");
    apply_click_tool(app, 3);
    ASSERT_TRUE(app.ws.copy_source);
    EXPECT_EQ(click_tool_texts(app.doc, app.results, app.ws).line,
              "Sumber: " + screen_member_name(app.doc, app.results, 3) + " — klik elemen tujuan");
    // Read after the source has been picked, so the checks below count just the clicks that
    // follow.
    const std::size_t steps = app.doc.history.undo_stack.size();
    apply_click_tool(app, 3);
    EXPECT_EQ(app.doc.history.undo_stack.size(), steps);
    apply_click_tool(app, 4);
    EXPECT_DOUBLE_EQ(app.doc.project.frames[4].beta, 30.0);
    EXPECT_EQ(app.doc.history.undo_stack.size(), steps + 1);
    // Clears the source along with the tool; a source left behind would turn the first click of
    // the next use into a paste.
    finish_click_tool(app.ws);
    EXPECT_FALSE(app.ws.click_tool);
    EXPECT_FALSE(app.ws.copy_source);
}

// ================================================================ MODEL ribbon commands

TEST(ModelRibbon, RaftSpringsFromTheBearingAndASecondRunMakesNoPanels) {
    // qa 150 kPa: ks = 120 · 150 = 18000 kN/m³; qa 10 kPa is taken as 25: ks = 3000.
    struct Row {
        double qa, ks;
    };
    // The lower limit shows in the second row: 120 · 10 would be 1200, but with qa taken as 25 it
    // is 120 · 25 = 3000.
    for (const Row r : {Row{150.0, 18000.0}, Row{10.0, 3000.0}}) {
        SCOPED_TRACE(r.qa);
        App app = fixture::app_with(fixture::two_by_two_bays());
        app.doc.project.design.qa_default = r.qa;
        const std::size_t types = app.doc.project.slab_types.size();
        raft_command(app.doc, app.results, app.ws, app.session);
        // Two bays each way make four cells, with one panel per cell.
        ASSERT_EQ(app.doc.project.areas.size(), 4u);
        ASSERT_EQ(app.doc.project.slab_types.size(), types + 1);
        const SlabType& st = app.doc.project.slab_types.back();
        EXPECT_EQ(st.name, "Pelat rakit 600");
        EXPECT_DOUBLE_EQ(st.ks, r.ks);
        EXPECT_DOUBLE_EQ(st.thickness_mm, 600.0);
        EXPECT_TRUE(app.doc.project.areas[0].shell);
        EXPECT_FALSE(app.doc.project.areas[0].diaphragm);
        // Joints 0 to 8 are the 3 × 3 base joints, all of them corners of a panel. Their supports
        // must go, since a fixed joint would carry the load past the soil springs.
        for (std::size_t j = 0; j < 9; ++j) EXPECT_EQ(app.doc.project.joints[j].restraint, (std::array<bool, 6>{}));
        EXPECT_NE(
            fixture::notification_texts(app).back().find(": 4 panel, ks = " + std::to_string(int(r.ks)) + " kN/m³"),
            std::string::npos);
        // All four cells are already covered, so no panel is added, and the existing raft type is
        // reused instead of being added twice.
        raft_command(app.doc, app.results, app.ws, app.session);
        EXPECT_EQ(app.doc.project.areas.size(), 4u);
        EXPECT_EQ(app.doc.project.slab_types.size(), types + 1);
        EXPECT_NE(fixture::notification_texts(app).back().find(": 0 panel,"), std::string::npos);
        // The second run still takes a checkpoint although it makes no panel, unlike the refusals
        // in the next test.
        EXPECT_EQ(app.doc.history.undo_stack.size(), 2u);
    }
}

TEST(ModelRibbon, RaftKeepsSupportsOffItsCornersAndRefusesWithoutACheckpoint) {
    App app = fixture::app_with(fixture::two_by_two_bays());
    const std::size_t off = fixture::joint(app.doc.project, 3.0, 2.5, 0.0, true);  // inside a cell, not a corner
    raft_command(app.doc, app.results, app.ws, app.session);
    // This joint lies at the middle of a cell and is no corner of the raft panel, so its restraint
    // stays and the message counts it apart from the nine that were replaced.
    EXPECT_EQ(app.doc.project.joints[off].restraint, (std::array<bool, 6>{true, true, true, true, true, true}));
    const std::string text = fixture::notification_texts(app).back();
    EXPECT_NE(text.find("9 tumpuan dasar diganti pegas tanah."), std::string::npos);
    EXPECT_NE(text.find("1 tumpuan dasar di luar sudut panel rakit dipertahankan."), std::string::npos);

    App empty = fixture::app_with(Project{});
    raft_command(empty.doc, empty.results, empty.ws, empty.session);
    EXPECT_EQ(fixture::notification_texts(empty).back(), "Model kosong");
    EXPECT_TRUE(empty.doc.history.undo_stack.empty());
    // One column has a single X and a single Y line, so no cell can be formed. The model is not
    // empty, which leads to the second refusal and not the first.
    App one = fixture::app_with(Project{});
    fixture::joint(one.doc.project, 0, 0, 0, true);
    fixture::joint(one.doc.project, 0, 0, 3);
    fixture::frame(one.doc.project, 0, 1);
    raft_command(one.doc, one.results, one.ws, one.session);
    EXPECT_EQ(fixture::notification_texts(one).back(),
              "Pelat rakit memerlukan grid X dan Y (minimal 2 garis tiap arah).");
    EXPECT_TRUE(one.doc.history.undo_stack.empty());
}

TEST(ModelRibbon, BeamsOnAllGridLinesAtThePlanPaneLevel) {
    App app = fixture::app_with(fixture::two_by_two_bays());
    app.ws.pane_count = 2;
    // The active pane is a 3D view and has no level to draw on; the command has to find the plan
    // in pane 1 and take its level.
    app.ws.active_pane = 0;
    app.ws.views[0].kind = ViewKind::ThreeD;
    app.ws.views[1].kind = ViewKind::PlanXY;
    app.ws.views[1].plane = 0;  // z = 0
    app.ws.views[1].show_all_planes = false;
    app.ws.draw_section = 0;  // a column section: the first beam section is taken instead
    const std::size_t frames = app.doc.project.frames.size();
    beams_on_all_grid_lines(app.doc, app.results, app.ws, app.session);
    EXPECT_EQ(app.doc.project.frames.size(), frames + 12);  // 3 lines × 2 spans in each direction
    EXPECT_EQ(app.doc.project.frames.back().section, 1u);
    // The replaced section is stored as the current choice too, so beams drawn by hand afterwards
    // with the GridBeam tool match these.
    EXPECT_EQ(app.ws.draw_section, 1u);
    EXPECT_EQ(app.ws.tool, Tool::GridBeam);
    EXPECT_EQ(fixture::notification_texts(app).back(), "12 balok dibuat di garis grid");
    // no plan pane: the message only
    app.ws.views[1].kind = ViewKind::ElevXZ;
    // The first run left GridBeam active; reset so that the last check can tell whether the
    // refusal changed the tool.
    app.ws.tool = Tool::Select;
    beams_on_all_grid_lines(app.doc, app.results, app.ws, app.session);
    EXPECT_EQ(fixture::notification_texts(app).back(), "Buka denah level dulu (klik level di panel Struktur)");
    // The one step is from the first run: the refusal comes before any checkpoint.
    EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
    EXPECT_EQ(app.ws.tool, Tool::Select);
}

TEST(ModelRibbon, SupportsMergeAndTheRibbonToolSwitch) {
    App app = fixture::app_with(fixture::two_by_two_bays());
    // A spring on one of the selected joints, to show that assigning a support rewrites the
    // restraints and leaves springs alone.
    app.doc.project.joints[10].spring[2] = 5000.0;
    app.ws.selection.joints = {9, 10, 11};
    assign_support(app.doc, app.results, app.ws, 2);  // Rol
    for (const std::size_t j : {9, 10, 11})
        EXPECT_EQ(app.doc.project.joints[j].restraint, (std::array<bool, 6>{false, false, true, false, false, false}));
    EXPECT_DOUBLE_EQ(app.doc.project.joints[10].spring[2], 5000.0);
    EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
    merge_joints_command(app.doc, app.results, app.ws, app.session);
    EXPECT_EQ(fixture::notification_texts(app).back(), "0 joint digabung");
    // Merging takes its checkpoint before it is known whether any joints coincide, so a run that
    // merges none still adds a step.
    EXPECT_EQ(app.doc.history.undo_stack.size(), 2u);
    // choosing the polygon tool again commits the pending three points
    app.ws.tool = Tool::PolygonArea;
    app.ws.polygon_points = {{0, 0, 3.5}, {6, 0, 3.5}, {6, 5, 3.5}};
    // The tool does not change here, yet the switch must still finish the drawing: the three
    // points become an area and the tool is ready for the next one.
    ribbon_switch_tool(app.doc, app.results, app.ws, app.session, Tool::PolygonArea);
    EXPECT_EQ(app.doc.project.areas.size(), 1u);
    EXPECT_TRUE(app.ws.polygon_points.empty());
    EXPECT_EQ(app.ws.tool, Tool::PolygonArea);
}
