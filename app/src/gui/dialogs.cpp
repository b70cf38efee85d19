/*
 * Draws the bodies of the model definition, steel library, load, modal, report, export and type
 * bar windows, one frame per call. Widgets edit the project or window state in place. A removal
 * from a list that is being drawn is noted in a request or an optional index and carried out after
 * the loop. Actions left to the caller set a flag or return a code. As a frame runs from top to
 * bottom, the place of an edit decides whether the rest of the window shows it at once or a frame
 * later.
 */
#include "gui/dialogs.hpp"

#include "base/format.hpp"
#include "base/text.hpp"
#include "gui/chrome.hpp"
#include "gui/gui_fonts.hpp"
#include "gui/paint_replay.hpp"
#include "gui/panel_kit.hpp"
#include "gui/solid_texture.hpp"
#include "io/png.hpp"

#include <imgui.h>
#include <imgui_internal.h>
#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tavik {

// ---------------------------------------------------------------- Define dialog

namespace {

constexpr float k_sketch_w = 250.0f, k_sketch_h = 230.0f;  // points, one sketch area
// The position is the DefinePage value: define_tabs casts the index to the enumerator, so a new
// page needs its label pair at the matching place.
constexpr std::array<std::array<const char*, 2>, k_n_define_pages> k_define_tabs{{{"Material", "Material"},
                                                                   {"Penampang frame", "Frame sections"},
                                                                   {"Pelat / deck", "Slab / deck"},
                                                                   {"Pondasi", "Foundations"}}};
// Indexed by the numeric value of Role, in both the closed box and the list of
// section_shape_fields.
constexpr const char* k_role_names[] = {"Auto", "Column", "Beam", "Bracing"};
// Same order as Rebar::beam_bars: support top, support bottom, midspan top, midspan bottom.
// bars_of_type_dialog lists its four rows in this order too.
constexpr const char* k_beam_bar_tips[] = {"Tumpuan atas", "Tumpuan bawah", "Lapangan atas", "Lapangan bawah"};

// Belongs to the widget drawn just before it, so nothing may be drawn in between.
void cell_tip(const char* id, const char* en) { hover_tip(tr(id, en)); }

// DragScalar takes the limits by pointer and reads them as the given data type, so lo and hi must
// be 32-bit unsigned like v. AlwaysClamp makes the limits hold for typed numbers as well as for
// dragging.
bool drag_whole_u32(const char* id, std::uint32_t& v, float speed, std::uint32_t lo, std::uint32_t hi, float width) {
    ImGui::SetNextItemWidth(width);
    return ImGui::DragScalar(id, ImGuiDataType_U32, &v, speed, &lo, &hi, "%u", ImGuiSliderFlags_AlwaysClamp);
}

// A click changes `page` before show_define_dialog chooses the body, so the new page appears in
// the same frame.
void define_tabs(std::optional<DefinePage>& page) {
    for (std::uint8_t k = 0; k < k_define_tabs.size(); ++k) {
        if (k) ImGui::SameLine(0.0f, 14.0f);
        if (choice_button(tr(k_define_tabs[k][0], k_define_tabs[k][1]), page == DefinePage(k))) page = DefinePage(k);
    }
}

// ---- material page

void material_grade_cell(Material& m) {
    // Each kind has its own way to enter a grade: a list for steel, a K number for concrete, a
    // code for timber. The material is written only when a widget reports a change, so merely
    // drawing the cell leaves a strength entered by hand alone.
    switch (m.kind) {
        case MaterialKind::Steel: {
            ImGui::SetNextItemWidth(110.0f);
            // Strength is stored in kPa and the grade table is in MPa: 250000 becomes 250.
            const double fy = m.strength / 1000.0;
            if (ImGui::BeginCombo("##grade", gui_text(steel_grade_shown(m)))) {
                // A grade is highlighted when its yield strength lies within 0.5 MPa of the
                // material's, so 250.3 still matches a grade of 250. Grades with equal fy would
                // both be highlighted.
                for (std::size_t g = 0; g < std::size(k_steel_grades); ++g)
                    if (ImGui::Selectable(gui_text(steel_grade_entry(k_steel_grades[g])),
                                          std::abs(k_steel_grades[g].fy - fy) < 0.5))
                        pick_steel_grade(m, g);
                ImGui::EndCombo();
            }
            break;
        }
        case MaterialKind::Concrete: {
            // A working copy: the K number is derived from the material and goes back through
            // set_concrete_k_grade only after an edit. By the rule in the tip, K-300 corresponds
            // to 0.083 · 300 = 24.9 MPa.
            double k = concrete_k_grade(m);
            ImGui::SetNextItemWidth(80.0f);
            // This drag has no limits, so a typed value that is not finite is stopped here before
            // it reaches the material.
            if (ImGui::DragScalar("##k", ImGuiDataType_Double, &k, 5.0f, nullptr, nullptr, "K-%.0f") && std::isfinite(k))
                set_concrete_k_grade(m, k);
            hover_tip("fc' = 0,083·K (konversi umum K kubus → fc' silinder)");
            break;
        }
        case MaterialKind::Timber: {
            // The code runs from 6 to 26. By the rule in the tip, E20 means Ew = (20 − 1) · 1000 =
            // 19000 MPa.
            int code = timber_grade_code(m);
            ImGui::SetNextItemWidth(80.0f);
            if (ImGui::DragInt("##code", &code, 1.0f, 6, 26, "E%d", ImGuiSliderFlags_AlwaysClamp))
                set_timber_grade_code(m, code);
            hover_tip("Kode mutu kayu SNI 7973: Ew = (kode − 1)·1000 MPa. Kolom fy/fc' diisi Fb (MPa).");
            break;
        }
        case MaterialKind::Other: ImGui::TextUnformatted(""); break;
    }
}

// Draws the header and one row per material; the row whose "×" was clicked.
std::optional<std::size_t> material_table(std::vector<Material>& materials, FieldFaults& faults) {
    // Only the index is recorded. Erasing inside the loop would leave `m` dangling and shift the
    // rows still to be drawn, so material_page removes the material after the table has ended.
    std::optional<std::size_t> remove;
    // The first TableNextColumn of a new table opens its first row by itself. The ten texts have
    // to match the ten columns given to BeginTable, or the headers would spill into the next row.
    for (const char* h : {tr("Nama", "Name"), tr("Tipe", "Type"), tr("Otomatis", "Auto"), tr("Mutu", "Grade"),
                          "fy / fc' (MPa)", "E (MPa)", "ν", "γ (kN/m³)", tr("Turunan", "Derived"), ""}) {
        ImGui::TableNextColumn();
        strong_text(h);
    }
    for (std::size_t i = 0; i < materials.size(); ++i) {
        Material& m = materials[i];
        // Runs before the row's widgets, so they show the automatic values. A grade or kind
        // changed further along this row is taken up by the same call in the next frame.
        apply_auto_properties(m);
        // The widget ids below are the same in all rows; the index keeps them apart.
        ImGui::PushID(int(i));
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        text_field("##name", m.name, "", 140.0f);
        ImGui::TableNextColumn();
        ImGui::SetNextItemWidth(90.0f);
        if (ImGui::BeginCombo("##kind", gui_text(material_kind_name(m.kind)))) {
            for (const MaterialKind k : k_material_kind_order)
                if (ImGui::Selectable(gui_text(material_kind_name(k)), m.kind == k)) m.kind = k;
            ImGui::EndCombo();
        }
        ImGui::TableNextColumn();
        // The project stores the opposite, `manual`, so the box works on an inverted copy and
        // writes it back inverted.
        bool automatic = !m.manual;
        if (ImGui::Checkbox("##auto", &automatic)) m.manual = !automatic;
        cell_tip("Sifat dihitung otomatis dari mutu (SNI)", "Properties from the grade (SNI)");
        ImGui::TableNextColumn();
        material_grade_cell(m);
        ImGui::TableNextColumn();
        // Part of the fault names, such as "strength:3", so that a faulty entry in one row is not
        // mixed up with the same field in another.
        const std::string row = std::to_string(i);
        number_input("##f", m.strength, number_field(define_number_fields(), "strength"), faults, "strength:" + row,
                     80.0f, 0.001);  // kPa shown in MPa
        // With automatic on, E, ν and γ of steel and concrete are greyed out. Other and timber
        // stay editable whatever the box says. The strength field stands before the disabled block
        // and can be edited in any mode.
        const bool free = m.manual || m.kind == MaterialKind::Other || m.kind == MaterialKind::Timber;
        ImGui::BeginDisabled(!free);
        ImGui::TableNextColumn();
        // The factor 0.001 shows the stored kPa as MPa: 200000000 appears as 200000.
        number_input("##e", m.e, number_field(define_number_fields(), "e"), faults, "e:" + row, 90.0f, 0.001);
        ImGui::TableNextColumn();
        number_input("##nu", m.nu, number_field(define_number_fields(), "nu"), faults, "nu:" + row, 60.0f);
        ImGui::TableNextColumn();
        number_input("##g", m.unit_weight, number_field(define_number_fields(), "unit_weight"), faults,
                     "unit_weight:" + row, 60.0f);
        ImGui::EndDisabled();
        ImGui::TableNextColumn();
        weak_text(material_derived_text(m), k_note_points);
        ImGui::TableNextColumn();
        if (small_button("×")) remove = i;
        ImGui::PopID();
    }
    return remove;
}

// Must run after the material table has been drawn: push_back may move the vector, which would
// break the references the rows hold. The new entry is a copy of the button's preset, and its row
// appears in the next frame.
void material_add_buttons(std::vector<Material>& materials) {
    bool first = true;
    for (const MaterialAddButton& b : material_add_buttons_table()) {
        if (!first) ImGui::SameLine();
        first = false;
        // Only the timber button gets a tip; the others pass a null pointer.
        const bool timber = b.material.kind == MaterialKind::Timber;
        const char* tip = timber ? tr("Kayu kode mutu E20 (Ew = 19 000 MPa). Isi Fb dari SNI 7973 sesuai jenis kayu.",
                                      "Timber grade E20; enter Fb from SNI 7973.")
                                 : nullptr;
        if (kit_button(tr(b.label_id, b.label_en), tip)) materials.push_back(b.material);
    }
}

// Takes positions in p.materials, not timber rows. They have to be collected after a removal has
// been carried out, since each one is used to index the material list directly.
void timber_reference_table(const std::vector<std::size_t>& timber_materials, Project& p) {
    for (const char* h : {"Material", "Fb", "Ft", "Fc", "Fv", "Fc⊥", "Emin", "Ke", tr("BJ G (sambungan)", "G (connections)"), ""}) {
        ImGui::TableNextColumn();
        strong_text(h);
    }
    for (const std::size_t m : timber_materials) {
        // Finds the timber row that belongs to the material, or makes one. The reference is taken
        // from the returned index afterwards, so a row added just now is covered too.
        const std::size_t r = ensure_timber_row(p, m);
        TimberRef& t = p.timber[r];
        ImGui::PushID(int(m));
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        plain_text(p.materials[m].name);
        // One drag cell with its own range. lo and hi are parameters, so their addresses stay
        // valid for the whole DragScalar call.
        auto value = [](const char* id, double& v, double lo, double hi, float speed, const char* fmt) {
            ImGui::TableNextColumn();
            ImGui::SetNextItemWidth(60.0f);
            ImGui::DragScalar(id, ImGuiDataType_Double, &v, speed, &lo, &hi, fmt, ImGuiSliderFlags_AlwaysClamp);
        };
        value("##fb", t.fb, 0, 200, 0.1f, "%.2f");
        value("##ft", t.ft, 0, 200, 0.1f, "%.2f");
        value("##fc", t.fc, 0, 200, 0.1f, "%.2f");
        value("##fv", t.fv, 0, 200, 0.1f, "%.2f");
        value("##fcp", t.fc_perp, 0, 200, 0.1f, "%.2f");
        value("##emin", t.emin, 0, 40000, 50.0f, "%.0f");
        // Ke is the one field here whose lower limit is not zero: it runs from 0.5 to 2.5.
        value("##ke", t.ke, 0.5, 2.5, 0.05f, "%.2f");
        value("##gs", t.g, 0, 1.2, 0.01f, "%.2f");
        cell_tip("Berat jenis kayu (kering oven) untuk sambungan baut SNI 7973 Bab 12; 0 = sambungan tidak diperiksa",
                 "Specific gravity for bolted connections; 0 = not checked");
        ImGui::TableNextColumn();
        if (timber_row_complete(t)) coloured_text("✔", rgb(80, 170, 90));
        else coloured_text(tr("belum lengkap", "incomplete"), rgb(200, 120, 0));
        // The timber table is the source of the material's strength: an Fb of 12.5 MPa is stored
        // as 12500 kPa. This happens each time the row is drawn, not just after an edit.
        p.materials[m].strength = t.fb * 1000.0;
        ImGui::PopID();
    }
}

// Two rows driven by a small table, one for main bars and one for stirrups. Both edit the design
// preferences directly, so a change is in the project at once.
void rebar_grade_rows(DesignPrefs& d) {
    // What differs between the two rows. The grade and fy pointers lead into the DesignPrefs
    // passed in, so a Row must not outlive the call.
    struct Row {
        const char* label_id;
        const char* label_en;
        const char* combo;
        std::string* grade;
        double* fy;
        const char* format;
        bool with_es;
    };
    const Row rows[] = {
        {"Tulangan utama (lentur, aksial)", "Main bars (flexure, axial)", "rbm_def", &d.rebar_main, &d.fy_main,
         "fy %.0f MPa", true},
        {"Sengkang / tulangan geser", "Stirrups / shear bars", "rbs_def", &d.rebar_stirrup, &d.fy_stirrup,
         "fyt %.0f MPa", false},
    };
    for (const Row& r : rows) {
        // Both rows use the id "##fy", so the combo's name serves as the scope that separates
        // them.
        ImGui::PushID(r.combo);
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        plain_text(tr(r.label_id, r.label_en));
        ImGui::TableNextColumn();
        // Gets both the grade name and the strength; the drag beside it changes the strength
        // alone.
        rebar_grade_combo(r.combo, *r.grade, *r.fy);
        ImGui::SameLine();
        // The yield strength is held between 240 and 700 MPa when it is dragged or typed.
        const double lo = 240.0, hi = 700.0;
        ImGui::SetNextItemWidth(110.0f);
        ImGui::DragScalar("##fy", ImGuiDataType_Double, r.fy, 5.0f, &lo, &hi, r.format, ImGuiSliderFlags_AlwaysClamp);
        ImGui::TableNextColumn();
        // Comes after the combo and the drag, so the text is built from this frame's values.
        plain_text(rebar_fu_text(*r.grade, *r.fy, r.with_es));
        ImGui::PopID();
    }
}

// The order of the steps matters: draw the material table, carry out the removal, offer the add
// buttons, and only then collect the timber materials. Indices gathered earlier could point past
// the end or at another material.
void material_page(App& app, DefineRequests& req) {
    Project& p = app.doc.project;
    note(tr("Mode Otomatis: E, ν, dan γ dihitung dari mutu menurut SNI (beton Ec = 4700√fc', baja E = 200 000 MPa). "
            "Matikan Otomatis untuk mengisi sendiri; nilai manual ditandai di laporan.",
            "Automatic: E, ν, γ follow the SNI rules. Untick to enter your own values."),
         11.5f);
    ImGui::Dummy(ImVec2(0, 4));
    constexpr ImGuiTableFlags grid = ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit;
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(10, 6));
    if (ImGui::BeginTable("##materials", 10, grid)) {
        // The index is passed on even when empty, which means no removal was asked for.
        req.remove_material = material_table(p.materials, app.win.define.faults);
        ImGui::EndTable();
    }
    ImGui::PopStyleVar();
    // The table has ended, so no row still refers to p.materials when a material is erased.
    apply_define_requests(app, req);
    material_add_buttons(p.materials);

