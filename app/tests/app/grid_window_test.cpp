// The grid and level editor's working copy: row requests, appending, names, checks, summary and
// the joint counts of the delete buttons.
#include "app/grid_window.hpp"
#include "app/app.hpp"
#include "app/window_table.hpp"

#include "base/text.hpp"
#include "fixtures/project_fixture.hpp"

#include <gtest/gtest.h>

using namespace tavik;
using namespace tavik::fixture;

namespace {

// Builds rows as if just read from the model: the value equals the loaded coordinate and the name
// is empty, so none of them counts as new or moved until a test changes it.
std::vector<GridEditRow> loaded_rows(std::initializer_list<double> coords) {
    std::vector<GridEditRow> rows;
    for (const double c : coords) rows.push_back({c, "", c});
    return rows;
}

std::vector<double> values(const std::vector<GridEditRow>& rows) {
    std::vector<double> out;
    for (const auto& r : rows) out.push_back(r.value);
    return out;
}

}  // namespace

TEST(GridRows, ShiftInsertDelete) {
    struct Row {
        const char* what;
        std::vector<GridEditRow> rows;
        GridRowRequests rq;
        std::vector<double> want;
    };
    // The requests stand in the order shift, insert, delete, and are carried out in that order,
    // with an index read in the list as it is by then. In the last row 0, 6, 12 becomes 0, 7, 13
    // by the shift and 0, 3.5, 7, 13 by the insert at the midpoint; deleting index 3 then removes
    // 13, though the starting list had no index 3.
    const std::vector<Row> rows = {
        // spacing of row 2 from 6 to 7.5: rows 2, 3, 4 move by 1.5, the later spacings stay
        {"spacing shift", loaded_rows({0, 6, 12, 18, 24}), {{{2, 1.5}}, {}, {}}, {0, 6, 13.5, 19.5, 25.5}},
        {"insert after the middle row", loaded_rows({0, 6, 12}), {{}, 1, {}}, {0, 6, 9, 12}},
        {"insert after the last row repeats the last spacing", loaded_rows({0, 6, 12}), {{}, 2, {}}, {0, 6, 12, 18}},
        {"insert after a single row adds the axis spacing", loaded_rows({0}), {{}, 0, {}}, {0, 4}},
        {"delete", loaded_rows({0, 6, 12}), {{}, {}, 0}, {6, 12}},
        {"indices past the list do nothing", loaded_rows({0, 6}), {{{5, 1.0}}, 7, 9}, {0, 6}},
        {"shift, then insert, then delete", loaded_rows({0, 6, 12}), {{{1, 1.0}}, 0, 3}, {0, 3.5, 7}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        auto list = r.rows;
        // The requests change the list in place, hence the copy of the const table row. The 4.0 is
        // the axis spacing, which matters where there is a single row to insert after: 0 gives 4.
        run_row_requests(list, r.rq, 4.0);
        // Exact equality holds because the expected values are multiples of 0.5, which binary
        // floating point stores without rounding.
        EXPECT_EQ(values(list), r.want);
    }
    // An inserted row is new: no model coordinate and no name.
    auto list = loaded_rows({0, 6});
    run_row_requests(list, {{}, 0, {}}, 6.0);
    EXPECT_FALSE(list[1].loaded.has_value());
    EXPECT_TRUE(list[1].name.empty());
}

TEST(GridRows, AppendKeepsAtLeastATenthOfAMetre) {
    std::vector<GridEditRow> rows;
    append_spaced_rows(rows, 3, 0.05);  // an empty list starts at 0; 0.05 is raised to 0.1
    // Three rows are asked for and four come out, because the empty list first gets its row at 0.
    ASSERT_EQ(rows.size(), 4u);
    const double want[] = {0.0, 0.1, 0.2, 0.3};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(rows[k].value, want[k], 1e-12);
        EXPECT_FALSE(rows[k].loaded.has_value());
    }
    auto more = loaded_rows({0, 6});
    append_spaced_rows(more, 2, 4.5);
    EXPECT_EQ(values(more), (std::vector<double>{0, 6, 10.5, 15}));
}

