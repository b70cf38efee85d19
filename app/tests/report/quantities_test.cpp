// The material take-off worked by hand on a one-bay frame (columns, a beam under a slab, two
// footings; the same beam as a tie beam), the steel weight of one member, reinforcement summed
// per whole diameter, profiles in byte order, and appendix E read back by html5lib with its
// user text escaped once.
#include "report/quantities.hpp"

#include "report/report_html.hpp"

#include "fixtures/html_probe.hpp"
#include "fixtures/project_fixture.hpp"

#include <gtest/gtest.h>

namespace tavik {
namespace {

using fixture::HtmlProbe;

// Two 400 × 400 columns 4 m high at x = 0 and 6, a 300 × 600 beam between their heads, a
// 6 × 5 m slab of 120 mm holding both beam ends, and a circular column beside them.
Project one_bay() {
    Project p;
    p.materials.push_back({"K25", MaterialKind::Concrete, 2.5e7, 0.2, 24.0, 25000.0, 0.0, false});
    p.sections.push_back(fixture::rect_section("K40", 0, 400, 400));
    p.sections.push_back(fixture::rect_section("B30", 0, 300, 600));
    FrameSection round;
    round.name = "KB50";
    round.shape = shape::Circle{500};
    p.sections.push_back(round);
    fixture::joint(p, 0, 0, 0, true);
    fixture::joint(p, 0, 0, 4);
    fixture::joint(p, 6, 0, 0, true);
    fixture::joint(p, 6, 0, 4);
    fixture::joint(p, 6, 5, 4);
    fixture::joint(p, 0, 5, 4);
    fixture::joint(p, 0, 5, 0, true);
    fixture::frame(p, 0, 1, 0);
    fixture::frame(p, 2, 3, 0);
    fixture::frame(p, 1, 3, 1);
    fixture::frame(p, 6, 5, 2);  // circular: counted nowhere
    SlabType s;
    s.thickness_mm = 120;
    p.slab_types.push_back(s);
    fixture::area(p, {1, 3, 4, 5});
    return p;
}

FoundationDesign footing(double bar_d, double h = 400) {
    FoundationDesign f;
    f.b_mm = f.l_mm = 1500;
    f.h_mm = h;
    f.bar_d = bar_d;
    f.bar_s = 150;
    return f;
}

// Bars of 12.7 and 13 mm in the two footings.
DesignResults two_footings(double h = 400) {
    DesignResults d;
    d.foundations = {footing(12.7, h), footing(13, h)};
    return d;
}

TEST(Quantities, OneBayWorkedByHand) {
    const Project p = one_bay();
    const Quantities q = compute_quantities(p, two_footings(), nullptr);
    // footings 2·1.5·1.5·0.4 = 1.80 m³, 2·2·(1.5 + 1.5)·0.4 = 4.8 m²; columns 2·4·0.4·0.4 = 1.28 m³,
    // 2·4·2·0.8 = 12.8 m²; beam Ln = 6 − 0.2 − 0.2 = 5.6, h′ = 0.6 − 0.12 = 0.48: 5.6·0.3·0.48 =
    // 0.8064 m³, 5.6·(0.96 + 0.3) = 7.056 m²; slab 30 m² × 0.12 = 3.6 m³, 30 m²
    ASSERT_EQ(q.concrete.size(), 4u);
    const struct {
        const char* name;
        double volume, formwork;
    } want[] = {{"Pondasi", 1.8, 4.8}, {"Kolom", 1.28, 12.8}, {"Balok", 0.8064, 7.056}, {"Pelat", 3.6, 30.0}};
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(want[k].name);
        EXPECT_EQ(q.concrete[k].name, want[k].name);
        EXPECT_NEAR(q.concrete[k].volume, want[k].volume, 1e-9);
        EXPECT_NEAR(q.concrete[k].formwork, want[k].formwork, 1e-9);
    }
    // 20 bars of 1500 − 150 + 24·Ø per footing: 0.006165·Ø²·L·20 = 32.909 + 34.632 kg, under 13;
    // 4 dowels D19 of the column (no design: the preferred size), each 12·19 + (400 − 75 − 2·Ø) +
    // 900 + lap: ld = 420·19/(2.1·√25) = 760, class B 1.3·760 = 988 > 0.071·420·19 = 567, so
    // 2415.6 and 2415.0 mm: 4·0.006165·361·(2.4156 + 2.4150) = 43.003 kg
    ASSERT_EQ(q.rebar.size(), 2u);
    EXPECT_EQ(q.rebar[0].dia, 13.0);
    EXPECT_NEAR(q.rebar[0].weight, 67.5414, 1e-3);
    EXPECT_EQ(q.rebar[1].dia, 19.0);
    EXPECT_NEAR(q.rebar[1].weight, 43.0033, 1e-3);

