// The seismic, wind and modal windows.
#include "gui/lateral_windows_ui.hpp"

#include "base/format.hpp"
#include "base/text.hpp"
#include "gui/chrome.hpp"
#include "gui/gui_fonts.hpp"
#include "gui/paint_replay.hpp"
#include "gui/panel_kit.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <optional>
#include <string>
#include <vector>

namespace tavik {

// ---------------------------------------------------------------- seismic, wind and modal windows

namespace {

// Draws the bodies of the seismic, wind and modal windows with ImGui, in immediate mode: the
// widgets read and write the settings inside doc.project directly through references, so an edit
// is in the project as soon as the widget reports it. Numbers pass a plausibility check, and
// refusals are kept under string keys in a FieldFaults owned by the caller, where later frames
// find them again. Apply and Cancel only raise flags for the caller, while the Compute buttons run
// their calculation at once. List rows are never erased while they are being drawn: a click is
// remembered and carried out after the loop.
constexpr const char* k_f64 = "%.4f";  // the drag fields' four decimals

// A drag field that refuses an implausible value: the old value stays and a red line says why.
bool checked_drag(const char* id, double& value, double speed, Quantity q, FieldFaults& faults,
                  const std::string& key) {
    // Must be read before drag_f64, which writes into value; take_plausible needs it to put the
    // old number back.
    const double old = value;
    // The && makes the check run only in a frame where the drag reports a change, so true means
    // edited and accepted.
    const bool changed = drag_f64(id, value, speed, k_f64) && take_plausible(value, old, q, faults, key, screen_lang());
    // Looked up on every frame, not just after a change, so the message stays for as long as the
    // fault is stored. The key therefore has to be unique within one FieldFaults.
    if (const std::string* m = field_fault(faults, key)) coloured_text(*m, rgb(220, 80, 70));
    return changed;
}

// A two-column grid row: its label, then the widget the caller draws.
void grid_label(const char* label) {
    // Expects an open two-column table and leaves the cursor in the second column, so the caller's
    // next widget lands beside the label.
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::AlignTextToFramePadding();
    plain_text(label);
    ImGui::TableNextColumn();
    // A negative width measures from the right edge, so -FLT_MIN fills the column. It holds for
    // the next widget only, and a caller can override it with a second SetNextItemWidth.
    ImGui::SetNextItemWidth(-FLT_MIN);
}

// The two SameLine calls keep the bar and whatever follows on the line of the previous item;
// without them the two columns of a window would stack.
void vertical_separator() {
    ImGui::SameLine();
    ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
    ImGui::SameLine();
}

// A button filled with the apply colour.
bool apply_button(const std::string& label) {
    ImGui::PushStyleColor(ImGuiCol_Button, rgb(0, 140, 135));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, rgb(0, 160, 155));
    const bool clicked = kit_button(label.c_str());
    // The count has to match the two pushes above, or the colours leak into later widgets.
    ImGui::PopStyleColor(2);
    return clicked;
}

// Returns early because EndTable may be called only after a BeginTable that returned true. The
// fault keys here share one FieldFaults with the soil layers, the factor rows and the mass row, so
// a new key must differ from all of those.
void seismic_site_section(fea::SeismicInput& in, FieldFaults& faults) {
    if (!ImGui::BeginTable("##seismic_site", 2)) return;
    grid_label("Ss (g)");
    checked_drag("##ss", in.ss, 0.01, Quantity::SpectralSs, faults, "ss");
    grid_label("S1 (g)");
    checked_drag("##s1", in.s1, 0.01, Quantity::SpectralS1, faults, "s1");
    grid_label(tr("Kelas situs", "Site class"));
    // Replaces the full-column width that grid_label has just set.
    ImGui::SetNextItemWidth(200.0f);
    if (ImGui::BeginCombo("##site_class", site_class_name(in.site))) {
        for (std::size_t k = 0; k < k_n_site_classes; ++k) {
            // The index is cast straight to the enum, so the site classes have to be numbered from
            // 0 without gaps up to k_n_site_classes. The risk categories below follow the same
            // rule.
            const auto site = SiteClass(k);
            if (ImGui::Selectable(gui_text(site_class_label(site)), site == in.site) && site != in.site) in.site = site;
        }
        ImGui::EndCombo();
    }
    grid_label("TL (s)");
    checked_drag("##tl", in.tl, 0.5, Quantity::LongPeriod, faults, "tl");
    grid_label(tr("Kategori risiko", "Risk category"));
    // CalcItemWidth resolves the pending width from grid_label into pixels, so this combo still
    // fills its column.
    ImGui::SetNextItemWidth(ImGui::CalcItemWidth());
    if (ImGui::BeginCombo("##risk", risk_category_name(in.risk))) {
        for (std::size_t k = 0; k < k_n_risk_categories; ++k) {
            const auto risk = RiskCategory(k);
            if (ImGui::Selectable(risk_category_name(risk), risk == in.risk) && risk != in.risk) in.risk = risk;
        }
        ImGui::EndCombo();
    }
    ImGui::EndTable();
}

// Edits the layer list in place and receives the site class separately, because the button at the
// end may overwrite it. Changing a layer does not touch the class here; that takes a click.
void soil_layers_editor(SiteClass& site, SoilData& soil, FieldFaults& faults) {
    plain_text(tr("Sumber", "Source"));
    ImGui::SameLine();
    text_field("##soil_source", soil.source, tr("mis. Bor BH-1, Lab. Mektan …", "e.g. borehole BH-1"), 250.0f);
    // Holds the clicked row until the table is finished. Erasing inside the loop would shift the
    // later layers while their indices are still in use.
    std::optional<std::size_t> remove;
    if (ImGui::BeginTable("##soil_layers", 3)) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        plain_text(tr("Tebal (m)", "Thickness (m)"));
        ImGui::TableNextColumn();
        plain_text("N-SPT");
        // The third header cell stays empty, above the remove buttons.
        ImGui::TableNextColumn();
        for (std::size_t i = 0; i < soil.layers.size(); ++i) {
            // Each row uses the same widget labels, so the row index is what keeps their ImGui ids
            // apart.
            ImGui::PushID(int(i));
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            ImGui::SetNextItemWidth(-FLT_MIN);
            // The fault keys carry the index as well: the first row uses \"thick:0\" and
            // \"nspt:0\", the second \"thick:1\" and \"nspt:1\".
            checked_drag("##thick", soil.layers[i].thickness, 0.5, Quantity::SoilThickness, faults,
                         "thick:" + std::to_string(i));
            ImGui::TableNextColumn();
            ImGui::SetNextItemWidth(-FLT_MIN);
            checked_drag("##nspt", soil.layers[i].nspt, 1.0, Quantity::BlowCount, faults, "nspt:" + std::to_string(i));
            ImGui::TableNextColumn();
            if (small_button("×")) remove = i;
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    if (remove) remove_soil_layer(soil, *remove);
    if (kit_button(tr("+ Lapisan", "+ Layer"))) add_soil_layer(soil);

    const NsptAverage a = average_n_spt(soil.layers);
    // With nothing counted there is no average to show and no class to suggest, so the rest is
    // skipped.
    if (!a.counted) return;
    plain_text(n_spt_line(a));
    if (n_spt_short_of_30m(a))
        weak_text(tr("Data < 30 m: lapisan terakhir diasumsikan menerus sampai 30 m oleh perencana.",
                     "Less than 30 m of data."),
                  k_note_points);
    // The button exists only while the class from the average differs from the chosen one. A click
    // makes them equal, so it is gone in the next frame.
    if (a.site != site) {
        const std::string label =
            std::string(tr("Pakai kelas situs", "Use site class")) + " " + site_class_name(a.site);
        if (kit_button(label.c_str())) site = a.site;
    }
}

// Fills the list of an already open combo, so it has to be called between BeginCombo and EndCombo.
// If the current system matches no preset, shown is empty, equals no index, and no row is
// highlighted.
void seismic_system_combo(SeismicSettings& s) {
    const std::optional<std::size_t> shown = seismic_preset_index(s.system);
    const auto presets = seismic_system_presets();
    std::optional<std::size_t> picked;
    for (std::size_t k = 0; k < presets.size(); ++k)
        if (ImGui::Selectable(gui_text(presets[k].name), shown == k)) picked = k;  // a highlighted row too
    // Applied after the loop, so the settings stay unchanged while the rows are drawn.
    if (picked) apply_seismic_preset(s, *picked);
}

// Three drag fields in one row and the caption after them.
void factor_row(const char* id, std::array<double*, 3> values, std::array<double, 3> speeds,
                std::array<Quantity, 3> quantities, FieldFaults& faults, const char* caption) {
    // All drag fields in both factor rows are labelled \"##v\"; the row id together with the index
    // pushed in the loop gives each its own ImGui id.
    ImGui::PushID(id);
    for (std::size_t k = 0; k < values.size(); ++k) {
        ImGui::PushID(int(k));
        ImGui::SetNextItemWidth(80.0f);
        const double old = *values[k];
        // Same check as checked_drag, but without its inline message, which would break the row.
        // The key is the id plus the index, so omega0 in \"##rfac\" is stored under \"##rfac1\".
        if (drag_f64("##v", *values[k], speeds[k], k_f64))
            take_plausible(*values[k], old, quantities[k], faults, std::string(id) + std::to_string(k), screen_lang());
        ImGui::PopID();
        // Runs after the third field too, which puts the caption on the same line.
        ImGui::SameLine();
    }
    weak_text(caption);
    // the red lines below the row, which has no room beside its fields
    for (std::size_t k = 0; k < values.size(); ++k)
        if (const std::string* m = field_fault(faults, std::string(id) + std::to_string(k)))
            coloured_text(*m, rgb(220, 80, 70));
    ImGui::PopID();
}

// The two directions are independent flags, so this form allows both, one or neither.
void mass_direction_rows(SeismicSettings& s, FieldFaults& faults) {
    if (!ImGui::BeginTable("##seismic_mass", 2)) return;
    grid_label(tr("Porsi beban hidup ψ (massa)", "Live load portion ψ (mass)"));
    checked_drag("##psi", s.psi_live, 0.05, Quantity::LiveMassShare, faults, "psi");
    grid_label(tr("Arah gempa", "Direction"));
    // The visible labels X and Y double as ImGui ids, and the pushed scope keeps them apart from
    // other widgets with the same text.
    ImGui::PushID("seismic_direction");
    kit_checkbox("X", s.dir_x);
    ImGui::SameLine();
    kit_checkbox("Y", s.dir_y);
    ImGui::PopID();
    ImGui::EndTable();
}

// Stacks the left column of the seismic window. The site class combo and the button in the soil
// section write the same field, s.input.site, so whichever was used last decides.
void seismic_rs_options(SeismicSettings& s, FieldFaults& faults) {
    strong_text(tr("Parameter lokasi", "Site parameters"));
    seismic_site_section(s.input, faults);
    // The false leaves this section closed at first.
    plain_section(tr("Data tanah N-SPT → kelas situs (§5.4)", "N-SPT soil data → site class (§5.4)"), false,
                  [&] { soil_layers_editor(s.input.site, s.soil, faults); });
    strong_text(tr("Sistem penahan gaya gempa", "Seismic force-resisting system"));
    ImGui::SetNextItemWidth(380.0f);
    // The closed combo shows the stored system text itself, so a system that matches no preset is
    // still displayed.
    if (ImGui::BeginCombo("##seismic_system", gui_text(s.system))) {
        seismic_system_combo(s);
        ImGui::EndCombo();
    }
    // The pointers lead into s.input, so edits land there directly. The arrays are read with one
    // shared index, so values, speeds, quantities and the order in the caption must stay in step.
    factor_row("##rfac", {&s.input.r, &s.input.omega0, &s.input.cd}, {0.1, 0.1, 0.1},
               {Quantity::ResponseR, Quantity::Overstrength, Quantity::DeflectionCd}, faults, "R · Ω0 · Cd");
    // The speeds differ with the size of the factors: Ct moves in steps of 0.001, a hundredth of
    // the 0.1 used for ρ.
    factor_row("##tfac", {&s.input.ct, &s.input.x, &s.input.rho}, {0.001, 0.01, 0.1},
               {Quantity::PeriodCt, Quantity::PeriodX, Quantity::Redundancy}, faults, "Ct · x · ρ");
    mass_direction_rows(s, faults);
    kit_checkbox(tr("Tambah analisa spektrum respons (RSX/RSY, CQC, skala ≥ 100% V statik)",
                    "Add response spectrum (RSX/RSY, CQC, scaled to ≥ 100% static V)"),
                 s.response_spectrum);
    kit_checkbox(tr("Eksentrisitas tak terduga 5% (SNI 1726 §7.8.4.2) — kasus EX(+e)/EX(−e), EY(+e)/EY(−e)",
                    "Accidental eccentricity 5% (SNI 1726 §7.8.4.2) — cases EX(±e), EY(±e)"),
                 s.accidental);
    kit_checkbox(tr("Diafragma semi-kaku: pelat lantai dihitung sebagai elemen hingga (dianjurkan untuk denah tidak "
                    "beraturan, bukaan besar)",
                    "Semi-rigid diaphragms: floor slabs as finite elements (recommended for irregular plans, large "
                    "openings)"),
                 s.semi_rigid);
    kit_checkbox(tr("Buat kombinasi SNI dengan Ev = 0.2·SDS·D dan 30% arah ortogonal",
                    "Create SNI combinations with Ev = 0.2·SDS·D and 30% orthogonal"),
                 s.make_combos);
    note(
        tr("Ambil nilai Ss dan S1 dari aplikasi/peta Spektrum Respons Desain Indonesia (Kementerian PUPR) sesuai "
           "koordinat lokasi proyek.",
           "Take Ss and S1 from the Indonesian design spectrum map (PUPR) for the site."));
}

void site_coefficient_grid(const fea::SiteCoefficients& c) {
    if (!ImGui::BeginTable("##site_coefficients", 2, ImGuiTableFlags_RowBg)) return;
    for (const NamedValue& row : site_coefficient_rows(c)) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        plain_text(row.name);
        ImGui::TableNextColumn();
        plain_text(row.value);
    }
    ImGui::EndTable();
}

// Recomputes the coefficients from the input on each call. The parameter column is drawn first, so
// the curve follows an edit within the same frame.
void spectrum_plot(const fea::SeismicInput& input, const std::optional<AnalysisOutput>& out) {
    const fea::SiteCoefficients c = fea::site_coefficients(input);
    // Read before the button, which moves the cursor on. The invisible button only reserves the
    // space, and the plot is then painted over it at this absolute screen position.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::InvisibleButton("##spectrum", ImVec2(k_spectrum_width, k_spectrum_height));
    paint::Painter p;
    // Set before painting, so that the painter can measure its labels with the ImGui font.
    p.measure = imgui_text_size;
    paint_spectrum_plot(p, {at.x, at.y}, c);
    replay(p, ImGui::GetWindowDrawList());
    site_coefficient_grid(c);
    // These lines come from the stored analysis, while the plot and the grid use the current
    // input, so the two can differ until the next analysis.
    if (out)
        for (const std::string& line : elf_summary_lines(*out)) plain_text(line);
}

}  // namespace

