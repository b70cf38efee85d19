/*
 * Finds the strength of a lipped channel in compression, bending, tension and shear and checks a
 * frame against the demand stations of the design sets. design_cold_formed_member takes shape and
 * material from the project, gets a lip from cfs_lip_from_name, calls cfs_capacity once and scans
 * the demands for the largest ratio. cfs_capacity builds on centreline properties, elastic
 * buckling stresses and effective widths, and leaves bending to cfs_buckling_modes. Effective
 * widths depend on stress, so the buckling stress has to be known before the reduced section can
 * be measured. The helpers share no state; results leave through DesignResults.
 */
#include "design/cfs.hpp"

#include "base/format.hpp"
#include "project/member_queries.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <numbers>
#include <variant>
#include <vector>

namespace tavik {

namespace {

constexpr double k_e = 200000.0;               // MPa
constexpr double k_g = 80000.0;                // MPa
constexpr double k_1nu2 = 0.91;                // 1 − ν², ν = 0.3
constexpr double k_pi2e = 1973920.8802178716;  // π²E
constexpr double k_pi = std::numbers::pi;

// Effective width of a stiffened or unstiffened element of flat width w (§2.2, §2.3).
double effective_width(double w, double lambda) {
    // The reduction formula gives almost exactly 1 at λ = 0.673, so it joins the full width there;
    // at λ = 1 it gives 0.78, so 100 mm counts as 78 mm.
    if (lambda <= 0.673) return w;
    return w * std::min(1.0, (1.0 - 0.22 / lambda) / lambda);
}

struct Elastic {
    double rx = 0.0, ry = 0.0, r0 = 0.0, beta = 0.0, sex = 0.0, sey = 0.0, st = 0.0, sft = 0.0;
};

// Elastic flexural, torsional and flexural-torsional buckling stresses of a member of length L.
Elastic elastic_stresses(const CfsChannelProps& s, double length) {
    Elastic e;
    e.rx = std::sqrt(s.ix / s.a);
    e.ry = std::sqrt(s.iy / s.a);
    e.r0 = std::sqrt(s.x0 * s.x0 + e.rx * e.rx + e.ry * e.ry);
    e.beta = 1.0 - (s.x0 / e.r0) * (s.x0 / e.r0);
    e.sex = k_pi2e / std::pow(length / e.rx, 2);
    e.sey = k_pi2e / std::pow(length / e.ry, 2);
    e.st = (k_g * s.j + k_pi2e * s.cw / (length * length)) / (s.a * e.r0 * e.r0);
    // sft is the smaller root of β·σ² − (sex + st)·σ + sex·st = 0. For β = 1 that is the lesser of
    // sex and st; coupling (β < 1) lowers it further.
    const double sum = e.sex + e.st;
    e.sft = (sum - std::sqrt(sum * sum - 4.0 * e.beta * e.sex * e.st)) / (2.0 * e.beta);
    return e;
}

// Collects digit runs, with a comma read as the decimal point: "C150x50x20x2,5" gives 150, 50, 20,
// 2.5. A run that does not parse to its end, such as "1.2.3", is dropped whole, which shifts the
// positions cfs_lip_from_name relies on.
std::vector<double> name_numbers(std::string_view name) {
    std::vector<double> out;
    std::size_t k = 0;
    const auto in_run = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == ',' || c == '.'; };
    while (k < name.size()) {
        if (!in_run(name[k])) {
            ++k;
            continue;
        }
        std::string run;
        while (k < name.size() && in_run(name[k])) run.push_back(name[k] == ',' ? '.' : name[k]), ++k;
        double v = 0.0;
        const auto [end, ec] = std::from_chars(run.data(), run.data() + run.size(), v);
        if (ec == std::errc() && end == run.data() + run.size()) out.push_back(v);
    }
    return out;
}

}  // namespace

