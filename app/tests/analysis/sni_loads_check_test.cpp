// Independent checks of the seismic, wind and combination numbers against SNI 1726:2019,
// SNI 1727:2020 and the published exposure table, each worked by hand in its comment.
#include "analysis/build.hpp"
#include "combos.hpp"
#include "seismic.hpp"

#include "fixtures/project_fixture.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

using namespace tavik;
using namespace tavik::fixture;

namespace {

constexpr double g = 9.80665;

fea::SeismicInput input_of(double ss, double s1, fea::SiteClass site, fea::RiskCategory risk, double r = 8.0) {
    fea::SeismicInput in;
    in.ss = ss;
    in.s1 = s1;
    in.site = site;
    in.risk = risk;
    in.tl = 20.0;
    in.r = r;
    in.omega0 = 3.0;
    in.cd = 5.5;
    in.ct = 0.0466;
    in.x = 0.9;
    in.rho = 1.3;
    return in;
}

// Joints and lumped masses (t) of a test structure for the equivalent lateral force.
struct Storeys {
    fea::FeModel model;
    std::vector<std::array<double, 6>> masses;

    void add(double x, double z, double m, bool fixed = false) {
        fea::FeJoint j;
        j.pos = {x, 0.0, z};
        if (fixed) j.restraint.fill(true);
        model.joints.push_back(j);
        masses.push_back({m, m, m, 0.0, 0.0, 0.0});
    }
};

// Three storeys of 4 m on a fixed base: 100 t at 4 m and 8 m, 80 t at the roof (12 m).
Storeys three_storeys() {
    Storeys s;
    s.add(0, 0, 0.0, true);
    s.add(0, 4, 100.0);
    s.add(0, 8, 100.0);
    s.add(0, 12, 80.0);
    return s;
}

// One level of 100 t at 10 m.
Storeys one_level() {
    Storeys s;
    s.add(0, 0, 0.0, true);
    s.add(0, 10, 100.0);
    return s;
}

}  // namespace

// ---------------------------------------------------------------- site coefficients

TEST(SniLoadsCheck, SiteCoefficientsInterpolatedInBothTablesForRiskIII) {
    // Ss 1.1, S1 0.55, site SD, risk III.
    // SNI 1726:2019 Table 6, SD: Ss 1.0 → 1.1, 1.25 → 1.0: Fa = 1.1 + (0.1/0.25)·(1.0 − 1.1) = 1.06
    // Table 7, SD: S1 0.5 → 1.8, 0.6 → 1.7: Fv = 1.8 + 0.5·(1.7 − 1.8) = 1.75
    // §6.2: SMS = 1.06·1.1 = 1.166, SM1 = 1.75·0.55 = 0.9625
    // §6.3: SDS = 2/3·1.166 = 0.777333, SD1 = 2/3·0.9625 = 0.641667
    // §6.4: T0 = 0.2·SD1/SDS = 0.165094 s, TS = SD1/SDS = 0.825472 s
    // Table 4: risk III → Ie = 1.25; Tables 8/9: SDS ≥ 0.5 and SD1 ≥ 0.2 → D (S1 < 0.75, §6.5)
    // Table 17: SD1 ≥ 0.4 → Cu = 1.4
    const auto c = fea::site_coefficients(input_of(1.1, 0.55, fea::SiteClass::SD, fea::RiskCategory::III));
    EXPECT_NEAR(c.fa, 1.06, 1e-12);
    EXPECT_NEAR(c.fv, 1.75, 1e-12);
    EXPECT_NEAR(c.sms, 1.166, 1e-12);
    EXPECT_NEAR(c.sm1, 0.9625, 1e-12);
    EXPECT_NEAR(c.sds, 0.777333, 1e-6);
    EXPECT_NEAR(c.sd1, 0.641667, 1e-6);
    EXPECT_NEAR(c.t0, 0.165094, 1e-6);
    EXPECT_NEAR(c.ts, 0.825472, 1e-6);
    EXPECT_DOUBLE_EQ(c.ie, 1.25);
    EXPECT_EQ(c.sdc, 'D');
    EXPECT_NEAR(fea::cu_coefficient(c), 1.4, 1e-12);
}

