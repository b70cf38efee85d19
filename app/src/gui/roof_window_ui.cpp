/*
 * Draws the roof dialog with ImGui, rebuilt each frame around values kept in the window state. A
 * mode flag first picks the branch: a short form for loads on roof areas, or a full roof
 * definition with a live preview. In the second branch the form edits the definition in place, the
 * preview is then fetched, and the summary, notes, reaction table and uplift line are drawn from
 * that result. The buttons here change no model data themselves; they raise flags in the caller's
 * request struct. Small helpers give both branches the same two-column rows, combos and number
 * fields.
 */
#include "gui/roof_window_ui.hpp"
#include "app/app.hpp"

#include "app/roof_window.hpp"
#include "base/text.hpp"
#include "gui/gui_fonts.hpp"
#include "gui/panel_kit.hpp"

#include <imgui.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace tavik {

namespace {

const ImVec4 k_warning_colour = rgb(200, 120, 0);
const ImVec4 k_uplift_colour = rgb(210, 60, 50);

// The callback runs at once and only when ImGui opens the table, so callers may capture locals by
// reference. EndTable must stay inside the if, because ImGui allows it only after a BeginTable
// that returned true.
void grid(const char* id, const std::function<void()>& rows) {
    if (ImGui::BeginTable(id, 2, ImGuiTableFlags_SizingFixedFit)) {
        rows();
        ImGui::EndTable();
    }
}

// A combo over `items` at `index` (the last item for a larger index); the picked row or none.
std::optional<std::size_t> index_combo(const char* id, std::size_t index, const std::vector<std::string>& items,
                                       const std::vector<std::string>& shown_names) {
    std::optional<std::size_t> picked;
    // `items` must hold at least one entry, since an element is read below even for a clamped
    // index. `shown_names` is either empty or as long as `items`, because the same position is
    // used in both.
    const std::size_t shown = shown_choice(index, items.size());
    // Binds to a string in the caller's vectors without a copy. Temporaries passed as arguments
    // live until the call's full expression ends, so the reference holds for the whole function.
    const std::string& closed = shown_names.empty() ? items[shown] : shown_names[shown];
    ImGui::SetNextItemWidth(320.0f);
    if (ImGui::BeginCombo(id, gui_text(closed))) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            // The row number goes into the ImGui ID, so two rows with the same text stay separate
            // items.
            ImGui::PushID(int(i));
            if (ImGui::Selectable(gui_text(items[i]), i == shown)) picked = i;
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    log_item_text(closed);
    return picked;
}

// The index is written only on a pick. A stored 7 over three items shows the last one but stays 7
// until the user chooses a row.
void pick_index(const char* id, std::size_t& index, const std::vector<std::string>& items) {
    if (const auto i = index_combo(id, index, items, {})) index = *i;
}

void number_row(const std::string& label, const char* id, double& value, double speed) {
    row_label(label);
    ImGui::SetNextItemWidth(140.0f);
    drag_f64(id, value, speed);
}

// The position in this list is the value stored in `def.form`, and roof_form_section tests for 2,
// the mono roof. Reordering the entries would change the meaning of stored definitions.
std::vector<std::string> roof_form_items() {
    return {"Pelana (gable)", "Perisai / limasan (hip)", "Sandar / setengah kuda-kuda (mono)"};
}

// Arguments come in pairs, Indonesian then English, one pair for each choice. The order of the
// pairs fixes the stored index.
std::vector<std::string> three_choice_items(const char* a_id, const char* a_en, const char* b_id, const char* b_en,
                                            const char* c_id, const char* c_en) {
    return {tr(a_id, a_en), tr(b_id, b_en), tr(c_id, c_en)};
}

// The names of a weight table's rows, with their weights on request.
template <class List>
std::vector<std::string> item_names(const List& list, bool with_weights = false) {
    // Table order is kept, so an index into the result is also an index into the table. Both
    // branches of the conditional are compiled, so a row type needs `name` and `weight` even when
    // the weights are not asked for.
    std::vector<std::string> out;
    for (const auto& row : list) out.push_back(with_weights ? roof_item_text(row.name, row.weight) : row.name);
    return out;
}

void roof_covering_weight(RoofDef& def) {
    number_row(tr("   berat penutup (kN/m² bidang miring)", "   covering weight (kN/m² of slope)"), "##cover_q",
               def.cover_q, 0.01);
    // The index is clamped as in the combo, so the source shown belongs to the covering on
    // display. A row with an empty source gets no note.
    const char* source = k_roof_coverings[shown_choice(def.cover, std::size(k_roof_coverings))].source;
    if (*source) {
        ImGui::SameLine();
        weak_text(source, k_note_points);
    }
}

void roof_ceiling_weight(RoofDef& def) {
    number_row(tr("Plafon + penggantung (kN/m²)", "Ceiling + hangers (kN/m²)"), "##ceiling_q", def.ceiling_q, 0.01);
    ImGui::SameLine();
    // The two parts quoted add up to 0.11 + 0.07 = 0.18 kN/m², the figure named in the ceiling
    // label of the manual form.
    weak_text(tr("PPPURG: eternit 0,11 + penggantung 0,07", "PPPURG: board 0.11 + hangers 0.07"), k_note_points);
}

}  // namespace

