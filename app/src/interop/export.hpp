// Table exports written as bytes for the save dialog: the maximum internal forces per section
// ("rekap_gaya_dalam.csv": UTF-8, comma separators, decimal point, line feeds), and what the
// workbook writer reads.
#pragma once

#include "analysis/analysis_output.hpp"
#include "design/design.hpp"
#include "project/types.hpp"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tavik {

inline constexpr const char* k_max_forces_csv_name = "rekap_gaya_dalam.csv";

// What the workbook writer reads: the project, its results when present and the tables asked for.
struct WorkbookInput {
    const Project& project;
    const AnalysisOutput* analysis = nullptr;  // not owned; none when the analysis failed
    const DesignResults* design = nullptr;     // not owned
    std::array<bool, 10> tables{};             // in the order of the export window's list
};

// The text of "rekap_gaya_dalam.csv".
std::string write_max_forces_csv(const std::vector<SectionForceEnvelope>& rows, const Project& p);
// A CSV field between double quotes, inner quotes doubled so that a name cannot break a row.
std::string csv_quoted(std::string_view text);

}  // namespace tavik
