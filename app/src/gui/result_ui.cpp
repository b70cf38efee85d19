/*
 * Draws the bodies of two windows over a finished analysis: the resultants on a plane cut through
 * the model, and the six force diagrams of one member. Each body is rebuilt per frame and draws
 * nothing while its optional in App is empty. The section cut is edited in a local copy that is
 * stored back before returning, while the result choice is a shared index that both windows read
 * and the diagram window's combo writes. Controls run before the numbers that depend on them, so
 * an edit already counts in the frame that made it.
 */
#include "gui/result_ui.hpp"

#include "app/diagram_model.hpp"
#include "base/text.hpp"
#include "gui/gui_fonts.hpp"
#include "gui/member_ui.hpp"
#include "gui/panel_kit.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>

namespace tavik {

// ---------------------------------------------------------------- result tables

// ---------------------------------------------------------------- section cut and force diagrams

namespace {

constexpr const char* k_axes[] = {"X", "Y", "Z"};

void run_analysis_first() { plain_text(tr("Jalankan analisa dahulu.", "Run the analysis first.")); }

// A grid of a header row (when given) and label + six number rows.
void cut_rows_grid(const char* id, const std::array<std::string, 7>* header, const std::vector<CutTableRow>& rows) {
    // A false return means no table was begun, and ImGui then forbids EndTable, so this leaves at
    // once.
    if (!ImGui::BeginTable(id, 7, ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV | ImGuiTableFlags_SizingFixedFit))
        return;
    if (header) {
        ImGui::TableNextRow();
        for (const std::string& h : *header) {
            ImGui::TableNextColumn();
            strong_text(h);
        }
    }
    for (const CutTableRow& r : rows) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        if (r.bold)
            strong_text(r.label);
        else
            plain_text(r.label);
        for (const std::string& c : r.cells) {
            ImGui::TableNextColumn();
            if (r.bold)
                strong_text(c);
            else
                plain_text(c);
        }
    }
    ImGui::EndTable();
}

// A true result from an axis label also recentres the plane, since a position along the old axis
// means nothing along the new one. The coordinate box comes after the labels and so shows the
// recentred value in the same frame.
void cut_plane_editor(const Project& p, SectionCut& cut) {
    plain_text(tr("Bidang potong tegak lurus sumbu", "Cut plane normal to axis"));
    for (std::size_t a = 0; a < 3; ++a) {
        ImGui::SameLine();
        ImGui::PushID(int(a));
        if (selected_label(k_axes[a], cut.axis == a)) {
            cut.axis = a;
            cut.coordinate = centred_cut_coordinate(p, a);
        }
        ImGui::PopID();
    }
    ImGui::SameLine();
    plain_text(tr("pada", "at"));
    ImGui::SameLine();
    ImGui::SetNextItemWidth(120.0f);
    drag_quantity("##cut_at", cut.coordinate, QuantityKind::Length, 0.1, true);
}

void quick_cut_row(const Project& p, SectionCut& cut) {
    const std::vector<QuickCutButton> buttons = quick_cut_buttons(p, cut.axis);
    if (buttons.empty()) return;
    plain_text(tr("Cepat:", "Quick:"));
    for (std::size_t k = 0; k < buttons.size(); ++k) {
        ImGui::SameLine();
        ImGui::PushID(int(k));
        if (kit_button(buttons[k].text.c_str())) cut.coordinate = buttons[k].coordinate;
        ImGui::PopID();
    }
}

}  // namespace

void section_cut_dialog(App& app) {
    if (!app.section_cut) return;
    SectionCut cut = *app.section_cut;
    // The axis picks one of three directions, so a larger stored value is pulled back to 2, the
    // last one (5 becomes 2, 1 stays 1).
    cut.axis = std::min<std::size_t>(cut.axis, 2);
    if (!app.analysis) {
        run_analysis_first();
        app.section_cut = cut;
        return;
    }
    const AnalysisOutput& o = *app.analysis;
    const std::vector<fea::ResultSet>& sets = o.analysis_results.sets;
    // A stale index, or an empty set list, leaves the window blank; the copy is stored first so
    // the clamped axis is kept.
    if (app.result_index >= sets.size()) {
        app.section_cut = cut;
        return;
    }
    const fea::ResultSet& set = sets[app.result_index];
    cut_plane_editor(app.project, cut);
    quick_cut_row(app.project, cut);
    plain_text(std::string(tr("Kasus / kombinasi", "Case / combination")) + ": " + set.name);

    const std::vector<std::string>& labels = frame_labels(app);
    const CutTable table = cut_result_table(o, set, cut.axis, cut.coordinate, labels);
    const std::array<std::string, 7> header = cut_table_header();
    cut_rows_grid("##cut_result", &header, table.rows);
    plain_text(table.reference_line);
    ImGui::Dummy(ImVec2(0.0f, 4.0f));
    note(tr("Hasil = aksi bagian bawah pada bagian atas (potongan tepat di atas tumpuan = reaksi dasar). Rangka: gaya "
            "stasiun terinterpolasi. Shell: resultan di pusat elemen sepanjang perpotongan bidang; momen lentur "
            "keluar-bidang dinding/pelat tidak diikutkan.",
            "Result = action of the lower part on the upper part (a cut just above the supports = base reaction). "
            "Frames: interpolated station forces. Shells: element-centroid resultants along the plane intersection; "
            "out-of-plane bending of walls/slabs is not included."),
         11.0f);

    // The flag in the cut owns the open state: it is forced on the header each frame, then the
    // header's answer after a possible click is read back. ImGui takes the ID from the ### part
    // alone, so a change of language leaves the header's identity as it was.
    ImGui::SetNextItemOpen(cut.breakdown, ImGuiCond_Always);
    cut.breakdown = ImGui::CollapsingHeader(gui_text(std::string(tr("Rincian per elemen", "Per-member breakdown")) +
                                                     "###cut_breakdown"));
    log_item_text(tr("Rincian per elemen", "Per-member breakdown"));
    if (cut.breakdown) {
        const std::vector<CutTableRow> rows = cut_breakdown_rows(o, set, cut.axis, cut.coordinate, labels);
        const float row_h = ImGui::GetTextLineHeightWithSpacing() + 4.0f;
        // Room for at least one row plus 8 of margin, capped at 220, after which the child
        // scrolls. With row_h at 20, 3 rows give 68 and 30 rows give 608, cut to 220.
        const float h = std::min(220.0f, row_h * float(std::max<std::size_t>(rows.size(), 1)) + 8.0f);
        ImGui::BeginChild("##cut_breakdown_rows", ImVec2(0.0f, h));
        cut_rows_grid("##cut_breakdown_grid", nullptr, rows);
        ImGui::EndChild();
    }
    app.section_cut = cut;
}

