// The report preview built from the application state: results on demand, the pictures loaded
// through a fake texture loader, the stamp that also counts the project information, the one
// path of the report window's requests, the start-up word and the central area's choice.
#include "app/app.hpp"
#include "app/report_window.hpp"
#include "app/script.hpp"
#include "app/viewport.hpp"
#include "app/window_table.hpp"
#include "app/workflow.hpp"
#include "document/svg_raster.hpp"
#include "report/html_reader.hpp"
#include "report/report_html.hpp"

#include "fixtures/app_fixture.hpp"
#include "fixtures/doc_readers.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

namespace tavik {
namespace {

namespace fs = std::filesystem;
using fixture::file_text;
using fixture::Sandbox;

// Textures as numbers from 100 on, every load and release written to one log.
struct FakeTextures {
    // Both callbacks append to this one list, so a test can compare the order of releases and
    // loads with a single vector.
    std::vector<std::string> log;
    std::uint64_t next = 100;
    // The callbacks capture this, so the object must not move and has to outlive the App that
    // holds its loader. The tests declare it before the App, which is therefore destroyed first.
    PreviewTextures loader() {
        return {[this](const std::string& name, const RgbaImage& img) {
                    log.push_back("load " + name + " " + std::to_string(img.width) + "x" + std::to_string(img.height));
                    // Post-increment: the first load returns 100 and the second 101.
                    return next++;
                },
                [this](std::uint64_t t) { log.push_back("release " + std::to_string(t)); }};
    }
};

// Sets the kind and the text only; the other fields keep the defaults of DocBlock.
DocBlock block(DocBlockKind kind, std::string text = {}) {
    DocBlock b;
    b.kind = kind;
    b.text = std::move(text);
    return b;
}

// Reduces each block to a tuple of its fields, and each run to its text, bold and italic, then
// compares the tuples position by position. A field that is not in the tuple can differ unnoticed,
// so a new field of DocBlock that matters has to be added to the key.
bool same_blocks(const std::vector<DocBlock>& a, const std::vector<DocBlock>& b) {
    const auto key = [](const DocBlock& x) {
        std::vector<std::tuple<std::string, bool, bool>> runs;
        for (const DocRun& r : x.runs) runs.emplace_back(r.text, r.bold, r.italic);
        return std::tuple(x.kind, x.text, x.level, runs, x.align, x.large, x.note, x.header, x.rows, x.png);
    };
    // Compared first, because the loop below reads b at the positions of a.
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (key(a[k]) != key(b[k])) return false;
    return true;
}

// Writers whose preview slot hands back fixed pages and counts its calls.
ReportWriters pages_writer(ReportPages pages, int& calls) {
    ReportWriters w;
    // The pages move into the closure and are copied out at each call. The counter is held by
    // reference, so the caller's variable must live as long as the returned writers.
    w.build_preview = [pages = std::move(pages), &calls](const ReportInput&) {
        ++calls;
        return pages;
    };
    return w;
}

// The two-storey frame analysed and designed, named.
App designed_two_storey(const char* name = "Gedung A") {
    App app = fixture::app_with(fixture::two_storey());
    app.doc.project.info.name = name;
    // Fills the stored results, so a later build_report finds them in place and has no analysis to
    // run.
    design_project(app.doc, app.results, app.ws, app.session);
    // Drops whatever the design run reported, so that a test starts with an empty list.
    app.session.notifications.clear();
    return app;
}

}  // namespace

// ---------------------------------------------------------------- build

TEST(ReportBuild, StoredResultsAreUsedAsTheyAre) {
    Sandbox box;
    App app = fixture::app_with(Project{});  // no joints: an analysis would be refused
    // Empty results are enough: the writer below compares their addresses and never reads their
    // content.
    app.results.analysis = AnalysisOutput{};
    app.results.design = DesignResults{};
    // Addresses of the objects inside the two optionals. They tell the stored results from copies;
    // that no new analysis was tried is seen from the message check at the end.
    const AnalysisOutput* stored = &*app.results.analysis;
    const DesignResults* stored_design = &*app.results.design;
    const ReportInput* seen = nullptr;
    ReportWriters w;
    bool same = false;
    // The pointers are compared inside the callback, while the input surely exists; afterwards
    // seen is only tested for null.
    w.build_preview = [&](const ReportInput& in) {
        seen = &in;
        same = in.analysis == stored && in.design == stored_design;
        return ReportPages{};
    };
    build_report(app, w);
    // Fatal, since same keeps its initial false when the writer was not called, and its failure
    // would then point to the wrong cause.
    ASSERT_NE(seen, nullptr);
    EXPECT_TRUE(same);
    EXPECT_FALSE(app.session.message.has_value());  // no model check ran
    // Pages without a single block still count as a built preview.
    EXPECT_TRUE(app.win.preview.report_preview.has_value());
}

TEST(ReportBuild, FailedModelCheckKeepsTheOldPreview) {
    Sandbox box;
    FakeTextures tex;
    App app = fixture::app_with(Project{});
    app.win.preview.textures = tex.loader();
    // An old preview with one picture, texture 7, under an arbitrary stamp; the checks below look
    // for each of these again.
    app.win.preview.report_preview = ReportPreview{{block(DocBlockKind::Chart)}, {PreviewImage{7, 10, 10}}, "Lama"};
    app.win.preview.preview_fingerprint = 42;
    int calls = 0;
    // No results are stored, so the build needs an analysis, and the model check refuses a project
    // without joints. It has to stop there, before the writer is called and before the old preview
    // is touched.
    build_report(app, pages_writer({}, calls));
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(app.session.message.has_value());
    EXPECT_EQ(app.session.message->title, "Periksa model");
    ASSERT_TRUE(app.win.preview.report_preview.has_value());
    EXPECT_EQ(app.win.preview.report_preview->project_name, "Lama");
    EXPECT_EQ(app.win.preview.preview_fingerprint, 42u);
    EXPECT_TRUE(tex.log.empty());  // its texture kept
    // Stored results are taken as they are, so a refused run must leave none behind, or the next
    // build would skip the model check.
    EXPECT_FALSE(app.results.analysis.has_value());
}

TEST(ReportBuild, PicturesBecomeTexturesAtTheirBlockIndex) {
    // 100 × 50 at 1.6: 160 × 80 pixels
    const DocBlock chart =
        block(DocBlockKind::Chart, "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='50'/>");
    // Rendered at the preview's own scale, so the row below works with real PNG bytes that decode
    // to 160 × 80.
    const std::string chart_png = rasterize_svg(chart.text, k_preview_raster_scale)->png;
    // Seven paragraphs put the chart at index 7. A texture filed by the count of pictures would
    // land at 0 and be caught.
    std::vector<DocBlock> eight(7, block(DocBlockKind::Paragraph, "teks"));
    eight.push_back(chart);
    // The PNG list runs parallel to the blocks: one string for each block, empty where there is no
    // picture.
    std::vector<std::string> eight_pngs(8);
    eight_pngs[7] = chart_png;
    struct Row {
        const char* what;
        ReportPages pages;
        std::vector<std::string> loads;  // besides the old preview's release
        std::size_t at = 0;              // the block with a texture, when loads are expected
        float w = 0, h = 0;
    };
    // The name prev7 carries the block index. In the last row the chart has no bytes and the
    // picture's bytes are not a PNG, so neither may reach the loader, yet the build still has to
    // deliver both blocks.
    const Row rows[] = {
        {"no charts",
         {{block(DocBlockKind::Heading, "1. Pendahuluan"), block(DocBlockKind::Paragraph), block(DocBlockKind::Table)},
          {"", "", ""}},
         {}},
        {"block 7 a chart", {eight, eight_pngs}, {"load prev7 160x80"}, 7, 160, 80},
        {"a chart that did not render, a picture that does not decode",
         {{chart, block(DocBlockKind::Picture)}, {"", "not a png"}},
         {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Sandbox box;
        FakeTextures tex;
        App app = fixture::app_with(Project{});
        // With both results stored the build does not go through the model check, which this
        // project without joints would fail.
        app.results.analysis = AnalysisOutput{};
        app.results.design = DesignResults{};
        app.doc.project.info.name = "Ruko";
        app.win.preview.textures = tex.loader();
        // Texture 5 belongs to the old preview. Its release has to open the log in each row,
        // including the two that load nothing.
        app.win.preview.report_preview = ReportPreview{{chart}, {PreviewImage{5, 1, 1}}, "Lama"};
        int calls = 0;
        build_report(app, pages_writer(r.pages, calls));
        ASSERT_TRUE(app.win.preview.report_preview.has_value());
        const ReportPreview& pv = *app.win.preview.report_preview;
        EXPECT_EQ(pv.project_name, "Ruko");
        // One image slot for each block, filled or not, so that a block's index also finds its
        // picture.
        ASSERT_EQ(pv.images.size(), pv.blocks.size());
        EXPECT_TRUE(same_blocks(pv.blocks, r.pages.blocks));
        std::vector<std::string> want{"release 5"};  // the old texture first, before its name is taken again
        want.insert(want.end(), r.loads.begin(), r.loads.end());
        // For the chart row the whole log is "release 5", "load prev7 160x80"; for the other two
        // it ends after the release.
        EXPECT_EQ(tex.log, want);
        for (std::size_t k = 0; k < pv.images.size(); ++k) {
            SCOPED_TRACE(k);
            // The index defaults to 0, which is a valid block, so the list of loads decides
            // whether a texture is expected at all.
            if (!r.loads.empty() && k == r.at) {
                ASSERT_TRUE(pv.images[k].has_value());
                // Each row has its own FakeTextures, so its first load is numbered 100 again.
                EXPECT_EQ(pv.images[k]->texture, 100u);
                EXPECT_EQ(pv.images[k]->width, r.w);
                EXPECT_EQ(pv.images[k]->height, r.h);
            } else {
                EXPECT_FALSE(pv.images[k].has_value());
            }
        }
    }
}

TEST(ReportBuild, ClosingTheFloatingWindowReleasesItsTextures) {
    FakeTextures tex;
    App app;
    app.win.preview.textures = tex.loader();
    // The middle slot holds no picture, so exactly the textures 3 and 4 have to be released, in
    // block order.
    app.win.preview.report_preview = ReportPreview{
        {DocBlock{}, DocBlock{}, DocBlock{}}, {PreviewImage{3, 1, 1}, std::nullopt, PreviewImage{4, 1, 1}}, "A"};
    // The releases must happen before the preview is dropped, because the texture numbers are kept
    // in its images.
    close_window(app, WindowId::ReportPreview);
    EXPECT_FALSE(app.win.preview.report_preview.has_value());
    EXPECT_EQ(tex.log, (std::vector<std::string>{"release 3", "release 4"}));
}

// "repprev" leaves the chosen sheet and builds with this build's writers; a second build of the
// unchanged model gives the same blocks and stamp.
TEST(ReportBuild, StartWordThenARebuildOfTheUnchangedModel) {
    Sandbox box;
    App app = designed_two_storey();
    // A sheet chosen beforehand, so that the check after the start-up word shows it was cleared
    // and not merely never set.
    app.ws.sheet_preview.sheet = 2;
    run_script(app, "repprev", {});
    EXPECT_FALSE(app.ws.sheet_preview.sheet.has_value());
    ASSERT_TRUE(app.win.preview.report_preview.has_value());
    // A copy, because the second build replaces the preview that owns these blocks.
    const std::vector<DocBlock> first = app.win.preview.report_preview->blocks;
    const std::uint64_t stamp = app.win.preview.preview_fingerprint;
    EXPECT_FALSE(first.empty());
    EXPECT_FALSE(preview_stale(app.doc, app.win));
    build_report(app);
    EXPECT_TRUE(same_blocks(app.win.preview.report_preview->blocks, first));
    EXPECT_EQ(app.win.preview.preview_fingerprint, stamp);
    // The stamp worked out now from the document equals the stored one, so it rests on nothing
    // that changes from one build to the next.
    EXPECT_EQ(stamp, preview_stamp(app.doc));
}

// ---------------------------------------------------------------- stamp

TEST(ReportBuild, StampCountsTheModelAndTheProjectInformation) {
    App app = fixture::app_with(fixture::two_storey());
    // No edit command runs in this test, so the fingerprint is set by hand, and before the stamp
    // is taken from the document.
    app.doc.fingerprint = model_fingerprint(app.doc.project);
    // Only the stamp is stored and no preview is built: staleness is decided here from the
    // document and this number.
    app.win.preview.preview_fingerprint = preview_stamp(app.doc);
    struct Row {
        const char* what;
        void (*change)(Project&);
    };
    // The first two changes touch the project information alone, the third the geometry; each has
    // to be enough by itself to make the preview stale.
    const Row rows[] = {
        {"renamed", [](Project& p) { p.info.name = "Gedung B"; }},
        {"another owner", [](Project& p) { p.info.owner = "PT Lain"; }},
        {"a joint moved", [](Project& p) { p.joints[2].pos.x += 0.5; }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // A fresh copy for each row, so the changes do not add up and the original stays untouched
        // for the last check.
        App edited = app;
        r.change(edited.doc.project);
        // Brought up to date after the change, as an edit of the model needs; otherwise the moved
        // joint would be judged by the old fingerprint.
        edited.doc.fingerprint = model_fingerprint(edited.doc.project);
        EXPECT_TRUE(preview_stale(edited.doc, edited.win));
    }
    // The counterpart of the rows: a preview_stale that returned true for everything would pass
    // them all but fail here.
    EXPECT_FALSE(preview_stale(app.doc, app.win));
}

// The sample building renamed after the build: the hint shows, and the refreshed preview saved as
// PDF and Word carries the new name on its cover and in its page footers, the old one nowhere;
// both files read back by qpdf, pdftotext and python-docx.
TEST(ReportBuild, RenamedSampleSavedAfterTheRefresh) {
    // The readers are looked for before any work is done, so a machine that lacks one skips the
    // test instead of failing it.
    for (const char* p : {"/usr/bin/qpdf", "/usr/bin/pdftotext", "/usr/bin/python3"})
        if (!test::have(p)) GTEST_SKIP() << p << " absent";
    Sandbox box;
    const fs::path out = box.path() / "out";
    fs::create_directories(out);
    // The first callback stays empty. The second answers with the proposed name inside the out
    // directory, so no dialog opens and the files are found by their default names.
    set_file_dialogs(
        {{}, [&](const std::string& name, const std::string&) -> std::optional<fs::path> { return out / name; }});
    App app = app_new({nullptr, std::nullopt, box.path(), 0});
    // The old name is searched for at the end. Its absence proves something only if the sample
    // really carried it.
    ASSERT_EQ(app.doc.project.info.name, "Contoh portal 3D");
    build_report(app);  // analysed and designed on the way
    ASSERT_TRUE(app.results.analysis && app.results.design);
    ASSERT_TRUE(app.win.preview.report_preview.has_value());
    EXPECT_FALSE(preview_stale(app.doc, app.win));
    // Changed without a new fingerprint, so the next check passes only if the project information
    // is read directly.
    app.doc.project.info.name = "Gedung Baru";
    EXPECT_TRUE(preview_stale(app.doc, app.win));
    EXPECT_EQ(app.win.preview.report_preview->project_name,
              "Contoh portal 3D");  // the window's title until the refresh
    build_report(app);              // "Perbarui pratinjau"
    EXPECT_FALSE(preview_stale(app.doc, app.win));
    // Actions 1 and 2 write the PDF and the Word file between them. They come after the refresh,
    // since the saved files have to carry the new name.
    serve_preview_action(app.doc, app.win, app.session, 1, report_writers());
    serve_preview_action(app.doc, app.win, app.session, 2, report_writers());
    const std::string pdf = (out / "Laporan.pdf").string(), docx = (out / "Laporan.docx").string();
    // If a file is missing, the body of the session's message, where there is one, is printed as
    // the likely reason.
    ASSERT_TRUE(fs::exists(pdf) && fs::exists(docx)) << (app.session.message ? app.session.message->body : "");

    // The error stream is joined to the output, so a failed check prints what the tool complained
    // about.
    const auto check = test::run("qpdf --check '" + pdf + "' 2>&1");
    EXPECT_EQ(check.status, 0) << check.out;
    // Page 1 alone, so that a name in a later footer cannot stand in for one missing from the
    // cover.
    const auto cover = test::run("pdftotext -f 1 -l 1 '" + pdf + "' - 2>&1");
    ASSERT_EQ(cover.status, 0) << cover.out;
    EXPECT_NE(cover.out.find("LAPORAN PERHITUNGAN STRUKTUR"), std::string::npos);
    EXPECT_NE(cover.out.find("Gedung Baru"), std::string::npos);
    const auto text = test::run("pdftotext '" + pdf + "' - 2>&1");
    ASSERT_EQ(text.status, 0) << text.out;
    EXPECT_NE(text.out.find("Laporan Analisa Struktur \u2014 Gedung Baru"), std::string::npos);      // the footer
    EXPECT_NE(text.out.find("Laporan Perhitungan Struktur \u2014 Gedung Baru"), std::string::npos);  // the sign-off
    // Searched in the text of all pages, as the old name could survive on a single one.
    EXPECT_EQ(text.out.find("Contoh portal 3D"), std::string::npos);
    test::Scratch s;
    // The script prints one line: the title, whether the new and the old name occur in paragraphs
    // or table cells, and whether there is a picture. The expected ending is therefore True False
    // True.
    const auto word = test::python(s, R"(
import sys, docx
d = docx.Document(sys.argv[1])
body = "\n".join(p.text for p in d.paragraphs) + "\n".join(c.text for t in d.tables for r in t.rows for c in r.cells)
print(d.core_properties.title, "|", "Gedung Baru" in body, "Contoh portal 3D" in body, len(d.inline_shapes) > 0)
)",
                                   docx);
    EXPECT_EQ(word.status, 0) << word.out;
    EXPECT_EQ(word.out, "Laporan Analisa Struktur \u2014 Gedung Baru | True False True\n");
}

// ---------------------------------------------------------------- one path

// The report window's preview and print and the preview's own build give the same blocks; the
// HTML format saves the writer's text as it is.
TEST(ReportBuild, WindowRequestsGoThroughTheSameBlocks) {
    Sandbox box;
    const fs::path out = box.path() / "out";
    fs::create_directories(out);
    set_file_dialogs(
        {{}, [&](const std::string& name, const std::string&) -> std::optional<fs::path> { return out / name; }});
    App app = designed_two_storey();
    // A copy of the real writers. Only the PDF writer and the opening of files are replaced below,
    // so the blocks still come from the real code.
    ReportWriters w = report_writers();
    std::vector<DocBlock> printed;
    // Keeps the blocks that the print request hands over and returns a few bytes in place of a
    // document.
    w.pdf = [&](const std::vector<DocBlock>& b, const DocInfo&) -> fea::Result<std::string> {
        printed = b;
        return std::string("%PDF");
    };
    // Does nothing, so that printing starts no viewer on the test machine.
    w.open_file = [](const fs::path&) {};
    app.win.report.report_window = ReportEntry::Pdf;
    // The three flags ask for the preview, the print and the save, in this order; each call in
    // this test sets one of them.
    serve_report_requests(app, {true, false, false}, w);
    ASSERT_TRUE(app.win.preview.report_preview.has_value());
    // A copy, since the build further down replaces the preview.
    const std::vector<DocBlock> previewed = app.win.preview.report_preview->blocks;
    serve_report_requests(app, {false, true, false}, w);
    build_report(app, w);
    // Two empty lists would compare equal, so without this check the next two could pass for
    // nothing.
    EXPECT_FALSE(previewed.empty());
    EXPECT_TRUE(same_blocks(printed, previewed));
    EXPECT_TRUE(same_blocks(app.win.preview.report_preview->blocks, previewed));

    keep_report_format(app.win.report, ReportFormat::Html);
    serve_report_requests(app, {false, false, true}, w);
    // The expected text is written afresh from the same document, results and window state that
    // the save used.
    EXPECT_EQ(file_text(out / "Laporan.html"), write_report_html(report_input(app.doc, app.results, app.win)));
    // The print request leaves its copy in the private temporary directory, so the test removes it
    // itself.
    if (const auto dir = private_temp_dir()) fs::remove(*dir / k_print_copy_name);
}

// ---------------------------------------------------------------- central area

TEST(ReportBuild, CentralAreaShowsThePreviewWhenNoSheetIsChosen) {
    struct Row {
        const char* what;
        // The state to set up; the page, button and label flags after it are what the frame has to
        // report.
        bool preview, design, sheet;
        bool page, button;
        std::optional<bool> label;  // none: the sheet view's own business
    };
    // A chosen sheet comes before everything else. Without one, a built preview is shown even if
    // the design is gone; without a preview, a design brings the button; with neither, only the
    // centred label is left.
    const Row rows[] = {
        {"built preview", true, true, false, true, false, false},
        {"built preview, results dropped since", true, false, false, true, false, false},
        {"no preview yet", false, true, false, false, true, false},
        {"no preview, no design", false, false, false, false, false, true},
        {"a sheet chosen", true, true, true, false, false, std::nullopt},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        App app = fixture::app_with(fixture::two_storey());
        app.ws.workflow_tab = WorkflowTab::Report;
        // An empty preview, like the empty design below, is enough, since only its presence counts
        // here.
        if (r.preview) app.win.preview.report_preview = ReportPreview{};
        if (r.design) app.results.design = DesignResults{};
        // Sheet 0 is a real choice, so it must be recognised by the optional holding a value and
        // not by a number other than zero.
        if (r.sheet) app.ws.sheet_preview.sheet = 0;
        CentralInput in;
        in.region = {0, 0, 1200, 800};
        paint::Painter painter;
        const CentralFrame f = central_frame(app, in, painter);
        EXPECT_EQ(f.report_page, r.page);
        EXPECT_EQ(f.report_button, r.button);
        // The first test asks whether the row states an expectation, the second reads it; the row
        // with a chosen sheet skips the comparison.
        if (r.label) EXPECT_EQ(f.centred_label.has_value(), *r.label);
    }
}

}  // namespace tavik
