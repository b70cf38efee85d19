/*
 * Draws the bodies of the grid and level editor and of the auxiliary-grid window, anew every frame
 * through Dear ImGui. In the editor, control runs from grid_levels_dialog through axis_panel to
 * grid_table for X, Y and levels in turn, and then to the checks and buttons. Input fields write
 * straight into the working copies held in Windows, while inserting, deleting and shifting rows is
 * gathered in a GridRowRequests and carried out once the table has ended. The number fields share
 * win.grid.faults, which also decides whether Apply is enabled. The flags apply, save and generate
 * are only set to true here, so the caller has to start them as false.
 */
#include "gui/grid_window_ui.hpp"
#include "app/app.hpp"

#include "app/auxgrid_window.hpp"
#include "base/format.hpp"
#include "base/text.hpp"
#include "gui/gui_fonts.hpp"
#include "gui/panel_kit.hpp"
#include "project/auxgrid.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace tavik {

// ---------------------------------------------------------------- grid and level editor

namespace {

// Both languages are stored because tr() chooses between them at draw time, not when the table is
// built.
struct AxisPanel {
    const char* heading_id;
    const char* heading_en;
};
// Indexed by the axis number used throughout the editor: 0 is X, 1 is Y and 2 is the levels. The
// order must stay in step with the axis passed to grid_rows and grid_columns.
constexpr std::array<AxisPanel, 3> k_axis_panels{{
    {"Grid X (arah kiri–kanan)", "X grid"},
    {"Grid Y (arah depan–belakang)", "Y grid"},
    {"Level / lantai", "Levels"},
}};

const ImVec4 k_error_red = rgb(220, 80, 70);

// A header wider than its column goes on two lines at its space, never cut off.
void header_cell(const char* id, const char* en) {
    // The wrap position is measured from the window's left edge, not from the cell, so the cell's
    // remaining width is added to the cursor position: a cell starting at 100 with 60 points left
    // wraps at 160.
    ImGui::TableNextColumn();
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + ImGui::GetContentRegionAvail().x);
    weak_text(tr(id, en));
    ImGui::PopTextWrapPos();
}

// Draws one framed panel: heading, scrolling table, append row and naming button. The order
// matters, since everything that changes the number of rows comes after grid_table has returned.
void axis_panel(Windows& win, int axis, std::span<const double> sorted, float width, bool scroll_x) {
    const AxisPanel& panel = k_axis_panels[std::size_t(axis)];
    // Starts empty each frame, so a request lives only from the button press in grid_table to
    // run_row_requests below.
    GridRowRequests rq;
    group_frame([&] {
        // An item without height that holds the frame open to the full panel width, even when the
        // heading and buttons are narrower.
        ImGui::Dummy(ImVec2(width, 0.0f));
        strong_text(tr(panel.heading_id, panel.heading_en));
        const auto& rows = grid_rows(win.grid, axis);
        // header and rows with their cell padding; at most 300 points, then it scrolls
        const float row_h = ImGui::GetFrameHeight() + 6.0f;
        // Room for the sideways scrollbar is added outside the 300-point limit below, so that the
        // bar does not take height from the rows.
        const float bar = scroll_x ? ImGui::GetStyle().ScrollbarSize : 0.0f;
        // With a text line of 14 and a row height of 26, five rows need 14 + 6 + 130 + 6 = 156
        // points. Eleven rows would need 312 and are held at 300, so the child window scrolls.
        const float height =
            std::min(300.0f, ImGui::GetTextLineHeight() + 6.0f + row_h * float(rows.size()) + 6.0f) + bar;
        char id[24];
        std::snprintf(id, sizeof id, "gridscroll%d", axis);
        // ImGui requires EndChild whatever BeginChild returns, which is why the result is not
        // tested.
        ImGui::BeginChild(id, ImVec2(width, height), false, scroll_x ? ImGuiWindowFlags_HorizontalScrollbar : 0);
        grid_table(win, axis, rq, sorted);
        ImGui::EndChild();
        // Carried out after the table, so that the list never changes while it is drawn.
        run_row_requests(grid_rows(win.grid, axis), rq, win.grid.grid_spacing[std::size_t(axis)]);
        // This can lengthen the list as well, so it also stays outside the table.
        append_spaced_lines(win, axis);
        if (kit_button(tr("Beri nama otomatis", "Auto names"),
                       tr("X: 1, 2, 3…  Y: A, B, C…  Level: Lantai Dasar, Lantai 2…", "1,2,3 / A,B,C / storeys")))
            auto_name_rows(grid_rows(win.grid, axis), axis);
    });
}

}  // namespace

