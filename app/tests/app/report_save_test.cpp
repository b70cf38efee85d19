// The calculation report of the sample model saved from the report window as HTML: the file the
// save dialog wrote, read by html5lib and, picture by picture, by xmllint.
#include "app/app.hpp"
#include "app/report_window.hpp"

#include "fixtures/app_fixture.hpp"
#include "fixtures/html_probe.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tavik {
namespace {

namespace fs = std::filesystem;

TEST(ReportSave, SampleModelReportSavedAsHtmlParses) {
    // Both readers are needed: one for the structure of the page, the other for the pictures
    // inside it.
    if (!fixture::have_html_parser() || !fixture::have_xmllint())
        GTEST_SKIP() << "python3 with html5lib and lxml, or xmllint, is not installed";
    fixture::Sandbox box;
    const fs::path out_dir = box.path() / "out";
    fs::create_directories(out_dir);
    set_file_dialogs(
        {{}, [&](const std::string& name, const std::string&) -> std::optional<fs::path> { return out_dir / name; }});
    App app = app_new({nullptr, std::nullopt, box.path(), 0});
    ASSERT_EQ(app.doc.project.info.name, "Contoh portal 3D");
    design_project(app.doc, app.results, app.ws, app.session);
    ASSERT_TRUE(app.results.analysis && app.results.design);
    // The window is entered for Word and the format then set to HTML, so the save has to follow
    // the kept format and not the entry.
    app.win.report.report_window = ReportEntry::Word;
    keep_report_format(app.win.report, ReportFormat::Html);  // HTML
    serve_report_requests(app, false, false, true);

    const fs::path file = out_dir / "Laporan.html";
    ASSERT_TRUE(fs::exists(file)) << (app.session.message ? app.session.message->body : std::string());
    // Binary, so the text reaches the parser without any conversion of line ends.
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string html = ss.str();
    const fixture::HtmlProbe doc = fixture::probe_html(html);
    ASSERT_TRUE(doc.parsed) << doc.error;
    // An HTML parser turns some malformed markup into comments, so a count of 0 covers that as
    // well.
    EXPECT_EQ(doc.comments, 0);
    // Fatal, because back() on an empty list is undefined.
    ASSERT_FALSE(doc.h2.empty());
    EXPECT_EQ(doc.h2.back(), "Lampiran E. Rekapitulasi Volume Material");  // with design results
    // The table of contents lists all second-level headings but one: 12 entries for 13 headings.
    EXPECT_EQ(doc.toc.size() + 1, doc.h2.size());
    for (const char* h3 :
         {"4.1 Kasus beban", "4.4 Kombinasi pembebanan (SNI 1727:2020 §2.3, §2.4; SNI 1726:2019 §4.2.2, §7.4)",
          "6.1 Pemeriksaan keseimbangan", "6.3 Reaksi tumpuan (beban layan)", "6.4 Gambar deformasi dan diagram momen",
          "6.5 Gaya dalam maksimum per penampang (kombinasi desain)"}) {
        SCOPED_TRACE(h3);
        EXPECT_TRUE(std::find(doc.h3.begin(), doc.h3.end(), h3) != doc.h3.end());
    }
    const std::vector<std::string> svgs = fixture::svg_elements(html);
    EXPECT_GE(svgs.size(), 2u);  // the 3D view and at least one plan
    // chapter 7: the sample's beam and column types, each with its pictures
    EXPECT_TRUE(std::find(doc.h3.begin(), doc.h3.end(), "7.1 Rekapitulasi penulangan balok per tipe") != doc.h3.end());
    EXPECT_TRUE(std::find(doc.h3.begin(), doc.h3.end(), "7.2 Rekapitulasi penulangan kolom per tipe") != doc.h3.end());
    // The chapter is cut out from its first subheading up to the heading of chapter 8, so pictures
    // of other chapters do not enter the count.
    const std::size_t ch7 = html.find("<h3>7.1 "), ch8 = html.find("<h2>8. ");
    ASSERT_NE(ch7, std::string::npos);
    const std::size_t n7 = fixture::svg_elements(html.substr(ch7, ch8 - ch7)).size();
    // One picture for a beam type and two for a column type: 3 beam types and 2 column types make
    // 3 + 2 · 2 = 7.
    EXPECT_EQ(n7, app.results.design->types.beams.size() + 2 * app.results.design->types.columns.size());
    // Rules out that the equality above held as 0 = 0.
    EXPECT_GT(n7, 0u);
    for (std::size_t k = 0; k < svgs.size(); ++k) {
        SCOPED_TRACE(k);
        // Each picture has to stand alone as XML, which is stricter than HTML, where the parser
        // repairs errors. An empty string means no complaint.
        EXPECT_EQ(fixture::xmllint_errors(svgs[k]), "");
    }
    // The notification goes on after the colon, so only its beginning is compared.
    const auto notes = fixture::notification_texts(app);
    EXPECT_TRUE(
        std::any_of(notes.begin(), notes.end(), [](const std::string& n) { return n.starts_with("Tersimpan: "); }));
}

}  // namespace
}  // namespace tavik
