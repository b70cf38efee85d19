// The whole report read back by html5lib: its chapters and contents under the options and
// presets, the references that follow renumbering, the printed units, the front matter's values
// worked by hand, and user text that stays text.
#include "report/report_html.hpp"
#include "report/front_matter.hpp"

#include "fixtures/html_probe.hpp"
#include "fixtures/project_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace tavik {
namespace {

using fixture::HtmlProbe;
using fixture::probe_html;

// Front headings expected whatever the options or presets in these tests. The order matters: the
// tests erase element 1, "Daftar Isi", to turn a list of expected headings into the expected
// contents.
const std::vector<std::string> k_front = {"Lembar Pengesahan dan Kontrol Dokumen", "Daftar Isi",
                                          "Daftar Simbol dan Singkatan"};
// Headings with every switch on, in print order. Chapters are numbered by position, but appendices
// keep their letters, so B is followed by D with no closing up. Three tests share this list, so a
// changed title is edited here and in the shorter lists of the preset test.
const std::vector<std::string> k_chapter_titles = {
    "1. Pendahuluan",
    "2. Kriteria Desain",
    "3. Pemodelan Struktur",
    "4. Pembebanan",
    "5. Analisis Gempa (SNI 1726:2019)",
    "6. Hasil Analisis Struktur",
    "7. Desain Elemen Beton Bertulang (SNI 2847:2019)",
    "8. Desain Elemen Baja (SNI 1729:2020, DFBK/LRFD)",
    "9. Daftar Periksa Kepatuhan SNI",
    "10. Kesimpulan dan Rekomendasi",
    "11. Pernyataan Perencana",
    "Lampiran A. Data Geometri Model",
    "Lampiran B. Rincian Beban",
    "Lampiran D. Verifikasi Perangkat Lunak",  // appendix C needs an envelope, which these analyses lack
};
// Kept out of the list above because it is expected only when design results are passed. The runs
// with a null design must end at appendix D.
const std::string k_appendix_e = "Lampiran E. Rekapitulasi Volume Material";

// Two storeys (z 0, 4, 8) of one 6 m bay: two columns per storey and a beam on each floor;
// concrete fc' 25, steel Fy 240 and 300, and a manual steel of E 210 000 MPa.
Project two_storeys() {
    Project p;
    p.info.name = "Gedung Uji";
    p.info.location = "Bandung";
    p.info.date = "2025-01-15";
    p.info.engineer = "Ir. Ani";
    p.info.reg_no = "SKA-123";
    // The last field, false, means the constants are derived: the E of 1.0 and the weight of 23.0
    // given here must not be printed, and the materials test expects 23500 and 24.00 instead.
    // Strength is held in kN/m², so 25000 prints as 25.0 MPa.
    p.materials.push_back({"K25", MaterialKind::Concrete, 1.0, 0.2, 23.0, 25000.0, 0.0, false});
    p.materials.push_back({"BJ 37", MaterialKind::Steel, 1.0, 0.3, 70.0, 240000.0, 0.0, false});
    p.materials.push_back({"Fy 300", MaterialKind::Steel, 1.0, 0.3, 70.0, 300000.0, 0.0, false});
    // The true flag makes the report keep the E entered here: 210 000 000 kN/m² prints as 210000
    // MPa, marked MANUAL. The other steels print 200000 whatever their E field holds.
    p.materials.push_back({"Manual", MaterialKind::Steel, 210000000.0, 0.3, 78.5, 250000.0, 400000.0, true});
    fixture::two_storey_bay(p);
    return p;
}

// Design results holding only member types: beams 4, 5 as B1, columns 0 to 3 as K1.
DesignResults typed_design() {
    DesignResults d;
    BeamType b;
    b.name = "B1";
    // Member indices count from 0 but print from 1: {4, 5} is read back as "5, 6", and the column
    // run {0, 1, 2, 3} as the range "1–4". The section is an index too, 1 being printed as B30 and
    // 0 as K40.
    b.members = {4, 5};
    b.section = 1;
    d.types.beams.push_back(b);
    ColumnType c;
    c.name = "K1";
    c.members = {0, 1, 2, 3};
    c.section = 0;
    d.types.columns.push_back(c);
    return d;
}

// One report in two forms: the raw bytes for checks on exact markup and escaping, and the parsed
// document for checks on what a reader sees once entities are decoded.
struct Written {
    std::string html;
    HtmlProbe doc;
};

// Renders and parses in one step. The analysis is default-constructed, so the reports hold no
// computed results, and without a design argument there are no member types and no appendix E.
// Only the empty-project test passes a null analysis.
Written written(const Project& p, const ReportOptions& options = {}, const DesignResults* design = nullptr,
                DisplayUnits units = DisplayUnits::SI) {
    static const AnalysisOutput analysis;
    Written w;
    w.html = write_report_html({p, &analysis, design, options, units});
    w.doc = probe_html(w.html);
    return w;
}

// Applies preset k over default options. The tests take 0 as the complete report ("Lengkap"), 1 as
// the summary ("Ringkas") and 2 as design only ("Hanya desain").
ReportOptions preset(std::size_t k) {
    ReportOptions o;
    apply_report_preset(o, k);
    return o;
}

// The first table row, over every table, whose first cell is `key`.
std::vector<std::string> row_of(const HtmlProbe& doc, const std::string& key) {
    // Header rows are searched like the others, which is how the units test finds the "Material"
    // header. The first match wins, so a key that also opens a row in an earlier table hides the
    // later one.
    for (const auto& t : doc.tables)
        for (const auto& r : t)
            if (!r.empty() && r[0] == key) return r;
    // A missing row comes back empty. Callers therefore read cells with at(), which throws and
    // fails the test, or check the size before using [].
    return {};
}

// The part must lie within a single text: a phrase split over two paragraphs or list items is not
// found.
bool has_text(const std::vector<std::string>& texts, const std::string& part) {
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& t) { return t.find(part) != std::string::npos; });
}

