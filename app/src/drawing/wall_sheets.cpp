#include "drawing/wall_sheets.hpp"

#include "base/format.hpp"
#include "base/text.hpp"
#include "detailing/member_bars.hpp"
#include "drawing/sheet_frame.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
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
    const double n = std::max(std::floor(v), least);
    if (!(n <= k_most_lines)) return std::nullopt;
    return static_cast<std::size_t>(n);
}

}  // namespace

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
    double cx = xL + 600, cy = yT, r = 0.0;
    std::vector<std::string> keys;
    const double fy = b.project.design.fy_main;
    for (const CouplingBeamDesign& c : b.design->coupling_beams) {
        const std::string key = whole_number(c.ln) + "-" + whole_number(c.h) + "-" + whole_number(c.bw) + "-" +
                                (c.diagonal ? "true" : "false") + "-" + std::to_string(c.diagonal_count) + "-" +
                                whole_number(c.diagonal_bar);
        if (std::find(keys.begin(), keys.end(), key) != keys.end() || keys.size() >= 6) continue;
        const double ln = c.ln, h = c.h;
        const auto n = count_of((ln - 100) / std::max(c.spacing, 50.0), 1.0);
        if (!positive(ln) || !positive(h) || !n) continue;
        const double ext = c.diagonal ? coupling_bar_extension(fy, c.diagonal_bar, c.fc) : 0.0;
        const double L = std::max(std::hypot(ln, h - 300), 1.0), dc = ln / L, dd = (h - 300) / L;
        const double ex = c.diagonal ? std::max(ext * dc + 300, 900.0) : 900.0;
        const double ey = c.diagonal ? std::max(ext * dd + 300, 600.0) : 600.0;
        const double Wd = 2 * ex + ln + 900, Hd = 2 * ey + h + 1400;
        if (cx > xL + 600 && cx + Wd > xR) cy -= r, r = 0.0, cx = xL + 600;
        if (cy - Hd < yB) break;
        keys.push_back(key);
        DetailSpan one = open_detail(doc);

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

        r = std::max(r, Hd + 300);
        cx += Wd;
    }
    text(doc, "S-TEXT",
         "Balok kopel SNI 2847:2019 Pasal 18.10.7. Tulangan diagonal diteruskan ke dalam dinding sejauh 1,25 ld; "
         "sengkang "
         "tertutup dengan kait 135 derajat.",
         xL, 75 * s + 100, 2.5 * s, TextAlign::Left);
}

void draw_boundary_element_sheet(DrawingBuild& b) {
    CadDoc& doc = b.doc;
    const auto [x0, s] = draw_title_block(doc, "DETAIL ELEMEN BATAS DINDING GESER", paper_scale(20));
    const PaperSize& paper = paper_size();
    const double xL = x0 + 25 * s, xw = xL + 600, Lmax = (paper.width - 40) * s - 1500, yB = 75 * s + 300;
    double y = (paper.height - 15) * s - 800;
    std::vector<std::string> keys;
    Detailing scratch;
    const Detailing& det = detailing_of(b.project, *b.design, scratch);
    for (const WallDesign& w : b.design->walls) {
        if (!w.boundary || !w.boundary->required) continue;
        const BoundaryElement& be = *w.boundary;
        const double t = w.tw, lw = w.lw, lbe = be.length;
        // the wall's bars are its type's: walls of two types never share a detail
        const auto type = std::find_if(det.walls.begin(), det.walls.end(), [&](const WallBars& wb) {
            return std::find(wb.areas.begin(), wb.areas.end(), w.area) != wb.areas.end();
        });
        const std::string mark = type != det.walls.end() ? type->mark : std::string();
        const double d_vert = type != det.walls.end() ? type->d_vert : w.d_vert;
        const double s_vert = type != det.walls.end() ? type->s_vert : w.s_vert;
        const std::string key = mark + "-" + whole_number(lw) + "-" + whole_number(t) + "-" + whole_number(lbe) + "-" +
                                whole_number(be.hoop_s);
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
        const auto n = count_of((lbe - 80) / 150, 2.0);
        if (!positive(t) || !positive(lw) || !positive(lbe) || !n || be.legs_across > k_most_lines) continue;
        if (y - t - 1200 < yB) break;
        keys.push_back(key);
        DetailSpan one = open_detail(doc);

        const double L = std::min(lw, Lmax);
        rect(doc, "R-CONC", xw, y - t / 2, xw + L, y + t / 2);
        const std::size_t m = be.legs_across;
        for (const double xs : {xw, xw + L - lbe}) {
            rect(doc, "R-STIRRUP", xs + 40, y - (t - 80) / 2, xs + lbe - 40, y + (t - 80) / 2);
            for (std::size_t i = 1; m >= 3 && i + 1 < m; ++i) {
                const double x = xs + 40 + double(i) * (lbe - 80) / double(m - 1);
                add_entity(doc, "R-STIRRUP", ent::Line{x, y - t / 2 + 40, x, y + t / 2 - 40});
            }
            for (std::size_t i = 0; i <= *n; ++i) {
                const double x = xs + 50 + double(i) * (lbe - 100) / double(*n);
                for (const double yy : {y - t / 2 + 50, y + t / 2 - 50})
                    add_entity(doc, "R-BAR", ent::Circle{x, yy, d_vert / 2});
            }
        }
        const double yT = y + t / 2;
        add_dimension(doc, xw, yT, xw + lbe, yT, xw + lbe / 2, yT + 200, 0, 20, 1.0, "");
        // a wall cut to fit: its true length on the dimension and a break mark at the cut
        const bool cut = L < lw;
        add_dimension(doc, xw, yT, xw + L, yT, xw + L / 2, yT + 400, 0, 20, 1.0, cut ? whole_number(lw) : "");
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
        text(doc, "R-TEXT",
             "DINDING " + area_name(mark, w.area) + " t = " + whole_number(t) + ": ELEMEN BATAS " + whole_number(lbe) +
                 " mm TIAP UJUNG, TINGGI " + whole_number(be.height) + " mm DARI PENAMPANG KRITIS",
             xw + L / 2, y - t / 2 - 250, 3 * s, TextAlign::Center);
        text(doc, "R-TEXT",
             "sengkang tertutup D" + whole_number(be.hoop_d) + "-" + whole_number(be.hoop_s) + " (" +
                 std::to_string(be.legs_across) + " kaki melintang x " + std::to_string(be.legs_along) +
                 " kaki memanjang), kait 135 derajat; tulangan vertikal D" + whole_number(d_vert) +
                 (s_vert > 0.0 ? "-" + whole_number(s_vert) : std::string()) + "; metode " + be.method,
             xw + L / 2, y - t / 2 - 630, 2.2 * s, TextAlign::Center);
        close_detail(doc, one);
        y -= t + 1400;
    }
    text(doc, "S-TEXT",
         "Elemen batas khusus SNI 2847:2019 Pasal 18.10.6: tulangan transversal menerus ke dalam pondasi/pelat sesuai "
         "18.10.6.4; "
         "sambungan lewatan tulangan vertikal di luar daerah elemen batas.",
         xL, 75 * s + 100, 2.5 * s, TextAlign::Left);
}

}  // namespace tavik
