#include "report/pdf_report.hpp"

#include "base/job_context.hpp"
#include "base/text.hpp"
#include "document/pdf_fonts.hpp"
#include "document/png_size.hpp"
#include "document/svg_raster.hpp"
#include "document/vector_pdf.hpp"
#include "report/pdf_chart.hpp"
#include "report/table_columns.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <variant>

namespace tavik {

namespace {

// Page geometry, points.
constexpr double k_page_w = 595.28, k_page_h = 841.89;
constexpr double k_left = 50.0, k_text_w = 495.28;
constexpr double k_top = 54.0, k_bottom = 787.89;
constexpr double k_footer_baseline = 811.89;
constexpr double k_line_factor = 1.35;  // line height ÷ size

// Tables.
constexpr double k_cell_size = 7.6, k_cell_line = 9.88, k_cell_pad = 3.0;
constexpr double k_min_column = 28.0;
constexpr double k_rect_line = 0.4;  // outline width
constexpr double k_touch = 0.01;     // rectangles this close touch
constexpr std::size_t k_measured_rows = 80;

constexpr Rgb k_heading1 = rgb_hex(0x123456), k_heading2 = rgb_hex(0x1D4E89), k_heading3 = rgb_hex(0x233B5A);
constexpr Rgb k_large = rgb_hex(0x123456), k_body = rgb_hex(0x111111), k_note = rgb_hex(0x555555);
constexpr Rgb k_rule = rgb_hex(0x9AA5B5), k_header_fill = rgb_hex(0xE3EAF4), k_header_text = rgb_hex(0x141E32);
constexpr Rgb k_footer = rgb_hex(0x646464);

struct TextItem {
    std::string text;
    double x = 0.0, y = 0.0, size = 0.0;  // left end, baseline
    Rgb colour;
};
struct RectItem {
    std::optional<Rgb> fill, stroke;
    double x = 0.0, y = 0.0, w = 0.0, h = 0.0;  // y: top
};
struct PictureItem {
    std::string png;
    double x = 0.0, y = 0.0, w = 0.0, h = 0.0;
};
// A chart: its picture painted as vectors, or an SVG the picture reader does not follow, drawn
// by the renderer as a raster.
struct PlacedChart {
    std::shared_ptr<const ChartPicture> picture;
    std::optional<ParsedSvg> svg;
    double x = 0.0, y = 0.0, w = 0.0, h = 0.0;
};
using PdfItem = std::variant<TextItem, RectItem, PictureItem, PlacedChart>;

// Raster pixels per point of the page for a chart the picture reader does not follow: 288 dpi.
constexpr double k_raster_per_point = 4.0;

// A table row wrapped into its columns.
struct RowLines {
    std::vector<std::vector<std::string>> cells;
    std::size_t n_lines = 1;  // at least 1
};

double row_height(std::size_t n_lines) { return 2.0 * k_cell_pad + double(n_lines) * k_cell_line - 1.0; }

std::string joined(const std::vector<DocRun>& runs) {
    std::string s;
    for (const DocRun& r : runs) s += r.text;
    return s;
}

struct Layout {
    const PdfFonts& fonts;
    std::vector<std::vector<PdfItem>> pages = std::vector<std::vector<PdfItem>>(1);
    double y = k_top;
    std::vector<std::size_t> heading_pages;  // 1-based, per heading in order

    void new_page() {
        pages.emplace_back();
        y = k_top;
    }

    void text_block(std::string_view text, double size, Rgb colour, bool centred, double space_after,
                    bool keep_indent = false) {
        const double lh = k_line_factor * size;
        for (std::string& line : wrap_text(fonts, text, size, k_text_w, keep_indent)) {
            if (y + lh > k_bottom) new_page();
            if (!line.empty()) {
                const double x = centred ? k_left + (k_text_w - text_width(fonts, line, size)) / 2.0 : k_left;
                pages.back().push_back(TextItem{std::move(line), x, y + size, size, colour});
            }
            y += lh;
        }
        y += space_after;
    }

