// The right panel: the design detail of one designed object in REVIEW, else the properties
// and editors of the whole selection (app/right_panel.hpp).
#pragma once

#include "app/app.hpp"
#include "app/review_panel.hpp"
#include "checks/critical.hpp"

#include <cstddef>

#include <span>
#include <string>
#include <string_view>

namespace tavik {

// Right side panel and property editors

// The right panel: the design detail of one designed object in REVIEW, else the properties
// and editors of the whole selection; the decisions and writes are in app/right_panel.hpp.

// The content of the right panel; once per frame.
void selection_detail_panel(App& app);
// "Properti" / "Properties": the joint, frame and area blocks of the selection.
void properties_panel(App& app);
// Choosers shared with the drawing tools' option strip: 170 and 150 points wide, the name at
// the index (empty past the list). `section_combo` reports a change of the index.
bool section_combo(const char* id, const Project& p, std::size_t& section);
void slab_type_combo(const char* id, const Project& p, std::size_t& slab);

}  // namespace tavik
