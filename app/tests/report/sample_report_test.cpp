// The whole report of the start-up sample building after analysis and design, read by the real
// readers: html5lib (lxml tree) for the document with every chapter and appendix heading,
// xmllint for each picture, qpdf and pdftotext for the PDF, python-docx for the Word file.
#include "base/format.hpp"
#include "checks/compliance.hpp"
#include "checks/design_run.hpp"
#include "detailing/member_bars.hpp"
#include "project/types.hpp"
#include "report/docx_report.hpp"
#include "report/html_reader.hpp"
#include "report/pdf_report.hpp"
#include "report/report_html.hpp"

#include "fixtures/doc_readers.hpp"
#include "fixtures/html_probe.hpp"
#include "fixtures/sample_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace tavik {
namespace {

// The designed sample building, built once for the suite (it runs as one process)
const fixture::DesignedSample& sample_building() {
    static const fixture::DesignedSample s = fixture::designed_sample();
    return s;
}

TEST(SampleReport, EveryPartOfTheSampleBuildingReadsBack) {
    for (const char* p : {"/usr/bin/qpdf", "/usr/bin/pdftotext", "/usr/bin/python3"})
        if (!test::have(p)) GTEST_SKIP() << p << " absent";
    if (!fixture::have_html_parser() || !fixture::have_xmllint()) GTEST_SKIP() << "html5lib, lxml or xmllint absent";
    const auto& [p, out, design, error] = sample_building();
    ASSERT_EQ(error, "");

    const std::string html = write_report_html({p, &out, &design, {}, print_units(p.units)});
    const fixture::HtmlProbe doc = fixture::probe_html(html);
    ASSERT_TRUE(doc.parsed) << doc.error;
    EXPECT_EQ(doc.comments, 0);
    const std::vector<std::string> want = {"Lembar Pengesahan dan Kontrol Dokumen",
                                           "Daftar Isi",
                                           "Daftar Simbol dan Singkatan",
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
                                           "Lampiran C. Gaya Dalam Elemen (selubung)",
                                           "Lampiran D. Verifikasi Perangkat Lunak",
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
)",
                                   docx_path);
    EXPECT_EQ(word.status, 0) << word.out;
    EXPECT_EQ(word.out, "True True\n");
    // the text's citations of tables and figures name captions the file has
    const auto cited = test::python(s, R"py(
import re, sys, docx
d = docx.Document(sys.argv[1])
captions, cites = set(), []
for p in d.paragraphs:
    m = re.match(r"(Tabel|Gambar) ([0-9A-Z]+\.[0-9]+)", p.text)
    if p.style.name.lower() == "caption" and m:
        captions.add(m.group(0))
    else:
        cites += [" ".join(c) for c in re.findall(r"\((Tabel|Gambar) ([0-9A-Z]+\.[0-9]+)\)", p.text)]
print(len(cites) > 10, sorted(set(cites) - captions))
)py",
                                    docx_path);
    EXPECT_EQ(cited.out, "True []\n");
}

