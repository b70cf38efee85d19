/*
 * Designs reinforced-concrete walls and slabs from shell-element results, and slabs outside the
 * mesh from moment coefficients. Walls take two sweeps: design_shear_walls cuts the meshed walls
 * into piers and design_pier fills a WallWork for each, then, for a special frame,
 * boundary_element goes over the finished list, since it compares piers stacked on one plan line.
 * design_slab_areas takes slabs one by one, through design_slabs when they are not meshed and
 * through Wood–Armer moments and strip_flexure_bars when they are. slab_design_text only draws a
 * finished record. Model coordinates are in metres and section sizes in mm, hence the many factors
 * of 1000.
 */
#include "design/shelldesign.hpp"
#include "design/ductility.hpp"
#include "design/footing.hpp"

#include "base/format.hpp"
#include "base/job_context.hpp"
#include "design/pass.hpp"
#include "design/rcbeam.hpp"
#include "design/rccolumn.hpp"
#include "project/levels.hpp"
#include "project/library.hpp"
#include "project/member_queries.hpp"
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
// design_pier appends this text and boundary_element searches for the very same string to take it
// out again, so both must go on using the constant. It also contains "elemen batas", which keeps
// boundary_element from adding a second note on the subject.
const char* const k_stress_note = "perlu elemen batas khusus (σ > 0,2fc', §18.10.6.3)";

double bar_area(double d) { return std::numbers::pi * d * d / 4.0; }

// boundary_element trims leftover "; " separators after erasing a note, so a change of separator
// here must be made there too.
void add_note(std::string& notes, const std::string& text) {
    if (!notes.empty()) notes += "; ";
    notes += text;
}

// The factor 0.25 counts on four joints per shell. Joint indices are used unchecked, so only
// shells that passed shell_valid may come here; wall_piers does that filtering.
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
    // Corners in metres: the base edge is points 0 to 1, which design_pier measures as the wall
    // length.
    std::vector<Vec3> outline;
    std::vector<std::pair<double, double>> pairs;  // (P kN compression positive, M kN·m)
    // Yield strength in MPa, stored before design_pier checks its input, so that boundary_element
    // can repeat the check and skip a rejected pier.
    double fy = 0.0;
};

// Step 3: (P, M, V) at the base of a pier for every design set, maxima table first.
struct BaseForces {
    // Two entries for each design set, the maxima table and then the minima table; P and M of an
    // entry come from the same table.
    std::vector<std::pair<double, double>> pairs;
    // Largest absolute shear (kN) over all tables, not tied to any one entry of pairs.
    double vu = 0.0;
};
// Sums the membrane forces of the lowest row of shells. Two 1 m shells with centroids at −0.5 and
// +0.5 m and ny of −300 and −100 kN/m give P = 300 + 100 = 400 kN and M = |−150 + 50| = 100 kN·m.
BaseForces base_forces(const fea::FeModel& m, const WallPier& pier, std::span<const DesignSet> sets) {
    BaseForces out;
    double zb = std::numeric_limits<double>::infinity();
    for (const std::size_t s : pier.shells) zb = std::min(zb, lowest_z(m, m.shells[s]));
    std::vector<std::size_t> row;
    Vec3 ref{0, 0, 0};
    for (const std::size_t s : pier.shells)
        if (lowest_z(m, m.shells[s]) < zb + 1e-4) {
            // A shell belongs to the base row when its lowest joint lies within 0.1 mm of the
            // lowest point of the pier.
            row.push_back(s);
            ref = ref + shell_centroid(m, m.shells[s]);
        }
    // Happens only for a pier without shells; the caller then gets no pairs and zero shear.
    if (row.empty()) return out;
    ref = (1.0 / double(row.size())) * ref;
    for (const DesignSet& set : sets)
        for (const SetHalf& half : {set.max(), set.min()}) {
            const auto& forces = shell_forces_of(half);
            double sp = 0.0, sm = 0.0, sv = 0.0;
            for (const std::size_t s : row) {
                const fea::FeShell& sh = m.shells[s];
                // Joints 0 and 1 of a shell are taken as its edge along the wall: the length of
                // that edge turns forces per metre into kN, and its direction gives the sign of
                // the lever arm.
                const Vec3 edge = m.joints[sh.joints[1]].pos - m.joints[sh.joints[0]].pos;
                const double b = norm(edge);
                // An edge without length gets a zero direction instead of a division by zero, and
                // with b = 0 it adds nothing to the sums.
                const Vec3 u = b > 0.0 ? (1.0 / b) * edge : Vec3{0, 0, 0};
                const double e = dot(shell_centroid(m, sh) - ref, u);
                // A result table shorter than the shell list counts as zero force for the shells
                // it lacks.
                const bool has = s < forces.size();
                const double ny = has ? forces[s][1] : 0.0, nxy = has ? forces[s][2] : 0.0;
                // ny is positive in tension while P is positive in compression, hence the minus
                // signs here and in the moment.
                sp += -ny * b;
                sm += -ny * b * e;
                sv += nxy * b;
            }
            // The sign of the moment is dropped because the strength curve is read for positive
            // moments only.
            out.pairs.push_back({sp, std::abs(sm)});
            out.vu = std::max(out.vu, std::abs(sv));
        }
    return out;
}

// Step 7: the largest axial-flexure ratio of the pairs for one bar arrangement.
double pm_ratio(const WallWork& w, std::span<const double> positions, double ab) {
    const WallDesign& r = w.rec;
    // The curve does not depend on the demand, so one curve serves all pairs of this arrangement.
    // The last argument asks for design strength, with φ included.
    const StrengthCurve curve = rect_strength_curve(r.lw, r.tw, positions, ab, r.fc, w.fy, false);
    double worst = 0.0;
    for (const auto& [pu, mu] : w.pairs) {
        double ratio = 0.0;
        // Above p_max the curve reads zero moment strength, so the axial load alone gives the
        // ratio, which is then greater than 1.
        if (pu > curve.p_max)
            ratio = pu / std::max(curve.p_max, 1e-9);
        else {
            const double phi_mn = curve_moment_at(curve, pu);
            // Without moment strength at this axial load there is nothing to divide by, so a pair
            // that carries moment gets k_ratio_no_size.
            ratio = phi_mn <= 1e-9 ? (mu > 1e-6 ? k_ratio_no_size : 0.0) : mu / phi_mn;
        }
        worst = std::max(worst, ratio);
    }
    return worst;
}

