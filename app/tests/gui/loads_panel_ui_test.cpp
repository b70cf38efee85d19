// The LOADS tab and the load blocks of the properties panel in a Dear ImGui context without a
// window: what a frame draws (the kit's log) and what a click changes.
#include "gui/loads_panel_ui.hpp"
#include "gui/left_panel_ui.hpp"
#include "gui/panel_kit.hpp"
#include "gui/right_panel_ui.hpp"

#include "app/left_panel.hpp"
#include "base/text.hpp"
#include "io/project_io.hpp"
#include "project/types.hpp"

#include "fixtures/app_fixture.hpp"
#include "fixtures/project_fixture.hpp"

#include "gui/headless_ui.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>
#include <string>

using namespace tavik;
using namespace tavik::fixture;

namespace {

// Drives the load tables, the step list, the combination list and the load blocks through
// simulated frames and clicks, then checks both the logged texts and the App behind them. A test
// builds its model with loads_app and hands a drawing function to Headless, which runs it in one
// fixed window and can press the mouse where a text was logged. The function holds the App by
// reference, so a click changes the same document the test inspects next. After changing the model
// directly, a test draws a new frame before it looks for texts.
class Headless : public HeadlessUi {
public:
    Headless() : HeadlessUi(ImVec2(800, 1400)) {}
    void frame(const std::function<void()>& body, std::optional<ImVec2> mouse = {}, bool down = false) {
        window_frame("panel", ImVec2(560, 1380), body, mouse, down);
    }
    // Draws once without a mouse to learn where the text stands, then replays the same body with
    // the pointer there. The text must match the drawn one in full, counts included, as in "Dasar
    // gempa (selubung) (1)".
    void click(const std::string& text, const std::function<void()>& body) {
        frame(body);
        const DrawnText* t = find(text);
        // A failed ASSERT leaves only this function: the failure is recorded, but the calling test
        // runs on with nothing clicked.
        ASSERT_NE(t, nullptr) << text;
        press_at([&](std::optional<ImVec2> at, bool down) { frame(body, at, down); }, ImVec2(t->x, t->y));
    }
};

// two_storey with DEAD (factor 1, one joint load) and LIVE, in the LOADS tab, after an analysis.
App loads_app() {
    Project p = two_storey();
    p.cases.clear();
    p.combos.clear();
    p.areas.clear();
    add_case(p, "DEAD", CaseKind::Dead, 1.0);
    add_case(p, "LIVE", CaseKind::Live);
    p.cases[0].joint_loads.push_back({2, {0, 0, -10, 0, 0, 0}});
    App app = app_with(std::move(p));
    app.ws.workflow_tab = WorkflowTab::Loads;
    // Empty results are enough: the tests ask only whether the optionals hold a value, so an edit
    // that drops them can be told from one that does not.
    app.results.analysis = AnalysisOutput{};
    app.results.design = DesignResults{};
    app.ws.view_mode = ViewMode::Results;
    return app;
}

}  // namespace

// Starts with results present and the Results view on, so that dropping the results and falling
// back to the Model view both show as changes.
TEST(LoadsTabUi, LoadEditDropsResultsWithoutACheckpoint) {
    Sandbox sandbox;
    Headless ui;
    App app = loads_app();
    ui.click("+ Baris", [&] { workflow_panel(app); });
    ASSERT_EQ(app.doc.project.cases[0].joint_loads.size(), 2u);
    // The new row goes after the existing load of joint 2 and starts at joint 0.
    EXPECT_EQ(app.doc.project.cases[0].joint_loads[1].joint, 0u);
    EXPECT_FALSE(app.results.analysis.has_value());
    EXPECT_FALSE(app.results.design.has_value());
    EXPECT_EQ(app.ws.view_mode, ViewMode::Model);
    EXPECT_TRUE(app.doc.history.undo_stack.empty());
}

