#include "analysis/combo_rebuild.hpp"

#include "fixtures/project_fixture.hpp"
#include "project/level_loads.hpp"
#include "seismic.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace tavik;
using namespace tavik::fixture;

namespace {

// Site class SC of SNI 1726 Table 6/7 (Fa 1.3 up to Ss 0.5, Fv 1.5 up to S1 0.2), risk II:
//   A: Ss 0.10, S1 0.03 → SDS = 2/3 × 1.3 × 0.10 = 0.087, SD1 = 2/3 × 1.5 × 0.03 = 0.030
//   B: Ss 0.25, S1 0.08 → SDS 0.217, SD1 0.080
//   C: Ss 0.40, S1 0.12 → SDS 0.347, SD1 0.120
//   D: Ss 0.60, S1 0.30 → SDS = 2/3 × 1.3 × 0.6 = 0.52 ≥ 0.50
SeismicInput site_for(char sdc) {
    SeismicInput in = SeismicSettings{}.input;
    in.site = SiteClass::SC;
    in.risk = RiskCategory::II;
    const std::pair<double, double> ss_s1 = sdc == 'A'   ? std::pair{0.10, 0.03}
                                            : sdc == 'B' ? std::pair{0.25, 0.08}
                                            : sdc == 'C' ? std::pair{0.40, 0.12}
                                                         : std::pair{0.60, 0.30};
    in.ss = ss_s1.first;
    in.s1 = ss_s1.second;
    return in;
}

std::vector<std::string> case_names(const Project& p) {
    std::vector<std::string> out;
    for (const auto& c : p.cases) out.push_back(c.name);
    return out;
}

const PCombo* combo_named(const Project& p, const std::string& name) {
    for (const auto& c : p.combos)
        if (c.name == name) return &c;
    return nullptr;
}

// Two 4 m bays of 3 m columns with DEAD, LIVE and the default seismic input (site SD, D).
Project frame_with_cases() {
    Project p = two_material_project();
    const std::size_t a = joint(p, 0, 0, 0), b = joint(p, 0, 0, 3), c = joint(p, 8, 0, 0), d = joint(p, 8, 0, 3),
                      e = joint(p, 4, 0, 3);
    frame(p, a, b);
    frame(p, c, d);
    frame(p, b, e);
    frame(p, e, d);
    add_case(p, "DEAD", CaseKind::Dead, 1.0);
    add_case(p, "LIVE", CaseKind::Live);
    return p;
}

}  // namespace

