// The footing's and the pile cap's calculation sketch: plan with bars or piles, section and the
// governing numbers.
#include "design/footing.hpp"

#include "base/format.hpp"
#include "base/text.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace tavik {

// Centres are in mm from the middle of the cap, x along b and y along l. The edge distance a comes
// from b and d alone and serves both directions. It is 1.5·d, less on a narrow cap, but at least
// half a diameter: b = 1800 and d = 400 give min(600, 700) = 600, so hx = 300. A cap too small for
// a leaves the offsets at 0 instead of negative.
std::vector<std::pair<double, double>> sketch_pile_positions(std::uint32_t n, double b, double l, double d) {
    const double a = std::max(std::min(1.5 * d, b / 2 - d / 2), d / 2);
    const double hx = std::max(b / 2 - a, 0.0), hy = std::max(l / 2 - a, 0.0);
    switch (n) {
        case 0:
            return {};
        case 1:
            return {{0, 0}};
        case 2:
            return {{-hx, 0}, {hx, 0}};
        case 3:
            return {{-hx, -hy}, {hx, -hy}, {0, hy}};
        case 4:
            return {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
        case 5:
            return {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}, {0, 0}};
        default:
            break;
    }
    // From six piles on, cols is at least 3, so the division by cols − 1 below cannot be by zero.
    // Seven piles give cols = 3 and three rows, hence gaps = 2.
    const std::uint32_t cols = std::uint32_t(std::ceil(std::sqrt(double(n))));
    const std::uint32_t gaps = std::max<std::uint32_t>((n + cols - 1) / cols - 1, 1);
    std::vector<std::pair<double, double>> out;
    // Rows fill from −hy upwards and the last one may stay short, starting at the left: seven
    // piles stand as 3, 3 and 1.
    for (std::uint32_t row = 0; out.size() < n; ++row)
        for (std::uint32_t k = 0; k < cols && out.size() < n; ++k)
            out.push_back({-hx + k * 2 * hx / (cols - 1), -hy + row * 2 * hy / gaps});
    return out;
}

