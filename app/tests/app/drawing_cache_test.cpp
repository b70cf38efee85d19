// The drawing-set cache and its fingerprint, the sheet list and the chosen sheet in the central
// area, and the two exports through a stand-in save dialog.
#include "app/drawing_cache.hpp"

#include "app/long_work.hpp"
#include "app/review_panel.hpp"
#include "app/script.hpp"
#include "app/viewport.hpp"
#include "app/workflow.hpp"

#include "fixtures/app_fixture.hpp"
#include "fixtures/doc_readers.hpp"
#include "fixtures/drawing_fixture.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace tavik;
using namespace tavik::fixture;
namespace fs = std::filesystem;

namespace {

App frame_app(bool designed) {
    DrawnFrame f = two_by_two_frame();
    App app = app_with(f.p);
    if (designed) app.results.design = f.d;
    return app;
}

}  // namespace

TEST(DrawingCache, Fingerprint) {
    DrawnFrame f = two_by_two_frame();
    const ProjectInfo info = f.p.info;
    const std::uint64_t base = drawing_fingerprint(7, &f.d, info);
    DesignResults longer = f.d;
    longer.foundations[0].l_mm += 300;
    EXPECT_EQ(drawing_fingerprint(7, &longer, info), base);  // L is not in it
    DesignResults wider = f.d;
    wider.foundations[0].b_mm += 300;
    EXPECT_NE(drawing_fingerprint(7, &wider, info), base);
    EXPECT_NE(drawing_fingerprint(7, nullptr, info), base);
    EXPECT_NE(drawing_fingerprint(8, &f.d, info), base);
    ProjectInfo renamed = info;
    renamed.name = "Gedung baru";  // the title blocks change with it
    EXPECT_NE(drawing_fingerprint(7, &f.d, renamed), base);
    ProjectInfo a2 = info, three = info;
    a2.paper = 2, three.paper = 3;  // both A2 on the sheets, yet told apart
    EXPECT_NE(drawing_fingerprint(7, &f.d, a2), drawing_fingerprint(7, &f.d, three));
    DesignResults odd = f.d;
    odd.foundations[0].b_mm = std::nan("");
    EXPECT_NO_FATAL_FAILURE(drawing_fingerprint(7, &odd, info));
}

TEST(DrawingCache, BuiltOnceAndRebuiltOnChange) {
    Sandbox box;
    App app = frame_app(true);
    const std::vector<std::string> titles = drawing_sheet_titles(app);
    ASSERT_TRUE(app.drawing_set);
    EXPECT_EQ(titles.front(), "S-01 CATATAN UMUM");
    EXPECT_EQ(titles.size(), app.drawing_set->sheets.size());
    const Prim* first = app.drawing_set->prims.data();
    cached_drawing_set(app);
    EXPECT_EQ(app.drawing_set->prims.data(), first);  // current: not built again
    app.doc.project.info.paper = 1;
    cached_drawing_set(app);
    EXPECT_EQ(app.drawing_set->sheets.front().width, 420.0);  // the paper changed: A3 sheets
    app.doc.project.info.name = "Gedung baru";
    cached_drawing_set(app);
    bool renamed = false;
    for (const Prim& p : app.drawing_set->prims) renamed = renamed || p.text == "Gedung baru";
    EXPECT_TRUE(renamed);
}

TEST(DrawingCache, ChosenSheetIsPainted) {
    Sandbox box;
    App app = frame_app(true);
    set_workflow_tab(app, WorkflowTab::Report);
    CentralInput in;
    in.region = {0, 0, 1200, 800};
    paint::Painter out;
    central_frame(app, in, out);
    EXPECT_TRUE(out.prims.empty());  // the report area, no sheet
    show_drawing_sheet(app.ws, 0);
    const CentralFrame frame = central_frame(app, in, out);
    EXPECT_FALSE(frame.report_button);
    bool caption = false;
    for (const paint::Primitive& p : out.prims)
        if (const auto* t = std::get_if<paint::Text>(&p)) caption = caption || t->text.starts_with("S-01 CATATAN UMUM");
    EXPECT_TRUE(caption);
    app.ws.sheet_preview.sheet = 99;  // beyond the set: nothing painted
    out.prims.clear();
    central_frame(app, in, out);
    EXPECT_TRUE(out.prims.empty());
}

