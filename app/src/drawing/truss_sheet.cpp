/*
 * Draws a truss in the x-z plane with its dimensions and a table of its members. The scale is
 * chosen from the joints' extents before anything is drawn; the extent returned by the elevation
 * then places the dimension lines and the table below it. A separate walk round the outer edge of
 * the truss tells chord members from the rest for the table. Forces come from the analysis results
 * and are shown as dashes when there are none.
 */
#include "drawing/truss_sheet.hpp"
#include "project/names.hpp"

#include "base/format.hpp"
#include "design/design.hpp"
#include "drawing/draw_helpers.hpp"
#include "drawing/sheet_frame.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace tavik {

namespace {

// The terms repeat the offsets draw_truss_detail uses down to the first row, and must change
// together with them.
constexpr double k_list_top = 25.0 + 34.0 + 7.0 + 4.5;  // paper mm from the truss's top joint to the first row
constexpr double k_list_floor = 81.0;                   // paper mm, the lowest row

double angle_of(double dx, double dz) { return std::atan2(dz, dx); }

}  // namespace

double truss_sheet_scale(double span_mm, double height_mm) {
    const PaperSize& paper = paper_size();
    // 760 mm of A1's width (its 801 mm between the margins less a little room), the same share on
    // the other papers; the height leaves the first block of the member list its rows
    const double width = paper.width - 81.0, height = paper.height - 15.0 - k_list_top - k_list_floor;
    // On paper 841 by 594 the room is 760 by 427.5 paper mm. At 20 that is 15200 by 8550, so a
    // span of 14000 with a height of 2500 takes 20, while a span of 16000 moves on to 25.
    for (double s : {20.0, 25.0, 50.0, 75.0, 100.0, 150.0, 200.0, 250.0, 300.0, 400.0, 500.0})
        if (span_mm <= width * s && height_mm <= height * s) return s;
    return 1000.0;
}

// Works on x and z only and returns one flag per frame, in frame order. The walk follows the outer
// face of the members, so diagonals and posts inside it are never reached.
std::vector<bool> truss_chords(const Project& p) {
    std::vector<bool> chord(p.frames.size(), false);
    std::vector<std::vector<std::pair<std::size_t, std::size_t>>> adj(p.joints.size());  // (joint, frame)
    for (std::size_t k = 0; k < p.frames.size(); ++k) {
        const PFrame& f = p.frames[k];
        // Frames with a missing joint or with both ends on one joint have no direction to follow
        // and stay false.
        if (f.i >= p.joints.size() || f.j >= p.joints.size() || f.i == f.j) continue;
        adj[f.i].push_back({f.j, k});
        adj[f.j].push_back({f.i, k});
    }
    // the outline: from the lowest of the leftmost joints, always the sharpest turn clockwise
    std::optional<std::size_t> start;
    for (std::size_t j = 0; j < p.joints.size(); ++j) {
        // A joint without usable frames could not be left again, so it cannot be the start.
        if (adj[j].empty()) continue;
        const Vec3& a = p.joints[j].pos;
        if (!start || a.x < p.joints[*start].pos.x - 1e-9 ||
            (std::abs(a.x - p.joints[*start].pos.x) <= 1e-9 && a.z < p.joints[*start].pos.z))
            start = j;
    }
    if (!start) return chord;
    constexpr double two_pi = 2.0 * std::numbers::pi;
    std::size_t v = *start;
    // The walk begins as if it had arrived from straight below, which no member at the lowest
    // leftmost joint contradicts.
    double back = angle_of(0.0, -1.0);
    std::optional<std::pair<std::size_t, std::size_t>> first;
    std::size_t prev = std::numeric_limits<std::size_t>::max();
    // A frame can be walked once in each direction, so this bound ends the loop even if the
    // closing test is never met.
    for (std::size_t step = 0; step < 2 * p.frames.size() + 2; ++step) {
        const Vec3& a = p.joints[v].pos;
        std::optional<std::pair<std::size_t, std::size_t>> best;
        double best_turn = 0.0;
        for (const auto& [w, k] : adj[v]) {
            const Vec3& b = p.joints[w].pos;
            // The clockwise angle from the way back to this member, brought into the range above 0
            // up to a full turn. At the start, with the way back at -90 degrees, a member at 0
            // gives 270 and one at 30 gives 240, so the upper one is taken.
            double turn = std::fmod(back - angle_of(b.x - a.x, b.z - a.z), two_pi);
            if (turn <= 1e-12) turn += two_pi;
            if (w == prev && turn >= two_pi - 1e-12) turn = two_pi;  // back the way it came: last resort
            if (!best || turn < best_turn) best = {w, k}, best_turn = turn;
        }
        if (!best) break;
        // Reaching the first joint again is not enough, since an outline can pass through a joint
        // twice; it is closed when the first frame is about to be left in the same direction.
        if (first && first->first == v && first->second == best->second) break;
        if (!first) first = {v, best->second};
        const Vec3& b = p.joints[best->first].pos;
        // Ends within 0.0001 m of each other in x make a vertical, which belongs to the outline
        // but is no chord.
        if (std::abs(b.x - a.x) > 1e-4) chord[best->second] = true;
        back = angle_of(a.x - b.x, a.z - b.z);
        prev = v;
        v = best->first;
    }
    return chord;
}

