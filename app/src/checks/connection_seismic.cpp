// SNI 7860:2020 rows of the steel seismic force-resisting system: width-to-thickness limits of
// Table D1.1 (λhd for ductility 2, λmd for 1), brace slenderness F2.5a, and the strong-column–
// weak-beam ratio E3.4a at every joint below a steel column (ductility 2 only). Report only.
#include "checks/connection.hpp"

#include "base/format.hpp"
#include "project/doc.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

namespace tavik {

namespace {

constexpr double k_e = 200000.0;  // MPa
constexpr const char* k_d11 = "SNI 7860 Tabel D1.1";

double ry_of(double fy) { return fy <= 260.0 ? 1.5 : 1.1; }

struct Limits {
    const char* label;
    double flange, web_low_a, web_low_b, web_high_a, web_high_b, pipe, box;
};
// D1.1: flange c·ρ; web, Ca ≤ 0.114, a·ρ·(1 − b·Ca); Ca > 0.114, a·ρ·(b − Ca) ≥ 1.57ρ; pipe c·E/(Ry·fy); box c·ρ
constexpr Limits k_high{"λhd", 0.32, 2.57, 1.04, 0.88, 2.68, 0.053, 0.65};
constexpr Limits k_moderate{"λmd", 0.40, 3.96, 3.04, 1.29, 2.12, 0.062, 1.18};

SeismicSteelCheck row(std::string title, const char* clause, std::size_t frame, double value, double limit) {
    return {std::move(title), clause, frame, value, limit, value <= limit};
}

void member_rows(const Project& p, std::size_t f, const Limits& l, std::span<const fea::ResultSet* const> sets,
                 std::vector<SeismicSteelCheck>& out) {
    const FrameSection& sec = p.sections[p.frames[f].section];
    const double fy = std::max(p.materials[sec.material].strength / 1000.0, 200.0);
    const double ry = ry_of(fy);
    const double rho = std::sqrt(k_e / (ry * fy));
    const Role role = frame_role(p, f);
    const std::string label = l.label;
    if (const auto* i = std::get_if<shape::IShape>(&sec.shape); i && role != Role::Bracing) {
        const char* kind = role == Role::Column ? "kolom" : "balok";
        out.push_back(row(label + " sayap bf/2tf (" + kind + ")", k_d11, f, i->bf / (2.0 * i->tf), l.flange * rho));
        const double hw = i->h - 2.0 * i->tf;
        const double area = hw * i->tw + 2.0 * i->bf * i->tf;
        const double ca = largest_compression(sets, f) * 1000.0 / (0.9 * fy * area);
        const double limit = ca <= 0.114 ? l.web_low_a * rho * (1.0 - l.web_low_b * ca)
                                         : std::max(l.web_high_a * rho * (l.web_high_b - ca), 1.57 * rho);
        out.push_back(
            row(label + " badan h/tw (" + kind + ", Ca = " + fixed(ca, 3) + ")", k_d11, f, hw / i->tw, limit));
    } else if (const auto* x = std::get_if<shape::Pipe>(&sec.shape)) {
        out.push_back(row(label + " pipa D/t", k_d11, f, x->d / x->t, l.pipe * k_e / (ry * fy)));
    } else if (const auto* x = std::get_if<shape::Box>(&sec.shape)) {
        out.push_back(row(label + " dinding profil kotak b/t", k_d11, f, (std::max(x->h, x->b) - 3.0 * x->t) / x->t,
                          l.box * rho));
    }
    if (role == Role::Bracing) {
        // K = 1 over the joint-to-joint length
        const SectionProps sp = section_props(sec);
        const double r = std::max(std::sqrt(std::min(sp.i22, sp.i33) / std::max(sp.a, 1e-12)), 1e-9);
        out.push_back(row("Kelangsingan bresing KL/r", "SNI 7860 F2.5a", f, frame_length(p, f) / r, 200.0));
    }
}

// ΣM*pc/ΣM*pb at one joint, none when the joint does not qualify.
std::optional<SeismicSteelCheck> joint_row(const Project& p, std::span<const std::size_t> at, std::size_t joint,
                                           std::span<const fea::ResultSet* const> sets) {
    // 1. the steel I and box columns
    std::vector<std::pair<std::size_t, ConnSteelProps>> cols;
    for (std::size_t c : columns_at_joint(p, at))
        if (auto cp = steel_connection_props(p, c)) cols.emplace_back(c, *cp);
    if (cols.empty()) return std::nullopt;
    // 2. a column must continue above the joint
    const double z = p.joints[joint].pos.z;
    const bool above = std::any_of(cols.begin(), cols.end(), [&](const auto& c) {
        const PFrame& fr = p.frames[c.first];
        return std::max(p.joints[fr.i].pos.z, p.joints[fr.j].pos.z) > z + 1e-6;
    });
    if (!above) return std::nullopt;
    // 3. the steel beams framing in with a moment
    std::vector<std::pair<std::size_t, ConnSteelProps>> beams;
    for (std::size_t f : at) {
        if (frame_role(p, f) != Role::Beam) continue;
        const PFrame& fr = p.frames[f];
        if ((fr.i == joint && fr.release_i) || (fr.j == joint && fr.release_j)) continue;
        if (auto bp = steel_connection_props(p, f)) beams.emplace_back(f, *bp);
    }
    if (beams.empty()) return std::nullopt;
    // 4.–5. column strength less the axial load, the deepest column
    double sum_pc = 0.0, dc = 0.0;
    for (const auto& [c, s] : cols) {
        const double puc = largest_compression(sets, c);
        sum_pc += s.zx * std::max(s.fy - 1000.0 * puc / s.area, 0.0);
        dc = std::max(dc, s.h);
    }
    // 6.–7. probable beam moments at the column centre, the two largest
    std::vector<double> mpb;
    for (const auto& [b, s] : beams) {
        const double sh = std::min(s.h / 2.0, 3.0 * s.b);
        const double mpr = 1.1 * ry_of(s.fy) * s.fy * s.zx;
        const double lh = std::max(1000.0 * frame_length(p, b) - dc - 2.0 * sh, s.h);
        const double vpr = 2.0 * mpr / lh;
        mpb.push_back(mpr + vpr * (sh + dc / 2.0));
    }
    std::sort(mpb.begin(), mpb.end(), std::greater<>());
    const double sum_pb = std::max(mpb[0] + (mpb.size() > 1 ? mpb[1] : 0.0), 1e-9);
    // 8. the row; equal fails
    SeismicSteelCheck r;
    r.title = "Kolom kuat–balok lemah ΣM*pc/ΣM*pb di joint " + std::to_string(joint + 1);
    r.clause = "SNI 7860 E3.4a";
    r.element = cols.front().first;
    r.value = sum_pc / sum_pb;
    r.limit = 1.0;
    r.ok = r.value > 1.0;
    return r;
}

}  // namespace

std::vector<SeismicSteelCheck> check_seismic_steel(const Project& p, const std::vector<std::vector<std::size_t>>& at,
                                                   std::span<const fea::ResultSet* const> sets) {
    std::vector<SeismicSteelCheck> out;
    if (p.design.ductility == 0 || !p.seismic.enabled) return out;
    const Limits& l = p.design.ductility == 2 ? k_high : k_moderate;
    // 1. member rows
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const PFrame& fr = p.frames[f];
        if (fr.i >= p.joints.size() || fr.j >= p.joints.size() || !is_connection_steel(p, f)) continue;
        member_rows(p, f, l, sets, out);
    }
    // 2. strong column–weak beam, highly ductile systems only
    if (p.design.ductility == 2)
        for (std::size_t j = 0; j < p.joints.size() && j < at.size(); ++j)
            if (auto r = joint_row(p, at[j], j, sets)) out.push_back(std::move(*r));
    return out;
}

}  // namespace tavik
