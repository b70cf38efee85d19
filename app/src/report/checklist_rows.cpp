/*
 * Selects compliance items and turns each into a row of text cells, in the order of the checklist.
 * The two functions differ in how they select, by clause text or by group name, and in the note,
 * which only the group rows carry.
 */
#include "report/checklist_rows.hpp"

namespace tavik {

TableRows seismic_check_rows(std::span<const ComplianceItem> items) {
    TableRows rows;
    for (const ComplianceItem& it : items) {
        const std::string_view c = it.clause;
        // The tests are joined by "or", so an item matching several of them still gives one row.
        const bool kept = c.find("Tabel 13") != c.npos || c.find("Tabel 14") != c.npos || c.find("7.3.4") != c.npos ||
                          c.find("7.8.4") != c.npos || c.starts_with("§7.5");
        if (kept) rows.push_back({it.clause, it.title, it.value, it.requirement, verdict_label(it.verdict)});
    }
    return rows;
}

TableRows checklist_group_rows(std::span<const ComplianceItem> items, std::string_view group) {
    TableRows rows;
    for (const ComplianceItem& it : items)
        if (it.group == group)
            rows.push_back({it.clause, it.title, it.value, it.requirement, verdict_label(it.verdict), it.note});
    return rows;
}

}  // namespace tavik
