#include "app/long_work.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <semaphore>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "app/detailing_export.hpp"
#include "app/export_windows.hpp"
#include "app/frame_update.hpp"
#include "app/menus.hpp"
#include "app/report_window.hpp"
#include "app/ribbons.hpp"
#include "app/window_table.hpp"
#include "app/workflow.hpp"
#include "base/job_context.hpp"
#include "fixtures/app_fixture.hpp"
#include "platform/platform.hpp"

using namespace tavik;
using namespace tavik::fixture;
using namespace std::chrono_literals;

namespace {

// The application state as the window has it: jobs on the worker.
App beside(Project p) {
    App app = app_with(std::move(p));
    app.session.jobs_beside_window = true;
    return app;
}

Project loaded_two_storey() {
    Project p = two_storey();
    p.sections.at(0).shape = shape::Rect{300.0, 500.0};
    p.cases.at(0).frame_loads.push_back({4, fea::DistributedLoad{LoadDir::Gravity, 0.0, 0.0, 10.0, 10.0}});
    return p;
}

// A job that runs until it is asked to stop; `applied` counts its apply steps.
Job endless_job(std::atomic<int>* applied) {
    return make_job(
        "Uji", 0,
        [] {
            while (!stop_requested()) std::this_thread::sleep_for(1ms);
            return 0;
        },
        [applied](int) { ++*applied; });
}

// The frames after a job returned: the worker waited for, then the frame's collection.
bool finish(App& app) {
    app.session.jobs.wait();
    return collect_job(app);
}

bool has_notice(const App& app, const std::string& part) {
    for (const std::string& t : notification_texts(app))
        if (t.find(part) != std::string::npos) return true;
    return false;
}

const MenuEntry* first_action_entry(std::span<const MenuEntry> entries) {
    for (const MenuEntry& e : entries)
        if (e.kind == MenuKind::Item && e.action) return &e;
    return nullptr;
}

}  // namespace

TEST(LongWork, CommandsThatEditOrStartAJobAreRefusedWithTheReasonWhileOneRuns) {
    Sandbox sb;
    App app = beside(loaded_two_storey());
    validate_model(app);
    const Command& f5 = ribbon_analyse_design_command();
    ASSERT_TRUE(command_enabled(app, f5));
    EXPECT_FALSE(command_refusal(app, f5));

    std::atomic<int> applied = 0;
    ASSERT_TRUE(start_job(app.doc, app.session, endless_job(&applied)));
    const auto why = job_refusal(app.session);
    ASSERT_TRUE(why);
    EXPECT_NE(why->find("Uji"), std::string::npos) << *why;

    // the ribbon's rows with an action are greyed with the reason; a window row stays
    EXPECT_FALSE(command_enabled(app, f5));
    EXPECT_EQ(command_refusal(app, f5), why);
    const MenuEntry* entry = first_action_entry(file_menu_entries());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(menu_entry_refusal(app, *entry), why);

    // a second job does not start; F5, Delete and Ctrl+Z through the keyboard change nothing
    const std::uint64_t revision = app.doc.project_revision;
    const std::size_t n_frames = app.doc.project.frames.size();
    app.ws.selection.frames = {0};
    app.session.notifications.clear();
    EXPECT_FALSE(start_validate_then_run(app));
    EXPECT_FALSE(start_job(app.doc, app.session, endless_job(&applied)));
    const struct {
        const char* name;
        KeyInput keys;
    } refused[] = {{"F5", {{Key::F5}, false}},
                   {"Delete", {{Key::Delete}, false}},
                   {"Ctrl+Z", {{Key::Z}, true}},
                   {"Ctrl+N", {{Key::N}, true}}};
    for (const auto& k : refused) {
        SCOPED_TRACE(k.name);
        handle_shortcuts(app, k.keys);
        EXPECT_EQ(app.doc.project.frames.size(), n_frames);
        EXPECT_EQ(app.doc.project_revision, revision);
    }
    EXPECT_TRUE(has_notice(app, *why));
    EXPECT_FALSE(app.results.analysis);

    // once the job is collected everything runs again
    cancel_job(app.session);
    ASSERT_TRUE(finish(app));
    EXPECT_EQ(applied, 0);
    EXPECT_FALSE(job_refusal(app.session));
    EXPECT_TRUE(command_enabled(app, f5));
    handle_shortcuts(app, {{Key::Delete}, false});
    EXPECT_LT(app.doc.project.frames.size(), n_frames);
}

