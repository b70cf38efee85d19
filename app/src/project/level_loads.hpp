// Members carrying a discontinued column or wall, and the gravity load of a case per level.
// Units: kN.
#pragma once

#include "project/types.hpp"

#include <vector>

namespace tavik {

// One flag per frame: it carries a column or wall that stops on it (SNI 1726 §7.3.3.3).
std::vector<bool> discontinuity_supports(const Project& p);

struct LevelLoadRow {
    double weight = 0.0;      // kN, self weight
    double area_load = 0.0;   // kN
    double frame_load = 0.0;  // kN, Gravity-direction member loads
    double joint_load = 0.0;  // kN, downward positive
    double total = 0.0;       // kN
};
// One row per distinct joint elevation (one row when there are no joints).
std::vector<LevelLoadRow> level_load_summary(const Project& p, const PCase& c);

}  // namespace tavik
