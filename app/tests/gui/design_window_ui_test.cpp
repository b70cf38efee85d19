// The design results, concrete detailing and failing members bodies in a Dear ImGui context
// without a window: what a frame drew (the kit's log, the sketches' texts through the chrome
// trace) and what its clicks asked for once the after-steps ran.
#include "gui/design_window_ui.hpp"
#include "gui/failing_window_ui.hpp"

#include "app/frame_update.hpp"
#include "base/text.hpp"
#include "gui/chrome.hpp"
#include "gui/headless_ui.hpp"

#include "app/review_panel.hpp"
#include "checks/verdict.hpp"
#include "fixtures/app_fixture.hpp"
#include "fixtures/design_results_fixture.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>

using namespace tavik;

namespace {

// Runs the three window bodies and, for the design results and the failing list, the steps that
// apply their requests. Tests read widget texts from log and the sketches' texts from trace.
class Headless : public fixture::HeadlessUi {
public:
    // The chrome writes into the trace member of this object, so the destructor must withdraw the
    // pointer; otherwise later drawing would write into a destroyed object.
    Headless() : HeadlessUi(ImVec2(1400, 900)) { set_chrome_trace(&trace); }
    ~Headless() { set_chrome_trace(nullptr); }

    // One frame of the design results body, its requests applied after it as the dispatcher does.
    void design(App& app, std::optional<ImVec2> mouse = {}, bool down = false) {
        // Emptied in place, so the registered pointer stays valid and painted() sees the texts of
        // this frame alone.
        trace = {};
        // The tab is resolved from the results and window state before the body runs. What the
        // body puts in rq reaches the workspace and window state after the frame, so a test needs
        // one more frame to see a click's effect drawn.
        std::size_t tab = design_tab_shown(app.results, app.win);
        DesignWindowRequests rq;
        window_frame(
            "design", ImVec2(1300, 760),
            [&] { design_results_dialog(app.doc, app.results, app.win, app.session, tab, rq); }, mouse, down);
        apply_design_requests(app.ws, app.win, tab, rq);
    }
    void failing(App& app, std::optional<ImVec2> mouse = {}, bool down = false) {
        // Stays empty when no row was clicked, and then the selection is left as it was.
        std::optional<FailingRow> clicked;
        window_frame(
            "failing", ImVec2(520, 380), [&] { failing_members_dialog(app.doc, app.results, app.ws, clicked); }, mouse,
            down);
        if (clicked) apply_failing_click(app.ws, *clicked);
    }
    void detailing(App& app) {
        trace = {};
        window_frame("detailing", ImVec2(760, 520),
                     [&] { concrete_detailing_dialog(app.doc, app.results, app.win, app.session); });
    }
    // The pointer pressed and released at the centre of the last drawn `text`.
    template <class F>
    void click(const std::string& text, F frame, int times = 1) {
        frame(std::nullopt, false);  // the grids fit their columns to the cells of the frame before
        frame(std::nullopt, false);
        // A text can stand in several places, such as one button per table row; the last match is
        // the one pressed.
        const DrawnText* t = last(text);
        ASSERT_NE(t, nullptr) << text;
        // Copied, because the frames below refill the log that t points into.
        const ImVec2 at(t->x, t->y);
        // Each round draws a frame with the button up and one with it down, and the frame after
        // the loop releases it. For times = 2 that gives up, down, up, down, up: the second
        // round's first frame is the release of the first click.
        for (int k = 0; k < times; ++k) {
            frame(at, false);
            frame(at, true);
        }
        frame(at, false);
    }
    const DrawnText* last(const std::string& text) const {
        const auto it = std::find_if(log.rbegin(), log.rend(), [&](const DrawnText& d) { return d.text == text; });
        return it == log.rend() ? nullptr : &*it;
    }
    // Matches part of a text, so a test can look for a member's name inside a longer sketch title.
    bool painted(const std::string& part) const {
        return std::any_of(trace.texts.begin(), trace.texts.end(),
                           [&](const std::string& t) { return t.find(part) != std::string::npos; });
    }
    ChromeTrace trace;
};

// Serves as the mark of the section panel: tests take the panel as shown or hidden by whether this
// text was drawn.
const char* k_panel_hint =
    "Klik kode di tabel untuk menampilkan penampangnya; tanpa pilihan ditampilkan yang rasionya terbesar.";

// Project and results come from the same fixture and must stay together, since the results refer
// to frames and sections by index.
App designed_app() {
    auto f = fixture::design_results_fixture();
    App app;
    app.doc.project = std::move(f.p);
    app.results.design = std::move(f.d);
    app.win.design_results.open = true;
    return app;
}

TEST(DesignUi, WithoutResultsTheBodyIsOneLabel) {
    Headless h;
    App app;
    h.design(app);
    // The exact count proves that neither tabs nor buttons were drawn beside the message.
    ASSERT_EQ(h.log.size(), 1u);
    EXPECT_EQ(h.log[0].text, "Belum ada hasil desain.");
}

TEST(DesignUi, SteelFormHasNoTabRowNorPanel) {
    Headless h;
    App app = designed_app();
    app.results.design->beams.clear();
    app.results.design->columns.clear();
    SteelType t;
    t.name = "S1";
    t.section = 2;
    t.members = {4};
    t.max_ratio = 1.0001;
    t.governing = 4;
    app.results.design->types.steel = {t};
    app.win.design_results.design_steel_form = true;
    h.design(app);
    EXPECT_FALSE(h.drawn("Balok"));
    EXPECT_TRUE(h.drawn("Rekap per tipe profil"));
    EXPECT_TRUE(h.drawn("H1-1"));
    EXPECT_FALSE(h.drawn(k_panel_hint));
    // No tab was set or clicked here: drawing the steel form leaves 4, the same tab that the
    // "Baja" button picks in a mixed model.
    EXPECT_EQ(app.win.design_results.design_tab, 4u);
    // The steel types are still filled; the empty list of member records is enough to bring up the
    // message.
    app.results.design->steel.clear();
    h.design(app);
    EXPECT_FALSE(h.drawn("Detailing beton"));  // the message alone, no bottom row
}

TEST(DesignUi, PanelDefaultsToTheLaterCriticalBeamAndZoneButtonsOnlyPick) {
    Headless h;
    App app = designed_app();
    app.results.design->beams.push_back(app.results.design->beams[0]);
    // The copy ties with the first beam for the largest ratio, and the panel takes the later of
    // the two. Frames are numbered from one on screen, so index 5 reads #6.
    app.results.design->beams[1].frame = 5;  // #6, the same largest ratio (no types: numbers alone)
    // Selects a frame other than the default beam, to show that neither the default nor a zone
    // button touches the selection.
    app.ws.selection.frames = {0};
    h.design(app);
    EXPECT_TRUE(h.painted("#6 — Tumpuan I — 300×500"));
    EXPECT_TRUE(h.drawn(k_panel_hint));
    EXPECT_FALSE(app.win.design_results.pick_request);                                   // the default is not stored
    h.click("Lapangan", [&](std::optional<ImVec2> m, bool d) { h.design(app, m, d); });  // the panel's button
    ASSERT_TRUE(app.win.design_results.pick_request);
    // Zones count from the support shown first, so zone 1 is "Lapangan".
    EXPECT_EQ(app.win.design_results.pick_request->zone, 1u);
    EXPECT_EQ(app.ws.selection.frames, (std::set<std::size_t>{0}));
    // The pick was stored after the frame that drew the release; this frame is the one that paints
    // it.
    h.design(app);
    EXPECT_TRUE(h.painted("#6 — Lapangan — 300×500"));
}

TEST(DesignUi, ColumnNameClickSelectsItAndADoubleClickOpensTheDetail) {
    Headless h;
    App app = designed_app();
    app.win.design_results.design_tab = 1;
    // Two frames are selected and the detail page is not the first, so the checks can tell that a
    // click replaces the selection and that a double click goes back to page 0.
    app.ws.selection.frames = {0, 1};
    app.win.detail.member_detail_page = 2;
    h.design(app);
    h.click("#3", [&](std::optional<ImVec2> m, bool d) { h.design(app, m, d); });
    EXPECT_EQ(app.ws.selection.frames, (std::set<std::size_t>{2}));
    EXPECT_FALSE(app.win.detail.member_detail);
    // The second click opens the detail of frame 2, shown as #3; the single click before it only
    // selected.
    h.click(
        "#3", [&](std::optional<ImVec2> m, bool d) { h.design(app, m, d); }, 2);
    EXPECT_EQ(app.win.detail.member_detail, std::optional<std::size_t>(2));
    EXPECT_EQ(app.win.detail.member_detail_page, 0u);
    // tabs 5 to 7 hide the panel; back on Columns the clicked column shows again
    for (std::size_t tab : {5, 6, 7}) {
        app.win.design_results.design_tab = tab;
        h.design(app);
        EXPECT_FALSE(h.drawn(k_panel_hint));
    }
    app.win.design_results.design_tab = 1;
    h.design(app);
    EXPECT_TRUE(h.drawn("ⓘ Detail perhitungan #3"));
}

TEST(DesignUi, ExcelKeepsTheWindowAndTheMixedModelOffersSteel) {
    Headless h;
    App app = designed_app();
    h.design(app);
    h.click("Excel", [&](std::optional<ImVec2> m, bool d) { h.design(app, m, d); });
    EXPECT_TRUE(app.win.excel.open);
    EXPECT_TRUE(app.win.design_results.open);
    h.click("Baja", [&](std::optional<ImVec2> m, bool d) { h.design(app, m, d); });
    EXPECT_EQ(app.win.design_results.design_tab, 4u);
    // The tab changed after the last frame of the click, so the steel table appears in this one.
    h.design(app);
    EXPECT_TRUE(h.drawn("H1-1"));
    EXPECT_FALSE(h.drawn(k_panel_hint));
}

TEST(DesignUi, TabTextsInEnglish) {
    Headless h;
    App app = designed_app();
    app.results.design->walls.clear();
    // The language is global and outlives this test. It is set back at the end, or the tests that
    // follow would look for Indonesian texts in an English window.
    set_english(true);
    app.win.design_results.design_tab = 7;
    h.design(app);
    EXPECT_TRUE(h.drawn("No shear walls."));
    app.win.design_results.design_tab = 6;
    h.design(app);
    h.click("Edit bars", [&](std::optional<ImVec2> m, bool d) { h.design(app, m, d); });  // the last row: K1
    // The key reads as a column, type 0, section 1, which is the type K1 of the last row.
    EXPECT_EQ(app.win.type_bars, (std::optional<App::TypeBarsKey>{App::TypeBarsKey{true, 0, 1}}));
    EXPECT_TRUE(app.win.design_results.open);
    set_english(false);
}

TEST(DesignUi, DetailingShowsTheClampedEntryOrTheMessage) {
    Headless h;
    App app = designed_app();
    app.win.detailing.detailing_entry = 9;  // past the three entries: the last, column #3
    h.detailing(app);
    EXPECT_TRUE(h.painted("#3"));
    // The clamp applies to what is drawn; the stored entry keeps its value of 9.
    EXPECT_EQ(app.win.detailing.detailing_entry, 9u);
    app.results.design->beams.clear();
    app.results.design->columns.clear();
    h.detailing(app);
    EXPECT_TRUE(h.drawn("Tidak ada elemen beton yang didesain."));
}

TEST(DesignUi, FailingListSelectsItsRowsAndGreenOnlyWhenNothingFails) {
    Headless h;
    App app = designed_app();
    // the design run's list of failing checks, made from the records as they stand
    const auto listed = [&app] {
        // The window reads this stored list for its status line, so it has to be remade whenever
        // the test changes the results.
        app.results.design->failing = failing_records(app.doc.project, *app.results.design, {});
    };
    listed();
    app.ws.selection.frames = {1};
    h.failing(app);
    EXPECT_FALSE(h.drawn("Semua elemen memenuhi (rasio ≤ 1,0)."));
    // Built from the same inputs as the window's rows, so rows[0] gives the ratio text to expect
    // without a fixed number.
    const std::vector<FailingRow> rows =
        failing_members_rows(ScheduleInput{app.doc.project, *app.results.design, frame_labels(app.doc)});
    ASSERT_FALSE(rows.empty());
    const DrawnText* ratio = h.find(failing_ratio_text(rows[0].ratio));  // the worst heads the list
    ASSERT_NE(ratio, nullptr);
    EXPECT_EQ(ratio->rgba, (std::array<std::uint8_t, 4>{235, 45, 45, 255}));
    EXPECT_NE(h.find(design_status_text(app.results.design->failing)), nullptr);  // the status above the rows
    h.click("A1", [&](std::optional<ImVec2> m, bool d) { h.failing(app, m, d); });
    // A1 is an area: clicking its row also drops the frame selected before, so the selection holds
    // the clicked element alone.
    EXPECT_TRUE(app.ws.selection.frames.empty());
    EXPECT_EQ(app.ws.selection.areas, (std::set<std::size_t>{0}));
    DesignResults& d = *app.results.design;
    // Empties the results but keeps them present, so the window reports that nothing fails instead
    // of having no design to show.
    d = DesignResults{};
    listed();
    h.failing(app);
    const DrawnText* pass = h.find("Semua elemen memenuhi (rasio ≤ 1,0).");
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(pass->rgba, (std::array<std::uint8_t, 4>{40, 190, 90, 255}));
}

// After Analyse & Design on the sample the failing-members window names the failing checks, the
// drift among them, in red above its rows.
TEST(DesignUi, FailingWindowNamesTheSampleDriftCheck) {
    fixture::Sandbox box;
    Headless h;
    App app = app_new({nullptr, std::nullopt, box.path(), 0});
    analyse_and_design(app);
    ASSERT_TRUE(app.results.design);
    h.failing(app);
    // The expected line is made by the same function as the window's. The test first checks that
    // it names the drift, then that this very text is drawn in red.
    const std::string status = design_status_text(app.results.design->failing);
    EXPECT_NE(status.find("simpangan"), std::string::npos);
    const DrawnText* line = h.find(status);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->rgba, (std::array<std::uint8_t, 4>{235, 45, 45, 255}));
}

}  // namespace
