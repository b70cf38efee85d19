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
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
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

// Appends the code point at byte `i`, which becomes `prev`; its length.
std::size_t copy_code_point(std::string_view s, std::size_t i, std::string& out, std::optional<char32_t>& prev) {
    const auto [cp, len] = code_point_at(s, i);
    out.append(s.substr(i, len));
    prev = cp;
    return len;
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
        i += copy_code_point(cell, i, out, prev);
    }
    return out;
}

// The MKS form of a force or pressure unit written after a number: its converter, its length
// and its MKS text; none when `s` starts with no such unit (or one that a letter continues).
struct UnitWord {
    std::string_view si, mks;
    Converter conv;
};
constexpr UnitWord k_unit_words[] = {
    {"kN/m²", "kgf/m²", Converter::Pressure}, {"kN/m³", "tf/m³", Converter::Force},
    {"kN·m/m", "tf·m/m", Converter::Force},   {"kNm/m", "tf·m/m", Converter::Force},
    {"kN/m", "tf/m", Converter::Force},       {"kN·m", "tf·m", Converter::Force},
    {"kNm", "tf·m", Converter::Force},        {"kPa", "kgf/m²", Converter::Pressure},
    {"kN", "tf", Converter::Force},
};

const UnitWord* unit_word_at(std::string_view s) {
    for (const UnitWord& u : k_unit_words) {
        if (!s.starts_with(u.si)) continue;
        if (s.size() > u.si.size()) {
            const char next = s[u.si.size()];
            if ((next | 0x20) >= 'a' && (next | 0x20) <= 'z') return nullptr;
        }
        return &u;
    }
    return nullptr;
}

// A number of running text at byte i: digits with at most one decimal mark (point or comma)
// followed by a digit; its end, the mark and where the mark is.
struct TextNumber {
    std::size_t begin = 0, end = 0;
    char mark = 0;
    std::size_t mark_at = 0;
};
TextNumber text_number_at(std::string_view text, std::size_t i) {
    TextNumber n{i, i + 1, 0, 0};
    while (n.end < text.size() && is_digit(text[n.end])) ++n.end;
    if (n.end + 1 < text.size() && (text[n.end] == '.' || text[n.end] == ',') && is_digit(text[n.end + 1])) {
        n.mark = text[n.end];
        n.mark_at = n.end;
        ++n.end;
        while (n.end < text.size() && is_digit(text[n.end])) ++n.end;
    }
    return n;
}
bool number_starts(std::string_view text, std::size_t i) {
    return i < text.size() && (is_digit(text[i]) || (text[i] == '-' && i + 1 < text.size() && is_digit(text[i + 1])));
}

// The converted text of one number, with its decimals (at least two) and its decimal mark.
std::string converted(std::string_view text, const TextNumber& n, Converter conv) {
    std::string num(text.substr(n.begin, n.end - n.begin));
    if (n.mark == ',') num[n.mark_at - n.begin] = '.';
    const int decimals = n.mark ? int(n.end - n.mark_at - 1) : 0;
    double v = 0.0;
    std::from_chars(num.data(), num.data() + num.size(), v);  // digits and one point: it reads
    std::string value = fixed(convert(v, conv), std::max(decimals, 2));
    if (n.mark == ',') replace_all(value, ".", ",");
    return value;
}

// One text run of the document: every number that a force or pressure unit follows (after at
// most one space) converted with its decimals (at least two) and its decimal mark, and so is
// every number of a list "a / b / c" that the unit ends; the unit renamed, and so is a unit
// that stands alone (a symbol list, "(kN)"); everything else copied.
void convert_text_run(std::string_view text, std::string& out) {
    std::optional<char32_t> prev;
    std::size_t i = 0;
    while (i < text.size()) {
        if (number_starts(text, i) && !(prev && (*prev == '.' || *prev == ',' || is_alphanumeric(*prev)))) {
            // the list of numbers joined by "/" that starts here
            std::vector<TextNumber> list{text_number_at(text, i)};
            std::vector<std::size_t> gaps;  // where the text between two numbers starts
            for (;;) {
                std::size_t k = list.back().end;
                const std::size_t from = k;
                if (k < text.size() && text[k] == ' ') ++k;
                if (!(k < text.size() && text[k] == '/')) break;
                ++k;
                if (k < text.size() && text[k] == ' ') ++k;
                if (!number_starts(text, k)) break;
                gaps.push_back(from);
                list.push_back(text_number_at(text, k));
            }
            const TextNumber& last = list.back();
            const std::size_t end = last.end;
            const std::size_t gap = end < text.size() && text[end] == ' ' ? 1 : 0;
            const UnitWord* unit = unit_word_at(text.substr(end + gap));
            const bool more_digits = end < text.size() && (text[end] == '.' || text[end] == ',') &&
                                     end + 1 < text.size() && is_digit(text[end + 1]);
            if (unit && !more_digits) {
                for (std::size_t k = 0; k < list.size(); ++k) {
                    out += converted(text, list[k], unit->conv);
                    if (k + 1 < list.size()) out += text.substr(list[k].end, list[k + 1].begin - list[k].end);
                }
                out += text.substr(end, gap);
                out += unit->mks;
                i = end + gap + unit->si.size();
                prev = static_cast<unsigned char>(unit->mks.back());
                continue;
            }
            const std::size_t first_end = list.front().end;
            out.append(text.substr(i, first_end - i));
            prev = static_cast<unsigned char>(text[first_end - 1]);
            i = first_end;
            continue;
        }
        // a unit on its own, not inside a word nor after a number left as it was (1.2.3, D19)
        const auto after_number = [&] {
            std::size_t k = i;
            if (k > 0 && text[k - 1] == ' ') --k;
            return k > 0 && (is_digit(text[k - 1]) || text[k - 1] == '.');
        };
        if (text[i] == 'k' && !(prev && is_alphanumeric(*prev)) && !after_number())
            if (const UnitWord* unit = unit_word_at(text.substr(i))) {
                out += unit->mks;
                i += unit->si.size();
                prev = static_cast<unsigned char>(unit->mks.back());
                continue;
            }
        i += copy_code_point(text, i, out, prev);
    }
}

