// The beam elevations "BALOK MEMANJANG PER AS": every continuous line of designed concrete beams
// per level and grid line, drawn along its line with the column stubs, grid bubbles, top and
// bottom bars with hooks, extra bars and cut-offs, the dense and midspan stirrups and the texts,
// several lines a sheet in rows and columns.
#pragma once

#include "drawing/drawings.hpp"

#include <cstddef>
#include <string>
#include <vector>

namespace tavik {

struct BeamLine {
    std::string title;     // "BALOK LANTAI 2 AS B  (EL. 4.00)"
    bool along_x = true;   // on a Y grid line
    std::size_t grid = 0;  // index of that grid line
    double coord = 0.0;    // m, the grid line's coordinate
    std::size_t level = 0;
    double elevation = 0.0;           // m
    std::vector<std::size_t> frames;  // ordered along the line
};

// The index of the level a height belongs to: the highest level at or below it by less than the
// levels' own merging tolerance of 1e-4 m; none below the first level or between levels.
std::optional<std::size_t> level_of(const std::vector<double>& levels, double z);

// The beam lines of every level, the Y grid lines (beams along X) before the X grid lines.
std::vector<BeamLine> beam_lines(const Project& p, const DesignResults& d, const std::vector<double>& levels);

void draw_beam_elevations(DrawingBuild& b);

}  // namespace tavik
