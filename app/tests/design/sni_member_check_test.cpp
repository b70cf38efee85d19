// Member strengths checked against hand calculations of the clauses: reinforced concrete to
// SNI 2847:2019 (β1, As,min and the tension-controlled limit, given bars below tension control,
// stirrup spacing limits, the minimum shear steel, the 8.3 MPa root cap, the column interaction
// points, the non-sway magnifier with Cm < 1, development length) and hot-rolled steel to
// SNI 1729:2020 (the E3 branch limit, LTB at Lp and Lr and Cb in the elastic range, a noncompact
// and a slender flange about both axes, B4.1, G2.1 and G4 limits, Cm of the amplifier B1 and H1-1
// with the amplifier of each axis).
#include "design/footing.hpp"
#include "design/rcbeam.hpp"
#include "design/rccolumn.hpp"
#include "design/srpmk.hpp"
#include "design/steel.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "fixtures/design_fixture.hpp"
#include "fixtures/member_fixture.hpp"

using namespace tavik;
using namespace tavik::fixture;

namespace {

constexpr double kRootEFy250 = 28.284271247461902;  // √(200000/250)

SteelCapacity capacity(const Shape& s, double fy, double length, double lb = 1.0) {
    DesignPrefs prefs;
    prefs.steel_k = 1.0;
    prefs.steel_lb = lb;
    return steel_capacity(s, shape_props(s), fy, length, prefs);
}

DesignResults design(const DesignFixture& f) { return design_members(f.p, f.o, design_combo_results(f.p.combos, f.o)); }

fea::ResultSet& ultimate(DesignFixture& f) { return set_named(f.o, "1.2D+1.6L"); }

}  // namespace

// ---------------------------------------------------------------- concrete beams

// SNI 2847:2019 §22.2.2.4.3: β1 = 0.85 up to 28 MPa, less 0.05 per 7 MPa, not below 0.65.
//   35 → 0.85 − 0.05·7/7 = 0.80;  42 → 0.75;  49 → 0.70;  56 → 0.65;  70 → 0.65 (floor)
TEST(SniMemberCheck, Beta1ByConcreteStrength) {
    const double rows[][2] = {{17, 0.85}, {28, 0.85}, {31.5, 0.825}, {35, 0.80},
                              {42, 0.75}, {49, 0.70}, {56, 0.65},    {70, 0.65}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r[0]);
        EXPECT_NEAR(beta1(r[0]), r[1], 1e-12);
    }
}

// A beam right at As,min (SNI 2847:2019 §9.6.1.2), b = 300, d = 500, fy 420, Mu = 10 kN·m:
//   fc' 25: ρ from Rn = 10e6/(0.9·300·500²) = 0.14815 MPa is 0.000354 < ρmin = max(0.25·5/420
//     = 0.002976, 1.4/420 = 0.003333) → As = 0.003333·150000 = 500.0 mm² (1.4/fy governs)
//   fc' 40: ρmin = max(0.25·√40/420 = 0.0037646, 0.003333) → As = 564.69 mm² (√fc' governs;
//     the two forms cross at fc' = (1.4/0.25)² = 31.36 MPa)
//   fc' 31.36: both 0.003333 → 500.0 mm²
// The tension-controlled limit (§21.2.2, εt = 0.005 at c = 0.375·d), fc' 35 (β1 0.80):
//   ρmax = 0.85·0.80·35/420·0.375 = 0.02125; a = 0.02125·420·500/(0.85·35) = 150 mm,
//   c = 150/0.8 = 187.5 = 0.375·500 → εt = 0.003·(500 − 187.5)/187.5 = 0.005.
//   Rn at ρmax = ρ·fy·(1 − ρ·fy/(1.7·fc')) = 8.925·(1 − 8.925/59.5) = 7.58625 MPa,
//   Mu = 0.9·7.58625·300·500²/1e6 = 512.07 kN·m: 512 kN·m needs ≈ 3187 mm², 513 kN·m has no
//   singly reinforced answer.
TEST(SniMemberCheck, BeamSteelAtTheMinimumAndTheTensionControlledLimit) {
    struct Row {
        double fc, mu, as;
    };
    const Row rows[] = {{25, 10, 500.0}, {40, 10, 564.69}, {31.36, 10, 500.0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fc);
        const auto as = beam_steel_area(r.mu, 300, 500, r.fc, 420);
        ASSERT_TRUE(as);
        EXPECT_NEAR(*as, r.as, 0.01);
    }
    const auto near_limit = beam_steel_area(512.0, 300, 500, 35, 420);
    ASSERT_TRUE(near_limit);
    EXPECT_NEAR(*near_limit, 0.02125 * 300 * 500, 5.0);
    EXPECT_FALSE(beam_steel_area(513.0, 300, 500, 35, 420));
    // no demand, no steel
    EXPECT_EQ(beam_steel_area(0.0, 300, 500, 25, 420).value_or(-1.0), 0.0);
}