    void heading(const DocBlock& b) {
        const double size = b.level == 1 ? 20.0 : b.level == 2 ? 14.0 : 11.0;
        const Rgb colour = b.level == 1 ? k_heading1 : b.level == 2 ? k_heading2 : k_heading3;
        const double after = b.level == 1 ? 8.0 : b.level == 2 ? 5.0 : 3.0;
        y += b.level == 3 ? 6.0 : 12.0;
        if (y + 3.0 * size > k_bottom) new_page();  // keep with what follows
        heading_pages.push_back(pages.size());
        text_block(b.text, size, colour, false, after);
        if (b.level == 2) pages.back().push_back(RectItem{k_rule, std::nullopt, k_left, y - 5.0 - 2.0, k_text_w, 0.5});
    }

    void paragraph(const DocBlock& b) {
        const bool cover = b.align == BlockAlign::Centre;
        const std::string text = joined(b.runs);
        if (cover && pages.size() == 1 && y < 200.0) y = 200.0;  // the cover title sits low on page 1
        if (b.large && cover) {
            const bool bold = std::any_of(b.runs.begin(), b.runs.end(), [](const DocRun& r) { return r.bold; });
            text_block(text, bold ? 20.0 : 15.0, k_large, true, 10.0);
        } else if (b.large) {
            text_block(text, 15.0, k_large, false, 4.0);
        } else {
            text_block(text, b.note ? 8.5 : 10.0, b.note ? k_note : k_body, cover, cover ? 10.0 : 4.0);
        }
    }

    void list_item(const DocBlock& b, std::string_view marker) {
        const std::string text =
            std::string(6 * std::size_t(std::max(b.level, 0)), ' ') + std::string(marker) + "  " + joined(b.runs);
        text_block(text, 10.0, k_body, false, 2.0, true);
    }

    // ---- tables

    std::vector<double> column_widths(const DocBlock& b, std::size_t n) const {
        std::vector<double> natural(n, 0.0);
        const auto measure = [&](const std::vector<std::string>& cells) {
            for (std::size_t c = 0; c < cells.size() && c < n; ++c)
                natural[c] = std::max(natural[c], text_width(fonts, cells[c], k_cell_size));
        };
        measure(b.header);
        for (std::size_t r = 0; r < b.rows.size() && r < k_measured_rows; ++r) measure(b.rows[r]);
        double sum = 0.0;
        for (double& w : natural) sum += (w += 2.0 * k_cell_pad);
        std::vector<double> widths = natural;
        if (sum > k_text_w) {
            const double fair = k_text_w / double(n);
            double narrow = 0.0, wide = 0.0;
            for (double w : natural) (w <= fair ? narrow : wide) += w;
            const double room = std::max(k_text_w - narrow, double(n) * k_min_column * 0.3);
            for (double& w : widths)
                if (w > fair) w = std::max(k_min_column, room * w / wide);
            sum = 0.0;
            for (double w : widths) sum += w;
        }
        for (double& w : widths) w *= k_text_w / sum;
        return widths;
    }

    RowLines row_lines(const std::vector<std::string>& cells, const std::vector<double>& widths) const {
        RowLines r;
        for (std::size_t c = 0; c < widths.size(); ++c) {
            r.cells.push_back(c < cells.size() ? wrap_text(fonts, cells[c], k_cell_size, widths[c] - 2.0 * k_cell_pad)
                                               : std::vector<std::string>{std::string()});
            r.n_lines = std::max(r.n_lines, r.cells.back().size());
        }
        return r;
    }

    // Lines [first, first + n) of the row at the cursor.
    void draw_row_part(const RowLines& row, const std::vector<double>& widths, bool header, std::size_t first,
                       std::size_t n) {
        const double h = row_height(n);
        double x = k_left;
        for (std::size_t c = 0; c < widths.size(); ++c) {
            pages.back().push_back(
                RectItem{header ? std::optional<Rgb>(k_header_fill) : std::nullopt, k_rule, x, y, widths[c], h});
            const std::vector<std::string>& lines = row.cells[c];
            for (std::size_t j = first; j < first + n && j < lines.size(); ++j)
                if (!lines[j].empty())
                    pages.back().push_back(TextItem{lines[j], x + k_cell_pad,
                                                    y + k_cell_pad + k_cell_size + k_cell_line * double(j - first),
                                                    k_cell_size, header ? k_header_text : k_body});
            x += widths[c];
        }
        y += h;
    }