// Shear comes before flexure because the horizontal steel ratio sets the least vertical ratio of a
// squat wall. A thickness or fy that is not positive ends the design early with a note and
// k_ratio_no_size. The notes start with the pier label, which is empty for an undivided wall.
WallWork design_pier(const Project& p, const AnalysisOutput& o, const WallPier& pier, std::span<const DesignSet> sets) {
    WallWork w;
    WallDesign& r = w.rec;
    w.outline = pier.outline;
    r.area = pier.area;
    r.notes = pier.label;
    // 2. geometry
    const SlabType& st = p.slab_types[std::min(p.areas[pier.area].slab, p.slab_types.size() - 1)];
    // An index past the end falls back to the last entry. On an empty list size() - 1 would wrap
    // around, which design_shear_walls rules out before calling.
    const Material& mat = p.materials[std::min(st.material, p.materials.size() - 1)];
    const double fy = p.design.fy_main;
    w.fy = fy;
    // Material strength is stored in kPa; the design value in MPa never drops below 17.
    r.fc = std::max(mat.strength / 1000.0, 17.0);
    r.tw = st.thickness_mm;
    // The floor of 100 mm keeps lw - 100 in wall_bar_positions from going negative and keeps lw
    // usable as a divisor.
    r.lw = std::max(norm(pier.outline[1] - pier.outline[0]) * 1000.0, 100.0);
    const std::vector<std::size_t>& corners = p.areas[pier.area].joints;
    // Only piers cut out by openings carry a label; for them pier_x is the distance in mm from the
    // first wall corner to the start of the pier.
    if (!pier.label.empty() && !corners.empty() && corners[0] < p.joints.size())
        r.pier_x = norm(pier.outline[0] - p.joints[corners[0]].pos) * 1000.0;
    double zlo = std::numeric_limits<double>::infinity(), zhi = -zlo;
    for (const Vec3& q : pier.outline) {
        zlo = std::min(zlo, q.z);
        zhi = std::max(zhi, q.z);
    }
    // Height of this pier alone; boundary_element works out the height of the whole stack
    // separately.
    r.hw = (zhi - zlo) * 1000.0;
    // The negated comparisons also catch NaN, which a plain <= 0 would let through.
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
    // The number of curtains is settled here for horizontal and vertical bars alike. With tw =
    // 200, lw = 3000 and fc = 25 the shear limit is 0.17 · 600000 · 5 / 1000 = 510 kN; above it
    // the wall gets two curtains although it is thinner than 250 mm.
    r.curtains = r.tw >= 250.0 || r.vu > 0.17 * acv * sq / 1000.0 ? 2 : 1;  // §18.10.2.2
    // Solves the shear strength equation for the steel ratio. For the same 200 × 3000 wall with
    // alpha = 0.17, fy = 420 and Vu = 900 kN: 900 / 0.75 gives 2.0 MPa, less 0.85 MPa from the
    // concrete, over 420 is 0.00274.
    const double rho_t_req = std::max((r.vu / 0.75 * 1000.0 / acv - alpha * sq) / fy, 0.0025);
    // Beyond this limit more steel adds nothing, because phi_vn is capped at the same value; the
    // shear ratio then exceeds 1 and only a thicker or longer wall helps.
    if (r.vu / 0.75 > 0.66 * acv * sq / 1000.0) add_note(r.notes, "Vu > φ·0,66·Acv·√fc' — tebalkan dinding");
    // 6. horizontal bars
    std::tie(r.d_horiz, r.s_horiz) = wall_bars(rho_t_req, r.tw, r.curtains);
    // Strength uses the steel actually placed, not the required ratio. For the 0.00274 above, two
    // curtains of 10 mm bars at 275 mm give 0.00286, and phi_vn becomes about 922 kN against the
    // 900 kN demand.
    r.rho_t = r.curtains * bar_area(r.d_horiz) / (r.tw * r.s_horiz);
    const double vn = (alpha * sq + fy * r.rho_t) * acv / 1000.0;
    r.phi_vn = 0.75 * std::min(vn, 0.66 * acv * sq / 1000.0);
    // 7. vertical bars (§18.10.4.3) in up to twelve passes
    double rho_l = r.hw / r.lw > 2.0 ? 0.0025 : std::max(r.rho_t, 0.0025);
    // The first trial uses the minimum ratio when hw/lw is above 2 and at least the horizontal
    // ratio otherwise.
    std::tie(r.d_vert, r.s_vert) = wall_bars(rho_l, r.tw, r.curtains);
    for (int pass = 1; pass <= k_pm_passes; ++pass) {
        // Changing the spacing moves the bars, so the positions and the strength curve are built
        // anew in each pass.
        const auto pos = wall_bar_positions(r.lw, r.s_vert, r.curtains, false);
        r.ratio_pm = pm_ratio(w, pos, bar_area(r.d_vert));
        // On this exit ratio_pm belongs to the bars now held in d_vert and s_vert.
        if (r.ratio_pm <= 1.0) break;
        rho_l *= 1.35;
        std::tie(r.d_vert, r.s_vert) = wall_bars(rho_l, r.tw, r.curtains);
    }
    r.rho_l = r.curtains * bar_area(r.d_vert) / (r.tw * r.s_vert);
    // 8. extreme-fibre stress
    const double ig = r.lw * r.lw * r.lw * r.tw / 12.0;
    // Elastic stress of the gross section, P/A + M·c/I. P = 3000 kN and M = 2000 kN·m on 200 ×
    // 3000 mm give 5.0 + 6.7 = 11.7 MPa, well above 0.2 · 25 = 5 MPa.
    for (const auto& [pu, mu] : w.pairs)
        r.sigma_max = std::max(r.sigma_max, pu * 1000.0 / acv + mu * 1e6 * (r.lw / 2.0) / ig);
    // Provisional: boundary_element removes this note if the final method finds no special element
    // necessary.
    if (special_frame(p.design) && r.sigma_max > 0.2 * r.fc) add_note(r.notes, k_stress_note);
    // 9. record
    for (const auto& pr : w.pairs)
        if (pr.first >= r.pu || &pr == &w.pairs.front()) {
            // The record shows the pair with the largest compression, which need not be the one
            // behind ratio_pm. The first pair is taken even when it is in tension, and of equal
            // loads the last one stays.
            r.pu = pr.first;
            r.mu = pr.second;
        }
    r.ratio_shear = r.vu / std::max(r.phi_vn, 1e-9);
    r.ratio = std::max(r.ratio_shear, r.ratio_pm);
    return w;
}

// ---------------------------------------------------------------- boundary elements

std::vector<std::size_t> joints_at_level(const Project& p, std::span<const WallWork* const> walls, double z) {
    // Joints shared between piers may appear more than once, which does no harm as the caller only
    // takes a maximum over them.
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
    // Starting from zero means that a pier in tension under every pair is treated as having no
    // axial load.
    double m = 0.0;
    for (const auto& pr : w.pairs) m = std::max(m, pr.first);
    return m;
}

struct BoundaryInputs {
    // cover is in mm, fyt in MPa and base in metres. cd / ie scales the elastic drift, so ie must
    // not be zero; the caller keeps it above 1e-9.
    double cover = 40.0, fyt = 240.0, cd = 0.0, ie = 1.0, base = 0.0;
};