// Beside the window the set is built on the worker: the sheet area says "Menyiapkan gambar…" with
// the job's bar meanwhile, the set shows once the job is collected; a set built for a project
// changed since is dropped and built again; a cancelled one waits for the sheet to be picked again.
TEST(DrawingCache, BuiltOnTheWorkerWhileTheSheetAreaWaits) {
    Sandbox box;
    App app = frame_app(true);
    app.session.jobs_beside_window = true;
    set_workflow_tab(app, WorkflowTab::Report);
    show_drawing_sheet(app.ws, 0);
    CentralInput in;
    in.region = {0, 0, 1200, 800};
    const auto frame = [&] {
        paint::Painter out;
        CentralFrame f = central_frame(app, in, out);
        return std::pair{f, out.prims.size()};
    };
    const auto collected = [&] {
        app.session.jobs.wait();
        return collect_job(app);
    };

    // 1. the first frame starts the job and paints no sheet
    const auto [waiting, n_waiting] = frame();
    EXPECT_FALSE(app.drawing_set);
    ASSERT_TRUE(app.session.jobs.busy());
    EXPECT_EQ(waiting.centred_label, std::optional<std::string>("Menyiapkan gambar…"));
    ASSERT_TRUE(waiting.centred_progress);
    EXPECT_GE(*waiting.centred_progress, 0.0);
    EXPECT_EQ(n_waiting, 0u);
    ASSERT_TRUE(collected());
    const auto [shown, n_shown] = frame();
    ASSERT_TRUE(app.drawing_set);
    EXPECT_FALSE(shown.centred_label);
    EXPECT_GT(n_shown, 0u);
    EXPECT_FALSE(app.session.jobs.busy());  // current: no job

    // 2. the project info changes while a set is built: that set is dropped, the next one is built
    app.doc.project.info.name = "Gedung A";
    EXPECT_EQ(cached_drawing_set(app), DrawingSetState::Building);
    app.doc.project.info.name = "Gedung B";
    ASSERT_TRUE(collected());
    const auto has_text = [&](const char* text) {
        for (const Prim& p : app.drawing_set->prims)
            if (p.text == text) return true;
        return false;
    };
    EXPECT_FALSE(has_text("Gedung A"));
    EXPECT_EQ(cached_drawing_set(app), DrawingSetState::Building);
    ASSERT_TRUE(collected());
    EXPECT_EQ(cached_drawing_set(app), DrawingSetState::Current);
    EXPECT_TRUE(has_text("Gedung B"));

    // 3. cancelled: not started again by the next frames, only by picking the sheet again
    app.doc.project.info.name = "Gedung C";
    EXPECT_EQ(cached_drawing_set(app), DrawingSetState::Building);
    cancel_job(app.session);
    ASSERT_TRUE(collected());
    EXPECT_EQ(cached_drawing_set(app), DrawingSetState::Cancelled);
    EXPECT_FALSE(app.session.jobs.busy());
    EXPECT_TRUE(frame().first.centred_label->starts_with("Gambar kerja dibatalkan"));
    show_drawing_sheet(app.ws, 0);
    EXPECT_EQ(cached_drawing_set(app), DrawingSetState::Building);
    ASSERT_TRUE(collected());
    EXPECT_EQ(cached_drawing_set(app), DrawingSetState::Current);
    EXPECT_TRUE(has_text("Gedung C"));
}

TEST(DrawingCache, StartUpWordChoosesASheet) {
    Sandbox box;
    App app = frame_app(true);
    run_script(app, "sheet:0", {});
    EXPECT_EQ(app.ws.sheet_preview.sheet, std::optional<std::size_t>(0));
    EXPECT_EQ(app.ws.workflow_tab, WorkflowTab::Report);
    run_script(app, "sheet:50", {});  // no such sheet: ignored
    EXPECT_EQ(app.ws.sheet_preview.sheet, std::optional<std::size_t>(0));
}

TEST(DrawingExports, PdfNeedsTheDesignDxfDoesNot) {
    Sandbox box;
    App app = frame_app(false);
    {
        FakeSave save(std::nullopt);
        export_drawings_pdf(app);
        EXPECT_EQ(save.calls, 0);
        EXPECT_EQ(notification_texts(app), (std::vector<std::string>{"Jalankan Analisa & Desain dulu (F5)."}));
        EXPECT_FALSE(app.drawing_set);
    }
    const fs::path dxf = box.path() / "set.dxf";
    FakeSave save(dxf);
    export_drawings_dxf(app);
    EXPECT_EQ(save.calls, 1);
    EXPECT_EQ(save.name, "Gambar_Kerja_Struktur.dxf");
    EXPECT_TRUE(file_text(dxf).ends_with("EOF\n"));
    EXPECT_FALSE(app.drawing_set);  // the DXF never touches the cache
    EXPECT_FALSE(app.session.message);
}

TEST(DrawingExports, PdfOfTheCachedSet) {
    Sandbox box;
    TAVIK_NEED("/usr/bin/qpdf");
    App app = frame_app(true);
    {
        FakeSave cancelled(std::nullopt);
        save_drawings_pdf(app);
        EXPECT_EQ(cancelled.calls, 1);
        EXPECT_TRUE(app.session.notifications.empty());  // cancelled: nothing said
    }
    const fs::path pdf = box.path() / "set.pdf";
    FakeSave save(pdf);
    save_drawings_pdf(app);
    EXPECT_EQ(save.name, "Gambar_Kerja_Struktur.pdf");
    ASSERT_EQ(app.session.notifications.size(), 1u);
    EXPECT_NE(app.session.notifications[0].text.find("set.pdf"), std::string::npos);
    EXPECT_EQ(test::run("qpdf --check " + pdf.string() + " >/dev/null 2>&1").status, 0);
    const auto info = test::run("pdfinfo " + pdf.string());
    const std::size_t at = info.out.find("Pages:");
    ASSERT_NE(at, std::string::npos) << info.out;
    EXPECT_EQ(std::stoul(info.out.substr(at + 6)), app.drawing_set->sheets.size());
}
