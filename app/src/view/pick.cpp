/*
 * Answers what lies under a point or inside a dragged box, using the projected joints, member mask
 * and column sections of the pane rather than model geometry. pick_object turns a point into one
 * hit, which the click functions apply to the selection; selection_box and apply_box do the same
 * for a drag. Members and areas pass through shared helpers that reject hidden or unprojected
 * objects, so clicks and boxes agree on what can be taken. The last part is separate: it turns a
 * parameter along a member into a station and formats the forces there.
 */
#include "view/pick.hpp"

#include "project/types.hpp"

#include <algorithm>
#include <cmath>

namespace tavik {

// The result holds views into the scene and owns nothing, so the scene must outlive it and its
// lists must not be resized meanwhile.
PickInputs pick_inputs(const PaneScene& scene) { return {scene.joints, scene.member_mask, scene.plan_column_sections}; }

bool polygon_contains(std::span<const paint::Pt> poly, paint::Pt q) {
    bool inside = false;
    const std::size_t n = poly.size();
    // For an empty polygon n - 1 wraps around, but the loop never runs, so prev is not used and
    // the answer is false.
    for (std::size_t k = 0, prev = n - 1; k < n; prev = k++) {
        const paint::Pt a = poly[k], b = poly[prev];
        // Counts the edges crossed by a ray going right from q. For a square from 0 to 10 and q =
        // (5, 5) only the edge at x = 10 counts, so the point is inside. The y test is half open:
        // a vertex shared by two edges is not counted twice, and horizontal edges are skipped,
        // which keeps the divisor from being zero.
        if ((q.y < a.y) != (q.y < b.y) && q.x < (q.y - a.y) * (b.x - a.x) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

namespace {

// The screen polygon of an area, or false when it is hidden, empty, off screen or names a
// joint that does not exist.
bool area_polygon(const PickInputs& in, const Project& p, const MembershipSets& sets, std::size_t a,
                  std::vector<paint::Pt>& poly) {
    const PArea& area = p.areas[a];
    if (flagged(sets.hidden_areas, a) || area.joints.empty()) return false;
    // The caller's buffer is reused from area to area. After a false return it may hold only part
    // of an outline and must not be read.
    poly.clear();
    for (std::size_t j : area.joints) {
        if (j >= in.joints.size() || !in.joints[j]) return false;
        poly.push_back(*in.joints[j]);
    }
    return true;
}

struct Segment {
    paint::Pt a, b;
};
std::optional<Segment> member_segment(const PickInputs& in, const Project& p, std::size_t f) {
    // The mask is checked against its own size, but p.frames is indexed directly, so f has to be a
    // valid frame index.
    if (f >= in.member_mask.size() || !in.member_mask[f]) return std::nullopt;
    const PFrame& fr = p.frames[f];
    if (fr.i >= in.joints.size() || fr.j >= in.joints.size() || !in.joints[fr.i] || !in.joints[fr.j])
        return std::nullopt;
    return Segment{*in.joints[fr.i], *in.joints[fr.j]};
}

}  // namespace

PickHit pick_object(const PickInputs& in, const Project& p, const MembershipSets& sets, paint::Pt q) {
    // 1. joints
    std::optional<std::size_t> best;
    // Starting at the radius makes the first candidate pass the same strict test as later ones: a
    // joint exactly 9 points away is no hit.
    float best_d = k_joint_pick_radius;
    for (std::size_t k = 0; k < in.joints.size(); ++k) {
        if (!in.joints[k]) continue;
        const float d = std::hypot(in.joints[k]->x - q.x, in.joints[k]->y - q.y);
        if (d < best_d) best = k, best_d = d;  // strict: the lower index keeps a tie
    }
    // Returning here gives joints priority: one 8 points away beats a member that lies right under
    // the pointer. The third field of the hit depends on its kind: distance for a joint, position
    // along the member for a frame, 0 for an area.
    if (best) return {PickKind::Joint, *best, double(best_d)};
    // 2. members
    float best_t = 0.0f;
    best_d = k_member_pick_radius;
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const auto seg = member_segment(in, p, f);
        if (!seg) continue;
        const paint::Pt v{seg->b.x - seg->a.x, seg->b.y - seg->a.y};
        const float vv = v.x * v.x + v.y * v.y;
        float t = 0.0f;
        // Projects q onto the member and clamps to its ends. From (0, 0) to (100, 0) with q = (25,
        // 3), t is 0.25 and the distance 3, a hit. A member seen end-on has vv = 0 and is measured
        // as a point with t = 0.
        if (vv > 0.0f) t = std::clamp(((q.x - seg->a.x) * v.x + (q.y - seg->a.y) * v.y) / vv, 0.0f, 1.0f);
        const float d = std::hypot(q.x - (seg->a.x + t * v.x), q.y - (seg->a.y + t * v.y));
        if (d < best_d) best = f, best_d = d, best_t = t;
    }
    if (best) return {PickKind::Frame, *best, double(best_t)};
    // 3. areas, the highest index first
    PickHit hit;
    std::vector<paint::Pt> poly;
    for (std::size_t a = p.areas.size(); a-- > 0;) {
        if (!area_polygon(in, p, sets, a, poly)) continue;
        if (polygon_contains(poly, q)) {
            hit = {PickKind::Area, a, 0.0};
            break;
        }
    }
    // 4. a plan column section wins over an area
    for (const ColumnSection& c : in.column_sections)
        if (polygon_contains(c.corners, q)) return {PickKind::Frame, c.frame, 0.5};
    return hit;
}

namespace {
std::set<std::size_t>* set_of(Selection& s, PickKind k) {
    switch (k) {
        case PickKind::Joint:
            return &s.joints;
        case PickKind::Frame:
            return &s.frames;
        case PickKind::Area:
            return &s.areas;
        case PickKind::None:
            break;
    }
    return nullptr;
}
}  // namespace

void apply_click(Selection& s, const PickHit& hit, bool additive) {
    if (!additive) s = {};
    // Taken after the reset above, so a miss without the additive key has already emptied the
    // selection when the null set returns.
    std::set<std::size_t>* set = set_of(s, hit.kind);
    if (!set) return;
    // erase returns 0 when the index was absent, and only then is it inserted, which makes the
    // toggle. After a reset the set is empty, so a plain click always inserts.
    if (!set->erase(hit.index)) set->insert(hit.index);
}

void apply_right_click(Selection& s, const PickHit& hit) {
    const std::set<std::size_t>* set = set_of(s, hit.kind);
    // A miss leaves the selection as it was, unlike a plain left click.
    if (!set || set->count(hit.index)) return;
    s = {};
    set_of(s, hit.kind)->insert(hit.index);
}

SelectionBox selection_box(paint::Pt start, paint::Pt now) {
    // The corners are sorted so later tests can rely on x0 <= x1 and y0 <= y1; the drag direction
    // survives only in the flag. From (50, 10) to (20, 40) gives 20, 10, 50, 40 and crossing; a
    // purely vertical drag is a window.
    return {{std::min(start.x, now.x), std::min(start.y, now.y), std::max(start.x, now.x), std::max(start.y, now.y)},
            start.x > now.x};
}

paint::Rgba scaled_premultiplied(paint::Rgba c, float k) {
    // k must stay within 0 to 1, since the result is not clamped before it becomes a byte. With
    // 0.12, 255 gives 31 and 80 gives 10.
    auto f = [k](std::uint8_t v) { return std::uint8_t(std::trunc(float(v) * k + 0.5f)); };
    return {f(c.r), f(c.g), f(c.b), f(c.a)};
}

paint::Rgba unpremultiplied(paint::Rgba c) {
    // Alpha 0 carries no colour to recover and would divide by zero. Otherwise a channel of 10
    // under alpha 31 returns 82, close to the 80 it came from because of the byte rounding.
    if (c.a == 0) return {0, 0, 0, 0};
    auto f = [&](std::uint8_t v) { return std::uint8_t(std::min(255.0f, std::round(float(v) * 255.0f / float(c.a)))); };
    return {f(c.r), f(c.g), f(c.b), c.a};
}

void paint_selection_box(const SelectionBox& box, paint::Painter& out) {
    const paint::Rgba colour = box.crossing ? paint::Rgba{80, 200, 120, 255} : paint::Rgba{80, 150, 255, 255};
    const paint::Pt a{box.rect.x0, box.rect.y0}, b{box.rect.x1, box.rect.y1};
    paint::rect(out, a, b, 0.0f, unpremultiplied(scaled_premultiplied(colour, 0.12f)), std::nullopt);
    paint::rect(out, a, b, 0.0f, std::nullopt, paint::Stroke{1.0f, colour});
}

bool segments_cross(paint::Pt a, paint::Pt b, paint::Pt c, paint::Pt d) {
    auto side = [](paint::Pt p, paint::Pt q, paint::Pt r) {
        return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    };
    // Each value is a cross product whose sign tells the side of a line a point is on. The
    // diagonals of a square from 0 to 10 give -100 and 100, then 100 and -100, so they cross. A
    // zero, from touching or collinear segments, counts as no crossing.
    const float d1 = side(c, d, a), d2 = side(c, d, b), d3 = side(a, b, c), d4 = side(a, b, d);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

namespace {
bool inside(const ScreenRect& r, paint::Pt p) { return p.x >= r.x0 && p.x <= r.x1 && p.y >= r.y0 && p.y <= r.y1; }

bool segment_touches_box(const ScreenRect& r, paint::Pt a, paint::Pt b) {
    // An end inside settles it, and also covers a segment wholly within the box, which crosses no
    // side.
    if (inside(r, a) || inside(r, b)) return true;
    const paint::Pt c[4] = {{r.x0, r.y0}, {r.x1, r.y0}, {r.x1, r.y1}, {r.x0, r.y1}};
    for (int k = 0; k < 4; ++k)
        if (segments_cross(a, b, c[k], c[(k + 1) % 4])) return true;
    return false;
}

template <class Points>
bool all_inside(const ScreenRect& r, const Points& pts) {
    // An empty range would count as all inside; area_polygon keeps out areas without joints for
    // that reason among others.
    return std::all_of(std::begin(pts), std::end(pts), [&](paint::Pt p) { return inside(r, p); });
}
template <class Points>
bool any_inside(const ScreenRect& r, const Points& pts) {
    return std::any_of(std::begin(pts), std::end(pts), [&](paint::Pt p) { return inside(r, p); });
}
}  // namespace

void apply_box(Selection& s, const SelectionBox& box, const PickInputs& in, const Project& p,
               const MembershipSets& sets, bool additive) {
    const ScreenRect& r = box.rect;
    // An additive box only inserts. Unlike a click it does not toggle, so objects already selected
    // stay selected.
    if (!additive) s = {};
    for (std::size_t k = 0; k < in.joints.size(); ++k)
        if (in.joints[k] && inside(r, *in.joints[k])) s.joints.insert(k);
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const auto seg = member_segment(in, p, f);
        if (!seg) continue;
        const bool take =
            box.crossing ? segment_touches_box(r, seg->a, seg->b) : inside(r, seg->a) && inside(r, seg->b);
        if (take) s.frames.insert(f);
    }
    // A column seen in plan is also reachable through its drawn section; inserting into a set
    // makes it harmless if the frame was taken above.
    for (const ColumnSection& c : in.column_sections)
        if (box.crossing ? any_inside(r, c.corners) : all_inside(r, c.corners)) s.frames.insert(c.frame);
    std::vector<paint::Pt> poly;
    for (std::size_t a = 0; a < p.areas.size(); ++a) {
        if (!area_polygon(in, p, sets, a, poly)) continue;
        if (box.crossing ? any_inside(r, poly) : all_inside(r, poly)) s.areas.insert(a);
    }
}

// ---------------------------------------------------------------- force read-out

std::size_t readout_station(double t, std::size_t n) {
    // Without this, n - 1 would wrap around. With n = 4, t = 0.5 gives 1.5 and rounds to station
    // 2; t above 1 ends at station 3.
    if (n == 0) return 0;
    const double s = std::round(t * double(n - 1));  // std::round: half away from zero
    // Written as a negation so NaN also ends at station 0, before the conversion to an unsigned
    // type.
    if (!(s > 0.0)) return 0;
    return std::min(std::size_t(s), n - 1);
}

std::optional<std::string> force_readout_text(const AnalysisOutput& out, std::size_t result_index, std::size_t member,
                                              double t, std::span<const std::string> labels, bool english) {
    const fea::AnalysisResults& r = out.analysis_results;
    if (result_index >= r.sets.size() || member >= r.stations.size()) return std::nullopt;
    const std::vector<double>& stations = r.stations[member];
    if (stations.empty()) return std::nullopt;
    const fea::ResultSet& set = r.sets[result_index];
    const std::size_t s = readout_station(t, stations.size());
    auto force = [&](const fea::Results& res, int component) {
        // A table with fewer members or stations than the position list reads as 0 instead of
        // failing the whole text.
        if (member >= res.member_forces.size() || s >= res.member_forces[member].size()) return 0.0;
        return res.member_forces[member][s][std::size_t(component)];
    };
    const auto [lf, lu] = format_quantity(QuantityKind::Length);
    const auto [ff, fu] = format_quantity(QuantityKind::Force);
    const auto [mf, mu] = format_quantity(QuantityKind::Moment);
    // Results that are not signed carry two bounds, so each component is printed as lower/upper.
    // To make room for the pairs, that form leaves out V3 and T.
    const bool pair = set.kind != fea::ResultKind::Signed;
    const std::string label = member < labels.size() ? labels[member] : std::to_string(member + 1);
    std::string text =
        std::string(english ? "Element" : "Elemen") + " " + label + "  x=" + format_number(stations[s] * lf) + " " + lu;
    if (pair) text += " (min/max)";
    auto v = [&](int c, double factor) { return format_number(force(fea::upper(set), c) * factor); };
    auto mm = [&](int c, double factor) {
        return format_number(force(fea::lower(set), c) * factor) + "/" +
               format_number(force(fea::upper(set), c) * factor);
    };
    if (!pair) {
        // The component indices follow the storage order N, V2, V3, T, M2, M3 from 0 to 5; the
        // first three use the force factor and the rest the moment factor.
        text += "\nN " + v(0, ff) + "  V2 " + v(1, ff) + "  V3 " + v(2, ff) + " " + fu;
        text += "\nT " + v(3, mf) + "  M2 " + v(4, mf) + "  M3 " + v(5, mf) + " " + mu;
    } else {
        text += "\nN " + mm(0, ff) + "  V2 " + mm(1, ff) + " " + fu;
        text += "\nM2 " + mm(4, mf) + "  M3 " + mm(5, mf) + " " + mu;
    }
    return text;
}

void paint_force_readout(const std::string& text, paint::Pt pointer, paint::Painter& out) {
    const paint::Pt size = paint::text_size(out, text, 11.0f);
    // The text begins 4 points inside the panel, at 14 and 10 from the pointer against 10 and 6,
    // and the 8 added to each dimension gives the same margin on the far sides.
    paint::rect(out, {pointer.x + 10.0f, pointer.y + 6.0f},
                {pointer.x + 10.0f + size.x + 8.0f, pointer.y + 6.0f + size.y + 8.0f}, 4.0f,
                paint::Rgba{20, 24, 30, 230}, std::nullopt);
    paint::text(out, {pointer.x + 14.0f, pointer.y + 10.0f}, paint::Anchor::LeftTop, text, 11.0f, {255, 255, 255, 255});
}

}  // namespace tavik