// Stirrup spacing limit d/4 once Vs > 0.33·√fc'·bw·d (SNI 2847:2019 §9.7.6.2.2), Ø16 stirrups:
//   300 × 600, fc' 25, d = 600 − 40 − 16 − 9.5 = 534.5 mm, Av = 2·201.06 = 402.12 mm², fyt 280.
//   Vc = 0.17·5·300·534.5/1000 = 136.30 kN (§22.5.5.1); Vu = 330 kN:
//   Vs,req = 330/0.75 − 136.30 = 303.70 kN > 0.33·5·300·534.5/1000 = 264.58 kN → s ≤ d/4 = 133.6
//   s from strength = 402.12·280·534.5/303700 = 198.2 mm → 133.6 → 125 mm (d/2 would give 175)
//   Vs = 534.5·402.12·280/125/1000 = 481.45 kN ≤ 0.66·5·300·534.5/1000 = 529.16 kN (§22.5.1.2)
//   ratio = 330/(0.75·(136.30 + 481.45)) = 0.71224
// Vu = 150 kN: Vs,req = 63.70 kN ≤ 264.58 → s ≤ min(d/2, 600) = 267.25 → 250 mm.
TEST(SniMemberCheck, BeamStirrupSpacingLimitsDHalfAndDQuarter) {
    struct Row {
        double vu, s, ratio;
    };
    const Row rows[] = {{330, 125, 0.71224}, {150, 250, 150 / (0.75 * (136.30 + 534.5 * 402.12 * 280 / 250 / 1000))}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.vu);
        DesignFixture f = design_fixture();
        f.p.design.d_stirrup = 16;
        for (std::size_t k : {0u, 1u}) set_station(ultimate(f), DesignFixture::beam, k, {0, r.vu, 0, 0, 0, 0});
        const DesignResults d = design(f);
        ASSERT_EQ(d.beams.size(), 1u);
        const BeamZone& z = d.beams[0].zones[0];
        EXPECT_EQ(z.s, r.s);
        EXPECT_NEAR(z.ratio, r.ratio, 2e-4);
        EXPECT_TRUE(d.beams[0].note.empty()) << d.beams[0].note;
    }
}

// Minimum shear steel (SNI 2847:2019 §9.6.3.1, §9.6.3.3) in a 600 × 600 beam, fc' 25, Ø10 legs:
//   d = 540.5, Vc = 0.17·5·600·540.5/1000 = 275.66 kN, φVc = 206.75, 0.5·φVc = 103.37 kN.
//   Vu = 150 kN (Vs,req = 0 but Vu > 0.5·φVc): Av/s ≥ max(0.062·5·600/280 = 0.664,
//     0.35·600/280 = 0.750) → s ≤ 157.08/0.750 = 209.4 → 200 mm (d/2 alone would give 250)
//   Vu = 90 kN ≤ 0.5·φVc: only s ≤ d/2 = 270.25 → 250 mm
TEST(SniMemberCheck, BeamMinimumShearSteel) {
    const double rows[][2] = {{150, 200}, {90, 250}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r[0]);
        DesignFixture f = design_fixture();
        f.p.sections[DesignFixture::beam_section].shape = shape::Rect{600, 600};
        for (std::size_t k : {0u, 1u}) set_station(ultimate(f), DesignFixture::beam, k, {0, r[0], 0, 0, 0, 0});
        const DesignResults d = design(f);
        ASSERT_EQ(d.beams.size(), 1u);
        EXPECT_EQ(d.beams[0].zones[0].s, r[1]);
    }
}

