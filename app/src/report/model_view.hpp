// The report's SVG picture of the model on a 900 × 520 px canvas with a 60 px margin: the
// oblique 3D view of the whole model or the plan of one storey level with its grid lines,
// areas, members (columns from below as filled rectangles) and supports. Coordinates in m.
#pragma once

#include "project/types.hpp"

#include <span>
#include <string>

namespace tavik {

// The <svg> element, or "" when no joint is drawn (no joints, or none within 1e-4 m of `level_z`
// for a plan). `oblique`: the 3D view (the level is not used); else with `one_level` the plan
// of the level at `level_z`, and without it the plan of the whole model. `marks`, one per frame
// when given, label the members (the columns of a storey plan too) instead of their sections.
std::string svg_model_view(const Project& p, bool oblique, bool one_level, double level_z,
                           std::span<const std::string> marks = {});

}  // namespace tavik
