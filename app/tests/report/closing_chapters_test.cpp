// Chapters 9 to 11 of the report from a hand-made checklist, equilibrium and design records, read
// back by html5lib: the summary counts (verdicts 4 and 5 counted nowhere), one heading and table
// per group, the conclusions at the strict limits (ratio 1.0, ΣMnc/ΣMnb 1.2, NaN), the equilibrium
// error's exponent form, and the checklist chapter named by its number after renumbering.
#include "report/closing_chapters.hpp"

#include "fixtures/html_probe.hpp"
#include "fixtures/project_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace tavik {
namespace {

using fixture::HtmlProbe;

// A NaN ratio or error stands for a value that could not be computed. Each comparison with it is
// false, so it reaches neither a maximum nor a strict limit test.
constexpr double k_nan = std::numeric_limits<double>::quiet_NaN();

// The title is built from the clause, so a row read back from the report can be traced to its
// item: clause "§3" gives "judul §3". Value, limit and note are the same for each item, which
// leaves group, verdict and clause as the only inputs that vary.
ComplianceItem item(std::string_view group, ComplianceVerdict verdict, const std::string& clause) {
    ComplianceItem c;
    c.clause = clause;
    c.title = "judul " + clause;
    c.value = "nilai";
    c.requirement = "batas";
    c.note = "catatan";
    c.group = group;
    c.verdict = verdict;
    return c;
}

// Both forms are kept because the parser resolves entities and takes comments out of the text.
// Escaping and reference markers can therefore be checked only in `html`, while cell and list
// texts are easier to compare in `doc`.
struct Written {
    std::string html;
    HtmlProbe doc;
};

using Writer = void (*)(std::string&, const ReportContext&);

// The chapter text of `write` for the project with the given checklist, as a document.
Written written(Writer write, const Project& p, std::vector<ComplianceItem> checklist, const DesignResults* d = nullptr,
                const AnalysisOutput& o = {}) {
    // Declared before the context, so that it outlives whatever reference the context may keep to
    // it.
    const AnalysisOutput empty;
    ReportContext cx = report_context({p, &o, d, {}, DisplayUnits::SI}, empty);
    // Replaces the checklist the context was built with, so the counts depend on the items passed
    // in and not on the project.
    cx.checklist = std::move(checklist);
    Written w;
    write(w.html, cx);
    // The writers produce a fragment. The doctype and the charset around it make it a document in
    // which signs such as Σ, ≤ and § are read as UTF-8.
    w.doc = fixture::probe_html("<!doctype html><html><head><meta charset='utf-8'><title>t</title></head><body>" +
                                w.html + "</body></html>");
    // EXPECT and not ASSERT, since a fatal assertion can't be used in a function that returns a
    // value. After a failed parse the caller still goes on with `doc`, hence the size assertions
    // before its tables are indexed.
    EXPECT_TRUE(w.doc.parsed) << w.doc.error;
    return w;
}

using V = ComplianceVerdict;

TEST(ClosingChapters, ChecklistCountsAndGroups) {
    TAVIK_REQUIRE_HTML_PARSER();
    const Project p;
    {
        // The whole output is compared: an empty checklist still gets its summary with four zeros,
        // but no heading and no table.
        const Written w = written(write_compliance_checklist, p, {});
        EXPECT_EQ(w.html,
                  "<p>Ringkasan: <b>0</b> lulus, <b>0</b> tidak lulus, <b>0</b> perlu tindakan, <b>0</b> "
                  "verifikasi manual.</p>");
        // With no equilibrium records the maximum stays 0 and prints as "0.0e0", the exponent
        // without plus sign or padding.
        const Written c = written(write_conclusions, p, {});
        EXPECT_EQ(c.doc.li, std::vector<std::string>{"Model stabil; galat keseimbangan global maksimum 0.0e0."});
    }
    // an item without a group before the first group starts nothing; verdicts 4 and 5 are not counted
    const std::vector<ComplianceItem> items = {item("", V::Pass, "§0"),
                                               item(k_group_model, V::Pass, "§1"),
                                               item(k_group_model, V::Fail, "§2"),
                                               item(k_group_model, V::Info, "§3"),
                                               item(k_group_seismic, V::ActionNeeded, "§4"),
                                               item(k_group_seismic, V::NotApplicable, "§5"),
                                               item(k_group_seismic, V::Fail, "§6"),
                                               item(k_group_seismic, V::ManualCheck, "§7"),
                                               item(k_group_seismic, V::Fail, "§8"),
                                               item(k_group_seismic, V::ActionNeeded, "§9")};
    // Passes are §0 and §1, failures §2, §6 and §8, actions §4 and §9, and the manual check is §7.
    // That is 8 of the 10 items; §3 (Info) and §5 (NotApplicable) are left out. §0 has no group,
    // yet it is counted here although it gets no row in a table.
    const Written w = written(write_compliance_checklist, p, items);
    EXPECT_EQ(w.doc.p,
              std::vector<std::string>{"Ringkasan: 2 lulus, 3 tidak lulus, 2 perlu tindakan, 1 verifikasi manual."});
    EXPECT_EQ(w.doc.h3, (std::vector<std::string>{"Model & umum", std::string(k_group_seismic)}));
    // The parsed heading above shows a plain "&", so only the raw text proves that the group name
    // was escaped.
    EXPECT_NE(w.html.find("<h3>Model &amp; umum</h3>"), std::string::npos);
    ASSERT_EQ(w.doc.tables.size(), 2u);
    EXPECT_EQ(w.doc.tables[0][0],
              (std::vector<std::string>{"Pasal", "Pemeriksaan", "Hasil", "Batas", "Status", "Catatan"}));
    // The header and §1 to §3. The second table has the header and §4 to §9, seven rows, so row 2
    // is §5 and row 4 is §7; column 4 is the status.
    EXPECT_EQ(w.doc.tables[0].size(), 4u);
    EXPECT_EQ(w.doc.tables[0][3], (std::vector<std::string>{"§3", "judul §3", "nilai", "batas", "INFO", "catatan"}));
    ASSERT_EQ(w.doc.tables[1].size(), 7u);
    EXPECT_EQ(w.doc.tables[1][2][4], "TIDAK BERLAKU");
    EXPECT_EQ(w.doc.tables[1][4][4], "VERIFIKASI MANUAL");

    // three failing and two action items give one line of 5; then the manual line
    const Written c = written(write_conclusions, p, items);
    ASSERT_EQ(c.doc.li.size(), 3u);
    EXPECT_EQ(c.doc.li[2], "1 butir memerlukan verifikasi manual oleh perencana.");
    // Searched in the raw text because the chapter reference is an HTML comment, which the parsed
    // list item doesn't show. apply_report_options later turns this marker into a chapter number
    // or drops it.
    EXPECT_NE(c.html.find("<li>5 butir daftar periksa tidak lulus / perlu tindakan <!--ref:9|(Bab {}) |-->dan harus "
                          "diselesaikan sebelum laporan diajukan.</li>"),
              std::string::npos);
    // A manual check alone is no failure: the line about failing items must be absent, not written
    // with a count of 0.
    const Written manual = written(write_conclusions, p, {item(k_group_model, V::ManualCheck, "§1")});
    EXPECT_EQ(manual.doc.li, (std::vector<std::string>{"Model stabil; galat keseimbangan global maksimum 0.0e0.",
                                                       "1 butir memerlukan verifikasi manual oleh perencana."}));
}

// The groups alternate in the list. Headings follow the first appearance of each group, and within
// a table the rows keep the order of the list.
TEST(ClosingChapters, AGroupThatReturnsIsWrittenOnceWithAllItsRows) {
    TAVIK_REQUIRE_HTML_PARSER();
    const Project p;
    const Written w = written(
        write_compliance_checklist, p,
        {item(k_group_model, V::Pass, "§1"), item(k_group_seismic, V::Pass, "§2"), item(k_group_model, V::Fail, "§3"),
         item(k_group_seismic, V::Pass, "§4"), item(k_group_model, V::Pass, "§5")});
    EXPECT_EQ(w.doc.h3, (std::vector<std::string>{"Model & umum", std::string(k_group_seismic)}));
    ASSERT_EQ(w.doc.tables.size(), 2u);
    const auto clauses = [](const auto& table) {
        std::vector<std::string> c;
        // Starts at row 1 to skip the header; column 0 holds the clause.
        for (std::size_t r = 1; r < table.size(); ++r) c.push_back(table[r][0]);
        return c;
    };
    EXPECT_EQ(clauses(w.doc.tables[0]), (std::vector<std::string>{"§1", "§3", "§5"}));
    EXPECT_EQ(clauses(w.doc.tables[1]), (std::vector<std::string>{"§2", "§4"}));
}

// Works on the raw text alone, so it needs no HTML parser.
TEST(ClosingChapters, TheChecklistChapterIsNamedByItsNewNumber) {
    const Project p;
    const AnalysisOutput o;
    ReportContext cx = report_context({p, &o, nullptr, {}, DisplayUnits::SI}, o);
    cx.checklist = {item(k_group_model, V::Fail, "§1")};
    std::string text;
    // All eleven headings are present so that a preset can remove chapters and renumber the rest.
    // The conclusions go into chapter 10, where the reference to chapter 9 has to follow that
    // renumbering.
    for (int k = 1; k <= 11; ++k) {
        text += "<h2>" + std::to_string(k) + ". Bab</h2>";
        if (k == 10) write_conclusions(text, cx);
    }
    const struct {
        std::size_t preset;
        const char* line;
    } cases[] = {
        {0, "<li>1 butir daftar periksa tidak lulus / perlu tindakan (Bab 9) dan harus"},
        {1, "<li>1 butir daftar periksa tidak lulus / perlu tindakan (Bab 8) dan harus"},  // Ringkas: 6 removed
        {2, "<li>1 butir daftar periksa tidak lulus / perlu tindakan dan harus"},          // 9 removed
    };
    // The marker text "(Bab {}) " carries its own trailing space, so dropping it leaves a single
    // space in "tindakan dan harus". The options are created anew in each round so that no choice
    // of the previous preset carries over.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preset);
        ReportOptions options;
        apply_report_preset(options, c.preset);
        EXPECT_NE(apply_report_options(text, options).find(c.line), std::string::npos);
    }
}

