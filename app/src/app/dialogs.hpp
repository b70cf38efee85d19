// The definition, settings and output dialogs without the toolkit: their row descriptions,
// form defaults and apply steps on the application state. The toolkit draws them from
// gui/dialogs.hpp.
#pragma once

#include "app/app.hpp"

namespace tavik {

// ---------------------------------------------------------------- Define dialog

// ---------------------------------------------------------------- seismic, wind and modal windows

// ---------------------------------------------------------------- report and export windows

// ---------------------------------------------------------------- bars-of-type window

}  // namespace tavik
