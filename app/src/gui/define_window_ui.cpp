// The Define window and the steel profile library window.
#include "gui/define_window_ui.hpp"

#include "base/format.hpp"
#include "base/text.hpp"
#include "gui/chrome.hpp"
#include "gui/gui_fonts.hpp"
#include "gui/paint_replay.hpp"
#include "gui/panel_kit.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tavik {

// ---------------------------------------------------------------- Define dialog

namespace {

constexpr float k_sketch_w = 250.0f, k_sketch_h = 230.0f;  // points, one sketch area
// The row index is the DefinePage value, because define_tabs casts its loop counter to that enum,
// so the order here has to follow the enum. Each pair holds the Indonesian and the English text
// for tr.
constexpr std::array<std::array<const char*, 2>, k_n_define_pages> k_define_tabs{{{"Material", "Material"},
                                                                                  {"Penampang frame", "Frame sections"},
                                                                                  {"Pelat / deck", "Slab / deck"},
                                                                                  {"Pondasi", "Foundations"}}};
// Indexed by the numeric value of Role, both for the text in the box and for the picks, so the
// order has to follow that enum.
constexpr const char* k_role_names[] = {"Auto", "Column", "Beam", "Bracing"};
// Same order as Rebar::beam_bars, since section_rebar_fields uses one counter for both: support
// top, support bottom, midspan top, midspan bottom.
constexpr const char* k_beam_bar_tips[] = {"Tumpuan atas", "Tumpuan bawah", "Lapangan atas", "Lapangan bawah"};

void cell_tip(const char* id, const char* en) { hover_tip(tr(id, en)); }

// DragScalar takes its bounds by pointer, so the by-value lo and hi serve as storage for the
// length of the call. AlwaysClamp applies them to typed numbers as well as to dragging.
bool drag_whole_u32(const char* id, std::uint32_t& v, float speed, std::uint32_t lo, std::uint32_t hi, float width) {
    ImGui::SetNextItemWidth(width);
    return ImGui::DragScalar(id, ImGuiDataType_U32, &v, speed, &lo, &hi, "%u", ImGuiSliderFlags_AlwaysClamp);
}

// The click is stored before show_define_dialog switches on the page, so the new page is drawn in
// the same frame. An empty page equals none of the choices and highlights no tab, while the dialog
// then falls back to the material page.
void define_tabs(std::optional<DefinePage>& page) {
    for (std::uint8_t k = 0; k < k_define_tabs.size(); ++k) {
        if (k) ImGui::SameLine(0.0f, 14.0f);
        if (choice_button(tr(k_define_tabs[k][0], k_define_tabs[k][1]), page == DefinePage(k))) page = DefinePage(k);
    }
}

// ---- material page

void material_grade_cell(Material& m) {
    switch (m.kind) {
        case MaterialKind::Steel: {
            ImGui::SetNextItemWidth(110.0f);
            // Strength is stored in kPa and the grade table is in MPa: 240000 becomes 240. The
            // entry within 0.5 MPa of it is highlighted, so a rounding difference does not lose
            // the mark.
            const double fy = m.strength / 1000.0;
            if (ImGui::BeginCombo("##grade", gui_text(steel_grade_shown(m)))) {
                for (std::size_t g = 0; g < std::size(k_steel_grades); ++g)
                    if (ImGui::Selectable(gui_text(steel_grade_entry(k_steel_grades[g])),
                                          std::abs(k_steel_grades[g].fy - fy) < 0.5))
                        pick_steel_grade(m, g);
                ImGui::EndCombo();
            }
            break;
        }
        case MaterialKind::Concrete: {
            double k = concrete_k_grade(m);
            ImGui::SetNextItemWidth(80.0f);
            // This drag has no bounds, so the value is tested for being finite before it reaches
            // the material. By the factor in the tip, K 300 stands for fc' = 0.083 · 300 = 24.9
            // MPa.
            if (ImGui::DragScalar("##k", ImGuiDataType_Double, &k, 5.0f, nullptr, nullptr, "K-%.0f") &&
                std::isfinite(k))
                set_concrete_k_grade(m, k);
            cell_tip("fc' = 0,083·K (konversi umum K kubus → fc' silinder)",
                     "fc' = 0.083·K (the usual conversion from the K cube to the fc' cylinder)");
            break;
        }
        case MaterialKind::Timber: {
            int code = timber_grade_code(m);
            ImGui::SetNextItemWidth(80.0f);
            // The clamp holds for typed codes too. By the formula in the tip, codes 6 to 26 cover
            // Ew from 5000 to 25 000 MPa.
            if (ImGui::DragInt("##code", &code, 1.0f, 6, 26, "E%d", ImGuiSliderFlags_AlwaysClamp))
                set_timber_grade_code(m, code);
            cell_tip("Kode mutu kayu SNI 7973: Ew = (kode − 1)·1000 MPa. Kolom fy/fc' diisi Fb (MPa).",
                     "SNI 7973 timber grade code: Ew = (code − 1)·1000 MPa. The fy/fc' column holds Fb (MPa).");
            break;
        }
        case MaterialKind::Other:
            ImGui::TextUnformatted("");
            break;
    }
}

// Draws the header and one row per material; the row whose "×" was clicked.
std::optional<std::size_t> material_table(std::vector<Material>& materials, FieldFaults& faults) {
    // The clicked row is handed back instead of being erased here, because erasing inside the loop
    // would shift the rows still to be drawn and leave m pointing at the wrong element.
    // material_page acts on it once the table has ended.
    std::optional<std::size_t> remove;
    for (const char* h : {tr("Nama", "Name"), tr("Tipe", "Type"), tr("Otomatis", "Auto"), tr("Mutu", "Grade"),
                          "fy / fc' (MPa)", "E (MPa)", "ν", "γ (kN/m³)", tr("Turunan", "Derived"), ""}) {
        // No TableNextRow is needed for the header: the first TableNextColumn of a table opens its
        // first row. The ten headings fill exactly the ten columns given to BeginTable, so a new
        // column needs a heading here, a cell below and a higher count there.
        ImGui::TableNextColumn();
        strong_text(h);
    }
    for (std::size_t i = 0; i < materials.size(); ++i) {
        Material& m = materials[i];
        // Runs before the row's widgets, so the read-only cells are up to date when drawn. A kind,
        // grade or strength changed further down in this row reaches this call on the next frame.
        apply_auto_properties(m);
        // The widget ids below are the same in each row; the index keeps them apart, even for two
        // materials with the same name.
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
        // The box shows the inverse of the stored flag, so it works on a local copy and is written
        // back only on a click.
        bool automatic = !m.manual;
        if (ImGui::Checkbox("##auto", &automatic)) m.manual = !automatic;
        cell_tip("Sifat dihitung otomatis dari mutu (SNI)", "Properties from the grade (SNI)");
        ImGui::TableNextColumn();
        material_grade_cell(m);
        ImGui::TableNextColumn();
        // The row number becomes part of each fault key, as in "strength:2" for the third
        // material, so that an entry error in one row is not mixed up with the same field of
        // another.
        const std::string row = std::to_string(i);
        number_input("##f", m.strength, number_field(define_number_fields(), "strength"), faults, "strength:" + row,
                     80.0f, 0.001);  // kPa shown in MPa
        // E, ν and γ can be typed for manual materials and for the kinds Other and Timber; in the
        // remaining cases they are shown greyed. The strength field stands before the disabled
        // block and stays editable in automatic mode.
        const bool free = m.manual || m.kind == MaterialKind::Other || m.kind == MaterialKind::Timber;
        ImGui::BeginDisabled(!free);
        ImGui::TableNextColumn();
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
        // One optional is enough, since a frame brings at most one click.
        if (small_button("×")) remove = i;
        ImGui::PopID();
    }
    return remove;
}

// Adds a copy of the button's ready-made material at the end of the list. It has to run after
// material_table, which holds references into the same vector; a new row appears there on the next
// frame.
void material_add_buttons(std::vector<Material>& materials) {
    bool first = true;
    for (const MaterialAddButton& b : material_add_buttons_table()) {
        if (!first) ImGui::SameLine();
        first = false;
        // Timber is the one kind with a tip, because its Fb still has to be entered by hand; the
        // other buttons pass a null tip.
        const bool timber = b.material.kind == MaterialKind::Timber;
        const char* tip = timber ? tr("Kayu kode mutu E20 (Ew = 19 000 MPa). Isi Fb dari SNI 7973 sesuai jenis kayu.",
                                      "Timber grade E20; enter Fb from SNI 7973.")
                                 : nullptr;
        if (kit_button(tr(b.label_id, b.label_en), tip)) materials.push_back(b.material);
    }
}

// Takes indices into p.materials and draws one row of reference values for each, in the order of
// the headings. The indices must match the current list, so material_page collects them after
// removals and additions.
void timber_reference_table(const std::vector<std::size_t>& timber_materials, Project& p) {
    for (const char* h :
         {"Material", "Fb", "Ft", "Fc", "Fv", "Fc⊥", "Emin", "Ke", tr("BJ G (sambungan)", "G (connections)"), ""}) {
        ImGui::TableNextColumn();
        strong_text(h);
    }
    for (const std::size_t m : timber_materials) {
        // The row index is fetched first and the reference taken after it, anew for each material.
        // If p.timber grows in a later pass, no reference from an earlier pass is still in use.
        const std::size_t r = ensure_timber_row(p, m);
        TimberRef& t = p.timber[r];
        ImGui::PushID(int(m));
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        plain_text(p.materials[m].name);
        // Each call moves on to the next column itself, so the order of the calls below is the
        // column order. The bounds are doubles because DragScalar reads them as the same type as
        // the value.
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
        // Unlike the stresses, Ke cannot be dragged to zero: its range is 0.5 to 2.5.
        value("##ke", t.ke, 0.5, 2.5, 0.05f, "%.2f");
        value("##gs", t.g, 0, 1.2, 0.01f, "%.2f");
        cell_tip("Berat jenis kayu (kering oven) untuk sambungan baut SNI 7973 Bab 12; 0 = sambungan tidak diperiksa",
                 "Specific gravity for bolted connections; 0 = not checked");
        ImGui::TableNextColumn();
        // Judged after the editors of the row, so the mark follows a value in the frame in which
        // it is changed.
        if (timber_row_complete(t))
            coloured_text("✔", rgb(80, 170, 90));
        else
            coloured_text(tr("belum lengkap", "incomplete"), rgb(200, 120, 0));
        // Fb is the source of a timber's strength: 15 MPa is stored as 15000 kPa. The copy is made
        // for each row drawn here, after material_table, and so replaces whatever the strength
        // field of that table set in this frame.
        p.materials[m].strength = t.fb * 1000.0;
        ImGui::PopID();
    }
}

// Edits the main bars and the stirrups with one loop body: each Row points at its grade and fy
// inside the design preferences. The pointers are used only during this call.
void rebar_grade_rows(DesignPrefs& d) {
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
        // The combo name doubles as the id scope, which keeps the two "##fy" drags apart.
        ImGui::PushID(r.combo);
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        plain_text(tr(r.label_id, r.label_en));
        ImGui::TableNextColumn();
        // The combo receives both the grade and fy and comes before the drag, so a fy set by a
        // pick is what the drag shows in the same frame. The drag can then move fy within 240 to
        // 700 MPa.
        rebar_grade_combo(r.combo, *r.grade, *r.fy);
        ImGui::SameLine();
        const double lo = 240.0, hi = 700.0;
        ImGui::SetNextItemWidth(110.0f);
        ImGui::DragScalar("##fy", ImGuiDataType_Double, r.fy, 5.0f, &lo, &hi, r.format, ImGuiSliderFlags_AlwaysClamp);
        ImGui::TableNextColumn();
        // Built last in the row, so the text follows a grade or fy changed in this frame. Only the
        // main bars ask for the variant with Es.
        plain_text(rebar_fu_text(*r.grade, *r.fy, r.with_es));
        ImGui::PopID();
    }
}

