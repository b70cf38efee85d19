/*
 * Draws the load combination manager in one immediate-mode pass: a load type for each case, the
 * generator options, the group tabs, the list of the chosen group and an editor for one
 * combination. Simple fields are written into the document while their widgets run. Operations
 * that add, remove or regenerate rows are noted first and carried out after the loop that reads
 * the vector has ended, so no reference or index goes stale halfway. The chosen group, the
 * editor's open flag and the index of the edited combination live in win.combos and so last
 * between frames. That index points into doc.project.combos and is checked against its size before
 * use.
 */
#include "gui/combos_window_ui.hpp"
#include "app/app.hpp"

#include "app/combos_window.hpp"
#include "base/text.hpp"
#include "gui/gui_fonts.hpp"
#include "gui/panel_kit.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace tavik {

namespace {

// Columns take the width of their content and rows get alternating backgrounds. The titles are
// drawn as an ordinary first row, not as a table header.
constexpr ImGuiTableFlags k_grid_flags = ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_RowBg;

// What the list asked for, carried out once the grid is drawn.
struct ListRequests {
    // Indices into doc.project.combos, not row positions in the filtered list. Both stay empty in
    // a frame without a click.
    std::optional<std::size_t> edit, remove;
    // Set by the options section and acted on before the list is drawn, so the two indices above
    // refer to the regenerated vector.
    bool rebuild = false;
};

// Lists the cases with a drop-down each. A pick is held in `changed` and handed to set_case_kind
// after the table has closed, when the loop no longer holds a reference into the cases.
void case_kinds_section(Document& doc, Results& results, Workspace& ws) {
    plain_section(tr("1  Jenis beban tiap kasus (dasar kombinasi otomatis)", "1  Load type of each case"), true, [&] {
        // When BeginTable returns false, EndTable must not be called; the return leaves only this
        // lambda, so the dialog goes on with the next section.
        if (!ImGui::BeginTable("##case_kinds", 3, k_grid_flags)) return;
        ImGui::TableNextRow();
        for (const char* h :
             {tr("Kasus", "Case"), tr("Jenis (simbol SNI)", "Type (SNI symbol)"), tr("Keterangan", "Note")}) {
            ImGui::TableNextColumn();
            strong_text(h);
        }
        std::optional<std::pair<std::size_t, CaseKind>> changed;
        for (std::size_t k = 0; k < doc.project.cases.size(); ++k) {
            const PCase& c = doc.project.cases[k];
            // Each row uses the same "##kind" label, so the case index keeps the drop-downs' ids
            // apart.
            ImGui::PushID(int(k));
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            plain_text(c.name);
            ImGui::TableNextColumn();
            ImGui::SetNextItemWidth(240.0f);
            if (ImGui::BeginCombo("##kind", gui_text(case_kind_text(c.kind)))) {
                for (const CaseKindRow& r : CASE_KIND_TABLE)
                    if (ImGui::Selectable(gui_text(case_kind_text(r.kind)), r.kind == c.kind)) changed = {k, r.kind};
                ImGui::EndCombo();
            }
            ImGui::TableNextColumn();
            if (c.auto_) weak_text(tr("dibuat otomatis (gempa/angin)", "generated (seismic/wind)"), 11.0f);
            ImGui::PopID();
        }
        ImGui::EndTable();
        if (changed) set_case_kind(doc, results, ws, changed->first, changed->second);
    });
}

// " MANUAL " in white on orange after the formula.
void manual_badge() {
    const char* text = " MANUAL ";
    ImVec2 size;
    {
        // Measured at the 10.5 points the text is drawn with below; at another size the rectangle
        // would not fit it.
        FontScope font(10.5f);
        size = ImGui::CalcTextSize(text);
    }
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The rectangle goes into the draw list before the text and therefore lies under it. Adding it
    // does not move the cursor, so the text starts at the same corner.
    ImGui::GetWindowDrawList()->AddRectFilled(at, ImVec2(at.x + size.x, at.y + size.y),
                                              ImGui::GetColorU32(rgb(200, 120, 20)), 3.0f);
    coloured_text(text, rgb(255, 255, 255), 10.5f);
}

// Shows the combinations of one purpose and records clicks without changing the vector. With
// purposes Strength, Service, Strength, the Strength list has two rows with k = 0 and k = 2, and
// the delete button of the second row sets remove to 2.
void combo_list(Document& doc, ComboPurpose purpose, ListRequests& rq) {
    if (!ImGui::BeginTable("##combo_list", 5, k_grid_flags)) return;
    ImGui::TableNextRow();
    for (const char* h : {tr("Desain", "Design"), tr("Nama", "Name"), tr("Rumus", "Formula"), "", ""}) {
        ImGui::TableNextColumn();
        // The two button columns have empty titles; their cells are entered but get no text.
        if (*h) strong_text(h);
    }
    for (std::size_t k = 0; k < doc.project.combos.size(); ++k) {
        PCombo& c = doc.project.combos[k];
        // Skipped before PushID and TableNextRow, so a hidden combination leaves no empty row and
        // no unmatched id.
        if (c.purpose != purpose) continue;
        ImGui::PushID(int(k));
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::BeginDisabled(c.purpose != ComboPurpose::Strength);
        // The checkbox edits a copy, and the copy is stored for strength combinations only. The
        // other groups show their flag greyed out.
        bool design = c.design;
        if (ImGui::Checkbox("##design", &design) && c.purpose == ComboPurpose::Strength) c.design = design;
        ImGui::EndDisabled();
        ImGui::TableNextColumn();
        plain_text(c.name);
        ImGui::TableNextColumn();
        plain_text(combo_formula_text(c));
        if (c.manual) {
            ImGui::SameLine();
            manual_badge();
        }
        ImGui::TableNextColumn();
        if (small_button(tr("ubah", "edit"))) rq.edit = k;
        ImGui::TableNextColumn();
        if (small_button("×")) rq.remove = k;
        ImGui::PopID();
    }
    ImGui::EndTable();
}

}  // namespace

