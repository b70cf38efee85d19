// The left panel and the explorer in a Dear ImGui context without a window: the kit's log of
// drawn texts gives exact titles and colours; clicks are fed as mouse input at a logged text.
#include "gui/explorer.hpp"
#include "gui/left_panel_ui.hpp"
#include "gui/menus_ui.hpp"
#include "gui/panel_kit.hpp"
#include "gui/right_panel_ui.hpp"
#include "gui/tool_windows_ui.hpp"

#include "app/left_panel.hpp"
#include "app/long_work.hpp"
#include "base/job_context.hpp"
#include "base/text.hpp"
#include "project/types.hpp"

#include "fixtures/app_fixture.hpp"
#include "fixtures/project_fixture.hpp"

#include "gui/headless_ui.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

using namespace tavik;
using namespace tavik::fixture;

namespace {

class Headless : public HeadlessUi {
public:
    Headless() : HeadlessUi(ImVec2(800, 900)) {}

    // One frame of `body` in a panel window; the log holds that frame's texts.
    void frame(const std::function<void()>& body, std::optional<ImVec2> mouse = {}, bool down = false) {
        window_frame("panel", ImVec2(400, 880), body, mouse, down);
    }
    // A click on the logged text: press, then release.
    void click(const std::string& text, const std::function<void()>& body) {
        frame(body);
        const DrawnText* t = find(text);
        ASSERT_NE(t, nullptr) << text;
        press_at([&](std::optional<ImVec2> at, bool down) { frame(body, at, down); }, ImVec2(t->x, t->y));
    }
};

// Every lead byte followed by as many continuation bytes as it announces.
bool valid_utf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

// A job "Uji" beside the window that works until it is cancelled. True when it started.
bool start_job_until_cancelled(App& app) {
    app.session.jobs_beside_window = true;
    const auto wait_for_stop = [] {
        while (!stop_requested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 0;
    };
    return start_job(app.doc, app.session, make_job("Uji", 0, wait_for_stop, [](int) {}));
}

// Cancels the running job and takes in its end.
void end_job(App& app) {
    cancel_job(app.session);
    app.session.jobs.wait();
    collect_job(app);
}

Project small_frame() {
    Project p = two_storey();
    p.info.name.clear();
    p.cases.clear();
    p.combos.clear();
    p.areas.clear();
    area(p, {2, 3, 5, 4});
    p.areas[0].kind = AreaKind::Wall;
    return p;
}

}  // namespace

// A text wider than its room keeps its start and ends in "…" within the width, cut between
// characters; a text that fits comes back whole.
TEST(PanelsUi, FittedTextKeepsItsStartWithinTheWidth) {
    Headless ui;
    const std::string longer = "Gambar kerja PDF — S-58 BALOK MEMANJANG PER AS (8) — lembar berikutnya";
    ui.frame([&] {
        const float width = ImGui::CalcTextSize("Gambar kerja PDF — S-58").x;
        const std::string shown = fitted_text(longer, width);
        EXPECT_LE(ImGui::CalcTextSize(shown.c_str()).x, width);
        EXPECT_EQ(shown.rfind("Gambar kerja PDF", 0), 0u) << shown;
        EXPECT_EQ(shown.substr(shown.size() - 3), "…");
        EXPECT_EQ(shown.find("—  "), std::string::npos);
        EXPECT_TRUE(valid_utf8(shown)) << shown;
        EXPECT_LT(shown.size(), longer.size());
        EXPECT_EQ(fitted_text("Excel", width), "Excel");
        EXPECT_EQ(fitted_text("", width), "");
        // cut inside the dash's bytes at every width up to it: still whole characters
        for (float w = 1.0f; w < width; w += 3.0f) EXPECT_TRUE(valid_utf8(fitted_text(longer, w))) << w;
    });
}

// A status bar narrower than its texts puts the hint after them, never over them.
TEST(PanelsUi, StatusBarHintNeverOverprintsTheRow) {
    HeadlessWindow ui(420.0f);
    App app = app_with(small_frame());
    ui.frame([&] { status_bar(app); });
    const DrawnText* hint = nullptr;
    for (const DrawnText& d : ui.log)
        if (d.text.rfind("Orbit", 0) == 0) hint = &d;
    ASSERT_NE(hint, nullptr);
    for (const DrawnText& d : ui.log) {
        if (&d == hint) continue;
        SCOPED_TRACE(d.text);
        EXPECT_LE(d.right, hint->left);
    }
}

TEST(PanelsUi, StatusTabOnlyCountsACurrentValidation) {
    Headless ui;
    App app = app_with(small_frame());
    app.doc.fingerprint = 7;
    app.doc.fingerprint_time = 0.0;
    app.results.validation = Validation{7, {ModelIssue{"x", {}, {}, {}, IssueSeverity::Warning, QuickFix::None}}};
    ui.frame([&] { left_panel_tabs(app.doc, app.results, app.ws); });
    EXPECT_TRUE(ui.drawn("Status (1)"));
    app.doc.fingerprint = 8;  // the model changed since
    ui.frame([&] { left_panel_tabs(app.doc, app.results, app.ws); });
    EXPECT_TRUE(ui.drawn("Status"));
    EXPECT_FALSE(ui.drawn("Status (1)"));
    ui.click("Grup", [&] { left_panel_tabs(app.doc, app.results, app.ws); });
    EXPECT_EQ(app.ws.left_tab, LeftTab::Groups);
}

TEST(PanelsUi, TitlesWithCounts) {
    Headless ui;
    App app = app_with(small_frame());
    for (const char* n : {"DL", "LL", "SDL", "EQ"}) add_case(app.doc.project, n, CaseKind::Dead);
    app.ws.workflow_tab = WorkflowTab::Loads;
    ui.frame([&] { workflow_panel(app); });
    EXPECT_TRUE(ui.drawn("Kasus beban   (4)"));
    EXPECT_TRUE(ui.drawn("Beban joint (kN, kN·m) — DL   (0)"));
    app.ws.workflow_tab = WorkflowTab::Model;
    ui.frame([&] { workflow_panel(app); });
    for (const char* t : {"▾ Proyek", "Level konstruksi (3)", "Grid  (2 × 1)", "▸ Kolom  (4)", "▸ Balok  (2)",
                          "▸ Dinding  (1)", "▸ Tumpuan / pondasi  (2)", "Tabel joint   (6)"}) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(ui.drawn(t));
    }
    const DrawnText* title = ui.find("Tabel elemen   (6)");
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->bold);
}