TEST(ClosingChapters, ConclusionsFromTheEquilibriumAndTheDesign) {
    TAVIK_REQUIRE_HTML_PARSER();
    Project p;
    // The name holds characters that HTML must escape; it returns in the beam and column lines
    // below.
    p.sections.push_back(fixture::rect_section("K<40> & co", 400, 400));
    p.sections.push_back(fixture::rect_section("WF 200", 100, 200));
    AnalysisOutput o;
    o.model.cases.resize(2);
    // The third record has the largest error, 0.5. It would show in the conclusions if the maximum
    // ran past the two load cases. The NaN of the second must not displace 3.24e-13, which prints
    // as 3.2e-13.
    o.analysis_results.equilibrium.resize(3);  // the third belongs to no load case
    o.analysis_results.equilibrium[0].relative_error = 3.24e-13;
    o.analysis_results.equilibrium[1].relative_error = k_nan;
    o.analysis_results.equilibrium[2].relative_error = 0.5;

    // without design results: the equilibrium line alone
    EXPECT_EQ(written(write_conclusions, p, {}, nullptr, o).doc.li,
              std::vector<std::string>{"Model stabil; galat keseimbangan global maksimum 3.2e-13."});

    DesignResults d;
    // With design results but no finding, one closing sentence states that all members pass. It
    // disappears from the list below as soon as there are findings.
    EXPECT_EQ(written(write_conclusions, p, {}, &d, o).doc.li.back(),
              "Seluruh elemen yang didesain memenuhi persyaratan kekuatan (rasio ≤ 1,0).");
    BeamType b;
    b.name = "B1";
    b.section = 0;
    b.max_ratio = 1.0;  // at the limit: no finding
    d.types.beams.push_back(b);
    b.name = "B2";
    b.max_ratio = 1.2345;
    d.types.beams.push_back(b);
    ColumnType c;
    c.name = "K1";
    c.section = 0;
    // K1 gets no line in the conclusions, as a NaN is not above 1.0.
    c.max_ratio = k_nan;
    d.types.columns.push_back(c);
    c.name = "K2";
    // Just over the limit: it prints as "1.00" but is still listed, because the comparison uses
    // the unrounded ratio.
    c.max_ratio = 1.001;
    d.types.columns.push_back(c);
    SteelType s;
    s.name = "S1";
    s.section = 1;
    s.max_ratio = 2.5;
    d.types.steel.push_back(s);
    // 1.2 meets the limit exactly and NaN is not below it, so only 1.19 and 0.8 count, giving "2
    // arah".
    for (const double r : {1.2, 1.19, k_nan, 0.8}) {
        JointCheck j;
        j.scwb_ratio = r;
        d.joint_checks.push_back(j);
    }
    // The slabs at 1.01 and 1.5 exceed 1.0, which gives two. The footings get 0.6, 0.61 and 1.1,
    // so only the last fails.
    for (const double r : {1.0, 1.01, 1.5}) {
        SlabDesign sd;
        sd.ratio = r;
        d.slabs.push_back(sd);
        FoundationDesign f;
        // Taken before the push, so the joints are 0, 1 and 2. The failing footing is at index 2
        // and prints as "joint 3", counted from one.
        f.joint = d.foundations.size();
        f.ratio = r - 0.4;
        f.remedy = f.ratio > 1.0 ? "perbesar dimensi pondasi (B)" : "";
        d.foundations.push_back(f);
    }
    // two footings replaced by a failing combined footing: the combined footing is named with its
    // own advice, the two it replaces are not counted
    for (const std::size_t j : {7u, 8u}) {
        FoundationDesign f;
        f.joint = j;
        f.ratio = 1.3;
        d.foundations.push_back(f);
    }
    CombinedFootingDesign pg;
    // The joints must match those of the two footings above, since that is what marks them as
    // replaced. Otherwise the footing line would count 3 instead of 1.
    pg.joint_a = 7, pg.joint_b = 8, pg.ratio = 1.3, pg.remedy = "pertebal pondasi";
    d.combined_footings.push_back(pg);
    const Written w = written(write_conclusions, p, {}, &d, o);
    // Findings come in a fixed order: equilibrium, beams, columns, steel, joints, slabs, single
    // footings, combined footings. `d.failing` is empty here, so no status line stands among them.
    EXPECT_EQ(w.doc.li, (std::vector<std::string>{
                            "Model stabil; galat keseimbangan global maksimum 3.2e-13.",
                            "Balok B2 (K<40> & co) rasio 1.23: perbesar penampang atau tambah tulangan.",
                            "Kolom K2 (K<40> & co) rasio 1.00: perbesar penampang atau mutu beton.",
                            "Profil S1 (WF 200) rasio 2.50: ganti profil yang lebih besar atau tambah pengaku lateral.",
                            "2 arah hubungan balok-kolom tidak memenuhi ΣMnc ≥ 1,2ΣMnb: perbesar kolom atau kurangi "
                            "tulangan balok di joint tersebut.",
                            "2 pelat rasio > 1,0: tebalkan pelat atau rapatkan tulangan.",
                            "1 pondasi rasio > 1,0 (joint 3): perbesar dimensi pondasi (B).",
                            "1 pondasi rasio > 1,0 (PG1): pertebal pondasi."}));
    EXPECT_NE(w.html.find("Balok B2 (K&lt;40&gt; &amp; co)"), std::string::npos);

    const Written statement = written(write_designer_statement, p, {});
    ASSERT_EQ(statement.doc.p.size(), 1u);
    EXPECT_TRUE(statement.doc.p[0].starts_with("Perhitungan ini disusun dengan bantuan perangkat lunak."));
    EXPECT_TRUE(statement.doc.p[0].ends_with("ditandatangani tenaga ahli yang berwenang."));
}

}  // namespace
}  // namespace tavik

