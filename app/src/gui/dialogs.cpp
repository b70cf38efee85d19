#include "gui/dialogs.hpp"

#include "gui/chrome.hpp"
#include "gui/gui_fonts.hpp"
#include "gui/paint_replay.hpp"
#include "gui/panel_kit.hpp"

#include "base/format.hpp"
#include "base/text.hpp"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <functional>
#include <string>

namespace tavik {

// ---------------------------------------------------------------- Define dialog

namespace {

constexpr float k_sketch_w = 250.0f, k_sketch_h = 230.0f;  // points, one sketch area
constexpr std::array<std::array<const char*, 2>, 4> k_define_tabs{{{"Material", "Material"},
                                                                   {"Penampang frame", "Frame sections"},
                                                                   {"Pelat / deck", "Slab / deck"},
                                                                   {"Pondasi", "Foundations"}}};
constexpr const char* k_role_names[] = {"Auto", "Column", "Beam", "Bracing"};
constexpr const char* k_beam_bar_tips[] = {"Tumpuan atas", "Tumpuan bawah", "Lapangan atas", "Lapangan bawah"};

void cell_tip(const char* id, const char* en) { hover_tip(tr(id, en)); }

bool drag_whole_u32(const char* id, std::uint32_t& v, float speed, std::uint32_t lo, std::uint32_t hi, float width) {
    ImGui::SetNextItemWidth(width);
    return ImGui::DragScalar(id, ImGuiDataType_U32, &v, speed, &lo, &hi, "%u", ImGuiSliderFlags_AlwaysClamp);
}

void define_tabs(std::uint8_t& page) {
    for (std::uint8_t k = 0; k < k_define_tabs.size(); ++k) {
        if (k) ImGui::SameLine(0.0f, 14.0f);
        if (choice_button(tr(k_define_tabs[k][0], k_define_tabs[k][1]), page == k)) page = k;
    }
}

// ---- material page

void material_grade_cell(Material& m) {
    switch (m.kind) {
        case MaterialKind::Steel: {
            ImGui::SetNextItemWidth(110.0f);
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
            if (ImGui::DragScalar("##k", ImGuiDataType_Double, &k, 5.0f, nullptr, nullptr, "K-%.0f") && std::isfinite(k))
                set_concrete_k_grade(m, k);
            hover_tip("fc' = 0,083·K (konversi umum K kubus → fc' silinder)");
            break;
        }
        case MaterialKind::Timber: {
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
std::optional<std::size_t> material_table(std::vector<Material>& materials) {
    std::optional<std::size_t> remove;
    for (const char* h : {tr("Nama", "Name"), tr("Tipe", "Type"), tr("Otomatis", "Auto"), tr("Mutu", "Grade"),
                          "fy / fc' (MPa)", "E (MPa)", "ν", "γ (kN/m³)", tr("Turunan", "Derived"), ""}) {
        ImGui::TableNextColumn();
        strong_text(h);
    }
    for (std::size_t i = 0; i < materials.size(); ++i) {
        Material& m = materials[i];
        apply_auto_properties(m);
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
        bool automatic = !m.manual;
        if (ImGui::Checkbox("##auto", &automatic)) m.manual = !automatic;
        cell_tip("Sifat dihitung otomatis dari mutu (SNI)", "Properties from the grade (SNI)");
        ImGui::TableNextColumn();
        material_grade_cell(m);
        ImGui::TableNextColumn();
        double f = m.strength / 1000.0;
        ImGui::SetNextItemWidth(80.0f);
        if (drag_f64("##f", f, 1.0, "%.2f")) m.strength = f * 1000.0;
        const bool free = m.manual || m.kind == MaterialKind::Other || m.kind == MaterialKind::Timber;
        ImGui::BeginDisabled(!free);
        ImGui::TableNextColumn();
        double e = m.e / 1000.0;
        ImGui::SetNextItemWidth(90.0f);
        if (drag_f64("##e", e, 100.0, "%.0f")) m.e = e * 1000.0;
        ImGui::TableNextColumn();
        const double nu_lo = 0.0, nu_hi = 0.49;
        ImGui::SetNextItemWidth(60.0f);
        ImGui::DragScalar("##nu", ImGuiDataType_Double, &m.nu, 0.01f, &nu_lo, &nu_hi, "%.2f", ImGuiSliderFlags_AlwaysClamp);
        ImGui::TableNextColumn();
        ImGui::SetNextItemWidth(60.0f);
        drag_f64("##g", m.unit_weight, 0.1, "%.1f");
        ImGui::EndDisabled();
        ImGui::TableNextColumn();
        weak_text(material_derived_text(m), k_note_points);
        ImGui::TableNextColumn();
        if (small_button("×")) remove = i;
        ImGui::PopID();
    }
    return remove;
}

void material_add_buttons(std::vector<Material>& materials) {
    bool first = true;
    for (const MaterialAddButton& b : material_add_buttons_table()) {
        if (!first) ImGui::SameLine();
        first = false;
        const bool timber = b.material.kind == MaterialKind::Timber;
        const char* tip = timber ? tr("Kayu kode mutu E20 (Ew = 19 000 MPa). Isi Fb dari SNI 7973 sesuai jenis kayu.",
                                      "Timber grade E20; enter Fb from SNI 7973.")
                                 : nullptr;
        if (kit_button(tr(b.label_id, b.label_en), tip)) materials.push_back(b.material);
    }
}

void timber_reference_table(const std::vector<std::size_t>& timber_materials, Project& p) {
    for (const char* h : {"Material", "Fb", "Ft", "Fc", "Fv", "Fc⊥", "Emin", "Ke", tr("BJ G (sambungan)", "G (connections)"), ""}) {
        ImGui::TableNextColumn();
        strong_text(h);
    }
    for (const std::size_t m : timber_materials) {
        const std::size_t r = ensure_timber_row(p, m);
        TimberRef& t = p.timber[r];
        ImGui::PushID(int(m));
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        plain_text(p.materials[m].name);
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
        value("##ke", t.ke, 0.5, 2.5, 0.05f, "%.2f");
        value("##gs", t.g, 0, 1.2, 0.01f, "%.2f");
        cell_tip("Berat jenis kayu (kering oven) untuk sambungan baut SNI 7973 Bab 12; 0 = sambungan tidak diperiksa",
                 "Specific gravity for bolted connections; 0 = not checked");
        ImGui::TableNextColumn();
        if (timber_row_complete(t)) coloured_text("✔", rgb(80, 170, 90));
        else coloured_text(tr("belum lengkap", "incomplete"), rgb(200, 120, 0));
        p.materials[m].strength = t.fb * 1000.0;
        ImGui::PopID();
    }
}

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
        ImGui::PushID(r.combo);
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        plain_text(tr(r.label_id, r.label_en));
        ImGui::TableNextColumn();
        rebar_grade_combo(r.combo, *r.grade, *r.fy);
        ImGui::SameLine();
        const double lo = 240.0, hi = 700.0;
        ImGui::SetNextItemWidth(110.0f);
        ImGui::DragScalar("##fy", ImGuiDataType_Double, r.fy, 5.0f, &lo, &hi, r.format, ImGuiSliderFlags_AlwaysClamp);
        ImGui::TableNextColumn();
        plain_text(rebar_fu_text(*r.grade, *r.fy, r.with_es));
        ImGui::PopID();
    }
}

void material_page(App& app, DefineRequests& req) {
    Project& p = app.project;
    note(tr("Mode Otomatis: E, ν, dan γ dihitung dari mutu menurut SNI (beton Ec = 4700√fc', baja E = 200 000 MPa). "
            "Matikan Otomatis untuk mengisi sendiri; nilai manual ditandai di laporan.",
            "Automatic: E, ν, γ follow the SNI rules. Untick to enter your own values."),
         11.5f);
    ImGui::Dummy(ImVec2(0, 4));
    constexpr ImGuiTableFlags grid = ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit;
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(10, 6));
    if (ImGui::BeginTable("##materials", 10, grid)) {
        req.remove_material = material_table(p.materials);
        ImGui::EndTable();
    }
    ImGui::PopStyleVar();
    apply_define_requests(app, req);
    material_add_buttons(p.materials);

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

void section_list_panel(App& app, DefineRequests& req) {
    Project& p = app.project;
    const bool valid = app.define_row && *app.define_row < p.sections.size();
    if (kit_button(tr("+ Baru", "+ New"), tr("Penampang persegi baru", "New rectangular section"))) add_new_section(app);
    ImGui::SameLine();
    if (kit_button((std::string("▥ ") + tr("Pustaka", "Library")).c_str(),
                   tr("Pustaka profil baja (WF, H, CNP, pipa, siku …)", "Steel profile library")))
        app.library_open = true;
    ImGui::SameLine();
    if (kit_button("🗐", tr("Duplikat penampang terpilih", "Duplicate selected section"), valid)) req.copy_section = app.define_row;
    ImGui::SameLine();
    if (kit_button("×", tr("Hapus penampang terpilih (hanya bila tidak dipakai)", "Delete selected section (if unused)"), valid))
        req.delete_section = app.define_row;
    ImGui::Separator();
    ImGui::BeginChild("##section_rows");
    const std::vector<std::size_t> counts = section_member_counts(p);
    for (std::size_t i = 0; i < p.sections.size(); ++i) {
        ImGui::PushID(int(i));
        const ImVec2 at = ImGui::GetCursorPos();
        if (ImGui::Selectable("##row", valid && *app.define_row == i, 0, ImVec2(0, ImGui::GetTextLineHeight())))
            app.define_row = i;
        ImGui::SetCursorPos(at);
        strong_text(p.sections[i].name);
        weak_text(section_row_line(p, i, counts[i]), 10.5f);
        ImGui::PopID();
    }
    ImGui::EndChild();
}

void section_shape_fields(FrameSection& s, const Project& p) {
    auto label = [](const char* text) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        plain_text(text);
        ImGui::TableNextColumn();
    };
    label(tr("Nama", "Name"));
    text_field("##sname", s.name, "", 170.0f);
    label("Material");
    const auto m = section_material(p, s);
    ImGui::SetNextItemWidth(160.0f);
    if (ImGui::BeginCombo("##smat", m ? gui_text(p.materials[*m].name) : "")) {
        for (std::size_t k = 0; k < p.materials.size(); ++k) {
            ImGui::PushID(int(k));
            if (ImGui::Selectable(gui_text(p.materials[k].name), m == k)) s.material = k;
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    label(tr("Peran", "Role"));
    ImGui::SetNextItemWidth(160.0f);
    if (ImGui::BeginCombo("##role", k_role_names[std::min<std::size_t>(std::size_t(s.role), 3)])) {
        for (std::size_t k = 0; k < std::size(k_role_names); ++k)
            if (ImGui::Selectable(k_role_names[k], std::size_t(s.role) == k)) s.role = Role(k);
        ImGui::EndCombo();
    }
    cell_tip("Auto: vertikal = kolom, datar = balok, miring = bresing.", "Auto: vertical = column, flat = beam, inclined = brace.");
    label(tr("Bentuk", "Shape"));
    ImGui::SetNextItemWidth(160.0f);
    if (ImGui::BeginCombo("##shape", shape_kind_at(s.shape.index()))) {
        for (std::size_t k = 0; k < k_n_shape_kinds; ++k)
            if (ImGui::Selectable(shape_kind_at(k), s.shape.index() == k)) pick_shape_kind(s.shape, k);
        ImGui::EndCombo();
    }
    int k = 0;
    for (const DimField& f : shape_dim_fields(s.shape)) {  // labeled_drag_dim
        label(f.label);
        ImGui::PushID(k++);
        const double lo = 0.01, hi = 1.0e7;
        ImGui::SetNextItemWidth(110.0f);
        ImGui::DragScalar("##dim", ImGuiDataType_Double, f.value, 1.0f, &lo, &hi, "%.2f", ImGuiSliderFlags_AlwaysClamp);
        ImGui::PopID();
    }
}

void section_rebar_fields(Rebar& r) {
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
    ImGui::SetNextItemWidth(70.0f);
    drag_f64("##cover", r.cover, 1.0, "%.1f");
    label(tr("D utama", "Main D"));
    rebar_diameter_combo("dmain", r.d_main);
    label(tr("Ø sengkang / s", "Tie Ø / s"));
    rebar_diameter_combo("dst", r.d_stirrup);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(80.0f);
    drag_f64("##s", r.s_stirrup, 5.0, "%.0f mm");
    if (r.mode != RebarMode::Check) return;
    label(tr("Balok T/B · L/B", "Beam sup./mid"));
    for (std::size_t k = 0; k < 4; ++k) {
        if (k) ImGui::SameLine();
        ImGui::PushID(int(k));
        drag_whole_u32("##bb", r.beam_bars[k], 0.25f, 0, 40, 40.0f);
        hover_tip(k_beam_bar_tips[k]);
        ImGui::PopID();
    }
    label(tr("Kolom: n tulangan", "Column: n bars"));
    drag_whole_u32("##cb", r.col_bars, 0.25f, 4, 100, 60.0f);
}

void section_editor(FrameSection& s, const Project& p, bool concrete) {
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(10, 5));
    ImGui::BeginGroup();
    if (ImGui::BeginTable("##shape_rows", 2, ImGuiTableFlags_SizingFixedFit)) {
        section_shape_fields(s, p);
        ImGui::EndTable();
    }
    ImGui::EndGroup();
    if (concrete) {
        ImGui::SameLine(0.0f, 18.0f);
        ImGui::BeginGroup();
        if (ImGui::BeginTable("##rebar_rows", 2, ImGuiTableFlags_SizingFixedFit)) {
            section_rebar_fields(s.rebar);
            ImGui::EndTable();
        }
        ImGui::EndGroup();
    }
    ImGui::PopStyleVar();
}

// One 250 × 230 painting area filled by `paint_fn`.
template <class F>
void sketch_area(F&& paint_fn) {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    ImGui::Dummy(ImVec2(k_sketch_w, k_sketch_h));
    paint::Painter painter;
    painter.measure = imgui_text_size;
    paint_fn(painter, Box{at.x, at.y, at.x + k_sketch_w, at.y + k_sketch_h});
    replay(painter, ImGui::GetWindowDrawList());
    trace_view_texts(painter);
}

void section_property_box(const SectionProps& sp) {
    ImGui::BeginGroup();
    strong_text(tr("Properti", "Properties"));
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(8, 3));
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

void section_sketch_panel(const FrameSection& s, bool concrete, bool dark, const SectionProps& sp) {
    sketch_area([&](paint::Painter& painter, Box r) { paint_section_shape(painter, r, s.shape, concrete, dark); });
    if (const auto sketch = rebar_sketch(s.shape, s.role, s.rebar, concrete)) {
        ImGui::SameLine();
        sketch_area([&](paint::Painter& painter, Box r) { paint_rc_section(painter, r, *sketch, dark); });
    }
    ImGui::SameLine();
    section_property_box(sp);
}

void section_page(App& app, DefineRequests& req) {
    Project& p = app.project;
    float& w = app.define_pane_width;
    w = std::clamp(std::isfinite(w) ? w : 270.0f, 220.0f, 420.0f);
    ImGui::BeginChild("##section_list", ImVec2(w, 0), true);
    section_list_panel(app, req);
    ImGui::EndChild();
    ImGui::SameLine(0.0f, 0.0f);
    ImGui::InvisibleButton("##pane_split", ImVec2(6.0f, std::max(ImGui::GetContentRegionAvail().y, 1.0f)));
    if (ImGui::IsItemActive()) w = std::clamp(w + ImGui::GetIO().MouseDelta.x, 220.0f, 420.0f);
    if (ImGui::IsItemHovered() || ImGui::IsItemActive()) ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeEW);
    ImGui::SameLine(0.0f, 0.0f);
    ImGui::BeginChild("##section_body");
    apply_define_requests(app, req);  // copy and delete
    if (const auto c = current_section(app)) {
        if (kit_button(assign_button_text(app.selection.frames.size()).c_str(),
                       tr("Pilih elemen di model, lalu klik untuk memberi penampang ini.", "Select members first."),
                       !app.selection.frames.empty()))
            req.assign_section = c;
        apply_define_requests(app, req);
        ImGui::Separator();
        if (!p.materials.empty()) {
            FrameSection& s = p.sections[*c];
            const bool concrete = section_is_concrete(p, s);
            section_editor(s, p, concrete);
            const SectionProps sp = section_props(s);
            ImGui::Separator();
            section_sketch_panel(s, concrete, app.dark_theme, sp);
        }
    }
    ImGui::EndChild();
    drop_results(app);  // the sections shown for editing no longer match any results
}

}  // namespace

void show_define_dialog(App& app, bool& ok) {
    DefineRequests req;
    define_tabs(app.define_page);
    ImGui::Separator();
    const float foot = ImGui::GetFrameHeightWithSpacing() + ImGui::GetStyle().ItemSpacing.y + 4.0f;
    ImGui::BeginChild("##define_page", ImVec2(0, -foot), false, ImGuiWindowFlags_HorizontalScrollbar);
    switch (app.define_page) {
        case 0: material_page(app, req); break;
        case 1: section_page(app, req); break;
        case 2: strong_text(tr("Pelat / deck", "Slab / deck")); break;
        case 3: strong_text(tr("Pondasi", "Foundations")); break;
        default: break;
    }
    ImGui::EndChild();
    ImGui::Separator();
    ImGui::PushStyleColor(ImGuiCol_Button, rgb(0, 140, 135));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, rgb(0, 160, 155));
    ImGui::PushStyleColor(ImGuiCol_Text, rgb(255, 255, 255));
    if (kit_button("✔ OK")) ok = true;
    ImGui::PopStyleColor(3);
}