// False selects the frame on ring beams, true the loads on roof areas. Each button writes its own
// value, so clicking the active one changes nothing.
void roof_mode_choice(bool& mode) {
    const char* frame_text = tr("Rangka atap di balok ring (berbasis data)", "Roof frame on ring beams (data-based)");
    const char* area_text = tr("Beban ke area atap (manual)", "Loads on roof areas (manual)");
    if (ImGui::RadioButton(gui_text(frame_text), !mode)) mode = false;
    log_item_text(frame_text);
    ImGui::SameLine();
    if (ImGui::RadioButton(gui_text(area_text), mode)) mode = true;
    log_item_text(area_text);
}

void roof_form_section(RoofDef& def) {
    grid("##roof_form", [&] {
        row_label(tr("Bentuk atap", "Roof form"));
        pick_index("##form", def.form, roof_form_items());
        row_label(tr("Arah bubungan", "Ridge direction"));
        pick_index("##ridge", def.ridge,
                   three_choice_items("Sejajar sisi panjang (otomatis)", "Along the longer side (auto)",
                                      "Sejajar sumbu X", "Along X", "Sejajar sumbu Y", "Along Y"));
        // The high side matters only for index 2, the mono roof. For other forms the row is hidden
        // and `high_at_max` keeps its value.
        if (def.form == 2) {
            row_label(tr("Sisi tinggi", "High side"));
            kit_checkbox(tr("di koordinat terbesar", "at the larger coordinate"), def.high_at_max);
        }
        number_row(tr("Kemiringan (°)", "Slope (°)"), "##slope", def.slope_deg, 1.0);
        number_row(tr("Jarak kuda-kuda (m)", "Truss spacing (m)"), "##spacing", def.spacing, 0.05);
        number_row(tr("Tritisan / overstek (m)", "Eave overhang (m)"), "##overhang", def.overhang, 0.05);
        row_label(tr("Penutup atap", "Covering"));
        // The open list shows names with weights, the closed combo the name alone. A pick goes
        // through pick_roof_covering with the whole definition instead of a plain index write, and
        // it comes before the weight row, which therefore reads the definition as the pick left
        // it.
        if (const auto i =
                index_combo("##cover", def.cover, item_names(k_roof_coverings, true), item_names(k_roof_coverings)))
            pick_roof_covering(def, *i);
        roof_covering_weight(def);
        row_label(tr("Rangka atap", "Roof frame"));
        if (const auto i =
                index_combo("##frame", def.frame, item_names(k_roof_framings, true), item_names(k_roof_framings)))
            pick_roof_framing(def, *i);
        number_row(tr("   berat rangka + gording/reng (kN/m² bidang miring)", "   frame + purlins (kN/m² of slope)"),
                   "##frame_q", def.frame_q, 0.01);
        roof_ceiling_weight(def);
        number_row(tr("ME / instalasi (kN/m²)", "M&E (kN/m²)"), "##me_q", def.me_q, 0.01);
        row_label(tr("Beban air hujan", "Rain load"));
        // By the formula in the second label, a 30° slope gives 0.40 − 0.24 = 0.16 kN/m², while
        // 20° gives 0.24 and is capped at 0.20.
        pick_index(
            "##rain", def.rain,
            three_choice_items("Tidak", "None", "PPIUG 1983: 0,40 − 0,008α ≤ 0,20", "PPIUG 1983: 0,40 − 0,008α ≤ 0,20",
                               "SNI 1727 Bab 8: 0,0098(ds+dh)", "SNI 1727 Bab 8: 0,0098(ds+dh)"));
        // The water depth enters only the third rain choice. By its label, 50 mm gives 0.0098 × 50
        // = 0.49 kN/m².
        if (def.rain == 2) number_row("   ds + dh (mm)", "##rain_head", def.rain_head, 5.0);
        row_label(tr("Angin pada atap", "Wind on the roof"));
        kit_checkbox(tr("tekan/hisap SNI 1727 (kasus WX, WY)", "pressure/uplift SNI 1727 (cases WX, WY)"), def.wind);
    });
}