// Works in a fixed order: draw the table, apply the removal, offer the add buttons, then list the
// timbers. The later steps use indices into the material list, so the list has to be settled
// before them.
void material_page(App& app, DefineRequests& req) {
    Project& p = app.doc.project;
    note(tr("Mode Otomatis: E, ν, dan γ dihitung dari mutu menurut SNI (beton Ec = 4700√fc', baja E = 200 000 MPa). "
            "Matikan Otomatis untuk mengisi sendiri; nilai manual ditandai di laporan.",
            "Automatic: E, ν, γ follow the SNI rules. Untick to enter your own values."),
         11.5f);
    ImGui::Dummy(ImVec2(0, 4));
    constexpr ImGuiTableFlags grid = ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit;
    // Pushed and popped outside the if, so the style stack stays balanced when BeginTable returns
    // false and its body is skipped.
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(10, 6));
    if (ImGui::BeginTable("##materials", 10, grid)) {
        req.remove_material = material_table(p.materials, app.win.define.faults);
        ImGui::EndTable();
    }
    ImGui::PopStyleVar();
    // Comes after EndTable, when no reference into the material list is held any more.
    apply_define_requests(app, req);
    material_add_buttons(p.materials);

    // Collected anew on each draw and only after the list has changed: removing material 1 moves a
    // timber from index 3 to 2, and an older list would then name the wrong row.
    std::vector<std::size_t> timber;
    for (std::size_t k = 0; k < p.materials.size(); ++k)
        if (p.materials[k].kind == MaterialKind::Timber) timber.push_back(k);
    if (!timber.empty()) {
        ImGui::Separator();
        strong_text(tr("Nilai desain acuan kayu — SNI 7973:2013 (MPa)",
                       "Timber reference design values — SNI 7973:2013 (MPa)"));
        note(
            tr("Isi dari tabel nilai desain acuan SNI 7973 sesuai jenis & kode mutu kayu yang dipakai (program tidak "
               "mengisi otomatis). Faktor LRFD dipakai: KF, φ, λ (Tabel N3); CM = Ct = Ci = CF = 1; CL = 1 (tepi "
               "tekan dikekang gording/plafon).",
               "Enter from the SNI 7973 reference value tables for the species / grade used (not filled "
               "automatically). LRFD factors KF, φ, λ applied; CM = Ct = Ci = CF = 1; CL = 1."));
        ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(8, 4));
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
    note(
        tr("Untuk SRPMK tulangan lentur harus BjTS 420B atau setara (SNI 2847 §20.2.2.5). Mutu tulangan dipakai "
           "seluruh desain beton.",
           "SMF flexural bars must be BjTS 420B or equivalent (SNI 2847 §20.2.2.5)."));
}