TEST(PanelsUi, ColumnsRowDropsSelectedJointsAndAreas) {
    Headless ui;
    App app = app_with(small_frame());
    app.ws.selection.joints = {0};
    app.ws.selection.areas = {0};
    ui.click("▸ Kolom  (4)", [&] { workflow_panel(app); });
    EXPECT_EQ(app.ws.selection.frames, std::set<std::size_t>({0, 1, 2, 3}));
    EXPECT_TRUE(app.ws.selection.joints.empty());
    EXPECT_TRUE(app.ws.selection.areas.empty());
}

TEST(PanelsUi, ExplorerDrawsUserTextWholeAndInItsColours) {
    Headless ui;
    App app = app_with(small_frame());
    app.doc.project.groups.push_back(Group{"A##B", false, {}, {4, 5}, {}});
    app.doc.project.hidden.frames = {1};
    ui.frame([&] { explorer_tree(app, k_explorer_selection | k_explorer_groups); });
    const DrawnText* hidden = ui.find("👁 1 tersembunyi");
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->rgba, (std::array<std::uint8_t, 4>{220, 150, 40, 255}));
    EXPECT_TRUE(ui.drawn("A##B · 2"));
    EXPECT_TRUE(ui.drawn("nama grup baru"));
    ui.click("A##B · 2", [&] { explorer_tree(app, k_explorer_selection | k_explorer_groups); });
    EXPECT_EQ(app.ws.selection.frames, std::set<std::size_t>({4, 5}));
    ui.click("Sembunyikan terpilih", [&] { explorer_tree(app, k_explorer_selection | k_explorer_groups); });
    EXPECT_EQ(app.doc.project.hidden.frames, IndexSet({1, 4, 5}));
    EXPECT_TRUE(app.ws.selection.frames.empty());
}