    // Rebuilt in each frame from the list as it now stands, so timber added by the button above
    // gets its reference row in the same frame.
    std::vector<std::size_t> timber;
    for (std::size_t k = 0; k < p.materials.size(); ++k)
        if (p.materials[k].kind == MaterialKind::Timber) timber.push_back(k);
    if (!timber.empty()) {
        ImGui::Separator();
        strong_text(tr("Nilai desain acuan kayu — SNI 7973:2013 (MPa)", "Timber reference design values — SNI 7973:2013 (MPa)"));
        note(tr("Isi dari tabel nilai desain acuan SNI 7973 sesuai jenis & kode mutu kayu yang dipakai (program tidak "
                "mengisi otomatis). Faktor LRFD dipakai: KF, φ, λ (Tabel N3); CM = Ct = Ci = CF = 1; CL = 1 (tepi "
                "tekan dikekang gording/plafon).",
                "Enter from the SNI 7973 reference value tables for the species / grade used (not filled "
                "automatically). LRFD factors KF, φ, λ applied; CM = Ct = Ci = CF = 1; CL = 1."));
        ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(8, 4));
        // Name, eight values and the completeness mark make up the ten columns.
        if (ImGui::BeginTable("##timber", 10, grid)) {
            timber_reference_table(timber, p);
            ImGui::EndTable();
        }
        ImGui::PopStyleVar();
    }
    ImGui::Separator();
    strong_text(tr("Baja tulangan (SNI 2052:2017)", "Reinforcing steel (SNI 2052:2017)"));
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(10, 6));
    if (ImGui::BeginTable("##rebar", 3, ImGuiTableFlags_SizingFixedFit)) {
        rebar_grade_rows(p.design);
        ImGui::EndTable();
    }
    ImGui::PopStyleVar();
    note(tr("Untuk SRPMK tulangan lentur harus BjTS 420B atau setara (SNI 2847 §20.2.2.5). Mutu tulangan dipakai "
            "seluruh desain beton.",
            "SMF flexural bars must be BjTS 420B or equivalent (SNI 2847 §20.2.2.5)."));
}

// ---- section page

void section_list_panel(Document& doc, Windows& win, DefineRequests& req) {
    Project& p = doc.project;
    // The stored row can outlive its section, for example after a deletion, so it counts only
    // while it is below the number of sections. With 3 sections a stored 3 is invalid. The buttons
    // and the highlight below depend on this.
    const bool valid = win.define.define_row && *win.define.define_row < p.sections.size();
    if (kit_button(tr("+ Baru", "+ New"), tr("Penampang persegi baru", "New rectangular section"))) add_new_section(doc, win);
    ImGui::SameLine();
    if (kit_button((std::string("▥ ") + tr("Pustaka", "Library")).c_str(),
                   tr("Pustaka profil baja (WF, H, CNP, pipa, siku …)", "Steel profile library")))
        win.library.open = true;
    ImGui::SameLine();
    // The last argument enables the button, so the request carries an existing row. section_page
    // carries it out after the list has been drawn.
    if (kit_button("🗐", tr("Duplikat penampang terpilih", "Duplicate selected section"), valid)) req.copy_section = win.define.define_row;
    ImGui::SameLine();
    if (kit_button("×", tr("Hapus penampang terpilih (hanya bila tidak dipakai)", "Delete selected section (if unused)"), valid))
        req.delete_section = win.define.define_row;
    ImGui::Separator();
    // A child of its own lets the rows scroll while the buttons above stay in place.
    ImGui::BeginChild("##section_rows");
    // One pass for all sections rather than one per row. It has to come after the "+ New" button,
    // so that a section added in this frame has its count too.
    const std::vector<std::size_t> counts = section_member_counts(p);
    for (std::size_t i = 0; i < p.sections.size(); ++i) {
        ImGui::PushID(int(i));
        // The row is drawn in two layers: a selectable without visible text that catches the
        // click, then the cursor goes back and the name is written over it. The weak line below
        // the name lies outside the selectable.
        const ImVec2 at = ImGui::GetCursorPos();
        if (ImGui::Selectable("##row", valid && *win.define.define_row == i, 0, ImVec2(0, ImGui::GetTextLineHeight())))
            win.define.define_row = i;
        ImGui::SetCursorPos(at);
        strong_text(p.sections[i].name);
        weak_text(section_row_line(p, i, counts[i]), 10.5f);
        ImGui::PopID();
    }
    ImGui::EndChild();
}

// The material choice of a section or slab type: `shown` is the entry the box shows, a pick
// goes into `material`.
void material_combo(const char* id, const std::vector<Material>& materials, std::optional<std::size_t> shown,
                    std::size_t& material, float width) {
    ImGui::SetNextItemWidth(width);
    // Without a valid entry the box stays blank. `material` is written only by a pick, so opening
    // the combo does not change what is stored.
    if (!ImGui::BeginCombo(id, shown ? gui_text(materials[*shown].name) : "")) return;
    for (std::size_t k = 0; k < materials.size(); ++k) {
        ImGui::PushID(int(k));
        if (ImGui::Selectable(gui_text(materials[k].name), shown == k)) material = k;
        ImGui::PopID();
    }
    ImGui::EndCombo();
}

void section_shape_fields(FrameSection& s, const Project& p, FieldFaults& faults) {
    // Opens a row, writes the label into the left column and leaves the cursor in the right one,
    // where the caller draws its widget.
    auto label = [](const char* text) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        plain_text(text);
        ImGui::TableNextColumn();
    };
    label(tr("Nama", "Name"));
    text_field("##sname", s.name, "", 170.0f);
    label("Material");
    // The entry shown comes from section_material and can be empty, while a pick goes straight
    // into s.material.
    material_combo("##smat", p.materials, section_material(p, s), s.material, 160.0f);
    label(tr("Peran", "Role"));
    ImGui::SetNextItemWidth(160.0f);
    // A stored role above 3 would read past the name table, so it is shown under the last name.
    // The stored value itself stays as it is until a role is picked.
    if (ImGui::BeginCombo("##role", k_role_names[std::min<std::size_t>(std::size_t(s.role), 3)])) {
        for (std::size_t k = 0; k < std::size(k_role_names); ++k)
            if (ImGui::Selectable(k_role_names[k], std::size_t(s.role) == k)) s.role = Role(k);
        ImGui::EndCombo();
    }
    cell_tip("Auto: vertikal = kolom, datar = balok, miring = bresing.", "Auto: vertical = column, flat = beam, inclined = brace.");
    label(tr("Bentuk", "Shape"));
    ImGui::SetNextItemWidth(160.0f);
    // The shape is a variant and its alternative index doubles as the position in the list, so
    // both must keep the same order.
    if (ImGui::BeginCombo("##shape", shape_kind_at(s.shape.index()))) {
        for (std::size_t k = 0; k < k_n_shape_kinds; ++k)
            if (ImGui::Selectable(shape_kind_at(k), s.shape.index() == k)) pick_shape_kind(s.shape, k);
        ImGui::EndCombo();
    }
    int k = 0;
    // Read after the shape combo, so a shape picked in this frame already brings its own
    // dimensions. The fields hold pointers into s.shape, which is why the shape must not be
    // replaced during this loop.
    for (const DimField& f : shape_dim_fields(s.shape)) {  // labeled_drag_dim
        label(f.label);
        // The counter goes up here, so the widget scope counts from 0 and the fault name from 1:
        // the first dimension has scope 0 and the name "dim:1".
        ImGui::PushID(k++);
        number_input("##dim", *f.value, number_field(define_number_fields(), "dim"), faults,
                     "dim:" + std::to_string(k), 110.0f);
        ImGui::PopID();
    }
}

void section_rebar_fields(Rebar& r, FieldFaults& faults) {
    // Same row helper as in section_shape_fields: label on the left, cursor left in the right
    // column.
    auto label = [](const char* text) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        plain_text(text);
        ImGui::TableNextColumn();
    };
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    strong_text(tr("Tulangan (SNI 2847)", "Reinforcement (SNI 2847)"));
    label(tr("Peruntukan", "Purpose"));
    if (ImGui::RadioButton("Design", r.mode == RebarMode::Design)) r.mode = RebarMode::Design;
    cell_tip("Program menghitung jumlah tulangan.", "Program computes the bars.");
    ImGui::SameLine();
    if (ImGui::RadioButton("Check", r.mode == RebarMode::Check)) r.mode = RebarMode::Check;
    cell_tip("Tulangan diisi pengguna dan diperiksa.", "User bars are checked.");
    label(tr("Selimut (mm)", "Cover (mm)"));
    // The fault names in this table carry no row number, since one section is edited at a time.
    number_input("##cover", r.cover, number_field(define_number_fields(), "cover"), faults, "cover", 70.0f);
    label(tr("D utama", "Main D"));
    rebar_diameter_combo("dmain", r.d_main);
    label(tr("Ø sengkang / s", "Tie Ø / s"));
    rebar_diameter_combo("dst", r.d_stirrup);
    ImGui::SameLine();
    number_input("##s", r.s_stirrup, number_field(define_number_fields(), "s_stirrup"), faults, "s_stirrup", 80.0f);
    // In Design mode the bar counts are not offered. They stay stored and come back when Check is
    // chosen, which takes effect in the same frame because the radio buttons stand above.
    if (r.mode != RebarMode::Check) return;
    label(tr("Balok T/B · L/B", "Beam sup./mid"));
    // k picks both the stored count and its tip, so the two arrays have to share one order.
    for (std::size_t k = 0; k < 4; ++k) {
        if (k) ImGui::SameLine();
        ImGui::PushID(int(k));
        drag_whole_u32("##bb", r.beam_bars[k], 0.25f, 0, 40, 40.0f);
        hover_tip(k_beam_bar_tips[k]);
        ImGui::PopID();
    }
    label(tr("Kolom: n tulangan", "Column: n bars"));
    // Column bars start at 4 here, while the beam counts above may go down to 0.
    drag_whole_u32("##cb", r.col_bars, 0.25f, 4, 100, 60.0f);
}

