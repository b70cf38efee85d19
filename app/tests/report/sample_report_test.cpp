// The whole report of the start-up sample building after analysis and design, read by the real
// readers: html5lib (lxml tree) for the document with every chapter and appendix heading,
// xmllint for each picture, qpdf and pdftotext for the PDF, python-docx for the Word file.
#include "checks/compliance.hpp"
#include "checks/design_run.hpp"
#include "project/doc.hpp"
#include "report/docx_report.hpp"
#include "report/html_reader.hpp"
#include "report/pdf_report.hpp"
#include "report/report_html.hpp"

#include "fixtures/doc_readers.hpp"
#include "fixtures/html_probe.hpp"
#include "fixtures/sample_fixture.hpp"

#include <gtest/gtest.h>

namespace tavik {
namespace {

TEST(SampleReport, EveryPartOfTheSampleBuildingReadsBack) {
    for (const char* p : {"/usr/bin/qpdf", "/usr/bin/pdftotext", "/usr/bin/python3"})
        if (!test::have(p)) GTEST_SKIP() << p << " absent";
    if (!fixture::have_html_parser() || !fixture::have_xmllint()) GTEST_SKIP() << "html5lib, lxml or xmllint absent";
    const auto& [p, out, design, error] = fixture::designed_sample();
    ASSERT_EQ(error, "");

    const std::string html = write_report_html({p, &out, &design, {}, print_units(p.units)});
    const fixture::HtmlProbe doc = fixture::probe_html(html);
    ASSERT_TRUE(doc.parsed) << doc.error;
    EXPECT_EQ(doc.comments, 0);
    const std::vector<std::string> want = {
        "Lembar Pengesahan dan Kontrol Dokumen", "Daftar Isi", "Daftar Simbol dan Singkatan", "1. Pendahuluan",
        "2. Kriteria Desain", "3. Pemodelan Struktur", "4. Pembebanan", "5. Analisis Gempa (SNI 1726:2019)",
        "6. Hasil Analisis Struktur", "7. Desain Elemen Beton Bertulang (SNI 2847:2019)",
        "8. Desain Elemen Baja (SNI 1729:2020, DFBK/LRFD)", "9. Daftar Periksa Kepatuhan SNI",
        "10. Kesimpulan dan Rekomendasi", "11. Pernyataan Perencana", "Lampiran A. Data Geometri Model",
        "Lampiran B. Rincian Beban", "Lampiran C. Gaya Dalam Elemen (selubung)", "Lampiran D. Verifikasi Perangkat Lunak",
        "Lampiran E. Rekapitulasi Volume Material"};
    EXPECT_EQ(doc.h2, want);
    // the checklist's four groups, each under one heading, in their order
    std::vector<std::string> groups;
    for (const std::string& h : doc.h3)
        for (const std::string_view g : {k_group_model, k_group_loads, k_group_seismic, k_group_concrete})
            if (h == g) groups.push_back(h);
    EXPECT_EQ(groups, (std::vector<std::string>{std::string(k_group_model), std::string(k_group_loads),
                                                std::string(k_group_seismic), std::string(k_group_concrete)}));
    const std::vector<std::string> svgs = fixture::svg_elements(html);
    EXPECT_FALSE(svgs.empty());
    for (std::size_t k = 0; k < svgs.size(); ++k) EXPECT_EQ(fixture::xmllint_errors(svgs[k]), "") << "picture " << k;

    const std::vector<DocBlock> blocks = parse_report_html(html);
    const DocInfo info = report_doc_info(p);
    const auto pdf = write_report_pdf(blocks, info);
    ASSERT_TRUE(pdf) << pdf.error();
    const auto docx = write_report_docx(blocks, info);
    ASSERT_TRUE(docx) << docx.error();
    test::Scratch s;
    const std::string pdf_path = s.file("Laporan.pdf", *pdf), docx_path = s.file("Laporan.docx", *docx);
    const auto check = test::run("qpdf --check " + pdf_path + " 2>&1");
    EXPECT_EQ(check.status, 0) << check.out;
    const auto text = test::run("pdftotext " + pdf_path + " - 2>&1");
    EXPECT_EQ(text.status, 0) << text.out;
    for (const char* heading : {"8. Desain Elemen Baja", "11. Pernyataan Perencana", "Lampiran C. Gaya Dalam Elemen",
                                "Lampiran E. Rekapitulasi Volume Material"})
        EXPECT_NE(text.out.find(heading), std::string::npos) << heading;
    const auto word = test::python(s, R"(
import sys, docx
d = docx.Document(sys.argv[1])
texts = [p.text for p in d.paragraphs]
print(len(d.tables) > 0, any(t.startswith('Lampiran E. Rekapitulasi') for t in texts))
)", docx_path);
    EXPECT_EQ(word.status, 0) << word.out;
    EXPECT_EQ(word.out, "True True\n");
}

// Printed in MKS, the report of the sample building speaks of forces and pressures in tf, tf·m
// and kgf/m²: no text reads kN but the note on the printed units and the units column of the
// symbol list, which names the analysis units in both systems.
TEST(SampleReport, InMksNoTextReadsKn) {
    if (!fixture::have_html_parser()) GTEST_SKIP() << "html5lib or lxml absent";
    const auto& [p, out, design, error] = fixture::designed_sample();
    ASSERT_EQ(error, "");
    const fixture::HtmlProbe doc = fixture::probe_html(write_report_html({p, &out, &design, {}, DisplayUnits::MKS}));
    ASSERT_TRUE(doc.parsed) << doc.error;
    std::vector<std::string> texts;
    for (const auto* list : {&doc.h1, &doc.h2, &doc.h3, &doc.p, &doc.li}) texts.insert(texts.end(), list->begin(), list->end());
    for (const auto& table : doc.tables) {
        const bool symbols = !table.empty() && table[0] == std::vector<std::string>{"Simbol", "Arti", "Satuan"};
        for (const auto& row : table) texts.insert(texts.end(), row.begin(), row.end() - (symbols ? 1 : 0));
    }
    std::size_t notes = 0;
    for (const std::string& t : texts) {
        if (t.starts_with("Satuan cetak: MKS")) {
            ++notes;
            continue;
        }
        EXPECT_EQ(t.find("kN"), std::string::npos) << t;
    }
    EXPECT_EQ(notes, 1u);
}

}  // namespace
}  // namespace tavik
