#include "design/shelldesign.hpp"

#include "base/format.hpp"
#include "design/pass.hpp"
#include "design/rcbeam.hpp"
#include "design/rccolumn.hpp"
#include "project/doc.hpp"
#include "seismic.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <tuple>

namespace tavik {

namespace {

constexpr double k_es = 200000.0;  // MPa
constexpr int k_pm_passes = 12;
const char* const k_stress_note = "perlu elemen batas khusus (σ > 0,2fc', §18.10.6.3)";

double bar_area(double d) { return std::numbers::pi * d * d / 4.0; }

void add_note(std::string& notes, const std::string& text) {
    if (!notes.empty()) notes += "; ";
    notes += text;
}

Vec3 shell_centroid(const fea::FeModel& m, const fea::FeShell& s) {
    Vec3 c{0, 0, 0};
    for (const std::size_t n : s.joints) c = c + m.joints[n].pos;
    return 0.25 * c;
}

bool shell_valid(const fea::FeModel& m, std::size_t s) {
    if (s >= m.shells.size()) return false;
    for (const std::size_t n : m.shells[s].joints)
        if (n >= m.joints.size()) return false;
    return true;
}

double lowest_z(const fea::FeModel& m, const fea::FeShell& s) {
    double z = std::numeric_limits<double>::infinity();
    for (const std::size_t n : s.joints) z = std::min(z, m.joints[n].pos.z);
    return z;
}

// A pier on its way to a record: its design pairs (P, M) and outline kept for the boundary step.
struct WallWork {
    WallDesign rec;
    std::vector<Vec3> outline;
    std::vector<std::pair<double, double>> pairs;  // (P kN compression positive, M kN·m)
    double fy = 0.0;
};

// Step 3: (P, M, V) at the base of a pier for every design set, maxima table first.
struct BaseForces {
    std::vector<std::pair<double, double>> pairs;
    double vu = 0.0;
};
BaseForces base_forces(const fea::FeModel& m, const WallPier& pier, std::span<const fea::ResultSet* const> sets) {
    BaseForces out;
    double zb = std::numeric_limits<double>::infinity();
    for (const std::size_t s : pier.shells) zb = std::min(zb, lowest_z(m, m.shells[s]));
    std::vector<std::size_t> row;
    Vec3 ref{0, 0, 0};
    for (const std::size_t s : pier.shells)
        if (lowest_z(m, m.shells[s]) < zb + 1e-4) {
            row.push_back(s);
            ref = ref + shell_centroid(m, m.shells[s]);
        }
    if (row.empty()) return out;
    ref = (1.0 / double(row.size())) * ref;
    for (const fea::ResultSet* set : sets)
        for (const fea::Results* t : {&set->max, &set->min}) {
            double sp = 0.0, sm = 0.0, sv = 0.0;
            for (const std::size_t s : row) {
                const fea::FeShell& sh = m.shells[s];
                const Vec3 edge = m.joints[sh.joints[1]].pos - m.joints[sh.joints[0]].pos;
                const double b = norm(edge);
                const Vec3 u = b > 0.0 ? (1.0 / b) * edge : Vec3{0, 0, 0};
                const double e = dot(shell_centroid(m, sh) - ref, u);
                const bool has = s < t->shell_forces.size();
                const double ny = has ? t->shell_forces[s][1] : 0.0, nxy = has ? t->shell_forces[s][2] : 0.0;
                sp += -ny * b;
                sm += -ny * b * e;
                sv += nxy * b;
            }
            out.pairs.push_back({sp, std::abs(sm)});
            out.vu = std::max(out.vu, std::abs(sv));
        }
    return out;
}

// Step 7: the largest axial-flexure ratio of the pairs for one bar arrangement.
double pm_ratio(const WallWork& w, std::span<const double> positions, double ab) {
    const WallDesign& r = w.rec;
    const StrengthCurve curve = rect_strength_curve(r.lw, r.tw, positions, ab, r.fc, w.fy, false);
    double worst = 0.0;
    for (const auto& [pu, mu] : w.pairs) {
        double ratio = 0.0;
        if (pu > curve.p_max) ratio = pu / std::max(curve.p_max, 1e-9);
        else {
            const double phi_mn = curve_moment_at(curve, pu);
            ratio = phi_mn <= 1e-9 ? (mu > 1e-6 ? k_ratio_no_size : 0.0) : mu / phi_mn;
        }
        worst = std::max(worst, ratio);
    }
    return worst;
}

WallWork design_pier(const Project& p, const AnalysisOutput& o, const WallPier& pier,
                     std::span<const fea::ResultSet* const> sets) {
    WallWork w;
    WallDesign& r = w.rec;
    w.outline = pier.outline;
    r.area = pier.area;
    r.notes = pier.label;
    // 2. geometry
    const SlabType& st = p.slab_types[std::min(p.areas[pier.area].slab, p.slab_types.size() - 1)];
    const Material& mat = p.materials[std::min(st.material, p.materials.size() - 1)];
    const double fy = p.design.fy_main;
    w.fy = fy;
    r.fc = std::max(mat.strength / 1000.0, 17.0);
    r.tw = st.thickness_mm;
    r.lw = std::max(norm(pier.outline[1] - pier.outline[0]) * 1000.0, 100.0);
    double zlo = std::numeric_limits<double>::infinity(), zhi = -zlo;
    for (const Vec3& q : pier.outline) {
        zlo = std::min(zlo, q.z);
        zhi = std::max(zhi, q.z);
    }
    r.hw = (zhi - zlo) * 1000.0;
    if (!(r.tw > 0.0) || !(fy > 0.0)) {
        add_note(r.notes, bad_input_note(r.tw > 0.0 ? "fy" : "tebal dinding", r.tw > 0.0 ? fy : r.tw));
        r.ratio = k_ratio_no_size;
        return w;
    }
    const double acv = r.tw * r.lw, sq = std::sqrt(r.fc);
    // 3. base forces
    BaseForces bf = base_forces(o.model, pier, sets);
    w.pairs = std::move(bf.pairs);
    r.vu = bf.vu;
    // 4. shear (§11.5.4.3, §18.10.4.1)
    const double alpha = wall_alpha_c(r.hw / r.lw);
    r.curtains = r.tw >= 250.0 || r.vu > 0.17 * acv * sq / 1000.0 ? 2 : 1;  // §18.10.2.2
    const double rho_t_req = std::max((r.vu / 0.75 * 1000.0 / acv - alpha * sq) / fy, 0.0025);
    if (r.vu / 0.75 > 0.66 * acv * sq / 1000.0) add_note(r.notes, "Vu > φ·0,66·Acv·√fc' — tebalkan dinding");
    // 6. horizontal bars
    std::tie(r.d_horiz, r.s_horiz) = wall_bars(rho_t_req, r.tw, r.curtains);
    r.rho_t = r.curtains * bar_area(r.d_horiz) / (r.tw * r.s_horiz);
    const double vn = (alpha * sq + fy * r.rho_t) * acv / 1000.0;
    r.phi_vn = 0.75 * std::min(vn, 0.66 * acv * sq / 1000.0);
    // 7. vertical bars (§18.10.4.3) in up to twelve passes
    double rho_l = r.hw / r.lw > 2.0 ? 0.0025 : std::max(r.rho_t, 0.0025);
    std::tie(r.d_vert, r.s_vert) = wall_bars(rho_l, r.tw, r.curtains);
    for (int pass = 1; pass <= k_pm_passes; ++pass) {
        const auto pos = wall_bar_positions(r.lw, r.s_vert, r.curtains, false);
        r.ratio_pm = pm_ratio(w, pos, bar_area(r.d_vert));
        if (r.ratio_pm <= 1.0) break;
        rho_l *= 1.35;
        std::tie(r.d_vert, r.s_vert) = wall_bars(rho_l, r.tw, r.curtains);
    }
    r.rho_l = r.curtains * bar_area(r.d_vert) / (r.tw * r.s_vert);
    // 8. extreme-fibre stress
    const double ig = r.lw * r.lw * r.lw * r.tw / 12.0;
    for (const auto& [pu, mu] : w.pairs)
        r.sigma_max = std::max(r.sigma_max, pu * 1000.0 / acv + mu * 1e6 * (r.lw / 2.0) / ig);
    if (p.design.ductility == 2 && r.sigma_max > 0.2 * r.fc) add_note(r.notes, k_stress_note);
    // 9. record
    for (const auto& pr : w.pairs)
        if (pr.first >= r.pu || &pr == &w.pairs.front()) {
            r.pu = pr.first;
            r.mu = pr.second;
        }
    r.ratio_shear = r.vu / std::max(r.phi_vn, 1e-9);
    r.ratio = std::max(r.ratio_shear, r.ratio_pm);
    return w;
}

// ---------------------------------------------------------------- boundary elements

std::vector<std::size_t> joints_at_level(const Project& p, std::span<const WallWork* const> walls, double z) {
    std::vector<std::size_t> out;
    for (const WallWork* w : walls)
        for (const std::size_t j : p.areas[w->rec.area].joints)
            if (j < p.joints.size() && std::abs(p.joints[j].pos.z - z) <= 1e-6) out.push_back(j);
    return out;
}

double outline_zmin(const std::vector<Vec3>& o) {
    double z = std::numeric_limits<double>::infinity();
    for (const Vec3& q : o) z = std::min(z, q.z);
    return z;
}

double outline_zmax(const std::vector<Vec3>& o) {
    double z = -std::numeric_limits<double>::infinity();
    for (const Vec3& q : o) z = std::max(z, q.z);
    return z;
}

double pair_pmax(const WallWork& w) {
    double m = 0.0;
    for (const auto& pr : w.pairs) m = std::max(m, pr.first);
    return m;
}

struct BoundaryInputs {
    double cover = 40.0, fyt = 240.0, cd = 0.0, ie = 1.0, base = 0.0;
};

void boundary_element(const Project& p, const AnalysisOutput& o, const BoundaryInputs& in, std::vector<WallWork>& all,
                      std::size_t k) {
    WallWork& w = all[k];
    WallDesign& r = w.rec;
    if (!(r.tw > 0.0) || !(w.fy > 0.0)) return;
    BoundaryElement be;
    // 2. the stack on the same plan line
    const auto key = plan_extremes(w.outline);
    std::vector<const WallWork*> stack;
    for (const WallWork& x : all)
        if (plan_extremes(x.outline) == key) stack.push_back(&x);
    double zbot = std::numeric_limits<double>::infinity(), ztop = -zbot;
    for (const WallWork* x : stack) {
        zbot = std::min(zbot, outline_zmin(x->outline));
        ztop = std::max(ztop, outline_zmax(x->outline));
    }
    be.hw_total = (ztop - zbot) * 1000.0;
    const double zown = outline_zmin(w.outline);
    // 3. neutral axis at the largest compression
    const auto pos = wall_bar_positions(r.lw, r.s_vert, r.curtains, true);
    const double ab = bar_area(r.d_vert);
    be.c = wall_neutral_axis(pair_pmax(w), r.lw, r.tw, pos, ab, r.fc, w.fy);
    be.t_min = r.hw / 16.0;
    bool required = false;
    if (be.hw_total / r.lw < 2.0 || std::abs(zbot - in.base) >= 0.001) {
        // 4. stress method (§18.10.6.3)
        be.method = "tegangan";
        required = r.sigma_max > 0.2 * r.fc;
        be.height = required ? r.hw : 0.0;
    } else {
        // 5. displacement method (§18.10.6.2)
        be.method = "perpindahan";
        double ex = w.outline[1].x - w.outline[0].x, ey = w.outline[1].y - w.outline[0].y;
        const double len = std::max(std::hypot(ex, ey), 1e-9);
        ex /= len;
        ey /= len;
        double delta = 0.0;
        const auto joints = joints_at_level(p, stack, ztop);
        for (const char* name : {"EX", "EY", "RSX", "RSY"})
            if (const fea::ResultSet* s = fea::find_result(o.analysis_results.sets, name))
                for (const fea::Results* t : {&s->min, &s->max})
                    for (const std::size_t j : joints)
                        if (j < t->displacements.size())
                            delta = std::max(delta, std::abs(t->displacements[j][0] * ex + t->displacements[j][1] * ey));
        be.du_hw = std::max(delta * in.cd / in.ie * 1000.0 / std::max(be.hw_total, 1.0), 0.005);
        be.c_limit = r.lw / (900.0 * be.du_hw);
        const WallWork* critical = stack.front();
        for (const WallWork* x : stack)
            if (outline_zmin(x->outline) < outline_zmin(critical->outline)) critical = x;
        const WallDesign& cr = critical->rec;
        be.height = std::max(r.lw, cr.vu > 1e-6 ? cr.mu * 1000.0 / (4.0 * cr.vu) : 0.0);
        if (critical != &w)
            be.c = wall_neutral_axis(pair_pmax(*critical), cr.lw, cr.tw, pos, ab, cr.fc, w.fy);
        required = be.c >= be.c_limit && be.height - 1e-6 > (zown - zbot) * 1000.0;
    }
    be.required = required;
    if (required) {
        // 6. length, hoops and thickness (§18.10.6.4)
        be.length = std::min(std::max(std::ceil(std::max(be.c - 0.1 * r.lw, be.c / 2.0) / 50.0) * 50.0, 300.0), r.lw / 2.0);
        be.hoop_s = std::max(std::floor(std::min({r.tw / 3.0, 6.0 * r.d_vert, 150.0}) / 25.0) * 25.0, 50.0);
        const double bc1 = be.length - in.cover, bc2 = r.tw - 2.0 * in.cover + 10.0;
        const double ash1 = 0.09 * be.hoop_s * bc1 * r.fc / in.fyt, ash2 = 0.09 * be.hoop_s * bc2 * r.fc / in.fyt;
        const std::uint32_t min_along = count_ceil(bc1 / 350.0) + 1;
        bool fits = false;
        for (const double d : {10.0, 13.0, 16.0}) {
            const double a = bar_area(d);
            be.hoop_d = d;
            be.legs_across = std::max(count_ceil(ash2 / a), 2u);
            be.legs_along = std::max({count_ceil(ash1 / a), min_along, 2u});
            fits = be.legs_across <= 4 && be.legs_along <= 8;
            if (fits) break;
        }
        if (!fits) {
            be.legs_across = 4;
            be.legs_along = 8;
        }
        const double a = bar_area(be.hoop_d);
        be.ash_req = std::max(ash1, ash2);
        be.ash_prov = std::max(std::min(be.legs_along * a, be.legs_across * a * bc1 / std::max(bc2, 1.0)),
                               std::min(be.legs_along, be.legs_across) * a);
        be.thickness_ok = r.tw >= be.t_min - 1e-6;
        be.text = "Elemen batas " + fixed(be.length, 0) + " mm dari tepi tiap ujung, tinggi " + fixed(be.height, 0) +
                  " mm; sengkang tertutup D" + fixed(be.hoop_d, 0) + "-" + fixed(be.hoop_s, 0) + ", " +
                  std::to_string(be.legs_along) + " kaki × " + std::to_string(be.legs_across) + " kaki";
        if (!be.thickness_ok)
            be.text += "; tebal " + fixed(r.tw, 0) + " < hu/16 = " + fixed(be.t_min, 0) + " mm — tebalkan dinding";
    } else {
        // 7. ordinary boundary reinforcement (§18.10.6.5)
        be.thickness_ok = true;
        be.text = r.rho_l > 2.8 / w.fy ? "Tanpa elemen batas khusus; ρ ujung " + fixed(r.rho_l, 4) +
                                             " > 2,8/fy: tulangan ujung diikat sengkang s ≤ 200 mm (§18.10.6.5)"
                                       : "Tanpa elemen batas khusus (§18.10.6.5 cukup tulangan biasa)";
    }
    // 8. notes and ratio
    if (required) {
        if (r.notes.find("elemen batas") == std::string::npos) add_note(r.notes, "elemen batas khusus didetail (§18.10.6)");
        if (!be.thickness_ok) r.ratio = std::max(r.ratio, be.t_min / r.tw);
    } else {
        for (std::size_t at; (at = r.notes.find(k_stress_note)) != std::string::npos;)
            r.notes.erase(at, std::string(k_stress_note).size());
        const auto a = r.notes.find_first_not_of("; ");
        r.notes = a == std::string::npos ? std::string() : r.notes.substr(a, r.notes.find_last_not_of("; ") - a + 1);
        if (be.method == "perpindahan" && r.sigma_max > 0.2 * r.fc)
            add_note(r.notes, "metode perpindahan: elemen batas tidak diperlukan");
    }
    r.boundary_required = required;
    r.boundary = std::move(be);
}

}  // namespace

// ---------------------------------------------------------------- piers and bars

std::vector<WallPier> wall_piers(const Project& p, const AnalysisOutput& o, std::size_t area,
                                 std::span<const std::size_t> shells) {
    std::vector<WallPier> out;
    if (area >= p.areas.size() || p.areas[area].kind != AreaKind::Wall) return out;
    const PArea& a = p.areas[area];
    std::vector<std::size_t> valid;
    for (const std::size_t s : shells)
        if (shell_valid(o.model, s)) valid.push_back(s);
    std::vector<Vec3> outline;
    for (const std::size_t j : a.joints) {
        if (j >= p.joints.size()) return out;
        outline.push_back(p.joints[j].pos);
    }
    if (valid.empty() || outline.size() < 2) return out;
    if (outline.size() != 4 || a.openings.empty()) {
        out.push_back({valid, outline, area, ""});
        return out;
    }
    // openings split the wall along p0 → p1 into piers at least 0.1 m wide
    const Vec3 p0 = outline[0], p1 = outline[1], p2 = outline[2], p3 = outline[3];
    const double len = norm(p1 - p0);
    if (!(len > 0.0)) return out;
    std::vector<std::pair<double, double>> gaps;
    for (const Opening& op : a.openings) gaps.push_back({std::max(op.x, 0.0), std::min(op.x + op.w, len)});
    std::sort(gaps.begin(), gaps.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
    std::vector<std::pair<double, double>> segments;
    double t = 0.0;
    for (const auto& [s0, s1] : gaps) {
        if (s0 > t + 0.1) segments.push_back({t, s0});
        t = std::max(t, s1);
    }
    if (t + 0.1 < len) segments.push_back({t, len});
    const Vec3 e = (1.0 / len) * (p1 - p0);
    for (std::size_t k = 0; k < segments.size(); ++k) {
        const auto [s0, s1] = segments[k];
        WallPier pier;
        pier.area = area;
        for (const std::size_t s : valid) {
            const double x = dot(shell_centroid(o.model, o.model.shells[s]) - p0, e);
            if (x > s0 && x < s1) pier.shells.push_back(s);
        }
        if (pier.shells.empty()) continue;
        pier.outline = {p0 + (s0 / len) * (p1 - p0), p0 + (s1 / len) * (p1 - p0), p3 + (s1 / len) * (p2 - p3),
                        p3 + (s0 / len) * (p2 - p3)};
        pier.label = "pier " + std::to_string(k + 1);
        out.push_back(std::move(pier));
    }
    return out;
}

double wall_alpha_c(double hw_lw) {
    if (!(hw_lw > 1.5)) return 0.25;
    if (hw_lw >= 2.0) return 0.17;
    return 0.25 - 0.08 * (hw_lw - 1.5) / 0.5;
}

std::pair<double, double> wall_bars(double rho, double tw, std::uint32_t curtains) {
    for (const double d : {10.0, 13.0, 16.0, 19.0}) {
        const double s = curtains * bar_area(d) / (rho * tw);
        if (s >= 100.0) {
            const double limited = std::min({s, 3.0 * tw, 450.0});  // §11.7.2.1, §11.7.3.1
            return {d, std::clamp(25.0 * std::floor(limited / 25.0 + 1e-9), 100.0, 450.0)};  // exact multiples stay
        }
    }
    return {19.0, 100.0};
}

std::vector<double> wall_bar_positions(double lw, double sv, std::uint32_t curtains, bool at_least_two) {
    const std::uint32_t m0 = sv > 0.0 ? count_floor((lw - 100.0) / sv) : 0;
    const std::uint32_t m = at_least_two ? std::max(m0, 1u) : m0;
    std::vector<double> out;
    out.reserve(std::size_t(m + 1) * curtains);
    for (std::uint32_t i = 0; i <= m; ++i)
        for (std::uint32_t c = 0; c < curtains; ++c) out.push_back(-lw / 2.0 + 50.0 + i * (lw - 100.0) / std::max(m, 1u));
    return out;
}

double wall_neutral_axis(double pu, double lw, double tw, std::span<const double> positions, double ab, double fc,
                         double fy) {
    const double b1 = beta1(fc);
    const auto axial = [&](double c) {
        const double a = std::min(b1 * c, lw);
        double n = 0.85 * fc * a * tw;
        for (const double x : positions) {
            const double d = lw / 2.0 - x;
            double fs = std::clamp(k_es * 0.003 * (c - d) / c, -fy, fy);
            if (d < a) fs -= 0.85 * fc;
            n += ab * fs;
        }
        return n / 1000.0;
    };
    if (pu > axial(3.0 * lw)) return 3.0 * lw;
    double lo = 1.0, hi = 3.0 * lw;
    for (int k = 0; k < 80; ++k) {
        const double mid = (lo + hi) / 2.0;
        if (pu > axial(mid)) lo = mid;
        else hi = mid;
    }
    return (lo + hi) / 2.0;
}

std::pair<std::array<std::int64_t, 2>, std::array<std::int64_t, 2>> plan_extremes(std::span<const Vec3> points) {
    std::vector<std::array<std::int64_t, 2>> keys;
    for (const Vec3& q : points)
        keys.push_back({std::int64_t(std::round(q.x * 1000.0)), std::int64_t(std::round(q.y * 1000.0))});
    if (keys.empty()) return {};
    std::sort(keys.begin(), keys.end());
    return {keys.front(), keys.back()};
}

// ---------------------------------------------------------------- the wall step

std::vector<WallDesign> design_shear_walls(const Project& p, const AnalysisOutput& o,
                                           std::span<const fea::ResultSet* const> sets) {
    std::vector<WallWork> work;
    if (p.slab_types.empty() || p.materials.empty()) return {};
    // 1.–9. every pier of every meshed wall
    for (const AreaShells& as : o.area_shells)
        for (const WallPier& pier : wall_piers(p, o, as.area, as.shells))
            work.push_back(design_pier(p, o, pier, sets));
    // 10. boundary elements of special walls, after every record exists
    if (p.design.ductility == 2) {
        BoundaryInputs in;
        in.cover = std::max(p.design.cover_column, 40.0);
        in.fyt = std::max(p.design.fy_stirrup, 240.0);
        in.cd = p.seismic.input.cd;
        in.ie = std::max(fea::site_coefficients(p.seismic.input).ie, 1e-9);
        const std::vector<double> levels = joint_elevations(p);
        in.base = levels.empty() ? 0.0 : levels.front();
        for (std::size_t k = 0; k < work.size(); ++k) boundary_element(p, o, in, work, k);
    }
    std::vector<WallDesign> out;
    out.reserve(work.size());
    for (WallWork& w : work) out.push_back(std::move(w.rec));
    return out;
}

}  // namespace tavik