TEST(SniLoadsCheck, SiteTablesBetweenTheColumnsNotYetChecked) {
    // Straight-line interpolation of SNI 1726:2019 Tables 6 and 7 (their note):
    struct Row {
        const char* what;
        double ss, s1;
        fea::SiteClass site;
        double fa, fv;
    };
    const Row rows[] = {
        // SD Ss 0.875: 1.2 + 0.5·(1.1 − 1.2) = 1.15; SD S1 0.45: 1.9 + 0.5·(1.8 − 1.9) = 1.85
        {"SD mid-columns", 0.875, 0.45, fea::SiteClass::SD, 1.15, 1.85},
        // SE Ss 1.375: 0.9 + 0.5·(0.8 − 0.9) = 0.85; SE S1 0.55: 2.2 + 0.5·(2.0 − 2.2) = 2.1
        {"SE last interval", 1.375, 0.55, fea::SiteClass::SE, 0.85, 2.1},
        // SE Ss 0.625: 1.7 + 0.5·(1.3 − 1.7) = 1.5; SE S1 0.35: 2.8 + 0.5·(2.4 − 2.8) = 2.6
        {"SE middle interval", 0.625, 0.35, fea::SiteClass::SE, 1.5, 2.6},
        // SE on the column Ss = 1.25 exactly: 0.9; S1 = 0.6 exactly: 2.0
        {"SE on the columns", 1.25, 0.6, fea::SiteClass::SE, 0.9, 2.0},
        // SC Ss 1.25 exactly: 1.2; S1 0.6 exactly: 1.4 (the only change of SC in Table 7)
        {"SC on the columns", 1.25, 0.6, fea::SiteClass::SC, 1.2, 1.4},
        // SB and SA are constant: 0.9 / 0.8 and 0.8 / 0.8 wherever Ss and S1 lie
        {"SB between", 0.6, 0.35, fea::SiteClass::SB, 0.9, 0.8},
        {"SA between", 1.1, 0.55, fea::SiteClass::SA, 0.8, 0.8},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const auto c = fea::site_coefficients(input_of(r.ss, r.s1, r.site, fea::RiskCategory::II));
        EXPECT_NEAR(c.fa, r.fa, 1e-12);
        EXPECT_NEAR(c.fv, r.fv, 1e-12);
    }
}

TEST(SniLoadsCheck, DesignCategoryOnTheSdsBoundOfHalfAG) {
    // Site SA (Fa 0.8): SDS = 2/3·0.8·Ss. Ss 0.9375 → SDS = 0.5 exactly: Table 8 "0.50 ≤ SDS" → D.
    // Ss 0.93 → SDS = 0.496: C (risk I–III), D (IV). S1 0.05 → SD1 = 0.0267 < 0.067 (A), so SDS decides.
    struct Row {
        double ss;
        fea::RiskCategory risk;
        char sdc;
    };
    const Row rows[] = {
        {0.9375, fea::RiskCategory::I, 'D'}, {0.93, fea::RiskCategory::I, 'C'}, {0.93, fea::RiskCategory::IV, 'D'}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.ss);
        const auto c = fea::site_coefficients(input_of(r.ss, 0.05, fea::SiteClass::SA, r.risk));
        EXPECT_EQ(c.sdc, r.sdc);
    }
    EXPECT_DOUBLE_EQ(fea::site_coefficients(input_of(0.9375, 0.05, fea::SiteClass::SA, fea::RiskCategory::I)).sds, 0.5);
}

TEST(SniLoadsCheck, SpectrumOnItsCornersAndBeyondTl) {
    // SDS 0.8, SD1 0.4, TL 4 s: T0 = 0.2·0.4/0.8 = 0.1 s, TS = 0.5 s. SNI 1726:2019 §6.4:
    //   T = 0: 0.4·SDS = 0.32;  T = T0/2: SDS(0.4 + 0.6·0.5) = 0.56;  T = T0: SDS = 0.8;
    //   T = TS: SDS = SD1/TS = 0.8;  T = 0.8: SD1/T = 0.5;  T = TL: 0.4/4 = 0.1 (still SD1/T);
    //   T = 8 > TL: SD1·TL/T² = 0.4·4/64 = 0.025
    fea::SiteCoefficients c;
    c.sds = 0.8;
    c.sd1 = 0.4;
    c.t0 = 0.1;
    c.ts = 0.5;
    c.tl = 4.0;
    const std::pair<double, double> rows[] = {{0.0, 0.32}, {0.05, 0.56}, {0.1, 0.8},  {0.5, 0.8},
                                              {0.8, 0.5},  {4.0, 0.1},   {8.0, 0.025}};
    for (const auto& [t, sa] : rows) {
        SCOPED_TRACE(t);
        EXPECT_NEAR(fea::spectral_acceleration(c, t), sa, 1e-12);
    }
}