    // The lines of a row that must fit below the cursor: all of them, or one when the row is
    // taller than a new page below its repeated header and is cut anyway.
    static std::size_t lines_kept(const RowLines& row, const RowLines* repeat) {
        const double fresh = k_bottom - k_top - (repeat ? row_height(repeat->n_lines) : 0.0);
        return row_height(row.n_lines) > fresh ? 1 : row.n_lines;
    }

    // A row, on a new page when it does not fit; a row taller than a page goes on over pages,
    // cut between its lines. `repeat` is the header row put at the top of each new page.
    void place_row(const RowLines& row, const std::vector<double>& widths, bool header, const RowLines* repeat) {
        const auto page_break = [&] {
            new_page();
            if (repeat) draw_row_part(*repeat, widths, true, 0, repeat->n_lines);
        };
        if (y + row_height(lines_kept(row, repeat)) > k_bottom) page_break();
        std::size_t first = 0;
        while (y + row_height(row.n_lines - first) > k_bottom) {
            const double fit = std::floor((k_bottom - y - row_height(0)) / k_cell_line);
            const std::size_t n = fit < 1.0 ? 1 : std::size_t(fit);
            if (n >= row.n_lines - first) break;
            draw_row_part(row, widths, header, first, n);
            first += n;
            page_break();
        }
        draw_row_part(row, widths, header, first, row.n_lines - first);
    }

    // A table too wide for a header word per column goes in parts, each led by the key column.
    void table(const DocBlock& b) {
        std::size_t n = std::max<std::size_t>(b.header.size(), 1);
        for (const auto& r : b.rows) n = std::max(n, r.size());
        std::vector<double> least = header_word_widths(fonts, b.header, n, k_cell_size);
        const std::vector<double> numbers = number_word_widths(fonts, b.rows, n, k_cell_size, k_measured_rows);
        for (std::size_t c = 0; c < n; ++c) least[c] = std::max(least[c], numbers[c]) + 2.0 * k_cell_pad + 0.5;
        for_each_table_part(b, n, least, k_text_w, [&](const DocBlock& t, std::size_t m, const std::vector<double>& l) {
            table_part_at(t, m, l);
        });
    }

    void table_part_at(const DocBlock& b, std::size_t n, const std::vector<double>& least) {
        std::vector<double> widths = column_widths(b, n);
        raise_to_least(widths, least);
        std::optional<RowLines> header;
        if (!b.header.empty()) header = row_lines(b.header, widths);
        // the header is repeated only where it leaves room for a line of the row below it
        const bool repeat = header && row_height(header->n_lines) + row_height(1) <= k_bottom - k_top;
        const RowLines* repeated = repeat ? &*header : nullptr;
        if (header) {
            // the header stays with the first row: never the last row of a page
            if (!b.rows.empty() && y > k_top &&
                y + row_height(header->n_lines) + row_height(lines_kept(row_lines(b.rows[0], widths), repeated)) >
                    k_bottom)
                new_page();
            place_row(*header, widths, true, nullptr);
        }
        for (const auto& cells : b.rows) {
            if (stop_requested()) return;  // the writer drops a stopped document
            place_row(row_lines(cells, widths), widths, false, repeated);
        }
        y += 8.0;
    }

    // ---- pictures

    // w × h points shrunk, proportions kept, to the text width and to `max_h`.
    static void fit(double& w, double& h, double max_h) {
        if (w > k_text_w) {
            h *= k_text_w / w;
            w = k_text_w;
        }
        if (h > max_h) {
            w *= max_h / h;
            h = max_h;
        }
    }

