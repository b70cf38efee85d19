#include "drawing/bar_schedule.hpp"

#include "base/format.hpp"
#include "base/text.hpp"
#include "document/pdf_fonts.hpp"
#include "drawing/draw_helpers.hpp"
#include "drawing/sheet_frame.hpp"

#include <algorithm>
#include <string_view>
#include <utility>

namespace tavik {

namespace {

// paper mm: the seven column offsets, the table width, the pitch of the sheet's table columns,
// the row pitch and the lowest row of a column
constexpr std::array<double, 7> k_columns{0, 30, 132, 145, 167, 182, 199};
constexpr double k_width = 222.0, k_pitch = 236.0, k_row = 4.5, k_floor = 79.0;
// The weights per group stand above the title block from y 83 to 118.5: a table column reaching
// over their left edge keeps its rows high enough for its group's "Jumlah" line 6.3 below them
// to stay above y 120.
constexpr double k_recap_floor = 120.0 + 6.3;

std::string one_line(std::string s) {
    std::replace(s.begin(), s.end(), '\n', ' ');
    return s;
}

// The description's lines within its column (to 1 mm short of the next) at the rows' 2.5 mm,
// whose drawn em is 1.4 times the height.
std::vector<std::string> shape_lines(const std::string& text) {
    std::vector<std::string> lines = wrap_text(sheet_fonts(), text, 1.4 * 2.5, k_columns[2] - k_columns[1] - 1.0);
    if (lines.empty()) lines.emplace_back();
    return lines;
}

}  // namespace

std::array<std::string, 7> bar_schedule_cells(const BarScheduleRow& r) {
    return {one_line(r.mark),        one_line(r.shape),      fixed(r.dia, 0),   fixed(r.length, 0),
            std::to_string(r.count), std::to_string(r.sets), fixed(r.weight, 1)};
}

void draw_bar_schedule(DrawingBuild& b) {
    const std::array<std::pair<std::string, const std::vector<BarScheduleRow>*>, 5> groups{
        {{"BALOK", &b.beam_rows},
         {"KOLOM", &b.column_rows},
         {"PELAT", &b.slab_rows},
         {"DINDING", &b.wall_rows},
         {"PONDASI", &b.footing_rows}}};
    if (std::all_of(groups.begin(), groups.end(), [](const auto& g) { return g.second->empty(); })) return;

    CadDoc& doc = b.doc;
    const auto frame = draw_title_block(doc, "DAFTAR DAN REKAPITULASI BESI", paper_scale(10.0));
    const double x0 = frame.first, s = frame.second;  // plain names: the lambdas below capture them
    const PaperSize& paper = paper_size();
    const double xr = x0 + (paper.width - 15.0) * s, yt = (paper.height - 21.0) * s, xrecap = xr - 175.0 * s;
    const auto text = [&](std::string t, double x, double y, double h) {
        add_entity(doc, "S-TEXT", ent::Text{one_line(std::move(t)), x, y, h * s, 0.0, TextAlign::Left});
    };
    const auto column_fits = [&](double x) { return x + k_width * s <= xr - 70.0 * s; };
    const auto over_recap = [&](double x) { return x + k_width * s > xrecap; };
    const auto floor_at = [&](double x) { return (over_recap(x) ? k_recap_floor : k_floor) * s; };
    const auto header = [&](double x, double& y, const std::string& title) {
        draw_schedule_header(doc, x, y, title, s, k_columns, k_width * s);
    };

    double x = x0 + 29.0 * s, y = yt;
    bool overflow = false;
    std::vector<std::pair<std::string, double>> totals;
    for (const auto& [name, rows] : groups) {
        if (overflow || rows->empty()) continue;
        // over the recapitulation a header goes only with room for its first row
        if (over_recap(x) && y - (6.0 + k_row) * s < floor_at(x) && !column_fits(x + k_pitch * s)) {
            overflow = true;
            continue;
        }
        header(x, y, name);
        for (const BarScheduleRow& r : *rows) {
            const auto cells = bar_schedule_cells(r);
            // the description wrapped at its words within its column, one row pitch a line
            const std::vector<std::string> shape = shape_lines(cells[1]);
            const double extra = double(shape.size() - 1) * k_row * s;
            y -= k_row * s;
            if (y - extra < floor_at(x)) {
                if (!column_fits(x + k_pitch * s)) {
                    overflow = true;
                    y += k_row * s;  // the group's weight goes under its last listed row
                    break;
                }
                x += k_pitch * s, y = yt;
                header(x, y, name + " (lanjutan)");
                y -= k_row * s;
            }
            for (std::size_t c = 0; c < cells.size(); ++c)
                if (c != 1) text(cells[c], x + k_columns[c] * s, y, 2.5);
            for (std::size_t k = 0; k < shape.size(); ++k)
                text(shape[k], x + k_columns[1] * s, y - double(k) * k_row * s, 2.5);
            y -= extra;
        }
        double total = 0.0;
        for (const BarScheduleRow& r : *rows) total += r.weight;
        y -= 1.4 * k_row * s;
        text("Jumlah " + fixed(total, 1) + " kg", x + 167.0 * s, y, 2.5);
        totals.emplace_back(name, total);
        y -= 2.5 * k_row * s;
    }

    // the five groups, the total and two notes in the band over the title block, each line's box
    // (1.164 em high) clear of the next: group lines of 2.2 (em 3.08) 3.7 apart, 4.1 under the
    // title's descent and 4.45 over the total's ascent; the last note's descent above 83
    text("REKAPITULASI BESI", xrecap, 115.0 * s, 3.5);
    double yr = 114.6 * s, sum = 0.0;
    for (const auto& [name, total] : totals) {
        yr -= 3.7 * s;
        text(name + ": " + fixed(total, 1) + " kg", xrecap, yr, 2.2);
        sum += total;
    }
    yr -= 4.45 * s;
    text("Total: " + fixed(sum, 1) + " kg (+ sisa potong ± 5 %)", xrecap, yr, 2.8);
    yr -= 3.9 * s;
    text("Panjang potong termasuk kait / penyaluran; sambungan kolom di tengah tinggi bersih.", xrecap, yr, 2.2);
    if (overflow) text("Daftar lengkap ada di laporan / ekspor Excel.", xrecap, yr - 3.7 * s, 2.2);
}

}  // namespace tavik
