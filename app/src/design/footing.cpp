/*
 * Designs the foundation under each vertically restrained joint, as a square spread footing or as
 * a cap on piles. Both public entries lead to design_joint, which gathers the column reactions
 * once in FootingLoads and passes them to spread_footing or pile_cap. Service loads settle the
 * plan size, the pile count and the soil ratios; factored loads settle shear, flexure and uplift.
 * A null Foundation pointer means sizing from the project preferences. Metres and millimetres are
 * mixed throughout, so the factors of 1000 carry units and must follow any change of a variable.
 */
#include "design/footing.hpp"

#include "base/format.hpp"
#include "base/text.hpp"
#include "design/circcol.hpp"
#include "design/pass.hpp"
#include "design/rcbeam.hpp"
#include "project/combo_terms.hpp"
#include "project/member_queries.hpp"
#include "seismic.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <variant>

namespace tavik {

namespace {

constexpr double k_pi = std::numbers::pi;
constexpr double k_nan = std::numeric_limits<double>::quiet_NaN();
// Stands in for a ratio with no finite value, such as a moment over zero strength. It fails every
// comparison with 1 and still works in std::max, which a NaN would upset.
constexpr double k_unbounded = 9.9;
constexpr double k_cap_bar = 19.0;  // mm, the bars of a pile cap, both ways

// A positive p presses on the foundation; a negative p is net uplift, which the uplift checks read
// as -p.
struct LoadTriple {
    double p = 0.0, mx = 0.0, my = 0.0;  // kN, kN·m
};

double reaction(const fea::Results& r, std::size_t joint, std::size_t k) {
    return joint < r.reactions.size() ? r.reactions[joint][k] : 0.0;
}
// Goes through reaction_of, so a joint with a patch slot gives its replaced reaction, while the
// overload above reads an analysed table directly. Both return 0 for a joint that the table does
// not cover.
double reaction(const SetHalf& h, std::size_t joint, std::size_t k) {
    const fea::Six* r = reaction_of(h, joint);
    return r ? (*r)[k] : 0.0;
}

template <class Table>
LoadTriple triple(const Table& r, std::size_t joint) {
    return {reaction(r, joint, 2), reaction(r, joint, 3), reaction(r, joint, 4)};
}

struct ServiceCombo {
    const fea::ResultSet* set = nullptr;
    double factor = 1.0;  // 4/3 for a lateral combination with the bearing increase
};

// What the spread footing and the pile cap share, formed once per joint.
struct FootingLoads {
    double fc = 25.0, fy = 420.0;
    std::string fc_note;  // the concrete is below the foundation minimum
    std::vector<ServiceCombo> service;
    double ps = 0.0, pu = 0.0;
    std::string ps_combo;  // the service combination giving ps; empty from the gravity cases
    double c = 400.0;      // mm, column size
    std::vector<LoadTriple> service_loads;
    std::vector<LoadTriple> factored_loads;
    // Entry k here matches entry k of the unnamed list; pile_cap relies on that to name the
    // governing combination.
    std::vector<FootingLoad> service_named, factored_named;  // the same bounds with their combinations
    double horizontal = 0.0;                                 // kN, largest plan reaction over the design sets
};

bool valid_frame(const Project& p, std::size_t f) {
    const PFrame& fr = p.frames[f];
    return fr.i < p.joints.size() && fr.j < p.joints.size() && fr.section < p.sections.size();
}

// Service loads come from the analysed sets, factored loads from the design sets, whose reactions
// may be patched. Without a service combination the gravity cases stand in, with no moments and a
// factor of 1.
FootingLoads footing_loads(const Project& p, std::span<const fea::ResultSet> all_sets,
                           std::span<const DesignSet> design_sets, std::size_t joint,
                           std::span<const std::size_t> at_joint) {
    FootingLoads l;
    l.fc = footing_concrete(p, at_joint);
    l.fc_note = foundation_concrete_note(p, l.fc);
    l.fy = p.design.fy_main;
    // 4. service combinations with their bearing factors, each on its own: an envelope's bounds
    // mix the reactions and moments of different combinations, so its member combinations stand in
    const auto add_service = [&](const PCombo& c) {
        // A combination can be reached directly and again through an envelope, so one already
        // listed is not added twice. One without results is passed over.
        const fea::ResultSet* s = fea::find_result(all_sets, c.name);
        if (!s || std::any_of(l.service.begin(), l.service.end(), [&](const ServiceCombo& e) { return e.set == s; }))
            return;
        const bool lateral = p.design.bearing_increase && combo_has_lateral(p, c, true);
        l.service.push_back({s, lateral ? 4.0 / 3.0 : 1.0});
    };
    for (const PCombo& c : p.combos) {
        if (c.purpose != ComboPurpose::Service) continue;
        if (c.kind != ComboType::Envelope) {
            add_service(c);
            continue;
        }
        // Only one level is opened: a member that is itself an envelope is left out, and the
        // purpose of a member is not looked at.
        for (const ComboTermFactor& t : c.terms)
            if (const auto* member = std::get_if<combo_term::Combo>(&t.term))
                for (const PCombo& m : p.combos)
                    if (m.name == member->name && m.kind != ComboType::Envelope) add_service(m);
    }
    // 5. service and factored column loads
    if (!l.service.empty()) {
        for (const ServiceCombo& s : l.service) {
            const double ps = std::max(reaction(fea::lower(*s.set), joint, 2), reaction(fea::upper(*s.set), joint, 2));
            // The test for an empty name lets the first combination in even at zero load. If its
            // value is negative, ps stays 0 and the name stays empty, so a later combination can
            // still claim both.
            if (ps > l.ps || l.ps_combo.empty()) {
                l.ps = std::max(l.ps, ps);
                if (ps >= l.ps) l.ps_combo = s.set->name;
            }
        }
    } else {
        for (const PCase& c : p.cases) {
            if (c.kind != CaseKind::Dead && c.kind != CaseKind::SuperDead && c.kind != CaseKind::Live &&
                c.kind != CaseKind::RoofLive)
                continue;
            if (const fea::ResultSet* s = fea::find_result(all_sets, c.name))
                l.ps += reaction(fea::upper(*s), joint, 2);
        }
        l.ps = std::max(l.ps, 0.0);
    }
    for (const DesignSet& s : design_sets) l.pu = std::max(l.pu, reaction(s.max(), joint, 2));
    // 6. column size from the first vertical frame at the joint
    for (std::size_t f : at_joint) {
        if (!valid_frame(p, f) || !is_vertical(p, f).first) continue;
        const SectionProps sp = section_props(p.sections[p.frames[f].section]);
        // The column becomes a square of the mean side, each side taken as at least 50 mm: 0.40 m
        // by 0.60 m gives c = 500 mm. Without a vertical frame c keeps its default of 400 mm.
        l.c = (std::max(sp.depth, 0.05) + std::max(sp.width, 0.05)) * 1000.0 / 2.0;
        break;
    }
    // the service and factored load lists, each bound with its combination
    const auto named = [](const LoadTriple& t, const std::string& combo, double factor) {
        return FootingLoad{combo, factor, t.p, t.mx, t.my};
    };
    if (!l.service.empty()) {
        for (const ServiceCombo& s : l.service)
            for (const LoadTriple& t : {triple(s.set->min, joint), triple(fea::upper(*s.set), joint)}) {
                l.service_loads.push_back(t);
                l.service_named.push_back(named(t, s.set->name, s.factor));
            }
    } else {
        // This single entry keeps the pile extremes finite, as an empty list would leave them at
        // infinity.
        l.service_loads.push_back({l.ps, 0.0, 0.0});
        l.service_named.push_back(named(l.service_loads.back(), {}, 1.0));
    }
    for (const DesignSet& s : design_sets)
        for (const LoadTriple& t : {triple(s.min(), joint), triple(s.max(), joint)}) {
            l.factored_loads.push_back(t);
            l.factored_named.push_back(named(t, s.name(), 1.0));
        }
    return l;
}

std::string join_notes(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& s : parts) {
        if (s.empty()) continue;
        if (!out.empty()) out += "; ";
        out += s;
    }
    return out;
}

// ---------------------------------------------------------------- spread footing

FoundationDesign spread_footing(const Project& p, const FootingLoads& l, std::size_t joint, const Foundation* f) {
    const DesignPrefs& prefs = p.design;
    // Only an automatic footing changes its size to pass the checks. An assigned one keeps its
    // thickness, and its width unless that is below 0.8 m.
    const bool automatic = f == nullptr;
    const double fc = l.fc, fy = l.fy;
    FoundationDesign r;
    r.joint = joint;
    r.ps = l.ps;
    r.pu = l.pu;
    const double qa = automatic ? prefs.qa_default : f->qa;
    r.qa = qa;
    std::vector<std::string> notes;
    if (automatic) notes.push_back("otomatis");
    // Written as a negation so that a NaN is caught too; the sizing and the soil ratio divide by
    // qa.
    if (!(qa > 0.0) || !std::isfinite(qa)) {
        // no allowable pressure: no size can be found
        notes.push_back("qa belum diisi atau tidak valid — isi daya dukung tanah izin");
        r.ratio = r.ratio_soil = k_unbounded;
        r.note = join_notes(notes);
        return r;
    }

    // 8. plan size, the service pressure with the footing's weight and the soil above it
    const double c = l.c / 1000.0;
    const auto weight = [&](double b, double hh) { return footing_weight(b, b, hh, c, c); };
    // Largest edge pressure over the service bounds, (P + W)/B² + 6(|Mx| + |My|)/B³. With P + W =
    // 900 kN, moments adding to 30 kN·m and B = 3 m it is 100 + 6.7 = 106.7 kPa.
    const auto pressure = [&](double b, double hh) {
        const double w = weight(b, hh);
        double q = (l.ps + w) / (b * b);
        for (const ServiceCombo& s : l.service)
            for (const fea::Results* t : fea::bound_tables(*s.set)) {
                const LoadTriple v = triple(*t, joint);
                q = std::max(q, (v.p + w) / (b * b) + 6.0 * (std::abs(v.mx) + std::abs(v.my)) / (b * b * b));
            }
        return q;
    };
    double h = automatic ? 300.0 : f->h_mm;
    const double bar_d = automatic ? 16.0 : f->rebar_d;
    // What d loses from h. With 16 mm bars it is 91 mm, so h = 300 mm gives d = 209 mm.
    const double depth_off = 75.0 + bar_d;
    double b = 0.8;
    const auto size_plan = [&] {
        // The first guess is rounded up to 0.1 m: ps = 900 kN and qa = 150 kPa give √6.6 = 2.57,
        // so 2.6 m. The loop then widens by 0.1 m until the full pressure fits or B reaches 6 m.
        // Rounding at each step keeps binary error from building up in b.
        b = std::max(std::ceil(10.0 * std::sqrt(1.1 * l.ps / qa)) / 10.0, 0.8);
        while (!(b >= 6.0) && pressure(b, h) > qa) b = std::round(10.0 * (b + 0.1)) / 10.0;
    };
    if (automatic)
        size_plan();
    else
        b = std::max(f->b_mm / 1000.0, 0.8);

    // 9. shear, thickening an automatic footing; d to the footing's own bars
    double area = b * b, qu = l.pu / area, lc = (b - c) / 2.0;
    double d = 0.0, shear = 0.0;
    // Besides returning the ratio this sets the outer d, which the flexure checks read later, so
    // the last call has to be made with the final h.
    const auto shear_ratio = [&](double hh) {
        d = hh - depth_off;
        const double one_way =
            qu * b * std::max(0.0, lc - d / 1000.0) / (0.1275 * std::sqrt(fc) * (1000.0 * b) * d / 1000.0);
        // Side of the punching square, d/2 outside each column face: c = 0.4 m and d = 209 mm give
        // 0.609 m. The pressure inside that square does not count as punching load.
        const double crit = c + d / 1000.0;
        const double punching =
            (area - crit * crit) * qu / (0.2475 * std::sqrt(fc) * 4.0 * (1000.0 * crit) * d / 1000.0);
        return std::max(one_way, punching);
    };
    // Has to come before shear_ratio, which divides by d. An assigned thickness of 90 mm with 16
    // mm bars would give d = -1 mm.
    if (!(h - depth_off > 0.0)) {
        notes.push_back("tebal pondasi terlalu kecil (d ≤ 0) — isi tebal pondasi");
        r.b_mm = r.l_mm = 1000.0 * b;
        r.h_mm = h;
        r.ratio = r.ratio_shear = k_unbounded;
        r.note = join_notes(notes);
        return r;
    }
    shear = shear_ratio(h);
    // The limit is tested before the step, so h can end at 1550 mm. The shear ratio may still
    // exceed 1 there, and the notes then say so.
    const auto thicken = [&] {
        while (shear > 1.0 && h <= 1500.0) {
            h += 50.0;
            shear = shear_ratio(h);
        }
    };
    if (automatic) {
        thicken();
        // a thicker footing weighs more: size the plan again with it, a few times at most
        for (int pass = 0; pass < 4 && !(b >= 6.0) && pressure(b, h) > qa; ++pass) {
            size_plan();
            // h is kept from the earlier pass and can only grow from here, while the plan has just
            // been sized afresh for the heavier footing.
            area = b * b, qu = l.pu / area, lc = (b - c) / 2.0;
            shear = shear_ratio(h);
            thicken();
        }
    }

    // 10.–11. flexure over the full width
    const double bw = 1000.0 * b;
    // The overhang is a cantilever from the column face under uniform pressure. For qu = 200 kPa,
    // B = 2 m and lc = 0.8 m, mu = 200 × 2 × 0.64 / 2 = 128 kN·m.
    const double mu = qu * b * lc * lc / 2.0;
    const std::optional<double> as = beam_steel_area(mu, bw, d, fc, fy);
    const double as_sh = 0.0018 * bw * h;
    double s = 0.0;
    if (automatic) {
        // When beam_steel_area returns no value, the infinite demand drives bar_spacing down to
        // its 75 mm floor, and the flexure ratio below judges the result. 201.06 mm² is one 16 mm
        // bar, so it has to change together with the automatic bar_d.
        s = bar_spacing(201.06, bw, as ? std::max(*as, as_sh) : std::numeric_limits<double>::infinity(), 300.0);
    } else {
        s = std::max(f->rebar_s, 75.0);
    }
    const double as_prov = k_pi * bar_d * bar_d / 4.0 * bw / s;
    const double mn = phi_mn(as_prov, bw, d, fc, fy);
    double flexure = mn > 0.0 ? mu / mn : k_unbounded;
    // The ratio covers the minimum steel as well as the strength: assigned bars may carry mu and
    // still provide less than 0.0018·B·h. With no steel the division would fail, hence the fixed
    // value.
    if (as_prov > 0.0)
        flexure = std::max(flexure, as_sh / as_prov);
    else
        flexure = k_unbounded;

    // 12. soil pressure, with the base moments of the service combinations
    const double w = weight(b, h);
    // The start is ps without moments against plain qa. A combination takes over only by a larger
    // ratio, not a larger pressure: with qa = 150 kPa, 190 kPa with the 4/3 increase is 0.95,
    // while 155 kPa without it is 1.03 and governs.
    double q = (l.ps + w) / area;
    double soil = q / qa;
    bool moment_governs = false, increased = false;
    r.service_combo = l.ps_combo;
    r.service_p = l.ps;
    for (const ServiceCombo& sc : l.service)
        for (const fea::Results* t : fea::bound_tables(*sc.set)) {
            const LoadTriple v = triple(*t, joint);
            const double qi = (v.p + w) / area + 6.0 * (std::abs(v.mx) + std::abs(v.my)) / (b * b * b);
            const double ri = qi / (qa * sc.factor);
            if (ri > soil) {
                soil = ri;
                q = qi;
                moment_governs = true;
                increased = sc.factor > 1.0;
                r.service_combo = sc.set->name;
                r.service_p = v.p;
                r.service_mx = v.mx;
                r.service_my = v.my;
            }
        }

    // 13. uplift: the footing and the soil over it hold the largest factored net tension with the
    // factor of SNI 8460; the overhangs then hang from the column, loaded by that tension spread
    // over the plan (at most their own weight and the soil's, × 1.2), and need top bars
    double t_up = 0.0;
    for (const LoadTriple& t : l.factored_loads) t_up = std::max(t_up, -t.p);
    double uplift = 0.0, top_s = 0.0, m_up = 0.0, top_ratio = 0.0;
    if (t_up > 0.0) {
        uplift = w > 0.0 ? k_uplift_safety * t_up / w : k_unbounded;
        m_up = std::min(t_up, 1.2 * w) / area * b * lc * lc / 2.0;
        const double d_top = d - bar_d;  // under the top bars, inside the bottom mat's two layers
        const std::optional<double> as_top = beam_steel_area(m_up, bw, d_top, fc, fy);
        top_s = bar_spacing(k_pi * bar_d * bar_d / 4.0, bw, as_top ? *as_top : std::numeric_limits<double>::infinity(),
                            300.0);
        const double mn_top = phi_mn(k_pi * bar_d * bar_d / 4.0 * bw / top_s, bw, d_top, fc, fy);
        top_ratio = mn_top > 0.0 ? m_up / mn_top : k_unbounded;
        flexure = std::max(flexure, top_ratio);
    }

    // 14. notes
    notes.push_back(l.fc_note);
    if (moment_governs) notes.push_back("q termasuk momen dasar");
    if (moment_governs && increased) notes.push_back("qa × 4/3 (angin/gempa)");
    if (flexure > 1.0)
        notes.push_back("lentur: Mu = " + fixed(mu, 1) + " kN·m > φMn = " + fixed(mn, 1) +
                        " kN·m — rapatkan/perbesar tulangan");
    if (shear > 1.0) notes.push_back("geser pons/satu arah melebihi — pertebal pondasi");
    if (soil > 1.0) notes.push_back("q > qa — perbesar B");
    if (top_ratio > 1.0)
        notes.push_back("lentur ke atas: Mu = " + fixed(m_up, 1) + " kN·m melebihi tulangan atas — pertebal pondasi");
    if (uplift > 1.0)
        notes.push_back("terangkat: " + fixed(k_uplift_safety, 1) + "·T = " + fixed(k_uplift_safety * t_up, 0) +
                        " kN > W = " + fixed(w, 0) + " kN (berat pondasi dan tanah di atasnya, SNI 8460)");

    // 15. the record
    r.note = join_notes(notes);
    r.b_mm = r.l_mm = 1000.0 * b;
    r.h_mm = h;
    r.q = q;
    r.weight = w;
    r.bar_d = bar_d;
    r.bar_s = s;
    r.ratio_soil = soil;
    r.ratio_shear = shear;
    r.ratio_flexure = flexure;
    r.t_uplift = t_up;
    r.ratio_uplift = uplift;
    r.m_up = m_up;
    if (t_up > 0.0) r.top_bar_d = bar_d, r.top_bar_s = top_s;
    r.ratio = std::max({shear, soil, flexure, uplift});
    // Only the first failing check in this order gives the remedy. Top flexure has to be tested
    // before flexure, which already contains it.
    if (uplift > 1.0)
        r.remedy = "gaya tarik kolom mengangkat pondasi: gunakan tiang tarik atau angkur tanah";
    else if (soil > 1.0)
        r.remedy = "perbesar dimensi pondasi (B)";
    else if (shear > 1.0 || top_ratio > 1.0)
        r.remedy = "pertebal pondasi (h)";
    else if (flexure > 1.0)
        r.remedy = "rapatkan atau perbesar tulangan pondasi";
    return r;
}

// ---------------------------------------------------------------- pile cap

struct PileSection {
    std::uint32_t bars = 0;
    double bar_d = 0.0;
    double ratio = 0.0;
};

// Bars of a pile of diameter D (mm) for the factored loads pu_max and pu_min with moment m.
PileSection pile_bars(double dp, double fc, double fy, double pu_max, double pu_min, double m) {
    const double ag = k_pi * dp * dp / 4.0;
    // An axial load at or over pmax is judged on axial strength alone. A negligible moment passes
    // before mn is looked at, so a section without moment strength is not failed when none is
    // asked of it.
    const auto ratio_at = [&](double pu, double rs, std::uint32_t n, double db) {
        const auto [mn, pmax] = circular_column_strength(pu, dp, rs, n, db, fc, fy);
        if (pu >= pmax) return pu / std::max(pmax, 1e-9);
        if (m <= 1e-6) return 0.0;
        if (mn <= 1e-9) return k_unbounded;
        return m / mn;
    };
    PileSection out;
    bool tried = false;
    for (const double db : {16.0, 19.0, 22.0, 25.0}) {
        // Radius of the circle through the bar centres: a 400 mm pile with 16 mm bars gives 200 -
        // 75 - 10 - 8 = 107 mm.
        const double rs = dp / 2.0 - 75.0 - 10.0 - db / 2.0;
        if (rs <= 0.0) continue;
        for (std::uint32_t n = 6; n <= 20; ++n) {
            // Less than 0.5 % steel is passed over: an 800 mm pile needs 2513 mm², so 16 mm bars
            // start at 13.
            if (n * k_pi * db * db / 4.0 < 0.005 * ag) continue;
            // More bars only narrow the clear gap, so the count stops here instead of going on. At
            // rs = 107 mm, 12 bars of 16 mm leave 40.02 mm and 13 leave 35.7 mm.
            if (2.0 * k_pi * rs / n - db < 40.0) break;
            const double ratio = std::max({ratio_at(pu_max, rs, n, db), ratio_at(pu_min, rs, n, db), 0.0});
            out = {n, db, ratio};
            tried = true;
            if (ratio <= 1.0) return out;
        }
    }
    // No cage could be tried; zero bars marks this, and the ratio rests on the axial load alone.
    if (!tried) out = {0, 0.0, pu_max / (0.442 * fc * ag / 1000.0)};
    return out;
}

// D19 bars of a pile cap for M over `width` at depth d: at most 250 mm apart, rounded down to 25
// mm, at least 75; the ratio 0, 1.01 when the rounded spacing fell below 75 mm, 9.9 when the
// steel is unbounded. `shrinkage`: at least 0.0018·b·h.
struct CapBars {
    double s = 75.0;  // mm
    double ratio = 0.0;
};
CapBars cap_bars(double m, double width, double d, double h, double fc, double fy, bool shrinkage) {
    const std::optional<double> as = beam_steel_area(m, width, d, fc, fy);
    if (!as) return {75.0, k_unbounded};
    const double need = shrinkage ? std::max(*as, 0.0018 * width * h) : *as;
    // 283.53 mm² is one 19 mm bar and belongs with k_cap_bar. A need of 2000 mm² over 1500 mm
    // gives 212.6, laid at 200 mm. A need of 6000 mm² gives 70.9, which rounds down to 50, so 75
    // mm is returned with the ratio 1.01.
    const double raw = need > 0.0 ? std::min(283.53 * width / need, 250.0) : 250.0;
    return {std::max(std::floor(raw / 25.0) * 25.0, 75.0), std::floor(raw / 25.0) * 25.0 < 75.0 ? 1.01 : 0.0};
}

FoundationDesign pile_cap(const Project& p, const FootingLoads& l, std::size_t joint, const Foundation* f) {
    const DesignPrefs& prefs = p.design;
    const double fc = l.fc, fy = l.fy;
    // 1. pile data
    PileSpec spec;
    std::uint32_t requested = 0;
    double h_assigned = 0.0;
    // Zero in an assigned foundation means not given. Diameter and length then come from the
    // preferences, a zero pile count starts the search below, and a zero thickness lets the cap
    // grow.
    if (f) {
        spec.d = f->pile_d_mm > 0.0 ? f->pile_d_mm : prefs.pile_d;
        spec.len = f->pile_len_m > 0.0 ? f->pile_len_m : prefs.pile_len;
        spec.bored = f->pile_bored;
        spec.qa_user = f->qa;
        requested = f->n_piles;
        h_assigned = f->h_mm > 0.0 ? f->h_mm : 0.0;
    } else {
        spec.d = prefs.pile_d;
        spec.len = prefs.pile_len;
        spec.bored = prefs.pile_bored;
        spec.qa_user = prefs.pile_qall;
    }
    spec.fc = fc;
    spec.fy = fy;

    FoundationDesign r;
    r.joint = joint;
    r.ps = l.ps;
    r.pu = l.pu;
    r.pile = true;
    PileCapDesign cap;
    // 2. capacity
    const PileCapacity pc = pile_capacity(spec, p.seismic.soil.layers);
    cap.capacity_text = pc.text;
    cap.qa = pc.qa;
    cap.qt = pc.qt;
    r.qa = pc.qa;
    if (!(pc.qa > 0.0) || !(spec.d > 0.0)) {
        cap.notes = !(spec.d > 0.0) ? "Diameter tiang belum diisi."
                                    : "Daya dukung tiang belum tersedia (isi Qa atau data N-SPT dan panjang tiang).";
        // NaN marks a cap that could not be judged for want of data, as opposed to one that
        // failed.
        cap.ratio = k_nan;
        r.note = cap.notes;
        r.ratio = k_nan;
        r.pile_cap = std::move(cap);
        return r;
    }
    const double dp = spec.d, qa = pc.qa, qt = pc.qt;
    const double s = 3.0 * dp;

    // 5. pile count. The cap and the soil over it load the piles: W in service, 1.2W on the
    // largest and 0.9W on the smallest factored pile load; W is counted at the cap's final depth
    const auto extremes = [&](std::span<const std::pair<double, double>> pos, std::span<const LoadTriple> loads,
                              double w_hi, double w_lo) {
        double hi = -std::numeric_limits<double>::infinity(), lo = std::numeric_limits<double>::infinity();
        // The larger weight goes with the largest pile load and the smaller with the smallest, so
        // weight counts fully as load but only in part as relief from tension. An empty load list
        // leaves the infinities in place.
        for (const LoadTriple& t : loads) {
            hi = std::max(hi, pile_load_extremes(pos, t.p + w_hi, t.mx, t.my).first);
            lo = std::min(lo, pile_load_extremes(pos, t.p + w_lo, t.mx, t.my).second);
        }
        return std::make_pair(hi, lo);
    };
    const double edge = std::max(dp, 300.0);
    const double c = l.c;
    // the cap's extents along X and Y (mm) over a layout
    const auto cap_plan = [&](std::span<const std::pair<double, double>> pos) {
        double mx_ = 0.0, my_ = 0.0;
        for (const auto& [x, y] : pos) mx_ = std::max(mx_, std::abs(x)), my_ = std::max(my_, std::abs(y));
        // The extent is symmetric about the column even where the layout is not, as with three
        // piles. Four 400 mm piles at 1200 mm give 2 × (600 + 400) = 2000 mm; the column plus 300
        // mm is the lower limit.
        return std::make_pair(std::max(2.0 * (mx_ + edge), c + 300.0), std::max(2.0 * (my_ + edge), c + 300.0));
    };
    const auto cap_weight = [&](std::span<const std::pair<double, double>> pos, double hh) {
        const auto [lx, by] = cap_plan(pos);
        return footing_weight(lx / 1000.0, by / 1000.0, hh, c / 1000.0, c / 1000.0);
    };
    std::vector<std::string> notes{l.fc_note};
    std::uint32_t n = 9;
    if (requested > 0) {
        n = requested;
        // pile_layout would return nine positions for these counts in any case. n is corrected
        // here because the loads are divided by it and it must equal the number of positions.
        if (n == 7 || n > 9) {
            notes.push_back("jumlah tiang " + std::to_string(requested) +
                            " tidak memiliki tata letak — dipakai 9 tiang");
            n = 9;
        }
    }
    const double h_start = h_assigned > 0.0 ? h_assigned : std::max(dp + 200.0, 500.0);
    const double root = std::sqrt(fc);
    double h = h_start, h_weight = h_start, w = 0.0, pu_low = 0.0;
    double max_x = 0.0, max_y = 0.0, sx2 = 0.0, sy2 = 0.0;
    // The weight depends on the depth and the depth on the loads. The passes repeat, three at
    // most, until the depth found is no greater than the one the weight was taken at: a weight at
    // 600 mm and a required depth of 750 mm lead to another pass with the weight at 750 mm.
    for (int pass = 0;; ++pass) {
        if (requested == 0) {
            n = 9;
            // Takes the first count that keeps the service loads within qa in compression and qt
            // in tension. The weight is formed per layout, as each has its own cap plan. If nine
            // piles fail too, n stays 9 and ratio_pile shows the excess.
            for (const std::uint32_t k : {1u, 2u, 3u, 4u, 5u, 6u, 8u, 9u}) {
                const auto pos = pile_layout(k, s);
                const double wk = cap_weight(pos, h_weight);
                const auto [hi, lo] = extremes(pos, l.service_loads, wk, wk);
                if (hi <= qa && lo >= -qt) {
                    n = k;
                    break;
                }
            }
        }
        cap.positions = pile_layout(n, s);
        cap.n_piles = n;
        w = cap_weight(cap.positions, h_weight);
        std::tie(cap.p_max, cap.p_min) = extremes(cap.positions, l.service_loads, w, w);
        const auto [pu_max, pu_min] = extremes(cap.positions, l.factored_loads, 1.2 * w, 0.9 * w);
        // Without factored loads the extremes are infinite; zero keeps them out of the pile
        // section check.
        cap.pu_max = l.factored_loads.empty() ? 0.0 : pu_max;
        pu_low = l.factored_loads.empty() ? 0.0 : pu_min;
        // 6. pile-load ratio
        cap.ratio_pile = std::max(cap.p_max / qa, cap.p_min < 0.0 ? -cap.p_min / std::max(qt, 1e-9) : 0.0);

        // 7. cap plan
        max_x = max_y = sx2 = sy2 = 0.0;
        for (const auto& [x, y] : cap.positions) {
            max_x = std::max(max_x, std::abs(x));
            max_y = std::max(max_y, std::abs(y));
            sx2 += x * x / 1e6;
            sy2 += y * y / 1e6;
        }
        std::tie(cap.l_mm, cap.b_mm) = cap_plan(cap.positions);  // along X, along Y

        // 8. cap checks
        LoadTriple gov;
        bool have = false;
        // The cap is checked under the load with the largest axial force and that load's own
        // moments; the first wins a tie. The weight can be added after the choice because it is
        // the same for each load.
        for (const LoadTriple& t : l.factored_loads)
            if (!have || t.p > gov.p) {
                gov = t;
                have = true;
            }
        if (have) gov.p += 1.2 * w;
        std::vector<double> pi;
        for (const auto& [x, y] : cap.positions) {
            // Both moment shares are added as magnitudes, so a pile carries its worst share
            // whatever the sign of the moments. The sum of these loads can therefore exceed the
            // column load.
            double v = gov.p / double(n);
            if (sy2 > 0.0) v += std::abs(y / 1000.0 * gov.mx) / sy2;
            if (sx2 > 0.0) v += std::abs(x / 1000.0 * gov.my) / sx2;
            pi.push_back(v);
        }
        // Each pass starts again from the first depth, since the pile loads and perhaps the count
        // have changed.
        h = h_start;
        for (;;) {
            const double d = h - 150.0 - k_cap_bar;
            cap.ratio_punch_column = cap.ratio_punch_pile = cap.ratio_one_way = cap.ratio_flexure = 0.0;
            // A start of 600 mm gives d = 600 - 150 - 19 = 431 mm. Without effective depth the
            // failing ratios send an unassigned cap on to the next depth.
            if (d <= 0.0) {
                cap.ratio_punch_column = cap.ratio_punch_pile = cap.ratio_one_way = cap.ratio_flexure = k_unbounded;
            } else {
                if (n >= 2) {
                    double vu = 0.0, largest = 0.0;
                    for (std::size_t k = 0; k < pi.size(); ++k) {
                        const auto [x, y] = cap.positions[k];
                        // A pile counts when its centre lies outside the square d/2 from the
                        // column faces. With c = 400 mm and d = 431 mm that limit is 415.5 mm, so
                        // piles at 600 mm count here, but not in the one-way check below, where
                        // the limit is 631 mm.
                        if (std::abs(x) > c / 2.0 + d / 2.0 || std::abs(y) > c / 2.0 + d / 2.0) vu += pi[k];
                        largest = std::max(largest, pi[k]);
                    }
                    cap.ratio_punch_column = vu / (0.2475 * root * 4.0 * (c + d) * d / 1000.0);
                    cap.ratio_punch_pile = largest / (0.2475 * root * k_pi * (dp + d) / 2.0 * d / 1000.0);
                }
                double vx = 0.0, vy = 0.0, mx = 0.0, my = 0.0;
                for (std::size_t k = 0; k < pi.size(); ++k) {
                    const auto [x, y] = cap.positions[k];
                    if (x > c / 2.0 + d) vx += pi[k];
                    if (y > c / 2.0 + d) vy += pi[k];
                    if (x > c / 2.0) mx += (x - c / 2.0) * pi[k] / 1000.0;
                    if (y > c / 2.0) my += (y - c / 2.0) * pi[k] / 1000.0;
                }
                cap.ratio_one_way = std::max(vx / (0.1275 * root * cap.b_mm * d / 1000.0),
                                             vy / (0.1275 * root * cap.l_mm * d / 1000.0));
                // bars along X resist the moment about the Y-line (width across them: the Y extent)
                const CapBars along_x = cap_bars(mx, cap.b_mm, d, h, fc, fy, true);
                const CapBars along_y = cap_bars(my, cap.l_mm, d, h, fc, fy, true);
                cap.bar_x_s = along_x.s, cap.bar_y_s = along_y.s;
                cap.ratio_flexure = std::max(along_x.ratio, along_y.ratio);
            }
            const bool shear_ok =
                cap.ratio_punch_column <= 1.0 && cap.ratio_punch_pile <= 1.0 && cap.ratio_one_way <= 1.0;
            // An assigned thickness is judged once as it stands. Otherwise the depth grows by 50
            // mm until shear and flexure pass or 2500 mm is reached, in which case the failing
            // ratios stay in the record.
            if (h_assigned > 0.0 || (shear_ok && cap.ratio_flexure <= 1.0) || h >= 2500.0) break;
            h += 50.0;
        }
        if (h <= h_weight || pass >= 2) break;
        h_weight = h;
    }
    cap.h_mm = h;
    cap.bar_x_d = cap.bar_y_d = k_cap_bar;

    // 8a. top bars: piles in tension pull the cap down outside the column, which a net tension
    // lifts: the hogging moment at the column face from the worst tension of the piles on one
    // side, the cap's weight at 0.9W against it
    double t_up = 0.0, m_top = 0.0;
    for (const LoadTriple& t : l.factored_loads) {
        t_up = std::max(t_up, -t.p);
        double mx = 0.0, my = 0.0;
        for (const auto& [x, y] : cap.positions) {
            // Taking both moment shares off gives the lowest load on the pile, and only its
            // negative part pulls on the cap. P = -100 kN with 0.9W = 60 kN on four piles and no
            // moments gives -10 kN, a tension of 10 kN each.
            double v = (t.p + 0.9 * w) / double(n);
            if (sy2 > 0.0) v -= std::abs(y / 1000.0 * t.mx) / sy2;
            if (sx2 > 0.0) v -= std::abs(x / 1000.0 * t.my) / sx2;
            const double tension = std::max(0.0, -v);
            if (x > c / 2.0) mx += (x - c / 2.0) * tension / 1000.0;
            if (y > c / 2.0) my += (y - c / 2.0) * tension / 1000.0;
        }
        m_top = std::max({m_top, mx, my});
    }
    double top_ratio = 0.0, top_s = 0.0;
    if (m_top > 1e-6) {
        const double d_top = h - 75.0 - 1.5 * k_cap_bar;  // under the top mat's two layers
        const CapBars along_x = cap_bars(m_top, cap.b_mm, d_top, h, fc, fy, false);
        const CapBars along_y = cap_bars(m_top, cap.l_mm, d_top, h, fc, fy, false);
        // The worst moment of either direction is applied to both, and the closer spacing serves
        // both. The depth is already settled here, so a failure shows in the ratio and the notes
        // only.
        top_s = std::min(along_x.s, along_y.s);
        top_ratio = std::max(along_x.ratio, along_y.ratio);
        cap.ratio_flexure = std::max(cap.ratio_flexure, top_ratio);
    }

    // 9. lateral load per pile
    cap.h_pile = l.horizontal / double(std::max<std::uint32_t>(n, 1));
    const double e = 4700.0 * root * 1000.0;
    const double dm = dp / 1000.0;
    const double inertia = k_pi * std::pow(dm, 4) / 64.0;
    // For a 400 mm pile and fc = 25 MPa, E·I = 23.5 million kPa × 0.001257 m⁴ = 29531 kN·m², so
    // t_len is 1.43 m and the fixity length 2.57 m. A lateral load of 10 kN per pile then gives a
    // moment of 12.8 kN·m.
    const double t_len = std::pow(e * inertia / 5000.0, 0.2);
    cap.fixity_len = 1.8 * t_len;
    cap.m_pile = 0.5 * cap.h_pile * 1.8 * t_len;

    // 10. pile bars and spiral
    const PileSection ps = pile_bars(dp, fc, fy, cap.pu_max, pu_low, cap.m_pile);
    cap.pile_bars = ps.bars;
    cap.pile_bar_d = ps.bar_d;
    cap.pile_bar_ratio = ps.bars > 0 ? ps.ratio : 0.0;
    cap.ratio_pile_section = ps.ratio;
    cap.spiral_d = 10.0;
    cap.spiral_s = dp < 600.0 ? 75.0 : 100.0;

    // 11. settlement
    const double ag = k_pi * dm * dm / 4.0;
    if (n <= 1) {
        // dp / 100 is already in mm, while the shortening comes out in metres and is scaled. A 400
        // mm pile gives 4 mm, and 500 kN over 12 m at fc = 25 MPa adds 2.0 mm.
        cap.settlement_mm = dp / 100.0 + l.ps * spec.len / (ag * e) * 1000.0;
        cap.settlement_text = "tiang tunggal: pemendekan elastis P·L/(A·E) + D/100 (perkiraan)";
    } else if (!p.seismic.soil.layers.empty()) {
        const double bg = (2.0 * max_x + dp) / 1000.0, lg = (2.0 * max_y + dp) / 1000.0;
        const double q = l.ps / std::max(bg * lg, 1e-6);
        double z = 0.0, weight = 0.0, inverse = 0.0;
        for (const SoilLayer& layer : p.seismic.soil.layers) {
            const double top = z, bottom = z + layer.thickness;
            // Part of the layer inside the zone from the pile tip to bg below it. For a 12 m pile
            // and bg = 1.6 m the zone is 12 to 13.6 m, and a layer from 10 to 13 m contributes 1.0
            // m.
            const double overlap = std::max(0.0, std::min(bottom, spec.len + bg) - std::max(top, spec.len));
            if (overlap > 0.0) {
                weight += overlap;
                inverse += overlap / std::max(layer.nspt, 1.0);
            }
            z = bottom;
        }
        // A harmonic mean by thickness, in which soft layers weigh more: 1.0 m at N = 20 and 0.6 m
        // at N = 30 give 1.6 / 0.07 = 22.9. If the profile ends above the tip, the last layer
        // stands in.
        const double nbar = weight > 0.0 ? weight / inverse : std::max(p.seismic.soil.layers.back().nspt, 1.0);
        const double influence = std::max(1.0 - spec.len / (8.0 * bg), 0.5);
        cap.settlement_mm = 0.96 * influence * std::sqrt(bg) * q / std::max(nbar, 1.0);
        cap.settlement_text = "Meyerhof (1976) fondasi ekivalen di ujung tiang: q = " + fixed(q, 0) +
                              " kPa, Bg = " + fixed(bg, 2) + " m, N̄ = " + fixed(nbar, 0) +
                              ", I = " + fixed(influence, 2);
    }

    // 12. notes
    if (cap.ratio_pile > 1.0) notes.push_back("gaya tiang melebihi daya dukung — tambah tiang / perbesar tiang");
    if (cap.ratio_pile_section > 1.0)
        notes.push_back("kapasitas aksial–lentur tiang kurang — perbesar diameter / mutu");
    if (cap.settlement_mm > 25.0) notes.push_back("perkiraan penurunan > 25 mm — konsultasikan dengan ahli geoteknik");
    if (cap.p_min < 0.0)
        notes.push_back("ada tiang tarik — sambungan tulangan tiang ke pile cap direncanakan untuk gaya tarik");
    if (top_ratio > 1.0)
        notes.push_back("lentur ke atas: Mu = " + fixed(m_top, 1) + " kN·m melebihi tulangan atas — pertebal pile cap");
    cap.notes = join_notes(notes);

    // the service combination of the governing pile load, with the cap's weight
    for (std::size_t k = 0; k < l.service_loads.size() && k < l.service_named.size(); ++k) {
        const LoadTriple& t = l.service_loads[k];
        const auto [hi, lo] = pile_load_extremes(cap.positions, t.p + w, t.mx, t.my);
        const double ratio = std::max(hi / qa, lo < 0.0 ? -lo / std::max(qt, 1e-9) : 0.0);
        // ratio_soil serves as the running maximum here and is set to ratio_pile further down. The
        // first entry is always taken, so a load is recorded even at ratio 0.
        if (k == 0 || ratio > r.ratio_soil) {
            r.ratio_soil = ratio;
            r.service_combo = l.service_named[k].combo;
            r.service_p = t.p, r.service_mx = t.mx, r.service_my = t.my;
        }
    }

    // 13. the records
    const double shear = std::max({cap.ratio_punch_column, cap.ratio_punch_pile, cap.ratio_one_way});
    // Settlement has no part in this ratio; above 25 mm it only adds a note.
    cap.ratio = std::max({cap.ratio_pile, cap.ratio_pile_section, shear, cap.ratio_flexure});
    r.note = cap.notes;
    r.b_mm = cap.b_mm;
    r.l_mm = cap.l_mm;
    r.h_mm = cap.h_mm;
    // For a pile cap q holds the largest service pile load in kN, the cap's weight included, not a
    // soil pressure.
    r.q = cap.p_max;
    r.bar_d = k_cap_bar;
    r.bar_s = cap.bar_x_s;
    r.ratio = cap.ratio;
    r.ratio_soil = cap.ratio_pile;
    r.ratio_shear = shear;
    r.ratio_flexure = cap.ratio_flexure;
    r.weight = w;
    r.t_uplift = t_up;
    r.m_up = m_top;
    if (top_s > 0.0) r.top_bar_d = k_cap_bar, r.top_bar_s = top_s;
    r.n_piles = n;
    // Moved last, after the values above have been read from cap.
    r.pile_cap = std::move(cap);
    return r;
}

std::optional<FoundationDesign> design_joint(const Project& p, std::span<const fea::ResultSet> all_sets,
                                             std::span<const DesignSet> design_sets, std::size_t joint,
                                             const Foundation* override_footing,
                                             std::span<const std::size_t> at_joint) {
    if (joint >= p.joints.size()) return std::nullopt;
    const PJoint& j = p.joints[joint];
    // 3. no vertical restraint, no footing
    if (!j.restraint[2]) return std::nullopt;
    FootingLoads l = footing_loads(p, all_sets, design_sets, joint, at_joint);
    if (!(l.ps > 0.0) && !(l.pu > 0.0)) return std::nullopt;
    // Only pile_cap uses this force. Each bound is combined on its own, so both plan components
    // come from the same half.
    for (const DesignSet& s : design_sets)
        for (const SetHalf& t : {s.min(), s.max()})
            l.horizontal = std::max(l.horizontal, std::hypot(reaction(t, joint, 0), reaction(t, joint, 1)));
    // 7. the footing data
    const Foundation* f = override_footing;
    // The override comes first, then the joint's own foundation if its index is in range;
    // otherwise f stays null and the preferences decide.
    if (!f && j.foundation && *j.foundation < p.foundations.size()) f = &p.foundations[*j.foundation];
    const bool piles = f ? f->pile : p.design.found_kind == 1;
    FoundationDesign r = piles ? pile_cap(p, l, joint, f) : spread_footing(p, l, joint, f);
    // The named lists may be moved out only now, because pile_cap still reads service_named.
    r.service_loads = std::move(l.service_named);
    r.factored_loads = std::move(l.factored_named);
    // the levels from the soil depth the weight counts
    r.soil_depth = k_soil_cover;
    std::tie(r.z_top, r.z_bottom) = footing_levels(j.pos.z, r.soil_depth, r.h_mm);
    return r;
}

// True for a model with at least one truss frame, no vertical frame other than trusses, and its
// joints in the plane y = 0. design_all_foundations then returns an empty list.
bool plane_truss(const Project& p) {
    bool any_truss = false;
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        any_truss = any_truss || p.frames[f].truss;
        if (is_vertical(p, f).first && !p.frames[f].truss) return false;
    }
    if (!any_truss) return false;
    return std::all_of(p.joints.begin(), p.joints.end(), [](const PJoint& j) { return std::abs(j.pos.y) < 1e-6; });
}

}  // namespace

