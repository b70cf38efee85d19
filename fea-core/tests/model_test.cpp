/*
 * Checks the material constructors, section property helpers and starting settings of the model
 * against numbers worked out apart from them. Material and section inputs are in MPa and mm, while
 * the results are expected in kPa and m, so the unit scaling is tested along with the formulas.
 * For sections, shape_cases pairs each helper's output with a hand formula passed through hand(),
 * and one test compares the pairs field by field with expect_rel. A second section test uses
 * literal values, so a mistake shared by helper and hand formula would still show.
 */
#include "model.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The tolerance scales with the expected value: 200 at 1e-9 allows 2e-7. An expected value of 0
// leaves no tolerance, so only an exact match passes.
void expect_rel(double actual, double expected, double rel = 1e-9) {
    EXPECT_NEAR(actual, expected, rel * std::abs(expected)) << "expected " << expected;
}

TEST(Model, SteelFuFromGradeTable) {
    struct Case {
        double fy, fu;
    };
    // a grade matches within 0.5 MPa, otherwise fu = 1.4 fy
    const Case cases[] = {{250.0, 410.0}, {250.4, 410.0}, {250.5, 1.4 * 250.5},
                          {345.0, 450.0}, {300.0, 420.0}, {210.0, 340.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fy);
        EXPECT_DOUBLE_EQ(fea::steel_fu(c.fy), c.fu);
    }
}

