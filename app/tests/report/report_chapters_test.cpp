// Chapters 4 to 6 of the report and their rows, read back by html5lib and, picture by picture,
// by xmllint; numbers worked by hand.
#include "document/pdf_fonts.hpp"
#include "report/checklist_rows.hpp"
#include "report/loads_chapter.hpp"
#include "report/report_html.hpp"
#include "report/result_rows.hpp"
#include "report/results_chapter.hpp"
#include "report/seismic_chapter.hpp"

#include "analysis/build.hpp"
#include "analysis/roof.hpp"
#include "base/format.hpp"
#include "fixtures/html_probe.hpp"
#include "fixtures/project_fixture.hpp"
#include "project/library.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

namespace tavik {
namespace {

using fixture::HtmlProbe;
using fixture::xmllint_errors;
using fixture::xmllint_xpath;

// Expands to an if statement whose body is GTEST_SKIP, which returns from the calling function, so
// it belongs at the top of a TEST body and not in a helper that returns a value. The caller
// supplies the closing semicolon.
#define REQUIRE_READERS()                                         \
    if (!fixture::have_html_parser() || !fixture::have_xmllint()) \
    GTEST_SKIP() << "python3 with html5lib and lxml, or xmllint, is not installed"

using Writer = void (*)(std::string&, const ReportContext&);

// What one chapter writer produced, in three forms: the raw markup, the parsed headings,
// paragraphs and tables, and the text of the svg elements, which the tests index by their order in
// the chapter.
struct Chapter {
    std::string html;
    HtmlProbe doc;
    std::vector<std::string> svgs;
};

// Runs one chapter writer on its own and reads its output back. The options default to a full
// report and the design results to none, so a test passes only what its chapter depends on. Parse
// and XML failures are recorded here, and the test that called it carries on with what could be
// read.
Chapter chapter(Writer write, const Project& p, const AnalysisOutput& o, const ReportOptions& options = {},
                const DesignResults* design = nullptr) {
    const AnalysisOutput empty;
    const ReportContext cx = report_context({p, &o, design, options, DisplayUnits::SI}, empty);
    Chapter c;
    write(c.html, cx);
    // The writer gives a fragment, so it is wrapped in a whole document: html5lib reports a
    // missing doctype as a parse error, and the charset covers the non-ASCII text such as m² and
    // §.
    c.doc = fixture::probe_html("<!doctype html><html><head><meta charset='utf-8'><title>t</title></head><body>" +
                                c.html + "</body></html>");
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and so do not
    // compile in a function that returns a Chapter.
    EXPECT_TRUE(c.doc.parsed) << c.doc.error;
    c.svgs = fixture::svg_elements(c.html);
    // The HTML parser tolerates markup that XML forbids, so the pictures are also checked one at a
    // time as XML; the XPath queries of the tests depend on that.
    for (const std::string& svg : c.svgs) EXPECT_EQ(xmllint_errors(svg), "");
    return c;
}

bool has(const std::vector<std::string>& texts, const std::string& part) {
    return std::ranges::any_of(texts, [&](const std::string& t) { return t.find(part) != std::string::npos; });
}

// The table whose header row starts with `first`, in document order (the n-th one, from 0).
std::vector<std::vector<std::string>> table(const HtmlProbe& doc, const std::string& first, std::size_t n = 0) {
    // The test of n comes last, so short-circuiting lets n count down only on tables whose first
    // header cell matches. With n = 1 the first match compares 1 with 0 and leaves n at 0, and the
    // second match is returned. The emptiness checks must come before t[0][0] is read.
    for (const auto& t : doc.tables)
        if (!t.empty() && !t[0].empty() && t[0][0] == first && n-- == 0) return t;
    // No match gives a table of size 0, which a size assertion in the test then reports.
    return {};
}

// Uses the same header test as table(), so a count of 3 means that n = 0, 1 and 2 all find a table
// there.
std::size_t count_tables(const HtmlProbe& doc, const std::string& first) {
    return std::size_t(std::ranges::count_if(
        doc.tables, [&](const auto& t) { return !t.empty() && !t[0].empty() && t[0][0] == first; }));
}

// ---------------------------------------------------------------- rows

TEST(ReportRows, ForceFormAndDisplacements) {
    // The number of decimals follows the unrounded magnitude: two below 100, one from 100 up. So
    // 99.996 rounds to 100.00 and keeps two, while 100.04 gives 100.0. The sign survives rounding
    // to zero, as -0.004 shows.
    struct Case {
        double x;
        const char* text;
    } cases[] = {{99.996, "100.00"}, {100.04, "100.0"}, {-0.004, "-0.00"}, {-1234.567, "-1234.6"}, {-12.345, "-12.35"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(force_text(c.x), c.text);
    }
    // An envelope row takes the larger magnitude of the two extremes, component by component, and
    // turns metres into millimetres: uz has -0.0123456 and 0.003, giving 12.346, and ux has 0 and
    // 0.001, giving 1.000.
    fea::ResultSet env{"ENV", {}, {}, fea::ResultKind::MaxMin};
    env.min.displacements = {{0, 0, -0.0123456, 0, 0, 0}};
    env.max.displacements = {{0.001, 0, 0.003, 0, 0, 0}};
    fea::ResultSet live{"LIVE", {}, {}, fea::ResultKind::Signed};
    // A signed set carries its values in min alone; the -0.002 m comes out as 2.000, since the
    // table shows magnitudes.
    live.min.displacements = {{0, -0.002, 0, 0, 0, 0}};
    const std::vector<fea::ResultSet> sets = {
        live, {"LIVE [pola 1]", {}, {}, {}}, {"1.2D+1.6L [pola 2]", {}, {}, {}}, env};
    // Origins are matched to the sets by index, so both lists need the same length and order. The
    // two pattern entries are what keeps their sets out of the rows, leaving LIVE and ENV in their
    // original order.
    const std::vector<SetOrigin> origins = {
        {}, {CaseOrigin::Pattern1, "LIVE"}, {CaseOrigin::Pattern2, "1.2D+1.6L"}, {}};
    const TableRows rows = displacement_rows(sets, origins, 1);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (TableRow{"LIVE", "0.000", "2.000", "0.000"}));
    EXPECT_EQ(rows[1], (TableRow{"ENV", "1.000", "0.000", "12.346"}));
}

TEST(ReportRows, SupportsAreRestrainedOrSprungJoints) {
    Project p;
    fixture::joint(p, 0, 0, 0, true);
    fixture::joint(p, 1, 0, 0);
    fixture::joint(p, 2, 0, 0);
    // Joint 2 has no restraint, only a vertical spring, and that is enough to make it a support.
    // Joint 1 has neither and must not appear.
    p.joints[2].spring[2] = 5000.0;
    fea::ResultSet s{"DEAD", {}, {}, fea::ResultKind::Signed};
    // One entry per joint, by joint index; the empty one belongs to the free joint.
    s.min.reactions = {{1, 2, 150.25, 0, 0, 0}, {}, {0, 0, 12.345, 0, 0, 0}};
    const TableRows rows = support_reaction_rows(p, s);
    ASSERT_EQ(rows.size(), 2u);
    // Joints are labelled from 1, so index 0 prints as 1 and index 2 as 3. 150.25 is at least 100
    // and gets one decimal; it is exact in binary, so the tie goes to the even digit and prints
    // 150.2.
    EXPECT_EQ(rows[0], (TableRow{"1", "1.00", "2.00", "150.2", "0.00", "0.00", "0.00"}));
    EXPECT_EQ(rows[1][0], "3");
}

TEST(ReportRows, ChecklistSelectionVerdictsAndGroups) {
    const auto item = [](std::string clause, std::string_view group, ComplianceVerdict v) {
        return ComplianceItem{std::move(clause), "judul", "nilai", "batas", "catatan", group, v};
    };
    const std::vector<ComplianceItem> items = {
        item("Tabel 13 no. 1a", k_group_model, ComplianceVerdict::Pass),
        item("§7.3.4.2", k_group_model, ComplianceVerdict::Fail),
        item("§7.8.6", k_group_model, ComplianceVerdict::ActionNeeded),
        item("§7.5.3", k_group_loads, ComplianceVerdict::ManualCheck),
        item("SNI 1726 §7.5", k_group_loads, ComplianceVerdict::Info),
        item("§7.8.4.3", k_group_loads, ComplianceVerdict::NotApplicable),
    };
    // The selection draws on both groups and keeps the order of the items. A failed check stays in
    // beside the passed one, while §7.8.6 and SNI 1726 §7.5 are left out.
    const TableRows rows = seismic_check_rows(items);
    std::vector<std::string> clauses, words;
    for (const TableRow& r : rows) clauses.push_back(r[0]);
    EXPECT_EQ(clauses, (std::vector<std::string>{"Tabel 13 no. 1a", "§7.3.4.2", "§7.5.3", "§7.8.4.3"}));
    // A span of one item, filtered by that item's own group, yields exactly one row, so [0] is
    // there to read. Column 4 holds the verdict word.
    for (const ComplianceItem& it : items) words.push_back(checklist_group_rows(std::span(&it, 1), it.group)[0][4]);
    EXPECT_EQ(words, (std::vector<std::string>{"LULUS", "TIDAK LULUS", "PERLU TINDAKAN", "VERIFIKASI MANUAL", "INFO",
                                               "TIDAK BERLAKU"}));
    // The group filter alone decides here: the Info item that the seismic selection drops is among
    // the three rows.
    const TableRows loads = checklist_group_rows(items, k_group_loads);
    ASSERT_EQ(loads.size(), 3u);
    EXPECT_EQ(loads[0], (TableRow{"§7.5.3", "judul", "nilai", "batas", "VERIFIKASI MANUAL", "catatan"}));
}

// ---------------------------------------------------------------- chapter 4

// One 6 × 4 m bay on two storeys (z 0, 3.5, 7), a slab on each floor.
Project slab_frame() {
    // Joints are numbered four to a level, going round the plan, so level s owns 4s to 4s + 3. The
    // tests rely on this: joints 0 to 3 are the supports, area 0 is the floor at 3.5 m and area 1
    // the one at 7 m.
    Project p;
    p.sections.push_back(fixture::rect_section("K40", 400, 400));
    for (const double z : {0.0, 3.5, 7.0}) {
        fixture::joint(p, 0, 0, z, z == 0.0);
        fixture::joint(p, 6, 0, z, z == 0.0);
        fixture::joint(p, 6, 4, z, z == 0.0);
        fixture::joint(p, 0, 4, z, z == 0.0);
    }
    for (std::size_t k = 0; k < 8; ++k) fixture::frame(p, k, k + 4);
    for (std::size_t s = 1; s <= 2; ++s) {
        // The remainder closes the ring: on level 1 the beams run 4-5, 5-6, 6-7 and 7-4.
        for (std::size_t k = 0; k < 4; ++k) fixture::frame(p, 4 * s + k, 4 * s + (k + 1) % 4);
        fixture::area(p, {4 * s, 4 * s + 1, 4 * s + 2, 4 * s + 3});
    }
    return p;
}

TEST(ReportLoads, CaseTableAndPlans) {
    REQUIRE_READERS();
    Project p = slab_frame();
    fixture::add_case(p, "DEAD", CaseKind::Dead, 1.0);
    fixture::add_case(p, "SDL", CaseKind::SuperDead, 0.0);
    p.cases[1].area_loads = {{0, 2.5}, {1, 4.0}, {7, 3.0}};  // area 7 does not exist: in the range, not the total
    fixture::add_case(p, "LIVE", CaseKind::Live);
    p.cases[2].area_loads = {{0, 0.0}, {1, 2.0}};  // nothing on the first floor
    fixture::add_case(p, "LIVE [pola 1]", CaseKind::Live);
    p.cases[3].area_loads = {{0, 3.0}};
    // Marked as a generated copy of a live case by both the flag and the origin. It still gets its
    // row in the case table but no plan.
    p.cases[3].auto_ = true;
    p.cases[3].origin = CaseOrigin::Pattern1;
    const Chapter c = chapter(write_loads, p, AnalysisOutput{});
    const auto t = table(c.doc, "Kasus");
    // The header and four cases, the pattern copy included.
    ASSERT_EQ(t.size(), 5u);
    // With no area loads the range is a dash and the total 0.0; the self-weight factor appears as
    // × 1 and is a dash when it is zero, as in the SDL row.
    EXPECT_EQ(t[1], (std::vector<std::string>{"DEAD", "DEAD", "× 1", "-", "0.0", "0", "0"}));
    // 6 × 4 = 24 m² per slab: 24·2.5 + 24·4 = 156.0.
    EXPECT_EQ(t[2], (std::vector<std::string>{"SDL", "SDL", "-", "2.50 – 4.00", "156.0", "0", "0"}));
    // SDL on both floors; LIVE only on the second (its first-floor load is 0); no pattern copy, no base.
    ASSERT_EQ(c.svgs.size(), 3u);
    const char* titles[] = {"Beban pelat kasus SDL — ", "Beban pelat kasus SDL — ", "Beban pelat kasus LIVE — "};
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        // local-name() finds the elements whatever namespace the svg declares. The first text is
        // the title, which is why the load label is text number 2 further down.
        EXPECT_TRUE(xmllint_xpath(c.svgs[k], "string(//*[local-name()='text'][1])").starts_with(titles[k]));
    }
    // s = min(620/6, 320/4) = 80; (0, 0) at (40, 60 + 4·80 = 380); label at the centre (280, 220 + 4).
    EXPECT_EQ(xmllint_xpath(c.svgs[0], "string(//*[local-name()='polygon']/@points)"),
              "40.0,380.0 520.0,380.0 520.0,60.0 40.0,60.0");
    EXPECT_EQ(xmllint_xpath(c.svgs[1], "string(//*[local-name()='text'][2])"), "4.00 kN/m²");
    EXPECT_EQ(xmllint_xpath(c.svgs[1], "string(//*[local-name()='text'][2]/@y)"), "224.0");
    // The four beams of the ring at that level; the columns add no lines to the plan.
    EXPECT_EQ(xmllint_xpath(c.svgs[1], "count(//*[local-name()='line'])"), "4");

