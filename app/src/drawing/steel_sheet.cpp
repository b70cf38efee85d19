/*
 * Chooses a limited set of distinct steel connections, finds a scale for their estimated spaces,
 * and draws them left to right in rows. The selection also checks that the shapes needed later
 * exist, so drawing dereferences them without a test and must use the same project and connection
 * results. Each drawing routine hangs its detail below and to the right of the row's current point
 * and writes its texts beneath. The space stored with a detail serves twice: for the scale, and
 * for advancing along and between rows.
 */
#include "drawing/steel_sheet.hpp"

#include "base/format.hpp"
#include "drawing/sheet_frame.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <variant>

namespace tavik {

namespace {

// The numeric values index the three-element arrays of counts and sheet numbers, so a new kind
// needs larger arrays as well as a case in the drawing switch.
enum class Kind : std::uint8_t { Shear, EndPlate, Base };

struct Detail {
    Kind kind;
    std::size_t index;  // into its record list
    DetailSpace space;
};

// The shortest decimal text that reads back as x: 20, 12.5.
std::string shortest(double x) {
    if (!std::isfinite(x)) return fixed(x, 0);
    char buf[64];
    // Negative zero is turned into plain zero, so two equal dimensions cannot give different keys.
    // The shortest form of a double fits easily in 64 characters, which is why the result's error
    // code is not read.
    const auto r = std::to_chars(buf, buf + sizeof buf, x == 0.0 ? 0.0 : x);
    return std::string(buf, r.ptr);
}

// Returns null for a frame or section index out of range and for a section of another shape. The
// pointer refers into the project, so it is valid only while the sections stay unchanged.
const shape::IShape* i_shape(const Project& p, std::size_t frame) {
    if (frame >= p.frames.size() || p.frames[frame].section >= p.sections.size()) return nullptr;
    return std::get_if<shape::IShape>(&p.sections[p.frames[frame].section].shape);
}

// The chosen details in list order, each distinct key once and at most 3, 3 and 4 of the kinds.
std::vector<Detail> chosen_details(const Project& p, const ConnectionResults& c) {
    std::vector<Detail> out;
    std::vector<std::string> keys;
    std::array<std::size_t, 3> per_kind{};
    // The duplicate test comes before the limit, and a key is stored only for a detail that is
    // accepted. The first record with a key is therefore the one drawn, and repeats do not use up
    // the limit of their kind. The leading letter keeps keys of different kinds apart.
    const auto take = [&](Kind kind, std::size_t index, std::string key, DetailSpace space, std::size_t most) {
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) return;
        std::size_t& n = per_kind[std::size_t(kind)];
        if (n >= most) return;
        ++n;
        keys.push_back(std::move(key));
        out.push_back({kind, index, space});
    };
    for (std::size_t k = 0; k < c.shear_tabs.size(); ++k) {
        const ShearTabConnection& t = c.shear_tabs[k];
        const shape::IShape* beam = i_shape(p, t.beam);
        if (t.bolts == 0 || !t.designed || !beam) continue;
        // The beam is not part of the key: tabs with equal bolts and plate on beams of different
        // depth share one detail, drawn with the depth of the first.
        take(Kind::Shear, k,
             "T" + std::to_string(t.bolts) + "-" + shortest(t.bolt_d) + "-" + shortest(t.plate_t) + "-" +
                 shortest(t.plate_len),
             {1000.0, beam->h + 1000.0}, 3);
    }
    for (std::size_t k = 0; k < c.end_plates.size(); ++k) {
        const EndPlateConnection& e = c.end_plates[k];
        const shape::IShape *beam = i_shape(p, e.beam), *column = i_shape(p, e.column);
        if (!beam || !column) continue;
        // This is the plate height end_plate works out again for drawing, so the two expressions
        // must stay alike or the reserved height no longer follows the plate.
        const double hp = beam->h + 2.0 * (e.pf + e.ext_edge);
        take(Kind::EndPlate, k,
             "E" + std::to_string(p.frames[e.beam].section) + "-" + shortest(e.bolt_d) + "-" + shortest(e.plate_t) +
                 "-" + (e.stiffeners ? "true" : "false"),
             {1100.0 + column->h + e.plate_t, 1300.0 + hp}, 3);
    }
    for (std::size_t k = 0; k < c.base_plates.size(); ++k) {
        const BasePlateDesign& d = c.base_plates[k];
        // Written as a negation so that a width that is not a number is skipped along with zero
        // and negative ones.
        if (!(d.plate_b > 0.0)) continue;
        take(Kind::Base, k,
             "B" + shortest(d.plate_b) + "-" + shortest(d.plate_n) + "-" + shortest(d.plate_t) + "-" +
                 std::to_string(d.anchors) + "-" + shortest(d.anchor_d),
             {650.0 + std::max(500.0, d.plate_b), 650.0 + d.plate_n}, 4);
    }
    return out;
}

struct Pen {
    CadDoc& doc;
    double s;
    void line(std::string_view layer, double x1, double y1, double x2, double y2) {
        add_entity(doc, layer, ent::Line{x1, y1, x2, y2});
    }
    void rect(std::string_view layer, double x0, double y0, double x1, double y1) {
        add_entity(doc, layer, ent::LwPolyline{{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, 0.0, true});
    }
    void open(std::string_view layer, std::vector<DrawPt> pts) {
        add_entity(doc, layer, ent::LwPolyline{std::move(pts), 0.0, false});
    }
    // The detail's lines: the first at (x, y), 3·s high; the others 5.4, 9.9 and 14.4·s below, 2.2·s.
    void labels(double x, double y, const std::vector<std::string>& lines) {
        // One offset for each line that can be drawn; a fifth line of text would be dropped by the
        // loop's second condition.
        constexpr std::array<double, 4> k_below{0.0, 5.4, 9.9, 14.4};
        for (std::size_t k = 0; k < lines.size() && k < k_below.size(); ++k) {
            std::string t = lines[k];
            // A name or grade with a line break would otherwise split a label that has room for
            // one line.
            std::replace(t.begin(), t.end(), '\n', ' ');
            add_entity(doc, "R-TEXT",
                       ent::Text{std::move(t), x, y - k_below[k] * s, (k ? 2.2 : 3.0) * s, 0.0, TextAlign::Center});
        }
    }
};

void shear_tab(Pen& pen, const ShearTabConnection& t, const shape::IShape& beam, double x, double y, std::size_t number,
               const std::string& grade) {
    const double h = beam.h, tf = beam.tf, Lp = t.plate_len, wp = t.plate_w, d = t.bolt_d;
    // The beam's top flange lies 250 below y, leaving room for the column line that runs 200 past
    // the beam at both ends.
    const double yc = y - 250 - h / 2, yt = yc + h / 2, yb = yc - h / 2;
    pen.line("S-COLUMN", x, yb - 200, x, yt + 200);
    pen.rect("S-FRAME", x, yc - Lp / 2, x + wp, yc + Lp / 2);
    pen.open("S-BEAM", {{x + 650, yt}, {x + 15, yt}, {x + 15, yt - tf}, {x + 650, yt - tf}});
    pen.open("S-BEAM", {{x + 650, yb}, {x + 15, yb}, {x + 15, yb + tf}, {x + 650, yb + tf}});
    // The bolt line sits 5 beyond the middle of the plate's width.
    const double xb = x + wp / 2 + 5;
    for (std::size_t i = 0; i < t.bolts; ++i) {
        // Bolts are counted down from the plate's top edge. With a plate 220 long, an edge
        // distance of 35 and a pitch of 75, three bolts fall at +75, 0 and -75 from the beam's
        // axis.
        const double yi = yc + Lp / 2 - t.edge - double(i) * t.pitch;
        add_entity(pen.doc, "R-BAR", ent::Circle{xb, yi, d / 2});
        pen.line("R-BAR", xb - 0.7 * d, yi, xb + 0.7 * d, yi);
    }
    add_dimension(pen.doc, x + wp, yc - Lp / 2, x + wp, yc + Lp / 2, x + wp + 120, yc, 90, pen.s, 1.0, "");
    pen.labels(x + 350, yb - 300,
               {"SG" + std::to_string(number) + " - SAMBUNGAN GESER PELAT TUNGGAL",
                std::to_string(t.bolts) + " baut " + grade + " M" + fixed0(d) + " jarak " + fixed0(t.pitch) +
                    ", tepi " + fixed0(t.edge),
                "pelat " + fixed0(wp) + "x" + fixed0(Lp) + "x" + fixed0(t.plate_t) + " BJ37, las sudut " +
                    fixed0(t.weld) + " mm dua sisi E70"});
}

void end_plate(Pen& pen, const EndPlateConnection& e, const shape::IShape& beam, const shape::IShape& column, double x,
               double y, std::size_t number, const std::string& grade) {
    const double h = beam.h, tf = beam.tf, hc = column.h, tfc = column.tf, tp = e.plate_t, pf = e.pf, d = e.bolt_d;
    const double hp = h + 2 * (pf + e.ext_edge);
    // The plate's centre is also the beam's axis, and the column is drawn from x to x + hc with
    // the plate against its right face. The column lines run 250 past the plate, within the 300
    // left above it.
    const double yc = y - 300 - hp / 2, pb = yc - hp / 2, pt = yc + hp / 2, xe = x + hc + tp;
    for (double cx : {x, x + tfc, x + hc - tfc, x + hc}) pen.line("S-COLUMN", cx, pb - 250, cx, pt + 250);
    if (e.stiffeners) {
        const double ts = std::max(tf, 10.0);
        // Each stiffener is centred on the mid-thickness of a beam flange and spans between the
        // inner faces of the column flanges.
        for (double cy : {yc + h / 2 - tf / 2, yc - h / 2 + tf / 2})
            pen.rect("S-FRAME", x + tfc, cy - ts / 2, x + hc - tfc, cy + ts / 2);
    }
    pen.rect("S-FRAME", x + hc, pb, xe, pt);
    pen.open("S-BEAM", {{xe + 600, yc + h / 2}, {xe, yc + h / 2}, {xe, yc - h / 2}, {xe + 600, yc - h / 2}});
    pen.line("S-BEAM", xe, yc + h / 2 - tf, xe + 600, yc + h / 2 - tf);
    pen.line("S-BEAM", xe, yc - h / 2 + tf, xe + 600, yc - h / 2 + tf);
    const double xs = x + hc - tfc - 40;
    // Two bolt rows straddle each beam flange at a clear distance pf. For h = 400, tf = 13 and pf
    // = 50 they lie at +250, +137, -137 and -250 from the axis; with ext_edge = 40 the plate ends
    // at 290, which is 40 beyond the outer row.
    for (double row : {yc + h / 2 + pf, yc + h / 2 - tf - pf, yc - h / 2 + tf + pf, yc - h / 2 - pf}) {
        pen.line("R-BAR", xs, row, xe + 40, row);
        pen.line("R-BAR", xs, row + d / 2, xs, row - d / 2);
    }
    add_dimension(pen.doc, xe + 600, pb, xe + 600, pt, xe + 720, yc, 90, pen.s, 1.0, "");
    // Stiffeners and doubler are independent, so the last label has four forms: both, either one
    // alone, or a text saying that there are no column stiffeners.
    const bool doubler = e.doubler_t > 0.0;
    const std::string stiffener = "pengaku kolom t >= " + fixed0(std::ceil(tf)) + " mm";
    pen.labels(x + (tp + hc + 600) / 2, pb - 380,
               {"SM" + std::to_string(number) + " - PELAT UJUNG 4E (SNI 7972)",
                "8 baut " + grade + " M" + fixed0(d) + " pratarik; g = " + fixed0(e.gauge) + ", pf = " + fixed0(pf),
                "pelat " + fixed0(e.plate_b) + "x" + fixed0(hp) + "x" + fixed0(tp) + "; las sayap CJP, las badan " +
                    fixed0(e.web_weld) + " mm dua sisi",
                e.stiffeners ? (doubler ? stiffener + "; doubler " + fixed0(e.doubler_t) + " mm" : stiffener)
                             : (doubler ? "doubler zona panel " + fixed0(e.doubler_t) + " mm"
                                        : std::string("tanpa pengaku kolom"))});
}

void base_plate(Pen& pen, const Project& p, const BasePlateDesign& d, double x, double y, std::size_t number) {
    const double B = d.plate_b, N = d.plate_n;
    const DrawPt C{x + 150 + B / 2, y - 200 - N / 2};
    pen.rect("S-FRAME", C[0] - B / 2, C[1] - N / 2, C[0] + B / 2, C[1] + N / 2);
    // Without a valid column and section the plate, anchors and texts are still drawn, just
    // without the column's outline.
    if (d.column < p.frames.size() && p.frames[d.column].section < p.sections.size()) {
        const Shape& sh = p.sections[p.frames[d.column].section].shape;
        if (const auto* box = std::get_if<shape::Box>(&sh)) {
            pen.rect("S-COLUMN", C[0] - box->h / 2, C[1] - box->b / 2, C[0] + box->h / 2, C[1] + box->b / 2);
            // Half the inner dimensions of the box: 300 deep with a wall of 12 gives 138.
            const double hi = (box->h - 2 * box->t) / 2, bi = (box->b - 2 * box->t) / 2;
            pen.rect("S-COLUMN", C[0] - hi, C[1] - bi, C[0] + hi, C[1] + bi);
        } else if (const auto* pipe = std::get_if<shape::Pipe>(&sh)) {
            add_entity(pen.doc, "S-COLUMN", ent::Circle{C[0], C[1], pipe->d / 2});
        } else if (const auto* ish = std::get_if<shape::IShape>(&sh)) {
            pen.rect("S-COLUMN", C[0] - ish->h / 2, C[1] - ish->bf / 2, C[0] - ish->h / 2 + ish->tf,
                     C[1] + ish->bf / 2);
            pen.rect("S-COLUMN", C[0] + ish->h / 2 - ish->tf, C[1] - ish->bf / 2, C[0] + ish->h / 2,
                     C[1] + ish->bf / 2);
            // The web fills the clear depth between the flanges, so its rectangle meets theirs
            // without overlapping.
            const double hw = (ish->h - 2 * ish->tf) / 2;
            pen.rect("S-COLUMN", C[0] - hw, C[1] - ish->tw / 2, C[0] + hw, C[1] + ish->tw / 2);
        }
    }
    const auto [left, right] = base_plate_anchor_sides(d.anchors);
    for (const auto& [side_x, c] : {std::pair{C[0] - B / 2 + 50, left}, std::pair{C[0] + B / 2 - 50, right}}) {
        // The divisor is the number of spaces, held at 1 for a lone anchor to avoid dividing by
        // zero. On a side with three anchors and N = 500 they fall at 50, 250 and 450 from the
        // lower edge.
        const double q = c > 1 ? double(c - 1) : 1.0;
        for (std::size_t i = 0; i < c; ++i)
            add_entity(pen.doc, "R-BAR",
                       ent::Circle{side_x, C[1] - N / 2 + 50 + (N - 100) * double(i) / q, d.anchor_d / 2 + 3});
    }
    add_dimension(pen.doc, C[0] - B / 2, C[1] + N / 2, C[0] + B / 2, C[1] + N / 2, C[0], C[1] + N / 2 + 100, 0, pen.s,
                  1.0, "");
    add_dimension(pen.doc, C[0] + B / 2, C[1] - N / 2, C[0] + B / 2, C[1] + N / 2, C[0] + B / 2 + 100, C[1], 90, pen.s,
                  1.0, "");
    pen.labels(
        C[0], C[1] - N / 2 - 150,
        {"PD" + std::to_string(number) + " - PELAT DASAR " + fixed0(B) + "x" + fixed0(N) + "x" + fixed0(d.plate_t),
         std::to_string(d.anchors) + " angkur M" + fixed0(d.anchor_d) + " hef " + fixed0(d.anchor_embed) + "; las " +
             fixed0(d.weld) + " mm keliling",
         "grout tanpa susut 25-50 mm"});
}

}  // namespace

double steel_sheet_scale(const std::vector<DetailSpace>& spaces) {
    if (spaces.empty()) return 10.0;
    const PaperSize& paper = paper_size();
    // Each scale is tried with the same greedy packing, in list order and without sorting. On
    // paper 841 by 594, scale 10 offers 8100 by 5000: three details of 3000 by 2000 make a row of
    // two and a row of one, 4000 high, so 10 is returned.
    for (double k : {10.0, 15.0, 20.0, 25.0}) {
        const double width = (paper.width - 31) * k, height = (paper.height - 94) * k;
        bool fits = true;
        double row_w = 0.0, row_h = 0.0, total = 0.0;
        for (const DetailSpace& d : spaces) {
            // A detail wider than the area cannot be helped by a new row, so this scale is given
            // up at once.
            if (d.w > width) {
                fits = false;
                break;
            }
            // A row closes only if it already holds something; its tallest detail is what it adds
            // to the total.
            if (row_w > 0.0 && row_w + d.w > width) total += row_h, row_w = 0.0, row_h = 0.0;
            row_w += d.w;
            row_h = std::max(row_h, d.h);
        }
        // The row still open has not been added to the total, so it is counted here.
        if (fits && total + row_h <= height) return k;
    }
    return 30.0;
}

// The odd anchor goes left: 5 gives 3 and 2, 6 gives 3 and 3.
std::pair<std::size_t, std::size_t> base_plate_anchor_sides(std::size_t na) { return {(na + 1) / 2, na / 2}; }

// Needs a design in b, since its connections are read directly. An empty selection still gives a
// sheet with its title and closing note.
void draw_steel_connection_sheet(DrawingBuild& b) {
    const Project& p = b.project;
    const ConnectionResults& c = b.design->connections;
    const std::vector<Detail> details = chosen_details(p, c);
    std::vector<DetailSpace> spaces;
    for (const Detail& d : details) spaces.push_back(d.space);
    const auto [X0, s] = draw_title_block(b.doc, "DETAIL SAMBUNGAN BAJA DAN PELAT DASAR", steel_sheet_scale(spaces));
    const PaperSize& paper = paper_size();
    const std::string grade = p.design.bolt_grade == 1 ? "A490" : "A325";
    Pen pen{b.doc, s};
    const double x0 = X0 + 25 * s + 200, xR = X0 + (paper.width - 15) * s;
    double x = x0, y = (paper.height - 15) * s - 150, row = 0.0;
    std::array<std::size_t, 3> numbers{};
    for (const Detail& d : details) {
        // The first detail of a row is placed even if it is too wide, because moving down would
        // not give it more room. Otherwise the next row starts below the tallest detail of this
        // one.
        if (x > x0 && x + d.space.w > xR) x = x0, y -= row, row = 0.0;
        // Each kind counts for itself, so the marks run SG1, SG2, SM1, PD1 whatever the mix.
        const std::size_t number = ++numbers[std::size_t(d.kind)];
        DetailSpan one = open_detail(b.doc);
        switch (d.kind) {
            case Kind::Shear: {
                const ShearTabConnection& t = c.shear_tabs[d.index];
                shear_tab(pen, t, *i_shape(p, t.beam), x, y, number, grade);
                break;
            }
            case Kind::EndPlate: {
                const EndPlateConnection& e = c.end_plates[d.index];
                end_plate(pen, e, *i_shape(p, e.beam), *i_shape(p, e.column), x, y, number, grade);
                break;
            }
            case Kind::Base:
                base_plate(pen, p, c.base_plates[d.index], x, y, number);
                break;
        }
        // Closed per detail, so each connection forms a span of its own rather than one with its
        // neighbours.
        close_detail(b.doc, one);
        row = std::max(row, d.space.h);
        x += d.space.w;
    }
    add_entity(b.doc, "S-TEXT",
               ent::Text{"Baut " + grade +
                             " (SNI 1729 Bab J), lubang standar d+2 mm; pelat BJ 37 kecuali disebut lain; elektroda "
                             "E70XX. Sambungan momen sesuai SNI 7972:2020 Bab 6 dan SNI 7860:2020.",
                         X0 + 25 * s, 75 * s + 100, 2.5 * s, 0.0, TextAlign::Left});
}

}  // namespace tavik
