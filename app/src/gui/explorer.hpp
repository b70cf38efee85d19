// The model explorer tree (hidden objects, hide and isolate buttons, materials, sections and
// groups headers with their rows) and the select-by-criteria window. The counts, texts and
// actions come from app/panels_model.hpp; this file draws and reports clicks.
#pragma once

#include "app/app.hpp"
#include "app/criteria.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace tavik {

// The parts of the tree: 1 selection rows, 2 materials and sections, 8 groups (added).
void explorer_tree(App& app, std::uint8_t parts);
// One group row; a click on "🗑" names the group in `delete_request`.
void group_tree_rows(App& app, std::size_t index, std::optional<std::size_t>& delete_request);
// The field and the "Create from selection" button.
void new_group_row(App& app, std::size_t selected);

// The criteria window's body: edits `c` in place; true when "Select" was pressed.
bool criteria_dialog(SelectCriteria& c, const Project& p);
// The window "Seleksi gabungan kriteria" while App.criteria_open is set.
void show_criteria_window(App& app);

}  // namespace tavik
