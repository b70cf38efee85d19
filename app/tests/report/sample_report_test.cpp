// The whole report of the start-up sample building after analysis and design, read by the real
// readers: html5lib (lxml tree) for the document with every chapter and appendix heading,
// xmllint for each picture, qpdf and pdftotext for the PDF, python-docx for the Word file.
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

}  // namespace
}  // namespace tavik
