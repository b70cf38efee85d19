// The report PDF read back with poppler-utils and qpdf: the footer and page size, the page
// breaks of headings and table rows, the text edges, the font fallback, the charts' pictures
// and the content that would run below the page.
#include "report/pdf_report.hpp"

#include "document/pdf_fonts.hpp"
#include "document/svg_raster.hpp"
#include "fixtures/doc_readers.hpp"
#include "io/png.hpp"
#include "report/html_reader.hpp"
#include "report/report_html.hpp"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace tavik {
namespace {

using test::chart_block;
using test::run;
using test::Scratch;

const DocInfo k_info{"Laporan Analisa Struktur \u2014 Gedung A", "Tavik v1.5.0"};

DocBlock heading(int level, std::string text) {
    DocBlock b;
    b.kind = DocBlockKind::Heading;
    b.level = level;
    b.text = std::move(text);
    return b;
}
DocBlock paragraph(std::string text) {
    DocBlock b;
    b.kind = DocBlockKind::Paragraph;
    b.runs = {DocRun{std::move(text)}};
    return b;
}
DocBlock table(std::vector<std::string> header, std::vector<std::vector<std::string>> rows) {
    DocBlock b;
    b.kind = DocBlockKind::Table;
    b.header = std::move(header);
    b.rows = std::move(rows);
    return b;
}

// The PDF of the blocks in the scratch folder; empty when it was not written.
std::string pdf_file(const Scratch& s, const std::vector<DocBlock>& blocks, const std::string& name = "r.pdf") {
    const auto bytes = write_report_pdf(blocks, k_info);
    EXPECT_TRUE(bytes) << (bytes ? "" : bytes.error());
    return bytes ? s.file(name, *bytes) : std::string();
}

std::string page_text(const std::string& pdf, int page) {
    return run("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " " + pdf + " -").out;
}

struct Word {
    int page = 0;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::string text;
};

// Every word's box from pdftotext -bbox, pages from 1.
std::vector<Word> words(const std::string& pdf) {
    const std::string xml = run("pdftotext -bbox " + pdf + " -").out;
    std::vector<Word> out;
    int page = 0;
    const std::regex token(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), token); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        if (m.str(0) == "<page ") {
            ++page;
            continue;
        }
        out.push_back(
            {page, std::stod(m.str(1)), std::stod(m.str(2)), std::stod(m.str(3)), std::stod(m.str(4)), m.str(5)});
    }
    return out;
}

int page_count(const std::string& pdf) {
    std::smatch m;
    const std::string info = run("pdfinfo " + pdf).out;
    return std::regex_search(info, m, std::regex(R"(Pages:\s+(\d+))")) ? std::stoi(m.str(1)) : 0;
}

void expect_sound(const std::string& pdf) {
    const auto check = run("qpdf --check " + pdf + " 2>&1");
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_NE(check.out.find("No syntax or stream encoding errors"), std::string::npos) << check.out;
    EXPECT_EQ(run("pdftotext " + pdf + " /dev/null 2>&1").out, "");
}

class PdfReport : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* p :
             {"/usr/bin/pdftotext", "/usr/bin/pdfinfo", "/usr/bin/pdffonts", "/usr/bin/pdfimages", "/usr/bin/qpdf"})
            if (!test::have(p)) GTEST_SKIP() << p << " absent";
    }
    Scratch scratch;
};

TEST_F(PdfReport, EmptyListIsOneA4PageWithItsFooter) {
    const std::string pdf = pdf_file(scratch, {});
    expect_sound(pdf);
    EXPECT_NE(run("pdfinfo " + pdf).out.find("595.28 x 841.89 pts (A4)"), std::string::npos);
    EXPECT_EQ(page_count(pdf), 1);
    std::string text = page_text(pdf, 1);
    for (const std::string part : {k_info.title + " \u2014 " + k_info.subtitle, std::string("Halaman 1 / 1")}) {
        const std::size_t at = text.find(part);
        ASSERT_NE(at, std::string::npos) << text;
        text.erase(at, part.size());
    }
    EXPECT_EQ(text.find_first_not_of(" \n\f"), std::string::npos) << text;
}

