// The governing check of a wall record: the one whose ratio is the wall's, with its numbers.
#include "checks/governing.hpp"

#include "design/pass.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace tavik {
namespace {

WallDesign wall(double ratio_shear, double ratio_pm) {
    WallDesign w;
    w.tw = 300;
    w.vu = 600;
    w.phi_vn = 600 / ratio_shear;
    w.pu = 1500;
    w.mu = 2400;
    w.ratio_shear = ratio_shear;
    w.ratio_pm = ratio_pm;
    w.ratio = std::max(ratio_shear, ratio_pm);
    return w;
}

TEST(GoverningCheck, TheWallsRatioComesWithItsCheck) {
    struct Case {
        const char* name;
        WallDesign w;
        const char* check;
        const char* values;
    };
    // hw 10 m: hu/16 = 625 mm against t = 300 mm, 625/300 = 2.083 (the design's ratio)
    WallDesign thin = wall(0.5, 0.8);
    thin.boundary = BoundaryElement{};
    thin.boundary->required = true;
    thin.boundary->thickness_ok = false;
    thin.boundary->t_min = 625;
    thin.ratio = 625.0 / 300.0;
    // a boundary element that is not required asks nothing of the thickness
    WallDesign unneeded = thin;
    unneeded.boundary->required = false;
    unneeded.ratio = 0.8;
    WallDesign no_size = wall(0.0, 0.0);
    no_size.notes = "tebal dinding = 0 di luar rentang desain";
    no_size.ratio = k_ratio_no_size;
    const Case cases[] = {
        {"thickness", thin, "Tebal elemen batas", "t = 300 mm < hu/16 = 625 mm"},
        {"boundary not required", unneeded, "Aksial–lentur", "Pu = 1500.0 kN, Mu = 2400.0 kNm"},
        {"shear", wall(1.2, 0.8), "Geser", "Vu = 600.0 kN, φVn = 500.0 kN"},
        {"no size", no_size, "Data", "tebal dinding = 0 di luar rentang desain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GoverningCheck g = wall_governing_check(c.w);
        EXPECT_EQ(g.name, c.check);
        EXPECT_EQ(g.values, c.values);
        EXPECT_DOUBLE_EQ(g.ratio, c.w.ratio);
    }
}

}  // namespace
}  // namespace tavik