// These checks are non-fatal, so a caller goes on to its own comparisons even after a failed
// parse.
void expect_parsed(const Written& w) {
    EXPECT_TRUE(w.doc.parsed) << w.doc.error;
    EXPECT_EQ(w.doc.error, "");
    EXPECT_EQ(w.doc.comments, 0);  // the contents marker and every reference settled
}

// ---------------------------------------------------------------- structure

TEST(ReportHtml, AllOnGivesEveryPartInOrderWithTheContents) {
    TAVIK_REQUIRE_HTML_PARSER();
    const DesignResults design = typed_design();
    for (const bool with_design : {false, true}) {
        SCOPED_TRACE(with_design);
        // The same project is written without and with design results; only appendix E and
        // subsection 3.3 may differ in the headings checked here.
        const Written w = written(two_storeys(), {}, with_design ? &design : nullptr);
        expect_parsed(w);
        std::vector<std::string> want = k_front;
        want.insert(want.end(), k_chapter_titles.begin(), k_chapter_titles.end());
        if (with_design) want.push_back(k_appendix_e);
        EXPECT_EQ(w.doc.h2, want);
        std::vector<std::string> toc = want;
        toc.erase(toc.begin() + 1);  // the contents do not list themselves
        EXPECT_EQ(w.doc.toc, toc);
        EXPECT_EQ(w.doc.h1, std::vector<std::string>{"LAPORAN PERHITUNGAN STRUKTUR"});
        const std::size_t open = w.html.find("<style>"), close = w.html.find("</style>");
        ASSERT_NE(close, std::string::npos);
        // 7 is the length of "<style>", so the difference is the length of the stylesheet text
        // alone. Any edit that changes that length must change this number too.
        EXPECT_EQ(close - open - 7, 550u);
        EXPECT_TRUE(w.html.ends_with("</body></html>"));
        EXPECT_EQ(has_text(w.doc.h3, "3.3 Penamaan tipe elemen"), with_design);
    }
}

