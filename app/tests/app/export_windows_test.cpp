// The report, workbook, drawing and maximum-forces windows below the toolkit: report options,
// the action sequences run with fake writers and dialogs, the cell texts of the force recap and
// the layout rules of the report preview's page.
#include "app/export_windows.hpp"
#include "app/app.hpp"
#include "app/report_window.hpp"
#include "app/workflow.hpp"
#include "interop/export.hpp"
#include "project/levels.hpp"

#include "fixtures/app_fixture.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tavik {
namespace {

namespace fs = std::filesystem;
using fixture::file_text;
using fixture::notification_texts;
using fixture::Sandbox;

// The save dialog answered by a folder of its own (or cancelled), remembering what it was asked.
struct FakeSave {
    // The fake answers with this folder joined to the offered name, so a test finds the written
    // file at dialog.dir / name.
    fs::path dir;
    bool cancel = false;
    int asked = 0;
    std::string name, ext;
    // The installed callback holds this, so the object has to stay alive and in place while the
    // code under test can open a save dialog. The first dialog slot is left empty because these
    // tests answer saves, not opens.
    explicit FakeSave(const Sandbox& box, bool cancel_it = false) : dir(box.path() / "out"), cancel(cancel_it) {
        fs::create_directories(dir);
        set_file_dialogs({{}, [this](const std::string& n, const std::string& e) -> std::optional<fs::path> {
                              // The request is recorded before the cancel check, so a cancelled
                              // dialog still shows that it was asked, with which name and
                              // extension.
                              ++asked;
                              name = n;
                              ext = e;
                              if (cancel) return std::nullopt;
                              return dir / n;
                          }});
    }
};

// Writers that record what they were given; "PDF" and "DOCX" bytes name their blocks.
struct FakeWriters {
    int html_calls = 0, pdf_calls = 0, docx_calls = 0, previews = 0;
    // A set text makes that writer return it as its error; left empty, the writer succeeds.
    std::optional<std::string> pdf_error, docx_error;
    std::vector<fs::path> opened;
    // Shared by the PDF and Word writers: it holds the title block of whichever ran last.
    DocInfo info;
    // The callbacks, apart from blocks, write into this object, so the returned set must not
    // outlive it. Each call builds a new set, which lets a test clear one writer without touching
    // the others.
    ReportWriters writers() {
        ReportWriters w;
        w.html = [this](const ReportInput&) {
            ++html_calls;
            return std::string("<h1>Laporan</h1>\n<p>Σ = 1</p>");
        };
        // The whole HTML becomes one block, whatever it contains. A report made from HTML
        // therefore counts 1 block ("%PDF 1"), while a preview holding two blocks gives "%PDF 2",
        // which tells the two sources apart.
        w.blocks = [](std::string_view html) {
            DocBlock b;
            b.text = std::string(html);
            return std::vector<DocBlock>{b};
        };
        w.pdf = [this](const std::vector<DocBlock>& b, const DocInfo& i) -> fea::Result<std::string> {
            // The call is counted and the title block kept before the error is returned, so
            // failing runs leave a trace too.
            ++pdf_calls;
            info = i;
            if (pdf_error) return fea::fail(*pdf_error);
            return "%PDF " + std::to_string(b.size());
        };
        w.docx = [this](const std::vector<DocBlock>& b, const DocInfo& i) -> fea::Result<std::string> {
            ++docx_calls;
            info = i;
            if (docx_error) return fea::fail(*docx_error);
            return "PK docx " + std::to_string(b.size());
        };
        w.build_preview = [this](const ReportInput&) {
            ++previews;
            return ReportPages{};
        };
        // Nothing is launched; the path is kept so that a test can read the file that would have
        // been opened.
        w.open_file = [this](const fs::path& p) { opened.push_back(p); };
        return w;
    }
};

// Two storeys analysed for real, without design results.
App analysed_two_storey() {
    // The analysis is real but no design is run, so callers can watch the report actions add the
    // missing design themselves.
    App app = fixture::app_with(fixture::two_storey());
    app.doc.project.info.name = "Gedung A";
    analyse_project(app.doc, app.results, app.ws, app.session);
    // With the list emptied here, a test can compare the whole list with just the text its own
    // action adds.
    app.session.notifications.clear();  // the analysis's own
    return app;
}

}  // namespace

