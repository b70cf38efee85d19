// The definition, settings and output dialogs without the toolkit: their row descriptions,
// form defaults and apply steps on the application state. The toolkit draws them from
// gui/dialogs.hpp.
#pragma once

#include "app/app.hpp"
#include "app/report_doc.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tavik {

// ---------------------------------------------------------------- Define dialog

// ---------------------------------------------------------------- seismic, wind and modal windows

// ---------------------------------------------------------------- report and export windows

// The sixteen report parts, in the order of App.report_options, with what each preset turns on.
struct ReportPartRow {
    const char* label_id;
    const char* label_en;
    std::array<bool, 3> presets;  // Complete, Summary, Design only
};
extern const std::array<ReportPartRow, 16> k_report_parts;
// The preset buttons, in the order of ReportPartRow::presets.
struct ReportPresetRow {
    const char* label_id;
    const char* label_en;
};
inline constexpr ReportPresetRow k_report_presets[3] = {
    {"Lengkap", "Complete"}, {"Ringkas", "Summary"}, {"Hanya desain", "Design only"}};
// Sets every part flag to the column of preset `preset` (0–2; others leave the flags).
void apply_report_preset(std::array<bool, 16>& parts, std::size_t preset);

// The file formats, by App.report_format value.
struct ReportFormatRow {
    const char* label_id;
    const char* label_en;
    const char* file_name;
    const char* filter;
};
inline constexpr ReportFormatRow k_report_formats[3] = {
    {"Word (.docx) — dapat diedit", "Word (.docx) — editable", "Laporan.docx", "docx"},
    {"PDF — siap cetak/kirim", "PDF — ready to print/send", "Laporan.pdf", "pdf"},
    {"HTML — dibuka di browser", "HTML — open in browser", "Laporan.html", "html"},
};
inline constexpr const char* k_report_units[2] = {"SI (kN, kN·m, kN/m²)", "MKS (tf, tf·m, kgf/m²)"};
// The format the window shows: the choice made while open, else the one it was opened for.
std::uint8_t shown_report_format(const App& app);
// After the window was drawn with `format` shown: the choice is kept for the next frames.
void keep_report_format(App& app, std::uint8_t format);
// "Laporan Analisa Struktur — " + project name; "Tavik v" + version.
DocInfo report_doc_info(const Project& p);

// What the report window asked for in this frame.
struct ReportRequests {
    bool preview = false, print = false, save = false;
};
// The report writers. An empty function is a writer this build does not have: its action is
// refused at once, before any analysis.
struct ReportWriters {
    std::function<std::string(const App&)> html;                          // the whole report as HTML
    std::function<std::vector<DocBlock>(std::string_view html)> blocks;   // the HTML split into blocks
    std::function<fea::Result<std::string>(const std::vector<DocBlock>&, const DocInfo&)> pdf, docx;
    std::function<void(App&)> build_preview;  // stores App.report_preview and stamps its fingerprint
    std::function<void(const std::filesystem::path&)> open_file = open_with_shell;
};
// Analysis when there is no output (false when there still is none), then the design when
// there are no design results, kept in the application state.
bool make_results_available(App& app);
// Preview or print first, then save; a save closes the window whatever its outcome.
void serve_report_requests(App& app, ReportRequests requests, const ReportWriters& writers);

// The workbook and drawing writers; empty: not in this build.
struct ExportWriters {
    std::function<fea::Result<std::string>(const App&)> xlsx;
    std::function<std::string(const App&)> dxf;
};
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
const std::vector<SectionForceEnvelope>& cached_max_forces(App& app);

// The report preview's page: layout rules of its blocks, in points.
inline constexpr float k_preview_page_margin = 28.0f;
inline constexpr float k_preview_min_width = 720.0f;
struct PreviewHeadingStyle {
    float space_before = 0.0f;
    float size = 0.0f;
    bool separator = false;
};
PreviewHeadingStyle preview_heading_style(int level);
struct PreviewTextStyle {
    float size = 0.0f;
    bool grey = false;  // (90, 90, 90)
};
PreviewTextStyle preview_paragraph_style(bool large, bool note);
// 14 points per level, rounded to 1/32 point.
float preview_list_indent(int level);
// The displayed size of a picture of w × h pixels in `available` points of width.
std::array<float, 2> preview_picture_size(float width_px, float height_px, float available);
// The page never narrows below 720 points; a narrower window scrolls.
float preview_page_width(float available);
// The model changed since the preview was built.
bool preview_stale(const App& app);
// The preview's action row: 1 the PDF and 2 the Word document through the save dialog (a
// writer's error titled "PDF" or "Word"), 3 printed through the private print copy.
void serve_preview_action(App& app, std::uint8_t action, const ReportWriters& writers);

// ---------------------------------------------------------------- bars-of-type window

}  // namespace tavik
