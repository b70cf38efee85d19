/*
 * Prepares the seismic load cases a project's settings call for and then rebuilds its automatic
 * load combinations. The rebuild gives the generator a reduced model, with just case names, case
 * kinds and spectral directions, and turns the indices in its answer back into names that the
 * project can store. Cases must be in place before the combinations are rebuilt, since a case
 * added later is not seen until the next rebuild. The orthogonal rule is decided separately, so
 * that both the rebuild and a caller wanting the explanation get the same answer.
 */
#include "analysis/combo_rebuild.hpp"

#include "analysis/build.hpp"
#include "combos.hpp"
#include "math.hpp"
#include "project/deletes.hpp"
#include "project/edits.hpp"
#include "project/level_loads.hpp"
#include "project/undo.hpp"
#include "seismic.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tavik {

namespace {

// Applied to existing cases as well as new ones, so a case that already has the name gets its kind
// and automatic flag overwritten.
void mark_quake(PCase& c) {
    c.auto_ = true;
    c.kind = CaseKind::Quake;
}

// A horizontal member skewed to both plan axes (SNI 1726 §7.3.2.2, horizontal irregularity 5).
bool skewed_horizontal(const Project& p, const PFrame& f) {
    // A missing joint makes the member count as not skewed, so the geometry can be tested before
    // the model references have been checked.
    if (f.i >= p.joints.size() || f.j >= p.joints.size()) return false;
    const Vec3 d = p.joints[f.j].pos - p.joints[f.i].pos;
    const double l = std::hypot(d.x, d.y);
    // The limits compare with the plan length l. A run of 4 by 3 has l = 5 and both parts exceed
    // 0.1, so it is skewed; a run of 6 by 0.1 has a limit of about 0.12 and passes as parallel to
    // an axis.
    return l > 0.5 && std::abs(d.z) < 0.2 * l && std::abs(d.x) > 0.02 * l && std::abs(d.y) > 0.02 * l;
}

// The origin of a generated combination, from its group and what it holds.
CaseOrigin generated_origin(const fea::GeneratedCombo& g) {
    // The order of the tests matters: a seismic part keeps this origin whatever its row, and the
    // envelope row is tested before the overstrength group so that an overstrength envelope gets
    // its own origin.
    if (g.group == fea::ComboGroup::SeismicPart) return CaseOrigin::SeismicPart;
    if (g.row == fea::ComboRow::Envelope) switch (g.group) {
            case fea::ComboGroup::Service:
                return CaseOrigin::ServiceEnvelope;
            case fea::ComboGroup::Overstrength:
                return CaseOrigin::OverstrengthEnvelope;
            default:
                return CaseOrigin::Envelope;
        }
    if (g.group == fea::ComboGroup::Overstrength) return CaseOrigin::Overstrength;
    // Strength and service combinations both end here and are told apart by row alone; a row that
    // is neither wind nor seismic counts as gravity.
    switch (g.row) {
        case fea::ComboRow::Wind:
            return CaseOrigin::Wind;
        case fea::ComboRow::Seismic:
            return CaseOrigin::Seismic;
        default:
            return CaseOrigin::Gravity;
    }
}

}  // namespace

