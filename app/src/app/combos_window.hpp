// The combination manager without the toolkit: the SNI kinds of the load cases, the texts of
// the seismic coefficients and of the 100/30 rule, the group tabs, the formula of a combination,
// the term sources of the editor, and the window's edits of the project (kind change, rebuild,
// new, delete, editor requests, term edits). Edits in place set `manual`; only the rebuild and
// the delete take an undo checkpoint.
#pragma once

#include "app/document.hpp"
#include "app/results_state.hpp"
#include "app/session_state.hpp"
#include "app/workspace.hpp"
#include "base/text.hpp"
#include "project/types.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tavik {

struct App;
struct Windows;

// ---------------------------------------------------------------- the window's state

struct CombosWindow {
    bool open = false;
    ComboPurpose combo_group = ComboPurpose::Strength;  // the combination list shown
    // Open states of the combination groups by key, kept in the toolkit's memory between runs.
    std::map<std::string, bool> combo_group_open;
    bool combo_editor_open = false;
    std::size_t combo_editor_index = 0;  // the combination edited, read only while the editor is open
};

struct App;
struct Document;
struct Results;
struct Workspace;
struct Windows;
struct Session;

// ---------------------------------------------------------------- case kinds

struct CaseKindRow {
    CaseKind kind;
    const char* symbol;
    const char* name;  // shown as stored in both languages
};
// In the order of the kind drop-down.
inline constexpr std::array<CaseKindRow, 9> CASE_KIND_TABLE{{
    {CaseKind::Dead, "D", "Beban mati (berat sendiri)"},
    {CaseKind::SuperDead, "D", "Beban mati tambahan"},
    {CaseKind::Live, "L", "Beban hidup"},
    {CaseKind::RoofLive, "Lr", "Beban hidup atap"},
    {CaseKind::Rain, "R", "Beban air hujan (alternatif Lr)"},
    {CaseKind::Fluid, "F", "Fluida"},
    {CaseKind::Wind, "W", "Angin"},
    {CaseKind::Quake, "E", "Gempa"},
    {CaseKind::Other, "—", "Lain (tidak masuk kombinasi otomatis)"},
}};
// "D — Beban mati (berat sendiri)".
std::string case_kind_text(CaseKind kind);
// Sets the kind of case `c`; a change drops the analysis and design results (no checkpoint).
void set_case_kind(Document& doc, Results& results, Workspace& ws, std::size_t c, CaseKind kind);

// ---------------------------------------------------------------- parameters

// "SDS = 0.528 · ρ = 1.30 · Ω0 = 3.0".
std::string seismic_coefficients_text(const Project& p);
// "→ Ev = 0,2·SDS·D = 0.106D (kuat), 0,14·SDS·D = 0.074D (layan)".
std::string vertical_seismic_text(const Project& p);
// "100/30 dipakai — <reason>" or "100/30 tidak dipakai — <reason>".
std::string orthogonal_text(const Project& p);
// Checkpoint, the automatic combinations rebuilt (manual ones kept), "n kombinasi" notified.
void rebuild_sni_combos(Document& doc, Results& results, Workspace& ws, Session& session);

// ---------------------------------------------------------------- groups and the list

// The list a group shows; a value past the enum reads as the overstrength list.
ComboPurpose combo_group_purpose(ComboPurpose group);
std::size_t combo_count(const Project& p, ComboPurpose purpose);
// "Kuat (LRFD) (12)".
std::string combo_tab_text(ComboPurpose purpose, std::size_t n);
const char* combo_group_description(ComboPurpose purpose);
// Another tab: the editor closes.
void select_combo_group(CombosWindow& w, ComboPurpose group);

// "1.2·D − 1.6·L + 0.5·Lr", "[COMB1]" for a combination term, "Selubung (12 kombinasi)".
std::string combo_formula_text(const PCombo& c);

// "edit" on combination i: opens it, or closes the editor when it already shows i.
void request_combo_editor(CombosWindow& w, std::size_t i);
// Removes combination i (checkpoint kept with the results: they stay valid) and closes the editor.
void delete_combo(Document& doc, Workspace& ws, Windows& win, std::size_t i);
// "COMB" + (count + 1), Linear, no terms, of the current group's purpose, design only for
// Strength, manual; the editor opens on it.
void add_manual_combo(Document& doc, Windows& win);

// ---------------------------------------------------------------- editor

// The name of a term as the formula and the editor show it: "[name]" for a combination term.
std::string term_label(const ComboTerm& term);

struct TermSourceEntry {
    std::string label;  // case name, "RSX", "RSY" or "[combination]"
    ComboTerm term;
};
// Every case, "RSX" and "RSY", then the combinations before combination `combo`.
std::vector<TermSourceEntry> term_sources(const Project& p, std::size_t combo);
// "+ term": a Case term of factor 1 on the first case; false (nothing changed) without cases.
bool add_combo_term(const Project& p, PCombo& c);

inline constexpr std::array<const char*, 4> COMBO_TYPE_NAMES{"Linear", "Envelope", "AbsSum", "Srss"};

}  // namespace tavik
