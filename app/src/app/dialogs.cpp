#include "app/dialogs.hpp"

namespace tavik {

// ---------------------------------------------------------------- Define dialog

// ---------------------------------------------------------------- seismic, wind and modal windows

// ---------------------------------------------------------------- report and export windows

// ---------------------------------------------------------------- bars-of-type window

}  // namespace tavik
