/*
 * Keeps the paper the current thread draws on and starts each sheet in the shared drawing. The
 * scale functions and the title height read that paper, so it has to be set before they are
 * called. draw_title_block takes the next free x, numbers and records the sheet, draws border,
 * title block and title, then adds a layout looking at the same stretch of model space. Paper
 * sizes are multiplied by the sheet scale s on their way into model mm. Texts are measured with
 * fonts loaded once per thread and shrunk where they would overrun their room.
 */
#include "drawing/sheet_frame.hpp"

#include "base/app_version.hpp"
#include "base/format.hpp"
#include "base/text.hpp"
#include "document/pdf_fonts.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavik {

namespace {

// Each thread starts on A1, and a paper set in one thread does not reach another: a worker that
// draws sheets has to set its own.
thread_local Paper t_paper = Paper::A1;

// by Paper's values
constexpr std::array<PaperSize, 3> k_papers{{
    {"A1", 841.0, 594.0, 611.0, 700.0, 440.0},
    {"A3", 420.0, 297.0, 190.0, 279.0, 143.0},
    {"A2", 594.0, 420.0, 364.0, 453.0, 266.0},
}};

std::string no_line_feeds(std::string_view s) { return clean_control_chars(s); }

// Narrows the half-open range [a, b) from both ends, so a text of nothing but white space comes
// back empty.
std::string trimmed(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    std::size_t a = 0, b = s.size();
    while (a < b && space(s[a])) ++a;
    while (b > a && space(s[b - 1])) --b;
    return std::string(s.substr(a, b - a));
}

// At least two digits: 1 gives "S-01", 12 "S-12" and 100 "S-100".
std::string sheet_number(std::uint64_t n) {
    std::string digits = std::to_string(n);
    return "S-" + (digits.size() < 2 ? "0" + digits : digits);
}

ent::LwPolyline rectangle(double x0, double y0, double x1, double y1) {
    return {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, 0.0, true};
}

struct TitleRow {
    const char* tag;
    const char* label;
};
// Top row first. draw_title_block hands over its values under these same tags, so a tag changed
// here must change there too; the title is row 1, which title_block_definition draws larger.
constexpr std::array<TitleRow, 7> k_title_rows{{{"PROYEK", "Proyek"},
                                                {"JUDUL", "Judul gambar"},
                                                {"SKALA", "Skala / Lembar"},
                                                {"PERENCANA", "Perencana"},
                                                {"DIPERIKSA", "Diperiksa / Tanggal"},
                                                {"PERUSAHAAN", "Perusahaan"},
                                                {"REVISI", "Revisi"}}};

}  // namespace

Paper paper_of(std::uint8_t stored) { return stored == 0 ? Paper::A1 : stored == 1 ? Paper::A3 : Paper::A2; }

void set_current_paper(Paper paper) { t_paper = paper; }
Paper current_paper() { return t_paper; }

// k_papers follows the enum's values, A1, A3, A2, not the order of size. A value outside the enum
// ends at A1.
const PaperSize& paper_size_of(Paper paper) {
    switch (paper) {
        case Paper::A3:
            return k_papers[1];
        case Paper::A2:
            return k_papers[2];
        case Paper::A1:
            break;
    }
    return k_papers[0];
}
const PaperSize& paper_size() { return paper_size_of(t_paper); }

// Enlarges the base by the ratio of A1's width to this paper's and rounds up to a usual scale, so
// the layout still fits. Base 10 gives 14.2 and so 15 on A2, and 20.02 and so 25 on A3. On A1 the
// base is returned untouched, and past 150 the product is returned unrounded.
double paper_scale(double base) {
    const double f = 841.0 / paper_size().width;
    if (f <= 1.0) return base;
    const double v = base * f;
    for (double s : {10.0, 15.0, 20.0, 25.0, 30.0, 40.0, 50.0, 75.0, 100.0, 150.0})
        if (s >= v - 1e-9) return s;
    return v;
}

// Both directions must fit. A plan of 30000 × 20000 mm gets 1:50 on A1, whose area then holds
// 35000 × 22000, but 1:150 on A3, where 1:100 holds only 27900 × 14300.
double choose_drawing_scale(double width_mm, double height_mm) {
    const PaperSize& p = paper_size();
    for (double s : {20.0, 25.0, 50.0, 75.0, 100.0, 150.0, 200.0, 250.0, 300.0, 400.0, 500.0})
        if (width_mm <= p.area_w * s && height_mm <= p.area_h * s) return s;
    return 1000.0;
}

const PdfFonts& sheet_fonts() {
    thread_local const PdfFonts fonts = load_pdf_fonts();
    return fonts;
}

