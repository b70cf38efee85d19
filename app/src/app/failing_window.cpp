/*
 * Turns the design's failing records into table rows, worst first, and a clicked row back into a
 * selection.
 */
#include "app/failing_window.hpp"

#include "app/window_table.hpp"
#include "base/format.hpp"
#include "base/text.hpp"
#include "checks/verdict.hpp"
#include "project/names.hpp"

#include <cmath>

namespace tavik {

FailingRow failing_row(const Project& p, const FailingRecord& r) {
    std::string kind = fail_kind_title(r.kind, english());
    if (r.frame) {
        const std::string section = frame_section_name(p, *r.frame);
        // The section is added only for a record with a frame whose section has a name, which
        // avoids a trailing space.
        if (!section.empty()) kind += " " + section;
    }
    return {r.frame, r.name, std::move(kind), r.reason, r.ratio, r.area};
}

std::vector<FailingRow> failing_members_rows(const ScheduleInput& in) {
    std::vector<FailingRow> rows;
    for (const FailingRecord& r : worst_first(in.d.failing)) rows.push_back(failing_row(in.p, r));
    return rows;
}

// NaN marks a check without a ratio.
std::string failing_ratio_text(double ratio) { return std::isnan(ratio) ? std::string("-") : fixed(ratio, 3); }

void apply_failing_click(Workspace& ws, const FailingRow& row) {
    // A row without a target clears the selection, so no earlier pick stays highlighted for it.
    if (!row.target_member && !row.target_area)
        ws.selection = {};
    else
        apply_failing_pick(ws, row.target_member, row.target_area);
}

}  // namespace tavik