TEST(Model, MaterialConstructors) {
    const auto c25 = fea::concrete_material("K25", 25.0);
    EXPECT_EQ(c25.kind, fea::MaterialKind::Concrete);
    EXPECT_DOUBLE_EQ(c25.e, 23'500'000.0);  // 4700 · √25 · 1000
    EXPECT_DOUBLE_EQ(c25.strength, 25'000.0);
    EXPECT_DOUBLE_EQ(c25.nu, 0.2);
    EXPECT_DOUBLE_EQ(c25.unit_weight, 24.0);
    EXPECT_FALSE(c25.manual);
    // The literal is rounded to one decimal, so it needs a relative check; 1e-9 of it is about
    // 0.026.
    expect_rel(fea::concrete_material("K30", 30.0).e, 25'742'960.2, 1e-9);

    const auto s = fea::steel_material("BJ 41", 250.0);
    EXPECT_EQ(s.kind, fea::MaterialKind::Steel);
    EXPECT_DOUBLE_EQ(s.e, 2e8);
    EXPECT_DOUBLE_EQ(s.nu, 0.3);
    EXPECT_DOUBLE_EQ(s.unit_weight, 77.0);
    EXPECT_DOUBLE_EQ(s.strength, 250'000.0);
    EXPECT_DOUBLE_EQ(s.fu, 410'000.0);
    EXPECT_FALSE(s.manual);

    // The modulus and strength are scaled by 1000, but the unit weight passes through unchanged.
    // Unlike the other two constructors, this one sets manual and leaves fu at 0.
    const auto t = fea::timber_material("Kayu", 10000.0, 12.0, 8.0);
    EXPECT_EQ(t.kind, fea::MaterialKind::Timber);
    EXPECT_DOUBLE_EQ(t.e, 1e7);
    EXPECT_DOUBLE_EQ(t.strength, 12'000.0);
    EXPECT_DOUBLE_EQ(t.unit_weight, 8.0);
    EXPECT_DOUBLE_EQ(t.fu, 0.0);
    EXPECT_TRUE(t.manual);
}

TEST(Model, TermSourceDebugText) {
    EXPECT_EQ(fea::to_string(fea::TermSource::combo_term(3)), "Combo(3)");
    EXPECT_EQ(fea::to_string(fea::TermSource::case_term(0)), "Case(0)");
    EXPECT_EQ(fea::to_string(fea::TermSource::spectral_term(12)), "Spectral(12)");
}

// Expected values worked by hand from the plain section formulas, mm → m.
struct ShapeCase {
    const char* name;
    fea::SectionProps got;
    fea::SectionProps want;
};

// The result is filled by position, so the order here must follow the fields of SectionProps.
// Areas scale by 1e-6, inertias by 1e-12, moduli by 1e-9 and lengths by 1e-3: 150000 mm² becomes
// 0.15 m².
fea::SectionProps hand(double a, double i33, double i22, double j, double as2, double as3, double s33, double s22,
                       double depth, double width) {
    return {a * 1e-6,   i33 * 1e-12, i22 * 1e-12, j * 1e-12,    as2 * 1e-6,
            as3 * 1e-6, s33 * 1e-9,  s22 * 1e-9,  depth * 1e-3, width * 1e-3};
}

std::vector<ShapeCase> shape_cases() {
    std::vector<ShapeCase> out;
    {  // rectangle b 300, h 500: bh³/12, hb³/12, S = I/(h/2)
        // Torsion takes the short side cubed times the long side, and 0.6 is 300/500. The bracket
        // comes to about 0.2087, giving 2.817e9 mm⁴, the value stated again in
        // SectionHelperStatedValues.
        const double j = 300.0 * 300 * 300 * 500 * (1.0 / 3 - 0.21 * 0.6 * (1 - std::pow(0.6, 4) / 12));
        out.push_back({"rect", fea::rect_props(300, 500),
                       hand(150000, 300.0 * 500 * 500 * 500 / 12, 500.0 * 300 * 300 * 300 / 12, j, 125000, 125000,
                            300.0 * 500 * 500 / 6, 500.0 * 300 * 300 / 6, 500, 300)});
    }
    {  // I 400 × 200 × 8 × 13: flanges at ±193.5, web 374 deep
        const double i33 = 2 * (200.0 * 13 * 13 * 13 / 12 + 2600.0 * 193.5 * 193.5) + 8.0 * 374 * 374 * 374 / 12;
        // Flanges and web are both centred on this axis, so no offset terms appear.
        const double i22 = 2 * 13.0 * 200 * 200 * 200 / 12 + 374.0 * 8 * 8 * 8 / 12;
        out.push_back({"I", fea::i_shape_props(400, 200, 8, 13),
                       hand(8192, i33, i22, (512.0 * 387 + 2197.0 * 400) / 3, 3200, 5.0 / 3 * 2600, i33 / 200,
                            i22 / 100, 400, 200)});
    }
    {  // box 300 × 200 × 10: outer minus inner rectangle
        const double i33 = (200.0 * 300 * 300 * 300 - 180.0 * 280 * 280 * 280) / 12;
        const double i22 = (300.0 * 200 * 200 * 200 - 280.0 * 180 * 180 * 180) / 12;
        // Closed thin-walled torsion, 4A²t over the perimeter, with A = 290 · 190 and a perimeter
        // of 2 · (190 + 290) along the wall centreline.
        const double j = 2 * 10.0 * 290 * 290 * 190 * 190 / (190.0 + 290.0);
        out.push_back({"box", fea::box_props(300, 200, 10),
                       hand(300.0 * 200 - 280.0 * 180, i33, i22, j, 6000, 4000, i33 / 150, i22 / 100, 300, 200)});
    }
    {  // angle 100 × 80 × 10: legs 1000 mm² at (50, 5) and 700 mm² at (5, 45)
        // The second leg is 70 long, not 80, so the corner square counts once. The centroid lies
        // at c2 = 31.47 and c3 = 21.47 from the outer faces, and the moduli below divide by the
        // farther distances, 68.53 and 58.53.
        const double c2 = (1000.0 * 50 + 700.0 * 5) / 1700, c3 = (1000.0 * 5 + 700.0 * 45) / 1700;
        const double i33 =
            10.0 * 1e6 / 12 + 1000 * (50 - c2) * (50 - c2) + 70.0 * 1000 / 12 + 700 * (5 - c2) * (5 - c2);
        const double i22 =
            100.0 * 1000 / 12 + 1000 * (5 - c3) * (5 - c3) + 10.0 * 70 * 70 * 70 / 12 + 700 * (45 - c3) * (45 - c3);
        out.push_back(
            {"angle", fea::angle_props(100, 80, 10),
             hand(1700, i33, i22, 1000.0 * (95 + 75) / 3, 1000, 800, i33 / (100 - c2), i22 / (80 - c3), 100, 80)});
    }
    {  // tee 300 × 200 × 10 × 15: flange 3000 mm² at 292.5, stem 2850 mm² at 142.5
        // Measured from the free end of the stem, c2 is 219.4, so the stem end is farther away
        // than the flange face (80.6) and governs s33.
        const double c2 = (3000.0 * 292.5 + 2850.0 * 142.5) / 5850;
        const double i33 = 200.0 * 15 * 15 * 15 / 12 + 3000 * (292.5 - c2) * (292.5 - c2) +
                           10.0 * 285 * 285 * 285 / 12 + 2850 * (142.5 - c2) * (142.5 - c2);
        const double i22 = 15.0 * 200 * 200 * 200 / 12 + 285.0 * 1000 / 12;
        out.push_back({"tee", fea::tee_props(300, 200, 10, 15),
                       hand(5850, i33, i22, (1000.0 * 292.5 + 3375.0 * 200) / 3, 3000, 5.0 / 6 * 3000,
                            i33 / std::max(300 - c2, c2), i22 / 100, 300, 200)});
    }
    {  // channel 200 × 80 × 6 × 10: web 1200 mm² at c3 3, flanges 740 mm² at c3 43
        const double c3 = (1200.0 * 3 + 2 * 740.0 * 43) / 2680;
        const double i33 = 6.0 * 200 * 200 * 200 / 12 + 2 * (74.0 * 1000 / 12 + 740 * 95.0 * 95);
        const double i22 = 200.0 * 216 / 12 + 1200 * (3 - c3) * (3 - c3) +
                           2 * (10.0 * 74 * 74 * 74 / 12 + 740 * (43 - c3) * (43 - c3));
        out.push_back({"channel", fea::channel_props(200, 80, 6, 10),
                       hand(2680, i33, i22, (216.0 * 180 + 1000.0 * 160) / 3, 1200, 5.0 / 3 * 800, i33 / 100,
                            i22 / (80 - c3), 200, 80)});
    }
    return out;
}

TEST(Model, SectionHelpersMatchHandFormulas) {
    for (const auto& c : shape_cases()) {
        SCOPED_TRACE(c.name);
        expect_rel(c.got.a, c.want.a);
        expect_rel(c.got.i33, c.want.i33);
        expect_rel(c.got.i22, c.want.i22);
        expect_rel(c.got.j, c.want.j);
        expect_rel(c.got.as2, c.want.as2);
        expect_rel(c.got.as3, c.want.as3);
        expect_rel(c.got.s33, c.want.s33);
        expect_rel(c.got.s22, c.want.s22);
        expect_rel(c.got.depth, c.want.depth);
        expect_rel(c.got.width, c.want.width);
    }
}

TEST(Model, SectionHelperStatedValues) {
    const auto r = fea::rect_props(300, 500);
    // The literals carry eight significant digits, so their rounding alone can exceed the default
    // 1e-9; hence 1e-7.
    expect_rel(r.j, 2.8173708e-3, 1e-7);
    const auto i = fea::i_shape_props(400, 200, 8, 13);
    expect_rel(i.i33, 2.2964868e-4, 1e-7);
    expect_rel(i.i22, 1.7349291e-5, 1e-7);
    expect_rel(i.j, 3.5898133e-7, 1e-7);
    expect_rel(i.s33, 1.1482434e-3, 1e-7);
    expect_rel(i.s22, 1.7349291e-4, 1e-7);
}

TEST(Model, CompositeIgnoresNanExtent) {
    // The NaN rectangle must not spread into the overall extents, which stay those of the first:
    // 100 and 50 mm.
    const fea::SectionRect r[] = {{0, 0, 100, 50}, {NAN, 0, 10, 10}};
    const auto p = fea::composite_section_props(r, 0, 0, 0);
    EXPECT_DOUBLE_EQ(p.depth, 0.1);
    EXPECT_DOUBLE_EQ(p.width, 0.05);
}

// Code that builds a model sets just what it changes, so a new default here alters the analyses
// that rely on it.
TEST(Model, NewModelStartValues) {
    const fea::FeModel m;
    EXPECT_TRUE(m.settings.self_mass);
    EXPECT_FALSE(m.settings.lateral_mass_only);
    EXPECT_DOUBLE_EQ(m.settings.g, 9.80665);
    EXPECT_EQ(m.settings.stations, 11u);
    EXPECT_DOUBLE_EQ(m.settings.pivot_tol, 1e-10);
    EXPECT_EQ(m.settings.modes, 0u);
    EXPECT_EQ(m.settings.p_delta_passes, 0u);
    EXPECT_FALSE(m.settings.shear_deformation);
    EXPECT_TRUE(m.joints.empty() && m.frames.empty() && m.shells.empty() && m.cases.empty());
}

}  // namespace
