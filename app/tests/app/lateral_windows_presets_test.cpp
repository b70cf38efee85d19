// The seismic-system presets against SNI 1726:2019 Table 12 (R, Ω0, Cd) and Table 18 (Ct, x).
#include "app/app.hpp"
#include "app/lateral_windows.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace tavik;

TEST(SniPresets, EverySystemCarriesTheCoefficientsOfTables12And18) {
    // Table 12, as R / Ω0 / Cd:
    //   C.5 concrete special moment frame 8 / 3 / 5.5; C.6 intermediate 5 / 3 / 4.5; C.7 ordinary 3 / 3 / 2.5
    //   C.1 steel special moment frame 8 / 3 / 5.5; C.3 steel intermediate moment frame 4.5 / 3 / 4
    //   B.1 steel eccentrically braced frame 8 / 2 / 4; B.2 special concentric braced frame 6 / 2 / 5
    //   D.3 dual system, special moment frame with special concrete shear walls 7 / 2.5 / 5.5
    //   B.4 building frame with special concrete shear walls 6 / 2.5 / 5
    // Table 18 (Ta = Ct·hn^x): concrete moment frames 0.0466 / 0.9; steel moment frames 0.0724 / 0.8;
    //   eccentrically braced steel frames 0.0731 / 0.75; all other systems 0.0488 / 0.75.
    struct Row {
        const char* name;
        double r, omega0, cd, ct, x;
    };
    const Row rows[] = {
        {"SRPMK beton (R=8)", 8.0, 3.0, 5.5, 0.0466, 0.9},
        {"SRPMM beton (R=5)", 5.0, 3.0, 4.5, 0.0466, 0.9},
        {"SRPMB beton (R=3)", 3.0, 3.0, 2.5, 0.0466, 0.9},
        {"SRPMK baja (R=8)", 8.0, 3.0, 5.5, 0.0724, 0.8},
        {"SRPMM baja (R=4.5)", 4.5, 3.0, 4.0, 0.0724, 0.8},
        {"SRBE baja / EBF (R=8)", 8.0, 2.0, 4.0, 0.0731, 0.75},
        {"SRBKK baja / SCBF (R=6)", 6.0, 2.0, 5.0, 0.0488, 0.75},
        {"Sistem ganda SRPMK + dinding geser khusus (R=7)", 7.0, 2.5, 5.5, 0.0488, 0.75},
        {"Dinding geser beton khusus (R=6)", 6.0, 2.5, 5.0, 0.0488, 0.75},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const auto i = seismic_preset_index(r.name);
        ASSERT_TRUE(i.has_value());
        const SeismicSystemPreset& p = seismic_system_presets()[*i];
        EXPECT_EQ(p.r, r.r);
        EXPECT_EQ(p.omega0, r.omega0);
        EXPECT_EQ(p.cd, r.cd);
        EXPECT_EQ(p.ct, r.ct);
        EXPECT_EQ(p.x, r.x);
    }
}
