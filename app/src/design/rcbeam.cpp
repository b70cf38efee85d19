/*
 * Designs or checks a rectangular concrete beam and stores its zones, ratio, note and calculation
 * lines in the shared results. design_rc_beam collects the demands of three zones, settles one bar
 * size and effective depth for the whole beam, then rates each zone for bending, shear and
 * torsion. Special moment frames that are not wide bands then get a further step that can change
 * bars, spacings and ratios, which is why the calculation lines are written last. Sizes are in mm,
 * stresses in MPa, moments in kNm and shears in kN. A separate function turns a finished design
 * into the sketch of one zone.
 */
#include "design/rcbeam.hpp"
#include "design/ductility.hpp"

#include "base/format.hpp"
#include "project/combo_terms.hpp"
#include "project/names.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace tavik {

namespace {

constexpr double k_inf = std::numeric_limits<double>::infinity();
// Ascending order matters: auto_bar replaces its best only on a strictly smaller total, so the
// smaller bar wins a tie.
constexpr double k_bar_candidates[] = {16, 19, 22, 25, 29, 32};  // mm
constexpr const char* k_zone_names[] = {"Tumpuan I", "Lapangan", "Tumpuan J"};

double bar_area(double d) { return std::numbers::pi * d * d / 4.0; }

// All four are magnitudes. They start at 0 and only grow, so a zone without hogging or sagging
// keeps 0 for that face.
struct ZoneDemand {
    double mu_neg = 0.0, mu_pos = 0.0, vu = 0.0, tu = 0.0;
};

// Mu− from the minima table, Mu+ from the maxima table, |V2| and |T| from both.
ZoneDemand zone_demand(const DesignPass& dp, std::size_t f, std::size_t first, std::size_t last) {
    ZoneDemand z;
    for (const DesignSet& set : dp.sets) {
        const auto& mn = stations_of(set.min(), f);
        const auto& mx = stations_of(set.max(), f);
        // The range includes last. The size tests below let a table that is short or empty for
        // this frame contribute what it has.
        for (std::size_t k = first; k <= last; ++k) {
            if (k < mn.size()) {
                // Hogging is negative in the tables, so the sign is turned here. Entry 5 is the
                // moment, 1 the shear and 3 the torsion.
                z.mu_neg = std::max(z.mu_neg, -mn[k][5]);
                z.vu = std::max(z.vu, std::abs(mn[k][1]));
                z.tu = std::max(z.tu, std::abs(mn[k][3]));
            }
            if (k < mx.size()) {
                z.mu_pos = std::max(z.mu_pos, mx[k][5]);
                z.vu = std::max(z.vu, std::abs(mx[k][1]));
                z.tu = std::max(z.tu, std::abs(mx[k][3]));
            }
        }
    }
    return z;
}

// Everything fixed for one beam.
struct BeamData {
    // c is the cover, ds and db the stirrup and main bar diameters, d the effective depth. db and
    // d are set later than the rest, so auto_bar must not read them.
    double b = 0.0, h = 0.0, c = 0.0, ds = 0.0, db = 0.0, d = 0.0;  // mm
    // One main bar, and the two legs of one stirrup.
    double ab = 0.0, av = 0.0;                                      // mm²
    double fc = 0.0, fy = 0.0, fyt = 0.0;                           // MPa
    // True when the bars and stirrups given with the section are rated, false when they are chosen
    // here.
    bool check = false;
    std::uint8_t ductility = k_srpmb;  // `ductility_level` of the preferences
    std::string ds_symbol = "D";       // the stirrup grade's callout symbol
};

// φMn utilisation of a face with steel asp (mm²). Steel that would not yield takes its stress
// from strain compatibility, and φ follows εt (SNI 2847 §21.2.2: 0.65 at εy, 0.90 from 0.005);
// a lever arm that is not positive carries nothing.
double flexure_ratio(const BeamData& m, double mu, double asp) {
    constexpr double ecu = 0.003, es = 200000.0;
    const double b1 = beta1(m.fc);
    const double kc = 0.85 * m.fc * b1 * m.b;  // N per mm of neutral-axis depth
    const double ey = m.fy / es;
    // Starts by assuming that the steel yields. With fc = 28, b = 300, d = 440, fy = 400 and 1000
    // mm², kc = 6069 and c = 65.9 mm. The steel strain is then 0.017, well above 0.002, so the
    // assumption holds and the capacity is 0.9·400000·(440 − 28.0)/1e6 = 148.3 kNm.
    double c = asp * m.fy / kc, fs = m.fy;
    if (c > 0.0 && ecu * (m.d - c) / c < ey) {
        // kc·c² + Es·εcu·As·c − Es·εcu·As·d = 0
        const double q = es * ecu * asp;
        // The positive root, at which the concrete force kc·c equals the force of steel still in
        // its elastic range.
        c = (-q + std::sqrt(q * q + 4.0 * kc * q * m.d)) / (2.0 * kc);
        fs = es * ecu * (m.d - c) / c;
    }
    const double et = c > 0.0 ? ecu * (m.d - c) / c : k_inf;
    // Between the two limits φ is linear: with εy = 0.002, a strain of 0.0035 lies halfway and
    // gives 0.775.
    const double phi = et >= 0.005 ? 0.9 : et <= ey ? 0.65 : 0.65 + 0.25 * (et - ey) / (0.005 - ey);
    const double cap = phi * asp * fs * (m.d - 0.5 * b1 * c) / 1e6;
    // Written as a negated comparison so that a NaN capacity also takes this exit.
    if (!(cap > 0.0)) return k_ratio_no_size;
    return std::max(mu / cap, 0.0);
}

// Smallest min(b, h) of the rectangular columns meeting the beam at either end; ∞ without.
double end_column_size(const DesignPass& dp, std::size_t f) {
    double cz = k_inf;
    for (const std::size_t joint : {dp.p.frames[f].i, dp.p.frames[f].j})
        for (const std::size_t col : rect_columns_at(dp, joint)) {
            if (col == f) continue;
            const auto& r = std::get<shape::Rect>(dp.p.sections[dp.p.frames[col].section].shape);
            cz = std::min(cz, std::min(r.b, r.h));
        }
    return cz;
}

// Largest max(b, h) (m) of the rectangular columns at a joint; 0 without.
double column_depth_at(const DesignPass& dp, std::size_t f, std::size_t joint) {
    // Takes the larger side whichever way the column is turned, and converts mm to m because the
    // span is in metres.
    double c = 0.0;
    for (const std::size_t col : rect_columns_at(dp, joint)) {
        if (col == f) continue;
        const auto& r = std::get<shape::Rect>(dp.p.sections[dp.p.frames[col].section].shape);
        c = std::max(c, std::max(r.b, r.h) / 1000.0);
    }
    return c;
}

// The automatic main bar: the allowed candidate that fits every face in one layer with the
// smallest total steel (the smaller bar on equal totals); `d_beam` when none fits.
double auto_bar(const DesignPass& dp, std::size_t f, const BeamData& m, const std::array<ZoneDemand, 3>& zd) {
    // The bar is not chosen yet, so a fixed 9.5 mm takes the place of half its diameter. The final
    // depth is set in design_rc_beam once the bar is known.
    const double d0 = m.h - m.c - m.ds - 9.5;
    std::array<double, 6> as{};
    for (std::size_t z = 0; z < 3; ++z) {
        // A face that no singly reinforced section can carry becomes ∞, which rules out every
        // candidate and leads to `d_beam`.
        as[2 * z] = beam_steel_area(zd[z].mu_neg, m.b, d0, m.fc, m.fy).value_or(k_inf);
        as[2 * z + 1] = beam_steel_area(zd[z].mu_pos, m.b, d0, m.fc, m.fy).value_or(k_inf);
    }
    const double cz = end_column_size(dp, f);
    const double room = m.b - 2.0 * m.c - 2.0 * m.ds;
    double best = 0.0, best_total = k_inf;
    for (const double bar : k_bar_candidates) {
        // A smallest column side of 400 mm leaves 16 and 19, since 20·22 = 440 exceeds it. Without
        // a rectangular column the rule does not apply.
        if (m.ductility == k_srpmk && std::isfinite(cz) && 20.0 * bar > cz) continue;  // SNI 2847 §18.8.2.3
        const double a = bar_area(bar);
        double total = 0.0;
        bool fits = true;
        for (const double need : as) {
            if (!std::isfinite(need)) {
                fits = false;
                break;
            }
            // A face without moment still counts two bars. For 900 mm² with D19, 900/283.5 gives 4
            // bars, which need 4·19 + 3·25 = 151 mm between the stirrup legs.
            const std::uint32_t n = std::max(count_ceil(need / a), 2u);
            if (n * bar + (n - 1) * std::max(bar, 25.0) > room) {
                fits = false;
                break;
            }
            total += n * a;
        }
        if (fits && total < best_total) {
            best = bar;
            best_total = total;
        }
    }
    return best > 0.0 ? best : dp.p.design.d_beam;
}

// The largest |V2| at the end stations under the gravity design combinations (SNI 2847 §18.6.5.1).
double gravity_shear(const DesignPass& dp, std::size_t f) {
    double vg = 0.0;
    for (const PCombo& c : dp.p.combos) {
        // Keeps linear design combinations without lateral load. One without results is skipped
        // below, and with none left the shear is 0.
        if (!c.design || c.kind != ComboType::Linear || combo_has_lateral(dp.p, c, true)) continue;
        const fea::ResultSet* set = fea::find_result(dp.o.analysis_results.sets, c.name);
        if (!set) continue;
        for (const fea::Results* t : fea::bound_tables(*set)) {
            const auto& st = stations_of(*t, f);
            if (st.empty()) continue;
            vg = std::max({vg, std::abs(st.front()[1]), std::abs(st.back()[1])});
        }
    }
    return vg;
}

// Spacing of a design: rounded down to 25 mm, at least 50 mm.
double round_spacing(double s) { return std::max(25.0 * std::floor(s / 25.0), 50.0); }

// The four texts are the quantity, its formula, the formula with numbers, and the result.
void add_line(BeamDesign& bd, std::string q, std::string f, std::string s, std::string r) {
    bd.lines.push_back({std::move(q), std::move(f), std::move(s), std::move(r)});
}

// Calculation lines 1 to 7 of the governing zone, from its final record: the chosen bars and
// spacing, and the capacity shear Ve where the special-frame check gives the zone its shear.
void zone_lines(BeamDesign& bd, const BeamData& m, const BeamZone& z) {
    const double vc = 0.17 * shear_root(m.fc) * m.b * m.d / 1000.0;
    // Equal moments, including two zeros, show the top face.
    const bool top = z.mu_neg >= z.mu_pos;
    const double mu = top ? z.mu_neg : z.mu_pos, as = top ? z.as_top : z.as_bot;
    const std::uint32_t n = top ? z.n_top : z.n_bot;
    const double rn = mu * 1e6 / (0.9 * m.b * m.d * m.d);
    add_line(bd, "d", "h − selimut − ds − db/2",
             plain(m.h) + " − " + plain(m.c) + " − " + plain(m.ds) + " − " + fixed(m.db / 2.0, 1),
             fixed(m.d, 1) + " mm");
    add_line(bd, top ? "Mu⁻" : "Mu⁺", "envelope kombinasi", z.name, fixed(mu, 2) + " kNm");
    add_line(bd, "Rn", "Mu/(φ b d²)  [§22.2]", fixed(mu, 1) + "e6/(0.9·" + plain(m.b) + "·" + fixed(m.d, 1) + "²)",
             fixed(rn, 3) + " MPa");
    add_line(bd, "As perlu", "ρ b d, ρ = 0.85fc'/fy (1−√(1−2Rn/0.85fc'))",
             "fc'=" + fixed(m.fc, 1) + ", fy=" + plain(m.fy), fixed(as, 1) + " mm²");
    add_line(bd, "Tulangan", "n = As/Ab", fixed(as, 1) + "/" + fixed(m.ab, 1), std::to_string(n) + "D" + plain(m.db));
    add_line(bd, "φVc", "0.75·0.17√fc' b d  [§22.5.5]",
             "0.75·0.17·√" + fixed(m.fc, 1) + "·" + plain(m.b) + "·" + fixed(m.d, 1), fixed(0.75 * vc, 1) + " kN");
    // ve stays 0 unless special_frame sets it, so other beams show the line with Vu.
    const bool capacity = z.ve > z.vu;
    add_line(bd, "Sengkang", capacity ? "s = Av fyt d / (Ve/φ − Vc) ≤ s maks  [§18.6.5]" : "s = Av fyt d / Vs ≤ s maks",
             "Av=" + fixed(m.av, 1) + " mm²" + (capacity ? ", Ve=" + fixed(z.ve, 1) : ", Vu=" + fixed(z.vu, 1)) + " kN",
             z.s > 0.0 ? m.ds_symbol + plain(m.ds) + "-" + fixed(z.s, 0) : "tanpa sengkang");
    add_line(bd, "Rasio", "terbesar dari lentur, geser dan torsi", z.name,
             fixed(z.ratio, 3) + (z.ratio <= 1.0 ? " — memenuhi" : " — TIDAK memenuhi"));
}

// Flexure, shear and torsion of one zone (steps 3 to 6); findings go into the beam's note.
void design_zone(const BeamData& m, const Rebar& rb, std::size_t zi, BeamZone& z, BeamDesign& bd) {
    const double sq = std::sqrt(m.fc);
    const bool support = zi != 1;
    bool inadequate = false;
    double flex = 0.0;
    // 3. flexure, top face from Mu−, bottom face from Mu+
    const std::uint32_t check_top = support ? rb.beam_bars[0] : rb.beam_bars[2];
    const std::uint32_t check_bot = support ? rb.beam_bars[1] : rb.beam_bars[3];
    auto face = [&](double mu, double& as, std::uint32_t& n, std::uint32_t given) {
        if (m.check) {
            // In check mode `as` becomes the area of the given bars, whereas in design mode it is
            // the area required.
            n = given;
            as = n * m.ab;
            // Zero given bars are rated as 1 mm² of steel, so the ratio still grows with the
            // moment.
            if (mu > 0.0) flex = std::max(flex, flexure_ratio(m, mu, std::max(as, 1.0)));
            return;
        }
        const auto need = beam_steel_area(mu, m.b, m.d, m.fc, m.fy);
        if (!need) {
            as = 0.0;
            n = 0;
            // No steel area solves this face, so a fixed ratio above 1 marks the failure and the
            // flag leads to the note.
            flex = std::max(flex, 1.5);
            inadequate = true;
            return;
        }
        as = *need;
        // At least two bars are placed, even without moment. The utilisation uses the bars placed,
        // not the area required.
        n = std::max(count_ceil(as / m.ab), 2u);
        if (mu > 0.0) flex = std::max(flex, flexure_ratio(m, mu, n * m.ab));
    };
    face(z.mu_neg, z.as_top, z.n_top, check_top);
    face(z.mu_pos, z.as_bot, z.n_bot, check_bot);

    // 4. shear, SNI 2847 §22.5.5.1 and §9.7.6.2.2
    const double bd_area = m.b * m.d;
    const double vc = 0.17 * shear_root(m.fc) * bd_area / 1000.0;
    const double vs_req = std::max(z.vu / 0.75 - vc, 0.0);
    const double vs_max = 0.66 * sq * bd_area / 1000.0;
    // High stirrup demand halves the spacing limit: d = 440 allows 220 mm normally and 110 mm
    // above the threshold.
    double s_max = vs_req > 0.33 * sq * bd_area / 1000.0 ? std::min(m.d / 4.0, 300.0) : std::min(m.d / 2.0, 600.0);
    // Supports of the two higher ductility levels are tighter still. At k_srpmk with d = 440 and
    // D16 the limit is min(110, 96, 150) = 96 mm, which rounds down to 75.
    if (support && m.ductility != k_srpmb)
        s_max = m.ductility == k_srpmk ? std::min({s_max, m.d / 4.0, std::min(6.0 * m.db, 150.0)})
                                       : std::min({s_max, m.d / 4.0, std::min(8.0 * m.db, 200.0)});

    // 5. torsion, SNI 2847 §22.7.4.1 (threshold) and §22.7.6
    const double acp = m.b * m.h, pcp = 2.0 * (m.b + m.h);
    // Stored even when torsion stays below it, because beam_design_text compares tu with it again.
    z.phi_tth = 0.06225 * shear_root(m.fc) * acp * acp / pcp / 1e6;
    const bool torsion = z.tu > z.phi_tth;
    double at_s = 0.0;
    if (torsion) {
        // Sides of the core measured between stirrup centre lines. The floor of 10 mm keeps the
        // area positive, as it is divided by below.
        const double x1 = std::max(m.b - 2.0 * m.c - m.ds, 10.0);
        const double y1 = std::max(m.h - 2.0 * m.c - m.ds, 10.0);
        const double ph = 2.0 * (x1 + y1), aoh = x1 * y1;
        const double tstress = z.tu * 1e6 * ph / (1.7 * aoh * aoh);
        const double vstress = z.vu * 1000.0 / bd_area;
        const double limit = vc * 1000.0 / bd_area + 0.66 * sq;
        // Combined shear and torsion stress against what the concrete section can bear. Above 1
        // the section itself is too small, and closer stirrups would not lower this value.
        z.torsion_stress_ratio = std::sqrt(tstress * tstress + vstress * vstress) / (0.75 * limit);
        // Area of one leg per mm of beam. `required` adds it twice because av counts both legs.
        at_s = z.tu * 1e6 / (1.275 * aoh * m.fyt);
        z.at_s = at_s;
        // The inner maximum with 0 is needed because the minimum-steel expression turns negative
        // when the stirrup term outweighs it.
        z.al =
            std::max(at_s * ph * m.fyt / m.fy,
                     std::max(0.42 * sq * acp / m.fy - std::max(at_s, 0.175 * m.b / m.fyt) * ph * m.fyt / m.fy, 0.0));
        s_max = std::min({s_max, ph / 8.0, 300.0});
    }

    // 6. stirrups and the zone ratio
    double required = vs_req * 1000.0 / (m.fyt * m.d) + 2.0 * at_s;
    // the minimum web steel wherever Vu > 0.5·φVc, and with torsion (SNI 2847 §9.6.3.1, §9.6.4.2)
    if (torsion || z.vu > 0.5 * 0.75 * vc)
        required = std::max({required, 0.062 * sq * m.b / m.fyt, 0.35 * m.b / m.fyt});
    // Two D10 legs give av = 157.1; with 0.9 mm²/mm required that is 174 mm, rounded down to 150.
    // The 50 mm lower bound of the rounding can exceed the spacing needed, and the ratio below
    // then shows it.
    z.s = m.check ? rb.s_stirrup : round_spacing(std::min(required > 0.0 ? m.av / required : s_max, s_max));
    double vs = 0.0;
    // A spacing of 0 stands for no stirrups, so later code must test it before dividing. The
    // torsion branch below can divide by z.s because torsion keeps a zone out of this case.
    if (m.b >= 3.0 * m.h && vs_req <= 0.0 && !torsion) {
        // one-way slab band: Vu ≤ φVc needs no stirrups (SNI 2847 §9.6.3.1)
        if (m.check)
            vs = std::min(vs_max, m.d * m.av * m.fyt / z.s / 1000.0);
        else
            z.s = 0.0;
    } else {
        // The cap stops closer stirrups from raising the strength beyond what the section allows.
        vs = std::min(m.d * m.av * m.fyt / z.s / 1000.0, vs_max);
    }
    double shear = z.vu / (0.75 * (vc + vs));
    if (torsion) {
        shear = std::max({shear, required / (m.av / z.s), z.torsion_stress_ratio});
        if (z.torsion_stress_ratio > 1.0) inadequate = true;
        // The first zone with torsion writes this note; later ones leave it.
        if (bd.note.empty()) bd.note = "torsi: Tu " + fixed(z.tu, 1) + " > φTth " + fixed(z.phi_tth, 1) + " kNm";
    }
    z.ratio = std::max(flex, shear);
    // Replaces a torsion note, since an inadequate section matters more.
    if (vs_req > vs_max || inadequate) bd.note = "Penampang tidak cukup";
}

// Step 7 for special moment frames: detailing minimums and the capacity shear Ve.
void special_frame(const DesignPass& dp, std::size_t f, const BeamData& m, const Rebar& rb, BeamDesign& bd) {
    // Needs all three zones already through design_zone, because it starts from their bar counts
    // and raises their ratios.
    auto& zs = bd.zones;
    // a. bar minimums, SNI 2847 §18.6.3.2
    if (!m.check) {
        for (const std::size_t z : {std::size_t(0), std::size_t(2)}) {
            // Half the top bars, rounded up: five on top require three below.
            zs[z].n_bot = std::max(zs[z].n_bot, (zs[z].n_top + 1) / 2);
            zs[z].as_bot = zs[z].n_bot * m.ab;
        }
        std::uint32_t largest = 0;
        // Runs after the support bottoms were raised, so those count too. A quarter rounded up
        // gives 3 for a largest count of 9.
        for (const BeamZone& z : zs) largest = std::max({largest, z.n_top, z.n_bot});
        const std::uint32_t least = std::max(2u, (largest + 3) / 4);
        zs[1].n_top = std::max(zs[1].n_top, least);
        zs[1].n_bot = std::max(zs[1].n_bot, least);
        // From here `as` holds the area of the bars placed, no longer the area required.
        zs[1].as_top = zs[1].n_top * m.ab;
        zs[1].as_bot = zs[1].n_bot * m.ab;
    }
    // b. ρ ≤ 0.025, SNI 2847 §18.6.3.1
    double most = 0.0;
    for (const BeamZone& z : zs) most = std::max({most, z.as_top, z.as_bot});
    const double rho = most / (m.b * m.d);
    if (rho > 0.025) {
        bd.note += " ρ=" + fixed(rho, 3) + " > 0.025 (§18.6.3.1)";
        bd.ratio = std::max(bd.ratio, rho / 0.025);
    }
    // c. clear span
    const PFrame& fr = dp.p.frames[f];
    const double len = norm(dp.p.joints[fr.j].pos - dp.p.joints[fr.i].pos);
    const double ci = column_depth_at(dp, f, fr.i), cj = column_depth_at(dp, f, fr.j);
    // Removes half of each end column's depth: 6 m between joints with two 0.5 m columns leaves
    // 5.5 m. The second term keeps deep columns from shrinking the span below half the length.
    const double ln = std::max(len - (ci + cj) / 2.0, len / 2.0);
    // d. probable moments with 1.25·fy of the bars placed, SNI 2847 §18.6.5.1
    auto mpr = [&](std::uint32_t n) {
        // Tension T at 1.25·fy with lever arm d − T/(1.7·fc·b). 3D16 with fy = 400, fc = 28, b =
        // 300 and d = 440 give T = 301.6 kN and 126.3 kNm.
        const double t = 1.25 * m.fy * n * m.ab;
        return t * (m.d - t / (1.7 * m.fc * m.b)) / 1e6;
    };
    // Sway in either direction pairs hogging at one end with sagging at the other; ma and mb are
    // the two directions, and the larger sets the shear.
    const double ma = mpr(zs[0].n_top) + mpr(zs[2].n_bot);
    const double mb = mpr(zs[0].n_bot) + mpr(zs[2].n_top);
    // e. gravity shear, f. Ve and its Vc (§18.6.5.2)
    const double vg = gravity_shear(dp, f);
    const double m_ln = std::max(ma, mb) / ln;
    const double ve = m_ln + vg;
    const double sq = std::sqrt(m.fc);
    // The concrete share is dropped when sway supplies at least half of Ve. With 60 kN from the
    // moments and 40 kN from gravity, 60 ≥ 50, so the stirrups carry everything.
    const double vc = m_ln >= ve / 2.0 ? 0.0 : 0.17 * shear_root(m.fc) * m.b * m.d / 1000.0;
    const double vs = std::max(ve / 0.75 - vc, 0.0);
    const double vs_max = 0.66 * sq * m.b * m.d / 1000.0;
    const double s_max = std::min({m.d / 4.0, 6.0 * m.db, 150.0});
    // g. hoops of both supports
    for (const std::size_t z : {std::size_t(0), std::size_t(2)}) {
        const double s = m.check
                             ? rb.s_stirrup
                             : round_spacing(vs > 0.0 ? std::min(s_max, m.d * m.av * m.fyt / (vs * 1000.0)) : s_max);
        zs[z].s = s;
        zs[z].ve = ve;
        // The maximum keeps the bending and Vu result of design_zone when that governs.
        zs[z].ratio = std::max(zs[z].ratio, ve / (0.75 * (vc + std::min(m.d * m.av * m.fyt / s / 1000.0, vs_max))));
        if (vs_max < vs) bd.note = "Penampang tidak cukup (Ve)";
    }
    // g2. the stirrups beyond 2h carry Ve where the zone starts, the gravity shear falling
    // linearly to midspan, Vc counted there (§18.6.5.1, §18.6.5.2), at most d/2 apart (§18.6.4.6)
    {
        BeamZone& z = zs[1];
        const double x = std::min(2.0 * m.h / 1000.0, ln / 2.0);
        // With Vg = 40 kN, ln = 5.5 m and h = 500 mm, x = 1 m and the gravity part falls to 40·(1
        // − 2/5.5) = 25.5 kN. The sway part is constant along the span.
        const double ve_2h = m_ln + vg * std::max(1.0 - 2.0 * x / ln, 0.0);
        const double vc_2h = 0.17 * shear_root(m.fc) * m.b * m.d / 1000.0;
        const double vs_2h = std::max(ve_2h / 0.75 - vc_2h, 0.0);
        if (!m.check && z.s > 0.0) {
            const double s_need = vs_2h > 0.0 ? m.d * m.av * m.fyt / (vs_2h * 1000.0) : m.d / 2.0;
            // Can only tighten the spacing found by design_zone.
            z.s = std::min(z.s, round_spacing(std::min(s_need, m.d / 2.0)));
        }
        z.ve = ve_2h;
        if (z.s > 0.0)
            z.ratio = std::max(z.ratio, ve_2h / (0.75 * (vc_2h + std::min(m.d * m.av * m.fyt / z.s / 1000.0, vs_max))));
        if (vs_max < vs_2h) bd.note = "Penampang tidak cukup (Ve)";
    }
    // h. the beam ratio keeps the ρ raise of step b
    for (const BeamZone& z : zs) bd.ratio = std::max(bd.ratio, z.ratio);
    // This line is added before the seven general ones; design_rc_beam moves it behind them.
    add_line(bd, "Ve", "(Mpr⁻i+Mpr⁺j)/ln + Vg  [§18.6.5.1]",
             "Mpr dengan 1,25fy; ln=" + fixed(ln, 2) + " m; Vg=" + fixed(vg, 1), fixed(ve, 1) + " kN");
}

// The first input that is not positive, as (name, value).
std::optional<std::pair<const char*, double>> bad_beam_input(const BeamData& m, const Rebar& rb, double len) {
    // NaN and infinite values count as bad too. The stirrup spacing matters only in check mode, so
    // design mode passes 1.0 in its place.
    const std::pair<const char*, double> checks[] = {
        {"b", m.b},     {"h", m.h},           {"fy", m.fy},
        {"fyt", m.fyt}, {"Ø sengkang", m.ds}, {"s sengkang", m.check ? rb.s_stirrup : 1.0},
        {"L", len}};
    for (const auto& c : checks)
        if (!(c.second > 0.0) || !std::isfinite(c.second)) return c;
    return std::nullopt;
}

}  // namespace

