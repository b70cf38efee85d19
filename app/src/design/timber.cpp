/*
 * Checks a timber member against its end forces, moments and shears, then sizes a bolted
 * connection for its ends. design_timber_member works out the slenderness once, derives adjusted
 * strengths for each result set from that set's time effect factor, and keeps the station with the
 * largest demand-to-capacity ratio. It then hands the section to the connection search, which
 * tries bolt and plate arrangements from small to large and stops at the first that carries the
 * end forces. A member with incomplete reference values or section is recorded with a note and a
 * NaN ratio and gets no connection.
 */
#include "design/timber.hpp"

#include "base/format.hpp"
#include "project/combo_terms.hpp"
#include "project/library.hpp"
#include "project/member_queries.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tavik {

namespace {

constexpr double k_nan = std::numeric_limits<double>::quiet_NaN();

// Format conversion KF × resistance φ (SNI 7973 Tables 4.3.1, N1, N2).
constexpr double k_fb = 2.54 * 0.85, k_ft = 2.70 * 0.80, k_fv = 2.88 * 0.75, k_fc = 2.40 * 0.90;
// Emin takes no λ, so the Euler stresses are the same for every result set and are computed once
// per member.
constexpr double k_emin = 1.76 * 0.85;

// fb is without CL and serves minor-axis bending and the tension-side sum; fb_major includes CL.
// fc_star is the compression strength before Cp, fc the one after it.
struct Adjusted {
    double lambda = 0.0, fb = 0.0, ft = 0.0, fv = 0.0, fc_star = 0.0, cp = 0.0, fc = 0.0;  // MPa
    double cl = 1.0;
    double fb_major = 0.0;  // MPa, Fb′·CL about the major axis
};

// `beam`: the unbraced length, depth and width of major-axis bending (mm).
Adjusted adjusted_values(const TimberRef& t, double lambda, double fce, double lu, double d, double b) {
    Adjusted a;
    a.lambda = lambda;
    a.fb = t.fb * k_fb * lambda;
    // Needs a.fb from the line above, since CL depends on the strength already scaled by λ; Cp
    // depends on fc_star in the same way.
    a.cl = timber_beam_stability(lu, d, b, t.emin * k_emin, a.fb);
    a.fb_major = a.fb * a.cl;
    a.ft = t.ft * k_ft * lambda;
    a.fv = t.fv * k_fv * lambda;
    a.fc_star = t.fc * k_fc * lambda;
    a.cp = timber_column_stability(fce, a.fc_star);
    a.fc = a.fc_star * a.cp;
    return a;
}

const TimberRef* timber_ref_of(const Project& p, std::size_t material) {
    for (const TimberRef& t : p.timber)
        if (t.material == material) return &t;
    return nullptr;
}

// ---------------------------------------------------------------- bolted end connection

constexpr double k_fes = 555.0;    // MPa, dowel bearing of the steel plate
constexpr double k_fyb = 310.0;    // MPa, bolt bending yield
constexpr double k_es = 200000.0;  // MPa
constexpr double k_bolt_kf_phi = 3.32 * 0.65;
constexpr double k_plate_yield = 216.0;                // MPa, 0.9 × 240
constexpr double k_plate_rupture = 277.5;              // MPa, 0.75 × 370
constexpr double k_bolt_sizes[] = {12.0, 16.0, 20.0};  // mm
constexpr double k_plate_sizes[] = {6.0, 8.0, 10.0};   // mm

struct EndForce {
    double p = 0.0;       // N, magnitude
    double lambda = 0.0;  // of its set
};
// The governing end forces of each sense: tension and compression are checked apart, the net
// sections only in tension.
struct EndForces {
    EndForce tension, compression;
};

// Of each sense, the end force with the largest |P|/λ over the first and last stations of both
// tables (the analysis gives N with tension positive).
EndForces end_forces(const DesignPass& dp, std::size_t frame) {
    EndForces out;
    double best_t = -1.0, best_c = -1.0;
    for (const DesignSet& set : dp.sets) {
        const double lambda = timber_time_effect_factor(dp.p, set.name());
        // Both senses start with the λ of the first set, so a sense that does not occur keeps zero
        // force with a usable λ and the later divisions by λ stay defined.
        if (best_t < 0.0) out.tension.lambda = out.compression.lambda = lambda;
        for (const SetHalf& table : {set.min(), set.max()}) {
            const auto& st = stations_of(table, frame);
            if (st.empty()) continue;
            for (const fea::Six* s : {&st.front(), &st.back()}) {
                const double n = (*s)[0] * 1000.0;
                double& best = n >= 0.0 ? best_t : best_c;
                // Bolt and timber strengths scale with λ, so forces are compared per λ: 80 kN at λ
                // = 0.8 counts as 100 and governs over 90 kN at λ = 1.0.
                if (std::abs(n) / lambda > best) {
                    best = std::abs(n) / lambda;
                    (n >= 0.0 ? out.tension : out.compression) = {std::abs(n), lambda};
                }
            }
        }
        // After the first set both marks are at least 0, which stops the starting λ from being
        // reset and keeps a later zero force from replacing the stored one.
        best_t = std::max(best_t, 0.0);
        best_c = std::max(best_c, 0.0);
    }
    return out;
}

std::string connection_text(double d) {
    return "baut M" + fixed(d, 0) + " jarak " + fixed(4 * d, 0) + " mm, jarak ujung " + fixed(7 * d, 0) +
           " mm, jarak tepi " + fixed(1.5 * d, 0) + " mm";
}

// Walks bolt size, bolts per row, rows and plate thickness in that nesting, so the first passing
// arrangement has the smallest bolt that works, then the fewest bolts per row. If none passes, the
// one with the lowest ratio is recorded with a note.
void design_timber_connection(const DesignPass& dp, std::size_t frame, const TimberRef& ref, double e_mpa, double d,
                              double b, DesignResults& out) {
    TimberConnectionDesign r;
    r.frame = frame;
    const EndForces ef = end_forces(dp, frame);
    // compression positive; the larger force per λ stands for the end until an arrangement is rated
    const bool compression_first = ef.compression.p / ef.compression.lambda > ef.tension.p / ef.tension.lambda;
    // Subtracting from 0.0 instead of negating gives plain zero, not minus zero, when there is no
    // tension.
    r.pu = compression_first ? ef.compression.p / 1000.0 : 0.0 - ef.tension.p / 1000.0;
    if (!(ref.g > 0.0)) {
        r.text = "Berat jenis G kayu belum diisi (Definisi › Material) — sambungan baut belum diperiksa.";
        r.ratio = k_nan;
        out.timber_connections.push_back(std::move(r));
        return;
    }
    // The bolts pass through the smaller dimension; the plates lie on the wider faces and take w
    // as their width.
    const double lm = std::min(d, b), w = std::max(d, b);
    const double em_am = e_mpa * d * b;
    std::optional<TimberConnectionDesign> kept;
    for (const double bolt : k_bolt_sizes) {
        // Two edge distances of 1.5 bolt diameters and 2.5 diameters between rows must fit in w.
        // Example: w = 150 and a 20 mm bolt give 90 / 50 = 1.8, floored to 1, so 2 rows. A
        // negative result is caught before the cast to an unsigned type.
        const double rows_floor = std::floor((w - 3.0 * bolt) / (2.5 * bolt));
        const std::size_t rmax = rows_floor < 0.0 ? 1 : std::clamp<std::size_t>(std::size_t(rows_floor) + 1, 1, 4);
        for (std::size_t n = 1; n <= 6; ++n)
            for (std::size_t rows = 1; rows <= rmax; ++rows)
                for (const double ts : k_plate_sizes) {
                    const BoltYield y = timber_bolt_yield(bolt, lm, ts, ref.g);
                    const double cg = timber_group_factor(n, bolt, 4.0 * bolt, em_am, k_es * 2.0 * ts * w);
                    // λ is left out because the tension and compression forces may come from sets
                    // with different λ; each capacity below applies its own.
                    const double group_z = double(n * rows) * y.z * cg * k_bolt_kf_phi;  // N, before λ
                    const double gross_yield = k_plate_yield * 2 * ts * w;
                    // tension: the bolts, the timber's net section and the plates' yield and rupture
                    const double lt = ef.tension.lambda;
                    // Each row removes a hole 1.6 mm wider than the bolt through the full
                    // thickness. Example: 100 × 200 mm with 2 rows of 16 mm bolts leaves 20000 −
                    // 17.6 · 2 · 100 = 16480 mm².
                    const double net = ref.ft * k_ft * lt * std::max(d * b - (bolt + 1.6) * double(rows) * lm, 0.0);
                    const double plates =
                        std::min(gross_yield, k_plate_rupture * (2 * ts * w - (bolt + 2) * 2 * double(rows) * ts));
                    // The floor keeps the ratio a number when the holes use up the whole section:
                    // no tension then gives 0 instead of 0/0.
                    const double cap_t = std::max(std::min({group_z * lt, net, plates}), 1e-9);
                    // compression: the bolts and the plates' gross yield; the timber's compression is
                    // the member check's
                    const double lc = ef.compression.lambda;
                    const double cap_c = std::max(std::min(group_z * lc, gross_yield), 1e-9);
                    const double ratio_t = ef.tension.p / cap_t, ratio_c = ef.compression.p / cap_c;
                    // On equal ratios the sense with the larger force per λ is reported.
                    const bool tension_governs = ratio_t > ratio_c || (ratio_t == ratio_c && !compression_first);
                    TimberConnectionDesign c = r;
                    c.text = connection_text(bolt);
                    c.mode = y.mode;
                    c.bolt_d = bolt;
                    c.rows = rows;
                    c.per_row = n;
                    c.plate_t = ts;
                    c.z_bolt = y.z / 1000.0;
                    c.cg = cg;
                    c.pu = tension_governs ? 0.0 - ef.tension.p / 1000.0 : ef.compression.p / 1000.0;
                    c.phi_z_group = group_z * (tension_governs ? lt : lc) / 1000.0;
                    // Uses the tension set's λ even when compression governs the record.
                    c.phi_t_net = net / 1000.0;
                    c.ratio = std::max(ratio_t, ratio_c);
                    if (c.ratio <= 1.0) {
                        out.timber_connections.push_back(std::move(c));
                        return;
                    }
                    if (!kept || c.ratio < kept->ratio) kept = std::move(c);
                }
    }
    // Each loop runs at least once, so an arrangement has been kept by the time this is reached.
    kept->text += " — kapasitas tidak cukup: perbesar penampang kayu atau gunakan sambungan khusus";
    out.timber_connections.push_back(std::move(*kept));
}

}  // namespace