// Puts a fixed-height band with two columns above the button row. The request flags are only ever
// set to true here, so the caller has to clear them.
void seismic_dialog(Document& doc, Results& results, Workspace& ws, Session& session, FieldFaults& faults,
                    bool& apply_requested, bool& cancel_requested) {
    SeismicSettings& s = doc.project.seismic;
    if (ImGui::BeginChild("##seismic_band", ImVec2(0, 520))) {
        if (ImGui::BeginChild("##seismic_params", ImVec2(400, 0))) seismic_rs_options(s, faults);
        // EndChild is called whatever BeginChild returned, unlike EndTable and EndCombo, which
        // belong inside the if.
        ImGui::EndChild();
        vertical_separator();
        if (ImGui::BeginChild("##seismic_plot", ImVec2(0, 0))) spectrum_plot(s.input, results.analysis);
        ImGui::EndChild();
    }
    ImGui::EndChild();
    ImGui::Separator();
    // seismic_apply_row
    if (apply_button(std::string("✔ ") + tr("Terapkan beban EX/EY", "Apply EX/EY loads"))) apply_requested = true;
    ImGui::SameLine();
    // Calls the computation directly in the middle of the frame, whereas Apply and Cancel leave
    // their work to the caller.
    if (kit_button((std::string("▷ ") + tr("Hitung (analisa)", "Compute (analyse)")).c_str()))
        compute_seismic(doc, results, ws, session);
    ImGui::SameLine();
    // By now the edits are already in doc.project.seismic; the button restores nothing itself and
    // only reports the wish.
    if (kit_button(tr("Batal", "Cancel"))) cancel_requested = true;
}

