// Table columns that never split a header word nor a number: each column's least width (its
// header's widest word, its widest number), the widths raised to it, and a table too wide for
// the page cut into parts by columns, each part led by the key (first) column. Shared by the PDF
// and DOCX writers; widths in whatever unit the caller measures in.
#pragma once

#include "document/pdf_fonts.hpp"
#include "report/document.hpp"

#include <cstddef>
#include <vector>

namespace tavik {

// For each of the `n` columns, the width at `size` points of the widest word (split at spaces
// and line feeds) of its header cell; 0 for a column without one.
std::vector<double> header_word_widths(const PdfFonts& fonts, const std::vector<std::string>& header, std::size_t n,
                                       double size);

// For each of the `n` columns, the width at `size` points of the widest number (a word of
// digits, points, commas and signs) in the first `max_rows` rows; 0 for a column without one.
std::vector<double> number_word_widths(const PdfFonts& fonts, const std::vector<std::vector<std::string>>& rows,
                                       std::size_t n, double size, std::size_t max_rows);

// The widths raised to at least `least`, the total kept: what a column gains is taken from the
// columns above their least in proportion to their excess. When the least widths alone exceed
// the total (a word longer than the page), the widths are kept as they are.
void raise_to_least(std::vector<double>& widths, const std::vector<double>& least);

// The columns of each part, in order: the whole table when the least widths fit in `room`,
// else parts that each begin with column 0 and take as many following columns as fit (at least
// one).
std::vector<std::vector<std::size_t>> column_parts(const std::vector<double>& least, double room);

// The table block with only the given columns, header and rows alike (a short row stays short).
DocBlock table_part(const DocBlock& table, const std::vector<std::size_t>& columns);

// `lay(part, n_columns, least widths)` for each part of a table of `n` columns, in order: the
// table itself when its least widths fit in `room`, else the parts of column_parts.
template <class Lay>
void for_each_table_part(const DocBlock& table, std::size_t n, const std::vector<double>& least, double room, Lay lay) {
    const std::vector<std::vector<std::size_t>> parts = column_parts(least, room);
    if (parts.size() <= 1) return lay(table, n, least);
    for (const std::vector<std::size_t>& part : parts) {
        std::vector<double> part_least;
        for (const std::size_t c : part) part_least.push_back(least[c]);
        lay(table_part(table, part), part.size(), part_least);
    }
}

}  // namespace tavik
