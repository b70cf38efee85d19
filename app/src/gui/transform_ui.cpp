/*
 * Draws the bodies of the transform, pick-section, divide, end-offset and copy-floor windows.
 * Field values live in the Windows and Workspace state and are edited in place, frame after frame.
 * The transform and copy-floor dialogs only report a click, through output parameters, so the work
 * happens after their widgets are drawn; the divide and end-offset dialogs call their operation
 * directly from the button. Lists of check marks are fitted to the current number of storeys
 * before they are indexed.
 */
#include "gui/transform_ui.hpp"

#include "base/text.hpp"
#include "gui/app_ui.hpp"
#include "gui/gui_fonts.hpp"
#include "gui/panel_kit.hpp"
#include "project/types.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace tavik {

namespace {

constexpr ImGuiTableFlags k_grid_flags = ImGuiTableFlags_SizingFixedFit;
constexpr float k_field_width = 140.0f;

// A whole-number drag on a count kept in [lo, hi].
bool drag_count(const char* id, std::uint32_t& value, std::uint32_t lo, std::uint32_t hi, float speed) {
    // DragScalar clamps only when the user edits, so a stored value outside the range is pulled in
    // here first: 0 segments with a range of 2 to 50 becomes 2 before it is shown.
    value = std::clamp(value, lo, hi);
    ImGui::SetNextItemWidth(k_field_width);
    return ImGui::DragScalar(id, ImGuiDataType_U32, &value, speed, &lo, &hi, "%u", ImGuiSliderFlags_AlwaysClamp);
}

// A row of selectable labels over the values 0, 1, 2 of `value`.
void choice_row(const char* id, const char* const (&names)[3], std::uint32_t& value) {
    // The outer id keeps rows apart that use the same inner ids 0 to 2. A value above 2 would
    // simply leave no label highlighted.
    ImGui::PushID(id);
    for (std::uint32_t k = 0; k < 3; ++k) {
        if (k) ImGui::SameLine();
        ImGui::PushID(int(k));
        if (selected_label(names[k], value == k)) value = k;
        ImGui::PopID();
    }
    ImGui::PopID();
}

void f64_row(const char* label, const char* id, double& value, double speed) {
    row_label(label);
    ImGui::SetNextItemWidth(k_field_width);
    drag_f64(id, value, speed);
}

// The copies field: the count from `copies`, at least 1 in Copy mode, written back every frame.
void copies_row(const char* label, double& copies, bool copy_mode) {
    row_label(label);
    // The count is stored as a double but edited as a whole number. Copy mode has a lower limit of
    // 1, while Rotate accepts 0, which means turning the selection without copying it.
    std::uint32_t n = copies_field(copies, copy_mode);
    drag_count("##copies", n, copy_mode ? 1u : 0u, 100u, 0.25f);
    copies = double(n);
}

// Shows the fields of the current mode, and anything that is not Move, Copy or Rotate gets the
// mirror fields. The modes share storage, so a value entered in one shows up in another.
void parameter_grid(TransformMode mode, Windows& win) {
    TransformParams& t = win.transform.transform;
    if (!ImGui::BeginTable("##transform_grid", 2, k_grid_flags)) return;
    if (mode == TransformMode::Move || mode == TransformMode::Copy) {
        f64_row("dx (m)", "##dx", t.dx, 0.1);
        f64_row("dy (m)", "##dy", t.dy, 0.1);
        f64_row("dz (m)", "##dz", t.dz, 0.1);
        if (mode == TransformMode::Copy) copies_row(tr("Jumlah salinan", "Copies"), t.copies, true);
    } else if (mode == TransformMode::Rotate) {
        static constexpr const char* k_axes[3] = {"X", "Y", "Z"};
        row_label(tr("Sumbu", "Axis"));
        // The same index selects the mirror plane below: 1 is the Y axis here and the plane Y = c
        // there.
        choice_row("##axis", k_axes, win.transform.transform_axis);
        f64_row(tr("Sudut (°)", "Angle (°)"), "##angle", t.angle_deg, 1.0);
        f64_row(tr("Pusat X", "Centre X"), "##cx", t.cx, 0.1);
        f64_row(tr("Pusat Y", "Centre Y"), "##cy", t.cy, 0.1);
        f64_row(tr("Pusat Z", "Centre Z"), "##cz", t.cz, 0.1);
        copies_row(tr("Salinan (0 = putar saja)", "Copies (0 = rotate only)"), t.copies, false);
    } else {
        static constexpr const char* k_planes[3] = {"X = c", "Y = c", "Z = c"};
        row_label(tr("Bidang", "Plane"));
        choice_row("##plane", k_planes, win.transform.transform_axis);
        // The plane's offset c is kept in dx, so a dx of 3 typed in Move mode appears as c = 3
        // here, and the reverse.
        f64_row("c (m)", "##c", t.dx, 0.1);
    }
    ImGui::EndTable();
}

// Offers two ways to copy the selection to other storeys and reports the chosen elevations in
// storey_targets. The list is written only on a click, so otherwise the caller's value stays as it
// was.
void storey_section(Document& doc, Workspace& ws, Windows& win, std::vector<double>& storey_targets) {
    ImGui::Separator();
    plain_text(tr("Salin ke lantai tertentu (tinggi lantai boleh berbeda)", "Copy to chosen storeys"));
    const std::vector<double> storeys = storey_list(doc.project);
    // Has to run before the boxes are drawn, as they index storey_checks by storey; the number of
    // storeys can change between frames.
    fit_storey_checks(win.transform, storeys.size());
    const double top = selection_top(doc, ws);
    // Without a finite top elevation there is nothing to measure the storeys from, so only the
    // heading is drawn.
    if (!std::isfinite(top)) return;
    note(storey_note(top));
    const std::vector<StoreyBox> boxes = storey_boxes(doc.project, storeys, top);
    for (std::size_t n = 0; n < boxes.size(); ++n) {
        const StoreyBox& b = boxes[n];
        // The width of label, square check mark and a small gap, which wrap_row needs in advance
        // to decide whether the box still fits on the line.
        const float w = ImGui::CalcTextSize(gui_text(b.label)).x + ImGui::GetFrameHeight() + 8.0f;
        wrap_row(n == 0, w);
        // b.index is the position in the full storey list, not in boxes. The two can differ, so
        // both the mark and the widget id use the storey index.
        bool checked = win.transform.storey_checks[b.index];
        ImGui::PushID(int(b.index));
        if (kit_checkbox(b.label.c_str(), checked)) win.transform.storey_checks[b.index] = checked;
        ImGui::PopID();
    }
    ImGui::AlignTextToFramePadding();
    plain_text(tr("atau lantai baru di elevasi (m)", "or a new floor at elevation (m)"));
    ImGui::SameLine();
    // Called ahead of the drag field so that the field has its default elevation when it is drawn.
    new_storey_default(win.transform, top);
    ImGui::SetNextItemWidth(100.0f);
    drag_f64("##new_storey_z", win.transform.new_storey_z, 0.1);
    ImGui::SameLine();
    // Replaces the whole list with the single new elevation; ticked storeys are not included by
    // this button.
    if (kit_button(tr("Salin", "Copy"))) storey_targets = {win.transform.new_storey_z};
    if (kit_button(tr("Salin ke lantai terpilih", "Copy to selected storeys")))
        storey_targets = checked_storeys(storeys, win.transform.storey_checks, top);
}

}  // namespace