// The switches write straight into p.combo_settings. Nothing here regenerates the list; that waits
// for the rebuild button that combinations_dialog draws below.
void orthogonal_combo_option(Document& doc, Windows& win) {
    Project& p = doc.project;
    if (p.seismic.enabled) {
        plain_text(seismic_coefficients_text(p));
        ImGui::SameLine();
        weak_text(vertical_seismic_text(p));
    } else {
        coloured_text(tr("Beban gempa belum diaktifkan: kombinasi gempa tidak dibuat.",
                         "Seismic loads are not enabled: no seismic combinations."),
                      rgb(200, 130, 20));
    }
    ImGui::SameLine();
    if (kit_button(tr("Ubah di dialog Gempa…", "Edit in Seismic…"))) win.seismic.open = true;
    ComboSettings& s = p.combo_settings;
    kit_checkbox(tr("Arah ortogonal 100% + 30% otomatis sesuai KDS (SNI 1726 §7.5)",
                    "Orthogonal 100% + 30% automatic from the seismic design category (SNI 1726 §7.5)"),
                 s.orthogonal_auto);
    // The manual choice is drawn only while the automatic one is off. Hiding it leaves the stored
    // orthogonal_30 as it is.
    if (!s.orthogonal_auto) {
        ImGui::Indent();
        kit_checkbox(tr("pakai 100% + 30%", "use 100% + 30%"), s.orthogonal_30);
        ImGui::Unindent();
    }
    // Comes after the checkboxes, so the text is made from the settings as clicked in this frame.
    note(orthogonal_text(p), 11.5f);
    kit_checkbox(tr("Kombinasi layan / ASD (SNI 1727 §2.4) — dipakai untuk tekanan tanah pondasi",
                    "Service / ASD combinations (SNI 1727 §2.4) — used for soil pressure"),
                 s.service);
    kit_checkbox(tr("Kombinasi kuat lebih Ω0 (SNI 1726 §4.2.2.3, §7.4.3) — dibuat hanya bila ada elemen penopang tak "
                    "menerus",
                    "Overstrength Ω0 combinations — only when discontinuous-element supports exist"),
                 s.overstrength);
    note(tr("E_X = selubung ±EX dengan eksentrisitas +e dan −e (dan respons spektrum arah X bila dipakai); satu baris "
            "rumus mencakup semua tanda dan eksentrisitas. Nilainya selubung per besaran, seperti hasil respons "
            "spektrum.",
            "E_X = envelope of ±EX with +e and −e (and the X response spectrum); one formula row covers every sign and "
            "eccentricity."),
         11.0f);
}