// Null analysis, null design and no joints together: every chapter must still be headed, the
// geometry rows must print zeros or an empty cell, and no drawing may be written.
TEST(ReportHtml, EmptyProjectStillGivesTheWholeDocument) {
    TAVIK_REQUIRE_HTML_PARSER();
    const Project p;
    const std::string html = write_report_html({p, nullptr, nullptr, {}, DisplayUnits::SI});
    const HtmlProbe doc = probe_html(html);
    EXPECT_TRUE(doc.parsed) << doc.error;
    std::vector<std::string> want = k_front;
    want.insert(want.end(), k_chapter_titles.begin(), k_chapter_titles.end());
    EXPECT_EQ(doc.h2, want);
    EXPECT_EQ(row_of(doc, "Jumlah lantai (di atas taraf penjepitan)").at(1), "0");
    EXPECT_EQ(row_of(doc, "Tinggi total").at(1), "0.00 m");
    EXPECT_EQ(row_of(doc, "Dimensi denah (X × Y)").at(1), "0.00 × 0.00 m");
    EXPECT_EQ(row_of(doc, "Elevasi lantai").at(1), "");
    EXPECT_EQ(row_of(doc, "Jumlah joint / elemen / pelat").at(1), "0 / 0 (0 balok, 0 kolom) / 0");
    EXPECT_EQ(fixture::svg_elements(html).size(), 0u);
}

// ---------------------------------------------------------------- selection and renumbering

TEST(ReportHtml, PresetsRemoveAndRenumberChapters) {
    TAVIK_REQUIRE_HTML_PARSER();
    const DesignResults design = typed_design();
    const struct {
        const char* name;
        std::size_t preset;
        std::vector<std::string> chapters;  // after the front pages
    } cases[] = {
        {"Ringkas",
         1,
         {"1. Pendahuluan", "2. Kriteria Desain", "3. Pemodelan Struktur", "4. Pembebanan",
          "5. Analisis Gempa (SNI 1726:2019)", "6. Desain Elemen Beton Bertulang (SNI 2847:2019)",
          "7. Desain Elemen Baja (SNI 1729:2020, DFBK/LRFD)", "8. Daftar Periksa Kepatuhan SNI",
          "9. Kesimpulan dan Rekomendasi", "10. Pernyataan Perencana", k_appendix_e}},
        {"Hanya desain",
         2,
         {"1. Desain Elemen Beton Bertulang (SNI 2847:2019)", "2. Desain Elemen Baja (SNI 1729:2020, DFBK/LRFD)",
          "3. Kesimpulan dan Rekomendasi", "4. Pernyataan Perencana", k_appendix_e}},
    };
    // Ringkas drops old chapter 6, so 7 to 11 each move down by one; Hanya desain keeps old 7, 8,
    // 10 and 11 as 1 to 4. Both drop appendices A to D, yet E keeps its letter. The contents must
    // show the new numbers, since they are compared with the same list.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Written w = written(two_storeys(), preset(c.preset), &design);
        expect_parsed(w);
        std::vector<std::string> want = k_front;
        want.insert(want.end(), c.chapters.begin(), c.chapters.end());
        EXPECT_EQ(w.doc.h2, want);
        want.erase(want.begin() + 1);
        EXPECT_EQ(w.doc.toc, want);
    }
}

