// The workbook, drawing and maximum-forces windows without the toolkit: the writers' inputs,
// the writer slots, the save steps and the tables' texts. The toolkit draws them in
// gui/export_windows_ui.cpp.
#pragma once

#include "app/document.hpp"
#include "app/results_state.hpp"
#include "app/session_state.hpp"
#include "app/workspace.hpp"
#include "base/paint.hpp"
#include "base/text.hpp"
#include "design/sketch.hpp"
#include "drawing/drawing_input.hpp"
#include "interop/export.hpp"
#include "project/types.hpp"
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

struct App;
struct ProjectSnapshot;
struct Windows;

// ---------------------------------------------------------------- the window's state

struct ExcelWindow {
    bool open = false;
    // one tick per sheet of `k_workbook_sheets`, in its order, labelled by its `label`
    std::array<bool, k_n_workbook_sheets> excel_options{true, true, true, true, true, true, true, true, true, true};
};
static_assert(std::tuple_size_v<decltype(ExcelWindow::excel_options)> == k_n_workbook_sheets &&
                  k_n_workbook_sheets == 10,
              "one option flag per workbook sheet");

struct DxfWindow {
    bool open = false;
    std::vector<bool> dxf_plan_levels;  // one plan flag per storey level
    bool dxf_elevations = true;         // the XZ / YZ elevations per grid line
};

// The same project and results with the workbook's tables and the drawing export's choices.
WorkbookInput workbook_input(const Document& doc, const Results& results, const Workspace& ws, const Windows& win);
DrawingInput drawing_input(const Document& doc, const Results& results, const Windows& win);
// The drawing input over a job's snapshot, with the drawing export's choices.
DrawingInput drawing_input(const ProjectSnapshot& snap, const std::vector<bool>& plan_levels, bool elevations);

// The workbook and drawing writers; empty: not in this build.
struct ExportWriters {
    std::function<fea::Result<std::string>(const WorkbookInput&)> xlsx;
    std::function<std::string(const DrawingInput&)> dxf;
};
// The workbook and drawing writers of the interchange stage.
ExportWriters export_writers();
// Results on demand (the workbook is written also when the analysis failed), "model.xlsx"
// through the save dialog; the window closes in every case.
void serve_excel_export(App& app, const ExportWriters& writers = export_writers());
// "Gambar_Kerja.dxf" through the save dialog; the window closes in every case.
void serve_dxf_export(App& app, const ExportWriters& writers = export_writers());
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

// The workbook, drawing or maximum-forces window's requests of one frame.
struct ExportRequests {
    bool save = false;
};

// The export windows' requests. CSV: nothing without analysis results.
void serve_max_forces_csv(Document& doc, Results& results, Session& session);
// "model.ifc", the axis model of the project, through the save dialog; with design results its
// members are named by their marks.
void serve_ifc_export(Document& doc, const Results& results, Session& session);
// One plan flag per storey level; a list of the right length is kept.
void dxf_plan_defaults(Document& doc, Windows& win);
// The message window saying that a file writer is not in this version; nothing is written.
void refuse_missing_writer(Session& session, const char* title_id, const char* title_en);

}  // namespace tavik
