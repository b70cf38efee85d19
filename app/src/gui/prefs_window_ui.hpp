// The settings, text-size and design-preferences windows' bodies. Their rows edit the values in
// place (the settings and sizes in `App`, the preferences in the project's `DesignPrefs`) with no
// undo checkpoint; closing the preferences window is the dispatcher's (gui/tool_windows_ui.cpp).
#pragma once

#include "app/app.hpp"
#include "app/prefs_window.hpp"

#include <string>

namespace tavik {

// One grid row: the label, then a drag field kept in the range; a stored value outside the range
// is brought into it as the row is drawn.
void labeled_drag_range(const char* label, double& value, const DragRange& range);

void settings_dialog(double& autosave_minutes, bool& ask_section, bool& auto_joint);
void text_size_dialog(float& text_size, float& symbol_scale);
// The six sections in a scroll area at most 560 points high and the note under it.
void design_prefs_dialog(DesignPrefs& prefs);
void design_prefs_body(DesignPrefs& prefs);

void rebar_material_rows(double& fy_main, double& fy_stirrup, std::string& rebar_main, std::string& rebar_stirrup);
void cover_rows(double& cover_beam, double& cover_column, double& cover_slab);
void starting_bar_rows(double& d_beam, double& d_column, double& d_stirrup, double& d_slab);
void system_cracking_rows(std::uint8_t& ductility, double& crack_beam, double& crack_column);
void steel_design_rows(std::uint8_t& bolt_grade, bool& steel_dam, double& steel_k, double& steel_lb);
void analysis_option_rows(bool& pattern_live, double& mesh_size, bool& bearing_increase, double& qa_default, bool& llr);

}  // namespace tavik
