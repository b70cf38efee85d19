// Chapter 4 of the report: the load cases, the slab-load plans (with figures on), the wizard's
// wall loads, the roof framing with its support reactions, pattern live load, wind and the
// combinations by group.
#pragma once

#include "report/report_html.hpp"
#include "report/report_tables.hpp"

#include <string>

namespace tavik {

void write_loads(std::string& out, const ReportContext& cx);

// The load-case table's rows: name, kind code, self weight, area-load range, total, counts.
TableRows load_case_rows(const Project& p);

// The slab-load plan of case `c` at storey level `level` (index `i` of the report's levels), or
// "" when fewer than two joints lie there or no area of the level carries a load of the case.
std::string svg_slab_load_plan(const Project& p, const PCase& c, double level, std::string_view level_name);

}  // namespace tavik
