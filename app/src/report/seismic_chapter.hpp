// Chapter 5 of the report: site coefficients with the design spectrum, the system factors, the
// equivalent lateral force, the modes, the response-spectrum scaling, the irregularity and torsion
// checks, and the storey drift and stability with their charts (with figures on).
#pragma once

#include "report/report_html.hpp"

#include <string>

namespace tavik {

void write_seismic_analysis(std::string& out, const ReportContext& cx);

// The design spectrum (T s, Sa g) with a dashed marker per period strictly between 0 and 4 s.
std::string svg_spectrum_chart(std::span<const fea::SpectrumPoint> spectrum,
                               std::span<const std::pair<char, double>> periods);

// θ of a drift row: from the storeys of its direction at or above the row; none without shear
// or storey height.
std::optional<double> stability_coefficient(const DriftRow& row, const fea::ElfResult* elf, double cd, double ie);

}  // namespace tavik
