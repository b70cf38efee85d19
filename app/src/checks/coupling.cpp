/*
 * Gathers coupling beams from two sources, the wall strip above an opening and short concrete
 * frames between walls, and designs both through one routine. For each beam the largest shear is
 * taken over both halves of every design set, then packed with geometry and material into a
 * CouplingInput. design_coupling_beam() derives the shear limits from the concrete section and
 * hands over to either the diagonal or the conventional design, which fill the same result record.
 * The caller adds the label and the area or frame index afterwards. Model geometry is in metres
 * and is converted to millimetres when the input is filled.
 */
#include "checks/coupling.hpp"
#include "design/ductility.hpp"

#include "base/format.hpp"
#include "project/member_queries.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace tavik {

namespace {

constexpr double k_pi = std::numbers::pi;

double bar_area(double d) { return k_pi * d * d / 4; }

// Lengths below min_len are divided by min_len instead, so a zero vector stays zero rather than
// turning into NaN.
Vec3 unit(const Vec3& v, double min_len) {
    const double l = std::max(norm(v), min_len);
    return {v.x / l, v.y / l, v.z / l};
}

// Diagonal groups, §18.10.7.4: Vu = φ·2·Avd·fy·sin α with φ = 0.85.
void diagonal_design(const CouplingInput& in, bool mandatory, CouplingBeamDesign& r) {
    // Vertical distance that sets the slope of the diagonals. The 0.4·h floor takes over below h =
    // 500, where both terms equal 200: h = 800 gives 500, h = 400 gives 160 instead of 100.
    const double z = std::max(in.h - 300, 0.4 * in.h);
    const double alpha = std::atan(z / in.ln);
    r.alpha = alpha / k_deg;
    // The 1.7 is 2·0.85, and the factor 1000 turns kN into N.
    r.avd_required = 1000 * in.vu / (1.7 * in.fy * std::sin(alpha));
    std::uint32_t n = 4;
    double bar = 32;
    bool found = false;
    for (double d : {16.0, 19.0, 22.0, 25.0, 29.0, 32.0}) {
        // The count is capped before the cast, because converting a double beyond the range of
        // uint32 is undefined behaviour.
        std::uint32_t k = std::uint32_t(std::min(std::ceil(r.avd_required / bar_area(d)), 1e6));
        if (k < 5) k = 4;
        if (k % 2) ++k;
        // A group has 4, 6 or 8 bars, and the smallest diameter that manages with 8 is taken. For
        // 2000 mm², D16 needs 10 and is passed over; D19 needs 7.05, hence 8, and gives 8D19.
        if (k <= 8) {
            n = k;
            bar = d;
            found = true;
            break;
        }
    }
    if (!found) n = 4, bar = 32;  // the ratio shows the shortfall
    r.diagonal = true;
    r.diagonal_count = n;
    r.diagonal_bar = bar;
    r.tie_bar = in.bw >= 300 ? 13 : 10;
    // Six bar diameters, at most 150 mm, rounded down to a 25 mm step: D16 gives 96, hence 75; D22
    // gives 132, hence 125.
    r.spacing = std::floor(std::min(6 * bar, 150.0) / 25) * 25;
    const double vn = std::min(2 * n * bar_area(bar) * in.fy * std::sin(alpha) / 1000, r.vn_max);
    r.phi_vn = 0.85 * vn;
    r.ratio = std::max(in.vu / std::max(r.phi_vn, 1e-9), in.vu / (0.85 * r.vn_max));
    r.detail = "dua kelompok diagonal " + std::to_string(n) + "D" + fixed(bar, 0) +
               " tiap arah, α = " + fixed(r.alpha, 1) + "°, sengkang penuh penampang D" + fixed(r.tie_bar, 0) + "-" +
               fixed(r.spacing, 0) + " (§18.10.7.4)";
    if (mandatory) r.detail += "; diagonal wajib (ln/h < 2, Vu > 0,33√fc'·Acw)";
}

// Flexural bars top and bottom and two-leg stirrups carrying the whole shear.
void conventional_design(const CouplingInput& in, double ratio_lh, CouplingBeamDesign& r) {
    const double sq = std::sqrt(in.fc);
    const double d = in.h - 60;
    // The larger of the steel for the moment, with a lever arm of 0.9·d, and the minimum flexural
    // reinforcement.
    r.as_required =
        std::max(in.mu * 1e6 / (0.9 * in.fy * 0.9 * d), std::max(0.25 * sq / in.fy, 1.4 / in.fy) * in.bw * d);
    // The floor of 1 N avoids a division by zero when there is no shear; the spacing limit s_max
    // then governs.
    const double vs = std::max(in.vu * 1000 / 0.75, 1.0);
    const double s_max = std::min(d / 4, 150.0);
    double bar = 10;
    // 157.08 mm² is two D10 legs. With h = 600 (d = 540), fyt = 420 and vs = 400 kN, strength
    // allows 89 mm and s_max is 135, so the spacing rounds down to 75.
    double s = std::floor(std::min(157.08 * in.fyt * d / vs, s_max) / 25) * 25;
    if (s < 75) {
        bar = 13;
        // Two D13 legs, 265.46 mm², are used once D10 would need less than 75 mm. The spacing
        // stops at 50 mm even if strength asks for less; the shortfall then appears in the ratio,
        // since phi_vn uses the spacing actually chosen.
        s = std::max(std::floor(std::min(265.46 * in.fyt * d / vs, s_max) / 25) * 25, 50.0);
    }
    r.tie_bar = bar;
    r.spacing = s;
    r.phi_vn = 0.75 * std::min(in.fyt * 2 * bar_area(bar) * d / s / 1000, 0.66 * sq * in.bw * d / 1000);
    r.ratio = in.vu / std::max(r.phi_vn, 1e-9);
    r.detail = "tulangan lentur atas/bawah As ≥ " + fixed(r.as_required, 0) + " mm², sengkang D" + fixed(bar, 0) + "-" +
               fixed(s, 0);
    if (ratio_lh >= 4) r.detail += " (ln/h ≥ 4: balok SRPMK §18.6)";
}

// An index past the end falls back to the last slab type, so null means that the project has none.
const SlabType* slab_type_of(const Project& p, const PArea& a) {
    if (p.slab_types.empty()) return nullptr;
    return &p.slab_types[std::min(a.slab, p.slab_types.size() - 1)];
}

// Strength is divided by 1000 to give MPa, and the result is never below 17, which is also the
// value for a project without materials. An index past the end takes the last material.
double concrete_fc(const Project& p, std::size_t material) {
    if (p.materials.empty()) return 17.0;
    return std::max(17.0, p.materials[std::min(material, p.materials.size() - 1)].strength / 1000);
}

}  // namespace

