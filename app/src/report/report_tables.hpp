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

// Every occurrence of `from` in `s` replaced by `to`, left to right, the replacements not rescanned.
void replace_all(std::string& s, std::string_view from, std::string_view to);

// `fixed` with its sign always written: "+1.200", "-1.000", "+0.00".
std::string signed_fixed(double x, int decimals);

// "&" → "&amp;", "<" → "&lt;", ">" → "&gt;"; quotes and everything else as they are.
std::string xml_escape(std::string_view text);
void append_escaped(std::string& out, std::string_view text);

// Appends "<table>", one header row of <th>, one <tr> of <td> per row and "</table>", every text
// escaped once. Rows are written as they are, with more or fewer cells than headers.
void html_table(std::string& out, const std::vector<std::string>& headers, const TableRows& rows);

// `html_table` in the printed units: under SI exactly `html_table`; under MKS a column whose
// header holds "kN/m²" prints kgf/m², any other with "kN" prints tf (and tf·m), numbers scanned
// in its cells and converted with the decimals they had (at least two).
void report_table(std::string& out, const std::vector<std::string>& headers, TableRows rows, DisplayUnits units);

}  // namespace tavik