// Reads the outlines, pairs and section data of other piers but writes only record k, so the order
// of the calls does not matter as long as design_pier has filled every entry first.
void boundary_element(const Project& p, const AnalysisOutput& o, const BoundaryInputs& in, std::vector<WallWork>& all,
                      std::size_t k) {
    WallWork& w = all[k];
    WallDesign& r = w.rec;
    // A pier that design_pier rejected has no bars, so its boundary record is left untouched.
    if (!(r.tw > 0.0) || !(w.fy > 0.0)) return;
    BoundaryElement be;
    // 2. the stack on the same plan line
    const auto key = plan_extremes(w.outline);
    // The stack holds the pier itself, because its own key matches, so front() further down is
    // valid. A pier above whose ends differ by a millimetre or more in plan is not part of it.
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
    // The largest compression gives the deepest neutral axis, which is the demanding case for both
    // the check and the element length.
    be.c = wall_neutral_axis(pair_pmax(w), r.lw, r.tw, pos, ab, r.fc, w.fy);
    be.t_min = r.hw / 16.0;
    bool required = false;
    // The displacement method needs a slender stack that starts at the base; a stack with height
    // to length below 2, or one starting 1 mm or more away from the base, goes to the stress
    // method.
    if (be.hw_total / r.lw < 2.0 || std::abs(zbot - in.base) >= 0.001) {
        // 4. stress method (§18.10.6.3)
        be.method = "tegangan";
        required = r.sigma_max > 0.2 * r.fc;
        // The stress method runs the element over the full height of this pier.
        be.height = required ? r.hw : 0.0;
    } else {
        // 5. displacement method (§18.10.6.2)
        be.method = "perpindahan";
        // Unit vector of the wall in plan; top displacements are projected on it, so movement out
        // of the wall plane does not count.
        double ex = w.outline[1].x - w.outline[0].x, ey = w.outline[1].y - w.outline[0].y;
        const double len = std::max(std::hypot(ex, ey), 1e-9);
        ex /= len;
        ey /= len;
        double delta = 0.0;
        // The sets are looked up by these exact case names. When none of them has results delta
        // stays 0, and the floor of 0.005 below takes over.
        const auto joints = joints_at_level(p, stack, ztop);
        for (const char* name : {"EX", "EY", "RSX", "RSY"})
            if (const fea::ResultSet* s = fea::find_result(o.analysis_results.sets, name))
                for (const fea::Results* t : fea::bound_tables(*s))
                    for (const std::size_t j : joints)
                        if (j < t->displacements.size())
                            delta =
                                std::max(delta, std::abs(t->displacements[j][0] * ex + t->displacements[j][1] * ey));
        // 0.04 m of elastic drift with cd = 5 and ie = 1 on a 20 m stack gives 200 / 20000 = 0.01,
        // so for lw = 3000 the limit is 3000 / 9 = 333 mm. At the floor of 0.005 it is 667 mm.
        be.du_hw = std::max(delta * in.cd / in.ie * 1000.0 / std::max(be.hw_total, 1.0), 0.005);
        be.c_limit = r.lw / (900.0 * be.du_hw);
        const WallWork* critical = stack.front();
        // The critical section is the lowest pier of the stack; between equal base levels the
        // first in the list stays.
        for (const WallWork* x : stack)
            if (outline_zmin(x->outline) < outline_zmin(critical->outline)) critical = x;
        const WallDesign& cr = critical->rec;
        // kN·m over kN is metres, hence the factor 1000. Mu = 12000 and Vu = 600 give 5000 mm;
        // with practically no shear only lw counts.
        be.height = std::max(r.lw, cr.vu > 1e-6 ? cr.mu * 1000.0 / (4.0 * cr.vu) : 0.0);
        if (critical != &w) be.c = wall_neutral_axis(pair_pmax(*critical), cr.lw, cr.tw, pos, ab, cr.fc, w.fy);
        // Two conditions: the neutral axis reaches the limit, and this pier starts below the top
        // of the element. With a height of 5000 mm, piers starting at 0 and 3500 mm above the base
        // qualify and one at 7000 mm does not.
        required = be.c >= be.c_limit && be.height - 1e-6 > (zown - zbot) * 1000.0;
    }
    be.required = required;
    // The length at each end is c - 0.1·lw, or c/2 if larger, rounded up to 50 mm and raised to
    // 300 mm, but no more than half the wall. c = 700 with lw = 3000 gives 400 mm; c = 500 gives
    // 250 and so 300 mm.
    if (required) {
        // 6. length, hoops and thickness (§18.10.6.4)
        be.length =
            std::min(std::max(std::ceil(std::max(be.c - 0.1 * r.lw, be.c / 2.0) / 50.0) * 50.0, 300.0), r.lw / 2.0);
        // Rounded down to 25 mm but never under 50 mm: tw = 250 with 13 mm bars gives min(83.3,
        // 78, 150) = 78 and so 75 mm.
        be.hoop_s = std::max(std::floor(std::min({r.tw / 3.0, 6.0 * r.d_vert, 150.0}) / 25.0) * 25.0, 50.0);
        const double bc1 = be.length - in.cover, bc2 = r.tw - 2.0 * in.cover + 10.0;
        const double ash1 = 0.09 * be.hoop_s * bc1 * r.fc / in.fyt, ash2 = 0.09 * be.hoop_s * bc2 * r.fc / in.fyt;
        // Keeps legs along the element no more than 350 mm apart: bc1 = 560 gives two gaps and
        // three legs.
        const std::uint32_t min_along = count_ceil(bc1 / 350.0) + 1;
        bool fits = false;
        // Takes the smallest hoop bar that needs at most 4 legs across and 8 along.
        for (const double d : {10.0, 13.0, 16.0}) {
            const double a = bar_area(d);
            be.hoop_d = d;
            be.legs_across = std::max(count_ceil(ash2 / a), 2u);
            be.legs_along = std::max({count_ceil(ash1 / a), min_along, 2u});
            fits = be.legs_across <= 4 && be.legs_along <= 8;
            if (fits) break;
        }
        // With no fitting size hoop_d stays at 16 mm and the leg counts are cut to the limits, so
        // the text still describes a layout that can be drawn.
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
                  std::to_string(be.legs_across) + " kaki melintang × " + std::to_string(be.legs_along) +
                  " kaki memanjang";
        if (!be.thickness_ok)
            be.text += "; tebal " + fixed(r.tw, 0) + " < hu/16 = " + fixed(be.t_min, 0) + " mm — tebalkan dinding";
    } else {
        // 7. ordinary boundary reinforcement (§18.10.6.5)
        be.thickness_ok = true;
        // For fy = 420 the threshold 2.8/fy is 0.00667; above it the end bars need ties at 200 mm
        // or closer even without a special element.
        be.text = r.rho_l > 2.8 / w.fy ? "Tanpa elemen batas khusus; ρ ujung " + fixed(r.rho_l, 4) +
                                             " > 2,8/fy: tulangan ujung diikat sengkang s ≤ 200 mm (§18.10.6.5)"
                                       : "Tanpa elemen batas khusus (§18.10.6.5 cukup tulangan biasa)";
    }
    // 8. notes and ratio
    if (required) {
        // The stress note already mentions the element, so this one is added only when no earlier
        // note does.
        if (r.notes.find("elemen batas") == std::string::npos)
            add_note(r.notes, "elemen batas khusus didetail (§18.10.6)");
        // Too thin a wall fails through the ratio: t_min = 250 against tw = 200 raises it to at
        // least 1.25.
        if (!be.thickness_ok) r.ratio = std::max(r.ratio, be.t_min / r.tw);
    } else {
        // Erasing the note leaves its separator behind, so the ends are trimmed afterwards: "pier
        // 1; " becomes "pier 1" and a string of separators alone becomes empty.
        for (std::size_t at; (at = r.notes.find(k_stress_note)) != std::string::npos;)
            r.notes.erase(at, std::string(k_stress_note).size());
        const auto a = r.notes.find_first_not_of("; ");
        r.notes = a == std::string::npos ? std::string() : r.notes.substr(a, r.notes.find_last_not_of("; ") - a + 1);
        // Explains to the reader why no element is asked for although the stress is above 0.2·fc'.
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
    // Invalid shells are dropped first, so later steps can index joints freely. An empty result
    // means the area is not a wall, has no usable shell, or has a corner joint that does not
    // exist.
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
    // Openings are handled only for four-cornered walls; any other case gives one pier with an
    // empty label, which tells design_pier to leave pier_x alone.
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
    // The sweep below needs the openings in order of their start.
    std::sort(gaps.begin(), gaps.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
    std::vector<std::pair<double, double>> segments;
    double t = 0.0;
    // t is the end of the stretch already covered, and taking the maximum lets openings overlap.
    // In a 6 m wall, openings at 1–2 m and 3.5–5.95 m leave piers at 0–1 m and 2–3.5 m; the last
    // 0.05 m is too narrow. Only horizontal positions count, so a low opening splits the wall over
    // its full height.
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
            // A shell goes to the pier that holds its centroid, so shells above or below an
            // opening belong to no pier.
            if (x > s0 && x < s1) pier.shells.push_back(s);
        }
        // The segment number is still used up, so labels may jump, for example from pier 1 to pier
        // 3.
        if (pier.shells.empty()) continue;
        // The lower edge p0 to p1 and the upper edge p3 to p2 are cut at the same fractions, which
        // keeps the base edge at points 0 and 1.
        pier.outline = {p0 + (s0 / len) * (p1 - p0), p0 + (s1 / len) * (p1 - p0), p3 + (s1 / len) * (p2 - p3),
                        p3 + (s0 / len) * (p2 - p3)};
        pier.label = "pier " + std::to_string(k + 1);
        out.push_back(std::move(pier));
    }
    return out;
}