// Works through the enabled directions and leaves the cases of a disabled one as they are. Cases
// are matched by name, so running it again with the same settings marks the same cases.
void ensure_quake_cases(Project& p) {
    const SeismicSettings& s = p.seismic;
    const struct {
        bool on;
        const char* name;
        const char* torsion;
        CaseOrigin torsion_origin;
    } dirs[] = {{s.dir_x, "EX", "TX(torsi)", CaseOrigin::TorsionX}, {s.dir_y, "EY", "TY(torsi)", CaseOrigin::TorsionY}};
    for (const auto& d : dirs) {
        if (!d.on) continue;
        mark_quake(p.cases[find_or_add_case(p, d.name, CaseKind::Quake)]);
        // Without accidental eccentricity the direction is finished here, and its eccentric and
        // torsion cases are neither made nor removed.
        if (!s.accidental) continue;
        for (const char* tail : {"(+e)", "(-e)"})
            mark_quake(p.cases[find_or_add_case(p, std::string(d.name) + tail, CaseKind::Quake)]);
        if (s.response_spectrum) {
            PCase& torsion = p.cases[find_or_add_case(p, d.torsion, CaseKind::Quake)];
            mark_quake(torsion);
            torsion.origin = d.torsion_origin;
        } else {
            // Without a response spectrum the torsion case is taken out if the project has one of
            // that name; if it has none, nothing happens.
            auto it = std::find_if(p.cases.begin(), p.cases.end(), [&](const PCase& c) { return c.name == d.torsion; });
            if (it != p.cases.end()) remove_item(p, ItemKind::Case, std::size_t(it - p.cases.begin()));
        }
    }
    for (MassCase& m : p.modal.mass_cases)
        if (m.name == "LIVE") {
            // A negative factor becomes 0. The first entry named LIVE is set and the search ends;
            // if there is none, no entry is added.
            m.factor = s.psi_live > 0.0 ? s.psi_live : 0.0;
            break;
        }
}

// Everything is gathered in local lists and p.combos is replaced in the last step, so the early
// return leaves the project's combinations untouched.
void regenerate_combos(Project& p) {
    // 1. the user's own combinations
    std::vector<PCombo> manual;
    for (const PCombo& c : p.combos)
        if (c.manual) manual.push_back(clone_combo(c));
    // 2. the case list as the analysis sees it (one model case per project case, by name and
    //    kind); a project the analysis cannot build keeps its combinations
    if (!check_model_references(p).empty()) return;
    // The cases go in with the same order and count as p.cases, without their loads.
    fea::FeModel model;
    for (const PCase& pc : p.cases) {
        fea::FeCase c;
        c.name = pc.name;
        c.kind = pc.kind;
        model.cases.push_back(std::move(c));
    }
    // 3.–5. options
    const SeismicSettings& s = p.seismic;
    fea::ComboOptions opt;
    opt.rho = s.input.rho;
    opt.envelopes = true;
    // With seismic design off, no spectral case is made and sds keeps the default of the options.
    if (s.enabled) {
        if (s.response_spectrum) {
            const std::pair<bool, const char*> rs[] = {{s.dir_x, "RSX"}, {s.dir_y, "RSY"}};
            for (std::uint8_t d = 0; d < 2; ++d) {
                if (!rs[d].first) continue;
                fea::SpectralCase sc;
                sc.name = rs[d].second;
                // The direction is 0 for x and 1 for y, following the order of the pairs above.
                sc.dir = d;
                model.spectral.push_back(std::move(sc));
            }
        }
        opt.sds = fea::site_coefficients(s.input).sds;
    }
    opt.orthogonal = orthogonal_requirement(p).first;
    bool overstrength = false;
    if (s.enabled && p.combo_settings.overstrength) {
        // The setting alone is not enough: at least one support must be flagged as lying under a
        // discontinuity, otherwise omega0 is passed as 0 and no overstrength combinations are
        // requested.
        const std::vector<bool> flags = discontinuity_supports(p);
        overstrength = std::find(flags.begin(), flags.end(), true) != flags.end();
    }
    opt.omega0 = overstrength ? s.input.omega0 : 0.0;
    // 6. the generator
    const std::vector<fea::GeneratedCombo> generated =
        fea::generate_combos(model, opt, p.combo_settings.service, overstrength);
    // 7. project combinations, terms by name
    std::vector<PCombo> out;
    for (const fea::GeneratedCombo& g : generated) {
        const bool replaced =
            std::any_of(manual.begin(), manual.end(), [&](const PCombo& m) { return m.name == g.name; });
        if (replaced) continue;  // 8. a manual one of that name stands in its place
        PCombo c;
        c.name = g.name;
        c.kind = g.combo_type;
        c.manual = false;
        c.origin = generated_origin(g);
        for (const auto& [src, factor] : g.terms) {
            ComboTermFactor t;
            t.factor = factor;
            switch (src.kind) {
                case fea::TermSource::Kind::Case:
                    t.term = combo_term::Case{model.cases[src.index].name};
                    break;
                case fea::TermSource::Kind::Spectral:
                    t.term = combo_term::Spectral{model.spectral[src.index].name};
                    break;
                case fea::TermSource::Kind::Combo:
                    // The index counts in the full generated list, including combinations skipped
                    // for a manual one. Since the link is stored by name, an envelope that names a
                    // skipped combination refers to the manual one in its place.
                    t.term = combo_term::Combo{generated[src.index].name};
                    break;
            }
            c.terms.push_back(std::move(t));
        }
        switch (g.group) {
            case fea::ComboGroup::SeismicPart:
                c.design = false, c.purpose = ComboPurpose::Strength;
                break;
            case fea::ComboGroup::Strength:
                // The envelope of the strength group is kept out of design while its member
                // combinations stay in: a Seismic row gives design = true, an Envelope row gives
                // false.
                c.design = c.origin != CaseOrigin::Envelope, c.purpose = ComboPurpose::Strength;
                break;
            case fea::ComboGroup::Service:
                c.design = false, c.purpose = ComboPurpose::Service;
                break;
            case fea::ComboGroup::Overstrength:
                c.design = false, c.purpose = ComboPurpose::Overstrength;
                break;
        }
        out.push_back(std::move(c));
    }
    // Manual combinations follow the generated ones in their former order. A generated one may
    // name a later manual one, because names are resolved when the model is built.
    for (PCombo& m : manual) out.push_back(std::move(m));
    p.combos = std::move(out);
}