// ---------------------------------------------------------------- equivalent lateral force

TEST(SniLoadsCheck, ResponseCoefficientWithTheImportanceFactorInEveryBound) {
    // SNI 1726:2019 §7.8.1.1 with Ie = 1.25 (risk III); one level at 10 m, Ta = Ct·10 with x = 1.
    struct Row {
        const char* what;
        double ss, s1;
        fea::SiteClass site;
        double r, tl, t, cs;
    };
    const Row rows[] = {
        // SC, Ss 0.5 → Fa 1.3, SDS = 2/3·0.65 = 0.433333; S1 0.6 → Fv 1.4, SD1 = 0.56. R 8: R/Ie = 6.4.
        // T 3 s: SD1/(T·R/Ie) = 0.56/19.2 = 0.029167; 0.044·SDS·Ie = 0.023833;
        // S1 ≥ 0.6: 0.5·S1/(R/Ie) = 0.3/6.4 = 0.046875 governs (0.0375 if Ie were left out)
        {"S1 0.6 bound with Ie", 0.5, 0.6, fea::SiteClass::SC, 8.0, 20.0, 3.0, 0.046875},
        // SD, Ss 1.0 → SDS = 2/3·1.1 = 0.733333; S1 0.4 → Fv 1.9, SD1 = 0.506667. R 5: R/Ie = 4.
        // T 2.2 > TL 2: SD1·TL/(T²·R/Ie) = 1.013333/19.36 = 0.052342 (SD1/(T·R/Ie) would be 0.057576);
        // plateau 0.183333, lower 0.044·0.733333·1.25 = 0.040333
        {"beyond TL with Ie", 1.0, 0.4, fea::SiteClass::SD, 5.0, 2.0, 2.2, 0.052342},
        // the same at T 3 > TL: 1.013333/36 = 0.028148 < 0.040333, so 0.044·SDS·Ie governs
        {"0.044 SDS Ie beyond TL", 1.0, 0.4, fea::SiteClass::SD, 5.0, 2.0, 3.0, 0.040333},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        auto in = input_of(r.ss, r.s1, r.site, fea::RiskCategory::III, r.r);
        in.tl = r.tl;
        in.ct = r.t / 10.0;
        in.x = 1.0;
        const Storeys s = one_level();
        const auto e = fea::elf_from_masses(s.model, s.masses, in, 0, std::nullopt, "EX");
        EXPECT_NEAR(e.t, r.t, 1e-12);
        EXPECT_NEAR(e.cs, r.cs, 1e-6);
        EXPECT_NEAR(e.base_shear, r.cs * 100.0 * g, 1e-3);
    }
}

TEST(SniLoadsCheck, VerticalDistributionWithKBetweenHalfAndTwoAndAHalfSeconds) {
    // Ss 0.6, S1 0.3, SD: SDS 0.528, SD1 0.4; R 8, Ie 1; W = 280 t·g = 2745.862 kN.
    // Levels 4, 8, 12 m with 100, 100, 80 t; Ta = Ct·12 (x = 1) set to T.
    // T 1.0: SNI 1726:2019 §7.8.3 k = 1 + (1.0 − 0.5)/2 = 1.25;
    //   h^k: 4^1.25 = 5.656854, 8^1.25 = 13.454343, 12^1.25 = 22.334517; Σ w h^k = 3697.881
    //   Cvx = 565.685/3697.881 = 0.152976, 1345.434/… = 0.363839, 1786.761/… = 0.483185
    //   Cs = min(0.528/8, 0.4/(1.0·8)) = 0.05 (> 0.023232); V = 137.2931 kN
    // T 2.0: k = 1.75; 4^1.75 = 11.313708, 8^1.75 = 38.054628, 12^1.75 = 77.369035; Σ = 11126.356
    //   Cvx = 0.101684, 0.342022, 0.556294; Cs = 0.4/(2·8) = 0.025; V = 68.64655 kN
    struct Row {
        double t, k, cs, v;
        std::array<double, 3> cvx;
    };
    const Row rows[] = {{1.0, 1.25, 0.05, 137.2931, {0.152976, 0.363839, 0.483185}},
                        {2.0, 1.75, 0.025, 68.64655, {0.101684, 0.342022, 0.556294}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.t);
        auto in = input_of(0.6, 0.3, fea::SiteClass::SD, fea::RiskCategory::II);
        in.ct = r.t / 12.0;
        in.x = 1.0;
        const Storeys s = three_storeys();
        const auto e = fea::elf_from_masses(s.model, s.masses, in, 0, std::nullopt, "EX");
        EXPECT_NEAR(e.k, r.k, 1e-12);
        EXPECT_NEAR(e.cs, r.cs, 1e-12);
        EXPECT_NEAR(e.base_shear, r.v, 1e-4);
        ASSERT_EQ(e.stories.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(e.stories[i].cvx, r.cvx[i], 1e-6) << "level " << i;
            EXPECT_NEAR(e.stories[i].force, r.cvx[i] * r.v, 1e-3) << "level " << i;
        }
    }
}