// Draws five cells per row: name, coordinate, distance to the row before, insert and delete. Name
// and coordinate are edited in place; the other three only record a request in rq, because adding
// or removing rows inside the loop would upset the indices and the `row` reference.
void grid_table(Windows& win, int axis, GridRowRequests& rq, std::span<const double> sorted) {
    const GridColumns cols = grid_columns(axis);
    auto& rows = grid_rows(win.grid, axis);
    char id[24];
    std::snprintf(id, sizeof id, "gridtab%d", axis);
    // Pushed before BeginTable because the table takes its horizontal cell padding when it begins.
    // Both ways out of the function must pop it again.
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(k_grid_cell_pad, 3.0f));
    // fixed columns at the layout's widths: a narrower panel scrolls sideways, never clips
    if (!ImGui::BeginTable(id, 5, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit,
                           ImVec2(grid_table_width(axis) - k_grid_scrollbar, 0.0f))) {
        // EndTable may only be called when BeginTable returned true, so this path undoes just the
        // style.
        ImGui::PopStyleVar();
        return;
    }
    // One width for each of the five columns announced to BeginTable, in the order in which the
    // cells are filled below.
    for (const float w : {cols.name, cols.value, cols.gap, cols.insert, cols.remove})
        ImGui::TableSetupColumn("", ImGuiTableColumnFlags_WidthFixed, w);
    ImGui::TableNextRow();
    header_cell("Nama", "Name");
    if (axis < 2) {
        header_cell("Koordinat", "Coordinate");
        header_cell("Jarak", "Spacing");
    } else {
        header_cell("Elevasi", "Elevation");
        header_cell("Tinggi tingkat", "Storey height");
    }
    header_cell("", "");
    header_cell("", "");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        GridEditRow& row = rows[i];
        // The labels such as \"##name\" repeat in every row; the row index on the ID stack keeps
        // their widgets apart.
        ImGui::PushID(int(i));
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        // The hint follows from the axis and the row's position, not from the name the row holds.
        const std::string hint = axis_label(axis, i);
        text_field("##name", row.name, hint.c_str(), cols.name);
        ImGui::TableNextColumn();
        const auto [factor, unit] = format_quantity(QuantityKind::Length);
        // Forms the tail of the fault keys, so that each field reports under its own entry: the
        // coordinate of row 3 on the Y axis is \"coord:1:3\".
        const std::string at = std::to_string(axis) + ":" + std::to_string(i);
        number_input("##coord", row.value, number_field(grid_number_fields(), "coord"), win.grid.faults, "coord:" + at,
                     cols.value, factor, unit.c_str());  // this row only
        ImGui::TableNextColumn();
        // The first row has no predecessor, so its distance cell stays empty; the column was
        // already entered above, which keeps the later cells aligned.
        if (i > 0) {
            // Computed after the coordinate field, so an edit made there this frame already shows.
            // For rows at 0, 4 and 9, typing 6 over the last gap of 5 records the pair (2, 1.0), a
            // shift by the difference and not the new gap itself.
            const double old_gap = row.value - rows[i - 1].value;
            double gap = old_gap;
            // Serves twice: it selects the number field's settings and begins the fault key, as in
            // \"storey:2:1\".
            const char* field = axis == 2 ? "storey" : "gap";
            if (number_input("##gap", gap, number_field(grid_number_fields(), field), win.grid.faults,
                             std::string(field) + ":" + at, cols.gap, factor, unit.c_str()) &&
                std::abs(gap - old_gap) > 1e-9 && !rq.shift)
                rq.shift = std::make_pair(i, gap - old_gap);  // this row and the later ones together
        }
        // The button call stands first in the condition, so the button is still drawn when an
        // insert request has already been recorded this frame.
        ImGui::TableNextColumn();
        if (small_button("+", tr("Sisipkan garis di tengah jarak berikutnya (atau sesudahnya)",
                                 "Insert a line after this one")) &&
            !rq.insert)
            rq.insert = i;
        ImGui::TableNextColumn();
        // This count decides three things together: the number in the busy text, the choice of
        // hover text and whether the delete button is enabled.
        const std::size_t on_line = joints_on_row(sorted, row);
        const std::string busy =
            std::to_string(on_line) + " " + tr("joint ada pada garis ini; hapus elemennya dulu", "joints on this line");
        // May point into `busy`, which therefore has to stay alive until small_button has
        // returned.
        const char* hover = on_line == 0 ? tr("Hapus garis (hanya bila tidak ada joint di atasnya)",
                                              "Delete (only when nothing sits on it)")
                                         : busy.c_str();
        if (small_button("🗑", hover, on_line == 0) && !rq.remove) rq.remove = i;
        ImGui::PopID();
    }
    ImGui::EndTable();
    ImGui::PopStyleVar();
}

