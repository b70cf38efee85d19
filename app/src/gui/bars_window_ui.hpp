// The body of the bars-of-type window (app/bars_window.hpp).
#pragma once

#include "app/app.hpp"
#include "app/bars_window.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace tavik {

// ---------------------------------------------------------------- bars-of-type window

// The body of the bars-of-type window of `app.win.type_bars`: mode, bar grid, buttons, ratio line.
// Mode and bar edits go into the section at once; the buttons only fill `req`.
void bars_of_type_dialog(Document& doc, Results& results, Windows& win, TypeBarsRequests& req);

}  // namespace tavik