void combo_group_tabs(Document& doc, Windows& win) {
    // Read once before the loop: a click changes the group at once, but the highlight moves in the
    // next frame.
    const ComboPurpose current = combo_group_purpose(win.combos.combo_group);
    // Relies on the ComboPurpose values being 0, 1 and 2, in the order of the tabs.
    for (std::uint8_t g = 0; g < 3; ++g) {
        const ComboPurpose purpose = ComboPurpose(g);
        ImGui::PushID(g);
        if (g > 0) ImGui::SameLine();
        if (selected_label(combo_tab_text(purpose, combo_count(doc.project, purpose)), purpose == current))
            select_combo_group(win.combos, purpose);
        ImGui::PopID();
    }
}

bool combo_type_selector(PCombo& c) {
    // A stored kind beyond the name table is shown as the last name, which keeps the lookup in
    // range; the stored value itself is not altered here.
    const std::size_t kind = std::min<std::size_t>(std::size_t(c.kind), COMBO_TYPE_NAMES.size() - 1);
    bool changed = false;
    ImGui::SetNextItemWidth(90.0f);
    if (ImGui::BeginCombo("##combo_type", COMBO_TYPE_NAMES[kind])) {
        for (std::size_t k = 0; k < COMBO_TYPE_NAMES.size(); ++k)
            if (ImGui::Selectable(COMBO_TYPE_NAMES[k], k == kind) && k != kind) {
                // Reached only for a kind other than the shown one, so reopening the drop-down and
                // picking the same entry does not turn a generated combination into a manual one.
                c.kind = ComboType(k);
                c.manual = true;
                changed = true;
            }
        ImGui::EndCombo();
    }
    return changed;
}

// Edits the terms in place and returns true when something changed. `index` must be the position
// of c in doc.project.combos, since the selectable sources are gathered for that position.
bool combo_terms_editor(Document& doc, PCombo& c, std::size_t index) {
    const std::vector<TermSourceEntry> sources = term_sources(doc.project, index);
    std::optional<std::size_t> remove;
    bool changed = false;
    for (std::size_t k = 0; k < c.terms.size(); ++k) {
        ComboTermFactor& t = c.terms[k];
        ImGui::PushID(int(k));
        wrap_row(k == 0, 280.0f);
        ImGui::SetNextItemWidth(70.0f);
        // The drag widget works on a copy. If the entry gives a NaN or an infinity, the copy is
        // dropped and the term keeps its last finite factor. No limits are passed, so negative
        // factors are possible.
        double f = t.factor;
        if (ImGui::DragScalar("##factor", ImGuiDataType_Double, &f, 0.05f, nullptr, nullptr, "%.3f") &&
            std::isfinite(f)) {
            t.factor = f;
            c.manual = changed = true;
        }
        ImGui::SameLine();
        ImGui::SetNextItemWidth(120.0f);
        const std::string shown = term_label(t.term);
        if (ImGui::BeginCombo("##source", gui_text(shown))) {
            for (std::size_t s = 0; s < sources.size(); ++s) {
                ImGui::PushID(int(s));
                // The current source is recognised by its label. `shown` is a copy, so assigning
                // t.term inside the loop does not disturb the comparison for the remaining
                // entries.
                if (ImGui::Selectable(gui_text(sources[s].label), sources[s].label == shown)) {
                    t.term = sources[s].term;
                    c.manual = changed = true;
                }
                ImGui::PopID();
            }
            ImGui::EndCombo();
        }
        ImGui::SameLine();
        if (small_button("−")) remove = k;
        ImGui::SameLine();
        plain_text("+");
        ImGui::PopID();
    }
    // Erased after the loop, because the later terms move down: with three terms and remove = 1,
    // the old term 2 becomes term 1.
    if (remove && *remove < c.terms.size()) {
        c.terms.erase(c.terms.begin() + std::ptrdiff_t(*remove));
        c.manual = changed = true;
    }
    // The call stands left of || so that it runs even when another edit has already set `changed`
    // in this frame.
    if (kit_button(tr("+ suku", "+ term"))) changed = add_combo_term(doc.project, c) || changed;
    return changed;
}

