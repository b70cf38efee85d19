// The row builders and value helpers of the report chapters.
#include "report/report_rows.hpp"

#include "fixtures/project_fixture.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace tavik {
namespace {

// Case and Combo are different alternatives of the same term. The choice matters to the label,
// since only a combination's name can gain parentheses.
ComboTermFactor case_term(const char* name, double f) { return {combo_term::Case{name}, f}; }
ComboTermFactor combo_term_of(const char* name, double f) { return {combo_term::Combo{name}, f}; }

// Each term is written as a sign, three decimals, a dot and the name, with a space between terms.
// Parentheses appear only around a combination whose name holds a plus: "A+B" becomes (A+B), while
// the case "E+X" stays bare.
TEST(ReportRows, EnvelopeLabelsWriteSignedFactorsAndWrapCombinedNames) {
    const struct {
        const char* what;
        std::vector<ComboTermFactor> terms;
        const char* text;
    } cases[] = {
        {"two cases", {case_term("DEAD", 1.2), case_term("LIVE", 1.6)}, "+1.200·DEAD +1.600·LIVE"},
        {"combination with a plus", {combo_term_of("A+B", -1.0)}, "-1.000·(A+B)"},
        {"combination without", {combo_term_of("ENVELOPE", 1.0)}, "+1.000·ENVELOPE"},
        {"case with a plus", {case_term("E+X", 0.3)}, "+0.300·E+X"},
        {"spectral", {{combo_term::Spectral{"RSX"}, 0.5}}, "+0.500·RSX"},
        {"none", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(envelope_labels(c.terms), c.text);
    }
}

PCombo combo(const char* name, ComboType kind, ComboPurpose purpose, bool design,
             CaseOrigin origin = CaseOrigin::User) {
    PCombo c;
    c.name = name;
    c.kind = kind;
    c.purpose = purpose;
    c.design = design;
    c.origin = origin;
    // Every combination gets this one term, so the expected formula is +1.400·DEAD whatever its
    // name says.
    c.terms = {case_term("DEAD", 1.4)};
    return c;
}

// Of the seven strength combinations two remain: ENVELOPE, ABS and SRSS fall out by their kind,
// E_X and RSX+T by their SeismicPart origin. The origin Seismic does not exclude a row, so
// 1.2D+1.0E stays.
TEST(ReportRows, PurposeTablesHoldLinearCombinationsThatAreNotSeismicParts) {
    const std::vector<PCombo> combos{
        combo("1.4D", ComboType::Linear, ComboPurpose::Strength, true),
        combo("ENVELOPE", ComboType::Envelope, ComboPurpose::Strength, false),
        combo("ABS", ComboType::AbsSum, ComboPurpose::Strength, false),
        combo("SRSS", ComboType::Srss, ComboPurpose::Strength, false),
        combo("E_X", ComboType::Linear, ComboPurpose::Strength, false, CaseOrigin::SeismicPart),
        combo("RSX+T", ComboType::Linear, ComboPurpose::Strength, false, CaseOrigin::SeismicPart),
        combo("1.2D+1.0E", ComboType::Linear, ComboPurpose::Strength, false, CaseOrigin::Seismic),
        combo("S: D", ComboType::Linear, ComboPurpose::Service, false),
    };
    const TableRows strength = combo_group_rows(combos, ComboPurpose::Strength);
    ASSERT_EQ(strength.size(), 2u);
    // The last column shows the design flag: "Ya" when it is set and "-" when it is not.
    EXPECT_EQ(strength[0], (TableRow{"1.4D", "+1.400·DEAD", "Ya"}));
    EXPECT_EQ(strength[1][0], "1.2D+1.0E");
    EXPECT_EQ(strength[1][2], "-");
    EXPECT_EQ(combo_group_rows(combos, ComboPurpose::Service).size(), 1u);
    EXPECT_TRUE(combo_group_rows(combos, ComboPurpose::Overstrength).empty());

    std::string out;
    append_combo_groups(out, combos, DisplayUnits::SI);
    // The count in the heading is that of the rows left after filtering, 2, not of all strength
    // combinations passed in.
    EXPECT_NE(out.find("<p><b>Kombinasi kuat (LRFD) — desain elemen</b> (2 kombinasi)</p><table>"), std::string::npos);
    EXPECT_NE(out.find("Kombinasi layan (ASD)"), std::string::npos);
    EXPECT_EQ(out.find("Kombinasi kuat lebih"), std::string::npos);  // no overstrength rows: no group
    EXPECT_EQ(out.find("ENVELOPE"), std::string::npos);
}

TEST(ReportRows, SectionRowsListUsedSectionsWithTheirProperties) {
    Project p;
    p.materials.push_back({"K30", MaterialKind::Concrete, 0, 0, 24, 30000, 0, false});
    p.sections.push_back(fixture::rect_section("K40", 0, 400, 400));
    p.sections.push_back(fixture::rect_section("unused", 0, 300, 300));
    FrameSection wf;
    wf.name = "WF";
    wf.shape = shape::IShape{300, 150, 6.5, 9};
    p.sections.push_back(wf);
    // Neither this section nor WF sets a material. The row expected for G still reads K30, so the
    // default index points to the first material.
    FrameSection gen;
    gen.name = "G";
    gen.shape = shape::General{50.0, 1000.0, 200.0, 10.0, 100, 100};
    p.sections.push_back(gen);
    fixture::joint(p, 0, 0, 0);
    fixture::joint(p, 0, 0, 3);
    // The last argument is the section index. The three frames use 0, 2 and 3, and no frame uses
    // 1, which is the section named "unused".
    fixture::frame(p, 0, 1, 0);
    fixture::frame(p, 0, 1, 2);
    fixture::frame(p, 0, 1, 3);
    const TableRows rows = section_rows(p);
    ASSERT_EQ(rows.size(), 3u);  // "unused" is absent
    // 400 × 400: A = 0.16 m² = 1600 cm², I = 0.4⁴ / 12 = 2.1333e-3 m⁴ = 213333.3 cm⁴
    EXPECT_EQ(rows[0], (TableRow{"K40", "Rectangle", "K30", "30.0", "1600.00", "213333.3", "213333.3"}));
    EXPECT_EQ(rows[1][1], "WF / I");
    // A general section's values are printed as they were given, already in cm² and cm⁴, whereas
    // the rectangle's are worked out from its sides in mm. The 30.0 is the material's 30000
    // divided by 1000.
    EXPECT_EQ(rows[2], (TableRow{"G", "General", "K30", "30.0", "50.00", "1000.0", "200.0"}));

    p.materials.clear();  // no material to name: dashes, no read outside the list
    const TableRows bare = section_rows(p);
    EXPECT_EQ(bare[0][2], "-");
    EXPECT_EQ(bare[0][3], "-");
    // The area comes from the shape alone, so it survives the loss of the material.
    EXPECT_EQ(bare[0][4], "1600.00");
}

// The comparison is strict: a zone whose tu equals phi_tth, here 5.0 and 5.0, gets no row.
TEST(ReportRows, TorsionRowsOnlyWhereTorsionExceedsTheThreshold) {
    BeamDesign b;
    // The frame number is a zero-based index into labels, so 1 gives "B1".
    b.frame = 1;
    BeamZone at_threshold;
    at_threshold.name = "Tumpuan I";
    at_threshold.tu = at_threshold.phi_tth = 5.0;
    BeamZone above;
    above.name = "Lapangan";
    above.tu = 12.346;
    above.phi_tth = 5.0;
    above.at_s = 0.1234;
    above.al = 321.6;
    above.torsion_stress_ratio = 0.8766;
    b.zones = {at_threshold, above};
    const std::vector<std::string> labels{"K1", "B1"};
    const TableRows rows = torsion_rows(b, labels);
    ASSERT_EQ(rows.size(), 1u);
    // Each column rounds to its own number of decimals: 12.346 to 12.35, 0.1234 to 0.123, 321.6 to
    // 322 and 0.8766 to 0.877.
    EXPECT_EQ(rows[0], (TableRow{"B1", "Lapangan", "12.35", "5.00", "0.123", "322", "0.877"}));
}

// Magnitudes are compared but the sign is kept. In a tie, 0.003 against -0.003, the maximum wins;
// with both bounds negative, -0.001 and -0.002, the minimum does.
TEST(ReportRows, EnvelopePointTakesTheBoundOfLargerMagnitude) {
    const struct {
        double max, min, want;
    } cases[] = {{0.002, -0.003, -0.003}, {0.003, -0.003, 0.003}, {0.004, -0.001, 0.004}, {-0.001, -0.002, -0.002}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.max);
        fea::ResultSet s;
        s.kind = fea::ResultKind::MaxMin;
        // Each component is chosen on its own. In y the maximum is 0, so the minimum wins, and in
        // z the minimum is 0, so the maximum wins, even when it is -0.001.
        s.max.displacements = {{c.max, 0, c.max, 0, 0, 0}};
        s.min.displacements = {{c.min, c.min, 0, 0, 0, 0}};
        const Vec3 v = envelope_point(s, 0);
        EXPECT_EQ(v.x, c.want);
        EXPECT_EQ(v.y, c.min);
        EXPECT_EQ(v.z, c.max);
    }
    fea::ResultSet single;  // one signed table: both bounds are it
    // Only min is filled, so the values have to come from there with their signs; the trailing
    // nines are not part of the returned point.
    single.min.displacements = {{-0.5, 0.25, 1.0, 9, 9, 9}};
    EXPECT_EQ(envelope_point(single, 0).x, -0.5);
    const std::vector<std::array<double, 6>> shape{{1, 2, 3, 4, 5, 6}};
    // The point takes the first three of the six values, so z is the third, 3.0.
    EXPECT_EQ(mode_shape_point(shape, 0).z, 3.0);
}

}  // namespace
}  // namespace tavik
