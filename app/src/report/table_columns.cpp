/*
 * Finds the least width each column needs, moves width between columns to reach it, and picks out
 * the columns of a narrower table. The two measuring functions scan cells word by word and give
 * one number per column, 0 where nothing counts. raise_to_least and column_parts work from such
 * numbers, and table_part copies out the columns an index list names. No state is kept between
 * calls, so widths, least widths and room have to be in one unit.
 */
#include "report/table_columns.hpp"

#include <algorithm>
#include <numeric>

namespace tavik {

std::vector<double> header_word_widths(const PdfFonts& fonts, const std::vector<std::string>& header, std::size_t n,
                                       double size) {
    std::vector<double> out(n, 0.0);
    for (std::size_t c = 0; c < n && c < header.size(); ++c) {
        const std::string& h = header[c];
        // The `<=` together with the step past the separator ends the scan: in "ab cd" words start
        // at 0 and 3, then `at` becomes 6, past the size of 5. Without a further separator
        // find_first_of gives npos, which std::min cuts back to the end of the text.
        for (std::size_t at = 0; at <= h.size();) {
            const std::size_t end = std::min(h.find_first_of(" \n", at), h.size());
            out[c] = std::max(out[c], text_width(fonts, std::string_view(h).substr(at, end - at), size));
            at = end + 1;
        }
    }
    return out;
}

namespace {

// A word of digits and the signs between them ("1056.2", "-0.51", "14360.5"): never broken.
bool number_word(std::string_view w) {
    // At least one digit is required, so an empty word or a lone "-" standing for no value does
    // not widen its column.
    bool digit = false;
    for (const char ch : w) {
        if (ch >= '0' && ch <= '9')
            digit = true;
        else if (ch != '.' && ch != ',' && ch != '-' && ch != '+' && ch != '%')
            return false;
    }
    return digit;
}

}  // namespace

std::vector<double> number_word_widths(const PdfFonts& fonts, const std::vector<std::vector<std::string>>& rows,
                                       std::size_t n, double size, std::size_t max_rows) {
    std::vector<double> out(n, 0.0);
    for (std::size_t r = 0; r < rows.size() && r < max_rows; ++r)
        for (std::size_t c = 0; c < n && c < rows[r].size(); ++c) {
            const std::string_view cell = rows[r][c];
            for (std::size_t at = 0; at <= cell.size();) {
                const std::size_t end = std::min(cell.find_first_of(" \n", at), cell.size());
                const std::string_view word = cell.substr(at, end - at);
                if (number_word(word)) out[c] = std::max(out[c], text_width(fonts, word, size));
                at = end + 1;
            }
        }
    return out;
}

void raise_to_least(std::vector<double>& widths, const std::vector<double>& least) {
    double deficit = 0.0, excess = 0.0;
    for (std::size_t c = 0; c < widths.size(); ++c) {
        const double l = c < least.size() ? least[c] : 0.0;
        if (widths[c] < l)
            deficit += l - widths[c];
        else
            excess += widths[c] - l;
    }
    if (deficit <= 0.0 || deficit > excess) return;
    const double share = deficit / excess;
    for (std::size_t c = 0; c < widths.size(); ++c) {
        const double l = c < least.size() ? least[c] : 0.0;
        widths[c] = widths[c] < l ? l : widths[c] - share * (widths[c] - l);
    }
}

std::vector<std::vector<std::size_t>> column_parts(const std::vector<double>& least, double room) {
    std::vector<std::vector<std::size_t>> parts;
    if (least.empty()) return parts;
    if (std::accumulate(least.begin(), least.end(), 0.0) <= room) {
        parts.emplace_back(least.size());
        std::iota(parts.back().begin(), parts.back().end(), std::size_t(0));
        return parts;
    }
    // With least widths 30, 40, 50, 60 and room 100 the parts are {0, 1}, {0, 2} and {0, 3}. The
    // `part.size() == 1` test takes one column even when it is too wide, otherwise `next` would
    // never advance. A single column wider than the room gives no parts at all, which
    // for_each_table_part treats as the whole table.
    for (std::size_t next = 1; next < least.size();) {
        std::vector<std::size_t> part{0};
        double used = least[0];
        while (next < least.size() && (part.size() == 1 || used + least[next] <= room)) {
            used += least[next];
            part.push_back(next++);
        }
        parts.push_back(std::move(part));
    }
    return parts;
}

DocBlock table_part(const DocBlock& table, const std::vector<std::size_t>& columns) {
    DocBlock out;
    out.kind = table.kind;
    out.text = table.text;
    const auto pick = [&](const std::vector<std::string>& cells) {
        std::vector<std::string> row;
        // With ascending indices the cells a short row lacks are all at its end, so those kept
        // still stand under their own headers.
        for (const std::size_t c : columns)
            if (c < cells.size()) row.push_back(cells[c]);
        return row;
    };
    out.header = pick(table.header);
    out.rows.reserve(table.rows.size());
    for (const auto& r : table.rows) out.rows.push_back(pick(r));
    return out;
}

}  // namespace tavik
