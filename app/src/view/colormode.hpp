// Member colour modes: the colour of each frame by section, material, size, end fixity, role,
// design status or design ratio, the legend rows that explain them and the legend box at a
// pane's bottom-right corner. The design-ratio bands (`RatioBand`, `ratio_color`) are shared
// with the panels and dialogs that colour ratios elsewhere.
#pragma once

#include "base/paint.hpp"
#include "base/text.hpp"
#include "project/types.hpp"
#include "view/camera.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavik {

// The colour modes as the App holds them.
enum class ColorMode : std::uint8_t {
    Default = 0,
    Section = 1,
    MaterialGrade = 2,
    MaterialType = 3,
    Size = 4,
    EndFixity = 5,
    Role = 6,
    DesignStatus = 7,
    DesignRatio = 8
};
inline constexpr std::size_t k_n_color_modes = 9;

// One design-ratio band: ratios below `upper` (the fifth band includes 1.00 itself).
struct RatioBand {
    double upper = 0.0;
    paint::Rgba colour;
    const char* label = "";  // decimal comma in both languages
};
inline constexpr std::array<RatioBand, 6> k_ratio_bands{{
    {0.30, {25, 60, 170, 255}, "< 0,30"},
    {0.50, {70, 140, 255, 255}, "0,30 – 0,50"},
    {0.70, {60, 200, 110, 255}, "0,50 – 0,70"},
    {0.90, {235, 210, 60, 255}, "0,70 – 0,90"},
    {1.00, {250, 140, 40, 255}, "0,90 – 1,00"},
    {1e300, {235, 50, 50, 255}, "> 1,00"},
}};
inline constexpr paint::Rgba k_not_designed_colour{130, 130, 130, 255};

// The band row of a finite ratio (0 … 5).
std::size_t ratio_band(double ratio);
// The band colour of a ratio; grey (130,130,130) when it is not finite.
paint::Rgba ratio_color(double ratio);

// DesignStatus with pass/fail colours, else DesignRatio with ratio colours, else the chosen mode.
ColorMode effective_color_mode(bool passfail_colours, bool ratio_colours, ColorMode color_mode);

// The legend key of one member for the Section, Material grade and Size modes; empty otherwise.
std::string color_key(const Project& p, ColorMode mode, std::size_t frame);
// The product of the numbers of a size key ("Ø500" → 500, "300×600" → 180000); 1 without any.
double size_key_order(std::string_view key);

struct LegendEntry {
    std::string key;
    paint::Rgba colour;
    std::size_t count = 0;  // members with that key
};

struct MemberColours {
    std::vector<paint::Rgba> colours;  // one per frame, in project order
    std::vector<LegendEntry> legend;   // in the mode's row order
};

// Colours and legend rows by the effective mode; `ratios` one per frame (a shorter list or NaN:
// not designed). The class rows are named in `lang`.
MemberColours member_colours(const Project& p, ColorMode mode, std::span<const double> ratios, bool dark,
                             Lang lang = Lang::Id);

// The legend title of a mode in `lang`.
const char* legend_title(ColorMode mode, Lang lang);

// The legend box in a pane's bottom-right corner; nothing when the pane is under 240 × 200
// points or there are no rows. The "+3 more" line is in `lang`.
void paint_legend_box(paint::Painter& out, const ScreenRect& pane, std::string_view title,
                      std::span<const LegendEntry> rows, bool dark, Lang lang = Lang::Id);

}  // namespace tavik
