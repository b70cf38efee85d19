/*
 * Rates steel members for axial force, bending and shear. steel_capacity turns a shape, its
 * section properties and the design preferences into strengths that do not depend on the load
 * combination. design_steel_member then walks each design set, derives the moment-shape factors
 * from its station tables, and keeps the station with the worst interaction. Only the major-axis
 * strength has to be worked out per set, because it depends on Cb. Inside, lengths are in mm and
 * stresses in MPa, while strengths come out in kN and kN·m.
 */
#include "design/steel.hpp"

#include "project/member_queries.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>
#include <variant>

namespace tavik {

namespace {

constexpr double k_e = 200000.0;               // MPa
constexpr double k_pi2e = 1973920.8802178716;  // π²E, MPa
constexpr double k_floor = 1e-9;               // divisors

enum class SteelKind { IShape, Channel, Box, Pipe, Plain };

// Plain covers any shape without its own formulas. Its slenderness values stay 0, and the local
// and lateral buckling steps pass it by.
struct ShapeData {
    SteelKind kind = SteelKind::Plain;
    double zx = 0.0, zy = 0.0;   // mm³
    double lw = 0.0, lf = 0.0;   // web and flange slenderness; Pipe: D/t in lw
    double aw = 0.0;             // mm², shear area
    double ho = 0.0, rts = 0.0;  // mm, flanged open shapes
};

// Step 2: plastic moduli, slenderness and shear area by shape.
ShapeData shape_data(const Shape& shape, double a, double i22, double s33, double s22, double as2) {
    ShapeData d;
    const auto flanged_open = [&](SteelKind kind, double h, double bf, double tw, double tf) {
        const double hw = h - 2.0 * tf;
        d.kind = kind;
        d.zx = bf * tf * (h - tf) + tw * hw * hw / 4.0;
        d.zy = bf * bf * tf / 2.0 + hw * tw * tw / 4.0;
        d.lw = hw / tw;
        d.lf = bf / (2.0 * tf);
        d.aw = h * tw;
        d.ho = h - tf;
        // For two equal flanges the warping constant is Iy·ho²/4; rts follows from it as
        // √(√(Iy·Cw)/Sx).
        const double cw = i22 * d.ho * d.ho / 4.0;
        d.rts = s33 > 0.0 ? std::sqrt(std::sqrt(i22 * cw) / s33) : 0.0;
    };
    if (const auto* s = std::get_if<shape::IShape>(&shape)) {
        flanged_open(SteelKind::IShape, s->h, s->bf, s->tw, s->tf);
    } else if (const auto* s = std::get_if<shape::Channel>(&shape)) {
        flanged_open(SteelKind::Channel, s->h, s->b, s->tw, s->tf);
    } else if (const auto* s = std::get_if<shape::Box>(&shape)) {
        const double h = s->h, b = s->b, t = s->t;
        d.kind = SteelKind::Box;
        // Outer rectangle less the hole, each with plastic modulus b·h²/4.
        d.zx = (b * h * h - (b - 2 * t) * (h - 2 * t) * (h - 2 * t)) / 4.0;
        d.zy = (h * b * b - (h - 2 * t) * (b - 2 * t) * (b - 2 * t)) / 4.0;
        d.lw = (h - 3 * t) / t;
        d.lf = (b - 3 * t) / t;
        d.aw = 2.0 * (h - 3.0 * t) * t;  // G4: h taken as the outside depth less 3t
    } else if (const auto* s = std::get_if<shape::Pipe>(&shape)) {
        const double dd = s->d, t = s->t, di = dd - 2 * t;
        d.kind = SteelKind::Pipe;
        d.zx = d.zy = (dd * dd * dd - di * di * di) / 6.0;
        d.lw = dd / t;
        // Half of the tube's area π·(D − t)·t.
        d.aw = 0.5 * std::numbers::pi * (dd - t) * t;
    } else {
        // No outline to integrate, so the plastic moduli are taken as 1.12 times the elastic ones.
        d.zx = 1.12 * s33;
        d.zy = 1.12 * s22;
        d.aw = as2;
    }
    // A shape without a usable shear area gets half its gross area, which keeps the shear strength
    // above zero.
    if (!(d.aw > 0.0)) d.aw = 0.5 * a;
    return d;
}

bool flanged(SteelKind k) { return k == SteelKind::IShape || k == SteelKind::Channel || k == SteelKind::Box; }
bool open_flanged(SteelKind k) { return k == SteelKind::IShape || k == SteelKind::Channel; }

// Step 6: the share of Mp left by local buckling of one element (F3, F7).
double local_factor(double lambda, double lp, double lr, double mp, double mr) {
    if (lambda <= lp) return 1.0;
    // Straight line from Mp at lp down to Mr at lr. With mp 100, mr 62, lp 10 and lr 26, a
    // slenderness of 18 lies halfway and leaves 0.81.
    if (lambda <= lr) return (mp - (mp - mr) * (lambda - lp) / (lr - lp)) / mp;
    return 0.8 * mr / mp;
}

// Step 9: web shear. I-shapes and channels (G2.1): Cv1 = 1.10·√(kv·E/Fy)/(h/tw) beyond the yield
// limit (Eq. G2-4), kv = 5.34; rolled I-shape webs up to 2.24·√(E/Fy) take φv = 1.0. Boxes (G4):
// kv = 5 and Cv2 of G2.9, 1.51·kv·E/((h/t)²·Fy) beyond 1.37·√(kv·E/Fy).
double shear_strength(const ShapeData& d, double fy) {
    // c joins φ with the 0.6 of shear yielding: 0.54 = 0.9·0.6, and 0.6 where φ is 1. At Fy 250 an
    // I-shape web keeps 0.6 up to h/tw 63.4, then 0.54, with cv falling beyond 71.9; at 90 cv is
    // 0.80.
    double c = 0.54, cv = 1.0;
    if (d.kind == SteelKind::IShape && d.lw <= 2.24 * std::sqrt(k_e / fy)) {
        c = 0.6;
    } else if (d.kind == SteelKind::IShape || d.kind == SteelKind::Channel) {
        const double limit = 1.10 * std::sqrt(5.34 * k_e / fy);
        if (d.lw > limit) cv = std::min(limit / d.lw, 1.0);
    } else if (d.kind == SteelKind::Box) {
        const double root = std::sqrt(5.0 * k_e / fy);
        // The slenderest range is tested first. At Fy 250 the limits are 86.6 and 69.6: a wall at
        // 100 gets 0.604, one at 80 gets 0.87.
        if (d.lw > 1.37 * root)
            cv = 1.51 * 5.0 * k_e / (d.lw * d.lw * fy);
        else if (d.lw > 1.10 * root)
            cv = 1.10 * root / d.lw;
    }
    return c * fy * d.aw * cv / 1000.0;
}

// Step 11's amplifier Cm/(1 − P/Pe), between 1 and 3; at or past the Euler load the largest value.
double amplifier_b1(double p_abs, double pe, double cm) {
    const double den = 1.0 - p_abs / pe;
    // Catches a load at or above the Euler load, where the quotient would turn negative or
    // infinite.
    if (!(den > 0.0)) return 3.0;
    return std::min(std::max(cm / den, 1.0), 3.0);
}

}  // namespace

SteelCapacity steel_capacity(const Shape& shape, const SectionProps& props, double fy, double length,
                             const DesignPrefs& prefs) {
    SteelCapacity c;
    // Section properties arrive in metres; the factors 1e6, 1e9 and 1e12 bring area, modulus and
    // inertia to mm.
    const double a = 1e6 * props.a, i33 = 1e12 * props.i33, i22 = 1e12 * props.i22;
    c.a = a;
    c.s33 = 1e9 * props.s33;
    c.s22 = 1e9 * props.s22;
    c.j = 1e12 * props.j;
    c.fy = fy;
    const ShapeData d = shape_data(shape, a, i22, c.s33, c.s22, 1e6 * props.as2);
    c.ho = d.ho;
    c.rts = d.rts;
    const double root = std::sqrt(k_e / fy);

    // 3. lengths: K not above 0.5 (or not a number) read as 0.5; K = 1 under direct analysis
    const double k = prefs.steel_k > 0.5 ? prefs.steel_k : 0.5;
    c.kl = prefs.steel_dam ? length : k * length;
    c.lb = length * prefs.steel_lb;
    // Keeps the unbraced length at 1 mm or more, also for a negative or NaN factor.
    if (!(c.lb >= 1.0)) c.lb = 1.0;
    const double r33 = a > 0.0 ? std::sqrt(i33 / a) : 0.0, r22 = a > 0.0 ? std::sqrt(i22 / a) : 0.0;
    const auto slender_ratio = [&](double r) { return r > 0.0 ? c.kl / r : 0.0; };
    // The weaker axis governs; an axis with zero radius of gyration adds nothing.
    c.kl_r = std::max(slender_ratio(r33), slender_ratio(r22));

    // 4. flexural buckling (E3)
    const double fe = k_pi2e / std::max(c.kl_r * c.kl_r, 1e-9);
    // At Fy 250 the branches meet near KL/r 133. KL/r 100 gives Fe 197 and 147 MPa; KL/r 150 gives
    // 0.877·87.7 = 77 MPa.
    c.fcr = c.kl_r <= 4.71 * root ? std::pow(0.658, fy / fe) * fy : 0.877 * fe;

    // 5. slender elements (simplified Q)
    if (flanged(d.kind)) {
        const bool box = d.kind == SteelKind::Box;
        const double lrw = (box ? 1.40 : 1.49) * root, lrf = (box ? 1.40 : 0.56) * root;
        // The worst element sets the reduction: a box flange at 50 against a limit of 39.6 leaves
        // √0.792 = 0.89.
        if (d.lw > lrw || d.lf > lrf) c.q = std::sqrt(std::min({lrf / d.lf, lrw / d.lw, 1.0}));
    } else if (d.kind == SteelKind::Pipe && d.lw > 0.11 * k_e / fy) {
        c.q = 0.8;
    }
    c.slender = c.q < 1.0;
    c.phi_pn_c = 0.9 * c.q * c.fcr * a / 1000.0;
    c.phi_pn_t = 0.9 * fy * a / 1000.0;

    // 6. local buckling of flanged shapes
    c.mp = d.zx * fy;
    double factor = 1.0;
    if (flanged(d.kind)) {
        const bool box = d.kind == SteelKind::Box;
        const double mr = 0.7 * fy * c.s33;
        double ff = local_factor(d.lf, (box ? 1.12 : 0.38) * root, (box ? 1.40 : 1.0) * root, c.mp, mr);
        const double fw = local_factor(d.lw, (box ? 2.42 : 3.76) * root, 5.70 * root, c.mp, mr);
        if (open_flanged(d.kind) && d.lf > root && c.mp > 0.0) {
            // slender flange: never above 0.9·E·kc·Sx/λ² (F3-2), kc = 4/√(h/tw) within 0.35–0.76
            const double kc = std::clamp(4.0 / std::sqrt(std::max(d.lw, k_floor)), 0.35, 0.76);
            ff = std::min(ff, 0.9 * k_e * kc * c.s33 / (d.lf * d.lf) / c.mp);
        }
        // Flange and web are rated separately and the weaker one governs; the two factors are not
        // multiplied.
        factor = std::min(ff, fw);
    }
    c.mn_local = factor * c.mp;

    // 7. lateral-torsional buckling limits (F2, c = 1)
    if (open_flanged(d.kind)) {
        c.lp = 1.76 * r22 * root;
        // The floor on the divisor covers sections with a zero modulus.
        const double jc = c.j / std::max(c.s33 * c.ho, k_floor), e7 = 0.7 * fy / k_e;
        c.lr = 1.95 * c.rts * k_e / (0.7 * fy) * std::sqrt(jc + std::sqrt(jc * jc + 6.76 * e7 * e7));
        c.ltb = c.lb > c.lp;
    }

    // 8. minor axis; flanges of I-shapes and channels buckle locally (F6-2, F6-3 with Fcr = 0.69E/λ²)
    const double mpy = std::min(d.zy * fy, 1.6 * fy * c.s22);
    // The yield moment is capped at 1.6 times Fy·Sy, and no branch below can raise it again.
    double mny = mpy;
    if (open_flanged(d.kind) && mpy > 0.0) {
        if (d.lf > root)
            mny = 0.69 * k_e / (d.lf * d.lf) * c.s22;
        else
            mny = local_factor(d.lf, 0.38 * root, root, mpy, 0.7 * fy * c.s22) * mpy;
        mny = std::min(mny, mpy);
    }
    c.phi_mn_y = 0.9 * mny / 1e6;
    // 9. shear
    c.phi_vn = shear_strength(d, fy);
    // 10. Euler load about the major axis
    c.pe = std::max(k_pi2e * i33 / std::max(c.kl * c.kl, k_floor) / 1000.0, k_floor);
    // The floors keep both Euler loads positive, so the amplifier can divide by them.
    c.pe_y = std::max(k_pi2e * i22 / std::max(c.kl * c.kl, k_floor) / 1000.0, k_floor);
    return c;
}

// Major-axis strength in kN·m for one Cb. Without lateral buckling only the local limit applies;
// otherwise Cb scales the buckling moment, but the result never passes Mp or the local limit.
double steel_phi_mn_x(const SteelCapacity& c, double cb) {
    if (!c.ltb) return 0.9 * c.mn_local / 1e6;
    double mltb = 0.0;
    const double fy = c.fy;
    // Between lp and lr the moment falls in a straight line from Mp to 0.7·Fy·Sx before Cb is
    // applied; beyond lr the elastic stress takes over.
    if (c.lb <= c.lr) {
        mltb = cb * (c.mp - (c.mp - 0.7 * fy * c.s33) * (c.lb - c.lp) / (c.lr - c.lp));
    } else {
        const double x = c.lb / c.rts;
        const double fcr = cb * k_pi2e / (x * x) * std::sqrt(1.0 + 0.078 * c.j / (c.s33 * c.ho) * x * x);
        mltb = fcr * c.s33;
    }
    return 0.9 * std::min(std::min(mltb, c.mp), c.mn_local) / 1e6;
}

// Cb from the larger absolute major moment of both tables at each station. Fewer than five
// stations or a member without moment gives the neutral 1.0.
double steel_cb(std::span<const fea::Six> max_table, std::span<const fea::Six> min_table) {
    const std::size_t n = max_table.size();
    if (n < 5) return 1.0;
    std::vector<double> m(n);
    double mmax = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        m[k] = std::abs(max_table[k][5]);
        if (k < min_table.size()) m[k] = std::max(m[k], std::abs(min_table[k][5]));
        mmax = std::max(mmax, m[k]);
    }
    if (mmax < 1e-9) return 1.0;
    // stations evenly spaced from end i to end j: read at 0.25L, 0.5L and 0.75L
    const auto at = [&](double t) {
        // Interpolates between neighbouring stations; clamping k1 keeps the last station from
        // reading past the end.
        const double u = t * double(n - 1);
        const std::size_t k0 = std::min(std::size_t(u), n - 1), k1 = std::min(k0 + 1, n - 1);
        return m[k0] + (u - double(k0)) * (m[k1] - m[k0]);
    };
    const double ma = at(0.25), mb = at(0.5), mc = at(0.75);
    // A parabola with 0.75, 1 and 0.75 of the peak at the quarter points gives 12.5/11 = 1.14.
    return std::min(12.5 * mmax / (2.5 * mmax + 3.0 * ma + 4.0 * mb + 3.0 * mc), 3.0);
}

