// Circular columns: φPn,max and the tension end of the strength curve, the spiral bar by diameter
// and the pitch with its rounding and limits, the first admissible arrangement, the slender
// magnifier and the buckling limit, against hand calculations of SNI 2847:2019.
#include "design/circcol.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "fixtures/member_fixture.hpp"

using namespace tavik;
using namespace tavik::fixture;

namespace {

constexpr double kPi = std::numbers::pi;

// A concrete circle of diameter d (fc' 25 unless given) standing `length_m` high, SRPMB.
MemberFixture circular(double d, double length_m, double fc_kpa = 25000) {
    MemberFixture f = member_fixture(material("K-300", MaterialKind::Concrete, fc_kpa),
                                     section("KB", shape::Circle{d}, Role::Column), length_m);
    f.p.design.ductility = 0;
    f.p.design.fy_main = 420;
    f.p.design.fy_stirrup = 280;
    f.p.design.cover_column = 40;
    return f;
}

}  // namespace

// D 400, 8D19 (Ast = 8·283.53 = 2268.23 mm²), fc' 25, fy 420:
//   φPn,max = 0.85·0.75·(420·2268.23 + (125 663.7 − 2268.23)·0.85·25) = 2278.94 kN (§22.4.2, spiral)
//   tension end −0.9·420·2268.23 = −857.39 kN
TEST(CircCol, AxialStrengthAndCurveEnds) {
    const double rs = 200 - 40 - 10 - 9.5;
    const StrengthCurve c = circular_strength_curve(400, rs, 8, 19, 25, 420);
    EXPECT_NEAR(c.p_max, 2278.94, 0.01);
    ASSERT_EQ(c.points.size(), 141u);
    EXPECT_NEAR(c.points.front().first, -857.39, 0.01);
    EXPECT_DOUBLE_EQ(c.points.front().second, 0.0);
    // at and beyond φPn,max nothing is left; the curve's reading is what the one-call form gives
    EXPECT_EQ(circular_column_strength(2278.95, 400, rs, 8, 19, 25, 420), std::make_pair(0.0, c.p_max));
    const auto [m500, pmax] = circular_column_strength(500, 400, rs, 8, 19, 25, 420);
    EXPECT_DOUBLE_EQ(m500, curve_moment_at(c, 500));
    EXPECT_GT(m500, curve_moment_at(c, 0.0));  // below the balance point more load, more moment
    // pure bending at least the couple of the two extreme bars yielding, 0.9·Ab·fy·2·Rs
    EXPECT_GT(curve_moment_at(c, 0.0), 0.9 * 283.53 * 420 * 2 * rs / 1e6);
}

// Spiral (§25.7.3.3): D 400, cover 40, D10, fc' 25, fyt 280: Dc = 320, Ag/Ach − 1 = 0.5625,
//   ρs,req = 0.45·0.5625·25/280 = 0.022600; s = 4·78.54/(320·0.022600) = 43.44 → 40 mm,
//   ρs = 314.16/(320·40) = 0.024544.
// D 300, fc' 21, fyt 420: Dc = 220, ρs,req = 0.45·0.85950·21/420 = 0.019339, s = 73.84 → 70 mm.
// D 300, fc' 60, fyt 240: s = 14.8 → 10, below ds + 25 = 35: 35 mm.
// D 600 with D13, special, db 10: 75 mm limited to 6·db = 60 mm.
// D 1000, D13, fc' 25, fyt 240: Ag/Ach − 1 = 0.18147: ordinary ρs,req = 0.0085057, s = 67.85 → 65;
//   special ρs,req = 0.12·25/240 = 0.0125 (§18.7.5.4), s = 4·132.73/(920·0.0125) = 46.17 → 45.
TEST(CircCol, SpiralPitch) {
    struct Row {
        const char* name;
        double d, ds, db, fc, fyt;
        bool special;
        double s;
    };
    const Row rows[] = {
        {"D400", 400, 10, 19, 25, 280, false, 40},        {"73.8 → 70", 300, 10, 19, 21, 420, false, 70},
        {"clear pitch", 300, 10, 19, 60, 240, false, 35}, {"6·db", 600, 13, 10, 25, 420, true, 60},
        {"ordinary", 1000, 13, 19, 25, 240, false, 65},   {"0.12·fc/fyt", 1000, 13, 19, 25, 240, true, 45}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const auto [s, rho] = circular_spiral(r.d, 40, r.ds, r.db, r.fc, r.fyt, r.special);
        EXPECT_DOUBLE_EQ(s, r.s);
        EXPECT_NEAR(rho, 4 * kPi * r.ds * r.ds / 4 / ((r.d - 80) * r.s), 1e-12);
    }
    EXPECT_NEAR(circular_spiral(400, 40, 10, 19, 25, 280, false).second, 0.024544, 1e-6);
}

