// The combination manager's rules: formula texts, new manual combinations, the editor's term
// sources, the delete and rebuild checkpoints, the seismic texts and the case kinds.
#include "app/combos_window.hpp"

#include "analysis/combo_rebuild.hpp"
#include "app/app.hpp"
#include "project/combo_terms.hpp"
#include "project/library.hpp"
#include "project/undo.hpp"

#include "fixtures/app_fixture.hpp"
#include "fixtures/project_fixture.hpp"

#include <gtest/gtest.h>

using namespace tavik;
using namespace tavik::fixture;

namespace {

// Makes case terms only; callers append combination and spectral terms themselves. The manual flag
// keeps its default of false, which the rebuild and add-term tests rely on.
PCombo linear(std::string name, std::vector<std::pair<std::string, double>> terms,
              ComboPurpose purpose = ComboPurpose::Strength) {
    PCombo c;
    c.name = std::move(name);
    c.purpose = purpose;
    for (auto& [n, f] : terms) c.terms.push_back({combo_term::Case{n}, f});
    return c;
}

// The combinations are named C1 to Cn while their indices run from 0, so index 1 is "C2".
App app_with_combos(std::size_t n) {
    App app = app_with(new_project());
    for (std::size_t k = 0; k < n; ++k)
        app.doc.project.combos.push_back(linear("C" + std::to_string(k + 1), {{"DEAD", 1.4}}));
    return app;
}

// Expands nested combinations first, so a quake case reached through another combination counts
// too. A spectral term counts at once; a case counts by its kind, looked up by name, and a name
// without a case is no quake. Factors are not looked at.
bool names_quake(const Project& p, const PCombo& c) {
    std::vector<ComboTermFactor> flat;
    expand_combo_terms(p, c, 1.0, 0, flat);
    for (const auto& t : flat) {
        if (std::holds_alternative<combo_term::Spectral>(t.term)) return true;
        for (const PCase& pc : p.cases)
            if (pc.name == term_name(t.term) && pc.kind == CaseKind::Quake) return true;
    }
    return false;
}

}  // namespace