namespace {

// Same grid pattern as the seismic site form. Its fault keys live in the wind window's own
// FieldFaults, shared with the Cf field.
void wind_form(WindSettings& w, FieldFaults& faults) {
    if (!ImGui::BeginTable("##wind_form", 2)) return;
    grid_label(tr("Kecepatan angin dasar V (m/s)", "Basic wind speed V (m/s)"));
    checked_drag("##wind_v", w.v, 0.5, Quantity::WindSpeed, faults, "v");
    grid_label(tr("Eksposur", "Exposure"));
    ImGui::SetNextItemWidth(220.0f);
    // The closed combo and the open list take their texts from two different functions, so a
    // change of wording may be needed in both.
    if (ImGui::BeginCombo("##exposure", gui_text(exposure_closed_text(w.exposure)))) {
        for (std::size_t k = 0; k < k_n_exposures; ++k) {
            const auto e = Exposure(k);
            if (ImGui::Selectable(gui_text(exposure_list_text(e)), e == w.exposure) && e != w.exposure) w.exposure = e;
        }
        ImGui::EndCombo();
    }
    grid_label("Kd");
    checked_drag("##kd", w.kd, 0.01, Quantity::WindKd, faults, "kd");
    grid_label("Kzt");
    checked_drag("##kzt", w.kzt, 0.01, Quantity::WindKzt, faults, "kzt");
    grid_label("Ke");
    checked_drag("##ke", w.ke, 0.01, Quantity::WindKe, faults, "ke");
    grid_label("G");
    checked_drag("##g", w.g, 0.01, Quantity::GustFactor, faults, "g");
    ImGui::EndTable();
}

void wind_building_type(WindSettings& w, FieldFaults& faults) {
    strong_text(tr("Parameter dasar", "Basic parameters"));
    wind_form(w, faults);
    strong_text(tr("Tipe struktur", "Structure type"));
    // Two radio buttons stand for one bool. The second reads it after the first may have set it,
    // so both already agree in the frame of the click.
    if (ImGui::RadioButton(gui_text(tr("Bangunan berdinding / cladding (SPBAU, Cp)", "Enclosed building (MWFRS, Cp)")),
                           w.enclosed))
        w.enclosed = true;
    if (ImGui::RadioButton(gui_text(tr("Rangka terbuka (Cf per batang)", "Open frame (Cf per member)")), !w.enclosed))
        w.enclosed = false;
    // Cf is offered only for an open frame; hiding the field leaves the stored cf_open as it was.
    if (!w.enclosed) {
        ImGui::AlignTextToFramePadding();
        plain_text("Cf");
        ImGui::SameLine();
        ImGui::SetNextItemWidth(120.0f);
        checked_drag("##cf_open", w.cf_open, 0.05, Quantity::ForceCoefficient, faults, "cf_open");
    }
    ImGui::AlignTextToFramePadding();
    plain_text(tr("Arah", "Direction"));
    ImGui::SameLine();
    ImGui::PushID("wind_direction");
    kit_checkbox("X", w.dir_x);
    ImGui::SameLine();
    kit_checkbox("Y", w.dir_y);
    ImGui::PopID();
    kit_checkbox(tr("Buat kombinasi angin (±) SNI 1727", "Create wind (±) combinations"), w.make_combos);
    // The member ends in an underscore because auto is a C++ keyword.
    kit_checkbox(tr("Hitung ulang otomatis setiap analisa", "Recompute at every analysis"), w.auto_);
    note(
        tr("Gaya angin per lantai dibagi ke titik muka datang & pergi sesuai lebar tributari. Gunakan diafragma "
           "pelat agar beban tersebar.",
           "Storey wind forces are split to windward/leeward joints by tributary width."));
}

// Shows two separate results: the pressure table kept in the window state, and the force lines of
// the last analysis. Editing the wind settings refreshes neither of them here.
void wind_pressure_group(Document& doc, Results& results, Windows& win) {
    note(
        tr("Tekanan velositas qz = 0.613·Kz·Kzt·Kd·Ke·V² (N/m²). Bangunan berdinding: p = q·G·Cp (Cp datang 0.8; "
           "pergi dari L/B), minimum 0.77 kN/m². Rangka terbuka: F = qz·G·Cf·Af per batang. Beban dibuat sebagai "
           "kasus WX / WY.",
           "qz = 0.613·Kz·Kzt·Kd·Ke·V² (N/m²); enclosed: p = q·G·Cp (windward 0.8, leeward from L/B), min 0.77 "
           "kN/m²; open: F = qz·G·Cf·Af."));
    // Handled before the table is drawn, so rows that the call stores in win appear in the same
    // frame.
    if (kit_button((std::string("▷ ") + tr("Hitung", "Compute")).c_str())) compute_wind_pressure_table(doc, win);
    if (ImGui::BeginTable("##wind_pressure", 3, ImGuiTableFlags_RowBg)) {
        ImGui::TableNextRow();
        for (const char* h : {"z (m)", "Kz", "qz (kN/m²)"}) {
            ImGui::TableNextColumn();
            strong_text(h);
        }
        for (const WindPressureRow& r : win.wind.wind_pressure_table) {
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            plain_text(fixed(r.z, 2));
            ImGui::TableNextColumn();
            plain_text(fixed(r.kz, 3));
            ImGui::TableNextColumn();
            // The column is headed kN/m², while the formula in the note gives N/m². With every
            // factor at 1 and V = 40 m/s, 0.613·1600 = 980.8 N/m², which reads as 0.981 here.
            plain_text(fixed(r.qz, 3));
        }
        ImGui::EndTable();
    }
    if (!results.analysis) return;
    const std::vector<std::string> lines = wind_force_lines(*results.analysis);
    // Returning before the separator avoids a bare line when the analysis holds no wind forces.
    if (lines.empty()) return;
    ImGui::Separator();
    for (const std::string& l : lines) plain_text(l);
}

}  // namespace