// ---- section page

void section_list_panel(Document& doc, Windows& win, DefineRequests& req) {
    Project& p = doc.project;
    // The remembered row may be empty or lie past the end of the list, for instance after a
    // section has gone. This test guards the dereference below and greys the copy and delete
    // buttons.
    const bool valid = win.define.define_row && *win.define.define_row < p.sections.size();
    // A new section is added at once, before the rows are counted and drawn. Copy and delete are
    // only noted in req and carried out by section_page after the list has ended.
    if (kit_button(tr("+ Baru", "+ New"), tr("Penampang persegi baru", "New rectangular section")))
        add_new_section(doc, win);
    ImGui::SameLine();
    if (kit_button((std::string("▥ ") + tr("Pustaka", "Library")).c_str(),
                   tr("Pustaka profil baja (WF, H, CNP, pipa, siku …)", "Steel profile library")))
        win.library.open = true;
    ImGui::SameLine();
    if (kit_button("🗐", tr("Duplikat penampang terpilih", "Duplicate selected section"), valid))
        req.copy_section = win.define.define_row;
    ImGui::SameLine();
    if (kit_button("×",
                   tr("Hapus penampang terpilih (hanya bila tidak dipakai)", "Delete selected section (if unused)"),
                   valid))
        req.delete_section = win.define.define_row;
    ImGui::Separator();
    ImGui::BeginChild("##section_rows");
    // Taken after the New button, because the loop runs over the current number of sections and
    // reads one count for each.
    const std::vector<std::size_t> counts = section_member_counts(p);
    for (std::size_t i = 0; i < p.sections.size(); ++i) {
        ImGui::PushID(int(i));
        // The clickable row is drawn first without a visible label, then the cursor goes back and
        // the name is written over it. The id therefore comes from the index alone, and empty or
        // repeated names do not disturb the click.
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
    // An empty `shown` gives an empty box; otherwise it must be an index inside the list. EndCombo
    // belongs only to a BeginCombo that returned true, hence the early return for a closed box.
    if (!ImGui::BeginCombo(id, shown ? gui_text(materials[*shown].name) : "")) return;
    for (std::size_t k = 0; k < materials.size(); ++k) {
        // Names may repeat, so the index makes each entry's id unique.
        ImGui::PushID(int(k));
        // An empty `shown` equals no index and marks nothing. `material` changes only on a pick,
        // so a stored index that differs from `shown` is left alone until then.
        if (ImGui::Selectable(gui_text(materials[k].name), shown == k)) material = k;
        ImGui::PopID();
    }
    ImGui::EndCombo();
}

void section_shape_fields(FrameSection& s, const Project& p, FieldFaults& faults) {
    // Starts a new row, writes the text in the first column and leaves the cursor in the second,
    // where the caller's widget goes.
    auto label = [](const char* text) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        plain_text(text);
        ImGui::TableNextColumn();
    };
    label(tr("Nama", "Name"));
    text_field("##sname", s.name, "", 170.0f);
    label("Material");
    material_combo("##smat", p.materials, section_material(p, s), s.material, 160.0f);
    label(tr("Peran", "Role"));
    ImGui::SetNextItemWidth(160.0f);
    // The cap at 3 keeps the lookup inside the four names if the stored role has a larger value.
    if (ImGui::BeginCombo("##role", k_role_names[std::min<std::size_t>(std::size_t(s.role), 3)])) {
        for (std::size_t k = 0; k < std::size(k_role_names); ++k)
            if (ImGui::Selectable(k_role_names[k], std::size_t(s.role) == k)) s.role = Role(k);
        ImGui::EndCombo();
    }
    cell_tip("Auto: vertikal = kolom, datar = balok, miring = bresing.",
             "Auto: vertical = column, flat = beam, inclined = brace.");
    label(tr("Bentuk", "Shape"));
    ImGui::SetNextItemWidth(160.0f);
    // The kind of shape is the index of its current alternative. A pick changes the shape before
    // the dimension rows below are built, so they already belong to the new kind.
    if (ImGui::BeginCombo("##shape", shape_kind_at(s.shape.index()))) {
        for (std::size_t k = 0; k < k_n_shape_kinds; ++k)
            if (ImGui::Selectable(shape_kind_at(k), s.shape.index() == k)) pick_shape_kind(s.shape, k);
        ImGui::EndCombo();
    }
    int k = 0;
    // Each field holds a pointer to a dimension inside s.shape. The pointers hold only as long as
    // the shape keeps its kind, so nothing in this loop may change it.
    for (const DimField& f : shape_dim_fields(s.shape)) {  // labeled_drag_dim
        label(f.label);
        // The increment comes before the key is built: the first dimension has the id 0 but the
        // fault key "dim:1", the second has 1 and "dim:2".
        ImGui::PushID(k++);
        number_input("##dim", *f.value, number_field(define_number_fields(), "dim"), faults, "dim:" + std::to_string(k),
                     110.0f);
        ImGui::PopID();
    }
}