// Where the element opened at `from` ends, past `close`; the end of the text when it is not closed.
std::size_t element_end(std::string_view html, std::size_t from, std::string_view close) {
    const std::size_t at = html.find(close, from);
    return at == std::string_view::npos ? html.size() : at + close.size();
}

}  // namespace

std::string mks_running_text(std::string_view html, std::string_view kept) {
    std::string out;
    out.reserve(html.size() + html.size() / 16);
    std::size_t i = 0;
    while (i < html.size()) {
        // kept as written: the marked passage, pictures, the style sheet, every tag and comment
        std::size_t end = std::string_view::npos;
        if (!kept.empty() && html.substr(i).starts_with(kept))
            end = element_end(html, i, "</p>");
        else if (html.substr(i).starts_with("<style"))
            end = element_end(html, i, "</style>");
        else if (html.substr(i).starts_with("<!--"))
            end = element_end(html, i, "-->");
        else if (html[i] == '<')
            end = element_end(html, i, ">");
        if (end != std::string_view::npos) {
            out.append(html.substr(i, end - i));
            i = end;
            continue;
        }
        const std::size_t next = std::min(html.find('<', i), html.size());
        convert_text_run(html.substr(i, next - i), out);
        i = next;
    }
    return out;
}

bool names_axial_force(std::string_view header) {
    const std::string_view name = header.substr(0, header.find(" ("));
    constexpr std::string_view k_axial[] = {"P",        "Pu",     "Pr",    "N",       "Ps",      "Ps layan", "Pu maks",
                                            "Pu ujung", "N maks", "N min", "P tekan", "P tarik", "P tiang"};
    return std::find(std::begin(k_axial), std::end(k_axial), name) != std::end(k_axial);
}

void report_table(std::string& out, const std::vector<std::string>& headers, TableRows rows, DisplayUnits units) {
    // one sign for axial forces throughout the report, said under every table that prints one
    const bool axial =
        std::any_of(headers.begin(), headers.end(), [](const std::string& h) { return names_axial_force(h); });
    const auto sign_note = [&] {
        if (axial) out += k_axial_sign_note;
    };
    if (units == DisplayUnits::SI) {
        html_table(out, headers, rows);
        sign_note();
        return;
    }
    std::vector<Converter> conv(headers.size(), Converter::None);
    std::vector<std::string> mks_headers = headers;
    for (std::size_t k = 0; k < headers.size(); ++k) {
        if (headers[k].find("kN/m²") != std::string::npos)
            conv[k] = Converter::Pressure;
        else if (headers[k].find("kN") != std::string::npos)
            conv[k] = Converter::Force;
        replace_all(mks_headers[k], "kN/m²", "kgf/m²");
        replace_all(mks_headers[k], "kNm", "tf·m");
        replace_all(mks_headers[k], "kN", "tf");
    }
    // a unit written in a converted cell is renamed with its number, never converted again
    const auto rename_units = [](std::string& cell) {
        if (cell.find("kN") == std::string::npos) return;
        replace_all(cell, "kN/m²", "kgf/m²");
        replace_all(cell, "kN·m", "tf·m");
        replace_all(cell, "kNm", "tf·m");
        replace_all(cell, "kN", "tf");
    };
    for (TableRow& row : rows)
        for (std::size_t k = 0; k < row.size() && k < conv.size(); ++k)
            if (conv[k] != Converter::None) {
                row[k] = convert_numbers(row[k], conv[k]);
                rename_units(row[k]);
            }
    html_table(out, mks_headers, rows);
    sign_note();
}

}  // namespace tavik
