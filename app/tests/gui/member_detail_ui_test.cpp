// The member design panel in a Dear ImGui context without a window: the kit's log of drawn texts
// (with item centres) and the chrome trace of the sketches' painted texts show what a frame drew;
// clicks are fed as mouse input at a logged text. Each case holds one hand-written design record.
#include "gui/member_detail_ui.hpp"

#include "gui/chrome.hpp"
#include "gui/panel_kit.hpp"

#include "base/text.hpp"
#include "project/member_queries.hpp"

#include "fixtures/app_fixture.hpp"
#include "fixtures/project_fixture.hpp"

#include "gui/headless_ui.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <functional>

using namespace tavik;
using namespace tavik::fixture;

namespace {

class Headless : public HeadlessUi {
public:
    Headless() : HeadlessUi(ImVec2(1600, 2000)) { set_chrome_trace(&trace); }
    ~Headless() { set_chrome_trace(nullptr); }

    // One frame of the panel of `member` in a region `width` points wide at (0, 0).
    void frame(App& app, std::size_t member, float width = 1200, std::optional<ImVec2> mouse = {}, bool down = false) {
        trace.texts.clear();
        act = {};
        new_frame(mouse, down);
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(1600, 2000));
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
        ImGui::Begin("host", nullptr, ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoDecoration);
        ImGui::PopStyleVar();
        ImGui::BeginChild("region", ImVec2(width, 1900), false, ImGuiWindowFlags_NoScrollbar);
        available = ImGui::GetContentRegionAvail().x;
        draw_member_panel(app.doc, app.results, member, screen_member_names(app.doc, app.results), act,
                          app.win.detail.member_detail_page, false);
        ImGui::EndChild();
        ImGui::End();
        ImGui::Render();
    }
    void click(App& app, std::size_t member, const std::string& text) {
        frame(app, member);
        const DrawnText* t = find(text);
        ASSERT_NE(t, nullptr) << text;
        click_at(app, member, ImVec2(t->x, t->y));
    }
    void click_at(App& app, std::size_t member, ImVec2 at) {
        press_at([&](std::optional<ImVec2> p, bool down) { frame(app, member, 1200, p, down); }, at);
    }
    bool painted(const std::string& text) const {
        return std::find(trace.texts.begin(), trace.texts.end(), text) != trace.texts.end();
    }

    ChromeTrace trace;
    MemberAction act;
    float available = 0.0f;
};

// Concrete fc' 30, steel BJ 41 and a timber material; sections: 0 B 300×500, 1 K 400×400,
// 2 KB 500 (circle), 3 WF 300 (steel), 4 Kayu 80×120 (timber). Members: 0 a 6 m beam,
// 1 a 4 m column, 2 a circular column, 3 a steel beam, 4 a timber beam.
App five_members() {
    Project p;
    const auto material = [&](const char* name, MaterialKind kind, double strength) {
        Material m;
        m.name = name;
        m.kind = kind;
        m.strength = strength;
        m.e = 2e7;
        p.materials.push_back(m);
    };
    material("fc' 30", MaterialKind::Concrete, 30000);
    material("BJ 41", MaterialKind::Steel, 250000);
    material("Kayu E21", MaterialKind::Timber, 21000);
    const auto section = [&](const char* name, std::size_t m, Shape s) {
        FrameSection f;
        f.name = name;
        f.material = m;
        f.shape = s;
        p.sections.push_back(f);
    };
    section("B 300×500", 0, shape::Rect{300, 500});
    section("K 400×400", 0, shape::Rect{400, 400});
    section("KB 500", 0, shape::Circle{500});
    section("WF 300", 1, shape::IShape{300, 150, 6.5, 9});
    section("Kayu 80×120", 2, shape::Rect{80, 120});
    for (const auto& [x, z] : {std::pair{0.0, 0.0}, {0.0, 4.0}, {6.0, 4.0}, {6.0, 0.0}})
        fixture::joint(p, x, 0, z, z == 0);
    fixture::frame(p, 1, 2, 0);
    fixture::frame(p, 0, 1, 1);
    fixture::frame(p, 3, 2, 2);
    fixture::frame(p, 1, 2, 3);
    fixture::frame(p, 1, 2, 4);
    App app = fixture::app_with(std::move(p));
    app.results.design = DesignResults{};
    app.results.design->ratios = {0.8, 0.5, 0.4, 0.6, 0.3};
    return app;
}

