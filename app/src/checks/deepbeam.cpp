/*
 * Finds beams that act as deep beams, either because the clear span is at most four times the
 * depth or because a column stands on them near a support, and records shear, tie steel and web
 * bars for each. The whole model is prepared once: clear-span offsets, vertical frames, joints
 * held from below, and joints sorted by x. Each designed beam is then classified, and those that
 * are not deep are skipped before the design sets are read. The final ratio is the worse of the
 * shear use and the tie steel demand against the bars already placed by the beam design.
 */
#include "checks/deepbeam.hpp"

#include "base/format.hpp"
#include "project/member_queries.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace tavik {

namespace {

// A vertical frame rising from `joint`.
bool column_stands_on(const Project& p, std::span<const std::vector<std::size_t>> at, std::size_t joint) {
    const double z = p.joints[joint].pos.z;
    for (std::size_t f : at[joint]) {
        if (!is_vertical(p, f).first) continue;
        const PFrame& fr = p.frames[f];
        const double top = std::max(p.joints[fr.i].pos.z, p.joints[fr.j].pos.z);
        // The other end must be higher than the joint, so a column hanging below does not count.
        if (top > z + 1e-6) return true;
    }
    return false;
}

}  // namespace

// The vertical flags are supplied by the caller and matched to frames by index; frames beyond
// their end lend no support.
std::vector<bool> supported_joints(const Project& p, const std::vector<bool>& vertical) {
    std::vector<bool> out(p.joints.size(), false);
    for (std::size_t j = 0; j < p.joints.size(); ++j) {
        const PJoint& pj = p.joints[j];
        // One restrained direction or one nonzero spring is enough, whichever degree of freedom it
        // acts on.
        out[j] = std::any_of(pj.restraint.begin(), pj.restraint.end(), [](bool r) { return r; }) ||
                 std::any_of(pj.spring.begin(), pj.spring.end(), [](double k) { return k != 0.0; });
    }
    for (std::size_t f = 0; f < p.frames.size() && f < vertical.size(); ++f) {
        const PFrame& fr = p.frames[f];
        if (!vertical[f] || fr.i == fr.j || fr.i >= p.joints.size() || fr.j >= p.joints.size()) continue;
        // A column holds its upper joint; its lower joint needs support of its own.
        out[p.joints[fr.i].pos.z > p.joints[fr.j].pos.z ? fr.i : fr.j] = true;
    }
    // a wall holds each of its joints above its lowest one
    for (const PArea& a : p.areas) {
        if (a.kind != AreaKind::Wall) continue;
        // Starting from infinity, a wall without a valid joint marks nothing.
        double lowest = std::numeric_limits<double>::infinity();
        for (std::size_t j : a.joints)
            if (j < p.joints.size()) lowest = std::min(lowest, p.joints[j].pos.z);
        for (std::size_t j : a.joints)
            if (j < p.joints.size() && lowest < p.joints[j].pos.z - 1e-6) out[j] = true;
    }
    return out;
}

// Each call works through the whole model, so a loop over many joints should call
// supported_joints() once and index the result.
bool supported_from_below(const Project& p, const std::vector<bool>& vertical, std::size_t joint) {
    return joint < p.joints.size() && supported_joints(p, vertical)[joint];
}

std::vector<DeepBeamCheck> check_deep_beams(const Project& p, std::span<const BeamDesign> beams,
                                            std::span<const DesignSet> sets) {
    return check_deep_beams(p, beams, sets, frames_ending_at(p));
}