// Cm from the end moments, valid only if no station in between exceeds them; a larger moment
// within the span gives 1.0. The axis is an index into the six station forces.
double steel_cm(std::span<const fea::Six> table, std::size_t axis) {
    if (table.size() < 2 || axis > 5) return 1.0;
    const double mi = table.front()[axis], mj = table.back()[axis];
    const double ends = std::max(std::abs(mi), std::abs(mj));
    for (const fea::Six& st : table)
        if (std::abs(st[axis]) > ends * (1.0 + 1e-9) + 1e-9) return 1.0;
    if (!(ends > 1e-9)) return 1.0;
    // station moments keep one sign along a single-curvature member: M1/M2 = −Ms/Ml there
    const double ms_over_ml = std::abs(mi) >= std::abs(mj) ? mj / mi : mi / mj;
    // End moments of 100 and 50 give 0.8, while 100 and −100 give 0.2.
    return 0.6 + 0.4 * ms_over_ml;
}

// Combined ratio for one station; m3 and m2 must come in as magnitudes, whereas the sign of p
// chooses compression (negative) or tension strength.
double steel_interaction(const SteelCapacity& c, double p, double m3, double m2, double phi_mn_x, double cm3,
                         double cm2) {
    const double pa = std::abs(p);
    const double pc = p < 0.0 ? c.phi_pn_c : c.phi_pn_t;
    const auto [b1x, b1y] = steel_amplifiers(c, p, cm3, cm2);
    const double m = b1x * m3 / std::max(phi_mn_x, k_floor) + b1y * m2 / std::max(c.phi_mn_y, k_floor);
    const double pr = pa / std::max(pc, k_floor);
    // The axial share counts in full from 0.2 upwards and by half below. Shares of 0.5 axial and
    // 0.4 bending give 0.856; 0.1 and 0.4 give 0.45.
    return pr >= 0.2 ? pr + 8.0 / 9.0 * m : pa / (2.0 * std::max(pc, k_floor)) + m;
}