// Printed in MKS, the report of the sample building speaks of forces and pressures in tf, tf·m
// and kgf/m²: no text reads kN but the note on the printed units, the symbol list included.
TEST(SampleReport, InMksNoTextReadsKn) {
    if (!fixture::have_html_parser()) GTEST_SKIP() << "html5lib or lxml absent";
    const auto& [p, out, design, error] = sample_building();
    ASSERT_EQ(error, "");
    const fixture::HtmlProbe doc = fixture::probe_html(write_report_html({p, &out, &design, {}, DisplayUnits::MKS}));
    ASSERT_TRUE(doc.parsed) << doc.error;
    std::vector<std::string> texts;
    for (const auto* list : {&doc.h1, &doc.h2, &doc.h3, &doc.p, &doc.li})
        texts.insert(texts.end(), list->begin(), list->end());
    for (const auto& table : doc.tables)
        for (const auto& row : table) texts.insert(texts.end(), row.begin(), row.end());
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

// Printed in MKS, no text of the report reads kN, pictures and the symbol list included, but
// the note on the printed units; nor does the text of its PDF.
TEST(SampleReport, InMksNoTextOrPictureReadsKn) {
    const auto& [p, out, design, error] = sample_building();
    ASSERT_EQ(error, "");
    const std::string html = write_report_html({p, &out, &design, {}, DisplayUnits::MKS});
    // the text between the tags, the note on the printed units left out
    std::string text;
    for (std::size_t i = 0; i < html.size();) {
        if (html.compare(i, 19, "<p>Satuan cetak: MK") == 0) {
            i = html.find("</p>", i);
            continue;
        }
        if (html[i] == '<') {
            const std::size_t end = html.find('>', i);
            i = end == std::string::npos ? html.size() : end + 1;
            text += ' ';
            continue;
        }
        text += html[i++];
    }
    for (std::size_t at = text.find("kN"); at != std::string::npos; at = text.find("kN", at + 2))
        ADD_FAILURE() << "kN in: " << text.substr(at < 60 ? 0 : at - 60, 90);

    if (!test::have("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext absent";
    const auto pdf = write_report_pdf(parse_report_html(html), report_doc_info(p));
    ASSERT_TRUE(pdf) << pdf.error();
    test::Scratch s;
    const auto read = test::run("pdftotext " + s.file("Laporan.pdf", *pdf) + " - 2>&1");
    ASSERT_EQ(read.status, 0) << read.out;
    std::size_t notes = 0;
    for (std::size_t at = read.out.find("kN"); at != std::string::npos; at = read.out.find("kN", at + 2)) {
        // the note: "Analisis dihitung dalam kN–m; 1 tf = 9,80665 kN."
        const std::size_t line = read.out.rfind("Analisis dihitung", at);
        if (line != std::string::npos && at - line < 60) {
            ++notes;
            continue;
        }
        ADD_FAILURE() << "kN in the PDF: " << read.out.substr(at < 60 ? 0 : at - 60, 90);
    }
    EXPECT_GE(notes, 1u);
}

// The slab worked example of 7.11 prints its four moments in tf·m/m under MKS: each the SI
// value / 9.80665.
TEST(SampleReport, SlabWorkedExampleMomentsConvert) {
    if (!fixture::have_html_parser()) GTEST_SKIP() << "html5lib or lxml absent";
    const auto& [p, out, design, error] = sample_building();
    ASSERT_EQ(error, "");
    const auto moments = [&, &p = p, &out = out, &design = design](DisplayUnits u, const char* unit) {
        const fixture::HtmlProbe doc = fixture::probe_html(write_report_html({p, &out, &design, {}, u}));
        std::vector<double> v;
        for (const auto& table : doc.tables)
            for (const auto& row : table)
                if (row.size() == 3 && row[0] == "Mu" && row[1].starts_with("koefisien momen pelat")) {
                    EXPECT_NE(row[2].find(unit), std::string::npos) << row[2];
                    std::istringstream in(row[2]);
                    std::string word;
                    while (in >> word)
                        if (!word.empty() && (std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '-'))
                            v.push_back(std::stod(word));
                }
        return v;
    };
    const std::vector<double> si = moments(DisplayUnits::SI, "kNm/m"), mks = moments(DisplayUnits::MKS, "tf·m/m");
    ASSERT_EQ(si.size(), 4u);
    ASSERT_EQ(mks.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(mks[k], si[k] / 9.80665, 0.006) << k;  // 2 decimals printed
}

// Under MKS the design's own substitutions convert too: every force and moment in them carries
// its unit, so none is left in kN beside converted ones ("19.95 tf, 86.8, 25.17 tf·m").
TEST(SampleReport, InMksEverySubstitutedForceIsConverted) {
    if (!fixture::have_html_parser()) GTEST_SKIP() << "html5lib or lxml absent";
    const auto& [p, out, design, error] = sample_building();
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
            if (row[0] == "Sengkang" &&
                (row[2].find("Vu=") != std::string::npos || row[2].find("Ve=") != std::string::npos)) {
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
// The words pdftotext finds on each page, with their boxes in points from the page's top-left.
struct PageWord {
    int page = 0;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::string text;
};

std::vector<PageWord> page_words(const std::string& pdf) {
    std::vector<PageWord> out;
    const std::string xml = test::run("pdftotext -bbox " + pdf + " - 2>/dev/null").out;
    const std::regex word(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
    int page = 0;
    for (std::size_t at = 0; at < xml.size();) {
        const std::size_t next_page = xml.find("<page ", at), next_word = xml.find("<word ", at);
        if (next_word == std::string::npos) break;
        if (next_page < next_word) {
            ++page;
            at = next_page + 1;
            continue;
        }
        const std::size_t end = xml.find("</word>", next_word);
        std::smatch m;
        const std::string one = xml.substr(next_word, end + 7 - next_word);
        if (std::regex_match(one, m, word))
            out.push_back({page, std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), m[5]});
        at = end + 7;
    }
    return out;
}

// Every page of the sample report: no word over another (boxes overlapping by more than a
// third of the smaller one's height and 1 pt across), as two equal periods' labels on the
// response spectrum were; on the first two pages and the first ones speaking of moments, the
// pixels at 72 dpi agree: ink inside each word's box, none in the side margins (50 pt of the
// 595 pt page, the text 495 pt wide).
TEST(SampleReport, PagesHaveNoTextOverText) {
    for (const char* p : {"/usr/bin/pdftotext", "/usr/bin/pdftoppm"})
        if (!test::have(p)) GTEST_SKIP() << p << " absent";
    const auto& [p, out, design, error] = sample_building();
    ASSERT_EQ(error, "");
    const auto pdf = write_report_pdf(
        parse_report_html(write_report_html({p, &out, &design, {}, print_units(p.units)})), report_doc_info(p));
    ASSERT_TRUE(pdf) << pdf.error();
    test::Scratch s;
    const std::string path = s.file("Laporan.pdf", *pdf);
    const std::vector<PageWord> words = page_words(path);
    ASSERT_GT(words.size(), 1000u);

    std::size_t overlaps = 0;
    std::string shown;
    for (std::size_t a = 0; a < words.size(); ++a)
        for (std::size_t b = a + 1; b < words.size() && words[b].page == words[a].page; ++b) {
            const PageWord &u = words[a], &v = words[b];
            const double w = std::min(u.x1, v.x1) - std::max(u.x0, v.x0),
                         h = std::min(u.y1, v.y1) - std::max(u.y0, v.y0);
            if (w > 1.0 && h > std::min(u.y1 - u.y0, v.y1 - v.y0) / 3.0) {
                if (++overlaps <= 10)
                    shown += "page " + std::to_string(u.page) + ": '" + u.text + "' over '" + v.text + "'\n";
            }
        }
    EXPECT_EQ(overlaps, 0u) << shown;

    std::set<int> pages{1, 2};
    for (const PageWord& w : words)
        if (w.text == "Momen" && pages.size() < 4) pages.insert(w.page);
    for (const int page : pages) {
        SCOPED_TRACE("page " + std::to_string(page));
        const auto img = test::page_pixels(path, page);
        ASSERT_TRUE(img);
        const auto dark = [](std::uint8_t r, std::uint8_t g, std::uint8_t b) {
            return int(r) + g + b < 720;
        };  // any mark short of white
        const auto ink_in = [&](int x0, int y0, int x1, int y1) {
            for (int y = std::max(y0, 0); y < std::min(y1, img->height); ++y)
                for (int x = std::max(x0, 0); x < std::min(x1, img->width); ++x) {
                    const std::uint8_t* q =
                        &img->pixels[4 * (std::size_t(y) * std::size_t(img->width) + std::size_t(x))];
                    if (dark(q[0], q[1], q[2])) return true;
                }
            return false;
        };
        EXPECT_FALSE(ink_in(0, 0, 44, img->height)) << "left margin";
        EXPECT_FALSE(ink_in(img->width - 44, 0, img->width, img->height)) << "right margin";
        std::size_t seen = 0;
        for (const PageWord& w : words) {
            if (w.page != page) continue;
            ++seen;
            EXPECT_TRUE(
                ink_in(int(std::floor(w.x0)), int(std::floor(w.y0)), int(std::ceil(w.x1)), int(std::ceil(w.y1))))
                << "no ink under '" << w.text << "' at " << w.x0 << ", " << w.y0;
        }
        EXPECT_GT(seen, 5u);
    }
}

// The per-element beam table names each member as the workbook and the detailing drawings do
// and rates it with its type's drawn bars: a member whose drawn bars fail (the record raised its
// ratio) has a failing row, and a failing row belongs to a failing type.
TEST(SampleReport, BeamRowsNameMembersByMarkAndFailWithTheDrawnBars) {
    if (!fixture::have_html_parser()) GTEST_SKIP() << "html5lib absent";
    const auto& [p, out, design, error] = sample_building();
    ASSERT_EQ(error, "");
    ASSERT_TRUE(design.detailing);
    const Detailing& det = *design.detailing;
    const fixture::HtmlProbe doc = fixture::probe_html(write_report_html({p, &out, &design, {}, print_units(p.units)}));
    ASSERT_TRUE(doc.parsed) << doc.error;
    const auto table = [&](const std::string& first, const std::string& second) {
        for (const auto& t : doc.tables)
            if (!t.empty() && !t[0].empty() && t[0][0] == first &&
                std::find(t[0].begin(), t[0].end(), second) != t[0].end())
                return t;
        return std::vector<std::vector<std::string>>{};
    };
    const auto rows = table("Elemen (tipe)", "Zona"), types = table("Tipe", "Sengkang tumpuan");
    ASSERT_GT(rows.size(), 1u);
    ASSERT_GT(types.size(), 1u);
    std::map<std::string, std::vector<std::vector<std::string>>> by_member;
    for (std::size_t r = 1; r < rows.size(); ++r) by_member[rows[r][0]].push_back(rows[r]);
    std::size_t failing = 0;
    for (const BeamTypeBars& t : det.beams) {
        const auto type_row = std::find_if(types.begin(), types.end(), [&](const auto& r) { return r[0] == t.mark; });
        ASSERT_NE(type_row, types.end()) << t.mark;
        for (std::size_t k = 0; k < t.members.size(); ++k) {
            const std::string name = t.mark + " #" + std::to_string(t.members[k] + 1);
            SCOPED_TRACE(name);
            ASSERT_TRUE(by_member.count(name));
            const auto& member = by_member[name];
            const bool row_fails =
                std::any_of(member.begin(), member.end(), [](const auto& r) { return r.back() == "TIDAK OK"; });
            const auto rec = std::find_if(design.beams.begin(), design.beams.end(),
                                          [&](const BeamDesign& b) { return b.frame == t.members[k]; });
            ASSERT_NE(rec, design.beams.end());
            if (t.flexure[k] > 1.0 && rec->ratio >= t.flexure[k]) {
                ++failing;
                EXPECT_TRUE(row_fails);
                EXPECT_TRUE(std::any_of(member.begin(), member.end(),
                                        [&](const auto& r) { return r[7] == fixed(t.flexure[k], 3); }));
            }
            if (row_fails) EXPECT_EQ(type_row->back(), "TIDAK OK");
        }
    }
    EXPECT_GT(failing, 0u);  // the sample has members whose drawn bars fall short
}

TEST(SampleReport, LibreOfficeFillsTheWordFilesContents) {
    if (!test::have("/usr/bin/soffice")) GTEST_SKIP() << "LibreOffice (libreoffice-writer-nogui) absent";
    for (const char* p : {"/usr/bin/pdftotext", "/usr/bin/pdfinfo", "/usr/bin/pdfimages", "/usr/bin/unzip"})
        if (!test::have(p)) GTEST_SKIP() << p << " absent";
    const auto& [p, out, design, error] = sample_building();
    ASSERT_EQ(error, "");
    const std::vector<DocBlock> blocks =
        parse_report_html(write_report_html({p, &out, &design, {}, print_units(p.units)}));
    const auto pdf = write_report_pdf(blocks, report_doc_info(p));
    const auto docx = write_report_docx(blocks, report_doc_info(p));
    ASSERT_TRUE(pdf && docx);
    test::Scratch s;
    const std::string pdf_path = s.file("Laporan.pdf", *pdf), docx_path = s.file("Laporan.docx", *docx);
    const auto converted =
        test::run("soffice -env:UserInstallation=file://" + s.path("profile") +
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
    for (const char* chapter :
         {"1. Pendahuluan", "6. Hasil Analisis Struktur", "Lampiran E. Rekapitulasi Volume Material"}) {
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
        if (b.kind == DocBlockKind::Heading && b.level <= 2)
            numbered = !b.text.empty() && std::isdigit(static_cast<unsigned char>(b.text[0]));
        n_tables += b.kind == DocBlockKind::Table;
        in_chapter += b.kind == DocBlockKind::Table && numbered;
        n_pictures += b.kind == DocBlockKind::Chart || b.kind == DocBlockKind::Picture;
    }
    ASSERT_GT(n_tables, 0u);
    std::size_t captions = 0;
    for (std::size_t at = text.find("Tabel "); at != std::string::npos; at = text.find("Tabel ", at + 1))
        captions += at + 7 < text.size() && std::isdigit(static_cast<unsigned char>(text[at + 6])) &&
                    text.find('.', at) < at + 10 && text.find(" \u2014 ", at) < at + 14;
    EXPECT_GE(captions, in_chapter);
    std::size_t images = 0;
    std::istringstream list(test::run("pdfimages -list " + lo_pdf).out);
    for (std::string line; std::getline(list, line);) images += line.find(" image ") != std::string::npos;
    EXPECT_EQ(images, n_pictures);
}

}  // namespace
}  // namespace tavik
