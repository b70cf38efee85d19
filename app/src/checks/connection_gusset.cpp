// Brace-to-gusset connection (SNI 1729 J2, J3, J4): pipe and box braces slotted over the gusset
// with four fillet welds, every other shape bolted in single shear; the gusset on its Whitmore
// section for yielding and buckling (K·L = 0.65·300 mm) and for block shear. Gusset Fy 250, Fu 410 MPa.
#include "checks/connection.hpp"

#include "project/doc.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

namespace tavik {

namespace {

constexpr double k_fy = 250.0, k_fu = 410.0, k_e = 200000.0;  // MPa, gusset
constexpr double k_gussets[] = {10, 12, 16, 20, 25, 30};
constexpr double k_bolts[] = {16, 20, 22, 24};
constexpr double k_kl = 0.65 * 300.0;  // mm
constexpr const char* k_analysis_note = "gaya desain = gaya batang analisa";
constexpr const char* k_capacity_note =
    "gaya desain = Ry·Fy·Ag (SRBKK, SNI 7860 F2.6c); sediakan ruang bebas 2tg pada pelat buhul agar bresing dapat "
    "menekuk (F2.6c)";
constexpr const char* k_invalid_note = "dimensi profil bresing tidak valid (tebal harus > 0) — sambungan tidak dirancang";

// Sizes are in mm. A welded trial leaves n and db at zero, a bolted one leaves w and lw at zero,
// and the result record passes these zeros on.
struct Trial {
    double tg = 0, w = 0, lw = 0, db = 0, lc = 0, whitmore = 0;
    std::size_t n = 0;
    double conn = 0, yield = 0, buckling = 0, block = 0;  // N
    double ratio = 0;
};

// Whitmore yielding and buckling and block shear of one gusset (N); `added` widens the Whitmore section.
void gusset_strengths(Trial& c, double added, bool bolted) {
    const double tg = c.tg;
    // The force spreads at 30° on both sides over the connection length: lc 200 with 100 added
    // gives 231 + 100 = 331 mm.
    c.whitmore = 2.0 * c.lc * std::tan(std::numbers::pi / 6.0) + added;
    c.yield = 0.9 * k_fy * c.whitmore * tg;
    // Slenderness of a plate strip with radius of gyration tg/√12. It is 67.5 for 10 mm and 22.5
    // for 30 mm, so of the listed thicknesses only 30 mm reaches full yield without a buckling
    // reduction.
    const double lambda = k_kl / (tg / std::sqrt(12.0));
    double fcr = k_fy;
    if (lambda > 25.0) {
        const double fe = std::numbers::pi * std::numbers::pi * k_e / (lambda * lambda);
        fcr = lambda <= 4.71 * std::sqrt(k_e / k_fy) ? std::pow(0.658, k_fy / fe) * k_fy : 0.877 * fe;
    }
    c.buckling = 0.9 * fcr * c.whitmore * tg;
    // Two shear planes along the connection, each extended by 40 mm beyond its length.
    const double agv = 2.0 * (c.lc + 40.0) * tg;
    // Each shear plane loses n − 0.5 holes, since the plane ends at the centre of the last one. A
    // welded brace has no holes to deduct.
    const double anv = bolted ? agv - 2.0 * (double(c.n) - 0.5) * (c.db + 4.0) * tg : agv;
    const double ant = (added + 60.0) * tg;
    c.block = 0.75 * (std::min(0.6 * k_fu * anv, 0.6 * k_fy * agv) + k_fu * ant);
}

// The finiteness test also turns away NaN and infinity, which would otherwise spread into the
// strengths.
bool positive(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v) && v > 0.0; });
}

}  // namespace