TEST(SniLoadsCheck, ModalPeriodCutAtCuTaWithCuInterpolated) {
    // Site SC, Ss 0.5, S1 0.25: Fa 1.3, Fv 1.5; SDS = 2/3·0.65 = 0.433333, SD1 = 2/3·0.375 = 0.25.
    // SNI 1726:2019 Table 17: SD1 0.25 between 0.2 (1.5) and 0.3 (1.4) → Cu = 1.45.
    // Table 18 concrete moment frame: Ta = 0.0466·12^0.9 = 0.436163 s; Cu·Ta = 0.632437 s.
    // A modal period of 1.0 s is cut to 0.632437 s (§7.8.2); k = 1 + 0.132437/2 = 1.066218.
    // Cs = min(0.433333/8 = 0.054167, 0.25/(0.632437·8) = 0.049412) = 0.049412
    // (with Cu 1.4 it would be 0.051177). Cvx with h^k: 0.176210, 0.368973, 0.454817.
    const Storeys s = three_storeys();
    const auto in = input_of(0.5, 0.25, fea::SiteClass::SC, fea::RiskCategory::II);
    const auto e = fea::elf_from_masses(s.model, s.masses, in, 0, 1.0, "EX");
    EXPECT_NEAR(e.ta, 0.436163, 1e-6);
    EXPECT_NEAR(e.t, 0.632437, 1e-6);
    EXPECT_NEAR(e.k, 1.066218, 1e-6);
    EXPECT_NEAR(e.cs, 0.049412, 1e-6);
    ASSERT_EQ(e.stories.size(), 3u);
    const double cvx[] = {0.176210, 0.368973, 0.454817};
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(e.stories[i].cvx, cvx[i], 1e-6) << "level " << i;
    // a modal period between Ta and Cu·Ta is used as it is: 0.55 s → k = 1.025
    const auto m = fea::elf_from_masses(s.model, s.masses, in, 0, 0.55, "EX");
    EXPECT_NEAR(m.t, 0.55, 1e-12);
    EXPECT_NEAR(m.k, 1.025, 1e-12);
}

// ---------------------------------------------------------------- wind

TEST(SniLoadsCheck, KzAgainstThePublishedExposureTable) {
    // SNI 1727:2020 / ASCE 7-16 Table 26.10-1 (two decimals) at 6.1, 12.2, 18.3 and 24.4 m
    // (20, 40, 60, 80 ft): B 0.62 0.76 0.85 0.93; C 0.90 1.04 1.13 1.21; D 1.08 1.22 1.31 1.38.
    // The table cuts its values to two decimals (C at 60 ft: 2.01·(60/900)^(2/9.5) = 1.1366 is
    // printed 1.13), hence the tolerance of one unit in the last decimal.
    struct Row {
        double h;
        double b, c, d;
    };
    const Row rows[] = {
        {6.1, 0.62, 0.90, 1.08}, {12.2, 0.76, 1.04, 1.22}, {18.3, 0.85, 1.13, 1.31}, {24.4, 0.93, 1.21, 1.38}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.h);
        EXPECT_NEAR(wind_kz(Exposure::B, r.h), r.b, 0.01);
        EXPECT_NEAR(wind_kz(Exposure::C, r.h), r.c, 0.01);
        EXPECT_NEAR(wind_kz(Exposure::D, r.h), r.d, 0.01);
    }
}