// Cover, diameters and tie spacing are shown in both modes; the bar counts follow only in Check
// mode, where the user's own bars are examined.
void section_rebar_fields(Rebar& r, FieldFaults& faults) {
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
    number_input("##cover", r.cover, number_field(define_number_fields(), "cover"), faults, "cover", 70.0f);
    label(tr("D utama", "Main D"));
    rebar_diameter_combo("dmain", r.d_main);
    label(tr("Ø sengkang / s", "Tie Ø / s"));
    rebar_diameter_combo("dst", r.d_stirrup);
    ImGui::SameLine();
    number_input("##s", r.s_stirrup, number_field(define_number_fields(), "s_stirrup"), faults, "s_stirrup", 80.0f);
    // In Design mode the counts are hidden but not reset, so they are back when the user returns
    // to Check.
    if (r.mode != RebarMode::Check) return;
    label(tr("Balok T/B · L/B", "Beam sup./mid"));
    for (std::size_t k = 0; k < 4; ++k) {
        if (k) ImGui::SameLine();
        ImGui::PushID(int(k));
        // A speed of 0.25 means roughly one bar for four pixels of mouse travel. Zero is allowed
        // for each of the four beam positions, whereas a column keeps at least 4 bars.
        drag_whole_u32("##bb", r.beam_bars[k], 0.25f, 0, 40, 40.0f);
        hover_tip(k_beam_bar_tips[k]);
        ImGui::PopID();
    }
    label(tr("Kolom: n tulangan", "Column: n bars"));
    drag_whole_u32("##cb", r.col_bars, 0.25f, 4, 100, 60.0f);
}