    void chart(const DocBlock& b) {
        // drawn as vectors: one SVG pixel is one point
        PlacedChart item;
        double w = 0.0, h = 0.0;
        if (std::optional<ChartPicture> picture = read_chart_svg(b.text)) {
            w = picture->width;
            h = picture->height;
            item.picture = std::make_shared<const ChartPicture>(std::move(*picture));
        } else {
            item.svg = parse_svg(b.text);
            if (!item.svg) return;
            w = item.svg->width;
            h = item.svg->height;
        }
        if (!(w > 0.0) || !(h > 0.0)) return;
        fit(w, h, k_bottom - k_top - 6.0);
        if (y + h + 6.0 > k_bottom) new_page();
        item.x = k_left + (k_text_w - w) / 2.0;
        item.y = y;
        item.w = w;
        item.h = h;
        pages.back().push_back(std::move(item));
        y += h + 8.0;
    }

    void picture(const DocBlock& b) {
        const std::optional<PngSize> px = png_size(b.png);
        if (!px) return;
        constexpr double caption_size = 8.0, gap = 4.0;
        const std::size_t n_caption = b.text.empty() ? 0 : wrap_text(fonts, b.text, caption_size, k_text_w).size();
        const double caption_h = n_caption ? gap + double(n_caption) * k_line_factor * caption_size : 0.0;
        double w = 0.5 * px->width, h = 0.5 * px->height;
        fit(w, h, std::max(k_bottom - k_top - 6.0 - caption_h, 1.0));
        if (y + h + 6.0 + caption_h > k_bottom) new_page();
        pages.back().push_back(PictureItem{b.png, k_left + (k_text_w - w) / 2.0, y, w, h});
        if (n_caption) {
            y += h + gap;
            text_block(b.text, caption_size, k_note, true, 8.0);
        } else {
            y += h + 8.0;
        }
    }

    void block(const DocBlock& b) {
        switch (b.kind) {
            case DocBlockKind::Heading:
                heading(b);
                break;
            case DocBlockKind::Paragraph:
                paragraph(b);
                break;
            case DocBlockKind::Bullet:
                list_item(b, "\u2022");
                break;
            case DocBlockKind::ListItem:
                list_item(b, b.text);
                break;
            case DocBlockKind::Table:
                table(b);
                break;
            case DocBlockKind::Chart:
                chart(b);
                break;
            case DocBlockKind::Picture:
                picture(b);
                break;
            case DocBlockKind::PageBreak:
                new_page();
                break;
        }
    }
};

// The texts of a page, gathered by font, size, colour and angle. A text drawn in both fonts
// keeps its pieces in reading order, each a glyph run of its own, so that a reader extracting
// the text finds them in the order they read.
struct TextBatches {
    std::vector<PdfTextBatch> batches, pieces;

    // `text` from (x, baseline) along a baseline turned `degrees` counter-clockwise; a
    // monospaced text in that font alone.
    void add(const PdfFonts& fonts, std::string_view text, double size, double x, double baseline, Rgb colour,
             double degrees = 0.0, BuiltinFont first = BuiltinFont::Sans) {
        if (first == BuiltinFont::Mono) {
            add_text(batch_of(BuiltinFont::Mono, size, colour, degrees), fonts, x, baseline, text);
            return;
        }
        const std::vector<FontRun> runs = font_runs(fonts, text);
        if (runs.size() == 1) {
            add_text(batch_of(runs[0].font, size, colour, degrees), fonts, x, baseline, runs[0].text);
            return;
        }
        const double r = degrees * std::numbers::pi / 180.0, ux = std::cos(r), uy = -std::sin(r);
        double at = 0.0;
        for (const FontRun& run : runs) {
            PdfTextBatch& b = pieces.emplace_back(PdfTextBatch{run.font, size, colour, {}, {}, {}, {}, degrees});
            at += add_text(b, fonts, x + at * ux, baseline + at * uy, run.text);
        }
    }