// √fc' in Vc at most 8.3 MPa (SNI 2847:2019 §22.5.3.1): 300 × 600 beam of fc' 80, Vu = 200 kN,
// d = 540.5: Vc = 0.17·8.3·300·540.5/1000 = 228.80 kN (√80 = 8.944 would give 246.62);
//   Vs,req = 200/0.75 − 228.80 = 37.87 kN → Av/s = 37870/(280·540.5) = 0.2502, raised to the minimum
//   max(0.062·√80·300/280 = 0.5942, 0.375) (§9.6.3.3 has no cap) → s = 157.08/0.5942 = 264.4
//   → min(264.4, d/2 = 270.25) → 250 mm; Vs = 540.5·157.08·280/250/1000 = 95.09 kN;
//   ratio = 200/(0.75·(228.80 + 95.09)) = 0.82332
// A 400 × 400 column of fc' 80 with Vu = 100 kN and no axial load (8D19, Ø10-150 given):
//   d = 400 − 59.5 = 340.5, Vc = 0.17·8.3·400·340.5/1000 = 192.18 kN,
//   Vs = 340.5·157.08·280/150/1000 = 99.84 kN → 100/(0.75·292.02) = 0.45659
TEST(SniMemberCheck, ShearCapsTheConcreteRoot) {
    DesignFixture f = design_fixture();
    f.p.materials[0].strength = 80000.0;
    for (std::size_t k : {0u, 1u}) set_station(ultimate(f), DesignFixture::beam, k, {0, 200, 0, 0, 0, 0});
    check_column_8d19(f);
    set_stations(ultimate(f), DesignFixture::col_a, [](std::size_t) { return fea::Six{0, 100, 0, 0, 0, 0}; });
    const DesignResults d = design(f);
    ASSERT_EQ(d.beams.size(), 1u);
    EXPECT_EQ(d.beams[0].zones[0].s, 250.0);
    EXPECT_NEAR(d.beams[0].zones[0].ratio, 0.82332, 1e-4);
    bool found = false;
    for (const ColumnDesign& c : d.columns)
        if (c.frame == DesignFixture::col_a) {
            found = true;
            EXPECT_NEAR(c.ratio, 0.45659, 1e-4);
        }
    EXPECT_TRUE(found);
}

// Given bars (check mode) that do not reach εt = 0.005: the Whitney block with the steel stress of
// strain compatibility and φ by εt (SNI 2847:2019 §22.2, Table 21.2.2). 300 × 600, fc' 25
// (β1 0.85), fy 420 (εy 0.0021), D25 top bars, Ø10 stirrups: d = 600 − 40 − 10 − 12.5 = 537.5 mm;
// 0.85·25·0.85·300 = 5418.75 N per mm of c; Mu⁻ = 300 kN·m.
//   4D25, As = 1963.50: c = 1963.50·420/5418.75 = 152.19, εt = 0.003·(537.5 − 152.19)/152.19
//     = 0.00760 → φ 0.9; φMn = 0.9·1963.50·420·(537.5 − 0.85·152.19/2)/1e6 = 350.93 kN·m
//   6D25, As = 2945.24: c = 228.28, εt = 0.00406 (yields, transition):
//     φ = 0.65 + 0.25·(0.00406 − 0.0021)/(0.005 − 0.0021) = 0.81928; Mn = 2945.24·420·(537.5
//     − 97.02)/1e6 = 544.87 kN·m, φMn = 446.40 kN·m (0.9 would claim 490.39)
//   10D25, As = 4908.74: with fy the depth would be 380.47 and εt = 0.00124 < εy, so the steel
//     stays elastic: 5418.75·c² + 600·4908.74·(c − 537.5) = 0 → c = 333.22 mm,
//     fs = 600·(537.5 − 333.22)/333.22 = 367.84 MPa, εt = 0.00184 → φ 0.65;
//     Mn = 4908.74·367.84·(537.5 − 141.62)/1e6 = 714.81, φMn = 464.63 kN·m (yielding steel
//     with φ 0.9 would claim 697.30)
TEST(SniMemberCheck, BeamStrengthOfGivenBarsBelowTensionControl) {
    struct Row {
        std::uint32_t n;
        double phi_mn;
    };
    const Row rows[] = {{4, 350.93}, {6, 446.40}, {10, 464.63}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.n);
        DesignFixture f = design_fixture();
        Rebar& rb = f.p.sections[DesignFixture::beam_section].rebar;
        rb.mode = RebarMode::Check;
        rb.d_main = 25;
        rb.d_stirrup = 10;
        rb.s_stirrup = 150;
        rb.beam_bars = {r.n, 2, 2, 2};
        for (std::size_t k : {0u, 1u}) set_station(ultimate(f), DesignFixture::beam, k, {0, 0, 0, 0, 0, -300});
        const DesignResults d = design(f);
        ASSERT_EQ(d.beams.size(), 1u);
        EXPECT_NEAR(d.beams[0].zones[0].ratio, 300.0 / r.phi_mn, 1e-4);
    }
}