bool is_cold_formed(std::string_view name) {
    std::string low(name);
    for (char& c : low) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const char* mark : {"ringan", "cold", "canai dingin", "g550"})
        if (low.find(mark) != std::string::npos) return true;
    return false;
}

// Treats the section as a line of thickness t with square corners. For 150 × 50 × 20 × 2 the
// lengths are a = 148, bc = 48 and c = 19, so len = 282 mm and the area is 564 mm². A lip no
// longer than t/2 gives c = 0, a plain channel.
CfsChannelProps cfs_channel_props(double h, double b, double lip, double t) {
    CfsChannelProps s;
    const double a = h - t, bc = b - t, c = std::max(lip - t / 2.0, 0.0);
    const double len = 2 * c + 2 * bc + a;
    s.a = t * len;
    s.ix = t * (std::pow(a / 2 - c / 2, 2) * 2 * c + 2 * c * c * c / 12 + (a / 2) * (a / 2) * 2 * bc + a * a * a / 12);
    s.xbar = (2 * bc * c + bc * bc) / len;
    s.iy = t * (std::pow(bc - s.xbar, 2) * 2 * c + std::pow(bc / 2 - s.xbar, 2) * 2 * bc + a * s.xbar * s.xbar +
                2 * bc * bc * bc / 12);
    s.j = t * t * t / 3.0 * len;
    const double a2 = a * a, a3 = a2 * a, c2 = c * c, c3 = c2 * c, c4 = c3 * c;
    s.cw = (a2 * bc * bc * t / 12.0) *
           (2 * a3 * bc + 3 * a2 * bc * bc + 48 * c4 + 112 * bc * c3 + 8 * a * c3 + 48 * a * bc * c2 + 12 * a2 * c2 +
            12 * a2 * bc * c + 6 * a3 * c) /
           (6 * a2 * bc + std::pow(a + 2 * c, 3) - 24 * a * c2);
    s.m = bc * (3 * a2 * bc + c * (6 * a2 - 8 * c2)) / (a3 + 6 * a2 * bc + c * (8 * c2 - 12 * a * c + 6 * a2));
    // The shear centre lies beyond the web, on the side away from the centroid, so the two
    // distances add.
    s.x0 = s.m + s.xbar;
    s.zf = s.ix / (t / 2 + a / 2);
    return s;
}

std::pair<double, double> cfs_flange_lip_widths(double wf, double dl, double t, double f) {
    // 1. the lip as an unstiffened element (k = 0.43)
    const double ll = 1.6042849598990012 * (dl / t) * std::sqrt(f / k_e);
    const double ds1 = effective_width(dl, ll);
    // 2. a flange slender enough to need its lip
    const double s = 1.28 * std::sqrt(k_e / f), wt = wf / t;
    // Leaving here also keeps wt/s above 0.328 further down, so ia is above 0 and is/ia is
    // defined.
    if (wt <= 0.328 * s) return {wf, ds1};
    // 3. the lip's stiffness against the adequate one (§2.4.2)
    const double t4 = std::pow(t, 4);
    const double ia = std::min(399.0 * t4 * std::pow(wt / s - 0.328, 3), t4 * (115.0 * wt / s + 5.0));
    const double is = dl * dl * dl * t / 12.0;
    const double ri = std::min(is / ia, 1.0);
    const double n = std::max(0.582 - wt / (4.0 * s), 1.0 / 3.0);
    // Without a lip ri is 0 and k falls to 0.43, the unstiffened value. With wf = 46, dl = 18, t =
    // 2 and f = 500: ri = 972/1185 = 0.82, k = 3.10 and λ = 0.69, so the flange counts 45.5 mm and
    // the lip 17.3 · 0.82 = 14.2 mm.
    const double k = std::min(std::pow(ri, n) * (dl / wf <= 0.25 ? 3.57 : 4.82 - 5.0 * dl / wf) + 0.43, 4.0);
    // 4. the flange with that buckling coefficient
    const double lambda = 1.052 / std::sqrt(k) * wt * std::sqrt(f / k_e);
    return {effective_width(wf, lambda), ds1 * ri};
}