// Linear between the two limits: a ratio of 1.75 gives 0.21. The negated test sends NaN to 0.25 as
// well.
double wall_alpha_c(double hw_lw) {
    if (!(hw_lw > 1.5)) return 0.25;
    if (hw_lw >= 2.0) return 0.17;
    return 0.25 - 0.08 * (hw_lw - 1.5) / 0.5;
}

// Picks the smallest bar whose spacing is at least 100 mm. rho and tw must be positive, since both
// are divisors. rho = 0.00274, tw = 200 and two curtains give 157 / 0.548 = 287 mm for 10 mm bars,
// rounded down to 275 mm.
std::pair<double, double> wall_bars(double rho, double tw, std::uint32_t curtains) {
    for (const double d : {10.0, 13.0, 16.0, 19.0}) {
        const double s = curtains * bar_area(d) / (rho * tw);
        if (s >= 100.0) {
            const double limited = std::min({s, 3.0 * tw, 450.0});                           // §11.7.2.1, §11.7.3.1
            return {d, std::clamp(25.0 * std::floor(limited / 25.0 + 1e-9), 100.0, 450.0)};  // exact multiples stay
        }
    }
    // The densest arrangement on offer may hold less steel than asked for, which is why
    // design_pier recomputes the ratios from the bars returned.
    return {19.0, 100.0};
}

// The outer bars sit 50 mm from each end, and the rest are spread evenly. lw = 3000 with sv = 275
// gives 10 intervals of 290 mm, so 11 bars per curtain. Bars of both curtains share a coordinate
// because bending is in the wall plane.
std::vector<double> wall_bar_positions(double lw, double sv, std::uint32_t curtains, bool at_least_two) {
    const std::uint32_t m0 = sv > 0.0 ? count_floor((lw - 100.0) / sv) : 0;
    // One interval at least puts bars at both ends, as the neutral axis search wants.
    const std::uint32_t m = at_least_two ? std::max(m0, 1u) : m0;
    std::vector<double> out;
    out.reserve(std::size_t(m + 1) * curtains);
    for (std::uint32_t i = 0; i <= m; ++i)
        for (std::uint32_t c = 0; c < curtains; ++c)
            out.push_back(-lw / 2.0 + 50.0 + i * (lw - 100.0) / std::max(m, 1u));
    return out;
}

// Finds by bisection the depth c at which the nominal axial strength equals pu, without φ. The
// compressed face is at +lw/2.
double wall_neutral_axis(double pu, double lw, double tw, std::span<const double> positions, double ab, double fc,
                         double fy) {
    const double b1 = beta1(fc);
    const auto axial = [&](double c) {
        // The stress block cannot be deeper than the wall is long, even when c is.
        const double a = std::min(b1 * c, lw);
        double n = 0.85 * fc * a * tw;
        for (const double x : positions) {
            const double d = lw / 2.0 - x;
            // Steel stress follows from a concrete strain of 0.003 at the compressed face: c = 600
            // and a bar at d = 200 give 600 · 400 / 600 = 400 MPa.
            double fs = std::clamp(k_es * 0.003 * (c - d) / c, -fy, fy);
            // A bar inside the stress block displaces concrete already counted in n, so that share
            // is taken off.
            if (d < a) fs -= 0.85 * fc;
            n += ab * fs;
        }
        return n / 1000.0;
    };
    // Loads beyond the search range return its upper end instead of letting the bisection run
    // against it.
    if (pu > axial(3.0 * lw)) return 3.0 * lw;
    // Starting at 1 mm avoids dividing by c = 0; a load below the strength there converges to 1
    // mm.
    double lo = 1.0, hi = 3.0 * lw;
    // Eighty halvings go past the resolution of a double, so no tolerance test is needed.
    for (int k = 0; k < 80; ++k) {
        const double mid = (lo + hi) / 2.0;
        if (pu > axial(mid))
            lo = mid;
        else
            hi = mid;
    }
    return (lo + hi) / 2.0;
}

// Rounds to whole millimetres and sorts by x, then y, so two walls on the same line get equal keys
// whichever way their corners run and at whatever height they stand.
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
    // The explicit span type selects the DesignSet overload below.
    const std::vector<DesignSet> plain = plain_design_sets(sets);
    return design_shear_walls(p, o, std::span<const DesignSet>(plain));
}