// The tests run from the most decisive down: seismic off, then a choice set by hand, then the
// design category. The text gives the reason for the same branch that set the flag, in the
// language asked for.
std::pair<bool, std::string> orthogonal_requirement(const Project& p, Lang lang) {
    const auto in = [lang](const char* id, const char* en) { return std::string(in_lang(lang, id, en)); };
    if (!p.seismic.enabled) return {false, in("tanpa gempa", "no seismic")};
    const ComboSettings& cs = p.combo_settings;
    if (!cs.orthogonal_auto)
        return {cs.orthogonal_30, cs.orthogonal_30 ? in("diatur manual: dipakai", "set by hand: used")
                                                   : in("diatur manual: tidak dipakai", "set by hand: not used")};
    const char sdc = fea::site_coefficients(p.seismic.input).sdc;
    const std::string kds = in("KDS ", "SDC ") + sdc;
    if (sdc == 'A' || sdc == 'B')
        return {false, kds + in(": tiap arah ditinjau terpisah (§7.5.2)", ": each direction taken alone (§7.5.2)")};
    if (sdc == 'C') {
        // One skewed member anywhere in the project is enough to require the rule in category C.
        const bool skewed =
            std::any_of(p.frames.begin(), p.frames.end(), [&](const PFrame& f) { return skewed_horizontal(p, f); });
        if (skewed)
            return {true,
                    kds + in(" dengan sistem tidak sejajar sumbu (ketidakberaturan horizontal 5): 100/30 (§7.5.3)",
                             " with a system not parallel to the axes (horizontal irregularity 5): 100/30 "
                             "(§7.5.3)")};
        return {false, kds + in(" tanpa ketidakberaturan horizontal 5: tiap arah terpisah (§7.5.3)",
                                " without horizontal irregularity 5: each direction alone (§7.5.3)")};
    }
    // Categories other than A, B and C arrive here and get the rule without any look at the
    // geometry.
    return {true, kds + in(": kolom/dinding bagian dua sistem berpotongan → 100/30 (§7.5.4)",
                           ": columns/walls part of two intersecting systems → 100/30 (§7.5.4)")};
}

}  // namespace tavik
