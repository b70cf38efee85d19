// The model explorer tree (hidden objects, hide and isolate buttons, materials, sections and
// groups headers with their rows) and the select-by-criteria body. The counts, texts and
// actions come from app/left_panel.hpp; this file draws and reports clicks.
#pragma once

#include "app/app.hpp"
#include "app/criteria.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tavik {

// The parts of the tree: 1 selection rows, 2 materials and sections, 8 groups (added).
void explorer_tree(App& app, std::uint8_t parts);
// One group row; a click on "🗑" names the group in `delete_request`.
void group_tree_rows(Document& doc, Results& results, Workspace& ws, std::size_t index,
                     std::optional<std::size_t>& delete_request);
// The field and the "Create from selection" button.
void new_group_row(Document& doc, Results& results, Workspace& ws, std::size_t selected);

// The criteria window's body: edits `c` in place; true when "Select" was pressed.
bool criteria_dialog(SelectCriteria& c, const Project& p);

// Construction levels and grid lines: the bodies of the MODEL tab's plain level and grid
// sections, drawn from the rows in app/left_panel.hpp. No checkpoint is taken here.
struct LevelRow;
struct LevelLists;
// The level rows from the highest down, the new-level row and the level-above-the-top button.
void construction_levels_section(Document& doc, Workspace& ws, const LevelLists& levels);
// One level row; a click on "×" puts the level's elevation into `removal`.
void level_tree_rows(Document& doc, Workspace& ws, const LevelRow& row, std::optional<double>& removal);
// "Level baru" with its field and "+".
void new_level_row(Document& doc, Workspace& ws);
// The coordinate lines, the add row and the editor button; `x`, `y` ascending (grid_lines).
void grid_section(Document& doc, Workspace& ws, Windows& win, std::span<const double> x, std::span<const double> y);
// The X and Y fields with their "+" buttons.
void grid_tree_rows(Document& doc, Workspace& ws);

}  // namespace tavik