// Steel force times the lever arm to the middle of the concrete block, in kN·m. For as = 2010 mm²,
// b = 2000 mm, d = 209 mm, fc = 25 and fy = 420 MPa the block is 19.9 mm deep and the result
// 151.2. Very heavy steel makes the arm negative, which is why callers test for a positive value.
double phi_mn(double as, double b, double d, double fc, double fy) {
    return 0.9 * fy * as * (d - 0.5 * fy * as / (0.85 * fc * b)) / 1e6;
}

// Rounds down to 25 mm so that the steel is not less than asked: 201.06 mm² bars for 1500 mm² over
// 2000 mm give 268, laid at 250. The 75 mm floor can break that, so callers check the strength
// again.
double bar_spacing(double bar, double b, double as, double max_s) {
    const double s = as > 0.0 ? std::min(bar * b / as, max_s) : max_s;
    return std::max(std::floor(s / 25.0) * 25.0, 75.0);
}

// The column takes the place of soil over its own area, limited to the plan. A 2 m square footing
// under a 0.4 m square column carries soil on 4 - 0.16 = 3.84 m² and concrete on the rest.
double footing_weight(double b, double l, double h_mm, double cd, double cw, double soil_depth) {
    const double area = b * l, pedestal = std::min(cd * cw, area);
    return area * h_mm / 1000.0 * k_concrete_weight + (area - pedestal) * soil_depth * k_soil_weight +
           pedestal * soil_depth * k_concrete_weight;
}