void draw_truss_detail(DrawingBuild& b) {
    const Project& p = b.project;
    CadDoc& doc = b.doc;
    double xmin = 0.0, xmax = 0.0, zmin = 0.0, zmax = 0.0;
    if (!p.joints.empty()) {
        xmin = xmax = p.joints[0].pos.x;
        zmin = zmax = p.joints[0].pos.z;
    }
    for (const PJoint& j : p.joints) {
        xmin = std::min(xmin, j.pos.x), xmax = std::max(xmax, j.pos.x);
        zmin = std::min(zmin, j.pos.z), zmax = std::max(zmax, j.pos.z);
    }
    const double span = (xmax - xmin) * 1000.0 + 2000.0;
    const auto [x0, S] = draw_title_block(doc, "DETAIL KUDA-KUDA", truss_sheet_scale(span, (zmax - zmin) * 1000.0));
    const PaperSize& paper = paper_size();
    const double left = x0 + 25.0 * S, right = x0 + (paper.width - 15.0) * S, top = (paper.height - 15.0) * S;
    // Puts the middle of the truss midway between the margins; joint coordinates are in metres,
    // hence the factor 1000.
    const double ox = (left + right) / 2.0 - 1000.0 * (xmin + xmax) / 2.0;
    const double oy = top - 25.0 * S - 1000.0 * zmax;
    DetailSpan elevation = open_detail(doc);
    const Extent e = draw_frame_elevation(doc, p, ox, oy, true, 3.0 * S);
    // An extent with its minimum above its maximum means that nothing was drawn, and the origin
    // stands in for it.
    const bool drawn = e.min_x <= e.max_x;
    const double exmin = drawn ? e.min_x : ox, exmax = drawn ? e.max_x : ox, eymin = drawn ? e.min_y : oy,
                 eymax = drawn ? e.max_y : oy;

    std::vector<double> supports;
    for (const PJoint& j : p.joints)
        if (j.restraint[2]) supports.push_back(1000.0 * j.pos.x + ox);
    // A span needs two joints held vertically; with more, the outermost two are dimensioned.
    if (supports.size() >= 2) {
        const auto [lo, hi] = std::minmax_element(supports.begin(), supports.end());
        add_dimension(doc, *lo, oy, *hi, oy, (*lo + *hi) / 2.0, eymin - 14.0 * S, 0.0, S, 1.0, "");
    }
    add_dimension(doc, exmax, oy, exmax, eymax, exmax + 12.0 * S, (oy + eymax) / 2.0, 90.0, S, 1.0, "");
    add_dimension(doc, exmin, eymin, exmax, eymin, (exmin + exmax) / 2.0, eymin - 22.0 * S, 0.0, S, 1.0, "");
    close_detail(doc, elevation);

    std::vector<const fea::ResultSet*> sets;
    if (b.analysis) sets = design_combo_results(p.combos, *b.analysis);

    const auto text = [&](std::string t, double x, double y, double h) {
        std::replace(t.begin(), t.end(), '\n', ' ');
        add_entity(doc, "S-TEXT", ent::Text{std::move(t), x, y, h, 0.0, TextAlign::Left});
    };
    const double xt = left + 5.0 * S, yt = eymin - 34.0 * S, yh = yt - 7.0 * S;
    text("DAFTAR BATANG", xt, yt, 4.0 * S);
    constexpr std::array<double, 6> k_cols{0, 14, 44, 92, 116, 140};
    constexpr std::array<const char*, 6> k_heads{"NO", "JENIS", "PENAMPANG", "L (m)", "TARIK (kN)", "TEKAN (kN)"};
    for (std::size_t c = 0; c < k_cols.size(); ++c) text(k_heads[c], xt + k_cols[c] * S, yh, 2.5 * S);

    const std::vector<bool> chords = truss_chords(p);
    double dx = 0.0, y = yh - 4.5 * S;
    for (std::size_t k = 0; k < p.frames.size(); ++k) {
        const PFrame& f = p.frames[k];
        // A full column of rows continues in a new block to the right, starting again at the first
        // row's height.
        if (y < 81.0 * S) {
            y = yh - 4.5 * S;
            dx += 175.0 * S;
        }
        const double len =
            f.i < p.joints.size() && f.j < p.joints.size()
                ? std::hypot(p.joints[f.j].pos.x - p.joints[f.i].pos.x, p.joints[f.j].pos.y - p.joints[f.i].pos.y,
                             p.joints[f.j].pos.z - p.joints[f.i].pos.z)
                : 0.0;
        std::string tension = "-", compression = "-";
        if (!sets.empty()) {
            // Both start at zero, so the envelope includes the unloaded state: forces of 35.2 and
            // 12 give 35.20 in tension and 0.00 in compression. Values that are not finite are
            // passed over.
            double tmax = 0.0, cmin = 0.0;
            for (const fea::ResultSet* s : sets)
                for (const fea::Results* r : fea::bound_tables(*s))
                    if (k < r->member_forces.size())
                        for (const fea::Six& st : r->member_forces[k])
                            if (std::isfinite(st[0])) tmax = std::max(tmax, st[0]), cmin = std::min(cmin, st[0]);
            tension = fixed(tmax, 2), compression = fixed(cmin, 2);
        }
        const std::array<std::string, 6> cells{
            one_based(k), chords[k] ? "tepi" : "pengisi", section_name(p, f.section), fixed(len, 2), tension,
            compression};
        for (std::size_t c = 0; c < cells.size(); ++c) text(cells[c], xt + dx + k_cols[c] * S, y, 2.5 * S);
        y -= 4.5 * S;
    }
    text(
        "Gaya batang = selubung kombinasi desain (tarik +, tekan -). Sambungan batang dan angkur tumpuan direncanakan "
        "sesuai gaya tersebut.",
        left, 75.0 * S + 4.0 * S, 2.5 * S);
}

}  // namespace tavik
