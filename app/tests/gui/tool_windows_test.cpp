// The tool windows in a Dear ImGui context without a window: the dispatcher with nothing open,
// the design preferences' range rows and sections, and the roof window's form and preview,
// read through the kit's log of drawn texts.
#include "app/app.hpp"
#include "gui/prefs_window_ui.hpp"
#include "gui/roof_window_ui.hpp"
#include "gui/tool_windows_ui.hpp"
#include "project/library.hpp"

#include "app/roof_window.hpp"
#include "app/tool_windows.hpp"
#include "app/window_table.hpp"
#include "app/workflow.hpp"
#include "base/text.hpp"

#include "fixtures/app_fixture.hpp"
#include "fixtures/project_fixture.hpp"

#include "gui/headless_ui.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>

using namespace tavik;
using namespace tavik::fixture;

namespace {

struct Headless : HeadlessWindow {
    Headless() : HeadlessWindow(640) {}
};

// Four 4 m columns on a 6 × 4 m plan with the four top beams: a ring for the roof.
Project box_with_ring() {
    Project p = new_project();
    p.joints.clear();
    p.frames.clear();
    p.areas.clear();
    const double xy[4][2] = {{0, 0}, {6, 0}, {6, 4}, {0, 4}};
    for (const auto& c : xy) joint(p, c[0], c[1], 0.0, true);
    for (const auto& c : xy) joint(p, c[0], c[1], 4.0);
    for (std::size_t i = 0; i < 4; ++i) frame(p, i, i + 4);
    for (std::size_t i = 0; i < 4; ++i) frame(p, 4 + i, 4 + (i + 1) % 4);
    return p;
}

constexpr std::array<std::uint8_t, 4> k_orange{200, 120, 0, 255};
const char* const k_no_ring = "⚠ Atap: tidak ada balok ring (balok horizontal di level teratas).";

}  // namespace

TEST(ToolWindowsUi, NothingOpenDrawsNothingAndChangesNothing) {
    Headless ui;
    App app = app_with(two_storey());
    const std::uint64_t before = model_fingerprint(app.doc.project);
    ui.new_frame();
    show_tool_windows(app);
    ImGui::Render();
    EXPECT_TRUE(ui.log.empty());
    EXPECT_EQ(ImGui::GetDrawData()->TotalVtxCount, 0);
    EXPECT_EQ(model_fingerprint(app.doc.project), before);
    EXPECT_TRUE(app.doc.history.undo_stack.empty());
    EXPECT_TRUE(app.session.notifications.empty());
}

TEST(ToolWindowsUi, PrefsRangeRowClampsOnlyWhileItsSectionIsOpen) {
    Headless ui;
    DesignPrefs d;
    d.cover_slab = 5.0;
    const auto body = [&] { design_prefs_body(d); };
    ui.frame(body);
    EXPECT_EQ(d.cover_slab, 10.0);  // section 2 is open at first
    // sections 5 and 6 start collapsed: none of their rows
    EXPECT_TRUE(ui.drawn("Balok (mm)"));
    EXPECT_TRUE(ui.drawn("5  Baja — SNI 1729:2020"));
    EXPECT_FALSE(ui.drawn("Faktor panjang efektif K"));
    EXPECT_FALSE(ui.drawn("Ukuran mesh shell (m)"));
    ui.click("2  Selimut beton", body);  // collapse it
    d.cover_slab = 5.0;
    ui.frame(body);
    EXPECT_FALSE(ui.drawn("Pelat / dinding (mm)"));
    EXPECT_EQ(d.cover_slab, 5.0);
}

TEST(ToolWindowsUi, PrefsStrengthAndDuctilityRows) {
    Headless ui;
    DesignPrefs d;
    d.fy_main = 800.0;
    d.fy_stirrup = 100.0;
    d.ductility = 7;
    ui.frame([&] { design_prefs_body(d); });
    EXPECT_EQ(d.fy_main, 700.0);
    EXPECT_EQ(d.fy_stirrup, 240.0);
    EXPECT_TRUE(ui.drawn("SRPMK (khusus)"));
    EXPECT_EQ(d.ductility, 7);  // kept until the user picks one
}

