/*
 * Draws framed elevations along the building's grid lines on as many sheets as they need.
 * draw_portal_elevations collects the grid lines that have a frame lying in them, fixes one scale
 * for them all, cuts each elevation into parts and stacks the parts as equal-height bands from the
 * top of each sheet down. A PortalContext, filled before the first band is drawn, is the read-only
 * state the drawing helpers share. Model positions stay in metres until Band turns them into sheet
 * millimetres, while boxes and section sizes are in millimetres throughout.
 */
#include "drawing/portal_sheets.hpp"

#include "base/format.hpp"
#include "detailing/member_bars.hpp"
#include "drawing/draw_helpers.hpp"
#include "drawing/plan_grid.hpp"
#include "drawing/sheet_frame.hpp"
#include "project/levels.hpp"
#include "project/member_queries.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace tavik {

namespace {

constexpr double k_on_line = 0.001;  // m
// The coarsest scale whose member texts (2.5 mm on 6 m bays and 3.5 m storeys) still sit clear by
// their members; an elevation that needs a coarser one is split into storey and bay ranges at this one.
constexpr double k_readable_scale = 100.0;
// Paper mm beside a bay range for the level marks and dimensions on the left and the column
// texts on the right.
constexpr double k_side_paper = 80.0;
constexpr double k_inf = std::numeric_limits<double>::infinity();

// Bands of band_height model mm that stack on one sheet at scale s, held between 1 and 3: room for
// 2.7 bands gives 2, room for 0.4 still gives 1. A zero height yields infinity or NaN and counts
// as one band; NaN would otherwise pass through the clamp into the integer cast.
std::size_t bands_per_sheet(double s, double band_height) {
    const double r = std::floor(paper_size().area_h * s / band_height);
    return std::size_t(std::clamp(std::isfinite(r) ? r : 1.0, 1.0, 3.0));
}

// Division rounded up: 7 parts at 3 per sheet give (7 + 2) / 3 = 3 sheets. per_sheet must not be
// 0, which bands_per_sheet guarantees.
std::size_t sheets_needed(std::size_t n, std::size_t per_sheet) { return (n + per_sheet - 1) / per_sheet; }

// One elevation: the grid line it is drawn on and its axis.
struct Candidate {
    bool on_y_line = true;  // a line of constant y, drawn along x
    double coord = 0.0;     // m
    std::string title;
};

// Maps a point of the elevation, in m, to the sheet: model position um (mm) lands on xc and level
// zmin (m) on y0. With um = 3000 and xc = 10000, u = 6 comes out at x = 13000.
struct Band {
    double xc = 0.0, um = 0.0, y0 = 0.0, zmin = 0.0;
    DrawPt at(double u, double z) const { return {1000.0 * u + xc - um, 1000.0 * (z - zmin) + y0}; }
};

// The piece of an elevation drawn as one band: its level range, and the members (by their midpoint,
// each on one piece) and grid lines of its range along the line, in m; the box it is centred on
// and whose left side takes the level marks, mm.
struct Part {
    // Not owned: points into the caller's candidate list, which must not reallocate or go away
    // while the parts are in use.
    const Candidate* c = nullptr;
    // Level indices, both inclusive, so the part spans k1 - k0 storeys.
    std::size_t k0 = 0, k1 = 0;
    double z_lo = -k_inf, z_hi = k_inf;  // members at z_lo belong below, except on the lowest piece
    double u_lo = -k_inf, u_hi = k_inf;  // beams at u_hi belong right, except on the last piece
    bool lowest = true, last = true;
    double box_lo = 0.0, box_hi = 0.0;
    std::string title;
};

// Range test with a 1 mm tolerance in which a closed end and an open end at the same value are
// exact complements. At a shared limit of 3.5 m, a value of 3.4995 passes "closed below" (>=
// 3.499) and fails "open above" (< 3.499), so two neighbouring ranges neither both take it nor
// both miss it. Infinite limits let every finite value through.
bool in_range(double v, double lo, double hi, bool closed_below, bool closed_above) {
    return (closed_below ? v >= lo - k_on_line : v > lo + k_on_line) &&
           (closed_above ? v <= hi + k_on_line : v < hi - k_on_line);
}

// Line breaks in names become spaces, so each label stays a single line.
void text(CadDoc& doc, std::string_view layer, std::string t, double x, double y, double h, TextAlign align) {
    std::replace(t.begin(), t.end(), '\n', ' ');
    add_entity(doc, layer, ent::Text{std::move(t), x, y, h, 0.0, align});
}

struct PortalContext {
    const Project& p;
    // Null without a design; the bar pointers then stay null and the members carry no
    // reinforcement texts.
    const DesignResults* d;
    std::vector<const BeamTypeBars*> beam_type;  // per frame, its type's bars; not owned
    std::vector<const ColumnTypeBars*> column_type;
    std::vector<double> levels;
    std::vector<std::string> level_names;
    GridLines grid;
    std::vector<std::string> names_x, names_y;
    double box_min_x = 0.0, box_max_x = 0.0, box_min_y = 0.0, box_max_y = 0.0;  // mm
    std::vector<std::pair<double, double>> faces;  // m, per frame: from each end joint to its support's face
};

bool on_line(const Candidate& c, const Vec3& q) { return std::abs((c.on_y_line ? q.y : q.x) - c.coord) < k_on_line; }

// Draws the columns and beams of one part. Each frame is sorted by its axis: close to vertical is
// a column, level to within 1e-6 m is a beam, and anything sloping in between is left out.
void draw_members(CadDoc& doc, const PortalContext& ctx, const Part& part, const Band& band, double S) {
    const Project& p = ctx.p;
    const Candidate& c = *part.c;
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const PFrame& fr = p.frames[f];
        if (fr.i >= p.joints.size() || fr.j >= p.joints.size()) continue;
        const Vec3 &qi = p.joints[fr.i].pos, &qj = p.joints[fr.j].pos;
        // Both ends must lie on the line; a frame that merely crosses it has at most one end
        // there.
        if (!on_line(c, qi) || !on_line(c, qj)) continue;
        const auto [depth, width] = section_mm(p, fr.section);
        const std::string name = member_type_label(ctx.d, p, f);
        const double ui = c.on_y_line ? qi.x : qi.y, uj = c.on_y_line ? qj.x : qj.y;
        const double len = norm(qj - qi), dz = qj.z - qi.z;
        // The length test comes first so that coincident joints don't divide by zero.
        if (len > 0.0 && std::abs(dz) / len > 0.999) {
            // A column belongs to the storey range holding its mid-height. Along the line both
            // ends are closed, so a column standing on the grid line where two bay ranges meet is
            // drawn on both.
            if (!in_range((qi.z + qj.z) / 2, part.z_lo, part.z_hi, true, false) ||
                !in_range(ui, part.u_lo, part.u_hi, true, true))
                continue;
            // The section depth shows in elevations along x and the width in those along y.
            const double t = c.on_y_line ? depth : width;
            const DrawPt lo = band.at(ui, std::min(qi.z, qj.z)), hi = band.at(ui, std::max(qi.z, qj.z));
            for (double side : {-0.5, 0.5})
                add_entity(doc, "S-COLUMN", ent::Line{lo[0] + side * t, lo[1], hi[0] + side * t, hi[1]});
            const double x = lo[0] + t / 2 + 1.5 * S, ymid = (lo[1] + hi[1]) / 2;
            text(doc, "S-LABEL", name, x, ymid + 2.2 * S, 2.5 * S, TextAlign::MiddleLeft);
            // Bars, then tie spacing inside and outside the end zone, such as 8D16 with ties at
            // 100/150. A zero s_lo means no separate end spacing, and s_out is printed twice.
            if (const ColumnTypeBars* t = ctx.column_type[f])
                text(doc, "R-TEXT",
                     std::to_string(t->n_bars) + "D" + fixed(t->bar_d, 0) + "  " + t->tie_symbol + fixed(t->tie_d, 0) +
                         "-" + fixed(t->s_lo > 0.0 ? t->s_lo : t->s_out, 0) + "/" + fixed(t->s_out, 0),
                     x, ymid - 2.2 * S, 2.5 * S, TextAlign::MiddleLeft);
        } else if (std::abs(dz) < 1e-6) {
            // A beam on the level between two storey ranges goes to the lower one, as the closing
            // beam at its top. This is the opposite of the column rule above, which is closed
            // below.
            if (!in_range(qi.z, part.z_lo, part.z_hi, part.lowest, true) ||
                !in_range((ui + uj) / 2, part.u_lo, part.u_hi, true, part.last))
                continue;
            const DrawPt a = band.at(ui, qi.z), e = band.at(uj, qj.z);
            const double left = std::min(a[0], e[0]), right = std::max(a[0], e[0]), y = a[1];
            // The frame's axis is taken as the beam's top edge, with the depth hanging below it.
            add_entity(doc, "S-BEAM",
                       ent::LwPolyline{{{left, y}, {right, y}, {right, y - depth}, {left, y - depth}}, 0.0, true});
            const double xmid = (left + right) / 2, L = right - left;
            text(doc, "S-LABEL", name + " " + fixed(width, 0) + "x" + fixed(depth, 0), xmid, y - depth - 3.5 * S,
                 2.5 * S, TextAlign::Center);
            if (const BeamTypeBars* t = ctx.beam_type[f]) {
                // the support zones, 2h from each column face (as the details and the schedule)
                const bool reversed = a[0] > e[0];
                const auto [oi, oj] = f < ctx.faces.size() ? ctx.faces[f] : std::pair{0.0, 0.0};
                const double face_l = 1000.0 * std::max(reversed ? oj : oi, 0.0);
                const double face_r = 1000.0 * std::max(reversed ? oi : oj, 0.0);
                // Half the clear length caps the zone, so the two zones of a short beam meet but
                // never overlap. With h = 500, L = 6000 and faces 200 in from each end, the zone
                // is min(1000, 2800) = 1000 and its limits are drawn 1200 from each end.
                const double zone = std::min(2.0 * depth, std::max(L - face_l - face_r, 0.0) / 2);
                for (double x : {left + face_l + zone, right - face_r - zone})
                    add_entity(doc, "R-STIRRUP", ent::Line{x, y + 0.8 * S, x, y - depth - 0.8 * S});
                // support I, midspan, support J from left to right as drawn
                const double xs[3] = {left + face_l + zone / 2, xmid, right - face_r - zone / 2};
                for (std::size_t k = 0; k < 3; ++k) {
                    const BeamZoneBars& z = t->zones[reversed ? 2 - k : k];
                    const double x = xs[k];
                    text(doc, "R-TEXT",
                         std::to_string(z.top.n) + "/" + std::to_string(z.bottom.n) + " D" + fixed(t->bar_d, 0), x,
                         y + 2.3 * S, 2.5 * S, TextAlign::Center);
                    text(doc, "R-TEXT", t->stirrup_symbol + fixed(t->stirrup_d, 0) + "-" + fixed(z.stirrup_s, 0), x,
                         y + 6.5 * S, 2.5 * S, TextAlign::Center);
                }
            }
        }
    }
}