// Runs the two text passes on handmade strings, without a project, to pin down which headings they
// touch and which pieces they copy unchanged.
TEST(ReportHtml, SelectionRenumbersSubsectionsAndKeepsOtherPieces) {
    const std::string text =
        "<head><h1>T</h1>"
        "<h2>Lembar</h2><!--TOC--><h2>1. a</h2><h2>2. b</h2><h2>3. c</h2><h2>4. d</h2><h2>5. e</h2>"
        "<h2>6. Hasil</h2><h3>6.1 A</h3>"
        "<h2>7. Desain Elemen Beton…</h2><h3>7.1 Balok</h3><p>lihat Bab 7. dan 7.1</p><h3>7.10b Kolom</h3>"
        "<h2> +12. Lain</h2><h3>12.1 x</h3>"
        "<h2>Lampiran A. Geometri</h2><h2>Lampiran E. Volume</h2><h2></h2><h2>tanpa penutup";
    ReportOptions o = preset(1);  // chapter 6 and appendices A to D off
    const std::string out = apply_report_options(text, o);
    // New numbers count the chapters kept, so 12 becomes 7, not 11, and the blank and plus sign
    // before it survive. Subsections change only their chapter part: 7.10b becomes 6.10b. Chapter
    // 6 goes together with its 6.1. The paragraph naming Bab 7 is left as typed, which is why real
    // references go through append_chapter_ref. The empty heading and the unclosed one pass
    // through.
    EXPECT_EQ(out,
              "<head><h1>T</h1>"
              "<h2>Lembar</h2><!--TOC--><h2>1. a</h2><h2>2. b</h2><h2>3. c</h2><h2>4. d</h2><h2>5. e</h2>"
              "<h2>6. Desain Elemen Beton…</h2><h3>6.1 Balok</h3><p>lihat Bab 7. dan 7.1</p><h3>6.10b Kolom</h3>"
              "<h2> +7. Lain</h2><h3>7.1 x</h3>"
              "<h2>Lampiran E. Volume</h2><h2></h2><h2>tanpa penutup");
    // Each marker becomes a heading and a full list, including headings that come after the
    // marker, such as B. Inner markup is kept, "Daftar Isi" is left out of the list, and the
    // unclosed C is not listed.
    EXPECT_EQ(insert_table_of_contents("<h2>A <b>x</b></h2><!--TOC--><h2>Daftar Isi</h2><h2>B</h2><!--TOC--><h2>C"),
              "<h2>A <b>x</b></h2><h2>Daftar Isi</h2><ul><li>A <b>x</b></li><li>B</li></ul><h2>Daftar Isi</h2>"
              "<h2>B</h2><h2>Daftar Isi</h2><ul><li>A <b>x</b></li><li>B</li></ul><h2>C");
}

// A text naming chapter 9 and appendix B the way the chapters do, under the options.
std::string with_refs() {
    std::string t = "<h2>Lembar</h2>";
    // Every chapter carries the same paragraph, so at least one copy survives any preset that
    // keeps a chapter.
    for (int k = 1; k <= 11; ++k) {
        t += "<h2>" + std::to_string(k) + ". Bab</h2><p>";
        // The third argument is the wording used when the chapter is kept, with {} standing for
        // its new number; the fourth replaces it when the chapter is switched off. The appendix
        // call below works alike with a letter.
        append_chapter_ref(t, 9, "(Bab {})", "(daftar periksa)");
        t += " ";
        append_appendix_ref(t, 'B', "Lampiran {}", "rincian beban");
        t += "</p>";
    }
    return t + "<h2>Lampiran B. Rincian</h2>";
}

