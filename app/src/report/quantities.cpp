/*
 * Appends the material take-off to the report's HTML string. The design results and the analysis
 * go through compute_quantities once, and the tables are then written straight from the result.
 * Column sums are gathered while the rows are printed, and the concrete sum is used again after
 * the rebar table for the steel ratio, so the concrete table has to come first.
 */
#include "report/quantities.hpp"

#include "report/report_html.hpp"
#include "report/report_tables.hpp"

#include <string>
#include <string_view>

namespace tavik {

// ---------------------------------------------------------------- appendix E

namespace {

// Escapes the text itself, so callers pass it raw; text escaped beforehand would show its entities
// in the report.
void cell(std::string& out, std::string_view text, bool bold = false) {
    out += bold ? "<td><b>" : "<td>";
    append_escaped(out, text);
    out += bold ? "</b></td>" : "</td>";
}

}  // namespace

void write_quantities_appendix(std::string& out, const ReportContext& cx) {
    if (!cx.design) return;
    const Quantities q = compute_quantities(cx.project, *cx.design, &cx.analysis);
    // numbers stay in SI under both systems; every cell escaped once
    double volume = 0.0, formwork = 0.0;
    // Written even without concrete groups, in which case only the header and a total row of zeros
    // appear.
    out += "<table><tr><th>Kelompok</th><th>Volume beton (m³)</th><th>Bekisting (m²)</th></tr>";
    for (const ConcreteGroup& g : q.concrete) {
        out += "<tr>";
        cell(out, g.name);
        cell(out, fixed(g.volume, 2));
        cell(out, fixed(g.formwork, 1));
        out += "</tr>";
        // Sums the unrounded values, so the total can differ from the sum of the printed rows: two
        // groups of 1.004 print as 1.00 each, but total 2.01.
        volume += g.volume;
        formwork += g.formwork;
    }
    out += "<tr>";
    cell(out, "Jumlah", true);
    cell(out, fixed(volume, 2), true);
    cell(out, fixed(formwork, 1), true);
    out += "</tr></table>";

    if (!q.rebar.empty()) {
        double weight = 0.0;
        out += "<table><tr><th>Diameter</th><th>Berat (kg)</th></tr>";
        for (const RebarWeight& r : q.rebar) {
            out += "<tr>";
            cell(out, "D/Ø " + fixed(r.dia, 0));
            cell(out, fixed(r.weight, 1));
            out += "</tr>";
            weight += r.weight;
        }
        out += "<tr>";
        cell(out, "Jumlah", true);
        cell(out, fixed(weight, 1), true);
        out += "</tr></table>";
        // Guards the division when no concrete was counted. For example, 1200 kg of bars in 10 m³
        // prints a ratio of 120.
        if (volume > 0.0)
            out += "<p>Rasio tulangan rata-rata " + fixed(weight / volume, 0) +
                   " kg/m³ beton (belum termasuk sisa potong ± 5 %).</p>";
    }

    // Steel profiles get no total row, and their weight stays out of the ratio above.
    if (!q.profiles.empty()) {
        out += "<table><tr><th>Profil / material</th><th>Panjang (m)</th><th>Berat (kg)</th></tr>";
        for (const ProfileTotal& t : q.profiles) {
            out += "<tr>";
            cell(out, t.name);
            cell(out, fixed(t.length, 1));
            cell(out, fixed(t.weight, 1));
            out += "</tr>";
        }
        out += "</table>";
    }
    // Fixed text, not derived from compute_quantities: a change to the counting there must be
    // carried over here by hand.
    out +=
        "<p class='note'>Aturan hitung: balok b × (h − t pelat) × bentang bersih; kolom b × h × tinggi tingkat; pelat "
        "luas × tebal; pondasi b × l × h; sloof b × h × bentang bersih. Bekisting: sisi yang bersentuhan dengan beton "
        "(tanpa pengurangan bukaan). Volume untuk perkiraan biaya, bukan pengganti RAB.</p>";
}

}  // namespace tavik