TEST(SniLoadsCheck, VelocityPressureBelowAndAboveTheFloorHeight) {
    // SNI 1727:2020 §26.10.2: qz = 0.613·Kz·Kzt·Kd·Ke·V² (N/m²).
    // Exposure B at 3 m is taken at 4.6 m: Kz = 2.01·(4.6/365.76)^(2/7) = 0.575723;
    //   V 35 m/s, Kd 0.85, Kzt = Ke = 1: qz = 0.613·0.575723·0.85·1225 = 367.476 N/m² = 0.367476 kPa
    // Exposure C at 15 m: Kz = 2.01·(15/274.32)^(2/9.5) = 1.090126; V 30 m/s:
    //   qz = 0.613·1.090126·0.85·900 = 511.209 N/m² = 0.511209 kPa
    WindSettings w;
    w.exposure = Exposure::B;
    w.v = 35.0;
    w.kd = 0.85;
    w.kzt = 1.0;
    w.ke = 1.0;
    EXPECT_NEAR(wind_kz(Exposure::B, 3.0), 0.575723, 1e-6);
    EXPECT_NEAR(wind_qz(w, 3.0), 0.367476, 1e-6);
    EXPECT_DOUBLE_EQ(wind_qz(w, 0.0), wind_qz(w, 4.6));
    w.exposure = Exposure::C;
    w.v = 30.0;
    EXPECT_NEAR(wind_qz(w, 15.0), 0.511209, 1e-6);
}

// ---------------------------------------------------------------- load combinations

TEST(SniLoadsCheck, SeismicCombinationFactorsAtSdsOne) {
    // SDS 1.0, ρ 1.3, Ω0 2.5; cases DEAD (Dead), LIVE (Live), EX (Quake).
    // SNI 1726:2019 §4.2.2.3 with Ev = 0.2·SDS·D = 0.2D:
    //   (1.2 + 0.2)D + ρQE + L = 1.4D + 1.3E + 1.0L;  (0.9 − 0.2)D + ρQE = 0.7D + 1.3E
    // §4.2.3 (service): (1 + 0.14)D + 0.7ρQE = 1.14D + 0.91E;
    //   (1 + 0.105)D + 0.525ρQE + 0.75L = 1.105D + 0.6825E + 0.75L;  (0.6 − 0.14)D + 0.91E = 0.46D + 0.91E
    // §7.4.3 (overstrength): (1.2 + 0.2)D + Ω0QE + L = 1.4D + 2.5E + 1.0L;  0.7D + 2.5E
    fea::FeModel m;
    for (const auto& [name, kind] :
         {std::pair{"DEAD", fea::CaseKind::Dead}, {"LIVE", fea::CaseKind::Live}, {"EX", fea::CaseKind::Quake}}) {
        fea::FeCase c;
        c.name = name;
        c.kind = kind;
        m.cases.push_back(c);
    }
    fea::ComboOptions o;
    o.sds = 1.0;
    o.rho = 1.3;
    o.omega0 = 2.5;
    const auto list = fea::generate_combos(m, o, true, true);
    ASSERT_FALSE(list.empty());
    ASSERT_EQ(list[0].name, "E_X");
    const fea::TermSource dead = fea::TermSource::case_term(0), live = fea::TermSource::case_term(1),
                          ex = fea::TermSource::combo_term(0);
    struct Row {
        fea::ComboGroup group;
        double d, e, l;  // l 0: no live term
    };
    const Row rows[] = {
        {fea::ComboGroup::Strength, 1.4, 1.3, 1.0},     {fea::ComboGroup::Strength, 0.7, 1.3, 0.0},
        {fea::ComboGroup::Service, 1.14, 0.91, 0.0},    {fea::ComboGroup::Service, 1.105, 0.6825, 0.75},
        {fea::ComboGroup::Service, 0.46, 0.91, 0.0},    {fea::ComboGroup::Overstrength, 1.4, 2.5, 1.0},
        {fea::ComboGroup::Overstrength, 0.7, 2.5, 0.0},
    };
    // the combinations holding the seismic term, in list order
    std::vector<const fea::GeneratedCombo*> seismic;
    for (const auto& gc : list)
        for (const auto& [src, f] : gc.terms)
            if (src == ex && gc.combo_type == fea::ComboType::Linear) seismic.push_back(&gc);
    ASSERT_EQ(seismic.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        const auto& gc = *seismic[i];
        SCOPED_TRACE(gc.name);
        EXPECT_EQ(gc.group, r.group);
        ASSERT_EQ(gc.terms.size(), r.l > 0.0 ? 3u : 2u);
        EXPECT_EQ(gc.terms[0].first, dead);
        EXPECT_NEAR(gc.terms[0].second, r.d, 1e-12);
        EXPECT_EQ(gc.terms[1].first, ex);
        EXPECT_NEAR(gc.terms[1].second, r.e, 1e-12);
        if (r.l > 0.0) {
            EXPECT_EQ(gc.terms[2].first, live);
            EXPECT_NEAR(gc.terms[2].second, r.l, 1e-12);
        }
    }
}

