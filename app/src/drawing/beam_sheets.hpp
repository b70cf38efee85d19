// The concrete beam sheets of the drawing set: the beam reinforcement table "TABEL PENULANGAN
// BALOK" (support and midspan section of every beam type, continued on numbered sheets) and the
// beam detail sheets "DETAIL PENULANGAN BALOK" (four bar layouts a sheet: the elevation between
// its columns with bars, laps and stirrups, two enlarged sections and the sheet's bar list).
#pragma once

#include "drawing/drawings.hpp"

#include <cstdint>
#include <functional>
#include <string>

namespace tavik {

// Bars drawn at most in one row or section: a project file may hold any count, which a
// check-mode design copies (the texts keep the stored count).
inline constexpr std::uint32_t k_drawn_bar_limit = 1000;

// The positions from, from + step, … while below `to` (at most `to` when `inclusive`); a step
// under 50 mm is taken as 50 and the count is bounded, so a zero or broken spacing ends. Returns
// the position after the last one drawn.
double spaced_stations(double from, double to, double step, bool inclusive, const std::function<void(double)>& at);

// "SKALA 1:n" of a section drawn 2.5 times the size of a sheet at 1:s: n = s / 2.5.
std::string enlarged_scale(double s);

void draw_beam_table(DrawingBuild& b);
void draw_beam_details(DrawingBuild& b);

}  // namespace tavik
