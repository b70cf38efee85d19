// Chapters 9 to 11 of the calculation report: the compliance checklist with its summary counts
// and one table per group, the conclusions drawn from the equilibrium, the design results and the
// checklist, and the designer's statement.
#pragma once

#include "report/report_html.hpp"

#include <string>

namespace tavik {

// Each appends its chapter's text after the heading.
void write_compliance_checklist(std::string& out, const ReportContext& cx);
void write_conclusions(std::string& out, const ReportContext& cx);
void write_designer_statement(std::string& out, const ReportContext& cx);

}  // namespace tavik