std::pair<double, double> footing_levels(double z, double soil_depth, double h_mm) {
    const double top = z - soil_depth;
    return {top, top - h_mm / 1000.0};
}

// The weakest concrete among the columns at the joint decides. Without one, the strongest concrete
// in the project is used, and 25 MPa when there is none. Strengths are stored in kPa, hence the
// division.
double footing_concrete(const Project& p, std::span<const std::size_t> at_joint) {
    double weakest = std::numeric_limits<double>::infinity();
    for (std::size_t f : at_joint) {
        if (!valid_frame(p, f) || !is_vertical(p, f).first) continue;
        const std::size_t m = p.sections[p.frames[f].section].material;
        if (m < p.materials.size() && p.materials[m].kind == MaterialKind::Concrete && p.materials[m].strength > 0.0)
            weakest = std::min(weakest, p.materials[m].strength / 1000.0);
    }
    if (std::isfinite(weakest)) return weakest;
    double fc = 0.0;
    for (const Material& m : p.materials)
        if (m.kind == MaterialKind::Concrete && m.strength > 0.0) fc = std::max(fc, m.strength / 1000.0);
    return fc > 0.0 ? fc : 25.0;
}

double foundation_concrete_minimum(const Project& p) {
    // SNI 2847:2019 Table 19.2.1.1: 21 MPa under structures of seismic design category D to F
    if (p.seismic.enabled) {
        const char sdc = fea::site_coefficients(p.seismic.input).sdc;
        if (sdc >= 'D' && sdc <= 'F') return 21.0;
    }
    return 17.0;
}

