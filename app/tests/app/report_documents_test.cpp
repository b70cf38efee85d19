// The sample building's report documents: through the application's writer slots a block list of
// its member design table and one chart, and the whole report saved from the report window, as
// PDF and DOCX, read back by qpdf, pdftotext and python-docx.
#include "app/app.hpp"
#include "app/document.hpp"
#include "app/report_window.hpp"
#include "report/document.hpp"

#include "fixtures/app_fixture.hpp"
#include "fixtures/doc_readers.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

using namespace tavik;
using namespace tavik::fixture;

namespace {

// The member design table and a bar chart of the ratios, as the report would give them.
std::vector<DocBlock> design_blocks(const Document& doc, const DesignResults& d) {
    DocBlock h;
    h.kind = DocBlockKind::Heading;
    h.level = 2;
    h.text = "7. Desain Elemen";
    DocBlock t;
    t.kind = DocBlockKind::Table;
    t.header = {"Elemen", "Rasio", "Status"};
    // Looked up by the same index as the ratios, so a label and a ratio at one position belong to
    // the same member.
    const std::vector<std::string>& labels = frame_labels(doc);
    std::string bars;
    for (std::size_t f = 0; f < d.ratios.size(); ++f) {
        const double r = d.ratios[f];
        char ratio[32];
        // Three decimals; snprintf cuts a very long number to the buffer instead of writing past
        // it.
        std::snprintf(ratio, sizeof ratio, "%.3f", r);
        // A member beyond the end of the labels gets its number counted from 1, so index 4 reads
        // 5. A ratio of exactly 1.0 is still OK, while NaN fails the comparison and reads TIDAK
        // OK.
        t.rows.push_back({f < labels.size() ? labels[f] : std::to_string(f + 1), ratio, r <= 1.0 ? "OK" : "TIDAK OK"});
        // 200 units of height for a ratio of 1, capped at a ratio of 2: 0.75 gives 150 and 3.1
        // gives 400. A ratio that is not finite gets height 0, which keeps NaN out of the SVG
        // text.
        const double hgt = std::isfinite(r) ? std::min(r, 2.0) * 200.0 : 0.0;
        // Bars 3 wide stand 4 apart from x = 60 on a base line at y = 460. SVG counts y downwards,
        // so the top is 460 minus the height: 310 for a ratio of 0.75, and 60 at the cap, still
        // below the title at 30. The width of 900 holds 210 bars.
        bars += "<rect x='" + std::to_string(60 + 4 * f) + "' y='" + std::to_string(460 - hgt) +
                "' width='3' height='" + std::to_string(hgt) + "' fill='#1d4e89'/>";
    }
    DocBlock c;
    c.kind = DocBlockKind::Chart;
    // The white background comes first, because later SVG elements are painted over earlier ones.
    c.text =
        "<svg xmlns='http://www.w3.org/2000/svg' width='900' height='520'><rect width='900' height='520' "
        "fill='#fff'/>" +
        bars + "<text x='450' y='30' font-family='Arial' font-size='14' text-anchor='middle'>Rasio desain</text></svg>";
    // The order is relied on by the test below, which reads the table as blocks[1].
    return {h, t, c};
}

TEST(ReportDocuments, SampleBuildingThroughTheWriterSlots) {
    // Without one of the readers the test is skipped before the analysis is run.
    for (const char* p : {"/usr/bin/qpdf", "/usr/bin/pdftotext", "/usr/bin/python3"})
        if (!test::have(p)) GTEST_SKIP() << p << " absent";
    Sandbox box;
    App app = app_new({nullptr, std::nullopt, box.path(), 0});
    ASSERT_EQ(app.doc.project.info.name, "Contoh portal 3D");
    analyse_and_design(app);
    ASSERT_TRUE(app.results.analysis && app.results.design);

    const ReportWriters w = report_writers();
    // An empty slot could not be called, so a missing one ends the test here.
    ASSERT_TRUE(w.blocks && w.pdf && w.docx);
    const std::vector<DocBlock> blocks = design_blocks(app.doc, *app.results.design);
    const DocInfo info = report_doc_info(app.doc.project);
    const auto pdf = w.pdf(blocks, info);
    // The error text is printed only on failure; the test must stop then, as the value is read
    // further down.
    ASSERT_TRUE(pdf) << pdf.error();
    const auto docx = w.docx(blocks, info);
    ASSERT_TRUE(docx) << docx.error();

    test::Scratch s;
    // The writers return the file contents as strings, but the readers work on files, so both are
    // stored in the scratch first.
    const std::string pdf_path = s.file("Laporan.pdf", *pdf), docx_path = s.file("Laporan.docx", *docx);
    const auto check = test::run("qpdf --check " + pdf_path + " 2>&1");
    EXPECT_EQ(check.status, 0) << check.out;
    const auto text = test::run("pdftotext " + pdf_path + " - 2>&1");
    EXPECT_EQ(text.status, 0);
    // The search stops after the "v", so the test does not depend on the version number that
    // follows.
    EXPECT_NE(text.out.find("Laporan Analisa Struktur \u2014 Contoh portal 3D \u2014 Tavik v"), std::string::npos);
    EXPECT_NE(text.out.find(blocks[1].rows.back()[0]), std::string::npos);  // the last member's row
    // Prints the number of tables, the rows of the first table, the number of pictures and the
    // title, separated by spaces.
    const auto word = test::python(s, R"(
import sys, docx
d = docx.Document(sys.argv[1])
print(len(d.tables), len(d.tables[0].rows), len(d.inline_shapes), d.core_properties.title)
)",
                                   docx_path);
    // One table, one picture, and a row for each member plus the header row: with 20 members the
    // line begins "1 21 1".
    EXPECT_EQ(word.out, "1 " + std::to_string(blocks[1].rows.size() + 1) + " 1 " + info.title + "\n");
}

}  // namespace