// Under Ringkas chapter 6 is gone, so chapter 10 becomes 9 and its reference to 9 reads 8. Under
// Hanya desain chapter 10 becomes 3 and chapter 9 is off, so the substitute wording appears.
// Appendix B is off in both presets.
TEST(ReportHtml, ReferencesNameTheChapterItBecameOrNone) {
    const struct {
        const char* name;
        ReportOptions options;
        const char* in_chapter_10;  // the paragraph of old chapter 10
    } cases[] = {
        {"Lengkap", preset(0), "<h2>10. Bab</h2><p>(Bab 9) Lampiran B</p>"},
        {"Ringkas", preset(1), "<h2>9. Bab</h2><p>(Bab 8) rincian beban</p>"},
        {"Hanya desain", preset(2), "<h2>3. Bab</h2><p>(daftar periksa) rincian beban</p>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = apply_report_options(with_refs(), c.options);
        EXPECT_NE(out.find(c.in_chapter_10), std::string::npos) << out;
        EXPECT_EQ(out.find("<!--"), std::string::npos);
    }
}

TEST(ReportHtml, ChapterReferencesOfTheFrontChaptersFollowTheOptions) {
    TAVIK_REQUIRE_HTML_PARSER();
    const Project p = two_storeys();  // no soil layers: chapter 2 names the footing table of chapter 7
    const Written all = written(p);
    EXPECT_TRUE(has_text(all.doc.li, "sebagai 'verifikasi manual' pada Bab 9."));
    EXPECT_TRUE(has_text(all.doc.p, "nilai pada tabel pondasi (Bab 7) dan wajib"));
    EXPECT_TRUE(has_text(all.doc.p, "data pelat lengkap tercantum pada Lampiran A."));
    // the exact texts with every switch on
    EXPECT_NE(all.html.find("'verifikasi manual' pada Bab 9.</li>"), std::string::npos);
    EXPECT_NE(all.html.find("<p class='note'>Koordinat joint, data elemen, dan data pelat lengkap tercantum pada "
                            "Lampiran A.</p>"),
              std::string::npos);

    // With chapter 6 off the checklist moves from 9 to 8 and the concrete chapter from 7 to 6.
    // Appendix A is off as well, so no paragraph may send the reader to it.
    const Written summary = written(p, preset(1));
    EXPECT_TRUE(has_text(summary.doc.li, "'verifikasi manual' pada Bab 8."));
    EXPECT_TRUE(has_text(summary.doc.p, "tabel pondasi (Bab 6) dan"));
    EXPECT_FALSE(has_text(summary.doc.p, "Lampiran A"));

    // Switches off both chapters that the front chapters refer to. The checklist is then named in
    // words, and the bracketed footing reference vanishes with its leading blank, leaving "tabel
    // pondasi dan" with a single space.
    ReportOptions no_checklist;
    no_checklist.sni_checklist = no_checklist.concrete_design = false;
    const Written bare = written(p, no_checklist);
    expect_parsed(bare);
    EXPECT_TRUE(has_text(bare.doc.li, "'verifikasi manual' pada daftar periksa kepatuhan SNI."));
    EXPECT_TRUE(has_text(bare.doc.p, "nilai pada tabel pondasi dan wajib"));
    EXPECT_FALSE(has_text(bare.doc.p, "Bab "));
}

// ---------------------------------------------------------------- units

TEST(ReportHtml, MksPrintsTonnesAndNoUnitStateOutlivesAReport) {
    TAVIK_REQUIRE_HTML_PARSER();
    const Project p = two_storeys();
    const Written mks = written(p, {}, nullptr, DisplayUnits::MKS);
    expect_parsed(mks);
    EXPECT_TRUE(has_text(mks.doc.p, "Satuan cetak: MKS (gaya tf, momen tf·m, tekanan kgf/m², tegangan kgf/cm²)."));
    const std::vector<std::string> header = row_of(mks.doc, "Material");
    ASSERT_GE(header.size(), 4u);
    EXPECT_EQ(header[3], "γ (tf/m³)");
    EXPECT_EQ(row_of(mks.doc, "K25").at(3), "2.45");                 // 24.00 / 9.80665
    EXPECT_EQ(row_of(mks.doc, "Mu, Vu, Tu, Pu").at(2), "tf·m, tf");  // the symbols in the printed units

    // Both SI reports are written after the MKS one. Their equality alone would also hold if both
    // had kept MKS, so the unit sentence and the 24.00 below are checked as well.
    const std::string si_alone = written(p).html;
    const Written si = written(p);
    EXPECT_EQ(si.html, si_alone);
    EXPECT_TRUE(has_text(si.doc.p, "Satuan cetak: SI (gaya kN, momen kNm, tekanan kN/m², tegangan MPa)."));
    EXPECT_EQ(row_of(si.doc, "K25").at(3), "24.00");
}

// ---------------------------------------------------------------- front matter

TEST(ReportHtml, DocumentNumberRunsTheDateTogether) {
    // Only dashes and slashes are removed. The parts are not reordered, so 15/01/2025 gives
    // 15012025, while blanks and dots stay. An empty date leaves the bare prefix.
    const struct {
        const char* date;
        const char* number;
    } cases[] = {{"2025-01-15", "TAVIK-STR-20250115"},
                 {"15/01/2025", "TAVIK-STR-15012025"},
                 {"20250115", "TAVIK-STR-20250115"},
                 {"15 Jan. 2025", "TAVIK-STR-15 Jan. 2025"},
                 {"", "TAVIK-STR-"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(document_number(c.date), c.number);
    }
}

TEST(ReportHtml, FrontPagesAndDescriptionOfTwoStoreys) {
    TAVIK_REQUIRE_HTML_PARSER();
    Project p = two_storeys();
    // Names the level at z = 4 only. The others fall back to default names: the lowest is "Lantai
    // Dasar", and the top is "Lantai 3" because the count starts with the base as 1.
    p.name_at[2].push_back({4.0, "Lantai Satu"});
    const Written w = written(p);
    expect_parsed(w);
    EXPECT_EQ(row_of(w.doc, "Nomor dokumen").at(1), "TAVIK-STR-20250115");
    EXPECT_EQ(row_of(w.doc, "Judul dokumen").at(1), "Laporan Perhitungan Struktur — Gedung Uji");
    EXPECT_EQ(row_of(w.doc, "Perangkat lunak").at(1), "Tavik v1.5.0");
    // The engineer and registration number share one cell, and the third cell is expected empty.
    EXPECT_EQ(row_of(w.doc, "Direncanakan"),
              (std::vector<std::string>{"Direncanakan", "Ir. Ani SKA-123", "", "2025-01-15"}));
    EXPECT_EQ(row_of(w.doc, "0"), (std::vector<std::string>{"0", "2025-01-15", "Penerbitan pertama", "Ir. Ani"}));
    // three distinct elevations 0, 4, 8 m: two storeys above the base, 8 m high, one 6 m bay
    EXPECT_EQ(row_of(w.doc, "Jumlah lantai (di atas taraf penjepitan)").at(1), "2");
    EXPECT_EQ(row_of(w.doc, "Tinggi total").at(1), "8.00 m");
    // The Y size is 0.00 because the whole frame stands in one vertical plane.
    EXPECT_EQ(row_of(w.doc, "Dimensi denah (X × Y)").at(1), "6.00 × 0.00 m");
    EXPECT_EQ(row_of(w.doc, "Elevasi lantai").at(1), "Lantai Dasar +0.00; Lantai Satu +4.00; Lantai 3 +8.00");
    EXPECT_EQ(row_of(w.doc, "Sistem penahan gaya gempa").at(1), "— (analisis gempa tidak diaktifkan)");
    EXPECT_EQ(row_of(w.doc, "Jumlah joint / elemen / pelat").at(1), "6 / 6 (2 balok, 4 kolom) / 0");
    EXPECT_TRUE(has_text(w.doc.p, "Denah Lantai Satu (z = 4.00 m)"));
    EXPECT_EQ(fixture::svg_elements(w.html).size(), 4u);  // the 3D view and three plans
}

TEST(ReportHtml, MaterialsShowTheirDerivedConstants) {
    TAVIK_REQUIRE_HTML_PARSER();
    const Written w = written(two_storeys());
    // fc' 25: Ec = 4700·√25 = 23500 MPa, γ 24, K = 25 / 0.083 = 301.2
    EXPECT_EQ(row_of(w.doc, "K25"),
              (std::vector<std::string>{"K25", "Concrete", "23500", "24.00", "25.0", "≈ K-301 (fc' = 0,083·K)",
                                        "otomatis: Ec = 4700√fc' (§19.2.2.1)"}));
    // Fy 240 is BJ 37 (fu 370); Fy 300 is no grade: fu = 1.4·300 = 420; 10.197·240 = 2447 kg/cm²
    EXPECT_EQ(row_of(w.doc, "BJ 37"),
              (std::vector<std::string>{"BJ 37", "Steel", "200000", "77.00", "240.0", "2447 kg/cm²",
                                        "otomatis: E = 200 000 MPa, fu = 370 MPa"}));
    EXPECT_EQ(row_of(w.doc, "Fy 300").at(6), "otomatis: E = 200 000 MPa, fu = 420 MPa");
    EXPECT_EQ(row_of(w.doc, "Manual").at(2), "210000");
    EXPECT_EQ(row_of(w.doc, "Manual").at(6), "MANUAL (diisi perencana)");
    // BjTS 420B at fy 420: fu 525
    EXPECT_EQ(row_of(w.doc, "Mutu tulangan lentur (SNI 2052:2017)").at(1),
              "BjTS 420B · fy 420 MPa · fu 525 MPa · Es 200 000 MPa");
    EXPECT_EQ(row_of(w.doc, "K40").at(4), "1600.00");
}

TEST(ReportHtml, PreferencesChooseTheirTexts) {
    TAVIK_REQUIRE_HTML_PARSER();
    const struct {
        std::uint8_t ductility;
        bool p_delta, pattern;
        const char* ductility_text;
    } cases[] = {
        {0, true, false, "Biasa (SRPMB)"}, {1, false, false, "Menengah (SRPMM)"}, {3, false, true, "Khusus (SRPMK)"}};
    // The rows pair the two flags as on/off, off/off and off/on, so a sentence tied to the wrong
    // flag fails. Comparing has_text with the flag also checks that the sentence is absent when
    // the flag is off.
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.ductility));
        Project p = two_storeys();
        p.design.ductility = c.ductility;
        p.design.p_delta = c.p_delta;
        p.design.pattern_live = c.pattern;
        const Written w = written(p);
        EXPECT_EQ(row_of(w.doc, "Tingkat daktilitas").at(1), c.ductility_text);
        EXPECT_EQ(has_text(w.doc.p, "Efek P-Delta diperhitungkan"), c.p_delta);
        EXPECT_EQ(has_text(w.doc.p, "Beban hidup berpola"), c.pattern);
        EXPECT_TRUE(has_text(w.doc.p, "respons spektrum digabung dengan CQC."));
    }
}