    void draw(VectorPdf& doc) const {
        for (const PdfTextBatch& b : batches) vector_pdf_text(doc, b);
        for (const PdfTextBatch& b : pieces) vector_pdf_text(doc, b);
    }

private:
    PdfTextBatch& batch_of(BuiltinFont font, double size, Rgb colour, double degrees) {
        auto at = std::ranges::find_if(batches, [&](const PdfTextBatch& b) {
            return b.font == font && b.size == size && b.colour == colour && b.degrees == degrees;
        });
        if (at == batches.end())
            at = batches.insert(batches.end(), PdfTextBatch{font, size, colour, {}, {}, {}, {}, degrees});
        return *at;
    }
};

// ---- charts

// A box of page points.
struct Box {
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    void add(const Box& b) {
        x0 = std::min(x0, b.x0), y0 = std::min(y0, b.y0), x1 = std::max(x1, b.x1), y1 = std::max(y1, b.y1);
    }
    bool meets(const Box& b) const { return x0 <= b.x1 && b.x0 <= x1 && y0 <= b.y1 && b.y0 <= y1; }
};

// Points round a paint within which it may share a pixel with another's.
constexpr double k_near = 1.0;

// A chart's items gathered by paint into paths and glyph runs. The lines of a run of lines
// (nothing else drawn between them but plain texts) are gathered by paint, the paints in the
// order they first appear; plain texts (proportional, upright, regular, on their anchor's
// baseline) are drawn above the whole picture, cut at its box. Every other item joins the
// latest group of its paint only where that paints the same picture as painting them one by
// one: nothing painted after that group meets it, except in that group's one opaque colour,
// and a fill or a translucent paint keeps clear of the group itself (overlapping fills in one
// path could cancel, and a group's fills are all painted before its strokes).
struct ChartGroup {
    bool text = false;
    PdfPaint paint;
    bool overlaps = false;      // its items may overlap one another
    std::optional<Rgb> colour;  // its one opaque colour, if it has one
    Box box;
    PdfShapes shapes;
    TextBatches texts;
    double size = 0.0, degrees = 0.0;  // text
    bool bold = false;
    Rgb text_colour;
};

bool same_paint(const PdfPaint& a, const PdfPaint& b) {
    return a.fill == b.fill && a.stroke == b.stroke && a.fill_opacity == b.fill_opacity &&
           a.stroke_opacity == b.stroke_opacity && a.even_odd == b.even_odd && a.width == b.width && a.cap == b.cap &&
           a.join == b.join && a.miter_limit == b.miter_limit && a.dash == b.dash && a.dash_offset == b.dash_offset;
}

std::optional<Rgb> one_colour(const PdfPaint& p) {
    if ((p.fill && p.fill_opacity < 1.0) || (p.stroke && p.stroke_opacity < 1.0)) return std::nullopt;
    if (p.fill && p.stroke && !(*p.fill == *p.stroke)) return std::nullopt;
    return p.fill ? p.fill : p.stroke;
}

class ChartPainter {
public:
    ChartPainter(const PdfFonts& fonts, const PlacedChart& c)
        : fonts_(fonts), c_(c), sx_(c.w / c.picture->width), sy_(c.h / c.picture->height), s_(std::sqrt(sx_ * sy_)) {}

    void shape(const ChartShape& item) {
        PdfPaint paint = item.paint;
        paint.width *= s_;
        for (double& d : paint.dash) d *= s_;
        paint.dash_offset *= s_;
        const Box box{c_.x + item.box[0] * sx_ - k_near, c_.y + item.box[1] * sy_ - k_near,
                      c_.x + item.box[2] * sx_ + k_near, c_.y + item.box[3] * sy_ + k_near};
        ChartGroup* g = nullptr;
        if (item.line) {
            for (std::size_t k = run_; k < groups_.size() && !g; ++k)
                if (same_paint(groups_[k].paint, paint)) g = &groups_[k];
            if (!g) g = &new_group(box, one_colour(paint));
            g->box.add(box);
        } else {
            const bool overlaps = !paint.fill && paint.stroke_opacity >= 1.0;
            g = &group_for(box, one_colour(paint), overlaps,
                           [&](const ChartGroup& g) { return !g.text && same_paint(g.paint, paint); });
            if (g->shapes.ops.empty()) g->overlaps = overlaps;
            run_ = groups_.size();  // the run of lines ends here
        }
        if (g->shapes.ops.empty()) {
            g->text = false;
            g->paint = std::move(paint);
            if (item.line) g->overlaps = true;
        }
        g->shapes.ops += item.shapes.ops;
        for (const auto& [x, y] : item.shapes.points) g->shapes.points.push_back({c_.x + x * sx_, c_.y + y * sy_});
    }

