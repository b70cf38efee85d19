// The grid and level editor and the auxiliary-grid window bodies in a toolkit context without a
// window: the check messages and their colour, a row request carried out after the table, the
// disabled Apply, and the auxiliary grid's point count and buttons.
#include "gui/grid_window_ui.hpp"
#include "app/app.hpp"

#include "app/auxgrid_window.hpp"
#include "base/text.hpp"

#include "fixtures/project_fixture.hpp"

#include "gui/headless_ui.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

using namespace tavik;
using namespace tavik::fixture;

namespace {

constexpr const char* k_order =
    "Koordinat harus naik berurutan dan tidak boleh sama (garis tidak boleh saling melewati).";
constexpr const char* k_counts = "Perlu sedikitnya satu garis X, satu garis Y, dan dua level.";

class Headless : public HeadlessUi {
public:
    Headless() : HeadlessUi(ImVec2(1000, 900)) {}
    void grid(App& app, std::optional<ImVec2> mouse = {}, bool down = false) {
        apply = false;
        window_frame(
            "grid", ImVec2(width, 850), [&] { grid_levels_dialog(app.doc, app.win, apply); }, mouse, down);
    }
    void aux(App& app, std::optional<ImVec2> mouse = {}, bool down = false) {
        save = generate = false;
        window_frame(
            "aux", ImVec2(560, 600), [&] { aux_grid_dialog(app, save, generate); }, mouse, down);
    }
    void click(const std::string& text, const std::function<void(std::optional<ImVec2>, bool)>& frame) {
        const DrawnText* t = find(text);
        ASSERT_TRUE(t) << text;
        press_at(frame, ImVec2(t->x, t->y));
    }
    bool apply = false, save = false, generate = false;
    float width = 900.0f;  // of the grid window
};

}  // namespace

TEST(GridWindow, CountMessageAloneInRedAndApplyDisabled) {
    Headless ui;
    App app;
    app.win.grid.open = app.win.grid.grid_rows_loaded = true;
    app.win.grid.grid_y_rows = {{std::nullopt, "", 0.0}};
    app.win.grid.level_edit_rows = {{std::nullopt, "", 0.0}, {std::nullopt, "", 4.0}};
    ui.grid(app);
    EXPECT_FALSE(ui.drawn(k_order));
    const DrawnText* counts = ui.find(k_counts);
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->rgba, (std::array<std::uint8_t, 4>{220, 80, 70, 255}));
    EXPECT_TRUE(ui.drawn("0 garis X · 1 garis Y · 2 level  —  3 baru, 0 dipindah"));
    ui.click("Terapkan", [&](std::optional<ImVec2> m, bool d) { ui.grid(app, m, d); });
    EXPECT_FALSE(ui.apply);
}

TEST(GridWindow, InsertAfterTheTableAndApply) {
    Headless ui;
    App app;
    app.win.grid.open = app.win.grid.grid_rows_loaded = true;
    app.win.grid.grid_x_rows = {{0.0, "1", 0.0}, {6.0, "2", 6.0}};
    app.win.grid.grid_y_rows = {{0.0, "A", 0.0}};
    app.win.grid.level_edit_rows = {{0.0, "", 0.0}, {4.0, "", 4.0}};
    ui.grid(app);
    ui.grid(app);  // the tables size their columns from the frame before
    EXPECT_FALSE(ui.drawn(k_order));
    EXPECT_FALSE(ui.drawn(k_counts));
    EXPECT_TRUE(ui.drawn("Grid X (arah kiri–kanan)"));
    EXPECT_TRUE(ui.drawn("Muat ulang dari model"));
    // The first "+" is row 0 of the X table: a line at the midpoint 3.
    ui.click("+", [&](std::optional<ImVec2> m, bool d) { ui.grid(app, m, d); });
    ASSERT_EQ(app.win.grid.grid_x_rows.size(), 3u);
    EXPECT_EQ(app.win.grid.grid_x_rows[1].value, 3.0);
    EXPECT_FALSE(app.win.grid.grid_x_rows[1].loaded.has_value());
    EXPECT_TRUE(ui.drawn("3 garis X · 1 garis Y · 2 level  —  1 baru, 0 dipindah"));  // the same frame
    ui.grid(app);  // the button row moves down under the longer table
    ui.click("Terapkan", [&](std::optional<ImVec2> m, bool d) { ui.grid(app, m, d); });
    EXPECT_TRUE(ui.apply);
}

// At the window's default width (860 points) the level table's "Tinggi tingkat" is wider than its
// 54-point column: it goes on two lines within the column, never cut to "Tinggi ting".
TEST(GridWindow, LevelHeaderWrapsWithinItsColumnAtTheDefaultWidth) {
    Headless ui;
    ui.width = 860.0f;
    App app;
    suggest_grid_rows(app.win.grid);
    app.win.grid.open = app.win.grid.grid_rows_loaded = true;
    ui.grid(app);
    ui.grid(app);  // the tables size their columns from the frame before
    const DrawnText* header = ui.find("Tinggi tingkat");
    ASSERT_NE(header, nullptr);
    EXPECT_LE(header->right - header->left, grid_columns(2).gap + 0.5f);
}

TEST(GridWindow, FirstStepOffersTheWizard) {
    Headless ui;
    App app;
    suggest_grid_rows(app.win.grid);
    app.win.grid.open = true;
    app.win.grid.grid_step_mode = GridStepMode::NewProject;
    ui.grid(app);
    EXPECT_TRUE(ui.drawn("Terapkan & mulai menggambar"));
    EXPECT_FALSE(ui.drawn("Muat ulang dari model"));
    ui.click("Pakai Wizard templat saja…", [&](std::optional<ImVec2> m, bool d) { ui.grid(app, m, d); });
    EXPECT_FALSE(app.win.grid.open);
    EXPECT_EQ(std::uint8_t(app.win.grid.grid_step_mode), 0);
    EXPECT_TRUE(app.win.grid.grid_rows_loaded);  // the suggested grid stays for the next opening
    EXPECT_TRUE(app.win.wizard.open);
}

TEST(AuxGridWindow, PointCountLabelsAndRequests) {
    Headless ui;
    App app;
    app.doc.project.sections.push_back(rect_section("K 400", 400, 400));
    aux_grid_form_defaults(app.doc, app.win);
    ui.aux(app);
    EXPECT_TRUE(ui.drawn("Titik grid: 4 × 3"));
    EXPECT_TRUE(ui.drawn("Sudut putar (°)"));
    app.win.aux_grid.aux_grid.radial = true;
    ui.aux(app);
    EXPECT_TRUE(ui.drawn("Sudut sinar pertama (°)"));
    EXPECT_TRUE(ui.drawn("Jari-jari (m, menaik)"));
    ui.click("Simpan grid (tampil di model)", [&](std::optional<ImVec2> m, bool d) { ui.aux(app, m, d); });
    EXPECT_TRUE(ui.save);
    EXPECT_FALSE(ui.generate);
    ui.click("Buat kolom, balok, pelat", [&](std::optional<ImVec2> m, bool d) { ui.aux(app, m, d); });
    EXPECT_TRUE(ui.generate);
}