// Lays the shape table and, for concrete, the reinforcement table side by side. Each sits in a
// group, because SameLine can only place whole items next to each other and a table is followed by
// a new line.
void section_editor(FrameSection& s, const Project& p, bool concrete, FieldFaults& faults) {
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(10, 5));
    ImGui::BeginGroup();
    if (ImGui::BeginTable("##shape_rows", 2, ImGuiTableFlags_SizingFixedFit)) {
        section_shape_fields(s, p, faults);
        ImGui::EndTable();
    }
    ImGui::EndGroup();
    if (concrete) {
        ImGui::SameLine(0.0f, 18.0f);
        ImGui::BeginGroup();
        if (ImGui::BeginTable("##rebar_rows", 2, ImGuiTableFlags_SizingFixedFit)) {
            section_rebar_fields(s.rebar, faults);
            ImGui::EndTable();
        }
        ImGui::EndGroup();
    }
    ImGui::PopStyleVar();
}

// One 250 × 230 painting area filled by `paint_fn`.
template <class F>
void sketch_area(F&& paint_fn) {
    // Read before Dummy, which reserves the area and moves the cursor past it.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(k_sketch_w, k_sketch_h));
    paint::Painter painter;
    // The painter only records. Text measuring has to be set before paint_fn runs, as the sketch
    // may place its labels by their width.
    painter.measure = imgui_text_size;
    paint_fn(painter, Box{at.x, at.y, at.x + k_sketch_w, at.y + k_sketch_h});
    // Turns the recorded shapes into draw commands of the current window. Nothing appears on
    // screen before this.
    replay(painter, ImGui::GetWindowDrawList());
    trace_view_texts(painter);
}

void section_property_box(const SectionProps& sp) {
    ImGui::BeginGroup();
    strong_text(tr("Properti", "Properties"));
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(8, 3));
    // Four columns hold two label and value pairs per row; the cells flow on by themselves.
    if (ImGui::BeginTable("##props", 4, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit)) {
        for (const PropertyCell& c : section_property_cells(sp)) {
            ImGui::TableNextColumn();
            plain_text(c.label);
            ImGui::TableNextColumn();
            plain_text(c.value);
        }
        ImGui::EndTable();
    }
    ImGui::PopStyleVar();
    weak_text(tr("Sumbu 2 = arah tinggi h, sumbu 3 = arah lebar b; I33 terhadap sumbu kuat.",
                 "Axis 2 = depth, 3 = width; I33 about the strong axis."),
              10.5f);
    ImGui::EndGroup();
}

// Shows the outline, then the reinforcement sketch if there is one, then the properties, all in
// one line. SameLine precedes each further part, so leaving out the middle sketch closes the gap.
void section_sketch_panel(const FrameSection& s, bool concrete, bool dark, const SectionProps& sp) {
    sketch_area([&](paint::Painter& painter, Box r) { paint_section_shape(painter, r, s.shape, concrete, dark); });
    if (const auto sketch = rebar_sketch(s.shape, s.role, s.rebar, concrete)) {
        ImGui::SameLine();
        sketch_area([&](paint::Painter& painter, Box r) { paint_rc_section(painter, r, *sketch, dark); });
    }
    ImGui::SameLine();
    section_property_box(sp);
}

// A list on the left and the editor on the right, with a handle between them. The requests of the
// list are carried out before the current section is looked up, so the editor never works on a
// section that was deleted in this frame.
void section_page(App& app, DefineRequests& req) {
    Project& p = app.doc.project;
    float& w = app.win.define.define_pane_width;
    // The check for a finite value comes first because clamping NaN gives NaN again. NaN becomes
    // 270, a stored 500 becomes 420 and 100 becomes 220.
    w = std::clamp(std::isfinite(w) ? w : 270.0f, 220.0f, 420.0f);
    ImGui::BeginChild("##section_list", ImVec2(w, 0), true);
    section_list_panel(app.doc, app.win, req);
    ImGui::EndChild();
    ImGui::SameLine(0.0f, 0.0f);
    // The handle is an invisible button 6 points wide. Its height is kept at 1 or more, since
    // ImGui does not accept an item of zero size here.
    ImGui::InvisibleButton("##pane_split", ImVec2(6.0f, std::max(ImGui::GetContentRegionAvail().y, 1.0f)));
    // The list has been drawn already, so the new width shows from the next frame. It is clamped
    // here too, which keeps the stored value in range between frames.
    if (ImGui::IsItemActive()) w = std::clamp(w + ImGui::GetIO().MouseDelta.x, 220.0f, 420.0f);
    // The active test keeps the resize cursor when the pointer outruns the handle during a drag.
    if (ImGui::IsItemHovered() || ImGui::IsItemActive()) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
    ImGui::SameLine(0.0f, 0.0f);
    ImGui::BeginChild("##section_body");
    apply_define_requests(app, req);  // copy and delete
    // Empty when no section is current; the right side then stays blank.
    if (const auto c = current_section(app.doc, app.win)) {
        if (kit_button(assign_button_text(app.ws.selection.frames.size()).c_str(),
                       tr("Pilih elemen di model, lalu klik untuk memberi penampang ini.", "Select members first."),
                       !app.ws.selection.frames.empty()))
            req.assign_section = c;
        // A second call, because the assign button is drawn only after the first one.
        apply_define_requests(app, req);
        ImGui::Separator();
        // The section refers to a material, so without any material the editor, the sketch and the
        // properties are left out.
        if (!p.materials.empty()) {
            // Taken after both request calls, since copying or deleting changes p.sections and
            // could leave an earlier reference dangling.
            FrameSection& s = p.sections[*c];
            // Determined before the editor runs. When the material is switched to concrete, the
            // reinforcement table therefore appears in the next frame.
            const bool concrete = section_is_concrete(p, s);
            section_editor(s, p, concrete, app.win.define.faults);
            // Computed after the editor, so the properties and the sketch match the dimensions
            // just entered.
            const SectionProps sp = section_props(s);
            ImGui::Separator();
            section_sketch_panel(s, concrete, app.session.dark_theme, sp);
        }
    }
    ImGui::EndChild();
}

// ---- slab and deck page

// Draws the header and one row per slab type; the row buttons fill the copy and delete requests.
void slab_type_grid(Project& p, DefineRequests& req, FieldFaults& faults) {
    // Nine texts for the nine columns of the table opened in slab_page.
    for (const char* h : {tr("Nama", "Name"), tr("Tipe", "Type"), "Material", "t (mm)", tr("Tulangan", "Rebar"), "s (mm)",
                          tr("Cek", "Check"), tr("ks tanah (kN/m³)", "ks soil (kN/m³)"), ""}) {
        ImGui::TableNextColumn();
        strong_text(h);
    }
    for (std::size_t i = 0; i < p.slab_types.size(); ++i) {
        SlabType& t = p.slab_types[i];
        // Used for the combo ids and for fault names such as "slab_t:2".
        const std::string row = std::to_string(i);
        ImGui::PushID(int(i));
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        text_field("##name", t.name, "", 130.0f);
        ImGui::TableNextColumn();
        ImGui::SetNextItemWidth(70.0f);
        if (ImGui::BeginCombo(("##sk" + row).c_str(), slab_kind_name(t.kind))) {
            for (const AreaKind k : k_slab_kind_choices)
                if (ImGui::Selectable(slab_kind_name(k), t.kind == k)) t.kind = k;
            ImGui::EndCombo();
        }
        ImGui::TableNextColumn();
        // The box shows what slab_material returns, which may be no entry, and a pick writes
        // t.material.
        material_combo(("##sm" + row).c_str(), p.materials, slab_material(p, t), t.material, 120.0f);
        ImGui::TableNextColumn();
        number_input("##t", t.thickness_mm, number_field(define_number_fields(), "slab_t"), faults, "slab_t:" + row,
                     70.0f);
        ImGui::TableNextColumn();
        rebar_diameter_combo(("sd" + row).c_str(), t.rebar_d);
        ImGui::TableNextColumn();
        number_input("##s", t.rebar_s, number_field(define_number_fields(), "slab_s"), faults, "slab_s:" + row, 70.0f);
        ImGui::TableNextColumn();
        ImGui::Checkbox("##check", &t.check_mode);
        ImGui::TableNextColumn();
        number_input("##ks", t.ks, number_field(define_number_fields(), "ks"), faults, "ks:" + row, 90.0f);
        cell_tip("Modulus reaksi tanah dasar untuk pelat rakit di atas tanah (0 = bukan pelat rakit)",
                 "Modulus of subgrade reaction for a mat on soil (0 = not a mat)");
        ImGui::TableNextColumn();
        // Copying and deleting are only noted here. Both change the list that this loop walks
        // through with a reference to the current row.
        if (small_button("🗐")) req.copy_slab = i;
        ImGui::SameLine();
        if (small_button("×")) req.delete_slab = i;
        ImGui::PopID();
    }
}

void slab_page(App& app, DefineRequests& req) {
    Project& p = app.doc.project;
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(8, 4));
    if (ImGui::BeginTable("##slab_types", 9, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit)) {
        slab_type_grid(p, req, app.win.define.faults);
        ImGui::EndTable();
    }
    ImGui::PopStyleVar();
    // After EndTable, and before "+ Slab" appends to the same list, so the noted index still means
    // the row that was clicked.
    apply_define_requests(app, req);
    if (kit_button(tr("+ Pelat", "+ Slab"))) p.slab_types.push_back(new_slab_type(p));
    ImGui::SameLine();
    // Assigning a slab type is not done here; the button only leads to a hint.
    if (kit_button("Assign")) slab_assign_hint(app.ws, app.session);
    note(tr("Berat sendiri pelat = t·γ ditambahkan otomatis ke kasus dengan faktor BS > 0 (DEAD). Cek = tulangan diinput "
            "(Check Design).",
            "Slab self-weight t·γ is added automatically to cases with SW factor > 0."));
}

// ---- foundations page

void labelled_field(const char* label, const char* id, double& v, const char* key, FieldFaults& faults) {
    // The key has two uses: it looks up the field's settings and it names the fault. That works
    // because these fields occur once on the page, without rows.
    ImGui::SameLine();
    plain_text(label);
    ImGui::SameLine();
    number_input(id, v, number_field(define_number_fields(), key), faults, key, 80.0f);
}

