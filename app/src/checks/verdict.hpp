// The verdict of a design: every failing check as one list of records (members, elements,
// special checks, storey drift and the failing rows of the compliance checklist), made once by
// the design run and read by every window, the report and the drawing sheets; the design status
// line the sheets and the report print, and what the automatic fix leaves. Texts Indonesian.
#pragma once

#include "checks/compliance.hpp"
#include "design/design_results.hpp"
#include "project/types.hpp"

#include <span>
#include <string>
#include <vector>

namespace tavik {

// Every failing check of the design: the records in kind order, each kind in its list's order.
// A member or element fails above a ratio of 1.0 (a ratio that is not a number is not listed);
// the checklist rows add the global checks and the rows no record states.
std::vector<FailingRecord> failing_records(const Project& p, const DesignResults& d,
                                           std::span<const ComplianceItem> checklist);

// "balok", "hubungan balok-kolom": the kind as the status line counts it (English for screens).
const char* fail_kind_word(FailKind k, bool english = false);
// "Balok", "Geser hubungan balok-kolom": the kind as a table's column names it.
const char* fail_kind_title(FailKind k, bool english = false);
// Whether the status line counts the kind's records ("18 balok") or names the check alone
// ("simpangan").
bool counted_kind(FailKind k);
// Whether the automatic fix changes what a record of the kind fails by.
bool fixed_automatically(FailKind k);

// One kind's failing records.
struct FailTally {
    FailKind kind = FailKind::Beam;
    std::size_t n = 0;
};
// The kinds with failing records, in kind order.
std::vector<FailTally> fail_tallies(std::span<const FailingRecord> records);

// "18 balok, 12 pondasi, simpangan, 26 hubungan balok-kolom"; empty when nothing fails.
std::string failing_kinds_text(std::span<const FailingRecord> records, bool english = false);
// "DESAIN BELUM LULUS — " and the failing kinds; empty when nothing fails.
std::string design_status_text(std::span<const FailingRecord> records);
// "tidak dapat diperbaiki otomatis: 16 kolektor, simpangan" over the records of the kinds the
// fix does not change; empty when none.
std::string not_fixed_text(std::span<const FailingRecord> records);

// The records worst first: by ratio, largest first, the checks without a ratio after them, equal
// ones in list order.
std::vector<FailingRecord> worst_first(std::span<const FailingRecord> records);

}  // namespace tavik
