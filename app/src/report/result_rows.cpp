/*
 * Formats analysis results as table cells: the force text, the peak translations of each result
 * set and the reactions at held joints. Both row builders accept result tables shorter than the
 * joint list, and their cell order must match the headers the caller gives report_table.
 */
#include "report/result_rows.hpp"

#include "base/format.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tavik {

std::string force_text(double x) {
    if (!std::isfinite(x)) return fixed(x, 1);
    char buf[400];  // room for the largest double in fixed form
    // The unrounded value decides, so 99.996 prints as 100.00 and 100.04 as 100.0.
    std::snprintf(buf, sizeof buf, std::fabs(x) >= 100.0 ? "%.1f" : "%.2f", x);
    return buf;
}

TableRows displacement_rows(std::span<const fea::ResultSet> sets, std::span<const SetOrigin> origins,
                            std::size_t n_joints) {
    TableRows rows;
    rows.reserve(sets.size());
    for (std::size_t k = 0; k < sets.size(); ++k) {
        // A set past the end of the origins is kept.
        if (k < origins.size() && is_pattern(origins[k].origin)) continue;
        // Peaks are kept per direction, so the three can come from different joints; a set without
        // displacements prints 0.000.
        std::array<double, 3> big{};
        for (const fea::Results* r : fea::bound_tables(sets[k])) {
            const std::size_t n = std::min(n_joints, r->displacements.size());
            for (std::size_t j = 0; j < n; ++j)
                for (std::size_t c = 0; c < 3; ++c) big[c] = std::max(big[c], std::fabs(r->displacements[j][c]));
        }
        rows.push_back({sets[k].name, fixed(big[0] * 1000.0, 3), fixed(big[1] * 1000.0, 3), fixed(big[2] * 1000.0, 3)});
    }
    return rows;
}

TableRows support_reaction_rows(const Project& p, const fea::ResultSet& set) {
    TableRows rows;
    const fea::Results& r = fea::upper(set);
    for (std::size_t j = 0; j < p.joints.size(); ++j) {
        const PJoint& joint = p.joints[j];
        const bool held = std::ranges::any_of(joint.restraint, [](bool b) { return b; }) ||
                          std::ranges::any_of(joint.spring, [](double k) { return k != 0.0; });
        if (!held) continue;
        TableRow row{one_based(j)};
        // A joint past the reaction table gets zeros, which keeps seven cells in the row.
        for (std::size_t c = 0; c < 6; ++c) row.push_back(force_text(j < r.reactions.size() ? r.reactions[j][c] : 0.0));
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace tavik
