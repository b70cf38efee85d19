/*
 * Draws immediate-mode forms that edit the caller's values through references, so a change takes
 * effect as soon as a widget makes it and there is no apply step. design_prefs_dialog opens a
 * scroll area, design_prefs_body pairs each group of rows with an entry of k_prefs_sections, and
 * prefs_section_frame wraps those rows in a titled section and a two-column grid. A row function
 * fills that grid in order, a label and then its field, so the two must stay paired. Drag fields
 * go through drag_in_range, which holds them to a DragRange.
 */
#include "gui/prefs_window_ui.hpp"

#include "base/text.hpp"
#include "design/ductility.hpp"
#include "gui/gui_fonts.hpp"
#include "gui/panel_kit.hpp"

#include <imgui.h>

#include <functional>

namespace tavik {

namespace {

constexpr ImGuiTableFlags k_grid_flags = ImGuiTableFlags_SizingFixedFit;

// A two-column grid of rows under a fixed id.
void grid(const char* id, ImVec2 spacing, const std::function<void()>& rows) {
    // Cell padding applies on both sides of a cell, so half the spacing per side gives the full
    // gap between neighbours: 16 becomes 8 + 8. The pop sits outside the `if` because the push
    // happens even when the table is not drawn.
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(spacing.x * 0.5f, spacing.y * 0.5f));
    if (ImGui::BeginTable(id, 2, k_grid_flags)) {
        rows();
        ImGui::EndTable();
    }
    ImGui::PopStyleVar();
}

// The clamp ahead of the widget corrects a stored value without any user action, and AlwaysClamp
// also holds numbers typed into the field to the range. The result is the widget's own, so a
// correction by the clamp alone is not reported as an edit.
bool drag_in_range(const char* id, double& value, const DragRange& r, const char* format) {
    clamp_to_range(value, r);
    return ImGui::DragScalar(id, ImGuiDataType_Double, &value, float(r.speed), &r.lo, &r.hi, format,
                             ImGuiSliderFlags_AlwaysClamp);
}

// The grade combo and the drag field share `fy`; the drag changes the strength and leaves the
// grade name as it is. `id` also scopes the drag field, since both reinforcement rows use "##fy"
// within one grid.
void grade_cell(const char* id, std::string& grade, double& fy, const char* format) {
    rebar_grade_combo(id, grade, fy);
    ImGui::SameLine();
    ImGui::PushID(id);
    ImGui::SetNextItemWidth(110.0f);
    drag_in_range("##fy", fy, k_fy_range, format);
    ImGui::PopID();
}

void ductility_list(std::uint8_t& ductility) {
    const char* shown = ductility_label(ductility);
    ImGui::SetNextItemWidth(200.0f);
    if (ImGui::BeginCombo("##ductility", shown)) {
        // The highlight compares the level from ductility_level, the write compares the raw code,
        // so picking the highlighted entry still stores its code when the raw value differs from
        // it.
        for (std::uint8_t code = 0; code < k_ductility_labels.size(); ++code)
            if (ImGui::Selectable(gui_text(k_ductility_labels[code]), ductility_level(ductility) == code) &&
                code != ductility)
                ductility = code;
        ImGui::EndCombo();
    }
    // Outside the `if`, so the text is logged with the list closed as well as open. The label was
    // taken before the list, so a new pick is logged from the next frame on.
    log_item_text(shown);
}

// Code 0 is A325 and 1 is A490; with another stored value neither button is marked, and the value
// stays until one is clicked.
void bolt_grade_list(std::uint8_t& bolt_grade) {
    if (ImGui::RadioButton("A325", bolt_grade == 0)) bolt_grade = 0;
    ImGui::SameLine();
    if (ImGui::RadioButton("A490", bolt_grade == 1)) bolt_grade = 1;
}

// One section: its rows in a grid, then its note.
void prefs_section_frame(std::size_t i, const std::function<void()>& rows) {
    // `i` must be a valid index of k_prefs_sections; an entry with an empty note_id gets no note.
    const PrefsSection& s = k_prefs_sections[i];
    plain_section(tr(s.title_id, s.title_en), s.open_at_first, [&] {
        // The section number scopes the ids, because the sections share the grid id
        // "##prefs_grid".
        ImGui::PushID(int(i));
        grid("##prefs_grid", ImVec2(16, 6), rows);
        if (*s.note_id) note(tr(s.note_id, s.note_en));
        ImGui::PopID();
    });
}

}  // namespace

