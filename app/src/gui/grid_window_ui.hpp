// The grid and level editor window and the skewed / radial auxiliary-grid window. The bodies
// draw the working copies held by the application and raise requests; the hosts carry them out
// after the window (apply for the editor, save and generate for the auxiliary grid).
#pragma once

#include "app/app.hpp"
#include "app/grid_window.hpp"

#include <span>

namespace tavik {

// The editor's body: introduction, the X, Y and level panels, the checks, the summary and the
// buttons. `apply` is set when Apply was pressed.
void grid_levels_dialog(Document& doc, Windows& win, bool& apply);
// The table of one axis; records its row requests (one of each kind a frame). `sorted` holds
// the axis's joint coordinates for the delete buttons.
void grid_table(Windows& win, int axis, GridRowRequests& rq, std::span<const double> sorted);
// The append row of one axis: count × spacing and "Tambah" / "Add".
void append_spaced_lines(Windows& win, int axis);
// Apply (enabled when `valid`), and "Reload from model" or, in the first step, the wizard.
void grid_apply_buttons(Windows& win, bool valid, bool& apply);

// The auxiliary-grid window's body; sets the save and generate requests.
void aux_grid_dialog(App& app, bool& save, bool& generate);

}  // namespace tavik
