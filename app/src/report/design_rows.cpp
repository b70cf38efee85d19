/*
 * Turns design results into rows of finished text cells for the report tables. Each builder walks
 * its input once in order, skips entries it cannot or need not show, and returns the rest. Numbers
 * become text here, so the writers do no rounding.
 */
#include "report/design_rows.hpp"

#include "base/format.hpp"

namespace tavik {

std::string ratio_status(double ratio) { return ratio <= 1.0 ? "OK" : "TIDAK OK"; }

TableRows timber_grade_rows(const Project& p) {
    TableRows rows;
    for (const TimberRef& t : p.timber) {
        // The material index is checked before use; a grade pointing past the list gets no row.
        if (t.material >= p.materials.size()) continue;
        rows.push_back({p.materials[t.material].name, fixed(t.fb, 2), fixed(t.ft, 2), fixed(t.fc, 2), fixed(t.fv, 2),
                        fixed(t.fc_perp, 2), fixed(t.emin, 0)});
    }
    return rows;
}

TableRows boundary_element_rows(std::span<const WallDesign> walls) {
    TableRows rows;
    for (const WallDesign& w : walls) {
        if (!w.boundary) continue;
        const BoundaryElement& be = *w.boundary;
        const bool displacement = be.method == "perpindahan";
        // With fc = 30 the stress check reads "σ = … / 0,2fc' = 6.00", since 0.2 × 30 = 6.
        const std::string check = displacement ? fixed(be.du_hw, 4) + " / " + fixed(be.c_limit, 0)
                                               : "σ = " + fixed(w.sigma_max, 2) + " / 0,2fc' = " + fixed(0.2 * w.fc, 2);
        TableRow row{"A" + std::to_string(w.area + 1), displacement ? "Perpindahan" : "Tegangan", fixed(be.c, 0), check,
                     be.required ? "Ya" : "Tidak"};
        if (be.required) {
            row.push_back(fixed(be.length, 0) + " × " + fixed(be.height, 0));
            // legs across the thickness first, then along the wall, as on the detail sheet
            row.push_back("D" + fixed(be.hoop_d, 0) + "-" + fixed(be.hoop_s, 0) + " (" +
                          std::to_string(be.legs_across) + " kaki melintang × " + std::to_string(be.legs_along) +
                          " kaki memanjang)");
            row.push_back(fixed(w.tw, 0) + " / " + fixed(be.t_min, 0));
        } else {
            // Three dashes stand for the three cells of the other branch, so the status stays in
            // the last column.
            row.insert(row.end(), 3, "-");
        }
        row.push_back(be.thickness_ok ? "OK" : "TIDAK OK");
        rows.push_back(std::move(row));
    }
    return rows;
}

TableRows column_confinement_rows(std::span<const ColumnDesign> columns, std::span<const std::string> member_labels) {
    TableRows rows;
    for (const ColumnDesign& c : columns) {
        // Written as a negated comparison so that a ve that is not a number is skipped too.
        if (!(c.ve > 0.0) || c.frame >= member_labels.size()) continue;
        rows.push_back({member_labels[c.frame], fixed(c.ve, 1), fixed(c.lo, 0), fixed(c.so, 0), std::to_string(c.legs),
                        fixed(c.ash_req, 0), fixed(c.ash_prov, 0)});
    }
    return rows;
}

}  // namespace tavik
