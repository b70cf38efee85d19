#include "checks/connection.hpp"

#include "base/format.hpp"
#include "design/cfs.hpp"
#include "design/ductility.hpp"
#include "project/member_queries.hpp"
#include "project/names.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <utility>

namespace tavik {

// Column base plate on a concrete pedestal 100 mm wider than the plate each side: plate size from
// bearing (SNI 1729 J8), thickness by the cantilever method for small and large eccentricity about
// both axes, F1554 grade 36 anchors in tension and shear (SNI 1729 J3.7) and the breakout of one
// side's anchors (SNI 2847 §17.6.2). Plate BJ 37, Fy 240 MPa.
namespace {

constexpr double k_base_fy = 240.0;  // MPa, plate
constexpr double k_root = 2.11;      // √(4/0.9)
constexpr std::size_t k_sizes = 30;
constexpr double k_base_plates[] = {12, 16, 19, 20, 22, 25, 28, 32, 36, 40, 45, 50};
constexpr const char* k_size_note =
    "Pelat dasar tidak dapat dirancang dalam batas ukuran — periksa gaya kolom/pedestal";
constexpr const char* k_base_invalid_note =
    "Dimensi profil kolom tidak valid (tinggi/lebar/tebal harus > 0) — pelat dasar tidak dirancang";

struct Anchor {
    std::size_t count;
    double d, ab;  // mm, mm²
    std::size_t per_side;
    double embed;  // mm, hef,max
};
constexpr Anchor k_anchors[] = {
    {4, 16, 201.06, 2, 200}, {4, 20, 314.16, 2, 240}, {4, 24, 452.39, 2, 288}, {6, 24, 452.39, 3, 288},
    {4, 30, 706.86, 2, 360}, {6, 30, 706.86, 3, 360}, {8, 30, 706.86, 4, 360},
};

// One axis of one record: the plate across the axis is `len` long and `wid` wide.
struct AxisInput {
    double len, wid;  // mm
    double cant;      // m or my: the cantilever beyond the section face
    double ell;       // ℓ = max(cantilever, n, λn')
    double n;         // the flange-width cantilever n
    double f_anchor;  // anchor distance from the plate centre
    double q_line;    // N/mm, largest bearing force per unit length
    double lever;     // mm, lever arm of the anchor tension
};
struct AxisResult {
    double tp = 0.0;  // mm
    double t = 0.0;   // N, anchor-group tension
    double q = 0.0;   // MPa, bearing stress
    bool unsolvable = false;
};

AxisResult plate_axis(const AxisInput& a, double fp_max, double pu, double m) {
    AxisResult r;
    if (pu > 0.0) {
        const double e = m / pu;
        const double e_crit = a.len / 2.0 - pu / (2.0 * a.q_line);
        if (e <= e_crit) {
            // small eccentricity: uniform bearing over Y
            const double y = a.len - 2.0 * e;
            r.q = pu / (a.wid * y);
            r.tp = y >= a.cant ? 1.5 * a.ell * std::sqrt(r.q / k_base_fy)
                               : std::max(k_root * std::sqrt(r.q * y * (a.cant - y / 2.0) / k_base_fy),
                                          1.5 * a.n * std::sqrt(r.q / k_base_fy));
            return r;
        }
        // large eccentricity: full bearing over Y with the anchors in tension
        const double reach = a.f_anchor + a.len / 2.0;
        const double k = reach * reach - 2.0 * pu * (e + a.f_anchor) / a.q_line;
        const double y = k < 0.0 ? 0.0 : reach - std::sqrt(k);
        const double t = a.q_line * y - pu;
        // T < 0: the plate cannot carry the axial load at all (Pu above the full bearing)
        if (k < 0.0 || t < 0.0) {
            r.unsolvable = true;
            r.tp = std::numeric_limits<double>::infinity();
            return r;
        }
        r.q = fp_max;
        r.t = t;
        const double tb = y >= a.cant ? 1.5 * a.cant * std::sqrt(fp_max / k_base_fy)
                                      : k_root * std::sqrt(fp_max * y * (a.cant - y / 2.0) / k_base_fy);
        r.tp = std::max(tb, k_root * std::sqrt(t * a.lever / (a.wid * k_base_fy)));
        return r;
    }
    // tension or no axial load: anchors only, no bearing
    r.t = std::max(m / (a.len - 100.0) - pu / 2.0, 0.0);
    r.tp = k_root * std::sqrt(a.lever * r.t / (a.wid * k_base_fy));
    return r;
}

bool on_support(const PJoint& j) {
    return std::any_of(j.restraint.begin(), j.restraint.end(), [](bool b) { return b; }) ||
           std::any_of(j.spring.begin(), j.spring.end(), [](double k) { return k != 0.0; });
}

}  // namespace

BasePlateDesign size_base_plate(const BaseColumn& c, double fc, std::span<const BaseForce> records) {
    BasePlateDesign r;
    const auto fail = [&r](const char* note) {
        r.ratio = 9.9;
        r.note = note;
        return r;
    };
    for (double v : {c.d, c.bf, c.tc, fc})
        if (!std::isfinite(v) || !(v > 0.0)) return fail(k_base_invalid_note);
    const double d = c.d, bf = c.bf, tc = c.tc;
    const double n0 = 10.0 * std::ceil((d + 150.0) / 10.0), b0 = 10.0 * std::ceil((bf + 150.0) / 10.0);
    for (std::size_t step = 0; step < k_sizes; ++step) {
        // 1. the plate size of this step
        const double pn = n0 + 50.0 * double(step), pb = b0 + 50.0 * double(step);
        // 2. bearing limit and cantilevers (J8-2 with A2 the pedestal, φ = 0.65)
        const double fp_max = 0.65 * 0.85 * fc * std::min(std::sqrt((pn + 200.0) * (pb + 200.0) / (pn * pb)), 2.0);
        const double m = (pn - 0.95 * d) / 2.0, n = (pb - 0.8 * bf) / 2.0, lam = std::sqrt(d * bf) / 4.0;
        const double my = (pb - 0.95 * bf) / 2.0;
        const double fn = pn / 2.0 - 50.0, fb = pb / 2.0 - 50.0;
        const AxisInput major{pn, pb, m,           std::max({m, n, lam}),
                              n,  fn, fp_max * pb, std::max(fn - d / 2.0 + tc / 2.0, 10.0)};
        const AxisInput minor{pb, pn, my,          std::max({my, n, lam}),
                              n,  fb, fp_max * pn, std::max(fb - bf / 2.0 + tc / 2.0, 10.0)};
        // 3.–5. every record about both axes
        double tp_req = 0.0, t_max = 0.0, q_max = 0.0, margin = std::numeric_limits<double>::infinity();
        bool unsolvable = false;
        const BaseForce* governing = nullptr;
        double governing_m = 0.0;
        for (const BaseForce& f : records) {
            const double pu = f.pu * 1000.0;
            const std::pair<AxisResult, double> axes[] = {{plate_axis(major, fp_max, pu, f.mx * 1e6), f.mx},
                                                          {plate_axis(minor, fp_max, pu, f.my * 1e6), f.my}};
            for (const auto& [a, moment] : axes) {
                unsolvable = unsolvable || a.unsolvable;
                if (a.tp > tp_req) {
                    tp_req = a.tp;
                    governing = &f;
                    governing_m = moment;
                }
                t_max = std::max(t_max, a.t);
                q_max = std::max(q_max, a.q);
            }
            margin = std::min(margin, 0.75 * 0.55 * std::max(pu, 0.0) - f.v * 1000.0);
        }
        // 6. the size holds
        if (q_max > 1.0001 * fp_max || unsolvable || !(tp_req <= 60.0)) continue;
        // 7. plate thickness
        double tp = 60.0;
        for (double t : k_base_plates)
            if (t >= tp_req) {
                tp = t;
                break;
            }
        // 8. anchors; shear beyond friction goes to the anchors
        const double va = margin < 0.0 ? -margin : 0.0;
        const Anchor* chosen = &k_anchors[std::size(k_anchors) - 1];
        double ratio_t = 0.0, ratio_v = 0.0;
        for (const Anchor& a : k_anchors) {
            const double k = double(a.per_side);
            const double tu = t_max / k;
            const double frv = va / (2.0 * k) / a.ab;
            const double fnt = std::max(std::min(390.0 - 2.2222 * frv, 300.0), 0.0);  // J3-3a
            const double rt = tu / std::max(0.75 * fnt * a.ab, 1e-9);
            const double rv = frv / 135.0;
            const bool last = &a == &k_anchors[std::size(k_anchors) - 1];
            if ((rt <= 1.0 && rv <= 1.0) || last) {
                chosen = &a;
                ratio_t = rt;
                ratio_v = rv;
                break;
            }
        }
        // 9. breakout of one side's anchors, cast-in, pedestal edge 150 mm away
        const double k = double(chosen->per_side);
        const double span = pb - 100.0;
        const double hef = std::min(std::max(span / (3.0 * (k - 1.0)), 100.0), chosen->embed);
        const double ca = std::min(1.5 * hef, 150.0);
        const double anc = (1.5 * hef + ca) * (2.0 * ca + span);
        const double anco = 9.0 * hef * hef;
        const double psi_ed = 1.5 * hef > 150.0 ? 0.7 + 0.3 * 150.0 / (1.5 * hef) : 1.0;
        const double nb = 10.0 * std::sqrt(fc) * std::pow(hef, 1.5);
        const double phi_ncbg = std::max(0.70 * std::min(anc / anco, k) * psi_ed * nb, 1e-9);
        r.ratio_breakout = t_max / phi_ncbg;
        // 10. column weld
        r.weld = tc > 19.0 && tp > 19.0 ? 8.0 : 6.0;
        // 11. notes
        std::vector<std::string> notes;
        if (va > 0.0)
            notes.emplace_back(
                "geser dasar dipikul baut angkur (gesekan 0,55·Pu tidak cukup) — pertimbangkan pasak "
                "geser (shear key)");
        if (r.ratio_breakout > 1.0)
            notes.push_back("kuat jebol beton rasio " + fixed(r.ratio_breakout, 2) +
                            " > 1: sediakan tulangan angkur pada pedestal (SNI 2847 §17.4.2.9) atau perdalam angkur");
        for (const std::string& s : notes) r.note += (r.note.empty() ? "" : "; ") + s;
        // 12. the record
        if (governing) {
            r.combo = governing->set;
            r.pu = governing->pu;
            r.mu = governing_m;
            r.vu = governing->v;
        }
        r.tu_anchor = t_max / k / 1000.0;
        r.plate_n = pn;
        r.plate_b = pb;
        r.plate_t = tp;
        r.plate_t_req = tp_req;
        r.anchors = chosen->count;
        r.anchor_d = chosen->d;
        r.anchor_embed = chosen->embed;
        r.fp = q_max;
        r.fp_max = fp_max;
        r.ratio_bearing = q_max / fp_max;
        r.ratio_plate = tp_req / tp;
        r.ratio_anchor_t = ratio_t;
        r.ratio_anchor_v = ratio_v;
        r.ratio = std::max({r.ratio_bearing, r.ratio_plate, r.ratio_anchor_t, r.ratio_anchor_v});
        return r;
    }
    return fail(k_size_note);
}

std::optional<BasePlateDesign> design_base_plate(const Project& p, std::size_t column,
                                                 std::span<const DesignSet> sets) {
    if (column >= p.frames.size() || frame_role(p, column) != Role::Column || !is_connection_steel(p, column))
        return std::nullopt;
    const PFrame& fr = p.frames[column];
    if (fr.i >= p.joints.size() || fr.j >= p.joints.size()) return std::nullopt;
    // the lower end; the j end at equal heights
    const bool lower_i = p.joints[fr.i].pos.z < p.joints[fr.j].pos.z;
    const std::size_t joint = lower_i ? fr.i : fr.j;
    if (!on_support(p.joints[joint])) return std::nullopt;
    const Shape& s = p.sections[fr.section].shape;
    BaseColumn c;
    if (const auto* i = std::get_if<shape::IShape>(&s))
        c = {i->h, i->bf, i->tf};
    else if (const auto* x = std::get_if<shape::Pipe>(&s))
        c = {x->d, x->d, x->t};
    else if (const auto* x = std::get_if<shape::Box>(&s))
        c = {x->h, x->b, x->t};
    else if (const auto* x = std::get_if<shape::Channel>(&s))
        c = {x->h, x->b, x->tf};
    else
        return std::nullopt;
    double fc = 20.0;
    for (const Material& m : p.materials)
        if (m.kind == MaterialKind::Concrete) fc = std::max(fc, m.strength / 1000.0);
    // one record per set and table at the lower joint; P negative in compression
    std::vector<BaseForce> records;
    for (const DesignSet& set : sets) {
        if (!set.set) continue;
        for (const SetHalf& t : {set.min(), set.max()}) {
            const auto& st = stations_of(t, column);
            if (st.empty()) continue;
            const fea::Six& f = lower_i ? st.front() : st.back();
            records.push_back({set.name(), -f[0], std::abs(f[5]), std::abs(f[4]), std::hypot(f[1], f[2])});
        }
    }
    BasePlateDesign r = size_base_plate(c, fc, records);
    r.column = column;
    r.joint = joint;
    return r;
}

}  // namespace tavik
