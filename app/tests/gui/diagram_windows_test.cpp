// The section cut and member force diagram window bodies in a Dear ImGui context without a
// window, on a small analysed two-storey frame, read through the kit's log of drawn texts.
#include "gui/result_windows_ui.hpp"

#include "app/viewport.hpp"
#include "base/text.hpp"
#include "fixtures/app_fixture.hpp"
#include "fixtures/project_fixture.hpp"
#include "gui/headless_ui.hpp"
#include "project/member_queries.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <functional>

using namespace tavik;
using namespace tavik::fixture;

namespace {

struct Headless : HeadlessWindow {
    Headless() : HeadlessWindow(760) {}
};

// With an envelope of the dead and live cases beside the load cases.
App analysed_two_storey() {
    Project p = two_storey();
    PCombo env;
    env.name = "ENV";
    env.kind = ComboType::Envelope;
    env.terms = {{combo_term::Case{"DEAD"}, 1.0}, {combo_term::Case{"LIVE"}, 1.0}};
    p.combos.push_back(env);
    App app = app_with(p);
    analyse_project(app.doc, app.results, app.ws, app.session);
    EXPECT_TRUE(app.results.analysis.has_value());
    return app;
}

std::size_t set_index(const App& app, fea::ResultKind kind) {
    const auto& sets = app.results.analysis->analysis_results.sets;
    for (std::size_t k = 0; k < sets.size(); ++k)
        if (sets[k].kind == kind) return k;
    ADD_FAILURE() << "no set of the kind";
    return 0;
}

}  // namespace

TEST(DiagramWindowsUi, WithoutAnalysisOnlyTheMessage) {
    Headless ui;
    App app = app_with(two_storey());
    app.win.section_cut = default_section_cut(app.doc.project);
    app.win.diagram_member = 0;
    ui.frame([&] { section_cut_dialog(app.doc, app.results, app.ws, app.win); });
    EXPECT_TRUE(ui.drawn("Jalankan analisa dahulu."));
    EXPECT_FALSE(ui.drawn("Bidang potong tegak lurus sumbu"));
    ASSERT_TRUE(app.win.section_cut.has_value());  // the window stays open
    ui.frame([&] { member_diagram_dialog(app.doc, app.results, app.ws, app.win, app.session); });
    EXPECT_TRUE(ui.drawn("Jalankan analisa dahulu."));
    EXPECT_EQ(ui.log.size(), 1u);
}

TEST(DiagramWindowsUi, SectionCutPlaneRowAndBreakdown) {
    Headless ui;
    App app = analysed_two_storey();
    app.ws.result_display.result_index = set_index(app, fea::ResultKind::Signed);
    app.win.section_cut = default_section_cut(app.doc.project);  // Z at 2 m
    const auto body = [&] { section_cut_dialog(app.doc, app.results, app.ws, app.win); };
    ui.frame(body);
    EXPECT_TRUE(ui.drawn("Cepat:"));
    EXPECT_TRUE(ui.drawn("antar lantai 2"));
    EXPECT_TRUE(ui.drawn("Elemen rangka (2)"));
    EXPECT_TRUE(ui.drawn("Titik acuan momen: (3.00, 0.00, 2.00) m"));
    EXPECT_FALSE(ui.drawn("max Total"));  // a load case: one block

    // the breakdown lists the two first-storey columns by label
    ui.click("Rincian per elemen", body);
    ASSERT_TRUE(app.win.section_cut->breakdown);
    ui.frame(body);
    const std::vector<std::string> labels = screen_member_names(app.doc, app.results);
    EXPECT_TRUE(ui.drawn(labels[0]));
    EXPECT_TRUE(ui.drawn(labels[1]));

    // choosing X re-centres on the joints' extent (0 … 6 m); the storey buttons go
    ui.click("X", body);
    EXPECT_EQ(app.win.section_cut->axis, 0u);
    EXPECT_DOUBLE_EQ(app.win.section_cut->coordinate, 3.0);
    ui.frame(body);
    EXPECT_FALSE(ui.drawn("antar lantai 1"));

    // an envelope: two blocks, one reference line
    app.ws.result_display.result_index = set_index(app, fea::ResultKind::MaxMin);
    ui.frame(body);
    EXPECT_TRUE(ui.drawn("max Total"));
    EXPECT_TRUE(ui.drawn("min Total"));
    EXPECT_EQ(std::count_if(ui.log.begin(), ui.log.end(),
                            [](const DrawnText& d) { return d.text.rfind("Titik acuan momen", 0) == 0; }),
              1);
}

TEST(DiagramWindowsUi, MemberDiagramWindow) {
    Headless ui;
    App app = analysed_two_storey();
    app.win.diagram_member = 4;  // the first-floor beam
    const auto body = [&] { member_diagram_dialog(app.doc, app.results, app.ws, app.win, app.session); };
    app.ws.result_display.result_index = set_index(app, fea::ResultKind::Signed);
    ui.frame(body);
    EXPECT_TRUE(ui.drawn(
        app.results.analysis->analysis_results.sets[app.ws.result_display.result_index].name));  // the combo's text
    EXPECT_TRUE(ui.drawn("Tabel nilai di tiap stasiun"));
    EXPECT_FALSE(
        ui.drawn("Kombinasi envelope: biru = batas atas, oranye = batas bawah; tabel menampilkan nilai "
                 "terbesar."));
    app.ws.result_display.result_index = set_index(app, fea::ResultKind::MaxMin);
    ui.frame(body);
    EXPECT_TRUE(
        ui.drawn("Kombinasi envelope: biru = batas atas, oranye = batas bawah; tabel menampilkan nilai terbesar."));
    bool deflection = false;
    for (const DrawnText& d : ui.log) deflection |= d.text.rfind("Lendutan bentang (terhadap garis tumpuan): ", 0) == 0;
    EXPECT_TRUE(deflection);

    app.win.diagram_member = 99;
    ui.frame(body);
    EXPECT_TRUE(ui.drawn("Elemen tidak ada."));
    EXPECT_FALSE(ui.drawn("Tabel nilai di tiap stasiun"));
}

// The result box lists every set; choosing one moves the viewport's result too.
TEST(DiagramWindowsUi, ResultBoxSetsTheSharedResult) {
    Headless ui;
    App app = analysed_two_storey();
    app.win.diagram_member = 4;
    app.ws.result_display.result_index = 0;
    const auto& sets = app.results.analysis->analysis_results.sets;
    const std::size_t env = set_index(app, fea::ResultKind::MaxMin);
    ASSERT_NE(env, 0u);
    const auto body = [&] { member_diagram_dialog(app.doc, app.results, app.ws, app.win, app.session); };
    ui.click(sets[0].name, body);  // opens the list
    ui.frame(body);
    ASSERT_TRUE(ui.drawn(sets[env].name));
    ui.click(sets[env].name, body);
    EXPECT_EQ(app.ws.result_display.result_index, env);
    EXPECT_EQ(app.ws.result_display.result_index, env);
}