// While a job runs, a row that opens a window whose body or apply step edits the project is
// greyed with the job's reason (an edit there would only drop the job's result); a window that
// only shows things still opens.
TEST(LongWork, WindowsThatEditAreGreyedWhileAJobRunsAndViewersStayOpenable) {
    Sandbox sb;
    App app = beside(loaded_two_storey());
    const auto menu_entry = [](const char* label_en) -> const MenuEntry* {
        for (const auto entries : {file_menu_entries(), edit_menu_entries(), view_menu_entries(), help_menu_entries()})
            for (const MenuEntry& e : entries)
                if (std::string_view(e.label_en) == label_en) return &e;
        return nullptr;
    };
    struct Row {
        const char* label_en;  // a ribbon row, or a menu entry with `menu`
        bool menu;
        bool greyed;
    };
    const Row rows[] = {
        {"Seismic", false, true},
        {"Wind", false, true},
        {"Combos", false, true},
        {"Grid", false, true},
        {"Steel profile library…", false, true},
        {"Summary", false, false},
        {"Recap", false, false},
        {"Tables", false, false},
        {"Structural grid & floor levels", true, true},
        {"Skewed / radial grid…", true, true},
        {"Settings", true, false},
        {"Text & symbol size", true, false},
    };
    std::atomic<int> applied = 0;
    ASSERT_TRUE(start_job(app.doc, app.session, endless_job(&applied)));
    const auto why = job_refusal(app.session);
    ASSERT_TRUE(why);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label_en);
        if (r.menu) {
            const MenuEntry* e = menu_entry(r.label_en);
            ASSERT_NE(e, nullptr);
            ASSERT_TRUE(e->window);
            EXPECT_EQ(menu_entry_refusal(app, *e), r.greyed ? why : std::nullopt);
            run_menu_entry(app, *e);
            EXPECT_EQ(*window_flag(app.win, *e->window), !r.greyed);
        } else {
            const Command* c = find_command(r.label_en);
            ASSERT_NE(c, nullptr);
            const auto id = c->window ? c->window : c->window_toggle;
            ASSERT_TRUE(id);
            EXPECT_EQ(command_refusal(app, *c), r.greyed ? why : std::nullopt);
            if (!c->enabled) EXPECT_EQ(command_enabled(app, *c), !r.greyed);
        }
    }
    cancel_job(app.session);
    ASSERT_TRUE(finish(app));
    EXPECT_EQ(applied, 0);
    for (const Row& r : rows)
        if (!r.menu) EXPECT_FALSE(command_refusal(app, *find_command(r.label_en))) << r.label_en;
}

TEST(LongWork, TheCloseAsksWhetherToCancelTheRunningJob) {
    Sandbox sb;
    App app = beside(two_storey());
    EXPECT_TRUE(may_close_during_job(app.session));  // idle: nothing to ask
    EXPECT_FALSE(app.session.close_job_prompt);

    std::atomic<int> applied = 0;
    ASSERT_TRUE(start_job(app.doc, app.session, endless_job(&applied)));
    EXPECT_FALSE(may_close_during_job(app.session));
    EXPECT_TRUE(app.session.close_job_prompt);
    // "keep working": the job goes on, the window stays
    answer_close_during_job(app.session, false);
    EXPECT_FALSE(app.session.close_job_prompt);
    EXPECT_TRUE(app.session.jobs.busy());
    EXPECT_FALSE(app.session.close_requested);
    // asked again, "cancel and close": the job stopped, nothing applied, the window closes
    EXPECT_FALSE(may_close_during_job(app.session));
    answer_close_during_job(app.session, true);
    EXPECT_FALSE(app.session.jobs.busy());
    EXPECT_TRUE(app.session.close_requested);
    EXPECT_EQ(applied, 0);
    EXPECT_TRUE(may_close_during_job(app.session));
}

