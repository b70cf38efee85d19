// Pane layouts of the central area, and the sheet preview over a small synthetic drawing set.
#include "view/central.hpp"

#include <gtest/gtest.h>

#include <variant>

using namespace tavik;

namespace {
constexpr ScreenRect k_region{300, 152, 1500, 878};
}

TEST(Central, PaneRectanglesOfEachLayout) {
    // MODEL tab: the tool column takes 40 + 2 points, so left = 342; W = 1158, H = 726
    const float l = 342, t = 152, r = 1500, b = 878, w = 1158, h = 726;
    struct Row {
        std::uint32_t count;
        std::vector<ScreenRect> panes;
    } rows[] = {
        {1, {{l, t, r, b}}},
        {2, {{l, t, l + w / 2 - 3, b}, {l + w / 2 + 3, t, l + w, b}}},
        {3,
         {{l + w / 2 + 3, t, l + w, t + h},
          {l, t, l + w / 2 - 3, t + h / 2 - 3},
          {l, t + h / 2 + 3, l + w / 2 - 3, t + h}}},
        {4,
         {{l, t, l + w / 2 - 3, t + h / 2 - 3},
          {l + w / 2 + 3, t, l + w, t + h / 2 - 3},
          {l, t + h / 2 + 3, l + w / 2 - 3, t + h},
          {l + w / 2 + 3, t + h / 2 + 3, l + w, t + h}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.count);
        const CentralLayout c = central_layout(k_region, WorkflowTab::Model, Tool::Select, row.count, 0);
        ASSERT_EQ(c.n_panes, row.panes.size());
        for (std::size_t j = 0; j < c.n_panes; ++j) {
            EXPECT_EQ(c.panes[j].pane, row.panes[j]);
            EXPECT_EQ(c.panes[j].toolbar.y1, row.panes[j].y0 + 28);
            EXPECT_EQ(c.panes[j].canvas.y0, row.panes[j].y0 + 29);
            EXPECT_EQ(c.panes[j].canvas.y1, row.panes[j].y1);
        }
        EXPECT_EQ(c.outlined.has_value(), row.count > 1);
        EXPECT_EQ(*c.tool_column, (ScreenRect{300, 152, 340, 878}));
        EXPECT_FALSE(c.hint_strip);
    }
    for (std::uint32_t odd : {0u, 5u})
        EXPECT_EQ(central_layout(k_region, WorkflowTab::Model, Tool::Select, odd, 0).n_panes, 4u);
}

TEST(Central, ToolColumnAndHintStrip) {
    struct Row {
        const char* name;
        WorkflowTab tab;
        Tool tool;
        float left, top;
        bool column, hint;
    } rows[] = {
        {"MODEL, Select", WorkflowTab::Model, Tool::Select, 342, 152, true, false},
        {"MODEL, Draw frame", WorkflowTab::Model, Tool::DrawFrame, 342, 182, true, true},
        {"MODEL, Grid-line beam", WorkflowTab::Model, Tool::GridBeam, 342, 182, true, true},
        {"LOADS, polygon", WorkflowTab::Loads, Tool::PolygonArea, 342, 182, true, true},
        {"VALIDATION, X-bracing", WorkflowTab::Validation, Tool::XBracing, 302, 182, false, true},
        {"REVIEW, Add joint (no hint)", WorkflowTab::Review, Tool::AddJoint, 302, 152, false, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const CentralLayout c = central_layout(k_region, r.tab, r.tool, 1, 0);
        EXPECT_EQ(c.panes[0].pane.x0, r.left);
        EXPECT_EQ(c.panes[0].pane.y0, r.top);
        EXPECT_EQ(c.tool_column.has_value(), r.column);
        EXPECT_EQ(c.hint_strip.has_value(), r.hint);
    }
    const CentralLayout report = central_layout(k_region, WorkflowTab::Report, Tool::DrawFrame, 4, 0);
    EXPECT_TRUE(report.sheets);
    EXPECT_EQ(report.n_panes, 0u);
    EXPECT_EQ(report.content.x0, 302);
}

namespace {

// One A-size sheet of 1000 × 500 drawing units at 1:50 beside a second one.
DrawingSet synthetic_set() {
    DrawingSet s;
    s.layers = {"", "R-BAR", "TEXT"};
    s.sheets = {{"Denah", 0, 1000, 500, 50}, {"Potongan", 1100, 1000, 500, 50}};
    Prim line;
    line.x1 = 1100, line.y1 = 0, line.x2 = 2100, line.y2 = 500;  // corner to corner of sheet 1
    Prim far = line;
    far.x1 = far.x2 = 5000;  // off the area
    Prim dot;
    dot.kind = PrimKind::Circle;
    dot.layer = 1;
    dot.cx = 1600, dot.cy = 250;
    Prim text;
    text.kind = PrimKind::Text;
    text.layer = 2;
    text.x = 1600, text.y = 250, text.height = 2.0, text.text = "K1";
    Prim two;
    two.kind = PrimKind::Polygon;
    two.points = {{1100, 0}, {1200, 0}};
    Prim pent;
    pent.kind = PrimKind::Polygon;
    pent.layer = 9;  // no such layer: the fallback pen
    pent.points = {{1100, 0}, {1200, 0}, {1250, 50}, {1200, 100}, {1100, 100}};
    s.prims = {line, far, dot, text, two, pent};
    s.sheet_prims = {{}, {0, 1, 2, 3, 4, 5}};
    return s;
}

constexpr ScreenRect k_area{0, 0, 1040, 540};  // 1000 × 500 points inside the 20-point margins

template <class T>
std::vector<T> of(const paint::Painter& p) {
    std::vector<T> v;
    for (const auto& q : p.prims)
        if (const T* t = std::get_if<T>(&q)) v.push_back(*t);
    return v;
}

}  // namespace

TEST(SheetPreview, MapsAndCullsTheSheet) {
    const DrawingSet set = synthetic_set();
    SheetPreview s;
    // k = min(1000 / 1000, 500 / 500) = 1 point per unit; the sheet centre at the area centre
    EXPECT_FLOAT_EQ(sheet_pixels_per_unit(set.sheets[1], k_area, 1.0f), 1.0f);
    const paint::Pt c = sheet_to_screen(set.sheets[1], {520, 270}, 1.0f, 1100, 0);
    EXPECT_EQ(c, (paint::Pt{20, 520}));  // the sheet's lower-left corner, y up
    paint::Painter out;
    paint_sheet(set, 1, s, k_area, fallback_pen, false, out);
    const auto rects = of<paint::Rect>(out);
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(*rects[0].fill, (paint::Rgba{214, 219, 226, 255}));
    EXPECT_EQ(rects[1].min, (paint::Pt{23, 24}));  // shadow moved by (3, 4)
    EXPECT_EQ(*rects[1].fill, (paint::Rgba{0, 0, 0, 40}));
    EXPECT_EQ(rects[2].min, (paint::Pt{20, 20}));
    const auto lines = of<paint::Line>(out);
    ASSERT_EQ(lines.size(), 1u);  // the far line is culled
    EXPECT_EQ(lines[0].a, (paint::Pt{20, 520}));
    // pen 0.25 mm at 1:50 and 1 point per unit: 0.25 × 50 = 12.5, clamped to 6
    EXPECT_EQ(lines[0].stroke.width, 6.0f);
    EXPECT_EQ(lines[0].stroke.color, (paint::Rgba{30, 30, 30, 255}));
    // a text 2 units high is 2.7 points: below 3.5, not drawn; the R-BAR circle of radius 0 a dot
    const auto texts = paint::texts(out);
    ASSERT_EQ(texts.size(), 2u);  // caption and hint only
    EXPECT_EQ(texts[0], "Potongan · 1:50 · 20×10 mm · 100 %");
    EXPECT_EQ(texts[1], "roda mouse: zoom · seret: geser · klik ganda: seluruh lembar");
    const auto circles = of<paint::Circle>(out);
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_TRUE(circles[0].fill);
    EXPECT_EQ(circles[0].radius, 1.0f);
    // the two-point polygon draws nothing, the pentagon three fan triangles
    EXPECT_EQ(of<paint::Polygon>(out).size(), 3u);
    // zoomed in, the text appears: 2 × 1.35 × 2 = 5.4 points
    s.zoom = 2.0f;
    paint::Painter zoomed;
    paint_sheet(set, 1, s, k_area, fallback_pen, true, zoomed);
    EXPECT_EQ(paint::texts(zoomed).size(), 3u);
    EXPECT_EQ(paint::texts(zoomed)[2], "wheel: zoom · drag: pan · double-click: fit");
    // a sheet index beyond the list draws nothing
    paint::Painter none;
    paint_sheet(set, 2, s, k_area, fallback_pen, false, none);
    EXPECT_TRUE(none.prims.empty());
}

TEST(SheetPreview, RBarDotBecomesRingAtSixPoints) {
    DrawingSet set = synthetic_set();
    SheetPreview s;
    for (auto [r, filled] : {std::pair{5.9, true}, {6.0, false}}) {
        SCOPED_TRACE(r);
        set.prims[2].radius = r;  // 1 point per unit
        paint::Painter out;
        paint_sheet(set, 1, s, k_area, fallback_pen, false, out);
        const auto c = of<paint::Circle>(out);
        ASSERT_EQ(c.size(), 1u);
        EXPECT_EQ(c[0].fill.has_value(), filled);
    }
}

TEST(SheetPreview, PanZoomAndReset) {
    SheetPreview s;
    s.reset_view = true;
    s.zoom = 3.0f;
    s.pan = {10, 10};
    sheet_interact(s, k_area, {});
    EXPECT_EQ(s.zoom, 1.0f);
    EXPECT_EQ(s.pan, (paint::Pt{0, 0}));
    EXPECT_FALSE(s.reset_view);
    SheetInput drag;
    drag.dragged = true;
    drag.drag_delta = {5, -7};
    sheet_interact(s, k_area, drag);
    EXPECT_EQ(s.pan, (paint::Pt{5, -7}));
    // the wheel keeps the point under the pointer: pan += (p - (c + pan)) (1 - z'/z)
    SheetInput wheel;
    wheel.hovered = true;
    wheel.scroll = 100;
    wheel.pointer = paint::Pt{820, 170};
    sheet_interact(s, k_area, wheel);
    EXPECT_FLOAT_EQ(s.zoom, 1.15f);
    EXPECT_NEAR(s.pan.x, 5 + (820 - 525) * (1 - 1.15f), 1e-3);
    for (int k = 0; k < 200; ++k) sheet_interact(s, k_area, wheel);
    EXPECT_EQ(s.zoom, 40.0f);
    wheel.scroll = -500;
    for (int k = 0; k < 200; ++k) sheet_interact(s, k_area, wheel);
    EXPECT_EQ(s.zoom, 0.5f);
    SheetInput dbl;
    dbl.double_click = true;
    sheet_interact(s, k_area, dbl);
    EXPECT_EQ(s.zoom, 1.0f);
    EXPECT_EQ(s.pan, (paint::Pt{0, 0}));
}

TEST(SheetPreview, TurnedTextIsRecordedTurned) {
    DrawingSet set = synthetic_set();
    set.prims[3].height = 10.0;  // 13.5 points: drawn
    set.prims[3].rotation = 90.0;
    SheetPreview s;
    paint::Painter out;
    paint_sheet(set, 1, s, k_area, fallback_pen, false, out);
    const auto texts = of<paint::Text>(out);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "K1");
    EXPECT_EQ(texts[0].rotation, 90.0f);
    EXPECT_EQ(texts[1].rotation, 0.0f);  // the caption stays level
}