// ---------------------------------------------------------------- report options

TEST(ReportOptions, PresetsSetTheirColumn) {
    struct Row {
        std::size_t preset;
        std::vector<std::size_t> on;  // every other part off
    };
    const Row rows[] = {
        {0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {1, {0, 1, 2, 3, 4, 6, 7, 8, 9, 10}},  // "6 Hasil analisis" and from the figures on: off
        {2, {6, 7, 9, 10}},                    // parts 7, 8, 10 and 11
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.preset);
        ReportOptions parts;
        for (std::size_t k = 0; k < k_n_report_parts; ++k) report_part(parts, k) = false;
        // Part 15 is now on and the rest off, a state that matches none of the presets. Preset 0
        // has to switch parts on, and presets 1 and 2 have to switch part 15 off, so a preset that
        // merely adds or merely removes parts fails.
        report_part(parts, 15) = !report_part(parts, 15);
        apply_report_preset(parts, r.preset);
        ReportOptions want;
        // The expected options also start from all parts off, so the defaults of ReportOptions
        // have no influence on the comparison.
        for (std::size_t k = 0; k < k_n_report_parts; ++k) report_part(want, k) = false;
        for (const std::size_t k : r.on) report_part(want, k) = true;
        EXPECT_EQ(parts, want);
    }
    // The rows above name parts by position. These two labels pin positions 5 and 11, so inserting
    // or reordering parts shows up here and not just as a puzzling preset mismatch.
    EXPECT_STREQ(k_report_parts[5].label_id, "6 Hasil analisis");
    EXPECT_STREQ(k_report_parts[11].label_en, "Figures & diagrams");
}

// Until a format is kept, the entry that opened the window decides: Pdf gives 1 and Word gives 0.
// A kept format (HTML, 2) then wins over the entry until the window is closed.
TEST(ReportOptions, ShownFormatFollowsOpeningUntilChosen) {
    App app;
    app.win.report.report_window = ReportEntry::Pdf;  // "Laporan PDF..."
    EXPECT_EQ(std::uint8_t(shown_report_format(app.win.report)), 1);
    // Keeping the shown format first and HTML after it checks that the later choice replaces the
    // earlier one.
    keep_report_format(app.win.report, shown_report_format(app.win.report));
    keep_report_format(app.win.report, ReportFormat::Html);  // HTML chosen
    app.win.report.report_window = ReportEntry::Word;        // the Word entry again while open: the choice stays
    EXPECT_EQ(std::uint8_t(shown_report_format(app.win.report)), 2);
    // Closing drops the kept format. Without that, the Word entry below would still show 2 instead
    // of 0.
    close_report_window(app);
    app.win.report.report_window = ReportEntry::Word;
    EXPECT_EQ(std::uint8_t(shown_report_format(app.win.report)), 0);
    // The format's number is also its index in k_report_formats, so the table must stay in the
    // order of the enumeration.
    EXPECT_EQ(std::string(k_report_formats[2].file_name), "Laporan.html");
}

TEST(ReportOptions, UnitsSwitchMarksThePreviewStale) {
    App app = fixture::app_with(fixture::two_storey());
    // The test edits the project directly, so it renews doc.fingerprint by hand, here and again
    // after the units change. The stamp kept for the preview is taken once, with the first units.
    app.doc.fingerprint = model_fingerprint(app.doc.project);
    app.win.preview.preview_fingerprint = preview_stamp(app.doc);
    EXPECT_FALSE(preview_stale(app.doc, app.win));
    app.doc.project.units = Units::MKS;
    app.doc.fingerprint = model_fingerprint(app.doc.project);
    EXPECT_TRUE(preview_stale(app.doc, app.win));
}

