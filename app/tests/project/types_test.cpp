/*
 * Pins the fixed texts, tables and formulas of the project types, and the way design results are
 * gathered into named member types. Section properties are compared with closed forms worked out
 * here in mm and converted to m, so an error in the library formulas is not repeated in the
 * expected values. The display unit test writes the shared force_unit and length_unit and sets
 * them back to 0, which later tests in the same process rely on. The member type tests feed
 * hand-made result rows to design_types over one small project, so grouping, naming and envelopes
 * can be followed by hand.
 */
#include "project/types.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

using namespace tavik;

// ---------------------------------------------------------------- enumerations

TEST(Types, EnumTextIsTheVariantNameBothWays) {
    EXPECT_EQ(enum_text(LoadDir::GlobalZ), "GlobalZ");
    EXPECT_EQ(enum_text(CaseKind::Rain), "Rain");
    EXPECT_EQ(enum_text(RiskCategory::IV), "IV");
    EXPECT_EQ(enum_text(Distribution::OneWay), "OneWay");
    EXPECT_EQ(enum_from_text<ComboType>("Srss"), ComboType::Srss);
    EXPECT_EQ(enum_from_text<SiteClass>("SE"), SiteClass::SE);
    // An unknown text gives an empty optional and not a default enumerator. The name counts below
    // have to change together with the enumerations.
    EXPECT_FALSE(enum_from_text<AreaKind>("slab").has_value());
    EXPECT_EQ(enum_names<CaseKind>().size(), 9u);
    EXPECT_EQ(enum_names<Units>().size(), 2u);
    EXPECT_EQ(paper_text(1), "A3");
    EXPECT_EQ(paper_text(2), "A2");
}

// ---------------------------------------------------------------- steel profiles

TEST(SteelProfiles, SixtyFiveRowsInFamilyOrder) {
    const auto rows = steel_profile_library();
    ASSERT_EQ(rows.size(), 65u);
    // The counts add up to 65 and fix where each family starts: WF at 0, H-Beam at 16, UNP at 29,
    // Siku (L) at 35, Pipa at 44 and Box/Hollow at 56. The row numbers used in the next test
    // depend on these offsets.
    const std::pair<const char*, int> families[] = {{"WF", 16},      {"H-Beam", 13}, {"UNP", 6},
                                                    {"Siku (L)", 9}, {"Pipa", 12},   {"Box/Hollow", 9}};
    // k runs on across the families and is not reset, so a row moved to another family fails at
    // its own index.
    std::size_t k = 0;
    for (const auto& [family, n] : families)
        for (int r = 0; r < n; ++r, ++k) EXPECT_EQ(rows[k].family, family) << k;
    // A name that occurs twice would collapse into one key and leave fewer than 65 entries.
    std::map<std::string, int> names;
    for (const auto& r : rows) ++names[r.name];
    EXPECT_EQ(names.size(), 65u);
    EXPECT_EQ(steel_profile_library().back().name, rows.back().name);
}