// ---------------------------------------------------------------- concrete columns

// 400 × 600 column (b × h), four D25 corner bars at e = 60 (u = ±240), fc' 35, fy 420, Es 200000,
// bending about the depth h = 600: Ab = 490.87, As = 1963.50 mm², β1 = 0.80, εy = 0.0021.
//   Po = 1963.50·420 + (240000 − 1963.50)·0.85·35 = 7906.25 kN (§22.4.2.2);
//   nominal Pn,max = 0.80·Po = 6325.00 kN, design φPn,max = 0.80·0.65·Po = 4111.25 kN (§22.4.2.1)
//   tension end −0.9·420·1963.50 = −742.20 kN
//   balanced point (εt = εy): c = 0.003/(0.003 + 0.0021)·540 = 317.65 mm, a = 254.12 mm;
//     Cc = 0.85·35·254.12·400 = 3024.00 kN; top bars yield (εs' = 0.00243): (420 − 29.75)·981.75
//     = 383.13 kN; bottom bars −420·981.75 = −412.33 kN → Pb = 2994.79 kN;
//     Mb = 3024.00·(0.300 − 0.12706) + (383.13 + 412.33)·0.240 = 713.88 kN·m; φ = 0.65
//   transition point εt = 0.0035: c = 0.003·540/0.0065 = 249.23 mm → Pn = 2343.47 kN,
//     Mn = 666.18 kN·m; φ = 0.65 + 0.25·(0.0035 − 0.0021)/0.003 = 0.76667 (εty + 0.003 as the
//     tension-controlled limit, as in ACI 318-19; Table 21.2.2's 0.005 form gives 0.77069, 0.5 %
//     more) → φPn = 1796.66 kN, φMn = 510.74 kN·m
//   pure bending: c < d' = 60, so the top bars are in tension: 9520·c + 981.75·600·(c − 60)/c
//     − 412.33e3 = 0 → c = 52.35 mm, fs' = −87.66 MPa, Mn = 498.39·(0.300 − 0.02094)
//     − 86.06·0.240 + 412.33·0.240 = 217.39 kN·m; εt = 0.0279 → φMn = 195.65 kN·m
// The curve is sampled at 120 depths c and read by linear interpolation: 0.5 % allowance.
TEST(SniMemberCheck, ColumnInteractionPoints) {
    const double ab = std::numbers::pi * 25 * 25 / 4;
    const double u[] = {-240, 240, 240, -240};
    const StrengthCurve nominal = rect_strength_curve(600, 400, u, ab, 35, 420, true);
    const StrengthCurve design = rect_strength_curve(600, 400, u, ab, 35, 420, false);
    EXPECT_NEAR(nominal.p_max, 6325.00, 0.01);
    EXPECT_NEAR(design.p_max, 4111.25, 0.01);
    EXPECT_NEAR(design.points.front().first, -742.20, 0.01);
    EXPECT_EQ(design.points.front().second, 0.0);
    struct Row {
        const char* name;
        const StrengthCurve* curve;
        double p, m;
    };
    const Row rows[] = {
        {"balanced, nominal", &nominal, 2994.79, 713.88},
        {"balanced, design φ 0.65", &design, 0.65 * 2994.79, 0.65 * 713.88},
        {"transition εt 0.0035", &design, 1796.66, 510.74},
        {"pure bending, nominal", &nominal, 0.0, 217.39},
        {"pure bending, design φ 0.9", &design, 0.0, 195.65},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_NEAR(curve_moment_at(*r.curve, r.p), r.m, 0.005 * r.m);
    }
}