// Iterates on the neutral axis, since the effective web depends on the axis and the axis on the
// web. Heights y run from the tension flange's centreline (0) to the compression flange's (a).
// Flange and lip widths depend on f and not on the axis, so they are found once before the loop.
double cfs_effective_modulus(double h, double b, double lip, double t, double f) {
    const double a = h - t, c = std::max(lip - t / 2.0, 0.0), w = h - 2.0 * t;
    const auto [be, ds] = cfs_flange_lip_widths(b - 2.0 * t, std::max(lip - t, 0.0), t, f);
    struct El {
        double area, y, i0;
    };
    double yn = a / 2.0, inertia = 0.0;
    for (int pass = 0; pass < 6; ++pass) {
        // be is a flat width, so t is added for the half corners at its ends: with b = 50 and t =
        // 2 a full flange is 46 + 2 = 48 mm, the same b − t as on the tension side.
        std::vector<El> els = {{(b - t) * t, 0.0, 0.0},
                               {c * t, c / 2.0, c * c * c * t / 12.0},
                               {(be + t) * t, a, 0.0},
                               {ds * t, a - ds / 2.0, ds * ds * ds * t / 12.0},
                               {yn * t, yn / 2.0, yn * yn * yn * t / 12.0}};
        // compressed part of the web under a stress gradient (§2.2.3)
        const double u = std::max(a - yn, 0.0);
        const double psi = -yn / std::max(u, 1e-9);
        const double k = 4.0 + 2.0 * std::pow(1.0 - psi, 3) + 2.0 * (1.0 - psi);
        const double lambda = 1.052 / std::sqrt(k) * (w / t) * std::sqrt(f / k_e);
        const double bew = effective_width(w, lambda);
        const double be1 = bew / (3.0 - psi), be2 = psi <= -0.236 ? bew / 2.0 : bew - be1;
        // be1 lies against the compression flange and be2 next to the neutral axis. If together
        // they cover the compressed depth u the web has no gap; otherwise the strip between them
        // is left out.
        if (u <= be1 + be2) {
            els.push_back({u * t, yn + u / 2.0, u * u * u * t / 12.0});
        } else {
            els.push_back({be2 * t, yn + be2 / 2.0, be2 * be2 * be2 * t / 12.0});
            els.push_back({be1 * t, a - be1 / 2.0, be1 * be1 * be1 * t / 12.0});
        }
        double sa = 0.0, say = 0.0;
        for (const El& e : els) sa += e.area, say += e.area * e.y;
        const double axis = say / sa;
        inertia = 0.0;
        for (const El& e : els) inertia += e.i0 + e.area * (e.y - axis) * (e.y - axis);
        const bool settled = std::abs(axis - yn) < 1e-6;
        // Stored before the exit test, so the modulus below uses the axis the inertia was taken
        // about, also when the passes run out.
        yn = axis;
        if (settled) break;
    }
    return inertia / (a + t / 2.0 - yn);
}