void labeled_drag_range(const char* label, double& value, const DragRange& range) {
    row_label(label);
    // The label is the id scope of a field whose own label is "##v" in every such row, so labels
    // within one section must differ.
    ImGui::PushID(label);
    ImGui::SetNextItemWidth(140.0f);
    drag_in_range("##v", value, range, "%g");
    ImGui::PopID();
}

// ---------------------------------------------------------------- settings and text size

void settings_dialog(double& autosave_minutes, bool& ask_section, bool& auto_joint) {
    grid("##settings_grid", ImVec2(16, 6), [&] {
        row_label(tr("Interval autosave (menit, 0 = mati)", "Autosave interval (min, 0 = off)"));
        ImGui::SetNextItemWidth(140.0f);
        // The format "%.0f" also rounds what a drag stores, so dragging moves the interval in
        // whole minutes.
        drag_in_range("##autosave", autosave_minutes, k_autosave_range, "%.0f");
        row_label(tr("Tanya penampang sebelum menggambar", "Ask section before drawing"));
        ImGui::Checkbox("##ask_section", &ask_section);
        row_label(tr("Auto-joint (sambung otomatis di perpotongan)", "Auto-joint at intersections"));
        ImGui::Checkbox("##auto_joint", &auto_joint);
    });
    note(
        tr("Model juga disimpan otomatis di perangkat ini dan dibuka kembali saat aplikasi dimulai. Tetap "
           "simpan ke file secara berkala.",
           "The model is also kept on this device and reopened on start. Keep saving to a file."));
}

void text_size_dialog(float& text_size, float& symbol_scale) {
    // Unlike the drag rows, a slider leaves a stored value outside its limits alone until the user
    // edits it; AlwaysClamp extends the limits to typed input.
    ImGui::SliderFloat(gui_text(tr("teks", "text")), &text_size, k_text_size_lo, k_text_size_hi, "%.0f",
                       ImGuiSliderFlags_AlwaysClamp);
    ImGui::SliderFloat(gui_text(tr("simbol", "symbols")), &symbol_scale, k_symbol_scale_lo, k_symbol_scale_hi, "%.2f",
                       ImGuiSliderFlags_AlwaysClamp);
}

// ---------------------------------------------------------------- design preferences

void rebar_material_rows(double& fy_main, double& fy_stirrup, std::string& rebar_main, std::string& rebar_stirrup) {
    row_label(tr("Tulangan utama", "Main bars"));
    grade_cell("rb_main", rebar_main, fy_main, "fy %.0f MPa");
    row_label(tr("Sengkang", "Stirrups"));
    grade_cell("rb_st", rebar_stirrup, fy_stirrup, "fyt %.0f MPa");
}

void cover_rows(double& cover_beam, double& cover_column, double& cover_slab) {
    labeled_drag_range(tr("Balok (mm)", "Beam (mm)"), cover_beam, k_cover_frame_range);
    labeled_drag_range(tr("Kolom (mm)", "Column (mm)"), cover_column, k_cover_frame_range);
    labeled_drag_range(tr("Pelat / dinding (mm)", "Slab / wall (mm)"), cover_slab, k_cover_slab_range);
}

// The short ids keep the four combos apart within the section, so a new row needs an id of its
// own.
void starting_bar_rows(double& d_beam, double& d_column, double& d_stirrup, double& d_slab) {
    row_label(tr("Balok — utama", "Beam — main"));
    rebar_diameter_combo("pdb", d_beam);
    row_label(tr("Kolom — utama", "Column — main"));
    rebar_diameter_combo("pdc", d_column);
    row_label(tr("Sengkang", "Stirrups / ties"));
    rebar_diameter_combo("pds", d_stirrup);
    row_label(tr("Pelat", "Slab"));
    rebar_diameter_combo("pdp", d_slab);
}