// Lets the user set how many lines to append and how far apart; both values are kept per axis in
// win.grid between frames.
void append_spaced_lines(Windows& win, int axis) {
    const std::size_t a = std::size_t(axis);
    ImGui::PushID(axis);
    // DragInt edits an int, so it works on a clamped copy. A stored 0 is shown as 1, and the
    // stored count itself changes only when the widget reports an edit.
    int count = int(std::clamp<std::size_t>(win.grid.grid_bays[a], 1, 50));
    ImGui::SetNextItemWidth(48.0f);
    // The limits given to DragInt bind dragging, but a value typed after Ctrl+click can pass them,
    // hence the second clamp: a typed 80 is stored as 50.
    if (ImGui::DragInt("##count", &count, 0.1f, 1, 50)) win.grid.grid_bays[a] = std::size_t(std::clamp(count, 1, 50));
    ImGui::SameLine();
    plain_text("×");
    ImGui::SameLine();
    const auto [factor, unit] = format_quantity(QuantityKind::Length);
    // The key names the axis alone, as in \"spacing:0\", because there is one such field per axis.
    // The same stored spacing is handed to run_row_requests by axis_panel.
    number_input("##spacing", win.grid.grid_spacing[a], number_field(grid_number_fields(), "spacing"), win.grid.faults,
                 "spacing:" + std::to_string(axis), 64.0f, factor, unit.c_str());
    ImGui::SameLine();
    if (kit_button(tr("Tambah", "Add"),
                   tr("Tambah garis berjarak sama sesudah garis terakhir", "Append equally spaced lines")))
        append_spaced_rows(grid_rows(win.grid, axis), win.grid.grid_bays[a], win.grid.grid_spacing[a]);
    ImGui::PopID();
}

// The step mode selects the variant: any mode other than Off counts as the first step, with its
// own Apply label and the wizard button in place of the reload button.
void grid_apply_buttons(Windows& win, bool valid, bool& apply) {
    const bool first = win.grid.grid_step_mode != GridStepMode::Off;
    const char* label = first ? tr("Terapkan & mulai menggambar", "Apply & start drawing") : tr("Terapkan", "Apply");
    // Both conditions are needed: `valid` speaks for the order and number of the rows, the faults
    // for the single number fields.
    if (kit_button(label, nullptr, valid && apply_allowed(win.grid.faults))) apply = true;
    ImGui::SameLine();
    if (!first) {
        // Only drops the mark that the rows are loaded; the rows are not touched here, so the rest
        // of this frame still works with the old ones.
        if (kit_button(tr("Muat ulang dari model", "Reload from model"))) win.grid.grid_rows_loaded = false;
    } else if (kit_button(tr("Pakai Wizard templat saja…", "Use the template wizard instead…"))) {
        grid_use_wizard(win);
    }
}

