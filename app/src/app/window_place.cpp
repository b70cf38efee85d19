#include "app/window_place.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace tavik {

WindowPlace first_window_place(const ScreenRect& central, std::span<const ScreenRect> open, float width, float height) {
    const float x_lo = central.x0 + k_window_margin, y_lo = central.y0 + k_window_margin;
    // the last corner from which the window still fits (at least the first step)
    const float x_hi = std::max(x_lo, central.x1 - width), y_hi = std::max(y_lo, central.y1 - height);
    const auto taken = [&](WindowPlace p) {
        return std::any_of(open.begin(), open.end(), [&](const ScreenRect& r) {
            return std::abs(r.x0 - p.x) < 0.5f * k_cascade_step && std::abs(r.y0 - p.y) < 0.5f * k_cascade_step;
        });
    };
    // down the diagonal; where it leaves the area, a new diagonal one step to the right
    WindowPlace p{x_lo, y_lo};
    for (std::size_t k = 0; k <= open.size() + 1 && taken(p); ++k) {
        p.x += k_cascade_step;
        p.y += k_cascade_step;
        if (p.y > y_hi) p.y = y_lo;
        if (p.x > x_hi) p.x = x_lo;
    }
    p.x = std::clamp(p.x, x_lo, x_hi);
    p.y = std::clamp(p.y, y_lo, y_hi);
    // a window wider or taller than the area keeps to its corner, never over the bars
    if (central.x1 - width < x_lo) p.x = std::max(central.x0, std::min(x_lo, central.x1 - width));
    if (central.y1 - height < y_lo) p.y = std::max(central.y0, std::min(y_lo, central.y1 - height));
    return p;
}

}  // namespace tavik
