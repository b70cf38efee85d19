#include "seismic.hpp"

#include "solver.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

using fea::RiskCategory;
using fea::SeismicInput;
using fea::SiteClass;

SeismicInput site_input(double ss, double s1, SiteClass site, RiskCategory risk = RiskCategory::II) {
    SeismicInput in;
    in.ss = ss;
    in.s1 = s1;
    in.site = site;
    in.risk = risk;
    in.tl = 20.0;
    in.r = 8.0;
    in.ct = 0.0466;
    in.x = 0.9;
    in.rho = 1.3;
    in.omega0 = 3.0;
    in.cd = 5.5;
    return in;
}

// ---------------------------------------------------------------- site coefficients

struct TableCase {
    const char* what;
    double param;
    SiteClass site;
    double expected;
};

// SNI 1726:2019 Table 6 (Fa): columns SA SB SC SD SE at Ss ≤ 0.25 / 0.5 / 0.75 / 1.0 / 1.25 / ≥ 1.5
//   SA 0.8 throughout; SB 0.9 throughout; SC 1.3 1.3 1.2 1.2 1.2 1.2;
//   SD 1.6 1.4 1.2 1.1 1.0 1.0;  SE 2.4 1.7 1.3 1.1 0.9 0.8.
// Intermediate values by straight-line interpolation (table note), worked by hand:
//   SD, Ss 0.6:   1.4 + (0.6 − 0.5)/0.25 · (1.2 − 1.4)   = 1.32
//   SE, Ss 0.375: 2.4 + (0.125/0.25) · (1.7 − 2.4)       = 2.05
//   SE, Ss 1.1:   1.1 + (0.1/0.25) · (0.9 − 1.1)         = 1.02
//   SC, Ss 0.6:   1.3 + (0.1/0.25) · (1.2 − 1.3)         = 1.26
//   SD, Ss 1.4:   1.0 (both rows 1.0)
const TableCase fa_cases[] = {
    {"SA 0.25", 0.25, SiteClass::SA, 0.8},          {"SB 1.0", 1.0, SiteClass::SB, 0.9},
    {"SC 0.25", 0.25, SiteClass::SC, 1.3},          {"SC 0.75", 0.75, SiteClass::SC, 1.2},
    {"SD 0.25", 0.25, SiteClass::SD, 1.6},          {"SD 0.5", 0.5, SiteClass::SD, 1.4},
    {"SD 0.75", 0.75, SiteClass::SD, 1.2},          {"SD 1.0", 1.0, SiteClass::SD, 1.1},
    {"SD 1.25", 1.25, SiteClass::SD, 1.0},          {"SD 1.5", 1.5, SiteClass::SD, 1.0},
    {"SE 0.25", 0.25, SiteClass::SE, 2.4},          {"SE 0.5", 0.5, SiteClass::SE, 1.7},
    {"SE 0.75", 0.75, SiteClass::SE, 1.3},          {"SE 1.0", 1.0, SiteClass::SE, 1.1},
    {"SE 1.25", 1.25, SiteClass::SE, 0.9},          {"SE 1.5", 1.5, SiteClass::SE, 0.8},
    {"SD 0.6 between", 0.6, SiteClass::SD, 1.32},   {"SE 0.375 between", 0.375, SiteClass::SE, 2.05},
    {"SE 1.1 between", 1.1, SiteClass::SE, 1.02},   {"SC 0.6 between", 0.6, SiteClass::SC, 1.26},
    {"SD 1.4 between", 1.4, SiteClass::SD, 1.0},    {"SE below first row", 0.1, SiteClass::SE, 2.4},
    {"SE zero", 0.0, SiteClass::SE, 2.4},           {"SE above last row", 2.0, SiteClass::SE, 0.8},
    {"SA above last row", 3.0, SiteClass::SA, 0.8},
};

TEST(Seismic, FaFollowsTable6) {
    for (const auto& c : fa_cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(fea::site_coefficients(site_input(c.param, 0.3, c.site)).fa, c.expected, 1e-12);
    }
}

// SNI 1726:2019 Table 7 (Fv): at S1 ≤ 0.1 / 0.2 / 0.3 / 0.4 / 0.5 / ≥ 0.6
//   SA, SB 0.8 throughout; SC 1.5 1.5 1.5 1.5 1.5 1.4;
//   SD 2.4 2.2 2.0 1.9 1.8 1.7;  SE 4.2 3.3 2.8 2.4 2.2 2.0.
// Intermediate, by hand:
//   SE, S1 0.45: 2.4 + 0.5 · (2.2 − 2.4)  = 2.3
//   SE, S1 0.15: 4.2 + 0.5 · (3.3 − 4.2)  = 3.75
//   SD, S1 0.25: 2.2 + 0.5 · (2.0 − 2.2)  = 2.1
//   SC, S1 0.55: 1.5 + 0.5 · (1.4 − 1.5)  = 1.45
const TableCase fv_cases[] = {
    {"SA 0.1", 0.1, SiteClass::SA, 0.8},
    {"SB 0.6", 0.6, SiteClass::SB, 0.8},
    {"SC 0.5", 0.5, SiteClass::SC, 1.5},
    {"SC 0.6", 0.6, SiteClass::SC, 1.4},
    {"SD 0.1", 0.1, SiteClass::SD, 2.4},
    {"SD 0.2", 0.2, SiteClass::SD, 2.2},
    {"SD 0.3", 0.3, SiteClass::SD, 2.0},
    {"SD 0.4", 0.4, SiteClass::SD, 1.9},
    {"SD 0.5", 0.5, SiteClass::SD, 1.8},
    {"SD 0.6", 0.6, SiteClass::SD, 1.7},
    {"SE 0.1", 0.1, SiteClass::SE, 4.2},
    {"SE 0.2", 0.2, SiteClass::SE, 3.3},
    {"SE 0.3", 0.3, SiteClass::SE, 2.8},
    {"SE 0.4", 0.4, SiteClass::SE, 2.4},
    {"SE 0.5", 0.5, SiteClass::SE, 2.2},
    {"SE 0.6", 0.6, SiteClass::SE, 2.0},
    {"SE 0.45 between", 0.45, SiteClass::SE, 2.3},
    {"SE 0.15 between", 0.15, SiteClass::SE, 3.75},
    {"SD 0.25 between", 0.25, SiteClass::SD, 2.1},
    {"SC 0.55 between", 0.55, SiteClass::SC, 1.45},
    {"SE below first row", 0.05, SiteClass::SE, 4.2},
    {"SD above last row", 0.9, SiteClass::SD, 1.7},
};