namespace {

constexpr double k_title_value_x = 46.0, k_title_value_right = 178.0;  // block mm: a value's cell, 2 mm inside

// The title block just inserted, each value that would run past its cell drawn smaller to end
// there, in the insert and in its preview texts (the last ones made).
void fit_title_values(CadDoc& doc) {
    // The insert is found as the last entity, so this has to run straight after add_block_insert;
    // with another kind of entity at the end nothing is changed.
    auto* ins = doc.entities.empty() ? nullptr : std::get_if<ent::Insert>(&doc.entities.back().entity);
    if (!ins) return;
    const PdfFonts& fonts = sheet_fonts();
    const double room = k_title_value_right - k_title_value_x;
    for (Attrib& a : ins->attribs) {
        const double w = text_width(fonts, a.value, 1.4 * a.height);  // the drawn em is 1.4 × the height
        if (a.value.empty() || !(w > room)) continue;
        const double shrink = room / w;
        // Searched from the newest text back, because earlier sheets may hold the same value at
        // the same height. Two equal values in one block are both reached: the one already shrunk
        // no longer matches the height, so the next search passes over it.
        for (auto p = doc.prims.rbegin(); p != doc.prims.rend(); ++p)
            if (p->kind == PrimKind::Text && p->text == a.value &&
                std::fabs(p->height - a.height * ins->scale) < 1e-9) {
                p->height *= shrink;
                break;
            }
        // Only after the search, which compares the preview's height with the attribute's original
        // one.
        a.height *= shrink;
    }
}

}  // namespace

// Seven equal rows of 64/7 mm with the labels left of x = 44 and the values from x = 46. That 46
// is also k_title_value_x, from which fit_title_values takes a value's room, so the two have to
// move together.
BlockDef title_block_definition() {
    BlockDef b{"TAVIK-TITLE", {}, false};
    constexpr double w = 180.0, h = 64.0, row = h / 7.0;
    block_add_entity(b.entities, rectangle(0, 0, w, h));
    for (int k = 1; k <= 6; ++k) block_add_entity(b.entities, ent::Line{0, row * k, w, row * k});
    block_add_entity(b.entities, ent::Line{44, 0, 44, h});
    for (std::size_t k = 0; k < k_title_rows.size(); ++k) {
        // The middle of row k counted from the top: 59.4 mm up for k = 0, 4.6 mm for k = 6.
        const double ym = h - row * double(k + 1) + row / 2.0;
        block_add_entity(b.entities, ent::Text{k_title_rows[k].label, 2, ym - 1, 2.2, 0, TextAlign::Left});
        block_add_entity(b.entities,
                         ent::AttDef{k_title_rows[k].tag, "", 46, ym - 1.2, k == 1 ? 3.2 : 2.6, TextAlign::Left});
    }
    return b;
}

std::string layout_name(std::string_view title) {
    std::string out;
    std::size_t chars = 0;
    for (char c : title) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so the cut
        // falls before a whole character. The replaced characters are ASCII and cannot match part
        // of a longer one.
        const bool lead = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        if (lead && ++chars > 250) break;
        constexpr std::string_view bad = "<>/\\\":;?*|,=`";
        out += bad.find(c) != std::string_view::npos ? '-' : c;
    }
    return out;
}

// Takes a letter as 0.62 of the height wide. 80 characters on A3 give 190 / 49.6 = 3.8 mm; from
// 103 on the lower limit of 3 holds, and draw_title_block shrinks the text further if its measured
// width needs it.
double title_height(std::size_t characters) {
    const double f = paper_size().title_width;
    return std::min(6.0, std::max(3.0, f / (0.62 * double(std::max<std::size_t>(characters, 1)))));
}

