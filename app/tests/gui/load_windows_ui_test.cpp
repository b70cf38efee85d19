// The load windows' bodies in a Dear ImGui context without a window: the SDL apply button and
// its request, the wall window's target lines and notice, the gravity sections' open state and
// the reverse box of the hydrostatic window, read through the kit's log.
#include "gui/load_windows_ui.hpp"
#include "app/app.hpp"

#include "app/load_windows.hpp"
#include "project/library.hpp"

#include "fixtures/app_fixture.hpp"
#include "fixtures/project_fixture.hpp"

#include "gui/headless_ui.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>

using namespace tavik;
using namespace tavik::fixture;

namespace {

class Headless : public HeadlessUi {
public:
    Headless() : HeadlessUi(ImVec2(1000, 1200)) {}
    void frame(const std::function<void()>& body, std::optional<ImVec2> mouse = {}, bool down = false) {
        window_frame("loads", ImVec2(900, 1180), body, mouse, down);
    }
    void click(const std::function<void()>& body, const DrawnText& at) {
        press_at([&](std::optional<ImVec2> m, bool d) { frame(body, m, d); }, ImVec2(at.x, at.y));
    }
    std::size_t count_prefix(const std::string& prefix) const {
        return std::size_t(
            std::count_if(log.begin(), log.end(), [&](const DrawnText& d) { return d.text.rfind(prefix, 0) == 0; }));
    }
};

// Six beams at z = 0 under a 4 m storey (a column to z = 4 makes the level).
Project six_beams() {
    Project p = new_project();
    p.joints.clear();
    p.frames.clear();
    p.areas.clear();
    for (int k = 0; k <= 6; ++k) joint(p, 6.0 * k, 0, 0, true);
    for (std::size_t k = 0; k < 6; ++k) frame(p, k, k + 1);
    frame(p, 0, joint(p, 0, 0, 4));
    return p;
}

}  // namespace

TEST(LoadsUi, SdlApplyOnlyWithTargets) {
    Headless h;
    App app = app_with(Project{});  // no slab: no target
    bool apply = false;
    const auto body = [&] { sdl_calculator_dialog(app.doc, app.ws, app.win, apply); };
    h.frame(body);
    ASSERT_TRUE(h.drawn("Total SDL: 1.30 kN/m²  (133 kg/m²)"));
    const DrawnText button = *h.find("Terapkan ke kasus SDL");
    h.click(body, button);
    EXPECT_FALSE(apply);

    app.doc.project = new_project();
    joint(app.doc.project, 0, 0, 3);
    joint(app.doc.project, 6, 0, 3);
    joint(app.doc.project, 6, 6, 3);
    area(app.doc.project, {0, 1, 2});
    h.frame(body);
    ASSERT_TRUE(h.drawn("Diterapkan ke: 1 pelat (semua pelat lantai)"));
    h.click(body, *h.find("Terapkan ke kasus SDL"));
    EXPECT_TRUE(apply);
    EXPECT_TRUE(app.doc.history.undo_stack.empty());  // the body only asks
}

TEST(LoadsUi, WallWindowListsFourTargets) {
    struct Row {
        std::size_t targets;
        bool mark;
    };
    for (const Row r : {Row{4, false}, Row{5, true}}) {
        SCOPED_TRACE(r.targets);
        Headless h;
        App app = app_with(six_beams());
        for (std::size_t k = 0; k < r.targets; ++k) app.ws.selection.frames.insert(k);
        app.ws.selection.frames.insert(6);  // the column is never a target
        bool apply = false;
        h.frame([&] { wall_loads_dialog(app.doc, app.ws, app.win, apply); });
        // 2.5 kN/m² × (4 − max(d, 0.05)) for the default section's depth d
        EXPECT_EQ(h.count_prefix("E"), 4u);
        EXPECT_TRUE(h.drawn(r.mark ? "5 balok terpilih (4 pertama)" : "4 balok terpilih "));
        EXPECT_FALSE(h.drawn("Pilih balok di model terlebih dahulu (seret kotak atau klik)."));
    }
    Headless h;
    App app = app_with(six_beams());
    app.ws.selection.frames = {6};
    bool apply = false;
    h.frame([&] { wall_loads_dialog(app.doc, app.ws, app.win, apply); });
    const DrawnText* notice = h.find("Pilih balok di model terlebih dahulu (seret kotak atau klik).");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->rgba, (std::array<std::uint8_t, 4>{230, 160, 40, 255}));
    EXPECT_FALSE(h.drawn("Terapkan ke kasus SDL"));
}

TEST(LoadsUi, GravitySectionsOpenOnlyWithLoad) {
    Headless h;
    App app = app_with(six_beams());
    app.doc.project.cases[2].frame_loads.push_back({0, DistributedLoad{LoadDir::Gravity, 0.0, 0.0, 2.0, 2.0}});
    h.frame([&] { load_totals_dialog(app.doc, app.results, app.session); });
    // LIVE: 2 kN/m × 6 m = 12 kN, open with its level line; SDL empty and closed
    EXPECT_TRUE(h.drawn("LIVE  (LIVE)  —  12.0 kN"));
    EXPECT_TRUE(h.drawn("SDL  (SDL)  —  0.0 kN"));
    EXPECT_EQ(h.count_prefix("Lantai Dasar (+0.00)"), 2u);  // DEAD's self weight and LIVE
    // the grid headers of the open sections only: DEAD and LIVE, not the empty SDL
    EXPECT_EQ(std::count_if(h.log.begin(), h.log.end(), [](const DrawnText& d) { return d.text == "Lantai"; }), 2);
    EXPECT_FALSE(h.drawn("Pemeriksaan setelah analisa: ΣFz reaksi"));
}

TEST(LoadsUi, HydrostaticReverseBox) {
    Headless h;
    App app = app_with(Project{});
    const auto body = [&] { hydrostatic_load_body(app.doc, app.results, app.ws, app.win, app.session); };
    h.frame(body);
    h.click(body, *h.find("Balik arah beban"));
    EXPECT_TRUE(app.win.hydro.hydro_reverse);
    h.click(body, *h.find("Terapkan ke kasus FLUID"));  // nothing selected: nothing happens
    EXPECT_TRUE(app.doc.history.undo_stack.empty());
}