// A chart 10 × h points from the top of page 1 puts the cursor at 54 + h + 8.
TEST_F(PdfReport, LevelOneHeadingKeepsRoomForWhatFollows) {
    struct Case {
        const char* name;
        double cursor;
        int page;
    };
    // 740 + 12 + 3·20 = 812 > 787.89: a new page; 700 + 12 + 60 = 772 stays
    for (const Case c : {Case{"at 740", 740, 2}, Case{"at 700", 700, 1}}) {
        SCOPED_TRACE(c.name);
        const std::string pdf = pdf_file(scratch, {chart_block(10, c.cursor - 54 - 8), heading(1, "Bab Satu")});
        EXPECT_EQ(page_count(pdf), c.page);
        EXPECT_NE(page_text(pdf, c.page).find("Bab Satu"), std::string::npos);
    }
}

TEST_F(PdfReport, BodyRowStartsItsPageWithTheHeader) {
    std::vector<std::vector<std::string>> rows;
    for (int r = 1; r <= 120; ++r) rows.push_back({"baris" + std::to_string(r), "isi"});
    const std::string pdf = pdf_file(scratch, {table({"Kolom", "Nilai"}, rows)});
    expect_sound(pdf);
    ASSERT_GE(page_count(pdf), 2);
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        std::vector<Word> top;
        for (const Word& w : words(pdf))
            if (w.page == page) top.push_back(w);
        ASSERT_FALSE(top.empty());
        EXPECT_EQ(top.front().text, "Kolom");  // the first word of the page is the header's
        EXPECT_GT(top.front().y0, 54.0);
        EXPECT_LT(top.front().y1, 54.0 + 18.76);  // inside the header row
    }
    EXPECT_NE(page_text(pdf, page_count(pdf)).find("baris120"), std::string::npos);
}

// Every cell keeps its outline and the header its fill: across a body row a line at each column
// edge, down the first column's padding a line at each row edge (rows 14.88 pt high from the
// top at 54).
TEST_F(PdfReport, EveryTableCellIsOutlined) {
    TAVIK_NEED("/usr/bin/pdftoppm");
    struct Case {
        std::size_t columns, rows;
    };
    for (const Case c : {Case{2, 1}, Case{3, 4}, Case{8, 30}}) {
        SCOPED_TRACE(std::to_string(c.columns) + " columns");
        std::vector<std::string> header;
        for (std::size_t k = 0; k < c.columns; ++k) header.push_back("Kolom" + std::to_string(k + 1));
        const std::vector<std::vector<std::string>> rows(c.rows, std::vector<std::string>(c.columns, "1.25"));
        const std::string pdf = pdf_file(scratch, {table(header, rows)}, "grid.pdf");
        constexpr int dpi = 288;
        constexpr double px = dpi / 72.0;
        const auto img = test::page_pixels(pdf, 1, dpi);
        ASSERT_TRUE(img);
        const auto at = [&](int x, int y) {
            return &img->pixels[4 * (std::size_t(y) * std::size_t(img->width) + std::size_t(x))];
        };
        // the rule colour #9AA5B5, bluish; text is neutral grey at its edges, the header fill light
        const auto rule = [](const std::uint8_t* p) { return p[0] < 200 && p[2] > p[0] + 12 && p[1] > p[0]; };
        const auto crossings = [&](int x0, int y0, int dx, int dy, int n) {
            int lines = 0;
            bool in = false;
            for (int k = 0; k < n; ++k) {
                const bool now = rule(at(x0 + k * dx, y0 + k * dy));
                lines += now && !in;
                in = now;
            }
            return lines;
        };
        const int body_y = int((54.0 + 14.88 * 1.5) * px), first_x = int(51.5 * px);  // left of the text
        EXPECT_EQ(crossings(0, body_y, 1, 0, img->width), int(c.columns) + 1);
        EXPECT_EQ(crossings(first_x, 0, 0, 1, img->height), int(c.rows) + 2);
        const std::uint8_t* fill = at(first_x, int((54.0 + 14.88 * 0.2) * px));
        const std::array<int, 3> header_fill{fill[0], fill[1], fill[2]}, want{0xE3, 0xEA, 0xF4};
        EXPECT_EQ(header_fill, want);
    }
}