    void text(const ChartText& t) {
        const std::string text = clean_control_chars(t.text);
        const double size = t.size * sy_;
        const double width = t.font == BuiltinFont::Mono ? mono_width(text, size) : text_width(fonts_, text, size);
        const double shift = t.anchor == TextAnchor::Start ? 0.0 : t.anchor == TextAnchor::Middle ? width / 2.0 : width;
        // along the baseline, on the page
        const double r = t.degrees * std::numbers::pi / 180.0, ux = std::cos(r), uy = -std::sin(r);
        const double x = c_.x + t.x * sx_ - shift * ux, y = c_.y + t.y * sy_ - shift * uy;
        if (!t.bold && t.font == BuiltinFont::Sans && t.degrees == 0.0 && !t.shifted) {
            on_top_.add(fonts_, text, size, x, y, t.colour);
            return;
        }
        Box box;
        for (const double a : {0.0, width})
            for (const double d : {-size, 0.3 * size}) {
                const double px = x + a * ux - d * uy, py = y + a * uy + d * ux;
                box.add({px - k_near, py - k_near, px + k_near, py + k_near});
            }
        ChartGroup& g = group_for(box, t.colour, true, [&](const ChartGroup& g) {
            return g.text && g.size == size && g.degrees == t.degrees && g.bold == t.bold && g.text_colour == t.colour;
        });
        run_ = groups_.size();
        if (g.texts.batches.empty() && g.texts.pieces.empty()) {
            g.text = true;
            g.size = size;
            g.degrees = t.degrees;
            g.bold = t.bold;
            g.text_colour = t.colour;
            g.overlaps = true;
        }
        g.texts.add(fonts_, text, size, x, y, t.colour, t.degrees, t.font);
    }

    // The shapes as the SVG renderer paints them, a stroke along the edge of the box half
    // outside it; the texts cut at the box.
    void paint(VectorPdf& doc) {
        for (const ChartGroup& g : groups_) {
            if (g.text) {
                vector_pdf_begin_clip(doc, c_.x, c_.y, c_.w, c_.h);
                g.texts.draw(doc);
                vector_pdf_end_clip(doc);
            } else {
                vector_pdf_shapes(doc, g.shapes, g.paint);
            }
        }
        if (on_top_.batches.empty()) return;
        vector_pdf_begin_clip(doc, c_.x, c_.y, c_.w, c_.h);
        on_top_.draw(doc);
        vector_pdf_end_clip(doc);
    }

private:
    // Groups farther back than this are not looked at: an item starts a group of its own.
    static constexpr std::size_t k_look_back = 24;

    ChartGroup& new_group(const Box& box, std::optional<Rgb> colour) {
        ChartGroup& g = groups_.emplace_back();
        g.box = box;
        g.colour = colour;
        return g;
    }

    template <class Takes>
    ChartGroup& group_for(const Box& box, std::optional<Rgb> colour, bool overlaps, const Takes& takes) {
        for (std::size_t n = 0; n < k_look_back && n < groups_.size(); ++n) {
            ChartGroup& g = groups_[groups_.size() - 1 - n];
            if (takes(g) && ((overlaps && g.overlaps) || !g.box.meets(box))) {
                g.box.add(box);
                return g;
            }
            if (g.box.meets(box) && !(colour && g.colour && *colour == *g.colour)) break;
        }
        return new_group(box, colour);
    }

