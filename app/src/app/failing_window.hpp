// The failing members window without the toolkit: every failing check of the design (the list
// the design run made, checks/verdict.hpp), worst first, the texts and targets of its rows and
// the selection a clicked row makes.
#pragma once

#include "app/design_window.hpp"
#include "app/workspace.hpp"
#include "design/design.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tavik {

struct FailingRow {
    std::optional<std::size_t> target_member;
    std::string label;      // the record's name: "B1 #23", "J5", "EX"
    std::string kind_text;  // "Balok B30x50", "Kolektor B30x50", "Simpangan antar tingkat"
    std::string reason;     // what fails
    double ratio = 0.0;     // NaN for a check without a ratio
    std::optional<std::size_t> target_area;
};
// The failing members window's requests of one frame.
struct FailingRequests {
    std::optional<FailingRow> click;
};
// The texts and targets of one failing record.
FailingRow failing_row(const Project& p, const FailingRecord& r);
// Every failing record of the design, worst first (`worst_first`), as rows.
std::vector<FailingRow> failing_members_rows(const ScheduleInput& in);
// "1.032", or "-" for a check without a ratio.
std::string failing_ratio_text(double ratio);
// The select request of a clicked row: the selection becomes the row's member or area; a row of
// neither (a footing, a global check) leaves it empty.
void apply_failing_click(Workspace& ws, const FailingRow& row);

}  // namespace tavik