TEST(Seismic, FvFollowsTable7) {
    for (const auto& c : fv_cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(fea::site_coefficients(site_input(0.6, c.param, c.site)).fv, c.expected, 1e-12);
    }
}

TEST(Seismic, DerivedValuesOfStiffSoilSite) {
    // SNI 1726 §6.2–6.4 by hand, Ss 0.6, S1 0.3, SD, risk II:
    // Fa 1.32, Fv 2.0; SMS = 1.32·0.6 = 0.792, SM1 = 2.0·0.3 = 0.6; SDS = 0.528, SD1 = 0.4;
    // T0 = 0.2·0.4/0.528 = 0.151515 s, TS = 0.4/0.528 = 0.757576 s; Ie 1.0 (Table 4);
    // SDS ≥ 0.5 → D (Table 8), SD1 ≥ 0.2 → D (Table 9); Cu at SD1 ≥ 0.4 is 1.4 (Table 17).
    const auto c = fea::site_coefficients(site_input(0.6, 0.3, SiteClass::SD));
    EXPECT_NEAR(c.fa, 1.32, 1e-12);
    EXPECT_NEAR(c.fv, 2.0, 1e-12);
    EXPECT_NEAR(c.sms, 0.792, 1e-12);
    EXPECT_NEAR(c.sm1, 0.6, 1e-12);
    EXPECT_NEAR(c.sds, 0.528, 1e-12);
    EXPECT_NEAR(c.sd1, 0.4, 1e-12);
    EXPECT_NEAR(c.t0, 0.2 * 0.4 / 0.528, 1e-12);
    EXPECT_NEAR(c.ts, 0.4 / 0.528, 1e-12);
    EXPECT_DOUBLE_EQ(c.tl, 20.0);
    EXPECT_DOUBLE_EQ(c.ie, 1.0);
    EXPECT_EQ(c.sdc, 'D');
    EXPECT_NEAR(fea::cu_coefficient(c), 1.4, 1e-12);

    const auto soft = fea::site_coefficients(site_input(1.0, 0.45, SiteClass::SE));
    EXPECT_NEAR(soft.fa, 1.1, 1e-12);
    EXPECT_NEAR(soft.fv, 2.3, 1e-12);
}

TEST(Seismic, ImportanceFactorFollowsTable4) {
    const std::pair<RiskCategory, double> rows[] = {
        {RiskCategory::I, 1.0}, {RiskCategory::II, 1.0}, {RiskCategory::III, 1.25}, {RiskCategory::IV, 1.5}};
    for (const auto& [risk, ie] : rows) {
        SCOPED_TRACE(static_cast<int>(risk));
        EXPECT_DOUBLE_EQ(fea::site_coefficients(site_input(0.6, 0.3, SiteClass::SD, risk)).ie, ie);
    }
}

// SNI 1726:2019 Table 8 (by SDS) and Table 9 (by SD1), columns risk I–III / IV:
//   SDS < 0.167: A/A; 0.167 ≤ SDS < 0.33: B/C; 0.33 ≤ SDS < 0.5: C/D; SDS ≥ 0.5: D/D
//   SD1 < 0.067: A/A; 0.067 ≤ SD1 < 0.133: B/C; 0.133 ≤ SD1 < 0.2: C/D; SD1 ≥ 0.2: D/D
// the more severe of the two holds; S1 ≥ 0.75 gives E (risk I–III) or F (IV) (§6.5).
// Site SA: SDS = 2/3·0.8·Ss, SD1 = 2/3·0.8·S1; site SC below Ss 0.5 and S1 0.5: SDS = 2/3·1.3·Ss, SD1 = S1.
struct CategoryCase {
    const char* what;
    double ss, s1;
    SiteClass site;
    RiskCategory risk;
    char expected;
};
const CategoryCase category_cases[] = {
    // SDS 0.08, SD1 0.0267: both A
    {"both low", 0.15, 0.05, SiteClass::SA, RiskCategory::II, 'A'},
    {"both low IV", 0.15, 0.05, SiteClass::SA, RiskCategory::IV, 'A'},
    // SDS = 0.8·0.313125·2/3 = 0.167 exactly on the bound: B, C for IV
    {"SDS on 0.167", 0.313125, 0.05, SiteClass::SA, RiskCategory::II, 'B'},
    {"SDS on 0.167 IV", 0.313125, 0.05, SiteClass::SA, RiskCategory::IV, 'C'},
    // SDS = 0.4: C, D for IV; SD1 0.0267: A
    {"SDS 0.4", 0.75, 0.05, SiteClass::SA, RiskCategory::I, 'C'},
    {"SDS 0.4 IV", 0.75, 0.05, SiteClass::SA, RiskCategory::IV, 'D'},
    // SDS = 0.8·1.0·2/3 = 0.533: D
    {"SDS 0.533", 1.0, 0.05, SiteClass::SA, RiskCategory::III, 'D'},
    // SD1 governs: SC with Ss 0.1 (SDS 0.0867, A) and S1 0.1 (SD1 0.1: B, C), 0.15 (C, D), 0.2 (D)
    {"SD1 0.1", 0.1, 0.1, SiteClass::SC, RiskCategory::II, 'B'},
    {"SD1 0.1 IV", 0.1, 0.1, SiteClass::SC, RiskCategory::IV, 'C'},
    {"SD1 0.15", 0.1, 0.15, SiteClass::SC, RiskCategory::II, 'C'},
    {"SD1 0.15 IV", 0.1, 0.15, SiteClass::SC, RiskCategory::IV, 'D'},
    {"SD1 on 0.2", 0.1, 0.2, SiteClass::SC, RiskCategory::I, 'D'},
    // S1 = 0.75 on its bound: E/F whatever SDS and SD1 give
    {"S1 0.75", 0.1, 0.75, SiteClass::SA, RiskCategory::II, 'E'},
    {"S1 0.75 III", 0.1, 0.75, SiteClass::SA, RiskCategory::III, 'E'},
    {"S1 0.75 IV", 0.1, 0.75, SiteClass::SA, RiskCategory::IV, 'F'},
    {"S1 0.74", 0.1, 0.74, SiteClass::SA, RiskCategory::IV, 'D'},
};

