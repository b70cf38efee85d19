/*
 * Turns a project and one result set into the texts of the result tables and keeps nothing between
 * calls. The header functions take the unit text from the second part of format_quantity, while
 * the cell and row functions multiply the stored values by its first part. Both sides must ask for
 * the same QuantityKind for a column, or its numbers would stand under the wrong unit. Joints and
 * members are addressed by their zero-based place in the project.
 */
#include "app/result_ui_model.hpp"

#include "base/format.hpp"
#include "base/text.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavik {

std::vector<std::size_t> reaction_rows(const Project& p) {
    std::vector<std::size_t> out;
    for (std::size_t j = 0; j < p.joints.size(); ++j) {
        const PJoint& q = p.joints[j];
        const bool held = std::any_of(q.restraint.begin(), q.restraint.end(), [](bool r) { return r; });
        const bool sprung = std::any_of(q.spring.begin(), q.spring.end(), [](double k) { return k != 0.0; });
        if (held || sprung) out.push_back(j);
    }
    return out;
}

std::array<std::string, 7> joint_table_headers(std::size_t tab) {
    if (tab == 1) {
        const std::string f = format_quantity(QuantityKind::Force).second;
        const std::string m = format_quantity(QuantityKind::Moment).second;
        return {"Joint", "Fx (" + f + ")", "Fy (" + f + ")", "Fz (" + f + ")",
                "Mx (" + m + ")", "My (" + m + ")", "Mz (" + m + ")"};
    }
    const std::string l = format_quantity(QuantityKind::Length).second;
    return {"Joint", "Ux (" + l + ")", "Uy (" + l + ")", "Uz (" + l + ")", "Rx (rad)", "Ry (rad)", "Rz (rad)"};
}

std::string joint_cell(const fea::ResultSet& s, std::size_t tab, std::size_t joint, std::size_t c) {
    const auto& first = tab == 1 ? s.max.reactions : s.max.displacements;
    const auto& second = tab == 1 ? s.min.reactions : s.min.displacements;
    // Both tables are indexed below, so the joint must lie within each of them; otherwise the cell
    // is blank. The limit on c keeps it within the six components.
    if (c > 5 || joint >= first.size() || joint >= second.size()) return "";
    // Components 3 to 5 of tab 0 are rotations: their factor stays 1, which matches the "(rad)"
    // headers.
    const bool rotation = tab == 0 && c >= 3;
    double factor = 1.0;
    if (tab == 0 && c < 3) factor = format_quantity(QuantityKind::Length).first;
    if (tab == 1) factor = format_quantity(c < 3 ? QuantityKind::Force : QuantityKind::Moment).first;
    const double a = first[joint][c] * factor, b = second[joint][c] * factor;
    if (s.kind == fea::ResultKind::Signed) return rotation ? fixed(b, 6) : format_number(b);
    return format_number(a) + " / " + format_number(b);
}

std::array<std::string, 8> element_table_headers() {
    return {tr("Elemen", "Elem."), tr("Penampang", "Section"), "N max/min", "|V2|", "|V3|", "|T|", "|M2|", "|M3|"};
}

std::array<std::string, 8> element_row(const Project& p, const fea::ResultSet& s, std::size_t member) {
    std::array<std::string, 8> row;
    row[0] = std::to_string(member + 1);
    if (member < p.frames.size() && p.frames[member].section < p.sections.size())
        row[1] = p.sections[p.frames[member].section].name;
    // Starting from the infinities lets the first station set both ends: axial forces of -50 and
    // -20 give max -20 and min -50, where a start at 0 would report a max of 0.
    double n_max = -std::numeric_limits<double>::infinity(), n_min = std::numeric_limits<double>::infinity();
    std::array<double, 5> largest{};
    bool any = false;
    for (const fea::Results* t : {&s.max, &s.min}) {
        if (member >= t->member_forces.size()) continue;
        for (const fea::Six& f : t->member_forces[member]) {
            any = true;
            n_max = std::max(n_max, f[0]);
            n_min = std::min(n_min, f[0]);
            for (std::size_t k = 1; k < 6; ++k) largest[k - 1] = std::max(largest[k - 1], std::abs(f[k]));
        }
    }
    // With no station read, the infinities would still stand and reach the text, so both ends
    // become 0.
    if (!any) n_max = n_min = 0.0;
    const double force = format_quantity(QuantityKind::Force).first, moment = format_quantity(QuantityKind::Moment).first;
    row[2] = format_number(n_max * force) + " / " + format_number(n_min * force);
    for (std::size_t k = 0; k < 5; ++k) row[3 + k] = format_number(largest[k] * (k < 2 ? force : moment));
    return row;
}

}  // namespace tavik
