// The escaper, the plain table writer and the table writer in the printed units.
#include "report/report_tables.hpp"

#include <gtest/gtest.h>

namespace tavik {
namespace {

TEST(ReportTables, XmlEscapeReplacesTheThreeMarkupCharactersOnly) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"a < b & c > d", "a &lt; b &amp; c &gt; d"},
        {"&lt;", "&amp;lt;"},  // escaped once more, never taken as an
                               // entity
        {"it's \"quoted\"", "it's \"quoted\""},
        {"Ω0 ≥ 1,2", "Ω0 ≥ 1,2"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(xml_escape(c.in), c.out);
    }
}

TEST(ReportTables, HtmlTableWithoutRowsIsItsHeaderRow) {
    std::string out = "x";
    html_table(out, {"A", "B<"}, {});
    EXPECT_EQ(out, "x<table><tr><th>A</th><th>B&lt;</th></tr></table>");
}

TEST(ReportTables, HtmlTableWritesRowsAsTheyAreEscapedOnce) {
    std::string out;
    html_table(out, {"A", "B"}, {{"1"}, {"2", "a&b", "extra"}});
    EXPECT_EQ(out,
              "<table><tr><th>A</th><th>B</th></tr><tr><td>1</td></tr>"
              "<tr><td>2</td><td>a&amp;b</td><td>extra</td></tr></table>");
}

TEST(ReportTables, SiIsThePlainTable) {
    const std::vector<std::string> headers{"V (kN)", "q (kN/m²)", "Kombinasi"};
    const TableRows rows{{"150", "2.5", "1.2D+1.6L"}, {"-3.5 & x", "<b>", ""}};
    std::string plain, si;
    html_table(plain, headers, rows);
    report_table(si, headers, rows, DisplayUnits::SI);
    EXPECT_EQ(si, plain);
}

// Under MKS each case is the plain table of the renamed header and the cell converted by hand:
// force / 9.80665 (tf), pressure × 1000 / 9.80665 (kgf/m²), with the decimals the number had and
// at least two.
TEST(ReportTables, MksConvertsForceAndPressureColumns) {
    const struct {
        const char* header;
        const char* cell;
        const char* mks_header;
        const char* mks_cell;
    } cases[] = {
        {"V (kN)", "150", "V (tf)", "15.30"},                        // 15.2957
        {"Mu (kNm)", "12.345", "Mu (tf·m)", "1.259"},                // 1.25884
        {"V (kN)", "-3.5", "V (tf)", "-0.36"},                       // -0.35690
        {"q (kN/m²)", "2.5", "q (kgf/m²)", "254.93"},                // 254.929
        {"w (kN/m)", "10", "w (tf/m)", "1.02"},                      // 1.01972
        {"γ (kN/m³)", "24.00", "γ (tf/m³)", "2.45"},                 // 2.44732
        {"P (kN)", "Pu = 150 (D19)", "P (tf)", "Pu = 15.30 (D19)"},  // D19 follows a letter
        {"P (kN)", "x-12", "P (tf)", "x-1.22"},                      // the minus follows a letter
        {"P (kN)", "1.2.3", "P (tf)", "1.2.3"},                      // does not read as a number
        {"P (kN)", "1.0000", "P (tf)", "0.1020"},                    // four decimals kept
        {"P (kN)", "1.2D", "P (tf)", "0.12D"},                       // 0.12237
        {"P (kN)", "Ø10 / φ8", "P (tf)", "Ø10 / φ8"},                // digits after Unicode letters
        {"P (kN)", "2 × 98.0665", "P (tf)", "0.20 × 10.0000"},       // 98.0665 / g = 10
        {"Kombinasi", "1.2D+1.6L", "Kombinasi", "1.2D+1.6L"},        // no unit, no converter
        {"P (kN)", "", "P (tf)", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.header) + " " + c.cell);
        std::string mks, want;
        report_table(mks, {c.header}, {{c.cell}}, DisplayUnits::MKS);
        html_table(want, {c.mks_header}, {{c.mks_cell}});
        if (names_axial_force(c.header)) want += k_axial_sign_note;
        EXPECT_EQ(mks, want);
    }
}

