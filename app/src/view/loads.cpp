/*
 * Draws a pane's loads as arrows, load lines and labels on its painter, straight from the project
 * and the projected joints. paint_loads drives the pass: it empties the label placer, lets the
 * roof paint first, then walks the drawn cases and hands member loads to the distributed and point
 * painters. Labels share one placer, so whatever is painted earlier wins the space. Roof framing
 * and slab edge loads are costly and sit in the scene's load cache, each under a hash of its
 * inputs. Along the way flags record which members and areas carry load, and the final marking
 * reads them.
 */
#include "view/loads.hpp"

#include "base/format.hpp"
#include "base/text.hpp"
#include "element.hpp"
#include "math.hpp"
#include "project/library.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace tavik {

namespace {

constexpr paint::Rgba k_roof_outline{205, 120, 70, 170};
constexpr paint::Rgba k_roof_load{230, 110, 40, 255};
constexpr paint::Rgba k_member_load{255, 170, 40, 255};
constexpr paint::Rgba k_joint_load{255, 120, 60, 255};
constexpr paint::Rgba k_area_load{230, 110, 220, 255};
constexpr paint::Rgba k_self_weight{150, 150, 255, 255};
constexpr paint::Rgba k_tributary{255, 120, 60, 255};
// The unloaded colours have a low alpha, so the marked member or slab still shows through; the
// area fill at 45 of 255 is about 18 % opaque.
constexpr paint::Rgba k_unloaded_member{235, 60, 160, 170};
constexpr paint::Rgba k_unloaded_area{235, 60, 160, 45};
constexpr paint::Rgba k_unloaded_text{235, 60, 160, 255};
constexpr double k_default_unit_weight = 24.0;  // kN/m³
// Shorter members are skipped before anything is divided by their length.
constexpr double k_min_member = 1e-9;           // m

paint::Pt operator+(paint::Pt a, paint::Pt b) { return {a.x + b.x, a.y + b.y}; }
paint::Pt operator-(paint::Pt a, paint::Pt b) { return {a.x - b.x, a.y - b.y}; }
paint::Pt operator*(float s, paint::Pt a) { return {s * a.x, s * a.y}; }

// The screen direction of a world direction (Camera right and up, up turned into screen-down),
// unit length; none when seen end-on.
std::optional<paint::Pt> screen_direction(const Camera& c, const Vec3& d) {
    // The minus sign turns camera up into screen coordinates, where y grows downward.
    const paint::Pt s{float(dot(d, c.right)), float(-dot(d, c.up))};
    const float n = std::hypot(s.x, s.y);
    // For a unit direction this cuts off at about 3° from the line of sight, where the projected
    // direction is too short to be steady. Written as a negated test so that NaN also returns
    // none.
    if (!(n >= 0.05f)) return std::nullopt;
    return (1.0f / n) * s;
}

// A running 64-bit FNV-1a hash used to tell whether a cached result still fits its inputs. The
// order of the add calls matters: the same values in another order give another key.
struct Hasher {
    std::uint64_t h = 14695981039346656037ull;
    void bytes(const void* data, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (std::size_t k = 0; k < n; ++k) {
            h ^= b[k];
            h *= 1099511628211ull;
        }
    }
    template <class T>
    void add(const T& v) {
        // Structs are refused because their padding bytes have no defined value and would make
        // equal data hash differently.
        static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>);
        bytes(&v, sizeof v);
    }
    // Chosen over the template for vectors, which are hashed coordinate by coordinate.
    void add(const Vec3& v) {
        add(v.x);
        add(v.y);
        add(v.z);
    }
    // Never returns 0, so a real key cannot be mistaken for a zero that stands for no key.
    std::uint64_t done() const { return h == 0 ? 1 : h; }
};

// The part both cache keys share: joint positions and the members' ends, section and rotation.
// Counts go in ahead of the items so that the end of one list cannot be read as the start of the
// next.
void hash_geometry(Hasher& h, const Project& p) {
    h.add(p.joints.size());
    for (const PJoint& j : p.joints) h.add(j.pos);
    h.add(p.frames.size());
    for (const PFrame& f : p.frames) {
        h.add(f.i);
        h.add(f.j);
        h.add(f.section);
        h.add(f.beta);
    }
}