double timber_time_effect_factor(const Project& p, std::string_view set_name) {
    const std::string_view name = set_name.substr(0, set_name.find(" ["));
    std::vector<CaseKind> kinds;
    const auto case_kinds = [&](std::string_view case_name) {
        for (const PCase& c : p.cases)
            if (c.name == case_name) kinds.push_back(c.kind);
    };
    const PCombo* combo = nullptr;
    for (const PCombo& c : p.combos)
        if (c.name == name) {
            combo = &c;
            break;
        }
    // A combination takes precedence over a load case of the same name. Its terms are expanded
    // down to cases, and those with factor zero do not influence λ.
    if (combo) {
        std::vector<ComboTermFactor> terms;
        expand_combo_terms(p, *combo, 1.0, 0, terms);
        for (const ComboTermFactor& t : terms) {
            if (t.factor == 0.0) continue;
            if (std::holds_alternative<combo_term::Spectral>(t.term))
                kinds.push_back(CaseKind::Quake);
            else {
                // the first case of that name gives the kind
                for (const PCase& c : p.cases)
                    if (c.name == term_name(t.term)) {
                        kinds.push_back(c.kind);
                        break;
                    }
            }
        }
    } else {
        case_kinds(name);
    }
    const auto any = [&](std::initializer_list<CaseKind> ks) {
        return std::any_of(kinds.begin(), kinds.end(),
                           [&](CaseKind k) { return std::find(ks.begin(), ks.end(), k) != ks.end(); });
    };
    // The order matters: the first matching group decides, so live load together with wind gives
    // 1.0. A name that matches nothing leaves the list empty and gets 0.6.
    if (any({CaseKind::Wind, CaseKind::Quake})) return 1.0;
    if (any({CaseKind::Live, CaseKind::RoofLive, CaseKind::Other, CaseKind::Rain})) return 0.8;
    return 0.6;
}

