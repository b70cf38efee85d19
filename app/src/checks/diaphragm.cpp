/*
 * Rates floors as horizontal beams under the equivalent lateral force. For a storey and direction,
 * check_diaphragms bounds Fpx, turns the floor raster into an effective width and compares the
 * unit shear with the thinnest slab. add_collectors reuses that raster and Fpx: it groups walls
 * into lines, gives a line its share by wall length and looks for a member to carry the force
 * beyond the walls. Member strengths come from the design records, so member design has to run
 * first. A storey without plan, width or slab yields no record.
 */
#include "checks/diaphragm.hpp"

#include "base/format.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

namespace tavik {

namespace {

constexpr double k_line_tol = 0.05;  // m, wall segments this close across the direction share a line

struct Factors {
    double collector = 1.0;  // Ω0 at SDC C to F, §7.10.2.1
    double shear = 1.0;      // 1.25 at SDC D to F with the irregularities of §7.3.3.4
    std::string text;
};

// Torsion counts as soon as one storey has delta_max above 1.2 times delta_avg, for example 13 mm
// over 10 mm. The two factors are independent: category C takes Ω0 for collectors but leaves the
// shear factor at 1.0.
Factors factors_of(const Project& p, const AnalysisOutput& o, const IrregularityReport& rep, char sdc) {
    bool torsion = false;
    for (const TorsionAmplification& t : o.torsion)
        for (const StoryAx& s : t.stories)
            if (s.delta_avg > 1e-12 && s.delta_max / s.delta_avg > 1.2) torsion = true;
    Factors f;
    const bool c_up = sdc >= 'C' && sdc <= 'F', d_up = sdc >= 'D' && sdc <= 'F';
    if (c_up) f.collector = p.seismic.input.omega0;
    const bool irregular =
        torsion || rep.reentrant || rep.diaphragm_note || rep.discontinuous_columns > 0 || rep.discontinuous_walls > 0;
    if (d_up && irregular) f.shear = 1.25;
    f.text = "faktor kolektor " + fixed(f.collector, 2) + " (" + (c_up ? "Ω0, KDS C–F §7.10.2.1" : "—") +
             "); faktor geser diafragma " + fixed(f.shear, 2);
    return f;
}

// b_eff = 1/(2·g_max) over the strips across the direction (constant x for 'X').
std::optional<double> effective_width(const FloorRaster& r, bool along_x) {
    const std::size_t strips = along_x ? r.nx : r.ny, cells = along_x ? r.ny : r.nx;
    const double cell = along_x ? r.cell_size[1] : r.cell_size[0];
    std::vector<double> c(strips, 0.0);
    double total = 0.0;
    for (std::size_t i = 0; i < strips; ++i) {
        for (std::size_t k = 0; k < cells; ++k) c[i] += r.cells[along_x ? k * r.nx + i : i * r.nx + k] ? 1.0 : 0.0;
        total += c[i];
    }
    // Per unit of force, the shear at a strip's middle is the smaller of the floor shares on its
    // two sides, spread over the strip's depth. Five strips of ten 1 m cells: the middle one has
    // 25 of 50 cells on either side, so g = 0.5 / 10 = 0.05 and b_eff = 10 m, the full depth. A
    // narrow strip near the middle lowers b_eff.
    double before = 0.0, g_max = 0.0;
    for (std::size_t i = 0; i < strips; ++i) {
        if (c[i] > 0.0) {
            const double a = std::max(0.0, std::min(before + c[i] / 2.0, total - before - c[i] / 2.0));
            const double g = (a / total) / (c[i] * cell);
            if (g > g_max) g_max = g;
        }
        before += c[i];
    }
    if (!(g_max > 0.0)) return std::nullopt;
    return 1.0 / (2.0 * g_max);
}

struct SlabShear {
    double phi_vn = 0.0;  // kN/m
};

// φvn of the thinnest slab of the level: min(φ·t·(0.17√fc' + ρ·fy), φ·0.66·t·√fc'), φ = 0.75.
std::optional<SlabShear> thinnest_slab(const Project& p, double z) {
    // Has to come first: the clamp below subtracts one from the size, which would wrap round for
    // an empty list.
    if (p.slab_types.empty()) return std::nullopt;
    const SlabType* thin = nullptr;
    for (std::size_t a : slab_groups(p, z)) {
        const SlabType& st = p.slab_types[std::min(p.areas[a].slab, p.slab_types.size() - 1)];
        if (!thin || st.thickness_mm < thin->thickness_mm) thin = &st;
    }
    if (!thin) return std::nullopt;
    const double t = thin->thickness_mm;
    const double fc = thin->material < p.materials.size() ? p.materials[thin->material].strength / 1000.0 : 25.0;
    // Lower bound of the steel ratio; in check mode the slab's own bars can raise it. A 10 mm bar
    // at 200 mm in a 120 mm slab gives 78.5 / 200 / 120 = 0.0033.
    double rho = 0.0018;
    if (thin->check_mode && thin->rebar_s > 0.0 && t > 0.0)
        rho = std::max(rho, std::numbers::pi * thin->rebar_d * thin->rebar_d / 4.0 / thin->rebar_s / t);
    const double root = std::sqrt(std::max(fc, 0.0));
    // mm times MPa is N/mm, which equals kN/m, so nothing is converted. With t = 120, fc' = 25, ρ
    // = 0.0018 and fy = 420: 90 · (0.85 + 0.756) = 144.5 kN/m, below the cap of 0.495 · 120 · 5 =
    // 297.
    return SlabShear{std::min(0.75 * t * (0.17 * root + rho * p.design.fy_main), 0.495 * t * root)};
}

struct WallSegment {
    double offset = 0.0;  // m, across the direction
    double start = 0.0;   // m, along it
    double end = 0.0;
};

// Walls topping out at the level that run along the direction (within 0.09 of their length).
std::vector<WallSegment> wall_segments(const Project& p, double z, bool along_x) {
    std::vector<WallSegment> out;
    for (const PArea& a : p.areas) {
        if (a.kind != AreaKind::Wall || a.joints.size() < 2) continue;
        if (std::any_of(a.joints.begin(), a.joints.end(), [&](std::size_t j) { return j >= p.joints.size(); }))
            continue;
        double top = -std::numeric_limits<double>::infinity();
        for (std::size_t j : a.joints) top = std::max(top, p.joints[j].pos.z);
        if (std::abs(top - z) >= k_joint_tol) continue;
        // The first two joints give the wall's line in plan, so they have to lie along its length;
        // a pair standing one above the other is skipped.
        const Vec3 p0 = p.joints[a.joints[0]].pos, p1 = p.joints[a.joints[1]].pos;
        const double dx = p1.x - p0.x, dy = p1.y - p0.y, l = std::hypot(dx, dy);
        if (l < 0.001) continue;
        if (along_x && std::abs(dy) < 0.09 * l) out.push_back({p0.y, std::min(p0.x, p1.x), std::max(p0.x, p1.x)});
        if (!along_x && std::abs(dx) < 0.09 * l) out.push_back({p0.x, std::min(p0.y, p1.y), std::max(p0.y, p1.y)});
    }
    return out;
}

// The first member at the level on the line that lies wholly beyond the walls.
std::optional<std::size_t> collector_member(const Project& p, double z, double line, bool along_x, double s_min,
                                            double e_max) {
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const PFrame& fr = p.frames[f];
        if (fr.i >= p.joints.size() || fr.j >= p.joints.size()) continue;
        const Vec3 a = p.joints[fr.i].pos, b = p.joints[fr.j].pos;
        if (std::abs(a.z - z) >= k_joint_tol || std::abs(b.z - z) >= k_joint_tol) continue;
        const double ca = along_x ? a.y : a.x, cb = along_x ? b.y : b.x;
        if (std::abs(ca - line) > k_line_tol || std::abs(cb - line) > k_line_tol) continue;
        const double ua = along_x ? a.x : a.y, ub = along_x ? b.x : b.y;
        // With walls from 4 m to 8 m, a member from 0 to 4 m matches; one from 3 to 5 m, or in a
        // gap between two walls of the line, does not.
        if (std::min(ua, ub) >= e_max - 0.001 || std::max(ua, ub) <= s_min + 0.001) return f;
    }
    return std::nullopt;
}

// Axial design strengths (tension, compression) of the collector member from its record; none
// for a member without one.
std::optional<std::array<double, 2>> member_strengths(const Project& p, const DesignResults& d, std::size_t f) {
    const double fy = p.design.fy_main;
    for (const BeamDesign& b : d.beams) {
        if (b.frame != f) continue;
        // The zone with the least total of top and bottom bars governs, as the axial force passes
        // along the whole beam. A record without zones ends with zero steel.
        double as = std::numeric_limits<double>::infinity();
        for (const BeamZone& z : b.zones)
            as = std::min(as, double(z.n_top + z.n_bot) * std::numbers::pi * b.bar_d * b.bar_d / 4.0);
        if (!std::isfinite(as)) as = 0.0;
        double fc = 0.0;
        const std::size_t sec = p.frames[f].section;
        if (sec < p.sections.size() && p.sections[sec].material < p.materials.size())
            fc = p.materials[p.sections[sec].material].strength / 1000.0;
        // SNI 2847 §22.4: φ = 0.9 in tension; 0.65 · 0.80 · Po in compression
        return std::array<double, 2>{0.9 * as * fy / 1000.0, 0.52 * (0.85 * fc * (b.b * b.h - as) + as * fy) / 1000.0};
    }
    for (const SteelMemberDesign& s : d.steel)
        if (s.frame == f) return std::array<double, 2>{s.phi_pn_t, s.phi_pn_c};
    return std::nullopt;
}

// Appends one record per wall line whose force is not negligible. Fpx is shared between lines by
// wall length and spread evenly along the floor's extent; the collector gathers it over the longer
// stretch beyond the walls.
void add_collectors(const Project& p, const DesignResults& d, const FloorRaster& r, double z, double fpx, double factor,
                    char32_t dir, std::vector<CollectorCheck>& out) {
    const bool along_x = dir == U'X';
    const std::vector<WallSegment> segs = wall_segments(p, z, along_x);
    double total = 0.0;
    for (const WallSegment& s : segs) total += s.end - s.start;
    if (!(total > 0.0)) return;
    std::vector<double> offsets;
    for (const WallSegment& s : segs) offsets.push_back(s.offset);
    // Sorting lets the loop compare with the last line alone: offsets 3.00, 3.04 and 3.20 give
    // lines at 3.00 and 3.20.
    std::sort(offsets.begin(), offsets.end());
    std::vector<double> lines;
    for (double o : offsets)
        if (lines.empty() || std::abs(o - lines.back()) > k_line_tol) lines.push_back(o);

    for (double c : lines) {
        double length = 0.0, s_min = std::numeric_limits<double>::infinity(), e_max = -s_min;
        for (const WallSegment& s : segs)
            if (std::abs(s.offset - c) <= k_line_tol) {
                length += s.end - s.start;
                s_min = std::min(s_min, s.start);
                e_max = std::max(e_max, s.end);
            }
        // the floor's extent along the line: marked cell centres of its raster row (column for 'Y')
        const std::size_t across = along_x ? 1 : 0, along = along_x ? 0 : 1;
        const std::size_t n_across = along_x ? r.ny : r.nx, n_along = along_x ? r.nx : r.ny;
        const double idx = std::floor((c - r.origin[across]) / r.cell_size[across]);
        // Clamped before the cast, as std::size_t cannot hold a negative. A wall on the far edge
        // of ten 1 m cells gives 10 and is held to 9.
        const std::size_t line = std::size_t(std::clamp(idx, 0.0, double(n_across - 1)));
        double lo = std::numeric_limits<double>::infinity(), hi = -lo;
        for (std::size_t m = 0; m < n_along; ++m)
            if (r.cells[along_x ? line * r.nx + m : m * r.nx + line]) {
                const double centre = r.origin[along] + (double(m) + 0.5) * r.cell_size[along];
                lo = std::min(lo, centre);
                hi = std::max(hi, centre);
            }
        // Minus infinity without a marked cell and zero with just one; both are skipped before the
        // division.
        const double extent = hi - lo;
        if (!(extent > 0.0)) continue;
        const double lc = std::max(s_min - lo, hi - e_max);
        // A 5 m wall out of 10 m in total, at one end of a 20 m extent, with Fpx = 400 kN and
        // factor 2.5: 15 · 400 · 0.5 / 20 · 2.5 = 375 kN. Walls reaching past both ends make lc
        // negative, held to zero.
        const double force = std::max(0.0, lc) * fpx * (length / total) / extent * factor;
        if (force < 1e-6) continue;
        CollectorCheck cc;
        cc.member = collector_member(p, z, c, along_x, s_min, e_max);
        cc.level = z;
        cc.line = c;
        cc.wall_length = length;
        cc.diaphragm_length = extent;
        cc.force = force;
        cc.factor = factor;
        cc.direction = dir;
        if (cc.member) {
            // a member the design did not reach has no strength to rate against: not designed
            const auto strengths = member_strengths(p, d, *cc.member);
            if (strengths) cc.strengths = *strengths;
            // Seismic force reverses, so the weaker of tension and compression governs. The tiny
            // lower bound turns a zero strength into a huge ratio instead of a division by zero.
            cc.ratio = strengths ? force / std::max(std::min(cc.strengths[0], cc.strengths[1]), 1e-9)
                                 : std::numeric_limits<double>::quiet_NaN();
        } else {
            // No member found: the steel area in mm² that would carry the force in tension. 375 kN
            // at fy = 420 gives 375000 / 378 = 992.
            cc.as_required = force * 1000.0 / (0.9 * p.design.fy_main);
        }
        out.push_back(cc);
    }
}

}  // namespace

