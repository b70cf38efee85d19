// The central area driven headless through plain input records: four panes over a two-storey
// frame, a window box and a crossing box in the XZ elevation, the active pane and its outline.
#include "app/viewport.hpp"

#include "fixtures/app_fixture.hpp"

#include <gtest/gtest.h>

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
        if (const auto* r = std::get_if<paint::Rect>(&p)) EXPECT_FALSE(r->stroke && r->stroke->color == k_active_outline);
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
    c.app.project.areas.push_back(PArea{{0, 1, 555}});
    c.app.element_labels = c.app.section_labels = c.app.local_axes = true;
    c.app.selection.frames = {6, 1234};
    c.frame();
    EXPECT_FALSE(c.app.viewport_scratch.scenes[0].member_mask[6]);
    const paint::Pt j = c.joint(2, 2);
    c.drag(2, {j.x + 2000, j.y + 2000}, {j.x - 2000, j.y - 2000});
    EXPECT_EQ(c.app.selection.frames.count(6), 0u);
}
