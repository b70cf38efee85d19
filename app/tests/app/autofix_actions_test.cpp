// The automatic fixes on the application state: one undo of the whole fix, the result window's
// undo and close, and the context menu's slab fix, with hand-made design results.
#include "app/autofix_actions.hpp"

#include "app/ctxmenu.hpp"
#include "app/window_table.hpp"
#include "io/project_io.hpp"
#include "project/library.hpp"
#include "project/undo.hpp"

#include "fixtures/app_fixture.hpp"

#include <gtest/gtest.h>

using namespace tavik;
using namespace tavik::fixture;

namespace {

std::string json_of(const Project& p) {
    auto text = write_project_pretty(p);
    EXPECT_TRUE(text.ok());
    return text.ok() ? *text : std::string();
}

// Two beams of one failing section; the design runs are stand-ins that pass everything, and the
// re-analysis fails when `fails`.
struct FixedApp {
    App app = app_with(two_storey());
    bool fails = false;
    std::vector<std::string> run() {
        DesignResults d;
        d.ratios.assign(app.doc.project.frames.size(), 0.5);
        d.ratios[4] = 1.3;
        app.results.analysis = AnalysisOutput{};
        app.results.design = d;
        FixRuns runs = fix_runs(app);
        runs.design_project = [this] {
            if (fails || app.results.analysis) return;
            app.results.analysis = AnalysisOutput{};
            DesignResults ok;
            ok.ratios.assign(app.doc.project.frames.size(), 0.5);
            app.results.design = ok;
        };
        runs.run_design = [](const Project& p, const AnalysisOutput&) {
            DesignResults ok;
            ok.ratios.assign(p.frames.size(), 0.5);
            return ok;
        };
        std::vector<std::string> lines = auto_fix_failing(runs);
        app.win.fix_result = lines;
        app.win.fix_result_history = app.doc.history_stamp;
        return lines;
    }
};

TEST(AutoFixActions, OneUndoRestoresTheProjectEvenAfterAFailedReanalysis) {
    Sandbox box;
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "re-analysis fails" : "re-analysis runs");
        FixedApp f;
        f.fails = fails;
        const std::string before = json_of(f.app.doc.project);
        const auto lines = f.run();
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(json_of(f.app.doc.project), before);
        EXPECT_EQ(f.app.doc.history.undo_stack.size(), 1u);
        ASSERT_TRUE(fix_undo_available(f.app.doc, f.app.win));
        bool open = true;
        serve_fix_result(f.app, true, false, open);
        EXPECT_FALSE(open);
        EXPECT_EQ(json_of(f.app.doc.project), before);
        EXPECT_FALSE(f.app.results.analysis);
        EXPECT_FALSE(f.app.results.design);
    }
}

TEST(AutoFixActions, UndoButtonWaitsForNoLaterCheckpoint) {
    Sandbox box;
    FixedApp f;
    f.run();
    const std::string fixed_model = json_of(f.app.doc.project);
    push_undo_keep_results(f.app.doc);  // a later edit
    f.app.doc.project.joints[0].pos.x = 1.0;
    EXPECT_FALSE(fix_undo_available(f.app.doc, f.app.win));
    bool open = true;
    serve_fix_result(f.app, true, false, open);  // a stray request undoes nothing
    EXPECT_DOUBLE_EQ(f.app.doc.project.joints[0].pos.x, 1.0);
    // undone by Ctrl+Z instead: the fix's checkpoint is no longer the newest either
    undo(f.app);
    EXPECT_EQ(json_of(f.app.doc.project), fixed_model);
    EXPECT_FALSE(fix_undo_available(f.app.doc, f.app.win));
}

TEST(AutoFixActions, ClosingKeepsTheChanges) {
    Sandbox box;
    FixedApp f;
    f.run();
    const std::string fixed_model = json_of(f.app.doc.project);
    // the title-bar close of the window table, then Ctrl+Z still undoes the fix
    after_window(f.app, WindowId::FixResult, false, WindowRequests{});
    EXPECT_FALSE(f.app.win.fix_result);
    EXPECT_EQ(json_of(f.app.doc.project), fixed_model);
    bool open = true;
    f.app.win.fix_result = std::vector<std::string>{"x"};
    serve_fix_result(f.app, false, true, open);  // "Tutup"
    EXPECT_FALSE(open);
    EXPECT_EQ(json_of(f.app.doc.project), fixed_model);
    EXPECT_TRUE(f.app.results.design);
}