// ---------------------------------------------------------------- transform window

void transform_dialog(TransformMode& mode, Document& doc, Workspace& ws, Windows& win,
                      std::optional<TransformAction>& action, std::vector<double>& storey_targets) {
    // The labels must stay in the order of TransformMode's values 0 to 3, because the index is
    // cast straight to the mode.
    static constexpr const char* k_modes[] = {"Move", "Copy", "Rotate", "Mirror"};
    for (std::uint8_t k = 0; k < 4; ++k) {
        if (k) ImGui::SameLine();
        ImGui::PushID(k);
        if (selected_label(k_modes[k], mode == TransformMode(k))) mode = TransformMode(k);
        ImGui::PopID();
    }
    plain_text(selection_summary(ws.selection));
    // A mode clicked above already applies here, so the fields and buttons below match it within
    // the same frame.
    parameter_grid(mode, win);
    if (kit_button(tr("Terapkan", "Apply"))) action = apply_button_action(mode, win.transform.transform.copies);
    if (mode == TransformMode::Mirror) {
        ImGui::SameLine();
        // The extra true argument is what separates mirroring in place from the mirroring done by
        // the Apply button.
        if (kit_button(tr("Cermin tanpa salin", "Mirror (move)")))
            action = apply_button_action(mode, win.transform.transform.copies, true);
    }
    if (mode == TransformMode::Copy) storey_section(doc, ws, win, storey_targets);
}

void show_transform_window(App& app) { show_window(app, WindowId::Transform); }

