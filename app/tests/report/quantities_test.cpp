// Appendix E on the one-bay frame of the take-off tests, read back by html5lib with its user text
// escaped once.
#include "report/quantities.hpp"

#include "report/report_html.hpp"

#include "fixtures/html_probe.hpp"
#include "fixtures/project_fixture.hpp"
#include "fixtures/quantities_fixture.hpp"

#include <gtest/gtest.h>

namespace tavik {
namespace {

using fixture::HtmlProbe;
using fixture::one_bay;
using fixture::two_footings;

struct Appendix {
    std::string html;
    HtmlProbe doc;
};

Appendix appendix(const Project& p, const DesignResults* d) {
    const AnalysisOutput o;
    const ReportContext cx = report_context({p, &o, d, {}, DisplayUnits::MKS}, o);
    Appendix a;
    write_quantities_appendix(a.html, cx);
    a.doc = fixture::probe_html("<!doctype html><html><head><meta charset='utf-8'><title>t</title></head><body>" +
                                a.html + "</body></html>");
    EXPECT_TRUE(a.doc.parsed) << a.doc.error;
    return a;
}

const std::string k_rule_note =
    "Aturan hitung: balok b × (h − t pelat) × bentang bersih; kolom b × h × tinggi tingkat; pelat luas × tebal; "
    "pondasi "
    "b × l × h; sloof b × h × bentang bersih. Bekisting: sisi yang bersentuhan dengan beton (tanpa pengurangan "
    "bukaan). Volume untuk perkiraan biaya, bukan pengganti RAB.";

TEST(Quantities, AppendixTablesInSiWithTheirTotals) {
    TAVIK_REQUIRE_HTML_PARSER();
    EXPECT_EQ(appendix(one_bay(), nullptr).html, "");
    Project p = one_bay();
    p.materials.push_back({"Baja <S>", MaterialKind::Steel, 2e8, 0.3, 77.0, 240000.0, 370000.0, false});
    FrameSection s;
    s.name = "<h2>1. WF</h2><!--TOC-->";
    s.material = 1;
    s.shape = shape::General{50, 5000, 500, 10, 200, 100};
    p.sections.push_back(s);
    fixture::frame(p, 1, 5, 3);  // 5 m
    const DesignResults d = two_footings();
    const Appendix a = appendix(p, &d);
    ASSERT_EQ(a.doc.tables.size(), 3u);
    // total 1.8 + 1.28 + 0.8064 + 3.6 = 7.4864 m³, 4.8 + 12.8 + 7.056 + 30 = 54.656 m²; kN never becomes tf here
    EXPECT_EQ(a.doc.tables[0],
              (std::vector<std::vector<std::string>>{{"Kelompok", "Volume beton (m³)", "Bekisting (m²)"},
                                                     {"Pondasi", "1.80", "4.8"},
                                                     {"Kolom", "1.28", "12.8"},
                                                     {"Balok", "0.81", "7.1"},
                                                     {"Pelat", "3.60", "30.0"},
                                                     {"Jumlah", "7.49", "54.7"}}));
    // the footings' mats and their column dowels (see OneBayWorkedByHand)
    EXPECT_EQ(a.doc.tables[1],
              (std::vector<std::vector<std::string>>{
                  {"Diameter", "Berat (kg)"}, {"D/Ø 13", "67.5"}, {"D/Ø 19", "43.0"}, {"Jumlah", "110.5"}}));
    // 110.54 kg / 7.4864 m³ = 15 kg/m³; 5 m · 0.005 · 77 · 1000 / 9.81 = 196.2 kg
    ASSERT_EQ(a.doc.p.size(), 2u);
    EXPECT_EQ(a.doc.p[0], "Rasio tulangan rata-rata 15 kg/m³ beton (belum termasuk sisa potong ± 5 %).");
    EXPECT_EQ(a.doc.p[1], k_rule_note);
    EXPECT_EQ(a.doc.tables[2],
              (std::vector<std::vector<std::string>>{{"Profil / material", "Panjang (m)", "Berat (kg)"},
                                                     {"<h2>1. WF</h2><!--TOC--> (Baja <S>)", "5.0", "196.2"}}));
    EXPECT_EQ(a.doc.comments, 0);
    EXPECT_EQ(a.doc.h2.size(), 0u);
    EXPECT_NE(a.html.find("<td>&lt;h2&gt;1. WF&lt;/h2&gt;&lt;!--TOC--&gt; (Baja &lt;S&gt;)</td>"), std::string::npos);
}

TEST(Quantities, AppendixWithoutConcrete) {
    TAVIK_REQUIRE_HTML_PARSER();
    // a combined footing of no depth: bars but no volume, so no ratio sentence; its D16 at 150 over
    // 2.4 × 3.1 m: 16 + 16 bars of 3334 mm and 21 of 2634 mm, 0.006165·256·(32·3.334 + 21·2.634)
    // = 255.7 kg. Spread footings of no depth cannot be built: no bars.
    Project p;
    DesignResults d = two_footings(0);
    CombinedFootingDesign c;
    c.joint_a = 5, c.joint_b = 6, c.b_mm = 2400, c.l_mm = 3100;
    c.bar_bot_d = c.bar_top_d = c.bar_tr_d = 16;
    c.bar_bot_s = c.bar_top_s = c.bar_tr_s = 150;
    d.combined_footings = {c};
    const Appendix a = appendix(p, &d);
    ASSERT_EQ(a.doc.tables.size(), 2u);
    EXPECT_EQ(a.doc.tables[0], (std::vector<std::vector<std::string>>{
                                   {"Kelompok", "Volume beton (m³)", "Bekisting (m²)"}, {"Jumlah", "0.00", "0.0"}}));
    EXPECT_EQ(a.doc.tables[1], (std::vector<std::vector<std::string>>{
                                   {"Diameter", "Berat (kg)"}, {"D/Ø 16", "255.7"}, {"Jumlah", "255.7"}}));
    EXPECT_EQ(a.doc.p, std::vector<std::string>{k_rule_note});
    d.combined_footings.clear();
    EXPECT_EQ(appendix(p, &d).doc.tables.size(), 1u);
    // nothing at all: the concrete total and the note
    const DesignResults none;
    const Appendix bare = appendix(p, &none);
    EXPECT_EQ(bare.doc.tables.size(), 1u);
    EXPECT_EQ(bare.doc.p, std::vector<std::string>{k_rule_note});
}

}  // namespace
}  // namespace tavik
