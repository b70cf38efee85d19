// Picking radii and ties, the selection rules of clicks and boxes, and the force read-out.
#include "view/pick.hpp"

#include "view_fixture.hpp"

#include <gtest/gtest.h>

using namespace tavik;
using test::PlanPane;

namespace {

// Picking over hand-placed screen points (no camera).
struct Screen {
    // Joints and members must be added through the helpers below: they grow the project and the
    // screen arrays together, so that one index means the same object in both.
    Project p;
    MembershipSets sets;
    // An empty entry stands for a joint that has no usable screen position.
    std::vector<JointScreen> joints;
    std::vector<std::uint8_t> mask;
    std::vector<ColumnSection> columns;

    // The model joint gets the same x and y with z = 0, but picking measures from the point stored
    // in joints.
    std::size_t joint(float x, float y) {
        fixture::joint(p, x, y, 0);
        joints.push_back(paint::Pt{x, y});
        return joints.size() - 1;
    }
    // The mask byte of 1 marks the member as drawn. Its position in mask has to match the frame
    // index that is returned.
    std::size_t member(std::size_t i, std::size_t j) {
        mask.push_back(1);
        return fixture::frame(p, i, j);
    }
    // Membership is rebuilt on each call, so a test can add objects or change p.hidden between two
    // picks without refreshing sets itself.
    PickHit pick(float x, float y) {
        build_membership(p, Selection{}, sets);
        return pick_object({joints, mask, columns}, p, sets, {x, y});
    }
};

}  // namespace

TEST(Pick, RadiiAndTies) {
    struct Row {
        const char* name;
        float x, y;
        PickKind kind;
        std::size_t index;
        double parameter;
    } rows[] = {
        {"two joints at the same distance: the lower index", 50, 0, PickKind::Joint, 0, 0.0},
        {"joint 8.9 px away beats a member 1 px away", 108.9f, 1, PickKind::Joint, 2, 0.0},
        {"joint exactly 9 px away does not count", 109, 1, PickKind::Frame, 1, 0.0},
        {"member 5.9 px away", 150, 5.9f, PickKind::Frame, 1, 0.5},
        {"member 6 px away does not count", 150, 6, PickKind::None, 0, 0.0},
    };
    Screen s;
    // Joints 0 and 1 are both 5 px from the pointer at x = 50, which makes the tie. That pointer
    // also lies right on member 0, so the row shows too that a joint within its radius beats a
    // member at distance 0.
    s.joint(45, 0);   // 0
    s.joint(55, 0);   // 1
    s.joint(100, 0);  // 2
    s.joint(200, 0);  // 3
    s.member(0, 1);
    s.member(2, 3);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const PickHit h = s.pick(r.x, r.y);
        EXPECT_EQ(h.kind, r.kind);
        if (r.kind != PickKind::None) {
            EXPECT_EQ(h.index, r.index);
        }
        // Member 1 starts at x = 100 and is 100 px long, so the pointer's x gives the parameter
        // directly: 150 → 0.5.
        if (r.kind == PickKind::Frame && r.index == 1) {
            EXPECT_NEAR(h.parameter, (r.x - 100) / 100, 1e-6);
        }
    }
}