BeamZone zone(const char* name, double s, double ve) {
    BeamZone z;
    z.name = name;
    z.s = s;
    z.ve = ve;
    z.n_top = 3;
    z.n_bot = 2;
    z.ratio = 0.5;
    return z;
}

void add_beam(App& app, std::vector<BeamZone> zones) {
    BeamDesign b;
    b.frame = 0;
    b.b = 300;
    b.h = 500;
    b.bar_d = 16;
    b.stirrup_d = 10;
    b.zones = std::move(zones);
    app.results.design->beams.push_back(b);
}

void add_column(App& app) {
    ColumnDesign c;
    c.frame = 1;
    c.section = 1;
    c.b = c.h = 400;
    c.bar_d = 19;
    c.n_bars = 8;
    c.rho = 0.0142;
    c.tie_d = 10;
    c.tie_s = 100;
    c.legs_u = 0;
    c.legs_v = 1;
    c.pu = 800;
    c.mu3 = 60;
    c.mu2 = 80;
    app.results.design->columns.push_back(c);
}

}  // namespace

// The width measured before drawing decides: 759 points stack the sketch above the tables,
// 760 put the tables beside it (the steel view's sketch is 320 × 300).
TEST(MemberPanel, NarrowPanelStacksTheBlocks) {
    Headless ui;
    App app = five_members();
    app.results.design->steel.push_back({});
    app.results.design->steel.back().frame = 3;
    const std::string heading = "Pemeriksaan SNI 1729:2020 (LRFD)";
    float top = 0.0f;
    for (const float width : {760.0f, 759.0f}) {
        SCOPED_TRACE(width);
        ui.frame(app, 3, width);
        EXPECT_FLOAT_EQ(ui.available, width);
        const DrawnText* h = ui.find(heading);
        const DrawnText* sep = ui.find("Pilih di model");
        ASSERT_TRUE(h && sep);
        if (width == 760.0f) {
            top = h->y;
            EXPECT_GT(h->x, 320.0f);  // beside the sketch
            EXPECT_LT(h->y - sep->y, 100.0f);
        } else {
            EXPECT_LT(h->x, 320.0f);  // under it, at the left edge
            EXPECT_GT(h->y, top + 300.0f);
        }
    }
}

TEST(MemberPanel, HeaderControlsAndMessages) {
    Headless ui;
    App app = five_members();
    ui.frame(app, 1);
    EXPECT_TRUE(ui.drawn("· Kolom · K 400×400 · fc' 30 · L = 4.00 m · joint 1–2"));
    const DrawnText* ratio = ui.find("Rasio: 0.500 — MEMENUHI");
    ASSERT_TRUE(ratio);
    EXPECT_EQ(ratio->rgba, (std::array<std::uint8_t, 4>{60, 200, 110, 255}));
    EXPECT_TRUE(ui.drawn("Edit tulangan…"));  // concrete
    // a column missing from the column results, on a rectangle
    EXPECT_TRUE(ui.drawn(
        "Elemen ini tidak termasuk dalam hasil desain (misalnya material lain atau elemen truss tanpa gaya)."));
    EXPECT_FALSE(
        ui.drawn("⚠ Penampang diubah setelah analisa: gaya dalam masih dari kekakuan lama. Jalankan Analisa + desain "
                 "(F5) untuk hasil akhir."));

    set_english(true);
    ui.frame(app, 2);
    EXPECT_TRUE(ui.drawn("This concrete section shape is not designed automatically."));
    ui.frame(app, 3);
    EXPECT_TRUE(ui.drawn("This member is not in the design results."));
    EXPECT_FALSE(ui.drawn("Edit rebar…"));  // steel
    ui.frame(app, 4);
    EXPECT_FALSE(ui.drawn("Edit rebar…"));  // timber
    set_english(false);

    app.results.redesign_previous_forces = true;
    app.results.design.reset();
    ui.frame(app, 0);
    EXPECT_TRUE(ui.drawn("Belum ada hasil desain. Jalankan Analisa + desain (F5)."));
    const DrawnText* warn = ui.find(
        "⚠ Penampang diubah setelah analisa: gaya dalam masih dari kekakuan lama. Jalankan Analisa + desain (F5) untuk "
        "hasil akhir.");
    ASSERT_TRUE(warn);
    EXPECT_EQ(warn->rgba, (std::array<std::uint8_t, 4>{240, 170, 40, 255}));
    EXPECT_TRUE(ui.drawn("Rasio: belum didesain"));

    ui.click(app, 0, "Pilih di model");
    EXPECT_EQ(ui.act.select_member, std::optional<std::size_t>{0});
    EXPECT_FALSE(ui.act.new_section || ui.act.redesign || ui.act.reanalyse);
    ui.click(app, 0, "Edit tulangan…");
    EXPECT_EQ(ui.act.edit_rebar_section, std::optional<std::size_t>{0});
}