// Hashes the geometry with the roof and wind settings. An input newly used by generate_roof has to
// be added here too, or a change to it leaves the old roof on screen. Values are grouped by type
// because a braced list in a range-for needs a single element type.
std::uint64_t roof_key(const Project& p, const RoofDef& d) {
    Hasher h;
    hash_geometry(h, p);
    for (bool b : {d.enabled, d.wind, d.high_at_max}) h.add(b);
    for (std::size_t v : {d.form, d.ridge, d.cover, d.frame, d.rain}) h.add(v);
    for (double v : {d.slope_deg, d.spacing, d.overhang, d.cover_q, d.frame_q, d.ceiling_q, d.me_q, d.rain_head})
        h.add(v);
    const WindSettings& w = p.wind;
    for (double v : {w.v, w.kd, w.kzt, w.ke, w.g, w.cf_open}) h.add(v);
    for (bool b : {w.enclosed, w.dir_x, w.dir_y, w.make_combos, w.auto_, w.enabled}) h.add(b);
    h.add(w.exposure);
    return h.done();
}

// Covers the loads of every case, not just the drawn ones, so switching the active case reuses the
// cached edge loads while editing a load value rebuilds them. The same duty holds as for roof_key:
// what the distribution reads must be hashed here.
std::uint64_t edge_key(const Project& p) {
    Hasher h;
    hash_geometry(h, p);
    for (const PArea& a : p.areas) {
        h.add(a.joints.size());
        for (std::size_t j : a.joints) h.add(j);
        h.add(a.slab);
        h.add(a.kind);
        h.add(a.dist);
        h.add(a.shell);
    }
    for (const SlabType& s : p.slab_types) {
        h.add(s.material);
        h.add(s.thickness_mm);
    }
    for (const Material& m : p.materials) h.add(m.unit_weight);
    h.add(p.cases.size());
    for (const PCase& c : p.cases) {
        h.add(c.self_weight);
        h.add(c.area_loads.size());
        for (const AreaLoad& a : c.area_loads) {
            h.add(a.area);
            h.add(a.value);
        }
    }
    return h.done();
}

// True only if the area exists, is not hidden, has corners and each corner has a screen position.
// Callers rely on this to dereference scene.joints for the corners and to divide by the corner
// count.
bool area_on_screen(const Project& p, const PaneScene& scene, const MembershipSets& sets, std::size_t a) {
    if (a >= p.areas.size() || flagged(sets.hidden_areas, a)) return false;
    const PArea& ar = p.areas[a];
    if (ar.joints.empty()) return false;
    for (std::size_t j : ar.joints)
        if (j >= scene.joints.size() || !scene.joints[j]) return false;
    return true;
}

// The mean of the corners, not the centroid of the surface: corners (0,0), (6,0), (6,4), (0,4)
// give (3,2). The area must have at least one corner, otherwise the division yields NaN.
Vec3 area_centre(const Project& p, const PArea& a) {
    Vec3 c{0, 0, 0};
    for (std::size_t j : a.joints) c = c + p.joints[j].pos;
    return (1.0 / double(a.joints.size())) * c;
}

// The roof framing's outline and the loads of the active case at its load points.
void paint_roof(const ModelViewInput& in, const PaneScene& scene, paint::Painter& out, LoadCache& cache,
                LabelPlacer& labels) {
    const Project& p = in.project;
    if (!p.roof || !p.roof->enabled || !scene.show_all) return;
    const std::uint64_t key = roof_key(p, *p.roof);
    // The second test forces a first build even if the keys happen to agree.
    if (key != cache.roof_key || !cache.roof) {
        cache.roof = generate_roof(p, *p.roof);
        // The segments are derived from the roof just generated, so both are replaced together and
        // the key is stored after them.
        cache.roof_segments = roof_planes(p.roof->form, p.roof->high_at_max, *cache.roof);
        cache.roof_key = key;
    }
    for (const auto& [a, b] : cache.roof_segments) {
        const auto sa = project_point(scene.camera, a), sb = project_point(scene.camera, b);
        if (sa && sb) paint::line(out, *sa, *sb, {1.0f, k_roof_outline});
    }
    // Placed after the outline on purpose: the outline stays visible with results on or loads off,
    // and only the arrows depend on these switches.
    if (scene.results_shown || !in.loads.show_loads || in.loads.active_case >= p.cases.size()) return;
    const PCase& c = p.cases[in.loads.active_case];
    const RoofCaseTargets targets = roof_case_targets(p);
    const std::size_t active = in.loads.active_case;
    const float size = scene.text_size - 1.0f;
    for (const RoofSupportRow& s : cache.roof->supports) {
        double v = 0.0;
        switch (c.kind) {
            case CaseKind::Dead:
            case CaseKind::SuperDead:
                // The roof's dead load shows in its one target case. If a superimposed dead case
                // is the target, an active plain dead case draws no roof load.
                v = targets.dead == active ? s.dead : 0.0;
                break;
            case CaseKind::RoofLive:
                v = targets.live == active ? s.live : 0.0;
                break;
            case CaseKind::Rain:
                v = targets.rain == active ? s.rain : 0.0;
                break;
            case CaseKind::Wind:
                // Wind cases are matched by exact name; a wind case called anything else shows no
                // roof arrows.
                v = c.name == "WX" ? s.wx_vertical : c.name == "WY" ? s.wy_vertical : 0.0;
                break;
            default:
                break;
        }
        // Drops zero and NaN alike, including the 0 left by cases that take no roof load.
        if (!(std::fabs(v) >= 1e-9)) continue;
        const auto at = project_point(scene.camera, {s.x, s.y, s.z});
        if (!at) continue;
        // The arrow is upright on the screen whatever the camera angle, spanning 26 px above the
        // load point. A positive value has its tip at the point and presses down; a negative one,
        // uplift, has its tip at the top.
        const paint::Pt top = *at + paint::Pt{0.0f, -26.0f};
        if (v > 0.0)
            draw_arrow(out, *at, top, k_roof_load, 1.3f);
        else
            draw_arrow(out, top, *at, k_roof_load, 1.3f);
        if (in.loads.values)
            labels.place(out, *at + paint::Pt{0.0f, -29.9f}, paint::Anchor::CenterBottom, fixed(v, 2), size,
                         k_roof_load);
    }
}

