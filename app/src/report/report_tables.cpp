#include "report/report_tables.hpp"

#include "base/text.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <system_error>
#include <utility>

namespace tavik {

void replace_all(std::string& s, std::string_view from, std::string_view to) {
    if (from.empty()) return;
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

std::string signed_fixed(double x, int decimals) {
    std::string s = fixed(x, decimals);
    if (s.empty() || s[0] != '-') s.insert(s.begin(), '+');
    return s;
}

std::string xml_escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    append_escaped(out, text);
    return out;
}

void append_escaped(std::string& out, std::string_view text) {
    for (const char c : clean_control_chars(text, Breaks::Keep)) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
}

void html_table(std::string& out, const std::vector<std::string>& headers, const TableRows& rows) {
    out += "<table><tr>";
    for (const std::string& h : headers) {
        out += "<th>";
        append_escaped(out, h);
        out += "</th>";
    }
    out += "</tr>";
    for (const TableRow& row : rows) {
        out += "<tr>";
        for (const std::string& cell : row) {
            out += "<td>";
            append_escaped(out, cell);
            out += "</td>";
        }
        out += "</tr>";
    }
    out += "</table>";
}

namespace {

enum class Converter : std::uint8_t { None, Force, Pressure };

// One code point of UTF-8 text at byte `i` and its length; a stray byte stands for itself.
std::pair<char32_t, std::size_t> code_point_at(std::string_view s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    const std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
    if (len == 1 || i + len > s.size()) return {b, 1};
    char32_t cp = b & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c >> 6) != 0x2) return {b, 1};
        cp = (cp << 6) | (c & 0x3F);
    }
    return {cp, len};
}

// A letter or a digit in the Unicode sense: alphabetic, or any number category.
bool is_alphanumeric(char32_t c) {
    if (c < 0x80) return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
    const auto u = static_cast<UChar32>(c);
    if (u_hasBinaryProperty(u, UCHAR_ALPHABETIC)) return true;
    const auto t = u_charType(u);
    return t == U_DECIMAL_DIGIT_NUMBER || t == U_LETTER_NUMBER || t == U_OTHER_NUMBER;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

double convert(double v, Converter c) {
    return c == Converter::Pressure ? to_mks_pressure(v, DisplayUnits::MKS) : to_mks_force(v, DisplayUnits::MKS);
}

// The cell with every number that stands on its own converted: a number starts at a digit, or
// a minus sign before one, not right after a letter, digit or point, and runs over digits and
// points; one that does not read (1.2.3) is copied.
std::string convert_numbers(std::string_view cell, Converter conv) {
    std::string out;
    out.reserve(cell.size() + 8);
    std::optional<char32_t> prev;
    std::size_t i = 0;
    while (i < cell.size()) {
        const char c = cell[i];
        const bool at_number = is_digit(c) || (c == '-' && i + 1 < cell.size() && is_digit(cell[i + 1]));
        if (at_number && !(prev && (*prev == '.' || is_alphanumeric(*prev)))) {
            std::size_t j = i + 1;
            while (j < cell.size() && (is_digit(cell[j]) || cell[j] == '.')) ++j;
            const std::string_view num = cell.substr(i, j - i);
            double v = 0.0;
            const auto [end, ec] = std::from_chars(num.data(), num.data() + num.size(), v);
            if (ec == std::errc() && end == num.data() + num.size()) {
                const std::size_t dot = num.find('.');
                const int decimals = dot == std::string_view::npos ? 0 : int(num.size() - dot - 1);
                out += fixed(convert(v, conv), std::max(decimals, 2));
            } else {
                out += num;
            }
            prev = static_cast<unsigned char>(cell[j - 1]);
            i = j;
            continue;
        }
        const auto [cp, len] = code_point_at(cell, i);
        out.append(cell.substr(i, len));
        prev = cp;
        i += len;
    }
    return out;
}

}  // namespace

void report_table(std::string& out, const std::vector<std::string>& headers, TableRows rows, DisplayUnits units) {
    if (units == DisplayUnits::SI) {
        html_table(out, headers, rows);
        return;
    }
    std::vector<Converter> conv(headers.size(), Converter::None);
    std::vector<std::string> mks_headers = headers;
    for (std::size_t k = 0; k < headers.size(); ++k) {
        if (headers[k].find("kN/m²") != std::string::npos) conv[k] = Converter::Pressure;
        else if (headers[k].find("kN") != std::string::npos) conv[k] = Converter::Force;
        replace_all(mks_headers[k], "kN/m²", "kgf/m²");
        replace_all(mks_headers[k], "kNm", "tf·m");
        replace_all(mks_headers[k], "kN", "tf");
    }
    for (TableRow& row : rows)
        for (std::size_t k = 0; k < row.size() && k < conv.size(); ++k)
            if (conv[k] != Converter::None) row[k] = convert_numbers(row[k], conv[k]);
    html_table(out, mks_headers, rows);
}

}  // namespace tavik
