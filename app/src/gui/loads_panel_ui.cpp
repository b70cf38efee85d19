// The LOADS tab and the load blocks of the properties panel.
#include "gui/loads_panel_ui.hpp"

#include "app/autofix_actions.hpp"
#include "app/detail_panels.hpp"
#include "app/left_panel.hpp"
#include "app/loads_panel.hpp"
#include "app/review_panel.hpp"
#include "app/screen_terms.hpp"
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
#include <imgui_internal.h>  // MarkIniSettingsDirty

#include <algorithm>
#include <cfloat>
#include <optional>
#include <span>
#include <string>

namespace tavik {

// ---------------------------------------------------------------- Loads tab: load cases, loads on the selection,
// loading steps and combinations

namespace {

// The three buttons of a load block: the one clicked, if any.
std::optional<LoadButton> load_button_row() {
    // The position in `k_load_buttons` is cast straight to `LoadButton`, so the table must keep
    // the order of the enumerators. The labels are the same in each load block, which is why the
    // callers push an id of their own around this row.
    std::optional<LoadButton> clicked;
    for (std::size_t k = 0; k < k_load_buttons.size(); ++k) {
        if (k) ImGui::SameLine();
        if (kit_button(tr(k_load_buttons[k].id, k_load_buttons[k].en))) clicked = LoadButton(k);
    }
    return clicked;
}

void load_heading(const std::string& text) {
    ImGui::Separator();
    strong_text(text);
}

// A table of uniform rows whose body scrolls beyond 260 points; a header of strong texts when
// `header`. The caller lays out only the rows in view (clipper) and ends it with end_data_table.
bool begin_load_table(const char* id, std::span<const TableColumn> columns, std::size_t n_rows, bool header) {
    // The height is the header, if any, plus the smaller of the 260-point cap and rows times
    // pitch, plus 2. With a pitch of 20 points, 5 rows give a body of 100, while 30 rows would
    // need 600 and are held to 260 with a scroll bar.
    const float pitch = table_row_pitch();
    // The tighter vertical padding must be in force before the table begins and stays so while the
    // caller fills the rows. When the table does not begin, both pushes are undone here, because
    // the caller calls `end_data_table` only after a true result.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(ImGui::GetStyle().FramePadding.x, 1.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(ImGui::GetStyle().CellPadding.x, 1.0f));
    const float body = std::min(k_table_body_max, float(n_rows) * pitch);
    const ImGuiTableFlags flags = ImGuiTableFlags_ScrollY | ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit;
    const float head = header ? k_table_header_height : 0.0f;
    if (!ImGui::BeginTable(id, int(columns.size()), flags, ImVec2(0.0f, head + body + 2.0f))) {
        ImGui::PopStyleVar(2);
        return false;
    }
    // Freezing the first row keeps the header visible while the body scrolls. ImGui needs this and
    // the column setup before the first row is started.
    if (header) ImGui::TableSetupScrollFreeze(0, 1);
    for (const TableColumn& c : columns) {
        // A width of 0 marks a column that stretches; several such columns split what the fixed
        // ones leave over.
        const ImGuiTableColumnFlags cf = c.width > 0.0f
                                             ? ImGuiTableColumnFlags_WidthFixed | ImGuiTableColumnFlags_NoResize
                                             : ImGuiTableColumnFlags_WidthStretch;
        // The setup name is the same in both languages; the visible heading is the translated text
        // written below.
        ImGui::TableSetupColumn(c.en, cf, c.width);
    }
    if (header) {
        // The header cells are filled by hand, not by ImGui's own header call, so that they can
        // use the strong font.
        ImGui::TableNextRow(ImGuiTableRowFlags_Headers, k_table_header_height);
        for (std::size_t k = 0; k < columns.size(); ++k) {
            ImGui::TableSetColumnIndex(int(k));
            strong_text(tr(columns[k].id, columns[k].en));
        }
    }
    return true;
}

// Calls `row(k)` for the rows in view of a table of n uniform rows.
template <class Row>
void clipped_rows(std::size_t n, Row&& row) {
    // The clipper turns the scroll position into a range of rows, so a long list costs only the
    // rows in view. It relies on equal heights: each row must be exactly as high as the pitch
    // given to `Begin`, or the scroll position and the rows would drift apart.
    ImGuiListClipper clipper;
    clipper.Begin(int(n), table_row_pitch());
    while (clipper.Step())
        for (int r = clipper.DisplayStart; r < clipper.DisplayEnd; ++r) {
            // The row number is the id scope, so widgets such as "##v" or "×" can use the same
            // label in each row.
            ImGui::PushID(r);
            ImGui::TableNextRow(0, table_row_pitch());
            row(std::size_t(r));
            ImGui::PopID();
        }
}

// A 1-based object number field over `index`, 1 to count (at least 1).
bool object_number_field(const char* id, std::size_t& index, std::size_t count, float speed) {
    // Stored indices count from 0 and the field from 1, so index 4 shows as 5. The drag works on a
    // copy, and `write_load_object` receives the shown number and the count to update `index`. The
    // field has no clamp flag, so a typed number can lie outside the limits when it gets there.
    double shown = double(index) + 1.0;
    // With no objects at all the upper limit is still 1, which keeps the range from turning upside
    // down.
    const double lo = 1.0, hi = double(std::max<std::size_t>(count, 1));
    ImGui::SetNextItemWidth(-FLT_MIN);
    if (!ImGui::DragScalar(id, ImGuiDataType_Double, &shown, speed, &lo, &hi, "%.0f")) return false;
    return write_load_object(index, shown, count);
}

// A direction combo: the chosen direction when another entry was picked.
std::optional<LoadDir> load_dir_combo(const char* id, LoadDir current, float width) {
    // Picking the entry that is already current gives an empty result, so callers can treat a
    // value as a real change. A width of 0 leaves the default item width.
    std::optional<LoadDir> picked;
    if (width > 0) ImGui::SetNextItemWidth(width);
    if (ImGui::BeginCombo(id, gui_text(load_dir_label(current)))) {
        for (const LoadDirEntry& e : k_load_dir_entries)
            if (ImGui::Selectable(gui_text(e.label), e.dir == current) && e.dir != current) picked = e.dir;
        ImGui::EndCombo();
    }
    return picked;
}

constexpr const char* k_force_labels[6] = {"Fx", "Fy", "Fz", "Mx", "My", "Mz"};

// Splits the six joint load components by position: 0 to 2 are forces and 3 to 5 moments, in the
// order of `k_force_labels`. Index 2 (Fz) is a force and index 3 (Mx) a moment.
QuantityKind component_kind(std::size_t k) { return k < 3 ? QuantityKind::Force : QuantityKind::Moment; }

// One checkbox under the case table: its label in two languages and an accessor that, given the
// workspace, yields the flag to edit.
struct CaseSwitch {
    const char* id;
    const char* en;
    WorkspaceFlag flag;
};
constexpr CaseSwitch k_case_switches[] = {
    {"Tampilkan beban", "Show loads", ws_field<&Workspace::load_display, &LoadDisplay::show_loads>},
    {"Nilai", "Values", ws_field<&Workspace::load_display, &LoadDisplay::values>},
    {"Semua kasus", "All cases", ws_field<&Workspace::load_display, &LoadDisplay::all_cases>},
    {"Distribusi pelat → balok", "Slab → beam distribution",
     ws_field<&Workspace::load_display, &LoadDisplay::slab_distribution>},
    {"Tanpa beban", "Unloaded", ws_field<&Workspace::load_display, &LoadDisplay::unloaded_highlight>},
};

// The value columns share the width left by the fixed ones.
constexpr TableColumn k_joint_load_columns[] = {{"Joint", "Joint", 38.0f}, {"Fx", "Fx", 0.0f}, {"Fy", "Fy", 0.0f},
                                                {"Fz", "Fz", 0.0f},        {"Mx", "Mx", 0.0f}, {"My", "My", 0.0f},
                                                {"Mz", "Mz", 0.0f},        {"", "", 20.0f}};
// The member table sets its cells by column number, so a column added or moved here needs the same
// change in `member_loads_section`.
constexpr TableColumn k_member_load_columns[] = {
    {"Elemen", "Element", 44.0f}, {"Tipe", "Type", 28.0f}, {"Arah", "Dir", 54.0f},
    {"w / P", "w / P", 0.0f},     {"a", "a", 0.0f},        {"", "", 20.0f}};
constexpr TableColumn k_area_load_columns[] = {{"", "##area", 44.0f}, {"", "##value", 0.0f}, {"", "##x", 20.0f}};

// The toolkit's memory of the combination groups: "[TavikGroups][open]" and "key=1" lines.
constexpr const char* k_group_settings = "TavikGroups";

// What is returned here is handed to the line reader as its entry. For a section name other than
// "open" it is null, and ImGui then skips the lines of that section.
void* group_settings_open(ImGuiContext*, ImGuiSettingsHandler* h, const char* name) {
    return std::string_view(name) == "open" ? h->UserData : nullptr;
}
// `entry` is the App pointer that `group_settings_open` returned, so the cast must match what
// `install_group_settings` stores in `UserData`.
void group_settings_line(ImGuiContext*, ImGuiSettingsHandler*, void* entry, const char* line) {
    read_group_open_line(line, static_cast<App*>(entry)->win.combos.combo_group_open);
}
// Writes the header in the exact form that `install_group_settings` looks for, then the lines,
// then a blank line before the next section. With no recorded groups it writes nothing, not even
// the header.
void group_settings_write(ImGuiContext*, ImGuiSettingsHandler* h, ImGuiTextBuffer* out) {
    const App& app = *static_cast<const App*>(h->UserData);
    if (app.win.combos.combo_group_open.empty()) return;
    out->appendf("[%s][open]\n", k_group_settings);
    const std::string lines = write_group_open_lines(app.win.combos.combo_group_open);
    out->append(lines.data(), lines.data() + lines.size());
    out->append("\n");
}

}  // namespace

// Draws a row of labels and below it a row of fields that edit the workspace template, not a load
// in the project. The template reaches a joint only through the buttons of the block.
void joint_load_fields(Workspace& ws) {
    if (!ImGui::BeginTable("##joint_load_fields", 6, ImGuiTableFlags_SizingStretchSame)) return;
    ImGui::TableNextRow();
    for (int c = 0; c < 6; ++c) {
        ImGui::TableSetColumnIndex(c);
        plain_text(k_force_labels[c]);
    }
    ImGui::TableNextRow();
    for (std::size_t c = 0; c < 6; ++c) {
        ImGui::TableSetColumnIndex(int(c));
        // All six fields are named "##v"; the pushed index tells them apart.
        ImGui::PushID(int(c));
        ImGui::SetNextItemWidth(-FLT_MIN);
        drag_quantity("##v", ws.joint_load_template[c], component_kind(c), 0.5, false);
        ImGui::PopID();
    }
    ImGui::EndTable();
}

// Edits the template for new member loads. Both types share `t.value`, so switching the type keeps
// the number and changes only the quantity it stands for: 12 entered as w is still 12 when shown
// as P.
void member_load_fields(Workspace& ws) {
    MemberLoadTemplate& t = ws.member_load_template;
    if (!begin_grid("##member_load_fields")) return;
    grid_row(tr("Tipe", "Type"));
    ImGui::PushID("kind");
    if (choice_button(tr("Merata", "Distributed"), !t.point)) t.point = false;
    ImGui::SameLine();
    if (choice_button(tr("Titik", "Point"), t.point)) t.point = true;
    ImGui::PopID();
    grid_row(tr("Arah", "Direction"));
    if (const auto dir = load_dir_combo("##dir", t.dir, 0.0f)) t.dir = *dir;
    // The kind must be settled after the type buttons, so that a switch made in this frame already
    // shows in the label and unit below.
    const QuantityKind kind = t.point ? QuantityKind::Force : QuantityKind::LineLoad;
    grid_row((std::string(t.point ? "P (" : "w (") + format_quantity(kind).second + ")").c_str());
    ImGui::SetNextItemWidth(-FLT_MIN);
    drag_quantity("##value", t.value, kind, 0.5, false);
    if (t.point) {
        // The position is a fraction of the member length, so 0.25 on an 8 m member means 2 m from
        // the start. It is asked for point loads only; the loads table works with a length
        // instead.
        grid_row(tr("a/L (relatif)", "a/L (relative)"));
        const double lo = 0.0, hi = 1.0;
        ImGui::SetNextItemWidth(-FLT_MIN);
        ImGui::DragScalar("##rel", ImGuiDataType_Double, &t.rel_pos, 0.01f, &lo, &hi, "%.2f");
    }
    ImGui::EndTable();
}

// The template is passed as it stands at the click. `joint_load_block` draws the fields before the
// buttons, so a value edited in the same frame is already included.
void joint_load_buttons(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> joints) {
    // The id scope keeps these buttons apart from the equally labelled ones of the member and area
    // blocks when they share a window.
    ImGui::PushID("joint_load_buttons");
    if (const auto b = load_button_row()) apply_joint_load_button(doc, results, ws, joints, *b, ws.joint_load_template);
    ImGui::PopID();
}

// Works like the joint version, with the member template and the given frames.
void member_load_buttons(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> frames) {
    ImGui::PushID("member_load_buttons");
    if (const auto b = load_button_row())
        apply_member_load_button(doc, results, ws, frames, *b, ws.member_load_template);
    ImGui::PopID();
}

// The area load is a single pressure, so the plain `area_load_value` takes the place of a
// template.
void area_load_buttons(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> areas) {
    ImGui::PushID("area_load_buttons");
    if (const auto b = load_button_row()) apply_area_load_button(doc, results, ws, areas, *b, ws.area_load_value);
    ImGui::PopID();
}

void joint_load_block(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> joints) {
    load_heading(joint_load_heading(doc, ws));
    joint_load_fields(ws);
    joint_load_buttons(doc, results, ws, joints);
}

void member_load_block(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> frames) {
    load_heading(member_load_heading(doc, ws));
    member_load_fields(ws);
    member_load_buttons(doc, results, ws, frames);
}

// The value field comes before the buttons for the same reason as in the other blocks: the click
// must see the latest edit.
void area_load_block(Document& doc, Results& results, Workspace& ws, std::span<const std::size_t> areas) {
    load_heading(area_load_heading(doc, ws));
    drag_quantity("##area_load", ws.area_load_value, QuantityKind::Pressure, 0.1, true);
    area_load_buttons(doc, results, ws, areas);
}

void loading_steps_list(Document& doc, Windows& win) {
    strong_text(tr("Langkah pembebanan", "Loading steps"));
    // The marks are matched to the texts by position, so `loading_step_texts` may not return more
    // than these six entries.
    const std::array<bool, 6> done = loading_step_marks(doc.project);
    const auto texts = loading_step_texts();
    for (std::size_t k = 0; k < texts.size(); ++k) {
        if (done[k])
            coloured_text("✔", rgb(60, 190, 110));
        else
            coloured_text("○", rgb(150, 150, 150));
        ImGui::SameLine();
        plain_text(tr(texts[k].title_id, texts[k].title_en));
        ImGui::SameLine();
        weak_text(tr(texts[k].sub_id, texts[k].sub_en), k_note_points);
    }
    ImGui::PushID("loading_tools");
    bool first = true;
    for (const LoadingTool& t : loading_tools()) {
        const char* label = tr(t.id, t.en);
        // The button's width is worked out before it is drawn, so `wrap_row` can decide whether it
        // still fits on the line: a text 80 points wide with a padding of 4 gives 88. The first
        // button has nothing to its left, hence the flag.
        wrap_row(first, ImGui::CalcTextSize(gui_text(label)).x + 2 * ImGui::GetStyle().FramePadding.x);
        first = false;
        // The click only sets the window's flag to true; pressing again does not close an open
        // window.
        if (kit_button(label, t.hover_id ? tr(t.hover_id, t.hover_en) : nullptr)) *window_flag(win, t.window) = true;
    }
    ImGui::PopID();
    note(
        tr("Beban khusus (tangki, mesin, MEP terpusat): pilih joint / elemen di model, lalu isi di panel kanan pada "
           "kasus aktif.",
           "Special loads: select a joint / member and use the right panel."));
}

void load_cases_section(Document& doc, Results& results, Workspace& ws, Session& session, PanelRequests& requests) {
    // This is a reference to the project's own list and the loop holds references into it, so the
    // list must not grow or shrink while the table is drawn. Deletion is therefore only requested,
    // and the button that adds a case comes after the table.
    std::vector<PCase>& cases = doc.project.cases;
    if (ImGui::BeginTable("##load_cases", 5, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit)) {
        ImGui::TableNextRow(ImGuiTableRowFlags_Headers);
        const char* heads[5][2] = {{"", ""}, {"Nama", "Name"}, {"Tipe", "Type"}, {"Faktor BS", "SW factor"}, {"", ""}};
        for (int c = 0; c < 5; ++c) {
            ImGui::TableSetColumnIndex(c);
            strong_text(tr(heads[c][0], heads[c][1]));
        }
        for (std::size_t k = 0; k < cases.size(); ++k) {
            PCase& c = cases[k];
            ImGui::PushID(int(k));
            ImGui::TableNextRow();
            ImGui::TableSetColumnIndex(0);
            // The active case is kept as a position in the list, not as a name or an id.
            if (ImGui::RadioButton("##active", ws.load_display.active_case == k)) ws.load_display.active_case = k;
            ImGui::TableSetColumnIndex(1);
            // The field edits a copy. On a change, `edit_case_name` is given the position and the
            // new text, and the stored name is not touched here.
            std::string name = c.name;
            if (text_field("##name", name, "", 80.0f)) edit_case_name(doc, results, ws, session, k, name);
            // This asks about the last item drawn, so it must stay directly after the name field.
            // It reports that the field has the focus, even in frames where the text did not
            // change.
            if (ImGui::IsItemActive()) requests.rename_active = true;
            ImGui::TableSetColumnIndex(2);
            ImGui::SetNextItemWidth(70.0f);
            if (ImGui::BeginCombo("##kind", case_kind_label(c.kind))) {
                // `write_case_kind` runs only when another or the same entry is clicked and the
                // kind differs, and the change is reported only if it returns true.
                for (const CaseKindEntry& e : case_kind_choice())
                    if (ImGui::Selectable(e.label, e.kind == c.kind) && write_case_kind(c, e.kind))
                        requests.loads_changed = true;
                ImGui::EndCombo();
            }
            ImGui::TableSetColumnIndex(3);
            // A stored factor outside 0 to 10 is shown as it is; only an edit is held to the range.
            double factor = c.self_weight;
            const double lo = 0.0, hi = k_self_weight_max;
            ImGui::SetNextItemWidth(60.0f);
            // The drag edits the local copy, and `write_case_self_weight` runs only after the drag
            // reports an edit. Merely drawing the row therefore never alters the stored factor.
            if (ImGui::DragScalar("##sw", ImGuiDataType_Double, &factor, 0.1f, &lo, &hi, "%.2f") &&
                write_case_self_weight(c, factor))
                requests.loads_changed = true;
            ImGui::TableSetColumnIndex(4);
            // Only the position is recorded; the case stays in the list for the rest of this call,
            // so `c` and the rows after it remain valid.
            if (small_button("×")) requests.delete_case = k;
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    // load_case_actions: one row that does not wrap
    if (kit_button(tr("+ Kasus beban", "+ Load case"))) add_load_case(doc, results, ws);
    // Each switch is put on the line of the button before it, and the checkbox edits the workspace
    // flag directly.
    for (const CaseSwitch& s : k_case_switches) {
        ImGui::SameLine();
        kit_checkbox(tr(s.id, s.en), s.flag(ws));
    }
    note(tr("Pilih kasus aktif (●) untuk mengedit bebannya. Faktor BS = pengali berat sendiri (γ·A).",
            "Select the active case (●) to edit its loads. SW factor = self-weight multiplier."));
}

// Edits the joint loads of the active case in place and raises `loads_changed` for each kind of
// change, so that the caller can react once. Without an active case nothing is drawn.
void joint_loads_section(Document& doc, Workspace& ws, PanelRequests& requests) {
    const auto active = active_case_index(doc, ws);
    if (!active) return;
    PCase& c = doc.project.cases[*active];
    const std::size_t n_joints = doc.project.joints.size();
    // Removal waits until the table has ended: the clipper was started with the old row count, and
    // erasing inside the callback would also invalidate `l`.
    std::optional<std::size_t> remove;
    if (begin_load_table("##joint_loads", k_joint_load_columns, c.joint_loads.size(), true)) {
        clipped_rows(c.joint_loads.size(), [&](std::size_t r) {
            JointLoad& l = c.joint_loads[r];
            ImGui::TableSetColumnIndex(0);
            // The joint count bounds the number field; the load itself stores the index counted
            // from 0.
            if (object_number_field("##joint", l.joint, n_joints, 0.25f)) requests.loads_changed = true;
            for (std::size_t k = 0; k < 6; ++k) {
                // Column 0 holds the joint number, so component k sits one column further right:
                // Fz, with k = 2, goes into column 3.
                ImGui::TableSetColumnIndex(int(k + 1));
                ImGui::PushID(int(k));
                ImGui::SetNextItemWidth(-FLT_MIN);
                if (drag_quantity("##v", l.values[k], component_kind(k), 0.5, false)) requests.loads_changed = true;
                ImGui::PopID();
            }
            ImGui::TableSetColumnIndex(7);
            if (small_button("×")) remove = r;
        });
        end_data_table();
    }
    if (remove && *remove < c.joint_loads.size()) {
        c.joint_loads.erase(c.joint_loads.begin() + std::ptrdiff_t(*remove));
        requests.loads_changed = true;
    }
    // The row is added after the table and shows up in the next frame. `loads_changed` is raised
    // only if `add_joint_load_row` returns true.
    if (kit_button(tr("+ Baris", "+ Row")) && add_joint_load_row(c, n_joints)) requests.loads_changed = true;
}

// Same scheme as the joint table, except that a row holds one of two load types and its cells
// depend on which. There is no button for new rows; the note below sends the user to the right
// panel.
void member_loads_section(Document& doc, Workspace& ws, PanelRequests& requests) {
    const auto active = active_case_index(doc, ws);
    if (!active) return;
    PCase& c = doc.project.cases[*active];
    const std::size_t n_frames = doc.project.frames.size();
    note(tr("GZ↓ = gravitasi (positif ke bawah); GX/GY/GZ global; L1/L2/L3 lokal. a = jarak dari I (m).",
            "GZ↓ = gravity (positive down); GX/GY/GZ global; L1/L2/L3 local; a = distance from I (m)."));
    std::optional<std::size_t> remove;
    // member_load_grid
    if (begin_load_table("##member_loads", k_member_load_columns, c.frame_loads.size(), true)) {
        clipped_rows(c.frame_loads.size(), [&](std::size_t r) {
            FrameLoadEntry& e = c.frame_loads[r];
            ImGui::TableSetColumnIndex(0);
            if (object_number_field("##member", e.frame, n_frames, 0.25f)) requests.loads_changed = true;
            // Exactly one of the two pointers must be set, because the code below reads `d`
            // whenever `pt` is null. A third load type in the variant would leave both null and
            // needs a branch of its own in each cell.
            auto* pt = std::get_if<PointLoad>(&e.load);
            auto* d = std::get_if<DistributedLoad>(&e.load);
            ImGui::TableSetColumnIndex(1);
            plain_text(pt ? "P" : "UDL");
            ImGui::TableSetColumnIndex(2);
            ImGui::PushID("md");
            ImGui::PushID(int(r));
            const LoadDir dir = pt ? pt->dir : d->dir;
            // The combo gives a value only for a different direction, so reopening the list and
            // choosing the same entry raises no change.
            if (const auto picked = load_dir_combo("##dir", dir, 54.0f);
                picked && write_member_load_dir(e.load, *picked))
                requests.loads_changed = true;
            ImGui::PopID();
            ImGui::PopID();
            ImGui::TableSetColumnIndex(3);
            ImGui::SetNextItemWidth(-FLT_MIN);
            // The cell shows `p` for a point load and `wa` for a distributed one. The edit goes
            // through a copy and `write_member_load_value`, which picks the stored field from the
            // load's type.
            double value = pt ? pt->p : d->wa;
            if (drag_quantity("##w", value, pt ? QuantityKind::Force : QuantityKind::LineLoad, pt ? 0.5 : 0.2, false) &&
                write_member_load_value(e.load, value))
                requests.loads_changed = true;
            ImGui::TableSetColumnIndex(4);
            if (pt) {
                ImGui::SetNextItemWidth(-FLT_MIN);
                // The position of a point load is a length edited in place, while a distributed
                // load shows its position as text that cannot be edited here.
                if (drag_quantity("##a", pt->a, QuantityKind::Length, 0.05, false)) requests.loads_changed = true;
            } else {
                plain_text(member_load_position_text(*d));
            }
            ImGui::TableSetColumnIndex(5);
            if (small_button("×")) remove = r;
        });
        end_data_table();
    }
    if (remove && *remove < c.frame_loads.size()) {
        c.frame_loads.erase(c.frame_loads.begin() + std::ptrdiff_t(*remove));
        requests.loads_changed = true;
    }
    note(tr("Tambah beban: pilih elemen di model lalu isi panel kanan.",
            "Add loads: select elements, then use the right panel."));
}

// Shows the area loads of the active case without a header row. The area is plain text, so only
// the value can be edited and the row removed; new entries are not made here.
void area_loads_section(Document& doc, Workspace& ws, PanelRequests& requests) {
    const auto active = active_case_index(doc, ws);
    if (!active) return;
    PCase& c = doc.project.cases[*active];
    std::optional<std::size_t> remove;
    if (begin_load_table("##area_loads", k_area_load_columns, c.area_loads.size(), false)) {
        clipped_rows(c.area_loads.size(), [&](std::size_t r) {
            AreaLoad& l = c.area_loads[r];
            ImGui::TableSetColumnIndex(0);
            plain_text(area_load_label(l));
            ImGui::TableSetColumnIndex(1);
            ImGui::SetNextItemWidth(-FLT_MIN);
            if (drag_quantity("##p", l.value, QuantityKind::Pressure, 0.1, false)) requests.loads_changed = true;
            ImGui::TableSetColumnIndex(2);
            if (small_button("×")) remove = r;
        });
        end_data_table();
    }
    // As in the other tables, the erase waits for the end of the table, and the index is checked
    // against the list once more.
    if (remove && *remove < c.area_loads.size()) {
        c.area_loads.erase(c.area_loads.begin() + std::ptrdiff_t(*remove));
        requests.loads_changed = true;
    }
}

// The groups are built from the project on each call, so their open state cannot live in them; it
// is kept in `combo_group_open` under the group's key.
void combination_list_section(Document& doc, Windows& win) {
    for (const ComboGroup& g : combination_groups(doc.project)) {
        ImGui::PushID(g.key.c_str());
        // The open state is the App's (kept between runs), under a key without the count.
        const auto stored = win.combos.combo_group_open.find(g.key);
        // The stored state is imposed in each frame, which makes the map and not ImGui's own
        // memory decide. A group not yet in the map starts from `open_at_first`.
        if (stored != win.combos.combo_group_open.end()) ImGui::SetNextItemOpen(stored->second, ImGuiCond_Always);
        const bool open = keyed_header("##group", combo_group_header(g), g.open_at_first);
        // Records the state when the group is new or a click has changed it: a stored true with
        // `open` now false is written as false. The test against `end()` must come first, since
        // `stored` cannot be read when nothing was found. Marking the settings dirty makes ImGui
        // save them later through `group_settings_write`.
        if (stored == win.combos.combo_group_open.end() || stored->second != open) {
            win.combos.combo_group_open[g.key] = open;
            ImGui::MarkIniSettingsDirty();
        }
        if (open) {
            // seismic_basis_rows / combo_summary_rows
            ImGuiListClipper clipper;
            // No row height is given, so the clipper measures the first row and takes the others
            // to be equally high; a row that wrapped onto two lines would upset the scrolling.
            clipper.Begin(int(g.rows.size()));
            while (clipper.Step())
                for (int r = clipper.DisplayStart; r < clipper.DisplayEnd; ++r) plain_text(g.rows[std::size_t(r)]);
            if (g.seismic)
                note(tr("E_X = selubung ±EX(+e), ±EX(−e) dan respons spektrum X",
                        "E_X = envelope of ±EX(+e), ±EX(−e) and the X spectrum"));
        }
        ImGui::PopID();
    }
    if (kit_button(tr("Kelola kombinasi…", "Manage combinations…"))) win.combos.open = true;
}

// Registers the handler for the group states and then reads them from `stored`, the settings text.
// An ImGui context must be current, and `app` must live as long as that context can read or write
// settings, because the handler keeps its address.
void install_group_settings(App& app, std::string_view stored) {
    ImGuiSettingsHandler h;
    h.TypeName = k_group_settings;
    // ImGui finds a handler by this hash when it meets a section header, so it must be made from
    // the same text as `TypeName`.
    h.TypeHash = ImHashStr(k_group_settings);
    h.ReadOpenFn = group_settings_open;
    h.ReadLineFn = group_settings_line;
    h.WriteAllFn = group_settings_write;
    h.UserData = &app;
    // The handler is copied into the context, so the local `h` may go out of scope.
    ImGui::GetCurrentContext()->SettingsHandlers.push_back(h);
    // The toolkit read its memory before this type was known: its entries are read here.
    const std::string head = "[" + std::string(k_group_settings) + "][open]";
    // True while the scan is within the group section. Each line starting with "[" sets it anew:
    // after "[TavikGroups][open]" a line "key=1" is read, and the next header of another section
    // stops the reading.
    bool inside = false;
    std::size_t from = 0;
    while (from < stored.size()) {
        std::size_t nl = stored.find('\n', from);
        // A last line without a line break runs to the end of the text; `from` then passes the
        // size and ends the loop.
        if (nl == std::string_view::npos) nl = stored.size();
        std::string_view line = stored.substr(from, nl - from);
        // Text with Windows line ends leaves a "\r" on each line, which would make the comparison
        // with `head` fail.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty() && line.front() == '[')
            inside = line == head;
        else if (inside)
            read_group_open_line(line, app.win.combos.combo_group_open);
        from = nl + 1;
    }
}

}  // namespace tavik