// Filters out frames that are not eligible, sets one design force, then tries gusset thicknesses
// from thin to thick. An empty result means no gusset applies or no bolt group fits; invalid brace
// sizes return a record with a failing ratio instead.
std::optional<GussetConnection> design_gusset(const Project& p, const std::vector<std::vector<std::size_t>>& at,
                                              std::size_t brace, std::span<const fea::ResultSet* const> sets,
                                              const BoltStrength& bolts) {
    // The range test must come first because the calls after it use the index. Passing
    // is_connection_steel also means the section and material indices are in range, which the
    // lookups below rely on.
    if (brace >= p.frames.size() || frame_role(p, brace) != Role::Bracing || !is_connection_steel(p, brace))
        return std::nullopt;
    const PFrame& fr = p.frames[brace];
    if (fr.i >= at.size() || fr.j >= at.size()) return std::nullopt;
    // it must meet a column or a beam
    bool framed = false;
    for (std::size_t joint : {fr.i, fr.j})
        for (std::size_t f : at[joint])
            if (f != brace) {
                const Role r = frame_role(p, f);
                framed = framed || r == Role::Column || r == Role::Beam;
            }
    if (!framed) return std::nullopt;
    const FrameSection& sec = p.sections[fr.section];
    const Material& mat = p.materials[sec.material];
    // Material strengths are divided by 1000 to get MPa, and yield is taken as at least 200.
    const double fy = std::max(mat.strength / 1000.0, 200.0);
    // Without a given tensile strength the lower of two estimates is used: fy 250 gives min(375,
    // 420) = 375, fy 400 gives min(600, 570) = 570.
    const double fu = mat.fu > 0.0 ? mat.fu / 1000.0 : std::min(1.5 * fy, fy + 170.0);
    // Bearing is figured on the thinner part, so the weaker tensile strength of brace and gusset
    // is used with it.
    const double fu_bearing = std::min(fu, 410.0);
    const double ag = 1e6 * section_props(sec).a;
    if (!(ag > 0.0)) return std::nullopt;

    // welded braces: the smallest weld length and the width added to the Whitmore section
    bool welded = false, sizes_ok = true;
    // The 8 mm default serves shapes without a branch below, and it lets pipes and boxes pass the
    // later thickness test.
    double first_dim = 0.0, added = 0.0, member_t = 8.0;
    if (const auto* x = std::get_if<shape::Pipe>(&sec.shape)) {
        welded = true, first_dim = x->d, added = x->d;
        sizes_ok = positive({x->d, x->t});
    } else if (const auto* x = std::get_if<shape::Box>(&sec.shape)) {
        welded = true, first_dim = x->h, added = x->b;
        sizes_ok = positive({x->h, x->b, x->t});
    } else if (const auto* x = std::get_if<shape::IShape>(&sec.shape)) {
        member_t = x->tw;
    } else if (const auto* x = std::get_if<shape::Channel>(&sec.shape)) {
        member_t = x->tw;
    } else if (const auto* x = std::get_if<shape::Angle>(&sec.shape)) {
        member_t = x->t;
    }
    sizes_ok = sizes_ok && positive({member_t});

    // 1. design force: the analysis force, or the expected brace yield force of an SRBKK
    GussetConnection r;
    r.brace = brace;
    r.welded = welded;
    double pu = 0.0;
    for (const fea::ResultSet* s : sets) {
        if (!s) continue;
        // Both envelope tables are read by absolute value, so the largest tension or compression
        // governs.
        for (const fea::Results* t : {&s->min, &s->max})
            if (brace < t->member_forces.size())
                for (const fea::Six& f : t->member_forces[brace]) pu = std::max(pu, std::abs(f[0]));
    }
    r.note = k_analysis_note;
    if (p.design.ductility == 2 && p.seismic.enabled) {
        const double ry = fy <= 260.0 ? 1.5 : 1.1;
        // Replaces the analysis force even when that is larger. With fy 250 and ag 3000 mm² it is
        // 1.5·250·3000 / 1000 = 1125 kN.
        pu = ry * fy * ag / 1000.0;
        r.capacity_force = true;
        r.note = k_capacity_note;
    }
    r.pu = pu;
    // Tested after the force is set, so the failing record still reports pu and the basis of its
    // design force.
    if (!sizes_ok) {
        r.ratio = 9.9;
        r.note += "; ";
        r.note += k_invalid_note;
        return r;
    }

    // 2. the gusset thicknesses in turn
    std::optional<Trial> best;
    // The first thickness with a ratio of at most 1 ends the search, so the order of k_gussets
    // makes it the thinnest. If none passes, the trial with the lowest ratio is kept.
    for (double tg : k_gussets) {
        Trial c;
        c.tg = tg;
        if (welded) {
            // For the listed thicknesses this gives 6 mm up to 16 mm plate and 8 mm from 20 mm;
            // the other two bounds matter only if the table changes.
            c.w = std::max(std::min(tg <= 19.0 ? 6.0 : 8.0, tg - 2.0), 5.0);
            const double per_mm = 4.0 * c.w * k_fillet_strength;
            // Length for four fillets, rounded up to 10 mm and at least the brace depth or
            // diameter. At 1125 kN with 6 mm legs, 3741 N per mm needs 301 mm and gives 310.
            c.lw = std::max(10.0 * std::ceil(pu * 1000.0 / per_mm / 10.0), first_dim);
            c.conn = per_mm * c.lw;
            c.lc = c.lw;
            gusset_strengths(c, added, false);
        } else {
            const double t = std::min(member_t, tg);
            bool fits = false;
            // Takes the smallest diameter that needs at most ten bolts. Where shear at 372 MPa
            // governs, a 16 mm bolt carries 56.1 kN: 500 kN takes nine, while 600 kN would take
            // eleven and moves on to seven of 20 mm.
            for (double db : k_bolts) {
                const double rn = std::min(0.75 * bolts.fnv * std::numbers::pi * db * db / 4.0,
                                           0.75 * 2.4 * db * t * fu_bearing);
                const double n = std::ceil(pu * 1000.0 / rn);  // bounded below before it becomes a count
                // Written as a negation so that a NaN count is refused as well, before the
                // conversion to an integer.
                if (!(n <= 10.0)) continue;
                c.db = db;
                // At least two bolts, since a single one would give a connection length of zero
                // below.
                c.n = std::max<std::size_t>(std::size_t(n), 2);
                c.conn = double(c.n) * rn;
                fits = true;
                break;
            }
            // A thicker gusset may still fit, because bearing improves until the brace's own
            // thickness governs.
            if (!fits) continue;
            c.lc = double(c.n - 1) * 3.0 * c.db;
            gusset_strengths(c, 0.0, true);
        }
        // The weakest of the four strengths governs. A brace with no force gets a ratio of 0 and
        // so the first thickness that can be detailed.
        c.ratio = pu / std::max(std::min({c.conn, c.yield, c.buckling, c.block}) / 1000.0, 1e-9);
        if (c.ratio <= 1.0) {
            best = c;
            break;
        }
        if (!best || c.ratio < best->ratio) best = c;
    }
    // 4. a bolted brace no thickness takes in ten bolts
    if (!best) return std::nullopt;
    // 3. the record
    const Trial& c = *best;
    r.bolts = c.n;
    r.bolt_d = c.db;
    r.weld = c.w;
    r.weld_len = c.lw;
    r.tg = c.tg;
    r.whitmore = c.whitmore;
    r.phi_conn = c.conn / 1000.0;
    r.phi_whitmore = c.yield / 1000.0;
    r.phi_buckling = c.buckling / 1000.0;
    r.phi_block = c.block / 1000.0;
    r.ratio = c.ratio;
    return r;
}

}  // namespace tavik