// Draws the panels first and checks afterwards, so that the messages, the summary and the Apply
// button judge the rows as edited in this very frame.
void grid_levels_dialog(Document& doc, Windows& win, bool& apply) {
    if (win.grid.grid_step_mode != GridStepMode::Off)
        note(tr("Mulai dengan grid dan level: kolom, balok, dan pelat digambar dengan klik pada titik grid di denah "
                "tiap "
                "level. Isian di bawah adalah usulan awal — ubah jarak, jumlah garis, dan tinggi tingkat sesuai gambar "
                "arsitektur.",
                "Start with the grid and levels: members are drawn by clicking grid points on each level's plan."),
             11.5f);
    else
        note(tr("Ubah jarak atau elevasi: semua joint pada garis/level itu ikut pindah (sambungan tetap). Garis kosong "
                "boleh dihapus. Nama dipakai di denah, gambar kerja, dan laporan.",
                "Edit spacings or elevations: joints on the line move with it. Empty lines may be deleted."),
             11.5f);
    ImGui::Dummy(ImVec2(0.0f, 4.0f));
    // Measured before the first panel is placed, while the whole width of the window is still
    // available to share among the three.
    const GridPanelsLayout layout = grid_panels_layout(ImGui::GetContentRegionAvail().x);
    for (int axis = 0; axis < 3; ++axis) {
        // The joint coordinates of the axis, sorted once a frame for the delete buttons' counts.
        const std::vector<double> sorted = sorted_joint_coords(doc.project, axis);
        if (axis > 0) ImGui::SameLine();
        // The group makes the panel count as one item, so that SameLine sets the next panel beside
        // all of it and not beside its last button.
        ImGui::BeginGroup();
        // Keeps equal labels in the three panels apart, such as the automatic naming button, which
        // has no axis in its own label.
        ImGui::PushID(axis);
        axis_panel(win, axis, sorted, layout.width[std::size_t(axis)], layout.scroll_x[std::size_t(axis)]);
        ImGui::PopID();
        ImGui::EndGroup();
    }
    // Must follow the loop above: a check made earlier would let Apply be pressed on rows that an
    // edit or a deletion has since changed.
    const GridCheck check = check_grid_rows(win.grid);
    if (!check.order_ok)
        coloured_text(tr("Koordinat harus naik berurutan dan tidak boleh sama (garis tidak boleh saling melewati).",
                         "Coordinates must increase."),
                      k_error_red);
    if (!check.counts_ok)
        coloured_text(tr("Perlu sedikitnya satu garis X, satu garis Y, dan dua level.",
                         "Need at least one X, one Y line and two levels."),
                      k_error_red);
    weak_text(grid_summary_text(win.grid));
    grid_apply_buttons(win, check.ok(), apply);
}

// ---------------------------------------------------------------- auxiliary grid