TEST(LoadsTabUi, StoredFactorOutsideTheRangeIsShownUnchanged) {
    Sandbox sandbox;
    Headless ui;
    App app = loads_app();
    app.doc.project.cases[1].self_weight = 12.0;
    // Several frames without mouse input would expose a widget that writes a clamped value back
    // merely by being drawn.
    for (int k = 0; k < 3; ++k) ui.frame([&] { workflow_panel(app); });
    EXPECT_EQ(app.doc.project.cases[1].self_weight, 12.0);
    EXPECT_TRUE(app.results.analysis.has_value());  // showing the table changes nothing
    EXPECT_TRUE(ui.drawn("Kasus beban   (2)"));
    EXPECT_TRUE(ui.drawn("+ Kasus beban"));
    EXPECT_TRUE(ui.drawn("Semua kasus"));
}

TEST(LoadsTabUi, AddCaseNamesItAfterTheCount) {
    Sandbox sandbox;
    Headless ui;
    App app = loads_app();
    // Added directly to the project, so it leaves no undo entry; the two entries counted at the
    // end come from the two clicks.
    add_case(app.doc.project, "CASE3", CaseKind::Other);
    ui.click("+ Kasus beban", [&] { workflow_panel(app); });
    ASSERT_EQ(app.doc.project.cases.size(), 4u);
    // The number is the case count plus one: three cases give CASE4, and the next click, with
    // four, gives CASE5.
    EXPECT_EQ(app.doc.project.cases[3].name, "CASE4");
    ui.click("+ Kasus beban", [&] { workflow_panel(app); });
    EXPECT_EQ(app.doc.project.cases[4].name, "CASE5");
    EXPECT_EQ(app.doc.history.undo_stack.size(), 2u);
}

TEST(LoadsTabUi, StepMarksInTheirColours) {
    Sandbox sandbox;
    Headless ui;
    App app = loads_app();
    // With both switched off, neither seismic nor wind settings can complete a step, which leaves
    // the DEAD factor as the one thing done.
    app.doc.project.seismic.enabled = app.doc.project.wind.enabled = false;
    ui.frame([&] { loading_steps_list(app.doc, app.win); });
    // DEAD with factor 1: step 1 only; the other five are open.
    std::vector<const DrawnText*> marks;
    for (const DrawnText& t : ui.log)
        if (t.text == "✔" || t.text == "○") marks.push_back(&t);
    // Must stop the test on a wrong count, since the checks below index marks 0 to 5. The pointers
    // refer into ui.log, so they are used up before the next click draws again.
    ASSERT_EQ(marks.size(), 6u);
    EXPECT_EQ(marks[0]->text, "✔");
    EXPECT_EQ(marks[0]->rgba, (std::array<std::uint8_t, 4>{60, 190, 110, 255}));
    for (std::size_t k = 1; k < 6; ++k) {
        EXPECT_EQ(marks[k]->text, "○");
        EXPECT_EQ(marks[k]->rgba, (std::array<std::uint8_t, 4>{150, 150, 150, 255}));
    }
    ui.click("Ringkasan beban", [&] { loading_steps_list(app.doc, app.win); });
    EXPECT_TRUE(app.win.load_totals.open);
    EXPECT_FALSE(app.win.sdl.open);
}

TEST(LoadsTabUi, CombinationGroupsKeepTheirStateWhenTheCountChanges) {
    Sandbox sandbox;
    Headless ui;
    App app = loads_app();
    const auto combo = [](const char* name) {
        PCombo c;
        c.name = name;
        // The origin decides which group lists the combination, so it has to be set here along
        // with the name.
        c.origin = combo_origin_from_name(name).origin;  // as a file read gives it
        return c;
    };
    app.doc.project.combos = {combo("1.4D"), combo("E_X+0.3E_Y")};
    const auto body = [&] { combination_list_section(app.doc, app.win); };
    ui.frame(body);
    EXPECT_TRUE(ui.drawn("Kuat (LRFD) (1)"));
    EXPECT_TRUE(ui.drawn("1.4D"));  // Strength open at first
    EXPECT_TRUE(ui.drawn("Dasar gempa (selubung) (1)"));
    EXPECT_FALSE(ui.drawn("E_X+0.3E_Y"));  // the seismic basis closed at first
    ui.click("Dasar gempa (selubung) (1)", body);
    EXPECT_TRUE(ui.drawn("E_X+0.3E_Y"));
    // The group's title now ends in (2) instead of (1). A state tied to the title would be lost
    // here; the one stored under "seismic_basis" survives.
    app.doc.project.combos.push_back(combo("E_Y+0.3E_X"));
    ui.frame(body);
    EXPECT_TRUE(ui.drawn("Dasar gempa (selubung) (2)"));
    EXPECT_TRUE(ui.drawn("E_Y+0.3E_X"));  // still open under its key
    EXPECT_EQ(app.win.combos.combo_group_open["seismic_basis"], true);
    ui.click("Kelola kombinasi…", body);
    EXPECT_TRUE(app.win.combos.open);
}

