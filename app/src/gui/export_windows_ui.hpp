// The bodies of the workbook, drawing and maximum-forces windows (app/export_windows.hpp).
#pragma once

#include "app/app.hpp"
#include "app/export_windows.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace tavik {

// The workbook and drawing export windows' bodies; `save` set by their button.
void excel_export_dialog(ExcelWindow& w, bool& save);
void drawing_export_dialog(Document& doc, Windows& win, bool& save);
// The maximum-forces window's body; `csv` set by its button (shown only with an analysis).
void max_forces_dialog(Document& doc, Results& results, bool& csv);

// The report preview's pieces. The refresh row returns the refresh request; the action row

}  // namespace tavik