namespace {

// One input row's label for both kinds of grid, each in both languages; aux_label picks by the
// radial flag and tr() by language.
struct AuxInputLabel {
    const char* skewed_id;
    const char* skewed_en;
    const char* radial_id;
    const char* radial_en;
};
// The position in this array is the row number given to aux_label, so the order has to match the
// calls in aux_grid_dialog.
constexpr std::array<AuxInputLabel, 6> k_aux_labels{{
    {"Nama", "Name", "Nama", "Name"},
    {"Titik asal X, Y (m)", "Origin X, Y (m)", "Pusat X, Y (m)", "Centre X, Y (m)"},
    {"Sudut putar (°)", "Rotation (°)", "Sudut sinar pertama (°)", "First ray angle (°)"},
    {"Jarak arah 1 (m)", "Spacings 1 (m)", "Jari-jari (m, menaik)", "Radii (m)"},
    {"Jarak arah 2 (m)", "Spacings 2 (m)", "Sudut antar sinar (°)", "Angles between rays (°)"},
    {"Tinggi tingkat (m)", "Storey heights (m)", "Tinggi tingkat (m)", "Storey heights (m)"},
}};

// Leaves the cursor in the second column, so the widget drawn next by the caller lands beside its
// label.
void aux_label(const Windows& win, std::size_t row) {
    const AuxInputLabel& l = k_aux_labels[row];
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    plain_text(win.aux_grid.aux_grid.radial ? tr(l.radial_id, l.radial_en) : tr(l.skewed_id, l.skewed_en));
    ImGui::TableNextColumn();
}

// `chosen` is an index into the project's sections and is changed only by a click.
void section_choice(App& app, const char* id, std::size_t& chosen) {
    const auto& sections = app.doc.project.sections;
    // An index past the end, for instance in a project without sections, gives an empty preview
    // instead of a read outside the list.
    const std::string shown = chosen < sections.size() ? sections[chosen].name : std::string();
    ImGui::SetNextItemWidth(220.0f);
    if (ImGui::BeginCombo(id, gui_text(shown))) {
        for (std::size_t s = 0; s < sections.size(); ++s) {
            // Keeps entries apart when two sections carry the same name.
            ImGui::PushID(int(s));
            if (ImGui::Selectable(gui_text(sections[s].name), s == chosen)) chosen = s;
            // Tested after the Selectable, so it already sees a choice made in this frame; it puts
            // the focus on the chosen entry when the list opens.
            if (s == chosen) ImGui::SetItemDefaultFocus();
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
}

}  // namespace

// Edits the working copy of the auxiliary grid and leaves saving and generating to the caller
// through the two flags. The spacing, radius and height lists are edited as plain text and read
// once near the end.
void aux_grid_dialog(App& app, bool& save, bool& generate) {
    AuxGrid& g = app.win.aux_grid.aux_grid;
    note(tr("Untuk denah tidak beraturan: sayap bangunan yang miring atau melengkung. Elemen yang dibuat adalah kolom, "
            "balok, dan pelat biasa.",
            "For irregular plans: skewed or curved wings. Generates ordinary columns, beams and slabs."),
         11.5f);
    // Both kinds share one set of inputs. Switching flips g.radial and with it the labels, while
    // the typed values stay.
    if (ImGui::RadioButton(gui_text(tr("Miring (persegi diputar)", "Skewed rectangular")), !g.radial)) g.radial = false;
    ImGui::SameLine();
    if (ImGui::RadioButton(gui_text(tr("Radial (lengkung)", "Radial (curved)")), g.radial)) g.radial = true;

    if (ImGui::BeginTable("auxinputs", 2, ImGuiTableFlags_SizingFixedFit)) {
        aux_label(app.win, 0);
        text_field("##auxname", g.name, "", 220.0f);
        aux_label(app.win, 1);
        ImGui::SetNextItemWidth(90.0f);
        drag_f64("##ox", g.ox, 0.1);
        ImGui::SameLine();
        ImGui::SetNextItemWidth(90.0f);
        drag_f64("##oy", g.oy, 0.1);
        aux_label(app.win, 2);
        ImGui::SetNextItemWidth(90.0f);
        if (drag_f64("##angle", g.angle_deg, 1.0)) g.angle_deg = std::clamp(g.angle_deg, -360.0, 360.0);
        // Stands outside the edit test because std::clamp hands a NaN back unchanged; this also
        // resets a non-finite angle that did not come from this field.
        if (!std::isfinite(g.angle_deg)) g.angle_deg = 0.0;
        aux_label(app.win, 3);
        text_field("##list1", app.win.aux_grid.aux_spacing_a, "", 220.0f);
        aux_label(app.win, 4);
        text_field("##list2", app.win.aux_grid.aux_spacing_b, "", 220.0f);
        aux_label(app.win, 5);
        text_field("##storeys", app.win.aux_grid.aux_heights, "", 220.0f);
        hover_tip(tr("Dipakai bila model belum punya level; bila sudah ada, level model yang dipakai.",
                     "Used when the model has no levels yet."));
        ImGui::EndTable();
    }
    ImGui::Separator();
    if (ImGui::BeginTable("auxmembers", 2, ImGuiTableFlags_SizingFixedFit)) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        plain_text(tr("Kolom", "Column"));
        ImGui::TableNextColumn();
        section_choice(app, "##auxcol", app.win.aux_grid.aux_column_section);
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        plain_text(tr("Balok", "Beam"));
        ImGui::TableNextColumn();
        section_choice(app, "##auxbeam", app.win.aux_grid.aux_beam_section);
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        plain_text(tr("Pelat", "Slab"));
        ImGui::TableNextColumn();
        const std::string shown = aux_slab_text(app.doc, app.win);
        ImGui::SetNextItemWidth(220.0f);
        if (ImGui::BeginCombo("##auxslab", gui_text(shown))) {
            // No slab is a state of its own, an empty optional, so it cannot be confused with the
            // slab type at index 0.
            if (ImGui::Selectable(gui_text(tr("(tanpa pelat)", "(no slab)")), !app.win.aux_grid.aux_slab_type))
                app.win.aux_grid.aux_slab_type.reset();
            // The choices are indices into the full list of slab types, not positions in the
            // combo: with choices 0 and 3, the second entry stores 3.
            for (const std::size_t s : aux_slab_choices(app.doc.project)) {
                ImGui::PushID(int(s));
                if (ImGui::Selectable(gui_text(app.doc.project.slab_types[s].name),
                                      app.win.aux_grid.aux_slab_type == s))
                    app.win.aux_grid.aux_slab_type = s;
                ImGui::PopID();
            }
            ImGui::EndCombo();
        }
        ImGui::EndTable();
    }
    // Read after the text fields and before the points text, so that the text shown below matches
    // what was typed this frame.
    aux_grid_read_lists(app.win.aux_grid);
    plain_text(aux_points_text(app.win.aux_grid));
    if (kit_button(tr("Simpan grid (tampil di model)", "Save grid (shown in the model)"))) save = true;
    ImGui::SameLine();
    if (kit_button(tr("Buat kolom, balok, pelat", "Generate columns, beams, slabs"))) generate = true;
    if (!app.win.aux_grid.aux_status.empty()) plain_text(app.win.aux_grid.aux_status);
}

}  // namespace tavik
