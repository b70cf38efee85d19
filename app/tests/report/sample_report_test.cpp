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

#include <cctype>
#include <regex>
#include <sstream>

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

// Under MKS the design's own substitutions convert too: every force and moment in them carries
// its unit, so none is left in kN beside converted ones ("19.95 tf, 86.8, 25.17 tf·m").
TEST(SampleReport, InMksEverySubstitutedForceIsConverted) {
    if (!fixture::have_html_parser()) GTEST_SKIP() << "html5lib or lxml absent";
    const auto& [p, out, design, error] = fixture::designed_sample();
    ASSERT_EQ(error, "");
    const fixture::HtmlProbe doc = fixture::probe_html(write_report_html({p, &out, &design, {}, DisplayUnits::MKS}));
    ASSERT_TRUE(doc.parsed) << doc.error;
    const std::regex forces(R"(-?[0-9.]+ tf, -?[0-9.]+ tf·m, -?[0-9.]+ tf·m)");
    const std::regex shear(R"(.*(Vu|Ve)=-?[0-9.]+ tf.*)");
    std::size_t columns = 0, stirrups = 0;
    for (const auto& table : doc.tables)
        for (const auto& row : table) {
            if (row.size() < 4) continue;
            if (row[0] == "Pu, Mu3, Mu2") {
                ++columns;
                EXPECT_TRUE(std::regex_match(row[3], forces)) << row[3];
            }
            if (row[0] == "Sengkang" && (row[2].find("Vu=") != std::string::npos || row[2].find("Ve=") != std::string::npos)) {
                ++stirrups;
                EXPECT_TRUE(std::regex_match(row[2], shear)) << row[2];
            }
        }
    EXPECT_GT(columns, 0u);
    EXPECT_GT(stirrups, 0u);
}

int pdf_pages(const std::string& pdf) {
    const std::string info = test::run("pdfinfo " + pdf + " 2>/dev/null").out;
    const std::size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

// LibreOffice opens the Word file and prints it: its contents list filled with the chapters,
// its page count within 10 % of the report PDF's, every numbered table and every picture there.
TEST(SampleReport, LibreOfficeFillsTheWordFilesContents) {
    if (!test::have("/usr/bin/soffice")) GTEST_SKIP() << "LibreOffice (libreoffice-writer-nogui) absent";
    for (const char* p : {"/usr/bin/pdftotext", "/usr/bin/pdfinfo", "/usr/bin/pdfimages", "/usr/bin/unzip"})
        if (!test::have(p)) GTEST_SKIP() << p << " absent";
    const auto& [p, out, design, error] = fixture::designed_sample();
    ASSERT_EQ(error, "");
    const std::vector<DocBlock> blocks =
        parse_report_html(write_report_html({p, &out, &design, {}, print_units(p.units)}));
    const auto pdf = write_report_pdf(blocks, report_doc_info(p));
    const auto docx = write_report_docx(blocks, report_doc_info(p));
    ASSERT_TRUE(pdf && docx);
    test::Scratch s;
    const std::string pdf_path = s.file("Laporan.pdf", *pdf), docx_path = s.file("Laporan.docx", *docx);
    const auto converted = test::run("soffice -env:UserInstallation=file://" + s.path("profile") +
                                     " --headless --convert-to pdf --outdir " + s.path("lo") + " " + docx_path + " 2>&1");
    ASSERT_EQ(converted.status, 0) << converted.out;
    const std::string lo_pdf = s.path("lo") + "/Laporan.pdf";
    const int ours = pdf_pages(pdf_path), theirs = pdf_pages(lo_pdf);
    ASSERT_GT(ours, 0);
    EXPECT_NEAR(theirs, ours, 0.1 * ours) << "LibreOffice " << theirs << " pages, the PDF " << ours;

    const std::string text = test::run("pdftotext -layout " + lo_pdf + " -").out;
    const std::size_t contents = text.find("Daftar Isi");
    ASSERT_NE(contents, std::string::npos);
    // an entry per chapter, each ending in its page number
    for (const char* chapter : {"1. Pendahuluan", "6. Hasil Analisis Struktur", "Lampiran E. Rekapitulasi Volume Material"}) {
        SCOPED_TRACE(chapter);
        const std::size_t at = text.find(chapter, contents);
        ASSERT_NE(at, std::string::npos);
        const std::string line = text.substr(at, text.find('\n', at) - at);
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(line.back()))) << line;
    }
    // every table of a numbered chapter has its caption; every picture is there
    std::size_t n_tables = 0, n_pictures = 0, in_chapter = 0;
    bool numbered = false;
    for (const DocBlock& b : blocks) {
        if (b.kind == DocBlockKind::Heading && b.level <= 2) numbered = !b.text.empty() && std::isdigit(static_cast<unsigned char>(b.text[0]));
        n_tables += b.kind == DocBlockKind::Table;
        in_chapter += b.kind == DocBlockKind::Table && numbered;
        n_pictures += b.kind == DocBlockKind::Chart || b.kind == DocBlockKind::Picture;
    }
    ASSERT_GT(n_tables, 0u);
    std::size_t captions = 0;
    for (std::size_t at = text.find("Tabel "); at != std::string::npos; at = text.find("Tabel ", at + 1))
        captions += at + 7 < text.size() && std::isdigit(static_cast<unsigned char>(text[at + 6])) && text.find('.', at) < at + 10 &&
                    text.find(" \u2014 ", at) < at + 14;
    EXPECT_GE(captions, in_chapter);
    std::size_t images = 0;
    std::istringstream list(test::run("pdfimages -list " + lo_pdf).out);
    for (std::string line; std::getline(list, line);) images += line.find(" image ") != std::string::npos;
    EXPECT_EQ(images, n_pictures);
}

}  // namespace
}  // namespace tavik