TEST(Pick, AreasColumnsAndHidden) {
    Screen s;
    // The square runs from 500 to 600, so its centre (550, 550) is about 71 px from each corner
    // and no joint can take the pick.
    for (auto [x, y] : {std::pair{0, 0}, {100, 0}, {100, 100}, {0, 100}}) s.joint(float(x) + 500, float(y) + 500);
    fixture::area(s.p, {0, 1, 2, 3});
    fixture::area(s.p, {0, 1, 2, 3});  // on top of the first
    EXPECT_EQ(s.pick(550, 550).kind, PickKind::Area);
    EXPECT_EQ(s.pick(550, 550).index, 1u);  // the higher index
    s.p.hidden.areas = {1};
    EXPECT_EQ(s.pick(550, 550).index, 0u);
    s.joints[3].reset();  // a corner off the plane or behind the eye
    // Both areas use corner 3, so neither can be hit while it has no screen point, although three
    // corners remain.
    EXPECT_EQ(s.pick(550, 550).kind, PickKind::None);
    // a column section on a plan wins over the area under it
    s.joints[3] = paint::Pt{500, 600};
    // The 7 is the frame index the hit must report. It comes from the section itself, as this
    // project has no frames.
    s.columns.push_back({7, {{{540, 540}, {560, 540}, {560, 560}, {540, 560}}}});
    const PickHit h = s.pick(550, 550);
    EXPECT_EQ(h.kind, PickKind::Frame);
    EXPECT_EQ(h.index, 7u);
    EXPECT_EQ(h.parameter, 0.5);
    // concave polygon: the notch is outside
    const paint::Pt l[] = {{0, 0}, {10, 0}, {10, 10}, {5, 3}, {0, 10}};
    // (5, 8) is inside the bounding box, but at x = 5 the outline dips to y = 3, so a box or
    // convex hull test would wrongly accept it.
    EXPECT_FALSE(polygon_contains(l, {5, 8}));
    EXPECT_TRUE(polygon_contains(l, {2, 2}));
}

TEST(Pick, ClickAndRightClickRules) {
    // Each click acts on the selection left by the one before, so the order of the steps matters.
    Selection s;
    const PickHit member{PickKind::Frame, 3, 0.5}, joint{PickKind::Joint, 1, 0}, none{};
    apply_click(s, member, false);
    EXPECT_EQ(s.frames, (std::set<std::size_t>{3}));
    apply_click(s, joint, true);  // Ctrl: added
    EXPECT_EQ(s.joints.size(), 1u);
    apply_click(s, member, true);  // Ctrl on a selected member: removed
    EXPECT_TRUE(s.frames.empty());
    apply_click(s, member, true);  // and again: added
    EXPECT_EQ(s.frames.size(), 1u);
    apply_click(s, none, true);  // Ctrl on empty space: unchanged
    // Member 3 and joint 1 are both still selected, hence 1 + 1.
    EXPECT_EQ(s.frames.size() + s.joints.size(), 2u);
    apply_click(s, joint, false);  // plain click: exactly the object
    EXPECT_TRUE(s.frames.empty());
    EXPECT_EQ(s.joints.size(), 1u);
    apply_click(s, none, false);  // plain click on empty space: emptied
    EXPECT_TRUE(s.joints.empty());

    s.frames = {3, 4};
    apply_right_click(s, member);  // already selected: the whole selection stays
    EXPECT_EQ(s.frames.size(), 2u);
    apply_right_click(s, joint);  // not selected: replaces it
    EXPECT_TRUE(s.frames.empty());
    EXPECT_EQ(s.joints, (std::set<std::size_t>{1}));
}