TEST(PanelsUi, CriteriaWindowCountsLive) {
    Headless ui;
    App app = app_with(small_frame());
    app.win.criteria.open = true;
    ui.frame([&] { show_tool_windows(app); });
    EXPECT_TRUE(ui.drawn("Cocok: 6 elemen, 0 area, 0 joint"));
    app.win.criteria.select_criteria.role = 2;
    ui.frame([&] { show_tool_windows(app); });
    EXPECT_TRUE(ui.drawn("Cocok: 2 elemen, 0 area, 0 joint"));
}

// ---------------------------------------------------------------- Right side panel and property editors

namespace {

float y_of(const Headless& ui, const std::string& text) {
    const DrawnText* t = ui.find(text);
    return t ? t->y : -1.0f;
}

std::size_t times_drawn(const Headless& ui, const std::string& text) {
    return std::size_t(std::count_if(ui.log.begin(), ui.log.end(), [&](const DrawnText& d) { return d.text == text; }));
}

}  // namespace

TEST(RightPanelUi, BlocksInOrderWithTheirEditors) {
    Headless ui;
    App app = app_with(small_frame());  // area 0: a 6 × 4 m wall on joints 2, 3, 5, 4
    app.ws.selection.joints = {0};
    app.ws.selection.frames = {4};
    app.ws.selection.areas = {0};
    ui.frame([&] { selection_detail_panel(app); });
    const float heading = y_of(ui, "Properti"), joints = y_of(ui, "Joint (1)"), frames = y_of(ui, "Elemen #5"),
                areas = y_of(ui, "Area A1");
    ASSERT_GE(heading, 0.0f);
    EXPECT_LT(heading, joints);
    EXPECT_LT(joints, frames);
    EXPECT_LT(frames, areas);
    for (const char* t : {"X (m)", "Tumpuan", "Jepit", "RZ", "Penampang", "Pelepasan momen", "Panjang", "6.000 m",
                          "3 → 4", "Dua arah (45°)", "Luas", "Bukaan dinding (pintu/jendela)", "+ Pintu"}) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(ui.drawn(t));
    }
    EXPECT_TRUE(ui.drawn("x dari sudut pertama, ambang dari tepi bawah; lw = 6.00 m, hw = 4.00 m"));
    EXPECT_EQ(times_drawn(ui, "Preset beban hidup SNI 1727:2020…"), 2u);
    EXPECT_FALSE(ui.drawn("Pondasi:"));                // no footings in the project
    EXPECT_FALSE(ui.drawn("ⓘ Detail desain elemen"));  // no design results
    EXPECT_TRUE(app.doc.history.undo_stack.empty());   // drawing writes nothing
}

// A member's section drop-down opens scrolled to the member's section, the 51st of 60, not at the
// top of the list.
TEST(RightPanelUi, SectionDropDownOpensAtTheCurrentSection) {
    Headless ui;
    Project p;
    for (int k = 0; k < 60; ++k) p.sections.push_back(rect_section("S" + std::to_string(k), 300, 500));
    std::size_t section = 50;
    ImVec2 centre;
    const auto body = [&] {
        section_combo("##section", p, section);
        const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
        centre = ImVec2(0.5f * (lo.x + hi.x), 0.5f * (lo.y + hi.y));
    };
    ui.frame(body);
    HeadlessUi::press_at([&](std::optional<ImVec2> m, bool d) { ui.frame(body, m, d); }, centre);
    for (int k = 0; k < 3; ++k) ui.frame(body);  // the list appears and scrolls
    const ImGuiContext& g = *ImGui::GetCurrentContext();
    ASSERT_FALSE(g.OpenPopupStack.empty());
    const ImGuiWindow* list = g.OpenPopupStack.back().Window;
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->ScrollMax.y, 0.0f);  // the list is longer than its window
    // the 51st entry within the shown part of the list
    const float pitch = ImGui::GetTextLineHeightWithSpacing(), top = 50.0f * pitch;
    EXPECT_GT(list->Scroll.y, 0.0f);
    EXPECT_LE(list->Scroll.y, top + pitch);
    EXPECT_GE(list->Scroll.y + list->InnerRect.GetHeight(), top);
    EXPECT_EQ(section, 50u);  // opening picks nothing
}