// Falls by 0.05 for each 7 MPa above 28: 35 MPa gives 0.80, and the floor of 0.65 is reached at 56
// MPa.
double beta1(double fc) { return fc <= 28.0 ? 0.85 : std::max(0.85 - 0.05 * (fc - 28.0) / 7.0, 0.65); }

// The cap takes effect just below 69 MPa.
double shear_root(double fc) { return std::min(std::sqrt(fc), 8.3); }

// Area in mm² for a moment in kNm. Empty means the face cannot be designed with tension steel
// alone: either the concrete cannot balance the moment or the steel ratio passes the limit. For
// 100 kNm with b = 300, d = 440, fc = 28 and fy = 400, Rn = 1.913 and ρ = 0.00499, so 659 mm²,
// above the minimum of 462.
std::optional<double> beam_steel_area(double mu, double b, double d, double fc, double fy) {
    const double rn = mu * 1e6 / (0.9 * b * d * d);
    const double x = 1.0 - 2.0 * rn / (0.85 * fc);
    // The negated test rejects NaN as well, before the square root.
    if (!(x >= 0.0)) return std::nullopt;
    const double rho = (0.85 * fc / fy) * (1.0 - std::sqrt(x));
    // tension-controlled limit: εt = 0.005 at c = 0.375·d (SNI 2847 §21.2.2)
    const double rho_max = 0.85 * beta1(fc) * fc / fy * 0.003 / 0.008;
    if (rho > rho_max) return std::nullopt;
    const double rho_min = std::max(0.25 * std::sqrt(fc) / fy, 1.4 / fy);  // SNI 2847 §9.6.1.2
    // The minimum steel applies only to a face with moment; without one the area is 0.
    return std::max(rho * b * d, mu > 1e-6 ? rho_min * b * d : 0.0);
}

