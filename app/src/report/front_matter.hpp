// The front of the calculation report: cover, sign-off and document control (with the contents
// marker), the symbol list, and the bodies of chapters 1 (introduction), 2 (design criteria,
// materials, soil and site class) and 3 (the model pictures and member types), each appended
// after its heading. Values in kN, m, MPa as stored; tables through `report_table`.
#pragma once

#include "report/report_html.hpp"

#include <string>

namespace tavik {

void write_cover(std::string& out, const ReportContext& cx);
void write_sign_off(std::string& out, const ReportContext& cx);
void write_symbol_list(std::string& out, const ReportContext& cx);
void write_introduction(std::string& out, const ReportContext& cx);
void write_design_criteria(std::string& out, const ReportContext& cx);
void write_structural_model(std::string& out, const ReportContext& cx);

// The document number: "TAVIK-STR-" and the date with every "-" and "/" removed.
std::string document_number(std::string_view date);

// The average N-SPT of the top 30 m (SNI 1726:2019 Table 5) over the layers from the surface:
// layers with d or N not positive skipped, N taken at most 100.
struct SoilAverage {
    double n_avg = 0.0;     // 0 with no usable layer
    double depth = 0.0;     // m, the depth counted, at most 30
    const char* site = "";  // "SC", "SD" or "SE"; "" with no usable layer
};
SoilAverage soil_average(const SoilData& soil);

}  // namespace tavik