// The stored zone 5 on three zones shows the third; a click on the first stores 0.
TEST(MemberPanel, BeamZonesAndTable) {
    Headless ui;
    App app = five_members();
    add_beam(app, {zone("Tumpuan I", 150, 140.0), zone("Lapangan", 0, 0), zone("Tumpuan J", 100, 0)});
    app.results.design->beams[0].zones[2].ratio = std::nan("");
    app.win.detail.member_detail_page = 5;
    ui.frame(app, 0);
    const std::string label = screen_member_name(app.doc, app.results, 0);
    EXPECT_TRUE(ui.painted(label + " — Tumpuan J — 300×500"));
    EXPECT_EQ(app.win.detail.member_detail_page, 5u);  // drawing alone leaves it
    EXPECT_TRUE(ui.drawn("Ringkasan per zona"));
    EXPECT_TRUE(ui.drawn("tanpa sengkang"));
    EXPECT_TRUE(ui.drawn("D10-100"));
    EXPECT_TRUE(ui.drawn("140.0"));
    EXPECT_TRUE(ui.drawn("—"));
    const DrawnText* nan_ratio = ui.find("NaN");
    ASSERT_TRUE(nan_ratio);
    EXPECT_EQ(nan_ratio->rgba, (std::array<std::uint8_t, 4>{130, 130, 130, 255}));
    EXPECT_TRUE(ui.drawn("Langkah perhitungan (SNI 2847:2019)"));
    EXPECT_FALSE(ui.drawn("Besaran"));  // no calculation lines: no table

    ui.click(app, 0, "Tumpuan I");
    EXPECT_EQ(app.win.detail.member_detail_page, 0u);

    // no zones: the table header alone, the sketch of zone 0
    app.results.design->beams[0].zones.clear();
    app.win.detail.member_detail_page = 2;
    ui.frame(app, 0);
    EXPECT_TRUE(ui.drawn("Zona"));
    EXPECT_TRUE(ui.drawn("Rasio"));
    EXPECT_FALSE(ui.drawn("tanpa sengkang"));
}

TEST(MemberPanel, ColumnSummaryAndDiagram) {
    Headless ui;
    App app = five_members();
    add_column(app);
    ui.frame(app, 1);
    EXPECT_TRUE(ui.drawn("D10-100, 2 × 2 kaki"));
    EXPECT_TRUE(ui.drawn("8D19 (ρ = 1.42 %)"));
    EXPECT_TRUE(ui.drawn("Daerah lo (SRPMK)"));
    EXPECT_TRUE(ui.painted("Diagram interaksi φPn – φMn"));
    EXPECT_TRUE(ui.painted("Pu 800, Mu 100"));  // Mu = √(60² + 80²)
}