double timber_column_stability(double fce, double fc_star) {
    if (!(fc_star > 0.0)) return 1.0;
    const double x = fce / fc_star;
    // An infinite ratio would make the formula below subtract infinity from infinity and return
    // NaN.
    if (!std::isfinite(x)) return 1.0;  // no buckling length
    // Example: x = 1 gives h = 1.25 and Cp = 1.25 − √(1.5625 − 1.25) = 0.69.
    const double h = (1.0 + x) / 1.6;
    return h - std::sqrt(std::max(h * h - x / 0.8, 0.0));
}

double timber_beam_stability(double lu, double d, double b, double emin_adj, double fb_star) {
    if (!(d > b) || !(fb_star > 0.0) || !(lu > 0.0)) return 1.0;
    // SNI 7973 Table 3.3.3, any load on a single span
    const double r = lu / d;
    // Example: lu = 3000, d = 300 and b = 100 give r = 10, le = 5790 mm and rb2 = 173.7. With
    // Emin′ = 7000 and Fb′ = 20 MPa, x is 2.42 and CL about 0.97.
    const double le = r < 7.0 ? 2.06 * lu : r <= 14.3 ? 1.63 * lu + 3.0 * d : 1.84 * lu;
    const double rb2 = le * d / (b * b);
    const double x = 1.20 * emin_adj / rb2 / fb_star;
    const double h = (1.0 + x) / 1.9;
    return h - std::sqrt(std::max(h * h - x / 0.95, 0.0));
}