TEST(AutoFixActions, ResultTexts) {
    Sandbox box;
    EXPECT_EQ(fix_result_line("Semua elemen sudah memenuhi; tidak ada perubahan."),
              "• Semua elemen sudah memenuhi; tidak ada perubahan.");
    EXPECT_STREQ(fix_undo_label(), "Batalkan perbaikan (Undo)");
    EXPECT_STREQ(fix_close_label(), "Tutup");
    set_english(true);
    EXPECT_STREQ(fix_undo_label(), "Undo the fix");
    EXPECT_EQ(window_spec(WindowId::FixResult).width, k_fix_result_width);
}

// A 5.1 m square slab of 120 mm on its own (the fix loop's hand-worked case: 160 mm).
Project slab_model(double t) {
    Project p = new_project();
    p.joints.clear();
    p.frames.clear();
    p.areas.clear();
    const std::size_t a = joint(p, 0, 0, 3), b = joint(p, 5.1, 0, 3), c = joint(p, 5.1, 5.1, 3),
                      d = joint(p, 0, 5.1, 3);
    area(p, {a, b, c, d});
    SlabType st;
    st.name = "Pelat uji";
    st.material = 0;
    for (std::size_t m = 0; m < p.materials.size(); ++m)
        if (p.materials[m].kind == MaterialKind::Concrete) st.material = m;
    st.thickness_mm = t;
    p.slab_types.push_back(st);
    p.areas[0].slab = p.slab_types.size() - 1;
    return p;
}

TEST(AutoFixActions, ContextMenuOffersTheSlabFix) {
    Sandbox box;
    App app = app_with(slab_model(120));
    app.results.design = DesignResults{};
    app.ws.selection.areas = {0};
    const auto fix = context_slab_fix(app.doc, app.results, app.ws);
    ASSERT_TRUE(fix);
    EXPECT_EQ(slab_fix_text(*fix), "Perbaiki pelat otomatis → 160 mm");
    // 160 mm passes: no fix item
    App passing = app_with(slab_model(160));
    passing.results.design = DesignResults{};
    passing.ws.selection.areas = {0};
    EXPECT_FALSE(context_slab_fix(passing.doc, passing.results, passing.ws));
    // no design results: no slab items at all
    passing.results.design.reset();
    EXPECT_FALSE(context_slab_fix(passing.doc, passing.results, passing.ws));
    Foundation f;
    f.b_mm = f.l_mm = 1600;
    f.h_mm = 450;
    EXPECT_EQ(footing_fix_text(f), "Perbaiki pondasi otomatis → 1.6×1.6×0.45 m");
}

}  // namespace

namespace {

TEST(AutoFixActions, RealRunOnTheTwoStoreyFrame) {
    // the whole road: analysed, designed, fixed, shown, undone
    Sandbox box;
    App app = app_with(two_storey());
    design_project(app.doc, app.results, app.ws, app.session);
    ASSERT_TRUE(app.results.design);
    const std::string before = json_of(app.doc.project);
    SummaryRequests r;
    r.fix_all = true;
    carry_out_summary_requests(app, r, fix_operations());
    ASSERT_TRUE(app.win.fix_result);
    ASSERT_FALSE(app.win.fix_result->empty());
    const std::string& last = app.win.fix_result->back();
    // members that all pass under a failing global check are not called a pass
    EXPECT_TRUE(last.starts_with("Selesai") || last.starts_with("Semua elemen sudah memenuhi") ||
                last.starts_with("Elemen memenuhi, tetapi Global gagal"))
        << last;
    EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
    EXPECT_TRUE(app.results.design);
    bool open = true;
    serve_fix_result(app, true, false, open);
    EXPECT_EQ(json_of(app.doc.project), before);
}

}  // namespace