void roof_summary_grid(const RoofDef& def, const RoofResult& preview) {
    grid("##roof_summary", [&] {
        for (const auto& [key, value] : roof_summary_rows(def, preview, screen_lang())) {
            row_label(key);
            plain_text(value);
        }
    });
}

// Must run inside an open table with room for every header and cell column; roof_reaction_grid
// opens it with eight.
void roof_reaction_rows(std::span<const RoofSupportRow> rows) {
    ImGui::TableNextRow(ImGuiTableRowFlags_Headers);
    for (std::size_t c = 0; c < k_roof_reaction_header.size(); ++c) {
        ImGui::TableSetColumnIndex(int(c));
        strong_text(k_roof_reaction_header[c]);
    }
    for (const RoofSupportRow& row : rows) {
        const RoofReactionCells cells = roof_reaction_cells(row);
        ImGui::TableNextRow();
        for (std::size_t c = 0; c < cells.cells.size(); ++c) {
            ImGui::TableSetColumnIndex(int(c));
            // Columns count from 0, so 7 is the last of the eight. Only that cell turns red, and
            // only in rows flagged as uplift.
            if (c == 7 && cells.uplift)
                coloured_text(cells.cells[c], k_uplift_colour);
            else
                plain_text(cells.cells[c]);
        }
    }
}

void roof_reaction_grid(std::span<const RoofSupportRow> rows) {
    if (ImGui::BeginTable("##roof_reactions", 8, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingStretchProp)) {
        roof_reaction_rows(rows);
        ImGui::EndTable();
    }
}

void roof_remove_row(bool& apply, const std::optional<RoofDef>& stored, bool& remove) {
    if (kit_button(tr("✔ Terapkan atap ke model", "✔ Apply roof to model"))) apply = true;
    // Removal is offered only when the model already stores a definition. Both flags are only ever
    // raised here, so clearing them is left to the caller.
    if (!stored) return;
    ImGui::SameLine();
    if (kit_button(tr("Hapus definisi atap", "Remove roof definition"))) remove = true;
    ImGui::SameLine();
    weak_text(tr("(model sudah memiliki definisi atap)", "(the model has a roof definition)"), k_note_points);
}

