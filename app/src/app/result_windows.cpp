/*
 * Builds the texts and row lists behind the tabs of the result tables: joint and element values,
 * equilibrium, modes, seismic forces, storey drift and the checklist. Most functions are plain
 * conversions from the results they are given to strings, scaled by the first part of
 * format_quantity where the display units apply. The exception is run_drift_rows, which keeps its
 * rows in the Results object and compares the project revision and results generation before using
 * them again. Its callers therefore depend on those two counters moving with each change.
 */
#include "app/result_windows.hpp"

#include "app/app.hpp"
#include "base/format.hpp"
#include "base/text.hpp"
#include "checks/irregular.hpp"
#include "view/colormode.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace tavik {

namespace {

struct TabLabel {
    const char* id;
    const char* en;
};
// The position is the tab number used by result_tab_label and the table functions, so a tab moved
// here must move everywhere.
constexpr std::array<TabLabel, k_result_tab_count> k_tab_labels{{
    {"Perpindahan", "Displacements"},
    {"Reaksi", "Reactions"},
    {"Gaya elemen", "Element forces"},
    {"Keseimbangan", "Equilibrium"},
    {"Modal", "Modal"},
    {"Gempa & drift", "Seismic & drift"},
    {"Daftar periksa SNI", "SNI checklist"},
}};

}  // namespace

const char* result_tab_label(std::size_t tab) {
    // The min keeps the index inside the array: a tab number of 9 reads the last label instead of
    // memory past the end.
    const TabLabel& l = k_tab_labels[std::min(tab, k_tab_labels.size() - 1)];
    return tr(l.id, l.en);
}

std::size_t drawn_result_tab(std::size_t tab) { return tab < k_result_tab_count ? tab : 5; }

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
        return {"Joint",          "Fx (" + f + ")", "Fy (" + f + ")", "Fz (" + f + ")",
                "Mx (" + m + ")", "My (" + m + ")", "Mz (" + m + ")"};
    }
    const std::string l = format_quantity(QuantityKind::Length).second;
    return {"Joint", "Ux (" + l + ")", "Uy (" + l + ")", "Uz (" + l + ")", "Rx (rad)", "Ry (rad)", "Rz (rad)"};
}

std::string joint_cell(const fea::ResultSet& s, std::size_t tab, std::size_t joint, std::size_t c) {
    const auto& first = tab == 1 ? fea::upper(s).reactions : fea::upper(s).displacements;
    // The upper and lower bounds come through fea::upper and fea::lower, and both must hold the
    // joint, since each is read below.
    const auto& second = tab == 1 ? fea::lower(s).reactions : fea::lower(s).displacements;
    if (c > 5 || joint >= first.size() || joint >= second.size()) return "";
    const bool rotation = tab == 0 && c >= 3;
    double factor = 1.0;
    if (tab == 0 && c < 3) factor = format_quantity(QuantityKind::Length).first;
    if (tab == 1) factor = format_quantity(c < 3 ? QuantityKind::Force : QuantityKind::Moment).first;
    const double a = first[joint][c] * factor, b = second[joint][c] * factor;
    // A Signed set has one value per component, so only b is printed. Rotations get six decimals
    // here; in the "max / min" form they go through format_number like the rest.
    if (s.kind == fea::ResultKind::Signed) return rotation ? fixed(b, 6) : format_number(b);
    return format_number(a) + " / " + format_number(b);
}

std::array<std::string, 8> element_table_headers() {
    return {tr("Elemen", "Elem."), tr("Penampang", "Section"), "N max/min", "|V2|", "|V3|", "|T|", "|M2|", "|M3|"};
}

std::array<std::string, 8> element_row(const Project& p, const fea::ResultSet& s, std::size_t member,
                                       std::string name) {
    std::array<std::string, 8> row;
    row[0] = std::move(name);
    if (member < p.frames.size() && p.frames[member].section < p.sections.size())
        row[1] = p.sections[p.frames[member].section].name;
    // Opposite infinities make the first station set both ends, so a member wholly in compression
    // at -80 and -30 shows -30 / -80 and not a max of 0.
    double n_max = -std::numeric_limits<double>::infinity(), n_min = std::numeric_limits<double>::infinity();
    std::array<double, 5> largest{};
    bool any = false;
    // The shears and moments keep their largest size over all stations of the bound tables: 12 in
    // one table and -15 in another give 15.
    for (const fea::Results* t : fea::bound_tables(s)) {
        if (member >= t->member_forces.size()) continue;
        for (const fea::Six& f : t->member_forces[member]) {
            any = true;
            n_max = std::max(n_max, f[0]);
            n_min = std::min(n_min, f[0]);
            for (std::size_t k = 1; k < 6; ++k) largest[k - 1] = std::max(largest[k - 1], std::abs(f[k]));
        }
    }
    // No station was read, for instance for a member past the table; 0 replaces the infinities
    // before they are formatted.
    if (!any) n_max = n_min = 0.0;
    const double force = format_quantity(QuantityKind::Force).first,
                 moment = format_quantity(QuantityKind::Moment).first;
    row[2] = format_number(n_max * force) + " / " + format_number(n_min * force);
    // The first two entries are the shears |V2| and |V3|; the torsion and the two bending moments
    // after them take the moment factor.
    for (std::size_t k = 0; k < 5; ++k) row[3 + k] = format_number(largest[k] * (k < 2 ? force : moment));
    return row;
}