std::vector<DeepBeamCheck> check_deep_beams(const Project& p, std::span<const BeamDesign> beams,
                                            std::span<const DesignSet> sets,
                                            std::span<const std::vector<std::size_t>> at) {
    // Offsets are in metres from each end, and the clear span below is in millimetres.
    const auto offsets = unbraced_lengths(p);
    std::vector<bool> vertical(p.frames.size(), false);
    for (std::size_t f = 0; f < p.frames.size(); ++f)
        vertical[f] = p.frames[f].i < p.joints.size() && p.frames[f].j < p.joints.size() && is_vertical(p, f).first;
    const std::vector<bool> supported = supported_joints(p, vertical);
    // joints by x, so that each beam looks only at the joints inside its bounding box
    std::vector<std::size_t> by_x(p.joints.size());
    for (std::size_t j = 0; j < by_x.size(); ++j) by_x[j] = j;
    // The order by x is what the binary search over by_x relies on.
    std::sort(by_x.begin(), by_x.end(),
              [&](std::size_t a, std::size_t b) { return p.joints[a].pos.x < p.joints[b].pos.x; });
    std::vector<DeepBeamCheck> out;
    for (const BeamDesign& bd : beams) {
        const std::size_t f = bd.frame;
        if (f >= p.frames.size()) continue;
        const PFrame& fr = p.frames[f];
        if (fr.i >= p.joints.size() || fr.j >= p.joints.size()) continue;
        const Vec3 pi = p.joints[fr.i].pos, pj = p.joints[fr.j].pos;
        const Vec3 d = pj - pi;
        const double len = norm(d);
        const double h = bd.h, b = bd.b;
        // 1. clear span between the support faces
        const auto [oi, oj] = f < offsets.size() ? offsets[f] : std::pair{0.0, 0.0};
        // A 6 m beam with offsets of 0.3 m at both ends has ln = 5400. Negative offsets count as
        // zero, and the 100 mm floor keeps ln positive if the offsets use up the length.
        const double ln = std::max(len * 1000 - (std::max(oi, 0.0) + std::max(oj, 0.0)) * 1000, 100.0);
        // 2. a column standing within 2h of a support (a transfer beam); the frame's own end
        //    joints count when the column there is not carried from below
        bool flagged = false;
        const double l2 = std::max(dot(d, d), 1e-12);
        // t is the position along the beam from 0 to 1, and the distance to the nearer end is
        // compared with 2h. For 8 m and h = 600 the limit is 1200 mm: a column at t = 0.1 is 800
        // mm away and counts, one at t = 0.2 is 1600 mm away and does not.
        const auto stands_near_support = [&](std::size_t jn, double t) {
            return column_stands_on(p, at, jn) && std::min(len * 1000 * t, len * 1000 * (1 - t)) <= 2 * h;
        };
        for (const std::size_t end : {fr.i, fr.j})
            if (!flagged && !supported[end]) flagged = stands_near_support(end, end == fr.i ? 0.0 : 1.0);
        // The range is widened by the grid tolerance, because a beam running along y has no width
        // in x and would miss joints slightly off its line.
        const double x_lo = std::min(pi.x, pj.x) - k_grid_tol, x_hi = std::max(pi.x, pj.x) + k_grid_tol;
        auto it = std::lower_bound(by_x.begin(), by_x.end(), x_lo,
                                   [&](std::size_t j, double x) { return p.joints[j].pos.x < x; });
        for (; it != by_x.end() && p.joints[*it].pos.x <= x_hi && !flagged; ++it) {
            const std::size_t jn = *it;
            if (jn == fr.i || jn == fr.j) continue;
            const Vec3 q = p.joints[jn].pos;
            const double t = dot(q - pi, d) / l2;
            // Sharing the x range is not enough: the joint must also project strictly between the
            // ends and lie within tolerance of the beam's axis.
            if (!(t > 0.0 && t < 1.0) || norm(q - (pi + t * d)) > k_grid_tol) continue;
            flagged = stands_near_support(jn, t);
        }
        // 3. deep by span or by the standing column
        const bool short_span = ln <= 4 * h;
        if (!short_span && !flagged) continue;
        DeepBeamCheck rec;
        rec.frame = f;
        rec.ln = ln;
        rec.h = h;
        rec.b = b;
        // 4. why
        const std::string lnh = "ln/h = " + fixed(ln / h, 2) + " ≤ 4";
        rec.note = short_span ? (flagged ? lnh + " dan kolom berdiri dalam 2h dari tumpuan" : lnh)
                              : "kolom berdiri dalam 2h dari tumpuan";
        // 5.–8. the shear limit φ·0.83·√fc'·b·d (§9.9.2.1), φ = 0.75
        const std::size_t sec = fr.section < p.sections.size() ? fr.section : 0;
        const std::size_t mat = sec < p.sections.size() ? p.sections[sec].material : p.materials.size();
        // 0.6225 is 0.75·0.83, and strength is divided by 1000 to reach MPa, with a minimum of 17.
        // The fallback 3.1125 is the same product for 25 MPa.
        const double k =
            mat < p.materials.size() ? 0.6225 * std::sqrt(std::max(p.materials[mat].strength / 1000, 17.0)) : 3.1125;
        const double dd = 0.9 * h;
        for (const DesignSet& set : sets)
            for (const SetHalf& table : {set.max(), set.min()}) {
                for (const fea::Six& s : stations_of(table, f)) {
                    rec.vu = std::max(rec.vu, std::abs(s[1]));
                    rec.mu = std::max(rec.mu, std::abs(s[5]));
                }
            }
        rec.phi_vn_max = k * b * dd / 1000;
        // 9.–10. the tie from the strut-and-tie lever arm
        rec.lever_arm = ln >= h ? std::min(0.9 * dd, 0.2 * (ln + 2 * h)) : 0.6 * ln;
        // With h = 1500 and ln = 4000 the arm is the lesser of 1215 and 1400. A moment of 900 kN·m
        // at fy = 420 then needs about 1960 mm².
        rec.as_required = rec.mu * 1e6 / (0.9 * p.design.fy_main * rec.lever_arm);
        // 11. the main steel placed by the beam design
        const double bar_area = std::numbers::pi * bd.bar_d * bd.bar_d / 4;
        // The largest bar count of either face in any zone is taken as the tie steel.
        for (const BeamZone& z : bd.zones)
            rec.as_provided = std::max(rec.as_provided, double(std::max(z.n_top, z.n_bot)) * bar_area);
        // 12. web bars each face, 0.0025·b per metre shared by both faces (§9.9.3.1)
        rec.web_spacing = std::floor(std::min(dd / 5, 300.0) / 25) * 25;
        const double need = 0.0025 * b * 1000 / 2;
        // Takes the smallest of D10, D13 and D16 that meets the need, with D16 as the last resort.
        // For b = 400 each face needs 500 mm² per metre; at 250 mm, D10 gives 314 and D13 gives
        // 531, so D13 is chosen.
        rec.web_bar = 78.54 * 1000 / rec.web_spacing >= need    ? 10.0
                      : 132.73 * 1000 / rec.web_spacing >= need ? 13.0
                                                                : 16.0;
        // 13.
        rec.ratio =
            std::max(rec.vu / std::max(rec.phi_vn_max, 1e-9), rec.as_required / std::max(rec.as_provided, 1e-9));
        out.push_back(std::move(rec));
    }
    return out;
}

}  // namespace tavik