    ReportOptions off;
    off.figures = false;
    EXPECT_TRUE(chapter(write_loads, p, AnalysisOutput{}, off).svgs.empty());
}

TEST(ReportLoads, EmptyProjectPatternWindAndSeismicCombinations) {
    REQUIRE_READERS();
    Project p;
    AnalysisOutput o;
    // Wind levels alone bring in the wind section, even though the project has no joints or cases.
    // The direction X is printed as WX.
    o.wind_levels = {{3.5, 0.85, 0.6, 12.345, 'X'}};
    Chapter c = chapter(write_loads, p, o);
    EXPECT_EQ(table(c.doc, "Kasus").size(), 1u);  // the header only
    EXPECT_TRUE(has(c.doc.p, "Tabel 4.3-1"));
    // Section numbers in this chapter are fixed: with pattern loading off, 4.2 is missing and wind
    // is still 4.3.
    EXPECT_EQ(c.doc.h3, (std::vector<std::string>{
                            "4.1 Kasus beban", "4.3 Beban angin (SNI 1727:2020)",
                            "4.4 Kombinasi pembebanan (SNI 1727:2020 §2.3, §2.4; SNI 1726:2019 §4.2.2, §7.4)"}));
    EXPECT_EQ(table(c.doc, "Arah")[1], (std::vector<std::string>{"WX", "3.50", "0.850", "0.600", "12.35"}));

    p.design.pattern_live = true;
    PCombo ex{"E_X", ComboType::Envelope, {{combo_term::Case{"EX"}, 1.0}}, false, ComboPurpose::Strength};
    // The origin puts the envelope in the seismic basis table. As it is the only combination, no
    // group heading and no closing sentence on envelopes may be written.
    ex.origin = CaseOrigin::SeismicPart;
    p.combos.push_back(ex);
    c = chapter(write_loads, p, AnalysisOutput{});
    EXPECT_TRUE(has(c.doc.h3, "4.2 Beban hidup berpola"));
    EXPECT_TRUE(has(c.doc.p, "Pengaruh gempa horizontal dinyatakan sebagai selubung per arah."));
    EXPECT_EQ(table(c.doc, "Dasar gempa")[1], (std::vector<std::string>{"E_X", "selubung +1.000·EX"}));
    EXPECT_FALSE(has(c.doc.p, "kombinasi)"));  // no group heading
    EXPECT_FALSE(has(c.doc.p, "ENVELOPE, ENVELOPE LAYAN"));
}

// Four columns and a ring of beams at 3.5 m around a 12 × 8 m plan, with a light roof on it.
Project roofed(std::size_t form, double wind_speed) {
    Project p;
    p.materials.push_back({"K25", MaterialKind::Concrete, 0, 0, 0, 25000, 0, false});
    p.sections.push_back(fixture::rect_section("B", 300, 500));
    const double xs[] = {0, 12, 12, 0}, ys[] = {0, 0, 8, 8};
    std::size_t top[4];
    for (int k = 0; k < 4; ++k) {
        // The two joint calls are arguments of one call, and C++ leaves their order open, so the
        // joint numbers are not fixed. top[k] stores the index actually returned, and the ring is
        // built from that. It needs its own loop, since the last beam joins top[3] to top[0].
        fixture::frame(p, fixture::joint(p, xs[k], ys[k], 0, true), top[k] = fixture::joint(p, xs[k], ys[k], 3.5));
    }
    for (int k = 0; k < 4; ++k) fixture::frame(p, top[k], top[(k + 1) % 4]);
    RoofDef d;
    d.enabled = true;
    d.form = form;
    d.slope_deg = 30;
    d.spacing = 1.2;
    d.cover_q = 0.05;
    // A speed of 0 turns roof wind off altogether, which gives the dead-load-only cases.
    d.wind = wind_speed > 0;
    p.wind.v = wind_speed;
    p.roof = d;
    return p;
}

TEST(ReportLoads, RoofReactionsUnitsAndUplift) {
    REQUIRE_READERS();
    struct Case {
        std::size_t form;
        double wind;
        const char* title;
    } cases[] = {{0, 0.0, "Reaksi tumpuan kuda-kuda dan gaya angkat angkur (kN; + ke bawah)"},
                 {1, 0.0, "Reaksi tumpuan kuda-kuda dan gaya angkat angkur (kN/m; + ke bawah)"},
                 {0, 60.0, "Reaksi tumpuan kuda-kuda dan gaya angkat angkur (kN; + ke bawah)"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.title + std::to_string(k.wind));
        const Project p = roofed(k.form, k.wind);
        // The expected rows come from running the generator on the same project, so this test
        // checks how the chapter presents the roof, not the roof numbers themselves.
        const RoofResult roof = generate_roof(p, *p.roof);
        ASSERT_FALSE(roof.supports.empty());
        const Chapter c = chapter(write_loads, p, AnalysisOutput{});
        EXPECT_TRUE(has(c.doc.h3, "4.1a Rangka atap dan penutup (berbasis data)"));
        EXPECT_TRUE(has(c.doc.p, k.title));
        // Negative uplift means a net upward pull. Starting from 0, least stays exactly 0 unless
        // some support lifts, which is what the windless cases compare against.
        double least = 0.0;
        for (const RoofSupportRow& s : roof.supports) least = std::min(least, s.uplift);
        const auto t = table(c.doc, "x (m)");
        ASSERT_EQ(t.size(), roof.supports.size() + 1);
        if (k.wind == 0.0) {
            EXPECT_EQ(least, 0.0);  // 0.9D alone never lifts
            EXPECT_TRUE(has(c.doc.p, "Tidak ada gaya angkat neto pada tumpuan kuda-kuda"));
            continue;
        }
        // Must hold before the sentence is checked, because the text prints the pull as a positive
        // number, -least.
        ASSERT_LT(least, 0.0);  // 60 m/s lifts a 0.05 kN/m² cover
        EXPECT_TRUE(has(c.doc.p, "Gaya angkat neto terbesar " + fixed(-least, 2) + " kN: angkur"));
        // Row r + 1 skips the header, and the size assertion above keeps the index in range. The
        // anchor mark has to appear on the lifting supports and on no others.
        for (std::size_t r = 0; r < roof.supports.size(); ++r)
            EXPECT_EQ(t[r + 1][7].ends_with(" (angkur)"), roof.supports[r].uplift < 0.0);
    }
}

TEST(ReportLoads, NoteNamesAppendixBWhileItIsKept) {
    REQUIRE_READERS();
    const AnalysisOutput o;
    const Project p;
    for (const bool kept : {true, false}) {
        SCOPED_TRACE(kept);
        ReportOptions options;
        options.appendix_loads = kept;
        // The full report is already a complete document, so it goes to the parser without the
        // wrapper that chapter() adds.
        const HtmlProbe doc = fixture::probe_html(write_report_html({p, &o, nullptr, options, DisplayUnits::SI}));
        EXPECT_EQ(has(doc.p, "Rincian beban per elemen tercantum pada Lampiran B."), kept);
    }
}

// ---------------------------------------------------------------- chapter 5

TEST(ReportSeismic, OffGivesTheParagraphOnly) {
    REQUIRE_READERS();
    const Chapter c = chapter(write_seismic_analysis, Project{}, AnalysisOutput{});
    EXPECT_TRUE(c.doc.h3.empty());
    EXPECT_TRUE(c.doc.tables.empty());
    // Exactly one paragraph: a default project leaves seismic off, and no stray note may follow
    // it.
    ASSERT_EQ(c.doc.p.size(), 1u);
    EXPECT_TRUE(c.doc.p[0].starts_with("Analisis gempa tidak diaktifkan"));
}

TEST(ReportSeismic, SpectrumMarkersAndScale) {
    REQUIRE_READERS();
    const std::vector<fea::SpectrumPoint> low = {{0.0, 0.02}, {1.0, 0.05}, {4.0, 0.01}};
    // A marker is drawn only for a period strictly inside the plotted range. 0.0 and 4.0 lie on
    // its ends and give none; 3.999 is just inside, so one dashed line remains.
    const std::pair<char, double> periods[] = {{'X', 4.0}, {'Y', 0.0}, {'Y', 3.999}};
    const std::string svg = svg_spectrum_chart(low, periods);
    ASSERT_EQ(xmllint_errors(svg), "");
    EXPECT_EQ(xmllint_xpath(svg, "count(//*[@stroke-dasharray])"), "1");
    EXPECT_EQ(xmllint_xpath(svg, "string(//*[@fill='#b3261e'])"), "TY = 3.999 s");
    // Samax = 1.1 × max(0.1, 0.05) = 0.11: the top grid label; Sa 0.05 at y = 16 + 244·(1 − 0.05/0.11) = 149.1.
    EXPECT_EQ(xmllint_xpath(svg, "string(//*[local-name()='text'][@text-anchor='end'][6])"), "0.11");
    // The period axis runs x = 56 + 172·T, so 1 s is at 228 and 4 s at 744. Sa 0.02 lies at 260 -
    // 244·0.02/0.11 = 215.6.
    EXPECT_EQ(xmllint_xpath(svg, "string(//*[local-name()='polyline']/@points)"), "56.0,215.6 228.0,149.1 744.0,237.8");
    // equal and close periods: each label one line (14 px) under the one it would print over;
    // one 1 s away (172 px) on the first line again
    const std::pair<char, double> close[] = {{'X', 0.737}, {'Y', 0.737}, {'Z', 0.8}, {'W', 1.8}};
    // Z is only (0.8 - 0.737)·172 = 10.8 px right of the first two, so its label would still
    // overlap them and drops to a third line.
    const std::string stacked = svg_spectrum_chart(low, close);
    for (const auto& [n, y] : {std::pair{1, "28.0"}, {2, "42.0"}, {3, "56.0"}, {4, "28.0"}}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(
            xmllint_xpath(stacked, "string(//*[local-name()='text'][@fill='#b3261e'][" + std::to_string(n) + "]/@y)"),
            y);
    }
}

// A seismic project of `slab_frame` with an ELF result per direction, seven modes and drift rows.
struct SeismicCase {
    // Declared first and therefore built first: the constructor sizes the mode shapes by the
    // number of joints in p.
    Project p = slab_frame();
    AnalysisOutput o;
    DesignResults d;
    SeismicCase() {
        p.seismic.enabled = true;
        p.seismic.input.ss = 0.6;
        p.seismic.input.s1 = 0.25;
        p.seismic.input.cd = 5.5;
        fea::ElfResult x;
        // Storeys run from the bottom up, while shear accumulates from the top down. The shares
        // 0.4 and 0.6 match forces of 40 and 60 in a total of 100.
        x.stories = {{3.5, 1000.0, 0.4, 40.0}, {7.0, 800.0, 0.6, 60.0}};
        x.k = 1.0;
        o.elf.emplace_back('X', x);
        fea::ModalResult m;
        for (int k = 0; k < 7; ++k) {
            m.periods.push_back(1.0 / (k + 1));
            // The third ratio is not printed: the table goes from 0.05 straight to 0.02. Seven
            // equal modes make the running sums easy to check, 7·10 = 70, 7·5 = 35 and 7·2 = 14 %.
            m.mass_ratios.push_back({0.1, 0.05, 0.0, 0.02});
            m.mode_shapes.push_back(std::vector<std::array<double, 6>>(p.joints.size(), {0.01, 0, 0, 0, 0, 0}));
        }
        o.analysis_results.modal = m;
        // The last two values are the drift and its limit. 20 against 20 is the boundary and
        // passes; 30 against 25 fails.
        d.drift = {{"EX", 7.0, 3.5, 10.0, 20.0, 20.0}, {"RSY", 7.0, 3.5, 10.0, 30.0, 25.0}};
    }
};

TEST(ReportSeismic, TablesAndCharts) {
    REQUIRE_READERS();
    const SeismicCase s;
    const Chapter c = chapter(write_seismic_analysis, s.p, s.o, {}, &s.d);
    EXPECT_EQ(table(c.doc, "Parameter")[1][1], "0.600 / 0.250 g");
    // Vx from the top: 60, then 60 + 40 = 100 = ΣFx; Wx·hx^k = 1000·3.5 = 3500.0.
    const auto storeys = table(c.doc, "z (m)");
    ASSERT_EQ(storeys.size(), 3u);
    EXPECT_EQ(storeys[1], (std::vector<std::string>{"3.50", "1000.0", "3500.0", "0.4000", "40.00", "100.00"}));
    EXPECT_EQ(storeys[2].back(), "60.00");
    const auto modes = table(c.doc, "Ragam");
    ASSERT_EQ(modes.size(), 8u);
    EXPECT_EQ(modes[7], (std::vector<std::string>{"7", "0.1429", "10.00", "5.00", "2.00", "70.00", "35.00", "14.00"}));
    // EX: V at 7.0 = 60, P = 800, Ie 1: θ = 800·0.020·1 / (60·3.5·5.5) = 0.0139; RSY has no Y result.
    const auto drift = table(c.doc, "Kasus");  // no 5.5 table before it
    ASSERT_EQ(drift.size(), 3u);
    EXPECT_EQ(drift[1], (std::vector<std::string>{"EX", "7.00", "3.50", "10.00", "20.00", "20.00", "0.0139", "OK"}));
    EXPECT_EQ(drift[2].back(), "TIDAK OK");
    EXPECT_EQ(drift[2][6], "-");
    // The design spectrum, three modes, the drift chart and the shear chart.
    ASSERT_EQ(c.svgs.size(), 6u);
    EXPECT_EQ(xmllint_xpath(c.svgs[1], "string(//*[local-name()='text'][1])"),
              "Ragam 1 — T = 1.0000 s (Ux 10.0%, Uy 5.0%, Rz 2.0%)");
    // The shear steps from the top: (0, 7), (60, 7), (60, 3.5), (100, 3.5), then (100, base 0).
    const std::string shear = c.svgs[5];
    EXPECT_EQ(xmllint_xpath(shear, "string(//*[local-name()='text'][1])"),
              "Geser tingkat statik ekivalen (kN) terhadap elevasi");
    EXPECT_EQ(xmllint_xpath(shear, "count(//*[local-name()='circle'])"), "5");

    ReportOptions off;
    off.figures = false;
    // Turning figures off removes five of the six pictures; one remains, unlike in the loads
    // chapter, where none is left.
    EXPECT_EQ(chapter(write_seismic_analysis, s.p, s.o, off, &s.d).svgs.size(), 1u);
}

TEST(ReportSeismic, StabilityByDirection) {
    fea::ElfResult y;
    y.stories = {{3.5, 1000.0, 0.5, 50.0}, {7.0, 500.0, 0.5, 50.0}};
    // The last three values are in millimetres, so the drift of 10 enters the formula as 0.010 m.
    const DriftRow rsy{"RSY", 3.5, 3.5, 5.0, 10.0, 10.0};
    // Storeys at or above 3.5: V = 100, P = 1500; θ = 1500·0.010·1.5 / (100·3.5·4) = 0.01607.
    EXPECT_NEAR(*stability_coefficient(rsy, &y, 4.0, 1.5), 1500 * 0.010 * 1.5 / (100 * 3.5 * 4), 1e-12);
    // The coefficient is optional: without a static result for the direction there is no storey
    // shear to divide by, and a storey height of 0 would put a zero in the denominator. Both give
    // no value.
    EXPECT_FALSE(stability_coefficient(rsy, nullptr, 4.0, 1.5));
    EXPECT_FALSE(stability_coefficient({"EY", 3.5, 0.0, 5.0, 10.0, 10.0}, &y, 4.0, 1.5));
}

// ---------------------------------------------------------------- chapter 6

TEST(ReportResults, TablesAndNumbering) {
    REQUIRE_READERS();
    Project p = slab_frame();
    p.joints[5].restraint = {};
    p.joints[1].restraint = {};
    // Joint 1 loses its restraint and must still be listed, as number 2, between the fixed joints
    // 1, 3 and 4.
    p.joints[1].spring[2] = 1e4;  // a spring only: still a support
    AnalysisOutput o;
    for (int k = 0; k < 5; ++k) o.model.cases.emplace_back();
    for (const char* name : {"DEAD", "LIVE", "SDL", "WX", "WY"}) o.analysis_results.sets.push_back({name, {}, {}, {}});
    o.analysis_results.equilibrium.resize(5);
    // Index 2 is the vertical component. The two totals are far from balancing, yet the error
    // column stays 0.0e0: it is not recomputed from the printed totals.
    o.analysis_results.equilibrium[0].applied[2] = -1234.567;
    o.analysis_results.equilibrium[0].reaction_totals[2] = 12.345;
    const Chapter c = chapter(write_analysis_results, p, o);
    const auto eq = table(c.doc, "Kasus");
    ASSERT_EQ(eq.size(), 6u);
    EXPECT_EQ(eq[1], (std::vector<std::string>{"DEAD", "-1234.6", "12.35", "0.0e0"}));
    // Five cases but three support tables: the chapter stops at three. With the model cut to two
    // cases below, there are two.
    EXPECT_EQ(count_tables(c.doc, "Tumpuan"), 3u);
    const auto supports = table(c.doc, "Tumpuan");
    std::vector<std::string> joints;
    for (std::size_t r = 1; r < supports.size(); ++r) joints.push_back(supports[r][0]);
    EXPECT_EQ(joints, (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_TRUE(has(c.doc.h3, "6.5 Gaya dalam maksimum per penampang (kombinasi desain)"));

    o.model.cases.resize(2);
    ReportOptions off;
    off.figures = false;
    const Chapter two = chapter(write_analysis_results, p, o, off);
    EXPECT_EQ(count_tables(two.doc, "Tumpuan"), 2u);
    // Unlike chapter 4, this chapter renumbers: without figures a section drops out and the member
    // forces move from 6.5 to 6.4.
    EXPECT_EQ(two.doc.h3.back(), "6.4 Gaya dalam maksimum per penampang (kombinasi desain)");
}

// A beam on the line y = 0 from h = 0 to 10 at z = 3 (entered from either end) and a column.
TEST(ReportResults, MomentDiagramSideAndZeroMoments) {
    REQUIRE_READERS();
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        Project p;
        fixture::joint(p, 0, 0, 0, true);
        fixture::joint(p, 0, 0, 3);
        fixture::joint(p, 10, 0, 3);
        fixture::frame(p, 0, 1);
        // The same beam with its ends swapped. Its stations then run from the right, and the same
        // positive moment is drawn on the other side of the axis.
        reversed ? fixture::frame(p, 2, 1) : fixture::frame(p, 1, 2);
        fea::AnalysisResults r;
        r.stations = {{0, 3}, {0, 5, 10}};
        fea::ResultSet env{"ENVELOPE", {}, {}, fea::ResultKind::MaxMin};
        // Indexed by frame, station and component; 5 is the bending moment plotted here. The lists
        // must match the stations above, two for the column and three for the beam.
        env.max.member_forces = {{{}, {}}, {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 50}, {0, 0, 0, 0, 0, 0}}};
        env.min.member_forces = env.max.member_forces;
        // Extent h 0..10, z 0..3: s = min(660/10, 260/3) = 66; k = 0.12·10/50 = 0.024 m/kNm.
        // Mid-span, M 50: offset M·k = 1.2 m, Δh = ±10, Δz = 0, L = 10: z' = 3 − 50·0.024·(±1) = 1.8 or 4.2;
        // Y = 70 + (3 − z')·66 = 149.2 (below the axis at 70) or −9.2 (above).
        const std::string svg = svg_grid_moments(p, r, env, 0, 0.0, "Grid A (Y = 0.00 m)");
        ASSERT_EQ(xmllint_errors(svg), "");
        // The outline begins and ends on the beam axis, so each end point appears twice around the
        // three stations, with x = 50 + 66·h.
        const std::string points = xmllint_xpath(svg, "string((//*[local-name()='polyline'])[3]/@points)");
        EXPECT_EQ(points, reversed ? "710.0,70.0 710.0,70.0 380.0,-9.2 50.0,70.0 50.0,70.0"
                                   : "50.0,70.0 50.0,70.0 380.0,149.2 710.0,70.0 710.0,70.0");
        EXPECT_EQ(xmllint_xpath(svg, "string(//*[@font-size='9'])"), "50.0");
        // The label sits 2 units above its point: 149.2 - 2 = 147.2 and -9.2 - 2 = -11.2.
        EXPECT_EQ(xmllint_xpath(svg, "string(//*[@font-size='9']/@y)"), reversed ? "-11.2" : "147.2");

        // With a peak of 0 the scale 0.12·10/peak has no value. The diagram must then lie flat on
        // the axis, with finite coordinates and no label.
        env.max.member_forces[1][1][5] = 0.0;
        env.min.member_forces = env.max.member_forces;
        const std::string flat = svg_grid_moments(p, r, env, 0, 0.0, "Grid A");
        EXPECT_EQ(xmllint_xpath(flat, "count(//*[@font-size='9'])"), "0");
        EXPECT_EQ(xmllint_xpath(flat, "string((//*[local-name()='polyline'])[3]/@points)"),
                  reversed ? "710.0,70.0 710.0,70.0 380.0,70.0 50.0,70.0 50.0,70.0"
                           : "50.0,70.0 50.0,70.0 380.0,70.0 710.0,70.0 710.0,70.0");
    }
}

// Forty beams of 0.25 m in a row, each with its extreme of −1234.5 kNm at mid-span: at 16.5
// units apart, labels 7 characters wide (about 40 units) would overprint one another. Every
// label drawn is measured with the font's own advances and touches no other text.
TEST(ReportResults, MomentLabelsNeverOverprint) {
    Project p;
    fea::AnalysisResults r;
    fea::ResultSet env{"ENVELOPE", {}, {}, fea::ResultKind::MaxMin};
    constexpr int n = 40;
    for (int k = 0; k <= n; ++k) fixture::joint(p, 0.25 * k, 0, 3);
    for (int k = 0; k < n; ++k) {
        fixture::frame(p, std::size_t(k), std::size_t(k + 1));
        r.stations.push_back({0, 0.125, 0.25});
        env.max.member_forces.push_back({{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, -1234.5}, {0, 0, 0, 0, 0, 0}});
    }
    env.min.member_forces = env.max.member_forces;
    const std::string svg = svg_grid_moments(p, r, env, 0, 0.0, "Grid A");
    struct Box {
        double x0, y0, x1, y1;
    };
    const PdfFonts fonts = load_pdf_fonts();
    std::vector<Box> boxes;
    // Reads the title and other texts too, not only the moment labels, so a label may not cover
    // those either. A text without its own font size is measured at 10.
    const std::regex text_re(R"(<text x='([-\d.]+)' y='([-\d.]+)'( font-size='(\d+)')?[^>]*>([^<]*)</text>)");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text_re); it != std::sregex_iterator(); ++it) {
        const double x = std::stod(it->str(1)), y = std::stod(it->str(2));
        const double size = (*it)[4].matched ? std::stod(it->str(4)) : 10.0;
        // DejaVu Sans: ascent 0.76 em, descent 0.24 em
        boxes.push_back({x, y - 0.76 * size, x + text_width(fonts, it->str(5), size), y + 0.24 * size});
    }
    std::size_t n_labels = 0;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text_re); it != std::sregex_iterator(); ++it)
        n_labels += it->str(5) == "-1234.5";
    EXPECT_GE(n_labels, 10u);  // offset or thinned, not all dropped
    for (std::size_t a = 0; a < boxes.size(); ++a)
        for (std::size_t b = a + 1; b < boxes.size(); ++b) {
            const Box &u = boxes[a], &v = boxes[b];
            // The comparisons are strict, so boxes that merely share an edge pass.
            EXPECT_FALSE(u.x0 < v.x1 && v.x0 < u.x1 && u.y0 < v.y1 && v.y0 < u.y1) << a << " over " << b;
        }
}