// Returns an empty string when the concrete meets the minimum, which join_notes leaves out.
std::string foundation_concrete_note(const Project& p, double fc) {
    const double minimum = foundation_concrete_minimum(p);
    if (fc >= minimum) return {};
    return "fc' " + fixed(fc, 1) + " MPa di bawah minimum SNI 2847 untuk pondasi (" + fixed(minimum, 0) +
           " MPa) — didesain dengan mutu yang ditentukan";
}

// A capacity given by the user wins over the soil data. Otherwise, for a 400 mm driven pile of 12
// m through 5 m at N = 10 and 10 m at N = 30, Qs = 125.7 + 527.8 = 653.5 kN and Qp = 1508 kN, so
// qa = 864.6 kN and qt = 217.8 kN. With neither source only the text is set.
PileCapacity pile_capacity(const PileSpec& pile, std::span<const SoilLayer> layers) {
    PileCapacity out;
    if (pile.qa_user > 0.0) {
        out.qa = pile.qa_user;
        out.qt = 0.3 * pile.qa_user;
        out.text = "Qa = " + fixed(pile.qa_user, 0) + " kN/tiang (data penyelidikan tanah), tarik 0,3·Qa";
        return out;
    }
    if (layers.empty() || !(pile.len > 0.0) || !(pile.d > 0.0)) {
        out.text = "Data N-SPT atau panjang tiang belum diisi";
        return out;
    }
    const double d = pile.d / 1000.0, len = pile.len;
    double qs = 0.0, z = 0.0, n_stop = 0.0;
    for (const SoilLayer& layer : layers) {
        const double n = std::min(layer.nspt, 50.0);
        qs += 2.0 * n * k_pi * d * std::max(0.0, std::min(layer.thickness, len - z));
        z += layer.thickness;
        // Kept uncapped, as the tip has its own limit of 60 against 50 for the shaft. The loop
        // ends in the layer that holds the tip; a pile longer than the profile keeps the last
        // layer's value.
        n_stop = layer.nspt;
        if (z >= len) break;
    }
    if (z < len) qs += 2.0 * std::min(layers.back().nspt, 50.0) * k_pi * d * (len - z);
    const double n_tip = std::min(n_stop, 60.0);
    double qp = k_pi * d * d / 4.0 * std::min(40.0 * n_tip * len / d, 400.0 * n_tip);
    std::string suffix;
    if (pile.bored) {
        qp /= 3.0;
        qs /= 2.0;
        suffix = " (tiang bor: Qp/3, Qs/2)";
    }
    out.qa = (qp + qs) / 2.5;
    out.qt = qs / 3.0;
    out.text = "Meyerhof (SNI 8460): Qp = " + fixed(qp, 0) + " kN, Qs = " + fixed(qs, 0) + " kN" + suffix + ", SF " +
               fixed(2.5, 1) + " → Qa = " + fixed(out.qa, 0) + " kN; tarik Qs/3 = " + fixed(out.qt, 0) + " kN";
    return out;
}

