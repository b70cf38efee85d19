// The grid and level editor's working copy without the toolkit: the row requests a table
// collects in one frame and their execution, the append row, automatic names, the order and
// count checks, the summary line and the joint counts behind the delete buttons.
// Axis 0 is the X lines, 1 the Y lines, 2 the levels; coordinates in m.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>
#include "app/document.hpp"
#include "app/number_field.hpp"
#include "app/results_state.hpp"
#include "app/session_state.hpp"
#include "app/workspace.hpp"
#include "base/text.hpp"
#include "project/types.hpp"

namespace tavik {

struct App;
struct Windows;

// ---------------------------------------------------------------- the window's state

// One editable row of the grid and level editor.
struct GridEditRow {
    std::optional<double> loaded;  // m, coordinate when loaded; none for a new row
    std::string name;
    double value = 0.0;  // m
};

// Whether the grid window is the first step of a new project.
enum class GridStepMode : std::uint8_t { Off, NewProject };

struct GridWindow {
    bool open = false;
    std::array<std::size_t, 3> grid_bays{4, 3, 3};      // X bays, Y bays, storeys
    std::array<double, 3> grid_spacing{6.0, 6.0, 4.0};  // m
    std::vector<GridEditRow> grid_x_rows, grid_y_rows, level_edit_rows;
    GridStepMode grid_step_mode = GridStepMode::Off;
    bool grid_rows_loaded = false;
    FieldFaults faults;  // fields showing a refused or clamped value: Apply waits
};

// The working rows of one axis.
std::vector<GridEditRow>& grid_rows(GridWindow& w, int axis);
const std::vector<GridEditRow>& grid_rows(const GridWindow& w, int axis);

// At most one of each per axis and frame, carried out after the table has been drawn.
struct GridRowRequests {
    std::optional<std::pair<std::size_t, double>> shift;  // row, delta (m): this row and every later one
    std::optional<std::size_t> insert;                    // a new row after this one
    std::optional<std::size_t> remove;                    // this row goes
};

// Shift, then insert, then delete. An insert after the last row repeats the last spacing, or
// adds `add_spacing` after a single row. Indices beyond the list are ignored.
void run_row_requests(std::vector<GridEditRow>& rows, const GridRowRequests& rq, double add_spacing);
// `count` new rows after the last one at the larger of `spacing` and 0.1 m (a first row at 0
// when the list is empty).
void append_spaced_rows(std::vector<GridEditRow>& rows, std::size_t count, double spacing);
// Every row named by its position (`axis_label`).
void auto_name_rows(std::vector<GridEditRow>& rows, int axis);

struct GridCheck {
    bool order_ok = true;   // every list increases by more than 0.001 m
    bool counts_ok = true;  // one X line, one Y line and two levels at least
    bool ok() const { return order_ok && counts_ok; }
};
GridCheck check_grid_rows(const GridWindow& w);

// "5 garis X · 4 garis Y · 4 level  —  2 baru, 1 dipindah".
std::string grid_summary_text(const GridWindow& w);

// The joint coordinates along one axis (x, y or z), sorted once; the joints on a row's line
// are then counted by binary search: those within 0.001 m of its model coordinate (none for a
// row added in the editor).
std::vector<double> sorted_joint_coords(const Project& p, int axis);
std::size_t joints_on_row(std::span<const double> sorted, const GridEditRow& row);

// "Use the template wizard instead…": the editor closes keeping its rows, the wizard opens.
void grid_use_wizard(Windows& win);

// The suggested grid of a new project: `add_count` + 1 rows per axis at the axis spacing.
void suggest_grid_rows(GridWindow& w);

// The grid window's requests of one frame.
struct GridRequests {
    bool apply = false;
};

// ---------------------------------------------------------------- the axis panels' layout
// Points. Each panel's table has fixed columns (name, value, spacing or storey height, insert,
// delete) with the cell padding on both sides and room for the vertical scrollbar; the panels
// stand side by side, each in a frame with its margin, and share what the window gives them.

struct GridColumns {
    float name = 40.0f;
    float value = 54.0f;
    float gap = 54.0f;
    float insert = 20.0f;  // "+"
    float remove = 24.0f;  // "🗑"
};
inline constexpr float k_grid_cell_pad = 4.0f;       // each side of a cell
inline constexpr float k_grid_scrollbar = 14.0f;     // the table's vertical scrollbar
inline constexpr float k_grid_panel_margin = 12.0f;  // the frame's margin, both sides together
inline constexpr float k_grid_panel_gap = 6.0f;      // between two panels
inline constexpr float k_grid_window_pad = 8.0f;     // the window's own padding, each side

GridColumns grid_columns(int axis);
// The table's width: the columns, their padding and the scrollbar.
float grid_table_width(int axis);

struct GridPanelsLayout {
    std::array<float, 3> width{};    // each panel's width
    std::array<bool, 3> scroll_x{};  // its table is wider and scrolls sideways
};
// The three panels in `content` points of window width: each at its table's width while they
// all fit, otherwise narrowed alike, with the tables then scrolling sideways.
GridPanelsLayout grid_panels_layout(float content);
// The content width of a window `window` points wide, with or without its vertical scrollbar.
float grid_window_content(float window, bool scrollbar);

// Fills the grid editor's rows from the project's grid lines and levels.
void load_grid_editor_rows(Document& doc, Windows& win);
// Checkpoint, then the rows become the project's grid and level definitions and names (trimmed,
// blank names dropped; the positional names emptied); joints within 0.001 m of a line or level
// whose coordinate changed move with it, each once per axis. Rows not loaded are loaded from
// the model first. Returns the number of joint moves.
std::size_t apply_grid_definitions(Document& doc, Results& results, Workspace& ws, Windows& win);
// The grid window's apply: definitions, window closed, views refitted, notification.
void apply_grid(Document& doc, Results& results, Workspace& ws, Windows& win, Session& session);

}  // namespace tavik