// First and last station of each zone, both included. 21 stations give 0–4, 5–15 and 16–20, and a
// single station serves all three. Zero stations return 0–0 ranges that point at nothing, so the
// caller must test the count first.
std::array<std::pair<std::size_t, std::size_t>, 3> beam_zone_stations(std::size_t n) {
    if (n == 0) return {};
    return {{{0, n / 5}, {n / 4, 3 * n / 4 < n ? 3 * n / 4 : n - 1}, {n - n / 5 - 1, n - 1}}};
}

// The section must be a rectangle, since std::get throws otherwise, and d.ratios must already have
// an entry for f. Each call adds one beam to d.beams, also when an input is bad.
void design_rc_beam(const DesignPass& dp, std::size_t f, double fc, DesignResults& d) {
    const Project& p = dp.p;
    const PFrame& fr = p.frames[f];
    const FrameSection& sec = p.sections[fr.section];
    const auto& rect = std::get<shape::Rect>(sec.shape);
    const Rebar& rb = sec.rebar;
    const DesignPrefs& prefs = p.design;

    BeamData m;
    m.b = rect.b;
    m.h = rect.h;
    m.fc = fc;
    m.fy = prefs.fy_main;
    m.fyt = prefs.fy_stirrup;
    m.ds_symbol = stirrup_symbol(prefs);
    m.check = rb.mode == RebarMode::Check;
    m.ductility = ductility_level(prefs);
    // The section's cover counts up to 100 mm, and the preference is the lower bound.
    m.c = std::max(std::min(rb.cover, 100.0), prefs.cover_beam);
    m.ds = m.check ? rb.d_stirrup : prefs.d_stirrup;

    BeamDesign bd;
    bd.frame = f;
    bd.section = fr.section;
    bd.b = m.b;
    bd.h = m.h;
    bd.stirrup_d = m.ds;

    // 1. zone demands
    const auto ranges = beam_zone_stations(station_count(dp, f));
    std::array<ZoneDemand, 3> zd{};
    for (std::size_t z = 0; z < 3; ++z) {
        if (station_count(dp, f) > 0) zd[z] = zone_demand(dp, f, ranges[z].first, ranges[z].second);
        BeamZone zone;
        zone.name = k_zone_names[z];
        zone.mu_neg = zd[z].mu_neg;
        zone.mu_pos = zd[z].mu_pos;
        zone.vu = zd[z].vu;
        zone.tu = zd[z].tu;
        bd.zones.push_back(zone);
    }

    // inputs that would make counts or strengths meaningless
    const double len = norm(p.joints[fr.j].pos - p.joints[fr.i].pos);
    // Must come before the bar choice, which already divides by b and the strengths.
    auto bad = bad_beam_input(m, rb, len);
    if (!bad) {
        // 2. main bar
        m.db = m.check ? rb.d_main : (prefs.auto_dia ? auto_bar(dp, f, m, zd) : prefs.d_beam);
        // For example 500 − 40 − 10 − 16/2 = 442 mm.
        m.d = m.h - m.c - m.ds - m.db / 2.0;
        if (!(m.db > 0.0) || !std::isfinite(m.db))
            bad = std::pair<const char*, double>{"Ø tulangan", m.db};
        else if (!(m.d > 0.0))
            bad = std::pair<const char*, double>{"d", m.d};
    }
    bd.bar_d = m.db;
    if (bad) {
        bd.note = bad_input_note(bad->first, bad->second);
        // The beam keeps its zone demands but gets no calculation lines, and the fixed ratio marks
        // it as failing everywhere.
        bd.ratio = k_ratio_no_size;
        for (BeamZone& z : bd.zones) z.ratio = k_ratio_no_size;
        d.ratios[f] = bd.ratio;
        d.beams.push_back(std::move(bd));
        return;
    }
    m.ab = bar_area(m.db);
    m.av = 2.0 * bar_area(m.ds);

    // 3.–6. the three zones
    bool no_stirrups = true;
    for (std::size_t z = 0; z < 3; ++z) {
        design_zone(m, rb, z, bd.zones[z], bd);
        bd.ratio = std::max(bd.ratio, bd.zones[z].ratio);
        if (bd.zones[z].s != 0.0) no_stirrups = false;
    }

    // 7. wide members and special frames
    if (m.b >= 3.0 * m.h) {
        bd.note = "pelat satu arah (lebar " + plain(m.b) + " mm)";
        if (no_stirrups) bd.note += ", tanpa sengkang: Vu ≤ φVc";
    } else if (m.ductility == k_srpmk) {
        special_frame(dp, f, m, rb, bd);
    }
    // the lines of the zone that gives the beam its ratio, after every step that changed it
    std::size_t governing = 0;
    for (std::size_t z = 1; z < bd.zones.size(); ++z)
        if (bd.zones[z].ratio > bd.zones[governing].ratio) governing = z;
    std::vector<CheckLine> special = std::move(bd.lines);  // the Ve line of a special frame
    bd.lines.clear();
    zone_lines(bd, m, bd.zones[governing]);
    bd.lines.insert(bd.lines.end(), special.begin(), special.end());
    d.ratios[f] = bd.ratio;
    d.beams.push_back(std::move(bd));
}