TEST(Seismic, DesignCategoryFollowsTables8And9) {
    for (const auto& c : category_cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fea::site_coefficients(site_input(c.ss, c.s1, c.site, c.risk)).sdc, c.expected);
    }
    // premise of the bound rows: the computed values reach the bounds
    EXPECT_GE(fea::site_coefficients(site_input(0.313125, 0.05, SiteClass::SA)).sds, 0.167);
    EXPECT_GE(fea::site_coefficients(site_input(0.1, 0.2, SiteClass::SC)).sd1, 0.2);
}

TEST(Seismic, CuFollowsTable17) {
    // SNI 1726:2019 Table 17: SD1 ≥ 0.4: 1.4; 0.3: 1.4; 0.2: 1.5; 0.15: 1.6; ≤ 0.1: 1.7.
    // By hand: SD1 0.12 → 1.7 + 0.02/0.05·(1.6 − 1.7) = 1.66; 0.25 → 1.5 + 0.5·(1.4 − 1.5) = 1.45;
    // 0.175 → 1.55; 0.35 → 1.4.
    const std::pair<double, double> rows[] = {{0.0, 1.7},  {0.05, 1.7},   {0.1, 1.7}, {0.12, 1.66},
                                              {0.15, 1.6}, {0.175, 1.55}, {0.2, 1.5}, {0.25, 1.45},
                                              {0.3, 1.4},  {0.35, 1.4},   {0.4, 1.4}, {0.8, 1.4}};
    for (const auto& [sd1, cu] : rows) {
        SCOPED_TRACE(sd1);
        fea::SiteCoefficients c;
        c.sd1 = sd1;
        EXPECT_NEAR(fea::cu_coefficient(c), cu, 1e-12);
    }
}

// ---------------------------------------------------------------- design spectrum

fea::SiteCoefficients spectrum_coefficients(double sds, double sd1, double tl) {
    fea::SiteCoefficients c;
    c.sds = sds;
    c.sd1 = sd1;
    c.t0 = sds > 0 ? 0.2 * sd1 / sds : 0.0;
    c.ts = sds > 0 ? sd1 / sds : 0.0;
    c.tl = tl;
    return c;
}

// SNI 1726:2019 §6.4: Sa = SDS(0.4 + 0.6 T/T0) below T0, SDS up to TS, SD1/T up to TL, SD1·TL/T² beyond.
double reference_sa(double sds, double sd1, double tl, double t) {
    const double t0 = 0.2 * sd1 / sds, ts = sd1 / sds;
    if (t < t0) return sds * (0.4 + 0.6 * t / t0);
    if (t <= ts) return sds;
    if (t <= tl) return sd1 / t;
    return sd1 * tl / (t * t);
}

TEST(Seismic, SpectrumSamplesTheFourBranches) {
    const auto c = spectrum_coefficients(0.528, 0.4, 4.0);
    const auto pts = fea::design_spectrum(c, 6.0, 80);
    ASSERT_EQ(pts.size(), 83u);
    EXPECT_DOUBLE_EQ(pts[0].first, 0.0);
    EXPECT_NEAR(pts[0].second, 0.4 * 0.528, 1e-12);
    EXPECT_DOUBLE_EQ(pts[1].first, c.t0);
    EXPECT_NEAR(pts[1].second, 0.528, 1e-12);
    EXPECT_DOUBLE_EQ(pts[2].first, c.ts);
    EXPECT_NEAR(pts[2].second, 0.528, 1e-12);
    EXPECT_DOUBLE_EQ(pts.back().first, 6.0);
    for (std::size_t i = 0; i < pts.size(); ++i) {
        SCOPED_TRACE(i);
        if (i > 0) {
            EXPECT_GT(pts[i].first, pts[i - 1].first);
        }
        EXPECT_NEAR(pts[i].second, reference_sa(0.528, 0.4, 4.0, pts[i].first), 1e-12);
    }
    // one step of (6 − TS)/80 after TS
    EXPECT_NEAR(pts[3].first, c.ts + (6.0 - c.ts) / 80.0, 1e-12);
}

TEST(Seismic, SpectrumAtTlAndBeyond) {
    // TS = 0.5 s, TL = 1.5 s, steps of 0.5 s to 3 s: T = 1.5 still SD1/T, T = 2 uses SD1·TL/T²
    const auto pts = fea::design_spectrum(spectrum_coefficients(0.8, 0.4, 1.5), 3.0, 5);
    ASSERT_EQ(pts.size(), 8u);
    EXPECT_NEAR(pts[4].first, 1.5, 1e-12);
    EXPECT_NEAR(pts[4].second, 0.4 / 1.5, 1e-12);
    EXPECT_NEAR(pts[5].first, 2.0, 1e-12);
    EXPECT_NEAR(pts[5].second, 0.4 * 1.5 / 4.0, 1e-12);
}

TEST(Seismic, SpectrumEdgeCases) {
    {
        SCOPED_TRACE("Tmax below TS: steps sorted in");
        const auto c = spectrum_coefficients(0.5, 0.5, 4.0);  // TS = 1.0
        const auto pts = fea::design_spectrum(c, 0.5, 4);
        ASSERT_EQ(pts.size(), 7u);
        for (std::size_t i = 1; i < pts.size(); ++i) EXPECT_GT(pts[i].first, pts[i - 1].first);
        EXPECT_DOUBLE_EQ(pts.back().first, 1.0);
    }
    {
        SCOPED_TRACE("no steps");
        const auto pts = fea::design_spectrum(spectrum_coefficients(0.5, 0.3, 4.0), 6.0, 0);
        ASSERT_EQ(pts.size(), 3u);
    }
    {
        SCOPED_TRACE("SD1 zero collapses the corners");
        const auto c = fea::site_coefficients(site_input(0.6, 0.0, SiteClass::SD));
        EXPECT_GT(c.sds, 0.0);
        EXPECT_EQ(c.t0, 0.0);
        EXPECT_EQ(c.ts, 0.0);
        const auto pts = fea::design_spectrum(c, 6.0, 10);
        ASSERT_EQ(pts.size(), 11u);
        EXPECT_DOUBLE_EQ(pts[0].first, 0.0);
        EXPECT_NEAR(pts[0].second, c.sds, 1e-12);
        for (std::size_t i = 1; i < pts.size(); ++i) EXPECT_EQ(pts[i].second, 0.0);
    }
}