TEST(GridRows, AutoNamesOfOneAxis) {
    auto rows = loaded_rows({0, 4, 8});
    rows[0].name = "B1";
    // Naming replaces what is there, as B1 on the lowest level shows; the later call with axis 1
    // replaces the level names by letters.
    auto_name_rows(rows, 2);
    EXPECT_EQ(rows[0].name, "Lantai Dasar");
    EXPECT_EQ(rows[2].name, "Lantai 3");
    auto_name_rows(rows, 1);
    EXPECT_EQ(rows[2].name, "C");
}

TEST(GridRows, OrderAndCountChecks) {
    struct Row {
        const char* what;
        std::vector<GridEditRow> x, y, levels;
        bool order, counts;
    };
    // Order and counts are judged apart. Neighbours must lie more than 0.001 m apart, so 0.001
    // fails and 0.0011 passes. An empty list has nothing out of order but leaves the counts short,
    // as does a single level. The unreadable coordinate is alone in its list, so it has no
    // neighbour to fail against and must be caught by itself.
    const std::vector<Row> rows = {
        {"a valid grid", loaded_rows({0, 6}), loaded_rows({0}), loaded_rows({0, 4}), true, true},
        {"lines 0.001 m apart", loaded_rows({0, 0.001}), loaded_rows({0}), loaded_rows({0, 4}), false, true},
        {"lines 0.0011 m apart", loaded_rows({0, 0.0011}), loaded_rows({0}), loaded_rows({0, 4}), true, true},
        {"levels crossing", loaded_rows({0}), loaded_rows({0}), loaded_rows({0, 4, 3}), false, true},
        {"two levels and no X line", {}, loaded_rows({0}), loaded_rows({0, 4}), true, false},
        {"one level", loaded_rows({0}), loaded_rows({0}), loaded_rows({0}), true, false},
        {"an unreadable coordinate", loaded_rows({std::nan("")}), loaded_rows({0}), loaded_rows({0, 4}), false, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        App app;
        app.win.grid.grid_x_rows = r.x;
        app.win.grid.grid_y_rows = r.y;
        app.win.grid.level_edit_rows = r.levels;
        const GridCheck c = check_grid_rows(app.win.grid);
        EXPECT_EQ(c.order_ok, r.order);
        EXPECT_EQ(c.counts_ok, r.counts);
        EXPECT_EQ(c.ok(), r.order && r.counts);
    }
}

TEST(GridRows, SummaryCountsNewAndMovedRows) {
    App app;
    app.win.grid.grid_x_rows = loaded_rows({0, 6, 12, 18, 24});
    app.win.grid.grid_y_rows = loaded_rows({0, 6, 12, 18});
    app.win.grid.level_edit_rows = loaded_rows({0, 4, 8, 12});
    EXPECT_EQ(grid_summary_text(app.win.grid), "5 garis X · 4 garis Y · 4 level");
    // A row without a loaded coordinate counts as new even though its value is unchanged; here
    // that makes one X line and one level.
    app.win.grid.grid_x_rows[4].loaded.reset();
    app.win.grid.level_edit_rows[3].loaded.reset();
    app.win.grid.grid_y_rows[1].value = 7.0;
    EXPECT_EQ(grid_summary_text(app.win.grid), "5 garis X · 4 garis Y · 4 level  —  2 baru, 1 dipindah");
    app.win.grid.grid_y_rows[1].value = 6.0 + 5e-7;  // put back within 1e-6 m: no longer moved
    // The language is shared by the whole program, so it is set back at the end, or later tests
    // expecting Indonesian text would fail.
    set_english(true);
    EXPECT_EQ(grid_summary_text(app.win.grid), "5 X lines · 4 Y lines · 4 levels  —  2 new, 0 moved");
    set_english(false);
}

TEST(GridRows, JointsOnALineWithinAMillimetre) {
    Project p;
    for (const double x : {0.0, 6.0, 6.0005, 5.9995, 6.002, 12.0}) joint(p, x, 0, 0);
    // The joints are added out of order, 6.0005 before 5.9995, so the coordinates are sorted
    // before joints_on_row gets them. The 0 picks x, as the 2 further down picks z.
    const std::vector<double> xs = sorted_joint_coords(p, 0);
    struct Row {
        GridEditRow row;
        std::size_t want;
    };
    const Row rows[] = {
        {{6.0, "", 6.0}, 3},           // 6, 6.0005 and 5.9995; 6.002 is off the line
        {{0.0, "", 3.0}, 1},           // counted at the model coordinate, not the edited one
        {{std::nullopt, "", 6.0}, 0},  // a row added in the editor can always go
        {{12.0, "", 12.0}, 1},        {{30.0, "", 30.0}, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row.value);
        EXPECT_EQ(joints_on_row(xs, r.row), r.want);
    }
    // The six joints stand at z = 0, so the level there holds them all.
    EXPECT_EQ(joints_on_row(sorted_joint_coords(p, 2), {0.0, "", 0.0}), 6u);
}

TEST(GridRows, SuggestedGridOfANewProject) {
    App app;
    suggest_grid_rows(app.win.grid);
    EXPECT_TRUE(app.win.grid.grid_rows_loaded);
    EXPECT_EQ(values(app.win.grid.grid_x_rows), (std::vector<double>{0, 6, 12, 18, 24}));
    EXPECT_EQ(values(app.win.grid.grid_y_rows), (std::vector<double>{0, 6, 12, 18}));
    EXPECT_EQ(values(app.win.grid.level_edit_rows), (std::vector<double>{0, 4, 8, 12}));
    // The axes differ in style: numbers for X, letters for Y, floor names for levels. Naming
    // starts from index 0, so index 3 is the fourth floor.
    EXPECT_EQ(app.win.grid.grid_x_rows[4].name, "5");
    EXPECT_EQ(app.win.grid.grid_y_rows[3].name, "D");
    EXPECT_EQ(app.win.grid.level_edit_rows[3].name, "Lantai 4");
    // The suggested level has no loaded coordinate, since a new project has no such level in its
    // model yet.
    EXPECT_FALSE(app.win.grid.level_edit_rows[0].loaded.has_value());
}

// The axis panels in the window at its default width: every column with its padding inside its
// panel, and the three panels with their frames inside the window, its scrollbar shown. A window
// too narrow narrows the panels and their tables scroll sideways.
TEST(GridRows, PanelColumnsFitTheDefaultWindowOrScroll) {
    const float default_width = float(window_spec(WindowId::Grid).width);
    // Stops here if the default width changes, since the fit below is worked out for 860.
    ASSERT_EQ(default_width, 860.0f);
    const float content = grid_window_content(default_width, true);
    const GridPanelsLayout fit = grid_panels_layout(content);
    float used = 2 * k_grid_panel_gap;
    for (int a = 0; a < 3; ++a) {
        SCOPED_TRACE(a);
        const GridColumns c = grid_columns(a);
        // Five columns with padding on both sides make the ten paddings.
        const float columns = c.name + c.value + c.gap + c.insert + c.remove + 10 * k_grid_cell_pad;
        EXPECT_LE(columns + k_grid_scrollbar, fit.width[std::size_t(a)]);
        EXPECT_FALSE(fit.scroll_x[std::size_t(a)]);
        used += fit.width[std::size_t(a)] + k_grid_panel_margin;
    }
    EXPECT_LE(used, content);
    const GridPanelsLayout narrow = grid_panels_layout(500.0f);
    // The gaps and frame margins are counted up front, so the loop adds just the widths.
    float narrow_used = 2 * k_grid_panel_gap + 3 * k_grid_panel_margin;
    for (int a = 0; a < 3; ++a) {
        EXPECT_TRUE(narrow.scroll_x[std::size_t(a)]);
        narrow_used += narrow.width[std::size_t(a)];
    }
    EXPECT_LE(narrow_used, 500.0f + 1e-3f);
}
