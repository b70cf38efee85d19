// The bodies of the definition, settings and output dialogs, drawn from app/dialogs.hpp; the
// window dispatcher in gui/app_ui.cpp opens their frames and carries out their requests.
#pragma once

#include "app/dialogs.hpp"

namespace tavik {

// ---------------------------------------------------------------- Define dialog

// The Define window's body: the tab row, the page of `App.define_page` with its requests
// carried out after each table, and the "✔ OK" foot, whose click sets `ok`.
void show_define_dialog(App& app, bool& ok);

// ---------------------------------------------------------------- seismic, wind and modal windows

// ---------------------------------------------------------------- report and export windows

// ---------------------------------------------------------------- bars-of-type window

// The body of the bars-of-type window of `app.type_bars`: mode, bar grid, buttons, ratio line.
// Mode and bar edits go into the section at once; the buttons only fill `req`.
void bars_of_type_dialog(App& app, TypeBarsRequests& req);
// A combo under the hidden id `id` showing "D" and the diameter; picks one of D10 … D36.
void bar_diameter_combo(const char* id, double& diameter);

}  // namespace tavik