std::pair<double, double> draw_title_block(CadDoc& doc, std::string_view title, double s) {
    const PaperSize& paper = paper_size();
    const double W = paper.width, H = paper.height;
    const double x0 = doc.next_sheet_x;
    // The gap is 100 paper mm but at least 2000 model mm: an A1 sheet at 1:50 moves the next
    // origin by 42050 + 5000, one at 1:10 by 8410 + 2000.
    doc.next_sheet_x = x0 + W * s + 100.0 * std::max(s, 20.0);
    const std::string number = sheet_number(++doc.sheet_count);
    const std::string sheet_title = number + " " + std::string(title);
    doc.sheets.push_back({sheet_title, x0, W * s, H * s, s});
    doc.sheet_scale = s;

    add_entity(doc, "S-FRAME", rectangle(x0, 0, x0 + W * s, H * s));
    add_entity(doc, "S-FRAME", rectangle(x0 + 20 * s, 10 * s, x0 + W * s - 10 * s, H * s - 10 * s));

    // A scale of 1 or less marks a sheet without scale: "-" in the block and "TANPA SKALA" under
    // the title.
    const bool scaled = s > 1.0;
    const ProjectInfo empty_info;
    const ProjectInfo& info = doc.project ? doc.project->info : empty_info;
    // The trim removes the joining space when the engineer's name or registration number is empty.
    std::vector<std::pair<std::string, std::string>> values{
        {"PROYEK", no_line_feeds(info.name)},
        {"JUDUL", std::string(title)},  // the writers draw it on one line
        {"SKALA", (scaled ? "1:" + fixed(s, 0) : std::string("-")) + "   /   " + number},
        {"PERENCANA", no_line_feeds(trimmed(info.engineer + " " + info.reg_no))},
        {"DIPERIKSA", no_line_feeds(info.checker + "   /   " + info.date)},
        {"PERUSAHAAN", info.company.empty() ? std::string("Tavik v") + k_version : no_line_feeds(info.company)},
        // a failing design is never issued: its status stands where the revision would
        {"REVISI", doc.design_status.empty() ? std::string("0 - terbit untuk pemeriksaan") : doc.design_status}};
    // 190 is the block's 180 mm plus the 10 mm margin, which puts its right and lower edges on the
    // inner border.
    add_block_insert(doc, "S-TITLE", "TAVIK-TITLE", x0 + W * s - 190 * s, 10 * s, s, values);
    fit_title_values(doc);

    // the title on one line within its free width: drawn smaller where its letters are wider than the rule allows
    const std::string text = no_line_feeds(title);
    double height = title_height(utf8_chars(text));
    if (const double w = text_width(sheet_fonts(), text, 1.4 * height); w > paper.title_width)
        height *= paper.title_width / w;
    // The height was worked out in paper mm and becomes model mm here, like the position.
    add_entity(doc, "S-TITLE", ent::Text{text, x0 + 25 * s, 20 * s, height * s, 0, TextAlign::Left});
    const std::string scale_line =
        scaled ? "SKALA 1:" + fixed(s, 0) + " (" + paper.name + ")" : std::string("TANPA SKALA (") + paper.name + ")";
    add_entity(doc, "S-TITLE", ent::Text{scale_line, x0 + 25 * s, 14 * s, 3 * s, 0, TextAlign::Left});

    Layout layout;
    layout.name = layout_name(sheet_title);
    layout.paper_width = W;
    layout.paper_height = H;
    // Viewport 1 stands for the paper space itself, centred on the paper and a tenth larger than
    // it.
    layout.entities.push_back(
        {"0", ent::Viewport{W / 2, H / 2, W / 2, H / 2, 1.1 * W, 1.1 * H, 1.1 * H, 1}, std::nullopt, 1.0});
    // The window on the model: centred on this sheet, with a view H × s high shown H high, so one
    // paper mm covers s model mm. At 1:50 on A1 that is 29700 mm in 594.
    layout.entities.push_back(
        {"S-VIEWPORT", ent::Viewport{W / 2, H / 2, x0 + W * s / 2, H * s / 2, W, H, H * s, 2}, std::nullopt, 1.0});
    doc.layouts.push_back(std::move(layout));
    return {x0, s};
}

// Names are compared whole, so "S-BEAM" does not catch "S-BEAM-HIDDEN" and the order of rows has
// no effect. Layers without a row, such as "S-TEXT", take the default pen.
LayerPen layer_pen(std::string_view layer) {
    struct Row {
        std::string_view name;
        LayerPen pen;
    };
    static constexpr std::array<Row, 19> k_pens{{
        {"S-GRID", {{140, 140, 140}, 0.18f}},
        {"S-DIM", {{0, 120, 60}, 0.18f}},
        {"S-LEVEL", {{0, 120, 60}, 0.18f}},
        {"S-SLAB", {{150, 150, 150}, 0.18f}},
        {"S-BUBBLE", {{60, 60, 60}, 0.25f}},
        {"S-LABEL", {{0, 110, 140}, 0.25f}},
        {"S-TITLE", {{30, 30, 30}, 0.25f}},
        {"S-BEAM-HIDDEN", {{20, 60, 170}, 0.25f}},
        {"R-TEXT", {{150, 100, 0}, 0.25f}},
        {"S-BEAM", {{20, 60, 170}, 0.35f}},
        {"S-WALL", {{60, 140, 160}, 0.35f}},
        {"S-FOUND", {{180, 100, 20}, 0.35f}},
        {"S-STAIR", {{140, 40, 140}, 0.35f}},
        {"S-FRAME", {{30, 30, 30}, 0.35f}},
        {"R-CONC", {{30, 30, 30}, 0.35f}},
        {"R-STIRRUP", {{0, 130, 60}, 0.35f}},
        {"S-COLUMN", {{190, 30, 30}, 0.5f}},
        {"R-BAR", {{200, 30, 30}, 0.6f}},
        {"S-COLUMN-HATCH", {{200, 200, 200}, 0.09f}},
    }};
    for (const Row& r : k_pens)
        if (r.name == layer) return r.pen;
    return {};
}

}  // namespace tavik