// Draws one part in its band: grid lines and bubbles, members, footings, then level marks, height
// dimensions and title.
void draw_elevation(CadDoc& doc, const PortalContext& ctx, const Part& part, const Band& band, double S) {
    const Project& p = ctx.p;
    const Candidate& c = *part.c;
    const std::vector<double>& lv = ctx.levels;
    const double hz = 1000.0 * (lv[part.k1] - lv[part.k0]);
    const std::vector<double>& across = c.on_y_line ? ctx.grid.x : ctx.grid.y;
    const std::vector<std::string>& names = c.on_y_line ? ctx.names_x : ctx.names_y;
    for (std::size_t k = 0; k < across.size(); ++k) {
        // Closed at both ends, so the grid line at a cut between bays appears on both pieces and
        // ties them together.
        if (!in_range(across[k], part.u_lo, part.u_hi, true, true)) continue;
        const double x = band.at(across[k], band.zmin)[0];
        add_entity(doc, "S-GRID", ent::Line{x, band.y0 - 1500, x, band.y0 + hz + 800});
        add_block_insert(doc, "S-BUBBLE", "TAVIK-BUBBLE", x, band.y0 - 1500 - 5 * S, S, {{"NAMA", names[k]}});
    }
    draw_members(doc, ctx, part, band, S);
    for (const PJoint& j : p.joints) {
        // Only vertically restrained joints at the bottom level of this part get a footing, a
        // fixed 1200 x 400 symbol rather than a designed size.
        if (!j.restraint[2] || !on_line(c, j.pos) || std::abs(j.pos.z - band.zmin) >= 1e-6) continue;
        if (!in_range(c.on_y_line ? j.pos.x : j.pos.y, part.u_lo, part.u_hi, true, true)) continue;
        const DrawPt q = band.at(c.on_y_line ? j.pos.x : j.pos.y, j.pos.z);
        add_entity(doc, "S-FOUND",
                   ent::LwPolyline{
                       {{q[0] - 600, q[1]}, {q[0] + 600, q[1]}, {q[0] + 600, q[1] - 400}, {q[0] - 600, q[1] - 400}},
                       0.0,
                       true});
    }
    // The left side of the part's box in sheet coordinates; level marks and dimension lines are
    // set out leftwards from here.
    const double xl = part.box_lo + band.xc - band.um;
    for (std::size_t k = part.k0; k <= part.k1; ++k)
        add_block_insert(doc, "S-LEVEL", "TAVIK-LEVEL", xl - 45 * S, band.at(0, lv[k])[1], S,
                         {{"ELEVASI", "+" + fixed(lv[k], 2) + " " + ctx.level_names[k]}});
    for (std::size_t k = part.k0; k < part.k1; ++k)
        add_dimension(doc, xl, band.at(0, lv[k])[1], xl, band.at(0, lv[k + 1])[1], xl - 12 * S, band.at(0, lv[k])[1],
                      90.0, S, 1.0, "");
    // The overall height is dimensioned only over two or more storeys, as for one it would repeat
    // the storey dimension.
    if (part.k1 - part.k0 > 1)
        add_dimension(doc, xl, band.y0, xl, band.y0 + hz, xl - 17 * S, band.y0, 90.0, S, 1.0, "");
    // above the grid lines' upper ends, clear of the top beam and its stacked texts
    text(doc, "S-TITLE", part.title, band.xc, band.y0 + hz + std::max(800.0, 8.0 * S) + 4.5 * S, 4.5 * S,
         TextAlign::Center);
}