TEST(ReportOptions, DocumentTitleBlock) {
    Project p;
    p.info.name = "Ruko 3 lantai";
    const DocInfo i = report_doc_info(p);
    EXPECT_EQ(i.title, "Laporan Analisa Struktur — Ruko 3 lantai");
    // The version is written out here, so this expectation has to move along with the program's
    // version.
    EXPECT_EQ(i.subtitle, "Tavik v1.5.0");
}

// ---------------------------------------------------------------- report actions

TEST(ReportActions, SaveWithoutPossibleAnalysisClosesWithoutWriting) {
    Sandbox box;
    FakeSave dialog(box);
    FakeWriters fw;
    App app = fixture::app_with(Project{});  // no joints: the model check refuses the run
    app.win.report.report_window = ReportEntry::Pdf;
    // The three flags are preview, print and save, in that order.
    serve_report_requests(app, {false, false, true}, fw.writers());
    EXPECT_FALSE(app.results.analysis.has_value());
    EXPECT_EQ(fw.html_calls, 0);
    EXPECT_EQ(dialog.asked, 0);
    // A save request closes the window and clears the chosen format even though no report was
    // made.
    EXPECT_EQ(app.win.report.report_window, std::nullopt);
    EXPECT_FALSE(app.win.report.report_format_set);
    EXPECT_TRUE(app.session.message.has_value());  // the model check's own message
}

TEST(ReportActions, PrintDesignsFirstWritesThePrivateCopyAndOpensIt) {
    Sandbox box;
    FakeWriters fw;
    App app = analysed_two_storey();
    ASSERT_TRUE(app.results.analysis.has_value());
    // Analysis present and design absent is the precondition: the design found after the request
    // can then come only from the request itself.
    ASSERT_FALSE(app.results.design.has_value());
    app.win.report.report_window = ReportEntry::Word;
    serve_report_requests(app, {true, true, false}, fw.writers());
    EXPECT_TRUE(app.results.design.has_value());  // kept
    EXPECT_EQ(fw.previews, 0);                    // print wins over preview
    // The fake PDF writer recorded this title block, so the project name reached the printed copy.
    EXPECT_EQ(fw.info.title, "Laporan Analisa Struktur — Gedung A");
    // Printing goes through a file in the private temporary folder, not the save dialog. The test
    // asks for the same folder to know the expected path, and deletes the file itself at the end.
    const auto dir = private_temp_dir();
    ASSERT_TRUE(dir) << dir.error();
    ASSERT_EQ(fw.opened.size(), 1u);
    EXPECT_EQ(fw.opened[0], *dir / "Tavik_Laporan_cetak.pdf");
    EXPECT_EQ(file_text(fw.opened[0]), "%PDF 1");
    EXPECT_EQ(notification_texts(app),
              std::vector<std::string>{"Laporan dibuka di aplikasi PDF bawaan — cetak dari sana."});
    EXPECT_EQ(app.win.report.report_window, ReportEntry::Word);  // print leaves the window open
    fs::remove(fw.opened[0]);
}

// The print row keeps format 0 (Word) and still fails through the PDF writer, because printing
// goes by PDF. Its message is titled "Cetak", those of the saves "Laporan".
TEST(ReportActions, WriterErrorsGoToTheMessageWindow) {
    struct Row {
        const char* what;
        ReportRequests rq;
        std::uint8_t format;
        const char* title;
        std::optional<ReportEntry> window_after;
    };
    const Row rows[] = {
        {"print, PDF writer fails", {false, true, false}, 0, "Cetak", ReportEntry::Word},
        {"save PDF, writer fails", {false, false, true}, 1, "Laporan", std::nullopt},
        {"save Word, writer fails", {false, false, true}, 0, "Laporan", std::nullopt},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Sandbox box;
        FakeSave dialog(box);
        FakeWriters fw;
        // Both writers fail with the same text, so the row's request and format decide which one
        // is reached.
        fw.pdf_error = fw.docx_error = std::string("font missing");
        App app = fixture::app_with(Project{});
        // Empty but present results let the request go on to the writers. Without them the empty
        // project would stop at the model check, as in the save test above.
        app.results.analysis = AnalysisOutput{};
        app.results.design = DesignResults{};
        app.win.report.report_window = ReportEntry::Word;
        keep_report_format(app.win.report, ReportFormat(r.format));
        serve_report_requests(app, r.rq, fw.writers());
        ASSERT_TRUE(app.session.message.has_value());
        EXPECT_EQ(app.session.message->title, r.title);
        EXPECT_EQ(app.session.message->body, "font missing");
        // The bytes are made before the dialog opens, so a failing writer never leads the user to
        // choose a file name.
        EXPECT_EQ(dialog.asked, 0);
        EXPECT_TRUE(fw.opened.empty());
        EXPECT_TRUE(app.session.notifications.empty());
        // Save closes the window even after a failure, while print leaves it open.
        EXPECT_EQ(app.win.report.report_window, r.window_after);
    }
}