TEST(SteelProfiles, RowsCarryTheirShapeAndName) {
    const auto rows = steel_profile_library();
    EXPECT_EQ(rows[9].name, "WF 588×300×12×20");
    EXPECT_EQ(rows[12].name, "WF 400×300×10×16");
    EXPECT_EQ(rows[3].name, "WF 300×150×6.5×9");
    // std::get throws when the row holds another shape, so this also checks the kind of shape. The
    // name lists depth, flange width, web and flange thickness in mm, in the order of the fields.
    const auto& ip = std::get<shape::IShape>(rows[3].shape);
    EXPECT_EQ(ip.h, 300.0);
    EXPECT_EQ(ip.bf, 150.0);
    EXPECT_EQ(ip.tw, 6.5);
    EXPECT_EQ(ip.tf, 9.0);
    EXPECT_EQ(rows[29].name, "UNP 100×50×5×7.5");
    EXPECT_EQ(std::get<shape::Channel>(rows[29].shape).tf, 7.5);
    const auto& l150 = rows[43];
    EXPECT_EQ(l150.name, "L 150×150×15");
    EXPECT_EQ(std::get<shape::Angle>(l150.shape).h, 150.0);
    EXPECT_EQ(std::get<shape::Angle>(l150.shape).b, 150.0);
    EXPECT_EQ(rows[44].name, "Pipe 48.6×2.8");
    EXPECT_EQ(rows[48].name, "Pipe 101.6×4");
    EXPECT_EQ(rows[49].name, "Pipe 114.3×4.5");
    EXPECT_EQ(rows[50].name, "Pipe 114.3×6");
    EXPECT_EQ(rows[63].name, "Box 150×100×4.5");
    const auto& bx = std::get<shape::Box>(rows[63].shape);
    EXPECT_EQ(bx.h, 150.0);
    EXPECT_EQ(bx.b, 100.0);
    EXPECT_EQ(bx.t, 4.5);
    // Whole sizes are written without decimals, as in 9 and not 9.0. The search looks for ".0"
    // anywhere, so a size such as 5.05 would fail it too.
    for (const auto& r : rows) EXPECT_EQ(r.name.find(".0"), std::string::npos) << r.name;
}

// ---------------------------------------------------------------- section properties