namespace {

void diagram_result_combo(App& app, const std::vector<fea::ResultSet>& sets) {
    const std::string current = app.result_index < sets.size() ? sets[app.result_index].name : std::string();
    ImGui::SetNextItemWidth(200.0f);
    if (ImGui::BeginCombo("##diagram_result", gui_text(current))) {
        for (std::size_t k = 0; k < sets.size(); ++k) {
            ImGui::PushID(int(k));
            // The pick goes straight into the shared index, so the diagram drawn later in this
            // frame already uses it. PushID separates sets that have the same name.
            if (ImGui::Selectable(gui_text(sets[k].name), k == app.result_index)) app.result_index = k;
            log_item_text(sets[k].name);
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    log_item_text(current);
}

void station_table(const MemberDiagram& d) {
    if (!ImGui::BeginTable("##station_table", 7, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit)) return;
    ImGui::TableNextRow();
    for (const std::string& h : station_table_header()) {
        ImGui::TableNextColumn();
        strong_text(h);
    }
    for (const auto& row : station_table_rows(d)) {
        ImGui::TableNextRow();
        for (const std::string& c : row) {
            ImGui::TableNextColumn();
            plain_text(c);
        }
    }
    ImGui::EndTable();
}

}  // namespace

void member_diagram_dialog(App& app) {
    if (!app.diagram_member) return;
    if (!app.analysis) {
        run_analysis_first();
        return;
    }
    const AnalysisOutput& o = *app.analysis;
    const std::size_t member = *app.diagram_member;
    // The member is kept as a plain index and is checked against the analysed model: with 10
    // frames, 9 is the last one accepted.
    if (member >= o.model.frames.size()) {
        plain_text(tr("Elemen tidak ada.", "Member no longer exists."));
        return;
    }
    const std::vector<fea::ResultSet>& sets = o.analysis_results.sets;
    const fea::FeMember& f = o.model.frames[member];
    // Distance between the end joints; an end index outside the joint list gives 0 instead of a
    // read past the array.
    const double length =
        f.i < o.model.joints.size() && f.j < o.model.joints.size() ? norm(o.model.joints[f.j].pos - o.model.joints[f.i].pos) : 0.0;

    plain_text(tr("Kasus / kombinasi", "Case / combination"));
    ImGui::SameLine();
    diagram_result_combo(app, sets);
    ImGui::SameLine(0.0f, 6.0f);
    ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
    ImGui::SameLine(0.0f, 6.0f);
    strong_text(diagram_heading(app.project, member, length));

    const std::optional<MemberDiagram> d = member_diagram(o, member, app.result_index);
    // Leaving here comes before BeginChild, so no child or style push is left open.
    if (!d) return;
    const bool single = sets[app.result_index].kind == fea::ResultKind::Signed;
    ImGui::BeginChild("##diagram_scroll", ImVec2(0.0f, 0.0f));
    // Measured inside the child, so the width is what the scrolling region really offers.
    const float w = diagram_width(ImGui::GetContentRegionAvail().x);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8.0f, 8.0f));
    for (std::size_t c = 0; c < 6; ++c) {
        // Odd diagrams join the line of the one before: 0 and 1, 2 and 3, 4 and 5 make three rows
        // of two.
        if (c % 2 == 1) ImGui::SameLine();
        paint_area(w, k_diagram_height, [&](paint::Painter& p, Box r) { paint_member_diagram(p, r, *d, c, app.dark_theme); });
    }
    ImGui::PopStyleVar();
    plain_text(span_deflection_line(o, member, *d));
    if (keyed_header("diagram_station_table", tr("Tabel nilai di tiap stasiun", "Values at every station"), false))
        station_table(*d);
    if (!single)
        note(tr("Kombinasi envelope: biru = batas atas, oranye = batas bawah; tabel menampilkan nilai terbesar.",
                "Envelope: blue = upper bound, orange = lower bound; the table lists the larger magnitude."),
             11.0f);
    ImGui::EndChild();
}


}  // namespace tavik
