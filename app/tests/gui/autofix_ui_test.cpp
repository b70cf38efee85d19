// The automatic fix in a Dear ImGui context without a window: the design summary's three fix
// buttons and their requests, and the result window's body with its lines and buttons.
#include "gui/autofix_ui.hpp"
#include "gui/review_panel_ui.hpp"

#include "app/autofix_actions.hpp"
#include "app/review_panel.hpp"

#include "fixtures/review_fixture.hpp"
#include "gui/headless_ui.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

using namespace tavik;
using namespace tavik::fixture;

namespace {

// Failing: frame 4 (1.3), one slab (1.2) and one spread footing (1.4): t = 3, g = 1, s = 1.
DesignResults failing_design() {
    DesignResults d = review_design();
    d.ratios[4] = 1.3;
    d.slabs[0].ratio = d.slabs[0].ratio_t = 1.2;
    d.foundations[0].ratio = 1.4;
    return d;
}

}  // namespace

TEST(AutoFixUi, DesignSummaryDrawsTheFixButtonsAndRunsTheirOperations) {
    Sandbox box;
    HeadlessWindow ui(400);
    App app = app_with(two_storey());
    analyse_project(app.doc, app.results, app.ws, app.session);
    ASSERT_TRUE(app.results.analysis);
    std::size_t all = 0, slabs = 0, footings = 0;
    FixOperations fixes;
    fixes.fix_all = [&](App&) {
        ++all;
        return std::vector<std::string>{"Semua elemen sudah memenuhi; tidak ada perubahan."};
    };
    fixes.fix_slabs = [&](Project&) { return ++slabs; };
    fixes.fix_footings = [&](App&) { return ++footings; };
    const auto body = [&] { design_summary(app, fixes); };
    app.results.design = failing_design();
    ui.frame(body);
    EXPECT_TRUE(ui.drawn("Perbaiki pelat otomatis"));
    EXPECT_TRUE(ui.drawn(fix_all_text(3)));
    EXPECT_TRUE(ui.drawn(fix_footings_text(1)));
    EXPECT_TRUE(ui.find(fix_all_text(3))->bold);
    ui.click(fix_all_text(3), body);
    EXPECT_EQ(all, 1u);
    EXPECT_EQ(app.win.fix_result, std::vector<std::string>{"Semua elemen sudah memenuhi; tidak ada perubahan."});
    app.results.design = failing_design();
    ui.click("Perbaiki pelat otomatis", body);
    EXPECT_EQ(slabs, 1u);
    app.results.design = failing_design();
    ui.click(fix_footings_text(1), body);
    EXPECT_EQ(footings, 1u);
    EXPECT_EQ(app.doc.history.undo_stack.size(), 2u);  // the slab and footing fixes' checkpoints
    // nothing failing: no fix button
    app.results.design = review_design();
    ui.frame(body);
    EXPECT_FALSE(ui.drawn("Perbaiki pelat otomatis"));
    EXPECT_FALSE(ui.drawn(fix_all_text(0)));
}

TEST(AutoFixUi, ResultWindowBody) {
    Sandbox box;
    HeadlessWindow ui(560);
    std::vector<std::string> lines{"B 300×500 → B 300×550 (4 batang, rasio terburuk 1.30)",
                                   "Selesai: semua elemen yang diperiksa memenuhi setelah analisa ulang."};
    bool undo = false, close = false, available = true;
    const auto body = [&] { fix_result_body(lines, available, undo, close); };
    ui.frame(body);
    EXPECT_TRUE(ui.drawn(fix_result_intro()));
    EXPECT_TRUE(ui.drawn("• B 300×500 → B 300×550 (4 batang, rasio terburuk 1.30)"));
    EXPECT_TRUE(ui.drawn("Tutup"));
    EXPECT_TRUE(ui.drawn("Batalkan perbaikan (Undo)"));
    ui.click("Tutup", body);
    EXPECT_TRUE(close);
    EXPECT_FALSE(undo);
    ui.click("Batalkan perbaikan (Undo)", body);
    EXPECT_TRUE(undo);
    // disabled after a later checkpoint: a click reports nothing
    undo = false;
    available = false;
    ui.click("Batalkan perbaikan (Undo)", body);
    EXPECT_FALSE(undo);
    // a long list scrolls in at most 360 points, the buttons below it
    lines.assign(80, "Dinding A1 → tebal 630 mm (rasio 1.20)");
    ui.frame(body);
    ui.frame(body);  // the scroll range of the content laid out the frame before
    ImGuiWindow* child = nullptr;
    for (ImGuiWindow* w : GImGui->Windows)
        if (std::string(w->Name).find("##fix_lines") != std::string::npos) child = w;
    ASSERT_NE(child, nullptr);
    EXPECT_FLOAT_EQ(child->Size.y, 360.0f);
    EXPECT_GT(child->ScrollMax.y, 0.0f);
    EXPECT_GT(ui.find("Tutup")->y, child->Pos.y + 360.0f);
    EXPECT_LT(ui.find("Tutup")->y, 880.0f);
}
