// Hot-rolled steel members: flexural buckling with and without a slender web (E3, E7), flexure
// with lateral-torsional buckling in the inelastic and elastic ranges (F2), Cb at the quarter
// points (F1-1), web shear with and without buckling (G2), the H1-1 interaction and the pass's
// reading of the preferences, against hand calculations of SNI 1729:2020.
#include "design/steel.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "fixtures/member_fixture.hpp"

using namespace tavik;
using namespace tavik::fixture;

namespace {

constexpr double kE = 200000.0;

SteelCapacity capacity(const Shape& s, double fy, double length, double k = 1.0, double lb = 1.0) {
    DesignPrefs prefs;
    prefs.steel_k = k;
    prefs.steel_lb = lb;
    return steel_capacity(s, shape_props(s), fy, length, prefs);
}

MemberFixture steel_member(const char* material_name, Shape s, double length_m) {
    return member_fixture(material(material_name, MaterialKind::Steel, 250000.0), section("S", s), length_m);
}

}  // namespace

// H 300×300×10×15, Fy 250, KL = 4 m: A = 2·300·15 + 270·10 = 11700 mm²,
// I22 = 2·15·300³/12 + 270·10³/12 = 67 522 500 mm⁴, r22 = 75.968 mm, KL/r = 52.654 ≤ 4.71·√800;
// Fe = π²E/52.654² = 711.99 MPa, Fcr = 0.658^(250/711.99)·250 = 215.83 MPa (E3-2);
// web 270/10 = 27 ≤ 1.49·√800 = 42.14: Q = 1, φPn = 0.9·215.83·11700 = 2272.70 kN.
// WF 300×150×6.5×9, KL = 3 m: A = 4533, I22 = 5 068 953.7, r22 = 33.440, KL/r = 89.713,
// Fe = 245.26, Fcr = 0.658^(250/245.26)·250 = 163.17 MPa; web 282/6.5 = 43.38 > 42.14, slender:
// Q = √(42.14/43.38) = 0.98559, φPn = 0.9·0.98559·163.17·4533 = 656.11 kN.
TEST(Steel, FlexuralBucklingWithAndWithoutSlenderWeb) {
    const SteelCapacity stocky = capacity(shape::IShape{300, 300, 10, 15}, 250, 4000);
    EXPECT_NEAR(stocky.kl_r, 52.654, 1e-3);
    EXPECT_NEAR(stocky.fcr, 215.83, 0.01);
    EXPECT_FALSE(stocky.slender);
    EXPECT_NEAR(stocky.phi_pn_c, 2272.70, 0.01);
    EXPECT_NEAR(stocky.phi_pn_t, 0.9 * 250 * 11700 / 1000, 1e-9);

    const SteelCapacity thin = capacity(shape::IShape{300, 150, 6.5, 9}, 250, 3000);
    EXPECT_NEAR(thin.kl_r, 89.713, 1e-3);
    EXPECT_NEAR(thin.fcr, 163.17, 0.01);
    EXPECT_TRUE(thin.slender);
    EXPECT_NEAR(thin.q, 0.98559, 1e-5);
    EXPECT_NEAR(thin.phi_pn_c, 656.11, 0.01);

    // beyond 4.71·√(E/Fy) = 133.2 the elastic branch: KL = 6 m, KL/r = 179.43, Fcr = 0.877·Fe
    const SteelCapacity slender = capacity(shape::IShape{300, 150, 6.5, 9}, 250, 6000);
    const double fe = M_PI * M_PI * kE / (slender.kl_r * slender.kl_r);
    EXPECT_NEAR(slender.kl_r, 179.43, 0.01);
    EXPECT_NEAR(slender.fcr, 0.877 * fe, 1e-9);
}