TEST(CircCol, FirstAdmissibleArrangementWithoutDemands) {
    // no stations: D 400 takes 16 mm bars, the smallest count with ρ ≥ 0.01: 7 (ρ = 0.0112)
    MemberFixture f = circular(400, 2.0);
    for (auto& s : f.o.analysis_results.sets) s.min.member_forces.resize_member(0, 0);
    const DesignResults d = f.design();
    ASSERT_EQ(d.circular_columns.size(), 1u);
    const CircularColumnDesign& c = d.circular_columns[0];
    EXPECT_DOUBLE_EQ(c.bar_d, 16.0);
    EXPECT_EQ(c.n_bars, 7u);
    EXPECT_NEAR(c.rho, 7 * kPi * 64 / (kPi * 40000), 1e-12);
    EXPECT_DOUBLE_EQ(c.ratio, 0.0);
    EXPECT_EQ(c.combo, "");
    EXPECT_DOUBLE_EQ(c.delta, 0.0);
    EXPECT_DOUBLE_EQ(c.spiral_d, 10.0);
    EXPECT_DOUBLE_EQ(c.spiral_s, 40.0);
    EXPECT_EQ(c.note, "spiral D10-40 (ρs = 0.0245)");
    EXPECT_DOUBLE_EQ(d.ratios[0], 0.0);
}

TEST(CircCol, SpiralBarByDiameterAndConcreteFloor) {
    const std::pair<double, double> rows[] = {{600, 13}, {599, 10}};
    for (const auto& [d, ds] : rows) {
        SCOPED_TRACE(d);
        EXPECT_DOUBLE_EQ(circular(d, 3.0).design().circular_columns[0].spiral_d, ds);
    }
    // fc' 15 is designed as 17
    MemberFixture low = circular(400, 3.0, 15000), floor = circular(400, 3.0, 17000);
    low.uniform("1.2D+1.6L", {-800, 50, 0, 0, 0, 60});
    floor.uniform("1.2D+1.6L", {-800, 50, 0, 0, 0, 60});
    const CircularColumnDesign a = low.design().circular_columns[0], b = floor.design().circular_columns[0];
    EXPECT_DOUBLE_EQ(a.ratio, b.ratio);
    EXPECT_DOUBLE_EQ(a.phi_vn, b.phi_vn);
    EXPECT_DOUBLE_EQ(a.spiral_s, b.spiral_s);
}

// Shear, D 400, D10 at 40, fc' 25, fyt 280: d = 320; Vs = 280·(π/2)·78.54·320/40 = 276.35 kN,
// Vs,max = 0.66·5·400·320 = 422.4 kN, Vc = 0.17·5·400·320 = 108.8 kN: φVn = 0.75·385.15 = 288.86 kN.
TEST(CircCol, DemandsMagnifierAndShear) {
    MemberFixture f = circular(400, 2.2);                // kl/r = 2200/100 = 22: not slender
    f.uniform("1.2D+1.6L", {-1000, 30, 40, 0, 60, 80});  // Mu = 100, Vu = 50
    DesignResults d = f.design();
    CircularColumnDesign c = d.circular_columns[0];
    EXPECT_NEAR(c.phi_vn, 0.75 * (108.8 + 280 * kPi / 2 * 78.539816 * 320 / 40 / 1000), 1e-3);
    EXPECT_DOUBLE_EQ(c.vu, 50.0);
    EXPECT_DOUBLE_EQ(c.pu, 1000.0);
    EXPECT_DOUBLE_EQ(c.mu, 100.0);
    EXPECT_DOUBLE_EQ(c.delta, 1.0);
    EXPECT_EQ(c.combo, "1.2D+1.6L");
    EXPECT_LE(c.ratio, 1.0);
    EXPECT_EQ(c.note.find("langsing"), std::string::npos);

    // 2.21 m: kl/r = 22.1, slender. Ec = 23 500, Ig = π·400⁴/64 = 1.2566e9 mm⁴,
    // Pc = π²·(0.4·Ec·Ig/1.6)/2210² = 14 919 kN, 0.75·Pc = 11 189 kN; δ = 1/(1 − 1000/11 189) = 1.0982
    MemberFixture s = circular(400, 2.21);
    s.uniform("1.2D+1.6L", {-1000, 30, 40, 0, 60, 80});
    c = s.design().circular_columns[0];
    const double pc75 = 0.75 * kPi * kPi * (0.4 * 23500 * kPi * std::pow(400, 4) / 64 / 1.6) / (2210.0 * 2210) / 1000;
    EXPECT_NEAR(c.delta, 1 / (1 - 1000 / pc75), 1e-12);
    EXPECT_NEAR(c.mu, 100 * c.delta, 1e-9);
    EXPECT_NE(c.note.find("kolom langsing (kl/r = 22): momen diperbesar δ = 1.10 (§6.6.4, Cm = 1)"), std::string::npos)
        << c.note;
}