// While a job works on the project, the properties' editors are greyed with the reason: a
// click on one changes nothing until the job has ended.
TEST(RightPanelUi, EditorsAreGreyedWhileAJobRuns) {
    Headless ui;
    App app = app_with(small_frame());
    app.ws.selection.joints = {0};
    const auto fixed = app.doc.project.joints[0].restraint;
    ASSERT_TRUE(fixed[0]);
    ASSERT_TRUE(start_job_until_cancelled(app));
    const auto body = [&] { selection_detail_panel(app); };
    ui.click("Bebas", body);
    EXPECT_TRUE(ui.drawn("Uji sedang berjalan: tunggu selesai atau batalkan."));
    EXPECT_EQ(app.doc.project.joints[0].restraint, fixed);
    EXPECT_TRUE(app.doc.history.undo_stack.empty());
    end_job(app);
    ui.click("Bebas", body);
    EXPECT_FALSE(app.doc.project.joints[0].restraint[0]);
    EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
}

TEST(RightPanelUi, TwoJointsHaveNoCoordinates) {
    Headless ui;
    App app = app_with(small_frame());
    app.doc.project.foundations.push_back(Foundation{"F1"});
    app.ws.selection.joints = {0, 1};
    ui.frame([&] { properties_panel(app); });
    EXPECT_TRUE(ui.drawn("Joint (2)"));
    EXPECT_FALSE(ui.drawn("X (m)"));
    EXPECT_TRUE(ui.drawn("Pondasi:"));
    EXPECT_FALSE(ui.drawn("Elemen (0)"));
}

TEST(RightPanelUi, ReviewWithDesignShowsTheMemberHeading) {
    Headless ui;
    App app = app_with(small_frame());
    app.ws.workflow_tab = WorkflowTab::Review;  // REVIEW
    app.results.analysis = AnalysisOutput{};
    app.results.design = DesignResults{};
    app.ws.selection.frames = {4};
    app.win.detail.member_detail_page = 2;
    ui.frame([&] { selection_detail_panel(app); });
    EXPECT_TRUE(ui.drawn("Detail desain"));
    EXPECT_TRUE(ui.drawn("⤢"));
    EXPECT_FALSE(ui.drawn("Properti"));
    ui.click("⤢", [&] { selection_detail_panel(app); });
    EXPECT_EQ(app.win.detail.member_detail, std::optional<std::size_t>(4));
    EXPECT_EQ(app.win.detail.member_detail_page, 2u);

    app.ws.selection.frames = {99};  // a stale index: the heading row alone
    ui.frame([&] { selection_detail_panel(app); });
    EXPECT_TRUE(ui.drawn("Detail desain"));
    EXPECT_FALSE(ui.drawn("Properti"));

    app.ws.selection.frames = {4, 5};  // two members: the properties, no detail button
    ui.frame([&] { selection_detail_panel(app); });
    EXPECT_TRUE(ui.drawn("Properti"));
    EXPECT_FALSE(ui.drawn("ⓘ Detail desain elemen"));
    app.ws.workflow_tab = WorkflowTab::Model;  // one member with design results, outside REVIEW: the button
    app.ws.selection.frames = {4};
    ui.click("ⓘ Detail desain elemen", [&] { selection_detail_panel(app); });
    EXPECT_EQ(app.win.detail.member_detail_page, 0u);
}