// Non-sway magnifier with Cm < 1 (SNI 2847:2019 §6.6.4.5): 400 × 400, lu = 4000, r = 120,
// Ec = 4700·√25 = 23500 MPa, EI = 0.4·Ec·Ig/(1 + 0.6) = 1.2533e13 N·mm² (§6.6.4.4.4),
// 0.75·Pc = 0.75·π²·EI/4000²/1000 = 5798.5 kN, Pu = 2000 kN.
//   single curvature, M1 = 60 (i), M2 = 120 (j): M1/M2 = −0.5 (negative in single curvature);
//     34 + 12·(−0.5) = 28 < lu/r = 33.3 → slender (§6.2.5.1);
//     Cm = 0.6 − 0.4·(−0.5) = 0.8; δ = 0.8/(1 − 2000/5798.5) = 1.22122; Mc = 1.22122·120
//     = 146.55 kN·m (above Pu·(15 + 0.03·400) = 54 kN·m)
//   double curvature, +60 and −120: M1/M2 = +0.5, limit 40 > 33.3 → not slender, δ = 1
TEST(SniMemberCheck, ColumnMagnifierWithCmBelowOne) {
    struct Row {
        double m_i, m_j, delta, mu3;
    };
    const Row rows[] = {{60, 120, 1.22122, 146.55}, {60, -120, 1.0, 120.0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.m_j);
        DesignFixture f = design_fixture();
        check_column_8d19(f);
        set_stations(ultimate(f), DesignFixture::col_a, [&](std::size_t k) {
            return fea::Six{-2000, 0, 0, 0, 0, r.m_i + (r.m_j - r.m_i) * double(k) / double(k_stations - 1)};
        });
        const DesignResults d = design(f);
        const ColumnDesign* c = nullptr;
        for (const ColumnDesign& x : d.columns)
            if (x.frame == DesignFixture::col_a) c = &x;
        ASSERT_NE(c, nullptr);
        EXPECT_NEAR(c->delta3, r.delta, 1e-4);
        EXPECT_NEAR(c->mu3, r.mu3, 0.01);
    }
}

// §25.4.1.4 caps √fc' at 8.3 MPa: a column D25 bar (ψs = 1.0) in fc' 80 concrete takes
// ld = 420·25/(1.1·1.5·8.3) = 766.70 mm (§25.4.2.3 with (cb + Ktr)/db = 1.5), not 420·25/(1.65·√80)
// = 711.5 mm.
TEST(SniMemberCheck, DevelopmentLengthCapsTheConcreteRoot) {
    EXPECT_NEAR(bar_development(false, 0, 25, 80, 420, false).ld, 766.70, 0.01);
}

// ---------------------------------------------------------------- steel

// E3 at the branch limit KL/r = 4.71·√(E/Fy) = 4.71·28.2843 = 133.2189 (Fy 250), where
// Fy/Fe = 4.71²/π² = 2.24772: Fcr = 0.658^2.24772·250 = 97.580 MPa (E3-2) against
// 0.877·Fe = 0.877·250/2.24772 = 97.543 MPa (E3-3) just beyond.
// H 300×300×10×15: A = 11700, I22 = 67 522 500 mm⁴, r22 = 75.9681 mm, so KL = 10120.39 mm;
// φcPn = 0.9·97.580·11700 = 1027.52 kN at the limit, 1027.13 kN beyond.
TEST(SniMemberCheck, SteelCompressionAtTheInelasticLimit) {
    const shape::IShape h{300, 300, 10, 15};
    const double kl = 4.71 * kRootEFy250 * std::sqrt(67522500.0 / 11700.0);
    const SteelCapacity at = capacity(h, 250, kl * (1 - 1e-9));
    const SteelCapacity past = capacity(h, 250, kl * (1 + 1e-9));
    EXPECT_NEAR(at.kl_r, 133.2189, 1e-4);
    EXPECT_NEAR(at.fcr, 97.580, 1e-3);
    EXPECT_NEAR(past.fcr, 97.543, 1e-3);
    EXPECT_NEAR(at.phi_pn_c, 1027.52, 0.01);
    EXPECT_NEAR(past.phi_pn_c, 1027.13, 0.01);
}