// D 300, 8 m: kl/r = 106.7; Ec = 23 500, Ig = π·300⁴/64 = 3.976e8 mm⁴,
// Pc = π²·(0.4·Ec·Ig/1.6)/8000² = 360.23 kN, 0.75·Pc = 270.17 kN. Pu = 400 kN lies above it:
// 1 − Pu/(0.75·Pc) < 0 and no magnifier can be taken; the column is unstable whatever its bars.
TEST(CircCol, AboveTheBucklingLimitIsUnstable) {
    for (const double pu : {270.2, 400.0, 2000.0}) {
        SCOPED_TRACE(pu);
        MemberFixture f = circular(300, 8.0);
        f.uniform("1.2D+1.6L", {-pu, 0, 0, 0, 0, 1});
        const DesignResults d = f.design();
        ASSERT_EQ(d.circular_columns.size(), 1u);
        const CircularColumnDesign& c = d.circular_columns[0];
        EXPECT_GE(c.ratio, 9.9);
        EXPECT_NE(c.note.find("kolom tidak stabil"), std::string::npos);
        EXPECT_NE(c.note.find("0,75·Pc = 270.2 kN"), std::string::npos);
        EXPECT_NE(c.note.find("perbesar diameter kolom atau mutu beton"), std::string::npos);
    }
    // just below: δ = 1/(1 − 250/270.17) = 13.4, a magnified moment but no instability note
    MemberFixture f = circular(300, 8.0);
    f.uniform("1.2D+1.6L", {-250, 0, 0, 0, 0, 1});
    const CircularColumnDesign c = f.design().circular_columns[0];
    EXPECT_NEAR(c.delta, 1 / (1 - 250 / 270.17416837), 1e-6);
    EXPECT_EQ(c.note.find("tidak stabil"), std::string::npos);
}

TEST(CircCol, SearchAndRefusal) {
    // D 250, cover 40, D10: 16 mm bars admit 6 and 7 (clear 54.2 and 44.1 mm) but 8 leave 36.6 mm
    // (< 40): a demand that 6D16 and 7D16 do not carry moves on to 19 mm bars
    MemberFixture f = circular(250, 2.0);
    f.uniform("1.2D+1.6L", {-300, 0, 0, 0, 0, 35});
    const CircularColumnDesign c = f.design().circular_columns[0];
    const double rs16 = 125 - 40 - 10 - 8;
    const StrengthCurve c7 = circular_strength_curve(250, rs16, 7, 16, 25, 420);
    ASSERT_GT(35 / curve_moment_at(c7, 300), 1.0);  // 7D16 fails
    EXPECT_GT(c.bar_d, 16.0);

    // ordinary frames allow 8 %, special ones 6 %
    MemberFixture heavy = circular(300, 2.0);
    heavy.uniform("1.2D+1.6L", {-300, 0, 0, 0, 0, 500});
    CircularColumnDesign h = heavy.design().circular_columns[0];
    EXPECT_GT(h.ratio, 1.0);
    EXPECT_NE(h.note.find("perbesar diameter kolom atau mutu beton"), std::string::npos);
    heavy.p.design.ductility = 2;
    h = heavy.design().circular_columns[0];
    EXPECT_LE(h.rho, 0.06);

    // a longitudinal bar strength that is not positive is refused with a note
    MemberFixture bad = circular(400, 3.0);
    bad.p.design.fy_main = 0.0;
    const DesignResults d = bad.design();
    ASSERT_EQ(d.circular_columns.size(), 1u);
    EXPECT_GT(d.circular_columns[0].ratio, 1.0);
    EXPECT_NE(d.circular_columns[0].note.find("fy"), std::string::npos);

    // too small for any arrangement: no record, not designed
    MemberFixture tiny = circular(150, 2.0);
    EXPECT_TRUE(tiny.design().circular_columns.empty());
    EXPECT_TRUE(std::isnan(tiny.design().ratios[0]));

    // a circle of kind Other is left undesigned
    MemberFixture other = circular(400, 3.0);
    other.p.materials[0].kind = MaterialKind::Other;
    EXPECT_TRUE(other.design().circular_columns.empty());
}
