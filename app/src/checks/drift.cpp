/*
 * Finds the storey levels of the model and tabulates storey drift against the allowed drift.
 * storey_drift_rows takes its levels from storey_levels, assigns the joints to them, then walks up
 * the levels for each seismic result set it finds, amplifying the difference between neighbouring
 * levels by Cd/Ie. The levels have to ascend, since both the joint search and the walk depend on
 * it. The lowest level with joints serves as the base and gets no row.
 */
#include "checks/drift.hpp"

#include "base/format.hpp"
#include "project/doc.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace tavik {

namespace {

struct DriftSet {
    std::string_view name;
    std::size_t component;  // UX 0, UY 1
};
constexpr std::array<DriftSet, 4> k_drift_sets{{{"EX", 0}, {"EY", 1}, {"RSX", 0}, {"RSY", 1}}};

// Δa/hsx by risk category I … IV, SNI 1726 Tabel 20 (all other structures).
constexpr std::array<double, 4> k_allowable_ratio{0.020, 0.020, 0.015, 0.010};

bool joint_ok(const Project& p, std::size_t j) { return j < p.joints.size(); }

}  // namespace

std::vector<double> storey_levels(const Project& p) {
    std::vector<double> z(p.level_defs.begin(), p.level_defs.end());
    if (p.joints.empty()) return unique_levels(std::move(z));
    double lowest = p.joints.front().pos.z;
    for (const PJoint& j : p.joints) lowest = std::min(lowest, j.pos.z);
    // Added whatever stands there, so that the first storey has a base to be measured from.
    z.push_back(lowest);
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const PFrame& fr = p.frames[f];
        if (fr.truss || !joint_ok(p, fr.i) || !joint_ok(p, fr.j) || !is_vertical(p, f).first) continue;
        z.push_back(std::max(p.joints[fr.i].pos.z, p.joints[fr.j].pos.z));
    }
    for (const PArea& a : p.areas) {
        if (a.joints.empty() || !std::all_of(a.joints.begin(), a.joints.end(), [&](std::size_t j) { return joint_ok(p, j); }))
            continue;
        double lo = p.joints[a.joints.front()].pos.z, hi = lo;
        for (std::size_t j : a.joints) {
            lo = std::min(lo, p.joints[j].pos.z);
            hi = std::max(hi, p.joints[j].pos.z);
        }
        const bool floor = a.kind == AreaKind::Slab || a.kind == AreaKind::Deck;
        // A wall or flat floor counts by its top; a sloping slab, such as a ramp from 0 to 3 m,
        // defines no level.
        if (a.kind == AreaKind::Wall || (floor && hi - lo < k_joint_tol)) z.push_back(hi);
    }
    std::vector<double> levels = unique_levels(std::move(z));
    // One level makes no storey, so the elevations of the joints are used instead.
    if (levels.size() < 2) return joint_elevations(p);
    return levels;
}

std::vector<DriftRow> storey_drift_rows(const Project& p, std::span<const fea::ResultSet> sets) {
    std::vector<DriftRow> rows;
    const fea::SeismicInput& in = p.seismic.input;
    const fea::SiteCoefficients sc = fea::site_coefficients(in);
    const std::size_t risk = std::min<std::size_t>(std::size_t(in.risk), k_allowable_ratio.size() - 1);
    // SNI 1726 §7.12.1.1: special moment frames at SDC D to F divide Δa by ρ
    const bool by_rho = sc.sdc >= 'D' && p.seismic.system.find("SRPMK") != std::string::npos;
    // ρ = 1.3 lowers a limit of 0.020 to 0.0154; a zero or negative input leaves the limit as it
    // is.
    const double rho = by_rho && in.rho > 0.0 ? in.rho : 1.0;
    const double ratio = k_allowable_ratio[risk] / rho;
    const double ie = sc.ie > 0.0 ? sc.ie : 1.0;

    // the joints of each level, found once
    const std::vector<double> levels = storey_levels(p);
    if (levels.empty()) return rows;
    std::vector<std::vector<std::size_t>> at(levels.size());
    for (std::size_t j = 0; j < p.joints.size(); ++j) {
        const double zj = p.joints[j].pos.z;
        auto it = std::lower_bound(levels.begin(), levels.end(), zj - k_joint_tol);
        for (; it != levels.end() && *it < zj + k_joint_tol; ++it)
            if (std::abs(*it - zj) < k_joint_tol) at[std::size_t(it - levels.begin())].push_back(j);
    }

    for (const DriftSet& ds : k_drift_sets) {
        const fea::ResultSet* s = fea::find_result(sets, ds.name);
        if (!s) continue;
        const auto& disp = s->max.displacements;
        bool first = true;
        double z_below = levels.front(), d_below = 0.0;
        for (std::size_t k = 0; k < levels.size(); ++k) {
            // z_below stays put here, so the next row spans the gap: levels 0, 4 and 8 m with no
            // joint at 4 m give one row 8 m high.
            if (at[k].empty()) continue;
            double d = 0.0;
            for (std::size_t j : at[k])
                if (j < disp.size() && !std::isnan(disp[j][ds.component]))
                    d = std::max(d, std::abs(disp[j][ds.component]));
            if (!first) {
                DriftRow r;
                r.case_ = std::string(ds.name);
                r.z = levels[k];
                r.height = levels[k] - z_below;
                r.disp_mm = d * 1000.0;
                // Difference of the two level maxima, which may come from different joints. 12 mm
                // above 8 mm with Cd = 5.5 and Ie = 1 gives 22 mm; a 4 m storey at 0.020 allows 80
                // mm.
                r.drift_mm = std::abs(d - d_below) * in.cd / ie * 1000.0;
                r.allow_mm = ratio * r.height * 1000.0;
                rows.push_back(std::move(r));
            }
            first = false;
            z_below = levels[k];
            d_below = d;
        }
    }
    return rows;
}

}  // namespace tavik