// c must be doc.project.combos[index]. The enclosing id keeps the editor's widgets apart from
// others in the dialog that carry the same labels.
void combo_editor(Document& doc, PCombo& c, std::size_t index) {
    ImGui::PushID("combo_editor");
    strong_text(tr("Ubah kombinasi", "Edit combination"));
    ImGui::SameLine();
    if (text_field("##combo_name", c.name, "", 220.0f)) c.manual = true;
    ImGui::SameLine();
    combo_type_selector(c);
    combo_terms_editor(doc, c, index);
    note(tr("Kombinasi yang diubah ditandai MANUAL dan dipertahankan saat kombinasi SNI dibuat ulang.",
            "Edited combinations are marked MANUAL and kept on regeneration."),
         11.0f);
    ImGui::PopID();
}

void combinations_dialog(Document& doc, Results& results, Workspace& ws, Windows& win, Session& session) {
    // Unlike a table, a child region needs its EndChild even when BeginChild returns false.
    if (!ImGui::BeginChild("##combinations_scroll", ImVec2(0, 0), false)) {
        ImGui::EndChild();
        return;
    }
    ListRequests rq;
    case_kinds_section(doc, results, ws);
    plain_section(tr("2  Parameter dan pilihan", "2  Parameters and options"), true, [&] {
        orthogonal_combo_option(doc, win);
        if (kit_button(tr("⟳ Buat ulang kombinasi SNI (kombinasi manual dipertahankan)",
                          "⟳ Regenerate SNI combinations (manual ones kept)")))
            rq.rebuild = true;
    });
    // Done before the tabs and the list, so their counts and rows already come from the new
    // combinations.
    if (rq.rebuild) rebuild_sni_combos(doc, results, ws, session);
    ImGui::Separator();
    combo_group_tabs(doc, win);
    // Read again after the tabs, so a click there switches the description and the list in the
    // same frame.
    const ComboPurpose purpose = combo_group_purpose(win.combos.combo_group);
    note(combo_group_description(purpose), 11.5f);
    combo_list(doc, purpose, rq);
    if (rq.edit) request_combo_editor(win.combos, *rq.edit);
    // A rebuild or a deletion can leave the index past the end; the editor is then not drawn. An
    // edit click from the list above opens it in this same frame.
    if (win.combos.combo_editor_open && win.combos.combo_editor_index < doc.project.combos.size()) {
        const std::size_t i = win.combos.combo_editor_index;
        group_frame([&] { combo_editor(doc, doc.project.combos[i], i); });
    }
    // Deleting and adding come last, when the editor's reference into the vector is gone; either
    // could shift or reallocate the elements.
    if (rq.remove) delete_combo(doc, ws, win, *rq.remove);
    if (kit_button(tr("+ Kombinasi manual", "+ Manual combination"))) add_manual_combo(doc, win);
    ImGui::EndChild();
}

}  // namespace tavik
