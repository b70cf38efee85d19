/*
 * Checks where an anchored box lands, that a reserved primitive keeps its drawing order, and how
 * text size is estimated.
 */
#include "base/paint.hpp"

#include <gtest/gtest.h>

using namespace tavik::paint;

TEST(Paint, AnchorPlacesTheBoxAroundThePoint) {
    struct Case {
        Anchor anchor;
        float x, y;
    };
    // x moves left by none, half or all of the width 40, y up by none, half or all of the height
    // 10: Center gives 100 − 20 = 80 and 50 − 5 = 45.
    const Case cases[] = {{Anchor::LeftTop, 100, 50},    {Anchor::CenterTop, 80, 50},    {Anchor::RightTop, 60, 50},
                          {Anchor::LeftCenter, 100, 45}, {Anchor::Center, 80, 45},       {Anchor::RightCenter, 60, 45},
                          {Anchor::LeftBottom, 100, 40}, {Anchor::CenterBottom, 80, 40}, {Anchor::RightBottom, 60, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.anchor));
        const Pt tl = anchored_top_left({100, 50}, {40, 10}, c.anchor);
        EXPECT_FLOAT_EQ(tl.x, c.x);
        EXPECT_FLOAT_EQ(tl.y, c.y);
    }
}

TEST(Paint, ReservedSlotKeepsItsPlaceInTheOrder) {
    Painter p;
    line(p, {0, 0}, {1, 1}, {});
    // Taken between the line and the text, so the image lands at index 1 although it is supplied
    // last.
    const auto slot = reserve(p);
    text(p, {0, 0}, Anchor::LeftTop, "after", 12, {});
    fill_reserved(p, slot, Image{7, {0, 0}, {10, 10}});
    ASSERT_EQ(p.prims.size(), 3u);
    EXPECT_TRUE(std::holds_alternative<Image>(p.prims[1]));
    fill_reserved(p, 99, Empty{});  // a slot past the list is ignored
    EXPECT_EQ(texts(p), std::vector<std::string>{"after"});
}

TEST(Paint, EstimateCountsCharactersNotBytes) {
    const Pt a = estimate_text_size("Kolom", 10, false);
    const Pt b = estimate_text_size("Kolom ≤", 10, false);  // ≤ is three bytes, one character
    // The added space and ≤ make two characters of 5.5 each; bytes would make four.
    EXPECT_FLOAT_EQ(b.x - a.x, 2 * 5.5f);
    EXPECT_FLOAT_EQ(estimate_text_size("a\nb", 10, false).y, 24.0f);
}