TEST(Seismic, ZeroShortPeriodAccelerationGivesZeroSpectrum) {
    // Ss = 0: SDS = 0 would make T0 = TS = 0/0; the corners are 0 and the spectrum is zero.
    for (double s1 : {0.0, 0.3}) {
        SCOPED_TRACE(s1);
        const auto c = fea::site_coefficients(site_input(0.0, s1, SiteClass::SD));
        EXPECT_EQ(c.sds, 0.0);
        EXPECT_EQ(c.t0, 0.0);
        EXPECT_EQ(c.ts, 0.0);
        const auto pts = fea::design_spectrum(c, 6.0, 80);
        ASSERT_EQ(pts.size(), 81u);
        for (std::size_t i = 0; i < pts.size(); ++i) {
            EXPECT_TRUE(std::isfinite(pts[i].first));
            EXPECT_EQ(pts[i].second, 0.0);
            if (i > 0) {
                EXPECT_GT(pts[i].first, pts[i - 1].first);
            }
        }
    }
}

}  // namespace

// ---------------------------------------------------------------- equivalent lateral force

namespace elf {

using Masses = std::vector<std::array<double, 6>>;

struct Building {
    fea::FeModel model;
    Masses masses;
};

// Adds a joint with translational mass m (t) and returns its index.
std::size_t add_joint(Building& b, double x, double y, double z, double m, bool fixed = false) {
    fea::FeJoint j;
    j.pos = {x, y, z};
    if (fixed) j.restraint.fill(true);
    b.model.joints.push_back(j);
    b.masses.push_back({m, m, m, 0.0, 0.0, 0.0});
    return b.model.joints.size() - 1;
}

// Three storeys of 4 m on two fixed base joints (which carry 10 t that must not count):
// 50 + 50 t at 4 m and 8 m, 40 + 40 t at the roof (12 m).
Building three_storeys() {
    Building b;
    add_joint(b, 0, 0, 0, 10.0, true);
    add_joint(b, 6, 0, 0, 10.0, true);
    for (double z : {4.0, 8.0, 12.0}) {
        const double m = z < 12.0 ? 50.0 : 40.0;
        add_joint(b, 0, 0, z, m);
        add_joint(b, 6, 0, z, m);
    }
    return b;
}

// Ss 0.6, S1 0.3, SD, risk II (SDS 0.528, SD1 0.4); R 8; Ct 0.0466, x 0.9 (SNI 1726 Table 18,
// concrete moment frame).
SeismicInput frame_input() {
    auto in = site_input(0.6, 0.3, SiteClass::SD);
    in.r = 8.0;
    in.ct = 0.0466;
    in.x = 0.9;
    return in;
}

// Single level of 100 t at height h on one fixed joint.
Building one_level(double h) {
    Building b;
    add_joint(b, 0, 0, 0, 0.0, true);
    add_joint(b, 0, 0, h, 100.0);
    return b;
}

// frame_input with Ta = ct · hn (x = 1)
SeismicInput input_for_period(double ct) {
    auto in = frame_input();
    in.ct = ct;
    in.x = 1.0;
    return in;
}

}  // namespace elf

TEST(Seismic, ElfOfThreeStoreysByHand) {
    // SNI 1726 §7.8 by hand, g = 9.80665:
    //   hn = 12 m; Ta = 0.0466 · 12^0.9 = 0.0466 · 9.35973 = 0.436163 s (§7.8.2.1); no modal period → T = Ta
    //   Cs = SDS/(R/Ie) = 0.528/8 = 0.066; SD1/(T R/Ie) = 0.4/(0.436163·8) = 0.1146 does not govern;
    //   0.044·SDS·Ie = 0.0232 does not govern (§7.8.1.1)
    //   W = (100 + 100 + 80) t · g = 2745.862 kN; V = 0.066 · W = 181.226892 kN
    //   T ≤ 0.5 s → k = 1; Σ w h = g(100·4 + 100·8 + 80·12) = g·2160
    //   Cvx = 400/2160 = 0.185185, 800/2160 = 0.370370, 960/2160 = 0.444444
    //   Fx = 33.560536, 67.121071, 80.545285 kN, half of each on the two joints of the level
    const auto b = elf::three_storeys();
    const auto r = fea::elf_from_masses(b.model, b.masses, elf::frame_input(), 0, std::nullopt, "EX");
    EXPECT_FALSE(r.period.has_value());
    EXPECT_NEAR(r.hn, 12.0, 1e-12);
    EXPECT_NEAR(r.ta, 0.436163, 1e-6);
    EXPECT_DOUBLE_EQ(r.t, r.ta);
    EXPECT_NEAR(r.cs, 0.066, 1e-12);
    EXPECT_NEAR(r.weight, 2745.862, 1e-9);
    EXPECT_NEAR(r.base_shear, 181.226892, 1e-6);
    EXPECT_DOUBLE_EQ(r.k, 1.0);
    ASSERT_EQ(r.stories.size(), 3u);
    const double z[] = {4, 8, 12}, w[] = {980.665, 980.665, 784.532}, cvx[] = {400 / 2160., 800 / 2160., 960 / 2160.},
                 f[] = {33.560536, 67.121071, 80.545285};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(r.stories[i].z, z[i]);
        EXPECT_NEAR(r.stories[i].weight, w[i], 1e-9);
        EXPECT_NEAR(r.stories[i].cvx, cvx[i], 1e-12);
        EXPECT_NEAR(r.stories[i].force, f[i], 1e-6);
    }
    EXPECT_EQ(r.case_.name, "EX");
    EXPECT_EQ(r.case_.kind, fea::CaseKind::Quake);
    EXPECT_EQ(r.case_.self_weight, 0.0);
    EXPECT_TRUE(r.case_.frame_loads.empty());
    EXPECT_TRUE(r.case_.shell_loads.empty());
    ASSERT_EQ(r.case_.joint_loads.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const auto& jl = r.case_.joint_loads[i];
        EXPECT_EQ(jl.joint, i + 2);
        EXPECT_NEAR(jl.values[0], f[i / 2] / 2, 1e-6);
        for (int c = 1; c < 6; ++c) EXPECT_EQ(jl.values[c], 0.0);
    }

    // a modal period of 1.2 s is cut to Cu·Ta = 1.4 · 0.436163 = 0.610629 s (Table 17, SD1 ≥ 0.4);
    // k = 1 + (0.610629 − 0.5)/2 = 1.055314; 4^k = 4.31874, 8^k = 8.97564, 12^k = 13.76858;
    // Σ m h^k = 431.874 + 897.564 + 1101.486 = 2430.924 → Cvx 0.177666, 0.369220, 0.453114;
    // Cs stays 0.066 (0.4/(0.610629·8) = 0.0819)
    const auto rm = fea::elf_from_masses(b.model, b.masses, elf::frame_input(), 1, 1.2, "EY");
    EXPECT_EQ(rm.period, std::optional<double>(1.2));
    EXPECT_NEAR(rm.t, 0.610629, 1e-6);
    EXPECT_NEAR(rm.k, 1.055314, 1e-6);
    EXPECT_NEAR(rm.base_shear, 181.226892, 1e-6);
    const double cvx_k[] = {0.177666, 0.369220, 0.453114};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(rm.stories[i].cvx, cvx_k[i], 1e-6);
    ASSERT_EQ(rm.case_.joint_loads.size(), 6u);
    EXPECT_EQ(rm.case_.joint_loads[0].values[0], 0.0);
    EXPECT_NEAR(rm.case_.joint_loads[0].values[1], rm.stories[0].force / 2, 1e-9);
}