TEST(ReportActions, SaveByFormat) {
    struct Row {
        std::uint8_t format;
        bool cancel;
        const char* name;
        const char* ext;
        const char* bytes;
    };
    const Row rows[] = {
        {2, false, "Laporan.html", "html", "<h1>Laporan</h1>\n<p>Σ = 1</p>"},  // the HTML as it is
        {1, false, "Laporan.pdf", "pdf", "%PDF 1"},
        {0, false, "Laporan.docx", "docx", "PK docx 1"},
        {0, true, "Laporan.docx", "docx", nullptr},  // cancelled: nothing written or said
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name + std::string(r.cancel ? " cancelled" : ""));
        Sandbox box;
        FakeSave dialog(box, r.cancel);
        FakeWriters fw;
        App app = fixture::app_with(Project{});
        app.results.analysis = AnalysisOutput{};
        app.results.design = DesignResults{};
        // The window is opened by the PDF entry in each row, so the Word and HTML rows also show
        // that the kept format outranks the entry.
        app.win.report.report_window = ReportEntry::Pdf;
        keep_report_format(app.win.report, ReportFormat(r.format));
        serve_report_requests(app, {false, false, true}, fw.writers());
        EXPECT_EQ(dialog.asked, 1);
        EXPECT_EQ(dialog.name, r.name);
        EXPECT_EQ(dialog.ext, r.ext);
        // HTML is saved without the PDF or Word writer. The cancelled row also counts 1, since the
        // document is made before the user is asked where to put it.
        EXPECT_EQ(fw.pdf_calls + fw.docx_calls, r.format == 2 ? 0 : 1);
        if (r.bytes) {
            EXPECT_EQ(file_text(dialog.dir / r.name), r.bytes);
            ASSERT_EQ(app.session.notifications.size(), 1u);
            // rfind with position 0 can match at the start alone, so this is a prefix test; the
            // path after it differs per sandbox.
            EXPECT_EQ(app.session.notifications[0].text.rfind("Tersimpan: ", 0), 0u);
        } else {
            EXPECT_FALSE(fs::exists(dialog.dir / r.name));
            EXPECT_TRUE(app.session.notifications.empty());
        }
        EXPECT_FALSE(app.session.message.has_value());
        EXPECT_EQ(app.win.report.report_window, std::nullopt);
    }
}

TEST(ReportActions, MissingWriterRefusedBeforeAnyAnalysis) {
    Sandbox box;
    FakeSave dialog(box);
    FakeWriters fw;
    ReportWriters w = fw.writers();
    w.docx = nullptr;  // Word not in this build; HTML is
    // This model can be analysed, unlike an empty project, so the missing analysis below proves
    // that the writer was checked first.
    App app = fixture::app_with(fixture::two_storey());
    app.win.report.report_window = ReportEntry::Word;
    serve_report_requests(app, {false, false, true}, w);
    EXPECT_FALSE(app.results.analysis.has_value());
    EXPECT_EQ(fw.html_calls, 0);
    ASSERT_TRUE(app.session.message.has_value());
    EXPECT_EQ(app.session.message->title, "Laporan");
    EXPECT_EQ(app.win.report.report_window, std::nullopt);
}

