// The first place of a tool window: inside the central area, cascaded from the open ones.
#include "app/window_place.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace tavik;

namespace {

// A 1500 × 900 screen: bars and ribbon down to y = 150, left panel to x = 330, right panel
// from x = 1220, status bar from y = 876.
constexpr ScreenRect k_central{330.0f, 150.0f, 1220.0f, 876.0f};

bool inside(const ScreenRect& area, WindowPlace p) {
    return p.x >= area.x0 && p.y >= area.y0 && p.x < area.x1 && p.y < area.y1;
}

}  // namespace

TEST(WindowPlace, WindowsOpenedOneAfterAnotherStartApartInsideTheCentralArea) {
    struct Size {
        float w, h;
    };
    // result tables, failing members, design results, section cut, maximum forces, Define,
    // design preferences, the summary, and two more than fit down one diagonal
    const std::vector<Size> sizes{{720, 420}, {520, 380}, {760, 520}, {560, 460}, {640, 400}, {882, 792},
                                  {480, 520}, {560, 460}, {400, 300}, {400, 300}, {400, 300}, {400, 300},
                                  {400, 300}, {400, 300}, {400, 300}, {400, 300}, {400, 300}, {400, 300}};
    std::vector<ScreenRect> open;
    for (std::size_t k = 0; k < sizes.size(); ++k) {
        SCOPED_TRACE(k);
        const WindowPlace p = first_window_place(k_central, open, sizes[k].w, sizes[k].h);
        EXPECT_TRUE(inside(k_central, p)) << p.x << ", " << p.y;  // never over the bars, ribbon or panels
        for (const ScreenRect& r : open)
            EXPECT_FALSE(std::abs(r.x0 - p.x) < 1.0f && std::abs(r.y0 - p.y) < 1.0f)
                << "on a window at " << r.x0 << ", " << r.y0;
        open.push_back({p.x, p.y, p.x + sizes[k].w, p.y + sizes[k].h});
    }
    // the first at the area's corner, the second one step down the diagonal
    EXPECT_FLOAT_EQ(open[0].x0, k_central.x0 + k_window_margin);
    EXPECT_FLOAT_EQ(open[0].y0, k_central.y0 + k_window_margin);
    EXPECT_FLOAT_EQ(open[1].x0, open[0].x0 + k_cascade_step);
    EXPECT_FLOAT_EQ(open[1].y0, open[0].y0 + k_cascade_step);
}

TEST(WindowPlace, AClosedWindowsPlaceIsTakenAgainAndAWindowLargerThanTheAreaStartsAtItsCorner) {
    const std::vector<ScreenRect> open{
        {k_central.x0 + k_window_margin + k_cascade_step, k_central.y0 + k_window_margin + k_cascade_step, 900, 600}};
    const WindowPlace first = first_window_place(k_central, open, 400, 300);
    EXPECT_FLOAT_EQ(first.x, k_central.x0 + k_window_margin);  // the corner is free again
    EXPECT_FLOAT_EQ(first.y, k_central.y0 + k_window_margin);
    const WindowPlace big = first_window_place(k_central, {}, 2000, 1200);
    EXPECT_FLOAT_EQ(big.x, k_central.x0);
    EXPECT_FLOAT_EQ(big.y, k_central.y0);
}
