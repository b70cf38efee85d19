// Appendix E of the report: the material take-off of checks/quantities.hpp as three tables and
// the note on the counting rules.
#pragma once

#include "checks/quantities.hpp"

#include <string>

namespace tavik {

struct ReportContext;
// Appendix E of the report after its heading: the three tables of the take-off (numbers in SI in
// both printed systems) and the note on the counting rules. Only with design results.
void write_quantities_appendix(std::string& out, const ReportContext& cx);

}  // namespace tavik