void default_foundation_row(const Project& p, DesignPrefs& d, FieldFaults& faults) {
    // `d` is the design part of the same project as `p`, which is why the pile line further down
    // sees values edited through `d` in this frame.
    strong_text(tr("Pondasi bawaan (tumpuan tanpa definisi)", "Default foundation (supports without a definition)"));
    // Zero means a spread footing and any other value means piles, so a stored 2 also selects the
    // second button. A click writes 0 or 1.
    if (ImGui::RadioButton(gui_text(tr("Telapak", "Spread footing")), d.found_kind == 0)) d.found_kind = 0;
    ImGui::SameLine();
    if (ImGui::RadioButton(gui_text(tr("Tiang + pile cap", "Piles + pile cap")), d.found_kind != 0)) d.found_kind = 1;
    // Tested after the radio buttons, so the fields of the kind just chosen are drawn at once. The
    // values of the other kind stay stored.
    if (d.found_kind == 0) {
        labelled_field("qa (kPa)", "##qa_default", d.qa_default, "qa_default", faults);
        return;
    }
    labelled_field("D (mm)", "##pile_d", d.pile_d, "pile_d_default", faults);
    labelled_field("L (m)", "##pile_len", d.pile_len, "pile_len_default", faults);
    ImGui::SameLine();
    ImGui::Checkbox(gui_text(tr("tiang bor", "bored")), &d.pile_bored);
    labelled_field(tr("Qa/tiang (kN, 0 = dari N-SPT)", "Qa/pile (kN, 0 = from N-SPT)"), "##pile_qall", d.pile_qall,
                   "pile_qall", faults);
    // after the editors, so that the line shows this frame's values
    weak_text(default_pile_text(p), k_note_points);
    weak_text(tr("Data N-SPT diisi di dialog Gempa › Data tanah N-SPT. Jumlah tiang dan tebal pile cap dipilih otomatis.",
                 "N-SPT data in Earthquake › Soil data. Pile number and cap thickness are chosen automatically."),
              k_note_points);
}

void foundation_grid(std::vector<Foundation>& types, DefineRequests& req, FieldFaults& faults) {
    for (const char* h : {tr("Nama", "Name"), tr("Tiang", "Pile"), "B (mm)", "L (mm)", "h (mm)", "qa (kPa) / Qa (kN)",
                          tr("n tiang (0 = otomatis)", "n piles (0 = auto)"), tr("D / L tiang", "Pile D / L"),
                          tr("Tulangan", "Rebar"), ""}) {
        ImGui::TableNextColumn();
        strong_text(h);
    }
    for (std::size_t i = 0; i < types.size(); ++i) {
        Foundation& f = types[i];
        const std::string row = std::to_string(i);
        // Skipping two characters removes the leading "##" of the id, so "##b" in row 2 reports
        // faults as "found_b:2". An id without that prefix would lose part of its name.
        const auto value = [&](const char* id, double& v, const char* key) {
            number_input(id, v, number_field(define_number_fields(), key), faults, "found_" + std::string(id + 2) + ":" + row,
                         70.0f);
        };
        ImGui::PushID(int(i));
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        text_field("##name", f.name, "", 100.0f);
        ImGui::TableNextColumn();
        ImGui::Checkbox("##pile", &f.pile);
        ImGui::TableNextColumn();
        // Width and length share the settings under "found_bl", but their faults stay apart
        // because the fault name comes from the id.
        value("##b", f.b_mm, "found_bl");
        ImGui::TableNextColumn();
        value("##l", f.l_mm, "found_bl");
        ImGui::TableNextColumn();
        value("##h", f.h_mm, "found_h");
        ImGui::TableNextColumn();
        value("##qa", f.qa, "found_qa");
        ImGui::TableNextColumn();
        // Zero is a valid count and stands for an automatic choice, as the column header says, so
        // the range starts there.
        drag_whole_u32("##n", f.n_piles, 0.25f, 0, 50, 60.0f);
        ImGui::TableNextColumn();
        ImGui::BeginDisabled(!f.pile);  // the values stay while the type is a footing
        value("##pd", f.pile_d_mm, "pile_d");
        ImGui::SameLine();
        value("##pl", f.pile_len_m, "pile_len");
        ImGui::SameLine();
        ImGui::Checkbox(gui_text(tr("bor", "bored")), &f.pile_bored);
        ImGui::EndDisabled();
        ImGui::TableNextColumn();
        rebar_diameter_combo(("fd" + std::to_string(i)).c_str(), f.rebar_d);
        ImGui::SameLine();
        value("##rs", f.rebar_s, "found_s");
        ImGui::TableNextColumn();
        // The type is removed by foundation_page after the table has ended, since `f` refers into
        // the list.
        if (small_button("×")) req.delete_foundation = i;
        ImGui::PopID();
    }
}

// Requests are carried out twice: deletion right after the table, assignment after its buttons.
// Types are added between the two, so a new one has its assign button in the same frame and the
// positions in that row are up to date.
void foundation_page(App& app, DefineRequests& req) {
    Project& p = app.doc.project;
    default_foundation_row(p, p.design, app.win.define.faults);
    ImGui::Separator();
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(8, 4));
    if (ImGui::BeginTable("##foundations", 10, ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit)) {
        foundation_grid(p.foundations, req, app.win.define.faults);
        ImGui::EndTable();
    }
    ImGui::PopStyleVar();
    apply_define_requests(app, req);
    if (kit_button(tr("+ Telapak", "+ Spread footing"))) p.foundations.push_back(new_spread_footing(p));
    ImGui::SameLine();
    if (kit_button("+ Pile cap")) p.foundations.push_back(new_pile_cap(p));
    ImGui::SameLine();
    if (kit_button(tr("Pilih semua tumpuan", "Select all supports"))) select_all_supports(app.doc, app.ws);
    // Without any type there is nothing to assign, so the label is dropped together with the
    // buttons.
    if (!p.foundations.empty()) {
        plain_text(tr("Assign ke joint dipilih:", "Assign to selected joints:"));
        for (std::size_t k = 0; k < p.foundations.size(); ++k) {
            ImGui::SameLine();
            // Two types may have the same name, so the position separates the buttons.
            ImGui::PushID(int(k));
            if (kit_button(p.foundations[k].name.c_str())) req.assign_foundation = k;
            ImGui::PopID();
        }
        apply_define_requests(app, req);
    }
    note(tr("Joint tumpuan tanpa definisi memakai pondasi bawaan di atas. Pile cap: Qa = 0 berarti daya dukung dari data "
            "N-SPT; n tiang = 0 berarti dipilih otomatis; h = 0 berarti tebal dipilih otomatis.",
            "Supports without a definition use the default above."));
}

}  // namespace

void steel_library_dialog(Document& doc, Windows& win, std::optional<std::size_t>& chosen) {
    plain_text("🔍");
    ImGui::SameLine();
    text_field("##library_search", win.library.library_search, "", 260.0f);
    ImGui::SameLine();
    // Stands before the filter, so the positions in `rows` refer to the library as it is after an
    // import.
    if (kit_button(tr("Impor pustaka JSON…", "Import JSON library…"))) import_steel_library(doc);
    const std::vector<std::size_t> rows = library_search_filter(doc.steel_library, win.library.library_search);
    constexpr float header_h = 20.0f, row_h = 20.0f, body_max = 400.0f;
    // Five hits give a body of 100 points. From 20 hits on it stays at 400 and the table scrolls.
    const float body = std::min(body_max, float(rows.size()) * row_h);
    constexpr ImGuiTableFlags flags = ImGuiTableFlags_ScrollY | ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV;
    // The outer height is fixed because of the vertical scrolling. Five hits with a cell padding
    // of 3 come to 20 + 100 + 6 = 126 points.
    if (ImGui::BeginTable("##library", 5, flags, ImVec2(0.0f, header_h + body + 2.0f * ImGui::GetStyle().CellPadding.y))) {
        // Keeps the header visible; it must be set before the first row.
        ImGui::TableSetupScrollFreeze(0, 1);
        ImGui::TableSetupColumn("##family", ImGuiTableColumnFlags_WidthFixed, 90.0f);
        ImGui::TableSetupColumn("##name", ImGuiTableColumnFlags_WidthFixed, 200.0f);
        ImGui::TableSetupColumn("##a", ImGuiTableColumnFlags_WidthFixed, 80.0f);
        ImGui::TableSetupColumn("##i33", ImGuiTableColumnFlags_WidthFixed, 80.0f);
        ImGui::TableSetupColumn("##add", ImGuiTableColumnFlags_WidthStretch);
        ImGui::TableNextRow(ImGuiTableRowFlags_Headers, header_h);  // library_table_header
        for (const char* h : {tr("Keluarga", "Family"), tr("Nama", "Name"), "A (cm²)", "I33 (cm⁴)", ""}) {
            ImGui::TableNextColumn();
            strong_text(h);
        }
        ImGuiListClipper clip;  // only the rows in view are laid out and computed
        clip.Begin(int(rows.size()));  // the row height measured on the first row
        while (clip.Step())
            for (int r = clip.DisplayStart; r < clip.DisplayEnd; ++r) {  // profile_library_rows
                // The row in the table and the position in the library differ once a search is
                // active. If the filter gives 4, 9 and 12, the second row stands for profile 9.
                const std::size_t i = rows[std::size_t(r)];
                const std::array<std::string, 4> cells = library_row_cells(doc.steel_library[i]);
                ImGui::TableNextRow(0, row_h);
                for (const std::string& c : cells) {
                    ImGui::TableNextColumn();
                    plain_text(c);
                }
                ImGui::TableNextColumn();
                ImGui::PushID(int(i));
                // Reports the library position, which stays meaningful after the search text
                // changes. The caller adds the section.
                if (small_button(tr("+ Tambah", "+ Add"))) chosen = i;
                ImGui::PopID();
            }
        ImGui::EndTable();
    }
    note(tr("Properti dihitung geometris dari dimensi nominal (tanpa fillet). Cocokkan dengan tabel pabrik untuk pekerjaan "
            "yang ditandatangani.",
            "Properties are geometric from nominal dimensions (no fillets)."));
}

// `req` starts empty in each frame, and the page that fills it also has it carried out, so nothing
// is left over for the next frame. `ok` is only ever set to true here; the caller has to clear it.
void show_define_dialog(App& app, bool& ok) {
    DefineRequests req;
    define_tabs(app.win.define.define_page);
    ImGui::Separator();
    // Room for the separator and the button row, kept free below the page.
    const float foot = ImGui::GetFrameHeightWithSpacing() + ImGui::GetStyle().ItemSpacing.y + 4.0f;
    // A negative height means all remaining space less that amount, so the foot stays visible
    // however long the page is.
    ImGui::BeginChild("##define_page", ImVec2(0, -foot), false, ImGuiWindowFlags_HorizontalScrollbar);
    // Without a stored page the materials are shown.
    switch (app.win.define.define_page.value_or(DefinePage::Materials)) {
        case DefinePage::Materials: material_page(app, req); break;
        case DefinePage::Sections: section_page(app, req); break;
        case DefinePage::Slabs: slab_page(app, req); break;
        case DefinePage::Foundations: foundation_page(app, req); break;
    }
    ImGui::EndChild();
    ImGui::Separator();
    ImGui::PushStyleColor(ImGuiCol_Button, rgb(0, 140, 135));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, rgb(0, 160, 155));
    ImGui::PushStyleColor(ImGuiCol_Text, rgb(255, 255, 255));
    // The third argument greys the button out as long as apply_allowed objects to the recorded
    // faults. This is why the number fields on the pages report into the same fault list.
    if (kit_button("✔ OK", nullptr, apply_allowed(app.win.define.faults))) ok = true;
    // Three colours were pushed; the count has to follow if one is added.
    ImGui::PopStyleColor(3);
}

// ---------------------------------------------------------------- seismic, wind and modal windows

namespace {

constexpr const char* k_f64 = "%.4f";  // the drag fields' four decimals

// A two-column grid row: its label, then the widget the caller draws.
void grid_label(const char* label) {
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::AlignTextToFramePadding();
    plain_text(label);
    ImGui::TableNextColumn();
    // A negative width stretches the widget to the right edge of the cell. It applies to the next
    // item only, and a caller that wants a fixed width simply sets its own before drawing.
    ImGui::SetNextItemWidth(-FLT_MIN);
}

void vertical_separator() {
    ImGui::SameLine();
    // The public Separator would draw a horizontal line here, so the internal call with an
    // explicit direction is used. SameLine on both sides keeps the neighbours in one row.
    ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
    ImGui::SameLine();
}

// A button filled with the apply colour.
bool apply_button(const std::string& label) {
    ImGui::PushStyleColor(ImGuiCol_Button, rgb(0, 140, 135));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, rgb(0, 160, 155));
    const bool clicked = kit_button(label.c_str());
    // The colours are taken off before returning, so the buttons next to this one keep the normal
    // look.
    ImGui::PopStyleColor(2);
    return clicked;
}