std::vector<WallDesign> design_shear_walls(const Project& p, const AnalysisOutput& o, std::span<const DesignSet> sets) {
    std::vector<WallWork> work;
    // design_pier clamps indices to size() - 1, which needs both lists to have an entry.
    if (p.slab_types.empty() || p.materials.empty()) return {};
    // 1.–9. every pier of every meshed wall
    for (const AreaShells& as : o.area_shells)
        for (const WallPier& pier : wall_piers(p, o, as.area, as.shells)) work.push_back(design_pier(p, o, pier, sets));
    // 10. boundary elements of special walls, after every record exists
    if (special_frame(p.design)) {
        BoundaryInputs in;
        // Cover, tie strength and the importance divisor get floors here, so boundary_element can
        // use them without checks.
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
    // Only the records leave this function; outlines and force pairs were needed just for the
    // boundary step.
    for (WallWork& w : work) out.push_back(std::move(w.rec));
    return out;
}

// ---------------------------------------------------------------- slabs
namespace {

// A type passed by the caller wins over that of the area. The pointer refers to the project or to
// the caller's optional and lives no longer than they do.
const SlabType* slab_type_of(const Project& p, const PArea& a, const std::optional<SlabType>& type) {
    if (type) return &*type;
    if (p.slab_types.empty()) return nullptr;
    return &p.slab_types[std::min(a.slab, p.slab_types.size() - 1)];
}

const Material* material_of(const Project& p, const SlabType& t) {
    if (p.materials.empty()) return nullptr;
    return &p.materials[std::min(t.material, p.materials.size() - 1)];
}

// Step 2 for a panel of any shape: the smallest width across an edge and the largest extent
// along one; (0, 0) when no edge has a length.
std::pair<double, double> width_and_extent(const std::vector<Vec3>& pts) {
    // Each edge is tried as a base direction. A right triangle with legs of 3 and 4 m has widths
    // 4, 3 and 2.4 m across its edges and a largest extent of 5 m, so the result is 2.4 and 5.
    double lx = std::numeric_limits<double>::infinity(), ly = 0.0;
    for (std::size_t k = 0; k < pts.size(); ++k) {
        const Vec3 e = pts[(k + 1) % pts.size()] - pts[k];
        const double len = norm(e);
        // Skips repeated corners, whose edge has no direction, and NaN.
        if (!(len >= 1e-9)) continue;
        const Vec3 u = (1.0 / len) * e;
        const double plan = std::hypot(e.x, e.y);
        const Vec3 n = plan > 1e-12 ? Vec3{-e.y / plan, e.x / plan, 0.0} : Vec3{0.0, 0.0, 1.0};
        double a0 = std::numeric_limits<double>::infinity(), a1 = -a0, b0 = a0, b1 = -a0;
        for (const Vec3& q : pts) {
            const double a = dot(q - pts[k], u), b = dot(q - pts[k], n);
            a0 = std::min(a0, a);
            a1 = std::max(a1, a);
            b0 = std::min(b0, b);
            b1 = std::max(b1, b);
        }
        lx = std::min(lx, b1 - b0);
        ly = std::max(ly, a1 - a0);
    }
    // When no edge was usable lx is still infinite at this point, so both callers test it with
    // isfinite before use.
    return {lx, std::max(ly, std::isfinite(lx) ? lx : 0.0)};
}

struct Spans {
    double lx = 0.0, ly = 0.0;
    bool rectangular = false;
};

Spans coefficient_spans(const Project& p, std::size_t area, const std::vector<Vec3>& pts) {
    Spans s;
    // Any four-cornered panel counts as rectangular and is measured by its first two edges only.
    if (pts.size() == 4) {
        const double a = norm(pts[1] - pts[0]), b = norm(pts[2] - pts[1]);
        return {std::min(a, b), std::max(a, b), true};
    }
    std::tie(s.lx, s.ly) = width_and_extent(pts);
    // The fallback is a square of the same area.
    if (!(s.lx > 0.0) || !std::isfinite(s.lx)) s.lx = s.ly = std::sqrt(area_of(p, area));
    return s;
}

// Width (mm) of an edge beam's section across the slab span.
double section_width(const Shape& s) {
    // Shapes not listed give 0, which minimum_thickness raises to 50 mm.
    if (const auto* r = std::get_if<shape::Rect>(&s)) return r->b;
    if (const auto* c = std::get_if<shape::Circle>(&s)) return c->d;
    if (const auto* i = std::get_if<shape::IShape>(&s)) return i->bf;
    if (const auto* b = std::get_if<shape::Box>(&s)) return b->b;
    if (const auto* g = std::get_if<shape::General>(&s)) return g->b;
    return 0.0;
}

// The first frame joining joints a and b, either way round.
std::optional<std::size_t> edge_frame(const Project& p, std::size_t a, std::size_t b,
                                      const std::vector<std::vector<std::size_t>>* at_joint) {
    const auto joins = [&](std::size_t f) {
        const PFrame& fr = p.frames[f];
        return (fr.i == a && fr.j == b) || (fr.i == b && fr.j == a);
    };
    // With an index only the frames listed at joint a are tried and there is no full search
    // afterwards, so the index must list a frame under both of its ends.
    if (at_joint && a < at_joint->size()) {
        for (const std::size_t f : (*at_joint)[a])
            if (joins(f)) return f;
        return std::nullopt;
    }
    for (std::size_t f = 0; f < p.frames.size(); ++f)
        if (joins(f)) return f;
    return std::nullopt;
}

// Step 6: one direction on a 1000 mm strip for Mu (kN·m/m).
struct StripResult {
    double s = 0.0;  // mm
    double ratio = 0.0;
    // Set when the moment has no solution at this depth or the steel would not be
    // tension-controlled.
    bool too_thin = false;
};
// For mu = 10, d = 95, fc = 25 and fy = 420, k is 0.884 and rho 0.0030, so 287 mm²/m; the minimum
// of 1.4/fy raises it to 317. With h = 120 and 10 mm bars the spacing is min(248, 240), rounded
// down to 225 mm, and the ratio about 0.83.
StripResult coefficient_strip(double mu, double d, double h, double fc, double fy, double bar, double given_s) {
    StripResult out;
    const double k = 1.0 - 2.0 * mu * 1e6 / (0.9 * 1000.0 * d * d) / (0.85 * fc);
    // A negative k has no real root: the section cannot carry the moment with any amount of steel.
    const double rho = k >= 0.0 ? 0.85 * fc / fy * (1.0 - std::sqrt(k)) : 0.0;
    double as = 0.0;
    if (!(d > 0.0) || !(k >= 0.0) || rho > 0.85 * beta1(fc) * fc / fy * 0.003 / 0.008) {  // §21.2.2 εt ≥ 0.005
        out.too_thin = true;
        as = std::numeric_limits<double>::infinity();
    } else {
        const double as_min = mu > 1e-6 ? std::max(0.25 * std::sqrt(fc) / fy, 1.4 / fy) * 1000.0 * d : 0.0;
        as = std::max(rho * 1000.0 * d, as_min);
    }
    // A given spacing is checked as it stands. Otherwise an infinite steel area leaves s at 0, and
    // the floor of 50 mm below supplies a finite arrangement.
    if (given_s > 0.0)
        out.s = given_s;
    else if (std::isfinite(as))
        out.s = 25.0 *
                std::floor(std::min(bar_area(bar) * 1000.0 / std::max(as, 1.8 * h), std::min(2.0 * h, 450.0)) / 25.0);
    out.s = std::max(out.s, 50.0);
    const double prov = bar_area(bar) * 1000.0 / out.s;
    // Uses the steel at the final spacing, so rounding and minimum steel both show up in the
    // ratio.
    const double phi_mn = 0.9 * fy * prov * (d - 0.5 * fy * prov / (0.85 * fc * 1000.0)) / 1e6;
    out.ratio = phi_mn > 0.0 ? mu / phi_mn : k_ratio_no_size;
    return out;
}

// Step 7: αfm over the edges and the minimum thickness (mm).
std::pair<double, double> minimum_thickness(const Project& p, const PArea& a, const Spans& sp, double h, double fy,
                                            bool two_way, const std::vector<std::vector<std::size_t>>* at_joint) {
    // With fy = 420 the bracket equals 1.0, so a 3 m span needs 125 mm.
    const double one_way = 1000.0 * sp.lx / 24.0 * (0.4 + fy / 700.0);  // §7.3.1.1, one end continuous
    if (a.joints.size() < 3)
        return {two_way ? std::max(1000.0 * sp.ly * (0.8 + fy / 1400.0) / 36.0, 125.0) : one_way, 0.0};
    double sum_alpha = 0.0, sum_width = 0.0;
    std::size_t widths = 0;
    const std::size_t n = a.joints.size();
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t ja = a.joints[k], jb = a.joints[(k + 1) % n];
        const double s_mm = 1000.0 * norm(p.joints[jb].pos - p.joints[ja].pos);
        const auto f = edge_frame(p, ja, jb, at_joint);
        // An edge without a beam adds nothing to the sum but still counts in n, so it pulls the
        // average down.
        if (!f || p.frames[*f].section >= p.sections.size()) continue;
        const FrameSection& sec = p.sections[p.frames[*f].section];
        const SectionProps props = section_props(sec);
        // Section properties are in m⁴; the larger of the two inertias is used whichever way the
        // beam is turned.
        const double ib = std::max(props.i33, props.i22) * 1e12;  // mm⁴
        if (s_mm > 0.0 && h > 0.0) sum_alpha += ib / (s_mm * h * h * h / 12.0);
        // Edges as long as the short span lie at the ends of the long one, so their beams shorten
        // its clear length. Two such beams are needed before the mean width is taken off.
        if (std::abs(s_mm - 1000.0 * sp.lx) <= 1.0) {
            sum_width += std::max(section_width(sec.shape), 50.0);
            ++widths;
        }
    }
    const double afm = sum_alpha / double(n);
    if (!two_way) return {one_way, afm};
    const double ln = widths >= 2 ? 1000.0 * sp.ly - sum_width / double(widths) : 1000.0 * sp.ly;
    const double g = ln * (0.8 + fy / 1400.0), beta = sp.ly / sp.lx;
    // The stiffer the edge beams, the thinner the slab may be: with g = 6600 and beta = 1.5 the
    // result is 133 mm for afm above 2, and 183 mm without beams.
    if (afm > 2.0) return {std::max(g / (36.0 + 9.0 * beta), 90.0), afm};
    if (afm > 0.2) return {std::max(g / (36.0 + 5.0 * beta * (afm - 0.2)), 125.0), afm};
    return {std::max(g / 36.0, 125.0), afm};
}

// Steps 3: factored area load of one area (kPa).
double factored_load(const Project& p, std::size_t area, double h, double unit_weight) {
    // Self-weight is always included and area loads of dead cases come on top: 120 mm at 24 kN/m³
    // is 2.88 kPa; with 1.5 dead and 2.5 live the load is max(5.26 + 4.0, 6.13) = 9.26 kPa.
    double dead = h / 1000.0 * unit_weight, live = 0.0;
    for (const PCase& c : p.cases) {
        const bool is_dead = c.kind == CaseKind::Dead || c.kind == CaseKind::SuperDead;
        const bool is_live = c.kind == CaseKind::Live || c.kind == CaseKind::RoofLive;
        if (!is_dead && !is_live) continue;
        for (const AreaLoad& l : c.area_loads)
            if (l.area == area) (is_dead ? dead : live) += l.value;
    }
    return std::max(1.2 * dead + 1.6 * live, 1.4 * dead);  // SNI 1727 / SNI 2847 §5.3.1
}

std::vector<Vec3> corner_points(const Project& p, const PArea& a) {
    std::vector<Vec3> pts;
    // Missing joints are skipped silently; callers compare the count with a.joints to notice it.
    for (const std::size_t j : a.joints)
        if (j < p.joints.size()) pts.push_back(p.joints[j].pos);
    return pts;
}

}  // namespace