// A table that prints an axial force says the report's sign under it, in either system; no other.
TEST(ReportTables, AxialForceTablesStateTheSign) {
    for (const DisplayUnits u : {DisplayUnits::SI, DisplayUnits::MKS}) {
        for (const char* h : {"Pu (kN)", "N maks (kN)", "P tekan (kN)", "Ps layan (kN)", "Pr (kN)"}) {
            SCOPED_TRACE(h);
            std::string out;
            report_table(out, {"Elemen", h}, {{"1", "150"}}, u);
            EXPECT_TRUE(out.ends_with(k_axial_sign_note)) << out;
        }
        for (const char* h : {"V (kN)", "φPn (kN)", "Pelat", "Mu (kNm)"}) {
            SCOPED_TRACE(h);
            std::string out;
            report_table(out, {"Elemen", h}, {{"1", "150"}}, u);
            EXPECT_TRUE(out.ends_with("</table>")) << out;
        }
    }
}

TEST(ReportTables, MksLeavesCellsBeyondTheHeadersAndEmptyTablesKeepTheirHeader) {
    std::string mks, want;
    report_table(mks, {"V (kN)"}, {{"150", "150"}}, DisplayUnits::MKS);
    html_table(want, {"V (tf)"}, {{"15.30", "150"}});
    EXPECT_EQ(mks, want);
    mks.clear();
    want.clear();
    report_table(mks, {"Mu (kNm)", "q (kN/m²)"}, {}, DisplayUnits::MKS);
    html_table(want, {"Mu (tf·m)", "q (kgf/m²)"}, {});
    EXPECT_EQ(mks, want);
}

}  // namespace
}  // namespace tavik

namespace tavik {
namespace {

// Running text in MKS: a number that a force or pressure unit follows is converted with its
// decimals (at least two) and its decimal mark, the unit renamed; so is each number of a list
// that the unit ends, and a unit that stands alone is renamed. 2.5·1000/9.80665 = 254.93;
// 8.75/9.80665 = 0.89; 8.90/9.80665 = 0.91; 12.345/9.80665 = 1.259; 150 kPa = 15295.74 kgf/m²;
// 5/9.80665 = 0.51; 12/9.80665 = 1.22; 3.5/9.80665 = 0.36.
TEST(ReportTables, MksRunningTextConvertsNumbersWithTheirUnits) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"<li>2.50 kN/m² × 3.50 m = 8.75 kN/m pada balok</li>",
         "<li>254.93 kgf/m² × 3.50 m = 0.89 tf/m pada balok</li>"},
        {"<td>kantor 8,90 kN</td>", "<td>kantor 0,91 tf</td>"},
        {"<p>Mu = 12.345 kNm, q = 150 kPa</p>", "<p>Mu = 1.259 tf·m, q = 15295.74 kgf/m²</p>"},
        {"<p>5kN, -3.5 kN, x-12 kN</p>", "<p>0.51tf, -0.36 tf, x-1.22 tf</p>"},
        // a unit alone is renamed; one a letter continues, or after a number that does not read
        // or a bar mark, stays
        {"<p>gaya (kN); 5 kNx; 1.2.3 kN; D19 kN</p>", "<p>gaya (tf); 5 kNx; 1.2.3 kN; D19 kN</p>"},
        // a list of numbers that one unit ends: 9.84/9.80665 = 1.00, 13.78/9.80665 = 1.41
        {"<td>9.84 / 13.78 / 9.84 / 13.78 kNm/m</td>", "<td>1.00 / 1.41 / 1.00 / 1.41 tf·m/m</td>"},
        {"<p>Tu 20,0/5,2 kNm</p>", "<p>Tu 2,04/0,53 tf·m</p>"},
        // tags and comments as they are; the texts of pictures converted
        {"<td class='5 kN'><!--5 kN--><svg><text>5 kN</text></svg></td>",
         "<td class='5 kN'><!--5 kN--><svg><text>0.51 tf</text></svg></td>"},
        {"<p>Satuan cetak: MKS. 1 tf = 9,80665 kN.</p><p>9,80665 kN</p>",
         "<p>Satuan cetak: MKS. 1 tf = 9,80665 kN.</p><p>1,00000 tf</p>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(mks_running_text(c.in, "<p>Satuan cetak:"), c.out);
    }
}

// A cell of a converted column that writes its unit is converted once: the number by the
// column, the unit renamed with it.
TEST(ReportTables, MksConvertedCellsNameTheirUnit) {
    std::string out;
    report_table(out, {"Hasil (kN)"}, {{"150 kN"}}, DisplayUnits::MKS);
    EXPECT_EQ(mks_running_text(out, ""), "<table><tr><th>Hasil (tf)</th></tr><tr><td>15.30 tf</td></tr></table>");
}

}  // namespace
}  // namespace tavik
