// The workbook, drawing and maximum-forces windows without the toolkit: the writers' inputs,
// the writer slots, the save steps and the tables' texts. The toolkit draws them in
// gui/export_windows_ui.cpp.
#pragma once
#pragma once

#include "app/app.hpp"
#include "app/left_panel.hpp"
#include "app/report_doc.hpp"
#include "base/paint.hpp"
#include "design/sketch.hpp"
#include "drawing/drawing_input.hpp"
#include "interop/export.hpp"
#include "report/document.hpp"
#include "report/report_input.hpp"
#include "report/report_pages.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavik {

// The same project and results with the workbook's tables and the drawing export's choices.
WorkbookInput workbook_input(const Document& doc, const Results& results, const Workspace& ws, const Windows& win);
DrawingInput drawing_input(const Document& doc, const Results& results, const Windows& win);

// The workbook and drawing writers; empty: not in this build.
struct ExportWriters {
    std::function<fea::Result<std::string>(const WorkbookInput&)> xlsx;
    std::function<std::string(const DrawingInput&)> dxf;
};
// The workbook and drawing writers of the interchange stage.
ExportWriters export_writers();
// The ten workbook tables, in the order of App.excel_options (one label in both languages).
inline constexpr const char* k_excel_tables[10] = {
    "Joint",  "Elemen", "Penampang", "Beban", "Perpindahan", "Reaksi", "Gaya elemen (envelope)",
    "Rekap per penampang", "Modal & gempa", "Desain beton"};
// Results on demand (the workbook is written also when the analysis failed), "model.xlsx"
// through the save dialog; the window closes in every case.
void serve_excel_export(App& app, const ExportWriters& writers);
// "Gambar_Kerja.dxf" through the save dialog; the window closes in every case.
void serve_dxf_export(App& app, const ExportWriters& writers);
// The drawing export's level boxes: level name, " (z = ", elevation with two decimals, ")".
std::vector<std::string> dxf_level_labels(const Project& p);

// The maximum-forces records of every section in section order: those no member uses have
// n = 0 and no value.
std::vector<SectionForceEnvelope> max_forces_records(const Project& p, const AnalysisOutput& o);
// A cell: value (two decimals, one from 100 up), a line break, "E" + member number, " · ", the
// set; "-" when no member of the section has a positive value.
std::string max_force_cell(const ForceMax& m);
inline constexpr const char* k_max_forces_columns[8] = {"n",       "P tekan (kN)", "P tarik (kN)", "V2 (kN)",
                                                        "V3 (kN)", "T (kNm)",      "M2 (kNm)",     "M3 (kNm)"};
// The rows for the window, worked out again only when the results generation moved.
const std::vector<SectionForceEnvelope>& cached_max_forces(const Document& doc, Results& results);

}  // namespace tavik