TEST_F(PdfReport, BodyTextStaysBetweenTheMargins) {
    std::string long_text;
    for (int k = 0; k < 60; ++k) long_text += "kata" + std::to_string(k) + " ";
    DocBlock item;
    item.kind = DocBlockKind::ListItem;
    item.text = "\u2013";
    item.level = 2;
    item.runs = {DocRun{long_text}};
    const std::string pdf = pdf_file(
        scratch, {heading(2, "Judul yang panjang " + long_text), paragraph(long_text), paragraph(std::string(300, 'W')),
                  item, table({"A", "B", "C"}, {{long_text, "x", long_text}})});
    expect_sound(pdf);
    const std::vector<Word> ws = words(pdf);
    ASSERT_GT(ws.size(), 100u);
    for (const Word& w : ws) {
        if (w.y0 > 800.0) continue;  // the footer
        SCOPED_TRACE(w.text);
        EXPECT_GE(w.x0, 50.0 - 0.05);
        EXPECT_LE(w.x1, 545.28 + 0.05);
        EXPECT_LE(w.y1, 787.89 + 0.05);
    }
    // the nested item starts twelve spaces in on its first line
    const PdfFonts fonts = load_pdf_fonts();
    const double indent = 50.0 + text_width(fonts, std::string(12, ' '), 10.0);
    bool found = false;
    for (const Word& w : ws)
        if (w.text == "\u2013") {
            EXPECT_NEAR(w.x0, indent, 0.25);  // the reader advances by the font's widths in 1/1000 em
            found = true;
        }
    EXPECT_TRUE(found);
}

