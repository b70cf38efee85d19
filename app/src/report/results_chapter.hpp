// Chapter 6 of the report: equilibrium, largest displacements, support reactions, deformed
// shapes and envelope moments per grid line (with figures on), and the section forces.
#pragma once

#include "report/report_html.hpp"

#include <string>

namespace tavik {

void write_analysis_results(std::string& out, const ReportContext& cx);

// The envelope moment diagram of one grid line (axis 0: y = c, 1: x = c) over the set; "" with
// fewer than two frames on the line. Its labels in kNm, or tf·m in MKS.
std::string svg_grid_moments(const Project& p, const fea::AnalysisResults& results, const fea::ResultSet& envelope,
                             int axis, double c, std::string_view name, DisplayUnits units = DisplayUnits::SI);

}  // namespace tavik
