// Member lines, fading, release rings, labels and local axes.
#include "view/members.hpp"

#include "view_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace tavik;
using test::PlanPane;

namespace {
PlanPane one_member(double length = 2.0) {
    PlanPane t;
    t.flags.show_grid = false;  // no grid lines, bubbles or labels among the member's primitives
    fixture::frame(t.p, fixture::joint(t.p, 0, 0, 0), fixture::joint(t.p, length, 0, 0));
    return t;
}
}  // namespace

TEST(Members, ColourAndWidthBySelectionHoverAndFading) {
    struct Row {
        const char* name;
        bool dark, selected, hovered, deformed;
        ColorMode mode;
        paint::Rgba colour;
        float width;
    } rows[] = {
        {"plain dark", true, false, false, false, ColorMode::Default, {98, 160, 230, 255}, 1.8f},
        {"hovered", true, false, true, false, ColorMode::Default, {98, 160, 230, 255}, 2.6f},
        {"selected", true, true, true, false, ColorMode::Default, {255, 210, 40, 255}, 3.0f},
        {"selected, design ratio", true, true, false, false, ColorMode::DesignRatio, {0, 225, 255, 255}, 3.0f},
        {"selected, design status", true, true, false, false, ColorMode::DesignStatus, {0, 225, 255, 255}, 3.0f},
        // light default (30,100,190,255) × 0.35 + 0.5, truncated
        {"faded under the deformed shape", false, false, false, true, ColorMode::Default, {11, 35, 67, 89}, 1.8f},
        // Section mode: the one key takes palette colour 0
        {"other colour mode: not faded", false, false, false, true, ColorMode::Section, {86, 156, 214, 255}, 1.8f},
        {"selected never fades", false, true, false, true, ColorMode::Default, {255, 210, 40, 255}, 3.0f},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        PlanPane t = one_member();
        t.dark = r.dark;
        t.color_mode = r.mode;
        t.deformed = r.deformed;
        if (r.selected) t.sel.frames = {0};
        if (r.hovered) t.hover = {PickKind::Frame, 0, 0.5};
        t.paint();
        const auto lines = t.prims_of<paint::Line>();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].stroke.color, r.colour);
        EXPECT_EQ(lines[0].stroke.width, r.width);
    }
}

TEST(Members, SolidViewDrawsNoLineButKeepsReleaseRings) {
    PlanPane t = one_member(2.0);
    t.p.frames[0].release_i = t.p.frames[0].release_j = true;
    t.flags.solid_view = true;
    t.paint();
    EXPECT_TRUE(t.prims_of<paint::Line>().empty());
    auto rings = t.prims_of<paint::Circle>();
    std::erase_if(rings, [](const paint::Circle& c) { return c.radius != 2.5f; });  // not the joint dots
    ASSERT_EQ(rings.size(), 2u);
    const paint::Pt a = PlanPane::at(0, 0), b = PlanPane::at(2, 0);
    EXPECT_NEAR(rings[0].centre.x, a.x + 7, 1e-3);
    EXPECT_NEAR(rings[1].centre.x, b.x - 7, 1e-3);
    EXPECT_EQ(rings[0].radius, 2.5f);
    EXPECT_FALSE(rings[0].fill);
    EXPECT_EQ(rings[0].stroke->width, 1.0f);
    EXPECT_EQ(rings[0].stroke->color, (paint::Rgba{220, 226, 235, 255}));
    // faded members stay lines in the solid view
    t.deformed = true;
    t.paint();
    EXPECT_EQ(t.prims_of<paint::Line>().size(), 1u);
}

TEST(Members, LabelAndSectionNameAboveTheMiddle) {
    PlanPane t = one_member(2.0);
    FrameSection s;
    s.name = "B300x500";
    t.p.sections.push_back(s);
    t.flags.element_numbers = true;
    t.flags.section_labels = true;
    t.flags.text_size = 12.0f;
    t.paint();
    const auto texts = t.model_texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "#1 · B300x500");  // no names given: the member's number
    const paint::Pt mid = PlanPane::at(1, 0);
    EXPECT_NEAR(texts[0].at.x, mid.x, 1e-3);
    EXPECT_NEAR(texts[0].at.y, mid.y - 6, 1e-3);
    EXPECT_EQ(texts[0].anchor, paint::Anchor::CenterBottom);
    EXPECT_EQ(texts[0].size, 12.0f);
    EXPECT_EQ(texts[0].color, (paint::Rgba{170, 220, 255, 255}));
    t.names = {"B3 #1"};  // the name the screens give it, type mark and number
    t.paint();
    ASSERT_EQ(t.model_texts().size(), 1u);
    EXPECT_EQ(t.model_texts()[0].text, "B3 #1 · B300x500");
    t.flags.element_numbers = false;
    t.p.frames[0].section = 5;  // no such section: no piece, no text
    t.paint();
    EXPECT_TRUE(t.model_texts().empty());
}

TEST(Members, LocalAxesLengthAndHeads) {
    // axis 1 of a member along X in a plan pane: min(0.15 L, 0.6) m long on screen
    struct Row {
        double length, axis;
    } rows[] = {{2.0, 0.3}, {10.0, 0.6}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.length);
        PlanPane t = one_member(r.length);
        t.flags.local_axes = true;
        t.paint();
        const auto lines = t.prims_of<paint::Line>();
        ASSERT_EQ(lines.size(), 4u);  // the member and three axes
        const paint::Line& x1 = lines[1];
        EXPECT_EQ(x1.stroke.color, (paint::Rgba{255, 0, 0, 255}));
        EXPECT_EQ(x1.stroke.width, 1.2f);
        EXPECT_NEAR(x1.b.x - x1.a.x, PlanPane::scale() * r.axis, 1e-3);
        EXPECT_EQ(lines[3].stroke.color, (paint::Rgba{80, 140, 255, 255}));
    }
    // local 3 of a horizontal member points up (along the view): it projects to a point and
    // gets no head; 1 and 2 do
    PlanPane t = one_member(2.0);
    t.flags.local_axes = true;
    t.paint();
    EXPECT_EQ(t.prims_of<paint::Polygon>().size(), 2u);
    const auto head = t.prims_of<paint::Polygon>()[0];
    // head length h = min(s / 2, 6) = 6, half width 0.45 h
    EXPECT_NEAR(head.points[0].x - head.points[1].x, 6.0f, 1e-3);
    EXPECT_NEAR(std::fabs(head.points[1].y - head.points[2].y), 2 * 0.45f * 6.0f, 1e-3);
}