TEST(LoadsTabUi, GroupStatesGoIntoTheToolkitsMemoryAndBack) {
    Sandbox sandbox;
    Headless ui;
    App app = loads_app();
    // The text mixes a window section with the group section, as a settings file of the toolkit
    // does. Both values are the opposite of the groups' first states, so neither can pass by
    // default.
    install_group_settings(app, "[Window][x]\nPos=1,1\n[TavikGroups][open]\nseismic_basis=1\nKuat (LRFD)=0\n");
    EXPECT_EQ(app.win.combos.combo_group_open["seismic_basis"], true);
    EXPECT_EQ(app.win.combos.combo_group_open["Kuat (LRFD)"], false);
    app.doc.project.combos.resize(1);
    app.doc.project.combos[0].name = "1.4D";
    ui.frame([&] { combination_list_section(app.doc, app.win); });
    EXPECT_FALSE(ui.drawn("1.4D"));  // Strength kept closed from the last run
    // Copied into a string because ImGui returns a pointer to its own buffer, which a later save
    // overwrites.
    const std::string saved = ImGui::SaveIniSettingsToMemory();
    // The keys come out sorted, "K" before "s", although they were read in the other order.
    EXPECT_NE(saved.find("[TavikGroups][open]\nKuat (LRFD)=0\nseismic_basis=1\n"), std::string::npos) << saved;
    App next = loads_app();
    // Reads the saved text into a second App, so the whole map must survive the round trip, closed
    // groups as well as open ones.
    install_group_settings(next, saved);
    EXPECT_EQ(next.win.combos.combo_group_open, app.win.combos.combo_group_open);
}

TEST(LoadsTabUi, PropertiesBlocksPutLoadsOnTheSelection) {
    Sandbox sandbox;
    Headless ui;
    App app = loads_app();
    app.ws.selection.joints = {3};
    const auto body = [&] { properties_panel(app); };
    ui.frame(body);
    EXPECT_TRUE(ui.drawn("Beban joint — DEAD"));
    ui.click("Tambah", body);
    ASSERT_EQ(app.doc.project.cases[0].joint_loads.size(), 2u);
    // The load goes to the selected joint 3 in the DEAD case, behind the existing load of joint 2.
    EXPECT_EQ(app.doc.project.cases[0].joint_loads[1].joint, 3u);
    EXPECT_EQ(app.doc.project.cases[0].joint_loads[1].values[2], -10.0);
    // Unlike a new row in the LOADS tab, adding from this panel records one undo step; both drop
    // the results.
    EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
    EXPECT_FALSE(app.results.analysis.has_value());

    // The member block: the a/L row only for a point load; the template keeps its value.
    app.ws.selection = {};
    app.ws.selection.frames = {4};
    ui.frame(body);
    EXPECT_TRUE(ui.drawn("Beban elemen — DEAD"));
    EXPECT_FALSE(ui.drawn("a/L (relatif)"));
    ui.click("Titik", body);
    EXPECT_TRUE(app.ws.member_load_template.point);
    // Draws again with the point flag already set, so the log holds the rows that depend on it.
    ui.frame(body);
    EXPECT_TRUE(ui.drawn("a/L (relatif)"));
    EXPECT_TRUE(ui.drawn("P (kN)"));
    EXPECT_EQ(app.ws.member_load_template.rel_pos, 0.5);
}
