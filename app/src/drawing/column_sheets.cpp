/*
 * Draws the column reinforcement: a table with one section card per column type, and sheets
 * showing the types in elevation, with an enlarged joint plan beside the first. Both entry points
 * return at once without a design or column types. They look up the bar record of a type's
 * governing member; the table passes over a type without one, while the elevation falls back on
 * the design's values. A cursor moves right as types are drawn, and a local lambda opens the next
 * sheet and resets it.
 */
#include "drawing/column_sheets.hpp"

#include "base/format.hpp"
#include "design/rccolumn.hpp"
#include "detailing/development.hpp"
#include "detailing/member_bars.hpp"
#include "drawing/beam_sheets.hpp"
#include "drawing/sheet_frame.hpp"
#include "project/levels.hpp"
#include "project/member_queries.hpp"

#include <algorithm>
#include <cmath>

namespace tavik {

namespace {

// A Text entity is a single line, so line breaks inside names or messages become spaces.
void put_text(CadDoc& doc, std::string_view layer, std::string t, double x, double y, double h, TextAlign align) {
    std::replace(t.begin(), t.end(), '\n', ' ');
    add_entity(doc, layer, ent::Text{std::move(t), x, y, h, 0.0, align});
}

// The polyline is closed, so the first corner is not repeated at the end.
ent::LwPolyline box(double x0, double y0, double x1, double y1) {
    return {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, 0.0, true};
}

const ColumnDesign* column_design_of(const DesignResults& d, std::size_t frame) {
    const auto it =
        std::find_if(d.columns.begin(), d.columns.end(), [&](const ColumnDesign& c) { return c.frame == frame; });
    return it == d.columns.end() ? nullptr : &*it;
}

// Draws one section at full size centred on (x, y), b across and h upwards, with its texts at
// fixed distances above and below. The scale s only sizes the dimensions.
void column_card(CadDoc& doc, const Project& p, const std::vector<double>& levels, const ColumnType& t,
                 const ColumnTypeBars& cd, double x, double y, double s) {
    const double c = p.design.cover_column, b = cd.b, h = cd.h;
    // ah and bh reach from the centre to the tie's centre line, e from a face to a bar's centre.
    // With b 400, cover 40, tie 10 and bar 20, ah is 200 - 40 - 5 = 155 and e is 40 + 10 + 10 =
    // 60.
    const double ah = b / 2 - c - cd.tie_d / 2, bh = h / 2 - c - cd.tie_d / 2, e = c + cd.tie_d + cd.bar_d / 2;
    const double y_top = y + h / 2, y_bot = y - h / 2;
    put_text(doc, "R-TEXT",
             "(" + std::to_string(t.members.size()) + " buah, " + column_storey_range(p, levels, t) + ")", x,
             y_top + 120, 35, TextAlign::Center);
    add_entity(doc, "R-CONC", box(x - b / 2, y_bot, x + b / 2, y_top));
    add_entity(doc, "R-STIRRUP", box(x - ah, y - bh, x + ah, y + bh));
    // The hook is drawn at 45°, so 0.7 of its length goes along each axis. A 10 mm tie has 6 × 10
    // = 60, below the minimum of 75, and gets 52.5 each way.
    const double hook = 0.7 * std::max(6 * cd.tie_d, 75.0);
    add_entity(doc, "R-STIRRUP", ent::Line{x - ah, y + bh, x - ah + hook, y + bh - hook});
    // The u offsets run along h and give horizontal legs; the v offsets run along b and give
    // vertical ones.
    for (double q : cd.crossties_u) add_entity(doc, "R-STIRRUP", ent::Line{x - ah, y + q, x + ah, y + q});
    for (double q : cd.crossties_v) add_entity(doc, "R-STIRRUP", ent::Line{x + q, y - bh, x + q, y + bh});
    // Positions come as (u, v) with u along h, hence v is added to x and u to y. Swapping them
    // would turn the bar layout of a column that is not square.
    for (const auto& [u, v] : rect_bar_positions(b, h, e, std::min(cd.n_bars, k_drawn_bar_limit)))
        add_entity(doc, "R-BAR", ent::Circle{x + v, y + u, cd.bar_d / 2});
    add_dimension(doc, x - b / 2, y_top, x + b / 2, y_top, x, y_top + 70, 0, s, 1, "");
    add_dimension(doc, x + b / 2, y_bot, x + b / 2, y_top, x + b / 2 + 70, y, 90, s, 1, "");
    // the clear cover to the tie, its text below the section
    add_dimension(doc, x - b / 2, y_bot, x - b / 2, y_bot + c, x - b / 2 - 70, y, 90, s, 1, "", DimText::BeforeFirst);
    put_text(doc, "R-TEXT", "KOLOM " + t.name, x, y_top + 200, 50, TextAlign::Center);
    // the type summary of the design run is the record's: its count, size and spacings
    put_text(doc, "R-TEXT", fixed0(b) + "x" + fixed0(h) + "  " + std::to_string(t.bar_count) + "D" + fixed0(t.bar_dia),
             x, y_bot - 120, 35, TextAlign::Center);
    // the one tie record: size, legs each way, spacing in lo, in the joint and outside
    put_text(doc, "R-TEXT", "Sengkang " + tie_text(cd), x, y_bot - 210, 35, TextAlign::Center);
    if (t.lo > 0) put_text(doc, "R-TEXT", "lo = " + fixed0(t.lo) + " mm", x, y_bot - 300, 35, TextAlign::Center);
    // The failure mark takes the place of the lo line when that is left out, and stands below it
    // otherwise.
    if (!cd.failure.empty())
        put_text(doc, "R-TEXT", failure_mark(cd.failure), x, y_bot - (t.lo > 0 ? 390 : 300), 35, TextAlign::Center);
}

// The square root of the concrete strength as column_lap_length expects it. A stored 25000 becomes
// 25 and gives 5, which is also the fallback for a missing section or material; the strength is
// held at 10 or more before the root.
double root_fc_of(const Project& p, std::size_t section) {
    if (section >= p.sections.size() || p.sections[section].material >= p.materials.size()) return 5.0;
    return std::sqrt(std::max(p.materials[p.sections[section].material].strength / 1000.0, 10.0));
}

// Draws the joint from above at 2.5 times full size, centred on C: the beams meeting at top_joint,
// then the column over them. The caller must pass a joint index already checked against p.joints,
// because it is read here at once.
void joint_plan(CadDoc& doc, const Project& p, const DesignResults& d, const ColumnDesign& cd, std::size_t top_joint,
                DrawPt C, double so, double s) {
    const double b = cd.b, h = cd.h, cc = p.design.cover_column, cb2 = 2 * (p.design.cover_beam + 10);
    const Vec3& T = p.joints[top_joint].pos;
    for (std::size_t k = 0; k < p.frames.size(); ++k) {
        const PFrame& f = p.frames[k];
        // The end indices are checked here because the far joint is read below. Columns above and
        // below the joint are vertical frames and do not show in plan as beams.
        if ((f.i != top_joint && f.j != top_joint) || f.i >= p.joints.size() || f.j >= p.joints.size() ||
            is_vertical(p, k).first)
            continue;
        const auto bd = std::find_if(d.beams.begin(), d.beams.end(), [&](const BeamDesign& r) { return r.frame == k; });
        // A beam without designed zones has no bars to draw, and zones[0] is read below.
        if (bd == d.beams.end() || bd->zones.empty()) continue;
        const Vec3& o = p.joints[f.i == top_joint ? f.j : f.i].pos;
        // u points from the joint along the beam and n is its left normal. The lower bound on len
        // keeps two joints at the same plan position from dividing by zero.
        const double dx = o.x - T.x, dy = o.y - T.y, len = std::max(std::hypot(dx, dy), 1e-9);
        const DrawPt u{dx / len, dy / len}, n{-u[1], u[0]};
        // The outline starts at the column face the beam meets: half of b for a beam running
        // mostly along x, half of h for one along y. With b 400 the face lies 2.5 × 400 / 2 = 500
        // from C.
        const double w = 2.5 * bd->b / 2, face = 2.5 * (std::abs(u[1]) < std::abs(u[0]) ? b : h) / 2;
        for (double side : {-1.0, 1.0})
            add_entity(doc, "R-CONC",
                       ent::Line{C[0] + face * u[0] + side * w * n[0], C[1] + face * u[1] + side * w * n[1],
                                 C[0] + 2200 * u[0] + side * w * n[0], C[1] + 2200 * u[1] + side * w * n[1]});
        const std::uint32_t nt = std::min(bd->zones[0].n_top, k_drawn_bar_limit);
        // The enlarged distance between the outer bar centres, zero for a beam too narrow for its
        // cover. A 300 wide beam with cover 40 and bars of 20 gives 300 - 100 - 20 = 180, drawn as
        // 450.
        const double g = 2.5 * std::max(bd->b - cb2 - bd->bar_d, 0.0);
        for (std::uint32_t i = 0; i < nt; ++i) {
            // Bars spread evenly from -g/2 to g/2: three bars at g 450 stand at -225, 0 and 225. A
            // single bar goes in the middle, which also avoids dividing by zero.
            const double off = nt == 1 ? 0.0 : g * (double(i) / double(nt - 1) - 0.5);
            // A bar starts on the far side of the column from its beam, so it is seen passing
            // through the core, and stops 100 short of the end of the beam's outline.
            const DrawPt from{C[0] - 0.5 * 2.5 * b * u[0] + off * n[0], C[1] - 0.5 * 2.5 * h * u[1] + off * n[1]};
            add_entity(doc, "R-BAR",
                       ent::Line{from[0], from[1], C[0] + 2100 * u[0] + off * n[0], C[1] + 2100 * u[1] + off * n[1]});
        }
    }
    add_entity(doc, "R-CONC", box(C[0] - 1.25 * b, C[1] - 1.25 * h, C[0] + 1.25 * b, C[1] + 1.25 * h));
    add_entity(doc, "R-STIRRUP",
               box(C[0] - 1.25 * b + 2.5 * cc, C[1] - 1.25 * h + 2.5 * cc, C[0] + 1.25 * b - 2.5 * cc,
                   C[1] + 1.25 * h - 2.5 * cc));
    const double e = cd.tie_d + cc + cd.bar_d / 2, r = 2.5 * cd.bar_d / 2;
    for (const auto& [uu, vv] : rect_bar_positions(b, h, e, std::min(cd.n_bars, k_drawn_bar_limit))) {
        std::vector<DrawPt> gon;
        const double x = C[0] + 2.5 * vv, y = C[1] + 2.5 * uu;
        // Twelve corners at 30° steps stand in for a circle, since add_solid_fill takes a polygon.
        for (int k = 0; k < 12; ++k)
            gon.push_back({x + r * std::cos(k * 30.0 * k_deg), y + r * std::sin(k * 30.0 * k_deg)});
        add_solid_fill(doc, "R-BAR", std::move(gon));
    }
    // The factor 0.4 undoes the enlargement: a column with b 400 is drawn 1000 wide and
    // dimensioned as 400.
    add_dimension(doc, C[0] - 1.25 * b, C[1] - 1.25 * h, C[0] + 1.25 * b, C[1] - 1.25 * h, C[0], C[1] - 1.25 * h - 300,
                  0, 25, 0.4, "");
    // Drawn 2.5 times larger, the plan on a 1:25 sheet reads 1:10.
    put_text(doc, "R-TEXT", "DENAH HBK (1:" + fixed0(s / 2.5) + ")", C[0], C[1] + 2450, 90, TextAlign::Center);
    put_text(doc, "R-TEXT",
             "sengkang kolom " + stirrup_symbol(p.design) + fixed0(cd.tie_d) + "-" + fixed0(so) +
                 " menerus di dalam HBK; tulangan atas balok menerus melewati inti kolom",
             C[0], C[1] - 2450, 60, TextAlign::Center);
}

}  // namespace

// Takes the root of the concrete strength and squares it again for development_length, so 5 is
// passed on as 25.
double column_lap_length(double db, double fy, double root_fc) {
    return development_length(db, root_fc * root_fc, fy).lap_column;
}

// Names the storeys from the lowest to the highest member of a type. A member counts by its lower
// end, matched to a level within 1e-4, and the upper label is one level above the highest match:
// lower ends at levels 0 and 1 give level 0 to level 2. Members with bad indices or no matching
// level are passed over, and without a match the text is empty.
std::string column_storey_range(const Project& p, const std::vector<double>& levels, const ColumnType& t) {
    std::vector<std::size_t> at;
    for (std::size_t f : t.members) {
        if (f >= p.frames.size() || p.frames[f].i >= p.joints.size() || p.frames[f].j >= p.joints.size()) continue;
        const double z = std::min(p.joints[p.frames[f].i].pos.z, p.joints[p.frames[f].j].pos.z);
        for (std::size_t k = 0; k < levels.size(); ++k)
            if (std::abs(levels[k] - z) <= 1e-4) {
                at.push_back(k);
                break;
            }
    }
    if (at.empty()) return "";
    const auto [lo, hi] = std::minmax_element(at.begin(), at.end());
    return level_label(p, *lo) + " s.d. " + level_label(p, *hi + 1);
}

// Lays the cards out in rows from the top left. A card's place is its centre, and a full sheet is
// continued on a numbered one.
void draw_column_table(DrawingBuild& b) {
    if (!b.design || b.design->types.columns.empty()) return;
    CadDoc& doc = b.doc;
    const PaperSize& paper = paper_size();
    int k = 1;
    double s = 10, xl = 0, xr = 0, yt = 0, yb = 0, x = 0, y = 0;
    const auto start = [&] {
        const std::string title =
            k == 1 ? "TABEL PENULANGAN KOLOM" : "TABEL PENULANGAN KOLOM (" + std::to_string(k) + ")";
        const auto [x0, sc] = draw_title_block(doc, title, paper_scale(10));
        // Margins are paper millimetres times the scale the title block returned: at 10, the lower
        // limit is 750. The cursor is reset here, so a card placed after start() is the first of
        // its sheet.
        s = sc, xl = x0 + 25 * s, xr = x0 + (paper.width - 15) * s, yt = (paper.height - 15) * s, yb = 75 * s;
        x = xl + 800, y = yt - 1100;
    };
    start();
    Detailing scratch;
    const Detailing& det = detailing_of(b.project, *b.design, scratch);
    for (const ColumnType& t : b.design->types.columns) {
        const ColumnTypeBars* cd = column_type_of(det, t.governing);
        if (!cd) continue;
        // The row is wrapped first, so the height test below sees the card's final row.
        if (x + cd->b > xr) y -= cd->h + 1700, x = xl + 800;
        // 500 below the section leaves room for the lowest text, which stands at most 390 down.
        if (y - cd->h / 2 - 500 < yb) {
            ++k;
            start();
        }
        column_card(doc, b.project, b.levels, t, *cd, x, y, s);
        // A narrow column still moves the cursor 1400 + 900 = 2300, since its texts are wider than
        // its section.
        x += std::max(cd->b, 1400.0) + 900;
    }
    // Written after the loop, where xl and yt belong to the last sheet started.
    put_text(doc, "S-TEXT",
             "Sengkang tertutup dengan kait 135 derajat (6db >= 75 mm); sengkang ikat menahan tulangan sesuai SNI 2847 "
             "25.7.2.3 / "
             "18.7.5.2.",
             xl, yt, 40, TextAlign::Left);
}

// Draws the types side by side as elevations from a common base line, each between its floor and
// the beam above. An elevation is a detail of its own, as is the joint plan.
void draw_column_joint_sheet(DrawingBuild& b) {
    if (!b.design || b.design->types.columns.empty()) return;
    const Project& p = b.project;
    const DesignResults& d = *b.design;
    CadDoc& doc = b.doc;
    const PaperSize& paper = paper_size();
    const std::string title = "DETAIL KOLOM (MEMANJANG) DAN HUBUNGAN BALOK-KOLOM";
    double s = 25, xL = 0, xR = 0, y_sheet = 0, x = 0;
    int sheets = 0;
    // types that do not fit the sheet continue on the next one, each sheet with the notes
    const auto start = [&] {
        ++sheets;
        const auto [X0, scale] =
            draw_title_block(doc, sheets == 1 ? title : title + " (" + std::to_string(sheets) + ")", paper_scale(25));
        s = scale;
        xL = X0 + 25 * s, xR = X0 + (paper.width - 15) * s, y_sheet = (paper.height - 15) * s;
        x = xL + 2500;
        put_text(doc, "S-TEXT",
                 "HUBUNGAN BALOK-KOLOM (HBK): sengkang kolom diteruskan di dalam HBK dengan spasi seperti di lo (SNI "
                 "2847 18.8.3.1).",
                 xL, y_sheet, 70, TextAlign::Left);
        put_text(doc, "S-TEXT",
                 "Tulangan balok menerus melewati HBK; tulangan yang berhenti di kolom tepi diangkur dengan kait 90 "
                 "derajat, ldh "
                 "menurut CATATAN UMUM, ujung kait ke arah dalam inti.",
                 xL, y_sheet - 180, 70, TextAlign::Left);
        put_text(doc, "S-TEXT",
                 "Dimensi kolom pada arah tulangan balok >= 20 db balok terbesar (SNI 2847 18.8.2.3). Kuat geser HBK "
                 "diperiksa di "
                 "laporan perhitungan.",
                 xL, y_sheet - 360, 70, TextAlign::Left);
    };
    start();
    Detailing scratch;
    const Detailing& det = detailing_of(p, d, scratch);
    const double y0 = 75 * s + 2500, cc = p.design.cover_column;
    for (const ColumnType& t : d.types.columns) {
        const ColumnDesign* cd = column_design_of(d, t.governing);
        // Types whose governing member lacks a design or has bad indices are passed over before a
        // joint is read.
        if (!cd || cd->frame >= p.frames.size()) continue;
        const PFrame& f = p.frames[cd->frame];
        if (f.i >= p.joints.size() || f.j >= p.joints.size()) continue;
        const double bw = cd->b, hc = cd->h, db = t.bar_dia;
        // The second test holds back a new sheet while nothing has been drawn on this one, so a
        // type too wide for any sheet does not leave an empty sheet behind.
        if (x + bw + 2500 > xR && x > xL + 2500) start();
        const Vec3 &pi = p.joints[f.i].pos, &pj = p.joints[f.j].pos;
        // The member may be modelled in either direction; the higher end is the joint the beams
        // meet at.
        const std::size_t top = pi.z > pj.z ? f.i : f.j;
        const ColumnTypeBars* bars = column_type_of(det, t.governing);
        // the type's longest member, whose clear height its splice is checked in; the governing
        // member without a record
        const double L =
            bars && bars->length > 0.0 ? bars->length : 1000 * std::hypot(pj.x - pi.x, pj.y - pi.y, pj.z - pi.z);
        // The beam depth is what the record's clear height leaves of the length: 4000 less 3500
        // gives 500. A clear height that is zero or not below L is not used, and the depth is read
        // at the top joint.
        const double hb = bars && bars->hn > 0.0 && bars->hn < L ? L - bars->hn : beam_depth_at(p, top);
        // a lap that does not fit the centre half of the clear height is a Type 2 coupler there
        const bool coupler = bars && bars->mechanical_splice;
        const double lap = coupler ? 0.0
                           : bars  ? bars->lap
                                   : column_lap_length(db, p.design.fy_main, root_fc_of(p, cd->section));
        const double e = cd->tie_d + cc + db / 2, a = bw / 2 - e;
        // The lap is centred on the clear height: with hn 3500 and lap 800 it starts 1750 - 400 =
        // 1350 above the floor and ends at 2150. A coupler has lap 0, so y_l is then the middle
        // itself.
        const double y_top = y0 + L, y_s = y_top - hb, hn = y_s - y0, y_l = y0 + hn / 2 - lap / 2;
        const double lo = std::max(t.lo, 0.0);
        // Without a spacing of its own, the lo zone takes the one used outside it.
        const double so = t.spacing_in_lo > 0 ? t.spacing_in_lo : t.spacing_outside_lo, st = t.spacing_outside_lo;

        DetailSpan column = open_detail(doc);
        add_entity(doc, "R-CONC", ent::Line{x - bw / 2, y0, x - bw / 2, y_s});
        add_entity(doc, "R-CONC", ent::Line{x + bw / 2, y0, x + bw / 2, y_s});
        // Stubs of the beam at its underside and top, 900 long on both sides, show where the clear
        // height ends.
        for (double side : {-1.0, 1.0}) {
            const double face = x + side * bw / 2, end = x + side * (bw / 2 + 900);
            add_entity(doc, "R-CONC", ent::LwPolyline{{{end, y_s}, {face, y_s}}, 0.0, false});
            add_entity(doc, "R-CONC", ent::LwPolyline{{{end, y_top}, {face, y_top}}, 0.0, false});
        }
        for (double side : {-1.0, 1.0}) {
            const double end = x + side * (bw / 2 + 900);
            add_entity(doc, "S-TEXT", ent::Line{end, y_s - 100, end, y_top + 100});
        }
        // The lower bar runs from below the floor to the top of the lap and the upper bar from the
        // lap's bottom to above the beam. The upper one is set 1.5 diameters inwards so that the
        // two can be told apart; on the right side inwards means minus.
        add_entity(doc, "R-BAR", ent::Line{x - a, y0 - 300, x - a, y_l + lap});
        add_entity(doc, "R-BAR", ent::Line{x - a + 1.5 * db, y_l, x - a + 1.5 * db, y_top + 300});
        add_entity(doc, "R-BAR", ent::Line{x + a, y0 - 300, x + a, y_l + lap});
        add_entity(doc, "R-BAR", ent::Line{x + a - 1.5 * db, y_l, x + a - 1.5 * db, y_top + 300});
        // ties: the record's layout, as the schedule counts them
        if (bars) {
            // The tie positions are heights above the column's foot, hence the added y0.
            for (const double y : column_ties(*bars, L, hn).at)
                add_entity(doc, "R-STIRRUP", ent::Line{x - bw / 2 + cc, y0 + y, x + bw / 2 - cc, y0 + y});
        }
        add_dimension(doc, x - bw / 2, y0, x - bw / 2, y_s, x - bw / 2 - 500, y0, 90, 25, 1, "hn = " + fixed0(hn));
        // lo applies at both ends of the clear height, above the floor and below the beam.
        if (lo > 0) {
            add_dimension(doc, x + bw / 2, y0, x + bw / 2, y0 + lo, x + bw / 2 + 450, y0, 90, 25, 1,
                          "lo " + fixed0(lo));
            add_dimension(doc, x + bw / 2, y_s - lo, x + bw / 2, y_s, x + bw / 2 + 450, y0, 90, 25, 1,
                          "lo " + fixed0(lo));
        }
        if (coupler)
            put_text(doc, "R-TEXT", "sambungan mekanis Tipe 2", x + bw / 2 + 150, y_l, 60, TextAlign::Left);
        else
            add_dimension(doc, x + bw / 2, y_l, x + bw / 2, y_l + lap, x + bw / 2 + 800, y0, 90, 25, 1,
                          "lewatan " + fixed0(lap));
        put_text(doc, "R-TEXT", "KOLOM " + t.name + "  " + fixed0(bw) + "x" + fixed0(hc), x, y_top + 700, 90,
                 TextAlign::Center);
        const std::string tie = stirrup_symbol(p.design) + fixed0(t.tie_dia) + "-";
        put_text(doc, "R-TEXT",
                 std::to_string(t.bar_count) + "D" + fixed0(t.bar_dia) + "; sengkang " + tie + fixed0(so) +
                     " di lo, lewatan dan HBK, " + tie + fixed0(st) + " di luar lo",
                 x, y0 - 600, 60, TextAlign::Center);
        put_text(doc, "R-TEXT",
                 bars ? "sambungan: " + column_splice_text(*bars)
                      : "sambungan lewatan hanya di setengah tinggi tengah (SNI 2847 18.7.4.3)",
                 x, y0 - 760, 60, TextAlign::Center);
        if (bars && !bars->failure.empty())
            put_text(doc, "R-TEXT", failure_mark(bars->failure), x, y0 - 900, 60, TextAlign::Center);
        // The column's run is closed before the joint plan opens, because a detail takes in
        // everything added between its two calls.
        close_detail(doc, column);
        x += bw + 3800;
        // The joint plan is drawn once, beside the first type, and is left out when 6000 more
        // would pass the sheet's right edge.
        if (t.name == d.types.columns.front().name && x + 6000 < xR) {
            DetailSpan joint = open_detail(doc);
            joint_plan(doc, p, d, *cd, top, {x + 1200, y0 + 0.55 * L}, so, s);
            close_detail(doc, joint);
            x += 6000;
        }
    }
}

}  // namespace tavik