// Returns nothing when the area, slab type, material or a corner is missing, but a record with a
// note and k_ratio_no_size when a number is unusable, so that the latter shows up in the results.
std::optional<SlabDesign> design_slabs(const Project& p, std::size_t area, double fy,
                                       const std::optional<SlabType>& type,
                                       const std::vector<std::vector<std::size_t>>* at_joint) {
    if (area >= p.areas.size()) return std::nullopt;
    const PArea& a = p.areas[area];
    // 1. slab type and material
    const SlabType* st = slab_type_of(p, a, type);
    if (!st || !(st->thickness_mm > 0.0)) return std::nullopt;
    const Material* mat = material_of(p, *st);
    const std::vector<Vec3> pts = corner_points(p, a);
    if (!mat || pts.size() != a.joints.size() || pts.empty()) return std::nullopt;
    SlabDesign s;
    s.area = area;
    s.h_mm = st->thickness_mm;
    const double h = s.h_mm, fc = std::max(mat->strength / 1000.0, 20.0);
    // 2. spans
    const Spans sp = coefficient_spans(p, area, pts);
    s.lx = sp.lx;
    s.ly = sp.ly;
    const bool check = st->check_mode;
    // In check mode the bar and spacing of the slab type are verified; a value that is not set
    // falls back to the design bar or to a computed spacing.
    const double bar = check && st->rebar_d > 0.0 ? st->rebar_d : p.design.d_slab;
    if (!(fy > 0.0) || !(bar > 0.0) || !(sp.lx > 0.0)) {
        s.note = bad_input_note(!(fy > 0.0)    ? "fy"
                                : !(bar > 0.0) ? "Ø tulangan"
                                               : "bentang lx",
                                !(fy > 0.0)    ? fy
                                : !(bar > 0.0) ? bar
                                               : sp.lx);
        s.ratio = k_ratio_no_size;
        return s;
    }
    // 3. loads
    s.qu = factored_load(p, area, h, analysis_material(*mat).unit_weight);
    // 4.–5. one- or two-way moments: M/14 at midspan, M/10 at the supports
    const bool two_way = sp.ly / sp.lx <= 2.0 && a.dist == Distribution::TwoWay;
    const double l4x = std::pow(sp.lx, 4), l4y = std::pow(sp.ly, 4);
    // Crossing strips share the load so that they deflect equally, which goes with the fourth
    // power of the span: 4 × 5 m puts 625 / 881 = 71 % on the short direction.
    const double share_x = two_way ? l4y / (l4x + l4y) : 1.0, share_y = two_way ? l4x / (l4x + l4y) : 0.0;
    const double m_x = share_x * s.qu * sp.lx * sp.lx, m_y = share_y * s.qu * sp.ly * sp.ly;
    s.mx = {m_x / 14.0, m_x / 10.0};
    s.my = {m_y / 14.0, m_y / 10.0};
    // 6. bars of both directions at one depth
    const double d = h - p.design.cover_slab - bar / 2.0;
    const double given_s = check && st->rebar_s > 0.0 ? st->rebar_s : 0.0;
    // Only the support moment is used: M/10 exceeds M/14, and the same bars serve midspan.
    const StripResult x = coefficient_strip(s.mx[1], d, h, fc, fy, bar, given_s);
    const StripResult y = coefficient_strip(s.my[1], d, h, fc, fy, bar, given_s);
    if (x.too_thin || y.too_thin) s.note = "Pelat terlalu tipis";
    s.bar_x_d = s.bar_y_d = bar;
    s.bar_x_s = x.s;
    s.bar_y_s = y.s;
    const double flexure = std::max(x.ratio, y.ratio);
    // 7. minimum thickness
    const auto [h_min, afm] = minimum_thickness(p, a, sp, h, fy, two_way, at_joint);
    // The thickness ratio enters the governing ratio, so too thin a slab fails even when its bars
    // suffice.
    s.ratio_t = h_min / h;
    if (s.ratio_t > 1.0 && s.note.empty())
        s.note = "t < t min " + fixed(h_min, 0) + " mm (§8.3.1.2, αfm=" + fixed(afm, 1) +
                 ") — tebalkan atau hitung lendutan";
    // 8. governing ratio
    s.ratio_flexure = flexure;
    s.ratio = std::max(flexure, s.ratio_t);
    // 9. panels that are not quadrilaterals
    if (!sp.rectangular && !a.shell)
        add_note(s.note,
                 "panel non-persegi: dihitung sebagai persegi " + fixed(sp.lx, 2) + " × " + fixed(sp.ly, 2) +
                     " m (lebar terkecil × panjang terbesar, konservatif); elemen shell memberi momen lebih tepat");
    return s;
}

