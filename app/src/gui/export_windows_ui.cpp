// The workbook, drawing and maximum-forces windows.
#include "gui/export_windows_ui.hpp"
#include "project/names.hpp"

#include "base/format.hpp"
#include "base/text.hpp"
#include "gui/chrome.hpp"
#include "gui/gui_fonts.hpp"
#include "gui/panel_kit.hpp"

#include <imgui.h>

#include <string>
#include <vector>

namespace tavik {

// Options and sheet labels are paired by index, so the table of sheets needs an entry for every
// option, in the same order. `save` is only ever set to true here; clearing it is up to the
// caller.
void excel_export_dialog(ExcelWindow& w, bool& save) {
    for (std::size_t k = 0; k < w.excel_options.size(); ++k) {
        bool on = w.excel_options[k];
        // The stored option is written only when the checkbox reports a change.
        if (kit_checkbox(k_workbook_sheets[k].label, on)) w.excel_options[k] = on;
    }
    note(tr("Hasil dari kasus/kombinasi yang dipilih di tab Hasil; semua kasus & kombinasi untuk gaya maksimum.",
            "Results from the case/combination selected in the Results tab."));
    if (kit_button(tr("Simpan .xlsx", "Save .xlsx"))) save = true;
}

void drawing_export_dialog(Document& doc, Windows& win, bool& save) {
    plain_text(tr("Denah tiap lantai (lantai dasar = denah pondasi & tumpuan):",
                  "Plans per level (base = foundation & support plan):"));
    const std::vector<std::string> labels = dxf_level_labels(doc.project);
    // Stops at the shorter of the two lists: five labels with three stored flags draw three
    // checkboxes, and no flag is read past the end.
    for (std::size_t k = 0; k < labels.size() && k < win.dxf.dxf_plan_levels.size(); ++k) {
        // Two levels may have the same label; the index keeps their checkboxes apart.
        ImGui::PushID(int(k));
        bool on = win.dxf.dxf_plan_levels[k];
        // Lasts until the end of this pass of the loop, so only the checkbox is drawn in this
        // font.
        FontScope font(k_text_points);
        if (ImGui::Checkbox(gui_text(labels[k]), &on)) win.dxf.dxf_plan_levels[k] = on;
        ImGui::PopID();
    }
    kit_checkbox(tr("Tampak XZ / YZ per garis grid", "XZ / YZ elevations per grid line"), win.dxf.dxf_elevations);
    note(
        tr("Skala 1:1 dalam mm, garis ganda sesuai ukuran penampang, grid & bubble, dimensi, label pada layer "
           "terpisah (S-GRID, S-BEAM, S-COLUMN, S-SLAB, ...).",
           "1:1 in mm, double lines from section sizes, grid & bubbles, dimensions, labels on separate layers."));
    if (kit_button(tr("Simpan DXF", "Save DXF"))) save = true;
}

// Without an analysis the function returns before the table and the button, so `csv` keeps the
// value it came with.
void max_forces_dialog(Document& doc, Results& results, bool& csv) {
    if (!results.analysis) {
        plain_text(tr("Belum dianalisa.", "Not analysed."));
        return;
    }
    note(
        tr("Maksimum dari semua kombinasi desain (atau kasus bila belum ada kombinasi) untuk tiap gaya. Di bawah "
           "nilai: elemen & kombinasi penentu.",
           "Maximum over design combinations; governing element & combination below each value."));
    const std::vector<SectionForceEnvelope>& rows = cached_max_forces(doc, results);
    // The height of the button row. Passed as a negative child height, it leaves that much free at
    // the bottom, so the button stays in view while the table scrolls.
    const float button_h = ImGui::GetFrameHeightWithSpacing() + 4.0f;
    if (ImGui::BeginChild("##max_forces_scroll", ImVec2(0, -button_h))) {
        if (ImGui::BeginTable("##max_forces", 9,
                              ImGuiTableFlags_RowBg | ImGuiTableFlags_Borders | ImGuiTableFlags_SizingFixedFit)) {
            ImGui::TableNextRow();
            ImGui::TableSetColumnIndex(0);
            strong_text(tr("Penampang", "Section"));
            for (int c = 0; c < 8; ++c) {
                ImGui::TableSetColumnIndex(c + 1);
                // Heading c goes to column c + 1, as column 0 holds the section: eight headings
                // fill columns 1 to 8.
                strong_text(k_max_forces_columns[c]);
            }
            for (const SectionForceEnvelope& r : rows) {  // one row per section: a short list
                ImGui::TableNextRow();
                ImGui::TableSetColumnIndex(0);
                plain_text(section_name(doc.project, r.section));
                ImGui::TableSetColumnIndex(1);
                plain_text(std::to_string(r.count));
                // Columns 0 and 1 are taken by the section and the count, so the seven forces fill
                // 2 to 8. Their order in the list below must follow the headings; changing one
                // means changing the other, and the column count of 9.
                int c = 2;
                for (const ForceMax* m :
                     {&r.compression, &r.tension, &r.shear2, &r.shear3, &r.torsion, &r.moment2, &r.moment3}) {
                    ImGui::TableSetColumnIndex(c++);
                    plain_text(max_force_cell(*m));
                }
            }
            ImGui::EndTable();
        }
    }
    // EndChild is called whatever BeginChild returned, unlike EndTable, which belongs inside its
    // test.
    ImGui::EndChild();
    // the base font: the arrow U+2B07 is not among the baked panel sizes' glyphs
    if (ImGui::Button(gui_text("\xe2\xac\x87 CSV"))) csv = true;  // ⬇
}

}  // namespace tavik