bool roof_covering_section(Windows& win) {
    grid("##roof_manual", [&] {
        row_label(tr("Penutup atap", "Roof covering"));
        pick_index("##m_cover", win.roof.roof_covering, item_names(k_manual_coverings));
        row_label(tr("Rangka atap", "Roof framing"));
        pick_index("##m_frame", win.roof.roof_framing, item_names(k_manual_framings));
        number_row(tr("Kemiringan (°)", "Slope (°)"), "##m_slope", win.roof.roof_slope, 1.0);
        row_label(tr("Plafon + penggantung (0.18)", "Ceiling + hangers (0.18)"));
        ImGui::Checkbox("##m_ceiling", &win.roof.roof_ceiling);
        number_row(tr("Beban mati tambahan (kN/m²)", "Additional dead (kN/m²)"), "##m_extra", win.roof.roof_extra_dead,
                   0.05);
        number_row("Lr (kN/m²)", "##m_lr", win.roof.roof_lr, 0.05);
    });
    // Built after the fields above, so the result line includes edits made in this same frame.
    strong_text(std::string(tr("Hasil", "Result")) + manual_roof_result_line(win.roof));
    return kit_button(tr("Terapkan ke area atap (dipilih / semua)", "Apply to roof areas (selected / all)"));
}

void roof_dialog(Document& doc, Windows& win, Session& session, RoofRequests& requests) {
    roof_mode_choice(win.roof.roof_mode);
    ImGui::Separator();
    if (win.roof.roof_mode) {
        // The flag is raised only in a frame where the button reports a press. The return below
        // keeps the frame form and its preview out of this mode.
        if (roof_covering_section(win)) requests.load_areas = true;
        return;
    }
    // A reference to the window's own copy, not to `doc.project.roof`, so the edits below leave
    // the stored definition alone.
    RoofDef& def = win.roof.roof_form;
    reset_roof_covering(def);
    note(
        tr("Kuda-kuda tidak dimodelkan: beratnya, beban hidup atap, air hujan dan angin (tekan/hisap) masuk ke balok "
           "ring sebagai reaksi kuda-kuda. Untuk merencanakan batang kuda-kuda, pakai Wizard › Kuda-kuda atap.",
           "Trusses are not modelled: their dead, roof live, rain and wind loads reach the ring beams as truss "
           "reactions. To design the truss members use Wizard › Roof truss."));
    roof_form_section(def);
    // Fetched after the form has run, so that `win` already carries this frame's edits. Moving it
    // above the form would pair an edited definition with an older result in the summary.
    const RoofResult& preview = roof_window_preview(doc, win, session);
    ImGui::Separator();
    roof_summary_grid(def, preview);
    for (const std::string& w : preview.notes) coloured_text("⚠ " + w, k_warning_colour);
    // With no supports there is nothing to tabulate, so heading, table and uplift line are all
    // left out.
    if (!preview.supports.empty()) {
        strong_text(roof_reaction_heading(roof_line_loads(preview)));
        // A fixed height of 180 makes a long table scroll instead of pushing the closing note and
        // buttons down. EndChild is called whatever BeginChild returns, as ImGui requires, unlike
        // the table and combo calls.
        ImGui::BeginChild("##roof_reaction_scroll", ImVec2(0, 180.0f), false);
        roof_reaction_grid(preview.supports);
        ImGui::EndChild();
        if (const auto line = roof_uplift_line(preview)) coloured_text(*line, k_uplift_colour);
    }
    note(
        tr("Tanda: beban vertikal + ke bawah. Angin X/Y = arah kasus WX/WY (kombinasi memakai ±W). Beban hidup "
           "terpusat pekerja 1,33 kN (SNI 1727 Tabel 4.3-1) diperiksa pada desain batang kuda-kuda, bukan pada reaksi.",
           "Vertical loads + downward. Wind X/Y = cases WX/WY (combinations use ±W). The 1.33 kN worker load "
           "(SNI 1727 Table 4.3-1) is a truss-member check, not a reaction."));
    roof_remove_row(requests.apply, doc.project.roof, requests.remove);
}

}  // namespace tavik