TEST(ReportActions, PreviewMakesResultsAvailableThenBuilds) {
    Sandbox box;
    FakeWriters fw;
    App app = analysed_two_storey();
    app.win.report.report_window = ReportEntry::Pdf;
    // The analysis is kept from the fixture and the design is added on the way; preview then
    // leaves the window open, as print does.
    serve_report_requests(app, {true, false, false}, fw.writers());
    EXPECT_EQ(fw.previews, 1);
    EXPECT_TRUE(app.results.design.has_value());
    EXPECT_TRUE(app.win.preview.report_preview.has_value());
    EXPECT_EQ(app.win.report.report_window, ReportEntry::Pdf);
}

TEST(ReportActions, PreviewActionRow) {
    struct Row {
        // 1 saves as PDF, 2 saves as Word and 3 prints.
        std::uint8_t action;
        bool fail;
        const char* name;   // offered in the save dialog
        const char* title;  // of the message window
    };
    const Row rows[] = {
        {1, false, "Laporan.pdf", nullptr}, {2, false, "Laporan.docx", nullptr}, {1, true, nullptr, "PDF"},
        {2, true, nullptr, "Word"},         {3, false, nullptr, nullptr},  // printed through the private copy
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.action));
        Sandbox box;
        FakeSave dialog(box);
        FakeWriters fw;
        if (r.fail) fw.pdf_error = fw.docx_error = std::string("no font");
        App app = fixture::app_with(Project{});
        // Two blocks stand in for a built preview. The action gets no results to work from, so it
        // has to write the blocks already held here.
        app.win.preview.report_preview = ReportPreview{{DocBlock{}, DocBlock{}}, {}, "A"};
        serve_preview_action(app.doc, app.win, app.session, r.action, fw.writers());
        // A failing writer (name is null) must report before any dialog is shown, and printing
        // does not ask at all.
        EXPECT_EQ(dialog.asked, r.name ? 1 : 0);
        if (r.name) {
            EXPECT_EQ(dialog.name, r.name);
        }
        EXPECT_EQ(app.session.message.has_value(), r.title != nullptr);
        if (r.title) {
            EXPECT_EQ(app.session.message->title, r.title);
        }
        if (r.action == 3) {
            ASSERT_EQ(fw.opened.size(), 1u);
            EXPECT_EQ(file_text(fw.opened[0]), "%PDF 2");  // the preview's own blocks
            fs::remove(fw.opened[0]);
        }
        // The preview survives each action, failed or not, so the user can try another one.
        EXPECT_TRUE(app.win.preview.report_preview.has_value());
    }
}

// ---------------------------------------------------------------- workbook and drawing exports

