// The design output windows without the toolkit: the tab row and shown item of the design
// results window, the cell texts and click requests of its member, frame-check, type and wall
// tables, the inputs of its section panel and the concrete detailing entries and card sizes.
// Grids give their rows one at a time so that a window builds only the rows in view. Moments and forces of the RC
// tables in display units; every other number in its record's unit.
#pragma once

#include "app/bars_window.hpp"
#include "app/document.hpp"
#include "app/results_state.hpp"
#include "app/session_state.hpp"
#include "app/workspace.hpp"
#include "base/paint.hpp"
#include "base/text.hpp"
#include "design/design.hpp"
#include "design/sketch.hpp"
#include "project/types.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tavik {

struct App;
struct Windows;

// ---------------------------------------------------------------- the window's state

// The lists a design pick comes from, in the order of the tabs listing them.
enum class DesignPickKind : std::uint8_t { Beam, Column, Slab, Footing };

// The item the design results window's section panel shows: its kind (the tab listing it), its
// position in that list of the design, and the beam zone.
struct DesignPick {
    DesignPickKind kind = DesignPickKind::Beam;
    std::size_t index = 0;
    std::size_t zone = 0;  // 0 for the other kinds
};

struct DesignResultsWindow {
    bool open = false;
    bool design_steel_form = false;  // opens in its steel form
    std::size_t design_tab = 0;
    std::optional<DesignPick> pick_request;  // the last table click
};

struct DetailingWindow {
    bool open = false;
    std::size_t detailing_entry = 0;  // entry of the concrete detailing list
};

// ---------------------------------------------------------------- window state and tabs

// What one drawing of the design results window asks for; applied right after it.
struct DesignWindowRequests {
    std::optional<std::size_t> select_member;
    std::optional<std::size_t> open_detail;
    std::optional<DesignPick> pick;
    std::optional<TypeBarsKey> type_bars;
    bool keep_open = true;
};
// The design results window's requests of one frame.
struct DesignResultsRequests {
    std::size_t tab = 0;  // the tab shown (a copy)
    DesignWindowRequests clicks;
};

// One label of the tab row.
struct DesignTabLabel {
    std::size_t tab = 0;
    const char* id = "";
    const char* en = "";
};
// The concrete variant's row: 0, 1, 2, 3, 5, 6, 7, then 4 "Baja" when steel members were designed.
std::vector<DesignTabLabel> design_tab_row(const DesignResults& d);

// "NaN counts largest": true when a comes before b in the ratio order.
bool ratio_less(double a, double b);

// The item the section panel shows: a valid pick of the tab's kind, else the largest ratio of
// the tab's list (the later of equals) at zone 0; none for the steel variant and tabs above 3.
std::optional<DesignPick> shown_design_item(bool steel, std::size_t tab, const std::optional<DesignPick>& pick,
                                            const DesignResults& d);

// The after-steps of the window: select, tab, pick, detail at zone 0, bars of type, close.
void apply_design_requests(Workspace& ws, Windows& win, std::size_t tab, const DesignWindowRequests& rq);

// ---------------------------------------------------------------- grids

enum class DesignGrid : std::uint8_t {
    Beams,
    Columns,
    Slabs,
    Foundations,
    Steel,
    PerProfile,
    JointChecks,
    Confinement,
    Development,
    BeamTypes,
    ColumnTypes,
    Walls
};

enum class CellStyle : std::uint8_t { Plain, Link, Coloured, Button };

// What a click on a cell asks for; a double click adds `detail_on_double`.
struct CellClick {
    std::optional<std::size_t> select_member = {};
    std::optional<DesignPick> pick = {};
    std::optional<std::size_t> open_detail = {};
    std::optional<std::size_t> detail_on_double = {};
    std::optional<TypeBarsKey> type_bars = {};
};
void add_click_requests(const CellClick& c, bool double_click, DesignWindowRequests& rq);

struct DesignCell {
    std::string text;
    CellStyle style = CellStyle::Plain;
    paint::Rgba colour{};            // Coloured cells
    const char* hover_id = nullptr;  // Link cells: the hover text pair
    const char* hover_en = nullptr;
    std::optional<CellClick> click = {};
};

// The inputs every grid reads; the labels are `member_labels` of the project.
struct ScheduleInput {
    const Project& p;
    const DesignResults& d;
    std::span<const std::string> labels;
};

// The grid's header texts in the current language (display units in the RC headers).
std::vector<std::string> grid_headers(DesignGrid g);
// Rows of a grid: a record index (and zone for beams) per row.
struct GridRowRef {
    std::size_t record = 0;
    std::size_t zone = 0;
};
std::vector<GridRowRef> grid_rows(const ScheduleInput& in, DesignGrid g);
// The cells of one row; a frame or section index past the model gives an empty cell.
std::vector<DesignCell> grid_row_cells(const ScheduleInput& in, DesignGrid g, GridRowRef row);

// A ratio cell: three decimals in the band colour.
DesignCell ratio_cell(double ratio);
// The label of `frame` in `member_labels`; empty past the list.
std::string member_label(std::span<const std::string> labels, std::size_t frame);

// ---------------------------------------------------------------- section panel

// The zone buttons of a beam pick: names and which is selected (none past the last zone).
struct ZoneButton {
    std::string name;
    bool selected = false;
    DesignPick pick;
};
std::vector<ZoneButton> section_zone_buttons(const DesignResults& d, const DesignPick& shown);
// The frame member of a beam or column pick; none for slabs, footings and stale picks.
std::optional<std::size_t> shown_member(const DesignResults& d, const DesignPick& shown);
// Column width and depth (mm) on a footing's joint: the first Column member ending there with a
// rectangular section, else 400 × 400.
std::pair<double, double> footing_column_size(const Project& p, std::size_t joint);
// The pile diameter (mm) of the joint's foundation when above 0, else 400.
double footing_pile_diameter(const Project& p, std::size_t joint);
// The sketch of the shown item painted into `r`; nothing for a stale pick.
void paint_design_item(paint::Painter& painter, Box r, const ScheduleInput& in, const DesignPick& shown, bool dark);

// ---------------------------------------------------------------- concrete detailing

struct DetailingEntry {
    std::string label;  // "B3 (300×500)"
    std::size_t index = 0;
    bool is_beam = true;
};
// Beams first, then columns: `detailing_count` entries, the k-th one alone or all of them.
std::size_t detailing_count(const DesignResults& d);
DetailingEntry detailing_entry(const DesignResults& d, std::span<const std::string> labels, std::size_t k);
std::vector<DetailingEntry> detailing_entries(const DesignResults& d, std::span<const std::string> labels);
// min(pick, last); none for an empty list.
std::optional<std::size_t> detailing_shown(std::size_t n_entries, std::size_t pick);
// The card sizes (points) of an entry in `available` points of width.
std::vector<std::pair<float, float>> detailing_cards(const DesignResults& d, const DetailingEntry& e, float available);
// The entry's sketch of card `k` painted into `r`.
void paint_detailing_card(paint::Painter& painter, Box r, const ScheduleInput& in, const DetailingEntry& e,
                          std::size_t k, bool dark);

inline constexpr paint::Rgba k_fail_red{235, 45, 45, 255};
inline constexpr paint::Rgba k_pass_green{40, 190, 90, 255};

}  // namespace tavik