namespace {

// The field order matters: from_mm and the general row of the case table fill this struct by
// position.
struct Expected {
    double a, i33, i22, j, as2, as3, s33, s22, depth, width;
};

// Textbook values in mm units, converted to m here.
Expected from_mm(double a, double i33, double i22, double j, double as2, double as3, double s33, double s22,
                 double depth, double width) {
    // Areas scale by 1e-6, inertias and torsion by 1e-12, moduli by 1e-9 and lengths by 1e-3. A
    // 300 × 500 rectangle of 150000 mm² becomes 0.15 m².
    return {a * 1e-6,   i33 * 1e-12, i22 * 1e-12, j * 1e-12,    as2 * 1e-6,
            as3 * 1e-6, s33 * 1e-9,  s22 * 1e-9,  depth * 1e-3, width * 1e-3};
}

// Sorting the sides first makes J independent of which one is called b. For 300 × 500 the ratio is
// 0.6, β is 0.208694 and J is 2.81737e9 mm⁴, or 0.00281737 m⁴.
Expected rect_ref(double b, double h) {
    const double mn = std::min(b, h), mx = std::max(b, h);
    // Saint-Venant torsion of a solid rectangle (Roark): β·mn³·mx.
    const double j = mn * mn * mn * mx * (1.0 / 3 - 0.21 * mn / mx * (1 - std::pow(mn / mx, 4) / 12));
    return from_mm(b * h, b * h * h * h / 12, h * b * b * b / 12, j, 5.0 / 6 * b * h, 5.0 / 6 * b * h, b * h * h / 6,
                   h * b * b / 6, h, b);
}

// i33 is the enclosing rectangle less the two voids beside the web. J adds thin strips of
// length·thickness³/3, with the web measured between the flange mid-lines as h − tf. The shear
// area as3 is 5/6 of both flanges together, hence 5/3.
Expected i_ref(double h, double bf, double tw, double tf) {
    const double hw = h - 2 * tf;
    const double i33 = (bf * h * h * h - (bf - tw) * hw * hw * hw) / 12;
    const double i22 = (2 * tf * bf * bf * bf + hw * tw * tw * tw) / 12;
    const double j = (2 * bf * tf * tf * tf + (h - tf) * tw * tw * tw) / 3;
    return from_mm(2 * bf * tf + hw * tw, i33, i22, j, h * tw, 5.0 / 3 * bf * tf, i33 / (h / 2), i22 / (bf / 2), h, bf);
}

// The inertias are the outer rectangle less the inner one. For 100 × 100 × 4 the mid-line square
// has sides of 96, so Am is 9216 and J is 4·9216²·4/384 = 3538944 mm⁴.
Expected box_ref(double h, double b, double t) {
    const double hi = h - 2 * t, bi = b - 2 * t;
    const double i33 = (b * h * h * h - bi * hi * hi * hi) / 12;
    const double i22 = (h * b * b * b - hi * bi * bi * bi) / 12;
    // Bredt: 4·Am²·t / perimeter of the mid-line.
    const double am = (h - t) * (b - t);
    const double j = 4 * am * am * t / (2 * ((h - t) + (b - t)));
    return from_mm(b * h - bi * hi, i33, i22, j, 2 * h * t, 2 * b * t, i33 / (h / 2), i22 / (b / 2), h, b);
}

// Channel with the web's back on the width origin; centroid x̄ from the back.
Expected channel_ref(double h, double b, double tw, double tf) {
    // The web takes the full depth and each flange only b − tw, so the corners count once. For 100
    // × 50 × 5 × 7.5 that gives 500 + 2·337.5 = 1175 mm² and x̄ = 16.86 mm. The flange tip, 33.14
    // mm away, is then the farther fibre and sets s22.
    const double af = tf * (b - tw), aw = h * tw, a = aw + 2 * af;
    const double xbar = (aw * tw / 2 + 2 * af * (tw + (b - tw) / 2)) / a;
    const double yf = (h - tf) / 2;
    const double i33 = tw * h * h * h / 12 + 2 * ((b - tw) * tf * tf * tf / 12 + af * yf * yf);
    const double dxw = tw / 2 - xbar, dxf = tw + (b - tw) / 2 - xbar;
    const double i22 = h * tw * tw * tw / 12 + aw * dxw * dxw + 2 * (tf * std::pow(b - tw, 3) / 12 + af * dxf * dxf);
    const double j = (2 * b * tf * tf * tf + (h - 2 * tf) * tw * tw * tw) / 3;
    return from_mm(a, i33, i22, j, h * tw, 5.0 / 3 * b * tf, i33 / (h / 2), i22 / std::max(xbar, b - xbar), h, b);
}

// Angle with its heel on the origin; equal treatment of both legs.
Expected angle_ref(double h, double b, double t) {
    // The leg along the depth keeps the corner and the other leg is shortened by t, so no area
    // counts twice. With equal legs both centroid distances must agree: 70 × 70 × 7 gives 20.08 mm
    // for each.
    const double a1 = h * t, a2 = t * (b - t), a = a1 + a2;
    const double ybar = (a1 * h / 2 + a2 * t / 2) / a;              // along the depth
    const double xbar = (a1 * t / 2 + a2 * (t + (b - t) / 2)) / a;  // along the width
    const double i33 =
        t * h * h * h / 12 + a1 * std::pow(h / 2 - ybar, 2) + (b - t) * t * t * t / 12 + a2 * std::pow(t / 2 - ybar, 2);
    const double i22 = h * t * t * t / 12 + a1 * std::pow(t / 2 - xbar, 2) + t * std::pow(b - t, 3) / 12 +
                       a2 * std::pow(t + (b - t) / 2 - xbar, 2);
    const double j = t * t * t * ((b - t / 2) + (h - t / 2)) / 3;
    return from_mm(a, i33, i22, j, h * t, b * t, i33 / std::max(ybar, h - ybar), i22 / std::max(xbar, b - xbar), h, b);
}

// Tee standing on its stem, flange on top; ȳ from the stem's foot.
Expected tee_ref(double h, double b, double tw, double tf) {
    // For 200 × 150 × 8 × 12 the flange has 1800 mm² and the stem 1504 mm², which puts ȳ at 148.5
    // mm. The stem's foot is then farther from the centroid than the top, and the larger distance
    // divides i33.
    const double af = b * tf, as = (h - tf) * tw, a = af + as;
    const double ybar = (af * (h - tf / 2) + as * (h - tf) / 2) / a;
    const double i33 = b * tf * tf * tf / 12 + af * std::pow(h - tf / 2 - ybar, 2) + tw * std::pow(h - tf, 3) / 12 +
                       as * std::pow((h - tf) / 2 - ybar, 2);
    const double i22 = tf * b * b * b / 12 + (h - tf) * tw * tw * tw / 12;
    const double j = (b * tf * tf * tf + (h - tf / 2) * tw * tw * tw) / 3;
    return from_mm(a, i33, i22, j, h * tw, 5.0 / 6 * b * tf, i33 / std::max(ybar, h - ybar), i22 / (b / 2), h, b);
}

// The torsion constant is the polar inertia, twice the bending inertia. The modulus is written as
// πr³/4, which equals I/r without a division by the radius.
Expected circle_ref(double d) {
    const double r = d / 2, pi = 3.14159265358979323846;
    const double a = pi * r * r, i = pi * r * r * r * r / 4;
    return from_mm(a, i, i, 2 * i, 0.9 * a, 0.9 * a, pi * r * r * r / 4, pi * r * r * r / 4, d, d);
}

// Built as the outer circle less the bore, with half the area taken for shear in both directions.
Expected pipe_ref(double d, double t) {
    const double di = d - 2 * t, pi = 3.14159265358979323846;
    const double a = pi / 4 * (d * d - di * di), i = pi / 64 * (d * d * d * d - di * di * di * di);
    return from_mm(a, i, i, 2 * i, a / 2, a / 2, i / (d / 2), i / (d / 2), d, d);
}

}  // namespace

