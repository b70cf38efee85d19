#include "app/failing_window.hpp"

#include "app/window_table.hpp"
#include "base/text.hpp"
#include "project/names.hpp"

#include <algorithm>

namespace tavik {

std::vector<FailingRef> failing_member_refs(const DesignResults& d) {
    std::vector<FailingRef> refs;
    const auto collect = [&refs](FailingSource source, const auto& list) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].ratio > 1.0) refs.push_back({source, i, list[i].ratio});  // NaN compares false
    };
    using S = FailingSource;
    collect(S::Beam, d.beams);
    collect(S::Column, d.columns);
    collect(S::Steel, d.steel);
    collect(S::Slab, d.slabs);
    collect(S::Footing, d.foundations);
    // the kinds the design summary also counts as failing; cold-formed members are not designed
    collect(S::Timber, d.timber);
    collect(S::Circular, d.circular_columns);
    collect(S::Wall, d.walls);
    std::stable_sort(refs.begin(), refs.end(),
                     [](const FailingRef& a, const FailingRef& b) { return ratio_less(b.ratio, a.ratio); });
    return refs;
}

FailingRow failing_row(const ScheduleInput& in, const FailingRef& ref) {
    const DesignResults& d = in.d;
    const Project& p = in.p;
    const auto member = [&](std::size_t frame, const char* id, const char* en, const std::string& section) {
        const auto type = design_type_name(d.types, frame);
        return FailingRow{frame, member_label(in.labels, frame) + " (" + (type ? *type : std::string("-")) + ")",
                          std::string(tr(id, en)) + " " + section, ref.ratio, std::nullopt};
    };
    switch (ref.source) {
        case FailingSource::Beam: {
            const BeamDesign& b = d.beams[ref.index];
            return member(b.frame, "Balok", "Beam", section_name(p, b.section));
        }
        case FailingSource::Column: {
            const ColumnDesign& c = d.columns[ref.index];
            return member(c.frame, "Kolom", "Column", section_name(p, c.section));
        }
        case FailingSource::Steel: {
            const std::size_t f = d.steel[ref.index].frame;
            return member(f, "Baja", "Steel", frame_section_name(p, f));
        }
        case FailingSource::Slab: {
            const std::size_t a = d.slabs[ref.index].area;
            return {std::nullopt, "A" + one_based(a), tr("Pelat", "Slab"), ref.ratio, a};
        }
        case FailingSource::Footing:
            return {std::nullopt, "J" + one_based(d.foundations[ref.index].joint), tr("Pondasi", "Footing"), ref.ratio,
                    std::nullopt};
        case FailingSource::Timber: {
            const std::size_t f = d.timber[ref.index].frame;
            return member(f, "Kayu", "Timber", frame_section_name(p, f));
        }
        case FailingSource::Circular: {
            const std::size_t f = d.circular_columns[ref.index].frame;
            return member(f, "Kolom bulat", "Circular column", frame_section_name(p, f));
        }
        case FailingSource::Wall: {
            const std::size_t a = d.walls[ref.index].area;
            return {std::nullopt, "A" + one_based(a), tr("Dinding", "Wall"), ref.ratio, a};
        }
    }
    return {};
}

std::vector<FailingRow> failing_members_rows(const ScheduleInput& in) {
    std::vector<FailingRow> rows;
    for (const FailingRef& r : failing_member_refs(in.d)) rows.push_back(failing_row(in, r));
    return rows;
}

void apply_failing_click(Workspace& ws, const FailingRow& row) {
    if (!row.target_member && !row.target_area)
        ws.selection = {};
    else
        apply_failing_pick(ws, row.target_member, row.target_area);
}

}  // namespace tavik
