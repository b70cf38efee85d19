/*
 * Draws the bodies of the load windows with ImGui: each function lays out its widgets anew on
 * every call and edits the state passed in by reference. The SDL and wall-load bodies only set
 * `apply` when their button is pressed, while the preset and hydrostatic bodies call their assign
 * functions themselves. Clicks made inside a loop over rows or presets are stored in an optional
 * and acted on after the loop, so a list is not changed while it is being drawn. The gravity
 * summary reads its figures from `gravity_summary_of` and adds the reaction lines once an analysis
 * is present.
 */
#include "gui/load_windows_ui.hpp"
#include "app/app.hpp"
#include "project/levels.hpp"

#include "app/load_windows.hpp"
#include "base/format.hpp"
#include "base/text.hpp"
#include "gui/gui_fonts.hpp"
#include "gui/panel_kit.hpp"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

namespace tavik {

namespace {

constexpr ImGuiTableFlags k_grid_flags = ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_RowBg;

// A clamped double field: range, speed and a printf format holding prefix and suffix.
bool ranged_drag(const char* id, double& value, double speed, double lo, double hi, const std::string& format) {
    // `DragScalar` reads the limits through untyped pointers, so `lo` and `hi` must be doubles
    // like the value. The clamp flag also holds typed input to the range, which a plain drag field
    // does not do. The result is true in a frame where the value changed.
    return ImGui::DragScalar(id, ImGuiDataType_Double, &value, float(speed), &lo, &hi, format.c_str(),
                             ImGuiSliderFlags_AlwaysClamp);
}

// Both kinds of item share one table: the fixed items get a checkbox and a read-only load, the
// custom ones a remove button, a name and an editable load.
void sdl_item_grid(Windows& win) {
    std::optional<std::size_t> remove;
    if (ImGui::BeginTable("##sdl_items", 2, k_grid_flags)) {
        for (std::size_t k = 0; k < SDL_ITEMS.size(); ++k) {
            ImGui::PushID(int(k));
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            // The tick is edited through a local bool and written back only when the checkbox
            // reports a change.
            bool ticked = win.sdl.sdl_items[k];
            if (kit_checkbox(SDL_ITEMS[k].label, ticked)) win.sdl.sdl_items[k] = ticked;
            ImGui::TableNextColumn();
            plain_text(fixed(SDL_ITEMS[k].load, 2) + " kN/m²");
            ImGui::PopID();
        }
        for (std::size_t k = 0; k < win.sdl.sdl_custom.size(); ++k) {
            // The offset keeps custom rows apart from the fixed rows in the same table: fixed row
            // 0 has id 0 and custom row 0 has id 100. This holds while there are at most 100 fixed
            // items.
            ImGui::PushID(int(100 + k));
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            if (small_button("×")) remove = k;
            ImGui::SameLine();
            text_field("##label", win.sdl.sdl_custom[k].first, tr("item lain", "other item"), 300.0f);
            ImGui::TableNextColumn();
            ImGui::SetNextItemWidth(120.0f);
            // The unit is part of the format, so 1.5 shows as "1.50 kN/m²". The 0.1 given to a new
            // row lies inside the 0 to 50 range.
            ranged_drag("##value", win.sdl.sdl_custom[k].second, 0.01, 0.0, 50.0, "%.2f kN/m²");
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    // The row is erased only here because the loop above still indexes `sdl_custom` after the
    // button was drawn.
    if (remove && *remove < win.sdl.sdl_custom.size())
        win.sdl.sdl_custom.erase(win.sdl.sdl_custom.begin() + std::ptrdiff_t(*remove));
}

}  // namespace

// ---------------------------------------------------------------- SDL calculator

void sdl_calculator_dialog(Document& doc, Workspace& ws, Windows& win, bool& apply) {
    note(tr("Centang item yang ada pada lantai. Nilai dapat diubah sesuai spesifikasi proyek.",
            "Tick the items present; values are editable."),
         k_text_points);
    sdl_item_grid(win);
    // The new row is pushed after the grid was drawn, so it appears in the next frame, but the
    // total below is already computed from the list that holds it.
    if (kit_button(tr("+ Item lain", "+ Other item"))) win.sdl.sdl_custom.push_back({"", 0.1});
    ImGui::Separator();
    strong_text(sdl_total_text(sdl_total(win.sdl)));
    kit_checkbox(tr("Ganti beban SDL yang sudah ada pada pelat tujuan", "Replace existing SDL on target slabs"),
                 win.sdl.sdl_replace);
    // The target slabs are looked up again on each call, so the text and the button follow the
    // current document and workspace. With n = 0 the button receives false as its last argument.
    const std::size_t n = sdl_target_slabs(doc, ws).size();
    plain_text(sdl_targets_text(ws, n));
    if (kit_button(tr("Terapkan ke kasus SDL", "Apply to SDL case"), nullptr, n > 0)) apply = true;
}

// ---------------------------------------------------------------- wall loads

void wall_loads_dialog(Document& doc, Workspace& ws, Windows& win, bool& apply) {
    // A stored type beyond the table is drawn as the last entry, since indexing `WALL_TYPES` with
    // it would run past the end. With 5 types, a stored 9 gives index 4. The stored value itself
    // changes only when an entry is picked.
    const std::size_t type = std::min<std::size_t>(win.wall_load.wall_type, WALL_TYPES.size() - 1);
    ImGui::SetNextItemWidth(300.0f);
    if (ImGui::BeginCombo(gui_text(tr("Jenis dinding", "Wall type")), gui_text(WALL_TYPES[type].label))) {
        for (std::size_t k = 0; k < WALL_TYPES.size(); ++k)
            if (ImGui::Selectable(gui_text(wall_type_entry(k)), k == type)) win.wall_load.wall_type = std::uint8_t(k);
        ImGui::EndCombo();
    }
    kit_checkbox(
        tr("Tinggi dinding = tinggi lantai di atas balok − tinggi balok", "Wall height = storey height − beam depth"),
        win.wall_load.wall_from_storey);
    // The height is asked for only when it is not derived from the storey. The prefix and unit are
    // built into the format, so 3.5 reads "height 3.50 m".
    if (!win.wall_load.wall_from_storey) {
        ImGui::SetNextItemWidth(160.0f);
        ranged_drag("##wall_height", win.wall_load.wall_height, 0.05, 0.1, 10.0,
                    std::string(tr("tinggi ", "height ")) + "%.2f m");
    }
    ImGui::SetNextItemWidth(200.0f);
    // These are named doubles because the slider takes their addresses. The upper limit of 80
    // percent keeps the openings from taking up the whole wall.
    const double lo = 0.0, hi = 80.0;
    ImGui::SliderScalar(gui_text(tr("% bukaan (pintu/jendela)", "% openings")), ImGuiDataType_Double,
                        &win.wall_load.wall_openings, &lo, &hi, "%.0f", ImGuiSliderFlags_AlwaysClamp);

    const std::vector<std::size_t> targets = wall_load_targets(doc, ws);
    if (!targets.empty()) {
        // The joint elevations are computed once and passed to the line of each beam shown, not
        // worked out again per beam.
        const std::vector<double> levels = joint_elevations(doc.project);
        // Only the first `k_wall_lines_shown` beams are listed; the count text below is given the
        // full number of targets.
        for (std::size_t k = 0; k < std::min(targets.size(), k_wall_lines_shown); ++k)
            mono_text(wall_target_line(wall_line_load(doc, win, levels, targets[k])));
        plain_text(wall_count_text(targets.size()));
        // The button exists only in this branch, so `apply` cannot be raised without a target
        // beam.
        if (kit_button(tr("Terapkan ke kasus SDL", "Apply to SDL case"))) apply = true;
    } else {
        coloured_text(
            tr("Pilih balok di model terlebih dahulu (seret kotak atau klik).", "Select beams in the model first."),
            rgb(230, 160, 40));
    }
    note(tr("Beban garis merata ke bawah (gravitasi) sepanjang balok. Balok tanpa dinding di atasnya jangan dipilih.",
            "Uniform gravity line load along the beam."),
         11.0f);
}

// ---------------------------------------------------------------- gravity load summary

void load_totals_dialog(Document& doc, Results& results, Session& session) {
    note(tr("Total beban ke bawah (kN) per sumber. Periksa nilainya sebelum analisa; total kasus harus sama dengan "
            "reaksi tumpuan setelah analisa.",
            "Downward load (kN) per source; compare with reactions after analysis."),
         11.0f);
    // `EndChild` must follow even when `BeginChild` returns false, unlike `EndTable`, which is
    // called only after a true `BeginTable`. The zero size takes up the space left in the window.
    if (ImGui::BeginChild("##gravity_summary", ImVec2(0, 0), false)) reaction_check_panel(doc, results, session);
    ImGui::EndChild();
}

void reaction_check_panel(Document& doc, Results& results, Session& session) {
    const GravitySummary& summary = gravity_summary_of(doc, results, session);
    for (const GravityCaseSummary& c : summary.cases) {
        char key[32];
        // The key is built from the case index and not the header, so two cases with the same
        // header text keep separate ids.
        std::snprintf(key, sizeof key, "##gravity_case%zu", c.case_index);
        keyed_section(key, c.header, c.total != 0.0, [&] {
            // This return leaves only the lambda; the loop goes on to the next case.
            if (!ImGui::BeginTable(key, 6, k_grid_flags)) return;
            const char* heads[] = {tr("Lantai", "Level"),
                                   tr("Berat sendiri", "Self weight"),
                                   "Area",
                                   tr("Elemen", "Members"),
                                   tr("Joint", "Joints"),
                                   "Total"};
            ImGui::TableNextRow();
            for (const char* h : heads) {
                ImGui::TableNextColumn();
                strong_text(h);
            }
            for (const GravityLevelLine& l : c.lines) {
                ImGui::TableNextRow();
                ImGui::TableNextColumn();
                plain_text(l.label);
                // The five values must stay in the order of the headings after "Level", as the
                // cells are filled purely by position.
                for (const double v :
                     {l.row.weight, l.row.area_load, l.row.frame_load, l.row.joint_load, l.row.total}) {
                    ImGui::TableNextColumn();
                    plain_text(fixed(v, 1));
                }
            }
            ImGui::EndTable();
        });
    }
    // The reaction lines need an analysis result, so the panel ends here while there is none.
    if (!results.analysis) return;
    ImGui::Separator();
    strong_text(tr("Pemeriksaan setelah analisa: ΣFz reaksi", "After analysis: ΣFz reactions"));
    for (const std::string& line : reaction_lines(*results.analysis)) plain_text(line);
}

// ---------------------------------------------------------------- live-load presets

void live_load_presets_body(Document& doc, Results& results, Workspace& ws, Session& session) {
    note(tr("Klik untuk memberi beban area ke area terpilih pada kasus LIVE (atau LR untuk atap).",
            "Click to assign to selected areas in LIVE (or LR for roofs)."));
    // The click is kept until the loop is done, so the assignment runs with the ids popped and at
    // most once per call.
    std::optional<std::size_t> clicked;
    for (std::size_t k = 0; k < LIVE_LOAD_PRESETS.size(); ++k) {
        ImGui::PushID(int(k));
        if (kit_button(live_preset_text(LIVE_LOAD_PRESETS[k]).c_str())) clicked = k;
        ImGui::PopID();
    }
    if (clicked)
        assign_live_load_preset(doc, results, ws, session, LIVE_LOAD_PRESETS[*clicked].name,
                                LIVE_LOAD_PRESETS[*clicked].q);
}

// ---------------------------------------------------------------- hydrostatic load

void hydrostatic_load_body(Document& doc, Results& results, Workspace& ws, Windows& win, Session& session) {
    note(tr("p(z) = γ·(h_muka − z), tegak lurus area, dibagi ke joint sudut area terpilih.",
            "p(z) = γ·(h_surface − z), normal to the area, lumped to corner joints of selected areas."));
    if (ImGui::BeginTable("##hydro", 2, ImGuiTableFlags_SizingFixedFit)) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        plain_text("γ (kN/m³)");
        ImGui::TableNextColumn();
        ImGui::SetNextItemWidth(120.0f);
        // The two fields change only the window state; the project is left alone until the button
        // below is pressed. By the formula in the note, γ = 10 and a surface at 3 m give 20 kN/m²
        // at z = 1 m.
        drag_f64("##gamma", win.hydro.hydro_gamma, 0.1);
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        plain_text(tr("Elevasi muka air (m)", "Surface elevation (m)"));
        ImGui::TableNextColumn();
        ImGui::SetNextItemWidth(120.0f);
        drag_f64("##surface", win.hydro.hydro_surface, 0.1);
        ImGui::EndTable();
    }
    kit_checkbox(tr("Balik arah beban", "Reverse load direction"), win.hydro.hydro_reverse);
    if (kit_button(tr("Terapkan ke kasus FLUID", "Apply to case FLUID")))
        apply_hydrostatic_load(doc, results, ws, win, session);
}

}  // namespace tavik