std::pair<double, double> steel_amplifiers(const SteelCapacity& c, double p, double cm3, double cm2) {
    // Tension does not amplify the moments.
    if (!(p < 0.0)) return {1.0, 1.0};
    return {amplifier_b1(-p, c.pe, cm3), amplifier_b1(-p, c.pe_y, cm2)};
}

// The frame, its section and its material must be valid indices, as they are read directly. Each
// call adds one record to d.steel and sets the frame's ratio.
void design_steel_member(const DesignPass& dp, std::size_t frame, DesignResults& d) {
    const Project& p = dp.p;
    const PFrame& fr = p.frames[frame];
    const FrameSection& sec = p.sections[fr.section];
    const Material& mat = p.materials[sec.material];
    SteelMemberDesign r;
    r.frame = frame;
    r.fy = mat.strength / 1000.0;
    if (!(r.fy > 0.0) || !std::isfinite(r.fy)) {
        // outside the design range: no strength to speak of
        r.note = bad_input_note("Fy", r.fy);
        // The record is still stored, with a fixed ratio, so the member shows up in the results
        // instead of vanishing.
        r.ratio = r.ratio_pm = k_ratio_no_size;
        d.ratios[frame] = r.ratio;
        d.steel.push_back(std::move(r));
        return;
    }
    const SectionProps props = section_props(sec);
    const double length = 1000.0 * frame_length(p, frame);
    const SteelCapacity c = steel_capacity(sec.shape, props, r.fy, length, p.design);
    r.kl_r = c.kl_r;
    r.phi_pn_c = c.phi_pn_c;
    r.phi_pn_t = c.phi_pn_t;
    r.phi_mn_y = c.phi_mn_y;
    r.phi_vn = c.phi_vn;
    r.slender = c.slender;

    double best = 0.0;
    for (const DesignSet& set : dp.sets) {
        const auto& mins = stations_of(set.min(), frame);
        const auto& maxs = stations_of(set.max(), frame);
        const double cb = steel_cb(maxs, mins);
        const double phi_mx = steel_phi_mn_x(c, cb);
        // The larger Cm of the two tables serves both, which is the less favourable choice.
        const double cm3 = std::max(steel_cm(mins, 5), steel_cm(maxs, 5));
        const double cm2 = std::max(steel_cm(mins, 4), steel_cm(maxs, 4));
        for (const auto* table : {&mins, &maxs})
            for (const fea::Six& st : *table) {
                // 1. elastic stress, kN/m² → MPa
                const double sigma = ((props.a > 0.0 ? std::abs(st[0]) / props.a : 0.0) +
                                      (props.s33 > 0.0 ? std::abs(st[5]) / props.s33 : 0.0) +
                                      (props.s22 > 0.0 ? std::abs(st[4]) / props.s22 : 0.0)) /
                                     1000.0;
                // The stress peak and its combination are tracked apart from the interaction peak,
                // so r.combo may differ from the set that gives r.pu and the moments.
                if (sigma > r.stress) {
                    r.stress = sigma;
                    r.combo = set.name();
                }
                // 11. interaction
                r.vu = std::max({r.vu, std::abs(st[1]), std::abs(st[2])});
                const double ratio = steel_interaction(c, st[0], std::abs(st[5]), std::abs(st[4]), phi_mx, cm3, cm2);
                // The forces, Cb and amplifiers stored all belong to this one station, so the
                // reported ratio can be retraced from the record. On a tie the earlier station
                // stays.
                if (ratio > best) {
                    best = ratio;
                    r.pu = st[0];
                    r.mu_x = std::abs(st[5]);
                    r.mu_y = std::abs(st[4]);
                    r.phi_mn_x = phi_mx;
                    r.cb = cb;
                    std::tie(r.b1_x, r.b1_y) = steel_amplifiers(c, st[0], cm3, cm2);
                }
            }
    }
    // 12. ratios
    r.ratio_pm = best;
    // The largest shear of either direction over all sets is compared with the single shear
    // strength.
    r.ratio_v = r.vu / std::max(r.phi_vn, k_floor);
    r.ratio = std::max(r.ratio_pm, r.ratio_v);
    // 13. notes
    if (r.slender) r.note = "elemen langsing: Q disederhanakan";
    // Mentioned only if the governing station is in compression.
    if (r.kl_r > 200.0 && r.pu < 0.0) r.note = r.note.empty() ? "KL/r > 200 (E2)" : r.note + " KL/r > 200 (E2)";
    d.ratios[frame] = r.ratio;
    d.steel.push_back(std::move(r));
}

}  // namespace tavik