// WF 300×150×6.5×9, Fy 250: Zx = 150·9·291 + 6.5·282²/4 = 522 076.5 mm³, Mp = 130.52 kN·m,
// S33 = 462 167.9 mm³, J = (6.5³·291 + 9³·300)/3 = 99 538.6 mm⁴, ho = 291,
// Cw = I22·ho²/4, rts = √(√(I22·Cw)/S33) = 39.948 mm; Lp = 1.76·33.44·√800 = 1664.7 mm,
// Lr = 1.95·rts·E/(0.7Fy)·√(J/(S33·ho) + √((J/(S33·ho))² + 6.76·(0.7·250/E)²)) = 4982.7 mm.
//   Lb = 3 m (inelastic, F2-2, Cb = 1): Mn = Mp − (Mp − 0.7·250·S33)·(3000 − 1664.7)/(4982.7 − 1664.7)
//     = 110.54 kN·m, φMn = 99.49 kN·m; with Cb = 1.1426: φMn = 113.67 kN·m (below φMp = 117.47).
//   Lb = 8 m (elastic, F2-3/F2-4): Fcr = π²E/(8000/rts)²·√(1 + 0.078·J/(S33·ho)·(8000/rts)²)
//     = 89.62 MPa, φMn = 0.9·Fcr·S33 = 37.28 kN·m.
TEST(Steel, LateralTorsionalBucklingInelasticAndElastic) {
    const shape::IShape w{300, 150, 6.5, 9};
    const SteelCapacity in = capacity(w, 250, 3000);
    EXPECT_NEAR(in.lp, 1664.65, 0.01);
    EXPECT_NEAR(in.lr, 4982.66, 0.01);
    EXPECT_NEAR(in.mp / 1e6, 130.519, 1e-3);
    EXPECT_NEAR(steel_phi_mn_x(in, 1.0), 99.487, 1e-3);
    EXPECT_NEAR(steel_phi_mn_x(in, 1.1426), 113.674, 1e-3);
    EXPECT_NEAR(steel_phi_mn_x(in, 3.0), 0.9 * 130.519, 1e-3);  // capped at Mp
    EXPECT_NEAR(steel_phi_mn_x(capacity(w, 250, 8000), 1.0), 37.276, 1e-3);
    // Lb below Lp: the full plastic moment (compact flange 8.33 ≤ 10.75 and web 43.4 ≤ 106.3)
    EXPECT_NEAR(steel_phi_mn_x(capacity(w, 250, 1500), 1.0), 0.9 * 130.519, 1e-3);
    // steel_lb = 0 means Lb = 1 mm: no lateral-torsional reduction at any length
    EXPECT_FALSE(capacity(w, 250, 8000, 1.0, 0.0).ltb);
}

// Cb = 12.5·Mmax/(2.5·Mmax + 3·MA + 4·MB + 3·MC) at the quarter points.
TEST(Steel, MomentGradientAtQuarterPoints) {
    const auto table = [](auto m) {
        std::vector<fea::Six> t(11);
        for (int k = 0; k < 11; ++k) t[k][5] = m(k / 10.0);
        return t;
    };
    // parabola M = 400·x·(1 − x) (uniform load, simply supported), Mmax = 100 at midspan;
    // at 0.25L between the stations 0.2L (64) and 0.3L (84): MA = MC = 74, MB = 100;
    // Cb = 1250/(250 + 222 + 400 + 222) = 1.14260 (the exact parabola gives 12.5/11 = 1.136;
    // the stations 0.2L/0.8L would give 1.2089)
    const auto par = table([](double x) { return 400 * x * (1 - x); });
    EXPECT_NEAR(steel_cb(par, par), 1250.0 / 1094.0, 1e-12);
    // linear 0 → 100: MA = 25, MB = 50, MC = 75: Cb = 12.5/7.5
    const auto lin = table([](double x) { return 100 * x; });
    EXPECT_NEAR(steel_cb(lin, lin), 12.5 / 7.5, 1e-12);
    // double curvature −100 → 100: |M| 50, 0, 50: Cb = 12.5/5.5; the minima table's larger |M|
    const auto dbl = table([](double x) { return 200 * x - 100; });
    EXPECT_NEAR(steel_cb(dbl, std::vector<fea::Six>(11)), 12.5 / 5.5, 1e-12);
    EXPECT_NEAR(steel_cb(std::vector<fea::Six>(11), dbl), 12.5 / 5.5, 1e-12);
    // uniform moment, no moment, fewer than 5 stations
    EXPECT_DOUBLE_EQ(steel_cb(table([](double) { return 50.0; }), {}), 1.0);
    EXPECT_DOUBLE_EQ(steel_cb(std::vector<fea::Six>(11), {}), 1.0);
    EXPECT_DOUBLE_EQ(steel_cb(std::vector<fea::Six>(4, fea::Six{0, 0, 0, 0, 0, 9}), {}), 1.0);
}