std::optional<DiaphragmResults> check_diaphragms(const Project& p, const AnalysisOutput& o, const DesignResults& d,
                                                 const IrregularityReport& report, std::span<const FloorPlan> plans) {
    if (!p.seismic.enabled || o.elf.empty()) return std::nullopt;
    const fea::SiteCoefficients sc = fea::site_coefficients(p.seismic.input);
    const Factors f = factors_of(p, o, report, sc.sdc);
    DiaphragmResults out;
    out.factors = f.text;
    out.semi_rigid = p.seismic.semi_rigid;
    for (const auto& [letter, elf] : o.elf) {
        const char32_t dir = letter == 'Y' ? U'Y' : U'X';
        const auto& st = elf.stories;
        for (std::size_t k = 0; k < st.size(); ++k) {
            // 1.–2. Fpx = ΣFi/Σwi · wpx within 0.2 and 0.4 SDS·Ie·wpx (§7.10.1.1)
            double sum_f = 0.0, sum_w = 0.0;
            // Sums from storey k to the end of the list, so the storeys have to run from bottom to
            // top.
            for (std::size_t i = k; i < st.size(); ++i) sum_f += st[i].force, sum_w += st[i].weight;
            const double wpx = st[k].weight;
            const double lo = 0.2 * sc.sds * sc.ie * wpx, hi = 0.4 * sc.sds * sc.ie * wpx;
            // With wpx = 4000 kN, ΣF/Σw = 0.09 and SDS·Ie = 0.6, the raw 360 kN lies below the
            // lower bound of 480, so Fpx = 480 kN.
            const double fpx = std::min(std::max(wpx * sum_f / std::max(sum_w, 1e-9), lo), hi);
            // 3.–5. plan, width and slab
            std::optional<FloorRaster> spare;
            const FloorRaster* r = plan_at(p, plans, st[k].z, spare);
            if (!r) continue;
            const auto width = effective_width(*r, dir == U'X');
            if (!width) continue;
            const auto slab = thinnest_slab(p, st[k].z);
            if (!slab) continue;
            // 6.–7. unit shear
            DiaphragmStorey ds;
            ds.level = st[k].z;
            ds.wpx = wpx;
            ds.fpx = fpx;
            ds.width = *width;
            // As the width is 1/(2·g_max), this equals the factored Fpx times g_max. For 480 kN,
            // 10 m and 1.25: 600 / 20 = 30 kN/m. The shear factor stays out of ds.fpx and of the
            // collectors, which take their own.
            ds.vu = fpx * f.shear / (2.0 * *width);
            ds.phi_vn = slab->phi_vn;
            ds.ratio = ds.vu / std::max(ds.phi_vn, 1e-9);
            ds.direction = dir;
            out.storeys.push_back(ds);
            // 8. collectors
            add_collectors(p, d, *r, st[k].z, fpx, f.collector, dir, out.collectors);
        }
    }
    return out;
}

}  // namespace tavik