// Coordinates are relative to the column centre, in the unit of s. In the layout of five the
// corners sit at s/√2 along each axis, which puts them exactly s from the middle pile. Counts
// without a case of their own get the grid of nine.
std::vector<std::pair<double, double>> pile_layout(std::uint32_t n, double s) {
    const double r3 = std::sqrt(3.0), a = s / std::sqrt(2.0);
    switch (n) {
        case 0:
        case 1:
            return {{0, 0}};
        case 2:
            return {{-s / 2, 0}, {s / 2, 0}};
        case 3:
            return {{0, s / r3}, {-s / 2, -s / (2 * r3)}, {s / 2, -s / (2 * r3)}};
        case 4:
            return {{-s / 2, -s / 2}, {s / 2, -s / 2}, {s / 2, s / 2}, {-s / 2, s / 2}};
        case 5:
            return {{-a, -a}, {a, -a}, {a, a}, {-a, a}, {0, 0}};
        case 6:
            return {{-s, -s / 2}, {-s, s / 2}, {0, -s / 2}, {0, s / 2}, {s, -s / 2}, {s, s / 2}};
        case 8:
            return {{-s, -s}, {-s, s}, {0, -s}, {0, s}, {s, -s}, {s, s}, {-s, 0}, {s, 0}};
        default:
            return {{-s, -s}, {-s, 0}, {-s, s}, {0, -s}, {0, 0}, {0, s}, {s, -s}, {s, 0}, {s, s}};
    }
}