TEST_F(PdfReport, MissingCharacterComesFromTheMonospacedFont) {
    // U+2312 (arc) is in DejaVu Sans Mono only
    const std::string pdf = pdf_file(scratch, {paragraph("a\u2312b")});
    expect_sound(pdf);
    const std::string fonts = run("pdffonts " + pdf).out;
    for (const char* name : {"DejaVuSans ", "DejaVuSansMono "}) {
        SCOPED_TRACE(name);
        std::smatch m;
        ASSERT_TRUE(std::regex_search(
            fonts, m, std::regex(std::string("\\+") + name + R"(.*\s(yes|no)\s+(yes|no)\s+(yes|no)\s)")))
            << fonts;
        EXPECT_EQ(m.str(1), "yes");  // embedded
    }
    EXPECT_NE(page_text(pdf, 1).find("a\u2312b"), std::string::npos);
    // the page's text operators switch font, then back: proportional, monospaced, proportional
    const std::string qdf = scratch.path("q.pdf");
    ASSERT_EQ(run("qpdf --qdf --object-streams=disable " + pdf + " " + qdf).status, 0);
    std::ifstream in(qdf, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> used;
    const std::regex tf(R"((/[A-Za-z][\w-]*) [\d.]+ Tf)");
    for (auto it = std::sregex_iterator(content.begin(), content.end(), tf); it != std::sregex_iterator(); ++it)
        if (used.empty() || used.back() != it->str(1)) used.push_back(it->str(1));
    ASSERT_GE(used.size(), 3u);
    EXPECT_NE(used[0], used[1]);
    EXPECT_EQ(used[2], used[0]);
}

struct Image {
    int width = 0, height = 0;
    double x_ppi = 0, y_ppi = 0;
};
std::vector<Image> images(const std::string& pdf) {
    std::vector<Image> out;
    std::istringstream lines(run("pdfimages -list " + pdf).out);
    std::string line;
    const std::regex row(
        R"(^\s*\d+\s+\d+\s+image\s+(\d+)\s+(\d+)\s+\S+\s+\d+\s+\d+\s+\S+\s+\S+\s+\d+\s+\d+\s+(\d+)\s+(\d+))");
    for (std::smatch m; std::getline(lines, line);)
        if (std::regex_search(line, m, row))
            out.push_back({std::stoi(m.str(1)), std::stoi(m.str(2)), std::stod(m.str(3)), std::stod(m.str(4))});
    return out;
}

// A chart filled edge to edge in one colour, with a title text.
DocBlock filled_chart(double w, double h, const std::string& title) {
    DocBlock b;
    b.kind = DocBlockKind::Chart;
    const std::string ws = std::to_string(w), hs = std::to_string(h);
    b.text = "<svg xmlns='http://www.w3.org/2000/svg' width='" + ws + "' height='" + hs + "'><rect width='" + ws +
             "' height='" + hs +
             "' fill='#1d4e89'/><text x='10' y='40' font-family='Arial' font-size='20' fill='#fff'>" + title +
             "</text></svg>";
    return b;
}

TEST_F(PdfReport, ChartsAreVectorsInTheirBox) {
    TAVIK_NEED("/usr/bin/pdftoppm");
    DocBlock page_break;
    page_break.kind = DocBlockKind::PageBreak;
    const std::string pdf =
        pdf_file(scratch, {filled_chart(400, 300, "Grafik kecil"), page_break, filled_chart(900, 520, "Grafik lebar")});
    expect_sound(pdf);
    EXPECT_TRUE(images(pdf).empty());  // no raster anywhere
    // the charts' texts are PDF text, not pixels
    EXPECT_NE(page_text(pdf, 1).find("Grafik kecil"), std::string::npos);
    EXPECT_NE(page_text(pdf, 2).find("Grafik lebar"), std::string::npos);
    struct Case {
        int page;
        double x, y, w, h;  // points
    };
    // 400 × 300 centred in the text width: x = 50 + (495.28 − 400) / 2; the wide one shrunk to
    // 495.28 wide, 520 · 495.28 / 900 = 286.16 high; both from the top line at 54
    for (const Case c : {Case{1, 97.64, 54.0, 400.0, 300.0}, Case{2, 50.0, 54.0, 495.28, 286.16}}) {
        SCOPED_TRACE(c.page);
        const auto img = test::page_pixels(pdf, c.page);
        ASSERT_TRUE(img);
        const test::PixelBox b =
            test::ink_box(*img, [](int r, int g, int bl) { return r < 60 && g > 55 && g < 100 && bl > 110; });
        EXPECT_NEAR(b.x0, c.x, 1.5);
        EXPECT_NEAR(b.y0, c.y, 1.5);
        EXPECT_NEAR(b.x1, c.x + c.w, 1.5);
        EXPECT_NEAR(b.y1, c.y + c.h, 1.5);
    }
}

// The chart's texts are drawn in the report's font where the SVG puts them, cut at the
// chart's box: a 400 × 200 chart sits at (97.64, 54), its units one point each.
TEST_F(PdfReport, ChartTextsSitWhereThePictureSaysAndStayInItsBox) {
    TAVIK_NEED("/usr/bin/pdftoppm");
    DocBlock chart;
    chart.kind = DocBlockKind::Chart;
    chart.text =
        "<svg xmlns='http://www.w3.org/2000/svg' width='400' height='200' viewBox='0 0 400 200' "
        "font-family='Arial' font-size='12'><rect width='400' height='200' fill='#fff'/>"
        "<text x='200' y='100' font-size='20' text-anchor='middle'>Tengah</text>"
        "<text x='390' y='150' text-anchor='end'>Kanan</text>"
        "<text x='300' y='190' font-size='30'>WWWWWWWWWW</text></svg>";
    const std::string pdf = pdf_file(scratch, {chart});
    expect_sound(pdf);
    std::map<std::string, Word> at;
    for (const Word& w : words(pdf)) at.emplace(w.text, w);
    ASSERT_TRUE(at.contains("Tengah") && at.contains("Kanan"));
    EXPECT_NEAR((at["Tengah"].x0 + at["Tengah"].x1) / 2.0, 297.64, 1.0);
    EXPECT_LT(at["Tengah"].y0, 154.0);
    EXPECT_GT(at["Tengah"].y1, 154.0);
    EXPECT_NEAR(at["Kanan"].x1, 487.64, 1.0);
    EXPECT_LT(at["Kanan"].y0, 204.0);
    EXPECT_GT(at["Kanan"].y1, 204.0);
    const auto img = test::page_pixels(pdf, 1);
    ASSERT_TRUE(img);
    const test::PixelBox ink = test::ink_box(*img, [](int r, int g, int b) { return r < 90 && g < 90 && b < 90; });
    EXPECT_GE(ink.x1, 496);  // the long text reaches the right edge of the box, no further
    EXPECT_LE(ink.x1, 499);
    EXPECT_LE(ink.y1, 255);
}

TEST_F(PdfReport, NothingTallerThanAPageRunsPastItsBottom) {
    std::vector<std::uint8_t> rgba(200 * 3000 * 4, 90);
    DocBlock tall_picture;
    tall_picture.kind = DocBlockKind::Picture;
    tall_picture.png = encode_png_rgba(200, 3000, rgba);  // 1500 pt tall at 0.5 pt per pixel
    tall_picture.text = "Gambar tinggi";
    std::string lines;
    for (int k = 1; k <= 150; ++k) lines += "baris" + std::to_string(k) + "\n";  // 150 · 9.88 pt
    const std::string pdf = pdf_file(
        scratch, {paragraph("awal"), tall_picture, chart_block(100, 2000), table({"Kepala"}, {{lines}, {"akhir"}})});
    expect_sound(pdf);
    const std::vector<Image> im = images(pdf);
    ASSERT_EQ(im.size(), 1u);  // the picture; the chart is vectors
    EXPECT_LE(im[0].height / im[0].y_ppi * 72.0, 787.89 - 54.0 - 6.0 + 0.5);
    // the chart (100 × 2000, shrunk to the page) ends above the bottom limit on its page
    for (int page = 1; page <= page_count(pdf); ++page) {
        const auto img = test::page_pixels(pdf, page);
        ASSERT_TRUE(img);
        const test::PixelBox b =
            test::ink_box(*img, [](int r, int g, int bl) { return r == 0x33 && g == 0x44 && bl == 0x55; });
        if (b.y1 > 0) EXPECT_LE(b.y1, 787.89 + 1.0) << page;
    }
    // every line of the tall row is on some page, within its bottom, the header above each part
    const std::vector<Word> ws = words(pdf);
    std::set<std::string> seen;
    std::map<int, std::string> first_on_page;
    for (const Word& w : ws) {
        if (w.y0 > 800.0) continue;
        EXPECT_LE(w.y1, 787.89 + 0.05) << w.text;
        seen.insert(w.text);
        first_on_page.emplace(w.page, w.text);
    }
    for (int k = 1; k <= 150; ++k) EXPECT_TRUE(seen.count("baris" + std::to_string(k))) << k;
    EXPECT_TRUE(seen.count("akhir"));
    EXPECT_TRUE(seen.count("Gambar"));
    int pages_with_row = 0;
    for (const auto& [page, text] : first_on_page)
        if (text == "Kepala") ++pages_with_row;
    EXPECT_GE(pages_with_row, 2);
}

// A header row is never the last row of a page: with the cursor at 765 pt the header (14.88 pt)
// fits above the bottom at 787.89 but a one-line row below it does not; a row of 150 lines is
// taller than any page. Either way the header moves on with its row.
TEST_F(PdfReport, AHeaderIsNeverTheLastRowOfAPage) {
    std::string lines;
    for (int k = 1; k <= 150; ++k) lines += "baris" + std::to_string(k) + "\n";
    const struct {
        const char* name;
        std::vector<std::vector<std::string>> rows;
    } cases[] = {{"one-line row", {{"satu"}}}, {"row taller than a page", {{lines}}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pdf = pdf_file(scratch, {chart_block(10, 765 - 54 - 8), table({"Kepala"}, c.rows)});
        expect_sound(pdf);
        std::map<int, Word> last_on_page;
        for (const Word& w : words(pdf))
            if (w.y0 < 800.0 && (!last_on_page.count(w.page) || w.y0 >= last_on_page[w.page].y0))
                last_on_page[w.page] = w;
        ASSERT_FALSE(last_on_page.empty());
        for (const auto& [page, w] : last_on_page) EXPECT_NE(w.text, "Kepala") << "page " << page;
    }
}

// A project named with a line break, a tab, CR LF, NUL, BEL and ESC: the HTML carries none of
// the controls a strict parser stops at, and every PDF page header reads the name on one line.
TEST_F(PdfReport, ControlCharactersInTheNameNeverPrint) {
    Project p;
    p.info.name = std::string("Gedung\nA\tB\r\n\0C\a\x1b", 16);
    const std::string html = write_report_html({p, nullptr, nullptr, {}, DisplayUnits::SI});
    for (const char c : html)
        EXPECT_FALSE((c >= 0 && c < 0x20 && c != '\n' && c != '\t' && c != '\r') || c == 0x7F) << int(c);
    EXPECT_NE(html.find("<p style='font-size:16pt'>Gedung A B C</p>"), std::string::npos);
    const auto bytes = write_report_pdf(parse_report_html(html), report_doc_info(p));
    ASSERT_TRUE(bytes);
    const std::string named = scratch.file("named.pdf", *bytes);
    const int n = page_count(named);
    ASSERT_GE(n, 2);
    const std::string text = run("pdftotext " + named + " -").out;
    EXPECT_EQ(text.find("\uFFFD"), std::string::npos);
    std::size_t headers = 0;
    for (std::size_t at = text.find("Laporan Analisa Struktur \u2014 Gedung A B C \u2014 Tavik v");
         at != std::string::npos; at = text.find("Laporan Analisa Struktur \u2014 Gedung A B C \u2014 Tavik v", at + 1))
        ++headers;
    EXPECT_EQ(headers, std::size_t(n));
}

// Header words are never cut between columns; 14 columns whose header words cannot all fit go
// in parts by columns, each led by the key column.
TEST_F(PdfReport, HeaderWordsStayWholeAndWideTablesSplitByColumns) {
    std::vector<std::string> header{"Elemen"};
    for (int c = 1; c < 14; ++c) header.push_back("Tegangan" + std::to_string(c) + " (MPa)");
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < 3; ++r) {
        rows.push_back({"KEY" + std::to_string(r)});
        for (int c = 1; c < 14; ++c) rows.back().push_back(std::string(40, 'x'));
    }
    const std::string pdf = pdf_file(scratch, {table(header, rows)});
    std::map<std::string, int> seen;
    for (const Word& w : words(pdf)) ++seen[w.text];
    for (int c = 1; c < 14; ++c) EXPECT_EQ(seen["Tegangan" + std::to_string(c)], 1) << c;  // whole, once
    EXPECT_GE(seen["KEY0"], 2);  // the key column leads every part
    EXPECT_EQ(seen["KEY0"], seen["Elemen"]);
}

// A number is never broken inside a cell: twelve columns with short headers, one long text
// column taking the room, and numbers such as 14360.5 and "7200 × 14700 × 1200" read back whole.
TEST_F(PdfReport, NumbersStayWholeInNarrowColumns) {
    std::vector<std::string> header{"PG"};
    for (int c = 1; c < 12; ++c) header.push_back("k" + std::to_string(c));
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < 2; ++r) {
        rows.push_back({"PG" + std::to_string(r + 1), "menggantikan pondasi joint 6 & 11 " + std::string(300, 'x'),
                        "7200 × 14700 × 1200"});
        for (int c = 3; c < 12; ++c) rows.back().push_back(c % 2 ? "14360.5" : "-1167.25");
    }
    const std::string pdf = pdf_file(scratch, {table(header, rows)});
    std::map<std::string, int> seen;
    for (const Word& w : words(pdf)) ++seen[w.text];
    EXPECT_EQ(seen["14360.5"], 10);
    EXPECT_EQ(seen["-1167.25"], 8);
    EXPECT_EQ(seen["14700"], 2);
    EXPECT_EQ(seen["1200"], 2);
}

