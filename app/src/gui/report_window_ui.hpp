// The bodies of the report window and the report preview (app/report_window.hpp).
#pragma once

#include "app/app.hpp"
#include "app/report_window.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace tavik {

// ---------------------------------------------------------------- report and export windows

// The report window's body: parts, units and format edited in place, the requests set.
void report_dialog(Document& doc, Windows& win, ReportFormat& format, ReportRequests& requests);
void report_presets(ReportOptions& parts);
void report_parts_grid(ReportOptions& parts);
void report_units_row(Units& units);
void report_request_buttons(ReportRequests& requests);

// the action clicked (0 none, 1 save PDF, 2 save Word, 3 print).
bool preview_refresh_row(bool model_changed);
std::uint8_t report_actions();
void report_page(const ReportPreview& preview, bool dark_theme);
// The preview's textures in OpenGL (linear filtering, clamped); none made without a renderer.
// The GL texture has no name: the name is the caller's.
PreviewTextures gl_preview_textures();
// The preview's body in both hosts: the action row, a separator and the scrolled page. It draws
// the textures loaded at the build and never rasterises or loads.
std::uint8_t report_preview_body(Windows& win, Session& session);

}  // namespace tavik