void section_editor(FrameSection& s, const Project& p, bool concrete, FieldFaults& faults) {
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(10, 5));
    // Each table is wrapped in a group so that SameLine sees it as one item and puts the
    // reinforcement beside the whole shape table. For a section that is not concrete the second
    // group is left out.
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
    // Read before Dummy, which reserves the space in the layout and moves the cursor past it. The
    // box given to paint_fn is thus in screen coordinates.
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(k_sketch_w, k_sketch_h));
    paint::Painter painter;
    // Has to be set before paint_fn runs, so that the painting code can measure its texts. What it
    // leaves in the painter is then drawn by replay into the current window.
    painter.measure = imgui_text_size;
    paint_fn(painter, Box{at.x, at.y, at.x + k_sketch_w, at.y + k_sketch_h});
    replay(painter, ImGui::GetWindowDrawList());
    trace_view_texts(painter);
}

void section_property_box(const SectionProps& sp) {
    ImGui::BeginGroup();
    strong_text(tr("Properti", "Properties"));
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(8, 3));
    // Four columns make two label and value pairs per row. TableNextColumn wraps by itself, so
    // five properties give three rows, the last one half filled.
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

// Puts the outline, the reinforcement sketch and the properties side by side. When rebar_sketch
// returns nothing, the second area is left out and the property box moves up beside the outline.
void section_sketch_panel(const FrameSection& s, bool concrete, bool dark, const SectionProps& sp) {
    sketch_area([&](paint::Painter& painter, Box r) { paint_section_shape(painter, r, s.shape, concrete, dark); });
    if (const auto sketch = rebar_sketch(s.shape, s.role, s.rebar, concrete)) {
        ImGui::SameLine();
        sketch_area([&](paint::Painter& painter, Box r) { paint_rc_section(painter, r, *sketch, dark); });
    }
    ImGui::SameLine();
    section_property_box(sp);
}

