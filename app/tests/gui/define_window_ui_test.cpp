// The slab and foundation pages of the Define window and the steel library window in a Dear
// ImGui context without a window: row buttons reach their requests, the assign row and the
// default pile's line appear only when they apply, and the library table lays out only the
// rows in view and hands back library indices.
#include "gui/define_window_ui.hpp"

#include "base/text.hpp"
#include "project/library.hpp"

#include "fixtures/app_fixture.hpp"

#include "gui/gui_shell.hpp"
#include "gui/headless_ui.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>

using namespace tavik;
using namespace tavik::fixture;

namespace {

class Headless : public HeadlessUi {
public:
    Headless() : HeadlessUi(ImVec2(1400, 900)) {}
    void define(App& app, std::optional<ImVec2> mouse = {}, bool down = false) {
        window_frame(
            "define", ImVec2(1300, 800), [&] { show_define_dialog(app, ok); }, mouse, down);
    }
    void library(App& app, std::optional<ImVec2> mouse = {}, bool down = false) {
        chosen.reset();
        window_frame(
            "library", ImVec2(620, 520), [&] { steel_library_dialog(app.doc, app.win, chosen); }, mouse, down);
    }
    // Presses the first drawn text `text` through `frame` where a frame without input puts it
    // (the grids fit their columns, and rows move after an edit); false when it is not drawn.
    bool press(const std::string& text, const std::function<void(std::optional<ImVec2>, bool)>& frame) {
        frame(std::nullopt, false);
        const DrawnText* d = find(text);
        if (!d) return false;
        press_at(frame, ImVec2(d->x, d->y));
        return true;
    }
    bool ok = false;
    std::optional<std::size_t> chosen;
};

App slab_page_app() {
    Project p = new_project();
    p.areas.clear();
    p.slab_types.resize(1);
    p.slab_types[0].name = "Pelat 1";
    App app = app_with(std::move(p));
    app.win.define.define_page = DefinePage::Slabs;
    return app;
}

}  // namespace

TEST(DefineSlabPage, RowButtonsCopyAndRefuseTheOnlyType) {
    Headless ui;
    App app = slab_page_app();
    ui.define(app);
    ASSERT_TRUE(ui.press("×", [&](auto m, bool d) { ui.define(app, m, d); }));
    EXPECT_EQ(app.doc.project.slab_types.size(), 1u);
    ASSERT_FALSE(app.session.notifications.empty());
    EXPECT_EQ(app.session.notifications.back().text, "Tipe pelat dipakai.");
    ASSERT_TRUE(ui.press("🗐", [&](auto m, bool d) { ui.define(app, m, d); }));
    ASSERT_EQ(app.doc.project.slab_types.size(), 2u);
    EXPECT_EQ(app.doc.project.slab_types[1].name, "Pelat 1 (copy)");
    ASSERT_TRUE(ui.press("+ Pelat", [&](auto m, bool d) { ui.define(app, m, d); }));
    ASSERT_EQ(app.doc.project.slab_types.size(), 3u);
    EXPECT_EQ(app.doc.project.slab_types[2].name, "Pelat 3");
}

TEST(DefineFoundationPage, AssignRowAndPileLineOnlyWhenTheyApply) {
    Headless ui;
    App app = app_with(two_storey());
    app.win.define.define_page = DefinePage::Foundations;
    app.doc.project.foundations.clear();
    app.doc.project.design.found_kind = 0;
    ui.define(app);
    EXPECT_TRUE(ui.drawn("Pondasi bawaan (tumpuan tanpa definisi)"));
    EXPECT_FALSE(ui.drawn("Assign ke joint dipilih:"));
    EXPECT_TRUE(ui.drawn("qa (kPa)"));
    EXPECT_FALSE(ui.drawn("D (mm)"));

    ASSERT_TRUE(ui.press("+ Pile cap", [&](auto m, bool d) { ui.define(app, m, d); }));
    ASSERT_EQ(app.doc.project.foundations.size(), 1u);
    app.doc.project.design.found_kind = 1;
    app.doc.project.design.pile_qall = 321.0;
    ui.define(app);
    EXPECT_TRUE(ui.drawn("Assign ke joint dipilih:"));
    EXPECT_TRUE(ui.drawn("Qa = 321 kN/tiang (data penyelidikan tanah), tarik 0,3·Qa"));
    EXPECT_FALSE(ui.drawn("qa (kPa)"));

    // the type's button writes every selected joint
    app.ws.selection.joints = {2, 3};
    ASSERT_TRUE(ui.press("PC1", [&](auto m, bool d) { ui.define(app, m, d); }));
    EXPECT_EQ(app.doc.project.joints[2].foundation, 0u);
    EXPECT_EQ(app.doc.project.joints[3].foundation, 0u);
    EXPECT_FALSE(app.doc.project.joints[0].foundation.has_value());
}

TEST(SteelLibraryWindow, LaysOutOnlyTheRowsInViewAndNamesLibraryRows) {
    Headless ui;
    App app = app_with(new_project());
    app.doc.steel_library = steel_profile_library();
    ui.library(app);
    ui.library(app);  // the clipper measures its row on the first frame
    const auto drawn_rows =
        std::count_if(ui.log.begin(), ui.log.end(), [](const DrawnText& d) { return d.text == "+ Tambah"; });
    EXPECT_GT(drawn_rows, 5);
    EXPECT_LT(std::size_t(drawn_rows), app.doc.steel_library.size());  // 65 rows, a body of at most 400 points

    app.win.library.library_search = "siku";
    ui.library(app);
    ui.library(app);
    std::size_t first_angle = 0;
    while (app.doc.steel_library[first_angle].family != "Siku (L)") ++first_angle;
    // the button of the first filtered row hands back that profile's library index
    ASSERT_TRUE(ui.press("+ Tambah", [&](auto m, bool d) { ui.library(app, m, d); }));
    ASSERT_TRUE(ui.chosen.has_value());
    EXPECT_EQ(*ui.chosen, first_angle);
    EXPECT_GT(first_angle, 0u);

    app.win.library.library_search = "zzz";
    ui.library(app);
    EXPECT_TRUE(ui.drawn("Keluarga"));
    EXPECT_TRUE(ui.drawn("I33 (cm⁴)"));
    EXPECT_FALSE(ui.drawn("+ Tambah"));
}

// A page's tables fit their columns over the frames after a tab switch; the frame loop draws
// those frames without waiting for input, and the fitting ends.
TEST(DefineTabs, ASwitchedPageSettlesWithinAFewFrames) {
    Headless ui;
    App app = app_with(two_storey());
    app.win.define.define_page = DefinePage::Materials;
    for (int k = 0; k < 10; ++k) ui.define(app);
    EXPECT_FALSE(layout_settling());
    app.win.define.define_page = DefinePage::Slabs;
    ui.define(app);
    EXPECT_TRUE(layout_settling());
    int frames = 1;
    while (layout_settling() && frames < 20) {
        ui.define(app);
        ++frames;
    }
    EXPECT_FALSE(layout_settling());
    EXPECT_LE(frames, 8);
}