TEST(Pick, WindowAndCrossingBoxes) {
    Screen s;
    // These are joints 0 and 1. The four slab corners added next become 2 to 5, the indices the
    // area and the expected sets use.
    const auto a = s.joint(100, 100), b = s.joint(300, 100);
    s.member(a, b);
    for (auto [x, y] : {std::pair{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}) s.joint(float(x), float(y));
    fixture::area(s.p, {2, 3, 4, 5});
    // apply_box is called directly here, not through pick(), so the sets must be built by hand
    // once the last member and area exist.
    build_membership(s.p, {}, s.sets);
    const PickInputs in{s.joints, s.mask, s.columns};
    struct Row {
        const char* name;
        paint::Pt start, end;
        std::set<std::size_t> joints, frames, areas;
    } rows[] = {
        {"window around one end only", {90, 90}, {150, 150}, {0}, {}, {}},
        {"window around both ends", {90, 90}, {310, 110}, {0, 1}, {0}, {}},
        {"crossing box over the middle only", {250, 150}, {150, 50}, {}, {0}, {}},
        {"crossing box over the slab's middle only", {600, 600}, {400, 400}, {}, {}, {}},
        {"crossing box around a slab corner", {1010, 1010}, {990, 990}, {4}, {}, {0}},
        {"window around everything", {-5, -5}, {1005, 1005}, {0, 1, 2, 3, 4, 5}, {0}, {0}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        Selection sel;
        const SelectionBox box = selection_box(r.start, r.end);
        // Dragging leftwards makes a crossing box: x from 250 to 150 crosses, while 90 to 150 is a
        // window.
        EXPECT_EQ(box.crossing, r.start.x > r.end.x);
        apply_box(sel, box, in, s.p, s.sets, false);
        EXPECT_EQ(sel.joints, r.joints);
        EXPECT_EQ(sel.frames, r.frames);
        EXPECT_EQ(sel.areas, r.areas);
    }
    // boxes only add with Ctrl or Shift; without them the selection is replaced
    Selection sel;
    sel.areas = {0};
    // The box catches joint 0 only, so area 0 can survive only because the last argument asks for
    // adding.
    apply_box(sel, selection_box({90, 90}, {150, 150}), in, s.p, s.sets, true);
    EXPECT_EQ(sel.areas.size(), 1u);
    apply_box(sel, selection_box({90, 90}, {150, 150}), in, s.p, s.sets, false);
    EXPECT_TRUE(sel.areas.empty());
    // column sections: window needs all four corners, crossing any
    s.columns.push_back({0, {{{400, 400}, {420, 400}, {420, 420}, {400, 420}}}});
    // The earlier inputs were made while columns was empty, so the section is passed through
    // inputs made after the push.
    const PickInputs with_col{s.joints, s.mask, s.columns};
    Selection w;
    // The box starts at x = 405: it holds the two corners at x = 420 and misses the two at x =
    // 400, which is too few for a window.
    apply_box(w, selection_box({405, 395}, {430, 430}), with_col, s.p, s.sets, false);
    EXPECT_TRUE(w.frames.empty());
    // The same rectangle dragged leftwards. Frame 0's own line lies at y = 100, well outside it,
    // so the hit can only come from the section.
    apply_box(w, selection_box({430, 430}, {405, 395}), with_col, s.p, s.sets, false);
    EXPECT_EQ(w.frames, (std::set<std::size_t>{0}));
}

TEST(Pick, BoxColours) {
    // colour × 0.12 + 0.5 truncated, alpha too: crossing (10, 24, 14, 31), window (10, 18, 31, 31)
    EXPECT_EQ(scaled_premultiplied({80, 200, 120, 255}, 0.12f), (paint::Rgba{10, 24, 14, 31}));
    EXPECT_EQ(scaled_premultiplied({80, 150, 255, 255}, 0.12f), (paint::Rgba{10, 18, 31, 31}));
    paint::Painter out;
    // The drag goes from 50 back to 10, so this is a crossing box, and its corners arrive in
    // reverse order; the painted rectangle must still have (10, 20) as its minimum.
    paint_selection_box(selection_box({50, 50}, {10, 20}), out);
    ASSERT_EQ(out.prims.size(), 2u);
    // The fill is emitted before the stroke, so the outline lies on top of it.
    const auto& fill = std::get<paint::Rect>(out.prims[0]);
    const auto& stroke = std::get<paint::Rect>(out.prims[1]);
    // straight alpha that blends like premultiplied (10, 24, 14, 31): 10 × 255 / 31 = 82.3 …
    EXPECT_EQ(*fill.fill, (paint::Rgba{82, 197, 115, 31}));
    EXPECT_EQ(fill.min, (paint::Pt{10, 20}));
    EXPECT_EQ(stroke.stroke->color, (paint::Rgba{80, 200, 120, 255}));
    EXPECT_EQ(stroke.stroke->width, 1.0f);
}

TEST(Pick, ForceReadout) {
    // 11 stations 0.0 … 5.0 m; at t = 0.55 the station is round(5.5) = 6, x = 3 m
    EXPECT_EQ(readout_station(0.55, 11), 6u);
    EXPECT_EQ(readout_station(0.0, 11), 0u);
    // The parameter is scaled by the number of intervals, not stations: 1.0 × 10 = 10, the last
    // valid index.
    EXPECT_EQ(readout_station(1.0, 11), 10u);
    // Without stations there is no last index to scale by, and the result is 0.
    EXPECT_EQ(readout_station(0.5, 0), 0u);
    AnalysisOutput out;
    std::vector<double> st;
    for (int k = 0; k <= 10; ++k) st.push_back(0.5 * k);
    // The outer index is the member, so only member 0 has stations.
    out.analysis_results.stations = {st};
    fea::ResultSet single;
    single.name = "DEAD";
    // A plain set keeps its values in min. N and V2 come first in the six, and all 11 stations are
    // alike, so the chosen station shows only in x.
    single.min.member_forces = {std::vector<fea::Six>(11, fea::Six{-12.5, 3, 0, 0, 0, 20})};
    fea::ResultSet env = single;
    env.kind = fea::ResultKind::MaxMin;
    // The old values become the maxima and min is replaced below, which gives N the pair -30 /
    // -12.5.
    env.max = single.min;
    env.min.member_forces = {std::vector<fea::Six>(11, fea::Six{-30, -4, 0, 0, -1, -8})};
    out.analysis_results.sets = {single, env};
    const std::vector<std::string> labels{"B3"};
    // The units are globals that other tests also change, so they are set here before any text is
    // compared.
    length_unit = 0;
    force_unit = 0;
    const auto one = force_readout_text(out, 0, 0, 0.55, labels, false);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->substr(0, one->find('\n')), "Elemen B3  x=" + format_number(3.0) + " m");
    EXPECT_NE(one->find("\nN " + format_number(-12.5) + "  V2 " + format_number(3.0) + "  V3 "), std::string::npos);
    EXPECT_NE(one->find("\nT "), std::string::npos);
    // With no labels the heading falls back to the member's number counted from 1, so index 0
    // reads as 1.
    const auto pair = force_readout_text(out, 1, 0, 0.55, {}, true);
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->substr(0, pair->find('\n')), "Element 1  x=" + format_number(3.0) + " m (min/max)");
    EXPECT_NE(pair->find("\nN " + format_number(-30.0) + "/" + format_number(-12.5)), std::string::npos);
    // Unlike the single read-out above, this one leaves out V3 and T.
    EXPECT_EQ(pair->find("V3"), std::string::npos);
    EXPECT_EQ(pair->find("\nT "), std::string::npos);
    // Only sets 0 and 1 exist. An index past the end gives no text here, whereas shown_result_set
    // falls back to the last set.
    EXPECT_FALSE(force_readout_text(out, 2, 0, 0.5, labels, false));  // no such set
    EXPECT_FALSE(force_readout_text(out, 0, 1, 0.5, labels, false));  // no stations
    paint::Painter p;
    paint_force_readout(*one, {100, 100}, p);
    const auto& bg = std::get<paint::Rect>(p.prims[0]);
    // The box sits 10 px right of and 6 px below the given point, and the text starts another 4 px
    // in on both axes: 100 + 10 + 4 = 114 and 100 + 6 + 4 = 110.
    EXPECT_EQ(bg.min, (paint::Pt{110, 106}));
    EXPECT_EQ(*bg.fill, (paint::Rgba{20, 24, 30, 230}));
    EXPECT_EQ(bg.rounding, 4.0f);
    EXPECT_EQ(std::get<paint::Text>(p.prims[1]).at, (paint::Pt{114, 110}));
}
