/*
 * Draws the reinforcement of the designed concrete beams into the CAD document: a table with a
 * support and a midspan section for each beam type, and detail sheets with up to four beams drawn
 * lengthwise, two enlarged sections beside each and the sheet's own bar list. Both entry points
 * read a DrawingBuild and return at once when it has no design or no beams to show. Each sheet
 * starts with draw_title_block, and the origin and scale it returns place everything that follows,
 * so it has to come before any geometry of that sheet. Members are drawn in their real mm, while
 * sheet margins are paper mm multiplied by the scale S. Limits on bars and stations keep extreme
 * input from filling the drawing.
 */
#include "drawing/beam_sheets.hpp"

#include "base/format.hpp"
#include "base/text.hpp"
#include "detailing/member_bars.hpp"
#include "drawing/sheet_frame.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>

namespace tavik {

namespace {

constexpr double k_min_spacing = 50.0;           // mm, the closest stirrups or ties are drawn
constexpr std::int64_t k_max_stations = 100000;  // more would not show on any sheet

// Line breaks become spaces, so a name or note that holds one still gives a single row of text.
void put_text(CadDoc& doc, std::string_view layer, std::string t, double x, double y, double h, TextAlign align) {
    std::replace(t.begin(), t.end(), '\n', ' ');
    add_entity(doc, layer, ent::Text{std::move(t), x, y, h, 0.0, align});
}

void rect(CadDoc& doc, std::string_view layer, double cx, double cy, double half_w, double half_h) {
    add_entity(doc, layer,
               ent::LwPolyline{{{cx - half_w, cy - half_h},
                                {cx + half_w, cy - half_h},
                                {cx + half_w, cy + half_h},
                                {cx - half_w, cy + half_h}},
                               0.0,
                               true});
}

std::string count_text(std::uint32_t n) { return std::to_string(n); }

// ---------------------------------------------------------------- beam table

// The bars drawn in the record's layers; the texts of the type summary, which the design run
// names from the same record.
void table_section(CadDoc& doc, const BeamType& summary, const BeamTypeBars& t, std::size_t zone, const char* label,
                   double xc, double y, double c, double S) {
    // The zone index is held at 2 at most for the bars, while a zone the summary lacks falls back
    // to a default record. That record is a named local because zs refers to it until the end of
    // the function.
    const BeamZoneBars& z = t.zones[std::min<std::size_t>(zone, 2)];
    const ZoneSummary none{};
    const ZoneSummary& zs = zone < summary.zones.size() ? summary.zones[zone] : none;
    const double b = t.b, h = t.h, bar = t.bar_d, st = t.stirrup_d;
    rect(doc, "R-CONC", xc, y, b / 2, h / 2);
    rect(doc, "R-STIRRUP", xc, y, b / 2 - c, h / 2 - c);
    // e is the distance from the concrete face to the centre of the first layer, and pitch the
    // distance between layers with 25 mm clear. With c = 40, a 10 mm stirrup and 20 mm bars, e =
    // 60 and pitch = 45.
    const double e = c + st + bar / 2, pitch = bar + 25.0;
    // each layer as the record places it, layer 1 at the face
    for (const auto& [face, sign] : {std::pair{&z.top, 1.0}, std::pair{&z.bottom, -1.0}}) {
        std::uint32_t drawn = 0;
        for (std::size_t l = 0; l < face->layers.size(); ++l) {
            // Each layer gets only what the earlier layers of this face left of k_drawn_bar_limit,
            // so the total stays within it and later layers may draw nothing. The inner min keeps
            // the unsigned subtraction from wrapping.
            const std::uint32_t n = std::min(face->layers[l].n, k_drawn_bar_limit - std::min(drawn, k_drawn_bar_limit));
            // The sign mirrors the bottom face, and deeper layers move towards the middle. For h =
            // 500, e = 60 and pitch = 45 the layers lie 190 and then 145 from the section's
            // centre.
            const double yr = y + sign * (h / 2 - e - double(l) * pitch);
            for (std::uint32_t i = 0; i < n; ++i) {
                // A lone bar goes to the left corner position, because the even spread would
                // divide by n - 1 = 0. For b = 300, e = 60 and three bars the offsets from xc are
                // -90, 0 and 90.
                const double xb = n == 1 ? xc - b / 2 + e : xc - b / 2 + e + double(i) * (b - 2 * e) / double(n - 1);
                add_entity(doc, "R-BAR", ent::Circle{xb, yr, bar / 2});
            }
            drawn += n;
        }
    }
    add_dimension(doc, xc - b / 2, y - h / 2, xc + b / 2, y - h / 2, xc, y - h / 2 - 70, 0, S, 1, "");
    add_dimension(doc, xc - b / 2, y - h / 2, xc - b / 2, y + h / 2, xc - b / 2 - 70, y, 90, S, 1, "");
    // the clear cover to the stirrup, its text below the section
    add_dimension(doc, xc + b / 2, y - h / 2, xc + b / 2, y - h / 2 + c, xc + b / 2 + 70, y, 90, S, 1, "",
                  DimText::BeforeFirst);
    put_text(doc, "R-TEXT", summary.name + " - " + label, xc, y + h / 2 + 120, 45, TextAlign::Center);
    // The counts are taken from the summary and not from the circles drawn, so the limit on drawn
    // bars does not change the text.
    put_text(doc, "R-TEXT",
             "Atas " + count_text(zs.top_bars) + "D" + fixed0(summary.bar_dia) + "  Bawah " +
                 count_text(zs.bottom_bars) + "D" + fixed0(summary.bar_dia),
             xc, y - h / 2 - 220, 35, TextAlign::Center);
    put_text(doc, "R-TEXT",
             "Sengkang " + t.stirrup_symbol + fixed0(summary.stirrup_dia) + "-" + fixed0(zs.stirrup_spacing), xc,
             y - h / 2 - 310, 35, TextAlign::Center);
    // Written under the support section only, so that the pair shows it once. Its depth, 400 below
    // the section, is the one draw_beam_table tests against the bottom of the sheet.
    if (zone == 0 && !t.failure.empty())
        put_text(doc, "R-TEXT", failure_mark(t.failure), xc - b / 2, y - h / 2 - 400, 35, TextAlign::Left);
}

// ---------------------------------------------------------------- beam details

struct DetailFrame {
    // The bounds of the drawing area on one detail sheet, in drawing coordinates, with the sheet
    // scale S. draw_beam_details fills it by position, so the order of the fields matters.
    double left, right, top, bottom, S;
};

// Marks a lap zone with a dashed line, end ticks and a label; a and e are distances from the left
// column face xI.
void lap_zone(CadDoc& doc, double xI, double a, double e, double yz, double ytext, const std::string& label) {
    // A zone of 50 mm or less is left out together with its label. The negated test also drops NaN
    // ends.
    if (!(e - a > 50.0)) return;
    const double xa = xI + a, xe = xI + e;
    // Dashes of 60 start every 110, which leaves gaps of 50, and the last one is cut at the zone's
    // end. A zone from 1000 to 1250 gets dashes at 1000, 1110 and 1220, the last only 30 long.
    spaced_stations(xa, xe, 110.0, false, [&](double x) {
        add_entity(doc, "S-DIM", ent::Line{x, yz, std::min(x + 60, xe), yz});
    });
    add_entity(doc, "S-DIM", ent::Line{xa, yz - 40, xa, yz + 40});
    add_entity(doc, "S-DIM", ent::Line{xe, yz - 40, xe, yz + 40});
    put_text(doc, "S-DIM", label, (xa + xe) / 2, ytext, 45, TextAlign::Center);
}

// Draws one cross section at 2.5 times the size of the beam around (cx, cy): i = 0 is the support,
// i = 1 the midspan. Half sizes therefore carry the factor 1.25, and distances from the centre
// 2.5.
void enlarged_section(CadDoc& doc, const BeamBarLayout& L, double cover, int i, double cx, double cy, double S) {
    const double b = L.b, h = L.h, bar = L.bar_d, st = L.stirrup_d;
    // The two cuts differ in bars: extra top bars count at the support only, and the bottom takes
    // the support extras there and the span extras at midspan.
    const std::uint32_t n_top = i == 0 ? L.n_top + L.n_top_extra : L.n_top;
    const std::uint32_t n_bottom = i == 0 ? L.n_bottom + L.n_bottom_support_extra : L.n_bottom + L.n_bottom_extra;
    const double spacing = i == 0 ? L.s_support : L.s_mid;
    const double B = 1.25 * b, H = 1.25 * h;
    rect(doc, "R-CONC", cx, cy, B, H);
    const double hs = 1.25 * (b - 2 * cover), vs = 1.25 * (h - 2 * cover);
    rect(doc, "R-STIRRUP", cx, cy, hs, vs);
    // The two hook tails run at 45 degrees from the stirrup's top left corner. 0.7 is about cos
    // 45°, so each line is roughly the tail length enlarged: a 10 mm stirrup gives max(60, 75) =
    // 75 and d = 131.25.
    const double xs = cx - hs, ys = cy + vs, d = 0.7 * 2.5 * std::max(6 * st, 75.0);
    add_entity(doc, "R-STIRRUP", ent::Line{xs, ys, xs + d, ys - d});
    add_entity(doc, "R-STIRRUP", ent::Line{xs + 5 * st, ys, xs + 5 * st + d, ys - d});

    // a is the distance between the centres of the two outer bars, and q the smallest centre
    // distance, with a clear gap of one bar or 25 mm. For b = 300, cover 40, a 10 mm stirrup and
    // 20 mm bars, a = 180 and q = 45, so five bars fit a layer.
    const double a = b - 2 * (cover + st) - bar, q = bar + std::max(bar, 25.0);
    const double per = std::floor(a / q) + 1;
    // At least two bars go to a layer even when the width is too small or not a number, which also
    // makes sure the layer loop below advances. The upper bound keeps the conversion to an integer
    // in range.
    const std::uint32_t m = per >= 2 ? std::uint32_t(std::min(per, 1e6)) : 2u;
    const double r = 1.25 * bar;
    const auto bar_at = [&](double x, double y) {
        add_entity(doc, "R-BAR", ent::Circle{x, y, r});
        std::vector<DrawPt> gon;
        for (int k = 0; k < 12; ++k)
            gon.push_back({x + r * std::cos(k * 30.0 * k_deg), y + r * std::sin(k * 30.0 * k_deg)});
        // The fill is a polygon of twelve points on the circle, one every 30 degrees.
        add_solid_fill(doc, "R-BAR", std::move(gon));
    };
    // the record's layers when they hold the bars drawn, else as many to a layer as fit
    const auto record_layers = [&](const std::vector<std::uint32_t>& layers, std::uint32_t count) {
        std::uint32_t sum = 0;
        for (const std::uint32_t n : layers) sum += n;
        // An empty result makes the drawing loop fill every layer by the fitting number m. That
        // happens when the recorded layers do not add up to the count, or when the count is above
        // the drawing limit.
        return sum == count && count <= k_drawn_bar_limit ? layers : std::vector<std::uint32_t>{};
    };
    for (const auto& [count, sign, layers] :
         {std::tuple{n_top, 1.0, record_layers(L.top_layers[i], n_top)},
          std::tuple{n_bottom, -1.0, record_layers(L.bottom_layers[i], n_bottom)}}) {
        std::uint32_t left = std::min(count, k_drawn_bar_limit);
        // Runs until all bars are placed. Without recorded layers, seven bars at m = 5 give layers
        // of five and two; a recorded layer of zero draws nothing but still takes its height.
        for (std::uint32_t l = 0; left > 0; ++l) {
            const std::uint32_t n = l < layers.size() ? std::min(left, layers[l]) : std::min(left, m);
            const double yl = cy + sign * 2.5 * (h / 2 - (cover + st + bar / 2 + l * q));
            if (n == 1) {
                // A single bar is centred, since the even spread divides by n - 1.
                bar_at(cx, yl);
            } else {
                for (std::uint32_t k = 0; k < n; ++k) bar_at(cx + 2.5 * (a * double(k) / double(n - 1) - a / 2), yl);
            }
            left -= n;
        }
    }
    // The factor 0.4 undoes the enlargement by 2.5: a beam 300 wide is drawn 750 wide, and 750 *
    // 0.4 is 300 again.
    add_dimension(doc, cx - B, cy + H, cx + B, cy + H, cx, cy + H + 60, 0, 25, 0.4, "");
    add_dimension(doc, cx + B, cy - H, cx + B, cy + H, cx + B + 60, cy, 90, 25, 0.4, "");
    add_dimension(doc, cx - B, cy - H, cx - B, cy - H + 2.5 * cover, cx - B - 60, cy, 90, 25, 0.4, "",
                  DimText::BeforeFirst);
    put_text(doc, "R-TEXT", std::string("POT. ") + (i == 0 ? "TUMPUAN" : "LAPANGAN"), cx, cy + H + 260, 70,
             TextAlign::Center);
    put_text(doc, "R-TEXT", count_text(n_top) + "D" + fixed0(bar) + " / " + count_text(n_bottom) + "D" + fixed0(bar),
             cx, cy - H - 160, 55, TextAlign::Center);
    put_text(doc, "R-TEXT", L.stirrup_symbol + fixed0(st) + "-" + fixed0(spacing), cx, cy - H - 270, 55,
             TextAlign::Center);
    put_text(doc, "S-DIM", enlarged_scale(S), cx, cy - H - 380, 45, TextAlign::Center);
}

// Draws one beam lengthwise in slot j of the sheet, slot 0 at the top and each next one a pitch
// lower, with its notes below and its two sections to the right.
void detail_beam(CadDoc& doc, const Project& p, const BeamBarLayout& L, const DetailFrame& f, std::size_t j,
                 double pitch) {
    const double c = p.design.cover_beam, cc = p.design.cover_column;
    const double bar = L.bar_d, st = L.stirrup_d, c1 = L.support_i, c2 = L.support_j;
    const double y_top = f.top - 1200 - double(j) * pitch, y_bot = y_top - L.h;
    // xI and xJ are the column faces at the ends of the clear span. Cut-offs, lap zones and
    // stirrups are all measured from these faces, not from the column centres.
    const double xI = f.left + 1500 + c1, xJ = xI + L.ln;
    const double yt = y_top - (c + st + bar / 2), yb = y_bot + (c + st + bar / 2);
    const double xt = f.left + 200;

    // The column stubs reach 600 above and below the beam. They are at least 200 wide, so a
    // support without width still shows.
    rect(doc, "S-GRID", xI - c1 / 2, y_top - L.h / 2, std::max(c1, 200.0) / 2, (L.h + 1200) / 2);
    rect(doc, "S-GRID", xJ + c2 / 2, y_top - L.h / 2, std::max(c2, 200.0) / 2, (L.h + 1200) / 2);
    add_entity(doc, "R-CONC", ent::Line{xI, y_top, xJ, y_top});
    add_entity(doc, "R-CONC", ent::Line{xI, y_bot, xJ, y_bot});

    // Bars that end in a column stop one column cover short of its far face. The hook is twelve
    // bar diameters, 240 for a 20 mm bar.
    const double x_start = xI - c1 + cc, x_end = xJ + c2 - cc, hook = 12 * bar;
    // the top bars hook down into the column at an end where a member's beam line stops and run
    // on through the joint where it goes on (§18.8.5); a layout without counted ends hooks both
    const bool counted = L.ends_exterior[0] + L.ends_exterior[1] + L.ends_interior[0] + L.ends_interior[1] > 0;
    // One layout can stand for several members, so the same end may be exterior for some and
    // interior for others. Then hooked and through are both true, and the hook and the continuing
    // bar are drawn together.
    const std::array<bool, 2> hooked{!counted || L.ends_exterior[0] > 0, !counted || L.ends_exterior[1] > 0};
    const std::array<bool, 2> through{counted && L.ends_interior[0] > 0, counted && L.ends_interior[1] > 0};
    const double run_on = 600.0;  // drawn past the joint into the next span
    const double top_from = through[0] ? xI - c1 - run_on : x_start, top_to = through[1] ? xJ + c2 + run_on : x_end;
    add_entity(doc, "R-BAR", ent::Line{top_from, yt, top_to, yt});
    if (hooked[0]) add_entity(doc, "R-BAR", ent::Line{x_start, yt, x_start, yt - hook});
    if (hooked[1]) add_entity(doc, "R-BAR", ent::Line{x_end, yt, x_end, yt - hook});
    for (int e = 0; e < 2; ++e) {
        const std::string end = hooked[e] && through[e] ? "kait di kolom tepi / menerus di joint dalam"
                                : through[e]            ? "menerus lewat joint"
                                                        : "kait 90° ke kolom";
        put_text(doc, "R-TEXT", end, e == 0 ? xI - c1 / 2 : xJ + c2 / 2, y_top + 500, 50, TextAlign::Center);
    }
    // The bottom bars end in both columns with hooks turned up, whatever the top bars do there.
    add_entity(doc, "R-BAR", ent::Line{x_start, yb, x_end, yb});
    add_entity(doc, "R-BAR", ent::Line{x_start, yb, x_start, yb + hook});
    add_entity(doc, "R-BAR", ent::Line{x_end, yb, x_end, yb + hook});
    // Both lengths run inwards from the column faces: lt is where the extra top bars end, lb where
    // the extra bottom bars begin. With a clear span of 6000 and lt = 1800, the left bars end 1800
    // from xI and the right ones start 4200 from it.
    const double lt = L.top_extra_len, lb = L.bottom_extra_stop;
    if (L.n_top_extra > 0) {
        const double y = yt - 2.5 * bar;
        // hooked inside the continuous bars' hooks
        const double xs = x_start + 2.5 * bar, xe = x_end - 2.5 * bar;
        add_entity(doc, "R-BAR", ent::Line{through[0] ? xI - c1 - run_on : xs, y, xI + lt, y});
        add_entity(doc, "R-BAR", ent::Line{xJ - lt, y, through[1] ? xJ + c2 + run_on : xe, y});
        if (hooked[0]) add_entity(doc, "R-BAR", ent::Line{xs, y, xs, y - hook});
        if (hooked[1]) add_entity(doc, "R-BAR", ent::Line{xe, y, xe, y - hook});
        put_text(doc, "R-TEXT", fixed0(lt), xI + lt, y - 90, 60, TextAlign::Center);
        put_text(doc, "R-TEXT", "(2) " + fixed0(lt) + " dari muka: " + L.top_extra_rule, xt, y_bot - 980, 55,
                 TextAlign::Left);
    }
    if (L.n_bottom_extra > 0) {
        add_entity(doc, "R-BAR", ent::Line{xI + lb, yb + 2.5 * bar, xJ - lb, yb + 2.5 * bar});
        // The note moves one row down, from 980 to 1090, only when the note on the extra top bars
        // already takes the first row.
        put_text(doc, "R-TEXT", "(4) berhenti " + fixed0(lb) + " dari muka: " + L.bottom_extra_rule, xt,
                 y_bot - (L.n_top_extra > 0 ? 1090 : 980), 55, TextAlign::Left);
    }
    if (L.n_bottom_support_extra > 0) {
        // These bars lie at the same height as the extra span bars, 2.5 diameters above the
        // continuous ones, and reach lbs into the span from each face.
        const double y = yb + 2.5 * bar, lbs = L.bottom_support_extra_len;
        add_entity(doc, "R-BAR", ent::Line{x_start, y, xI + lbs, y});
        add_entity(doc, "R-BAR", ent::Line{xJ - lbs, y, x_end, y});
        put_text(doc, "R-TEXT", fixed0(lbs), xI + lbs, y + 60, 60, TextAlign::Center);
    }

    // The stirrup spacing within the lap joins the label only when the layout gives one above
    // zero.
    lap_zone(doc, xI, L.top_splice_start, L.top_splice_end, yt + 60, y_top + 110,
             "zona sambungan atas Ls=" + fixed0(L.lap_top) +
                 (L.s_lap > 0.0 ? ", sengkang s=" + fixed0(L.s_lap) : std::string()));
    lap_zone(doc, xI, L.bottom_splice_start, L.bottom_splice_end, yb - 60, y_bot - 160,
             "zona sambungan bawah Ls=" + fixed0(L.lap_bottom) +
                 (L.s_lap > 0.0 ? ", sengkang s=" + fixed0(L.s_lap) : std::string()));

    // the stirrups the schedule counts
    for (const double at : beam_stirrups(L, L.ln))
        add_entity(doc, "R-STIRRUP", ent::Line{xI + at, y_top - c, xI + at, y_bot + c});

    add_dimension(doc, xI, y_bot, xJ, y_bot, xI, y_bot - 350, 0, 25, 1, "Ln = " + fixed0(L.ln));
    const double yz = y_bot - 210;
    put_text(doc, "S-DIM", "2h = " + fixed0(L.support_zone) + " : s " + fixed0(L.s_support), xI + L.support_zone / 2,
             yz, 55, TextAlign::Center);
    put_text(doc, "S-DIM", "s " + fixed0(L.s_mid), (xI + xJ) / 2 + 900, yz, 55, TextAlign::Center);
    put_text(doc, "S-DIM", "2h : s " + fixed0(L.s_support), xJ - L.support_zone / 2, yz, 55, TextAlign::Center);

    const std::string D = "D" + fixed0(bar);
    put_text(doc, "R-TEXT",
             "BALOK " + L.name + "  " + fixed0(L.b) + "x" + fixed0(L.h) + "  (" + count_text(L.n_members) + " elemen)",
             xt, y_top + 900, 90, TextAlign::Left);
    if (!L.failure.empty()) put_text(doc, "R-TEXT", failure_mark(L.failure), xt, y_top + 760, 70, TextAlign::Left);
    // the bar marks, a mark with no bars left out
    std::string marks;
    // The position in this list is the bar mark, and the notes above write (2) and (4) as fixed
    // text, so the order has to stay as it is. A kind without bars is skipped but the others keep
    // their numbers.
    const std::pair<std::uint32_t, const char*> kinds[] = {{L.n_top, "atas menerus"},
                                                           {L.n_top_extra, "tambahan tumpuan"},
                                                           {L.n_bottom, "bawah menerus"},
                                                           {L.n_bottom_extra, "tambahan lapangan"},
                                                           {L.n_bottom_support_extra, "tambahan bawah tumpuan"}};
    for (std::size_t k = 0; k < std::size(kinds); ++k)
        if (kinds[k].first > 0)
            marks += "(" + std::to_string(k + 1) + ") " + count_text(kinds[k].first) + D + " " + kinds[k].second + "  ";
    put_text(doc, "R-TEXT", marks + "sengkang " + L.stirrup_symbol + fixed0(st), xt, y_bot - 650, 55, TextAlign::Left);
    put_text(doc, "R-TEXT",
             "ld atas = " + fixed0(L.ld_top) + "  ldh kait 90 = " + fixed0(L.ldh) +
                 "  lewatan kelas B atas/bawah = " + fixed0(L.lap_top) + "/" + fixed0(L.lap_bottom) +
                 " mm (SNI 2847 25.4.2.3, 25.4.3.1, 25.5.2); " + L.note,
             xt, y_bot - 760, 55, TextAlign::Left);
    put_text(doc, "R-TEXT",
             "Sambungan lewatan hanya di zona bergaris; tidak di dalam joint dan tidak dalam 2h dari muka kolom (SRPMK "
             "18.6.3.3); sengkang tertutup s <= min(d/4, 100) sepanjang lewatan.",
             xt, y_bot - 870, 55, TextAlign::Left);

    for (int i = 0; i < 2; ++i) {
        // Each section is 2.5 * b wide, and 700 is left between the two; for b = 300 their centres
        // are 1450 apart. detail_bar_list works out the right edge of this pair from the same
        // numbers, so both places must change together.
        const double cx = xJ + std::max(c2, 200.0) + 900 + 1.25 * L.b + i * (2.5 * L.b + 700);
        enlarged_section(doc, L, c, i, cx, y_top - L.h / 2, f.S);
    }
}

// Lists the schedule rows of the beams on this sheet at its right edge, or writes one sentence
// with their total weight when the space is too narrow.
void detail_bar_list(CadDoc& doc, const std::vector<const BeamBarLayout*>& beams,
                     const std::vector<BarScheduleRow>& rows, const DetailFrame& f) {
    std::vector<const BarScheduleRow*> mine;
    double total = 0.0, edge = 0.0;
    // Rows belong to a beam by the start of their mark. The dash is part of the comparison, so
    // that a beam named B1 does not also collect the rows of B10. The kept pointers refer into
    // rows.
    for (const BarScheduleRow& r : rows)
        if (std::any_of(beams.begin(), beams.end(),
                        [&](const BeamBarLayout* L) { return r.mark.starts_with(L->name + "-"); })) {
            mine.push_back(&r);
            total += r.weight;
        }
    // The furthest right that any beam's second section reaches: 900 past the column, two sections
    // of 2.5 * b and the 700 between them.
    for (const BeamBarLayout* L : beams)
        edge =
            std::max(edge, f.left + 1500 + L->support_i + L->ln + std::max(L->support_j, 200.0) + 900 + 5 * L->b + 700);
    // The table is 8100 wide and ends 100 short of the right bound. It is drawn only if at least
    // 300 stays free between it and the sections.
    const double xl = std::max(f.left, f.right - 8200);
    if (xl < edge + 300) {
        put_text(
            doc, "S-TEXT",
            "Daftar besi balok lembar ini (" + fixed(total, 1) + " kg): lihat lembar DAFTAR DAN REKAPITULASI BESI.",
            f.right - 7200, f.bottom + 2200, 70, TextAlign::Left);
        return;
    }
    put_text(doc, "S-TEXT", "DAFTAR BESI BALOK", xl, f.top - 600, 90, TextAlign::Left);
    // The column offsets, the heads and the cells of a row go together by index, and the loops run
    // over the number of offsets, so a new column needs an entry in all three.
    constexpr std::array<double, 7> k_cols{0, 1150, 4600, 5200, 6200, 6850, 7550};
    constexpr std::array<const char*, 7> k_heads{"Kode", "Uraian", "D", "Panjang", "n", "Jml", "kg"};
    double y = f.top - 840;
    for (std::size_t k = 0; k < k_cols.size(); ++k)
        put_text(doc, "S-TEXT", k_heads[k], xl + k_cols[k], y, 70, TextAlign::Left);
    add_entity(doc, "S-TEXT", ent::Line{xl, y - 50, xl + 8100, y - 50});
    for (const BarScheduleRow* r : mine) {
        y -= 150;
        // The shape text is cut to 44 characters, as the next column starts 3450 further on.
        const std::array<std::string, 7> cells{r->mark,
                                               first_chars(r->shape, 44),
                                               fixed0(r->dia),
                                               fixed0(r->length),
                                               count_text(r->count),
                                               count_text(r->sets),
                                               fixed(r->weight, 1)};
        for (std::size_t k = 0; k < k_cols.size(); ++k)
            put_text(doc, "S-TEXT", cells[k], xl + k_cols[k], y, 63, TextAlign::Left);
    }
    add_entity(doc, "S-TEXT", ent::Line{xl, y - 80, xl + 8100, y - 80});
    put_text(doc, "S-TEXT", "Jumlah lembar ini: " + fixed(total, 1) + " kg (belum termasuk sisa potong)", xl, y - 230,
             70, TextAlign::Left);
}

}  // namespace

// Calls at for each station and returns the first one not visited, so a caller can carry on from
// there. From 0 to 300 at step 100 the exclusive form visits 0, 100 and 200 and returns 300; the
// inclusive form also visits 300 and returns 400.
double spaced_stations(double from, double to, double step, bool inclusive, const std::function<void(double)>& at) {
    if (!(step >= k_min_spacing)) step = k_min_spacing;  // also NaN
    for (std::int64_t i = 0; i < k_max_stations; ++i) {
        // Each station is computed from its index and not by adding steps, so rounding errors do
        // not build up over a long run.
        const double x = from + double(i) * step;
        // The negated comparison also ends the loop when a bound is NaN; an endless range is
        // stopped by k_max_stations.
        if (!(inclusive ? x <= to : x < to)) return x;
        at(x);
    }
    return from + double(k_max_stations) * step;
}

// The sections are drawn 2.5 times larger than the sheet, so a sheet at 1:25 gives "SKALA 1:10".
std::string enlarged_scale(double s) { return "SKALA 1:" + fixed(s / 2.5, 0); }

void draw_beam_table(DrawingBuild& b) {
    if (!b.design || b.design->types.beams.empty()) return;
    CadDoc& doc = b.doc;
    const PaperSize& paper = paper_size();
    const double c = b.project.design.cover_beam;
    int n = 1;
    double S = 10, left = 0, right = 0, top = 0, x = 0, y = 0;
    // Opens a sheet and puts the cursor x, y back at its first place. It changes the locals above
    // by reference, and every bound uses the scale that the title block returned. Only sheets
    // after the first carry a number in the title.
    const auto start = [&] {
        const std::string title =
            n == 1 ? "TABEL PENULANGAN BALOK" : "TABEL PENULANGAN BALOK (" + std::to_string(n) + ")";
        const auto [x0, s] = draw_title_block(doc, title, paper_scale(10));
        S = s, left = x0 + 25 * S, right = x0 + (paper.width - 15) * S, top = (paper.height - 15) * S;
        x = left + 600, y = top - 900;
    };
    start();
    // Handed to detailing_of as storage for its result; det is a reference, so scratch has to live
    // as long as det is used.
    Detailing scratch;
    const Detailing& det = detailing_of(b.project, *b.design, scratch);
    for (const BeamType& summary : b.design->types.beams) {
        const BeamTypeBars* found = beam_type_of(det, summary.governing);
        // A type without a bar record is passed over before the cursor moves, so it leaves no gap
        // in the row.
        if (!found) continue;
        const BeamTypeBars& t = *found;
        const double h = t.h;
        bool broken = false;
        // A type needs 3200 of width for its two sections, otherwise it starts a new row. y drops
        // here already, so that the test below sees the height the new row would have.
        if (x + 3200 > right) y -= h + 1700, broken = true;
        // Tested for each type and not only at a new row, because a deeper beam can reach lower
        // than its neighbours. At S = 10 the bound is 750: a beam with h = 600 at y = 1400 would
        // reach 700 and goes to a new sheet, where start() resets both x and y.
        if (y - h / 2 - 400 < 75 * S) {
            ++n;
            start();
        } else if (broken) {
            x = left + 600;
        }
        table_section(doc, summary, t, 0, "TUMPUAN", x, y, c, S);
        table_section(doc, summary, t, 1, "LAPANGAN", x + 1600, y, c, S);
        x += 3600;
    }
    // Written once after the loop, so it stands on the last sheet only.
    put_text(doc, "S-TEXT", "Tumpuan = 2h dari muka kolom; selimut bersih sesuai CATATAN UMUM. Ukuran dalam mm.", left,
             top, 40, TextAlign::Left);
}

void draw_beam_details(DrawingBuild& b) {
    if (!b.design || b.beam_layouts.empty()) return;
    CadDoc& doc = b.doc;
    const PaperSize& paper = paper_size();
    const std::size_t total = b.beam_layouts.size();
    // Steps through the layouts four at a time; k is the sheet number, shown in the title only
    // when more than one sheet is needed.
    for (std::size_t first = 0, k = 1; first < total; first += 4, ++k) {
        const std::string title =
            total <= 4 ? "DETAIL PENULANGAN BALOK" : "DETAIL PENULANGAN BALOK (" + std::to_string(k) + ")";
        const auto [x0, S] = draw_title_block(doc, title, paper_scale(25));
        const DetailFrame f{x0 + 25 * S, x0 + (paper.width - 15) * S, (paper.height - 15) * S, 75 * S, S};
        // The height less 1500 is shared by four slots even when the sheet holds fewer beams, so
        // the spacing is the same on every sheet.
        const double pitch = (f.top - f.bottom - 1500) / 4;
        std::vector<const BeamBarLayout*> beams;
        for (std::size_t j = 0; j < 4 && first + j < total; ++j) {
            beams.push_back(&b.beam_layouts[first + j]);
            // Each beam, and after them the bar list, is drawn between its own open_detail and
            // close_detail, so whatever belongs to a detail has to be added between the two calls.
            DetailSpan one = open_detail(doc);
            detail_beam(doc, b.project, b.beam_layouts[first + j], f, j, pitch);
            close_detail(doc, one);
        }
        DetailSpan list = open_detail(doc);
        detail_bar_list(doc, beams, b.beam_rows, f);
        close_detail(doc, list);
    }
}

}  // namespace tavik