// Two storeys, two cases (self weight and a live joint load): the reactions of 6.3 balance the
// loads of 6.1 in each case.
TEST(ReportResults, ReactionsBalanceTheAppliedLoads) {
    REQUIRE_READERS();
    // Clears the model and its loads but keeps whatever else new_project sets up. Unlike the tests
    // above, this one runs the real analysis and fills in no results by hand.
    Project p = new_project();
    p.joints.clear();
    p.frames.clear();
    p.areas.clear();
    p.cases.clear();
    p.combos.clear();
    for (const double z : {0.0, 4.0, 8.0}) {
        fixture::joint(p, 0, 0, z, z == 0.0);
        fixture::joint(p, 6, 0, z, z == 0.0);
    }
    for (const auto& [i, j] : {std::pair{0, 2}, {1, 3}, {2, 4}, {3, 5}, {2, 3}, {4, 5}}) fixture::frame(p, i, j);
    fixture::add_case(p, "DEAD", CaseKind::Dead, 1.0);
    fixture::add_case(p, "LIVE", CaseKind::Live);
    // Joints are numbered two to a level, so 4 and 5 are the top pair.
    p.cases[1].joint_loads = {{4, {0, 0, -30, 0, 0, 0}}, {5, {0, 0, -20, 0, 0, 0}}};
    const auto run = run_analysis(p);
    // Has to stop the test on failure, since the result is dereferenced next.
    ASSERT_TRUE(run.ok()) << run.error();
    const Chapter c = chapter(write_analysis_results, p, *run);
    const auto eq = table(c.doc, "Kasus");
    ASSERT_GE(eq.size(), 3u);
    EXPECT_EQ(eq[2][1], "-50.00");  // −30 − 20
    for (std::size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        // The k-th support table belongs to the k-th case, whose equilibrium row is k + 1 because
        // of the header.
        const auto t = table(c.doc, "Tumpuan", k);
        ASSERT_EQ(t.size(), 3u);
        const double fz = std::stod(t[1][3]) + std::stod(t[2][3]);
        // Reactions oppose the loads, hence the minus sign. For values below 100, three numbers
        // rounded to two decimals can be off by 3·0.005 = 0.015 together, which 0.02 covers.
        EXPECT_NEAR(fz, -std::stod(eq[k + 1][1]), 0.02);
    }
}

}  // namespace
}  // namespace tavik