double cfs_distortional_stress(double h, double b, double lip, double t, bool flexure) {
    const double bw = h, bf = b, dd = lip, t3 = t * t * t, pi2 = k_pi * k_pi, pi4 = pi2 * pi2;
    // 1. flange and lip as one element
    const double ixf =
        t * (t * t * bf * dd + 4 * bf * dd * dd * dd + t * t * bf * bf + std::pow(dd, 4)) / (12 * (bf + dd));
    const double iyf = t * (std::pow(bf, 4) + 4 * dd * bf * bf * bf) / (12 * (bf + dd));
    const double ixyf = t * bf * bf * dd * dd / (4 * (bf + dd));
    const double hx = -(bf * bf + 2 * dd * bf) / (2 * (bf + dd));
    // The two terms add up to bf: for bf = 50 and dd = 20 they are 17.86 + 32.14 = 50.
    const double d = bf * bf / (2 * (bf + dd)) - hx;
    const double yo = -dd * dd / (2 * (bf + dd));
    const double k1 = ixf * d * d - (ixyf * ixyf / iyf) * d * d;
    // Here lambda is a half-wavelength in mm, not a slenderness; the stress is taken at it
    // whatever the member's length.
    double lambda = 0.0, q = 0.0, alpha = 0.0, kphi = 0.0;
    if (!flexure) {
        // 2. compression
        lambda = std::pow(6 * pi4 * bw * k_1nu2 / t3 * k1, 0.25);
        q = std::pow(k_pi / lambda, 2);
        alpha = bw * bw * bw * t * q / 60.0;
        kphi = k_e * t3 / (6 * bw * k_1nu2);
    } else {
        // 3. flexure
        lambda = std::pow(pi4 * std::pow(bw, 4) / 720 + 4 * pi4 * k_1nu2 * bw / t3 * k1, 0.25);
        const double eta = lambda / bw;
        alpha = ((1 / eta) * (1 / eta) * 50 * pi4 + 16800 * eta * eta + 448 * pi2) /
                (420 * std::pow(eta, 4) + 28 * pi2 * eta * eta + pi4) * bw * t * pi2 / 13440;
        q = std::pow(k_pi / lambda, 2);
        const double pl = k_pi / lambda;
        kphi = (std::pow(pl, 4) * bw * bw * bw / 240 + 19 * pl * pl * bw / 60 + 3 / bw) * k_e * t3 / 10.92;
    }
    // 4.–5.
    const double ratio = ixyf / iyf;
    const double dn = std::max(
        (ixf + (yo * yo + hx * hx + d * d * ratio * ratio - 2 * yo * d * ratio) * t * (bf + dd) + iyf) * q + alpha,
        1e-12);
    // Elastic rotational stiffness of flange and web over the geometric stiffness per unit of
    // stress. The floor of 1 MPa lets the callers divide by the result.
    return std::max((q * k_g * t3 * (bf + dd) / 3 + k1 * q * q * k_e + kphi) / dn, 1.0);
}

std::pair<double, const char*> cfs_buckling_modes(double h, double b, double lip, double t, double fy, double length) {
    const CfsChannelProps s = cfs_channel_props(h, b, lip, t);
    const Elastic e = elastic_stresses(s, length);
    // 1.–2. lateral-torsional (§3.3.3.2)
    const double mo = std::sqrt(e.sey * e.st) * s.a * e.r0, my = fy * s.zf;
    // Mo counts as it is up to 0.56·My, and My caps it from 2.78·My. The formula between them
    // meets both ends: Mo = My gives 10/9 · (1 − 10/36) = 0.80·My.
    double mc = mo;
    if (mo >= 2.78 * my)
        mc = my;
    else if (mo > 0.56 * my)
        mc = 10.0 / 9.0 * my * (1.0 - 10.0 * my / (36.0 * mo));
    // 3. section and member capacity
    const double ms = fy * cfs_effective_modulus(h, b, lip, t, fy);
    // A member that buckles at fc below fy does not reach fy, so its effective modulus is taken at
    // fc, where the widths are reduced less.
    const double fc = mc / s.zf;
    const double mb = fc * cfs_effective_modulus(h, b, lip, t, fc);
    // 4. distortional (§3.3.3.3)
    const double fod = cfs_distortional_stress(h, b, lip, t, true);
    const double ld = std::sqrt(my / (fod * s.zf));
    const double md = ld <= 0.59 ? my : ld < 1.7 ? my * 0.59 / ld : my / (ld * ld);
    // 5. the smallest, in this order
    std::pair<double, const char*> out{ms, "penampang"};
    if (mb < out.first) out = {mb, "tekuk torsi lateral"};
    if (md < out.first) out = {md, "distorsi"};
    return out;
}

