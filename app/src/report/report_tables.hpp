// The report's text and table writers: the HTML escaper, the plain table writer and the table
// writer in the printed units, which under MKS converts the numbers of the force and pressure
// columns (by their headers) and renames their units. Text is UTF-8; values arrive in kN, kNm
// and kN/m² as the chapters printed them.
#pragma once

#include "base/format.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace tavik {

using TableRow = std::vector<std::string>;
using TableRows = std::vector<TableRow>;

// `fixed` with its sign always written: "+1.200", "-1.000", "+0.00".
std::string signed_fixed(double x, int decimals);

// "&" → "&amp;", "<" → "&lt;", ">" → "&gt;"; quotes and everything else as they are.
std::string xml_escape(std::string_view text);
void append_escaped(std::string& out, std::string_view text);

// Appends "<table>", one header row of <th>, one <tr> of <td> per row and "</table>", every text
// escaped once. Rows are written as they are, with more or fewer cells than headers.
void html_table(std::string& out, const std::vector<std::string>& headers, const TableRows& rows);

// The report's one sign convention for axial forces, written under every table that prints one.
inline constexpr const char* k_axial_sign_note =
    "<p class='note'>Gaya aksial (P, N, Pu): tekan positif (+), tarik negatif (−).</p>";
// A header of an axial force: "Pu (kN)", "N maks (kN)", "P tekan (kN)", …
bool names_axial_force(std::string_view header);

// `html_table` in the printed units: under SI exactly `html_table`; under MKS a column whose
// header holds "kN/m²" prints kgf/m², any other with "kN" prints tf (and tf·m), numbers scanned
// in its cells and converted with the decimals they had (at least two). A table with an axial
// force column is followed by `k_axial_sign_note`.
void report_table(std::string& out, const std::vector<std::string>& headers, TableRows rows, DisplayUnits units);

// The report's HTML in MKS beyond its converted columns: in every text run, pictures' texts
// included, a number followed by kN, kNm, kN·m, kN/m, kN/m², kN/m³ or kPa is converted (decimals
// kept, at least two; a decimal comma stays a comma), and so is each number of a list "a / b / c"
// that such a unit ends; every such unit is renamed to tf, tf·m, tf/m, kgf/m² or tf/m³, also
// where it stands alone. Tags, comments, the style sheet and the paragraph starting with `kept`
// stay as they are. A picture that prints numbers of a unit named apart from them (an axis
// title) converts them itself.
std::string mks_running_text(std::string_view html, std::string_view kept);

}  // namespace tavik