// The pieces of one elevation at scale S: the whole of it when it fits the drawing area, else
// storey ranges and, where the width does not fit, bay ranges, bottom to top and left to right.
std::vector<Part> parts_of(const PortalContext& ctx, const Candidate& c, double S, bool split) {
    const double box_lo = c.on_y_line ? ctx.box_min_x : ctx.box_min_y,
                 box_hi = c.on_y_line ? ctx.box_max_x : ctx.box_max_y;
    const std::size_t top = ctx.levels.size() - 1;
    if (!split) {
        // The defaults of Part leave the ranges infinite, so no member on the line is filtered
        // out.
        Part w;
        w.c = &c, w.k0 = 0, w.k1 = top, w.box_lo = box_lo, w.box_hi = box_hi, w.title = c.title;
        return {w};
    }
    const PaperSize& paper = paper_size();
    const std::vector<double>& lv = ctx.levels;
    // A storey range fits when its height plus 5000 mm for grid ends, bubbles and title stays
    // within the drawing area. Four storeys of 3.5 m need 14000 + 5000 = 19000 mm, which is 190 mm
    // of paper at 1:100.
    const auto storeys = consecutive_ranges(
        lv.size(), [&](std::size_t a, std::size_t e) { return 1000.0 * (lv[e] - lv[a]) + 5000.0 <= paper.area_h * S; });
    const std::vector<double>& g = c.on_y_line ? ctx.grid.x : ctx.grid.y;
    // The outermost pieces reach to the box instead of the first or last grid line, so what
    // projects beyond the grid counts towards their width.
    const auto lo_of = [&](std::size_t a) { return a == 0 ? box_lo : 1000.0 * g[a]; };
    const auto hi_of = [&](std::size_t e) { return e + 1 >= g.size() ? box_hi : 1000.0 * g[e]; };
    // Stays empty when the full width fits or there are fewer than two grid lines; the loop below
    // then makes a single pass with the bay limits left infinite.
    std::vector<std::pair<std::size_t, std::size_t>> bays;
    if (g.size() >= 2 && (box_hi - box_lo) / S + k_side_paper > paper.area_w)
        bays = consecutive_ranges(g.size(), [&](std::size_t a, std::size_t e) {
            return (hi_of(e) - lo_of(a)) / S + k_side_paper <= paper.area_w;
        });
    std::vector<Part> out;
    const std::size_t n_bays = std::max<std::size_t>(bays.size(), 1);
    // Bays outside, storeys inside: the numbering climbs one bay range to the top before moving
    // right.
    for (std::size_t b = 0; b < n_bays; ++b)
        for (std::size_t s = 0; s < storeys.size(); ++s) {
            Part q;
            q.c = &c, q.k0 = storeys[s].first, q.k1 = storeys[s].second;
            // The lowest and topmost ranges are open-ended, so members below the first level or
            // above the last still land on a part.
            q.lowest = s == 0, q.z_lo = s == 0 ? -k_inf : lv[q.k0], q.z_hi = s + 1 == storeys.size() ? k_inf : lv[q.k1];
            q.box_lo = box_lo, q.box_hi = box_hi;
            if (!bays.empty()) {
                const auto [a, e] = bays[b];
                q.last = b + 1 == bays.size();
                q.u_lo = b == 0 ? -k_inf : g[a], q.u_hi = q.last ? k_inf : g[e];
                q.box_lo = lo_of(a), q.box_hi = hi_of(e);
            }
            out.push_back(std::move(q));
        }
    for (std::size_t k = 0; k < out.size(); ++k)
        out[k].title = c.title + (k == 0 ? "" : " (" + std::to_string(k + 1) + ")");
    return out;
}

}  // namespace

