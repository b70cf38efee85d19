/*
 * Holds the report's parts as one table, so that switches, labels and presets are tied together by
 * row. The accessors reach a switch through its row's member pointer, and a preset is applied by
 * walking the same rows. Row order is therefore shared knowledge: a caller's index k means the
 * k-th row.
 */
#include "report/report_input.hpp"

namespace tavik {

DisplayUnits print_units(Units u) { return u == Units::MKS ? DisplayUnits::MKS : DisplayUnits::SI; }

// The eleven chapters must stay first and in order, since chapter n is looked up as row n - 1. The
// second preset drops the results chapter, the figures and the appendices; the third keeps only 7,
// 8, 10 and 11.
const std::array<ReportPartRow, k_n_report_parts> k_report_parts{{
    {&ReportOptions::introduction, "1 Pendahuluan", "1 Introduction", {true, true, false}},
    {&ReportOptions::design_criteria, "2 Kriteria desain & data tanah", "2 Design criteria", {true, true, false}},
    {&ReportOptions::modelling, "3 Pemodelan", "3 Model", {true, true, false}},
    {&ReportOptions::loads, "4 Pembebanan", "4 Loads", {true, true, false}},
    {&ReportOptions::seismic, "5 Analisis gempa", "5 Seismic", {true, true, false}},
    {&ReportOptions::analysis_results, "6 Hasil analisis", "6 Results", {true, false, false}},
    {&ReportOptions::concrete_design, "7 Desain beton", "7 Concrete design", {true, true, true}},
    {&ReportOptions::steel_design, "8 Desain baja", "8 Steel design", {true, true, true}},
    {&ReportOptions::sni_checklist, "9 Daftar periksa SNI", "9 SNI checklist", {true, true, false}},
    {&ReportOptions::conclusions, "10 Kesimpulan", "10 Conclusions", {true, true, true}},
    {&ReportOptions::designer_statement, "11 Pernyataan perencana", "11 Statement", {true, true, true}},
    {&ReportOptions::figures,
     "Gambar & diagram (beban, ragam, deformasi, momen, grafik)",
     "Figures & diagrams",
     {true, false, false}},
    {&ReportOptions::appendix_geometry, "Lampiran A geometri", "App. A geometry", {true, false, false}},
    {&ReportOptions::appendix_loads, "Lampiran B rincian beban", "App. B loads", {true, false, false}},
    {&ReportOptions::appendix_forces, "Lampiran C gaya dalam", "App. C forces", {true, false, false}},
    {&ReportOptions::appendix_verification, "Lampiran D verifikasi", "App. D verification", {true, false, false}},
}};
// one row per switch of the record
static_assert(sizeof(ReportOptions) == k_n_report_parts * sizeof(bool));

// Gives access to the caller's own record, so writing through it flips the switch; k of 16 or more
// throws std::out_of_range.
bool& report_part(ReportOptions& o, std::size_t k) { return o.*k_report_parts.at(k).part; }
bool report_part(const ReportOptions& o, std::size_t k) { return o.*k_report_parts.at(k).part; }

void apply_report_preset(ReportOptions& parts, std::size_t preset) {
    // Each row has three preset columns, so a larger index would read past them.
    if (preset >= 3) return;
    // Every switch is overwritten, so earlier single choices do not survive.
    for (const ReportPartRow& r : k_report_parts) parts.*r.part = r.presets[preset];
}

}  // namespace tavik
