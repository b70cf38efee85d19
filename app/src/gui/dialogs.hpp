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
// Window bodies; the request flags are the dispatcher's, set by the Apply and Cancel buttons.
void seismic_dialog(App& app, bool& apply_requested, bool& cancel_requested);
void wind_dialog(App& app, bool& apply_requested, bool& cancel_requested);
void modal_dialog(App& app);


// ---------------------------------------------------------------- report and export windows

// ---------------------------------------------------------------- bars-of-type window

}  // namespace tavik