// ---------------------------------------------------------------- accidental torsion

TEST(SniLoadsCheck, BuilderMovesEveryStoreyForceByFivePercentOfThePlan) {
    // SNI 1726:2019 §7.8.4.2: the mass moved by 5 % of the plan dimension perpendicular to the
    // force, Mt = 0.05 · L · Fx per level. One bay of 6 m (X) by 5 m (Y), two storeys of 3.5 m,
    // no floor diaphragm: load along X → Mt = 0.05 · 5 · Fx = 0.25 Fx; along Y → 0.05 · 6 · Fy = 0.3 Fy.
    // The (+e) case adds Mt about Z (MZ = x·FY − y·FX), the (−e) case takes it off.
    Project p;
    p.materials.push_back({"K25", MaterialKind::Concrete, 0, 0, 0, 25000, 0, false});
    p.sections.push_back(rect_section("K 400", 400, 400));
    p.sections.push_back(rect_section("B 300x500", 300, 500));
    p.modal.mass_cases.clear();
    p.modal.modes = 0;
    for (int s = 0; s <= 2; ++s)
        for (const auto& [x, y] : {std::pair{0.0, 0.0}, {6.0, 0.0}, {6.0, 5.0}, {0.0, 5.0}})
            joint(p, x, y, 3.5 * s, s == 0);
    for (std::size_t s = 1; s <= 2; ++s)
        for (std::size_t k = 0; k < 4; ++k) {
            frame(p, 4 * (s - 1) + k, 4 * s + k, 0);
            frame(p, 4 * s + k, 4 * s + (k + 1) % 4, 1);
        }
    add_case(p, "DEAD", CaseKind::Dead, 1.0);
    p.seismic.enabled = true;
    p.seismic.dir_x = p.seismic.dir_y = true;
    p.seismic.accidental = true;
    p.seismic.response_spectrum = false;

    std::vector<std::string> warnings;
    auto m = build_fe_model(p, warnings);
    ASSERT_TRUE(m.ok()) << m.error();
    const auto elf = add_seismic_cases(p, *m, {});
    ASSERT_TRUE(elf.ok()) << elf.error();
    ASSERT_EQ(elf->elf.size(), 2u);

    auto find_case = [&](const std::string& name) -> const fea::FeCase* {
        for (const auto& c : m->cases)
            if (c.name == name) return &c;
        return nullptr;
    };
    // moment about Z of the case's joint loads at level z
    auto moment_at = [&](const fea::FeCase& c, double z) {
        double mz = 0.0;
        for (const auto& jl : c.joint_loads) {
            const auto& pos = m->joints[jl.joint].pos;
            if (std::abs(pos.z - z) > 1e-3) continue;
            mz += pos.x * jl.values[1] - pos.y * jl.values[0] + jl.values[5];
        }
        return mz;
    };
    for (const auto& [d, e] : elf->elf) {
        SCOPED_TRACE(d);
        const std::string name = d == 'X' ? "EX" : "EY";
        const double plan = d == 'X' ? 5.0 : 6.0;
        const auto* base = find_case(name);
        const auto* plus = find_case(name + "(+e)");
        const auto* minus = find_case(name + "(-e)");
        ASSERT_TRUE(base && plus && minus);
        ASSERT_EQ(e.stories.size(), 2u);
        for (const auto& st : e.stories) {
            SCOPED_TRACE(st.z);
            ASSERT_GT(st.force, 0.0);
            const double mt = 0.05 * plan * st.force;
            EXPECT_NEAR(moment_at(*plus, st.z) - moment_at(*base, st.z), mt, 1e-9 * st.force);
            EXPECT_NEAR(moment_at(*minus, st.z) - moment_at(*base, st.z), -mt, 1e-9 * st.force);
        }
    }
}
