// The failing members window without the toolkit: every design record with a ratio above 1.0,
// worst first, the texts and targets of its rows and the selection a clicked row makes.
#pragma once

#include "app/design_window.hpp"
#include "app/workspace.hpp"
#include "design/design.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavik {

struct FailingRow {
    std::optional<std::size_t> target_member;
    std::string label;
    std::string kind_text;
    double ratio = 0.0;
    std::optional<std::size_t> target_area;
};
// The failing members window's requests of one frame.
struct FailingRequests {
    std::optional<FailingRow> click;
};
// A failing record: its list (beams, columns, steel, slabs, footings, timber, circular columns,
// walls: the collection order) and position there.
enum class FailingSource : std::uint8_t { Beam, Column, Steel, Slab, Footing, Timber, Circular, Wall };
struct FailingRef {
    FailingSource source = FailingSource::Beam;
    std::size_t index = 0;
    double ratio = 0.0;
};
// Every record with a ratio above 1.0, worst first, equal ratios in collection order.
std::vector<FailingRef> failing_member_refs(const DesignResults& d);
// The texts and targets of one failing record.
FailingRow failing_row(const ScheduleInput& in, const FailingRef& ref);
// Every row at once (failing_member_refs, then failing_row).
std::vector<FailingRow> failing_members_rows(const ScheduleInput& in);
// The select request of a clicked row: the selection becomes the row's member or area; a
// footing row leaves it empty.
void apply_failing_click(Workspace& ws, const FailingRow& row);

}  // namespace tavik
