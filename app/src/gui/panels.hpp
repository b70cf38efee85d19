// The left side panel: the MODEL tab bar and the content of each workflow tab, drawn from the
// description in app/panels_model.hpp; the requests of the section bodies are carried out
// after the bodies. Bodies that later panels fill are empty here.
#pragma once

#include "app/app.hpp"

#include <cstddef>

namespace tavik {

// The content of the left panel for the current workflow tab; once per frame.
void workflow_panel(App& app);
// "Struktur" / "Grup" / "Status" of the MODEL tab.
void left_panel_tabs(App& app);

// Right side panel and property editors
// The right panel: the design detail of one designed object in REVIEW, else the properties
// and editors of the whole selection; the decisions and writes are in app/panels_model.hpp.

// The content of the right panel; once per frame.
void selection_detail_panel(App& app);
// The member design view below its heading row; the member design panel goes here.
void member_design_body(App& app, std::size_t frame);
// The slab or wall design detail and the footing detail: true when they showed something.
bool slab_wall_detail_panel(App& app, std::size_t area);
bool footing_detail_panel(App& app, std::size_t joint);
// "Properti" / "Properties": the joint, frame and area blocks of the selection.
void properties_panel(App& app);
// Choosers shared with the drawing tools' option strip: 170 and 150 points wide, the name at
// the index (empty past the list). `section_combo` reports a change of the index.
bool section_combo(const char* id, const Project& p, std::size_t& section);
void slab_type_combo(const char* id, const Project& p, std::size_t& slab);

}  // namespace tavik