TEST(RightPanelUi, SlabWallAndFootingDetailOrTheProperties) {
    Headless ui;
    App app = app_with(small_frame());  // area 0 a wall, joint 0 a fixed base
    app.ws.workflow_tab = WorkflowTab::Review;
    app.results.analysis = AnalysisOutput{};
    app.results.design = DesignResults{};
    app.results.design->walls.push_back(WallDesign{});  // names area 0
    app.ws.selection.areas = {0};
    ui.frame([&] { selection_detail_panel(app); });
    EXPECT_TRUE(ui.drawn("Detail desain"));
    EXPECT_TRUE(ui.drawn("A1"));
    EXPECT_TRUE(ui.drawn("Rasio geser / P–M"));
    EXPECT_FALSE(ui.drawn("Properti"));

    // a slab design of the area: the slab and its edit; "tentukan" brings the Ø row
    SlabDesign s;
    s.area = 0;
    s.h_mm = 120;
    s.ratio = 0.6;
    s.ratio_t = 0.9;
    app.results.design->slabs.push_back(s);
    ui.frame([&] { selection_detail_panel(app); });
    for (const char* t : {"Mx+ / Mx−", "Tebal / t min (lendutan)", "Ubah pelat", "otomatis", "tentukan", "Terapkan",
                          "Perbaiki otomatis"}) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(ui.drawn(t));
    }
    EXPECT_FALSE(ui.drawn("Ø / jarak (mm)"));
    ui.click("tentukan", [&] { selection_detail_panel(app); });
    ui.frame([&] { selection_detail_panel(app); });
    EXPECT_TRUE(ui.drawn("Ø / jarak (mm)"));
    ASSERT_TRUE(app.ws.detail_edit);
    EXPECT_TRUE(app.ws.detail_edit->specify_bars);
    EXPECT_TRUE(app.doc.history.undo_stack.empty());  // nothing applied

    // a joint with a footing design and no footing data: the amber default-qa line and the edit
    app.ws.selection.areas.clear();
    app.ws.selection.joints = {0};
    FoundationDesign f;
    f.joint = 0;
    f.b_mm = f.l_mm = 1500;
    f.h_mm = 400;
    f.ratio = 0.7;
    app.results.design->foundations.push_back(f);
    ui.frame([&] { selection_detail_panel(app); });
    for (const char* t :
         {"Detail pondasi", "P1", "· Pondasi telapak · joint 1", "Ubah pondasi", "B = L (mm)", "Tetapkan ukuran ini"}) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(ui.drawn(t));
    }
    EXPECT_EQ(app.ws.detail_edit->kind, k_edit_footing);  // the slab's values are gone

    // a pile cap of the design (piles by default) without a record: the note, no spread footing edit
    app.doc.project.design.found_kind = 1;
    app.results.design->foundations[0].pile = true;
    app.results.design->foundations[0].n_piles = 4;
    app.ws.detail_edit.reset();
    ui.frame([&] { selection_detail_panel(app); });
    EXPECT_TRUE(ui.drawn("· Pile cap · joint 1"));
    EXPECT_TRUE(ui.drawn("Jumlah tiang / beban per tiang"));
    EXPECT_TRUE(ui.drawn("Pile cap: ubah jumlah tiang dan Qa lewat Definisi → Pondasi."));
    EXPECT_FALSE(ui.drawn("Ubah pondasi"));
    EXPECT_FALSE(ui.drawn("Rasio q/qa · geser · lentur"));
    EXPECT_FALSE(app.ws.detail_edit);

    // no record for the selection: the properties
    app.results.design = DesignResults{};
    ui.frame([&] { selection_detail_panel(app); });
    EXPECT_TRUE(ui.drawn("Properti"));
}

// The footing edit of REVIEW, like the properties, is greyed while a job runs: its apply stores
// nothing until the job has ended.
TEST(RightPanelUi, FootingEditIsGreyedWhileAJobRuns) {
    Headless ui;
    App app = app_with(small_frame());  // joint 0 a fixed base
    app.ws.workflow_tab = WorkflowTab::Review;
    app.results.analysis = AnalysisOutput{};
    app.results.design = DesignResults{};
    FoundationDesign f;
    f.joint = 0;
    f.b_mm = f.l_mm = 1500;
    f.h_mm = 400;
    f.ratio = 0.7;
    app.results.design->foundations.push_back(f);
    app.ws.selection.joints = {0};
    ASSERT_TRUE(start_job_until_cancelled(app));
    const auto body = [&] { selection_detail_panel(app); };
    ui.click("Tetapkan ukuran ini", body);
    EXPECT_TRUE(ui.drawn("Uji sedang berjalan: tunggu selesai atau batalkan."));
    EXPECT_TRUE(app.doc.history.undo_stack.empty());
    end_job(app);
    ui.click("Tetapkan ukuran ini", body);
    EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
}