struct MemberGeometry {
    Vec3 pi, pj;
    fea::LocalAxes ax;
};

// Gives the direction in which a positive load value acts. Gravity falls through to global -Z, so
// a positive gravity load points down.
Vec3 load_dir_vector(const fea::LocalAxes& ax, LoadDir d) {
    switch (d) {
        case LoadDir::Local1:
            return ax.x;
        case LoadDir::Local2:
            return ax.y;
        case LoadDir::Local3:
            return ax.z;
        case LoadDir::GlobalX:
            return {1, 0, 0};
        case LoadDir::GlobalY:
            return {0, 1, 0};
        case LoadDir::GlobalZ:
            return {0, 0, 1};
        case LoadDir::Gravity:
            break;
    }
    return {0, 0, -1};
}

// Draws a row of arrows along the loaded stretch with a line joining their tails. W is the largest
// intensity in the case and must be positive; a load of that size gets the full arrow height and
// the others scale down in proportion.
void paint_distributed(const ModelViewInput& in, const PaneScene& scene, paint::Painter& out, LabelPlacer& labels,
                       const std::string& prefix, const MemberGeometry& g, const DistributedLoad& d, double W) {
    const double L = g.ax.L;
    if (!(L >= k_min_member)) return;  // a member of no length carries no arrows
    // the loaded stretch clamped to the member, as the analysis takes it
    const double a = std::clamp(std::isfinite(d.a) ? d.a : 0.0, 0.0, L);
    // An end of zero or less means the far end of the member: with L = 6, a = 2 and b = 0 the
    // stretch is 2 to 6. Since a is clamped first it can serve as the lower bound, and an end
    // before the start collapses to an empty stretch at a.
    const double b = d.b <= 0.0 || !std::isfinite(d.b) ? L : std::clamp(d.b, a, L);
    // Eight intervals on a fully loaded member and proportionally fewer on a part, but at least
    // two. A stretch of 4 m on a 6 m member gives 8 × 4 / 6 = 5.33, so 5 intervals and 6 arrows.
    const int n = std::max(int(std::lround(8.0 * (b - a) / L)), 2);
    const auto dir = screen_direction(scene.camera, load_dir_vector(g.ax, d.dir));
    const float height = in.flags.symbol_size * 26.0f;
    std::vector<paint::Pt> tails;
    for (int k = 0; k <= n; ++k) {
        const double x = a + (b - a) * k / n;
        // Position and intensity run linearly together: from 10 to 4 over 8 intervals, the arrow
        // at k = 4 stands for 7.
        const double w = d.wa + (d.wb - d.wa) * k / n;
        const auto tip = project_point(scene.camera, g.pi + x * g.ax.x);
        if (!tip) continue;
        const float len = float(std::fabs(w) / W) * height;
        paint::Pt tail;
        // A load acting along the line of sight has no screen direction, so its arrow is drawn
        // upright above the member instead. Otherwise the tail lies against the load direction,
        // and a negative intensity moves it to the other side, which reverses the arrow.
        if (!dir)
            tail = *tip + paint::Pt{0.0f, -len};
        else
            tail = *tip - (w < 0.0 ? -len : len) * *dir;
        draw_arrow(out, *tip, tail, k_member_load, 1.0f);
        tails.push_back(tail);
    }
    // Points that fail to project leave no tail; with fewer than two there is nothing to join, and
    // the label is left out as well.
    if (tails.size() < 2) return;
    for (std::size_t k = 1; k < tails.size(); ++k) paint::line(out, tails[k - 1], tails[k], {1.0f, k_member_load});
    if (!in.loads.values) return;
    const auto [f, unit] = format_quantity(QuantityKind::LineLoad);
    std::string text = prefix + format_number(d.wa * f);
    // A uniform load prints one number, a varying one both with an arrow between. The tolerance
    // grows with the value, about 1.1e-8 at 10, so rounding noise does not split a uniform load
    // into two equal-looking numbers.
    if (!(std::fabs(d.wa - d.wb) < (std::fabs(d.wa) + 1.0) * 1e-9)) text += "→" + format_number(d.wb * f);
    text += " " + unit;
    const paint::Pt mid = tails[tails.size() / 2];
    labels.place(out, {mid.x, mid.y - 2.0f}, paint::Anchor::CenterBottom, std::move(text), scene.text_size - 1.0f,
                 k_member_load);
}