TEST(ExportWindows, WorkbookWrittenWithEveryTableOffAndWindowClosed) {
    struct Row {
        const char* what;
        std::optional<std::string> error;
        bool cancel;
    };
    const Row rows[] = {{"written", std::nullopt, false},
                        {"writer error", std::string("disk full"), false},
                        {"cancelled", std::nullopt, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Sandbox box;
        FakeSave dialog(box, r.cancel);
        App app = fixture::app_with(Project{});  // no analysis possible: written without results
        app.win.excel.open = true;
        // No table is chosen, yet the writer must still be called; the value-initialised array it
        // is compared with is ten times false.
        app.win.excel.excel_options.fill(false);
        int calls = 0;
        ExportWriters w;
        w.xlsx = [&](const WorkbookInput& a) -> fea::Result<std::string> {
            ++calls;
            EXPECT_EQ(a.tables, (std::array<bool, 10>{}));
            if (r.error) return fea::fail(*r.error);
            return std::string("PK xlsx");
        };
        serve_excel_export(app, w);
        // The count is 1 in the cancelled row too: the workbook is made first and the dialog
        // follows, which is also why a writer error leaves the dialog unasked.
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(app.win.excel.open);
        if (r.error) {
            EXPECT_EQ(dialog.asked, 0);
            EXPECT_EQ(app.session.message->title, "Excel");
            EXPECT_EQ(app.session.message->body, *r.error);
        } else {
            EXPECT_EQ(dialog.name, "model.xlsx");
            EXPECT_EQ(dialog.ext, "xlsx");
            EXPECT_EQ(app.session.notifications.size(), r.cancel ? 0u : 1u);
            if (!r.cancel) {
                EXPECT_EQ(file_text(dialog.dir / "model.xlsx"), "PK xlsx");
            }
        }
    }
}

TEST(ExportWindows, DrawingClosesAfterCancelledDialog) {
    for (const bool cancel : {true, false}) {
        // The window closes either way; the difference is the notification, given only when a file
        // was saved.
        SCOPED_TRACE(cancel);
        Sandbox box;
        FakeSave dialog(box, cancel);
        App app;
        app.win.dxf.open = true;
        ExportWriters w;
        w.dxf = [](const DrawingInput&) { return std::string("0\nEOF\n"); };
        serve_dxf_export(app, w);
        EXPECT_FALSE(app.win.dxf.open);
        EXPECT_EQ(dialog.name, "Gambar_Kerja.dxf");
        EXPECT_EQ(dialog.ext, "dxf");
        EXPECT_EQ(app.session.notifications.size(), cancel ? 0u : 1u);
    }
}

TEST(ExportWindows, LevelBoxesFollowTheJoints) {
    App app = fixture::app_with(Project{});
    // Without joints there are no levels, so both the tick boxes and the labels are empty rather
    // than one default level.
    dxf_plan_defaults(app.doc, app.win);
    EXPECT_TRUE(app.win.dxf.dxf_plan_levels.empty());
    EXPECT_TRUE(dxf_level_labels(app.doc.project).empty());
    fixture::joint(app.doc.project, 0, 0, 0);
    fixture::joint(app.doc.project, 0, 0, 3.5);
    dxf_plan_defaults(app.doc, app.win);
    // One box is unticked so that the refill after the third joint can be seen: two boxes {false,
    // true} become three, all true, and the earlier choice is lost.
    app.win.dxf.dxf_plan_levels[0] = false;
    const auto labels = dxf_level_labels(app.doc.project);
    ASSERT_EQ(labels.size(), 2u);
    // Labels follow the height order of the levels and print z with two decimals, so 3.5 reads
    // "3.50".
    EXPECT_EQ(labels[1], level_name_at(app.doc.project, 3.5) + " (z = 3.50)");
    fixture::joint(app.doc.project, 0, 0, 7.0);  // a storey added: every level ticked again
    dxf_plan_defaults(app.doc, app.win);
    EXPECT_EQ(app.win.dxf.dxf_plan_levels, (std::vector<bool>{true, true, true}));
}

// ---------------------------------------------------------------- maximum forces per section

namespace {

// In a force set of six, N stands at index 0 and M3 at index 5.
fea::Six axial(double n) { return {n, 0, 0, 0, 0, 0}; }
fea::Six moment3(double m) { return {0, 0, 0, 0, 0, m}; }

// "B 300×500" on members 0 and 1, "K 400" on none; design combinations C1 and C2.
// Member 0: N −120 kN in C1, +15 kN in C2. Member 1: M3 −110 kN·m in C1.
struct RecapFixture {
    Project p;
    AnalysisOutput o;
    RecapFixture() {
        p.sections = {fixture::rect_section("B 300×500", 300, 500), fixture::rect_section("K 400", 400, 400)};
        // Three joints in a row at x = 0, 5 and 10 carry the two members, both given section 0;
        // section 1 stays without members.
        for (int k = 0; k < 3; ++k) fixture::joint(p, 5.0 * k, 0, 0);
        fixture::frame(p, 0, 1, 0);
        fixture::frame(p, 1, 2, 0);
        for (const char* name : {"C1", "C2"}) {
            PCombo c;
            c.name = name;
            c.design = true;
            p.combos.push_back(c);
        }
        // The model gets two frames to match the two members, since the result sets below are
        // indexed by member.
        o.model.frames.resize(2);
        // mf is indexed by member, then by station along it; each member here has a single
        // station. Just the min side of the set is filled.
        const auto set = [](const std::string& name, std::vector<std::vector<fea::Six>> mf) {
            fea::ResultSet s;
            s.name = name;
            s.min.member_forces = fea::MemberForces(mf);
            return s;
        };
        // The set names repeat those of the design combinations in p.combos, and they are what the
        // recap prints after the element.
        o.analysis_results.sets.push_back(set("C1", {{axial(-120)}, {moment3(-110)}}));
        o.analysis_results.sets.push_back(set("C2", {{axial(15)}, {axial(0)}}));
    }
};

}  // namespace

TEST(MaxForcesWindow, CellsOfTheRecap) {
    const RecapFixture f;
    const auto rows = max_forces_records(f.p, f.o);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].count, 2u);
    const auto& r = rows[0];
    // The sign of N picks the column and the size is shown: −120 is compression "120.0", +15 is
    // tension "15.00". Member index 0 is printed as E1, so M3 on index 1 reads E2.
    EXPECT_EQ(max_force_cell(r.compression), "120.0\nE1 · C1");
    EXPECT_EQ(max_force_cell(r.tension), "15.00\nE1 · C2");
    EXPECT_EQ(max_force_cell(r.moment3), "110.0\nE2 · C1");
    for (const ForceMax* m : {&r.shear2, &r.shear3, &r.torsion, &r.moment2}) EXPECT_EQ(max_force_cell(*m), "-");
    // the unused section: n = 0, every cell "-"
    EXPECT_EQ(rows[1].section, 1u);
    EXPECT_EQ(rows[1].count, 0u);
    for (const ForceMax* m : {&rows[1].compression, &rows[1].tension, &rows[1].shear2, &rows[1].shear3,
                              &rows[1].torsion, &rows[1].moment2, &rows[1].moment3})
        EXPECT_EQ(max_force_cell(*m), "-");
}