// ---------------------------------------------------------------- seismic, wind and modal windows

// ---------------------------------------------------------------- report and export windows

// ---------------------------------------------------------------- bars-of-type window

namespace {

bool whole_drag(const char* id, std::uint32_t& value, float speed, int lo, int hi) {
    int v = int(std::min<std::uint32_t>(value, 1u << 20));
    ImGui::SetNextItemWidth(-FLT_MIN);
    const bool changed = ImGui::DragInt(id, &v, speed, lo, hi, "%d", ImGuiSliderFlags_AlwaysClamp);
    if (changed) value = std::uint32_t(std::clamp(v, lo, hi));
    return changed;
}

void bar_row(const char* label, const std::function<void()>& field) {
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    plain_text(label);
    ImGui::TableNextColumn();
    field();
}

}  // namespace

void bar_diameter_combo(const char* id, double& diameter) {
    const std::string shown = "D" + fixed(diameter, 0);
    ImGui::SetNextItemWidth(-FLT_MIN);
    if (ImGui::BeginCombo((std::string("##") + id).c_str(), shown.c_str())) {
        for (const double d : bar_diameter_options())
            if (ImGui::Selectable(("D" + fixed(d, 0)).c_str(), d == diameter)) diameter = d;
        ImGui::EndCombo();
    }
}