TEST(Seismic, ElfOnStoreyLevelsSharesTheJointsBetweenThemByTributaryHeight) {
    // The three storeys above with the joints of a wall mesh between the levels 0, 4, 8, 12 and a
    // defined level at 10 m that holds no joint:
    //   20 t at z = 2: half rests on the base, half on level 4
    //   12 t at z = 5: (8 − 5)/4 = 0.75 on level 4, 0.25 on level 8
    //    5 t at z = 13, above the highest level: all on level 12
    //   levels: 4 → 100 + 10 + 9 = 119 t, 8 → 100 + 3 = 103 t, 12 → 80 + 5 = 85 t; W = 307 t · g
    //   W = 3010.641550 kN; V = 0.066 · W = 198.702342 kN (Cs and T as by hand above, hn = 12 m)
    //   Σ w h = g(119·4 + 103·8 + 85·12) = g·2320; Cvx = 476/2320, 824/2320, 1020/2320
    auto b = elf::three_storeys();
    elf::add_joint(b, 0, 0, 2.0, 20.0);
    elf::add_joint(b, 0, 0, 5.0, 12.0);
    elf::add_joint(b, 0, 0, 13.0, 5.0);
    const double storeys[] = {0.0, 4.0, 8.0, 10.0, 12.0};
    const auto r = fea::elf_on_levels(b.model, b.masses, storeys, elf::frame_input(), 0, std::nullopt, "EX");
    EXPECT_NEAR(r.hn, 12.0, 1e-12);
    EXPECT_NEAR(r.cs, 0.066, 1e-12);
    EXPECT_NEAR(r.weight, 307.0 * 9.80665, 1e-9);
    EXPECT_NEAR(r.base_shear, 198.702342, 1e-6);
    ASSERT_EQ(r.stories.size(), 3u);
    const double z[] = {4, 8, 12}, w[] = {119, 103, 85}, hw[] = {476, 824, 1020};
    double sum = 0.0;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(r.stories[i].z, z[i]);
        EXPECT_NEAR(r.stories[i].weight, w[i] * 9.80665, 1e-9);
        EXPECT_NEAR(r.stories[i].cvx, hw[i] / 2320.0, 1e-12);
        sum += r.stories[i].force;
    }
    EXPECT_NEAR(sum, r.base_shear, 1e-9);
    // the forces act on the two joints of each level, none between the levels
    ASSERT_EQ(r.case_.joint_loads.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.case_.joint_loads[i].joint, i + 2);
        EXPECT_NEAR(r.case_.joint_loads[i].values[0], r.stories[i / 2].force / 2, 1e-9);
    }

    // no level above the base holds a joint: the joints' own levels
    const double none[] = {0.0, 20.0};
    const auto own = fea::elf_on_levels(b.model, b.masses, none, elf::frame_input(), 0, std::nullopt, "EX");
    const auto ref = fea::elf_from_masses(b.model, b.masses, elf::frame_input(), 0, std::nullopt, "EX");
    EXPECT_EQ(own.stories.size(), 6u);
    EXPECT_NEAR(own.weight, ref.weight, 1e-12);
}

TEST(Seismic, ElfAnalysisOfASolvedColumn) {
    // A 4 m concrete cantilever column (A = 0.1 m², γ = 24 kN/m³) with a 100 kN mass-source load on
    // its top. Masses (lumped at the joints): self weight 0.1·24·4/2 = 4.8 kN per end, the load
    // 100 kN at the top; the base joint carries no story force. W = 104.8 kN.
    // Ta = 0.0466 · 4^0.9 = 0.0466 · 3.482202 = 0.162271 s; Cs = 0.528/8 = 0.066 (0.4/(0.162·8) ≫);
    // V = 0.066 · 104.8 = 6.9168 kN, all of it on the top joint.
    fea::FeModel m;
    fea::FeJoint base;
    base.restraint.fill(true);
    fea::FeJoint top;
    top.pos = {0, 0, 4};
    m.joints = {base, top};
    m.materials.push_back(fea::concrete_material("K-25", 25.0));
    fea::FeSection sec;
    sec.name = "K";
    sec.props = fea::rect_props(316.227766, 316.227766);
    m.sections.push_back(sec);
    fea::FeMember col;
    col.i = 0;
    col.j = 1;
    m.frames.push_back(col);
    fea::FeCase dead;
    dead.name = "D";
    fea::JointLoad p;
    p.joint = 1;
    p.values[2] = -100.0;
    dead.joint_loads.push_back(p);
    m.cases.push_back(dead);
    m.mass_cases = {{0, 1.0}};
    m.settings.self_mass = true;
    const auto sol = fea::solve_linear(m, std::nullopt);
    ASSERT_TRUE(sol.ok());
    const auto r = fea::elf_analysis(*sol, elf::frame_input(), 0, std::nullopt, "EX");
    EXPECT_NEAR(r.weight, 104.8, 1e-6);
    EXPECT_NEAR(r.ta, 0.162271, 1e-6);
    EXPECT_NEAR(r.cs, 0.066, 1e-12);
    EXPECT_NEAR(r.base_shear, 6.9168, 1e-6);
    ASSERT_EQ(r.case_.joint_loads.size(), 1u);
    EXPECT_EQ(r.case_.joint_loads[0].joint, 1u);
    EXPECT_NEAR(r.case_.joint_loads[0].values[0], 6.9168, 1e-6);
}