TEST(MemberPanel, CheckViews) {
    Headless ui;
    App app = five_members();
    SteelMemberDesign s;
    s.frame = 3;
    s.pu = -120;
    s.phi_pn_c = 400;
    s.slender = true;
    app.results.design->steel.push_back(s);
    TimberMemberDesign t;
    t.frame = 4;
    t.ratio = std::nan("");
    t.note = "Kayu: tidak ada data acuan";
    app.results.design->timber.push_back(t);

    ui.frame(app, 3);
    EXPECT_TRUE(ui.drawn("φcPn = 0,9·Fcr·Ag [E3]"));
    EXPECT_TRUE(ui.drawn("Pr = -120.0 kN"));
    EXPECT_TRUE(ui.drawn("Besaran"));
    const DrawnText* slender = ui.find("Penampang langsing (elemen tekan): kapasitas direduksi [E7].");
    ASSERT_TRUE(slender);
    EXPECT_EQ(slender->rgba, (std::array<std::uint8_t, 4>{240, 170, 40, 255}));

    ui.frame(app, 4);  // not designed: heading and note only
    EXPECT_TRUE(ui.drawn("Pemeriksaan kayu SNI 7973:2013 (LRFD)"));
    const DrawnText* n = ui.find("Kayu: tidak ada data acuan");
    ASSERT_TRUE(n);
    EXPECT_EQ(n->rgba, (std::array<std::uint8_t, 4>{220, 140, 30, 255}));
    EXPECT_FALSE(ui.drawn("Besaran"));
    EXPECT_FALSE(ui.drawn("Sambungan (baut/paku/pasak) diperiksa terpisah sesuai SNI 7973 Bab 11–12."));
    app.results.design->timber[0].ratio = 0.4;
    ui.frame(app, 4);
    EXPECT_TRUE(ui.drawn("Ke = 1.00"));
    EXPECT_TRUE(ui.drawn("Sambungan (baut/paku/pasak) diperiksa terpisah sesuai SNI 7973 Bab 11–12."));

    CircularColumnDesign c;
    c.frame = 2;
    c.combo = "1.2D+1.6L";
    app.results.design->circular_columns.push_back(c);
    ui.frame(app, 2);
    EXPECT_TRUE(ui.drawn("Kolom bulat SNI 2847:2019 (spiral)"));
    EXPECT_TRUE(ui.drawn("√(M2² + M3²) ≤ φMn(Pu)"));
}

// An empty list takes no space and draws no header.
TEST(FormulaTable, EmptyListDrawsNothing) {
    Headless ui;
    ImGui::NewFrame();
    ImGui::Begin("t");
    const float before = ImGui::GetCursorPosY();
    formula_table("md_calc_b", {});
    EXPECT_FLOAT_EQ(ImGui::GetCursorPosY(), before);
    const CheckLine line{"Rasio menentukan", "tekan", "", ""};
    formula_table("md_calc_t", std::span(&line, 1));
    EXPECT_GT(ImGui::GetCursorPosY(), before);
    ImGui::End();
    ImGui::Render();
    EXPECT_TRUE(ui.drawn("Besaran"));
    EXPECT_TRUE(ui.drawn("Rasio menentukan"));
}

// The section box requests only a section other than the member's own.
TEST(MemberPanel, ChoosingThePresentSectionRequestsNothing) {
    Headless ui;
    App app = five_members();
    ui.frame(app, 0);
    const DrawnText* label = ui.find("Ganti penampang:");
    ASSERT_TRUE(label);
    // the box follows the label on its line; the label starts at the region's left edge
    const ImVec2 box(2 * label->x + ImGui::GetStyle().ItemSpacing.x + 100, label->y);
    for (const std::size_t item : {0u, 1u}) {
        SCOPED_TRACE(item);
        ui.click_at(app, 0, box);
        ui.frame(app, 0);  // the list is placed under the box once its size is known
        ImGuiWindow* list = ImGui::FindWindowByName("##Combo_00");
        ASSERT_TRUE(list && list->Active);
        const float row = ImGui::GetTextLineHeightWithSpacing();
        ui.click_at(app, 0, ImVec2(list->Pos.x + 30, list->Pos.y + list->WindowPadding.y + row * (float(item) + 0.5f)));
        EXPECT_EQ(ui.act.new_section, item == 0 ? std::nullopt : std::optional<std::size_t>{1});
    }
}