TEST(LongWork, AnalysisAndDesignJobAppliesAsTheDirectRunDoes) {
    Sandbox sb;
    App direct = app_with(loaded_two_storey());
    validate_then_run(direct);
    ASSERT_TRUE(direct.results.analysis);
    ASSERT_TRUE(direct.results.design);

    App app = beside(loaded_two_storey());
    const std::uint64_t generation = app.results.results_generation;
    ASSERT_TRUE(start_validate_then_run(app));
    EXPECT_TRUE(app.session.jobs.busy());
    const auto bar = job_bar(app.session);
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->modal);
    EXPECT_FALSE(app.results.analysis);  // nothing before the frame that collects it
    ASSERT_TRUE(finish(app));
    ASSERT_TRUE(app.results.analysis);
    ASSERT_TRUE(app.results.design);
    EXPECT_GT(app.results.results_generation, generation);
    EXPECT_EQ(app.ws.workflow_tab, WorkflowTab::Review);
    EXPECT_EQ(app.ws.view_mode, ViewMode::Results);
    EXPECT_EQ(app.ws.color_mode, ColorMode::DesignRatio);
    EXPECT_EQ(app.results.analysis->analysis_results.sets.size(),
              direct.results.analysis->analysis_results.sets.size());
    EXPECT_EQ(app.results.design->beams.size(), direct.results.design->beams.size());
    EXPECT_EQ(app.results.design->columns.size(), direct.results.design->columns.size());
    EXPECT_FALSE(job_bar(app.session));
}

