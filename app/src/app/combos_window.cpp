/*
 * Builds the texts of the combination manager and carries out its edits on the project. The text
 * functions compute their strings afresh from the project or a combination at each call, so they
 * hold no state to keep in step. The edits change the project directly and adjust the window's
 * editor flag and index along with it. That index counts over the whole combination list, not over
 * the group on show, so changing the tab or deleting an entry closes the editor, while adding one
 * opens it on the new last entry. Formulas and the editor's term choices share one labelling
 * function, so a term reads the same in both.
 */
#include "app/combos_window.hpp"
#include "app/item_refs.hpp"

#include "analysis/combo_rebuild.hpp"
#include "app/app.hpp"
#include "base/format.hpp"
#include "base/text.hpp"
#include "project/types.hpp"

#include "combos.hpp"
#include "seismic.hpp"

#include <algorithm>
#include <cmath>

namespace tavik {

// ---------------------------------------------------------------- case kinds

std::string case_kind_text(CaseKind kind) {
    // Dead and SuperDead share the symbol "D", so the name after the dash is what tells them
    // apart. A kind without a row gives "?".
    for (const CaseKindRow& r : CASE_KIND_TABLE)
        if (r.kind == kind) return std::string(r.symbol) + " — " + r.name;
    return "?";
}

void set_case_kind(Document& doc, Results& res, Workspace& ws, std::size_t c, CaseKind kind) {
    // Choosing the kind a case already has returns here, so the results are not dropped for
    // nothing.
    if (c >= doc.project.cases.size() || doc.project.cases[c].kind == kind) return;
    doc.project.cases[c].kind = kind;  // drop_stale_results moves the revision
    // The results were made with the old kind; the combinations wait for the next rebuild.
    drop_stale_results(doc, res, ws);
}

// ---------------------------------------------------------------- parameters

std::string seismic_coefficients_text(const Project& p) {
    const fea::SiteCoefficients sc = fea::site_coefficients(p.seismic.input);
    return "SDS = " + fixed(sc.sds, 3) + " · ρ = " + fixed(p.seismic.input.rho, 2) +
           " · Ω0 = " + fixed(p.seismic.input.omega0, 1);
}

std::string vertical_seismic_text(const Project& p) {
    // The products are formed from the unrounded SDS and rounded only for display. With SDS =
    // 0.528 they are 0.1056 and 0.07392, shown as 0.106 and 0.074.
    const double sds = fea::site_coefficients(p.seismic.input).sds;
    // SNI 1726:2019 §4.2.2.1 (0,2·SDS·D) and §4.2.3 (0,14·SDS·D)
    return tr("→ Ev = 0,2·SDS·D = ", "→ Ev = 0.2·SDS·D = ") + fixed(0.2 * sds, 3) +
           tr("D (kuat), 0,14·SDS·D = ", "D (strength), 0.14·SDS·D = ") + fixed(0.14 * sds, 3) +
           tr("D (layan)", "D (service)");
}

std::string orthogonal_text(const Project& p) {
    // The rule's verdict and its reason come from one call, so the two halves of the text cannot
    // disagree. The reason is asked for in the screen language.
    const auto [applies, reason] = orthogonal_requirement(p, screen_lang());
    return std::string(applies ? tr("100/30 dipakai", "100/30 used") : tr("100/30 tidak dipakai", "100/30 not used")) +
           " — " + reason;
}

void rebuild_sni_combos(Document& doc, Results& results, Workspace& ws, Session& session) {
    // The checkpoint must come before the rebuild, so that undo brings back the former list. The
    // number notified is the length of the whole list, manual combinations included.
    push_undo(doc, results, ws);
    regenerate_combos(doc.project);
    notify(session, std::to_string(doc.project.combos.size()) + " " + tr("kombinasi", "combinations"));
}

// ---------------------------------------------------------------- groups and the list

ComboPurpose combo_group_purpose(ComboPurpose group) { return std::min(group, ComboPurpose::Overstrength); }

std::size_t combo_count(const Project& p, ComboPurpose purpose) {
    return std::size_t(
        std::count_if(p.combos.begin(), p.combos.end(), [&](const PCombo& c) { return c.purpose == purpose; }));
}

namespace {

struct GroupTexts {
    const char* tab_id;
    const char* tab_en;
    const char* about_id;
    const char* about_en;
};
// The rows are indexed by the numeric value of ComboPurpose, so their order must follow that enum.
const GroupTexts k_group_texts[] = {
    {"Kuat (LRFD)", "Strength (LRFD)",
     "SNI 1727:2020 §2.3.1 dengan efek gempa SNI 1726:2019 §4.2.2.1 (E = ρQE ± 0,2SDS·D). Dipakai untuk desain "
     "elemen bila dicentang.",
     "SNI 1727 §2.3.1 with SNI 1726 §4.2.2.1. Used for member design when ticked."},
    {"Layan (ASD)", "Service (ASD)",
     "SNI 1727:2020 §2.4.1 dengan SNI 1726:2019 §4.2.3 (0,7E). Dipakai untuk tekanan tanah pondasi; tidak dipakai "
     "untuk desain kekuatan.",
     "SNI 1727 §2.4.1 with SNI 1726 §4.2.3. Used for soil pressure."},
    {"Kuat lebih Ω0", "Overstrength Ω0",
     "SNI 1726:2019 §4.2.2.3: (1,2 + 0,2SDS)D + Ω0QE + L dan (0,9 − 0,2SDS)D + Ω0QE, untuk elemen yang "
     "mensyaratkan Ω0 (§7.4.3).",
     "SNI 1726 §4.2.2.3 overstrength combinations."},
};
// The lookups clamp their index to 2. A row added or removed without changing that limit stops the
// build here.
static_assert(std::size(k_group_texts) == 3);

}  // namespace

std::string combo_tab_text(ComboPurpose purpose, std::size_t n) {
    const GroupTexts& g = k_group_texts[std::min<std::size_t>(std::size_t(purpose), 2)];
    return std::string(tr(g.tab_id, g.tab_en)) + " (" + std::to_string(n) + ")";
}

const char* combo_group_description(ComboPurpose purpose) {
    const GroupTexts& g = k_group_texts[std::min<std::size_t>(std::size_t(purpose), 2)];
    return tr(g.about_id, g.about_en);
}

void select_combo_group(CombosWindow& w, ComboPurpose group) {
    w.combo_group = group;
    w.combo_editor_open = false;
}

std::string combo_formula_text(const PCombo& c) {
    // An envelope shows only how many terms it has, not their factors. The other types all go
    // through the signed sum below, and a combination without terms gives an empty text.
    if (c.kind == ComboType::Envelope)
        return std::string(tr("Selubung", "Envelope")) + " (" + std::to_string(c.terms.size()) + " " +
               tr("kombinasi", "combinations") + ")";
    std::string s;
    for (std::size_t k = 0; k < c.terms.size(); ++k) {
        const ComboTermFactor& t = c.terms[k];
        // From the second term on the sign also separates the terms; the first shows only a minus,
        // without spaces. The factor is then printed as an absolute value, so −0.9 on a first term
        // D reads "−0.9·D" with a single sign.
        if (k > 0)
            s += t.factor >= 0.0 ? " + " : " − ";
        else if (t.factor < 0.0)
            s += "−";
        s += fea::format_factor(std::abs(t.factor)) + "·" + term_label(t.term);
    }
    return s;
}

void request_combo_editor(CombosWindow& w, std::size_t i) {
    // This must be worked out before the index is overwritten. With the editor open on 2, a
    // request for 2 closes it and a request for 5 keeps it open on 5.
    w.combo_editor_open = i != w.combo_editor_index || !w.combo_editor_open;
    w.combo_editor_index = i;
}

void delete_combo(Document& doc, Workspace& ws, Windows& win, std::size_t i) {
    // A bad index leaves before the checkpoint, so no undo step is made for a delete that does
    // nothing.
    if (i >= doc.project.combos.size()) return;
    // Design combinations and other combinations' terms may name it: the delete can be undone.
    push_undo_keep_results(doc);
    delete_item(doc, ws, win, ItemKind::Combo, i);
    // Entries after i move down by one, so the stored editor index could name another combination
    // or lie past the end.
    win.combos.combo_editor_open = false;
}

void add_manual_combo(Document& doc, Windows& win) {
    // The clamped purpose makes sure the new entry belongs to one of the three lists the tabs
    // show.
    const ComboPurpose purpose = combo_group_purpose(win.combos.combo_group);
    PCombo c;
    c.name = "COMB" + std::to_string(doc.project.combos.size() + 1);
    c.kind = ComboType::Linear;
    c.design = purpose == ComboPurpose::Strength;
    c.purpose = purpose;
    c.manual = true;
    touch_project(doc);
    doc.project.combos.push_back(std::move(c));
    win.combos.combo_editor_open = true;
    // Read after the push, so it is the index of the new entry.
    win.combos.combo_editor_index = doc.project.combos.size() - 1;
}

// ---------------------------------------------------------------- editor

std::string term_label(const ComboTerm& term) {
    const std::string& name = term_name(term);
    return std::holds_alternative<combo_term::Combo>(term) ? "[" + name + "]" : name;
}

std::vector<TermSourceEntry> term_sources(const Project& p, std::size_t combo) {
    std::vector<TermSourceEntry> out;
    // Braced initialisation runs from left to right, so the label is made before the term is moved
    // from. Swapping the two would label an emptied term.
    const auto add = [&](ComboTerm term) { out.push_back({term_label(term), std::move(term)}); };
    for (const PCase& c : p.cases) add(combo_term::Case{c.name});
    add(combo_term::Spectral{"RSX"});
    add(combo_term::Spectral{"RSY"});
    // Offering only earlier combinations keeps a choice from this list from naming the combination
    // itself or closing a loop of references. The minimum guards against an index past the list.
    for (std::size_t k = 0; k < std::min(combo, p.combos.size()); ++k) add(combo_term::Combo{p.combos[k].name});
    return out;
}

bool add_combo_term(const Project& p, PCombo& c) {
    if (p.cases.empty()) return false;
    // The term stores the case by name, not by index.
    c.terms.push_back({combo_term::Case{p.cases.front().name}, 1.0});
    c.manual = true;
    return true;
}

}  // namespace tavik