// Rigid-cap distribution, p/n ± |x·my|/Σx² ± |y·mx|/Σy², with positions in mm. Four piles at ±600
// mm under 1200 kN and mx = 120 kN·m have Σy² = 1.44 m², so the spread is 50 and the result {350,
// 250}. A sum of zero, as for piles in one line, drops that moment's share.
std::pair<double, double> pile_load_extremes(std::span<const std::pair<double, double>> positions, double p, double mx,
                                             double my) {
    if (positions.empty()) return {-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    double sx2 = 0.0, sy2 = 0.0;
    for (const auto& [x, y] : positions) {
        sx2 += x * x / 1e6;
        sy2 += y * y / 1e6;
    }
    double hi = -std::numeric_limits<double>::infinity(), lo = std::numeric_limits<double>::infinity();
    const double n = double(positions.size());
    for (const auto& [x, y] : positions) {
        double spread = 0.0;
        if (sx2 > 0.0) spread += std::abs(x / 1000.0 * my) / sx2;
        if (sy2 > 0.0) spread += std::abs(y / 1000.0 * mx) / sy2;
        hi = std::max(hi, p / n + spread);
        lo = std::min(lo, p / n - spread);
    }
    return {hi, lo};
}

// Finds the frames at the joint by scanning the whole project, which suits a single joint; a run
// over many joints passes lists made beforehand to design_all_foundations.
std::optional<FoundationDesign> design_foundations(const Project& p, std::span<const fea::ResultSet> all_sets,
                                                   std::span<const fea::ResultSet* const> design_sets,
                                                   std::size_t joint, const Foundation* override_footing) {
    std::vector<std::size_t> at;
    for (std::size_t f = 0; f < p.frames.size(); ++f)
        if (p.frames[f].i == joint || p.frames[f].j == joint) at.push_back(f);
    const std::vector<DesignSet> plain = plain_design_sets(design_sets);
    return design_joint(p, all_sets, plain, joint, override_footing, at);
}

std::vector<FoundationDesign> design_all_foundations(const Project& p, std::span<const fea::ResultSet> all_sets,
                                                     std::span<const fea::ResultSet* const> design_sets,
                                                     std::span<const std::vector<std::size_t>> at_joint) {
    const std::vector<DesignSet> plain = plain_design_sets(design_sets);
    return design_all_foundations(p, all_sets, std::span<const DesignSet>(plain), at_joint);
}

std::vector<FoundationDesign> design_all_foundations(const Project& p, std::span<const fea::ResultSet> all_sets,
                                                     std::span<const DesignSet> design_sets,
                                                     std::span<const std::vector<std::size_t>> at_joint) {
    std::vector<FoundationDesign> out;
    if (plane_truss(p)) return out;
    // Joints beyond the end of at_joint are left out, and so are those that design_joint declines.
    // The position in the result is therefore not the joint number, which has to be read from the
    // record.
    for (std::size_t j = 0; j < p.joints.size() && j < at_joint.size(); ++j)
        if (auto r = design_joint(p, all_sets, design_sets, j, nullptr, at_joint[j])) out.push_back(std::move(*r));
    return out;
}

}  // namespace tavik
