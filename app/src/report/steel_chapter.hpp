// Chapter 8 of the calculation report, printed from the stored design records: hot-rolled steel
// members per type and per member with the worked example of each type's governing member,
// steel connections and base plates, the seismic steel checks, timber members with their bolted
// end connections, and the cold-formed members with their envelope forces and checks.
#pragma once

#include "report/report_html.hpp"

#include <string>

namespace tavik {

// Appends the chapter's text after its heading.
void write_steel_design(std::string& out, const ReportContext& cx);

}  // namespace tavik