// ---------------------------------------------------------------- zone summary

SectionSketch beam_design_text(const BeamDesign& beam, std::size_t zone, double cover, const std::string& label,
                               std::string_view stirrup_symbol) {
    // A zone index out of range yields a section without bars or zone name instead of reading past
    // the end.
    const BeamZone blank;
    const BeamZone& z = zone < beam.zones.size() ? beam.zones[zone] : blank;
    SectionSketch s;
    s.b = beam.b;
    s.h = beam.h;
    s.cover = cover;
    s.tie_d = beam.stirrup_d;
    // 1. top bars layered downwards, bottom bars upwards
    const double o = cover + beam.stirrup_d + beam.bar_d / 2.0;
    // Heights run upwards from mid-depth, and o is the distance from a face to the bar centres.
    // With h = 500 and o = 58 the outer rows lie at +192 and −192, and further layers step towards
    // the middle.
    if (z.n_top > 0) s.bars = bar_layer_positions(z.n_top, beam.b, beam.bar_d, o, beam.h / 2.0 - o, -1.0);
    if (z.n_bot > 0) {
        const auto bot = bar_layer_positions(z.n_bot, beam.b, beam.bar_d, o, o - beam.h / 2.0, 1.0);
        s.bars.insert(s.bars.end(), bot.begin(), bot.end());
    }
    // 2. lines
    const auto [fm, um] = format_quantity(QuantityKind::Moment);
    const auto [ff, uf] = format_quantity(QuantityKind::Force);
    // areas to 0.1 mm², so that float noise (440.49999999999994) does not reach the text
    const auto area = [](double a) { return plain(std::round(a * 10.0) / 10.0); };
    s.lines.push_back("Atas " + std::to_string(z.n_top) + "D" + plain(beam.bar_d) + " (As perlu " + area(z.as_top) +
                      " mm²) · Bawah " + std::to_string(z.n_bot) + "D" + plain(beam.bar_d) + " (As perlu " +
                      area(z.as_bot) + " mm²)");
    const std::string stirrups =
        z.s <= 0.0 ? "tanpa sengkang" : std::string(stirrup_symbol) + plain(beam.stirrup_d) + "-" + plain(z.s);
    s.lines.push_back("Sengkang " + stirrups + " · Mu− " + format_number(z.mu_neg * fm) + " / Mu+ " +
                      format_number(z.mu_pos * fm) + " " + um + " · Vu " + format_number(z.vu * ff) + " " + uf);
    if (z.tu > 0.0 && z.tu > z.phi_tth)
        s.lines.push_back("Torsi Tu " + format_number(z.tu * fm) + " " + um + " > φTth " +
                          format_number(z.phi_tth * fm) + " " + um + ": At/s " + fixed(z.at_s, 3) + " mm²/mm, Al " +
                          plain(z.al) + " mm²");
    s.lines.push_back("Rasio " + fixed(z.ratio, 3) + " " + (z.ratio <= 1.0 ? "— memenuhi" : "— TIDAK memenuhi"));
    // 3. title
    s.title = label + " — " + z.name + " — " + plain(beam.b) + "×" + plain(beam.h);
    return s;
}

}  // namespace tavik