namespace tavik {
namespace {

// The whole report of the sample building saved from the report window as PDF and as Word: the
// HTML writer's document through the reader and both writers, read back by the real readers.
TEST(ReportDocuments, SampleReportSavedAsPdfAndWord) {
    // The check comes before the design run and both saves, which would be wasted without the
    // readers.
    for (const char* p : {"/usr/bin/qpdf", "/usr/bin/pdftotext", "/usr/bin/python3"})
        if (!test::have(p)) GTEST_SKIP() << p << " absent";
    fixture::Sandbox box;
    const std::filesystem::path out_dir = box.path() / "out";
    std::filesystem::create_directories(out_dir);
    // Both saves end in out_dir under the name the application proposes, which is why the paths
    // below can be fixed.
    set_file_dialogs({{}, [&](const std::string& name, const std::string&) -> std::optional<std::filesystem::path> {
                          return out_dir / name;
                      }});
    App app = app_new({nullptr, std::nullopt, box.path(), 0});
    design_project(app.doc, app.results, app.ws, app.session);
    ASSERT_TRUE(app.results.analysis && app.results.design);
    for (const ReportFormat format : {ReportFormat::Pdf, ReportFormat::Word}) {  // PDF, then Word
        // Set again in each pass and before the format, so the second save does not depend on what
        // the first one left of the window's state.
        app.win.report.report_window = ReportEntry::Word;
        keep_report_format(app.win.report, format);
        // The last flag asks for the save. The proposed names differ in their endings, so the Word
        // file does not replace the PDF.
        serve_report_requests(app, false, false, true);
    }
    const std::string pdf = (out_dir / "Laporan.pdf").string(), docx = (out_dir / "Laporan.docx").string();
    // Fatal, since the readers below need both files; the session's message, if any, is printed
    // with the failure.
    ASSERT_TRUE(std::filesystem::exists(pdf)) << (app.session.message ? app.session.message->body : std::string());
    ASSERT_TRUE(std::filesystem::exists(docx)) << (app.session.message ? app.session.message->body : std::string());

    const auto check = test::run("qpdf --check '" + pdf + "' 2>&1");
    EXPECT_EQ(check.status, 0) << check.out;
    const auto text = test::run("pdftotext '" + pdf + "' - 2>&1");
    EXPECT_EQ(text.status, 0) << text.out;
    // Headings from the beginning, the middle and the design chapter, so a document cut short
    // would lose at least the last one.
    for (const char* heading : {"1. Pendahuluan", "4. Pembebanan", "7. Desain Elemen Beton Bertulang"}) {
        SCOPED_TRACE(heading);
        EXPECT_NE(text.out.find(heading), std::string::npos);
    }
    test::Scratch s;
    // Prints three truth values: a table, a picture, and a paragraph that begins with the design
    // chapter's heading. Comparing only the beginning leaves the rest of the heading free to
    // change.
    const auto word = test::python(s, R"(
import sys, docx
d = docx.Document(sys.argv[1])
texts = [p.text for p in d.paragraphs]
print(len(d.tables) > 0, len(d.inline_shapes) > 0, any(t.startswith('7. Desain Elemen Beton') for t in texts))
)",
                                   docx);
    // Checked besides the output, so a script that stopped with an error shows its own message.
    EXPECT_EQ(word.status, 0) << word.out;
    EXPECT_EQ(word.out, "True True True\n");
}

}  // namespace
}  // namespace tavik