TEST(SectionProps, ShapesMatchClosedForms) {
    struct Case {
        const char* name;
        Shape shape;
        Expected want;
    };
    const Case cases[] = {
        {"rect 300x500", shape::Rect{300, 500}, rect_ref(300, 500)},
        {"rect 600x250 (b > h)", shape::Rect{600, 250}, rect_ref(600, 250)},
        {"WF 400x200x8x13", shape::IShape{400, 200, 8, 13}, i_ref(400, 200, 8, 13)},
        {"H 300x300x10x15", shape::IShape{300, 300, 10, 15}, i_ref(300, 300, 10, 15)},
        {"box 100x100x4", shape::Box{100, 100, 4}, box_ref(100, 100, 4)},
        {"box 150x100x4.5", shape::Box{150, 100, 4.5}, box_ref(150, 100, 4.5)},
        {"UNP 100x50x5x7.5", shape::Channel{100, 50, 5, 7.5}, channel_ref(100, 50, 5, 7.5)},
        {"L 70x70x7", shape::Angle{70, 70, 7}, angle_ref(70, 70, 7)},
        {"L 100x65x8", shape::Angle{100, 65, 8}, angle_ref(100, 65, 8)},
        {"T 200x150x8x12", shape::Tee{200, 150, 8, 12}, tee_ref(200, 150, 8, 12)},
        {"circle 400", shape::Circle{400}, circle_ref(400)},
        {"pipe 114.3x6", shape::Pipe{114.3, 6}, pipe_ref(114.3, 6)},
        // 50 cm², 1000 and 400 cm⁴, J 20 cm⁴, 200 × 100 mm outline: S = I / (h/2).
        {"general",
         shape::General{50, 1000, 400, 20, 200, 100},
         {50e-4, 1000e-8, 400e-8, 20e-8, 0, 0, 1000e-8 / 0.1, 400e-8 / 0.05, 0.2, 0.1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SectionProps s = shape_props(c.shape);
        // The tolerance has an absolute and a relative part. Where the expected value is 0, as for
        // the shear areas of the general shape, only the absolute 1e-10 is left.
        const auto near = [](double got, double want) {
            EXPECT_NEAR(got, want, 1e-10 * std::max(1.0, std::fabs(want)) + 1e-9 * std::fabs(want));
        };
        near(s.a, c.want.a);
        near(s.i33, c.want.i33);
        near(s.i22, c.want.i22);
        near(s.j, c.want.j);
        near(s.as2, c.want.as2);
        near(s.as3, c.want.as3);
        near(s.s33, c.want.s33);
        near(s.s22, c.want.s22);
        near(s.depth, c.want.depth);
        near(s.width, c.want.width);
    }
}

TEST(SectionProps, PublishedRectangleAndCircleValues) {
    // Goes through the whole FrameSection, while the checks below pass a bare shape. The modulus
    // is 0.3·0.5²/6 = 0.0125 m³.
    const SectionProps r = section_props(FrameSection{"B", 0, shape::Rect{300, 500}, Role::Auto, Rebar{}});
    EXPECT_NEAR(r.j, 0.0028173708, 5e-11);
    EXPECT_NEAR(r.s33, 0.0125, 1e-15);
    const SectionProps c = shape_props(shape::Circle{400});
    EXPECT_NEAR(c.a, 0.12566370614, 1e-11);
    EXPECT_NEAR(c.i33, 0.00125663706, 1e-11);
    EXPECT_NEAR(c.j, 0.00251327412, 1e-11);
    EXPECT_NEAR(c.s33, 0.00628318531, 1e-11);
    // A rectangle with b and h exchanged keeps J and exchanges the inertias.
    const SectionProps w = shape_props(shape::Rect{500, 300});
    EXPECT_DOUBLE_EQ(w.j, r.j);
    EXPECT_DOUBLE_EQ(w.i33, r.i22);
    // Unsymmetric shapes use the farther fibre.
    const SectionProps t = shape_props(shape::Tee{200, 150, 8, 12});
    // ȳ is not at half depth here, so dividing by depth/2 would give too large a modulus: the
    // farther fibre is 148.5 mm away and not 100 mm.
    EXPECT_LT(t.s33, t.i33 / (t.depth / 2));
}

TEST(SectionProps, DegenerateShapes) {
    // With no outline there is no fibre distance to divide by. The moduli come back as 0 and not
    // as infinity.
    const SectionProps g0 = shape_props(shape::General{10, 100, 50, 5, 0, 0});
    EXPECT_EQ(g0.s33, 0.0);
    EXPECT_EQ(g0.s22, 0.0);
    EXPECT_EQ(g0.as2, 0.0);
    // A zero circle follows its formulas: every value is 0, the moduli included.
    const SectionProps c0 = shape_props(shape::Circle{0});
    EXPECT_EQ(c0.a, 0.0);
    EXPECT_EQ(c0.s33, 0.0);
    EXPECT_EQ(c0.s22, 0.0);
    // A composed shape of zero area has no centroid.
    const SectionProps r0 = shape_props(shape::Rect{0, 300});
    EXPECT_EQ(r0.a, 0.0);
    // The 0/0 of the centroid carries on into the inertias and moduli. NaN compares unequal even
    // to itself, so EXPECT_EQ could not check it.
    EXPECT_TRUE(std::isnan(r0.i33));
    EXPECT_TRUE(std::isnan(r0.s33));
}

// ---------------------------------------------------------------- display units

TEST(DisplayUnits, FactorsAndLabels) {
    struct Case {
        std::uint8_t force, length;
        QuantityKind kind;
        double factor;
        const char* label;
    };
    // Each factor turns a value in kN and m into the chosen units, except LengthMm, which starts
    // from mm. One kN is 101.97 kgf, so a moment in kgf·cm takes 101.97·100 = 10197 and a pressure
    // in kgf/cm² takes 101.97/10000 = 0.010197.
    const Case cases[] = {
        {0, 0, QuantityKind::Force, 1.0, "kN"},
        {0, 0, QuantityKind::Moment, 1.0, "kN·m"},
        {0, 0, QuantityKind::LineLoad, 1.0, "kN/m"},
        {0, 0, QuantityKind::Pressure, 1.0, "kN/m²"},
        {0, 0, QuantityKind::LengthMm, 0.001, "m"},
        {1, 2, QuantityKind::Force, 1000.0, "N"},
        {1, 2, QuantityKind::LineLoad, 1.0, "N/mm"},
        {2, 1, QuantityKind::Moment, 10197.162129779284, "kgf·cm"},
        {2, 1, QuantityKind::Pressure, 0.010197162129779284, "kgf/cm²"},
        {3, 0, QuantityKind::Force, 0.10197162129779283, "tf"},
        {0, 3, QuantityKind::Length, 1.0, "m"},     // 3 behaves as 0
        {0, 4, QuantityKind::Length, 100.0, "cm"},  // 4 behaves as 1
        {0, 2, QuantityKind::LengthMm, 1.0, "mm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // format_quantity takes only the kind and reads the units from these two globals, so both
        // must be set before the call.
        force_unit = c.force;
        length_unit = c.length;
        const auto [f, label] = format_quantity(c.kind);
        EXPECT_NEAR(f, c.factor, 1e-12 * c.factor);
        EXPECT_EQ(label, c.label);
    }
    force_unit = 0;
    length_unit = 0;
    // 1000 kgf typed into a force field is 9.80665 kN.
    force_unit = 2;
    EXPECT_NEAR(1000.0 / format_quantity(QuantityKind::Force).first, 9.80665, 1e-12);
    force_unit = 0;
}

TEST(DisplayUnits, MksConversionOnlyWhileSet) {
    // 9.80665 kN is one tonne-force, while the same number as a pressure in kN/m² becomes 1000
    // kgf/m². With SI the value passes through untouched, which is why those checks are exact.
    EXPECT_NEAR(to_mks_force(9.80665, DisplayUnits::MKS), 1.0, 1e-15);
    EXPECT_NEAR(to_mks_pressure(9.80665, DisplayUnits::MKS), 1000.0, 1e-12);
    EXPECT_EQ(to_mks_force(9.80665, DisplayUnits::SI), 9.80665);
    EXPECT_EQ(to_mks_pressure(9.80665, DisplayUnits::SI), 9.80665);
}

TEST(FormatNumber, DecimalsFollowTheMagnitude) {
    struct Case {
        double x;
        const char* text;
    };
    // The number of decimals is chosen before rounding: 99.996 still gets two and prints as
    // 100.00, and 0.0099999 gets five and prints as 0.01000. Exact ties go to the even digit, so
    // 0.125 gives 0.12 and 0.375 gives 0.38. Magnitudes below 1e-9 print as zero, but 1e-9 itself
    // does not.
    const Case cases[] = {
        {0.0, "0.00"},         {5e-10, "0.00"},         {-5e-10, "0.00"},      {-0.75, "-0.75"},
        {12.3456, "12.35"},    {0.001234, "0.00123"},   {150.26, "150.3"},     {2500.4, "2500"},
        {99.996, "100.00"},    {0.0099999, "0.01000"},  {123456.0, "1.235e5"}, {2.5e-6, "2.500e-6"},
        {100000.0, "1.000e5"}, {-123456.0, "-1.235e5"}, {1e-9, "1.000e-9"},    {0.125, "0.12"},
        {0.375, "0.38"},       {1e20, "1.000e20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(format_number(c.x), c.text);
    }
    EXPECT_EQ(format_number(std::nan("")), "NaN");
    EXPECT_EQ(format_number(HUGE_VAL), "inf");
    EXPECT_EQ(format_number(-HUGE_VAL), "-inf");
}

// ---------------------------------------------------------------- member types

namespace {

Project typed_project() {
    Project p;
    for (int k = 0; k < 10; ++k)
        p.sections.push_back(FrameSection{"S" + std::to_string(k), 0, shape::Rect{300, 500}, Role::Auto, Rebar{}});
    // Twelve frames share ten sections, so frames 10 and 11 return to sections 0 and 1.
    for (int k = 0; k < 12; ++k) p.frames.push_back(PFrame{0, 1, std::size_t(k % 10)});
    return p;
}

// Builds one result row with a support, middle and support zone. top and s hold the top bars and
// stirrup spacings in that order, and a test changes only the values it is about.
BeamTypeRow beam(std::size_t frame, std::size_t section, double ratio, std::array<std::uint32_t, 3> top = {3, 2, 3},
                 std::array<double, 3> s = {100, 150, 100}) {
    return {frame, section,
            ratio, 19,
            10,    {{"Tumpuan I", s[0], top[0], 2}, {"Lapangan", s[1], top[1], 3}, {"Tumpuan J", s[2], top[2], 2}}};
}

}  // namespace

TEST(MemberTypes, UngroupedTypesFollowSectionOrder) {
    const Project p = typed_project();
    // The section comes from the row and not from the frame: frame 0 has section 0 in the project
    // but is grouped under 5. Section 2 becomes B1 although its row comes second.
    const BeamTypeRow beams[] = {beam(0, 5, 0.5), beam(1, 2, 0.6), beam(2, 5, 0.7)};
    const ColumnTypeRow cols[] = {{3, 7, 0.4, 19, 12, 10, 100, 150, 500, -800},
                                  {4, 7, 0.9, 22, 16, 10, 0, 200, 600, 300}};
    const auto t = design_types(p, beams, cols, {});
    ASSERT_EQ(t.beams.size(), 2u);
    EXPECT_EQ(t.beams[0].name, "B1");
    EXPECT_EQ(t.beams[0].section, 2u);
    EXPECT_EQ(t.beams[1].name, "B2");
    EXPECT_EQ(t.beams[1].members, (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(t.beams[1].governing, 2u);
    ASSERT_EQ(t.columns.size(), 1u);
    const ColumnType& k = t.columns[0];
    EXPECT_EQ(k.name, "K1");
    EXPECT_EQ(k.governing, 4u);
    EXPECT_EQ(k.bar_count, 16u);
    EXPECT_EQ(k.bar_dia, 22.0);
    EXPECT_EQ(k.spacing_in_lo, 100.0);  // the 0 is not a spacing
    EXPECT_EQ(k.spacing_outside_lo, 150.0);
    EXPECT_EQ(k.lo, 600.0);
    // The envelope takes the magnitude, so −800 outweighs 300.
    EXPECT_EQ(k.max_pu, 800.0);
    EXPECT_EQ(design_type_name(t, 4), std::optional<std::string>("K1"));
    // The lookup goes by frame index, and frame 9 has no result row and so no type.
    EXPECT_EQ(design_type_name(t, 9), std::nullopt);
}

TEST(MemberTypes, EnvelopeOfZonesWithEqualSupports) {
    const Project p = typed_project();
    // Support I holds 3 and 4 top bars, support J 5: both supports show 5; spacings 150 and
    // 100 at the two supports give 100 at both. Equal ratios: the later record governs.
    const BeamTypeRow beams[] = {beam(0, 1, 0.8, {3, 2, 5}, {150, 200, 150}),
                                 beam(1, 1, 0.8, {4, 2, 2}, {150, 0, 100})};
    const auto t = design_types(p, beams, {}, {});
    ASSERT_EQ(t.beams.size(), 1u);
    const BeamType& b = t.beams[0];
    EXPECT_EQ(b.governing, 1u);
    ASSERT_EQ(b.zones.size(), 3u);
    EXPECT_EQ(b.zones[0].top_bars, 5u);
    EXPECT_EQ(b.zones[2].top_bars, 5u);
    EXPECT_EQ(b.zones[0].stirrup_spacing, 100.0);
    EXPECT_EQ(b.zones[2].stirrup_spacing, 100.0);
    // The second beam's middle spacing of 0 is left out of the minimum. Otherwise it would win
    // over 200.
    EXPECT_EQ(b.zones[1].stirrup_spacing, 200.0);
    // A zone where nobody has a positive spacing shows 0.
    const BeamTypeRow none[] = {beam(2, 3, 0.3, {2, 2, 2}, {0, 0, 0})};
    EXPECT_EQ(design_types(p, none, {}, {}).beams[0].zones[1].stirrup_spacing, 0.0);
}

TEST(MemberTypes, DesignGroupsNameTheirTypes) {
    Project p = typed_project();
    p.groups.push_back(Group{"Plain", false, {}, {0}, {}});  // not a design group
    p.groups.push_back(Group{"Balok induk", true, {}, {0, 1}, {}});
    p.groups.push_back(Group{"Ring", true, {}, {2, 3, 4}, {}});
    p.groups.push_back(Group{"Later", true, {}, {2}, {}});  // frame 2 is in Ring first
    // Frames 5 and 6 are in no design group, so they are numbered first, in section order. The
    // groups follow in project order. Ring has rows with sections 4 and 6 and splits into two
    // types that carry the section name, while Balok induk has one section and keeps its plain
    // name. Frame 4 has no row, and Later is left with no frame.
    const BeamTypeRow beams[] = {beam(0, 4, 0.5), beam(1, 4, 0.6), beam(2, 4, 0.4),
                                 beam(3, 6, 0.4), beam(5, 9, 0.2), beam(6, 1, 0.2)};
    const auto t = design_types(p, beams, {}, {});
    ASSERT_EQ(t.beams.size(), 5u);
    EXPECT_EQ(t.beams[0].name, "B1");  // section 1
    EXPECT_EQ(t.beams[1].name, "B2");  // section 9
    EXPECT_EQ(t.beams[2].name, "Balok induk");
    EXPECT_EQ(t.beams[2].members, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(t.beams[3].name, "Ring (S4)");
    EXPECT_EQ(t.beams[4].name, "Ring (S6)");
}

TEST(MemberTypes, SteelTypesBySectionIgnoringGroups) {
    Project p = typed_project();
    p.frames[0].section = 7;
    p.frames[1].section = 2;
    p.frames[2].section = 7;
    p.groups.push_back(Group{"G", true, {}, {0, 1, 2}, {}});
    // These rows carry no section, so it is read from the frames set above. The largest
    // slenderness is taken over all members: 80 comes from frame 0, although frame 2 governs with
    // a ratio of 0.9.
    const SteelTypeRow steel[] = {{0, 0.5, 80}, {1, 0.7, 120}, {2, 0.9, 60}};
    const auto t = design_types(p, {}, {}, steel);
    ASSERT_EQ(t.steel.size(), 2u);
    EXPECT_EQ(t.steel[0].name, "S1");
    EXPECT_EQ(t.steel[0].section, 2u);
    EXPECT_EQ(t.steel[1].name, "S2");
    EXPECT_EQ(t.steel[1].members, (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(t.steel[1].governing, 2u);
    EXPECT_EQ(t.steel[1].max_slenderness, 80.0);
}

TEST(MemberTypes, IndexRanges) {
    struct Case {
        std::vector<std::size_t> idx;
        const char* text;
    };
    // Indices count from 0 and the text from 1. The input is sorted and repeats are dropped, so
    // {4, 3, 3} reads as 4, 5. Three or more in a row become a range, while a run of two stays a
    // list, as in 7, 8.
    const Case cases[] = {
        {{}, ""}, {{0, 1, 2, 4, 6, 7}, "1–3, 5, 7, 8"}, {{4, 3, 3}, "4, 5"}, {{9}, "10"}, {{5, 0, 1, 2, 3}, "1–4, 6"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(format_index_ranges(c.idx), c.text);
    }
}
