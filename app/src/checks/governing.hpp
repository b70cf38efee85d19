// The check that gives a shear wall its ratio, with the numbers that explain it, for the panels
// that show a wall's verdict. Texts are Indonesian; forces in kN, moments in kN·m, sizes in mm.
#pragma once

#include "design/design_results.hpp"

#include <string>

namespace tavik {

struct GoverningCheck {
    std::string name;    // "Geser", "Aksial–lentur", "Tebal elemen batas", "Data"
    std::string values;  // the demand against the capacity or the limit
    double ratio = 0.0;  // equals the wall's ratio
};

// The largest of the wall's checks: shear, axial–flexure and, where boundary elements are
// required, the thickness against hu/16; the first of equals. A wall without a size or
// strength (its ratio the no-size mark) names its note instead.
GoverningCheck wall_governing_check(const WallDesign& w);

}  // namespace tavik