void seismic_site_section(fea::SeismicInput& in) {
    // Edits the seismic input in place, and the plot beside it is computed from that same input.
    if (!ImGui::BeginTable("##seismic_site", 2)) return;
    grid_label("Ss (g)");
    drag_f64("##ss", in.ss, 0.01, k_f64);
    grid_label("S1 (g)");
    drag_f64("##s1", in.s1, 0.01, k_f64);
    grid_label(tr("Kelas situs", "Site class"));
    ImGui::SetNextItemWidth(200.0f);
    if (ImGui::BeginCombo("##site_class", site_class_name(in.site))) {
        for (std::size_t k = 0; k < k_n_site_classes; ++k) {
            const auto site = SiteClass(k);
            // Selectable also returns true for the entry already chosen; the second test limits
            // the write to a real change.
            if (ImGui::Selectable(gui_text(site_class_label(site)), site == in.site) && site != in.site) in.site = site;
        }
        ImGui::EndCombo();
    }
    grid_label("TL (s)");
    drag_f64("##tl", in.tl, 0.5, k_f64);
    grid_label(tr("Kategori risiko", "Risk category"));
    ImGui::SetNextItemWidth(ImGui::CalcItemWidth());
    if (ImGui::BeginCombo("##risk", risk_category_name(in.risk))) {
        for (std::size_t k = 0; k < k_n_risk_categories; ++k) {
            const auto risk = RiskCategory(k);
            // Same rule as for the site class: only a different category is written.
            if (ImGui::Selectable(risk_category_name(risk), risk == in.risk) && risk != in.risk) in.risk = risk;
        }
        ImGui::EndCombo();
    }
    ImGui::EndTable();
}

void soil_layers_editor(SiteClass& site, SoilData& soil) {
    // Edits the soil layers and derives a site class from them. The class is merely offered:
    // `site` changes only when the button at the end is clicked.
    plain_text(tr("Sumber", "Source"));
    ImGui::SameLine();
    text_field("##soil_source", soil.source, tr("mis. Bor BH-1, Lab. Mektan …", "e.g. borehole BH-1"), 250.0f);
    // Holds the row to remove until the table has ended, because the loop runs over the same list.
    std::optional<std::size_t> remove;
    if (ImGui::BeginTable("##soil_layers", 3)) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        plain_text(tr("Tebal (m)", "Thickness (m)"));
        ImGui::TableNextColumn();
        plain_text("N-SPT");
        ImGui::TableNextColumn();
        for (std::size_t i = 0; i < soil.layers.size(); ++i) {
            ImGui::PushID(int(i));
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            ImGui::SetNextItemWidth(-FLT_MIN);
            drag_f64("##thick", soil.layers[i].thickness, 0.5, k_f64);
            ImGui::TableNextColumn();
            ImGui::SetNextItemWidth(-FLT_MIN);
            drag_f64("##nspt", soil.layers[i].nspt, 1.0, k_f64);
            ImGui::TableNextColumn();
            if (small_button("×")) remove = i;
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    // Removal and addition come before the average, so the class below already rests on the
    // changed layers.
    if (remove) remove_soil_layer(soil, *remove);
    if (kit_button(tr("+ Lapisan", "+ Layer"))) add_soil_layer(soil);

    const NsptAverage a = average_n_spt(soil.layers);
    // Without a usable average there is neither a line nor a suggestion.
    if (!a.counted) return;
    plain_text(n_spt_line(a));
    if (n_spt_short_of_30m(a))
        weak_text(tr("Data < 30 m: lapisan terakhir diasumsikan menerus sampai 30 m oleh perencana.",
                     "Less than 30 m of data."),
                  k_note_points);
    // No button when the suggestion equals the current class, as it would change nothing.
    if (a.site != site) {
        const std::string label = std::string(tr("Pakai kelas situs", "Use site class")) + " " + site_class_name(a.site);
        if (kit_button(label.c_str())) site = a.site;
    }
}

void seismic_system_combo(SeismicSettings& s) {
    // Draws the contents of the system combo. The entry that matches the stored name is
    // highlighted; with a name that fits no preset none is.
    const std::optional<std::size_t> shown = seismic_preset_index(s.system);
    const auto presets = seismic_system_presets();
    std::optional<std::size_t> picked;
    for (std::size_t k = 0; k < presets.size(); ++k)
        if (ImGui::Selectable(gui_text(presets[k].name), shown == k)) picked = k;  // a highlighted row too
    if (picked) apply_seismic_preset(s, *picked);
}

// Three drag fields in one row and the caption after them.
void factor_row(const char* id, std::array<double*, 3> values, std::array<double, 3> speeds, const char* caption) {
    // Two nested scopes, the row and the position in it, are needed because the three drags share
    // one id and factor_row is called twice in the same window.
    ImGui::PushID(id);
    for (std::size_t k = 0; k < values.size(); ++k) {
        ImGui::PushID(int(k));
        ImGui::SetNextItemWidth(80.0f);
        // The drag writes through the pointer straight into the settings; each field has its own
        // speed.
        drag_f64("##v", *values[k], speeds[k], k_f64);
        ImGui::PopID();
        ImGui::SameLine();
    }
    weak_text(caption);
    ImGui::PopID();
}

void mass_direction_rows(SeismicSettings& s) {
    if (!ImGui::BeginTable("##seismic_mass", 2)) return;
    grid_label(tr("Porsi beban hidup ψ (massa)", "Live load portion ψ (mass)"));
    drag_f64("##psi", s.psi_live, 0.05, k_f64);
    grid_label(tr("Arah gempa", "Direction"));
    // The short labels X and Y also act as ids, so they get a scope of their own.
    ImGui::PushID("seismic_direction");
    kit_checkbox("X", s.dir_x);
    ImGui::SameLine();
    kit_checkbox("Y", s.dir_y);
    ImGui::PopID();
    ImGui::EndTable();
}

void seismic_rs_options(SeismicSettings& s) {
    // Lists the inputs from top to bottom. A site class taken over from the soil data shows in the
    // box above from the next frame on, because that box has been drawn already.
    strong_text(tr("Parameter lokasi", "Site parameters"));
    seismic_site_section(s.input);
    plain_section(tr("Data tanah N-SPT → kelas situs (§5.4)", "N-SPT soil data → site class (§5.4)"), false,
                  [&] { soil_layers_editor(s.input.site, s.soil); });
    strong_text(tr("Sistem penahan gaya gempa", "Seismic force-resisting system"));
    ImGui::SetNextItemWidth(380.0f);
    // The closed box shows the stored system name itself, so a name outside the preset list still
    // appears.
    if (ImGui::BeginCombo("##seismic_system", gui_text(s.system))) {
        seismic_system_combo(s);
        ImGui::EndCombo();
    }
    // The factors remain editable after a preset has been chosen. The three pointers must be in
    // the order named by the caption.
    factor_row("##rfac", {&s.input.r, &s.input.omega0, &s.input.cd}, {0.1, 0.1, 0.1}, "R · Ω0 · Cd");
    factor_row("##tfac", {&s.input.ct, &s.input.x, &s.input.rho}, {0.001, 0.01, 0.1}, "Ct · x · ρ");
    mass_direction_rows(s);
    kit_checkbox(tr("Tambah analisa spektrum respons (RSX/RSY, CQC, skala ≥ 100% V statik)",
                    "Add response spectrum (RSX/RSY, CQC, scaled to ≥ 100% static V)"),
                 s.response_spectrum);
    kit_checkbox(tr("Eksentrisitas tak terduga 5% (SNI 1726 §7.8.4.2) — kasus EX(+e)/EX(−e), EY(+e)/EY(−e)",
                    "Accidental eccentricity 5% (SNI 1726 §7.8.4.2) — cases EX(±e), EY(±e)"),
                 s.accidental);
    kit_checkbox(tr("Diafragma semi-kaku: pelat lantai dihitung sebagai elemen hingga (dianjurkan untuk denah tidak "
                    "beraturan, bukaan besar)",
                    "Semi-rigid diaphragms: floor slabs as finite elements (recommended for irregular plans, large "
                    "openings)"),
                 s.semi_rigid);
    kit_checkbox(tr("Buat kombinasi SNI dengan Ev = 0.2·SDS·D dan 30% arah ortogonal",
                    "Create SNI combinations with Ev = 0.2·SDS·D and 30% orthogonal"),
                 s.make_combos);
    note(tr("Ambil nilai Ss dan S1 dari aplikasi/peta Spektrum Respons Desain Indonesia (Kementerian PUPR) sesuai "
            "koordinat lokasi proyek.",
            "Take Ss and S1 from the Indonesian design spectrum map (PUPR) for the site."));
}

void site_coefficient_grid(const fea::SiteCoefficients& c) {
    if (!ImGui::BeginTable("##site_coefficients", 2, ImGuiTableFlags_RowBg)) return;
    for (const NamedValue& row : site_coefficient_rows(c)) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        plain_text(row.name);
        ImGui::TableNextColumn();
        plain_text(row.value);
    }
    ImGui::EndTable();
}

void spectrum_plot(const fea::SeismicInput& input, const std::optional<AnalysisOutput>& out) {
    // Recomputed in each frame, so the curve and the table follow a drag without any button.
    const fea::SiteCoefficients c = fea::site_coefficients(input);
    // Position first, then the button: it reserves the plot area and moves the cursor below it,
    // where the table follows.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::InvisibleButton("##spectrum", ImVec2(k_spectrum_width, k_spectrum_height));
    paint::Painter p;
    p.measure = imgui_text_size;
    paint_spectrum_plot(p, {at.x, at.y}, c);
    replay(p, ImGui::GetWindowDrawList());
    site_coefficient_grid(c);
    // These lines come from the last analysis and not from the inputs above, so they change only
    // with a new analysis.
    if (out)
        for (const std::string& line : elf_summary_lines(*out)) plain_text(line);
}

}  // namespace

// Settings change at once as the widgets are used. The apply and cancel buttons just set flags for
// the caller, whereas computing runs directly from here.
void seismic_dialog(Document& doc, Results& results, Workspace& ws, Session& session, bool& apply_requested, bool& cancel_requested) {
    SeismicSettings& s = doc.project.seismic;
    // EndChild follows outside the condition in all three cases, since ImGui expects it even when
    // BeginChild returns false. The fixed height of 520 points keeps the button row at the same
    // place.
    if (ImGui::BeginChild("##seismic_band", ImVec2(0, 520))) {
        if (ImGui::BeginChild("##seismic_params", ImVec2(400, 0))) seismic_rs_options(s);
        ImGui::EndChild();
        vertical_separator();
        if (ImGui::BeginChild("##seismic_plot", ImVec2(0, 0))) spectrum_plot(s.input, results.analysis);
        ImGui::EndChild();
    }
    ImGui::EndChild();
    ImGui::Separator();
    // seismic_apply_row
    if (apply_button(std::string("✔ ") + tr("Terapkan beban EX/EY", "Apply EX/EY loads"))) apply_requested = true;
    ImGui::SameLine();
    if (kit_button((std::string("▷ ") + tr("Hitung (analisa)", "Compute (analyse)")).c_str())) compute_seismic(doc, results, ws, session);
    ImGui::SameLine();
    if (kit_button(tr("Batal", "Cancel"))) cancel_requested = true;
}

