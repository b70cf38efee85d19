#include "design/combined.hpp"

#include <algorithm>
#include <cmath>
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
    const double pedestals = std::min(column_plan(p, at[fa.joint]) + column_plan(p, at[fb.joint]), lf * bf);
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
    // 6.–8. widened while the service pressure with the footing's own weight exceeds qa; at least
    // 400 mm deep and as deep as the supports' footing data
    const double root = std::sqrt(fc);
    const double least = std::max(400.0, given_depth(p, fa.joint, fb.joint));
    double h = least, d = 0.0, shear = 0.0, qu = 0.0;
    std::vector<double> v(401), m(401);
    for (int pass = 0;; ++pass) {
        // 6. pressures
        qu = pu / (lf * bf);
        const double w = qu * bf;
        // 7. forces at 401 stations
        for (std::size_t k = 0; k <= 400; ++k) {
            const double x = double(k) * lf / 400.0;
            double vv = w * x, mm = w * x * x / 2;
            if (x > a1) {
                vv -= fa.pu;
                mm -= fa.pu * (x - a1);
            }
            if (x > a1 + span) {
                vv -= fb.pu;
                mm -= fb.pu * (x - a1 - span);
            }
            v[k] = std::abs(vv);
            m[k] = mm;
        }
        c.m_pos = std::max(0.0, *std::max_element(m.begin(), m.end()));
        c.m_neg = std::max(0.0, -*std::min_element(m.begin(), m.end()));
        // 8. thickness by shear
        h = least;
        for (;;) {
            d = h - 75.0 - bar;  // to the footing's own bars
            const double dm = d / 1000.0;
            double vu = 0.0;
            for (const double at_x :
                 {a1 - ca / 2 - dm, a1 + ca / 2 + dm, a1 + span - cb / 2 - dm, a1 + span + cb / 2 + dm})
                for (std::size_t k = 0; k <= 400; ++k)
                    if (std::abs(double(k) * lf / 400.0 - at_x) <= lf / 400.0) vu = std::max(vu, v[k]);
            const double one_way = vu / (0.1275 * root * 1000.0 * bf * d / 1000.0);
            const auto punching = [&](double pcol, double col) {
                return std::max(0.0, (pcol - (col + dm) * (col + dm) * qu) /
                                         (0.2475 * root * 4.0 * 1000.0 * (col + dm) * d / 1000.0));
            };
            shear = std::max({one_way, punching(fa.pu, ca), punching(fb.pu, cb)});
            if (shear <= 1.0 || h >= 2000.0) break;
            h += 50.0;
        }
        // the footing, the soil above it and the two pedestals up to the base joints
        const double area = lf * bf;
        const double weight = area * h / 1000.0 * k_concrete_weight +
                              (area - pedestals) * c.soil_depth * k_soil_weight +
                              pedestals * c.soil_depth * k_concrete_weight;
        c.q = (ps + weight) / area;
        if (c.q <= qa || pass >= 40) break;
        bf = std::round(10.0 * (bf + 0.1)) / 10.0;
    }
    c.h_mm = h;
    // 9. flexure: bottom and top bars along the footing, transverse bars from the widest column
    const double b = 1000.0 * bf;
    const Bars bottom = flexure_bars(c.m_pos, b, d, bar, fc, fy, 0.0018 * b * h);
    const Bars top = flexure_bars(c.m_neg, b, d - bar, bar, fc, fy, 0.0018 * b * h);
    const double cant = (bf - std::max(ca, cb)) / 2.0;
    const double mt = qu * cant * cant / 2.0;
    const Bars tr = flexure_bars(mt, 1000.0, d - bar, bar, fc, fy, 1.8 * h);
    c.bar_bot_d = c.bar_top_d = c.bar_tr_d = bar;
    c.bar_bot_s = bottom.s;
    c.bar_top_s = top.s;
    c.bar_tr_s = tr.s;
    // the top mat's transverse bars carry the top face's half of the shrinkage steel (§24.4.3.2)
    c.bar_top_tr_d = bar;
    c.bar_top_tr_s = bar_spacing(k_pi * bar * bar / 4.0, 1000.0, 0.0009 * 1000.0 * h, 300.0);
    const double flexure = std::max({bottom.ratio, top.ratio, tr.ratio});
    // 10. results
    const double soil = c.q / qa;
    c.ratio = std::max({shear, soil, flexure});
    c.b_mm = 1000.0 * bf;
    c.l_mm = 1000.0 * lf;
    c.note = "q/qa " + fixed(soil, 2) + " · geser " + fixed(shear, 2) + " · lentur " + fixed(flexure, 2) +
             "; tekanan merata (pusat di resultan beban layan); momen dasar kolom tidak diperhitungkan";
    if (const std::string low = foundation_concrete_note(p, fc); !low.empty()) c.note += "; " + low;
    std::tie(c.z_top, c.z_bottom) = footing_levels(std::min(pa.z, pb.z), c.soil_depth, c.h_mm);
    if (soil > 1.0)
        c.remedy = "perbesar dimensi pondasi gabungan (B)";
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
                f->ratio_soil = c.q / c.qa;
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
}

}  // namespace tavik