// Splits the page into the section list, a strip for dragging and the editor. The width is a
// reference into the window state, so a drag lasts beyond this frame.
void section_page(App& app, DefineRequests& req) {
    Project& p = app.doc.project;
    float& w = app.win.define.define_pane_width;
    // The finite test has to come first, because clamp lets a NaN through: NaN becomes 270, while
    // 100 becomes 220 and 500 becomes 420.
    w = std::clamp(std::isfinite(w) ? w : 270.0f, 220.0f, 420.0f);
    ImGui::BeginChild("##section_list", ImVec2(w, 0), true);
    section_list_panel(app.doc, app.win, req);
    ImGui::EndChild();
    ImGui::SameLine(0.0f, 0.0f);
    // The strip between the panes is a button without looks, 6 points wide with no spacing on
    // either side. InvisibleButton does not accept a zero size, so the height is at least 1.
    ImGui::InvisibleButton("##pane_split", ImVec2(6.0f, std::max(ImGui::GetContentRegionAvail().y, 1.0f)));
    // The list has already been drawn at the old width, so the change shows on the next frame.
    if (ImGui::IsItemActive()) w = std::clamp(w + ImGui::GetIO().MouseDelta.x, 220.0f, 420.0f);
    // The active test keeps the resize cursor when the mouse runs ahead of the strip during a
    // drag.
    if (ImGui::IsItemHovered() || ImGui::IsItemActive()) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
    ImGui::SameLine(0.0f, 0.0f);
    ImGui::BeginChild("##section_body");
    // Placed between the list and current_section, so that the index found below refers to the
    // list after a copy or delete.
    apply_define_requests(app, req);  // copy and delete
    // Without a current section the body of the page stays empty.
    if (const auto c = current_section(app.doc, app.win)) {
        if (kit_button(assign_button_text(app.ws.selection.frames.size()).c_str(),
                       tr("Pilih elemen di model, lalu klik untuk memberi penampang ini.", "Select members first."),
                       !app.ws.selection.frames.empty()))
            req.assign_section = c;
        // A second call, so that an assignment is carried out in the frame of its click. It stands
        // before the reference into p.sections is taken.
        apply_define_requests(app, req);
        ImGui::Separator();
        if (!p.materials.empty()) {
            FrameSection& s = p.sections[*c];
            // Decided before the editor, so a new material shows or hides the reinforcement fields
            // on the next frame. The properties are computed after the editor and follow an edited
            // dimension at once.
            const bool concrete = section_is_concrete(p, s);
            section_editor(s, p, concrete, app.win.define.faults);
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
    for (const char* h : {tr("Nama", "Name"), tr("Tipe", "Type"), "Material", "t (mm)", tr("Tulangan", "Rebar"),
                          "s (mm)", tr("Cek", "Check"), tr("ks tanah (kN/m³)", "ks soil (kN/m³)"), ""}) {
        ImGui::TableNextColumn();
        strong_text(h);
    }
    for (std::size_t i = 0; i < p.slab_types.size(); ++i) {
        SlabType& t = p.slab_types[i];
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
        // The box shows what slab_material finds for this type, while a pick is written to the
        // stored index.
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
        // Both buttons only note the row, because t refers into the vector that a copy or delete
        // would change. slab_page applies them after the table.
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
    apply_define_requests(app, req);
    // Adding is left until after the grid, so that no row reference is alive when the vector
    // grows.
    if (kit_button(tr("+ Pelat", "+ Slab"))) p.slab_types.push_back(new_slab_type(p));
    ImGui::SameLine();
    if (kit_button("Assign")) slab_assign_hint(app.ws, app.session);
    note(tr(
        "Berat sendiri pelat = t·γ ditambahkan otomatis ke kasus dengan faktor BS > 0 (DEAD). Cek = tulangan diinput "
        "(Check Design).",
        "Slab self-weight t·γ is added automatically to cases with SW factor > 0."));
}

// ---- foundations page

void labelled_field(const char* label, const char* id, double& v, const char* key, FieldFaults& faults) {
    // Continues the current line, so the caller must have drawn something on it already. The key
    // selects the number rule and also names the fault; it needs no row number because there is
    // just one default foundation.
    ImGui::SameLine();
    plain_text(label);
    ImGui::SameLine();
    number_input(id, v, number_field(define_number_fields(), key), faults, key, 80.0f);
}

// The caller passes the project and its own design part as d. Edits made through d are therefore
// already visible in p when the pile summary line is built from it.
void default_foundation_row(const Project& p, DesignPrefs& d, FieldFaults& faults) {
    strong_text(tr("Pondasi bawaan (tumpuan tanpa definisi)", "Default foundation (supports without a definition)"));
    // Zero means a spread footing and any other value means piles: a stored 2 would show as piles,
    // and a click on that button stores 1.
    if (ImGui::RadioButton(gui_text(tr("Telapak", "Spread footing")), d.found_kind == 0)) d.found_kind = 0;
    ImGui::SameLine();
    if (ImGui::RadioButton(gui_text(tr("Tiang + pile cap", "Piles + pile cap")), d.found_kind != 0)) d.found_kind = 1;
    if (d.found_kind == 0) {
        labelled_field("qa (kPa)", "##qa_default", d.qa_default, "qa_default", faults);
        // The pile values are only hidden for a footing, not cleared.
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
    weak_text(
        tr("Data N-SPT diisi di dialog Gempa › Data tanah N-SPT. Jumlah tiang dan tebal pile cap dipilih otomatis.",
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
        // The fault key comes from the widget id without its two leading # signs, so each id must
        // start with them: "##pd" in row 3 gives "found_pd:3". B and L share the rule "found_bl"
        // but keep separate faults, "found_b:3" and "found_l:3".
        const auto value = [&](const char* id, double& v, const char* key) {
            number_input(id, v, number_field(define_number_fields(), key), faults,
                         "found_" + std::string(id + 2) + ":" + row, 70.0f);
        };
        ImGui::PushID(int(i));
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        text_field("##name", f.name, "", 100.0f);
        ImGui::TableNextColumn();
        // Drawn ahead of the pile columns, so a click enables or greys them in the same frame.
        ImGui::Checkbox("##pile", &f.pile);
        ImGui::TableNextColumn();
        value("##b", f.b_mm, "found_bl");
        ImGui::TableNextColumn();
        value("##l", f.l_mm, "found_bl");
        ImGui::TableNextColumn();
        value("##h", f.h_mm, "found_h");
        ImGui::TableNextColumn();
        value("##qa", f.qa, "found_qa");
        ImGui::TableNextColumn();
        // Zero leaves the number of piles to the program; 50 is the upper limit.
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
        if (small_button("×")) req.delete_foundation = i;
        ImGui::PopID();
    }
}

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
    // The deletion is applied before the buttons below are drawn, so their index k counts in the
    // shortened list.
    apply_define_requests(app, req);
    if (kit_button(tr("+ Telapak", "+ Spread footing"))) p.foundations.push_back(new_spread_footing(p));
    ImGui::SameLine();
    if (kit_button("+ Pile cap")) p.foundations.push_back(new_pile_cap(p));
    ImGui::SameLine();
    if (kit_button(tr("Pilih semua tumpuan", "Select all supports"))) select_all_supports(app.doc, app.ws);
    if (!p.foundations.empty()) {
        plain_text(tr("Assign ke joint dipilih:", "Assign to selected joints:"));
        for (std::size_t k = 0; k < p.foundations.size(); ++k) {
            ImGui::SameLine();
            // Two foundations may have the same name, and the name is the button's label, so the
            // index keeps the ids distinct.
            ImGui::PushID(int(k));
            if (kit_button(p.foundations[k].name.c_str())) req.assign_foundation = k;
            ImGui::PopID();
        }
        // Waits until the loop over the foundations is finished, then assigns in the same frame as
        // the click.
        apply_define_requests(app, req);
    }
    note(tr(
        "Joint tumpuan tanpa definisi memakai pondasi bawaan di atas. Pile cap: Qa = 0 berarti daya dukung dari data "
        "N-SPT; n tiang = 0 berarti dipilih otomatis; h = 0 berarti tebal dipilih otomatis.",
        "Supports without a definition use the default above."));
}

}  // namespace

// On a click `chosen` receives an index into doc.steel_library, not into the filtered rows. It is
// left untouched otherwise, so the caller has to pass it in empty to recognise a pick.
void steel_library_dialog(Document& doc, Windows& win, std::optional<std::size_t>& chosen) {
    plain_text("🔍");
    ImGui::SameLine();
    text_field("##library_search", win.library.library_search, "", 260.0f);
    ImGui::SameLine();
    // Stands before the filter, so that the row indices are worked out on the library as it is
    // after an import.
    if (kit_button(tr("Impor pustaka JSON…", "Import JSON library…"))) import_steel_library(doc);
    const std::vector<std::size_t> rows = library_search_filter(doc.steel_library, win.library.library_search);
    constexpr float header_h = 20.0f, row_h = 20.0f, body_max = 400.0f;
    // The table grows with the hits up to 400 points and then scrolls: 7 rows take 140 points,
    // while 21 or more reach the limit. The header and the cell padding are added on top.
    const float body = std::min(body_max, float(rows.size()) * row_h);
    constexpr ImGuiTableFlags flags = ImGuiTableFlags_ScrollY | ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV;
    if (ImGui::BeginTable("##library", 5, flags,
                          ImVec2(0.0f, header_h + body + 2.0f * ImGui::GetStyle().CellPadding.y))) {
        // Keeps the header row in place while the body scrolls. This and the column setup have to
        // come before the first row is started.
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
        ImGuiListClipper clip;         // only the rows in view are laid out and computed
        clip.Begin(int(rows.size()));  // the row height measured on the first row
        while (clip.Step())
            for (int r = clip.DisplayStart; r < clip.DisplayEnd; ++r) {  // profile_library_rows
                // r counts within the filtered list, i within the library: if the filter leaves 4,
                // 9 and 12, then r = 1 stands for profile 9.
                const std::size_t i = rows[std::size_t(r)];
                const std::array<std::string, 4> cells = library_row_cells(doc.steel_library[i]);
                ImGui::TableNextRow(0, row_h);
                // The four texts fill the first four columns, which leaves the fifth for the add
                // button.
                for (const std::string& c : cells) {
                    ImGui::TableNextColumn();
                    plain_text(c);
                }
                ImGui::TableNextColumn();
                // The library index serves as the id, so a button keeps its identity when the
                // search text changes the position of its row.
                ImGui::PushID(int(i));
                if (small_button(tr("+ Tambah", "+ Add"))) chosen = i;
                ImGui::PopID();
            }
        ImGui::EndTable();
    }
    note(tr(
        "Properti dihitung geometris dari dimensi nominal (tanpa fillet). Cocokkan dengan tabel pabrik untuk pekerjaan "
        "yang ditandatangani.",
        "Properties are geometric from nominal dimensions (no fillets)."));
}

// Draws the tabs, the chosen page in a scrolling child and the OK button below it. The pages edit
// app.doc.project directly, so OK carries no data back; `ok` is set to true on a click and not
// touched otherwise.
void show_define_dialog(App& app, bool& ok) {
    // Starts empty on each frame. The pages fill it and apply it themselves, in between their own
    // widgets, so nothing is left to do with it after the switch.
    DefineRequests req;
    define_tabs(app.win.define.define_page);
    ImGui::Separator();
    // Height kept free for the separator and the button; the negative child height means all the
    // space but this. With ImGui's default style at a 13 point font it is 23 + 4 + 4 = 31.
    const float foot = ImGui::GetFrameHeightWithSpacing() + ImGui::GetStyle().ItemSpacing.y + 4.0f;
    ImGui::BeginChild("##define_page", ImVec2(0, -foot), false, ImGuiWindowFlags_HorizontalScrollbar);
    switch (app.win.define.define_page.value_or(DefinePage::Materials)) {
        case DefinePage::Materials:
            material_page(app, req);
            break;
        case DefinePage::Sections:
            section_page(app, req);
            break;
        case DefinePage::Slabs:
            slab_page(app, req);
            break;
        case DefinePage::Foundations:
            foundation_page(app, req);
            break;
    }
    // EndChild is due whatever BeginChild returned, unlike the End calls of tables and combos.
    ImGui::EndChild();
    ImGui::Separator();
    ImGui::PushStyleColor(ImGuiCol_Button, rgb(0, 140, 135));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, rgb(0, 160, 155));
    ImGui::PushStyleColor(ImGuiCol_Text, rgb(255, 255, 255));
    // Checked after the page has been drawn, so a faulty entry made in this frame already blocks
    // the button. The pages share one fault store, which lets a fault noted on one tab count while
    // another is shown.
    if (kit_button("✔ OK", nullptr, apply_allowed(app.win.define.faults))) ok = true;
    // The count must equal the three colours pushed above.
    ImGui::PopStyleColor(3);
}

}  // namespace tavik