TEST_F(PdfReport, TextSurvivesFromHtmlToPdf) {
    const std::string pdf = pdf_file(scratch, parse_report_html("<p>A&amp;B &lt;Tower&gt;</p>"));
    EXPECT_NE(page_text(pdf, 1).find("A&B <Tower>"), std::string::npos);
}

// A chart painted on the page looks as the SVG renderer draws it: 475.28 wide, it sits at
// (60, 54), one pixel a point at 72 dpi. Translucent areas overlapping, thick lines of two
// colours crossing in the order written, dashes, round caps and joins, a rounded outline and
// dots. The two rasterisers smooth edges apart, so only the pixels inside a paint are compared:
// those whose neighbours in the renderer's picture all have their colour. Drawing the two
// crossing lines the other way round changes 158 of them.
TEST_F(PdfReport, ChartsArePaintedAsTheSvgRendererDrawsThem) {
    TAVIK_NEED("/usr/bin/pdftoppm");
    DocBlock chart;
    chart.kind = DocBlockKind::Chart;
    chart.text =
        "<svg xmlns='http://www.w3.org/2000/svg' width='475.28' height='240' viewBox='0 0 475.28 240'>"
        "<rect width='475.28' height='240' fill='white' stroke='#ccc'/>"
        "<polygon points='20,20 220,20 220,120 20,120' fill='#1f5fa8' fill-opacity='0.45' stroke='#8aa'/>"
        "<polygon points='120,70 320,70 320,170 120,170' fill='#1f5fa8' fill-opacity='0.45' stroke='#8aa'/>"
        "<line x1='20' y1='200' x2='450' y2='30' stroke='#c0392b' stroke-width='12'/>"
        "<line x1='20' y1='30' x2='450' y2='200' stroke='#1f6fb2' stroke-width='12'/>"
        "<line x1='20' y1='200' x2='450' y2='200' stroke='#b3261e' stroke-dasharray='12 6' stroke-width='3'/>"
        "<polyline points='340,40 380,120 420,40' fill='none' stroke='#333' stroke-width='8' "
        "stroke-linecap='round' stroke-linejoin='round'/>"
        "<rect x='340' y='140' width='100' height='60' rx='12' fill='none' stroke='#d06a10' stroke-width='4'/>"
        "<circle cx='60' cy='160' r='10' fill='#1d4e89'/><circle cx='90' cy='160' r='10' fill='#fff' "
        "stroke='#333'/></svg>";
    const std::string pdf = pdf_file(scratch, {chart});
    expect_sound(pdf);
    EXPECT_TRUE(images(pdf).empty());
    const auto page = test::page_pixels(pdf, 1);
    const auto raster = rasterize_svg(chart.text, 1.0f);
    ASSERT_TRUE(page && raster);
    const auto want = png_to_texture(raster->png);
    ASSERT_TRUE(want);
    const auto px = [](const RgbaImage& im, int x, int y) {
        return &im.pixels[4 * (std::size_t(y) * std::size_t(im.width) + std::size_t(x))];
    };
    const auto apart = [](const std::uint8_t* a, const std::uint8_t* b, int tol) {
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(a[c]) - int(b[c])) > tol) return true;
        return false;
    };
    int differ = 0, inked = 0;
    for (int y = 1; y + 1 < want->height; ++y)
        for (int x = 1; x + 1 < want->width; ++x) {
            const std::uint8_t* w = px(*want, x, y);
            bool inside = true;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) inside = inside && !apart(w, px(*want, x + dx, y + dy), 8);
            if (!inside) continue;
            inked += w[0] < 200 || w[1] < 200 || w[2] < 200;
            differ += apart(w, px(*page, 60 + x, 54 + y), 24);
        }
    EXPECT_GT(inked, 30000);
    EXPECT_LE(differ, 10) << "of " << inked << " inked pixels";
}