// The name counts only if it has at least four numbers, the first two within 0.6 mm of h and b and
// the third between 0 and b: "C150x50x20x2.5" gives 20. Otherwise the lip is 0.22·b, at least 7
// mm, to the nearest half millimetre (11 mm for b = 50), and the note says it is assumed.
std::pair<double, std::string> cfs_lip_from_name(std::string_view name, double h, double b) {
    const std::vector<double> n = name_numbers(name);
    if (n.size() >= 4 && std::abs(n[0] - h) < 0.6 && std::abs(n[1] - b) < 0.6 && n[2] > 0.0 && n[2] < b)
        return {n[2], "bibir (lip) " + fixed(n[2], 1) + " mm dari nama penampang"};
    const double lip = std::round(std::max(0.22 * b, 7.0) * 2.0) / 2.0;
    return {lip,
            "bibir (lip) dianggap " + fixed(lip, 1) + " mm (tulis nama penampang h×b×lip×t untuk nilai sebenarnya)"};
}

CfsCapacity cfs_capacity(double h, double b, double lip, double t, double fy, double fu, double length) {
    CfsCapacity c;
    length = std::max(length, 1.0);
    const CfsChannelProps s = cfs_channel_props(h, b, lip, t);
    // 4. compression (§3.4)
    const Elastic e = elastic_stresses(s, length);
    const double fo = std::min(e.sft, e.sey);
    const double lc = std::sqrt(fy / fo);
    // Both branches give about 0.39·fy at lc = 1.5, so the curve has no step there.
    const double fn = lc <= 1.5 ? std::pow(0.658, lc * lc) * fy : 0.877 * fy / (lc * lc);
    const double w = h - 2.0 * t;
    const double bw = effective_width(w, 0.526 * (w / t) * std::sqrt(fn / k_e));
    const auto [be, ds] = cfs_flange_lip_widths(b - 2.0 * t, std::max(lip - t, 0.0), t, fn);
    // 4t² is the four corners, which are not reduced. With full widths, 150 × 50 × 20 × 2 gives 16
    // + 2 · (146 + 92 + 36) = 564 mm², the centreline area of cfs_channel_props.
    const double ncl = fn * (4.0 * t * t + t * (bw + 2.0 * be + 2.0 * ds));
    const double lambda_d = std::sqrt(fy / cfs_distortional_stress(h, b, lip, t, false));
    const double ncd = lambda_d <= 1.414 ? s.a * fy * (1.0 - lambda_d * lambda_d / 4.0)
                                         : s.a * fy * (0.055 * std::pow(lambda_d - 3.6, 2) + 0.237);
    c.phi_nc = 0.85 * std::min(ncd, ncl);
    c.comp_mode = ncd < ncl ? "distorsi" : e.sft >= e.sey ? "lentur sumbu lemah" : "lentur-torsi";
    // 5. moment
    const auto [mn, mode] = cfs_buckling_modes(h, b, lip, t, fy, length);
    c.phi_mb = 0.9 * mn;
    c.flex_mode = mode;
    // 6. tension (§3.2)
    c.phi_nt = std::min(0.9 * fy * s.a, 0.57375 * s.a * fu);
    // 7. web shear (§3.3.4), kv = 5.34
    const double lim = std::sqrt(k_e * 5.34 / fy), wt = w / t;
    // Yielding, inelastic and elastic buckling of the web by its slenderness: for fy = 500 the
    // limits on w/t are 46.2 and 65.4.
    double vv = 0.0;
    if (wt <= lim)
        vv = 0.64 * fy * w * t;
    else if (wt <= 1.415 * lim)
        vv = 0.64 * t * t * std::sqrt(5.34 * fy * k_e);
    else
        vv = 0.905 * k_e * 5.34 * t * t * t / w;
    c.phi_vv = 0.9 * vv;
    // 8. Euler load about the major axis
    c.pe = k_pi2e * s.ix / (length * length);
    return c;
}