TEST(ReportHtml, SoilLayersGiveTheAverageAndSiteClass) {
    TAVIK_REQUIRE_HTML_PARSER();
    Project p = two_storeys();
    p.seismic.soil.source = "Bor B-1";
    // Each layer is a thickness and an N value. The first three reach 40 m, so the average takes
    // only 10 m of the 20 m layer.
    p.seismic.soil.layers = {{10, 8}, {10, 20}, {20, 60}, {5, 0}};
    // the top 30 m: 30 / (10/8 + 10/20 + 10/60) = 30 / 1.9167 = 15.65 → SD; the N = 0 layer is skipped
    const SoilAverage a = soil_average(p.seismic.soil);
    EXPECT_NEAR(a.n_avg, 30.0 / (10.0 / 8 + 10.0 / 20 + 10.0 / 60), 1e-12);
    EXPECT_EQ(a.depth, 30.0);
    EXPECT_STREQ(a.site, "SD");
    const Written w = written(p);
    expect_parsed(w);
    EXPECT_TRUE(has_text(w.doc.p, "Sumber data: Bor B-1."));
    EXPECT_TRUE(has_text(w.doc.p,
                         "N-rata = Σdi / Σ(di/Ni) = 15.7 (kedalaman 30.0 m) → kelas situs SD (SNI 1726:2019 "
                         "Tabel 5). Kelas situs dipakai dalam analisis: SD."));
    // The table prints whole layers, not the part used for the average: 20 / 60 = 0.333, where the
    // average counts 10 / 60.
    EXPECT_EQ(row_of(w.doc, "20.0 – 40.0"), (std::vector<std::string>{"20.0 – 40.0", "20.00", "60", "0.333"}));
    EXPECT_EQ(row_of(w.doc, "40.0 – 45.0").at(3), "5000000000.000");  // d / 1e-9

    // An average of exactly 15 already counts as SD, and one of 10 is SE. An N of 200 still gives
    // SC, the same as 60.
    const struct {
        std::vector<SoilLayer> layers;
        const char* site;
    } classes[] = {{{{30, 60}}, "SC"}, {{{30, 10}}, "SE"}, {{{40, 200}}, "SC"}, {{{30, 15}}, "SD"}};
    for (const auto& c : classes) EXPECT_STREQ(soil_average({"", c.layers}).site, c.site);
    // A layer without thickness and one with a negative N leave nothing to average; the result
    // must be 0, not a division by zero.
    EXPECT_EQ(soil_average({"", {{0, 10}, {5, -1}}}).n_avg, 0.0);
}