struct CsCase {
    const char* what;
    double ss, s1;
    SiteClass site;
    RiskCategory risk;
    double r, tl, t;  // t = Ta by Ct = t/10, x = 1 over 10 m
    double expected;
};

// SNI 1726 §7.8.1.1 worked by hand (R/Ie = R/Ie):
const CsCase cs_cases[] = {
    // SDS 0.528, SD1 0.4: 0.528/8 = 0.066 < 0.4/(0.5·8) = 0.1
    {"plateau", 0.6, 0.3, SiteClass::SD, RiskCategory::II, 8, 20, 0.5, 0.066},
    // 0.4/(2·8) = 0.025 > 0.044·0.528 = 0.023232
    {"descending branch", 0.6, 0.3, SiteClass::SD, RiskCategory::II, 8, 20, 2.0, 0.025},
    // SE, Ss 1.0, S1 0.5: SDS = SD1·... = 2/3·1.1 = 0.733333, SD1 = 2/3·2.2·0.5 = 0.733333;
    // T 2 > TL 1.5: 0.733333·1.5/(4·8) = 0.034375 > 0.044·0.733333 = 0.032267
    {"beyond TL", 1.0, 0.5, SiteClass::SE, RiskCategory::II, 8, 1.5, 2.0, 0.034375},
    // 0.4/(3·8) = 0.016667 → 0.044·0.528 = 0.023232
    {"0.044 SDS Ie", 0.6, 0.3, SiteClass::SD, RiskCategory::II, 8, 20, 3.0, 0.023232},
    // Ie 1.5: 0.4/(3·8/1.5) = 0.025 → 0.044·0.528·1.5 = 0.034848
    {"0.044 SDS Ie, risk IV", 0.6, 0.3, SiteClass::SD, RiskCategory::IV, 8, 20, 3.0, 0.034848},
    // SA, Ss 0.2, S1 0.05: SDS 0.106667, SD1 0.026667; 0.001111 and 0.004693 → 0.01
    {"0.01 floor", 0.2, 0.05, SiteClass::SA, RiskCategory::II, 8, 20, 3.0, 0.01},
    // SD, Ss 1.5, S1 0.6: SDS 1.0, SD1 2/3·1.7·0.6 = 0.68; R 3: 0.68/(3·3) = 0.075556;
    // S1 ≥ 0.6: 0.5·0.6/3 = 0.1 governs over 0.044
    {"S1 0.6 bound", 1.5, 0.6, SiteClass::SD, RiskCategory::II, 3, 20, 3.0, 0.1},
    // S1 0.59: Fv = 1.8 − 0.9·0.1 = 1.71, SD1 = 2/3·1.71·0.59 = 0.6726; 0.6726/9 = 0.074733
    {"S1 0.59 no bound", 1.5, 0.59, SiteClass::SD, RiskCategory::II, 3, 20, 3.0, 0.074733},
};

TEST(Seismic, ResponseCoefficientBounds) {
    for (const auto& c : cs_cases) {
        SCOPED_TRACE(c.what);
        auto in = site_input(c.ss, c.s1, c.site, c.risk);
        in.r = c.r;
        in.tl = c.tl;
        in.ct = c.t / 10.0;
        in.x = 1.0;
        const auto b = elf::one_level(10.0);
        const auto r = fea::elf_from_masses(b.model, b.masses, in, 0, std::nullopt, "EX");
        EXPECT_NEAR(r.t, c.t, 1e-12);
        EXPECT_NEAR(r.cs, c.expected, 1e-6);
        // one level: Cvx 1, Fx = V = Cs · 100 t · g
        ASSERT_EQ(r.stories.size(), 1u);
        EXPECT_DOUBLE_EQ(r.stories[0].cvx, 1.0);
        EXPECT_NEAR(r.base_shear, r.cs * 980.665, 1e-9);
        EXPECT_NEAR(r.stories[0].force, r.base_shear, 1e-9);
    }
}

TEST(Seismic, PeriodLimitsAndExponent) {
    // Ta = 0.05 · 10 = 0.5 s; Cu = 1.4 (SD1 0.4): T within [0.5, 0.7]
    const std::pair<double, double> periods[] = {{0.3, 0.5}, {0.6, 0.6}, {2.0, 0.7}};
    for (const auto& [tc, t] : periods) {
        SCOPED_TRACE(tc);
        auto in = elf::input_for_period(0.05);
        const auto b = elf::one_level(10.0);
        EXPECT_NEAR(fea::elf_from_masses(b.model, b.masses, in, 0, tc, "EX").t, t, 1e-12);
    }
    // SNI 1726 §7.8.3: k 1 at T ≤ 0.5, 2 at T ≥ 2.5, 1 + (T − 0.5)/2 between.
    // Two equal levels at 5 and 10 m: k 2 → Cvx 25/125, 100/125; k 1.5 → 11.1803/42.8031, 31.6228/42.8031
    struct KCase {
        double t, k, cvx_low;
    };
    const KCase ks[] = {{0.4, 1.0, 1 / 3.}, {0.5, 1.0, 1 / 3.}, {1.5, 1.5, 0.261204}, {2.5, 2.0, 0.2}, {4.0, 2.0, 0.2}};
    for (const auto& kc : ks) {
        SCOPED_TRACE(kc.t);
        elf::Building b;
        elf::add_joint(b, 0, 0, 0, 0.0, true);
        elf::add_joint(b, 0, 0, 5, 20.0);
        elf::add_joint(b, 0, 0, 10, 20.0);
        const auto r =
            fea::elf_from_masses(b.model, b.masses, elf::input_for_period(kc.t / 10.0), 0, std::nullopt, "EX");
        EXPECT_NEAR(r.k, kc.k, 1e-12);
        ASSERT_EQ(r.stories.size(), 2u);
        EXPECT_NEAR(r.stories[0].cvx, kc.cvx_low, 1e-6);
        EXPECT_NEAR(r.stories[0].cvx + r.stories[1].cvx, 1.0, 1e-12);
    }
}