namespace {

void wind_form(WindSettings& w) {
    // A table that is not visible is skipped as a whole, and EndTable with it.
    if (!ImGui::BeginTable("##wind_form", 2)) return;
    grid_label(tr("Kecepatan angin dasar V (m/s)", "Basic wind speed V (m/s)"));
    drag_f64("##wind_v", w.v, 0.5, k_f64);
    grid_label(tr("Eksposur", "Exposure"));
    ImGui::SetNextItemWidth(220.0f);
    if (ImGui::BeginCombo("##exposure", gui_text(exposure_closed_text(w.exposure)))) {
        for (std::size_t k = 0; k < k_n_exposures; ++k) {
            const auto e = Exposure(k);
            // Writes only when another exposure is picked, as Selectable reports a click on the
            // current one too.
            if (ImGui::Selectable(gui_text(exposure_list_text(e)), e == w.exposure) && e != w.exposure) w.exposure = e;
        }
        ImGui::EndCombo();
    }
    grid_label("Kd");
    drag_f64("##kd", w.kd, 0.01, k_f64);
    grid_label("Kzt");
    drag_f64("##kzt", w.kzt, 0.01, k_f64);
    grid_label("Ke");
    drag_f64("##ke", w.ke, 0.01, k_f64);
    grid_label("G");
    drag_f64("##g", w.g, 0.01, k_f64);
    ImGui::EndTable();
}

// Collects the wind inputs on the left side. The structure type is one flag behind two radio
// buttons, so exactly one of them is lit.
void wind_building_type(WindSettings& w) {
    strong_text(tr("Parameter dasar", "Basic parameters"));
    wind_form(w);
    strong_text(tr("Tipe struktur", "Structure type"));
    if (ImGui::RadioButton(gui_text(tr("Bangunan berdinding / cladding (SPBAU, Cp)", "Enclosed building (MWFRS, Cp)")),
                           w.enclosed))
        w.enclosed = true;
    if (ImGui::RadioButton(gui_text(tr("Rangka terbuka (Cf per batang)", "Open frame (Cf per member)")), !w.enclosed))
        w.enclosed = false;
    // Cf is used for the open frame only and hidden otherwise; its value stays stored.
    if (!w.enclosed) {
        ImGui::AlignTextToFramePadding();
        plain_text("Cf");
        ImGui::SameLine();
        ImGui::SetNextItemWidth(120.0f);
        drag_f64("##cf_open", w.cf_open, 0.05, k_f64);
    }
    ImGui::AlignTextToFramePadding();
    plain_text(tr("Arah", "Direction"));
    ImGui::SameLine();
    // Separates these X and Y boxes from other widgets with the same label.
    ImGui::PushID("wind_direction");
    kit_checkbox("X", w.dir_x);
    ImGui::SameLine();
    kit_checkbox("Y", w.dir_y);
    ImGui::PopID();
    kit_checkbox(tr("Buat kombinasi angin (±) SNI 1727", "Create wind (±) combinations"), w.make_combos);
    kit_checkbox(tr("Hitung ulang otomatis setiap analisa", "Recompute at every analysis"), w.auto_);
    note(tr("Gaya angin per lantai dibagi ke titik muka datang & pergi sesuai lebar tributari. Gunakan diafragma "
            "pelat agar beban tersebar.",
            "Storey wind forces are split to windward/leeward joints by tributary width."));
}

void wind_pressure_group(Document& doc, Results& results, Windows& win) {
    note(tr("Tekanan velositas qz = 0.613·Kz·Kzt·Kd·Ke·V² (N/m²). Bangunan berdinding: p = q·G·Cp (Cp datang 0.8; "
            "pergi dari L/B), minimum 0.77 kN/m². Rangka terbuka: F = qz·G·Cf·Af per batang. Beban dibuat sebagai "
            "kasus WX / WY.",
            "qz = 0.613·Kz·Kzt·Kd·Ke·V² (N/m²); enclosed: p = q·G·Cp (windward 0.8, leeward from L/B), min 0.77 "
            "kN/m²; open: F = qz·G·Cf·Af."));
    // Fills the table kept in the window state. It is not refreshed by editing the inputs, so the
    // rows below show the last computation until this is clicked again.
    if (kit_button((std::string("▷ ") + tr("Hitung", "Compute")).c_str())) compute_wind_pressure_table(doc, win);
    if (ImGui::BeginTable("##wind_pressure", 3, ImGuiTableFlags_RowBg)) {
        ImGui::TableNextRow();
        for (const char* h : {"z (m)", "Kz", "qz (kN/m²)"}) {
            ImGui::TableNextColumn();
            strong_text(h);
        }
        for (const WindPressureRow& r : win.wind.wind_pressure_table) {
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            plain_text(fixed(r.z, 2));
            ImGui::TableNextColumn();
            plain_text(fixed(r.kz, 3));
            ImGui::TableNextColumn();
            // By the formula in the note, V = 40 m/s with all factors at 1 gives 0.613 · 1600 =
            // 980.8 N/m², printed in kN/m² as 0.981.
            plain_text(fixed(r.qz, 3));
        }
        ImGui::EndTable();
    }
    // The forces need an analysis and the table above does not, so only this last part is skipped.
    if (!results.analysis) return;
    const std::vector<std::string> lines = wind_force_lines(*results.analysis);
    // Returns before the separator, so no line is drawn with nothing below it.
    if (lines.empty()) return;
    ImGui::Separator();
    for (const std::string& l : lines) plain_text(l);
}

}  // namespace

// Built like seismic_dialog: inputs left, outcome right, buttons below. The compute button sits in
// the right part here, so this row holds only the two that set flags.
void wind_dialog(Document& doc, Results& results, Windows& win, bool& apply_requested, bool& cancel_requested) {
    if (ImGui::BeginChild("##wind_band", ImVec2(0, 420))) {
        if (ImGui::BeginChild("##wind_params", ImVec2(400, 0))) wind_building_type(doc.project.wind);
        ImGui::EndChild();
        vertical_separator();
        if (ImGui::BeginChild("##wind_pressure_col", ImVec2(0, 0))) wind_pressure_group(doc, results, win);
        ImGui::EndChild();
    }
    ImGui::EndChild();
    ImGui::Separator();
    // wind_apply_row
    if (apply_button(std::string("✔ ") + tr("Terapkan beban WX/WY", "Apply WX/WY loads"))) apply_requested = true;
    ImGui::SameLine();
    if (kit_button(tr("Batal", "Cancel"))) cancel_requested = true;
}

namespace {

void modal_settings_grid(ModalSettings& m) {
    if (!ImGui::BeginTable("##modal_settings", 2)) return;
    grid_label(tr("Jumlah ragam", "Number of modes"));
    // The stored count is a size_t and the drag needs an int, so it is capped before the cast. A
    // stored 5000 shows as 100, and the project keeps 5000 until the field is edited.
    int modes = int(std::min<std::size_t>(m.modes, 100));
    if (ImGui::DragInt("##modes", &modes, 0.25f, 0, 100, "%d", ImGuiSliderFlags_AlwaysClamp))
        m.modes = std::size_t(std::clamp(modes, 0, 100));
    grid_label(tr("Massa sendiri elemen", "Element self mass"));
    ImGui::Checkbox("##self_mass", &m.self_mass);
    grid_label(tr("Sertakan massa vertikal", "Include vertical mass"));
    ImGui::Checkbox("##vertical_mass", &m.vertical_mass);
    hover_tip(tr("Bawaan: massa lateral saja (gempa horizontal). Massa vertikal menambah ragam getar lokal "
                 "pelat/balok vertikal sehingga perlu lebih banyak ragam untuk partisipasi 90%.",
                 "Default: lateral mass only."));
    ImGui::EndTable();
}

// One mass-source row; a click on "×" records the row as the pending removal.
void mass_source_row(std::size_t i, MassCase& entry, const std::vector<std::string>& mass_case_items,
                     std::optional<std::size_t>& remove) {
    // `entry` refers into the list of mass cases, which is why the removal is left to
    // modal_dialog.
    const std::string id = "##mc" + std::to_string(i);
    ImGui::PushID(int(i));
    ImGui::SetNextItemWidth(180.0f);
    if (ImGui::BeginCombo(id.c_str(), gui_text(entry.name))) {
        for (std::size_t k = 0; k < mass_case_items.size(); ++k) {
            ImGui::PushID(int(k));
            // Cases are linked by name, not by position. A stored name that is no longer in the
            // list still shows in the closed box but highlights no entry.
            if (ImGui::Selectable(gui_text(mass_case_items[k]), mass_case_items[k] == entry.name))
                entry.name = mass_case_items[k];
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    ImGui::SameLine();
    ImGui::SetNextItemWidth(100.0f);
    // The share of the load counted as mass, held between 0 and 2.
    const double lo = 0.0, hi = 2.0;
    ImGui::DragScalar("##factor", ImGuiDataType_Double, &entry.factor, 0.05f, &lo, &hi, "%.2f",
                      ImGuiSliderFlags_AlwaysClamp);
    ImGui::SameLine();
    if (small_button("×")) remove = i;
    ImGui::PopID();
}

}  // namespace

void modal_dialog(Document& doc) {
    Project& p = doc.project;
    modal_settings_grid(p.modal);
    strong_text(tr("Sumber massa dari beban (komponen −Z ÷ g)", "Mass from loads (−Z component ÷ g)"));
    // Built once per frame and shared by all rows and by the add button.
    const std::vector<std::string> names = mass_case_items(p);
    std::optional<std::size_t> remove;
    for (std::size_t i = 0; i < p.modal.mass_cases.size(); ++i) mass_source_row(i, p.modal.mass_cases[i], names, remove);
    // After the loop, so that no row is skipped or drawn from a list that has just shrunk.
    if (remove) remove_mass_case(p.modal, *remove);
    if (kit_button(tr("+ Kasus", "+ Case"))) add_mass_case(p.modal, names);
    ImGui::Separator();
    // This switch belongs to the design preferences and not to the modal settings.
    kit_checkbox(tr("Analisa P-Delta (1.2D + 0.5L, 2 iterasi)", "P-Delta analysis (1.2D + 0.5L, 2 iterations)"),
                 p.design.p_delta);
    note(tr("Ragam dihitung dengan subspace iteration; partisipasi massa Ux, Uy, Rz (terhadap pusat massa).",
            "Modes via subspace iteration; participation Ux, Uy, Rz about the centre of mass."));
}


// ---------------------------------------------------------------- report and export windows

namespace {

void text_at(const std::string& text, float points, bool bold, ImVec4 colour) {
    // The font scope ends with the function, so the caller's font is back without a matching call.
    FontScope font(points, bold);
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ImGui::TextUnformatted(gui_text(text));
    ImGui::PopStyleColor();
}

// The oblique face of a baked size pushed over the current font while `on`; nothing when the
// faces are not installed (the text stays upright).
class ItalicFont {
public:
    ItalicFont(float points, bool bold, bool on) : font_(on ? italic_font(points, bold) : nullptr) {
        // Font pushes have to nest: an ItalicFont declared after a FontScope is destroyed first
        // and takes its font off first.
        if (font_) ImGui::PushFont(font_);
    }
    ~ItalicFont() {
        if (font_) ImGui::PopFont();
    }
    // A copy would pop the same font a second time, so copying is ruled out.
    ItalicFont(const ItalicFont&) = delete;
    ItalicFont& operator=(const ItalicFont&) = delete;

private:
    // Null means nothing was pushed, and the destructor then pops nothing.
    ImFont* font_;
};

// A row of labels, one per run, that flow on one line and wrap between them when the next
// does not fit before `right` (screen x).
void run_row(const std::vector<DocRun>& runs, float points, std::optional<ImVec4> colour, bool first, float right) {
    // `first` tells whether the opening run starts where the cursor is or tries to continue the
    // line of the item before it. `right` must be a screen coordinate, because it is compared with
    // item rectangles.
    for (const DocRun& r : runs) {
        FontScope font(points, r.bold);
        ItalicFont slant(points, r.bold, r.italic);
        // Measured after both fonts are set, as bold and oblique faces differ in width.
        const float w = ImGui::CalcTextSize(gui_text(r.text)).x;
        // With the line ending at 550 and the last item at 500, a run of 40 stays on the line and
        // one of 60 starts a new one. A run is moved as a whole and not split to fill the rest of
        // the line.
        if (!first && ImGui::GetItemRectMax().x + w <= right) ImGui::SameLine(0, 0);
        first = false;
        if (colour) ImGui::PushStyleColor(ImGuiCol_Text, *colour);
        // The text goes through "%s" so that a percent sign in it is not read as a format. A run
        // longer than a whole line is wrapped by ImGui itself.
        ImGui::TextWrapped("%s", gui_text(r.text));
        if (colour) ImGui::PopStyleColor();
    }
}

// Width of all runs as if set on one line. The fonts must be chosen exactly as in run_row, or
// centred and right-aligned paragraphs would be off.
float runs_width(const std::vector<DocRun>& runs, float points) {
    float w = 0.0f;
    for (const DocRun& r : runs) {
        FontScope font(points, r.bold);
        ItalicFont slant(points, r.bold, r.italic);
        w += ImGui::CalcTextSize(gui_text(r.text)).x;
    }
    return w;
}

// A rule across the page's text width (the toolkit's separator reaches the window's edge).
void page_rule(float width) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::GetWindowDrawList()->AddLine(ImVec2(at.x, at.y + 2), ImVec2(at.x + width, at.y + 2),
                                        ImGui::GetColorU32(ImGuiCol_Separator));
    // Lines in the draw list take no room in the layout, so a strip of 4 points is reserved for
    // the rule.
    ImGui::Dummy(ImVec2(width, 4));
}

// Draws block `k` of the preview at the cursor. The index is more than a position: it also finds
// the block's picture in pv.images and names its table, so the caller has to pass the true
// position in pv.blocks.
void draw_block(const ReportPreview& pv, std::size_t k, float width) {
    const DocBlock& b = pv.blocks[k];
    const ImVec4 heading_colour = rgb(20, 70, 130), grey = rgb(90, 90, 90);
    // Taken before anything is drawn, while the cursor still stands at the left edge of the block.
    const float right = ImGui::GetCursorScreenPos().x + width;
    switch (b.kind) {
        case DocBlockKind::Heading: {
            const PreviewHeadingStyle st = preview_heading_style(b.level);
            ImGui::Dummy(ImVec2(0, st.space_before));
            FontScope font(st.size, true);
            ImGui::PushStyleColor(ImGuiCol_Text, heading_colour);
            ImGui::TextWrapped("%s", gui_text(b.text));
            ImGui::PopStyleColor();
            if (st.separator) page_rule(width);
            break;
        }
        case DocBlockKind::Paragraph: {
            const PreviewTextStyle st = preview_paragraph_style(b.large, b.note);
            const float avail = width;
            const float w = runs_width(b.runs, st.size);
            // Alignment 0 is left, 1 centred and anything else right. With 600 points available
            // and 200 of text the shift is 200 or 400. A paragraph that does not fit on one line
            // stays at the left.
            if (b.align != 0 && w < avail) {
                const float shift = b.align == 1 ? (avail - w) / 2 : avail - w;
                ImGui::SetCursorPosX(ImGui::GetCursorPosX() + shift);
            }
            // The group fixes the left edge, so a run that moves to a new line starts below the
            // first one and not at the window's edge.
            ImGui::BeginGroup();
            run_row(b.runs, st.size, st.grey ? std::optional<ImVec4>(grey) : std::nullopt, true, right);
            ImGui::EndGroup();
            break;
        }
        case DocBlockKind::Bullet:
            ImGui::TextUnformatted("\xe2\x80\xa2 ");  // •
            // With `first` false the text continues on the line of the bullet sign.
            run_row(b.runs, 13.0f, std::nullopt, false, right);
            break;
        case DocBlockKind::ListItem: {
            // An empty item of the indent's width pushes the number to the right; SameLine then
            // continues directly behind it.
            ImGui::Dummy(ImVec2(preview_list_indent(b.level), 0));
            ImGui::SameLine(0, 0);
            text_at(b.text, 13.0f, false, ImGui::GetStyleColorVec4(ImGuiCol_Text));
            ImGui::SameLine();
            // SameLine has been called already, so the first run must not ask for it again.
            run_row(b.runs, 13.0f, std::nullopt, true, right);
            break;
        }
        case DocBlockKind::Table: {
            // ImGui needs at least one column, so a table without a header still gets one. No more
            // than 64 columns are drawn, and the loops below stop at the same number.
            const std::size_t n = std::max<std::size_t>(b.header.size(), 1);
            const std::string id = "pvt" + std::to_string(k);
            FontScope font(11.5f);
            if (ImGui::BeginTable(id.c_str(), int(std::min<std::size_t>(n, 64)),
                                  ImGuiTableFlags_RowBg | ImGuiTableFlags_Borders | ImGuiTableFlags_SizingFixedFit |
                                      ImGuiTableFlags_NoHostExtendX)) {
                // Pads narrow header cells: a header 25 points wide gets an empty item of 15
                // beside it. As the columns fit their widest content, this makes them at least 40
                // wide.
                const auto min_width = [](const std::string& text) {
                    const float w = ImGui::CalcTextSize(gui_text(text)).x;
                    if (w < 40.0f) {
                        ImGui::SameLine(0, 0);
                        ImGui::Dummy(ImVec2(40.0f - w, 1));
                    }
                };
                ImGui::TableNextRow();
                for (std::size_t c = 0; c < b.header.size() && c < 64; ++c) {
                    ImGui::TableSetColumnIndex(int(c));
                    strong_text(b.header[c], 11.5f);
                    min_width(b.header[c]);
                }
                for (const auto& row : b.rows) {
                    ImGui::TableNextRow();
                    // A row longer than the header is cut, since there is no column to put the
                    // rest in.
                    for (std::size_t c = 0; c < row.size() && c < n && c < 64; ++c) {
                        ImGui::TableSetColumnIndex(int(c));
                        plain_text(row[c], 11.5f);
                    }
                }
                ImGui::EndTable();
            }
            ImGui::Dummy(ImVec2(0, 6));
            break;
        }
        case DocBlockKind::Chart:
        case DocBlockKind::Picture: {
            // The images run parallel to the blocks. If there is none at this position, the block
            // is skipped together with its caption.
            if (k >= pv.images.size() || !pv.images[k]) break;
            const PreviewImage& img = *pv.images[k];
            // Works from the pixel size and the free width, so the picture follows the page when
            // the window is resized.
            const auto size = preview_picture_size(img.width, img.height, width);
            ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(img.texture)),
                         ImVec2(size[0], size[1]));
            // Charts share this branch but get no caption line here.
            if (b.kind == DocBlockKind::Picture) {
                FontScope font(11.0f);
                ItalicFont slant(11.0f, false, true);
                ImGui::TextUnformatted(gui_text(b.text));
            }
            break;
        }
        case DocBlockKind::PageBreak:
            ImGui::Dummy(ImVec2(0, 6));
            page_rule(width);
            weak_text(tr("— halaman baru —", "— new page —"), 10.0f);
            ImGui::Dummy(ImVec2(0, 6));
            break;
    }
}

}  // namespace