CouplingBeamDesign design_coupling_beam(const CouplingInput& in) {
    CouplingBeamDesign r;
    r.ln = in.ln;
    r.h = in.h;
    r.bw = in.bw;
    r.fc = in.fc;
    r.vu = in.vu;
    r.mu = in.mu;
    const double sq = std::sqrt(in.fc);
    const double acw = in.h * in.bw;
    r.vn_max = 0.83 * sq * acw / 1000;
    // With h = 600, bw = 300 and fc = 25 this limit is 297 kN and vn_max is 747 kN. A special beam
    // at 350 kN gets diagonals if ln/h is below 4, and they are marked mandatory below 2.
    const double v_lim = 0.33 * sq * acw / 1000;
    const double ratio_lh = in.ln / std::max(in.h, 1.0);
    if (in.special && in.vu > v_lim && ratio_lh < 4)
        diagonal_design(in, ratio_lh < 2, r);
    else
        conventional_design(in, ratio_lh, r);
    return r;
}

std::vector<CouplingBeamDesign> check_coupling_beams(const Project& p, const AnalysisOutput& o,
                                                     std::span<const DesignSet> sets) {
    std::vector<CouplingBeamDesign> out;
    CouplingInput base;
    base.fy = p.design.fy_main;
    base.fyt = std::max(p.design.fy_stirrup, 240.0);
    base.special = p.seismic.enabled && special_frame(p.design);
    const auto& nodes = o.model.joints;
    const auto& shells = o.model.shells;

    // wall-opening beams
    for (const AreaShells& as : o.area_shells) {
        if (as.area >= p.areas.size()) continue;
        const PArea& a = p.areas[as.area];
        // The local axes below need a four-joint wall: u runs from joint 0 to joint 1 and v from
        // joint 0 to joint 3.
        if (a.kind != AreaKind::Wall || a.openings.empty() || a.joints.size() != 4) continue;
        if (std::any_of(a.joints.begin(), a.joints.end(), [&](std::size_t j) { return j >= p.joints.size(); }))
            continue;
        const SlabType* st = slab_type_of(p, a);
        if (!st) continue;
        const double bw = st->thickness_mm;
        const double fc = concrete_fc(p, st->material);
        const Vec3 p0 = p.joints[a.joints[0]].pos;
        const Vec3 u = unit(p.joints[a.joints[1]].pos - p0, 1e-12);
        const Vec3 up = p.joints[a.joints[3]].pos - p0;
        const Vec3 v = unit(up, 1e-12);
        const double height = norm(up);
        for (std::size_t k = 0; k < a.openings.size(); ++k) {
            const Opening& op = a.openings[k];
            // Depth of wall left above the opening. A 3.5 m wall with sill 0 and a 2.1 m opening
            // leaves 1400 mm; strips under 150 mm are not treated as beams.
            const double hb = (height - (op.sill + op.h)) * 1000;
            if (hb < 150) continue;
            const double cut = op.x + op.w / 2;
            std::vector<std::pair<std::size_t, double>> cut_shells;  // shell, extent along v (m)
            for (std::size_t s : as.shells) {
                if (s >= shells.size()) continue;
                // The extents start inverted so that the first joint replaces them. They are
                // measured in the wall's own axes, like the opening's x and sill.
                double umin = 1e300, umax = -1e300, vmin = 1e300, vmax = -1e300, vsum = 0;
                bool ok = true;
                for (std::size_t n : shells[s].joints) {
                    if (n >= nodes.size()) {
                        ok = false;
                        break;
                    }
                    const Vec3 r = nodes[n].pos - p0;
                    const double pu = dot(r, u), pv = dot(r, v);
                    umin = std::min(umin, pu), umax = std::max(umax, pu);
                    vmin = std::min(vmin, pv), vmax = std::max(vmax, pv);
                    vsum += pv;
                }
                // A shell counts when it reaches the vertical cut at mid-opening and the mean
                // height of its four joints lies above the opening's top edge.
                if (ok && umin <= cut + 1e-6 && umax >= cut - 1e-6 && vsum / 4 > op.sill + op.h)
                    cut_shells.emplace_back(s, vmax - vmin);
            }
            if (cut_shells.empty()) continue;
            double vu = 0;
            // Shell contributions are summed with their signs first and the magnitude is taken
            // afterwards, so opposite shears in one cut cancel. The two halves of a set are summed
            // separately.
            for (const DesignSet& set : sets)
                for (const SetHalf& table : {set.max(), set.min()}) {
                    const auto& forces = shell_forces_of(table);
                    double sum = 0;
                    for (const auto& [s, ext] : cut_shells)
                        if (s < forces.size()) sum += forces[s][2] * ext;
                    vu = std::max(vu, std::abs(sum));
                }
            CouplingInput in = base;
            in.ln = op.w * 1000;
            in.h = hb;
            in.bw = bw;
            in.fc = fc;
            in.vu = vu;
            // The end moment that balances the shear when the moment is zero at midspan: 200 kN
            // over a 1.5 m opening gives 150 kN·m.
            in.mu = vu * op.w / 2;
            CouplingBeamDesign r = design_coupling_beam(in);
            r.area = as.area;
            r.label = "A" + std::to_string(as.area + 1) + " bukaan " + std::to_string(k + 1);
            out.push_back(std::move(r));
        }
    }

    // frame beams framing into walls in their plane
    std::vector<std::pair<std::size_t, Vec3>> walls;  // area, normal
    // The first three joints fix the wall plane. The stored normal is not of unit length; it is
    // normalised when a beam is tested against it.
    for (std::size_t a = 0; a < p.areas.size(); ++a) {
        const PArea& ar = p.areas[a];
        if (ar.kind != AreaKind::Wall || ar.joints.size() < 3) continue;
        if (std::any_of(ar.joints.begin(), ar.joints.begin() + 3, [&](std::size_t j) { return j >= p.joints.size(); }))
            continue;
        const Vec3 q0 = p.joints[ar.joints[0]].pos;
        walls.emplace_back(a, cross(p.joints[ar.joints[1]].pos - q0, p.joints[ar.joints[2]].pos - q0));
    }
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const PFrame& fr = p.frames[f];
        if (fr.i >= p.joints.size() || fr.j >= p.joints.size() || fr.section >= p.sections.size()) continue;
        const FrameSection& sec = p.sections[fr.section];
        const auto* rect = std::get_if<shape::Rect>(&sec.shape);
        if (!rect || sec.material >= p.materials.size() || p.materials[sec.material].kind != MaterialKind::Concrete)
            continue;
        if (frame_role(p, f) != Role::Beam || is_vertical(p, f).first) continue;
        const Vec3 d = p.joints[fr.j].pos - p.joints[fr.i].pos;
        const Vec3 uh = unit(d, 1e-9);
        // The joint must be one of the wall's own joints. A beam counts as in plane when the dot
        // product with the unit normal is below 0.1, about 5.7° off the plane.
        const auto in_plane_wall = [&](std::size_t joint) {
            for (const auto& [a, n] : walls) {
                const auto& js = p.areas[a].joints;
                if (std::find(js.begin(), js.end(), joint) == js.end()) continue;
                return std::abs(dot(unit(n, 1e-12), uh)) < 0.1;  // the first wall at the end decides
            }
            return false;
        };
        if (!in_plane_wall(fr.i) || !in_plane_wall(fr.j)) continue;
        const double ln = norm(d) * 1000;
        // Written as a negated comparison so that a zero section depth, which gives infinity or
        // NaN, is skipped as well.
        if (!(ln / rect->h < 4)) continue;
        double vu = 0, mu = 0;
        for (const DesignSet& set : sets)
            for (const SetHalf& table : {set.max(), set.min()}) {
                // Shear and moment peaks are taken independently, so they may come from different
                // stations, halves or sets.
                for (const fea::Six& s : stations_of(table, f)) {
                    vu = std::max(vu, std::abs(s[1]));
                    mu = std::max(mu, std::abs(s[5]));
                }
            }
        CouplingInput in = base;
        in.ln = ln;
        in.h = rect->h;
        in.bw = rect->b;
        in.fc = concrete_fc(p, sec.material);
        in.vu = vu;
        in.mu = mu;
        CouplingBeamDesign r = design_coupling_beam(in);
        r.frame = f;
        r.label = "balok " + std::to_string(f + 1);
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace tavik
