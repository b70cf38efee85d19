// The auxiliary-grid window's state changes: its form defaults and its save and generate
// requests, applied to the application's project.
#pragma once

#include "app/app.hpp"

namespace tavik {

// Fills the form with its defaults when both spacing texts are empty.
void aux_grid_form_defaults(App& app);

// The window's save and generate requests: one undo checkpoint, the grid saved, the structure
// generated when asked; the outcome goes to `App.aux_status`.
void serve_aux_grid_requests(App& app, bool save, bool generate);

}  // namespace tavik
