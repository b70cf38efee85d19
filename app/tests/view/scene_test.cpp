// The pane painter: set-up order, plane filter, member mask and the stale-index guards.
#include "view/scene.hpp"

#include "base/text.hpp"
#include "view/colormode.hpp"

#include "view_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace tavik;
using test::PlanPane;

TEST(Scene, OpensWithClipAndBackgroundAndReservesTheSolidSlot) {
    for (bool dark : {true, false}) {
        PlanPane t;
        t.dark = dark;
        fixture::frame(t.p, fixture::joint(t.p, 0, 0, 0), fixture::joint(t.p, 1, 0, 0));
        t.paint();
        ASSERT_GE(t.out.prims.size(), 4u);
        ASSERT_TRUE(std::holds_alternative<paint::Clip>(t.out.prims[0]));
        const auto& bg = std::get<paint::Rect>(t.out.prims[1]);
        EXPECT_EQ(*bg.fill, (dark ? paint::Rgba{11, 14, 19, 255} : paint::Rgba{246, 248, 251, 255}));
        EXPECT_FALSE(bg.stroke);
        EXPECT_TRUE(std::holds_alternative<paint::Empty>(t.out.prims[t.scene.solid_slot]));
        // the member line comes after the slot, so it lies over the solid image
        EXPECT_TRUE(std::holds_alternative<paint::Line>(t.out.prims[t.scene.solid_slot + 1]));
    }
}

TEST(Scene, PlaneFilterKeepsWhatLiesWithinOneMillimetre) {
    PlanPane t;
    const std::size_t a = fixture::joint(t.p, 0, 0, 0.0);
    const std::size_t b = fixture::joint(t.p, 1, 0, 0.0009);  // drawn
    const std::size_t c = fixture::joint(t.p, 2, 0, 0.001);   // 1 mm off: not drawn
    const std::size_t low = fixture::joint(t.p, 0, 0, -3.5);
    const std::size_t on = fixture::frame(t.p, a, b);
    const std::size_t half = fixture::frame(t.p, b, c);
    const std::size_t column = fixture::frame(t.p, low, a);
    t.view.plane = 1;  // levels -3.5, 0, 0.0009, 0.001
    t.paint();
    ASSERT_TRUE(t.scene.plane);
    EXPECT_EQ(*t.scene.plane, 0.0);
    EXPECT_TRUE(t.scene.joints[a]);
    EXPECT_TRUE(t.scene.joints[b]);
    EXPECT_FALSE(t.scene.joints[c]);
    EXPECT_FALSE(t.scene.joints[low]);
    EXPECT_TRUE(t.scene.member_mask[on]);
    EXPECT_FALSE(t.scene.member_mask[half]);
    EXPECT_FALSE(t.scene.member_mask[column]);

    t.view.show_all_planes = true;
    t.paint();
    for (const auto& j : t.scene.joints) EXPECT_TRUE(j);
    EXPECT_TRUE(t.scene.member_mask[column]);
}

TEST(Scene, PlaneIndexIsClampedAndTheTargetFollowsThePlane) {
    PlanPane t;
    fixture::joint(t.p, 0, 0, 0);
    fixture::joint(t.p, 0, 0, 4);
    t.view.plane = 7;
    t.paint();
    EXPECT_EQ(t.view.plane, 1u);
    EXPECT_EQ(t.view.target.z, 4.0);
    t.paint();
    EXPECT_EQ(t.view.plane, 1u);
    // an elevation pane of an empty model has no plane and filters nothing
    PlanPane e;
    e.view.kind = ViewKind::ElevXZ;
    e.paint();
    EXPECT_FALSE(e.scene.plane);
}

TEST(Scene, FitPendingIsFittedAndDrawnInTheSameFrame) {
    PlanPane t;
    const std::size_t far = fixture::joint(t.p, 100, 80, 0);
    fixture::joint(t.p, 120, 95, 0);
    t.view.fit_pending = true;
    t.paint();
    EXPECT_FALSE(t.view.fit_pending);
    const paint::Pt s = *t.scene.joints[far];
    EXPECT_GT(s.x, 0.0f);
    EXPECT_LT(s.x, 800.0f);
    EXPECT_GT(s.y, 0.0f);
    EXPECT_LT(s.y, 600.0f);
}

TEST(Scene, MemberMaskOfHiddenFailingAndBrokenMembers) {
    PlanPane t;
    std::vector<std::size_t> j;
    for (int k = 0; k < 6; ++k) j.push_back(fixture::joint(t.p, k, 0, 0));
    for (int k = 0; k < 5; ++k) fixture::frame(t.p, j[k], j[k + 1]);
    fixture::frame(t.p, 0, 99);  // names a joint that does not exist
    t.p.frames[5].section = 42;  // and a section that does not exist
    t.p.hidden.frames = {4};
    t.p.hidden.joints = {5};
    t.flags.failing_only = true;
    t.flags.element_numbers = true;
    t.flags.section_labels = true;
    t.paint();  // no design results: the failing test passes every member
    EXPECT_EQ(t.scene.member_mask, (std::vector<std::uint8_t>{1, 1, 1, 1, 0, 0}));
    // ratios: exactly 1 hidden, 1.2 drawn, NaN hidden, missing hidden
    t.has_design = true;
    t.ratios = {1.0, 1.2, std::nan("")};
    t.paint();
    EXPECT_EQ(t.scene.member_mask, (std::vector<std::uint8_t>{0, 1, 0, 0, 0, 0}));
    // an area naming a missing joint is neither picked nor boxed
    fixture::area(t.p, {0, 1, 77});
    t.has_design = false;
    t.paint();
    EXPECT_EQ(pick_object(pick_inputs(t.scene), t.p, t.sets, PlanPane::at(0.5, 0.02)).kind, PickKind::Frame);
}

// The colours and legend are kept within a project revision, but a new design, theme or
// language must still show: each one changes what the pane draws.
TEST(Scene, KeptMemberColoursFollowRatiosThemeAndLanguage) {
    PlanPane t;
    fixture::frame(t.p, fixture::joint(t.p, 0, 0, 0), fixture::joint(t.p, 4, 0, 0));
    t.revision = 7;
    t.color_mode = ColorMode::DesignRatio;  // design ratios
    t.ratios = {0.5};
    t.paint();
    const paint::Rgba passing = t.scene.member_colours.at(0);
    t.ratios = {1.5};
    t.paint();
    EXPECT_EQ(t.scene.member_colours.at(0), ratio_color(1.5));
    EXPECT_NE(t.scene.member_colours.at(0), passing);
    t.ratios = {std::nan("")};
    t.paint();
    EXPECT_EQ(t.scene.member_colours.at(0), k_not_designed_colour);
    set_english(false);
    t.paint();
    const std::string indonesian = t.scene.legend.back().key;
    set_english(true);
    t.paint();
    EXPECT_NE(t.scene.legend.back().key, indonesian);
    set_english(false);
}
