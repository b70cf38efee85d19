// Chapter 7 of the calculation report, the reinforced-concrete design, printed from the stored
// design records: beam and column types with their pictures, beams per zone, torsion,
// deflection, columns, circular columns, deep beams, shear walls, special-frame checks,
// development lengths, slabs, diaphragms, raft, foundations, worked examples and punching.
#pragma once

#include "report/report_html.hpp"

#include <string>

namespace tavik {

// Appends the chapter's text after its heading.
void write_concrete_design(std::string& out, const ReportContext& cx);

}  // namespace tavik