void report_presets(ReportOptions& parts) {
    // A preset overwrites the ticked parts; they can still be changed one by one in the grid
    // below.
    for (std::size_t k = 0; k < 3; ++k) {
        if (k > 0) ImGui::SameLine();
        if (kit_button(tr(k_report_presets[k].label_id, k_report_presets[k].label_en))) apply_report_preset(parts, k);
    }
}

void report_parts_grid(ReportOptions& parts) {
    if (!ImGui::BeginTable("##report_parts", 2)) return;
    for (std::size_t k = 0; k < k_report_parts.size(); ++k) {
        // Two parts per row: even positions open a new row on the left, odd ones go to its right.
        // Part 5 is therefore on the right of the third row.
        if (k % 2 == 0) ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(int(k % 2));
        // The table holds pointers to members, so one loop can serve all the flags of
        // ReportOptions.
        bool& part = parts.*k_report_parts[k].part;
        bool on = part;
        if (kit_checkbox(tr(k_report_parts[k].label_id, k_report_parts[k].label_en), on)) part = on;
    }
    ImGui::EndTable();
}

void report_units_row(Units& units) {
    plain_text(tr("Satuan cetak:", "Printed units:"));
    for (std::size_t k = 0; k < 2; ++k) {
        ImGui::SameLine();
        FontScope font(k_text_points);
        // The position is cast to Units, so the two names must be in enumerator order.
        if (ImGui::RadioButton(gui_text(k_report_units[k]), std::size_t(units) == k)) units = Units(k);
    }
}

void report_request_buttons(ReportRequests& rq) {
    if (kit_button(tr("Pratinjau…", "Preview…"))) rq.preview = true;
    ImGui::SameLine();
    if (kit_button(tr("Cetak…", "Print…"))) rq.print = true;
    ImGui::SameLine();
    if (kit_button(tr("Simpan laporan", "Save report"))) rq.save = true;
}

void report_dialog(Document& doc, Windows& win, std::uint8_t& format, ReportRequests& rq) {
    strong_text(tr("Bagian yang dicetak", "Parts to print"));
    report_presets(win.report.report_options);
    report_parts_grid(win.report.report_options);
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0, 4));
    // Passes the project's own units, so the choice is stored with the model and not just for this
    // print.
    report_units_row(doc.project.units);
    // `format` belongs to the caller and holds the position in k_report_formats, from 0 to 2.
    for (std::size_t k = 0; k < 3; ++k) {
        FontScope font(k_text_points);
        if (ImGui::RadioButton(gui_text(tr(k_report_formats[k].label_id, k_report_formats[k].label_en)), format == k))
            format = std::uint8_t(k);
    }
    report_request_buttons(rq);
}

void excel_export_dialog(ExcelWindow& w, bool& save) {
    // Option k switches the table named at the same position in k_excel_tables.
    for (std::size_t k = 0; k < w.excel_options.size(); ++k) {
        bool on = w.excel_options[k];
        if (kit_checkbox(k_excel_tables[k], on)) w.excel_options[k] = on;
    }
    note(tr("Hasil dari kasus/kombinasi yang dipilih di tab Hasil; semua kasus & kombinasi untuk gaya maksimum.",
            "Results from the case/combination selected in the Results tab."));
    if (kit_button(tr("Simpan .xlsx", "Save .xlsx"))) save = true;
}

void drawing_export_dialog(Document& doc, Windows& win, bool& save) {
    plain_text(tr("Denah tiap lantai (lantai dasar = denah pondasi & tumpuan):",
                  "Plans per level (base = foundation & support plan):"));
    const std::vector<std::string> labels = dxf_level_labels(doc.project);
    // The labels come from the project and the flags from the window state, so their numbers can
    // differ. The shorter list decides: five levels and four flags give four boxes.
    for (std::size_t k = 0; k < labels.size() && k < win.dxf.dxf_plan_levels.size(); ++k) {
        ImGui::PushID(int(k));
        bool on = win.dxf.dxf_plan_levels[k];
        FontScope font(k_text_points);
        if (ImGui::Checkbox(gui_text(labels[k]), &on)) win.dxf.dxf_plan_levels[k] = on;
        ImGui::PopID();
    }
    kit_checkbox(tr("Tampak XZ / YZ per garis grid", "XZ / YZ elevations per grid line"), win.dxf.dxf_elevations);
    note(tr("Skala 1:1 dalam mm, garis ganda sesuai ukuran penampang, grid & bubble, dimensi, label pada layer "
            "terpisah (S-GRID, S-BEAM, S-COLUMN, S-SLAB, ...).",
            "1:1 in mm, double lines from section sizes, grid & bubbles, dimensions, labels on separate layers."));
    if (kit_button(tr("Simpan DXF", "Save DXF"))) save = true;
}

