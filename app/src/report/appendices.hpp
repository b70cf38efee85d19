// Appendices A to D of the calculation report: the model geometry (joints with their supports,
// members, areas), the loads of every load case, the member forces of the strength envelope and
// the fixed statement on the program's verification.
#pragma once

#include "report/report_html.hpp"

#include <string>
#include <string_view>

namespace tavik {

// The support word of six restraint flags (UX, UY, UZ, RX, RY, RZ): "Jepit", "Sendi", "Rol", "—"
// or "Custom".
std::string_view support_word(const std::array<bool, 6>& restraint);

// The envelope of the strength combinations, or none.
const fea::ResultSet* strength_envelope(const AnalysisOutput& o);

// Each appends its appendix's text after the heading.
void write_geometry_appendix(std::string& out, const ReportContext& cx);
void write_loads_appendix(std::string& out, const ReportContext& cx);
void write_forces_appendix(std::string& out, const ReportContext& cx);
void write_verification_appendix(std::string& out, const ReportContext& cx);

}  // namespace tavik