TEST(RightPanelUi, StoredOpeningsThatDoNotFitAreShownUnchanged) {
    Headless ui;
    App app = app_with(small_frame());
    app.results.analysis = AnalysisOutput{};
    const std::vector<Opening> stored{{-1.0, 0.0, 9.0, 2.0}, {1.0, 3.9, 1.0, 1.0}};
    app.doc.project.areas[0].openings = stored;
    app.ws.selection.areas = {0};
    for (int k = 0; k < 3; ++k) ui.frame([&] { properties_panel(app); });
    ASSERT_EQ(app.doc.project.areas[0].openings.size(), 2u);
    EXPECT_EQ(app.doc.project.areas[0].openings[0].x, -1.0);
    EXPECT_EQ(app.doc.project.areas[0].openings[1].sill, 3.9);
    EXPECT_TRUE(app.doc.history.undo_stack.empty());
    EXPECT_TRUE(app.results.analysis.has_value());

    ui.click("+ Pintu", [&] { properties_panel(app); });  // 6 × 4 m: door 1.0 × 2.1 at x 2.5
    ASSERT_EQ(app.doc.project.areas[0].openings.size(), 3u);
    EXPECT_NEAR(app.doc.project.areas[0].openings[2].x, 2.5, 1e-12);
    EXPECT_NEAR(app.doc.project.areas[0].openings[2].h, 2.1, 1e-12);
    EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
    EXPECT_EQ(app.doc.project.areas[0].openings[0].x, -1.0);
}

TEST(RightPanelUi, DistributionClickWritesBothAreas) {
    Headless ui;
    Project p = small_frame();
    area(p, {0, 1, 3, 2});
    p.areas[1].diaphragm = true;
    App app = app_with(p);
    app.ws.selection.areas = {0, 1};
    ui.frame([&] { properties_panel(app); });  // the grid's columns take their widths
    ui.click("Satu arah", [&] { properties_panel(app); });
    for (const std::size_t k : {0u, 1u}) {
        SCOPED_TRACE(k);
        EXPECT_EQ(app.doc.project.areas[k].dist, Distribution::OneWay);
        EXPECT_EQ(app.doc.project.areas[k].kind, AreaKind::Wall);
        EXPECT_FALSE(app.doc.project.areas[k].diaphragm);
    }
    EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
    EXPECT_FALSE(ui.drawn("Bukaan dinding (pintu/jendela)"));  // two walls
    EXPECT_FALSE(ui.drawn("Luas"));
}

TEST(RightPanelUi, StaleIndicesAreSkipped) {
    Headless ui;
    App app = app_with(small_frame());
    app.doc.project.frames[4].section = 999;
    app.doc.project.areas[0].slab = 999;
    app.doc.project.foundations.push_back(Foundation{"F1"});
    app.doc.project.joints[0].foundation = 5;
    app.ws.selection.joints = {0, 99};
    app.ws.selection.frames = {4, 77};
    app.ws.selection.areas = {0, 55};
    ui.frame([&] { properties_panel(app); });
    EXPECT_TRUE(ui.drawn("Joint (1)"));
    EXPECT_TRUE(ui.drawn("Elemen #5"));
    EXPECT_TRUE(ui.drawn("Area A1"));
    EXPECT_TRUE(app.doc.history.undo_stack.empty());
    app.ws.selection = {};
    app.ws.selection.frames = {77};
    ui.frame([&] { properties_panel(app); });
    EXPECT_FALSE(ui.drawn("Elemen (1)"));
}

// ---------------------------------------------------------------- Tables and settings sections

namespace {

// The MODEL tab with one framed section opened by a click on its title.
void open_section(Headless& ui, App& app, const std::string& title) {
    ui.click(title, [&] { workflow_panel(app); });
    ui.frame([&] { workflow_panel(app); });
}

}  // namespace