// LTB at the range ends (F2), WF 300×150×6.5×9, Fy 250: Sx = 462 167.9 mm³, Zx = 522 076.5 mm³,
// J = (2·150·9³ + 291·6.5³)/3 = 99 538.6 mm⁴, ho = 291, Cw = Iy·ho²/4, rts = 39.9476 mm.
//   Lp = 1.76·ry·√(E/Fy) = 1.76·33.4400·28.2843 = 1664.65 mm: Mn = Mp, φMn = 0.9·130.519 = 117.467
//   Lr = 4982.66 mm: F2-2 gives Mn = 0.7·Fy·Sx = 80.879 kN·m, φMn = 72.791 kN·m; F2-4 just
//     beyond gives Fcr·Sx with Fcr(Lr) = 174.80 MPa (the rounded 1.95 and 6.76 of F2-6:
//     0.11 % below 0.7·Fy = 175)
//   Lb = 8 m, elastic range: φMn = 0.9·Fcr·Sx = 37.276 kN·m at Cb = 1; Cb multiplies the elastic
//     strength too (F2-3): 1.5 → 55.914, 2.3 → 85.735 kN·m; Cb = 3 → 111.83 < φMp still.
TEST(SniMemberCheck, SteelLateralTorsionalBucklingAtLpAndLr) {
    const shape::IShape w{300, 150, 6.5, 9};
    const SteelCapacity limits = capacity(w, 250, 3000);
    EXPECT_NEAR(limits.lp, 1664.654, 1e-3);
    EXPECT_NEAR(limits.lr, 4982.659, 1e-3);
    // the lengths themselves, so that 1e-9 lands on the intended side
    const double lp = limits.lp, lr = limits.lr;
    EXPECT_NEAR(steel_phi_mn_x(capacity(w, 250, lp * (1 + 1e-9)), 1.0), 117.467, 1e-3);
    EXPECT_NEAR(steel_phi_mn_x(capacity(w, 250, lr * (1 - 1e-9)), 1.0), 72.791, 1e-3);
    EXPECT_NEAR(steel_phi_mn_x(capacity(w, 250, lr * (1 + 1e-9)), 1.0), 0.9 * 174.804 * 462167.94 / 1e6, 1e-3);
    const SteelCapacity far = capacity(w, 250, 8000);
    const double rows[][2] = {{1.0, 37.276}, {1.5, 55.914}, {2.3, 85.735}, {3.0, 3 * 37.276}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r[0]);
        EXPECT_NEAR(steel_phi_mn_x(far, r[0]), r[1], 2e-3 * r[0]);
    }
}

// Noncompact flange (F3.2), H 300×300×10×10, Fy 250, braced (Lb = 1 mm):
//   λf = 300/20 = 15 between λpf = 0.38·28.2843 = 10.748 and λrf = 1.0·28.2843 = 28.284;
//   web 280/10 = 28 ≤ 3.76·28.2843 = 106.3 (compact).
//   Zx = 300·10·290 + 10·280²/4 = 1 066 000 mm³, Mp = 266.50 kN·m;
//   Ix = (300·300³ − 290·280³)/12 = 144 493 333 mm⁴, Sx = 963 288.9 mm³, 0.7·Fy·Sx = 168.576 kN·m;
//   Mn = 266.50 − (266.50 − 168.576)·(15 − 10.748)/(28.284 − 10.748) = 242.756 kN·m,
//   φMn = 218.481 kN·m.
TEST(SniMemberCheck, SteelNoncompactFlange) {
    const SteelCapacity c = capacity(shape::IShape{300, 300, 10, 10}, 250, 3000, 0.0);
    EXPECT_NEAR(c.mp / 1e6, 266.50, 1e-6);
    EXPECT_NEAR(c.mn_local / 1e6, 242.756, 1e-3);
    EXPECT_NEAR(steel_phi_mn_x(c, 1.0), 218.481, 1e-3);
    // a compact flange of the same depth keeps Mp: H 300×300×10×15, λf = 10 ≤ 10.748
    const SteelCapacity compact = capacity(shape::IShape{300, 300, 10, 15}, 250, 3000, 0.0);
    EXPECT_EQ(compact.mn_local, compact.mp);
}

