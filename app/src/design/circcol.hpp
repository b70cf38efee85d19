// Circular reinforced-concrete columns with a spiral to SNI 2847:2019: the strength of a circular
// section with a ring of bars by strain compatibility (also used for piles), the non-sway moment
// magnifier (§6.6.4), the bar search, the spiral (§25.7.3, §18.7.5.4) and shear (§22.5).
// Units: mm, MPa inside; kN and kN·m in the records.
#pragma once

#include "design/design.hpp"
#include "design/pass.hpp"
#include "design/rccolumn.hpp"

#include <cstddef>
#include <utility>

namespace tavik {

// The design strength curve (φPn kN, φMn kN·m) of a circle of diameter D with n bars of
// diameter db on a circle of radius rs: the tension end, then 140 neutral-axis depths; p_max is
// φPn,max. It does not depend on the demand: build it once per arrangement.
StrengthCurve circular_strength_curve(double d, double rs, std::size_t n, double db, double fc, double fy);

// (φMn at pu kN·m, φPn,max kN).
std::pair<double, double> circular_column_strength(double pu, double d, double rs, std::size_t n, double db, double fc,
                                                   double fy);

// (spiral pitch s mm, provided ρs) of a column of diameter D with cover, spiral ds and bar db.
std::pair<double, double> circular_spiral(double d, double cover, double ds, double db, double fc, double fyt,
                                          bool special);

// The circular column step of the pass (concrete circle with role Column).
void design_circular_column(const DesignPass& dp, std::size_t frame, DesignResults& d);

}  // namespace tavik