// The unrounded value chooses the decimals: below 100 two, from 100 up one. So 99.996 keeps two
// and rounds to "100.00", while 100.0 gives "100.0". A tiny value such as 0.004 prints "0.00", not
// the "-" of a force that was never reached.
TEST(MaxForcesWindow, DecimalsChangeAtOneHundred) {
    const std::pair<double, const char*> rows[] = {
        {100.0, "100.0"}, {99.996, "100.00"}, {99.994, "99.99"}, {0.004, "0.00"}, {1234.56, "1234.6"}};
    for (const auto& [v, want] : rows) {
        SCOPED_TRACE(v);
        // The braces hold the value, the member index (4, printed as E5) and the combination name.
        EXPECT_EQ(max_force_cell({v, 4, "1.2D"}), std::string(want) + "\nE5 · 1.2D");
    }
}

TEST(MaxForcesWindow, EqualValuesNameTheFirstMemberMet) {
    RecapFixture f;
    // Member 1 now has the same −120 as member 0 in C1, and its M3 is replaced. A later equal
    // value must not take over, so E1 stays.
    f.o.analysis_results.sets[0].min.member_forces.set(1, {axial(-120)});
    const auto rows = max_forces_records(f.p, f.o);
    EXPECT_EQ(max_force_cell(rows[0].compression), "120.0\nE1 · C1");
}

TEST(MaxForcesWindow, CsvHoldsEverySection) {
    const RecapFixture f;
    const std::string csv = write_max_forces_csv(max_forces_records(f.p, f.o), f.p);
    const std::string none = ",0.000,-,-";  // never reached: no element, no combination
    // The columns run compression, tension, V2, V3, torsion, M2, M3. Unlike the window's cells,
    // the file gives three decimals at any size and writes elements as "#1".
    const std::string want_used = "\"B 300×500\",2,120.000,\"#1\",\"C1\",15.000,\"#1\",\"C2\"" + none + none + none +
                                  none + ",110.000,\"#2\",\"C1\"\n";
    const std::string want_unused = "\"K 400\",0" + none + none + none + none + none + none + none + "\n";
    // The header line is skipped, so the comparison covers the rows and their order but not the
    // column titles.
    const auto first = csv.find('\n') + 1;
    EXPECT_EQ(csv.substr(first), want_used + want_unused);
}

