/*
 * Turns a roof definition into loads on the building's top ring beams. generate_roof first reads
 * the plan rectangle, ridge direction and truss spacing from the horizontal beams at the highest
 * level, then works out the area loads and wind pressures, and last spreads them, either as line
 * loads around a hip roof or as point loads under each truss. The order is binding, because each
 * step reads fields of RoofResult that the one before has filled. Vertical loads are positive
 * downwards, so suction appears as a negative gravity load. roof_planes and roof_summary_rows work
 * from the finished result, for drawing and for reporting, while ensure_roof_load_cases needs just
 * the project and its roof settings.
 */
#include "analysis/roof.hpp"
#include "analysis/run_warnings.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <tuple>

#include "project/edits.hpp"

namespace tavik {

namespace {

FrameLoad distributed(LoadDir dir, double a, double b, double wa, double wb) {
    return fea::DistributedLoad{dir, a, b, wa, wb};
}
FrameLoad point(LoadDir dir, double a, double p) { return fea::PointLoad{dir, a, p}; }

// Without a precision argument, to_chars writes the fewest digits that read back as the same
// double, so 0.1 gives "0.1" and not a padded or rounded form. 64 characters are ample for that,
// which is why r.ec is not checked.
std::string shortest(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// The pointer refers into p.joints, so it holds just as long as that vector is not changed. An
// index past the end gives null, which callers use to skip members with a bad end.
const Vec3* joint_pos(const Project& p, std::size_t j) { return j < p.joints.size() ? &p.joints[j].pos : nullptr; }

// Horizontal, non-truss member with valid end joints: elevation of end i, else none.
std::optional<double> ring_candidate_level(const Project& p, std::size_t f) {
    const PFrame& fr = p.frames[f];
    if (fr.truss) return std::nullopt;
    const Vec3* a = joint_pos(p, fr.i);
    const Vec3* b = joint_pos(p, fr.j);
    // A small height difference within k_joint_tol still counts as horizontal, and the level is
    // then that of end i alone.
    if (!a || !b || std::abs(a->z - b->z) >= k_joint_tol) return std::nullopt;
    return a->z;
}

}  // namespace

// Rows stand for height/span ratios 0.25, 0.5 and 1.0, columns for slopes 10, 15, 20, 25, 30, 35
// and 45 degrees. Entry [1][3] = -0.3 is therefore ratio 0.5 at 25 degrees. roof_cp_by_slope
// relies on this order.
const RoofCpTable kRoofCpWindward = {{
    {-0.7, -0.5, -0.3, -0.2, -0.2, 0.0, 0.0},
    {-0.9, -0.7, -0.4, -0.3, -0.2, -0.2, 0.0},
    {-1.3, -1.0, -0.7, -0.5, -0.3, -0.2, 0.0},
}};
// Same rows and columns as the windward table. From 20 degrees upwards every entry is -0.6, so
// there neither slope nor ratio changes the result.
const RoofCpTable kRoofCpLeeward = {{
    {-0.3, -0.5, -0.6, -0.6, -0.6, -0.6, -0.6},
    {-0.5, -0.5, -0.6, -0.6, -0.6, -0.6, -0.6},
    {-0.7, -0.6, -0.6, -0.6, -0.6, -0.6, -0.6},
}};

// Interpolates twice: first along the slope within each of the three rows, then between the two
// rows that enclose the ratio. For the windward table at 22.5 degrees and ratio 0.375, the first
// two rows give -0.25 and -0.35, and halfway between them lies -0.30.
double roof_cp_by_slope(double slope_deg, double ratio, const RoofCpTable& table) {
    static constexpr std::array<double, 7> slopes = {10, 15, 20, 25, 30, 35, 45};
    // Raising flatter slopes to 10 degrees means that the search below always starts inside the
    // first column interval and never extrapolates to the left.
    const double s = std::max(slope_deg, 10.0);
    std::array<double, 3> row{};
    for (int k = 0; k < 3; ++k) {
        const auto& t = table[k];
        // Slopes of 45 degrees and more take the last column, since there is no column beyond it
        // to interpolate towards.
        if (s >= 45.0) {
            row[k] = t[6];
            continue;
        }
        for (int c = 0; c < 6; ++c) {
            if (s <= slopes[c + 1]) {
                const double u = (s - slopes[c]) / (slopes[c + 1] - slopes[c]);
                row[k] = t[c] + (t[c + 1] - t[c]) * u;
                break;
            }
        }
    }
    // The negated test also sends a NaN ratio to the first row. Ratios outside 0.25 to 1.0 are
    // held at the nearest row.
    if (!(ratio > 0.25)) return row[0];
    if (ratio <= 0.5) return row[0] + (row[1] - row[0]) * (ratio - 0.25) / 0.25;
    if (ratio <= 1.0) return row[1] + (row[2] - row[1]) * (ratio - 0.5) / 0.5;
    return row[2];
}

// Reduction for tributary area in m²: full load up to 18.58, 0.6 from 55.74, and a falling line
// between. 40 m² gives 1.2 - 0.44 = 0.76.
double roof_live_r1(double at) {
    if (at <= 18.58) return 1.0;
    if (at >= 55.74) return 0.6;
    return 1.2 - 0.011 * at;
}

// f is the rise per 12 units of run. At 30 degrees f is 6.93, so the factor is 1.2 - 0.346 =
// 0.854; at 45 degrees and steeper it stays at 0.6.
double roof_live_r2(double slope_deg) {
    const double f = 12.0 * std::tan(slope_deg * k_deg);
    if (f <= 4.0) return 1.0;
    if (f >= 12.0) return 0.6;
    return 1.2 - 0.05 * f;
}

// The lower bound matters when both reductions are large: 0.96 · 0.6 · 0.6 = 0.346 is raised to
// 0.58 kN/m².
double roof_live_load(double r1, double r2) { return std::clamp(0.96 * r1 * r2, 0.58, 0.96); }

// Mode 2 multiplies the water depth in mm by 0.0098 to get kN/m², with a negative depth counted as
// zero. Mode 1 depends on slope: the 0.2 cap governs up to 25 degrees, 40 degrees gives 0.08, and
// from 50 degrees nothing is left. Other modes mean no rain load.
double roof_rain_load(std::size_t rain, double rain_head_mm, double slope_deg) {
    if (rain == 2) return 0.0098 * std::max(rain_head_mm, 0.0);
    if (rain == 1 && slope_deg < 50.0) return std::min(0.2, std::max(0.0, 0.4 - 0.008 * slope_deg));
    return 0.0;
}

// The pressure grows with height by a power law whose two constants depend on exposure; anything
// other than B or D uses the initial pair. Below 4.6 m the height is held at 4.6, so low roofs all
// get the same kz. The division by 1000 turns N/m² into kN/m².
double roof_velocity_pressure(const WindSettings& w, double h) {
    double alpha = 9.5, zg = 274.32;
    if (w.exposure == Exposure::B) alpha = 7.0, zg = 365.76;
    if (w.exposure == Exposure::D) alpha = 11.5, zg = 213.36;
    const double kz = 2.01 * std::pow(std::max(h, 4.6) / zg, 2.0 / alpha);
    return 0.613 * kz * w.kzt * w.kd * w.ke * w.v * w.v / 1000.0;
}

// Coefficients for roofs flatter than 10 degrees, interpolated on h/span between 0.5 and 1.0. With
// h/span = 0.75 the windward value is -0.9 - 0.8 · 0.25 = -1.1, and the leeward value lies halfway
// between -0.5 and -0.7, at -0.6. The span must be positive, which the layout step has checked for
// generate_roof.
std::pair<double, double> flat_roof_cp(double h, double span) {
    const double r = std::clamp(h / span, 0.5, 1.0);
    const double windward = -0.9 - 0.8 * (r - 0.5);
    const double base = h >= span ? -0.9 : (h >= span / 2 ? -0.5 : -0.3);
    double leeward = base;
    if (r > 0.5) {
        const double other = h / 2 < span ? -0.7 : -1.3;
        leeward = base + (other - base) * 2.0 * (r - 0.5);
    }
    return {windward, leeward};
}

// Piecewise linear lookup. The points must be in ascending order of t; outside their range the
// first or last value is held rather than dropping to zero, and an empty profile gives zero.
double profile_at(std::span<const ProfilePoint> pr, double t) {
    if (pr.empty()) return 0.0;
    if (t <= pr.front().t) return pr.front().w;
    for (std::size_t k = 1; k < pr.size(); ++k) {
        if (t <= pr[k].t) {
            const double dt = pr[k].t - pr[k - 1].t;
            if (dt <= 0.0) return pr[k].w;
            return pr[k - 1].w + (pr[k].w - pr[k - 1].w) * (t - pr[k - 1].t) / dt;
        }
    }
    return pr.back().w;
}

// Cuts each beam at the profile's kinks so that every piece is linear and one trapezoidal load
// describes it exactly. Profile positions are global coordinates along the line, whereas the loads
// need distances from the beam's end i.
void profile_loads_on_beams(std::span<const LineBeam> beams, std::span<const ProfilePoint> profile, LoadDir dir,
                            RoofLoadList& out) {
    for (const LineBeam& lb : beams) {
        const double lo = std::min(lb.t_i, lb.t_j);
        const double hi = std::max(lb.t_i, lb.t_j);
        std::vector<double> bp{lo, hi};
        // Kinks within 1e-6 of a beam end are ignored, since they would produce pieces of
        // practically no length.
        for (const ProfilePoint& pt : profile)
            if (lo + 1e-6 < pt.t && pt.t < hi - 1e-6) bp.push_back(pt.t);
        std::sort(bp.begin(), bp.end());
        for (std::size_t k = 0; k + 1 < bp.size(); ++k) {
            const double e0 = bp[k], e1 = bp[k + 1];
            const double f = profile_at(profile, e0), g = profile_at(profile, e1);
            if (std::abs(f) < 1e-9 && std::abs(g) < 1e-9) continue;
            // On a beam drawn against the axis, distances run backwards, so both the positions and
            // the end values swap. With t_i = 6 and t_j = 0, a piece from t = 2 (value 1) to t = 4
            // (value 3) becomes a load from 2 to 4 m with 3 first and 1 last.
            if (lb.ascending)
                out.emplace_back(lb.member, distributed(dir, e0 - lb.t_i, e1 - lb.t_i, f, g));
            else
                out.emplace_back(lb.member, distributed(dir, lb.t_i - e1, lb.t_i - e0, g, f));
        }
    }
}

// Load per metre on a long-side eave when the hips run at 45 degrees in plan: the strip it carries
// widens from the corners until it reaches half the span. For span 8, length 12, overhang 1 and q
// = 1 the values are 1, 5, 5 and 1 at 0, 4, 8 and 12 m.
RoofProfile hip_eave_profile(const HipLayout& h, double q) {
    const double a = h.span / 2;
    const double b = q * h.overhang;
    if (h.length > h.span) return {{h.a0, b}, {h.a0 + a, q * a + b}, {h.a1 - a, q * a + b}, {h.a1, b}};
    // When the length does not exceed the span the flat middle part vanishes, and the peak of the
    // triangle is set by half the length.
    return {{h.a0, b}, {(h.a0 + h.a1) / 2, q * h.length / 2 + b}, {h.a1, b}};
}

// q may be negative, and then the same shapes act as uplift. Loads are appended to out, so
// repeated calls into one list add up.
void apply_hip_loads(const HipLayout& h, double q, RoofLoadList& out) {
    if (q == 0.0) return;
    const RoofProfile eave = hip_eave_profile(h, q);
    profile_loads_on_beams(h.eave1, eave, LoadDir::Gravity, out);
    profile_loads_on_beams(h.eave2, eave, LoadDir::Gravity, out);
    // The short sides carry triangles. Limiting the peak to half the length keeps it consistent
    // with the eave profile on plans that are wider across the ridge than along it.
    const double a = h.span / 2;
    const RoofProfile end = {{h.c0, q * h.overhang},
                             {(h.c0 + h.c1) / 2, q * std::min(a, h.length / 2) + q * h.overhang},
                             {h.c1, q * h.overhang}};
    profile_loads_on_beams(h.end0, end, LoadDir::Gravity, out);
    profile_loads_on_beams(h.end1, end, LoadDir::Gravity, out);
}

// Returns the first matching index at or after start, so a caller walks through all matches by
// restarting at the index after the last hit.
std::optional<std::size_t> next_frame_at_level(const Project& p, double level, std::size_t start) {
    for (std::size_t f = start; f < p.frames.size(); ++f) {
        const auto z = ring_candidate_level(p, f);
        if (z && std::abs(*z - level) < k_joint_tol) return f;
    }
    return std::nullopt;
}

// Two passes: the highest level must be known before members can be compared with it. If no member
// qualifies, the level stays at minus infinity and the list is empty; callers should test the list
// before using the level.
std::pair<double, std::vector<std::size_t>> top_ring_beams(const Project& p) {
    double level = -std::numeric_limits<double>::infinity();
    for (std::size_t f = 0; f < p.frames.size(); ++f)
        if (const auto z = ring_candidate_level(p, f)) level = std::max(level, *z);
    std::vector<std::size_t> members;
    if (std::isinf(level)) return {level, members};
    for (auto f = next_frame_at_level(p, level, 0); f; f = next_frame_at_level(p, level, *f + 1)) members.push_back(*f);
    return {level, members};
}

// axis 0 selects beams running along x at y = c, axis 1 those along y at x = c. Both ends must lie
// within 0.001 of the line, which keeps out beams that merely start on the edge and run inwards.
// The t values stay in global coordinates, so beams on one edge share a common scale.
std::vector<LineBeam> ring_beams_on_line(const Project& p, std::span<const std::size_t> members, int axis, double c) {
    std::vector<LineBeam> out;
    for (std::size_t f : members) {
        if (f >= p.frames.size()) continue;
        const Vec3* a = joint_pos(p, p.frames[f].i);
        const Vec3* b = joint_pos(p, p.frames[f].j);
        if (!a || !b) continue;
        const double ca = axis == 0 ? a->y : a->x, cb = axis == 0 ? b->y : b->x;
        if (std::abs(ca - c) > 0.001 || std::abs(cb - c) > 0.001) continue;
        const double ti = axis == 0 ? a->x : a->y, tj = axis == 0 ? b->x : b->y;
        // A member whose ends coincide along the line has no length to carry load.
        if (std::abs(ti - tj) <= 1e-6) continue;
        out.push_back({f, ti, tj, ti < tj});
    }
    return out;
}

namespace {

// The layout of generate_roof with the plan in along/across terms.
struct Layout {
    // a0 to a1 runs along the ridge and c0 to c1 across it, whichever global axis that is. Later
    // steps can then ignore the orientation until plan_point converts back.
    double a0 = 0, a1 = 0, c0 = 0, c1 = 0;
    std::size_t n = 0;  // bays between trusses
    double s = 0;       // truss spacing
    std::vector<LineBeam> eave1, eave2, end0, end1;
};

// Steps of the roof layout; false when it stops early (the note is in r).
bool lay_out_roof(const Project& p, const RoofDef& def, RoofResult& r, Layout& lay) {
    // top_ring_beams accepted these members after checking both joint indices, so the unchecked
    // indexing into p.joints below stays in range.
    const auto [level, ring] = top_ring_beams(p);
    if (ring.empty()) {
        r.notes.push_back(warning_text("Atap: tidak ada balok ring (balok horizontal di level teratas).",
                                       "Roof: no ring beams (horizontal beams on the top level)."));
        return false;
    }
    r.level = level;
    r.x_min = r.y_min = std::numeric_limits<double>::infinity();
    r.x_max = r.y_max = -std::numeric_limits<double>::infinity();
    for (std::size_t f : ring)
        for (std::size_t j : {p.frames[f].i, p.frames[f].j}) {
            const Vec3& q = p.joints[j].pos;
            r.x_min = std::min(r.x_min, q.x), r.x_max = std::max(r.x_max, q.x);
            r.y_min = std::min(r.y_min, q.y), r.y_max = std::max(r.y_max, q.y);
        }
    if (def.ridge == 1)
        r.ridge_along_x = true;
    else if (def.ridge == 2)
        r.ridge_along_x = false;
    else
        r.ridge_along_x = r.x_max - r.x_min >= r.y_max - r.y_min;
    lay.a0 = r.ridge_along_x ? r.x_min : r.y_min;
    lay.a1 = r.ridge_along_x ? r.x_max : r.y_max;
    lay.c0 = r.ridge_along_x ? r.y_min : r.x_min;
    lay.c1 = r.ridge_along_x ? r.y_max : r.x_max;
    r.length = lay.a1 - lay.a0;
    r.span = lay.c1 - lay.c0;
    // Negated comparisons also reject NaN. Later steps divide by both span and length, so neither
    // may be zero beyond this point.
    if (!(r.length > 0.0) || !(r.span > 0.0)) {
        r.notes.push_back(warning_text("Atap: denah balok ring tidak membentuk persegi panjang.",
                                       "Roof: the ring beams' plan is not a rectangle."));
        return false;
    }
    // Limiting the slope to 75 degrees keeps the tangent finite. From here on r.slope is in
    // radians, while def.slope_deg remains in degrees.
    r.slope = std::clamp(def.slope_deg, 0.0, 75.0) * k_deg;
    r.overhang = std::max(def.overhang, 0.0);
    const double spacing = def.spacing >= 0.3 ? def.spacing : 0.3;  // also for a missing value
    // Rounding up makes the real spacing no wider than the planned one: 10 m at 3 m gives 4 bays
    // of 2.5 m and 5 trusses. The upper limit is applied before the conversion to an integer, so a
    // huge quotient cannot overflow it.
    const double n = std::clamp(std::ceil(r.length / spacing), 1.0, 1e6);
    lay.n = static_cast<std::size_t>(n);
    lay.s = r.length / n;
    if (def.form != 1) {
        r.truss_count = lay.n + 1;
        r.truss_spacing = lay.s;
    }
    // A mono-pitch roof climbs over the whole span, the other forms over half of it.
    const double run = def.form == 2 ? r.span : r.span / 2;
    r.rise = std::tan(r.slope) * run;
    double z_min = std::numeric_limits<double>::infinity();
    for (const PJoint& j : p.joints) z_min = std::min(z_min, j.pos.z);
    // Height is measured from the lowest joint of the whole project to the middle of the roof
    // slope. The 0.1 floor keeps it positive.
    r.mean_height = std::max(r.rise / 2 + r.level - z_min, 0.1);
    const int axis = r.ridge_along_x ? 0 : 1;
    lay.eave1 = ring_beams_on_line(p, ring, axis, lay.c0);
    lay.eave2 = ring_beams_on_line(p, ring, axis, lay.c1);
    // An edge without beams produces a note but does not stop the calculation; the other edge can
    // still receive its loads.
    if (lay.eave1.empty() || lay.eave2.empty())
        r.notes.push_back(warning_text(std::string("Atap: balok ring di tepi ") + (r.ridge_along_x ? "y" : "x") +
                                           " = " + fixed(lay.c0, 2) + " / " + fixed(lay.c1, 2) + " m tidak lengkap.",
                                       std::string("Roof: the ring beams on the edges ") +
                                           (r.ridge_along_x ? "y" : "x") + " = " + fixed(lay.c0, 2) + " / " +
                                           fixed(lay.c1, 2) + " m are incomplete."));
    if (def.form == 1) {
        lay.end0 = ring_beams_on_line(p, ring, 1 - axis, lay.a0);
        lay.end1 = ring_beams_on_line(p, ring, 1 - axis, lay.a1);
    }
    return true;
}

// Works on the clamped geometry left by lay_out_roof, and must run before the loads are spread, as
// both roof branches multiply these intensities by widths or areas.
void roof_intensities(const Project& p, const RoofDef& def, const Layout& lay, RoofResult& r) {
    // Covering and framing weights are given on the slope and are divided by the cosine to get a
    // load on plan; ceiling and M&E are already on plan. For example, 0.6 kN/m² at 30 degrees
    // becomes 0.693. With the slope limited to 75 degrees the cosine is at least 0.259, so the 0.2
    // floor does not come into play.
    r.dead_q = (def.cover_q + def.frame_q) / std::max(std::cos(r.slope), 0.2) + def.ceiling_q + def.me_q;
    // A mono-pitch roof has an overhang at its low eave alone, the other forms have one on both
    // sides.
    const double k = def.form == 2 ? 1.0 : 2.0;
    r.trib_area = (r.span + k * r.overhang) * lay.s;
    r.r1 = roof_live_r1(r.trib_area);
    r.r2 = roof_live_r2(def.slope_deg);
    r.live_q = roof_live_load(r.r1, r.r2);
    r.rain_q = roof_rain_load(def.rain, def.rain_head, def.slope_deg);

    const double h = r.mean_height;
    r.qh = roof_velocity_pressure(p.wind, h);
    r.gcpi = p.wind.enclosed ? 0.18 : 0.55;
    if (def.slope_deg >= 10.0) {
        const double ratio = std::clamp(h / r.span, 0.25, 1.0);
        r.cp_windward = roof_cp_by_slope(def.slope_deg, ratio, kRoofCpWindward);
        r.cp_leeward = roof_cp_by_slope(def.slope_deg, ratio, kRoofCpLeeward);
    } else {
        std::tie(r.cp_windward, r.cp_leeward) = flat_roof_cp(h, r.span);
    }
    // only the internal pressure that adds to the uplift
    r.p_windward = r.qh * (p.wind.g * r.cp_windward - r.gcpi);
    // With qh = 0.8, g = 0.85, cp = -0.5 and gcpi = 0.18 this gives 0.8 · (-0.425 - 0.18) = -0.484
    // kN/m².
    r.p_leeward = r.qh * (p.wind.g * r.cp_leeward - r.gcpi);
}

Vec3 plan_point(const RoofResult& r, double along, double across, double z) {
    return r.ridge_along_x ? Vec3{along, across, z} : Vec3{across, along, z};
}

// Loads the ring beams directly, without trusses. The support rows therefore hold loads per metre
// at the middle of each eave, not point forces as in truss_roof.
void hip_roof(const RoofDef& def, const Layout& lay, RoofResult& r) {
    r.hip = true;
    r.truss_count = 0;
    r.truss_spacing = 0.0;
    HipLayout h{lay.a0, lay.a1, lay.c0, lay.c1, r.span, r.length, r.overhang, lay.eave1, lay.eave2, lay.end0, lay.end1};
    const double a = r.span / 2;
    apply_hip_loads(h, r.dead_q, r.dead_loads);
    apply_hip_loads(h, r.live_q, r.live_loads);
    apply_hip_loads(h, r.rain_q, r.rain_loads);
    // References, not copies: appending through perp and along fills the wind lists of r itself,
    // next to the vertical loads already placed there.
    RoofLoadList& perp = r.ridge_along_x ? r.wind_y_loads : r.wind_x_loads;
    RoofLoadList& along = r.ridge_along_x ? r.wind_x_loads : r.wind_y_loads;
    // Horizontal force per metre on one eave: the pressure difference between the slopes times the
    // rise, split equally over the two eaves.
    const double hh = r.rise * (r.p_windward - r.p_leeward) * 0.5;
    if (def.wind) {
        // Wind can come from either side, so each slope gets the mean of the two pressures, and
        // the same vertical load enters both wind lists.
        const double pv = (r.p_windward + r.p_leeward) / 2;
        apply_hip_loads(h, pv, r.wind_x_loads);
        apply_hip_loads(h, pv, r.wind_y_loads);
        const RoofProfile eave = {{lay.a0, hh}, {lay.a1, hh}};
        const LoadDir perp_dir = r.ridge_along_x ? LoadDir::GlobalY : LoadDir::GlobalX;
        profile_loads_on_beams(lay.eave1, eave, perp_dir, perp);
        profile_loads_on_beams(lay.eave2, eave, perp_dir, perp);
        // The force on the end beams is reduced by span/length, at most 1: for an 8 by 12 m plan
        // it is two thirds of hh.
        const double v = std::min(r.span / r.length, 1.0) * hh;
        const RoofProfile end = {{lay.c0, v}, {lay.c1, v}};
        const LoadDir along_dir = r.ridge_along_x ? LoadDir::GlobalX : LoadDir::GlobalY;
        profile_loads_on_beams(lay.end0, end, along_dir, along);
        profile_loads_on_beams(lay.end1, end, along_dir, along);
    }
    // The same strip width as the peak of hip_eave_profile, so a row reports the largest line load
    // on its eave.
    const double b = std::min(a, r.length / 2) + r.overhang;
    for (double c : {lay.c0, lay.c1}) {
        RoofSupportRow row;
        const Vec3 at = plan_point(r, (lay.a0 + lay.a1) / 2, c, r.level);
        row.x = at.x, row.y = at.y, row.z = r.level;
        row.dead = r.dead_q * b;
        row.live = r.live_q * b;
        row.rain = r.rain_q * b;
        if (def.wind) {
            row.wx_vertical = row.wy_vertical = (r.p_windward + r.p_leeward) / 2 * b;
            (r.ridge_along_x ? row.wy_horizontal : row.wx_horizontal) = hh;
        }
        // A negative result means that suction exceeds 0.9 of the dead load. The two wind
        // directions have equal vertical parts here, so checking one covers both.
        row.uplift = std::min(row.wx_vertical, 0.0) + 0.9 * row.dead;
        r.supports.push_back(row);
    }
}

// Point loads of one truss support on its eave beams; false when no ring beam is under it.
bool place_support_loads(const Project& p, const std::vector<LineBeam>& eave, double t, const RoofSupportRow& row,
                         RoofResult& r) {
    // A support over a joint lies within two neighbouring beams. Stopping at the first match keeps
    // its load from being applied twice.
    const LineBeam* hit = nullptr;
    for (const LineBeam& lb : eave)
        if (std::min(lb.t_i, lb.t_j) - 1e-6 <= t && t <= std::max(lb.t_i, lb.t_j) + 1e-6) {
            hit = &lb;
            break;
        }
    if (!hit) return false;
    const PFrame& fr = p.frames[hit->member];
    const Vec3& pi = p.joints[fr.i].pos;
    const Vec3& pj = p.joints[fr.j].pos;
    const double len = std::hypot(pj.x - pi.x, pj.y - pi.y, pj.z - pi.z);
    // The search tolerance lets t lie slightly past the beam's far end; the limit keeps the load
    // position on the member.
    const double a = std::min(std::abs(t - hit->t_i), len);
    const std::size_t m = hit->member;
    auto add = [&](RoofLoadList& list, LoadDir dir, double v) {
        if (v != 0.0) list.emplace_back(m, point(dir, a, v));
    };
    add(r.dead_loads, LoadDir::Gravity, row.dead);
    add(r.live_loads, LoadDir::Gravity, row.live);
    add(r.rain_loads, LoadDir::Gravity, row.rain);
    add(r.wind_x_loads, LoadDir::Gravity, row.wx_vertical);
    add(r.wind_x_loads, LoadDir::GlobalX, row.wx_horizontal);
    add(r.wind_y_loads, LoadDir::Gravity, row.wy_vertical);
    add(r.wind_y_loads, LoadDir::GlobalY, row.wy_horizontal);
    return true;
}

// Handles each truss as a simple beam on two supports, one per eave. The area it carries is turned
// into two reactions, first for gravity and then for wind across and along the ridge, and both go
// to the eave beams.
void truss_roof(const Project& p, const RoofDef& def, const Layout& lay, RoofResult& r) {
    const bool mono = def.form == 2;
    const double a = r.span / 2, ov = r.overhang, span = r.span, h = r.mean_height;
    const bool high_c1 = def.high_at_max;  // mono-pitch: which eave is the high side
    for (std::size_t k = 0; k <= lay.n; ++k) {
        const double t = lay.a0 + static_cast<double>(k) * lay.s;
        // End trusses carry half a bay plus the overhang beyond the gable. For length 10, four
        // bays and overhang 1 the widths are 2.25, three times 2.5, and 2.25, which together make
        // the 12 m of full roof length.
        const double wk = (k == 0 || k == lay.n) ? lay.s / 2 + ov : lay.s;
        std::array<RoofSupportRow, 2> rows{};
        // 1. gravity shares of the two supports (support 0 on c0, support 1 on c1)
        std::array<double, 2> share{};
        if (!mono) {
            share = {(a + ov) * wk, (a + ov) * wk};
        } else {
            const double area = (span + ov) * wk;
            // Moment balance about the low support: the centre of the loaded area lies (span -
            // ov)/2 from it. For span 6, overhang 1 and width 2 the area is 14 m², of which the
            // high support takes 5.83 and the low one 8.17.
            const double far = (span - ov) * area * 0.5 / span;
            share = high_c1 ? std::array<double, 2>{area - far, far} : std::array<double, 2>{far, area - far};
        }
        for (int s = 0; s < 2; ++s) {
            const Vec3 at = plan_point(r, t, s == 0 ? lay.c0 : lay.c1, r.level);
            rows[s].x = at.x, rows[s].y = at.y, rows[s].z = r.level;
            rows[s].dead = share[s] * r.dead_q;
            rows[s].live = share[s] * r.live_q;
            rows[s].rain = share[s] * r.rain_q;
        }
        if (def.wind) {
            // 2. wind across the ridge, blowing from c0 towards c1
            std::array<double, 2> vert{};
            double horiz = 0.0;
            if (!mono) {
                const double fw = wk * (a + ov) * r.p_windward;
                const double fl = wk * (a + ov) * r.p_leeward;
                // Moments about support 0 give the reaction at support 1. The windward force acts
                // at (a - ov)/2 and the leeward force at (1.5 · span + ov)/2, the midpoints of the
                // two slopes with their overhangs; support 0 takes the remainder.
                const double rl = ((a - ov) * 0.5 * fw + (1.5 * span + ov) * 0.5 * fl) / span;
                vert = {fw + fl - rl, rl};
                horiz = (r.p_windward - r.p_leeward) * r.rise * wk * 0.5;
            } else {
                // The lower of the two pressures is the stronger suction, so it is applied over
                // the entire slope and shared out in the gravity proportions.
                const double f = std::min(r.p_windward, r.p_leeward) * (span + ov) * wk;
                const double total = share[0] + share[1];
                vert = {f * share[0] / total, f * share[1] / total};
                horiz = r.p_windward * r.rise * wk * 0.5;
            }
            // 3. wind along the ridge, blowing from a0 towards a1
            const double d = t - lay.a0;
            // The coefficient depends on how far the truss stands from the windward end, so
            // trusses further back see less suction. At the first truss h/length = 0.75 gives -0.9
            // - 0.4 · 0.5 = -1.1.
            const double ratio = std::clamp(h / r.length, 0.5, 1.0);
            const double cp1 = d <= h ? -0.9 : (d <= 2 * h ? -0.5 : -0.3);
            const double cp2 = d <= h / 2 ? -1.3 : -0.7;
            const double cp = ratio <= 0.5 ? cp1 : cp1 + (cp2 - cp1) * 2 * (ratio - 0.5);
            const double pa = r.qh * (p.wind.g * cp - r.gcpi);
            const double vert_along = mono ? pa * (span + ov) * wk * 0.5 : pa * (a + ov) * wk;
            double horiz_along = 0.0;
            // The wind on the gable end enters at the first truss alone. The two halves are the
            // triangle's area, span · rise / 2, and its split over the two supports.
            if (k == 0) {
                horiz_along = r.qh * p.wind.g * 1.3 * span * r.rise * 0.5 * 0.5;  // end triangle
                r.p_end_zone = pa;
            }
            for (int s = 0; s < 2; ++s) {
                RoofSupportRow& row = rows[s];
                // Wind along x is parallel to a ridge along x, so the across and along results
                // change places with the ridge direction.
                if (r.ridge_along_x) {
                    row.wy_vertical = vert[s], row.wy_horizontal = horiz;
                    row.wx_vertical = vert_along, row.wx_horizontal = horiz_along;
                } else {
                    row.wx_vertical = vert[s], row.wx_horizontal = horiz;
                    row.wy_vertical = vert_along, row.wy_horizontal = horiz_along;
                }
            }
        }
        for (int s = 0; s < 2; ++s) {
            RoofSupportRow& row = rows[s];
            // The worse of the two wind directions counts, and downward wind counts as zero. Dead
            // 10 with vertical wind of -12 and -8 gives -12 + 9 = -3, a net uplift.
            row.uplift = std::min({row.wx_vertical, row.wy_vertical, 0.0}) + 0.9 * row.dead;
            if (!place_support_loads(p, s == 0 ? lay.eave1 : lay.eave2, t, row, r))
                r.notes.push_back(warning_text("Atap: tumpuan kuda-kuda di " + fixed(row.x, 2) + ", " +
                                                   fixed(row.y, 2) + " tidak berada di balok ring.",
                                               "Roof: the truss support at " + fixed(row.x, 2) + ", " +
                                                   fixed(row.y, 2) + " is not on a ring beam."));
        }
        // Rows are stored in pairs, c0 side before c1 side, for each truss in turn. They are kept
        // even when no beam was found, in which case their forces are absent from the load lists.
        r.supports.push_back(rows[0]);
        r.supports.push_back(rows[1]);
    }
}

}  // namespace

// If the layout stops early the result is returned as it stands, with its note and without loads.
RoofResult generate_roof(const Project& p, const RoofDef& def) {
    RoofResult r;
    Layout lay;
    if (!lay_out_roof(p, def, r, lay)) return r;
    roof_intensities(p, def, lay, r);
    if (def.form == 1)
        hip_roof(def, lay, r);
    else
        truss_roof(p, def, lay, r);
    return r;
}

// Builds line segments for drawing the roof from the stored result, without looking at the
// project. The form and the high side are passed in separately and should be those that produced
// r. A result without a positive span gives no lines.
std::vector<Segment3> roof_planes(std::size_t form, bool high_at_max, const RoofResult& r) {
    std::vector<Segment3> out;
    if (!(r.span > 0.0)) return out;
    // The slope continues past the wall, so the edge of the overhang lies below the ring level by
    // ov · t.
    const double ov = r.overhang, t = std::tan(r.slope), ze = r.level - ov * t;
    double a0 = 0, a1 = 0, c0 = 0, c1 = 0;
    if (r.ridge_along_x)
        a0 = r.x_min, a1 = r.x_max, c0 = r.y_min, c1 = r.y_max;
    else
        a0 = r.y_min, a1 = r.y_max, c0 = r.x_min, c1 = r.x_max;
    auto pt = [&](double along, double across, double z) { return plan_point(r, along, across, z); };
    auto seg = [&](Vec3 a, Vec3 b) { out.emplace_back(a, b); };
    const double span = r.span, length = r.length;
    if (form == 1) {
        const double zr = r.level + t * std::min(span / 2, length / 2);
        const double cm = (c0 + c1) / 2;
        // The ridge ends half a span in from each gable side. When the span is at least the
        // length, both ends meet in the centre and the roof becomes a pyramid with a ridge of zero
        // length.
        const double r0 = span < length ? a0 + span / 2 : (a0 + a1) / 2;
        const double r1 = span < length ? a1 - span / 2 : (a0 + a1) / 2;
        const double e0 = a0 - ov, e1 = a1 + ov, f0 = c0 - ov, f1 = c1 + ov;
        seg(pt(e0, f0, ze), pt(e1, f0, ze));
        seg(pt(e1, f0, ze), pt(e1, f1, ze));
        seg(pt(e1, f1, ze), pt(e0, f1, ze));
        seg(pt(e0, f1, ze), pt(e0, f0, ze));
        seg(pt(r0, cm, zr), pt(r1, cm, zr));
        seg(pt(e0, f0, ze), pt(r0, cm, zr));
        seg(pt(e0, f1, ze), pt(r0, cm, zr));
        seg(pt(e1, f0, ze), pt(r1, cm, zr));
        seg(pt(e1, f1, ze), pt(r1, cm, zr));
        return out;
    }
    if (form >= 2) {
        // Follows the same convention as truss_roof: high_at_max puts the high side on the larger
        // coordinate. The overhang is drawn outwards from the low side, whichever way that points.
        const double low = high_at_max ? c0 : c1;
        const double high = high_at_max ? c1 : c0;
        const double eave = low + (low < high ? -ov : ov);
        const double zt = r.level + span * t;
        seg(pt(a0 - ov, eave, ze), pt(a1 + ov, eave, ze));
        seg(pt(a1 + ov, eave, ze), pt(a1 + ov, high, zt));
        seg(pt(a1 + ov, high, zt), pt(a0 - ov, high, zt));
        seg(pt(a0 - ov, high, zt), pt(a0 - ov, eave, ze));
        for (std::size_t k = 0; k < r.truss_count; ++k) {
            const double at = a0 + static_cast<double>(k) * r.truss_spacing;
            // Each truss is drawn as a sloping top, a post on the high side and a tie at ring
            // level.
            seg(pt(at, low, r.level), pt(at, high, zt));
            seg(pt(at, high, r.level), pt(at, high, zt));
            seg(pt(at, low, r.level), pt(at, high, r.level));
        }
        return out;
    }
    const double zr = r.level + t * span / 2, cm = (c0 + c1) / 2;
    const double e0 = a0 - ov, e1 = a1 + ov, f0 = c0 - ov, f1 = c1 + ov;
    seg(pt(e0, f0, ze), pt(e1, f0, ze));
    seg(pt(e0, f1, ze), pt(e1, f1, ze));
    seg(pt(e0, cm, zr), pt(e1, cm, zr));
    seg(pt(e0, f0, ze), pt(e0, cm, zr));
    seg(pt(e0, f1, ze), pt(e0, cm, zr));
    seg(pt(e1, f0, ze), pt(e1, cm, zr));
    seg(pt(e1, f1, ze), pt(e1, cm, zr));
    for (std::size_t k = 0; k < r.truss_count; ++k) {
        const double at = a0 + static_cast<double>(k) * r.truss_spacing;
        // Two rafters, a tie at ring level and a post in the middle for each truss.
        seg(pt(at, c0, r.level), pt(at, cm, zr));
        seg(pt(at, c1, r.level), pt(at, cm, zr));
        seg(pt(at, c0, r.level), pt(at, c1, r.level));
        seg(pt(at, cm, r.level), pt(at, cm, zr));
    }
    return out;
}

// Adds the load cases an enabled roof needs where the project lacks them, and does nothing without
// such a roof. Dead, live and rain are matched by kind, so cases that the user has named
// differently still count.
void ensure_roof_load_cases(Project& p) {
    if (!p.roof || !p.roof->enabled) return;
    const RoofDef def = *p.roof;
    auto has_kind = [&](std::initializer_list<CaseKind> kinds) {
        for (const PCase& c : p.cases)
            for (CaseKind k : kinds)
                if (c.kind == k) return true;
        return false;
    };
    auto has_name = [&](const std::string& n) {
        for (const PCase& c : p.cases)
            if (c.name == n) return true;
        return false;
    };
    if (!has_kind({CaseKind::Dead, CaseKind::SuperDead})) find_or_add_case(p, "SDL", CaseKind::SuperDead);
    if (!has_kind({CaseKind::RoofLive})) find_or_add_case(p, "Lr", CaseKind::RoofLive);
    // The rain case depends on the computed load, not on the chosen mode: mode 1 at 50 degrees or
    // more yields zero and adds no case.
    if (roof_rain_load(def.rain, def.rain_head, def.slope_deg) > 0.0 && !has_kind({CaseKind::Rain}))
        find_or_add_case(p, "R", CaseKind::Rain);
    if (def.wind) {
        // Wind is matched by name because both directions share one kind, so the kind could not
        // show which of the two is missing. An existing case with either name keeps its auto_ flag
        // as it is.
        for (const char* name : {"WX", "WY"})
            if (!has_name(name)) {
                const std::size_t c = find_or_add_case(p, name, CaseKind::Wind);
                p.cases[c].auto_ = true;
            }
    }
}

// Produces label and value pairs in the chosen language from the inputs and the computed result,
// so r should come from generate_roof with the same def.
std::vector<std::pair<std::string, std::string>> roof_summary_rows(const RoofDef& def, const RoofResult& r, Lang lang) {
    const auto in = [lang](const char* id, const char* en) { return std::string(in_lang(lang, id, en)); };
    std::vector<std::pair<std::string, std::string>> rows;
    const std::pair<const char*, const char*> forms[] = {{"Pelana (gable)", "Gable"},
                                                         {"Perisai / limasan (hip)", "Hip"},
                                                         {"Sandar / setengah kuda-kuda (mono)", "Mono-pitch"}};
    // Form numbers above 2 are limited to the last entry to stay inside the array.
    const auto& form = forms[std::min<std::size_t>(def.form, 2)];
    rows.emplace_back(in("Bentuk", "Form"), in(form.first, form.second));
    rows.emplace_back(in("Arah bubungan", "Ridge direction"), r.ridge_along_x
                                                                  ? in("sejajar sumbu X", "parallel to the X axis")
                                                                  : in("sejajar sumbu Y", "parallel to the Y axis"));
    rows.emplace_back(in("Bentang kuda-kuda / panjang", "Truss span / length"),
                      fixed(r.span, 2) + " m / " + fixed(r.length, 2) + " m");
    rows.emplace_back(in("Kemiringan / tinggi atap", "Slope / roof rise"),
                      fixed(def.slope_deg, 1) + "° / " + fixed(r.rise, 2) + " m");
    // A hip roof has a truss count of zero and so gets no spacing row. The row shows the real
    // spacing beside the planned one because rounding up to whole bays usually makes them differ.
    if (r.truss_count > 0)
        rows.emplace_back(in("Jumlah kuda-kuda, jarak", "Trusses, spacing"),
                          std::to_string(r.truss_count) + in(" buah @ ", " @ ") + fixed(r.truss_spacing, 2) +
                              in(" m (rencana ", " m (planned ") + fixed(def.spacing, 2) + " m)");
    rows.emplace_back(in("Penutup + rangka (bidang miring)", "Covering + framing (on the slope)"),
                      fixed(def.cover_q, 2) + " + " + fixed(def.frame_q, 2) + " kN/m² → /cos α");
    rows.emplace_back(in("Plafon + penggantung, ME", "Ceiling + hangers, M&E"),
                      fixed(def.ceiling_q, 2) + " + " + fixed(def.me_q, 2) + " kN/m²");
    rows.emplace_back(in("qD atap (bidang datar)", "Roof qD (on plan)"), fixed(r.dead_q, 3) + " kN/m²");
    rows.emplace_back(in("Lr = 0,96·R1·R2 (SNI 1727 §4.8.2)", "Lr = 0.96·R1·R2 (SNI 1727 §4.8.2)"),
                      "At = " + fixed(r.trib_area, 1) + " m², R1 = " + fixed(r.r1, 2) + ", R2 = " + fixed(r.r2, 2) +
                          " → " + fixed(r.live_q, 3) + " kN/m²");
    std::string rain = in("tidak diperhitungkan", "not considered");
    // The text names the rule that gave the value. In mode 2 the water depth is printed with all
    // its digits through shortest, so the product shown uses the depth as it was entered.
    if (def.rain == 1)
        rain = in("PPIUG 1983: (0,40 − 0,008·α) ≤ 0,20 → ", "PPIUG 1983: (0.40 − 0.008·α) ≤ 0.20 → ") +
               fixed(r.rain_q, 3) + " kN/m²";
    else if (def.rain == 2)
        rain = in("SNI 1727 Bab 8: 0,0098·(ds+dh) = 0,0098·", "SNI 1727 Chapter 8: 0.0098·(ds+dh) = 0.0098·") +
               shortest(def.rain_head) + " → " + fixed(r.rain_q, 3) + " kN/m²";
    rows.emplace_back(in("Air hujan R", "Rain R"), rain);
    if (def.wind) {
        rows.emplace_back(in("Angin atap (SNI 1727 Gbr 27.3-1)", "Roof wind (SNI 1727 Fig. 27.3-1)"),
                          "h = " + fixed(r.mean_height, 2) + " m, qh = " + fixed(r.qh, 3) +
                              in(" kN/m², Cp angin datang ", " kN/m², Cp windward ") + fixed(r.cp_windward, 2) +
                              in(", pergi ", ", leeward ") + fixed(r.cp_leeward, 2) + ", GCpi ±" + fixed(r.gcpi, 2));
        rows.emplace_back(in("Tekanan neto (hisap +GCpi)", "Net pressure (suction +GCpi)"),
                          in("datang ", "windward ") + fixed(r.p_windward, 3) + in(", pergi ", ", leeward ") +
                              fixed(r.p_leeward, 3) + in(" kN/m² (negatif = angkat)", " kN/m² (negative = uplift)"));
    }
    return rows;
}

}  // namespace tavik