TEST(ToolWindowsUi, RoofWithoutRingBeamsWarnsAndShowsNoTable) {
    Headless ui;
    Project p = box_with_ring();
    p.frames.resize(4);  // columns only
    App app = app_with(std::move(p));
    RoofRequests rq;
    ui.frame([&] { roof_dialog(app.doc, app.win, app.session, rq); });
    const DrawnText* w = ui.find(k_no_ring);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->rgba, k_orange);
    EXPECT_FALSE(ui.drawn("x (m)"));
    EXPECT_FALSE(ui.drawn("Reaksi per tumpuan kuda-kuda (kN) dan gaya angkat angkur"));
    for (const DrawnText& t : ui.log) EXPECT_EQ(t.text.rfind("Gaya angkat", 0), std::string::npos) << t.text;
}

TEST(ToolWindowsUi, RoofOnARingShowsTheReactionTable) {
    Headless ui;
    App app = app_with(box_with_ring());
    app.win.roof.roof_form.wind = false;  // 0.9D only: no uplift
    RoofRequests rq;
    const auto body = [&] { roof_dialog(app.doc, app.win, app.session, rq); };
    ui.frame(body);
    EXPECT_FALSE(ui.drawn(k_no_ring));
    EXPECT_TRUE(ui.drawn("Reaksi per tumpuan kuda-kuda (kN) dan gaya angkat angkur"));
    EXPECT_TRUE(ui.drawn("x (m)"));
    EXPECT_TRUE(ui.drawn("0,9D+W"));
    for (const DrawnText& t : ui.log) EXPECT_EQ(t.text.rfind("Gaya angkat", 0), std::string::npos) << t.text;
    // the high-side row only for the mono form; its value survives the switch
    EXPECT_FALSE(ui.drawn("Sisi tinggi"));
    app.win.roof.roof_form.form = 2;
    app.win.roof.roof_form.high_at_max = false;
    ui.frame(body);
    EXPECT_TRUE(ui.drawn("Sisi tinggi"));
    app.win.roof.roof_form.form = 0;
    ui.frame(body);
    EXPECT_FALSE(ui.drawn("Sisi tinggi"));
    EXPECT_FALSE(app.win.roof.roof_form.high_at_max);
    // with a stored roof the remove button and its note; after Remove both are gone
    EXPECT_FALSE(ui.drawn("Hapus definisi atap"));
    app.doc.project.roof = app.win.roof.roof_form;
    ui.frame(body);
    EXPECT_TRUE(ui.drawn("Hapus definisi atap"));
    EXPECT_TRUE(ui.drawn("(model sudah memiliki definisi atap)"));
    const RoofDef edited = app.win.roof.roof_form;
    remove_roof(app.doc, app.results, app.ws, app.session);
    ui.frame(body);
    EXPECT_FALSE(ui.drawn("Hapus definisi atap"));
    EXPECT_FALSE(ui.drawn("(model sudah memiliki definisi atap)"));
    EXPECT_EQ(app.win.roof.roof_form.slope_deg, edited.slope_deg);
    EXPECT_EQ(app.win.roof.roof_form.cover_q, edited.cover_q);
}

TEST(ToolWindowsUi, ManualRoofModeShowsTheResultLine) {
    Headless ui;
    App app = app_with(box_with_ring());
    app.win.roof.roof_mode = true;
    RoofRequests rq;
    ui.frame([&] { roof_dialog(app.doc, app.win, app.session, rq); });
    const DrawnText* r = ui.find("Hasil: qD = 0.335 kN/m² (per proyeksi datar) · Lr = 0.960 kN/m²");
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->bold);
    EXPECT_TRUE(ui.drawn("Terapkan ke area atap (dipilih / semua)"));
    EXPECT_FALSE(ui.drawn("Bentuk atap"));
}
