// The bodies of the definition, settings and output dialogs, drawn from app/dialogs.hpp; the
// window dispatcher in gui/app_ui.cpp opens their frames and carries out their requests.
#pragma once

#include "app/dialogs.hpp"

namespace tavik {

// ---------------------------------------------------------------- Define dialog

// ---------------------------------------------------------------- seismic, wind and modal windows

// ---------------------------------------------------------------- report and export windows

// ---------------------------------------------------------------- bars-of-type window

}  // namespace tavik