void system_cracking_rows(std::uint8_t& ductility, double& crack_beam, double& crack_column) {
    row_label(tr("Tingkat daktilitas", "Ductility level"));
    ductility_list(ductility);
    // The factors multiply the gross inertia Ig: 0.35 keeps 35 % of it.
    labeled_drag_range(tr("Balok (× Ig)", "Beam (× Ig)"), crack_beam, k_crack_range);
    labeled_drag_range(tr("Kolom (× Ig)", "Column (× Ig)"), crack_column, k_crack_range);
}

// Ticking the direct analysis box does not rewrite `steel_k` here, so the entered K is still in
// its field after unticking.
void steel_design_rows(std::uint8_t& bolt_grade, bool& steel_dam, double& steel_k, double& steel_lb) {
    labeled_drag_range(tr("Faktor panjang efektif K", "Effective length factor K"), steel_k, k_steel_k_range);
    labeled_drag_range(tr("Panjang tak terkekang Lb/L", "Unbraced length Lb/L"), steel_lb, k_steel_lb_range);
    row_label(tr("Metode analisis langsung", "Direct analysis method"));
    kit_checkbox(tr("Bab C: P-Δ, 0,8EI/0,8EA, notional 0,002Yi, K = 1", "Ch. C: P-Δ, 0.8EI/EA, notional loads, K = 1"),
                 steel_dam);
    row_label(tr("Baut mutu tinggi sambungan", "High-strength bolts"));
    bolt_grade_list(bolt_grade);
}

void analysis_option_rows(bool& pattern_live, double& mesh_size, bool& bearing_increase, double& qa_default,
                          bool& llr) {
    labeled_drag_range(tr("Ukuran mesh shell (m)", "Shell mesh size (m)"), mesh_size, k_mesh_range);
    row_label(tr("Beban hidup berpola", "Pattern live load"));
    kit_checkbox(tr("Papan catur per lantai", "Checkerboard panels"), pattern_live);
    row_label(tr("Reduksi beban hidup", "Live load reduction"));
    kit_checkbox(
        tr("SNI 1727 §4.7 pada kolom & pondasi (bukan ruang pertemuan)", "SNI 1727 §4.7 on columns & footings"), llr);
    row_label(tr("Daya dukung tanah", "Soil bearing"));
    kit_checkbox(tr("qa × 4/3 untuk kombinasi angin/gempa", "qa × 4/3 for wind/seismic combinations"),
                 bearing_increase);
    labeled_drag_range(tr("qa umum tanpa data pondasi (kPa)", "Default qa without footing data (kPa)"), qa_default,
                       k_qa_range);
}

// The numbers are positions in k_prefs_sections, which supplies title, note and initial open
// state; reordering that table without these calls would put titles over the wrong rows.
void design_prefs_body(DesignPrefs& d) {
    prefs_section_frame(0, [&] { rebar_material_rows(d.fy_main, d.fy_stirrup, d.rebar_main, d.rebar_stirrup); });
    prefs_section_frame(1, [&] { cover_rows(d.cover_beam, d.cover_column, d.cover_slab); });
    prefs_section_frame(2, [&] { starting_bar_rows(d.d_beam, d.d_column, d.d_stirrup, d.d_slab); });
    prefs_section_frame(3, [&] { system_cracking_rows(d.ductility, d.crack_beam, d.crack_column); });
    prefs_section_frame(4, [&] { steel_design_rows(d.bolt_grade, d.steel_dam, d.steel_k, d.steel_lb); });
    prefs_section_frame(
        5, [&] { analysis_option_rows(d.pattern_live, d.mesh_size, d.bearing_increase, d.qa_default, d.llr); });
}

void design_prefs_dialog(DesignPrefs& prefs) {
    ImGui::BeginChild("##prefs_scroll", ImVec2(0, 560.0f), false);
    design_prefs_body(prefs);
    // EndChild is due whatever BeginChild returned. The note comes after it so that it stays in
    // view while the sections scroll.
    ImGui::EndChild();
    ImGui::Dummy(ImVec2(0, 6));
    note(tr("Perubahan berlaku pada desain berikutnya (F5 = Analisa & Desain).",
            "Changes apply on the next design run (F5)."));
}

}  // namespace tavik