TEST(ReportHtml, MemberTypesNameTheirMembers) {
    TAVIK_REQUIRE_HTML_PARSER();
    const DesignResults d = typed_design();
    const Written w = written(two_storeys(), {}, &d);
    EXPECT_EQ(row_of(w.doc, "B1"), (std::vector<std::string>{"B1", "Balok beton", "B30", "5, 6"}));
    EXPECT_EQ(row_of(w.doc, "K1"), (std::vector<std::string>{"K1", "Kolom beton", "K40", "1–4"}));
}

// ---------------------------------------------------------------- escaping

TEST(ReportHtml, UserTextStaysText) {
    TAVIK_REQUIRE_HTML_PARSER();
    // Each string below imitates something the report acts on: tags, chapter headings, the
    // contents marker or a reference marker. They must be escaped before the contents and
    // renumbering passes read the text, or those passes would list, renumber or replace them.
    Project p = two_storeys();
    p.info.name = "A&B <Tower>";
    p.info.location = "<h2>Palsu</h2>";
    p.materials[0].name = "<!--TOC-->";
    p.sections[0].name = "<!--ref:9|x|y--> & <svg>";
    p.name_at[2].push_back({4.0, "<h2>1. Lantai</h2>"});
    p.seismic.soil.source = "<!--TOC-->";
    p.seismic.soil.layers = {{30, 20}};
    const Written w = written(p);
    // The count of zero comments in here matters most in this test: a marker from a name that
    // reached the page unescaped would either remain as a comment or be expanded into a second
    // contents list.
    expect_parsed(w);
    std::vector<std::string> want = k_front;
    want.insert(want.end(), k_chapter_titles.begin(), k_chapter_titles.end());
    EXPECT_EQ(w.doc.h2, want);
    EXPECT_NE(w.html.find("<p style='font-size:16pt'>A&amp;B &lt;Tower&gt;</p>"), std::string::npos);
    EXPECT_NE(w.html.find("proyek <b>A&amp;B &lt;Tower&gt;</b>"), std::string::npos);
    EXPECT_EQ(w.html.find("<Tower>"), std::string::npos);
    // Read back through the parser, the names must equal what was typed, which shows they were
    // escaped once and not twice.
    EXPECT_EQ(row_of(w.doc, "Judul dokumen").at(1), "Laporan Perhitungan Struktur — A&B <Tower>");
    EXPECT_TRUE(has_text(w.doc.p, "Denah <h2>1. Lantai</h2> (z = 4.00 m)"));
    EXPECT_EQ(row_of(w.doc, "<!--TOC-->").at(1), "Concrete");
    // Names also reach the drawings, which are checked as XML on their own. Without xmllint only
    // this last step is left out.
    if (fixture::have_xmllint())
        for (const std::string& svg : fixture::svg_elements(w.html)) EXPECT_EQ(fixture::xmllint_errors(svg), "");
}

}  // namespace
}  // namespace tavik