TEST(Seismic, ElfLevelsAndBase) {
    {
        SCOPED_TRACE("no joints");
        const fea::FeModel m;
        const auto r = fea::elf_from_masses(m, {}, elf::frame_input(), 0, 0.8, "EX");
        EXPECT_TRUE(r.stories.empty());
        EXPECT_EQ(r.hn, 0.0);
        EXPECT_EQ(r.ta, 0.0);
        EXPECT_EQ(r.t, 0.0);
        EXPECT_EQ(r.k, 1.0);
        EXPECT_EQ(r.weight, 0.0);
        EXPECT_EQ(r.base_shear, 0.0);
        EXPECT_TRUE(r.case_.joint_loads.empty());
        EXPECT_TRUE(std::isfinite(r.cs));
    }
    {
        SCOPED_TRACE("levels within 1 mm join; massless joints and base joints carry nothing");
        elf::Building b;
        elf::add_joint(b, 0, 0, 0, 5.0, true);
        elf::add_joint(b, 1, 0, 3.0, 10.0);
        elf::add_joint(b, 2, 0, 3.0009, 10.0);
        elf::add_joint(b, 3, 0, 3.0011, 10.0);
        elf::add_joint(b, 4, 0, 6.0, 0.0);
        elf::add_joint(b, 5, 0, 0.0005, 10.0);
        const auto r = fea::elf_from_masses(b.model, b.masses, elf::frame_input(), 0, std::nullopt, "EX");
        ASSERT_EQ(r.stories.size(), 2u);
        EXPECT_DOUBLE_EQ(r.stories[0].z, 3.0);
        EXPECT_NEAR(r.stories[0].weight, 20.0 * 9.80665, 1e-9);
        EXPECT_DOUBLE_EQ(r.stories[1].z, 3.0011);
        EXPECT_NEAR(r.weight, 30.0 * 9.80665, 1e-9);
        EXPECT_NEAR(r.hn, 3.0011, 1e-12);
        ASSERT_EQ(r.case_.joint_loads.size(), 3u);
        EXPECT_EQ(r.case_.joint_loads[0].joint, 1u);
        EXPECT_EQ(r.case_.joint_loads[1].joint, 2u);
        EXPECT_EQ(r.case_.joint_loads[2].joint, 3u);
    }
    {
        SCOPED_TRACE("a spring is a support; without supports the lowest joint is the base");
        elf::Building b;
        elf::add_joint(b, 0, 0, -2.0, 0.0);
        const auto s = elf::add_joint(b, 0, 0, 1.0, 0.0);
        elf::add_joint(b, 0, 0, 5.0, 10.0);
        b.model.joints[s].spring[2] = 1e5;
        EXPECT_NEAR(fea::elf_from_masses(b.model, b.masses, elf::frame_input(), 0, std::nullopt, "EX").hn, 4.0, 1e-12);
        b.model.joints[s].spring[2] = 0.0;
        EXPECT_NEAR(fea::elf_from_masses(b.model, b.masses, elf::frame_input(), 0, std::nullopt, "EX").hn, 7.0, 1e-12);
    }
}

// ---------------------------------------------------------------- accidental torsion

namespace ecc {

fea::JointLoad load(std::size_t joint, std::size_t comp, double f) {
    fea::JointLoad jl;
    jl.joint = joint;
    jl.values[comp] = f;
    return jl;
}

double unit_ax(double) { return 1.0; }

// A 20 m (x) by 10 m (y) floor at z = 4 with corner joints 0–3 and a 4 × 10 kN story force
// along the given direction; with_diaphragm ties the corners into diaphragm 0.
struct Floor {
    fea::FeModel model;
    fea::FeCase quake;
};

Floor floor(std::uint8_t dir, bool with_diaphragm) {
    Floor f;
    const double xy[4][2] = {{0, 0}, {20, 0}, {20, 10}, {0, 10}};
    for (const auto& p : xy) {
        fea::FeJoint j;
        j.pos = {p[0], p[1], 4.0};
        if (with_diaphragm) j.diaphragm = 0;
        f.model.joints.push_back(j);
    }
    f.model.diaphragms.resize(with_diaphragm ? 1 : 0);
    f.quake.name = dir == 1 ? "EY" : "EX";
    f.quake.kind = fea::CaseKind::Quake;
    for (std::size_t j = 0; j < 4; ++j) f.quake.joint_loads.push_back(load(j, dir == 1 ? 1 : 0, 10.0));
    return f;
}

}  // namespace ecc

TEST(Seismic, EccentricCasesOnARigidDiaphragm) {
    // SNI 1726 §7.8.4.2: the story shear V = 40 kN moved by 5 % of the plan dimension across it.
    // Along X the dimension is 10 m: Mt = 0.05 · 10 · 40 = 20 kN·m; along Y 20 m: Mt = 40 kN·m.
    // Each joint takes Mt · F/V = Mt/4 as MZ; (+e) adds, (−e) subtracts; the forces are unchanged.
    for (std::uint8_t dir : {std::uint8_t{0}, std::uint8_t{1}}) {
        SCOPED_TRACE(int(dir));
        const auto f = ecc::floor(dir, true);
        const auto [plus, minus] = fea::eccentric_cases(f.model, f.quake, dir, 0.05, ecc::unit_ax);
        EXPECT_EQ(plus.name, dir == 1 ? "EY(+e)" : "EX(+e)");
        EXPECT_EQ(minus.name, dir == 1 ? "EY(-e)" : "EX(-e)");
        EXPECT_EQ(plus.kind, fea::CaseKind::Quake);
        ASSERT_EQ(plus.joint_loads.size(), 4u);
        ASSERT_EQ(minus.joint_loads.size(), 4u);
        const double mz = (dir == 1 ? 40.0 : 20.0) / 4;
        for (std::size_t j = 0; j < 4; ++j) {
            SCOPED_TRACE(j);
            EXPECT_NEAR(plus.joint_loads[j].values[5], mz, 1e-12);
            EXPECT_NEAR(minus.joint_loads[j].values[5], -mz, 1e-12);
            EXPECT_EQ(plus.joint_loads[j].values[dir], 10.0);
            EXPECT_EQ(minus.joint_loads[j].values[dir], 10.0);
        }
    }
}