// Plan and section share the centre line cx but have separate scales. Later shapes cover earlier
// ones, so concrete is painted before bars, and the column comes after bars and piles.
void footing_design_text(paint::Painter& p, Box r, const FoundationDesign& f, double column_b, double column_h,
                         double pile_d, const std::string& label, bool dark) {
    const SketchPalette pal = sketch_palette(dark);
    const paint::Rgba column = dark ? paint::Rgba{0x38, 0x60, 0x8C, 0xCC} : paint::Rgba{0x78, 0x94, 0xB0, 0xCC};
    // 1.–2. background and title
    paint::rect(p, {r.x0, r.y0}, {r.x1, r.y1}, 6.0f, pal.background, std::nullopt);
    const std::string kind = f.pile ? "Pile cap " + std::to_string(f.n_piles) + " tiang" : "Telapak";
    paint::text(p, {(r.x0 + r.x1) / 2, r.y0 + 8}, paint::Anchor::CenterTop,
                label + " — " + kind + " " + fixed0(f.b_mm) + "×" + fixed0(f.l_mm) + "×" + fixed0(f.h_mm), 13.0f,
                pal.outline);

    // 3. plan
    const double bx0 = r.x0 + 40, bx1 = r.x1 - 30, by0 = r.y0 + 34, by1 = r.y0 + 0.46 * (r.y1 - r.y0);
    const double band_w = bx1 - bx0;
    // One scale for both directions keeps the plan undistorted. The 100 mm floors prevent a
    // division by zero when a size is missing.
    const double scale = std::min(band_w / std::max(f.b_mm, 100.0), (by1 - by0) / std::max(f.l_mm, 100.0));
    const double cx = (bx0 + bx1) / 2, cy = (by0 + by1) / 2;
    const float px0 = float(cx - f.b_mm / 2 * scale), px1 = float(cx + f.b_mm / 2 * scale);
    const float py0 = float(cy - f.l_mm / 2 * scale), py1 = float(cy + f.l_mm / 2 * scale);
    paint::rect(p, {px0, py0}, {px1, py1}, 0.0f, pal.concrete, paint::Stroke{1.6f, pal.outline});
    const float e = float(std::max(75.0 * scale, 4.0));
    // The 50 mm floor also catches a zero or NaN spacing, which would otherwise reach the division
    // in count.
    const double s = f.bar_s > 50.0 ? f.bar_s : 50.0;
    // Counts gaps, not bars; the loops run to and including the count. A length of 2000 at 150
    // gives floor(12.33) = 12 gaps and 13 lines. Above 14 gaps the drawing is schematic and the
    // true spacing appears only in the text.
    const auto count = [&](double len) { return std::clamp(int(std::floor((len - 150.0) / s)), 2, 14); };
    const int nb = count(f.b_mm), nl = count(f.l_mm);
    for (int k = 0; k <= nb; ++k) {
        const float x = px0 + e + (px1 - px0 - 2 * e) * float(k) / float(nb);
        paint::line(p, {x, py0 + e}, {x, py1 - e}, paint::Stroke{0.9f, pal.bar});
    }
    for (int k = 0; k <= nl; ++k) {
        const float y = py0 + e + (py1 - py0 - 2 * e) * float(k) / float(nl);
        paint::line(p, {px0 + e, y}, {px1 - e, y}, paint::Stroke{0.9f, pal.crosstie});
    }
    const std::vector<std::pair<double, double>> piles =
        f.pile ? sketch_pile_positions(f.n_piles, f.b_mm, f.l_mm, pile_d) : std::vector<std::pair<double, double>>{};
    // Pile y points up while the painter's y grows downwards, hence the minus sign.
    for (const auto& [x, y] : piles)
        paint::circle(p, {float(cx + x * scale), float(cy - y * scale)}, float(pile_d / 2 * scale), std::nullopt,
                      paint::Stroke{1.4f, pal.dimension});
    paint::rect(p, {float(cx - column_b / 2 * scale), float(cy - column_h / 2 * scale)},
                {float(cx + column_b / 2 * scale), float(cy + column_h / 2 * scale)}, 0.0f, column,
                paint::Stroke{1.2f, pal.outline});
    paint_dim_h(p, px0, px1, py1 + 8, fixed0(f.b_mm), pal.dimension);
    paint_dim_v(p, py0, py1, px0 - 10, fixed0(f.l_mm), pal.dimension);

    // 4. section
    const double ys = r.y0 + 0.56 * (r.y1 - r.y0);
    const double extra = f.pile ? 600.0 : 0.0;
    // The height holds a 500 mm column stub, the footing and, with piles, 600 mm for their 560 mm
    // stubs, and leaves 70 units at the bottom for the result lines.
    const double scale2 = std::min((r.y1 - 70 - ys) / (f.h_mm + 500 + extra), band_w / std::max(f.b_mm, 1.0));
    const float stub_b = float(ys + 500 * scale2);
    paint::rect(p, {float(cx - column_b / 2 * scale2), float(ys)}, {float(cx + column_b / 2 * scale2), stub_b}, 0.0f,
                pal.concrete, paint::Stroke{1.2f, pal.outline});
    const float sx0 = float(cx - f.b_mm / 2 * scale2), sx1 = float(cx + f.b_mm / 2 * scale2);
    const float bottom = float(stub_b + f.h_mm * scale2);
    paint::rect(p, {sx0, stub_b}, {sx1, bottom}, 0.0f, pal.concrete, paint::Stroke{1.6f, pal.outline});
    std::size_t shown = 0;
    for (const auto& [x, y] : piles) {
        // Takes the piles of the lower half of the plan and its middle line, four at most, so that
        // rows behind one another are not all drawn.
        if (y > 1e-6 || shown == 4) continue;
        ++shown;
        for (const double side : {-1.0, 1.0}) {
            const float xx = float(cx + x * scale2 + side * pile_d / 2 * scale2);
            paint::dashed(p, {{xx, bottom}, {xx, float(bottom + 560 * scale2)}}, 5.0f, 3.0f,
                          paint::Stroke{1.0f, pal.dimension});
        }
    }
    const float rad = float(std::max(f.bar_d * scale2 / 2, 2.0));
    const float yb = float(bottom - (f.bar_d / 2 + 75) * scale2);
    // Dividing by the plan scale turns e back into mm, so the line is inset as in the plan,
    // including its minimum of 4 units.
    const float inset = float(e * scale2 / scale);
    // Two radii above the dots' centres, the crossing bar rests on the layer shown in
    // cross-section.
    paint::line(p, {sx0 + inset, yb - 2 * rad}, {sx1 - inset, yb - 2 * rad},
                paint::Stroke{std::max(rad, 1.4f), pal.crosstie});
    const float dx0 = float(sx0 + 75 * scale2), dx1 = float(sx1 - 75 * scale2);
    for (int k = 0; k <= nb; ++k)
        paint::circle(p, {dx0 + (dx1 - dx0) * float(k) / float(nb), yb}, rad, pal.bar,
                      paint::Stroke{0.6f, pal.outline});
    paint_dim_v(p, stub_b, bottom, sx0 - 10, fixed0(f.h_mm), pal.dimension);

    // 5. result lines
    const float lx = r.x0 + 10, ly = r.y1 - 60;
    paint::text(p, {lx, ly}, paint::Anchor::LeftTop,
                "Tulangan bawah dua arah D" + fixed0(f.bar_d) + "-" + fixed0(f.bar_s) + " · selimut 75 mm", 11.5f,
                pal.outline);
    // q and qa change meaning with the type: force and capacity per pile in kN, or soil pressures
    // in kPa.
    const std::string loads =
        f.pile ? "Ps " + fixed(f.ps, 1) + " kN · gaya per tiang " + fixed(f.q, 1) + " kN · Qa " + fixed0(f.qa) + " kN"
               : "Ps " + fixed(f.ps, 1) + " kN · q " + fixed(f.q, 1) + " kPa · qa " + fixed0(f.qa) + " kPa";
    paint::text(p, {lx, ly + 17}, paint::Anchor::LeftTop, loads, 11.5f, pal.outline);
    paint::text(p, {lx, ly + 34}, paint::Anchor::LeftTop,
                "Rasio " + fixed(f.ratio, 3) + (f.ratio > 1.0 ? " — TIDAK memenuhi" : " — memenuhi"), 11.5f,
                pal.outline);
}

}  // namespace tavik