// Shear (G2.1), Fy 250, √(kv·E/Fy) with kv = 5.34: 1.10·√4272 = 71.897.
//   WF 300×150×6.5×9: 282/6.5 = 43.4 ≤ 2.24·√800 = 63.36: φv = 1, Cv1 = 1, 0.6·250·300·6.5 = 292.5 kN
//   I 600×200×5×12: 576/5 = 115.2: Cv1 = 71.897/115.2 = 0.62411 (G2-4, not squared),
//     φVn = 0.9·0.6·250·600·5·0.62411 = 252.76 kN
//   C 300×90×9×13: 274/9 = 30.4 ≤ 71.9: 0.54·250·300·9 = 364.5 kN (φv = 0.9 for channels)
//   C 400×100×4×10: 380/4 = 95: Cv1 = 0.75681, 0.54·250·400·4·0.75681 = 163.47 kN
//   Box 400×200×4 (G4, h = 400 − 3·4 = 388, kv = 5): 388/4 = 97 > 1.37·√(5·800) = 86.65:
//     Cv2 = 1.51·5·200000/(97²·250) = 0.64194, 0.54·250·(2·388·4)·0.64194 = 269.00 kN
TEST(Steel, WebShearWithAndWithoutBuckling) {
    struct Row {
        const char* name;
        Shape shape;
        double phi_vn;
    };
    const Row rows[] = {
        {"rolled I, stocky web", shape::IShape{300, 150, 6.5, 9}, 292.5},
        {"I, buckling web", shape::IShape{600, 200, 5, 12}, 252.76},
        {"channel, stocky web", shape::Channel{300, 90, 9, 13}, 364.5},
        {"channel, buckling web", shape::Channel{400, 100, 4, 10}, 163.47},
        {"box, buckling webs", shape::Box{400, 200, 4}, 269.00},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_NEAR(capacity(r.shape, 250, 3000).phi_vn, r.phi_vn, 0.01);
    }
    // a General section has no shear area: 0.5·A
    const SteelCapacity g = capacity(shape::General{100, 1000, 500, 10, 200, 100}, 250, 3000);
    EXPECT_NEAR(g.phi_vn, 0.54 * 250 * 0.5 * 10000 / 1000, 1e-9);
}

// H1-1 with φcPn 1000, φtPn 1200, φMny 50, φMnx 200, Mux 60, Muy 10 (m = 0.3 + 0.2 = 0.5 at B1 = 1),
// Cm = 0.6 on both axes and one Euler load Pe for both:
//   P = −400: 0.4 + 8/9·0.5 = 0.84444;  P = −200 (exactly 0.2): 0.2 + 8/9·0.5 = 0.64444;
//   P = −100: 0.1/2 + 0.5 = 0.55;  P = +400 (tension, B1 = 1): 400/1200 + 8/9·0.5 = 0.77778;
//   Pe = 800, P = −400: B1 = 0.6/(1 − 0.5) = 1.2, m = 0.6: 0.4 + 8/9·0.6 = 0.93333;
//   Pe = 500, P = −400: B1 = 0.6/0.2 = 3: 0.4 + 8/9·1.5 = 1.73333; at and past Pe B1 stays 3.
TEST(Steel, InteractionH11) {
    SteelCapacity c;
    c.phi_pn_c = 1000;
    c.phi_pn_t = 1200;
    c.phi_mn_y = 50;
    c.pe = 1e6;
    struct Row {
        double pe, p, ratio;
    };
    const Row rows[] = {
        {1e6, -400, 0.4 + 8.0 / 9 * 0.5},         {1e6, -200, 0.2 + 8.0 / 9 * 0.5}, {1e6, -100, 0.55},
        {1e6, 400, 400.0 / 1200 + 8.0 / 9 * 0.5}, {800, -400, 0.4 + 8.0 / 9 * 0.6}, {500, -400, 0.4 + 8.0 / 9 * 1.5},
        {400, -400, 0.4 + 8.0 / 9 * 1.5},         {300, -400, 0.4 + 8.0 / 9 * 1.5}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.p);
        SCOPED_TRACE(r.pe);
        c.pe = c.pe_y = r.pe;
        EXPECT_NEAR(steel_interaction(c, r.p, 60, 10, 200, 0.6, 0.6), r.ratio, 1e-12);
    }
}