// ---------------------------------------------------------------- run-wide tabs

std::vector<std::array<std::string, 8>> equilibrium_rows(const fea::AnalysisResults& r) {
    std::vector<std::array<std::string, 8>> rows;
    const double force = format_quantity(QuantityKind::Force).first,
                 moment = format_quantity(QuantityKind::Moment).first;
    for (std::size_t i = 0; i < r.equilibrium.size(); ++i) {
        const fea::EquilibriumRecord& e = r.equilibrium[i];
        std::array<std::string, 8> row;
        // Records and sets are paired by index, and a record past the last set keeps a blank name.
        row[0] = i < r.sets.size() ? r.sets[i].name : "";
        for (std::size_t c = 0; c < 6; ++c) {
            const double f = c < 3 ? force : moment;
            row[1 + c] = format_number(e.applied[c] * f) + " | " + format_number(e.reaction_totals[c] * f);
        }
        row[7] = exponent_text(e.relative_error, 1) + (e.relative_error < 1e-6 ? " ✔" : " ⚠");
        rows.push_back(std::move(row));
    }
    return rows;
}

ModalRows modal_rows(const fea::ModalResult& m) {
    ModalRows out;
    double sx = 0.0, sy = 0.0, srz = 0.0;
    // Stops at the shorter list, so a period without mass ratios gives no row and adds nothing to
    // the sums.
    for (std::size_t i = 0; i < m.periods.size() && i < m.mass_ratios.size(); ++i) {
        const auto& r = m.mass_ratios[i];
        sx += r[0];
        sy += r[1];
        // The Rz columns read entry 3 of the ratios; entry 2 has no column here.
        srz += r[3];
        out.rows.push_back({std::to_string(i + 1), fixed(m.periods[i], 4), fixed(r[0] * 100, 2), fixed(r[1] * 100, 2),
                            fixed(r[3] * 100, 2), fixed(sx * 100, 2), fixed(sy * 100, 2), fixed(srz * 100, 2)});
    }
    // SNI 1726 §7.9.1.1: 90 % of the mass; a sum that rounds off just below 0.9 shows 90.00 and passes
    constexpr double k_rounding = 1e-9;
    // Both horizontal directions must reach the limit: sums of 0.95 and 0.85 set the flag. With no
    // modes the sums are 0 and it is set as well.
    out.few_modes = sx < 0.9 - k_rounding || sy < 0.9 - k_rounding;
    return out;
}

std::string elf_label(char direction, const fea::ElfResult& e) {
    const fea::SiteCoefficients& c = e.coefficients;
    return std::string(tr("Gempa statik ekivalen arah", "ELF direction")) + " " + direction + ": SDS " +
           fixed(c.sds, 3) + ", SD1 " + fixed(c.sd1, 3) + ", KDS " + c.sdc + ", Ta " + fixed(e.ta, 3) + " s, T " +
           fixed(e.t, 3) + " s, k " + fixed(e.k, 2) + ", Cs " + fixed(e.cs, 4) + ", W " + fixed(e.weight, 1) +
           " kN, V " + fixed(e.base_shear, 1) + " kN";
}

std::vector<std::array<std::string, 4>> elf_storey_rows(const fea::ElfResult& e) {
    std::vector<std::array<std::string, 4>> rows;
    for (const fea::ElfStory& s : e.stories)
        rows.push_back({fixed(s.z, 2), fixed(s.weight, 1), fixed(s.cvx, 4), fixed(s.force, 2)});
    return rows;
}

std::vector<DriftGridRow> drift_grid_rows(std::span<const DriftRow> rows) {
    std::vector<DriftGridRow> out;
    out.reserve(rows.size());
    for (const DriftRow& r : rows) {
        const double ratio = r.drift_mm / r.allow_mm;  // not finite for an allowable drift of 0
        // The colour comes from the unrounded ratio, not from the printed one. A drift of 30 mm
        // against 40 mm gives 0.750.
        out.push_back({{r.case_, fixed(r.z, 2), fixed(r.height, 2), fixed(r.disp_mm, 2), fixed(r.drift_mm, 2),
                        fixed(r.allow_mm, 2), fixed(ratio, 3)},
                       ratio_color(ratio)});
    }
    return out;
}

std::string checklist_line(const ComplianceItem& item) {
    return "[" + clause_label(item.clause, screen_lang()) + "]  " + item.value + "  — " + tr("batas:", "limit:") + " " +
           item.requirement;
}

// Rests on the order of the enumerators: values 0 to 3 count, and a verdict inserted among them
// would shift the limit.
bool counted_verdict(ComplianceVerdict v) { return std::size_t(v) < 4; }

const std::vector<DriftRow>& run_drift_rows(const Document& doc, Results& results) {
    auto& m = results.drift_memo;
    if (!results.analysis) {
        // The memo is stamped with the current generation even when it is empty, so storing an
        // analysis must also move the generation, or the empty rows would be taken as up to date.
        m = Results::DriftMemo{doc.project_revision, results.results_generation, {}};
        return m->rows;
    }
    // Either counter is enough to force a rebuild. The caller gets a reference into the memo,
    // whose rows the next rebuild replaces, so it should not be held across changes.
    if (!m || m->revision != doc.project_revision || m->generation != results.results_generation)
        m = Results::DriftMemo{doc.project_revision, results.results_generation,
                               storey_drift_rows(doc.project, results.analysis->analysis_results.sets)};
    return m->rows;
}

}  // namespace tavik
