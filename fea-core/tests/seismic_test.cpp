#include "seismic.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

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
    {"SA 0.25", 0.25, SiteClass::SA, 0.8},   {"SB 1.0", 1.0, SiteClass::SB, 0.9},
    {"SC 0.25", 0.25, SiteClass::SC, 1.3},   {"SC 0.75", 0.75, SiteClass::SC, 1.2},
    {"SD 0.25", 0.25, SiteClass::SD, 1.6},   {"SD 0.5", 0.5, SiteClass::SD, 1.4},
    {"SD 0.75", 0.75, SiteClass::SD, 1.2},   {"SD 1.0", 1.0, SiteClass::SD, 1.1},
    {"SD 1.25", 1.25, SiteClass::SD, 1.0},   {"SD 1.5", 1.5, SiteClass::SD, 1.0},
    {"SE 0.25", 0.25, SiteClass::SE, 2.4},   {"SE 0.5", 0.5, SiteClass::SE, 1.7},
    {"SE 0.75", 0.75, SiteClass::SE, 1.3},   {"SE 1.0", 1.0, SiteClass::SE, 1.1},
    {"SE 1.25", 1.25, SiteClass::SE, 0.9},   {"SE 1.5", 1.5, SiteClass::SE, 0.8},
    {"SD 0.6 between", 0.6, SiteClass::SD, 1.32},
    {"SE 0.375 between", 0.375, SiteClass::SE, 2.05},
    {"SE 1.1 between", 1.1, SiteClass::SE, 1.02},
    {"SC 0.6 between", 0.6, SiteClass::SC, 1.26},
    {"SD 1.4 between", 1.4, SiteClass::SD, 1.0},
    {"SE below first row", 0.1, SiteClass::SE, 2.4},
    {"SE zero", 0.0, SiteClass::SE, 2.4},
    {"SE above last row", 2.0, SiteClass::SE, 0.8},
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
    {"SA 0.1", 0.1, SiteClass::SA, 0.8},     {"SB 0.6", 0.6, SiteClass::SB, 0.8},
    {"SC 0.5", 0.5, SiteClass::SC, 1.5},     {"SC 0.6", 0.6, SiteClass::SC, 1.4},
    {"SD 0.1", 0.1, SiteClass::SD, 2.4},     {"SD 0.2", 0.2, SiteClass::SD, 2.2},
    {"SD 0.3", 0.3, SiteClass::SD, 2.0},     {"SD 0.4", 0.4, SiteClass::SD, 1.9},
    {"SD 0.5", 0.5, SiteClass::SD, 1.8},     {"SD 0.6", 0.6, SiteClass::SD, 1.7},
    {"SE 0.1", 0.1, SiteClass::SE, 4.2},     {"SE 0.2", 0.2, SiteClass::SE, 3.3},
    {"SE 0.3", 0.3, SiteClass::SE, 2.8},     {"SE 0.4", 0.4, SiteClass::SE, 2.4},
    {"SE 0.5", 0.5, SiteClass::SE, 2.2},     {"SE 0.6", 0.6, SiteClass::SE, 2.0},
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
    const std::pair<double, double> rows[] = {{0.0, 1.7},  {0.05, 1.7}, {0.1, 1.7},  {0.12, 1.66},
                                              {0.15, 1.6}, {0.175, 1.55}, {0.2, 1.5}, {0.25, 1.45},
                                              {0.3, 1.4},  {0.35, 1.4},  {0.4, 1.4},  {0.8, 1.4}};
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