// Point loads have a fixed 36 px arrow whatever their size, so the magnitude can be read only from
// the label. The position is clamped to the member, and a non-finite one goes to the start.
void paint_point(const ModelViewInput& in, const PaneScene& scene, paint::Painter& out, LabelPlacer& labels,
                 const std::string& prefix, const MemberGeometry& g, const PointLoad& pl) {
    const double L = g.ax.L;
    if (!(L >= k_min_member)) return;
    const double a = std::clamp(std::isfinite(pl.a) ? pl.a : 0.0, 0.0, L);
    const auto tip = project_point(scene.camera, g.pi + a * g.ax.x);
    if (!tip) return;
    const auto dir = screen_direction(scene.camera, load_dir_vector(g.ax, pl.dir));
    const paint::Pt tail = dir ? *tip - (pl.p < 0.0 ? -36.0f : 36.0f) * *dir : *tip + paint::Pt{0.0f, -36.0f};
    draw_arrow(out, *tip, tail, k_member_load, 1.6f);
    if (in.loads.values)
        labels.place(out, tail, paint::Anchor::CenterBottom,
                     prefix + format_number(pl.p * format_quantity(QuantityKind::Force).first), scene.text_size - 1.0f,
                     k_member_load);
}

}  // namespace

void draw_arrow(paint::Painter& out, paint::Pt tip, paint::Pt tail, paint::Rgba colour, float width) {
    paint::line(out, tail, tip, {width, colour});
    const paint::Pt d = tip - tail;
    const float L = std::hypot(d.x, d.y);
    // Also keeps a zero length out of the division below; such an arrow is only its shaft.
    if (!(L >= 2.0f)) return;
    const paint::Pt u = (1.0f / L) * d;
    // Capped at half the length so that a short arrow keeps some shaft: 8 px long gives a 4 px
    // head, 40 px long gives 6 px.
    const float h = std::min(L * 0.5f, 6.0f);
    const paint::Pt base = tip - h * u;
    // The perpendicular to the shaft, 0.45 of the head length to each side; a 6 px head is 5.4 px
    // wide.
    const paint::Pt side = (0.45f * h) * paint::Pt{-u.y, u.x};
    paint::polygon(out, {tip, base + side, base - side}, colour, std::nullopt);
}

// The cells hold indices into boxes, so the two must be emptied together.
void LabelPlacer::clear() {
    boxes.clear();
    cells.clear();
}