BoltYield timber_bolt_yield(double d, double lm, double ts, double g) {
    // g must be positive because fem is a divisor below; the connection design turns other values
    // away first.
    const double fem = 77.2 * g, re = fem / k_fes;
    // SNI 7973 Table 12.3.1A, double shear, Rd = 4 (Im, Is) and 3.2 (IIIs, IV)
    const double im = d * lm * fem / 4.0;
    const double is = 2.0 * d * ts * k_fes / 4.0;
    const double k3 =
        -1.0 + std::sqrt(2.0 * (1.0 + re) / re + 2.0 * k_fyb * (2.0 + re) * d * d / (3.0 * fem * ts * ts));
    const double iiis = 2.0 * k3 * d * ts * fem / ((2.0 + re) * 3.2);
    const double iv = (2.0 * d * d / 3.2) * std::sqrt(2.0 * fem * k_fyb / (3.0 * (1.0 + re)));
    // The smallest mode governs and a tie keeps the earlier one. Example: d = 16, lm = 100, ts = 8
    // and g = 0.5 give about 15.4, 35.5, 11.4 and 13.8 kN, so IIIs governs.
    BoltYield y{im, "Im"};
    if (is < y.z) y = {is, "Is"};
    if (iiis < y.z) y = {iiis, "IIIs"};
    if (iv < y.z) y = {iv, "IV"};
    return y;
}

double timber_group_factor(std::size_t n, double d, double s, double em_am, double es_as) {
    if (n <= 1) return 1.0;
    // SNI 7973 §11.3.6, γ = 369.4·D^1.5 N/mm for bolts in steel-to-wood joints
    const double gamma = 369.4 * std::pow(d, 1.5);
    const double u = 1.0 + gamma * (s / 2.0) * (1.0 / em_am + 1.0 / es_as);
    // Both stiffnesses must be positive; u is then above 1 and m below 1, which keeps 1 − m from
    // vanishing. Example: n = 4, d = 16, s = 64, em_am = 2e8 and es_as = 6.4e8 give u = 1.005, m =
    // 0.905 and Cg about 0.98.
    const double m = u - std::sqrt(u * u - 1.0);
    const double rea = std::min(es_as / em_am, em_am / es_as);
    const double nn = double(n), mn = std::pow(m, nn), m2n = mn * mn;
    const double cg = (m * (1.0 - m2n) / (nn * ((1.0 + rea * mn) * (1.0 + m) - 1.0 + m2n))) * ((1.0 + rea) / (1.0 - m));
    return std::clamp(cg, 0.0, 1.0);
}