TEST(Steel, PassReadsPreferencesAndKeepsTheSign) {
    // WF 300×150×6.5×9, 3 m, 100 kN compression and 20 kN·m: r22 = 33.44 governs
    MemberFixture f = steel_member("BJ41", shape::IShape{300, 150, 6.5, 9}, 3.0);
    f.uniform("1.2D+1.6L", {-100, 5, 0, 0, 0, 20});
    struct Row {
        const char* name;
        double k;
        bool dam;
        double kl_r;
    };
    const Row rows[] = {{"K 1", 1.0, false, 3000 / 33.44000257},
                        {"K 0.3 read as 0.5", 0.3, false, 1500 / 33.44000257},
                        {"K not a number read as 0.5", NAN, false, 1500 / 33.44000257},
                        {"K 2", 2.0, false, 6000 / 33.44000257},
                        {"direct analysis: K = 1", 2.0, true, 3000 / 33.44000257}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        f.p.design.steel_k = r.k;
        f.p.design.steel_dam = r.dam;
        const DesignResults d = f.design();
        ASSERT_EQ(d.steel.size(), 1u);
        const SteelMemberDesign& s = d.steel[0];
        EXPECT_NEAR(s.kl_r, r.kl_r, 1e-6);
        EXPECT_DOUBLE_EQ(s.pu, -100.0);  // negative in compression, as the forces
        EXPECT_DOUBLE_EQ(s.mu_x, 20.0);
        EXPECT_DOUBLE_EQ(s.vu, 5.0);
        EXPECT_EQ(s.combo, "1.2D+1.6L");
        EXPECT_EQ(s.note, "elemen langsing: Q disederhanakan");
        EXPECT_DOUBLE_EQ(d.ratios[0], s.ratio);
        EXPECT_DOUBLE_EQ(s.ratio, std::max(s.ratio_pm, s.ratio_v));
        // σ = (100/4.533e-3 + 20/4.6217e-4)/1000 = 22.06 + 43.27 = 65.33 MPa
        EXPECT_NEAR(s.stress, 100 / 4.533e-3 / 1000 + 20 / 4.6216794e-4 / 1000, 1e-3);
    }
}

TEST(Steel, SlendernessNoteOnlyUnderCompression) {
    // Pipe 100×4 (D/t = 25 ≤ 22000/250 = 88, not slender), r = √((50² + 46²)/4) = 33.97 mm;
    // 8.5 m: KL/r = 250
    const double r = std::sqrt((50.0 * 50 + 46.0 * 46) / 4);
    MemberFixture f = steel_member("BJ37", shape::Pipe{100, 4}, 250 * r / 1000);
    f.p.design.steel_k = 1.0;
    f.uniform("1.2D+1.6L", {10, 0, 0, 0, 0, 0});
    DesignResults d = f.design();
    ASSERT_EQ(d.steel.size(), 1u);
    EXPECT_NEAR(d.steel[0].kl_r, 250, 1e-9);
    EXPECT_EQ(d.steel[0].note, "");
    f.uniform("1.2D+1.6L", {-10, 0, 0, 0, 0, 0});
    d = f.design();
    EXPECT_EQ(d.steel[0].note, "KL/r > 200 (E2)");
    EXPECT_FALSE(d.steel[0].slender);
}

TEST(Steel, OtherMaterialsAndShapes) {
    // the cold-formed mark keeps a member out of this step
    MemberFixture cf = steel_member("Canai Dingin 0,75", shape::IShape{300, 150, 6.5, 9}, 3.0);
    DesignResults d = cf.design();
    EXPECT_TRUE(d.steel.empty());
    EXPECT_EQ(d.cold_formed_frames, std::vector<std::size_t>{0});
    EXPECT_TRUE(std::isnan(d.ratios[0]));  // not a Channel: no cold-formed record either

    // a Rect of steel: Z = 1.12·S, no local or lateral-torsional buckling; zero stations give
    // zero forces, φMnx 0 and Cb 1
    MemberFixture rect = steel_member("BJ41", shape::Rect{100, 200}, 3.0);
    d = rect.design();
    ASSERT_EQ(d.steel.size(), 1u);
    EXPECT_DOUBLE_EQ(d.steel[0].ratio, 0.0);
    EXPECT_DOUBLE_EQ(d.steel[0].phi_mn_x, 0.0);
    EXPECT_DOUBLE_EQ(d.steel[0].cb, 1.0);
    EXPECT_EQ(d.steel[0].combo, "");
    const SteelCapacity c = capacity(shape::Rect{100, 200}, 250, 3000);
    EXPECT_NEAR(steel_phi_mn_x(c, 1.0), 0.9 * 1.12 * (100.0 * 200 * 200 / 6) * 250 / 1e6, 1e-9);

    // a shear-only demand governs the ratio
    rect.uniform("1.2D+1.6L", {0, 200, 0, 0, 0, 0});
    d = rect.design();
    EXPECT_GT(d.steel[0].ratio_v, d.steel[0].ratio_pm);
    EXPECT_DOUBLE_EQ(d.steel[0].ratio, d.steel[0].ratio_v);

    // a steel strength that is not positive is refused with a note, never divided by
    MemberFixture zero = steel_member("BJ41", shape::IShape{300, 150, 6.5, 9}, 3.0);
    zero.p.materials[0].strength = 0.0;
    d = zero.design();
    ASSERT_EQ(d.steel.size(), 1u);
    EXPECT_GT(d.steel[0].ratio, 1.0);
    EXPECT_NE(d.steel[0].note.find("Fy"), std::string::npos);
}