// An SVG the chart reader does not follow is drawn by the SVG renderer as a picture in the
// chart's box; a picture keeps its transparency over the page.
TEST_F(PdfReport, ChartsItCannotReadAndPicturesAreDrawnAsImages) {
    TAVIK_NEED("/usr/bin/pdftoppm");
    DocBlock grouped;
    grouped.kind = DocBlockKind::Chart;
    grouped.text =
        "<svg xmlns='http://www.w3.org/2000/svg' width='400' height='100'><g fill='#345'>"
        "<rect width='400' height='100'/></g></svg>";
    // 40 × 40 pixels, 20 × 20 points: the left half opaque red, the right half red at alpha 128
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) rgba.insert(rgba.end(), {255, 0, 0, std::uint8_t(x < 20 ? 255 : 128)});
    DocBlock picture;
    picture.kind = DocBlockKind::Picture;
    picture.png = encode_png_rgba(40, 40, rgba);
    const std::string pdf = pdf_file(scratch, {grouped, picture});
    expect_sound(pdf);
    const std::vector<Image> im = images(pdf);
    ASSERT_EQ(im.size(), 2u);      // the chart and the picture
    EXPECT_EQ(im[0].width, 1600);  // four pixels a point
    EXPECT_EQ(im[1].width, 40);
    EXPECT_NE(run("pdfimages -list " + pdf).out.find("smask"), std::string::npos);  // the picture's alpha
    const auto page = test::page_pixels(pdf, 1);
    ASSERT_TRUE(page);
    const test::PixelBox chart =
        test::ink_box(*page, [](int r, int g, int b) { return r == 0x33 && g == 0x44 && b == 0x55; });
    EXPECT_NEAR(chart.x0, 97.64, 1.5);
    EXPECT_NEAR(chart.y0, 54.0, 1.5);
    EXPECT_NEAR(chart.x1, 497.64, 1.5);
    EXPECT_NEAR(chart.y1, 154.0, 1.5);
    // below the chart at 154 + 8, centred: x from 287.64 to 307.64
    const auto at = [&](int x, int y) {
        const std::uint8_t* p = &page->pixels[4 * (std::size_t(y) * std::size_t(page->width) + std::size_t(x))];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    const std::array<int, 3> solid = at(292, 172), half = at(303, 172);
    EXPECT_EQ(solid, (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(half[0], 255);
    EXPECT_NEAR(half[1], 127, 3);  // white under half red
    EXPECT_NEAR(half[2], 127, 3);
}

}  // namespace
}  // namespace tavik
