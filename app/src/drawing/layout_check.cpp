/*
 * Finds places on the sheets where drawn things collide. Each text becomes a rotated rectangle,
 * and the geometric tests take such rectangles and compare them with other rectangles, circles or
 * line segments. The sheet check sorts primitives by kind and layer, drops distant pairs by their
 * axis-aligned bounds, and passes the rest to the exact tests. Limits given in paper mm are
 * multiplied by the sheet's scale first, because the geometry is in model mm. The layout placement
 * calls the same tests and layer predicates, so a change here also changes where texts are moved.
 */
#include "drawing/layout_check.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>
#include <tuple>

namespace tavik {

namespace {

constexpr double k_em = 1.4;  // em ÷ text height, as the drawing PDF sizes text
// em: the ascent and descent of both built-in fonts (1901 and 483 of 2048 units)
constexpr double k_ascent = 1901.0 / 2048.0, k_descent = 483.0 / 2048.0;
constexpr double k_centre_drop = 0.35;  // em: a centred anchor above the baseline
// layout_place.cpp keeps its own constant of this name and value; if only one is changed, placing
// and checking disagree about which lines cross a text.
constexpr double k_gap_paper = 0.1;     // paper mm a line may reach into a text's box
constexpr double k_clear_paper = 0.05;  // paper mm kept free round a text

// Axis-aligned limits. Those of a rotated box are larger than the box, so they can rule a clash
// out but not prove one.
struct Bounds {
    double x0, y0, x1, y1;
};

Bounds bounds(const TextBox& b) {
    Bounds r{b[0][0], b[0][1], b[0][0], b[0][1]};
    for (const DrawPt& p : b)
        r = {std::min(r.x0, p[0]), std::min(r.y0, p[1]), std::max(r.x1, p[0]), std::max(r.y1, p[1])};
    return r;
}

// The interval of the box's corners along the unit direction d.
std::pair<double, double> project(const TextBox& b, double dx, double dy) {
    // The reversed infinities let the first corner set both ends. The direction must have unit
    // length, or the interval would not be in model mm and could not be compared with a gap.
    double lo = INFINITY, hi = -INFINITY;
    for (const DrawPt& p : b) {
        const double t = p[0] * dx + p[1] * dy;
        lo = std::min(lo, t);
        hi = std::max(hi, t);
    }
    return {lo, hi};
}

}  // namespace

bool is_rule_layer(std::string_view layer) { return layer == "S-FRAME" || layer == "S-TITLE"; }

// Names must match exactly, case included. The placement uses this too, so a layer added here also
// becomes an obstacle that labels first try not to jump over.
bool is_member_layer(std::string_view layer) {
    return layer == "S-BEAM" || layer == "S-BEAM-HIDDEN" || layer == "S-COLUMN" || layer == "S-WALL" ||
           layer == "S-STAIR";
}

double text_clearance(double scale) { return k_clear_paper * scale; }

bool is_bubble_layer(std::string_view layer) { return layer == "S-BUBBLE"; }

// The first corner lies the descent below the baseline. For height 2.5 the em is 3.5 and the box
// about 4.07 high. A centred text reaches about 0.586 em below its anchor and 0.578 em above it.
TextBox text_box(const Prim& t, const PdfFonts& fonts) {
    const double em = k_em * t.height, w = text_width(fonts, t.text, em), h = (k_ascent + k_descent) * em;
    const double r = t.rotation * std::numbers::pi / 180.0, ux = std::cos(r), uy = std::sin(r);
    const double vx = -uy, vy = ux;  // up from the baseline
    double bx = t.x - k_descent * em * vx, by = t.y - k_descent * em * vy;
    if (t.centred) {
        bx += -0.5 * w * ux - k_centre_drop * em * vx;
        by += -0.5 * w * uy - k_centre_drop * em * vy;
    }
    // The corner order is a contract: 0 to 1 runs along the text and 0 to 3 runs up. The tests
    // below rebuild the box's axes from these corners.
    return {DrawPt{bx, by}, DrawPt{bx + w * ux, by + w * uy}, DrawPt{bx + w * ux + h * vx, by + w * uy + h * vy},
            DrawPt{bx + h * vx, by + h * vy}};
}

bool boxes_overlap(const TextBox& a, const TextBox& b, double gap) {
    for (const TextBox* box : {&a, &b})
        for (int k = 0; k < 2; ++k) {
            // Opposite sides of a rectangle are parallel, so two adjacent edges of each box give
            // all the axes needed.
            const DrawPt& p = (*box)[std::size_t(k)];
            const DrawPt& q = (*box)[std::size_t(k + 1)];
            const double ex = q[0] - p[0], ey = q[1] - p[1], len = std::hypot(ex, ey);
            if (!(len > 0.0)) return false;  // an empty text takes no room
            const auto [a0, a1] = project(a, ex / len, ey / len);
            const auto [b0, b1] = project(b, ex / len, ey / len);
            // With a gap of -2.5, boxes 2 apart on an axis give -2, which is not below the limit,
            // so that axis does not separate them; 3 apart gives -3 and does.
            if (std::min(a1, b1) - std::max(a0, b0) <= gap) return false;
        }
    return true;
}

bool box_meets_circle(const TextBox& box, DrawPt c, double radius, double clearance) {
    const double ex = box[1][0] - box[0][0], ey = box[1][1] - box[0][1], w = std::hypot(ex, ey);
    const double fx = box[3][0] - box[0][0], fy = box[3][1] - box[0][1], h = std::hypot(fx, fy);
    if (!(w > 0.0) || !(h > 0.0)) return false;
    const double dx = c[0] - box[0][0], dy = c[1] - box[0][1];
    const double u = (dx * ex + dy * ey) / w, v = (dx * fx + dy * fy) / h;
    // Both are zero when the centre lies within the box, so a circle inside a text also meets it.
    // In a 10 by 4 box, a centre at u 13, v 8 gives 3 and 4, a distance of 5.
    const double du = u - std::clamp(u, 0.0, w), dv = v - std::clamp(v, 0.0, h);
    return std::hypot(du, dv) < radius + clearance;
}

bool segment_crosses(const TextBox& box, DrawPt p, DrawPt q, double gap) {
    // in the box's own frame: u along the baseline, v up
    const double ex = box[1][0] - box[0][0], ey = box[1][1] - box[0][1], w = std::hypot(ex, ey);
    const double fx = box[3][0] - box[0][0], fy = box[3][1] - box[0][1], h = std::hypot(fx, fy);
    // A box no larger than twice the gap has nothing left once shrunk, so no line can cross it.
    if (!(w > 2.0 * gap) || !(h > 2.0 * gap)) return false;
    const auto local = [&](DrawPt a) {
        const double dx = a[0] - box[0][0], dy = a[1] - box[0][1];
        return std::pair{(dx * ex + dy * ey) / w, (dx * fx + dy * fy) / h};
    };
    auto [u0, v0] = local(p);
    auto [u1, v1] = local(q);
    // clip the segment to [gap, w − gap] × [gap, h − gap] (Liang–Barsky)
    double t0 = 0.0, t1 = 1.0;
    const double du = u1 - u0, dv = v1 - v0;
    const double pk[] = {-du, du, -dv, dv};
    const double qk[] = {u0 - gap, (w - gap) - u0, v0 - gap, (h - gap) - v0};
    for (int k = 0; k < 4; ++k) {
        // The segment runs parallel to this side: it is either wholly outside or not limited by
        // it, and dividing would fail.
        if (pk[k] == 0.0) {
            if (qk[k] < 0.0) return false;
            continue;
        }
        // For a 10 by 4 box and gap 0.1, a segment from (-5, 2) to (15, 2) enters at 5.1 / 20 =
        // 0.255 and leaves at 14.9 / 20 = 0.745, so it crosses.
        const double t = qk[k] / pk[k];
        if (pk[k] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

// Only reads the set. The indices in sheet_prims must be valid for prims, as they are used without
// a check.
std::vector<LayoutClash> check_sheet_layout(const DrawingSet& set, const PdfFonts& fonts) {
    std::vector<LayoutClash> out;
    std::vector<bool> rule_layer(set.layers.size(), false), member_layer(set.layers.size(), false),
        bubble_layer(set.layers.size(), false);
    for (std::size_t k = 0; k < set.layers.size(); ++k) {
        rule_layer[k] = is_rule_layer(set.layers[k]);
        member_layer[k] = is_member_layer(set.layers[k]);
        bubble_layer[k] = is_bubble_layer(set.layers[k]);
    }
    for (std::size_t s = 0; s < set.sheets.size() && s < set.sheet_prims.size(); ++s) {
        // At scale 50 a line may reach 5 model mm into a text, and 2.5 model mm is kept free round
        // it.
        const double gap = k_gap_paper * set.sheets[s].scale, clear = text_clearance(set.sheets[s].scale);
        struct Placed {
            std::size_t prim;
            TextBox box;
            Bounds b;
        };
        std::vector<Placed> texts;
        std::vector<std::size_t> rules;  // frame and title-block lines, then member lines
        std::vector<std::size_t> bubbles;
        for (const std::size_t i : set.sheet_prims[s]) {
            const Prim& p = set.prims[i];
            if (p.kind == PrimKind::Text && !p.text.empty() && p.height > 0.0) {
                const TextBox box = text_box(p, fonts);
                texts.push_back({i, box, bounds(box)});
            } else if (p.kind == PrimKind::Line && p.layer < rule_layer.size() &&
                       (rule_layer[p.layer] || member_layer[p.layer])) {
                rules.push_back(i);
            } else if (p.kind == PrimKind::Circle && p.layer < bubble_layer.size() && bubble_layer[p.layer]) {
                bubbles.push_back(i);
            }
        }
        // 1. text over text: a sweep along x over the boxes' bounds
        std::sort(texts.begin(), texts.end(), [](const Placed& a, const Placed& b) { return a.b.x0 < b.b.x0; });
        // Relies on the sort by left edge: once one text starts too far right, so do all after it,
        // and the inner loop can stop.
        for (std::size_t a = 0; a < texts.size(); ++a)
            for (std::size_t b = a + 1; b < texts.size() && texts[b].b.x0 < texts[a].b.x1 + clear; ++b) {
                if (texts[b].b.y0 >= texts[a].b.y1 + clear || texts[a].b.y0 >= texts[b].b.y1 + clear) continue;
                if (boxes_overlap(texts[a].box, texts[b].box, -clear))
                    out.push_back({s, ClashKind::TextOverText, std::min(texts[a].prim, texts[b].prim),
                                   std::max(texts[a].prim, texts[b].prim)});
            }
        // 2. a text crossed by a frame, title-block or member line; a text on a member's own layer
        // is part of that member's drawing
        for (const Placed& t : texts)
            for (const std::size_t r : rules) {
                const Prim& l = set.prims[r];
                // Lines were collected only with a layer inside the tables, so this lookup needs
                // no range check. Frame and title-block lines get no such exemption, even for
                // texts on their own layer.
                if (member_layer[l.layer] && l.layer == set.prims[t.prim].layer) continue;
                // No margin is needed, since a crossing line must reach the shrunk box, which lies
                // within these bounds.
                if (std::max(l.x1, l.x2) < t.b.x0 || std::min(l.x1, l.x2) > t.b.x1 || std::max(l.y1, l.y2) < t.b.y0 ||
                    std::min(l.y1, l.y2) > t.b.y1)
                    continue;
                if (segment_crosses(t.box, {l.x1, l.y1}, {l.x2, l.y2}, gap))
                    out.push_back({s, ClashKind::TextOverLine, t.prim, r});
            }
        // 3. a text at a grid bubble, other than the bubbles' own
        for (const Placed& t : texts) {
            const std::uint8_t layer = set.prims[t.prim].layer;
            // Texts were collected without a check of their layer index, so the range test must
            // come before the lookup.
            if (layer >= bubble_layer.size() || bubble_layer[layer]) continue;
            for (const std::size_t c : bubbles) {
                const Prim& q = set.prims[c];
                // Includes the clearance so that this quick rejection cannot drop a pair the exact
                // test would report.
                const double reach = q.radius + clear;
                if (q.cx + reach < t.b.x0 || q.cx - reach > t.b.x1 || q.cy + reach < t.b.y0 || q.cy - reach > t.b.y1)
                    continue;
                if (box_meets_circle(t.box, {q.cx, q.cy}, q.radius, clear))
                    out.push_back({s, ClashKind::TextOverBubble, t.prim, c});
            }
        }
    }
    // 4. details over details, on the same sheet
    for (std::size_t a = 0; a < set.details.size(); ++a)
        for (std::size_t b = a + 1; b < set.details.size(); ++b) {
            const DetailBox &p = set.details[a], &q = set.details[b];
            // Details are listed for the whole set, so pairs on different sheets are skipped; the
            // range test protects the scale lookup below.
            if (p.sheet != q.sheet || p.sheet >= set.sheets.size()) continue;
            const double gap = k_gap_paper * set.sheets[p.sheet].scale;
            // Frames may touch or overlap by up to the gap; a clash needs more than that on both
            // axes.
            if (std::min(p.x1, q.x1) - std::max(p.x0, q.x0) > gap && std::min(p.y1, q.y1) - std::max(p.y0, q.y0) > gap)
                out.push_back({p.sheet, ClashKind::DetailOverDetail, a, b});
        }
    // Detail clashes were added after all sheets, so sorting brings them back to their sheet.
    // Within a sheet the kinds follow the declaration order of ClashKind, and reordering that enum
    // changes the output.
    std::sort(out.begin(), out.end(), [](const LayoutClash& x, const LayoutClash& y) {
        return std::tie(x.sheet, x.kind, x.a, x.b) < std::tie(y.sheet, y.kind, y.a, y.b);
    });
    return out;
}

}  // namespace tavik
