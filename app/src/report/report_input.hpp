// What the report writers read: the project, its results, the parts asked for and the units
// the numbers are printed in; the table of the sixteen parts with their presets, and the file
// formats. The application builds the input from its state; nothing here reads that state.
#pragma once

#include "analysis/analysis_output.hpp"
#include "base/format.hpp"
#include "design/design.hpp"
#include "project/types.hpp"

#include <array>
#include <cstddef>

namespace tavik {

// The sixteen parts of the calculation report, each on or off; all on at start, never saved.
struct ReportOptions {
    bool introduction = true;           // 1 Pendahuluan
    bool design_criteria = true;        // 2 Kriteria desain & data tanah
    bool modelling = true;              // 3 Pemodelan
    bool loads = true;                  // 4 Pembebanan
    bool seismic = true;                // 5 Analisis gempa
    bool analysis_results = true;       // 6 Hasil analisis
    bool concrete_design = true;        // 7 Desain beton
    bool steel_design = true;           // 8 Desain baja
    bool sni_checklist = true;          // 9 Daftar periksa SNI
    bool conclusions = true;            // 10 Kesimpulan
    bool designer_statement = true;     // 11 Pernyataan perencana
    bool figures = true;                // the figures and diagrams of chapters 4 to 6
    bool appendix_geometry = true;      // Lampiran A
    bool appendix_loads = true;         // Lampiran B
    bool appendix_forces = true;        // Lampiran C
    bool appendix_verification = true;  // Lampiran D
    bool operator==(const ReportOptions&) const = default;
};

// What a report writer reads. The results are not owned; the writers are only entered with an
// analysis output, the design results may be missing.
struct ReportInput {
    const Project& project;
    const AnalysisOutput* analysis = nullptr;
    const DesignResults* design = nullptr;
    ReportOptions options{};
    DisplayUnits units = DisplayUnits::SI;  // the printed system
};

// The printed system of the project's units field.
DisplayUnits print_units(Units u);

// One part of the report: its switch, its label in the report window, and what each preset
// turns on.
struct ReportPartRow {
    bool ReportOptions::*part;
    const char* label_id;
    const char* label_en;
    std::array<bool, 3> presets;  // Complete, Summary, Design only
};
inline constexpr std::size_t k_n_report_parts = 16;
extern const std::array<ReportPartRow, k_n_report_parts> k_report_parts;
// The switch of part k (k below k_n_report_parts), in report order.
bool& report_part(ReportOptions& o, std::size_t k);
bool report_part(const ReportOptions& o, std::size_t k);

// The preset buttons, in the order of ReportPartRow::presets.
struct ReportPresetRow {
    const char* label_id;
    const char* label_en;
};
inline constexpr ReportPresetRow k_report_presets[3] = {
    {"Lengkap", "Complete"}, {"Ringkas", "Summary"}, {"Hanya desain", "Design only"}};
// Sets every part to the column of preset `preset` (0–2; others leave the parts).
void apply_report_preset(ReportOptions& parts, std::size_t preset);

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

}  // namespace tavik
