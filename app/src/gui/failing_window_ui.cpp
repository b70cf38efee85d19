/*
 * Draws the list of failing design records with the view switches above it, and hands a clicked
 * row back to the caller. The dialog first needs design results; from them it builds the rows,
 * shows the overall status text, then passes the rows to the table inside a scrolling child. The
 * switches write straight into the workspace, while a click is only copied into `clicked`, so the
 * model selection is not touched here. The rows are rebuilt on every call, and the table lays out
 * just the visible ones.
 */
#include "gui/failing_window_ui.hpp"

#include "app/frame_update.hpp"
#include "app/review_panel.hpp"
#include "base/format.hpp"
#include "base/text.hpp"
#include "checks/verdict.hpp"
#include "gui/chrome.hpp"
#include "gui/panel_kit.hpp"

#include <imgui.h>

#include <span>
#include <string>
#include <vector>

namespace tavik {

namespace {

void failing_view_options(Workspace& ws) {
    kit_checkbox(tr("Warna lulus/gagal", "Pass/fail colours"), ws.pass_fail_colours);
    ImGui::SameLine();
    kit_checkbox(tr("Tampilan penampang (extrude)", "Extruded view"), ws.display.solid_view);
    ImGui::SameLine();
    kit_checkbox(tr("Hanya tampilkan yang gagal", "Show failing only"), ws.display.failing_only);
}

void failing_members_table(std::span<const FailingRow> rows, std::optional<FailingRow>& clicked) {
    // EndTable may only follow a BeginTable that returned true, hence the early return.
    if (!ImGui::BeginTable("##failing", 4, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingStretchProp)) return;
    ImGui::TableNextRow(ImGuiTableRowFlags_Headers);
    const char* headers[][2] = {
        {"Elemen", "Member"}, {"Jenis / penampang", "Kind / section"}, {"Rasio", "Ratio"}, {"Keterangan", "Reason"}};
    for (int c = 0; c < 4; ++c) {
        ImGui::TableSetColumnIndex(c);
        strong_text(tr(headers[c][0], headers[c][1]));
    }
    ImGuiListClipper clipper;
    // Begun after the heading row, which is therefore laid out at every scroll position. The
    // clipper assumes rows of equal height.
    clipper.Begin(int(rows.size()));
    while (clipper.Step()) {
        for (int r = clipper.DisplayStart; r < clipper.DisplayEnd; ++r) {
            const FailingRow& row = rows[std::size_t(r)];
            ImGui::TableNextRow();
            ImGui::TableSetColumnIndex(0);
            // The row number keeps links with the same label apart.
            ImGui::PushID(r);
            // Only a row that points to a member or an area can be followed; the others get plain
            // text and so can never reach `clicked`.
            if (row.target_member || row.target_area) {
                // Copies the row, since the list it comes from is gone when the dialog returns.
                if (link_label(row.label)) clicked = row;
            } else {
                plain_text(row.label);
            }
            ImGui::PopID();
            ImGui::TableSetColumnIndex(1);
            plain_text(row.kind_text);
            ImGui::TableSetColumnIndex(2);
            coloured_text(failing_ratio_text(row.ratio), colour_of(k_fail_red));
            ImGui::TableSetColumnIndex(3);
            plain_text(row.reason);
        }
    }
    ImGui::EndTable();
}

}  // namespace

void failing_members_dialog(Document& doc, Results& res, Workspace& ws, std::optional<FailingRow>& clicked) {
    if (!res.design) {
        plain_text(tr("Belum ada hasil desain.", "No design results."));
        return;
    }
    failing_view_options(ws);
    ImGui::Separator();
    const ScheduleInput in{doc.project, *res.design, screen_member_names(doc, res)};
    const std::vector<FailingRow> rows = failing_members_rows(in);
    if (const std::string status = design_status_text(res.design->failing); !status.empty()) {
        ImGui::PushTextWrapPos(0.0f);
        coloured_text(status, colour_of(k_fail_red));
        ImGui::PopTextWrapPos();
    }
    if (rows.empty()) {
        coloured_text(tr("Semua elemen memenuhi (rasio ≤ 1,0).", "All members pass."), colour_of(k_pass_green));
        return;
    }
    // Room for two lines of text and a small gap, kept free below the scrolling child for the
    // closing note.
    const float note_h = ImGui::GetTextLineHeightWithSpacing() * 2.0f + 4.0f;
    ImGui::BeginChild("##failing_rows", ImVec2(0.0f, -note_h));
    failing_members_table(rows, clicked);
    ImGui::EndChild();
    note(tr("Klik nomor elemen untuk memilihnya di model. Perbaiki: perbesar penampang / ubah tulangan, lalu "
            "Analisa + Desain (F5).",
            "Click to select."),
         k_note_points);
}

}  // namespace tavik
