// The tables and settings sections of the MODEL tab.
#include "gui/tables_panel_ui.hpp"

#include "app/autofix_actions.hpp"
#include "app/detail_panels.hpp"
#include "app/left_panel.hpp"
#include "app/review_panel.hpp"
#include "app/screen_terms.hpp"
#include "app/tables_panel.hpp"
#include "base/text.hpp"
#include "design/footing.hpp"
#include "design/shelldesign.hpp"
#include "gui/chrome.hpp"
#include "gui/explorer.hpp"
#include "gui/gui_fonts.hpp"
#include "gui/member_detail_ui.hpp"
#include "gui/panel_kit.hpp"
#include "project/types.hpp"

#include <imgui.h>
#include <imgui_internal.h>  // RenderTextEllipsis

#include <cfloat>
#include <optional>
#include <string>

namespace tavik {

// ---------------------------------------------------------------- Tables and settings sections

namespace {

// Text cut short with an ellipsis at the cell edge; in full as hover text when cut.
void clipped_text(const std::string& text) {
    // All measuring and drawing uses this converted text, so the width test below matches what is
    // on screen.
    const char* shown = gui_text(text);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float right = at.x + ImGui::GetContentRegionAvail().x;
    const ImVec2 size = ImGui::CalcTextSize(shown);
    // The dummy reserves the cell's width and one text height, because the ellipsis call draws
    // straight to the draw list and adds no item. It is also the item that the hover test below
    // refers to.
    ImGui::Dummy(ImVec2(ImGui::GetContentRegionAvail().x, size.y));
    ImGui::RenderTextEllipsis(ImGui::GetWindowDrawList(), at, ImVec2(right, at.y + size.y), right, right, shown,
                              nullptr, &size);
    if (size.x > right - at.x && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", shown);
}

constexpr TableColumn k_joint_columns[] = {
    {"#", "#", 34.0f}, {"X", "X", 62.0f}, {"Y", "Y", 62.0f}, {"Z", "Z", 62.0f}, {"Tump.", "Supp.", 0.0f}};
constexpr TableColumn k_element_columns[] = {
    {"#", "#", 44.0f}, {"I", "I", 34.0f}, {"J", "J", 34.0f}, {"Penampang", "Section", 150.0f}, {"Tipe", "Type", 0.0f}};

// Carries one changed coordinate out of the row loop, so the model is not altered while its joints
// are still being drawn. The axis is 0, 1 or 2 for X, Y or Z.
struct JointEdit {
    std::size_t joint;
    int axis;
    double value;  // m
};

}  // namespace

// Draws the rows first and only records what the user did; the edit, the selection and the two
// buttons act once the table has ended. This matters because the loop holds references into
// p.joints, which adding or removing joints could invalidate.
void joint_table(Document& doc, Workspace& ws, PanelRequests& requests) {
    Project& p = doc.project;
    // Shown units per metre. With a factor of 1000, a stored 2.5 is shown as 2500, and a typed
    // 3000 is stored as 3.
    const double factor = format_quantity(QuantityKind::Length).first;
    std::optional<JointEdit> edit;
    std::optional<std::size_t> picked;
    if (begin_data_table("##joint_table", k_joint_columns, p.joints.size())) {
        ImGuiListClipper clipper;
        // Only the visible rows are submitted. The clipper works out positions from this pitch, so
        // it has to equal the height passed to TableNextRow below.
        clipper.Begin(int(p.joints.size()), table_row_pitch());
        while (clipper.Step())
            for (int row = clipper.DisplayStart; row < clipper.DisplayEnd; ++row) {
                const std::size_t k = std::size_t(row);
                const PJoint& j = p.joints[k];
                ImGui::PushID(row);
                ImGui::TableNextRow(0, table_row_pitch());
                ImGui::TableSetColumnIndex(0);
                if (selected_label(std::to_string(k + 1), ws.selection.joints.count(k) > 0)) picked = k;
                // The field edits a copy, so the joint itself stays untouched until the edit is
                // applied after the table.
                const double coords[3] = {j.pos.x, j.pos.y, j.pos.z};
                for (int axis = 0; axis < 3; ++axis) {
                    ImGui::TableSetColumnIndex(1 + axis);
                    // The three fields share the label "##c"; the row and axis ids on the stack
                    // are what keep them apart.
                    ImGui::PushID(axis);
                    double shown = coords[axis] * factor;
                    ImGui::SetNextItemWidth(-FLT_MIN);
                    // The drag step is 0.05 m converted to the shown unit, so dragging feels the
                    // same whatever unit is chosen.
                    const bool changed = drag_f64("##c", shown, 0.05 * factor);
                    // This has to come straight after the drag field, before another item is
                    // submitted. It fires when editing begins, so the state to return to is
                    // captured even if the value has not moved yet.
                    if (edit_started()) requests.checkpoint_wanted = true;
                    // A zero factor could not be converted back to metres, so such a change is
                    // dropped instead of dividing by zero.
                    if (changed && factor != 0.0) edit = JointEdit{k, axis, shown / factor};
                    ImGui::PopID();
                }
                ImGui::TableSetColumnIndex(4);
                plain_text(support_word(j));
                ImGui::PopID();
            }
        end_data_table();
    }
    // One field is active at a time: at most one edit a frame, after its checkpoint.
    if (edit)
        apply_joint_edit(doc, requests, edit->joint, edit->axis, edit->value);
    else
        take_requested_checkpoint(doc, requests);
    if (picked) select_only_joint(ws, *picked);
    if (kit_button("+ Joint")) add_table_joint(doc, requests);
    ImGui::SameLine();
    if (kit_button(tr("Hapus joint lepas", "Remove free joints"))) remove_free_joints(doc, ws, requests);
}

// Draws a read-only table, one row per frame of the project. A click is only remembered inside the
// loop and changes the selection after the table has ended, so the highlighting is consistent
// through the whole frame.
void element_table(App& app) {
    const Project& p = app.doc.project;
    std::optional<std::size_t> picked;
    if (begin_data_table("##element_table", k_element_columns, p.frames.size())) {
        // Names are looked up by frame index, so the list has to run parallel to p.frames. It is
        // fetched only when the table is actually visible.
        const std::vector<std::string>& labels = screen_member_names(app.doc, app.results);
        ImGuiListClipper clipper;
        clipper.Begin(int(p.frames.size()), table_row_pitch());
        while (clipper.Step())
            for (int r = clipper.DisplayStart; r < clipper.DisplayEnd; ++r) {
                const std::size_t k = std::size_t(r);
                const ElementRow row = element_row(p, k);
                ImGui::PushID(r);
                ImGui::TableNextRow(0, table_row_pitch());
                ImGui::TableSetColumnIndex(0);
                const std::string hover = element_hover(k);
                if (selected_label(labels[k], app.ws.selection.frames.count(k) > 0, hover.c_str())) picked = k;
                ImGui::TableSetColumnIndex(1);
                plain_text(row.i);
                ImGui::TableSetColumnIndex(2);
                plain_text(row.j);
                ImGui::TableSetColumnIndex(3);
                // Only the section name is clipped with an ellipsis; the other cells are drawn as
                // plain text.
                clipped_text(row.section);
                ImGui::TableSetColumnIndex(4);
                plain_text(row.kind);
                ImGui::PopID();
            }
        end_data_table();
    }
    if (picked) select_only_frame(app.ws, *picked);
}

void area_table_section(Document& doc, Workspace& ws) {
    std::optional<std::size_t> picked;
    ImGuiListClipper clipper;  // lines of one height
    // With no height given, the clipper measures the first line and assumes the rest match. A line
    // that wrapped would put the scroll positions out.
    clipper.Begin(int(doc.project.areas.size()));
    while (clipper.Step())
        for (int r = clipper.DisplayStart; r < clipper.DisplayEnd; ++r) {
            const std::size_t i = std::size_t(r);
            ImGui::PushID(r);
            if (selected_label(area_line(doc.project, i), ws.selection.areas.count(i) > 0)) picked = i;
            ImGui::PopID();
        }
    clipper.End();
    if (picked) select_only_area(ws, *picked);
}

void project_info_section(ProjectInfo& info) {
    // EndTable may only be called when BeginTable returned true, hence the early return.
    if (!ImGui::BeginTable("##project_info", 2)) return;
    for (const InfoRow& row : project_info_rows()) {
        // Every input is labelled "##field", so the row's English name supplies the unique id. It
        // also stays the same when the display language changes; two rows with equal English names
        // would collide.
        ImGui::PushID(row.en);
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
        ImGui::AlignTextToFramePadding();
        plain_text(tr(row.id, row.en));
        ImGui::TableSetColumnIndex(1);
        // The row holds a pointer to a member of ProjectInfo, so the field edits the project's own
        // text directly.
        text_field("##field", info.*row.field, "", -FLT_MIN);
        ImGui::PopID();
    }
    ImGui::EndTable();
}

void label_options_section(Document& doc, Workspace& ws) {
    ImGui::AlignTextToFramePadding();
    plain_text(tr("Kertas gambar kerja", "Drawing paper"));
    ImGui::SameLine();
    // A reference, so choosing an option in the combo writes straight to the project.
    std::uint8_t& paper = doc.project.info.paper;
    ImGui::SetNextItemWidth(120.0f);
    if (ImGui::BeginCombo("##paper", paper_face(paper))) {
        for (const PaperOption& o : paper_options())
            if (ImGui::Selectable(gui_text(o.text), o.value == paper)) paper = o.value;
        ImGui::EndCombo();
    }
    // Each flag hands back a reference into the workspace for the check box to toggle, so a new
    // option needs only a new table row.
    for (const DisplayFlag& f : display_flags()) kit_checkbox(tr(f.id, f.en), f.flag(ws));
    // Other windows allow sizes past these ranges: a stored value is shown, not clamped, until
    // the slider is moved.
    float text_size = ws.display.text_size, symbol_size = ws.display.symbol_size;
    if (ImGui::SliderFloat(gui_text(tr("ukuran teks", "text size")), &text_size, k_text_size_min, k_text_size_max,
                           "%.0f"))
        ws.display.text_size = text_size;
    if (ImGui::SliderFloat(gui_text(tr("ukuran simbol", "symbol size")), &symbol_size, k_symbol_size_min,
                           k_symbol_size_max, "%.2f"))
        ws.display.symbol_size = symbol_size;
}

}  // namespace tavik
