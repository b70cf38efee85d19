// The load windows' bodies: the SDL calculator, the wall loads on beams, the gravity load
// summary with the reaction check, the live-load presets and the hydrostatic surface load.
// The bodies edit the tool state in place and raise apply requests; the caller runs the apply
// step after the window (app/load_windows.hpp, app/app.hpp).
#pragma once

#include "app/app.hpp"

namespace tavik {

// `apply` is set when "Terapkan ke kasus SDL" is pressed.
void sdl_calculator_dialog(Document& doc, Workspace& ws, Windows& win, bool& apply);
void wall_loads_dialog(Document& doc, Workspace& ws, Windows& win, bool& apply);
// The note and the scroll area of `reaction_check_panel`.
void load_totals_dialog(Document& doc, Results& results, Session& session);
void reaction_check_panel(Document& doc, Results& results, Session& session);
// Contents only (the tool windows draw the frames); the button clicks are carried out inside.
void live_load_presets_body(Document& doc, Results& results, Workspace& ws, Session& session);
void hydrostatic_load_body(Document& doc, Results& results, Workspace& ws, Windows& win, Session& session);

}  // namespace tavik
