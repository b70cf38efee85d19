// Model explorer tree, group rows and the select-by-criteria window.
#include "gui/explorer.hpp"

#include "app/left_panel.hpp"
#include "app/tables_panel.hpp"
#include "base/text.hpp"
#include "gui/gui_fonts.hpp"
#include "gui/panel_kit.hpp"

#include <imgui.h>

#include <string>
#include <vector>

namespace tavik {

namespace {

// The row naming hidden objects exists only while there are some, since an empty text from
// hidden_row_text drops both the text and its button. The two buttons below it are drawn on every
// call, so the controls under them keep their place when the selection changes.
void selection_rows(App& app) {
    const std::string hidden = hidden_row_text(app.doc.project);
    if (!hidden.empty()) {
        ImGui::AlignTextToFramePadding();
        coloured_text(hidden, rgb(220, 150, 40));
        ImGui::SameLine();
        if (kit_button(tr("Tampilkan semua", "Show all"))) show_all(app.doc);
    }
    // Counted once for both buttons, which therefore agree within a frame.
    const bool any = selected_count(app.ws.selection) > 0;
    if (kit_button(tr("Sembunyikan terpilih", "Hide selected"), nullptr, any)) hide_selected(app.doc, app.ws);
    ImGui::SameLine();
    if (kit_button(tr("Tampilkan hanya terpilih", "Show only selected"), nullptr, any))
        show_only_selected(app.doc, app.ws);
}

// Rows only record a click in `chosen`; the selection is changed after both lists are drawn. The
// counts are taken once per call and indexed in step with the project's materials and sections, so
// nothing in between may add or remove either.
void library_headers(Document& doc, Workspace& ws) {
    const Project& p = doc.project;
    const ExplorerCounts counts = explorer_counts(p);
    std::optional<SelectCriteria> chosen;
    plain_section(materials_title(p), false, [&] {
        for (std::size_t m = 0; m < p.materials.size(); ++m) {
            // The index keeps two materials with the same row text apart in the toolkit's id
            // stack.
            ImGui::PushID(int(m));
            if (selectable_label(
                    material_row_text(p, m, counts.per_material[m]),
                    tr("Klik: pilih semua elemen material ini", "Click: select all members of this material")))
                chosen = material_criteria(m);
            ImGui::PopID();
        }
    });
    plain_section(sections_title(p), false, [&] {
        for (std::size_t s = 0; s < p.sections.size(); ++s) {
            ImGui::PushID(int(s));
            if (selectable_label(
                    section_row_text(p, s, counts.per_section[s]),
                    tr("Klik: pilih semua elemen penampang ini", "Click: select all members of this section")))
                chosen = section_criteria(s);
            ImGui::PopID();
        }
    });
    // Runs once at most per frame, with `p` and `counts` no longer in use by the lists above.
    if (chosen) select_by_criteria(doc, ws, *chosen);
}

// Each group row reports a deletion through `delete_request` rather than doing it, because the
// loop walks the same vector by index. Removing group 1 of 0, 1, 2 inside the loop would move
// group 2 into slot 1 and its row would be skipped for that frame.
void groups_header(Document& doc, Results& results, Workspace& ws, Windows& win) {
    plain_section(groups_title(doc.project), true, [&] {
        std::optional<std::size_t> delete_request;
        for (std::size_t g = 0; g < doc.project.groups.size(); ++g) {
            ImGui::PushID(int(g));
            group_tree_rows(doc, results, ws, g, delete_request);
            ImGui::PopID();
        }
        // Done after the last row and before the new-group row, which then works on the updated
        // document.
        if (delete_request) delete_group(doc, ws, win, *delete_request);
        new_group_row(doc, results, ws, selected_count(ws.selection));
    });
}

// A list entry showing a name of the project: the text drawn beside the entry's own id.
bool name_entry(const std::string& text, bool selected) {
    const char* shown = gui_text(text);
    // Taken before the Selectable, which moves the cursor to the next line; the text has to be
    // drawn at the entry's own position.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // The id is fixed so that a project name that is empty, or contains "##", cannot disturb it.
    // In return the caller must push a different id for each entry, as index_combo does with the
    // entry's index.
    const bool clicked = ImGui::Selectable("##entry", selected);
    // Added to the draw list after the Selectable, so the name lies on top of its highlight.
    ImGui::GetWindowDrawList()->AddText(at, ImGui::GetColorU32(ImGuiCol_Text), shown);
    // Makes the current choice the focused entry when the popup opens, which also brings it into
    // view in a long list.
    if (selected) ImGui::SetItemDefaultFocus();
    return clicked;
}

// A combo over an optional index: "Semua" / "Any", then the entries.
void index_combo(const char* id, const std::vector<std::string>& entries, std::optional<std::size_t>& field,
                 const std::string& shown) {
    // Every combo built here uses the label "##combo"; the pushed `id` is what tells the section,
    // material and group combos apart.
    ImGui::PushID(id);
    if (ImGui::BeginCombo("##combo", gui_text(shown))) {
        // An empty `field` stands for no restriction, so this entry is highlighted exactly when no
        // index is set. It needs no pushed index, as the entries after it each have their own.
        if (name_entry(tr("Semua", "Any"), !field)) field.reset();
        for (std::size_t k = 0; k < entries.size(); ++k) {
            ImGui::PushID(int(k));
            // With `field` at 2, only the third entry is highlighted; an index past the end of
            // `entries` highlights none.
            if (name_entry(entries[k], field && *field == k)) field = k;
            ImGui::PopID();
        }
        // EndCombo pairs with a BeginCombo that returned true, while PopID below has to run for a
        // closed combo too.
        ImGui::EndCombo();
    }
    ImGui::PopID();
}

}  // namespace

// `parts` is a bit mask, so values combine: 1 + 8 = 9 draws the selection rows and the groups
// without the library. The order on screen is fixed by the tests here, not by the caller.
void explorer_tree(App& app, std::uint8_t parts) {
    ImGui::PushID("##explorer");
    if (parts & k_explorer_selection) selection_rows(app);
    if (parts & k_explorer_library) library_headers(app.doc, app.ws);
    if (parts & k_explorer_groups) groups_header(app.doc, app.results, app.ws, app.win);
    ImGui::PopID();
}

void group_tree_rows(Document& doc, Results& results, Workspace& ws, std::size_t index,
                     std::optional<std::size_t>& delete_request) {
    // Guards the element access below; an index past the end draws nothing.
    if (index >= doc.project.groups.size()) return;
    const Group& g = doc.project.groups[index];
    if (selectable_label(group_row_text(g),
                         tr("Klik: pilih grup (Shift = tambah)", "Click: select group (Shift = add)")))
        click_group(doc, ws, index, ImGui::GetIO().KeyShift);
    ImGui::SameLine();
    // The checkbox edits this copy. The group itself is changed through set_group_design, which
    // also receives the results, so do not bind the checkbox straight to the group's field.
    bool design = doc.project.groups[index].design;
    if (kit_checkbox(
            tr("desain", "design"), design,
            tr("Grup desain: anggotanya (per penampang) didetail dengan satu tulangan selubung dan diberi label "
               "nama grup di tabel dan gambar kerja",
               "Design group: members (per section) share one enveloped reinforcement")))
        set_group_design(doc, results, index, design);
    ImGui::SameLine();
    if (small_button("+", tr("Tambahkan seleksi ke grup", "Add the selection to the group")))
        add_selection_to_group(doc, ws, index);
    ImGui::SameLine();
    if (small_button("−", tr("Keluarkan seleksi dari grup", "Remove the selection from the group")))
        remove_selection_from_group(doc, ws, index);
    ImGui::SameLine();
    if (small_button("🗑", tr("Hapus grup (objek tidak ikut terhapus)", "Delete group (objects stay)")))
        delete_request = index;
}

void new_group_row(Document& doc, Results& results, Workspace& ws, std::size_t selected) {
    (void)selected;  // can_create_group reads the selection itself
    // The typed name lives in the workspace between frames, and create_group_from_selection gets
    // it from there, as it has no name argument.
    text_field("##new_group", ws.new_group_name, tr("nama grup baru", "new group name"), 110.0f);
    ImGui::SameLine();
    if (kit_button(tr("Buat dari seleksi", "Create from selection"), nullptr, can_create_group(ws)))
        create_group_from_selection(doc, results, ws);
}

// The controls write straight into `c`, and the count line is worked out after them, so it
// reflects an edit made in the same frame. Nothing is selected here: the return value only tells
// the caller that the button was pressed, and the caller acts on `c`.
bool criteria_dialog(SelectCriteria& c, const Project& p) {
    // A wrap position of 0 wraps the note at the edge of the window's content.
    ImGui::PushTextWrapPos(0.0f);
    plain_text(criteria_note());
    ImGui::PopTextWrapPos();
    ImGui::Dummy(ImVec2(0, 4));
    // The level list once per frame, for the combo and the count line.
    const std::vector<double> levels = criteria_levels(p);
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(5, 3));
    // BeginTable returns false when the table is not visible; the rows and EndTable must then be
    // skipped, but the style variable is still popped below.
    if (ImGui::BeginTable("##criteria", 2)) {
        std::vector<std::string> names;
        row_label(tr("Penampang", "Section"));
        // The names are pushed in project order, because a position in this list is stored in
        // `c.section` as the section's index.
        for (const FrameSection& s : p.sections) names.push_back(s.name);
        index_combo("section", names, c.section, criteria_name_or_any(names, c.section));
        row_label("Material");
        // The list is reused, so it must be emptied first. With three section names left in it,
        // the first material would be stored as index 3 instead of 0.
        names.clear();
        for (const auto& m : p.materials) names.push_back(m.name);
        index_combo("material", names, c.material, criteria_name_or_any(names, c.material));
        row_label(tr("Kategori", "Category"));
        if (ImGui::BeginCombo("##role", gui_text(criteria_role_text(c.role)))) {
            for (std::uint8_t r = 0; r < 4; ++r)
                if (ImGui::Selectable(gui_text(criteria_role_text(r)), c.role == r)) c.role = r;
            ImGui::EndCombo();
        }
        row_label(tr("Lantai", "Level"));
        // `c.level` is an index into `levels`, not an elevation, so it has meaning only together
        // with the list built above.
        const std::string level_shown = c.level ? level_rows(p, levels, *c.level) : std::string(tr("Semua", "Any"));
        if (ImGui::BeginCombo("##level", gui_text(level_shown))) {
            if (name_entry(tr("Semua", "Any"), !c.level)) c.level.reset();
            // The test compares before it decrements, so three levels give k = 2, 1, 0 and an
            // empty list gives no pass. A plain `k >= 0` would never end with an unsigned index.
            for (std::size_t k = levels.size(); k-- > 0;) {  // highest first
                ImGui::PushID(int(k));
                // What is stored is the position in `levels`, not the row on screen: with three
                // levels, the top row stores 2.
                if (name_entry(level_rows(p, levels, k), c.level && *c.level == k)) c.level = k;
                ImGui::PopID();
            }
            ImGui::EndCombo();
        }
        row_label(tr("Grup", "Group"));
        names.clear();
        for (const Group& g : p.groups) names.push_back(g.name);
        index_combo("group", names, c.group, criteria_name_or_any(names, c.group));
        ImGui::EndTable();
    }
    ImGui::PopStyleVar();
    ImGui::Separator();
    ImGui::AlignTextToFramePadding();
    plain_text(tr("Jenis objek:", "Object types:"));
    ImGui::SameLine();
    kit_checkbox(tr("Elemen", "Members"), c.frames);
    ImGui::SameLine();
    kit_checkbox(
        tr("Area", "Areas"), c.areas,
        tr("Area hanya dapat disaring menurut lantai dan grup", "Areas can only be filtered by level and group"));
    ImGui::SameLine();
    kit_checkbox(
        "Joint", c.joints,
        tr("Joint hanya dapat disaring menurut lantai dan grup", "Joints can only be filtered by level and group"));
    kit_checkbox(tr("Tambahkan ke seleksi saat ini", "Add to the current selection"), c.add_to_selection);
    // Matches against the same `levels` the combo used, so the level index means the same thing in
    // both.
    weak_text(criteria_count_line(match_criteria(p, c, levels)));
    // Kept in a variable because the reset button still has to be drawn before returning.
    const bool select = kit_button(tr("Pilih", "Select"));
    ImGui::SameLine();
    // Clears every criterion, the object types and the add switch to their defaults. The count
    // line above was already drawn and follows in the next frame.
    if (kit_button(tr("Setel ulang", "Reset"))) c = SelectCriteria{};
    return select;
}

}  // namespace tavik