PortalScale portal_scale(std::size_t n, double band_width, double band_height) {
    const double s1 = std::max(choose_drawing_scale(band_width, band_height), 50.0);
    const std::optional<double> coarser = s1 < 75.0    ? std::optional(75.0)
                                          : s1 < 100.0 ? std::optional(100.0)
                                                       : std::nullopt;
    double S = s1;
    if (coarser && double(sheets_needed(n, bands_per_sheet(*coarser, band_height))) <=
                       double(sheets_needed(n, bands_per_sheet(s1, band_height))) / 1.5)
        S = *coarser;
    return {S, bands_per_sheet(S, band_height)};
}

void draw_portal_elevations(DrawingBuild& b) {
    const Project& p = b.project;
    // At least one storey is needed; the part and height calculations below rely on a first and a
    // last level.
    if (b.levels.size() < 2 || p.frames.empty()) return;
    PortalContext ctx{p, b.design, {}, {}, b.levels, level_names(p, b.levels), grid_lines(p), {}, {}};
    ctx.faces = unbraced_lengths(p);
    ctx.names_x = grid_labels(p, ctx.grid, 0), ctx.names_y = grid_labels(p, ctx.grid, 1);

    std::vector<Candidate> drawn;
    const auto add_candidates = [&](bool on_y) {
        const std::vector<double>& lines = on_y ? ctx.grid.y : ctx.grid.x;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const Candidate c{on_y, lines[k], "POTONGAN AS " + (on_y ? ctx.names_y : ctx.names_x)[k]};
            const bool any = std::any_of(p.frames.begin(), p.frames.end(), [&](const PFrame& f) {
                return f.i < p.joints.size() && f.j < p.joints.size() && on_line(c, p.joints[f.i].pos) &&
                       on_line(c, p.joints[f.j].pos);
            });
            if (any) drawn.push_back(c);
        }
    };
    add_candidates(true);
    add_candidates(false);
    if (drawn.empty()) return;

    ctx.box_min_x = b.plan_min_x, ctx.box_max_x = b.plan_max_x, ctx.box_min_y = b.plan_min_y,
    ctx.box_max_y = b.plan_max_y;
    ctx.beam_type.assign(p.frames.size(), nullptr);
    ctx.column_type.assign(p.frames.size(), nullptr);
    // Declared outside the if so that, should detailing_of hand back this object, the type
    // pointers stored in ctx stay valid until the last sheet is drawn.
    Detailing scratch;
    if (b.design) {
        const Detailing& det = detailing_of(p, *b.design, scratch);
        for (const BeamTypeBars& t : det.beams)
            for (const std::size_t f : t.members)
                if (f < p.frames.size()) ctx.beam_type[f] = &t;
        for (const ColumnTypeBars& t : det.columns)
            for (const std::size_t f : t.members)
                if (f < p.frames.size()) ctx.column_type[f] = &t;
    }

    // The wider of the two plan directions sets the width, so elevations along x and along y share
    // one scale.
    const double band_w = std::max(ctx.box_max_x - ctx.box_min_x, ctx.box_max_y - ctx.box_min_y) + 9000.0;
    const double whole_h = 1000.0 * (b.levels.back() - b.levels.front()) + 5000.0;
    PortalScale ps = portal_scale(drawn.size(), band_w, whole_h);
    const bool split = ps.scale > k_readable_scale;
    if (split) ps.scale = k_readable_scale;
    const double S = ps.scale;
    std::vector<Part> parts;
    for (const Candidate& c : drawn) {
        std::vector<Part> more = parts_of(ctx, c, S, split);
        parts.insert(parts.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    double band_h = whole_h;
    if (split) {
        band_h = 0.0;
        for (const Part& q : parts) band_h = std::max(band_h, 1000.0 * (b.levels[q.k1] - b.levels[q.k0]) + 5000.0);
        // Has to be recomputed, because the count from portal_scale was for whole elevations at
        // the coarser scale.
        ps.per_sheet = bands_per_sheet(S, band_h);
    }
    const std::size_t sheets = sheets_needed(parts.size(), ps.per_sheet);
    const PaperSize& paper = paper_size();
    for (std::size_t sh = 0; sh < sheets; ++sh) {
        const std::string title = sheets == 1 ? "POTONGAN PORTAL" : "POTONGAN PORTAL (" + std::to_string(sh + 1) + ")";
        const double x0 = draw_title_block(b.doc, title, S).first;
        // Midway between a 25 mm left and a 15 mm right margin; on paper 841 mm wide that is (25 +
        // 826) / 2 = 425.5 mm from the edge.
        const double xc = x0 + (25 * S + paper.width * S - 15 * S) / 2, yt = (paper.height - 15) * S;
        for (std::size_t i = 0; i < ps.per_sheet && sh * ps.per_sheet + i < parts.size(); ++i) {
            const Part& q = parts[sh * ps.per_sheet + i];
            const double um = (q.box_lo + q.box_hi) / 2;
            // The part's bottom level sits 2500 above the foot of its band, which splits the 5000
            // allowance evenly between the space below and above the storeys.
            draw_elevation(b.doc, ctx, q, Band{xc, um, yt - double(i + 1) * band_h + 2500, b.levels[q.k0]}, S);
        }
        text(b.doc, "S-TEXT",
             "Balok: atas/bawah = jumlah tulangan atas/bawah di zona tumpuan (2h dari muka kolom) – lapangan – "
             "tumpuan; " +
                 stirrup_symbol(p.design) +
                 " sengkang-jarak. "
                 "Kolom: tulangan memanjang, sengkang daerah lo / luar lo.",
             x0 + 25 * S, 79 * S, 2.5 * S, TextAlign::Left);
    }
}

}  // namespace tavik