// ---------------------------------------------------------------- pick section

void section_pick_list(Document& doc, Workspace& ws, bool& confirmed) {
    const std::vector<SectionPickRow> rows = section_pick_rows(doc.project, section_pick_target(ws));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ImGui::PushID(int(i));
        selected_label(rows[i].text, rows[i].selected);
        // The hover test refers to the item drawn last, so it must directly follow its label.
        if (ImGui::IsItemHovered() && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left))
            section_pick_double_click(doc, ws, i, confirmed);
        ImGui::PopID();
    }
}

// Either the OK button or a double click in the list sets confirmed, and both then close the
// prompt in the same way, by clearing section_prompt.
void pick_section_prompt(Document& doc, Workspace& ws, Session& session) {
    bool confirmed = false;
    const float row = ImGui::GetTextLineHeightWithSpacing();
    // The list grows with the number of sections up to 320 pixels and then scrolls. With 20-pixel
    // rows, 3 sections give 68 and 20 sections give 320; with none, the maximum below still leaves
    // one row.
    const float h = std::min(320.0f, row * float(doc.project.sections.size()) + 8.0f);
    if (ImGui::BeginChild("##section_pick", ImVec2(0.0f, std::max(h, row)), false))
        section_pick_list(doc, ws, confirmed);
    // EndChild is required whatever BeginChild returned, so it stands outside the condition.
    ImGui::EndChild();
    kit_checkbox(tr("Tanya setiap kali", "Ask every time"), session.ask_section);
    if (kit_button("OK")) confirmed = true;
    if (confirmed) ws.section_prompt = false;
}

// ---------------------------------------------------------------- divide, end offsets

void divide_dialog(App& app) {
    ImGui::AlignTextToFramePadding();
    plain_text(tr("Jumlah segmen", "Segments"));
    ImGui::SameLine();
    // The minimum is 2, since a single segment would leave the element undivided.
    drag_count("##segments", app.win.divide.divide_segments, 2, 50, 0.25f);
    if (kit_button(tr("Terapkan ke elemen dipilih", "Apply to selected elements"))) divide_selected_frames(app);
}

void end_offsets_dialog(Document& doc, Results& results, Workspace& ws, Session& session) {
    note(
        tr("Zona kaku di ujung balok = faktor × setengah dimensi kolom searah balok; di ujung kolom = faktor × "
           "setengah tinggi balok. Faktor 1,0 = kaku penuh sampai muka; 0,5 lazim dipakai karena joint "
           "sebenarnya tidak kaku sempurna. Batas 40 % panjang.",
           "Beam end zones = factor × half the column size along the beam; column end zones = factor × half "
           "the beam depth. 1.0 = fully rigid to the face; 0.5 is common since real joints are not perfectly "
           "rigid. Limited to 40 % of the length."));
    ImGui::AlignTextToFramePadding();
    plain_text(tr("Faktor zona kaku", "Rigid-zone factor"));
    ImGui::SameLine();
    ImGui::SetNextItemWidth(k_field_width);
    const double lo = 0.0, hi = 1.0;
    // The stored factor is brought into 0 to 1 before drawing, because the drag's own clamping
    // acts only on edits and the buttons below use the value even if it was never touched.
    if (!(ws.rigid_zone_factor >= lo)) ws.rigid_zone_factor = lo;  // NaN too
    if (ws.rigid_zone_factor > hi) ws.rigid_zone_factor = hi;
    ImGui::DragScalar("##rz_factor", ImGuiDataType_Double, &ws.rigid_zone_factor, 0.05f, &lo, &hi, "%.2f",
                      ImGuiSliderFlags_AlwaysClamp);
    // The last argument sets the scope: false for the selected elements, true for all of them.
    if (kit_button(tr("Terapkan ke elemen terpilih", "Apply to selected")))
        apply_end_offsets(doc, results, ws, session, false);
    ImGui::SameLine();
    if (kit_button(tr("Terapkan ke semua", "Apply to all"))) apply_end_offsets(doc, results, ws, session, true);
    ImGui::SameLine();
    if (kit_button(tr("Hapus semua zona kaku", "Clear all rigid zones"))) clear_rigid_zones(doc, results, ws);
    note(tr("Perubahan memerlukan analisa ulang (F5).", "Changes need a re-analysis (F5)."));
}

// ---------------------------------------------------------------- copy floor