// Places a label or drops it, first come first served; a false return means nothing was drawn or
// reserved. A uniform grid of cells limits the overlap test to nearby labels instead of all of
// them.
bool LabelPlacer::place(paint::Painter& out, paint::Pt at, paint::Anchor anchor, std::string text, float size,
                        paint::Rgba colour) {
    const paint::Pt s = paint::text_size(out, text, size);
    float x = at.x, y = at.y;
    switch (anchor) {
        case paint::Anchor::CenterTop:
        case paint::Anchor::Center:
        case paint::Anchor::CenterBottom:
            x -= s.x / 2.0f;
            break;
        case paint::Anchor::RightTop:
        case paint::Anchor::RightCenter:
        case paint::Anchor::RightBottom:
            x -= s.x;
            break;
        default:
            break;
    }
    switch (anchor) {
        case paint::Anchor::LeftBottom:
        case paint::Anchor::CenterBottom:
        case paint::Anchor::RightBottom:
            y -= s.y;
            break;
        default:
            y -= s.y / 2.0f;
            break;
    }
    // Must come before the cell numbers are computed, since converting NaN or infinity to an
    // integer is undefined.
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    // One pixel of margin on each side, so two texts need a gap of at least 2 px.
    const Box b{x - 1.0f, y - 1.0f, x + s.x + 1.0f, y + s.y + 1.0f};
    // Floor rather than truncation, so that coordinates just below zero go to cell -1 and do not
    // share cell 0.
    const auto cell_of = [&](float v) { return std::int64_t(std::floor(v / cell)); };
    const std::int64_t cx0 = cell_of(b.x0), cx1 = cell_of(b.x1), cy0 = cell_of(b.y0), cy1 = cell_of(b.y1);
    const auto key = [](std::int64_t cx, std::int64_t cy) {
        // Packs both cell numbers into one key, the column in the upper half. Going through an
        // unsigned 32-bit value stops a negative row from spreading its sign into the column: cell
        // (1, -1) becomes 0x00000001FFFFFFFF.
        return (std::uint64_t(std::uint32_t(std::int32_t(cx))) << 32) | std::uint32_t(std::int32_t(cy));
    };
    // A box is entered in each cell it covers, so two overlapping boxes share at least one cell
    // and the search cannot miss a clash. Meeting the same box in several cells merely repeats the
    // test.
    for (std::int64_t cx = cx0; cx <= cx1; ++cx)
        for (std::int64_t cy = cy0; cy <= cy1; ++cy) {
            const auto it = cells.find(key(cx, cy));
            if (it == cells.end()) continue;
            for (std::uint32_t k : it->second) {
                const Box& o = boxes[k];
                // Strict comparisons: boxes that only share an edge do not clash.
                if (b.x0 < o.x1 && o.x0 < b.x1 && b.y0 < o.y1 && o.y0 < b.y1) return false;
            }
        }
    const auto index = std::uint32_t(boxes.size());
    boxes.push_back(b);
    for (std::int64_t cx = cx0; cx <= cx1; ++cx)
        for (std::int64_t cy = cy0; cy <= cy1; ++cy) cells[key(cx, cy)].push_back(index);
    // The anchor has already been resolved into the corner x, y, so the text is painted from its
    // top left.
    paint::text(out, {x, y}, paint::Anchor::LeftTop, std::move(text), size, colour);
    return true;
}

double slab_self_weight(const Project& p, std::size_t area, double factor) {
    if (area >= p.areas.size()) return 0.0;
    const PArea& a = p.areas[area];
    if (a.kind == AreaKind::Wall || a.shell) return 0.0;
    // The thickness stays 0 when the slab index is out of range, so such an area weighs nothing.
    // The default unit weight takes effect for a valid slab type whose material index is out of
    // range.
    double gamma = k_default_unit_weight, t = 0.0;
    if (a.slab < p.slab_types.size()) {
        const SlabType& s = p.slab_types[a.slab];
        t = s.thickness_mm;
        if (s.material < p.materials.size()) gamma = analysis_material(p.materials[s.material]).unit_weight;
    }
    // The factor 0.001 turns millimetres into metres: 120 mm at 24 kN/m³ with factor 1 gives 2.88
    // kN/m².
    return factor * gamma * t * 0.001;
}

RoofCaseTargets roof_case_targets(const Project& p) {
    // Pattern and notional cases are derived from others by their origin and are passed over for
    // live load and rain.
    const auto usable = [](const PCase& c) { return !is_pattern(c.origin) && !is_notional(c.origin); };
    const auto first = [&](auto&& pred) -> std::optional<std::size_t> {
        for (std::size_t k = 0; k < p.cases.size(); ++k)
            if (pred(p.cases[k])) return k;
        return std::nullopt;
    };
    RoofCaseTargets t;
    // Superimposed dead load is preferred, but not an automatic or pattern case. With the cases
    // dead, automatic superimposed, plain superimposed, the result is index 2; without the last
    // one it falls back to the first dead case, index 0.
    t.dead = first([](const PCase& c) { return c.kind == CaseKind::SuperDead && !c.auto_ && !is_pattern(c.origin); });
    if (!t.dead) t.dead = first([](const PCase& c) { return c.kind == CaseKind::Dead; });
    t.live = first([&](const PCase& c) { return c.kind == CaseKind::RoofLive && usable(c); });
    t.rain = first([&](const PCase& c) { return c.kind == CaseKind::Rain && usable(c); });
    return t;
}

