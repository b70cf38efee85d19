// The bodies of the definition, settings and output dialogs, drawn from app/dialogs.hpp; the
// window dispatcher in gui/app_ui.cpp opens their frames and carries out their requests.
#pragma once

#include "app/dialogs.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace tavik {

// ---------------------------------------------------------------- Define dialog

// The Define window's body: the tab row, the page of `App.define_page` with its requests
// carried out after each table, and the "✔ OK" foot, whose click sets `ok`.
void show_define_dialog(App& app, bool& ok);
// The steel profile library window's body: search row, the filtered table and the note; a row's
// "+ Tambah" sets `chosen` to that profile's library index.
void steel_library_dialog(Document& doc, Windows& win, std::optional<std::size_t>& chosen);

// ---------------------------------------------------------------- seismic, wind and modal windows
// Window bodies; the request flags are the dispatcher's, set by the Apply and Cancel buttons.
void seismic_dialog(Document& doc, Results& results, Workspace& ws, Session& session, bool& apply_requested, bool& cancel_requested);
void wind_dialog(Document& doc, Results& results, Windows& win, bool& apply_requested, bool& cancel_requested);
void modal_dialog(Document& doc);


// ---------------------------------------------------------------- report and export windows

// The report window's body: parts, units and format edited in place, the requests set.
void report_dialog(Document& doc, Windows& win, std::uint8_t& format, ReportRequests& requests);
void report_presets(ReportOptions& parts);
void report_parts_grid(ReportOptions& parts);
void report_units_row(Units& units);
void report_request_buttons(ReportRequests& requests);
// The workbook and drawing export windows' bodies; `save` set by their button.
void excel_export_dialog(ExcelWindow& w, bool& save);
void drawing_export_dialog(Document& doc, Windows& win, bool& save);
// The maximum-forces window's body; `csv` set by its button (shown only with an analysis).
void max_forces_dialog(Document& doc, Results& results, bool& csv);

// The report preview's pieces. The refresh row returns the refresh request; the action row
// the action clicked (0 none, 1 save PDF, 2 save Word, 3 print).
bool preview_refresh_row(bool model_changed);
std::uint8_t report_actions();
void report_page(const ReportPreview& preview, bool dark_theme);
void report_page_blocks(const ReportPreview& preview);
// The preview's textures in OpenGL (linear filtering, clamped); none made without a renderer.
// The GL texture has no name: the name is the caller's.
PreviewTextures gl_preview_textures();
// The preview's body in both hosts: the action row, a separator and the scrolled page. It draws
// the textures loaded at the build and never rasterises or loads.
std::uint8_t report_preview_body(Windows& win, Session& session);

// ---------------------------------------------------------------- bars-of-type window

// The body of the bars-of-type window of `app.win.type_bars`: mode, bar grid, buttons, ratio line.
// Mode and bar edits go into the section at once; the buttons only fill `req`.
void bars_of_type_dialog(Document& doc, Results& results, Windows& win, TypeBarsRequests& req);

}  // namespace tavik