// Table B4.1 for axial compression, Fy 250: unstiffened flange λr = 0.56·√(E/Fy) = 15.839,
// web λr = 1.49·√(E/Fy) = 42.14. bf/2tf = 15 stays nonslender; 16 is slender
// (Q = √(15.839/16) = 0.99496).
// G2.1(a): rolled I-shape webs up to h/tw = 2.24·√(E/Fy) = 63.357 take φv = 1.0 and Cv1 = 1:
//   336×150×5×10: 316/5 = 63.2 → 1.0·0.6·250·336·5 = 252.0 kN;
//   340×150×5×10: 320/5 = 64.0 → φv = 0.9, Cv1 = 1 (64 ≤ 1.10·√(5.34·E/Fy) = 71.90):
//   0.9·0.6·250·340·5 = 229.5 kN.
TEST(SniMemberCheck, SteelWidthThicknessLimits) {
    struct Row {
        const char* name;
        shape::IShape s;
        bool slender;
        double q;
    };
    const Row rows[] = {{"flange 15", {300, 300, 10, 10}, false, 1.0},
                        {"flange 16", {300, 320, 10, 10}, true, 0.99496}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const SteelCapacity c = capacity(r.s, 250, 3000);
        EXPECT_EQ(c.slender, r.slender);
        EXPECT_NEAR(c.q, r.q, 1e-5);
    }
    EXPECT_NEAR(capacity(shape::IShape{336, 150, 5, 10}, 250, 3000).phi_vn, 252.0, 1e-9);
    // boxes (G4): h = H − 3t, kv = 5, Cv2 of G2.9 with 1.10·√(5·800) = 69.57 and 1.37·√4000 = 86.65
    //   200×100×8: 176/8 = 22 → Cv2 = 1: 0.9·0.6·250·(2·176·8) = 380.16 kN
    //   300×150×4: 288/4 = 72 → Cv2 = 69.57/72 = 0.96625: 0.54·250·2304·0.96625 = 300.54 kN
    EXPECT_NEAR(capacity(shape::Box{200, 100, 8}, 250, 3000).phi_vn, 380.16, 1e-9);
    EXPECT_NEAR(capacity(shape::Box{300, 150, 4}, 250, 3000).phi_vn, 300.54, 0.01);
    EXPECT_NEAR(capacity(shape::IShape{340, 150, 5, 10}, 250, 3000).phi_vn, 229.5, 1e-9);
}