void copy_floor_dialog(Document& doc, Windows& win, bool& apply) {
    const Project& p = doc.project;
    const std::vector<double> levels = storey_list(p);
    // Runs before copy_targets is indexed below, so there is a mark for each of the current
    // levels.
    fit_copy_targets(win.copy_floor, levels.size());
    std::vector<std::string> labels;
    for (std::size_t i = 0; i < levels.size(); ++i) labels.push_back(floor_level_label(p, i, levels[i]));

    ImGui::AlignTextToFramePadding();
    plain_text(tr("Lantai sumber", "Source level"));
    ImGui::SameLine();
    // Read once per frame: a choice made in the combo is stored at once, but the preview and the
    // logged text follow on the next frame.
    const std::size_t s = win.copy_floor.copy_source_level;
    ImGui::SetNextItemWidth(200.0f);
    // A source index left over from a model with more levels shows an empty preview instead of
    // reading past the labels.
    if (ImGui::BeginCombo("##copy_source", s < labels.size() ? gui_text(labels[s]) : "")) {
        for (std::size_t i = 0; i < labels.size(); ++i) {
            ImGui::PushID(int(i));
            if (ImGui::Selectable(gui_text(labels[i]), i == s)) win.copy_floor.copy_source_level = i;
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    if (s < labels.size()) log_item_text(labels[s]);

    plain_text(tr("Yang disalin:", "Copy:"));
    struct Part {
        const char* id;
        const char* en;
    };
    static constexpr Part k_parts[] = {{"Balok", "Beams"},
                                       {"Kolom & bresing tingkat", "Storey columns & braces"},
                                       {"Pelat/deck/atap", "Slabs/decks/roofs"},
                                       {"Beban", "Loads"}};
    for (std::size_t k = 0; k < 4; ++k) {
        if (k) ImGui::SameLine();
        ImGui::PushID(int(k));
        // The position in k_parts is also the index into copy_parts, so reordering the labels
        // would change which part a check box switches.
        kit_checkbox(tr(k_parts[k].id, k_parts[k].en), win.copy_floor.copy_parts[k]);
        ImGui::PopID();
    }

    plain_text(tr("Lantai tujuan:", "Target levels:"));
    bool first = true;
    // Level 0 is never offered as a target, and the source is skipped because it cannot be copied
    // onto itself. Its stored mark is left alone.
    for (std::size_t i = 1; i < levels.size(); ++i) {
        if (i == win.copy_floor.copy_source_level) continue;
        const float w = ImGui::CalcTextSize(gui_text(labels[i])).x + ImGui::GetFrameHeight() + 8.0f;
        wrap_row(first, w);
        // A separate flag, as the first box drawn varies: with level 1 as the source it is level
        // 2.
        first = false;
        bool checked = win.copy_floor.copy_targets[i];
        // Ids here start at 101, clear of the 0 to 3 used by the part check boxes in the same
        // window.
        ImGui::PushID(int(100 + i));
        if (kit_checkbox(labels[i].c_str(), checked)) win.copy_floor.copy_targets[i] = checked;
        ImGui::PopID();
    }

    ImGui::AlignTextToFramePadding();
    plain_text(tr("atau tambah N lantai baru di atas:", "or add N new levels above:"));
    ImGui::SameLine();
    ImGui::SetNextItemWidth(70.0f);
    drag_count("##new_levels", win.copy_floor.copy_new_levels, 0, 50, 0.25f);
    ImGui::SameLine();
    plain_text("h");
    ImGui::SameLine();
    // A storey of no height would put two levels on one another.
    const double lo = k_min_storey_height, hi = 1e6;
    // Written as a negated comparison so that NaN, which fails every comparison, is also replaced
    // by the minimum height.
    if (!(win.copy_floor.copy_storey_height >= lo)) win.copy_floor.copy_storey_height = lo;
    ImGui::SetNextItemWidth(90.0f);
    ImGui::DragScalar("##storey_h", ImGuiDataType_Double, &win.copy_floor.copy_storey_height, 0.1f, &lo, &hi, "%.2f",
                      ImGuiSliderFlags_AlwaysClamp);
    if (kit_button(tr("Salin", "Copy"))) apply = true;
}

// Copying waits until the dialog has finished drawing, because it may change the levels and labels
// that the dialog is built from.
void copy_floor_body(Document& doc, Results& results, Workspace& ws, Windows& win, Session& session) {
    bool apply = false;
    copy_floor_dialog(doc, win, apply);
    if (apply) copy_floor_elements(doc, results, ws, win, session);
}

}  // namespace tavik