    // two footings merged into a 2.4 × 3.1 × 0.5 m combined one: only it is poured, 3.72 m³ and
    // 2·(2.4 + 3.1)·0.5 = 5.5 m²
    DesignResults merged = two_footings();
    merged.foundations[1].joint = 2;
    CombinedFootingDesign c;
    c.joint_a = 0, c.joint_b = 2, c.b_mm = 2400, c.l_mm = 3100, c.h_mm = 500;
    merged.combined_footings = {c};
    const Quantities m = compute_quantities(p, merged, nullptr);
    ASSERT_FALSE(m.concrete.empty());
    EXPECT_EQ(m.concrete[0].name, "Pondasi");
    EXPECT_NEAR(m.concrete[0].volume, 3.72, 1e-9);
    EXPECT_NEAR(m.concrete[0].formwork, 5.5, 1e-9);
    EXPECT_TRUE(q.profiles.empty());

    // both beam joints on springs: a tie beam of 5.6·0.3·0.6 = 1.008 m³ and 5.6·1.2 = 6.72 m²
    Project tie = one_bay();
    tie.joints[1].spring[2] = tie.joints[3].spring[2] = 1e4;
    const Quantities t = compute_quantities(tie, two_footings(), nullptr);
    ASSERT_EQ(t.concrete.size(), 4u);
    EXPECT_EQ(t.concrete[1].name, "Sloof");
    EXPECT_NEAR(t.concrete[1].volume, 1.008, 1e-9);
    EXPECT_NEAR(t.concrete[1].formwork, 6.72, 1e-9);
    EXPECT_EQ(t.concrete[2].name, "Kolom");
    EXPECT_EQ(t.concrete[3].name, "Pelat");
}

TEST(Quantities, ProfilesBySectionAndMaterialInByteOrder) {
    Project p;
    p.materials.push_back({"BJ 37", MaterialKind::Steel, 2e8, 0.3, 77.0, 240000.0, 370000.0, false});
    for (const char* name : {"WF 250", "WF 200", "wf 100", "A<B"}) {
        FrameSection s;
        s.name = name;
        s.shape = shape::General{50, 5000, 500, 10, 200, 100};
        p.sections.push_back(s);
    }
    fixture::joint(p, 0, 0, 0);
    fixture::joint(p, 6, 0, 0);
    fixture::joint(p, 6, 0, 3);
    for (const std::size_t s : {0u, 1u, 2u, 3u}) fixture::frame(p, 0, 1, s);
    fixture::frame(p, 1, 2, 1);
    const Quantities q = compute_quantities(p, DesignResults{}, nullptr);
    EXPECT_TRUE(q.concrete.empty());
    ASSERT_EQ(q.profiles.size(), 4u);
    // 6 m · 0.005 m² · 77 kN/m³ · 1000 / 9.81 = 235.474 kg
    EXPECT_EQ(q.profiles[0].name, "A<B (BJ 37)");
    EXPECT_NEAR(q.profiles[0].weight, 235.474, 1e-3);
    EXPECT_EQ(q.profiles[1].name, "WF 200 (BJ 37)");
    EXPECT_NEAR(q.profiles[1].length, 9.0, 1e-12);
    EXPECT_NEAR(q.profiles[1].weight, 235.474 * 1.5, 1e-3);
    EXPECT_EQ(q.profiles[2].name, "WF 250 (BJ 37)");
    EXPECT_EQ(q.profiles[3].name, "wf 100 (BJ 37)");
}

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
    "Aturan hitung: balok b × (h − t pelat) × bentang bersih; kolom b × h × tinggi tingkat; pelat luas × tebal; pondasi "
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
    EXPECT_EQ(a.doc.tables[0], (std::vector<std::vector<std::string>>{{"Kelompok", "Volume beton (m³)", "Bekisting (m²)"},
                                                                      {"Pondasi", "1.80", "4.8"},
                                                                      {"Kolom", "1.28", "12.8"},
                                                                      {"Balok", "0.81", "7.1"},
                                                                      {"Pelat", "3.60", "30.0"},
                                                                      {"Jumlah", "7.49", "54.7"}}));
    // the footings' mats and their column dowels (see OneBayWorkedByHand)
    EXPECT_EQ(a.doc.tables[1], (std::vector<std::vector<std::string>>{
                                   {"Diameter", "Berat (kg)"}, {"D/Ø 13", "67.5"}, {"D/Ø 19", "43.0"}, {"Jumlah", "110.5"}}));
    // 110.54 kg / 7.4864 m³ = 15 kg/m³; 5 m · 0.005 · 77 · 1000 / 9.81 = 196.2 kg
    ASSERT_EQ(a.doc.p.size(), 2u);
    EXPECT_EQ(a.doc.p[0], "Rasio tulangan rata-rata 15 kg/m³ beton (belum termasuk sisa potong ± 5 %).");
    EXPECT_EQ(a.doc.p[1], k_rule_note);
    EXPECT_EQ(a.doc.tables[2], (std::vector<std::vector<std::string>>{{"Profil / material", "Panjang (m)", "Berat (kg)"},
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