namespace tavik {
namespace {

// A failing design: its status heads the conclusions and every record of its list stands in the
// table below them, in list order, a check without a ratio with "-".
TEST(ClosingChapters, ConclusionsListEveryFailingCheck) {
    TAVIK_REQUIRE_HTML_PARSER();
    const Project p;
    DesignResults d;
    // The first two records concern the same member but are different kinds of check, so each is
    // counted and gets its own row. The stability record has no member count in the status line,
    // yet it is part of the total of 3.
    d.failing = {{FailKind::Beam, "B1 #3", "B1", "lentur", 1.234, 2, {}, {}},
                 {FailKind::Collector, "B1 #3", "B1", "gaya kolektor 1455 kN > kuat 536 kN", 2.98, 2, {}, {}},
                 {FailKind::Stability, "arah X", "", "θ maks = 0.130", k_nan, {}, {}, {}}};
    const Written w = written(write_conclusions, p, {}, &d);
    // Only a lower bound, so that further conclusions may follow. Item 0 remains the equilibrium
    // line and the status comes right after it.
    ASSERT_GE(w.doc.li.size(), 2u);
    EXPECT_EQ(w.doc.li[1],
              "DESAIN BELUM LULUS — 1 balok, 1 kolektor, stabilitas: 3 pemeriksaan tidak lulus (daftar di bawah). "
              "Gambar kerja menyandang status ini pada kepala gambarnya; desain belum boleh dipakai untuk "
              "pelaksanaan.");
    ASSERT_EQ(w.doc.tables.size(), 1u);
    EXPECT_EQ(w.doc.tables[0], (std::vector<std::vector<std::string>>{
                                   {"No.", "Pemeriksaan", "Elemen", "Rasio", "Keterangan"},
                                   {"1", "Balok", "B1 #3", "1.23", "lentur"},
                                   {"2", "Kolektor", "B1 #3", "2.98", "gaya kolektor 1455 kN > kuat 536 kN"},
                                   {"3", "Stabilitas θ", "arah X", "-", "θ maks = 0.130"}}));
}

}  // namespace
}  // namespace tavik