// Cm of the amplifier B1 (SNI 1729:2020 App. 8, A-8-4): Cm = 0.6 − 0.4·M1/M2, M1/M2 negative in
// single curvature; members loaded between their ends take 1.0.
TEST(SniMemberCheck, SteelCmFromTheEndMoments) {
    const auto table = [](auto m) {
        std::vector<fea::Six> t(11);
        for (int k = 0; k < 11; ++k) t[k][5] = m(k / 10.0);
        return t;
    };
    struct Row {
        const char* name;
        std::vector<fea::Six> t;
        double cm;
    };
    const Row rows[] = {
        {"uniform moment, single curvature: M1/M2 = −1", table([](double) { return 80.0; }), 1.0},
        {"one end free of moment: M1/M2 = 0", table([](double x) { return 100 * x; }), 0.6},
        {"single curvature 50 → 100: M1/M2 = −0.5", table([](double x) { return 50 + 50 * x; }), 0.8},
        {"reverse curvature −100 → 100: M1/M2 = +1", table([](double x) { return 200 * x - 100; }), 0.2},
        {"reverse curvature 100 → −50: M1/M2 = +0.5", table([](double x) { return 100 - 150 * x; }), 0.4},
        {"transverse load, parabola", table([](double x) { return 400 * x * (1 - x); }), 1.0},
        {"no moment", table([](double) { return 0.0; }), 1.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_NEAR(steel_cm(r.t, 5), r.cm, 1e-12);
    }
    EXPECT_EQ(steel_cm(table([](double x) { return 100 * x; }), 4), 1.0);  // nothing about M2
}

// H1-1a with the amplifier of each axis, H 300×300×10×15, Fy 250, L = 4 m (K 1), braced flange:
//   φcPn = 2272.70 kN (E3, worked in the steel tests), Pu = 1000 kN: Pr/Pc = 0.440 ≥ 0.2.
//   I33 = (300·300³ − 290·270³)/12 = 199 327 500 mm⁴, Pe1x = π²E·I33/L² = 24 591.0 kN;
//   I22 = 67 522 500 mm⁴, Pe1y = 8330.25 kN.
//   Zx = 300·15·285 + 10·270²/4 = 1 464 750 mm³, φMnx = 0.9·Fy·Zx = 329.569 kN·m;
//   Zy = 300²·15/2 + 270·10²/4 = 681 750 mm³ < 1.6·S22, φMny = 153.394 kN·m.
//   Mux = 100 kN·m uniform (single curvature): Cm = 1, B1x = 1/(1 − 1000/24591.0) = 1.04239;
//     ratio = 0.44001 + 8/9·1.04239·100/329.569 = 0.72115 (Cm 0.6 would give B1 = 1 and 0.70972)
//   Muy = 30 kN·m uniform: B1y = 1/(1 − 1000/8330.25) = 1.13642 (with Pe1y, not Pe1x);
//     ratio = 0.44001 + 8/9·1.13642·30/153.394 = 0.63757
//   Mux 0 at one end → 100 at the other: Cm = 0.6, B1x = max(0.6/0.95934, 1) = 1 → 0.70972
TEST(SniMemberCheck, SteelInteractionAmplifiesEachAxis) {
    struct Row {
        const char* name;
        double m3_i, m3_j, m2, ratio;
    };
    const Row rows[] = {
        {"uniform Mux", 100, 100, 0, 0.72115}, {"uniform Muy", 0, 0, 30, 0.63757}, {"Mux 0 → 100", 0, 100, 0, 0.70972}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        MemberFixture f = member_fixture(material("BJ41", MaterialKind::Steel, 250000.0),
                                         section("H300", shape::IShape{300, 300, 10, 15}), 4.0);
        f.p.design.steel_k = 1.0;
        f.p.design.steel_dam = false;
        f.p.design.steel_lb = 0.0;
        f.stations("1.2D+1.6L",
                   [&](double x) { return fea::Six{-1000, 0, 0, 0, r.m2, r.m3_i + (r.m3_j - r.m3_i) * x}; });
        const DesignResults d = f.design();
        ASSERT_EQ(d.steel.size(), 1u);
        EXPECT_NEAR(d.steel[0].ratio_pm, r.ratio, 1e-4);
    }
}

// Slender compression flange in flexure (F3-2), I 300×400×10×5, Fy 250, braced:
//   λf = 400/10 = 40 > λrf = 28.28; h/tw = 290/10 = 29, kc = 4/√29 = 0.74278 (0.35–0.76);
//   Ix = (400·300³ − 390·290³)/12 = 107 357 500 mm⁴, Sx = 715 716.7 mm³;
//   Mn = 0.9·E·kc·Sx/λ² = 0.9·200000·0.74278·715 716.7/1600 = 59.807 kN·m, φMn = 53.827 kN·m
//   (a flat 0.8·0.7·Fy·Sx = 100.20 kN·m would overstate it by two thirds).
TEST(SniMemberCheck, SteelSlenderFlangeInFlexure) {
    const SteelCapacity c = capacity(shape::IShape{300, 400, 10, 5}, 250, 3000, 0.0);
    EXPECT_NEAR(c.mn_local / 1e6, 59.807, 1e-3);
    EXPECT_NEAR(steel_phi_mn_x(c, 1.0), 53.827, 1e-3);
}

// Minor-axis flexure with flange local buckling (F6), Fy 250:
//   H 300×300×10×10, λf = 15 (noncompact): Iy = 2·10·300³/12 + 280·10³/12 = 45 023 333 mm⁴,
//     Sy = 300 155.6 mm³, Zy = 300²·10/2 + 280·10²/4 = 457 000 mm³; Mp = min(Fy·Zy = 114.250,
//     1.6·Fy·Sy = 120.062) = 114.250 kN·m; 0.7·Fy·Sy = 52.527 kN·m;
//     Mn = 114.250 − (114.250 − 52.527)·(15 − 10.748)/(28.284 − 10.748) = 99.284 → φMn = 89.356
//   I 300×400×10×5, λf = 40 (slender): Fcr = 0.69·200000/40² = 86.25 MPa, Sy = 53 357 500/200
//     = 266 787.5 mm³ → φMn = 0.9·86.25·266 787.5 = 20.709 kN·m
//   H 300×300×10×15, λf = 10 (compact): Mp = min(250·681 750, 1.6·250·450 150) → φMn = 153.394
TEST(SniMemberCheck, SteelMinorAxisFlangeBuckling) {
    struct Row {
        const char* name;
        shape::IShape s;
        double phi_mn_y;
    };
    const Row rows[] = {{"noncompact", {300, 300, 10, 10}, 89.356},
                        {"slender", {300, 400, 10, 5}, 20.709},
                        {"compact", {300, 300, 10, 15}, 153.394}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_NEAR(capacity(r.s, 250, 3000).phi_mn_y, r.phi_mn_y, 1e-3);
    }
}