// flexure_ratio is a running maximum that the caller starts at zero and passes in for both
// directions.
std::pair<double, double> strip_flexure_bars(const StripParams& s, double mu_in, double d, double& flexure_ratio) {
    const double mu = std::max(mu_in, 0.0), h = s.h, fc = s.fc, fy = s.fy;
    const double k = 1.0 - 2.0 * mu * 1e6 / (0.9 * 1000.0 * d * d) / (0.85 * fc);
    const double rho = k >= 0.0 ? 0.85 * fc / fy * (1.0 - std::sqrt(k)) : 0.0;
    double as = 0.0;
    if (!(d > 0.0) || !(k >= 0.0) || rho > 0.85 * beta1(fc) * fc / fy * 0.003 / 0.008) {
        // An impossible moment gives at least 1.5, so the slab fails clearly while four times the
        // minimum steel still yields a spacing to report.
        flexure_ratio = std::max(flexure_ratio, 1.5);
        as = 4.0 * 1.8 * h;
    } else {
        const double as_min = mu > 1e-6 ? std::max(0.25 * std::sqrt(fc) / fy, 1.4 / fy) * 1000.0 * d : 0.0;
        as = std::max({rho * 1000.0 * d, as_min, 1.8 * h});
    }
    // the spacing limit 2·h (≤ 450) is applied last: it wins over the 75 mm floor in thin slabs
    double sp = std::max(25.0 * std::floor(bar_area(s.bar) * 1000.0 / std::max(as, 1e-9) / 25.0), 75.0);
    sp = std::min(sp, std::min(2.0 * h, 450.0));
    // Without moment the minimum steel stays and the ratio is left as it was.
    if (mu > 0.0) {
        const double prov = bar_area(s.bar) * 1000.0 / sp;
        const double phi_mn = 0.9 * fy * prov * (d - 0.5 * fy * prov / (0.85 * fc * 1000.0)) / 1e6;
        flexure_ratio = std::max(flexure_ratio, phi_mn > 0.0 ? mu / phi_mn : k_ratio_no_size);
    }
    return {s.bar, sp};
}

// Adds, over the dead cases (group 0) or the live cases (any other group), the largest sag of the
// mesh below its corners, in metres. Each case takes its own worst node, so the sum is not less
// than the sag at any single node.
double sum_area_node_totals(const Project& p, const AnalysisOutput& o, std::size_t area,
                            std::span<const std::size_t> shells, int group) {
    if (area >= p.areas.size() || p.areas[area].joints.empty()) return 0.0;
    const PArea& a = p.areas[area];
    double total = 0.0;
    for (const PCase& c : p.cases) {
        const bool in_group = group == 0 ? (c.kind == CaseKind::Dead || c.kind == CaseKind::SuperDead)
                                         : (c.kind == CaseKind::Live || c.kind == CaseKind::RoofLive);
        if (!in_group) continue;
        const fea::ResultSet* set = fea::find_result(o.analysis_results.sets, c.name);
        if (!set) continue;
        const auto& disp = fea::upper(*set).displacements;
        const auto uz = [&](std::size_t j) { return j < disp.size() ? disp[j][2] : 0.0; };
        // the mean of the corner displacements, whatever the number of corners
        double ref = 0.0;
        for (const std::size_t j : a.joints) ref += uz(j);
        ref /= double(a.joints.size());
        double sag = 0.0;
        // Measuring from the corner mean removes the settlement of the supports: corners at −2 mm
        // and a node at −7 mm count as 5 mm.
        for (const std::size_t s : shells)
            if (s < o.model.shells.size())
                for (const std::size_t n : o.model.shells[s].joints) sag = std::max(sag, ref - uz(n));
        total += sag;
    }
    return total;
}

std::vector<SlabDesign> design_slab_areas(const Project& p, const AnalysisOutput& o,
                                          std::span<const fea::ResultSet* const> sets,
                                          const std::vector<std::vector<std::size_t>>* at_joint) {
    const std::vector<DesignSet> plain = plain_design_sets(sets);
    return design_slab_areas(p, o, std::span<const DesignSet>(plain), at_joint);
}

std::vector<SlabDesign> design_slab_areas(const Project& p, const AnalysisOutput& o, std::span<const DesignSet> sets,
                                          const std::vector<std::vector<std::size_t>>* at_joint) {
    std::vector<SlabDesign> out;
    // 10. bar of the meshed slabs
    const double bar = p.design.d_slab <= 8.0 ? 8.0 : p.design.d_slab;
    const double fy = p.design.fy_main;
    for (std::size_t k = 0; k < p.areas.size(); ++k) {
        if (k % 16 == 0 && stop_requested()) return out;  // the caller drops a stopped run
        const PArea& a = p.areas[k];
        if (a.kind != AreaKind::Slab && a.kind != AreaKind::Deck) continue;
        // 11. coefficient method for areas not meshed
        if (!a.shell) {
            if (auto s = design_slabs(p, k, fy, std::nullopt, at_joint)) out.push_back(std::move(*s));
            continue;
        }
        const AreaShells* mesh = nullptr;
        for (const AreaShells& as : o.area_shells)
            if (as.area == k) mesh = &as;
        // An area marked as a shell but without elements gets no record at all.
        if (!mesh || mesh->shells.empty()) continue;
        // 12. geometry
        const SlabType* st = slab_type_of(p, a, std::nullopt);
        const Material* mat = st ? material_of(p, *st) : nullptr;
        const std::vector<Vec3> pts = corner_points(p, a);
        if (!mat || !(st->thickness_mm > 0.0) || pts.size() != a.joints.size() || pts.empty()) continue;
        SlabDesign s;
        s.area = k;
        s.h_mm = st->thickness_mm;
        const StripParams strip{s.h_mm, std::max(mat->strength / 1000.0, 20.0), fy, bar};
        // Spans follow the corner order here and are not sorted, so lx may be the longer one; the
        // deflection limit therefore takes the smaller of the two.
        if (pts.size() == 4) {
            s.lx = norm(pts[1] - pts[0]);
            s.ly = norm(pts[3] - pts[0]);
        } else {
            std::tie(s.lx, s.ly) = width_and_extent(pts);
            if (!(s.lx > 0.0) || !std::isfinite(s.lx)) s.lx = s.ly = 1.0;
        }
        // 13. Wood–Armer demands
        double xt = 0.0, xb = 0.0, yt = 0.0, yb = 0.0;
        for (const DesignSet& set : sets)
            for (const SetHalf& half : {set.min(), set.max()}) {
                const auto& forces = shell_forces_of(half);
                for (const std::size_t e : mesh->shells) {
                    const bool has = e < forces.size();
                    const double mx = has ? forces[e][3] : 0.0, my = has ? forces[e][4] : 0.0;
                    const double mxy = has ? std::abs(forces[e][5]) : 0.0;
                    // The twisting moment adds to both faces: mx = 8 and mxy = 3 give 11 at the
                    // bottom, while the top value of −5 leaves the demand at zero.
                    xt = std::max(xt, mxy - mx);
                    xb = std::max(xb, mx + mxy);
                    yt = std::max(yt, mxy - my);
                    yb = std::max(yb, my + mxy);
                }
            }
        s.mx = {xt, xb};
        s.my = {yt, yb};
        // 14. bars, the Y layer inside the X layer
        if (!(fy > 0.0)) {
            s.note = bad_input_note("fy", fy);
            s.ratio = k_ratio_no_size;
            out.push_back(std::move(s));
            continue;
        }
        const double d = s.h_mm - p.design.cover_slab - bar / 2.0;
        double flexure = 0.0;
        // The larger demand of the two faces sizes one arrangement for both. The Y bars lie one
        // bar diameter deeper, which costs them that much effective depth.
        std::tie(s.bar_x_d, s.bar_x_s) = strip_flexure_bars(strip, std::max(xt, xb), d, flexure);
        std::tie(s.bar_y_d, s.bar_y_s) = strip_flexure_bars(strip, std::max(yt, yb), d - bar, flexure);
        // 15. deflection: long-term dead (×3) plus live against span/240 (§24.2.2)
        const double d0 = sum_area_node_totals(p, o, k, mesh->shells, 0);
        const double d1 = sum_area_node_totals(p, o, k, mesh->shells, 1);
        // Sags of 3 mm dead and 2 mm live on a 4 m span give 11 / 16.7 = 0.66.
        s.ratio_t = (3.0 * d0 + d1) / std::max(std::min(s.lx, s.ly) / 240.0, 1e-9);
        // Tells readers of the record that ratio_t is a deflection ratio here, not the thickness
        // ratio of design_slabs.
        s.deflection = true;
        s.ratio_flexure = flexure;
        s.ratio = std::max(flexure, s.ratio_t);
        s.note = "pelat elemen hingga (Wood–Armer)";
        s.qu = 0.0;
        out.push_back(std::move(s));
    }
    return out;
}