void bars_of_type_dialog(App& app, TypeBarsRequests& req) {
    if (!app.type_bars || app.type_bars->section >= app.project.sections.size()) return;
    const TypeBarsView v = type_bars_view(app.project, app.design, *app.type_bars);
    Rebar& r = app.project.sections[app.type_bars->section].rebar;
    // 1.–2. the mode; automatic to manual takes the designed bars as the start
    int mode = r.mode == RebarMode::Check ? 1 : 0;
    ImGui::RadioButton(gui_text(tr("Otomatis (program memilih)", "Automatic")), &mode, 0);
    ImGui::SameLine();
    ImGui::RadioButton(gui_text(tr("Manual (cek tulangan ini)", "Manual (check these bars)")), &mode, 1);
    const RebarMode chosen = mode == 1 ? RebarMode::Check : RebarMode::Design;
    if (chosen != r.mode) set_rebar_mode(r, chosen, v.seed);
    // 3. the bar grid, read-only while automatic
    ImGui::BeginDisabled(r.mode == RebarMode::Design);
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(5.0f, 3.0f));  // 10 × 6 between cells
    if (ImGui::BeginTable("rb_grid", 2, ImGuiTableFlags_SizingStretchProp)) {
        bar_row(tr("Diameter tulangan utama", "Main bar diameter"), [&] { bar_diameter_combo("rb_main", r.d_main); });
        if (v.is_column) {
            bar_row(tr("Jumlah tulangan (kelipatan 4)", "Number of bars (multiple of 4)"), [&] {
                whole_drag("##rb_cols", r.col_bars, 0.2f, 4, 64);
                r.col_bars = column_bar_count(r.col_bars);
            });
        } else {
            const char* rows[4][2] = {{"Tumpuan — atas", "Support — top"},
                                      {"Tumpuan — bawah", "Support — bottom"},
                                      {"Lapangan — atas", "Midspan — top"},
                                      {"Lapangan — bawah", "Midspan — bottom"}};
            for (int k = 0; k < 4; ++k) {
                ImGui::PushID(k);
                bar_row(tr(rows[k][0], rows[k][1]), [&] { whole_drag("##rb_beam", r.beam_bars[k], 0.25f, 2, 16); });
                ImGui::PopID();
            }
        }
        bar_row(tr("Diameter sengkang", "Stirrup diameter"), [&] { bar_diameter_combo("rb_st", r.d_stirrup); });
        bar_row(tr("Jarak sengkang (mm)", "Stirrup spacing (mm)"), [&] {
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
        const TypeRatioLine line = type_ratio_line(*v.max_ratio);
        coloured_text(line.text, rgb(line.colour.r, line.colour.g, line.colour.b));
    }
    if (!v.also_types.empty()) {
        std::string names;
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
