#include "design/combined.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <tuple>
#include <utility>

#include "base/format.hpp"
#include "design/design.hpp"
#include "design/footing.hpp"
#include "design/rcbeam.hpp"
#include "project/member_queries.hpp"

namespace tavik {

namespace {

constexpr double k_pi = std::numbers::pi;

// The larger plan extent (m) of the first vertical frame at the joint, 0.4 m without one.
double column_size(const Project& p, std::span<const std::size_t> at_joint) {
    for (std::size_t f : at_joint) {
        if (p.frames[f].section >= p.sections.size() || !is_vertical(p, f).first) continue;
        const SectionProps s = section_props(p.sections[p.frames[f].section]);
        return std::max(std::max(s.depth, 0.05), std::max(s.width, 0.05));
    }
    return 0.4;
}

// The plan area (m²) of the first vertical frame at the joint: the pedestal standing on the
// footing; 0.4 × 0.4 m without one.
double column_plan(const Project& p, std::span<const std::size_t> at_joint) {
    for (std::size_t f : at_joint) {
        if (p.frames[f].section >= p.sections.size() || !is_vertical(p, f).first) continue;
        const SectionProps s = section_props(p.sections[p.frames[f].section]);
        return std::max(s.depth, 0.05) * std::max(s.width, 0.05);
    }
    return 0.16;
}

// The depth (mm) of the supports' own spread footing records, the deeper; 0 without one. The
// combined footing is no thinner, so that deepening them deepens it.
double given_depth(const Project& p, std::size_t joint_a, std::size_t joint_b) {
    double h = 0.0;
    for (const std::size_t j : {joint_a, joint_b}) {
        if (j >= p.joints.size() || !p.joints[j].foundation || *p.joints[j].foundation >= p.foundations.size())
            continue;
        const Foundation& f = p.foundations[*p.joints[j].foundation];
        if (!f.pile && std::isfinite(f.h_mm)) h = std::max(h, f.h_mm);
    }
    return h;
}

struct Bars {
    double s = 75.0;
    double ratio = 0.0;
};

// Bars of diameter `bar` for M over width b at depth d; the minimum `as_floor` applies.
Bars flexure_bars(double m, double b, double d, double bar, double fc, double fy, double as_floor) {
    Bars out;
    const double ab = k_pi * bar * bar / 4.0;
    const std::optional<double> need = beam_steel_area(m, b, d, fc, fy);
    const double as = need ? std::max(*need, as_floor) : 0.0;
    out.s = need ? bar_spacing(ab, b, as, 300.0) : 75.0;
    const double mn = phi_mn(ab * b / out.s, b, d, fc, fy);
    out.ratio = m > 1e-6 ? (mn > 0.0 ? m / mn : 9.9) : 0.0;
    return out;
}

// The service soil pressure under one bound of both columns: the resultant of their loads and
// base moments with the footing's weight W at its centre, e along and across it. Inside the kern
// q = N/A·(1 + 6|el|/L + 6|eb|/B); outside it no tension is taken and the base bears over its
// effective area, q = 4N/(3·(L − 2|el|)·(B − 2|eb|)) (the triangle of a one-way eccentricity),
// never below the linear value; a resultant off the base (or a net pull) cannot be borne.
struct BasePressure {
    double q = 0.0;             // kPa; infinite: not borne
    double mx = 0.0, my = 0.0;  // kN·m, about the centre, global axes
    double el = 0.0, eb = 0.0;  // m
    bool kern = true;
};

BasePressure base_pressure(const FootingLoad& a, const FootingLoad& b, Vec3 pa, Vec3 pb, double cx, double cy,
                           double ux, double uy, double lf, double bf, double weight) {
    BasePressure out;
    const double n = a.p + b.p + weight;
    out.mx = a.mx + a.p * (pa.y - cy) + b.mx + b.p * (pb.y - cy);
    out.my = a.my - a.p * (pa.x - cx) + b.my - b.p * (pb.x - cx);
    if (!(n > 0.0)) {
        out.q = std::numeric_limits<double>::infinity();
        out.kern = false;
        return out;
    }
    const double ex = -out.my / n, ey = out.mx / n;
    out.el = ex * ux + ey * uy;
    out.eb = -ex * uy + ey * ux;
    const double rl = std::abs(out.el) / lf, rb = std::abs(out.eb) / bf;
    const double linear = n / (lf * bf) * (1.0 + 6.0 * rl + 6.0 * rb);
    out.kern = 6.0 * rl + 6.0 * rb <= 1.0 + 1e-12;
    if (out.kern) {
        out.q = linear;
    } else if (rl < 0.5 && rb < 0.5) {
        out.q = std::max(linear, 4.0 * n / (3.0 * (lf - 2.0 * std::abs(out.el)) * (bf - 2.0 * std::abs(out.eb))));
    } else {
        out.q = std::numeric_limits<double>::infinity();
    }
    return out;
}

// The moments along the footing (401 stations, sagging positive: bottom in tension) under an
// upward line load w (kN/m) and the two column forces (kN, downward positive) at a1 and a1 + span.
struct Moments {
    std::vector<double> v, m;
};
Moments beam_forces(double lf, double w, double a1, double span, double pa, double pb) {
    Moments out;
    out.v.resize(401);
    out.m.resize(401);
    for (std::size_t k = 0; k <= 400; ++k) {
        const double x = double(k) * lf / 400.0;
        double vv = w * x, mm = w * x * x / 2;
        if (x > a1) {
            vv -= pa;
            mm -= pa * (x - a1);
        }
        if (x > a1 + span) {
            vv -= pb;
            mm -= pb * (x - a1 - span);
        }
        out.v[k] = std::abs(vv);
        out.m[k] = mm;
    }
    return out;
}

CombinedFootingDesign combine(const Project& p, const FoundationDesign& fa, const FoundationDesign& fb,
                              std::span<const std::vector<std::size_t>> at) {
    const Vec3 pa = p.joints[fa.joint].pos, pb = p.joints[fb.joint].pos;
    // 3. loads and materials
    const double ps = std::max(fa.ps + fb.ps, 1e-6), pu = fa.pu + fb.pu;
    const double qa = std::min(fa.qa, fb.qa);
    const double fc = std::min(footing_concrete(p, at[fa.joint]), footing_concrete(p, at[fb.joint]));
    const double fy = p.design.fy_main;
    const double bar = std::clamp(p.design.d_beam, 16.0, 22.0);
    // 4. columns
    const double ca = column_size(p, at[fa.joint]), cb = column_size(p, at[fb.joint]);
    // 5. plan: the resultant at mid-length, overhangs at least max(c/2 + 0.3, 0.6)
    const double dx = pb.x - pa.x, dy = pb.y - pa.y;
    const double span = std::max(std::hypot(dx, dy), 0.05);
    const double xr = fb.ps * span / ps;
    const double a = std::max({std::max(ca / 2 + 0.3, 0.6), span + 0.6 - 2 * xr, span + cb / 2 + 0.3 - 2 * xr});
    const double lf = 0.1 * std::ceil(2 * (xr + a) / 0.1 - 1e-9);
    double bf = 0.1 * std::ceil(std::max(1.1 * ps / (qa * lf), std::max(ca, cb) + 0.6) / 0.1 - 1e-9);
    const double pedestals = column_plan(p, at[fa.joint]) + column_plan(p, at[fb.joint]);
    const double a1 = lf / 2 - xr;  // column A from the left end
    const double ux = std::hypot(dx, dy) > 0 ? dx / std::hypot(dx, dy) : 1.0;
    const double uy = std::hypot(dx, dy) > 0 ? dy / std::hypot(dx, dy) : 0.0;

    CombinedFootingDesign c;
    c.joint_a = fa.joint;
    c.joint_b = fb.joint;
    c.cx = pa.x + xr * ux;
    c.cy = pa.y + xr * uy;
    c.ux = ux;
    c.uy = uy;
    c.ps = ps;
    c.pu = pu;
    c.qa = qa;
    c.soil_depth = k_soil_cover;
    // the footing, the soil above it and the two pedestals up to the base joints
    const auto weight_of = [&](double b, double hh) {
        const double area = lf * b, ped = std::min(pedestals, area);
        return area * hh / 1000.0 * k_concrete_weight + (area - ped) * c.soil_depth * k_soil_weight +
               ped * c.soil_depth * k_concrete_weight;
    };
    // the soil ratio over every service bound of both columns, with its governing bound
    const std::size_t n_service = std::min(fa.service_loads.size(), fb.service_loads.size());
    const auto soil_check = [&](double b, double hh, bool keep) {
        const double w = weight_of(b, hh);
        double worst = 0.0;
        if (n_service == 0) {  // no bound recorded: the two service loads at the centre
            worst = (ps + w) / (lf * b) / qa;
            if (keep) c.q = (ps + w) / (lf * b), c.service_p = ps;
        }
        for (std::size_t k = 0; k < n_service; ++k) {
            const FootingLoad& la = fa.service_loads[k];
            const FootingLoad& lb = fb.service_loads[k];
            const BasePressure bp = base_pressure(la, lb, pa, pb, c.cx, c.cy, ux, uy, lf, b, w);
            const double r = bp.q / (qa * std::max(la.factor, 1.0));
            if (k > 0 && !(r > worst)) continue;
            worst = r;
            if (!keep) continue;
            c.q = bp.q, c.service_combo = la.combo, c.service_p = la.p + lb.p;
            c.service_mx = bp.mx, c.service_my = bp.my, c.e_l = bp.el, c.e_b = bp.eb;
        }
        return worst;
    };
    // 6.–8. widened while the service pressure with the footing's own weight exceeds qa, up to its
    // length or 6 m (as a spread footing); at least 400 mm deep and as deep as the supports' data
    const double widest = std::max({6.0, lf, bf});
    const double root = std::sqrt(fc);
    const double least = std::max(400.0, given_depth(p, fa.joint, fb.joint));
    double h = least, d = 0.0, shear = 0.0, qu = 0.0;
    Moments forces;
    for (int pass = 0;; ++pass) {
        // 6. pressures, 7. forces at 401 stations
        qu = pu / (lf * bf);
        forces = beam_forces(lf, qu * bf, a1, span, fa.pu, fb.pu);
        c.m_pos = std::max(0.0, *std::max_element(forces.m.begin(), forces.m.end()));
        c.m_neg = std::max(0.0, -*std::min_element(forces.m.begin(), forces.m.end()));
        // 8. thickness by shear
        h = least;
        for (;;) {
            d = h - 75.0 - bar;  // to the footing's own bars
            const double dm = d / 1000.0;
            double vu = 0.0;
            for (const double at_x :
                 {a1 - ca / 2 - dm, a1 + ca / 2 + dm, a1 + span - cb / 2 - dm, a1 + span + cb / 2 + dm})
                for (std::size_t k = 0; k <= 400; ++k)
                    if (std::abs(double(k) * lf / 400.0 - at_x) <= lf / 400.0) vu = std::max(vu, forces.v[k]);
            const double one_way = vu / (0.1275 * root * 1000.0 * bf * d / 1000.0);
            const auto punching = [&](double pcol, double col) {
                return std::max(0.0, (pcol - (col + dm) * (col + dm) * qu) /
                                         (0.2475 * root * 4.0 * 1000.0 * (col + dm) * d / 1000.0));
            };
            shear = std::max({one_way, punching(fa.pu, ca), punching(fb.pu, cb)});
            if (shear <= 1.0 || h >= 2000.0) break;
            h += 50.0;
        }
        const double soil = soil_check(bf, h, false);
        if (soil <= 1.0 || !std::isfinite(soil) || pass >= 40 || bf + 0.1 > widest + 1e-9) break;
        bf = std::round(10.0 * (bf + 0.1)) / 10.0;
    }
    c.h_mm = h;
    const double soil = soil_check(bf, h, true);
    c.weight = weight_of(bf, h);

    // 8a. uplift: the two columns' largest factored net tension against the footing, its pedestals
    // and the soil over it with the factor of SNI 8460; the footing then hangs from the two
    // columns as from supports, loaded by that tension spread along it (at most its weight × 1.2)
    const std::size_t n_factored = std::min(fa.factored_loads.size(), fb.factored_loads.size());
    for (std::size_t k = 0; k < n_factored; ++k)
        c.t_uplift = std::max(c.t_uplift, -(fa.factored_loads[k].p + fb.factored_loads[k].p));
    double m_up_neg = 0.0, m_up_pos = 0.0, t_b = 0.0;
    if (c.t_uplift > 0.0) {
        const double held = std::min(c.t_uplift, 1.2 * c.weight), w_up = held / lf;
        const double rb = held * (lf / 2 - a1) / span, ra = held - rb;
        const Moments up = beam_forces(lf, -w_up, a1, span, -ra, -rb);
        m_up_pos = std::max(0.0, *std::max_element(up.m.begin(), up.m.end()));
        m_up_neg = std::max(0.0, -*std::min_element(up.m.begin(), up.m.end()));
        t_b = held / (lf * bf);
    }
    c.ratio_uplift = c.t_uplift > 0.0 ? (c.weight > 0.0 ? k_uplift_safety * c.t_uplift / c.weight : 9.9) : 0.0;

    // 9. flexure: bottom and top bars along the footing, transverse bars from the widest column;
    // the lifted footing's hogging over the columns on the top bars, its sagging on the bottom
    const double b = 1000.0 * bf;
    const Bars bottom = flexure_bars(std::max(c.m_pos, m_up_pos), b, d, bar, fc, fy, 0.0018 * b * h);
    const Bars top = flexure_bars(std::max(c.m_neg, m_up_neg), b, d - bar, bar, fc, fy, 0.0018 * b * h);
    const double cant = (bf - std::max(ca, cb)) / 2.0;
    const double mt = qu * cant * cant / 2.0;
    const Bars tr = flexure_bars(mt, 1000.0, d - bar, bar, fc, fy, 1.8 * h);
    c.bar_bot_d = c.bar_top_d = c.bar_tr_d = bar;
    c.bar_bot_s = bottom.s;
    c.bar_top_s = top.s;
    c.bar_tr_s = tr.s;
    // the top mat's transverse bars carry the top face's half of the shrinkage steel (§24.4.3.2),
    // and the lifted cantilevers across the footing
    c.bar_top_tr_d = bar;
    c.bar_top_tr_s = bar_spacing(k_pi * bar * bar / 4.0, 1000.0, 0.0009 * 1000.0 * h, 300.0);
    double top_tr_ratio = 0.0;
    if (t_b > 0.0) {
        const Bars up_tr = flexure_bars(t_b * cant * cant / 2.0, 1000.0, d - 2.0 * bar, bar, fc, fy, 0.9 * h);
        c.bar_top_tr_s = std::min(c.bar_top_tr_s, up_tr.s);
        top_tr_ratio = up_tr.ratio;
    }
    const double flexure = std::max({bottom.ratio, top.ratio, tr.ratio, top_tr_ratio});
    // 10. results
    c.ratio_soil = std::isfinite(soil) ? soil : 9.9;
    if (!std::isfinite(c.q)) c.q = 0.0;  // not borne: the note and the ratio say so
    c.ratio_shear = shear;
    c.ratio_flexure = flexure;
    c.ratio = std::max({shear, std::isfinite(soil) ? soil : 9.9, flexure, c.ratio_uplift});
    c.b_mm = 1000.0 * bf;
    c.l_mm = 1000.0 * lf;
    c.note = "q/qa " + (std::isfinite(soil) ? fixed(soil, 2) : std::string("tak hingga")) + " · geser " +
             fixed(shear, 2) + " · lentur " + fixed(flexure, 2) +
             "; tekanan tanah dari resultan beban layan dan momen dasar kedua kolom (e = " + fixed(c.e_l, 2) + " / " +
             fixed(c.e_b, 2) + " m)";
    if (!std::isfinite(soil))
        c.note += "; resultan layan di luar dasar pondasi atau tarik neto melebihi berat: terguling/terangkat";
    else if (std::abs(c.e_l) / lf * 6.0 + std::abs(c.e_b) / bf * 6.0 > 1.0 + 1e-12)
        c.note += "; resultan di luar kern: tanpa tarik, luas kontak efektif";
    if (c.ratio_uplift > 0.0)
        c.note += "; gaya angkat " + fixed(k_uplift_safety, 1) + "·T/W = " + fixed(c.ratio_uplift, 2);
    if (c.ratio_uplift > 1.0)
        c.note += "; terangkat: " + fixed(k_uplift_safety, 1) + "·T = " + fixed(k_uplift_safety * c.t_uplift, 0) +
                  " kN > W = " + fixed(c.weight, 0) + " kN (berat pondasi dan tanah di atasnya, SNI 8460)";
    if (const std::string low = foundation_concrete_note(p, fc); !low.empty()) c.note += "; " + low;
    std::tie(c.z_top, c.z_bottom) = footing_levels(std::min(pa.z, pb.z), c.soil_depth, c.h_mm);
    if (c.ratio_uplift > 1.0)
        c.remedy = "gaya tarik kolom mengangkat pondasi gabungan: gunakan tiang tarik atau angkur tanah";
    else if (!std::isfinite(soil))
        c.remedy = "resultan di luar dasar pondasi gabungan: gunakan pondasi rakit atau tiang";
    else if (soil > 1.0)
        c.remedy = c.b_mm + 100.0 > 1000.0 * widest + 1e-6
                       ? "pondasi gabungan selebar panjangnya belum cukup: gunakan pondasi rakit atau pondasi tiang"
                       : "perbesar dimensi pondasi gabungan (B)";
    else if (shear > 1.0)
        c.remedy = "pertebal pondasi gabungan (h)";
    else if (flexure > 1.0)
        c.remedy = "rapatkan atau perbesar tulangan pondasi gabungan";
    return c;
}

void append_note(std::string& to, const std::string& text) { to = to.empty() ? text : to + "; " + text; }

// 12. every built footing against every other: a pair that still overlaps fails, both of it
void flag_built_overlaps(const Project& p, DesignResults& d) {
    struct Built {
        FootingPlan plan;
        std::string name;
        std::size_t index = 0;
        bool combined = false;
    };
    std::vector<Built> built;
    for (std::size_t k = 0; k < d.foundations.size(); ++k) {
        const FoundationDesign& f = d.foundations[k];
        if (f.joint >= p.joints.size() || !(f.b_mm > 0.0) || !(f.l_mm > 0.0)) continue;
        const bool replaced =
            std::any_of(d.combined_footings.begin(), d.combined_footings.end(),
                        [&](const CombinedFootingDesign& c) { return c.joint_a == f.joint || c.joint_b == f.joint; });
        if (!replaced) built.push_back({footing_plan(p, f), "pondasi joint " + std::to_string(f.joint + 1), k, false});
    }
    for (std::size_t k = 0; k < d.combined_footings.size(); ++k)
        built.push_back({footing_plan(d.combined_footings[k]), "PG" + std::to_string(k + 1), k, true});
    const auto flag = [&](const Built& a, const Built& other) {
        const std::string text = "bertumpuk dengan " + other.name;
        if (a.combined) {
            CombinedFootingDesign& c = d.combined_footings[a.index];
            if (c.note.find(text) != std::string::npos) return;
            append_note(c.note, text);
            c.ratio = std::max(c.ratio, 1.01);
            c.remedy = k_overlap_remedy;
        } else {
            FoundationDesign& f = d.foundations[a.index];
            if (f.note.find(text) != std::string::npos) return;
            append_note(f.note, text);
            f.ratio = std::max(f.ratio, 1.01);
            f.remedy = k_overlap_remedy;
        }
    };
    for (std::size_t i = 0; i < built.size(); ++i)
        for (std::size_t j = i + 1; j < built.size(); ++j)
            if (plans_overlap(built[i].plan, built[j].plan)) {
                flag(built[i], built[j]);
                flag(built[j], built[i]);
            }
}

// 13. every built footing against the building line: the outer faces of the outermost columns
// standing on footings, widened by `k_building_line_allowance`; a footing reaching beyond fails
void flag_beyond_building_line(const Project& p, DesignResults& d, std::span<const std::vector<std::size_t>> at) {
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0, x1 = -x0, y1 = -x0;
    const auto widen = [&](std::size_t j) {
        if (j >= p.joints.size() || j >= at.size()) return;
        const double half = column_size(p, at[j]) / 2.0;
        const Vec3 q = p.joints[j].pos;
        x0 = std::min(x0, q.x - half), x1 = std::max(x1, q.x + half);
        y0 = std::min(y0, q.y - half), y1 = std::max(y1, q.y + half);
    };
    for (const FoundationDesign& f : d.foundations) widen(f.joint);
    if (!(x1 >= x0) || !(y1 >= y0)) return;
    const double a = k_building_line_allowance;
    // how far (m) the plan's corners reach beyond the line
    const auto beyond = [&](const FootingPlan& r) {
        double out = 0.0;
        for (const double sl : {-1.0, 1.0})
            for (const double sb : {-1.0, 1.0}) {
                const double x = r.cx + sl * r.half_l * r.ux - sb * r.half_b * r.uy;
                const double y = r.cy + sl * r.half_l * r.uy + sb * r.half_b * r.ux;
                out = std::max({out, x0 - a - x, x - x1 - a, y0 - a - y, y - y1 - a});
            }
        return out;
    };
    const auto text = [&](double reach) {
        return "melewati garis bangunan " + fixed(reach + a, 2) + " m dari muka luar kolom terluar (batas " +
               fixed(a, 2) + " m)";
    };
    const auto replaced = [&](std::size_t joint) {
        return std::any_of(d.combined_footings.begin(), d.combined_footings.end(),
                           [&](const CombinedFootingDesign& c) { return c.joint_a == joint || c.joint_b == joint; });
    };
    for (FoundationDesign& f : d.foundations) {
        if (f.joint >= p.joints.size() || !(f.b_mm > 0.0) || !(f.l_mm > 0.0) || replaced(f.joint)) continue;
        const double reach = beyond(footing_plan(p, f));
        if (!(reach > 0.0)) continue;
        append_note(f.note, text(reach));
        f.ratio = std::max(f.ratio, 1.01);
        if (f.remedy.empty()) f.remedy = k_building_line_remedy;
    }
    for (CombinedFootingDesign& c : d.combined_footings) {
        const double reach = beyond(footing_plan(c));
        if (!(reach > 0.0)) continue;
        append_note(c.note, text(reach));
        c.ratio = std::max(c.ratio, 1.01);
        if (c.remedy.empty()) c.remedy = k_building_line_remedy;
        for (FoundationDesign& f : d.foundations)
            if (f.joint == c.joint_a || f.joint == c.joint_b) f.ratio = std::max(f.ratio, c.ratio);
    }
}

}  // namespace

FootingPlan footing_plan(const Project& p, const FoundationDesign& f) {
    const Vec3 at = f.joint < p.joints.size() ? p.joints[f.joint].pos : Vec3{};
    return {at.x, at.y, 1.0, 0.0, f.l_mm / 2000.0, f.b_mm / 2000.0};
}

FootingPlan footing_plan(const CombinedFootingDesign& c) {
    const double n = std::hypot(c.ux, c.uy);
    return {c.cx, c.cy, n > 1e-12 ? c.ux / n : 1.0, n > 1e-12 ? c.uy / n : 0.0, c.l_mm / 2000.0, c.b_mm / 2000.0};
}

bool plans_overlap(const FootingPlan& a, const FootingPlan& b, double tol) {
    // separating axes: the two axes of each rectangle
    const double dx = b.cx - a.cx, dy = b.cy - a.cy;
    const auto reach = [](const FootingPlan& r, double ax, double ay) {
        return r.half_l * std::abs(r.ux * ax + r.uy * ay) + r.half_b * std::abs(-r.uy * ax + r.ux * ay);
    };
    for (const FootingPlan* r : {&a, &b})
        for (const auto& [ax, ay] : {std::pair{r->ux, r->uy}, std::pair{-r->uy, r->ux}})
            if (std::abs(dx * ax + dy * ay) >= reach(a, ax, ay) + reach(b, ax, ay) - tol) return false;
    return true;
}

void combine_overlapping_footings(const Project& p, DesignResults& d) {
    combine_overlapping_footings(p, d, frames_ending_at(p));
}

void combine_overlapping_footings(const Project& p, DesignResults& d, std::span<const std::vector<std::size_t>> at) {
    auto& fd = d.foundations;
    const std::size_t n = fd.size();
    // 1. overlap lists of spread footings
    std::vector<std::vector<std::size_t>> overlaps(n);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            if (fd[i].pile || fd[j].pile) continue;
            if (!(fd[i].qa > 0.0) || !(fd[j].qa > 0.0)) continue;  // unsized: no plan to overlap
            if (fd[i].joint >= p.joints.size() || fd[j].joint >= p.joints.size()) continue;
            const double s = (fd[i].b_mm + fd[j].b_mm) / 2000.0;
            const Vec3 a = p.joints[fd[i].joint].pos, b = p.joints[fd[j].joint].pos;
            if (std::abs(a.x - b.x) < s && std::abs(a.y - b.y) < s) {
                overlaps[i].push_back(j);
                overlaps[j].push_back(i);
            }
        }
    // 2. merge isolated pairs, flag the rest
    std::vector<bool> marked(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        if (marked[i] || overlaps[i].empty()) continue;
        const std::size_t j = overlaps[i][0];
        if (overlaps[i].size() == 1 && overlaps[j].size() == 1) {
            marked[i] = marked[j] = true;
            CombinedFootingDesign c = combine(p, fd[i], fd[j], at);
            // 11. both footings point to the combined one
            const std::string name = "PG" + std::to_string(d.combined_footings.size() + 1);
            const std::string note = "digabung dalam " + name + ": " + fixed(c.b_mm, 0) + "×" + fixed(c.l_mm, 0) + "×" +
                                     fixed(c.h_mm, 0) + " mm (pondasi telapak bertumpuk)";
            for (FoundationDesign* f : {&fd[i], &fd[j]}) {
                f->ratio = c.ratio;
                f->ratio_soil = c.ratio_soil;
                f->note = note;
            }
            d.combined_footings.push_back(std::move(c));
            continue;
        }
        marked[i] = true;
        const std::string text =
            "pondasi bertumpuk dengan lebih dari satu pondasi lain — gunakan pile cap (Perbaiki Otomatis "
            "menggantinya) atau pondasi rakit (menu Pelat rakit di dasar)";
        fd[i].note = fd[i].note.empty() ? text : fd[i].note + "; " + text;
        fd[i].ratio = std::max(fd[i].ratio, 1.01);
        fd[i].remedy = k_overlap_remedy;
    }
    flag_built_overlaps(p, d);
    flag_beyond_building_line(p, d, at);
}

}  // namespace tavik