// Same layout and flag rules as the seismic window, but the faults come from win.wind, and Compute
// sits in the pressure column instead of the button row.
void wind_dialog(Document& doc, Results& results, Windows& win, bool& apply_requested, bool& cancel_requested) {
    if (ImGui::BeginChild("##wind_band", ImVec2(0, 420))) {
        if (ImGui::BeginChild("##wind_params", ImVec2(400, 0))) wind_building_type(doc.project.wind, win.wind.faults);
        ImGui::EndChild();
        vertical_separator();
        if (ImGui::BeginChild("##wind_pressure_col", ImVec2(0, 0))) wind_pressure_group(doc, results, win);
        ImGui::EndChild();
    }
    ImGui::EndChild();
    ImGui::Separator();
    // wind_apply_row
    if (apply_button(std::string("✔ ") + tr("Terapkan beban WX/WY", "Apply WX/WY loads"))) apply_requested = true;
    ImGui::SameLine();
    if (kit_button(tr("Batal", "Cancel"))) cancel_requested = true;
}

namespace {

void modal_settings_grid(ModalSettings& m) {
    if (!ImGui::BeginTable("##modal_settings", 2)) return;
    grid_label(tr("Jumlah ragam", "Number of modes"));
    // DragInt needs an int, so the count is capped before the cast. A stored 250 is shown as 100,
    // yet m.modes keeps 250 until the field is edited.
    int modes = int(std::min<std::size_t>(m.modes, 100));
    // The clamp below also keeps a negative number from turning into a huge one in the cast to
    // size_t.
    if (ImGui::DragInt("##modes", &modes, 0.25f, 0, 100, "%d", ImGuiSliderFlags_AlwaysClamp))
        m.modes = std::size_t(std::clamp(modes, 0, 100));
    grid_label(tr("Massa sendiri elemen", "Element self mass"));
    ImGui::Checkbox("##self_mass", &m.self_mass);
    grid_label(tr("Sertakan massa vertikal", "Include vertical mass"));
    ImGui::Checkbox("##vertical_mass", &m.vertical_mass);
    // Belongs to the checkbox just above, so no other item may come between them.
    hover_tip(
        tr("Bawaan: massa lateral saja (gempa horizontal). Massa vertikal menambah ragam getar lokal "
           "pelat/balok vertikal sehingga perlu lebih banyak ragam untuk partisipasi 90%.",
           "Default: lateral mass only."));
    ImGui::EndTable();
}

// One mass-source row; a click on "×" records the row as the pending removal.
void mass_source_row(std::size_t i, MassCase& entry, const std::vector<std::string>& mass_case_items,
                     std::optional<std::size_t>& remove, FieldFaults& faults) {
    const std::string id = "##mc" + std::to_string(i);
    ImGui::PushID(int(i));
    ImGui::SetNextItemWidth(180.0f);
    // The preview is the stored name itself, so an entry whose name is not in the list still shows
    // it, with no row highlighted.
    if (ImGui::BeginCombo(id.c_str(), gui_text(entry.name))) {
        for (std::size_t k = 0; k < mass_case_items.size(); ++k) {
            // Two load cases may carry the same name; the index keeps their rows from sharing an
            // ImGui id.
            ImGui::PushID(int(k));
            if (ImGui::Selectable(gui_text(mass_case_items[k]), mass_case_items[k] == entry.name))
                entry.name = mass_case_items[k];
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    ImGui::SameLine();
    ImGui::SetNextItemWidth(100.0f);
    // The limits must be doubles, because DragScalar reads them through untyped pointers as
    // ImGuiDataType_Double. AlwaysClamp applies them to typed input as well: entering 5 gives 2.00
    // before take_plausible sees it.
    const double lo = 0.0, hi = 2.0, old = entry.factor;
    const std::string key = "factor:" + std::to_string(i);
    if (ImGui::DragScalar("##factor", ImGuiDataType_Double, &entry.factor, 0.05f, &lo, &hi, "%.2f",
                          ImGuiSliderFlags_AlwaysClamp))
        take_plausible(entry.factor, old, Quantity::MassFactor, faults, key, screen_lang());
    ImGui::SameLine();
    if (small_button("×")) remove = i;
    if (const std::string* m = field_fault(faults, key)) coloured_text(*m, rgb(220, 80, 70));
    ImGui::PopID();
}

}  // namespace

// Has no Apply or Cancel: each edit goes straight into the project.
void modal_dialog(Document& doc, FieldFaults& faults) {
    Project& p = doc.project;
    modal_settings_grid(p.modal);
    strong_text(tr("Sumber massa dari beban (komponen −Z ÷ g)", "Mass from loads (−Z component ÷ g)"));
    // Built once per call and shared by the rows and the add button, so they offer the same cases.
    const std::vector<std::string> names = mass_case_items(p);
    std::optional<std::size_t> remove;
    for (std::size_t i = 0; i < p.modal.mass_cases.size(); ++i)
        mass_source_row(i, p.modal.mass_cases[i], names, remove, faults);
    // Comes before the add button, so the remembered index still refers to the list as it was
    // drawn.
    if (remove) remove_mass_case(p.modal, *remove);
    if (kit_button(tr("+ Kasus", "+ Case"))) add_mass_case(p.modal, names);
    ImGui::Separator();
    // This flag lives in the design settings, not in p.modal, although it is edited in the modal
    // window.
    kit_checkbox(tr("Analisa P-Delta (1.2D + 0.5L, 2 iterasi)", "P-Delta analysis (1.2D + 0.5L, 2 iterations)"),
                 p.design.p_delta);
    note(tr("Ragam dihitung dengan subspace iteration; partisipasi massa Ux, Uy, Rz (terhadap pusat massa).",
            "Modes via subspace iteration; participation Ux, Uy, Rz about the centre of mass."));
}

}  // namespace tavik