TEST(ComboRebuild, OrthogonalRequirementByCategoryAndPlan) {
    const double deg = std::acos(-1.0) / 180;
    struct Row {
        const char* name;
        bool enabled, automatic, manual_on;
        char sdc;
        double beam_deg, rise;  // one 6 m plan-length member at 3 m, rising by `rise`
        bool applies;
        std::string text;
    } rows[] = {
        {"no seismic", false, true, true, 'D', 0, 0, false, "tanpa gempa"},
        {"manual on", true, false, true, 'A', 0, 0, true, "diatur manual: dipakai"},
        {"manual off", true, false, false, 'D', 30, 0, false, "diatur manual: tidak dipakai"},
        {"A", true, true, false, 'A', 30, 0, false, "KDS A: tiap arah ditinjau terpisah (§7.5.2)"},
        {"B", true, true, true, 'B', 30, 0, false, "KDS B: tiap arah ditinjau terpisah (§7.5.2)"},
        {"C, beam at 30°", true, true, false, 'C', 30, 0, true,
         "KDS C dengan sistem tidak sejajar sumbu (ketidakberaturan horizontal 5): 100/30 (§7.5.3)"},
        // sin 1° = 0.0175 < 0.02: along the axis
        {"C, beam at 1°", true, true, false, 'C', 1, 0, false,
         "KDS C tanpa ketidakberaturan horizontal 5: tiap arah terpisah (§7.5.3)"},
        // sin 1.1° = 0.0192 < 0.02
        {"C, beam at 1.1°", true, true, false, 'C', 1.1, 0, false,
         "KDS C tanpa ketidakberaturan horizontal 5: tiap arah terpisah (§7.5.3)"},
        // sin 1.2° = 0.0209 > 0.02 with a rise of 1.1 m < 0.2 × 6
        {"C, skew 1.2° nearly flat", true, true, false, 'C', 1.2, 1.1, true,
         "KDS C dengan sistem tidak sejajar sumbu (ketidakberaturan horizontal 5): 100/30 (§7.5.3)"},
        // a brace rising 1.3 m over 6 m: 1.3 > 0.2 × 6
        {"C, steep brace at 30°", true, true, false, 'C', 30, 1.3, false,
         "KDS C tanpa ketidakberaturan horizontal 5: tiap arah terpisah (§7.5.3)"},
        {"D", true, true, false, 'D', 0, 0, true,
         "KDS D: kolom/dinding bagian dua sistem berpotongan → 100/30 (§7.5.4)"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Project p = two_material_project();
        p.seismic.enabled = r.enabled;
        p.seismic.input = site_for(r.sdc);
        ASSERT_EQ(fea::site_coefficients(p.seismic.input).sdc, r.sdc);
        p.combo_settings.orthogonal_auto = r.automatic;
        p.combo_settings.orthogonal_30 = r.manual_on;
        const std::size_t a = joint(p, 0, 0, 3);
        const std::size_t b = joint(p, 6 * std::cos(r.beam_deg * deg), 6 * std::sin(r.beam_deg * deg), 3 + r.rise);
        frame(p, a, b);
        const auto [applies, text] = orthogonal_requirement(p);
        EXPECT_EQ(applies, r.applies);
        EXPECT_EQ(text, r.text);
    }
    // a skewed member of 0.5 m plan length or less does not count
    Project p = two_material_project();
    p.seismic.enabled = true;
    p.seismic.input = site_for('C');
    frame(p, joint(p, 0, 0, 3), joint(p, 0.35, 0.35, 3));  // 0.495 m
    EXPECT_FALSE(orthogonal_requirement(p).first);
}

TEST(ComboRebuild, EnsureQuakeCases) {
    // seismic off, both directions, accidental on, no spectrum: the eccentric cases, no torsion
    Project p = two_material_project();
    add_case(p, "DEAD", CaseKind::Dead, 1.0);
    const std::size_t ex = add_case(p, "EX", CaseKind::Other);
    p.cases[ex].joint_loads.push_back({0, {1, 0, 0, 0, 0, 0}});
    joint(p, 0, 0, 0);
    ensure_quake_cases(p);
    const std::vector<std::string> expected = {"DEAD", "EX", "EX(+e)", "EX(-e)", "EY", "EY(+e)", "EY(-e)"};
    EXPECT_EQ(case_names(p), expected);
    for (std::size_t k = 1; k < p.cases.size(); ++k) {
        EXPECT_EQ(p.cases[k].kind, CaseKind::Quake) << p.cases[k].name;
        EXPECT_TRUE(p.cases[k].auto_) << p.cases[k].name;
        EXPECT_EQ(p.cases[k].self_weight, 0.0);
    }
    EXPECT_FALSE(p.cases[0].auto_);
    EXPECT_EQ(p.cases[ex].joint_loads.size(), 1u);  // the user's loads stay
    ensure_quake_cases(p);
    EXPECT_EQ(case_names(p), expected);  // a second call adds nothing

    // the spectrum on: torsion cases; off again: they go, the eccentric cases stay
    p.seismic.response_spectrum = true;
    ensure_quake_cases(p);
    std::vector<std::string> with_torsion = {"DEAD",   "EX",     "EX(+e)",    "EX(-e)",   "EY",
                                             "EY(+e)", "EY(-e)", "TX(torsi)", "TY(torsi)"};
    EXPECT_EQ(case_names(p), with_torsion);
    p.seismic.response_spectrum = false;
    ensure_quake_cases(p);
    EXPECT_EQ(case_names(p), expected);

    // accidental off or a direction off removes nothing
    p.seismic.response_spectrum = true;
    ensure_quake_cases(p);
    p.seismic.accidental = false;
    p.seismic.dir_y = false;
    p.seismic.response_spectrum = false;
    ensure_quake_cases(p);
    EXPECT_EQ(case_names(p), with_torsion);

    // only X: no "EY" made
    Project q = two_material_project();
    q.seismic.dir_y = false;
    q.seismic.accidental = false;
    ensure_quake_cases(q);
    EXPECT_EQ(case_names(q), std::vector<std::string>{"EX"});
}

TEST(ComboRebuild, EnsureQuakeCasesSetsTheLiveMassFactor) {
    struct Row {
        double psi, factor;
    } rows[] = {{0.5, 0.5}, {0.25, 0.25}, {0.0, 0.0}, {-1.0, 0.0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.psi);
        Project p = two_material_project();
        p.modal.mass_cases = {{"DEAD", 1.0}, {"LIVE", 0.3}, {"LIVE", 0.7}, {"SDL", 0.9}};
        p.seismic.psi_live = r.psi;
        ensure_quake_cases(p);
        EXPECT_EQ(p.modal.mass_cases[1].factor, r.factor);
        EXPECT_EQ(p.modal.mass_cases[0].factor, 1.0);
        EXPECT_EQ(p.modal.mass_cases[2].factor, 0.7);  // only the first "LIVE"
        EXPECT_EQ(p.modal.mass_cases[3].factor, 0.9);
    }
    Project p = two_material_project();
    p.modal.mass_cases = {{"live", 0.3}};
    p.seismic.psi_live = 0.5;
    ensure_quake_cases(p);
    EXPECT_EQ(p.modal.mass_cases[0].factor, 0.3);
}

TEST(ComboRebuild, RegenerateCombosNamesTermsAndKeepsManualOnes) {
    Project p = frame_with_cases();
    PCombo old;
    old.name = "OLD";
    old.terms.push_back({combo_term::Case{"DEAD"}, 2.0});
    p.combos.push_back(old);  // automatic: does not survive
    PCombo mine;
    mine.name = "MINE";
    mine.manual = true;
    mine.terms.push_back({combo_term::Case{"LIVE"}, 1.0});
    p.combos.push_back(mine);
    regenerate_combos(p);

    EXPECT_EQ(combo_named(p, "OLD"), nullptr);
    ASSERT_FALSE(p.combos.empty());
    EXPECT_EQ(p.combos.back().name, "MINE");
    EXPECT_TRUE(p.combos.back().manual);
    // 1.4D: a designed strength row on the dead case by name
    const PCombo* d14 = combo_named(p, "1.4D");
    ASSERT_NE(d14, nullptr);
    EXPECT_TRUE(d14->design);
    EXPECT_FALSE(d14->manual);
    EXPECT_EQ(d14->purpose, ComboPurpose::Strength);
    ASSERT_EQ(d14->terms.size(), 1u);
    EXPECT_EQ(term_variant_name(d14->terms[0].term), "Case");
    EXPECT_EQ(term_name(d14->terms[0].term), "DEAD");
    EXPECT_DOUBLE_EQ(d14->terms[0].factor, 1.4);
    // the envelope names the strength rows, is not designed
    const PCombo* env = combo_named(p, "ENVELOPE");
    ASSERT_NE(env, nullptr);
    EXPECT_FALSE(env->design);
    EXPECT_EQ(env->kind, ComboType::Envelope);
    ASSERT_FALSE(env->terms.empty());
    EXPECT_EQ(term_variant_name(env->terms[0].term), "Combo");
    EXPECT_EQ(term_name(env->terms[0].term), "1.4D");
    // service rows: not designed, purpose Service, with their own envelope
    const PCombo* sdl = combo_named(p, "S: D+L");
    ASSERT_NE(sdl, nullptr);
    EXPECT_FALSE(sdl->design);
    EXPECT_EQ(sdl->purpose, ComboPurpose::Service);
    ASSERT_NE(combo_named(p, "ENVELOPE LAYAN"), nullptr);

    // a second call gives the same list
    const std::vector<PCombo> first = p.combos;
    regenerate_combos(p);
    ASSERT_EQ(p.combos.size(), first.size());
    for (std::size_t k = 0; k < first.size(); ++k) {
        EXPECT_EQ(p.combos[k].name, first[k].name);
        EXPECT_EQ(p.combos[k].design, first[k].design);
        ASSERT_EQ(p.combos[k].terms.size(), first[k].terms.size());
        for (std::size_t t = 0; t < first[k].terms.size(); ++t) {
            EXPECT_EQ(term_name(p.combos[k].terms[t].term), term_name(first[k].terms[t].term));
            EXPECT_EQ(p.combos[k].terms[t].factor, first[k].terms[t].factor);
        }
    }

    // service off: no service rows
    p.combo_settings.service = false;
    regenerate_combos(p);
    for (const auto& c : p.combos) EXPECT_NE(c.purpose, ComboPurpose::Service) << c.name;

    // a project the model builder refuses keeps its combinations as they are
    Project broken = p;
    broken.frames[0].j = 99;
    broken.combos.push_back(old);
    const std::size_t n = broken.combos.size();
    regenerate_combos(broken);
    ASSERT_EQ(broken.combos.size(), n);
    EXPECT_EQ(broken.combos.back().name, "OLD");
}

TEST(ComboRebuild, RegenerateCombosManualEnvelopeAndEditedRows) {
    // The user's "ENVELOPE" replaces the generated one and comes after every generated
    // combination; an edited (now manual) "1.4D" stands in for the generated row, and the
    // generated envelope of the service rows still names it by name.
    Project p = frame_with_cases();
    regenerate_combos(p);
    const std::size_t generated = p.combos.size();
    PCombo env;
    env.name = "ENVELOPE";
    env.kind = ComboType::Envelope;
    env.manual = true;
    env.terms.push_back({combo_term::Combo{"1.4D"}, 1.0});
    PCombo d14 = *combo_named(p, "1.4D");
    d14.manual = true;
    d14.terms[0].factor = 1.5;
    p.combos.push_back(env);
    p.combos.push_back(d14);
    regenerate_combos(p);
    ASSERT_EQ(p.combos.size(), generated);
    EXPECT_EQ(p.combos[generated - 2].name, "ENVELOPE");
    EXPECT_TRUE(p.combos[generated - 2].manual);
    EXPECT_EQ(p.combos[generated - 1].name, "1.4D");
    EXPECT_EQ(p.combos[generated - 1].terms[0].factor, 1.5);
    for (std::size_t k = 0; k + 2 < generated; ++k) {
        EXPECT_FALSE(p.combos[k].manual) << p.combos[k].name;
        EXPECT_NE(p.combos[k].name, "ENVELOPE");
        EXPECT_NE(p.combos[k].name, "1.4D");
    }
}

TEST(ComboRebuild, RegenerateCombosWithSeismicCases) {
    // Default input (site SD, SDS 0.528, category D): orthogonal parts, spectral terms by name,
    // the seismic parts not designed; seismic off: nothing refers to the quake cases.
    Project p = frame_with_cases();
    p.seismic.enabled = true;
    p.seismic.response_spectrum = true;
    ensure_quake_cases(p);
    regenerate_combos(p);
    const PCombo* ex = combo_named(p, "E_X");
    ASSERT_NE(ex, nullptr);
    EXPECT_FALSE(ex->design);
    EXPECT_EQ(ex->purpose, ComboPurpose::Strength);
    ASSERT_NE(combo_named(p, "E_X+0.3E_Y"), nullptr);
    bool spectral_x = false, spectral_y = false;
    for (const auto& c : p.combos)
        for (const auto& t : c.terms)
            if (term_variant_name(t.term) == "Spectral") {
                spectral_x = spectral_x || term_name(t.term) == "RSX";
                spectral_y = spectral_y || term_name(t.term) == "RSY";
            }
    EXPECT_TRUE(spectral_x);
    EXPECT_TRUE(spectral_y);
    // every term names something that exists: a case, a listed combination or RSX / RSY
    for (const auto& c : p.combos)
        for (const auto& t : c.terms) {
            const std::string& n = term_name(t.term);
            if (term_variant_name(t.term) == "Case")
                EXPECT_NE(std::find(case_names(p).begin(), case_names(p).end(), n), case_names(p).end()) << n;
            else if (term_variant_name(t.term) == "Combo")
                EXPECT_NE(combo_named(p, n), nullptr) << n;
            else
                EXPECT_TRUE(n == "RSX" || n == "RSY") << n;
        }

    p.seismic.enabled = false;
    regenerate_combos(p);
    for (const auto& c : p.combos)
        for (const auto& t : c.terms) {
            EXPECT_NE(term_variant_name(t.term), "Spectral") << c.name;
            EXPECT_NE(term_name(t.term).substr(0, 1), "E") << c.name;
        }
}

TEST(ComboRebuild, RegenerateCombosOverstrengthNeedsADiscontinuity) {
    // combination setting on (the default) in a frame without discontinuous columns: no Ω0 rows;
    // a column standing on the beam at x = 4 makes them (Ω0 of the input).
    Project p = frame_with_cases();
    p.seismic.enabled = true;
    ensure_quake_cases(p);
    regenerate_combos(p);
    auto overstrength = [](const Project& q) {
        return std::count_if(q.combos.begin(), q.combos.end(),
                             [](const PCombo& c) { return c.purpose == ComboPurpose::Overstrength; });
    };
    EXPECT_EQ(overstrength(p), 0);
    EXPECT_EQ(combo_named(p, "ENVELOPE Ω0"), nullptr);
    frame(p, 4, joint(p, 4, 0, 6));
    const auto flags = discontinuity_supports(p);
    ASSERT_NE(std::find(flags.begin(), flags.end(), true), flags.end());
    regenerate_combos(p);
    EXPECT_GT(overstrength(p), 0);
    const PCombo* env = combo_named(p, "ENVELOPE Ω0");
    ASSERT_NE(env, nullptr);
    EXPECT_FALSE(env->design);
    // the setting off, or seismic off: none
    for (int k = 0; k < 2; ++k) {
        Project q = p;
        if (k == 0) q.combo_settings.overstrength = false;
        if (k == 1) q.seismic.enabled = false;
        regenerate_combos(q);
        EXPECT_EQ(overstrength(q), 0) << k;
    }
}
