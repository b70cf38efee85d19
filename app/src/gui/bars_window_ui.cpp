// The bars-of-type window.
#include "gui/bars_window_ui.hpp"

#include "base/format.hpp"
#include "base/text.hpp"
#include "gui/chrome.hpp"
#include "gui/gui_fonts.hpp"
#include "gui/panel_kit.hpp"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <functional>
#include <string>

namespace tavik {

// ---------------------------------------------------------------- bars-of-type window

namespace {

// Edits an unsigned count through the toolkit's signed drag field. The cap at 1 << 20 keeps the
// conversion to int from going negative, and a stored value outside lo to hi stays as it is until
// the user drags the field.
bool whole_drag(const char* id, std::uint32_t& value, float speed, int lo, int hi) {
    int v = int(std::min<std::uint32_t>(value, 1u << 20));
    ImGui::SetNextItemWidth(-FLT_MIN);
    const bool changed = ImGui::DragInt(id, &v, speed, lo, hi, "%d", ImGuiSliderFlags_AlwaysClamp);
    if (changed) value = std::uint32_t(std::clamp(v, lo, hi));
    return changed;
}

// Puts the label in the first column and runs `field` in the second. The field is called before
// the row returns, so lambdas may capture locals by reference.
void bar_row(const char* label, const std::function<void()>& field) {
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    plain_text(label);
    ImGui::TableNextColumn();
    field();
}

}  // namespace

void bars_of_type_dialog(Document& doc, Results& results, Windows& win, TypeBarsRequests& req) {
    // The window holds a section index, not a pointer, so it is checked against the current list
    // before `r` is bound to that section.
    if (!win.type_bars || win.type_bars->section >= doc.project.sections.size()) return;
    // Taken before the widgets run, so the ratio line and the type names below show the state
    // before this frame's edits.
    const TypeBarsView v = type_bars_view(doc.project, results.design, *win.type_bars);
    Rebar& r = doc.project.sections[win.type_bars->section].rebar;
    // 1.–2. the mode; automatic to manual takes the designed bars as the start
    RebarMode chosen = r.mode == RebarMode::Check ? RebarMode::Check : RebarMode::Design;
    if (ImGui::RadioButton(gui_text(tr("Otomatis (program memilih)", "Automatic")), chosen == RebarMode::Design))
        chosen = RebarMode::Design;
    ImGui::SameLine();
    if (ImGui::RadioButton(gui_text(tr("Manual (cek tulangan ini)", "Manual (check these bars)")),
                           chosen == RebarMode::Check))
        chosen = RebarMode::Check;
    // Only a real change of mode passes the seed on; clicking the button already chosen leaves the
    // entered bars alone.
    if (chosen != r.mode) set_rebar_mode(r, chosen, v.seed);
    // 3. the bar grid, read-only while automatic
    ImGui::BeginDisabled(r.mode == RebarMode::Design);
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(5.0f, 3.0f));  // 10 × 6 between cells
    // EndTable may only be called when this returned true, while the style and disabled scopes
    // around it are closed in either case.
    if (ImGui::BeginTable("rb_grid", 2, ImGuiTableFlags_SizingStretchProp)) {
        bar_row(tr("Diameter tulangan utama", "Main bar diameter"),
                [&] { rebar_diameter_combo("rb_main", r.d_main, bar_diameter_options(), -FLT_MIN); });
        if (v.is_column) {
            bar_row(tr("Jumlah tulangan (kelipatan 4)", "Number of bars (multiple of 4)"), [&] {
                whole_drag("##rb_cols", r.col_bars, 0.2f, 4, 64);
                // Runs on each frame the row is drawn, not only after a drag, so the stored count
                // is always one that column_bar_count returns.
                r.col_bars = column_bar_count(r.col_bars);
            });
        } else {
            // The order must match `beam_bars`: 0 support top, 1 support bottom, 2 midspan top, 3
            // midspan bottom.
            const char* rows[4][2] = {{"Tumpuan — atas", "Support — top"},
                                      {"Tumpuan — bawah", "Support — bottom"},
                                      {"Lapangan — atas", "Midspan — top"},
                                      {"Lapangan — bawah", "Midspan — bottom"}};
            for (int k = 0; k < 4; ++k) {
                // The four fields share the name ##rb_beam; the row index keeps their identities
                // apart.
                ImGui::PushID(k);
                bar_row(tr(rows[k][0], rows[k][1]), [&] { whole_drag("##rb_beam", r.beam_bars[k], 0.25f, 2, 16); });
                ImGui::PopID();
            }
        }
        bar_row(tr("Diameter sengkang", "Stirrup diameter"),
                [&] { rebar_diameter_combo("rb_st", r.d_stirrup, bar_diameter_options(), -FLT_MIN); });
        bar_row(tr("Jarak sengkang (mm)", "Stirrup spacing (mm)"), [&] {
            // DragScalar reads its bounds through pointers of the value's own type, hence the two
            // named doubles.
            const double lo = 50.0, hi = 300.0;
            ImGui::SetNextItemWidth(-FLT_MIN);
            ImGui::DragScalar("##rb_s", ImGuiDataType_Double, &r.s_stirrup, 5.0f, &lo, &hi, "%.0f",
                              ImGuiSliderFlags_AlwaysClamp);
        });
        ImGui::EndTable();
    }
    ImGui::PopStyleVar();
    // Closed before the buttons, so both requests can also be made in automatic mode.
    ImGui::EndDisabled();
    // 4. the requests
    if (kit_button(tr("Terapkan & cek ulang", "Apply & re-check"))) req.apply = true;
    ImGui::SameLine();
    if (kit_button(tr("Kembali ke otomatis", "Back to automatic"))) req.back = true;
    // 5. the type's largest ratio, and the other types the bars also reach
    if (v.max_ratio) {
        const TypeRatioLine line = type_ratio_line(*v.max_ratio);
        coloured_text(line.text, rgb(line.colour.r, line.colour.g, line.colour.b));
    }
    if (!v.also_types.empty()) {
        std::string names;
        // The separator goes before each name but the first: B1 and B2 give "B1, B2".
        for (const std::string& n : v.also_types) names += (names.empty() ? "" : ", ") + n;
        weak_text(std::string(tr("Juga berlaku untuk tipe", "Also applies to types")) + ": " + names);
    }
    // 6. the note
    note(
        tr("Berlaku untuk semua elemen bertipe sama. Mode manual memeriksa tulangan yang Anda tetapkan (lentur, geser, "
           "PMM kolom, SRPMK). Tumpuan kiri dan kanan memakai jumlah yang sama.",
           "Applies to every member of this type."),
        11.0f);
}

}  // namespace tavik
