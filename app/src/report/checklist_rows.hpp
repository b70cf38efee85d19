// Rows of the compliance checklist for the report: the seismic irregularity, redundancy and
// torsion items of the seismic chapter, and the items of one group for the checklist chapter.
#pragma once

#include "checks/compliance.hpp"
#include "report/report_tables.hpp"

#include <span>
#include <string_view>

namespace tavik {

// Items whose clause holds "Tabel 13", "Tabel 14", "7.3.4" or "7.8.4" or begins with "§7.5":
// clause, title, value, requirement, verdict word.
TableRows seismic_check_rows(std::span<const ComplianceItem> items);

// Items of exactly `group`, in order: clause, title, value, requirement, verdict word, note.
TableRows checklist_group_rows(std::span<const ComplianceItem> items, std::string_view group);

}  // namespace tavik