void paint_loads(const ModelViewInput& in, PaneScene& scene, paint::Painter& out) {
    const Project& p = in.project;
    LabelPlacer& labels = scene.labels;
    // Emptied before the roof is painted, as the roof's labels are the first to claim space in the
    // new pass.
    labels.clear();
    // Reset ahead of the early returns, so a pass that stops sooner does not leave the counts of
    // the previous one.
    scene.unloaded_members = scene.unloaded_areas = 0;
    paint_roof(in, scene, out, scene.load_cache, labels);
    if (scene.results_shown || !in.loads.show_loads) return;
    const bool all = in.loads.all_cases;
    if (!all && in.loads.active_case >= p.cases.size()) return;
    // The drawn cases form the half-open range c0 to c1: all of them, or just the active one,
    // whose index was checked above.
    const std::size_t c0 = all ? 0 : in.loads.active_case;
    const std::size_t c1 = all ? p.cases.size() : in.loads.active_case + 1;
    // Loaded flags gather over all drawn cases; one load in one of them is enough to count as
    // loaded.
    std::vector<std::uint8_t> member_loaded(p.frames.size(), 0), area_loaded(p.areas.size(), 0);
    const float size = scene.text_size - 1.0f;
    const double force_factor = format_quantity(QuantityKind::Force).first;
    const auto [pressure_factor, pressure_unit] = format_quantity(QuantityKind::Pressure);
    const Camera& cam = scene.camera;

    for (std::size_t ci = c0; ci < c1; ++ci) {
        const PCase& c = p.cases[ci];
        const std::string prefix = all ? c.name + ": " : std::string();
        // member loads
        double W = 1e-9;
        // The arrow scale is found per case and includes members that are not shown, so hiding a
        // member does not resize the arrows of the rest.
        for (const FrameLoadEntry& e : c.frame_loads)
            if (const auto* d = std::get_if<DistributedLoad>(&e.load))
                W = std::max({W, std::fabs(d->wa), std::fabs(d->wb)});
        for (const FrameLoadEntry& e : c.frame_loads) {
            if (e.frame < member_loaded.size()) member_loaded[e.frame] = 1;
            if (e.frame >= p.frames.size() || e.frame >= scene.member_mask.size() || !scene.member_mask[e.frame])
                continue;
            const PFrame& fr = p.frames[e.frame];
            const MemberGeometry g{p.joints[fr.i].pos, p.joints[fr.j].pos,
                                   fea::frame_local_axes(p.joints[fr.i].pos, p.joints[fr.j].pos, fr.beta)};
            if (const auto* d = std::get_if<DistributedLoad>(&e.load))
                paint_distributed(in, scene, out, labels, prefix, g, *d, W);
            else if (const auto* pl = std::get_if<PointLoad>(&e.load))
                paint_point(in, scene, out, labels, prefix, g, *pl);
        }
        // joint loads; moments are not drawn
        for (const JointLoad& jl : c.joint_loads) {
            if (jl.joint >= scene.joints.size() || !scene.joints[jl.joint]) continue;
            const paint::Pt at = *scene.joints[jl.joint];
            // The first three values are the forces along global X, Y and Z, each drawn as its own
            // arrow.
            for (int k = 0; k < 3; ++k) {
                const double v = jl.values[std::size_t(k)];
                if (!(std::fabs(v) >= 1e-12)) continue;
                // The sign goes into the axis, so the arrow points the way the force acts: -5 in Z
                // gives (0, 0, -1), with the tail above the joint when seen from the side. The
                // label keeps the signed value.
                Vec3 axis{0, 0, 0};
                (k == 0 ? axis.x : k == 1 ? axis.y : axis.z) = v > 0.0 ? 1.0 : -1.0;
                const auto dir = screen_direction(cam, axis);
                // A component pointing along the line of sight gets neither arrow nor label.
                if (!dir) continue;
                const paint::Pt tail = at - 36.0f * *dir;
                draw_arrow(out, at, tail, k_joint_load, 1.8f);
                if (in.loads.values)
                    labels.place(out, tail, paint::Anchor::CenterBottom, prefix + format_number(v * force_factor), size,
                                 k_joint_load);
            }
        }
        // area loads: arrows half way from the centre to each corner
        const auto down = screen_direction(cam, {0, 0, -1});
        for (const AreaLoad& al : c.area_loads) {
            // A zero entry is ignored before the flag is set, so it does not make the area count
            // as loaded.
            if (al.value == 0.0) continue;
            // Flagged before the visibility test because a hidden slab still loads its edge
            // members, and the marking below needs to know that.
            if (al.area < area_loaded.size()) area_loaded[al.area] = 1;
            if (!area_on_screen(p, scene, in.sets, al.area)) continue;
            const PArea& ar = p.areas[al.area];
            const Vec3 C = area_centre(p, ar);
            for (std::size_t j : ar.joints) {
                const auto at = project_point(cam, C + 0.5 * (p.joints[j].pos - C));
                if (!at) continue;
                // In a view from straight above, the downward direction has no length on the
                // screen, so small circles mark the points instead.
                if (down)
                    draw_arrow(out, *at, *at - 30.0f * *down, k_area_load, 1.2f);
                else
                    paint::circle(out, *at, 3.0f, std::nullopt, paint::Stroke{1.0f, k_area_load});
            }
            if (in.loads.values)
                if (const auto at = project_point(cam, C))
                    labels.place(out, *at, paint::Anchor::Center,
                                 prefix + format_number(al.value * pressure_factor) + " " + pressure_unit, size,
                                 k_area_load);
        }
        // slab self weight
        if (c.self_weight != 0.0)
            for (std::size_t a = 0; a < p.areas.size(); ++a) {
                if (!area_on_screen(p, scene, in.sets, a)) continue;
                const double q = slab_self_weight(p, a, c.self_weight);
                // Walls, shells, zero thickness and negative factors all end here.
                if (!(q > 0.0)) continue;
                // Set before the label switch is tested, so the marking does not change when
                // values are turned off.
                area_loaded[a] = 1;
                if (!in.loads.values) continue;
                // Shifted down by a line from the centre, where the area load's own label goes, so
                // that both can fit.
                if (const auto at = project_point(cam, area_centre(p, p.areas[a])))
                    labels.place(out, {at->x, at->y + scene.text_size + 2.0f}, paint::Anchor::Center,
                                 prefix + format_number(q * pressure_factor) + " " + pressure_unit + " " +
                                     in_lang(in.lang, "berat sendiri", "self wt"),
                                 scene.text_size - 1.5f, k_self_weight);
            }
    }

    // slab loads carried to the edge members, kept while the areas and their loads stay the same
    if (in.loads.slab_distribution) {
        LoadCache& cache = scene.load_cache;
        const std::uint64_t key = edge_key(p);
        if (key != cache.edge_key) {
            // Filled for every case, not just the drawn ones, to match a key that knows nothing of
            // the active case.
            cache.edge_loads.assign(p.cases.size(), {});
            const MemberGrid grid = build_member_grid(p);
            for (std::size_t ci = 0; ci < p.cases.size(); ++ci) {
                const PCase& c = p.cases[ci];
                auto& dst = cache.edge_loads[ci];
                const auto add = [&](std::size_t area, double q) {
                    if (area >= p.areas.size()) return;
                    const PArea& ar = p.areas[area];
                    // Areas with fewer than three corners or with a missing joint cannot be
                    // distributed and are left out.
                    if (ar.joints.size() < 3 || std::any_of(ar.joints.begin(), ar.joints.end(),
                                                            [&](std::size_t j) { return j >= p.joints.size(); }))
                        return;
                    AreaEdgeLoads e = area_load_to_edges(p, grid, area, q);
                    dst.insert(dst.end(), e.loads.begin(), e.loads.end());
                };
                // Each area load and each self weight adds its own entries. Nothing is summed per
                // member, so several loads on one edge are drawn over each other.
                for (const AreaLoad& al : c.area_loads)
                    if (al.value != 0.0) add(al.area, al.value);
                if (c.self_weight != 0.0)
                    for (std::size_t a = 0; a < p.areas.size(); ++a) {
                        const double q = slab_self_weight(p, a, c.self_weight);
                        if (q > 0.0) add(a, q);
                    }
            }
            cache.edge_key = key;
        }
        // A peak of -1 means that no load reached the member; a load of zero would still count as
        // one.
        std::vector<double> peak(p.frames.size(), -1.0);
        for (std::size_t ci = c0; ci < c1 && ci < cache.edge_loads.size(); ++ci) {
            std::fill(peak.begin(), peak.end(), -1.0);
            for (const auto& [m, load] : cache.edge_loads[ci]) {
                const auto* d = std::get_if<DistributedLoad>(&load);
                if (!d || m >= p.frames.size() || m >= scene.member_mask.size() || !scene.member_mask[m]) continue;
                const PFrame& fr = p.frames[m];
                // Relies on member_mask being set only for members whose two end joints have a
                // screen position.
                const paint::Pt a = *scene.joints[fr.i], b = *scene.joints[fr.j];
                const double len = std::max(norm(p.joints[fr.j].pos - p.joints[fr.i].pos), 1e-9);
                // Turns the distances into fractions of the member, with an end of zero or less
                // again meaning its far end. On a 6 m member, 0 to 3 becomes 0 to 0.5, applied
                // between the projected ends.
                const float t0 = float(d->a / len), t1 = d->b <= 0.0 ? 1.0f : float(d->b / len);
                const paint::Pt s0 = a + t0 * (b - a), s1 = a + t1 * (b - a);
                // The load is drawn upward on the screen at 2 px per unit, so 12 stands 24 px
                // high. The cap at 1000 keeps huge values from producing extreme coordinates.
                const paint::Pt top0{s0.x, s0.y - 2.0f * float(std::min(std::fabs(d->wa), 1000.0))};
                const paint::Pt top1{s1.x, s1.y - 2.0f * float(std::min(std::fabs(d->wb), 1000.0))};
                paint::line(out, top0, top1, {1.2f, k_tributary});
                paint::line(out, s0, top0, {0.8f, k_tributary});
                paint::line(out, s1, top1, {0.8f, k_tributary});
                // The label shows the largest single intensity on the member: entries of 5 and 3
                // give 5.
                peak[m] = std::max({peak[m], std::fabs(d->wa), std::fabs(d->wb)});
            }
            if (!in.loads.values) continue;
            for (std::size_t m = 0; m < peak.size(); ++m) {
                if (peak[m] < 0.0) continue;
                const PFrame& fr = p.frames[m];
                const paint::Pt mid = 0.5f * (*scene.joints[fr.i] + *scene.joints[fr.j]);
                labels.place(out, {mid.x, mid.y - 4.0f}, paint::Anchor::CenterBottom, fixed(peak[m], 2),
                             scene.text_size - 2.0f, k_tributary);
            }
        }
    }

    // members and areas without load of any kind in the drawn cases: a member carries its own
    // weight where the case has self weight, and the slab loads of the areas it edges
    if (!in.loads.unloaded_highlight) return;
    // Self weight in any drawn case loads every member at once, which leaves only areas to be
    // found unloaded.
    if (std::any_of(p.cases.begin() + std::ptrdiff_t(c0), p.cases.begin() + std::ptrdiff_t(c1),
                    [](const PCase& c) { return c.self_weight != 0.0; }))
        std::fill(member_loaded.begin(), member_loaded.end(), std::uint8_t(1));
    // The member grid is built only if some area is loaded, as nothing can be passed to edges
    // otherwise.
    if (std::find(area_loaded.begin(), area_loaded.end(), 1) != area_loaded.end()) {
        const MemberGrid grid = build_member_grid(p);
        for (std::size_t a = 0; a < p.areas.size(); ++a) {
            const PArea& ar = p.areas[a];
            if (!area_loaded[a] || ar.joints.size() < 3 ||
                std::any_of(ar.joints.begin(), ar.joints.end(), [&](std::size_t j) { return j >= p.joints.size(); }))
                continue;
            // The unit load is a probe: only which members receive a share matters here, not how
            // much. The cached edge loads are not used because they are kept up to date only while
            // the slab distribution is shown.
            for (const auto& [m, load] : area_load_to_edges(p, grid, a, 1.0).loads)
                if (m < member_loaded.size()) member_loaded[m] = 1;
        }
    }
    for (std::size_t f = 0; f < p.frames.size() && f < scene.member_mask.size(); ++f) {
        if (!scene.member_mask[f] || member_loaded[f]) continue;
        const PFrame& fr = p.frames[f];
        paint::line(out, *scene.joints[fr.i], *scene.joints[fr.j], {3.5f, k_unloaded_member});
        ++scene.unloaded_members;
    }
    for (std::size_t a = 0; a < p.areas.size(); ++a) {
        // The visibility test also guarantees the corner positions that are dereferenced for the
        // polygon, and it keeps hidden areas out of the count.
        if (area_loaded[a] || !area_on_screen(p, scene, in.sets, a)) continue;
        std::vector<paint::Pt> pts;
        for (std::size_t j : p.areas[a].joints) pts.push_back(*scene.joints[j]);
        paint::polygon(out, std::move(pts), k_unloaded_area, std::nullopt);
        ++scene.unloaded_areas;
    }
    const Lang lang = in.lang;
    const std::string text = std::string(in_lang(lang, "Tanpa beban:", "Unloaded:")) + " " +
                             std::to_string(scene.unloaded_members) + " " + in_lang(lang, "elemen", "members") + ", " +
                             std::to_string(scene.unloaded_areas) + " " + in_lang(lang, "area", "areas");
    // Painted directly instead of through the placer, so the summary cannot be dropped for
    // touching a label; it appears even when both counts are 0.
    paint::text(out, {scene.rect.x0 + 10.0f, scene.rect.y1 - 10.0f}, paint::Anchor::LeftBottom, text, scene.text_size,
                k_unloaded_text);
}

}  // namespace tavik
