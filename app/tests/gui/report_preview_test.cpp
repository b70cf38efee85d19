// The report preview in whole frames without a window: the central area of REPORT & DRAWINGS
// with its refresh row and stale hint, the floating window of the other tabs without them, and
// frames that draw the built page without building or loading anything again.
#include "app/app.hpp"
#include "gui/app_ui.hpp"

#include "app/document.hpp"
#include "app/report_window.hpp"

#include "fixtures/app_fixture.hpp"
#include "gui/headless_ui.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <utility>

using namespace tavik;
using namespace tavik::fixture;

namespace {

class Frames : public HeadlessUi {
public:
    Frames() : HeadlessUi(ImVec2(1500, 900)) {
        for (int k = 0; k < ImGuiKey_COUNT; ++k) ImGui::GetIO().KeyMap[k] = -1;
        apply_theme(true);
    }
    // One whole frame, a second of the clock after the last: the fingerprint is taken again.
    void frame(App& app, std::optional<ImVec2> mouse = {}, bool down = false) {
        new_frame(mouse, down);
        FrameContext ctx{store, frame_no++, time += 1.0,  std::nullopt, false,   false,
                         false, false,      std::nullopt, {},           nullptr, {}};
        update_frame(app, ctx);
        ImGui::Render();
    }
    bool orange_hint() const {
        const DrawnText* t = find("Model berubah sejak pratinjau dibuat — perbarui.");
        return t && t->rgba == std::array<std::uint8_t, 4>{214, 137, 16, 255};
    }

    SessionStore store;
    std::uint64_t frame_no = 10;  // past the start-up script
    double time = 0.0;
};

}  // namespace

TEST(ReportPreviewFrames, CentralAreaHintUntilRefreshedFloatingWindowWithout) {
    Sandbox box;
    Frames ui;
    App app = app_with(two_storey());
    design_project(app.doc, app.results, app.ws, app.session);
    app.session.notice_acknowledged = true;
    int loads = 0;
    app.win.preview.textures.load = [&](const std::string&, const RgbaImage&) { return std::uint64_t(++loads); };
    app.ws.workflow_tab = WorkflowTab::Report;
    build_report(app);
    ASSERT_TRUE(app.win.preview.report_preview.has_value());
    const int built = loads;
    EXPECT_GT(built, 0);  // the report's charts

    ui.frame(app);
    EXPECT_TRUE(ui.drawn("Perbarui pratinjau"));
    EXPECT_TRUE(ui.drawn("Simpan PDF"));
    EXPECT_FALSE(ui.orange_hint());
    ui.frame(app);  // drawing the page again builds and loads nothing
    EXPECT_EQ(loads, built);

    app.doc.project.joints[2].pos.x += 0.5;  // a model edit in place
    touch_project(app.doc);
    ui.frame(app);
    ui.frame(app);
    EXPECT_TRUE(ui.orange_hint());
    EXPECT_EQ(loads, built);  // an edit never rebuilds

    const DrawnText* refresh = ui.find("Perbarui pratinjau");
    ASSERT_NE(refresh, nullptr);
    const ImVec2 at(refresh->x, refresh->y);
    HeadlessUi::press_at([&](std::optional<ImVec2> m, bool down) { ui.frame(app, m, down); }, at);
    EXPECT_EQ(loads, 2 * built);  // rebuilt once
    ui.frame(app);
    EXPECT_FALSE(ui.orange_hint());

    app.doc.project.info.name = "Gedung Baru";  // stale again, shown in another tab
    app.ws.workflow_tab = WorkflowTab::Model;
    ui.frame(app);
    ui.frame(app);
    EXPECT_TRUE(ui.drawn("Simpan PDF"));  // the floating window's body
    EXPECT_FALSE(ui.drawn("Perbarui pratinjau"));
    EXPECT_EQ(ui.find("Model berubah sejak pratinjau dibuat — perbarui."), nullptr);
    EXPECT_EQ(loads, 2 * built);
}
