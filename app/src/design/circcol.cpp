/*
 * Chooses bars and spiral for a round column and reports its largest demand ratio.
 * design_circular_column gathers axial force and moment from the design sets, then tries bar
 * diameters and counts in rising order; check_arrangement builds one strength curve per trial and
 * compares the demands with it. The first arrangement that passes wins, otherwise the one with the
 * lowest failing ratio is kept. Spiral and shear follow only after that choice, because the pitch
 * can depend on the bar diameter and the shear strength depends on the pitch. The governing demand
 * passes between trials as a hint that shortens the scan.
 */
#include "design/circcol.hpp"
#include "design/ductility.hpp"
#include "design/footing.hpp"
#include "design/rcbeam.hpp"

#include "base/format.hpp"
#include "project/member_queries.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

namespace tavik {

namespace {

constexpr double k_pi = std::numbers::pi;
constexpr double k_es = 200000.0;  // MPa
constexpr double k_ecu = 0.003;
constexpr double k_bar_sizes[] = {16, 19, 22, 25, 29};  // mm
constexpr double k_no_size = 9.9;

// One station's axial force and resultant moment. The set name is borrowed from the design set, so
// a Demand must not outlive the pass.
struct Demand {
    const std::string* set = nullptr;
    double pu = 0.0;  // kN, compression positive
    double mu = 0.0;  // kN·m
};

// The outcome of one arrangement. If the scan stopped at its bound the fields are partial; such a
// trial is then discarded and only its governing index is used again, as the next hint.
struct Trial {
    double db = 0.0;
    std::size_t n = 0;
    double ratio = 0.0;
    std::optional<std::size_t> governing;  // index into the demands
    double delta = 0.0;
    bool unstable = false;     // some demand at or beyond the buckling limit
    double pu_unstable = 0.0;  // kN, the largest such Pu
};

// The non-sway magnifier with Cm = 1 (§6.6.4.5); infinite at or beyond 0.75·Pc.
double magnifier(double pu, double pc75, bool slender) {
    if (!slender || !(pu > 0.0)) return 1.0;
    if (pu >= pc75) return std::numeric_limits<double>::infinity();
    // Pu at half of pc75 gives 1/(1 − 0.5) = 2, a doubled moment.
    return std::max(1.0 / (1.0 - pu / pc75), 1.0);
}

// Step 3.3: the ratio of one demand (δ·Mu/φMn, 9.9 beyond the axial strength or the buckling
// limit) and its magnifier.
std::pair<double, double> demand_ratio(const StrengthCurve& curve, const Demand& dm, double pc75, bool slender) {
    const double delta = magnifier(dm.pu, pc75, slender);
    // δ passes 50 once Pu exceeds 98 % of pc75 (1/(1 − 0.98) = 50), so a column that close to the
    // limit counts as unstable before δ becomes infinite.
    if (dm.pu >= curve.p_max || delta > 50.0) return {k_no_size, delta};
    const double phi_mn = curve_moment_at(curve, dm.pu), mu = delta * dm.mu;
    return {phi_mn > 1e-9 ? mu / phi_mn : (mu > 1e-6 ? k_no_size : 0.0), delta};
}

// Step 3.3–3.4: one arrangement against every demand, with its curve built once. An arrangement
// whose largest ratio reaches `bound` (the best failing ratio so far) can neither pass nor replace
// the best: the demand that governed the previous arrangement (`hint`) is tried first, and the
// scan stops there.
Trial check_arrangement(const std::vector<Demand>& demands, double d, double rs, std::size_t n, double db, double fc,
                        double fy, double pc75, bool slender, double bound, std::optional<std::size_t> hint) {
    Trial t;
    t.db = db;
    t.n = n;
    const StrengthCurve curve = circular_strength_curve(d, rs, n, db, fc, fy);
    if (hint && *hint < demands.size()) {
        const auto [ratio, delta] = demand_ratio(curve, demands[*hint], pc75, slender);
        if (ratio >= bound) {
            t.ratio = ratio;
            t.governing = hint;
            t.delta = delta;
            return t;
        }
    }
    // The hinted demand is visited again here, so a full scan gives the same governing demand and
    // instability data with or without a hint.
    for (std::size_t k = 0; k < demands.size(); ++k) {
        const auto [ratio, delta] = demand_ratio(curve, demands[k], pc75, slender);
        if (delta > 50.0) {
            t.unstable = true;
            t.pu_unstable = std::max(t.pu_unstable, demands[k].pu);
        }
        if (ratio > t.ratio) {
            t.ratio = ratio;
            t.governing = k;
            t.delta = delta;
            if (t.ratio >= bound) break;
        }
    }
    return t;
}

}  // namespace

StrengthCurve circular_strength_curve(double d, double rs, std::size_t n, double db, double fc, double fy) {
    StrengthCurve c;
    // 1.–2.
    const double ab = k_pi * db * db / 4.0, ast = double(n) * ab, r = d / 2.0;
    c.p_max = 0.6375 * (fy * ast + (k_pi * d * d / 4.0 - ast) * 0.85 * fc) / 1000.0;
    const double b1 = beta1(fc);
    // 4. bars from the compression face
    std::vector<double> ys(n);
    double dt = 0.0;
    // Bar 0 sits nearest the compression face. With an odd count no bar lies exactly opposite, so
    // dt is searched for: for n = 7 the deepest bar is at r + 0.90·rs.
    for (std::size_t i = 0; i < n; ++i) {
        ys[i] = r - rs * std::cos(2.0 * k_pi * double(i) / double(n));
        dt = std::max(dt, ys[i]);
    }
    const double ey = fy / k_es;
    // 5. the tension end, then 140 neutral-axis depths up to 1.6·D
    c.points.reserve(141);
    c.points.push_back({-0.9 * fy * ast / 1000.0, 0.0});
    for (int k = 1; k <= 140; ++k) {
        // The power 1.5 crowds the depths near the tension end: k = 1 gives about 0.001·D, k = 70
        // gives 0.57·D and k = 140 gives 1.6·D. Starting at k = 1 keeps cc above 0 for the
        // divisions below, and the stress block stops at the far face.
        const double cc = std::pow(k / 140.0, 1.5) * 1.6 * d, a = std::min(b1 * cc, d);
        double force = 0.0, moment = 0.0;
        for (int s = 0; s < 60; ++s) {
            const double za = a * s / 60.0, zb = a * (s + 1) / 60.0, arm = r - (za + zb) / 2.0;
            const double f = 0.85 * fc * (zb - za) * 2.0 * std::sqrt(std::max(r * r - arm * arm, 0.0));
            force += f;
            moment += f * arm;
        }
        for (const double y : ys) {
            double fs = std::clamp(k_es * k_ecu * (cc - y) / cc, -fy, fy);
            // The strip sum above already counted concrete where this bar sits, so its stress is
            // taken off the steel's.
            if (y < a) fs -= 0.85 * fc;
            force += fs * ab;
            moment += fs * ab * (r - y);
        }
        const double et = k_ecu * (dt - cc) / cc;
        // For fy = 420 the yield strain is 0.0021, so et = 0.0036 lies halfway through the
        // transition and gives 0.825.
        const double phi = et <= ey ? 0.75 : et >= ey + 0.003 ? 0.9 : 0.75 + 0.15 * (et - ey) / 0.003;
        c.points.push_back({std::min(phi * force / 1000.0, c.p_max), std::max(phi * moment / 1e6, 0.0)});
    }
    return c;
}

std::pair<double, double> circular_column_strength(double pu, double d, double rs, std::size_t n, double db, double fc,
                                                   double fy) {
    const StrengthCurve c = circular_strength_curve(d, rs, n, db, fc, fy);
    return {curve_moment_at(c, pu), c.p_max};
}

std::pair<double, double> circular_spiral(double d, double cover, double ds, double db, double fc, double fyt,
                                          bool special) {
    const double asp = k_pi * ds * ds / 4.0, ag = k_pi * d * d / 4.0;
    const double dc = d - 2.0 * cover, ach = k_pi * dc * dc / 4.0;
    double rho_req = 0.45 * (ag / ach - 1.0) * fc / fyt;        // §25.7.3.3
    if (special) rho_req = std::max(rho_req, 0.12 * fc / fyt);  // §18.7.5.4
    // Solves ρ = 4·Asp/(dc·s) for the pitch. For D = 500, cover 40, a 10 mm spiral, fc = 30 and
    // fyt = 420: ρ = 0.0134 and s = 55.8, cut to 55 mm. The returned ratio is worked out again
    // from that final pitch.
    double s = std::min(4.0 * asp / (dc * rho_req), 75.0);
    if (special) s = std::min(s, 6.0 * db);
    s = std::max(std::floor(s / 5.0) * 5.0, ds + 25.0);  // whole 5 mm, clear pitch ≥ 25 mm
    return {s, 4.0 * asp / (dc * s)};
}

void design_circular_column(const DesignPass& dp, std::size_t frame, DesignResults& d) {
    const Project& p = dp.p;
    const FrameSection& sec = p.sections[p.frames[frame].section];
    const auto* circle = std::get_if<shape::Circle>(&sec.shape);
    if (!circle) return;
    const DesignPrefs& pr = p.design;
    CircularColumnDesign r;
    r.frame = frame;
    r.d = circle->d;
    const double dd = circle->d;
    const double fc = std::max(p.materials[sec.material].strength / 1000.0, 17.0);
    const double fy = pr.fy_main;
    const double fyt = pr.fy_stirrup > 240.0 ? pr.fy_stirrup : 240.0;
    if (!(fy > 0.0) || !std::isfinite(fy) || !(dd > 0.0)) {
        r.note = !(dd > 0.0) ? bad_input_note("D", dd) : bad_input_note("fy", fy);
        r.ratio = k_no_size;
        d.ratios[frame] = r.ratio;
        d.circular_columns.push_back(std::move(r));
        return;
    }
    const bool special = special_frame(pr);
    // 2. demands, maxima table first
    std::vector<Demand> demands;
    for (const DesignSet& set : dp.sets)
        for (const SetHalf& table : {set.max(), set.min()})
            for (const fea::Six& st : stations_of(table, frame)) {
                // The sign flips because stations hold compression as negative. A circle is
                // equally strong in any direction, so the two moments act as one resultant: 30 and
                // 40 kN·m count as 50.
                demands.push_back({&set.name(), -st[0], std::hypot(st[4], st[5])});
                r.vu = std::max(r.vu, std::hypot(st[1], st[2]));
            }
    const double ds = dd >= 600.0 ? 13.0 : 10.0;
    const double ag = k_pi * dd * dd / 4.0, ig = k_pi * std::pow(dd, 4) / 64.0;
    const double length = 1000.0 * frame_length(p, frame);
    const double klr = length / (0.25 * dd);
    const bool slender = klr > 22.0;
    const double ec = 4700.0 * std::sqrt(fc);
    const double pc75 = 0.75 * k_pi * k_pi * (0.4 * ec * ig / 1.6) / (length * length) / 1000.0;
    const double rho_max = special ? 0.06 : 0.08;

    // 3. bar search: diameters in order, counts 6 … 24
    std::optional<Trial> chosen, kept;
    std::optional<std::size_t> hint;  // the demand that governed the last arrangement
    for (const double db : k_bar_sizes) {
        for (std::size_t n = 6; n <= 24 && !chosen; ++n) {
            const double rho = double(n) * k_pi * db * db / 4.0 / ag;
            // Too little steel moves on to the next count, while too much ends this diameter,
            // since further bars only add to it.
            if (rho < 0.01) continue;
            if (rho > rho_max) break;
            const double rs = dd / 2.0 - pr.cover_column - ds - db / 2.0;
            // Clear spacing along the bar circle shrinks with each added bar, so the diameter is
            // finished. For D = 500, cover 40, a 10 mm spiral and 25 mm bars, 18 bars leave 40.4
            // mm and 19 leave 37.0, below the required 40.
            if (2.0 * k_pi * rs / double(n) - db < std::max(1.5 * db, 40.0)) break;  // §25.2.3
            const double bound = kept ? kept->ratio : std::numeric_limits<double>::infinity();
            Trial t = check_arrangement(demands, dd, rs, n, db, fc, fy, pc75, slender, bound, hint);
            hint = t.governing;
            // The first pass ends the search, so the smallest working diameter wins, then its
            // smallest count. Without demands that is the first admissible arrangement.
            if (demands.empty() || t.ratio <= 1.0)
                chosen = t;
            else if (!kept || t.ratio < kept->ratio)
                kept = t;
        }
        if (chosen) break;
    }
    // 4. the best failing arrangement, or nothing admissible at all
    if (!chosen) chosen = kept;
    // Reached when no arrangement met the steel and spacing limits; the frame then gets neither a
    // record nor a ratio here.
    if (!chosen) return;
    const Trial& t = *chosen;
    r.bar_d = t.db;
    r.n_bars = t.n;
    r.rho = double(t.n) * k_pi * t.db * t.db / 4.0 / ag;
    if (t.governing) {
        const Demand& g = demands[*t.governing];
        r.combo = *g.set;
        r.pu = g.pu;
        r.delta = t.delta;
        // An infinite δ would make the recorded moment infinite or undefined, so the unmagnified
        // one is kept.
        r.mu = std::isfinite(t.delta) ? t.delta * g.mu : g.mu;
    }
    // 5. spiral
    r.spiral_d = ds;
    std::tie(r.spiral_s, r.rho_s) = circular_spiral(dd, pr.cover_column, ds, t.db, fc, fyt, special);
    // 6. shear (§22.5.5.1, §22.5.10.5.3 for a circle, d = 0.8·D)
    const double asp = k_pi * ds * ds / 4.0, dv = 0.8 * dd, root = std::sqrt(fc);
    const double vs = fyt * (k_pi / 2.0) * asp * dv / r.spiral_s / 1000.0;
    const double vs_max = 0.66 * root * dd * dv / 1000.0, vc = 0.17 * shear_root(fc) * dd * dv / 1000.0;
    // The spiral's share is capped at vs_max, so beyond that a closer pitch adds no shear
    // strength.
    r.phi_vn = 0.75 * (vc + std::min(vs, vs_max));
    // 7. ratio
    r.ratio = std::max(t.ratio, r.vu / std::max(r.phi_vn, 1e-9));
    // 8. notes
    std::vector<std::string> notes;
    notes.push_back("spiral D" + fixed(ds, 0) + "-" + fixed(r.spiral_s, 0) + " (ρs = " + fixed(r.rho_s, 4) + ")");
    if (slender)
        notes.push_back("kolom langsing (kl/r = " + fixed(klr, 0) + "): momen diperbesar δ = " +
                        (std::isfinite(r.delta) ? fixed(r.delta, 2) : std::string("∞")) + " (§6.6.4, Cm = 1)");
    if (t.unstable)
        notes.push_back("kolom tidak stabil: Pu = " + fixed(t.pu_unstable, 1) +
                        " kN mendekati atau melampaui 0,75·Pc = " + fixed(pc75, 1) + " kN (§6.6.4.5)");
    if (r.ratio > 1.0) notes.push_back("perbesar diameter kolom atau mutu beton");
    for (std::size_t k = 0; k < notes.size(); ++k) r.note += (k ? "; " : "") + notes[k];
    // 9.
    d.ratios[frame] = r.ratio;
    d.circular_columns.push_back(std::move(r));
}

}  // namespace tavik
