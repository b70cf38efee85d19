#include "gui/dialogs.hpp"

#include "gui/panel_kit.hpp"

namespace tavik {

// ---------------------------------------------------------------- Define dialog

// ---------------------------------------------------------------- seismic, wind and modal windows

// ---------------------------------------------------------------- report and export windows

// ---------------------------------------------------------------- bars-of-type window

}  // namespace tavik
