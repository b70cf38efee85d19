/*
 * Draws two roof sheets from a generated roof: a plan with ring beams, roof edges and truss axes,
 * and a detail sheet with a typical truss, its anchorage and the support reactions. draw_roof_plan
 * generates the result and hands it to draw_roof_sheets, which can also be called with one already
 * computed. That function checks the roof and filters the ring beam list, and the two sheet
 * functions then index frames and joints without checking again. The typical truss is built in a
 * project of its own, so the user's model is left unchanged. Lengths arrive in metres and are
 * drawn in millimetres, with paper sizes multiplied by the sheet scale.
 */
#include "drawing/roof_sheets.hpp"

#include "analysis/trusswiz.hpp"
#include "base/format.hpp"
#include "base/text.hpp"
#include "drawing/draw_helpers.hpp"
#include "drawing/plan_grid.hpp"
#include "drawing/sheet_frame.hpp"
#include "project/edits.hpp"
#include "project/library.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace tavik {

namespace {

constexpr std::array<std::string_view, 3> k_forms{"Pelana (gable)", "Perisai / limasan (hip)",
                                                  "Sandar / setengah kuda-kuda (mono)"};
constexpr std::array<std::string_view, 11> k_covers{"Genteng tanah liat/keramik + reng + usuk",
                                                    "Genteng beton + reng + usuk",
                                                    "Genteng metal pasir",
                                                    "Spandek / zincalume 0,35–0,45 mm",
                                                    "Seng gelombang BJLS-25",
                                                    "Fiber semen gelombang 5 mm",
                                                    "Sirap kayu + reng + usuk",
                                                    "Sirap aspal (bitumen) + multipleks 12 mm",
                                                    "uPVC / ASA",
                                                    "Polikarbonat",
                                                    "Lainnya (isi manual)"};
constexpr std::array<std::string_view, 4> k_frames{"Baja ringan (kuda-kuda + reng)", "Kayu (kuda-kuda + gording)",
                                                   "Baja profil (WF/CNP + gording)", "Lainnya (isi manual)"};

// The paper-mm room of the typical truss on A1: its length and its height above the supports
// (from the origin at H − 135 to the frame, less the title over it).
constexpr double k_truss_room_w = 520.0, k_truss_room_h = 120.0 - 8.0 - 3.5;

// The names of the roof dialog's lists: the last name stands for every larger index.
std::string_view form_name(std::size_t form) { return k_forms[std::min(form, k_forms.size() - 1)]; }
std::string_view cover_name(std::size_t cover) { return k_covers[std::min(cover, k_covers.size() - 1)]; }
std::string_view frame_name(std::size_t frame) { return k_frames[std::min(frame, k_frames.size() - 1)]; }

void text(CadDoc& doc, std::string_view layer, std::string t, double x, double y, double h, TextAlign align,
          double rotation = 0.0) {
    std::replace(t.begin(), t.end(), '\n', ' ');
    add_entity(doc, layer, ent::Text{std::move(t), x, y, h, rotation, align});
}

// Closed rectangle from two opposite corners.
void closed(CadDoc& doc, std::string_view layer, double x0, double y0, double x1, double y1) {
    add_entity(doc, layer, ent::LwPolyline{{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, 0.0, true});
}

// Width in mm with a floor of 50, so a beam with an unknown section still shows as two separate
// lines. The finite test must precede std::max, which would return a NaN given as its first
// argument.
double section_width_mm(const Project& p, std::size_t section) {
    const double w = section < p.sections.size() ? section_props(p.sections[section]).width : 0.0;
    return std::max(std::isfinite(w) ? w : 0.0, 0.05) * 1000.0;
}

// Draws the roof plan. The indices in ring must be valid for both frames and joints, as they are
// used here unchecked.
void draw_plan_sheet(DrawingBuild& b, const RoofDef& def, const RoofResult& r, const std::vector<std::size_t>& ring) {
    const Project& p = b.project;
    CadDoc& doc = b.doc;
    const auto frame = draw_title_block(doc, "DENAH RENCANA ATAP", b.plan_scale);
    const double x0 = frame.first, s = frame.second;  // plain names: the lambdas below capture them
    const PlanPlacement pl = draw_grid_bubbles(doc, x0, s);

    for (std::size_t f : ring) {
        const PFrame& fr = p.frames[f];
        const DrawPt a = place(pl, p.joints[fr.i].pos.x, p.joints[fr.i].pos.y),
                     e = place(pl, p.joints[fr.j].pos.x, p.joints[fr.j].pos.y);
        // The floor on the length keeps coincident joints from dividing by zero.
        const double dx = e[0] - a[0], dy = e[1] - a[1], len = std::max(std::hypot(dx, dy), 1e-9);
        // Half the beam width along the normal to its axis: a 300 wide beam running along x gets
        // its two edges 150 above and below the axis.
        const double w = section_width_mm(p, fr.section), nx = -dy / len * w / 2, ny = dx / len * w / 2;
        add_entity(doc, "S-BEAM-HIDDEN", ent::Line{a[0] + nx, a[1] + ny, e[0] + nx, e[1] + ny});
        add_entity(doc, "S-BEAM-HIDDEN", ent::Line{a[0] - nx, a[1] - ny, e[0] - nx, e[1] - ny});
    }

    const std::vector<Segment3> edges = roof_planes(def.form, def.high_at_max, r);
    // Only the leading segments are drawn, except for form 1, which takes them all. The count
    // therefore relies on the order in which roof_planes returns them.
    const std::size_t limit = def.form == 1 ? edges.size() : def.form >= 2 ? 4 : 7;
    for (std::size_t k = 0; k < std::min(limit, edges.size()); ++k) {
        const DrawPt a = place(pl, edges[k].first.x, edges[k].first.y),
                     e = place(pl, edges[k].second.x, edges[k].second.y);
        // An edge that is vertical in space shrinks to a point in plan and is skipped.
        if (std::abs(e[0] - a[0]) < 1.0 && std::abs(e[1] - a[1]) < 1.0) continue;
        add_entity(doc, "S-SLAB", ent::Line{a[0], a[1], e[0], e[1]});
    }

    const bool along_x = r.ridge_along_x;
    std::vector<DrawPt> starts;
    for (std::size_t k = 0; k < r.truss_count; ++k) {
        // Trusses stand at equal steps along the ridge and span across it; with x_min = 0 and a
        // spacing of 1.2, truss k = 3 is at 3.6 m.
        const double at = (along_x ? r.x_min : r.y_min) + double(k) * r.truss_spacing;
        const DrawPt a = along_x ? place(pl, at, r.y_min) : place(pl, r.x_min, at);
        const DrawPt e = along_x ? place(pl, at, r.y_max) : place(pl, r.x_max, at);
        add_entity(doc, "S-BEAM-HIDDEN", ent::Line{a[0], a[1], e[0], e[1]});
        // Placed at a quarter of the truss, which leaves the middle free for the roof texts.
        text(doc, "S-LABEL", "KK", a[0] + (e[0] - a[0]) / 4, a[1] + (e[1] - a[1]) / 4, 2.5 * s, TextAlign::MiddleCenter,
             along_x ? 90.0 : 0.0);
        starts.push_back(a);
    }
    if (starts.size() >= 2) {
        // Measures between truss starts, with the dimension line a distance out from the first
        // one: below the plan when the ridge runs along x, otherwise to its left.
        const auto chain = [&](DrawPt a, DrawPt e, double out) {
            if (along_x)
                add_dimension(doc, a[0], a[1], e[0], e[1], starts.front()[0], starts.front()[1] - out, 0.0, s, 1.0, "");
            else
                add_dimension(doc, a[0], a[1], e[0], e[1], starts.front()[0] - out, starts.front()[1], 90.0, s, 1.0,
                              "");
        };
        for (std::size_t k = 0; k + 1 < starts.size(); ++k) chain(starts[k], starts[k + 1], 30 * s);
        // With just two trusses the overall length would repeat the single spacing.
        if (starts.size() > 2) chain(starts.front(), starts.back(), 35 * s);
    }

    // along the trusses, between two of them: longer than their spacing, the texts would cross them
    const DrawPt c = place(pl, (r.x_min + r.x_max) / 2, (r.y_min + r.y_max) / 2);
    const double turn = along_x ? 90.0 : 0.0;
    // The direction that is upwards for the turned text, (-1, 0) after a quarter turn. Offsets of
    // +4 and -2 paper mm along it keep the two lines of text stacked in either orientation.
    const DrawPt up = along_x ? DrawPt{-1.0, 0.0} : DrawPt{0.0, 1.0};
    text(doc, "S-LABEL", "ATAP " + ascii_upper(form_name(def.form)) + "  KEMIRINGAN " + fixed(def.slope_deg, 0) + "%%d",
         c[0] + 4 * s * up[0], c[1] + 4 * s * up[1], 3 * s, TextAlign::Center, turn);
    text(doc, "S-LABEL", ascii_upper(cover_name(def.cover)), c[0] - 2 * s * up[0], c[1] - 2 * s * up[1], 2.5 * s,
         TextAlign::Center, turn);
    text(doc, "S-TEXT",
         "Rangka: " + std::string(frame_name(def.frame)) + "; jarak kuda-kuda " +
             fixed(std::max(r.truss_spacing, def.spacing), 2) + " m; tritisan " + fixed(def.overhang, 2) +
             " m. KK = kuda-kuda tipikal (lihat DETAIL KUDA-KUDA TIPIKAL).",
         x0 + 30 * s, 84 * s, 2.5 * s, TextAlign::Left);
    text(doc, "S-TEXT", "Garis putus-putus: balok ring dan as kuda-kuda; garis penuh: tepi atap, bubungan, jurai.",
         x0 + 30 * s, 79 * s, 2.5 * s, TextAlign::Left);
}

// The truss material of a roof's framing: cold-formed, steel profile, else timber.
TrussMaterial truss_material_of(const RoofDef& def) {
    // Index 1 and every index from 3 up count as timber, so the free-entry framing does too.
    return def.frame == 0   ? TrussMaterial::ColdFormed
           : def.frame == 2 ? TrussMaterial::HotRolled
                            : TrussMaterial::Timber;
}

// The typical truss as its own model, or none when the generator fails.
std::optional<Project> typical_truss(const RoofDef& def, const RoofResult& r, TrussForm form) {
    // A fresh project with the default library, holding nothing but this truss.
    Project t = new_project();
    default_library(t);
    const std::size_t dead = find_or_add_case(t, "DEAD", CaseKind::Dead),
                      sdl = find_or_add_case(t, "SDL", CaseKind::SuperDead);
    TrussParams q;
    const TrussSections& sections = truss_sections(truss_material_of(def));
    q.chord = sections.chord;
    q.web = sections.web;
    q.form = std::uint32_t(form);
    q.material = std::uint32_t(sections.material);
    q.span = r.span, q.slope_deg = def.slope_deg, q.overhang = r.overhang;
    // The floor gives the generator a positive spacing even when the roof result has none.
    q.spacing = std::max(r.truss_spacing, 0.6);
    // Spans over 7 m and W-shaped webs get 3 panels, the rest 2.
    q.panels = r.span > 7.0 || form == TrussForm::WebW ? 3 : 2;
    q.cover_q = def.cover_q, q.ceiling_q = def.ceiling_q;
    q.support_height = 3.0;
    // Only the dead and superimposed dead cases are created and passed on, so rain and wind are
    // switched off.
    q.rain = false, q.wind = false;
    if (!generate_roof_truss(t, q, dead, sdl).ok()) return std::nullopt;
    return t;
}

// Draws the typical truss, the anchor detail and the reaction table, each opened and closed as its
// own detail. If the truss can't be generated, its view is left out and the other two are still
// drawn.
void draw_detail_sheet(DrawingBuild& b, const RoofDef& def, const RoofResult& r, const std::vector<std::size_t>& ring) {
    const Project& p = b.project;
    CadDoc& doc = b.doc;
    // A mono roof takes the half truss whatever its framing; otherwise cold-formed framing gets W
    // webs and the rest a king post.
    const TrussForm form = def.form >= 2    ? TrussForm::HalfTruss
                           : def.frame == 0 ? TrussForm::WebW
                                            : TrussForm::KingPost;
    const std::optional<Project> truss = typical_truss(def, r, form);
    double top_mm = 0.0;  // the truss's height above its supports
    if (truss)
        for (const PJoint& j : truss->joints) top_mm = std::max(top_mm, 1000.0 * j.pos.z);
    // Span and both overhangs plus 2000 mm to spare: 8 m with overhangs of 0.8 m gives 9600 + 2000
    // = 11600 mm.
    const double length = (2 * r.overhang + r.span) * 1000.0 + 2000.0;
    const auto [x0, s] =
        draw_title_block(doc, "DETAIL KUDA-KUDA TIPIKAL DAN ANGKUR", typical_truss_scale(length, top_mm));
    const PaperSize& paper = paper_size();
    const double W = paper.width, H = paper.height;

    if (truss) {
        DetailSpan elevation = open_detail(doc);
        // The origin is the left support, moved right by the overhang so that the eaves stay clear
        // of the sheet's left side.
        const double ox = x0 + 55 * s + 1000.0 * r.overhang, oy = (H - 135) * s;
        const Extent e = draw_frame_elevation(doc, *truss, ox, oy, false, 3 * s);
        // An extent with its minimum above its maximum means nothing was drawn; the origin then
        // stands in for all four limits, so the dimensions and title keep usable positions.
        const bool any = e.min_x <= e.max_x;
        const double xmin = any ? e.min_x : ox, xmax = any ? e.max_x : ox, ymin = any ? e.min_y : oy,
                     ymax = any ? e.max_y : oy;
        add_dimension(doc, ox, oy, ox + 1000.0 * r.span, oy, ox, ymin - 16 * s, 0.0, s, 1.0, "");
        add_dimension(doc, xmin, ymin, ox, oy, xmin, ymin - 8 * s, 0.0, s, 1.0, "");
        add_dimension(doc, xmax + 6 * s, oy, xmax + 6 * s, ymax, xmax + 16 * s, oy, 90.0, s, 1.0, "");
        text(doc, "S-LABEL", "KUDA-KUDA TIPIKAL (KK) - " + ascii_upper(truss_form_name(form)), (xmin + xmax) / 2,
             ymax + 8 * s, 3.5 * s, TextAlign::Center);
        // The slope is written 18 % of the span in from the support, just above the roof line. For
        // 8 m at 30 degrees that is 1440 mm along and 831 mm up, plus 6 paper mm.
        const double run = 0.18 * 1000.0 * r.span;
        text(doc, "S-LABEL", fixed(def.slope_deg, 0) + "%%d", ox + run,
             oy + std::tan(def.slope_deg * k_deg) * run + 6 * s, 2.5 * s, TextAlign::Center);
        const TrussSections& sections = truss_sections(truss_material_of(def));
        text(doc, "R-TEXT",
             std::string("Batang tepi: ") + sections.chord + ";  batang pengisi: " + sections.web +
                 " (ukuran indikatif - final dari perhitungan kuda-kuda / pemasok).",
             (xmin + xmax) / 2, ymin - 26 * s, 2.5 * s, TextAlign::Center);
        close_detail(doc, elevation);
    }

    // the anchor at 1:5
    DetailSpan anchor = open_detail(doc);
    // Used when there is no ring beam or its section index is out of range. Otherwise the first
    // ring beam stands for all, with each side at least 50 mm.
    double bw = 200.0, bh = 300.0;
    if (!ring.empty() && p.frames[ring.front()].section < p.sections.size()) {
        const SectionProps sp = section_props(p.sections[p.frames[ring.front()].section]);
        bw = std::max(std::isfinite(sp.width) ? sp.width * 1000.0 : 0.0, 50.0);
        bh = std::max(std::isfinite(sp.depth) ? sp.depth * 1000.0 : 0.0, 50.0);
    }
    // Enlarges real mm so that this detail reads 1:5 on a sheet of scale s. At s = 25, k is 5: a
    // beam 300 wide is drawn 1500 wide and prints at 60 mm.
    const double k = std::max(s / 5.0, 1.0), c = p.design.cover_beam * k;
    const double cx = x0 + 85 * s, cy = 185 * s, top = cy + bh * k / 2, hw = bw * k / 2, hh = bh * k / 2;
    text(doc, "S-TITLE", "DETAIL ANGKUR (SKALA 1:5)", cx - hw, top + 140 * k, 3.5 * s, TextAlign::Left);
    closed(doc, "R-CONC", cx - hw, cy - hh, cx + hw, cy + hh);
    closed(doc, "R-STIRRUP", cx - hw + c, cy - hh + c, cx + hw - c, cy + hh - c);
    // Bar centres lie one bar radius inside the stirrup line, so the 6 mm circles touch it.
    const double bx = hw - c - 6 * k, by = hh - c - 6 * k;
    for (const auto& [sx, sy] : {std::pair{-1, -1}, {1, -1}, {-1, 1}, {1, 1}})
        add_entity(doc, "R-BAR", ent::Circle{cx + sx * bx, cy + sy * by, 6 * k});
    closed(doc, "S-BEAM", cx - 0.45 * bw * k, top, cx + 0.45 * bw * k, top + 8 * k);
    // Two anchors at 0.2 of the beam width either side of the centre, reaching 0.75 of its depth
    // below the top, 225 mm in a 300 deep beam, with 40 mm hooks turned inwards.
    for (double side : {-1.0, 1.0}) {
        const double x = cx + side * 0.2 * bw * k, low = top - 0.75 * bh * k;
        add_entity(doc, "R-BAR", ent::Line{x, top + 88 * k, x, low});
        add_entity(doc, "R-BAR", ent::Line{x, low, x - side * 40 * k, low});
    }

    // Hip roofs report their reactions per metre of support, the others per truss.
    const std::string unit = r.hip ? "kN/m" : "kN";
    // Worst values over all supports, starting from zero. Live load and rain are alternatives, so
    // dead 5, live 2 and rain 3 give 5 + 3 = 8. Uplift is kept as the most negative value and
    // stays 0 when no support lifts.
    double press = 0.0, uplift = 0.0, horizontal = 0.0;
    for (const RoofSupportRow& row : r.supports) {
        press = std::max(press, row.dead + std::max(row.live, row.rain));
        uplift = std::min(uplift, row.uplift);
        horizontal = std::max({horizontal, std::abs(row.wx_horizontal), std::abs(row.wy_horizontal)});
    }
    const double xn = cx + hw + 25 * s;
    text(doc, "R-TEXT", "DETAIL ANGKUR KUDA-KUDA KE BALOK RING", xn, top, 3 * s, TextAlign::Left);
    const std::array<std::string, 5> notes{
        "Balok ring " + fixed(bw, 0) + "x" + fixed(bh, 0) + "; angkur tertanam min. 0,75 h",
        "Reaksi tekan maks D + Lr/R = " + fixed(press, 2) + " " + unit,
        uplift < 0.0 ? "Gaya angkat rencana 0,9D + W = " + fixed(-uplift, 2) + " " + unit
                     : std::string("Tidak ada gaya angkat neto (0,9D + W >= 0)"),
        "Gaya horizontal angin maks = " + fixed(horizontal, 2) + " " + unit,
        "Jenis angkur (baut / strap / dynabolt) sesuai pemasok atau perhitungan sambungan."};
    for (std::size_t n = 0; n < notes.size(); ++n)
        text(doc, "R-TEXT", notes[n], xn, top - 6 * s * double(n + 1), 2.5 * s, TextAlign::Left);
    close_detail(doc, anchor);

    // the reaction table, 495 paper-mm in on A1; on narrower paper as far in as keeps its 140 mm
    const double xt = x0 + std::min(495.0, W - 15.0 - 145.0) * s, yt = (H - 115) * s, yh = yt - 7 * s;
    DetailSpan reactions = open_detail(doc);
    text(doc, "S-TEXT", "REAKSI TUMPUAN KUDA-KUDA (" + unit + ", + ke bawah)", xt, yt, 3.5 * s, TextAlign::Left);
    // Left edges of the columns in paper mm; headings and cells share the index, so all three
    // lists must keep the same order.
    constexpr std::array<double, 7> k_cols{0, 16, 32, 48, 62, 76, 120};
    constexpr std::array<const char*, 7> k_heads{"x", "y", "D", "Lr", "R", "W X/Y", "0,9D+W"};
    for (std::size_t n = 0; n < k_cols.size(); ++n)
        text(doc, "S-TEXT", k_heads[n], xt + k_cols[n] * s, yh, 2.5 * s, TextAlign::Left);
    add_entity(doc, "S-TEXT", ent::Line{xt, yh - 1.5 * s, xt + 140 * s, yh - 1.5 * s});
    // Rows of 4.5 mm down to 95 mm above the sheet's lower edge, and at least four. On paper 297
    // high the heading line is at 175, so floor(80 / 4.5) = 17 rows fit.
    const std::size_t rows = std::size_t(std::max(4.0, std::floor((yh - 95 * s) / (4.5 * s))));
    double y = yh;
    for (std::size_t n = 0; n < std::min(rows, r.supports.size()); ++n) {
        const RoofSupportRow& row = r.supports[n];
        y = yh - 4.5 * s * double(n + 1);
        const std::array<std::string, 7> cells{
            fixed(row.x, 2),     fixed(row.y, 2),    fixed(row.dead, 2),
            fixed(row.live, 2),  fixed(row.rain, 2), fixed(row.wx_vertical, 2) + "/" + fixed(row.wy_vertical, 2),
            fixed(row.uplift, 2)};
        for (std::size_t m = 0; m < cells.size(); ++m)
            text(doc, "S-TEXT", cells[m], xt + k_cols[m] * s, y, 2.5 * s, TextAlign::Left);
    }
    // y still holds the last row drawn, so the count of supports left out goes right below it.
    if (r.supports.size() > rows)
        text(doc, "S-TEXT", "... " + std::to_string(r.supports.size() - rows) + " tumpuan lain: lihat laporan bab 4.1a",
             xt, y - 5 * s, 2.5 * s, TextAlign::Left);
    close_detail(doc, reactions);
    text(doc, "S-TEXT", "Reaksi per tumpuan kuda-kuda lengkap: lihat laporan perhitungan bab 4.1a.", x0 + 25 * s,
         79 * s, 2.5 * s, TextAlign::Left);
}

}  // namespace

// The finest listed scale at which the truss fits in both directions. The width room shrinks with
// the paper while the height room is fixed. A truss 11600 long needs 11600 / 520 = 22.3 on A1 and
// so gets 25, provided it is no higher than 108.5 x 25 = 2712 mm. Beyond 1:500 the result is 1000.
double typical_truss_scale(double length_mm, double height_mm) {
    const double room_w = k_truss_room_w * paper_size().width / 841.0;
    for (double s : {20.0, 25.0, 50.0, 75.0, 100.0, 150.0, 200.0, 250.0, 300.0, 400.0, 500.0})
        if (length_mm <= room_w * s && height_mm <= k_truss_room_h * s) return s;
    return 1000.0;
}

void draw_roof_plan(DrawingBuild& b) {
    if (b.project.roof && b.project.roof->enabled) draw_roof_sheets(b, generate_roof(b.project, *b.project.roof));
}

void draw_roof_sheets(DrawingBuild& b, const RoofResult& r) {
    const Project& p = b.project;
    // Written as a negated comparison so that a NaN span is turned away along with zero and
    // negative ones.
    if (!p.roof || !p.roof->enabled || !(r.span > 0.0)) return;
    const RoofDef& def = *p.roof;
    std::vector<std::size_t> ring = top_ring_beams(p).second;
    // Drops beams whose frame or joints don't exist, which is what lets both sheet functions index
    // them directly.
    std::erase_if(ring, [&](std::size_t f) {
        return f >= p.frames.size() || p.frames[f].i >= p.joints.size() || p.frames[f].j >= p.joints.size();
    });
    draw_plan_sheet(b, def, r, ring);
    draw_detail_sheet(b, def, r, ring);
}

}  // namespace tavik