// Needs an analysis; without one only a message is shown and `csv` stays untouched. The table
// reads cached results, and the button below it just reports the click.
void max_forces_dialog(Document& doc, Results& results, bool& csv) {
    if (!results.analysis) {
        plain_text(tr("Belum dianalisa.", "Not analysed."));
        return;
    }
    note(tr("Maksimum dari semua kombinasi desain (atau kasus bila belum ada kombinasi) untuk tiap gaya. Di bawah "
            "nilai: elemen & kombinasi penentu.",
            "Maximum over design combinations; governing element & combination below each value."));
    // A reference into the cache, so the envelope is not copied per frame. It must not be kept
    // beyond this call.
    const std::vector<SectionForceEnvelope>& rows = cached_max_forces(doc, results);
    // Held back below the scrolling table so that the CSV button stays visible.
    const float button_h = ImGui::GetFrameHeightWithSpacing() + 4.0f;
    if (ImGui::BeginChild("##max_forces_scroll", ImVec2(0, -button_h))) {
        if (ImGui::BeginTable("##max_forces", 9,
                              ImGuiTableFlags_RowBg | ImGuiTableFlags_Borders | ImGuiTableFlags_SizingFixedFit)) {
            ImGui::TableNextRow();
            ImGui::TableSetColumnIndex(0);
            strong_text(tr("Penampang", "Section"));
            // Column 0 is the section name written above, so the eight names of the array are
            // shifted one to the right. The first of them heads the member count.
            for (int c = 0; c < 8; ++c) {
                ImGui::TableSetColumnIndex(c + 1);
                strong_text(k_max_forces_columns[c]);
            }
            for (const SectionForceEnvelope& r : rows) {  // one row per section: a short list
                ImGui::TableNextRow();
                ImGui::TableSetColumnIndex(0);
                // A section index beyond the project's list gives an empty name, which keeps the
                // row and its forces visible.
                plain_text(r.section < doc.project.sections.size() ? doc.project.sections[r.section].name : "");
                ImGui::TableSetColumnIndex(1);
                plain_text(std::to_string(r.count));
                // Columns 0 and 1 are taken, so the seven forces fill 2 to 8. The order of this
                // list has to match the names in k_max_forces_columns.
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
    ImGui::EndChild();
    // the base font: the arrow U+2B07 is not among the baked panel sizes' glyphs
    if (ImGui::Button(gui_text("\xe2\xac\x87 CSV"))) csv = true;  // ⬇
}

bool preview_refresh_row(bool model_changed) {
    const bool refresh = kit_button(tr("Perbarui pratinjau", "Refresh preview"));
    if (model_changed) {
        ImGui::SameLine();
        coloured_text(tr("Model berubah sejak pratinjau dibuat — perbarui.", "Model changed since the preview — refresh."),
                      rgb(214, 137, 16));
    }
    return refresh;
}

// Returns 0 for no click, 1 for PDF, 2 for Word and 3 for printing. The caller carries the action
// out.
std::uint8_t report_actions() {
    std::uint8_t action = 0;
    if (kit_button(tr("Simpan PDF", "Save PDF"))) action = 1;
    ImGui::SameLine();
    if (kit_button(tr("Simpan Word", "Save Word"))) action = 2;
    ImGui::SameLine();
    if (kit_button(tr("Cetak", "Print"))) action = 3;
    ImGui::SameLine();
    weak_text(tr("Periksa isi laporan di sini sebelum disimpan atau dicetak.",
                 "Review the report here before saving or printing."));
    return action;
}

void report_page_blocks(const ReportPreview& pv) {
    // The same blocks as in report_page, but without margins, page colour or paper background.
    const float width = preview_page_width(ImGui::GetContentRegionAvail().x);
    ImGui::Dummy(ImVec2(width, 0));
    for (std::size_t k = 0; k < pv.blocks.size(); ++k) {
        ImGui::PushID(int(k));
        draw_block(pv, k, width);
        ImGui::PopID();
    }
}

// Draws the report as a sheet of paper. The sheet's height is known only after its contents have
// been laid out, yet it must lie behind them. So the draw list is split: contents go into channel
// 1, the sheet into channel 0 afterwards, and the merge puts them in order.
void report_page(const ReportPreview& pv, bool dark_theme) {
    const float width = preview_page_width(ImGui::GetContentRegionAvail().x);
    const float m = k_preview_page_margin;
    ImDrawList* dl = ImGui::GetWindowDrawList();
    ImDrawListSplitter layers;  // an own splitter: the tables on the page split the list too
    layers.Split(dl, 2);
    layers.SetCurrentChannel(dl, 1);
    // The upper left corner of the sheet, kept because the cursor moves on while the blocks are
    // drawn.
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    // the light visuals on the page whatever the theme
    ImGui::PushStyleColor(ImGuiCol_Text, rgb(20, 24, 30));
    ImGui::PushStyleColor(ImGuiCol_TextDisabled, rgb(120, 120, 120));
    ImGui::PushStyleColor(ImGuiCol_TableRowBg, rgb(0, 0, 0, 0.0f));
    ImGui::PushStyleColor(ImGuiCol_TableRowBgAlt, rgb(236, 240, 245));
    ImGui::PushStyleColor(ImGuiCol_TableBorderLight, rgb(210, 214, 220));
    ImGui::PushStyleColor(ImGuiCol_TableBorderStrong, rgb(180, 186, 194));
    ImGui::PushStyleColor(ImGuiCol_Separator, rgb(190, 194, 200));
    ImGui::SetCursorScreenPos(ImVec2(origin.x + m, origin.y + m));
    ImGui::BeginGroup();
    // Window coordinates, so the cursor is added. With a sheet of 800 and margins of 40 the text
    // wraps after 720 points.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width - 2 * m);
    // Gives the group its full width even if all blocks are narrower.
    ImGui::Dummy(ImVec2(width - 2 * m, 0));
    for (std::size_t k = 0; k < pv.blocks.size(); ++k) {
        ImGui::PushID(int(k));
        draw_block(pv, k, width - 2 * m);
        ImGui::PopID();
    }
    ImGui::PopTextWrapPos();
    ImGui::EndGroup();
    ImGui::PopStyleColor(7);
    // The last item is the group just closed, so its lower edge is the end of the contents.
    // Drawing anything between EndGroup and this line would give a wrong height.
    const float bottom = ImGui::GetItemRectMax().y + m;
    layers.SetCurrentChannel(dl, 0);
    // The sheet is slightly off white in the dark theme and pure white in the light one.
    dl->AddRectFilled(origin, ImVec2(origin.x + width, bottom),
                      dark_theme ? IM_COL32(245, 245, 242, 255) : IM_COL32(255, 255, 255, 255));
    layers.Merge(dl);
    // The background is not an item. Moving the cursor to the lower edge and placing an empty item
    // there makes the scroll range include the bottom margin.
    ImGui::SetCursorScreenPos(ImVec2(origin.x, bottom));
    ImGui::Dummy(ImVec2(width, 0));
}

// A pair of callbacks for uploading and deleting preview pictures. Both need the OpenGL context to
// be current when they are called, and both do nothing when ImGui has no renderer backend; load
// then returns 0 as the texture.
PreviewTextures gl_preview_textures() {
    PreviewTextures t;
    t.load = [](const std::string&, const RgbaImage& img) -> std::uint64_t {
        if (!ImGui::GetIO().BackendRendererName) return 0;  // the headless tests draw without one
        // The bound texture and the unpack alignment are global OpenGL state, so they are saved
        // here and restored after the upload. Otherwise whoever draws next would find other
        // settings.
        GLint bound = 0, alignment = 4;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        // Alignment 1 tells OpenGL that the pixel rows follow each other without padding.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const GLuint id = create_texture();
        // Fills whichever texture is bound, so create_texture has to leave the new one bound.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
        glBindTexture(GL_TEXTURE_2D, GLuint(bound));
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
        return id;
    };
    t.release = [](std::uint64_t texture) {
        const GLuint id = GLuint(texture);
        if (ImGui::GetIO().BackendRendererName) glDeleteTextures(1, &id);
    };
    return t;
}

// Passes on the code from report_actions, or 0 when there is no preview yet. The buttons stay
// above the scrolling area, so they can be reached from any page.
std::uint8_t report_preview_body(Windows& win, Session& session) {
    if (!win.preview.report_preview) return 0;
    const std::uint8_t action = report_actions();
    ImGui::Separator();
    if (ImGui::BeginChild("##report_scroll", ImVec2(0, 0), false, ImGuiWindowFlags_HorizontalScrollbar))
        report_page(*win.preview.report_preview, session.dark_theme);
    ImGui::EndChild();
    return action;
}

// ---------------------------------------------------------------- bars-of-type window

namespace {

bool whole_drag(const char* id, std::uint32_t& value, float speed, int lo, int hi) {
    // Capped at 1048576 before the conversion, so a very large stored count does not turn into a
    // negative int. The stored value is replaced only after an edit, and then lies between lo and
    // hi.
    int v = int(std::min<std::uint32_t>(value, 1u << 20));
    ImGui::SetNextItemWidth(-FLT_MIN);
    const bool changed = ImGui::DragInt(id, &v, speed, lo, hi, "%d", ImGuiSliderFlags_AlwaysClamp);
    if (changed) value = std::uint32_t(std::clamp(v, lo, hi));
    return changed;
}

// The field is drawn by a callback, which runs once the cursor stands in the right column.
void bar_row(const char* label, const std::function<void()>& field) {
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    plain_text(label);
    ImGui::TableNextColumn();
    field();
}

}  // namespace

// Edits the bars of one section in the project directly, while re-checking and going back to
// automatic are requests for the caller. Returns without drawing when no type is chosen or its
// section no longer exists.
void bars_of_type_dialog(Document& doc, Results& results, Windows& win, TypeBarsRequests& req) {
    if (!win.type_bars || win.type_bars->section >= doc.project.sections.size()) return;
    // Built before the widgets run, so the seed, the largest ratio and the other types reflect the
    // state at the start of the frame.
    const TypeBarsView v = type_bars_view(doc.project, results.design, *win.type_bars);
    Rebar& r = doc.project.sections[win.type_bars->section].rebar;
    // 1.–2. the mode; automatic to manual takes the designed bars as the start
    int mode = r.mode == RebarMode::Check ? 1 : 0;
    // This form of RadioButton writes the given number into `mode`, so 0 is automatic and 1 is
    // manual.
    ImGui::RadioButton(gui_text(tr("Otomatis (program memilih)", "Automatic")), &mode, 0);
    ImGui::SameLine();
    ImGui::RadioButton(gui_text(tr("Manual (cek tulangan ini)", "Manual (check these bars)")), &mode, 1);
    const RebarMode chosen = mode == 1 ? RebarMode::Check : RebarMode::Design;
    // Called only on a real change, since it brings in the seed and would otherwise overwrite the
    // user's bars in each frame.
    if (chosen != r.mode) set_rebar_mode(r, chosen, v.seed);
    // 3. the bar grid, read-only while automatic
    ImGui::BeginDisabled(r.mode == RebarMode::Design);
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(5.0f, 3.0f));  // 10 × 6 between cells
    if (ImGui::BeginTable("rb_grid", 2, ImGuiTableFlags_SizingStretchProp)) {
        bar_row(tr("Diameter tulangan utama", "Main bar diameter"), [&] { rebar_diameter_combo("rb_main", r.d_main, bar_diameter_options(), -FLT_MIN); });
        if (v.is_column) {
            bar_row(tr("Jumlah tulangan (kelipatan 4)", "Number of bars (multiple of 4)"), [&] {
                whole_drag("##rb_cols", r.col_bars, 0.2f, 4, 64);
                // Runs whenever the row is drawn, so a count that is not allowed for a column is
                // corrected even if nobody drags it.
                r.col_bars = column_bar_count(r.col_bars);
            });
        } else {
            const char* rows[4][2] = {{"Tumpuan — atas", "Support — top"},
                                      {"Tumpuan — bawah", "Support — bottom"},
                                      {"Lapangan — atas", "Midspan — top"},
                                      {"Lapangan — bawah", "Midspan — bottom"}};
            for (int k = 0; k < 4; ++k) {
                ImGui::PushID(k);
                // The range here is 2 to 16, narrower than in the section editor. A stored count
                // outside it remains until this field is edited.
                bar_row(tr(rows[k][0], rows[k][1]), [&] { whole_drag("##rb_beam", r.beam_bars[k], 0.25f, 2, 16); });
                ImGui::PopID();
            }
        }
        bar_row(tr("Diameter sengkang", "Stirrup diameter"), [&] { rebar_diameter_combo("rb_st", r.d_stirrup, bar_diameter_options(), -FLT_MIN); });
        bar_row(tr("Jarak sengkang (mm)", "Stirrup spacing (mm)"), [&] {
            // Spacing in millimetres. The limits are locals whose addresses are used only during
            // the call.
            const double lo = 50.0, hi = 300.0;
            ImGui::SetNextItemWidth(-FLT_MIN);
            ImGui::DragScalar("##rb_s", ImGuiDataType_Double, &r.s_stirrup, 5.0f, &lo, &hi, "%.0f",
                              ImGuiSliderFlags_AlwaysClamp);
        });
        ImGui::EndTable();
    }
    ImGui::PopStyleVar();
    ImGui::EndDisabled();
    // 4. the requests
    if (kit_button(tr("Terapkan & cek ulang", "Apply & re-check"))) req.apply = true;
    ImGui::SameLine();
    if (kit_button(tr("Kembali ke otomatis", "Back to automatic"))) req.back = true;
    // 5. the type's largest ratio, and the other types the bars also reach
    if (v.max_ratio) {
        // The ratio is optional, so without one the line is simply left out.
        const TypeRatioLine line = type_ratio_line(*v.max_ratio);
        coloured_text(line.text, rgb(line.colour.r, line.colour.g, line.colour.b));
    }
    if (!v.also_types.empty()) {
        std::string names;
        // The separator goes in front of each name but the first, giving "B1, B2" with no comma at
        // the end.
        for (const std::string& n : v.also_types) names += (names.empty() ? "" : ", ") + n;
        weak_text(std::string(tr("Juga berlaku untuk tipe", "Also applies to types")) + ": " + names);
    }
    // 6. the note
    note(tr("Berlaku untuk semua elemen bertipe sama. Mode manual memeriksa tulangan yang Anda tetapkan (lentur, geser, "
            "PMM kolom, SRPMK). Tumpuan kiri dan kanan memakai jumlah yang sama.",
            "Applies to every member of this type."),
         11.0f);
}

}  // namespace tavik