void design_cold_formed_member(const DesignPass& dp, std::size_t frame, DesignResults& d) {
    const Project& p = dp.p;
    const FrameSection& sec = p.sections[p.frames[frame].section];
    const Material& mat = p.materials[sec.material];
    // 1. lipped channels of sheet up to 6 mm only
    const auto* ch = std::get_if<shape::Channel>(&sec.shape);
    if (!ch) return;
    const double t = std::min(ch->tw, ch->tf);
    // The negated tests also turn away values that are not a number; a frame leaving here gets no
    // record.
    if (!(t > 0.0 && t <= 6.0) || !(ch->h > 2.0 * t) || !(ch->b > 2.0 * t)) return;
    ColdFormedDesign r;
    r.section_name = sec.name;
    r.frame = frame;
    r.h = ch->h;
    r.b = ch->b;
    r.t = t;
    // 2. lip
    auto [lip, note] = cfs_lip_from_name(sec.name, ch->h, ch->b);
    r.lip = lip;
    r.note = std::move(note);
    // 3. material, thin sheet (§1.5.1.5)
    double fy = std::max(mat.strength / 1000.0, 200.0);
    // Without a listed fu the fallback is 1.1·fy, and tension is then governed by the fu term,
    // since 0.57375 · 1.1 = 0.63 is below 0.9.
    double fu = mat.fu > 0.0 ? mat.fu / 1000.0 : 1.1 * fy;
    if (t < 0.9 && fy >= 450.0) {
        fy *= 0.75;
        fu *= 0.75;
        r.note += "; t < 0,9 mm: fy, fu = 75 % (§1.5.1.5) → fy = " + fixed(fy, 0) + " MPa";
    }
    r.fy = fy;
    const CfsCapacity c = cfs_capacity(r.h, r.b, r.lip, t, fy, fu, 1000.0 * frame_length(p, frame));
    r.phi_nc = c.phi_nc / 1000.0;
    r.phi_nt = c.phi_nt / 1000.0;
    r.phi_mb = c.phi_mb / 1e6;
    r.phi_vv = c.phi_vv / 1000.0;
    r.comp_mode = c.comp_mode;
    r.flex_mode = c.flex_mode;
    // 9.–10. demands, maxima table first
    double best = 0.0;
    for (const DesignSet& set : dp.sets)
        for (const SetHalf& table : {set.max(), set.min()})
            for (const fea::Six& st : stations_of(table, frame)) {
                const double pn = 1000.0 * st[0], m = 1e6 * std::abs(st[5]), v = 1000.0 * std::abs(st[1]);
                // Axial force is negative in compression. The moment is divided by 1 − N/Pe, so N
                // at half of Pe doubles it; the floor 0.05 limits the magnifier to 20 and keeps it
                // positive near and past Pe.
                const double rpm = pn < 0.0 ? m / (c.phi_mb * std::max(1.0 + pn / c.pe, 0.05)) + -pn / c.phi_nc
                                            : m / c.phi_mb + pn / c.phi_nt;
                const double rv = v / c.phi_vv;
                // The last term combines bending and shear at the same station: 0.6 and 0.8 give
                // 1.0 although neither reaches it alone.
                const double ratio = std::max({rpm, rv, std::hypot(m / c.phi_mb, rv)});
                // The strict test keeps the first station of equal ratios, so the order of the
                // sets decides which combination is named.
                if (ratio > best) {
                    best = ratio;
                    r.combo = set.name();
                    r.nc = std::max(-st[0], 0.0);
                    r.nt = std::max(st[0], 0.0);
                    r.mu = std::abs(st[5]);
                    r.vu = std::abs(st[1]);
                }
            }
    r.ratio = best;
    d.ratios[frame] = r.ratio;
    d.cold_formed.push_back(std::move(r));
}

}  // namespace tavik