// ---------------------------------------------------------------- sketch

void slab_design_text(paint::Painter& p, Box r, const SlabDesign& s, double cover, const std::string& label,
                      bool dark) {
    const SketchPalette c = sketch_palette(dark);
    const float hgt = r.y1 - r.y0;
    // 1.–2. background and title
    paint::rect(p, {r.x0, r.y0}, {r.x1, r.y1}, 6.0f, c.background, std::nullopt);
    paint::text(p, {(r.x0 + r.x1) / 2, r.y0 + 8}, paint::Anchor::CenterTop,
                label + " — t = " + fixed(s.h_mm, 0) + " mm · " + fixed(s.lx, 2) + " × " + fixed(s.ly, 2) + " m", 13.0f,
                c.outline);
    // 3. plan of the panel, a zero span drawn as 0.1 m
    const float bx0 = r.x0 + 40, bx1 = r.x1 - 40, by0 = r.y0 + 34, by1 = r.y0 + 0.45f * hgt;
    // One scale for both directions keeps the proportions of the panel.
    const double scale = std::min((bx1 - bx0) / std::max(s.lx, 0.1), (by1 - by0) / std::max(s.ly, 0.1));
    const float pw = float(s.lx * scale), ph = float(s.ly * scale);
    const float px0 = (bx0 + bx1 - pw) / 2, py0 = (by0 + by1 - ph) / 2, px1 = px0 + pw, py1 = py0 + ph;
    paint::Rgba fill = c.concrete;
    fill.a = 0x99;
    paint::rect(p, {px0, py0}, {px1, py1}, 0.0f, fill, paint::Stroke{1.5f, c.outline});
    // Six lines each way only indicate the bar directions; their distance has nothing to do with
    // the spacing.
    for (int k = 1; k <= 6; ++k) {
        const float y = py0 + ph * k / 7.0f, x = px0 + pw * k / 7.0f;
        paint::line(p, {px0 + 4, y}, {px1 - 4, y}, {1.0f, c.bar});
        paint::line(p, {x, py0 + 4}, {x, py1 - 4}, {1.0f, c.crosstie});
    }
    paint::text(p, {(px0 + px1) / 2, py1 + 4}, paint::Anchor::CenterTop,
                "X: Ø" + fixed(s.bar_x_d, 0) + "-" + fixed(s.bar_x_s, 0), 11.5f, c.bar);
    paint::text(p, {px1 + 4, (py0 + py1) / 2}, paint::Anchor::LeftCenter,
                "Y: Ø" + fixed(s.bar_y_d, 0) + "-" + fixed(s.bar_y_s, 0), 11.5f, c.crosstie);
    // 4. cut marks
    const float my = (py0 + py1) / 2;
    for (const float cx : {px0 - 14, px1 + 14}) paint::line(p, {cx - 6, my}, {cx + 6, my}, {2.0f, c.dimension});
    paint::text(p, {px0 - 14, my - 3}, paint::Anchor::CenterBottom, "A", 11.0f, c.dimension);
    // 5. the 1 m strip
    const float sx0 = r.x0 + 40, sx1 = r.x1 - 20, sy0 = r.y0 + 0.53f * hgt, sy1 = r.y1 - 84;
    const double h = std::max(s.h_mm, 1e-9);
    // Pixels per mm, limited by the 1000 mm width and 80 % of the height. In a very small box the
    // available size turns negative, and the floor of zero stops the strip from being drawn inside
    // out.
    const double k = std::max(std::min((sx1 - sx0) / 1000.0, 0.8 * (sy1 - sy0) / h), 0.0);
    const float rw = float(1000.0 * k), rh = float(s.h_mm * k);
    const float rx0 = (sx0 + sx1 - rw) / 2, ry0 = (sy0 + sy1 - rh) / 2, rx1 = rx0 + rw, ry1 = ry0 + rh;
    paint::rect(p, {rx0, ry0}, {rx1, ry1}, 0.0f, c.concrete, paint::Stroke{1.6f, c.outline});
    const double sx = std::max(s.bar_x_s, 0.0);
    // The divisor of at least 50 mm caps the drawing at 21 bars per layer, also when the spacing
    // is zero.
    const std::uint32_t n = count_floor(1000.0 / std::max(sx, 50.0));
    const float dot_r = std::max(float(s.bar_x_d * k / 2), 2.0f);
    for (std::uint32_t i = 0; i <= n; ++i) {
        // Centres the row in the strip: at 225 mm there are 4 gaps, 900 mm in all, with 50 mm left
        // at each side.
        const float x = rx0 + float(((1000.0 - n * sx) / 2.0 + i * sx) * k);
        for (const double depth : {cover + s.bar_x_d / 2.0, s.h_mm - cover - s.bar_x_d / 2.0})
            paint::circle(p, {x, ry0 + float(depth * k)}, dot_r, c.bar, paint::Stroke{0.6f, c.outline});
    }
    // Half of both bar diameters brings the Y bars to touch the X bars on their inner side; at
    // least 3 pixels keep them apart at small scales.
    const float off = std::max(dot_r + float(0.5 * s.bar_y_d * k), 3.0f);
    const float top = ry0 + float((cover + s.bar_x_d / 2.0) * k),
                bottom = ry0 + float((s.h_mm - cover - s.bar_x_d / 2.0) * k);
    const paint::Stroke ybar{std::max(float(s.bar_y_d * k), 1.5f), c.crosstie};
    paint::line(p, {rx0 + 4, top + off}, {rx1 - 4, top + off}, ybar);
    paint::line(p, {rx0 + 4, bottom - off}, {rx1 - 4, bottom - off}, ybar);
    paint_dim_v(p, ry0, ry1, rx0 - 10, fixed(s.h_mm, 0), c.dimension);
    paint::text(p, {(rx0 + rx1) / 2, ry0 - 4}, paint::Anchor::CenterBottom, "A – A (lajur 1 m)", 11.0f, c.dimension);
    // 6. result lines
    const std::string lines[] = {
        "Mx+ " + fixed(s.mx[0], 2) + " / Mx− " + fixed(s.mx[1], 2) + " kNm/m → Ø" + fixed(s.bar_x_d, 0) + "-" +
            fixed(s.bar_x_s, 0),
        "My+ " + fixed(s.my[0], 2) + " / My− " + fixed(s.my[1], 2) + " kNm/m → Ø" + fixed(s.bar_y_d, 0) + "-" +
            fixed(s.bar_y_s, 0),
        "Selimut " + fixed(cover, 0) + " mm · rasio lendutan " + fixed(s.ratio_t, 2),
        "Rasio " + fixed(s.ratio, 3) + " " + (s.ratio <= 1.0 ? "— memenuhi" : "— TIDAK memenuhi"),
    };
    // Four lines of 17 pixels fit into the 76 reserved at the bottom; the strip drawing stops 84
    // pixels above the edge to leave room.
    for (std::size_t i = 0; i < std::size(lines); ++i)
        paint::text(p, {r.x0 + 10, r.y1 - 76 + 17.0f * float(i)}, paint::Anchor::LeftTop, lines[i], 11.5f, c.outline);
}

}  // namespace tavik