// ---------------------------------------------------------------- Construction levels and grid lines

namespace tavik {

namespace {

constexpr float k_note_size = 11.0f;
constexpr float k_grid_text_size = 11.5f;
constexpr float k_field_width = 110.0f;

}  // namespace

// A row offers one of two actions: a level with joints can have its contents selected, one without
// can be removed. The removal is only reported, as an elevation, because the caller is still
// walking the rows.
void level_tree_rows(Document& doc, Workspace& ws, const LevelRow& row, std::optional<double>& removal) {
    if (selected_label(row.text, row.shown,
                       tr("Klik: buka denah level ini (PgUp/PgDn untuk berpindah)", "Click: open this level's plan")))
        open_level_plan(ws, row.position);
    ImGui::SameLine();
    if (row.has_joints) {
        if (small_button(tr("pilih", "select"), tr("Pilih isi lantai ini", "Select this level's contents")))
            select_level_contents(doc, ws, row.elevation);
        // Leaves before the "empty" text and the remove button, so a level with joints never shows
        // them.
        return;
    }
    weak_text(tr("kosong", "empty"), k_note_size);
    ImGui::SameLine();
    if (small_button("×", tr("Hapus level kosong", "Remove empty level"))) removal = row.elevation;
}

void new_level_row(Document& doc, Workspace& ws) {
    ImGui::AlignTextToFramePadding();
    plain_text(tr("Level baru", "New level"));
    ImGui::SameLine();
    ImGui::SetNextItemWidth(k_field_width);
    // Edits the workspace's value in place, so the elevation is kept between frames until "+" uses
    // it.
    drag_quantity("##new_level", ws.new_level_elevation, QuantityKind::Length, 0.1, true);
    ImGui::SameLine();
    if (kit_button("+", tr("Tambah level konstruksi; kolom baru (alat Kolom) dibuat dari level di bawahnya sampai "
                           "level ini",
                           "Add a construction level")))
        add_construction_level(doc.project, ws.new_level_elevation);
}

// The row models are built once from the document and then drawn, so every change to the levels
// waits until the list is finished.
void construction_levels_section(Document& doc, Workspace& ws, const LevelLists& levels) {
    const std::vector<LevelRow> rows = level_row_models(doc, ws, levels);
    std::optional<double> removal;
    // The rows are of one height, so only those in view are laid out.
    ImGuiListClipper clipper;
    // With no height given, the clipper measures the first row and derives the visible range from
    // it. A row of another height would put the scroll position out of step.
    clipper.Begin(int(rows.size()));
    while (clipper.Step())
        for (int k = clipper.DisplayStart; k < clipper.DisplayEnd; ++k) {
            // `k` is the index in the whole list, not in the visible part, so a row keeps its id
            // while scrolling.
            ImGui::PushID(k);
            level_tree_rows(doc, ws, rows[std::size_t(k)], removal);
            ImGui::PopID();
        }
    clipper.End();
    // Works by elevation, so it does not depend on row positions.
    if (removal) remove_construction_level(doc.project, *removal);
    new_level_row(doc, ws);
    if (small_button(tr("+ level di atas level teratas (+ tinggi tingkat terakhir)",
                        "+ level above the top (same storey height)")))
        add_level_above_top(doc.project);
}

// Both axes share one loop. Each table entry holds a function returning a reference to its own
// workspace field, so the drag field edits that value and "+" then adds the line at it.
void grid_tree_rows(Document& doc, Workspace& ws) {
    struct AxisRow {
        const char* name;
        double& (*value)(Workspace&);
        const char* hover_id;
        const char* hover_en;
    };
    const AxisRow axes[] = {{"X", ws_field<&Workspace::new_grid_x>, "Tambah garis grid X", "Add X grid line"},
                            {"Y", ws_field<&Workspace::new_grid_y>, "Tambah garis grid Y", "Add Y grid line"}};
    for (int axis = 0; axis < 2; ++axis) {
        const AxisRow& a = axes[axis];
        ImGui::PushID(axis);
        // X starts the line and Y continues on it.
        if (axis) ImGui::SameLine();
        ImGui::AlignTextToFramePadding();
        plain_text(a.name);
        ImGui::SameLine();
        ImGui::SetNextItemWidth(k_field_width * 0.8f);
        drag_quantity("##new_grid", a.value(ws), QuantityKind::Length, 0.1, true);
        ImGui::SameLine();
        // `axis` is 0 for X and 1 for Y, matching the order of the table above.
        if (small_button("+", tr(a.hover_id, a.hover_en))) add_grid_line(doc.project, axis, a.value(ws));
        ImGui::PopID();
    }
}

void grid_section(Document& doc, Workspace& ws, Windows& win, std::span<const double> x, std::span<const double> y) {
    plain_text("X: " + join_lengths(x), k_grid_text_size);
    plain_text("Y: " + join_lengths(y), k_grid_text_size);
    grid_tree_rows(doc, ws);
    // Only raises the flag of the grid window; nothing is edited here.
    if (small_button(tr("Ubah jarak grid dan elevasi…", "Edit spacings and elevations…"))) win.grid.open = true;
}

}  // namespace tavik
