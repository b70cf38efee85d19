/*
 * Draws the shear wall sheets: coupling beams between walls, boundary elements at wall ends, and
 * the bars of each wall in plan and in vertical section. The two wall sheets share draw_wall_plan,
 * which takes a section record and the offsets wall_runs derives from it, so both show the same
 * arrangement of bars. Bar sizes, columns and laps come from the detailing record, with the
 * design's own values as a fallback on the boundary sheet. Each sheet builds a text key per item
 * to skip repeats, and each needs a design in b. Lengths are model millimetres; text heights and
 * many offsets grow with the sheet scale.
 */
#include "drawing/wall_sheets.hpp"

#include "base/format.hpp"
#include "base/text.hpp"
#include "design/ductility.hpp"
#include "design/rccolumn.hpp"
#include "detailing/development.hpp"
#include "detailing/member_bars.hpp"
#include "drawing/beam_sheets.hpp"
#include "drawing/sheet_frame.hpp"
#include "project/member_queries.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace tavik {

namespace {

constexpr double k_most_lines = 10000.0;  // stirrups or bars of one detail, far beyond any drawable

bool positive(double v) { return v > 0.0 && std::isfinite(v); }

void text(CadDoc& doc, std::string_view layer, std::string t, double x, double y, double h, TextAlign align) {
    std::replace(t.begin(), t.end(), '\n', ' ');
    add_entity(doc, layer, ent::Text{std::move(t), x, y, h, 0.0, align});
}

void rect(CadDoc& doc, std::string_view layer, double x0, double y0, double x1, double y1) {
    add_entity(doc, layer, ent::LwPolyline{{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, 0.0, true});
}

// ⌊v⌋ at least `least`, as a count; none for a value that is no drawable count.
std::optional<std::size_t> count_of(double v, double least) {
    // The order of the arguments matters: with floor(v) first, a value that is not a number passes
    // through max and fails the test below. 12.7 gives 12, and 0.3 with a least of 1 gives 1.
    const double n = std::max(std::floor(v), least);
    if (!(n <= k_most_lines)) return std::nullopt;
    return static_cast<std::size_t>(n);
}

}  // namespace

// A bar of at most 19 uses the larger divisor and so gets a shorter length. With fy = 420, db = 25
// and fc = 30, ld is about 1128 and the result about 1410; the minimum of 300 makes 375 the
// smallest result. The lower limit on fc avoids dividing by zero.
double coupling_bar_extension(double fy, double db, double fc) {
    const double k = db <= 19.0 ? 2.1 : 1.7;
    const double ld = fy * db / (k * std::sqrt(std::max(fc, 1e-6)));
    return 1.25 * std::max(ld, 300.0);
}

void draw_coupling_beam_sheet(DrawingBuild& b) {
    CadDoc& doc = b.doc;
    const auto [x0, s] = draw_title_block(doc, "DETAIL BALOK KOPEL DINDING GESER", paper_scale(25));
    const PaperSize& paper = paper_size();
    const double xL = x0 + 25 * s, xR = x0 + (paper.width - 15) * s, yT = (paper.height - 15) * s - 500,
                 yB = 75 * s + 400;
    // The point (cx, cy) is the upper left corner of the next detail, and r is the height of the
    // tallest one in the current row.
    double cx = xL + 600, cy = yT, r = 0.0;
    std::vector<std::string> keys;
    const double fy = b.project.design.fy_main;
    for (const CouplingBeamDesign& c : b.design->coupling_beams) {
        const std::string key = whole_number(c.ln) + "-" + whole_number(c.h) + "-" + whole_number(c.bw) + "-" +
                                (c.diagonal ? "true" : "false") + "-" + std::to_string(c.diagonal_count) + "-" +
                                whole_number(c.diagonal_bar);
        // The key holds the dimensions and the diagonal bars, so beams that differ only in ties,
        // label or required steel share the detail of the first. At most six are drawn.
        if (std::find(keys.begin(), keys.end(), key) != keys.end() || keys.size() >= 6) continue;
        const double ln = c.ln, h = c.h;
        // The number of spaces between stirrups, the outer ones 50 from the wall faces. For ln =
        // 1500 at 100 there are 14 spaces and 15 stirrups. The spacing is held at 50 or more, so
        // zero cannot divide, and a result of at least 1 makes the later division by n sound.
        const auto n = count_of((ln - 100) / std::max(c.spacing, 50.0), 1.0);
        if (!positive(ln) || !positive(h) || !n) continue;
        const double ext = c.diagonal ? coupling_bar_extension(fy, c.diagonal_bar, c.fc) : 0.0;
        // The diagonal rises from 150 above the beam's underside to 150 below its top, hence h -
        // 300; dc and dd are its direction. For ln = 1200 and h = 1200 the length is 1500 and the
        // direction (0.8, 0.6).
        const double L = std::max(std::hypot(ln, h - 300), 1.0), dc = ln / L, dd = (h - 300) / L;
        // The pieces of wall shown beside and beyond the beam grow with the diagonal's extension,
        // so the bar ends 300 inside them. With ext = 1410 and dc = 0.8, ex is 1428.
        const double ex = c.diagonal ? std::max(ext * dc + 300, 900.0) : 900.0;
        const double ey = c.diagonal ? std::max(ext * dd + 300, 600.0) : 600.0;
        const double Wd = 2 * ex + ln + 900, Hd = 2 * ey + h + 1400;
        // A new row starts only if this one already holds a detail, so a beam wider than the sheet
        // does not leave an empty row.
        if (cx > xL + 600 && cx + Wd > xR) cy -= r, r = 0.0, cx = xL + 600;
        // Drawing ends at the first beam that finds no height left; smaller ones after it are not
        // tried.
        if (cy - Hd < yB) break;
        // Recorded only once the beam has its place, so beams refused above do not count towards
        // the six.
        keys.push_back(key);
        DetailSpan one = open_detail(doc);

        // The beam lies between yb and yt, with ey of wall above and below, and between the wall
        // faces xa and xb.
        const double yt = cy - ey, yb = cy - ey - h, ybot = cy - 2 * ey - h, xa = cx + ex, xb = cx + ex + ln;
        add_entity(
            doc, "R-CONC",
            ent::LwPolyline{
                {{cx, cy}, {cx, ybot}, {xa, ybot}, {xa, yb}, {xb, yb}, {xb, ybot}, {xb + ex, ybot}, {xb + ex, cy}},
                0.0,
                false});
        add_entity(doc, "R-CONC", ent::Line{xa, yt, xb, yt});
        add_entity(doc, "S-DIM", ent::Line{cx, cy, xb + ex, cy});
        if (c.diagonal) {
            // Both ends are pushed out along the bar's own slope, so the line still crosses the
            // wall faces at 150 from the beam's edges.
            add_entity(doc, "R-BAR", ent::Line{xa - ext * dc, yb + 150 - ext * dd, xb + ext * dc, yt - 150 + ext * dd});
            add_entity(doc, "R-BAR", ent::Line{xb + ext * dc, yb + 150 - ext * dd, xa - ext * dc, yt - 150 + ext * dd});
        } else {
            add_entity(doc, "R-BAR", ent::Line{xa - 600, yt - 60, xb + 600, yt - 60});
            add_entity(doc, "R-BAR", ent::Line{xa - 600, yb + 60, xb + 600, yb + 60});
        }
        for (std::size_t i = 0; i <= *n; ++i) {
            const double x = xa + 50 + double(i) * (ln - 100) / double(*n);
            add_entity(doc, "R-STIRRUP", ent::Line{x, yb + 40, x, yt - 40});
        }
        add_dimension(doc, xa, ybot, xb, ybot, xa + ln / 2, ybot - 200, 0, s, 1.0, "");
        add_dimension(doc, xb + ex, yb, xb + ex, yt, xb + ex + 200, (yt + yb) / 2, 90, s, 1.0, "");

        // Wd includes 900 of space to the right of the walls; taking half of that off puts the
        // texts under the middle of the beam.
        const double tx = cx + Wd / 2 - 450, ty = ybot - 500;
        text(doc, "R-TEXT",
             "BALOK KOPEL " + ascii_upper(c.label) + " (" + fixed(std::trunc(ln), 0) + "x" + fixed(std::trunc(h), 0) +
                 "x" + whole_number(c.bw) + ")",
             tx, ty, 3 * s, TextAlign::Center);
        std::vector<std::string> notes;
        if (c.diagonal) {
            notes.push_back(std::to_string(c.diagonal_count) + "D" + whole_number(c.diagonal_bar) +
                            " tiap kelompok diagonal, alpha " + fixed(c.alpha, 1) + " derajat");
            notes.push_back("panjang penyaluran ke dinding 1,25 ld = " + whole_number(ext) + " mm");
        } else {
            notes.push_back("As atas/bawah >= " + whole_number(c.as_required) + " mm2");
        }
        notes.push_back("sengkang D" + whole_number(c.tie_bar) + "-" + whole_number(c.spacing) +
                        (c.diagonal ? " mengekang seluruh penampang (SNI 2847 18.10.7.4)" : ""));
        for (std::size_t k = 0; k < notes.size(); ++k)
            text(doc, "R-TEXT", notes[k], tx, ty - 5 * s - 4 * s * double(k), 2.2 * s, TextAlign::Center);
        close_detail(doc, one);

        // The row's height includes 300 of clearance to the row below.
        r = std::max(r, Hd + 300);
        cx += Wd;
    }
    text(doc, "S-TEXT",
         "Balok kopel SNI 2847:2019 Pasal 18.10.7. Tulangan diagonal diteruskan ke dalam dinding sejauh 1,25 ld; "
         "sengkang "
         "tertutup dengan kait 135 derajat.",
         xL, 75 * s + 100, 2.5 * s, TextAlign::Left);
}

namespace {

// "2 x 22D10-250": bars of each of `faces` faces, with their spacing when it is labelled.
std::string bars_text(std::uint32_t faces, std::uint32_t n, double d, double spacing) {
    // One face leaves out the leading factor and a spacing of zero leaves out the ending: 1, 12,
    // 10 and 250 give 12D10-250.
    return (faces >= 2 ? std::to_string(faces) + " x " : std::string()) + std::to_string(n) + "D" + whole_number(d) +
           (spacing > 0.0 ? "-" + whole_number(spacing) : std::string());
}

// "2 x 4D10 tiap ujung", or "2 x 4D10 + 2 x 5D10" for ends of their own: an element's vertical
// bars on both faces.
std::string element_bars_text(const std::array<std::uint32_t, 2>& n, double d) {
    // Two ends without bars would also count as equal and read as zero bars each, so callers test
    // the sum first. Ends with 4 and 0 bars give the text of the one end alone.
    if (n[0] == n[1]) return bars_text(2, n[0], d, 0.0) + " tiap ujung";
    std::string out;
    for (const std::uint32_t k : n)
        if (k > 0) out += (out.empty() ? "" : " + ") + bars_text(2, k, d, 0.0);
    return out;
}

// The column standing at one end of a wall section, its axis at xa: outline, ties and crossties
// at its cover, bars; `b_along`: its width b runs along the wall.
void end_column(CadDoc& doc, const ColumnTypeBars& t, bool b_along, double xa, double y, double cc) {
    // A is the column's size along the wall and C its size across it, whichever of b and h that
    // is.
    const double A = b_along ? t.b : t.h, C = b_along ? t.h : t.b;
    rect(doc, "R-CONC", xa - A / 2, y - C / 2, xa + A / 2, y + C / 2);
    rect(doc, "R-STIRRUP", xa - A / 2 + cc, y - C / 2 + cc, xa + A / 2 - cc, y + C / 2 - cc);
    // From the column's face to the bars' centres: a cover of 40, ties of 10 and bars of 22 give
    // 61.
    const double e = cc + t.tie_d + t.bar_d / 2;
    // u runs along h, v along b
    for (const auto& [u, v] : rect_bar_positions(t.b, t.h, e, std::min(t.n_bars, k_drawn_bar_limit)))
        add_entity(doc, "R-BAR", ent::Circle{xa + (b_along ? v : u), y + (b_along ? u : v), t.bar_d / 2});
    // Crosstie positions are kept in the column's own axes. A leg is drawn along the wall when the
    // side it spans is the one lying along the wall, which is why the two flags are compared.
    const auto leg = [&](double q, bool across_b) {
        // a leg across b at height q along h, or across h at q along b
        if (across_b == b_along)
            add_entity(doc, "R-STIRRUP", ent::Line{xa - (A / 2 - e), y + q, xa + (A / 2 - e), y + q});
        else
            add_entity(doc, "R-STIRRUP", ent::Line{xa + q, y - (C / 2 - e), xa + q, y + (C / 2 - e)});
    };
    for (const double q : t.crossties_u) leg(q, true);
    for (const double q : t.crossties_v) leg(q, false);
}

// The plan section of a wall: its ends' columns, its special boundary elements (none for
// `lbe` 0), the web's bars where `wall_runs` places them and the dimensions, the left end line at
// xw, the wall drawn L long.
struct WallPlan {
    WallSection s;
    std::array<const ColumnTypeBars*, 2> col{};  // the columns drawn at the ends
    double dim_scale = 20.0;                     // of the dimensions
};

void draw_wall_plan(CadDoc& doc, const WallPlan& w, double xw, double y, double L) {
    const WallSection& ws = w.s;
    const double t = ws.t, lw = ws.lw, lbe = ws.lbe, hoop_d = ws.hoop_d, d_vert = ws.d_vert, d_horiz = ws.d_horiz,
                 cv = ws.cv, cc = ws.cc;
    const std::uint32_t curtains = ws.curtains;
    const auto& col = w.col;
    const auto& A = ws.A;
    const auto& C = ws.C;
    // The runs are computed for the drawn length L, not the true one, so the bars of a shortened
    // wall still fill its drawing.
    const WallRuns runs = wall_runs(ws, L);
    const double depth = std::max({t, C[0], C[1]});
    const std::array<double, 2> xa{xw, xw + L}, sgn{1.0, -1.0};
    // Offsets are measured inwards from each end line, so one set of rules serves both ends: with
    // L = 5000, an offset of 300 is xw + 300 at the left end and xw + 4700 at the right.
    const auto off = [&](std::size_t e, double offset) { return xa[e] + sgn[e] * offset; };
    // 1. the web between the columns' faces
    std::array<double, 2> face{}, inner{};
    for (std::size_t e = 0; e < 2; ++e) face[e] = off(e, runs.face[e]), inner[e] = off(e, runs.inner[e]);
    rect(doc, "R-CONC", face[0], y - t / 2, face[1], y + t / 2);
    // The column's orientation is found by comparing its size along the wall with b. A square
    // column gives the same outline both ways.
    for (std::size_t e = 0; e < 2; ++e)
        if (col[e]) end_column(doc, *col[e], std::abs(A[e] - col[e]->b) < 1e-9, xa[e], y, cc);
    // 2. each end's element: the column, and hoops beyond its face to lbe from the wall's end line
    const double yv = t / 2 - cv - hoop_d - d_vert / 2;  // element bars from the axis
    std::optional<std::array<double, 2>> cover_at;       // a hoop's bottom leg, for the cover
    for (std::size_t e = 0; e < 2; ++e) {
        if (!runs.hooped[e]) continue;
        const double h0 = off(e, runs.hoop_from[e]), h1 = off(e, runs.hoop_to[e]);
        rect(doc, "R-STIRRUP", std::min(h0, h1), y - t / 2 + cv, std::max(h0, h1), y + t / 2 - cv);
        // The first hooped end supplies the point for the cover dimension, halfway between the
        // wall's face line and the far end of the hoop.
        if (!cover_at) cover_at = std::array<double, 2>{(face[e] + h1) / 2, y - t / 2};
        const std::size_t m = ws.legs_across;
        const double lo = std::min(h0, h1), hi = std::max(h0, h1);
        // The hoop itself supplies the two outer legs, so this adds the ones between: m = 4 gives
        // two, at one and two thirds of the hoop's length. Two legs or fewer add nothing.
        for (std::size_t i = 1; m >= 3 && i + 1 < m; ++i) {
            const double x = lo + double(i) * (hi - lo) / double(m - 1);
            add_entity(doc, "R-STIRRUP", ent::Line{x, y - t / 2 + cv, x, y + t / 2 - cv});
        }
        // the element's bars along both faces
        const double b0 = off(e, runs.element_from[e]), b1 = off(e, runs.element_to[e]);
        const std::uint32_t n = runs.element_spaces[e];
        // Beside a column the bars sit inside the hoop, by cover, hoop and half a bar; elsewhere
        // they are drawn at a flat 50 from the wall's faces.
        const double yb = runs.beside_column[e] ? yv : t / 2 - 50;
        // The record counts spaces, so n spaces make n + 1 bars on each face; zero means that the
        // end has no element bars.
        for (std::size_t i = 0; n > 0 && i <= n; ++i) {
            const double x = e == 0 ? b0 + double(i) * (b1 - b0) / double(n) : b1 + double(i) * (b0 - b1) / double(n);
            for (const double yy : {y - yb, y + yb}) add_entity(doc, "R-BAR", ent::Circle{x, yy, d_vert / 2});
        }
    }
    // 3. the web's bars between the elements: vertical bars never wider apart than s_vert,
    // horizontal bars through into the elements and columns
    const double yw = curtains >= 2 ? t / 2 - cv - d_horiz - d_vert / 2 : 0.0;
    // a free end without an element has its own end bar
    const std::size_t first = runs.held[0] ? 1 : 0, past = runs.held[1] ? 0 : 1;
    // An end that is held leaves out the bar on its boundary. Ten spaces give 9 bars per line
    // between two held ends, and 11 between two free ones.
    if (const std::uint32_t n = runs.web_spaces; n > 0 && inner[1] > inner[0])
        for (std::size_t i = first; i < n + past; ++i)
            for (const double yy : curtains >= 2 ? std::vector<double>{y - yw, y + yw} : std::vector<double>{y})
                add_entity(doc, "R-BAR",
                           ent::Circle{inner[0] + double(i) * (inner[1] - inner[0]) / double(n), yy, d_vert / 2});
    // The horizontal bars lie directly inside the cover, with the vertical ones behind them; a
    // single curtain puts both on the wall's axis.
    const double yh = curtains >= 2 ? t / 2 - cv - d_horiz / 2 : 0.0;
    // The horizontal bars have end points of their own, since they run on past the web.
    const std::array<double, 2> h_end{off(0, runs.h_end[0]), off(1, runs.h_end[1])};
    for (const double yy : curtains >= 2 ? std::vector<double>{y - yh, y + yh} : std::vector<double>{y})
        if (d_horiz > 0.0) add_entity(doc, "R-BAR", ent::Line{h_end[0], yy, h_end[1], yy});
    // 4. dimensions: the columns and the element beyond them, the wall between the end lines,
    // and the clear cover to the hoops
    const double yT = y + depth / 2;
    const double ds = w.dim_scale;
    // The ends are sorted, so the right-hand end can be passed in either order. The level is given
    // for a scale of 20 and grows with it: 200 at 25 becomes 250.
    const auto dim = [&](double a, double c, double level, std::string text) {
        add_dimension(doc, std::min(a, c), yT, std::max(a, c), yT, (a + c) / 2, yT + level * ds / 20, 0, ds, 1.0, text);
    };
    if (col[0]) {
        dim(xa[0] - A[0] / 2, face[0], 200, "");
        // An element reaching no more than 1 mm beyond the column's face gets no dimension, which
        // would have next to no length.
        if (lbe > 0.0 && inner[0] > face[0] + 1.0) dim(face[0], inner[0], 200, "");
    } else if (lbe > 0.0) {
        dim(xa[0], inner[0], 200, "");
    }
    // out to out; a wall cut to fit: its true length on the dimension and a break mark at the cut
    const bool cut = L < lw;
    const double out0 = xa[0] - (col[0] ? A[0] / 2 : 0.0), out1 = xa[1] + (col[1] ? A[1] / 2 : 0.0);
    // The drawn distance would be wrong for a shortened wall, so its true length is written out.
    // With lw = 7000 and columns 400 deep along the wall at both ends, the text is 7400 whatever L
    // is.
    dim(out0, out1, 400, cut ? whole_number(lw + (xa[0] - out0) + (out1 - xa[1])) : "");
    if (cut) {
        const double xm = xw + L / 2;
        add_entity(doc, "S-DIM",
                   ent::LwPolyline{{{xm, y - t / 2 - 100},
                                    {xm, y - 60},
                                    {xm - 60, y - 20},
                                    {xm + 60, y + 20},
                                    {xm, y + 60},
                                    {xm, y + t / 2 + 100}},
                                   0.0,
                                   false});
    }
    // the cover: to a hoop of the element, else to the web's horizontal bars
    const double web_at = inner[0] + std::min(300.0, std::max(inner[1] - inner[0], 0.0) / 4);
    // Without a hooped end the cover is shown on the web, a quarter of its length in but no more
    // than 300.
    const std::array<double, 2> at = cover_at ? *cover_at : std::array<double, 2>{web_at, y - t / 2};
    add_dimension(doc, at[0], at[1], at[0], at[1] + cv, at[0] - 6 * ds, at[1], 90, ds, 1.0, "", DimText::BeforeFirst);
}

}  // namespace

// Takes the walls whose boundary element is required, in design order, and stacks their plan
// sections down one sheet until the height runs out. Walls alike in mark, size, element length,
// hoop spacing and end columns are drawn once.
void draw_boundary_element_sheet(DrawingBuild& b) {
    CadDoc& doc = b.doc;
    const auto [x0, s] = draw_title_block(doc, "DETAIL ELEMEN BATAS DINDING GESER", paper_scale(20));
    const PaperSize& paper = paper_size();
    // The wall may use the paper's width less its margins and 1500 of room at the ends: at a scale
    // of 20 on paper 841 wide, 14520. A longer wall is drawn at this length with a break mark.
    const double xL = x0 + 25 * s, xw = xL + 600, Lmax = (paper.width - 40) * s - 1500, yB = 75 * s + 300;
    double y = (paper.height - 15) * s - 800;
    std::vector<std::string> keys;
    // Passed to detailing_of as working storage. The reference det and the pointers taken from it
    // are used throughout the loop, so it is declared outside and must outlive them.
    Detailing scratch;
    const Detailing& det = detailing_of(b.project, *b.design, scratch);
    // The wall's cover is at least 40, while the columns keep the project's value: with 30 set, cv
    // is 40 and cc is 30.
    const double cv = std::max(b.project.design.cover_column, 40.0), cc = b.project.design.cover_column;
    const std::string hoop_symbol = bar_symbol(b.project.design.rebar_stirrup, b.project.design.fy_stirrup);
    for (std::size_t r = 0; r < b.design->walls.size(); ++r) {
        const WallDesign& w = b.design->walls[r];
        if (!w.boundary || !w.boundary->required) continue;
        const BoundaryElement& be = *w.boundary;
        const double t = w.tw, lw = w.lw, lbe = be.length;
        // the wall's bars are its type's: walls of two types never share a detail
        const WallBars* type = wall_type_of(det, w.area);
        const WallBoundary* built = wall_boundary_of(det, r);
        const std::string mark = type ? type->mark : std::string();
        // A wall without a type in the detailing record falls back on its own designed bars, so it
        // can still be drawn.
        const double d_vert = type ? type->d_vert : w.d_vert, s_vert = type ? type->s_vert : w.s_vert;
        const double d_horiz = type ? type->d_horiz : w.d_horiz, s_horiz = type ? type->s_horiz : w.s_horiz;
        const std::uint32_t curtains = type ? type->curtains : w.curtains;
        // the columns at the ends, and the one set of hoops confining them and the element
        std::array<const ColumnTypeBars*, 2> col{};
        // These stay zero at an end without a column, which then adds nothing to the depth of the
        // section.
        std::array<double, 2> A{}, C{};
        for (std::size_t e = 0; built && e < 2; ++e)
            if ((col[e] = column_type_named(det, built->columns[e]))) A[e] = built->along[e], C[e] = built->across[e];
        // The hoops of the detailing record come before the designed ones, so the drawing and its
        // text follow what is detailed.
        const double hoop_d = built ? built->hoop_d : be.hoop_d, hoop_s = built ? built->hoop_s : be.hoop_s;
        const std::string key = mark + "-" + whole_number(lw) + "-" + whole_number(t) + "-" + whole_number(lbe) + "-" +
                                whole_number(hoop_s) + "-" + (col[0] ? col[0]->mark : "") + "-" +
                                (col[1] ? col[1]->mark : "");
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
        // The section is as deep as its thickest part, since an end column may stand out beyond
        // the wall's faces.
        const double depth = std::max({t, C[0], C[1]});
        if (!positive(t) || !positive(lw) || !positive(lbe) || be.legs_across > k_most_lines ||
            !count_of(lbe / 150, 1.0))
            continue;
        // The key is added only after this test, and the loop ends at the first wall without
        // enough height left.
        if (y - depth - 1200 < yB) break;
        keys.push_back(key);
        DetailSpan one = open_detail(doc);

        const double L = std::min(lw, Lmax);
        WallPlan wp;
        // The fields are filled by position, so this list depends on the order in which
        // WallSection declares them. The empty ones include the column data, which set_end_column
        // enters next; both must be done before the section is drawn or its runs are computed.
        wp.s = {t, lw, lbe, hoop_d, d_vert, s_vert, d_horiz, be.legs_across, curtains, {}, {}, {}, {}, {}, cv, cc};
        for (std::size_t e = 0; e < 2; ++e) set_end_column(wp.s, e, col[e], A[e], C[e]);
        wp.col = col;
        draw_wall_plan(doc, wp, xw, y, L);
        // 5. the descriptions
        std::string columns;
        // Equal columns at both ends are named once. The test searches for the mark inside the
        // text gathered so far, not for a whole entry.
        for (const ColumnTypeBars* c : col)
            if (c && columns.find(c->mark) == std::string::npos) columns += (columns.empty() ? "" : ", ") + c->mark;
        const double yD = y - depth / 2;
        text(doc, "R-TEXT",
             "DINDING " + area_name(mark, w.area) + " t = " + whole_number(t) + ": ELEMEN BATAS " + whole_number(lbe) +
                 " mm TIAP UJUNG" + (columns.empty() ? "" : " DARI AS KOLOM " + columns) + ", TINGGI " +
                 whole_number(be.height) + " mm DARI PENAMPANG KRITIS",
             xw + L / 2, yD - 250, 3 * s, TextAlign::Center);
        text(doc, "R-TEXT",
             "sengkang tertutup " + hoop_symbol + whole_number(hoop_d) + "-" + whole_number(hoop_s) + " (" +
                 std::to_string(be.legs_across) + " kaki melintang x " + std::to_string(be.legs_along) +
                 " kaki memanjang), kait 135 derajat" +
                 (columns.empty() ? "" : ", satu set dengan sengkang kolom " + columns + " setinggi elemen batas"),
             xw + L / 2, yD - 630, 2.2 * s, TextAlign::Center);
        // the bars on a line of their own, the callout kept within the sheet
        const WallRuns runs = wall_runs(wp.s, lw);
        // Bar counts for the text come from the runs over the true length lw, so shortening the
        // drawing does not change them. An end with 3 spaces has 4 bars on each face.
        std::array<std::uint32_t, 2> n_element{};
        for (std::size_t e = 0; e < 2; ++e)
            if (runs.element_spaces[e] > 0) n_element[e] = runs.element_spaces[e] + 1;
        text(doc, "R-TEXT",
             "tulangan vertikal D" + whole_number(d_vert) +
                 (s_vert > 0.0 ? "-" + whole_number(s_vert) : std::string()) +
                 (n_element[0] + n_element[1] > 0 ? ", elemen batas " + element_bars_text(n_element, d_vert)
                                                  : std::string()) +
                 (d_horiz > 0.0 ? ", horizontal D" + whole_number(d_horiz) +
                                      (s_horiz > 0.0 ? "-" + whole_number(s_horiz) : std::string())
                                : std::string()) +
                 "; metode " + be.method,
             xw + L / 2, yD - 630 - 3.5 * s, 2.2 * s, TextAlign::Center);
        close_detail(doc, one);
        // The step down covers the section, the three lines of text below it and the dimensions
        // above the next one.
        y -= depth + 1400;
    }
    text(doc, "S-TEXT",
         "Elemen batas khusus SNI 2847:2019 Pasal 18.10.6: tulangan transversal menerus ke dalam pondasi/pelat sesuai "
         "18.10.6.4; "
         "sambungan lewatan tulangan vertikal di luar daerah elemen batas.",
         xL, 75 * s + 100, 2.5 * s, TextAlign::Left);
}

// Gives each distinct wall that stands at the foot of its plan line a sheet of its own. The
// section, counts and laps are read ready-made from the detailing record; here they are only
// turned into positions and texts.
void draw_wall_sheet(DrawingBuild& b) {
    CadDoc& doc = b.doc;
    const Project& p = b.project;
    const PaperSize& paper = paper_size();
    const std::string title = "DETAIL PENULANGAN DINDING GESER";
    Detailing scratch;
    const Detailing& det = detailing_of(p, *b.design, scratch);
    std::vector<std::string> keys;
    int sheets = 0;
    for (std::size_t r = 0; r < b.design->walls.size(); ++r) {
        const WallDesign& w = b.design->walls[r];
        const WallBarCount* count = wall_bar_count_of(det, r);
        // the walls at the foot of their plan line
        if (!count || !count->foot || !positive(w.tw) || !positive(w.lw) || !positive(w.hw)) continue;
        const WallBarCount& c = *count;
        const WallBoundary* built = wall_boundary_of(det, r);
        std::array<const ColumnTypeBars*, 2> col{};
        for (std::size_t e = 0; e < 2; ++e)
            if (!c.columns[e].empty()) col[e] = column_type_named(det, c.columns[e]);
        const std::string& mark = c.wall;
        // Walls sharing mark, length, end columns and element length would give the same sheet, so
        // the first one stands for all of them. A wall without a boundary record enters a length
        // of 0.
        const std::string key = mark + "-" + whole_number(w.lw) + "-" + c.columns[0] + "-" + c.columns[1] + "-" +
                                (built ? whole_number(built->length) : "0");
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
        keys.push_back(key);
        // one wall a sheet: its plan section and the vertical section through its web
        ++sheets;
        // The first sheet keeps the plain title and the following ones get a number, starting with
        // (2).
        const auto [x0, s] =
            draw_title_block(doc, sheets == 1 ? title : title + " (" + std::to_string(sheets) + ")", paper_scale(25));
        const double xL = x0 + 25 * s, xR = x0 + (paper.width - 15) * s, yTop = (paper.height - 15) * s;
        const WallSection& ws = c.section;
        const double t = ws.t, d_vert = ws.d_vert, s_vert = ws.s_vert, d_horiz = ws.d_horiz, s_horiz = c.s_horiz,
                     cv = ws.cv;
        const std::uint32_t curtains = ws.curtains;
        // Boundary bars at either end are enough to add the element's text and to split the dowel
        // count.
        const bool element = c.n_element[0] + c.n_element[1] > 0;
        const double depth = std::max({t, ws.C[0], ws.C[1]});

        // 1. the plan section, the wall at most half the sheet long
        const double xw = xL + 1000, Lmax = std::max((xR - xL) * 0.55 - 1500, 2000.0), L = std::min(w.lw, Lmax);
        // Leaves 1600 above the section for its dimension lines and texts before half its depth is
        // taken off.
        const double yP = yTop - 1600 - depth / 2;
        DetailSpan plan = open_detail(doc);
        // The dimensions use this sheet's scale in place of the default of 20, so their offsets
        // grow along with the texts.
        WallPlan wp{ws, col, s};
        draw_wall_plan(doc, wp, xw, yP, L);
        std::string columns;
        for (const ColumnTypeBars* k : col)
            if (k && columns.find(k->mark) == std::string::npos) columns += (columns.empty() ? "" : ", ") + k->mark;
        const double yD = yP - depth / 2;
        text(doc, "R-TEXT",
             "DENAH DINDING " + area_name(mark, w.area) + " t = " + whole_number(t) + " (lw = " + whole_number(w.lw) +
                 " as-as" + (columns.empty() ? "" : ", kolom " + columns + " di ujung") + ")",
             xw + L / 2, yD - 10 * s, 3 * s, TextAlign::Center);
        text(doc, "R-TEXT",
             "vertikal " + bars_text(c.faces, c.runs.n_web, d_vert, s_vert) + ", horizontal " +
                 bars_text(c.faces, c.n_horiz, d_horiz, s_horiz) + " (" + std::to_string(curtains) + " lapis)" +
                 (columns.empty() ? "" : "; tulangan horizontal diangkur ke dalam inti kolom") +
                 (element ? "; elemen batas " + element_bars_text(c.n_element, c.section.d_vert) +
                                ": lihat DETAIL ELEMEN BATAS"
                          : ""),
             xw + L / 2, yD - 15 * s, 2.2 * s, TextAlign::Center);
        close_detail(doc, plan);

        // 2. the vertical section through the web: the base it stands on, its dowels, the storey,
        // the floor over it and the laps above the base and the floor
        const WallLaps& laps = c.laps;
        const double hs = w.hw;
        // A tie beam gives its own width. Any other base is drawn 100 wider than the wall on each
        // side and at least 400: t = 150 gives 400, t = 300 gives 500.
        const double hb = c.base_depth, wb = c.on_tie_beam ? c.base_width : std::max(t + 200, 400.0);
        const std::string base_name =
            c.on_tie_beam ? "SLOOF " + whole_number(c.base_width) + "x" + whole_number(c.base_depth) : "PONDASI";
        // The floor beam is never drawn narrower than the wall, whose lines stop at its underside
        // and resume at its top.
        const double hbeam = c.beam_depth, wbeam = std::max(c.beam_width, t);
        const double lap_base = c.lap_base, lap_floor = c.lap_floor;
        const double xv = xw + L + 3000, yb0 = 75 * s + 1500 + hb;  // the base's bottom 1500 over the title band
        // The drawn piece of the next storey is long enough for the whole lap above the floor and
        // 600 more.
        const double ytop_wall = yb0 + hs, ydraw = ytop_wall + lap_floor + 600;
        DetailSpan cut = open_detail(doc);
        rect(doc, "R-CONC", xv - wb / 2, yb0 - hb, xv + wb / 2, yb0);
        for (const double side : {-1.0, 1.0}) {
            add_entity(doc, "R-CONC", ent::Line{xv + side * t / 2, yb0, xv + side * t / 2, ytop_wall - hbeam});
            add_entity(doc, "R-CONC", ent::Line{xv + side * t / 2, ytop_wall, xv + side * t / 2, ydraw});
        }
        rect(doc, "R-CONC", xv - wbeam / 2, ytop_wall - hbeam, xv + wbeam / 2, ytop_wall);
        add_entity(doc, "S-DIM",
                   ent::LwPolyline{{{xv - t / 2 - 100, ydraw},
                                    {xv - 40, ydraw},
                                    {xv - 10, ydraw + 60},
                                    {xv + 10, ydraw - 60},
                                    {xv + 40, ydraw},
                                    {xv + t / 2 + 100, ydraw}},
                                   0.0,
                                   false});
        // vertical bars inside the horizontal ones; each curtain's dowel hooked 12db inwards at
        // the base's bottom bars, lapped over the storey's bars above the base
        const double xb = curtains >= 2 ? t / 2 - cv - d_horiz - d_vert / 2 : 0.0;
        // The hook lies 75 above the base's underside, so a base 600 deep has it 525 below its
        // top. A base of 75 or less puts it level with the top instead of above it. With bars of
        // 16 the hook is 192 long.
        const double hook_y = yb0 - std::max(hb - 75, 0.0), hook = 12 * d_vert;
        // A single curtain has one bar, on the wall's axis, with its hook turned left; two
        // curtains are mirrored with their hooks turned towards each other.
        for (const double side : curtains >= 2 ? std::vector<double>{-1.0, 1.0} : std::vector<double>{1.0}) {
            const double x = xv + side * xb, in = -side;  // towards the wall's middle
            add_entity(doc, "R-BAR",
                       ent::LwPolyline{{{x + in * hook, hook_y}, {x, hook_y}, {x, yb0 + lap_base}}, 0.0, false});
            // The storey's bar is shifted inwards by one diameter so that it shows beside the
            // dowel. It runs on past the floor by the upper lap, where the next storey's bar
            // starts at the dowel's position.
            add_entity(doc, "R-BAR", ent::Line{x + in * d_vert, yb0 + 25, x + in * d_vert, ytop_wall + lap_floor});
            add_entity(doc, "R-BAR", ent::Line{x, ytop_wall, x, ydraw - 80});
        }
        // horizontal bars outside the vertical ones: the storey's n at equal spaces from 50 over
        // the base to 50 under the beam, and those of the storey above the floor at s_horiz
        const double xh = curtains >= 2 ? t / 2 - cv - d_horiz / 2 : 0.0;
        if (s_horiz > 0.0 && d_horiz > 0.0) {
            // Spreads n bars evenly with one on each end: 9 bars from 50 to 2450 stand 300 apart.
            // A single bar goes at the start, which avoids dividing by zero. With one curtain the
            // circles are set beside the vertical bar, one bar diameter off the axis.
            const auto place = [&](double from, double to, std::uint32_t n) {
                for (std::uint32_t i = 0; i < n; ++i)
                    for (const double side : curtains >= 2 ? std::vector<double>{-1.0, 1.0} : std::vector<double>{1.0})
                        add_entity(
                            doc, "R-BAR",
                            ent::Circle{xv + side * (curtains >= 2 ? xh : d_vert),
                                        n > 1 ? from + double(i) * (to - from) / double(n - 1) : from, d_horiz / 2});
            };
            place(yb0 + 50, ytop_wall - hbeam - 50, c.n_horiz);
            // above the floor only the drawn piece, the bars at s_horiz as far as it reaches
            const double above = std::max(ydraw - 150 - (ytop_wall + 50), 0.0);
            // Counts whole spaces, and one bar more is placed. With 1200 of room at 250 there are
            // 4 spaces and 5 bars. The small addition keeps an exact multiple from being rounded
            // down a space, and the limit of 1000 holds the count in range for a tiny spacing.
            const auto n_above = std::uint32_t(std::min(std::floor(above / s_horiz + 1e-9), 1000.0));
            place(ytop_wall + 50, ytop_wall + 50 + double(n_above) * s_horiz, n_above + 1);
        }
        // dimensions right of the section, their measures: the dowel's hook depth, the storey,
        // the two laps (named by the callouts beside them)
        const double xd = xv + std::max({wb, wbeam, t}) / 2 + 10 * s;
        add_dimension(doc, xv + t / 2, hook_y, xv + t / 2, yb0, xd, yb0, 90, s, 1.0, "");
        add_dimension(doc, xv + t / 2, yb0, xv + t / 2, yb0 + lap_base, xd, yb0, 90, s, 1.0, "");
        add_dimension(doc, xv + t / 2, yb0, xv + t / 2, ytop_wall, xd + 12 * s, yb0, 90, s, 1.0, "");
        add_dimension(doc, xv + t / 2, ytop_wall, xv + t / 2, ytop_wall + lap_floor, xd, yb0, 90, s, 1.0, "");
        // the clear cover to the horizontal bars, near the top of the drawn wall
        add_dimension(doc, xv - t / 2, ydraw - 300, xv - t / 2 + cv, ydraw - 300, xv, ydraw - 300 - 6 * s, 0, s, 1.0,
                      "", DimText::BeforeFirst);
        // the texts right of the dimensions
        const double xt = xd + 24 * s;
        // The depth available to the dowel, from the top of the base down to its hook.
        const double fits = yb0 - hook_y;
        // With boundary elements the text gives the total and then its parts for web and ends;
        // otherwise the web's bars are all there is to state.
        const std::string dowels = element ? std::to_string(c.n_dowels) + "D" + whole_number(d_vert) + " (badan " +
                                                 bars_text(c.faces, c.runs.n_web, d_vert, s_vert) + ", elemen batas " +
                                                 element_bars_text(c.n_element, c.section.d_vert) + ")"
                                           : bars_text(c.faces, c.runs.n_web, d_vert, s_vert);
        text(doc, "R-TEXT",
             "stek " + dowels + " kait 90 derajat 12db ke " + ascii_upper(base_name) + ", ldh perlu " +
                 whole_number(laps.ldh) + " (tersedia " + whole_number(fits) + ")",
             xt, yb0 - hb / 2, 2.2 * s, TextAlign::Left);
        // A dowel that does not fit is still drawn as it stands, and the shortfall is marked on
        // the sheet: 530 needed against 525 available sets the mark. The tolerance keeps rounding
        // from marking an exact fit.
        if (laps.ldh > fits + 1e-6)
            text(doc, "R-TEXT",
                 failure_mark("stek dinding ldh " + whole_number(laps.ldh) + " > " + whole_number(fits) + " mm"), xt,
                 yb0 - hb / 2 - 5 * s, 2.2 * s, TextAlign::Left);
        text(doc, "R-TEXT",
             "sambungan lewatan tulangan vertikal badan di atas dasar dan di atas tiap lantai: " +
                 whole_number(laps.lap) + " (1,3 ld)" +
                 (laps.yielding ? ", " + whole_number(laps.lap_yield) + " (1,25 x) sampai " + whole_number(laps.hcr) +
                                      " di atas dasar (SNI 2847 Pasal 18.10.2.3)"
                                : std::string()),
             xt, yb0 + lap_base / 2, 2.2 * s, TextAlign::Left);
        text(doc, "R-TEXT", "LANTAI / BALOK (h = " + whole_number(hbeam) + ")", xt, ytop_wall - hbeam / 2, 2.2 * s,
             TextAlign::Left);
        text(doc, "R-TEXT", "lewatan " + whole_number(lap_floor) + " di atas lantai", xt, ytop_wall + lap_floor / 2,
             2.2 * s, TextAlign::Left);
        text(doc, "R-TEXT", "POTONGAN VERTIKAL DINDING " + area_name(mark, w.area), xv, ydraw + 8 * s, 3 * s,
             TextAlign::Center);
        close_detail(doc, cut);
    }
}

}  // namespace tavik