TEST(Seismic, EccentricCasesAsForcePairsWithoutDiaphragm) {
    // Along X: c0 = 5 m, I = Σ F (y − c0)² = 4 · 10 · 25 = 1000; Mt = 20 kN·m; the pairs carry
    // Mn = −20 (MZ = −y·FX): ΔF = (y − 5) · 10 · (−20)/1000 = ∓1 kN at y = 10 / y = 0.
    // Along Y: c0 = 10 m, I = 4 · 10 · 100 = 4000; Mt = 40: ΔF = (x − 10) · 10 · 40/4000 = ±1 kN.
    struct Row {
        std::uint8_t dir;
        double plus[4];
    };
    const Row rows[] = {{0, {11, 11, 9, 9}}, {1, {9, 11, 11, 9}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(int(row.dir));
        const auto f = ecc::floor(row.dir, false);
        const auto [plus, minus] = fea::eccentric_cases(f.model, f.quake, row.dir, 0.05, ecc::unit_ax);
        double fsum = 0.0, mz = 0.0;
        for (std::size_t j = 0; j < 4; ++j) {
            SCOPED_TRACE(j);
            const auto& p = plus.joint_loads[j].values;
            EXPECT_NEAR(p[row.dir], row.plus[j], 1e-12);
            EXPECT_NEAR(minus.joint_loads[j].values[row.dir], 20.0 - row.plus[j], 1e-12);
            EXPECT_EQ(p[5], 0.0);
            const auto& pos = f.model.joints[j].pos;
            fsum += p[row.dir] - 10.0;
            mz += row.dir == 1 ? pos.x * (p[1] - 10.0) : -pos.y * (p[0] - 10.0);
        }
        EXPECT_NEAR(fsum, 0.0, 1e-12);
        EXPECT_NEAR(mz, row.dir == 1 ? 40.0 : 20.0, 1e-12);
    }
}

TEST(Seismic, EccentricCasesEdgeCases) {
    {
        SCOPED_TRACE("amplification per level and extent over every joint of the level");
        auto f = ecc::floor(0, true);
        fea::FeJoint extra;  // unloaded joint widening the floor to 12 m across X
        extra.pos = {5, 12, 4.0};
        f.model.joints.push_back(extra);
        const auto [plus, minus] = fea::eccentric_cases(f.model, f.quake, 0, 0.05,
                                                        [](double z) { return std::abs(z - 4.0) < 1e-3 ? 1.5 : 1.0; });
        // Mt = 1.5 · 0.05 · 12 · 40 = 36 → 9 per joint
        EXPECT_NEAR(plus.joint_loads[0].values[5], 9.0, 1e-12);
        EXPECT_NEAR(minus.joint_loads[3].values[5], -9.0, 1e-12);
    }
    {
        SCOPED_TRACE("forces summing to zero get no torsion");
        auto f = ecc::floor(0, true);
        f.quake.joint_loads[1].values[0] = -10.0;
        f.quake.joint_loads[3].values[0] = -10.0;
        const auto [plus, minus] = fea::eccentric_cases(f.model, f.quake, 0, 0.05, ecc::unit_ax);
        for (std::size_t j = 0; j < 4; ++j) {
            EXPECT_EQ(plus.joint_loads[j].values, f.quake.joint_loads[j].values);
            EXPECT_EQ(minus.joint_loads[j].values, f.quake.joint_loads[j].values);
        }
    }
    {
        SCOPED_TRACE("joints on one line along the load (I = 0) get nothing");
        auto f = ecc::floor(0, false);
        for (auto& j : f.model.joints) j.pos.y = 0.0;
        fea::FeJoint off;  // a joint of the level off the line gives a plan extent
        off.pos = {0, 8, 4.0};
        f.model.joints.push_back(off);
        const auto [plus, minus] = fea::eccentric_cases(f.model, f.quake, 0, 0.05, ecc::unit_ax);
        for (std::size_t j = 0; j < 4; ++j) EXPECT_EQ(plus.joint_loads[j].values, f.quake.joint_loads[j].values);
    }
    {
        SCOPED_TRACE("each level on its own; a second load on a joint feeds its first load");
        auto f = ecc::floor(0, true);
        fea::FeJoint top;
        top.pos = {0, 0, 8.0};
        top.diaphragm = 0;
        f.model.joints.push_back(top);
        fea::FeJoint top2 = top;
        top2.pos = {0, 6, 8.0};
        f.model.joints.push_back(top2);
        f.quake.joint_loads.push_back(ecc::load(4, 0, 5.0));
        f.quake.joint_loads.push_back(ecc::load(4, 0, 5.0));
        const auto plus = fea::eccentric_cases(f.model, f.quake, 0, 0.05, ecc::unit_ax).first;
        // level 8 m: V = 10, extent 6 m → Mt = 3, all on the first load of joint 4
        ASSERT_EQ(plus.joint_loads.size(), 6u);
        EXPECT_NEAR(plus.joint_loads[4].values[5], 3.0, 1e-12);
        EXPECT_EQ(plus.joint_loads[5].values[5], 0.0);
        EXPECT_NEAR(plus.joint_loads[0].values[5], 5.0, 1e-12);
    }
}

TEST(Seismic, TorsionCaseHoldsOnlyTheChange) {
    // Mixed floor: joints 0, 1 in the diaphragm, 2, 3 without. Along X, V = 40, Mt = 20:
    // diaphragm joints take MZ = 20 · 10/40 = 5 each; the others Fn = 20, c0 = 10 (both at y = 10)
    // so I = 0 and they get nothing; the torsion case lists joints 0 and 1 only.
    auto f = ecc::floor(0, true);
    f.model.joints[2].diaphragm.reset();
    f.model.joints[3].diaphragm.reset();
    const auto t = fea::torsion_case(f.model, f.quake, 0, 0.05, ecc::unit_ax);
    EXPECT_EQ(t.name, "TX(torsi)");
    EXPECT_EQ(t.kind, fea::CaseKind::Quake);
    ASSERT_EQ(t.joint_loads.size(), 2u);
    for (std::size_t j = 0; j < 2; ++j) {
        EXPECT_EQ(t.joint_loads[j].joint, j);
        EXPECT_NEAR(t.joint_loads[j].values[5], 5.0, 1e-12);
        for (int c = 0; c < 5; ++c) EXPECT_EQ(t.joint_loads[j].values[c], 0.0);
    }

    // without diaphragm along Y: the force pairs ∓1 / ±1 are the whole torsion case
    const auto fy = ecc::floor(1, false);
    const auto ty = fea::torsion_case(fy.model, fy.quake, 1, 0.05, ecc::unit_ax);
    EXPECT_EQ(ty.name, "TY(torsi)");
    ASSERT_EQ(ty.joint_loads.size(), 4u);
    const double dfy[] = {-1, 1, 1, -1};
    for (std::size_t j = 0; j < 4; ++j) {
        EXPECT_NEAR(ty.joint_loads[j].values[1], dfy[j], 1e-12);
        EXPECT_EQ(ty.joint_loads[j].values[5], 0.0);
    }
}