TEST(MaxForcesWindow, CachedRowsFollowTheResults) {
    const RecapFixture f;
    App app = fixture::app_with(f.p);
    // The empty answer must not stick: the next call, after results arrive, has to return rows.
    EXPECT_TRUE(cached_max_forces(app.doc, app.results).empty());  // not analysed
    app.results.analysis = f.o;
    // The cached rows follow this counter. The test writes the results directly, so it has to
    // raise the counter itself after each change.
    ++app.results.results_generation;
    EXPECT_EQ(cached_max_forces(app.doc, app.results)[0].compression.value, 120.0);
    // a new output of the same model: the rows are worked out again
    app.results.analysis->analysis_results.sets[0].min.member_forces.set(0, {axial(-130)});
    ++app.results.results_generation;
    EXPECT_EQ(cached_max_forces(app.doc, app.results)[0].compression.value, 130.0);
    // a section added without a new analysis: its row appears
    app.doc.project.sections.push_back(fixture::rect_section("K 500", 500, 500));
    // The counter is not raised here, so the cache must notice the changed sections as well: two
    // sections plus the new one make three rows.
    EXPECT_EQ(cached_max_forces(app.doc, app.results).size(), 3u);
}

// ---------------------------------------------------------------- report preview page

TEST(PreviewPage, HeadingAndParagraphStyles) {
    struct H {
        int level;
        float before, size;
        bool separator;
    };
    for (const H h : {H{1, 10, 24, true}, H{2, 10, 18, true}, H{3, 4, 14, false}}) {
        SCOPED_TRACE(h.level);
        const PreviewHeadingStyle s = preview_heading_style(h.level);
        EXPECT_EQ(s.space_before, h.before);
        EXPECT_EQ(s.size, h.size);
        EXPECT_EQ(s.separator, h.separator);
    }
    struct P {
        bool large, note;
        float size;
        bool grey;
    };
    // The two flags act independently: large sets the size and note the colour. With both set the
    // text is 18 and grey, not the note size 11.
    for (const P p :
         {P{false, false, 13, false}, P{true, false, 18, false}, P{false, true, 11, true}, P{true, true, 18, true}}) {
        SCOPED_TRACE(std::to_string(p.large) + std::to_string(p.note));
        const PreviewTextStyle s = preview_paragraph_style(p.large, p.note);
        EXPECT_EQ(s.size, p.size);
        EXPECT_EQ(s.grey, p.grey);
    }
    EXPECT_EQ(preview_list_indent(2), 28.0f);
}

TEST(PreviewPage, PictureAndPageWidths) {
    struct Row {
        float w, h, available;
        float want_w, want_h;
    };
    // The height follows as h × width / w, for example 1000 × 860 / 2000 = 430. The zero-width row
    // gives 10 × 160 / 1 = 1600, so the height itself is not capped.
    const Row rows[] = {
        {100, 50, 1000, 160, 80},      // 0.8 × 200 points, proportions kept
        {2000, 1000, 1200, 860, 430},  // at most 860
        {800, 400, 300, 300, 150},     // the available width
        {0, 10, 1000, 160, 1600},      // a zero width divides by 1
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.w);
        const auto s = preview_picture_size(r.w, r.h, r.available);
        EXPECT_FLOAT_EQ(s[0], r.want_w);
        EXPECT_FLOAT_EQ(s[1], r.want_h);
    }
    // The page never gets narrower than 720, even when just 500 is available; wider space is used
    // as it is.
    EXPECT_EQ(preview_page_width(500), 720.0f);
    EXPECT_EQ(preview_page_width(1000), 1000.0f);
}

}  // namespace tavik