    double mono_width(std::string_view text, double size) const {
        double w = 0.0;
        for (double a : glyph_run(fonts_, text, BuiltinFont::Mono).advances) w += a * size;
        return w;
    }

    const PdfFonts& fonts_;
    const PlacedChart& c_;
    double sx_, sy_, s_;
    std::vector<ChartGroup> groups_;
    std::size_t run_ = 0;  // the first group of the current run of lines
    TextBatches on_top_;
};

void draw_chart(VectorPdf& doc, const PdfFonts& fonts, const PlacedChart& c) {
    if (!c.picture) {
        if (!c.svg || !(c.svg->width > 0.0)) return;
        const std::optional<SvgRaster> raster = rasterize_svg(*c.svg, float(k_raster_per_point * c.w / c.svg->width));
        if (raster) vector_pdf_png(doc, raster->png, c.x, c.y, c.w, c.h);
        return;
    }
    ChartPainter painter(fonts, c);
    for (const ChartItem& item : c.picture->items) {
        if (const auto* s = std::get_if<ChartShape>(&item))
            painter.shape(*s);
        else
            painter.text(std::get<ChartText>(item));
    }
    painter.paint(doc);
}

// Spans along one line, {at, from, to}, joined where they touch or overlap.
std::vector<std::array<double, 3>> joined_spans(std::vector<std::array<double, 3>> spans) {
    std::ranges::sort(spans);
    std::vector<std::array<double, 3>> out;
    for (const auto& s : spans) {
        if (!out.empty() && std::fabs(out.back()[0] - s[0]) <= k_touch && s[1] <= out.back()[2] + k_touch)
            out.back()[2] = std::max(out.back()[2], s[2]);
        else
            out.push_back(s);
    }
    return out;
}

// A page's rectangles, drawn before its other items: the fills of one colour as one path of
// rows of touching cells, then the outlines of one colour as the grid of their edges, each
// shared edge once and each straight run of edges as one line. The same ink as every cell
// filled and outlined on its own, in a fraction of the page's size.
void draw_rects(VectorPdf& doc, const std::vector<PdfItem>& items) {
    struct Fill {
        Rgb colour;
        std::vector<std::array<double, 4>> cells;  // {y, h, x0, x1}
    };
    struct Outline {
        Rgb colour;
        std::vector<std::array<double, 3>> rows, columns;  // edges, {y, x0, x1} and {x, y0, y1}
    };
    std::vector<Fill> fills;
    std::vector<Outline> outlines;
    const auto of = [](auto& in, Rgb colour) -> auto& {
        auto at = std::ranges::find_if(in, [&](const auto& b) { return b.colour == colour; });
        if (at == in.end()) at = in.insert(in.end(), {colour, {}});
        return *at;
    };
    for (const PdfItem& item : items) {
        const auto* r = std::get_if<RectItem>(&item);
        if (!r || !std::isfinite(r->x) || !std::isfinite(r->y) || !std::isfinite(r->w) || !std::isfinite(r->h) ||
            r->w < 0.0 || r->h < 0.0)
            continue;
        const double x1 = r->x + r->w, y1 = r->y + r->h;
        if (r->fill) of(fills, *r->fill).cells.push_back({r->y, r->h, r->x, x1});
        if (r->stroke) {
            Outline& o = of(outlines, *r->stroke);
            o.rows.insert(o.rows.end(), {{r->y, r->x, x1}, {y1, r->x, x1}});
            o.columns.insert(o.columns.end(), {{r->x, r->y, y1}, {x1, r->y, y1}});
        }
    }
    for (Fill& f : fills) {
        std::ranges::sort(f.cells);
        std::vector<std::array<double, 4>> rects;  // {x, y, w, h}
        for (const auto& [y, h, x0, x1] : f.cells) {
            if (!rects.empty() && rects.back()[1] == y && rects.back()[3] == h &&
                x0 <= rects.back()[0] + rects.back()[2] + k_touch)
                rects.back()[2] = std::max(rects.back()[2], x1 - rects.back()[0]);
            else
                rects.push_back({x0, y, x1 - x0, h});
        }
        PdfShapes shapes;
        for (const auto& [x, y, w, h] : rects) {
            shapes.ops += "MLLLZ";
            shapes.points.insert(shapes.points.end(), {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
        }
        PdfPaint paint;
        paint.fill = f.colour;
        vector_pdf_shapes(doc, shapes, paint);
    }
    for (Outline& o : outlines) {
        PdfShapes shapes;
        for (const auto& [y, x0, x1] : joined_spans(std::move(o.rows))) {
            shapes.ops += "ML";
            shapes.points.insert(shapes.points.end(), {{x0, y}, {x1, y}});
        }
        for (const auto& [x, y0, y1] : joined_spans(std::move(o.columns))) {
            shapes.ops += "ML";
            shapes.points.insert(shapes.points.end(), {{x, y0}, {x, y1}});
        }
        // square caps: segments meeting at a corner close it as a rectangle's outline does
        PdfPaint paint;
        paint.stroke = o.colour;
        paint.width = k_rect_line;
        paint.cap = LineCap::Square;
        vector_pdf_shapes(doc, shapes, paint);
    }
}

// A page: its rectangles, its pictures and charts, then its texts, which overlap neither; false
// when stopped half-way.
bool draw_page(VectorPdf& doc, const PdfFonts& fonts, const std::vector<PdfItem>& items) {
    draw_rects(doc, items);
    TextBatches texts;
    for (const PdfItem& item : items) {
        if (stop_requested()) return false;  // a page of plans is long
        if (const auto* t = std::get_if<TextItem>(&item)) {
            texts.add(fonts, clean_control_chars(t->text), t->size, t->x, t->y, t->colour);
        } else if (const auto* p = std::get_if<PictureItem>(&item)) {
            vector_pdf_png(doc, p->png, p->x, p->y, p->w, p->h);  // an unreadable picture is left out
        } else if (const auto* c = std::get_if<PlacedChart>(&item)) {
            draw_chart(doc, fonts, *c);
        }
    }
    texts.draw(doc);
    return true;
}

}  // namespace

std::vector<std::size_t> report_heading_pages(const std::vector<DocBlock>& blocks, const PdfFonts& fonts) {
    Layout layout{fonts};
    for (const DocBlock& b : blocks) layout.block(b);
    return std::move(layout.heading_pages);
}

fea::Result<std::string> write_report_pdf(const std::vector<DocBlock>& blocks, const DocInfo& info) {
    const PdfFonts fonts = load_pdf_fonts();
    Layout layout{fonts};
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (stop_requested()) return fea::fail(std::string(fea::stopped_text));
        report_progress({}, 0.5 * double(i) / double(blocks.size()));
        layout.block(blocks[i]);
    }

    auto opened = open_vector_pdf(fonts);
    if (!opened) return fea::fail(opened.error());
    VectorPdf& doc = *opened;
    const std::string footer = clean_control_chars(info.title + " \u2014 " + info.subtitle);
    const std::size_t n_pages = layout.pages.size();
    for (std::size_t n = 0; n < n_pages; ++n) {
        if (stop_requested()) return fea::fail(std::string(fea::stopped_text));
        report_progress({}, 0.5 + 0.5 * double(n) / double(n_pages));
        vector_pdf_page(doc, k_page_w, k_page_h);
        if (!draw_page(doc, fonts, layout.pages[n])) return fea::fail(std::string(fea::stopped_text));
        constexpr double footer_size = 7.5;
        PdfTextBatch batch{BuiltinFont::Sans, footer_size, k_footer, {}, {}, {}, {}, 0.0};
        add_text(batch, fonts, k_left, k_footer_baseline, footer);
        const std::string page = "Halaman " + std::to_string(n + 1) + " / " + std::to_string(n_pages);
        add_text(batch, fonts, k_left + k_text_w - text_width(fonts, page, footer_size), k_footer_baseline, page);
        vector_pdf_text(doc, batch);
    }
    return finish_vector_pdf(doc);
}

}  // namespace tavik