// The frame and its section and material indices are used unchecked, and d.ratios must already
// have an entry for the frame.
void design_timber_member(const DesignPass& dp, std::size_t frame, DesignResults& d) {
    const Project& p = dp.p;
    const FrameSection& sec = p.sections[p.frames[frame].section];
    TimberMemberDesign r;
    r.frame = frame;
    // 1. reference values and section
    const TimberRef* ref = timber_ref_of(p, sec.material);
    const SectionProps props = section_props(sec);
    const double area = 1e6 * props.a, s33 = 1e9 * props.s33, s22 = 1e9 * props.s22;
    const double dd = 1000.0 * props.depth, bb = 1000.0 * props.width;
    // Moves the record away, so the caller must return at once. The frame's entry in d.ratios is
    // left untouched.
    const auto refuse = [&](const char* note) {
        r.note = note;
        r.ratio = k_nan;
        d.timber.push_back(std::move(r));
    };
    if (!ref || !(ref->fb > 0.0 && ref->ft > 0.0 && ref->fc > 0.0 && ref->fv > 0.0 && ref->emin > 0.0))
        return refuse("Nilai acuan kayu (Fb, Ft, Fc, Fv, Emin) belum diisi di Definisi › Material.");
    if (!(area > 0.0 && dd > 0.0 && bb > 0.0)) return refuse("Penampang kayu harus persegi (b × h).");

    // 2. slenderness and Euler stresses (§3.7.1)
    const double length = 1000.0 * frame_length(p, frame);
    // A factor that is unset, NaN or below 0.5 counts as 0.5.
    const double le = length * (ref->ke > 0.5 ? ref->ke : 0.5);
    const double le_d = le / dd, le_b = le / bb;
    r.le_d = std::max(le_d, le_b);
    const double emin = ref->emin * k_emin;
    // Example: le = 3000 mm, 100 × 200 mm and emin = 7480 MPa give slenderness 15 and 30, so 27.3
    // and 6.8 MPa. The smaller sets Cp, while each axis amplifies its bending with its own value.
    const double fce1 = 0.822 * emin / (le_d * le_d), fce2 = 0.822 * emin / (le_b * le_b);
    const double fce = std::min(fce1, fce2);

    // 3.–4. every set and station
    double best = -1.0;
    for (const DesignSet& set : dp.sets) {
        // Lateral buckling uses the full member length, not the effective length le.
        const Adjusted adj = adjusted_values(*ref, timber_time_effect_factor(p, set.name()), fce, length, dd, bb);
        for (const SetHalf& table : {set.min(), set.max()})
            for (const fea::Six& st : stations_of(table, frame)) {
                const double pn = 1000.0 * st[0];
                const double fb1 = s33 > 0.0 ? 1e6 * std::abs(st[5]) / s33 : 0.0;
                const double fb2 = s22 > 0.0 ? 1e6 * std::abs(st[4]) / s22 : 0.0;
                // Peak shear stress of a rectangle, 1.5 V/A, from the larger of the two shears;
                // the two directions are not combined.
                const double fv = 1.5 * 1000.0 * std::max(std::abs(st[1]), std::abs(st[2])) / area;
                double ratio = 0.0;
                const char* label = "";
                // Zero axial force takes this branch, so pure bending is covered by it, with r2
                // bringing in CL.
                if (pn >= 0.0) {
                    const double ft = pn / area;
                    const double r1 = fb1 / adj.fb + ft / adj.ft + fb2 / adj.fb;
                    // with CL: lateral stability of the compression edge (§3.9.1, Fb**)
                    const double r2 = std::max(fb1 + fb2 - ft, 0.0) / adj.fb_major;
                    if (r1 >= r2)
                        ratio = r1, label = "tarik + lentur §3.9.1";
                    else
                        ratio = r2, label = "lentur − tarik §3.9.1";
                } else {
                    const double fc = -pn / area;
                    const double rb = fb1 / adj.fb;
                    // Compression enlarges the bending terms: fc = 2 against fce1 = 10 MPa divides
                    // the major one by 0.8. The floor of 1e-6 keeps the divisors positive near and
                    // beyond the Euler stress.
                    ratio = (fc / adj.fc) * (fc / adj.fc) + fb1 / (adj.fb_major * std::max(1.0 - fc / fce1, 1e-6)) +
                            fb2 / (adj.fb * std::max(1.0 - fc / fce2 - rb * rb, 1e-6));
                    // At or beyond the Euler stress the member has buckled, so the ratio is lifted
                    // to at least 9.99 whatever the bending is.
                    if (fc >= fce) ratio = std::max(ratio, 9.99);
                    label = fb1 + fb2 > 1e-6 ? "tekan + lentur §3.9.2" : "tekan §3.6–3.7";
                }
                const double rv = fv / adj.fv;
                if (rv > ratio) ratio = rv, label = "geser §3.4";
                // Starting from −1, the first station is recorded even when its ratio is zero; on
                // a tie the earlier station stays.
                if (ratio > best) {
                    best = ratio;
                    r.combo = set.name();
                    r.check = label;
                    r.lambda = adj.lambda;
                    // Tension is positive here, while the connection record counts compression as
                    // positive.
                    r.pu = st[0];
                    r.mu = std::max(std::abs(st[5]), std::abs(st[4]));
                    r.vu = std::max(std::abs(st[1]), std::abs(st[2]));
                    r.cp = adj.cp;
                    r.fc_adj = adj.fc;
                    r.ft_adj = adj.ft;
                    r.fb_adj = adj.fb_major;
                    r.fv_adj = adj.fv;
                }
            }
    }
    // 5. member ratio and the slenderness limit (§3.7.1.4)
    r.ratio = std::max(best, 0.0);
    // Excessive slenderness fails the member even when its stresses pass, hence a ratio just above
    // 1.
    if (r.le_d > 50.0) {
        r.note = "le/d = " + fixed(r.le_d, 0) + " > 50 (batas SNI 7973 §3.7.1.4)";
        r.ratio = std::max(r.ratio, 1.01);
    }
    // 6.
    d.ratios[frame] = r.ratio;
    d.timber.push_back(std::move(r));
    design_timber_connection(dp, frame, *ref, analysis_material(p.materials[sec.material]).e / 1000.0, dd, bb, d);
}

}  // namespace tavik