// A document that needs results the application does not have makes them on the worker, as its
// job's first step: nothing is analysed inside the frame that asked, and the frame that collects
// the job keeps the results and then saves or shows the document.
TEST(LongWork, DocumentsWithoutResultsAnalyseOnTheWorkerFirst) {
    Sandbox sb;
    int dialogs = 0;
    set_file_dialogs({nullptr, [&](const std::string&, const std::string& ext) {
                          ++dialogs;
                          return std::optional(sb.path() / ("keluaran." + ext));
                      }});
    struct Case {
        const char* name;
        void (*ask)(App&);
        bool (*made)(const App&, const Sandbox&);  // what the collected job left
    };
    const Case cases[] = {
        {"workbook", [](App& a) { serve_excel_export(a); },
         [](const App&, const Sandbox& b) { return std::filesystem::exists(b.path() / "keluaran.xlsx"); }},
        {"report PDF",
         [](App& a) {
             a.win.report.report_window = ReportEntry::Pdf;
             serve_report_requests(a, ReportRequests{false, false, true}, report_writers());
         },
         [](const App&, const Sandbox& b) { return std::filesystem::exists(b.path() / "keluaran.pdf"); }},
        {"report preview", [](App& a) { build_report(a); },
         [](const App& a, const Sandbox&) { return a.win.preview.report_preview.has_value(); }},
        {"detailing DXF", [](App& a) { export_detailing(a); },
         [](const App&, const Sandbox& b) { return std::filesystem::exists(b.path() / "keluaran.dxf"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs = 0;
        App app = beside(loaded_two_storey());
        c.ask(app);
        EXPECT_FALSE(app.results.analysis);  // not in the frame that asked
        ASSERT_TRUE(app.session.jobs.busy());
        ASSERT_TRUE(finish(app));
        EXPECT_TRUE(app.results.analysis);
        EXPECT_TRUE(app.results.design);
        EXPECT_TRUE(has_notice(app, "Analisa selesai"));
        EXPECT_TRUE(c.made(app, sb));
        EXPECT_FALSE(app.session.message) << app.session.message->body;
    }
    // cancelled during its analysis: no results, no file
    dialogs = 0;
    App app = beside(loaded_two_storey());
    serve_excel_export(app);
    cancel_job(app.session);
    ASSERT_TRUE(finish(app));
    EXPECT_FALSE(app.results.analysis);
    EXPECT_EQ(dialogs, 0);
    set_file_dialogs({});
}

TEST(LongWork, AJobOvertakenByAnEditIsDiscardedWithANotice) {
    Sandbox sb;
    struct Case {
        const char* name;
        void (*meanwhile)(App&);
        bool applied;
    };
    const Case cases[] = {
        {"nothing", [](App&) {}, true},
        // a click moves the revision without changing the model
        {"revision moved, model unchanged", [](App& a) { touch_project(a.doc); }, true},
        {"joint moved",
         [](App& a) {
             push_undo(a.doc, a.results, a.ws);
             a.doc.project.joints.at(2).pos.z += 0.5;
         },
         false},
        {"load changed in place",
         [](App& a) {
             std::get<fea::DistributedLoad>(a.doc.project.cases.at(0).frame_loads.at(0).load).wb = 20.0;
             touch_project(a.doc);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App app = beside(loaded_two_storey());
        ASSERT_TRUE(start_validate_then_run(app));
        c.meanwhile(app);
        app.session.notifications.clear();
        ASSERT_TRUE(finish(app));
        EXPECT_EQ(app.results.analysis.has_value(), c.applied);
        EXPECT_EQ(has_notice(app, "dibuang"), !c.applied);
    }
}

TEST(LongWork, CancelLeavesTheProjectAndResultsAsTheyWere) {
    Sandbox sb;
    App app = beside(loaded_two_storey());
    const std::uint64_t before = model_fingerprint(app.doc.project);
    std::atomic<int> applied = 0;
    ASSERT_TRUE(start_job(app.doc, app.session, endless_job(&applied)));
    cancel_job(app.session);
    ASSERT_TRUE(finish(app));
    EXPECT_EQ(applied, 0);
    EXPECT_FALSE(app.results.analysis);
    EXPECT_EQ(model_fingerprint(app.doc.project), before);
    EXPECT_TRUE(has_notice(app, "Dibatalkan"));
}

namespace {

// The workbook's packing, held for the test: entered is signalled, then the step waits to be let
// go (bounded only against a hang).
std::binary_semaphore g_packing_entered{0}, g_packing_let_go{0};
void hold_packing() {
    g_packing_entered.release();
    (void)g_packing_let_go.try_acquire_for(120s);
}

// TMPDIR pointed at a folder of the test while it lives.
struct TempDirAt {
    std::optional<std::string> old;
    explicit TempDirAt(const std::filesystem::path& dir) {
        if (const char* t = std::getenv("TMPDIR")) old = t;
        setenv("TMPDIR", dir.c_str(), 1);
    }
    ~TempDirAt() {
        if (old)
            setenv("TMPDIR", old->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
};

}  // namespace

// The workbook library packs the sheets in one call no stop reaches: Cancel ends the job for the
// user at once (cancelled, nothing applied, no save dialog), another job may start, and the
// packing left to finish alone removes its temporary file.
TEST(LongWork, CancelDuringTheWorkbookPackingEndsAtOnceAndLeavesNoFile) {
    Sandbox sb;
    const std::filesystem::path tmp = sb.path() / "tmp";
    std::filesystem::create_directories(tmp);
    const TempDirAt temp(tmp);
    int dialogs = 0;
    set_file_dialogs({nullptr, [&](const std::string&, const std::string&) {
                          ++dialogs;
                          return std::optional(sb.path() / "model.xlsx");
                      }});
    set_unstoppable_step_hook(hold_packing);
    App app = beside(loaded_two_storey());
    serve_excel_export(app);
    // the results are made on the worker first when there are none; then the sheets, then the packing
    ASSERT_TRUE(g_packing_entered.try_acquire_for(60s)) << "the workbook never reached its packing";
    EXPECT_EQ(app.session.jobs.progress()->step, "mengemas");
    cancel_job(app.session);
    app.session.jobs.wait();
    // ended while the packing is still held: the cancel did not wait for it
    EXPECT_TRUE(collect_job(app));
    EXPECT_TRUE(has_notice(app, "Dibatalkan: Excel"));
    EXPECT_FALSE(app.session.jobs.busy());
    // the next job starts while the packing still runs
    EXPECT_TRUE(app.session.jobs.any_left_behind());
    std::atomic<int> applied = 0;
    ASSERT_TRUE(start_job(app.doc, app.session, endless_job(&applied)));
    cancel_job(app.session);
    ASSERT_TRUE(finish(app));
    g_packing_let_go.release();
    app.session.jobs.wait_left_behind();
    set_unstoppable_step_hook(nullptr);
    set_file_dialogs({});
    EXPECT_FALSE(app.session.jobs.any_left_behind());
    EXPECT_EQ(dialogs, 0);
    EXPECT_FALSE(std::filesystem::exists(sb.path() / "model.xlsx"));
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::recursive_directory_iterator(tmp))
        if (e.is_regular_file()) left.push_back(e.path().filename().string());
    EXPECT_TRUE(left.empty()) << left.front();
}
