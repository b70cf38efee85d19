// The bodies of the seismic, wind and modal windows (app/lateral_windows.hpp).
#pragma once

#include "app/app.hpp"
#include "app/lateral_windows.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace tavik {

// ---------------------------------------------------------------- seismic, wind and modal windows
// Window bodies; the request flags are the dispatcher's, set by the Apply and Cancel buttons.
void seismic_dialog(Document& doc, Results& results, Workspace& ws, Session& session, FieldFaults& faults,
                    bool& apply_requested, bool& cancel_requested);
void wind_dialog(Document& doc, Results& results, Windows& win, bool& apply_requested, bool& cancel_requested);
void modal_dialog(Document& doc, FieldFaults& faults);

}  // namespace tavik