TEST(PanelsUi, JointDragIsOneUndoStepAndDropsTheResults) {
    Headless ui;
    App app = app_with(small_frame());
    app.results.analysis = AnalysisOutput{};
    app.ws.view_mode = ViewMode::Results;
    open_section(ui, app, "Tabel joint   (6)");
    const DrawnText* header = ui.find("X");
    const DrawnText* first = ui.find("1");
    ASSERT_NE(header, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(ui.drawn("Jepit"));
    ImVec2 at(header->x, first->y);
    const auto body = [&] { workflow_panel(app); };
    ui.frame(body, at, false);
    ui.frame(body, at, true);
    for (int k = 0; k < 4; ++k) {
        at.x += 10.0f;
        ui.frame(body, at, true);
        EXPECT_FALSE(app.results.analysis.has_value());
    }
    ui.frame(body, at, false);
    EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
    EXPECT_DOUBLE_EQ(app.doc.history.undo_stack.back().joints[0].pos.x, 0.0);
    EXPECT_GT(app.doc.project.joints[0].pos.x, 0.5);  // 0.05 m a point, less the drag threshold
    EXPECT_EQ(app.ws.view_mode, ViewMode::Model);
}

// While a job works on the project, the sections that edit it are greyed with the reason: a drag
// on the joint table moves nothing.
TEST(PanelsUi, EditingSectionsAreGreyedWhileAJobRuns) {
    Headless ui;
    App app = app_with(small_frame());
    ASSERT_TRUE(start_job_until_cancelled(app));
    open_section(ui, app, "Tabel joint   (6)");
    EXPECT_TRUE(ui.drawn("Uji sedang berjalan: tunggu selesai atau batalkan."));
    const DrawnText* header = ui.find("X");
    const DrawnText* first = ui.find("1");
    ASSERT_NE(header, nullptr);
    ASSERT_NE(first, nullptr);
    ImVec2 at(header->x, first->y);
    const auto body = [&] { workflow_panel(app); };
    ui.frame(body, at, false);
    ui.frame(body, at, true);
    for (int k = 0; k < 4; ++k) {
        at.x += 10.0f;
        ui.frame(body, at, true);
    }
    ui.frame(body, at, false);
    EXPECT_DOUBLE_EQ(app.doc.project.joints[0].pos.x, 0.0);
    EXPECT_TRUE(app.doc.history.undo_stack.empty());
    end_job(app);
}

TEST(PanelsUi, TablesLayOutOnlyTheRowsInView) {
    Headless ui;
    App app = app_with(small_frame());
    for (int k = 0; k < 2000; ++k) joint(app.doc.project, double(k), 0.0, 0.0);
    open_section(ui, app, "Tabel joint   (2006)");
    EXPECT_TRUE(ui.drawn("1"));
    EXPECT_TRUE(ui.drawn("12"));
    EXPECT_FALSE(ui.drawn("40"));  // 260 points hold about 12 rows of 22
    EXPECT_FALSE(ui.drawn("2006"));
    EXPECT_TRUE(ui.drawn("+ Joint"));
}

TEST(PanelsUi, EmptyLevelRemovedByItsCross) {
    Headless ui;
    App app = app_with(small_frame());
    app.doc.project.level_defs = {12.0};
    ui.frame([&] { workflow_panel(app); });
    const DrawnText* empty = ui.find("kosong");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->size, 11.0f);
    ui.click("×", [&] { workflow_panel(app); });
    EXPECT_TRUE(app.doc.project.level_defs.empty());
    EXPECT_TRUE(app.doc.history.undo_stack.empty());
}

TEST(PanelsUi, TextSizeAboveTheSliderRangeIsKept) {
    Headless ui;
    App app = app_with(small_frame());
    app.ws.display.text_size = 22.0f;  // the label-size window allows up to 22
    open_section(ui, app, "Pengaturan gambar");
    EXPECT_TRUE(ui.drawn("Tandai objek tanpa beban"));
    EXPECT_EQ(app.ws.display.text_size, 22.0f);
}