TEST(CombosUiModel, FormulaTexts) {
    struct Row {
        const char* what;
        PCombo combo;
        const char* text;
    };
    // Twelve terms on purpose: an envelope's text gives their number and does not list them.
    PCombo envelope;
    envelope.kind = ComboType::Envelope;
    for (int k = 0; k < 12; ++k) envelope.terms.push_back({combo_term::Combo{"C" + std::to_string(k)}, 1.0});
    // Mixes the three kinds of term, to show that only a combination's name goes into brackets.
    PCombo nested = linear("N", {{"DEAD", 0.9}});
    nested.terms.push_back({combo_term::Combo{"COMB1"}, 1.0});
    nested.terms.push_back({combo_term::Spectral{"RSX"}, -0.3});
    // Between terms the sign becomes the separator and the factor is printed without it: −1.6
    // after D reads "− 1.6·L". The first term has no separator, so its minus stays attached, as in
    // "−1·D". Trailing zeros are dropped, and 1.23456 rounds to 1.235.
    const Row rows[] = {
        {"signs between terms", linear("A", {{"D", 1.2}, {"L", -1.6}, {"Lr", 0.5}}), "1.2·D − 1.6·L + 0.5·Lr"},
        {"negative first factor", linear("B", {{"D", -1.0}, {"L", -1.6}, {"Lr", 0.5}}), "−1·D − 1.6·L + 0.5·Lr"},
        {"three decimals at most, zero is added", linear("C", {{"D", 1.23456}, {"L", 0.0}}), "1.235·D + 0·L"},
        {"combination in brackets", nested, "0.9·DEAD + 1·[COMB1] − 0.3·RSX"},
        {"no terms", linear("E", {}), ""},
        {"envelope", envelope, "Selubung (12 kombinasi)"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(combo_formula_text(r.combo), r.text);
    }
    // The language outlives this test, so it is set back at the end.
    set_english(true);
    EXPECT_EQ(combo_formula_text(envelope), "Envelope (12 combinations)");
    set_english(false);
}

// The new combination takes its purpose from the open tab, and only a strength combination is
// marked for design.
TEST(CombosUiModel, NewManualCombination) {
    struct Row {
        ComboPurpose group;
        ComboPurpose purpose;
        bool design;
    };
    // The last row holds a value outside the enumeration, which must end up as Overstrength.
    for (const Row r : {Row{ComboPurpose::Strength, ComboPurpose::Strength, true},
                        Row{ComboPurpose::Service, ComboPurpose::Service, false},
                        Row{ComboPurpose::Overstrength, ComboPurpose::Overstrength, false},
                        Row{ComboPurpose(7), ComboPurpose::Overstrength, false}}) {
        SCOPED_TRACE(int(r.group));
        App app = app_with_combos(5);
        app.doc.project.combos[2].name = "COMB6";  // the count names it all the same
        app.win.combos.combo_group = r.group;
        add_manual_combo(app.doc, app.win);
        ASSERT_EQ(app.doc.project.combos.size(), 6u);
        const PCombo& c = app.doc.project.combos.back();
        EXPECT_EQ(c.name, "COMB6");
        EXPECT_EQ(c.kind, ComboType::Linear);
        EXPECT_TRUE(c.terms.empty());
        EXPECT_EQ(c.purpose, r.purpose);
        EXPECT_EQ(c.design, r.design);
        EXPECT_TRUE(c.manual);
        EXPECT_TRUE(app.win.combos.combo_editor_open);
        // The editor opens on the combination just appended: the sixth, at index 5.
        EXPECT_EQ(app.win.combos.combo_editor_index, 5u);
        EXPECT_TRUE(app.doc.history.undo_stack.empty());  // an edit in place
    }
}

// A combination is offered only those before it in the list. This keeps references pointing
// backwards, so that no combination can be chosen as a term of itself or form a loop.
TEST(CombosUiModel, TermSources) {
    App app = app_with_combos(3);
    // Gathers the labels in the order given, since the order is part of what is checked.
    const auto labels = [&](std::size_t combo) {
        std::vector<std::string> out;
        for (const auto& s : term_sources(app.doc.project, combo)) out.push_back(s.label);
        return out;
    };
    // The new project's cases DEAD, SDL, LIVE, then the spectral sources, then earlier combinations.
    EXPECT_EQ(labels(0), (std::vector<std::string>{"DEAD", "SDL", "LIVE", "RSX", "RSY"}));
    // Index 2 is C3, which sees C1 and C2 but not itself.
    EXPECT_EQ(labels(2), (std::vector<std::string>{"DEAD", "SDL", "LIVE", "RSX", "RSY", "[C1]", "[C2]"}));
    // With three cases and two spectral sources in front, index 3 is the first spectral source and
    // index 6 the last combination. The brackets belong to the label; the term holds the bare name
    // "C2".
    const auto sources = term_sources(app.doc.project, 2);
    EXPECT_TRUE(std::holds_alternative<combo_term::Spectral>(sources[3].term));
    EXPECT_TRUE(std::holds_alternative<combo_term::Combo>(sources[6].term));
    EXPECT_EQ(term_name(sources[6].term), "C2");
    // without cases, the spectral sources stay
    app.doc.project.cases.clear();
    EXPECT_EQ(labels(0), (std::vector<std::string>{"RSX", "RSY"}));
}

// A new term starts as the project's first case with factor 1 and marks the combination manual.
// Without a case the call reports false and changes neither the terms nor the flag.
TEST(CombosUiModel, AddTermNeedsACase) {
    Project p = new_project();
    PCombo c = linear("X", {});
    ASSERT_TRUE(add_combo_term(p, c));
    ASSERT_EQ(c.terms.size(), 1u);
    EXPECT_EQ(term_name(c.terms[0].term), "DEAD");
    EXPECT_TRUE(std::holds_alternative<combo_term::Case>(c.terms[0].term));
    EXPECT_DOUBLE_EQ(c.terms[0].factor, 1.0);
    EXPECT_TRUE(c.manual);
    p.cases.clear();
    PCombo d = linear("Y", {});
    EXPECT_FALSE(add_combo_term(p, d));
    EXPECT_TRUE(d.terms.empty());
    EXPECT_FALSE(d.manual);
}

// Follows one editor through its states: opened on 1, moved to 2, closed by a repeated request for
// 2, opened again and closed by the change of tab.
TEST(CombosUiModel, EditorRequestsAndTabs) {
    App app = app_with_combos(3);
    request_combo_editor(app.win.combos, 1);
    EXPECT_TRUE(app.win.combos.combo_editor_open);
    request_combo_editor(app.win.combos, 2);  // another combination: stays open on it
    EXPECT_TRUE(app.win.combos.combo_editor_open);
    EXPECT_EQ(app.win.combos.combo_editor_index, 2u);
    request_combo_editor(app.win.combos, 2);  // the same again: closes
    EXPECT_FALSE(app.win.combos.combo_editor_open);
    request_combo_editor(app.win.combos, 2);
    select_combo_group(app.win.combos, ComboPurpose::Service);
    EXPECT_FALSE(app.win.combos.combo_editor_open);
    // linear() defaults to Strength, so all three combinations count there. The tab text below
    // uses the count it is given and does not look at the project.
    EXPECT_EQ(combo_count(app.doc.project, ComboPurpose::Strength), 3u);
    EXPECT_EQ(combo_tab_text(ComboPurpose::Service, 0), "Layan (ASD) (0)");
    EXPECT_EQ(combo_group_purpose(ComboPurpose(9)), ComboPurpose::Overstrength);
}

// Combinations are not part of the stored results, so deleting one keeps analysis and design,
// unlike a change of case kind.
TEST(CombosUiModel, DeleteCanBeUndoneAndKeepsResults) {
    App app = app_with_combos(3);
    app.results.analysis = AnalysisOutput{};
    app.results.design = DesignResults{};
    // The editor is open on combination 0 while 1 is deleted, and it closes all the same. It
    // remembers its combination by index, and a deletion shifts the indices that follow.
    request_combo_editor(app.win.combos, 0);
    delete_combo(app.doc, app.ws, app.win, 1);
    ASSERT_EQ(app.doc.project.combos.size(), 2u);
    EXPECT_EQ(app.doc.project.combos[1].name, "C3");
    EXPECT_FALSE(app.win.combos.combo_editor_open);
    EXPECT_TRUE(app.results.analysis.has_value());
    EXPECT_TRUE(app.results.design.has_value());
    ASSERT_EQ(app.doc.history.undo_stack.size(), 1u);
    undo(app);
    ASSERT_EQ(app.doc.project.combos.size(), 3u);
    EXPECT_EQ(app.doc.project.combos[1].name, "C2");
    delete_combo(app.doc, app.ws, app.win, 9);  // no such combination: nothing, no checkpoint
    EXPECT_EQ(app.doc.project.combos.size(), 3u);
}

// The rebuild takes one checkpoint, drops the analysis and reports the number of combinations it
// ends with, the kept manual one included.
TEST(CombosUiModel, RebuildKeepsManualAndMakesNoQuakeWithoutSeismic) {
    App app = app_with(new_project());
    PCombo mine = linear("MINE", {{"DEAD", 1.1}});
    // This flag is what carries the combination through the rebuild; its name plays no part.
    mine.manual = true;
    app.doc.project.combos.push_back(mine);
    app.results.analysis = AnalysisOutput{};
    rebuild_sni_combos(app.doc, app.results, app.ws, app.session);
    EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
    EXPECT_FALSE(app.results.analysis.has_value());
    const Project& p = app.doc.project;
    // More than the manual one must be there, or the quake check below would pass without looking
    // at a generated combination.
    EXPECT_GT(p.combos.size(), 1u);
    EXPECT_EQ(notification_texts(app), std::vector<std::string>{std::to_string(p.combos.size()) + " kombinasi"});
    EXPECT_EQ(std::count_if(p.combos.begin(), p.combos.end(), [](const PCombo& c) { return c.name == "MINE"; }), 1);
    for (const PCombo& c : p.combos) EXPECT_FALSE(names_quake(p, c)) << c.name;

    // with seismic loads the rebuild brings seismic combinations
    app.doc.project.seismic.enabled = true;
    // The quake cases must be in the project before the rebuild, which works from the cases it
    // finds.
    ensure_quake_cases(app.doc.project);
    rebuild_sni_combos(app.doc, app.results, app.ws, app.session);
    EXPECT_TRUE(std::any_of(app.doc.project.combos.begin(), app.doc.project.combos.end(),
                            [&](const PCombo& c) { return names_quake(app.doc.project, c); }));
}

TEST(CombosUiModel, SeismicTexts) {
    // Ss 0.6 on site class SD: Fa = 1.4 − 0.2 × (0.6 − 0.5) / 0.25 = 1.32 (SNI 1726 Table 6),
    // SMS = 0.792, SDS = 2/3 × 0.792 = 0.528; 0.2 SDS = 0.1056, 0.14 SDS = 0.0739.
    const Project p = new_project();
    EXPECT_EQ(seismic_coefficients_text(p), "SDS = 0.528 · ρ = 1.30 · Ω0 = 3.0");
    // The factors 0,2 and 0,14 are fixed text with a decimal comma, while computed values are
    // printed with a point and three decimals: 0.1056 becomes 0.106 and 0.0739 becomes 0.074.
    EXPECT_EQ(vertical_seismic_text(p), "→ Ev = 0,2·SDS·D = 0.106D (kuat), 0,14·SDS·D = 0.074D (layan)");
    // Seismic loads are off in a new project, so the text says that the 100/30 rule is not used.
    EXPECT_EQ(orthogonal_text(p), "100/30 tidak dipakai — tanpa gempa");
    // This kind has no load symbol, so a dash stands in its place before the separator.
    EXPECT_EQ(case_kind_text(CaseKind::Other), "— — Lain (tidak masuk kombinasi otomatis)");
    EXPECT_EQ(case_kind_text(CaseKind::Dead), "D — Beban mati (berat sendiri)");
}

// Case 2 is LIVE. Setting the kind it already has must cost nothing; a real change drops analysis
// and design and leaves the Results view. It puts nothing on the undo stack, so undo does not
// bring the old kind back.
TEST(CombosUiModel, KindChangeDropsResultsWithoutCheckpoint) {
    App app = app_with(new_project());
    app.results.analysis = AnalysisOutput{};
    app.results.design = DesignResults{};
    app.ws.view_mode = ViewMode::Results;
    set_case_kind(app.doc, app.results, app.ws, 2, CaseKind::Live);  // unchanged: results stay
    EXPECT_TRUE(app.results.analysis.has_value());
    set_case_kind(app.doc, app.results, app.ws, 2, CaseKind::Other);
    EXPECT_EQ(app.doc.project.cases[2].kind, CaseKind::Other);
    EXPECT_FALSE(app.results.analysis.has_value());
    EXPECT_FALSE(app.results.design.has_value());
    EXPECT_EQ(app.ws.view_mode, ViewMode::Model);
    EXPECT_TRUE(app.doc.history.undo_stack.empty());
}
