#include "app/wizard_window.hpp"
#include "app/long_work.hpp"

#include "base/format.hpp"
#include "base/text.hpp"
#include "project/doc.hpp"
#include "app/session_state.hpp"

#include <algorithm>
#include <memory>
#include <cmath>
#include <iterator>

namespace tavik {

namespace {

using K = StructureKind;
using P = WizardParams;
using I = RowInput;

const char* const k_times = "\u00d7";

// ---------------------------------------------------------------- choice tables

constexpr const char* k_beam_supports[] = {"Sederhana", "Kantilever", "Jepit-jepit", "Propped"};
constexpr const char* k_truss_types[] = {"Pratt", "Howe", "Warren"};
constexpr const char* k_bracings[] = {"Silang X", "K", "Diagonal"};
constexpr const char* k_stair_shapes[] = {"Lurus", "Bentuk L", "Bentuk U"};
constexpr const char* k_landings[] = {"Ditumpu balok/dinding", "Bebas"};
constexpr const char* k_bases[] = {"Jepit", "Sendi"};
constexpr const char* k_truss_forms[] = {"Kayu: tiang makelar + skor", "Kayu: tiang rangkap (dua tiang + balok kunci)",
                                         "Baja ringan: tipe W", "Setengah kuda-kuda / atap sandar"};
constexpr const char* k_frame_materials[] = {"Kayu", "Baja ringan (canai dingin)", "Baja profil"};
constexpr const char* k_site_classes[] = {"SA batuan keras", "SB batuan", "SC tanah keras", "SD tanah sedang",
                                          "SE tanah lunak"};
constexpr const char* k_roof_types_id[] = {"Dak beton (pelat atap)", "Rangka atap pelana",
                                           "Rangka atap perisai / limasan", "Rangka atap sandar"};
constexpr const char* k_roof_types_en[] = {"Concrete roof slab", "Gable roof frame", "Hip roof frame",
                                           "Mono-pitch roof frame"};
constexpr WallPreset k_wall_presets[] = {
    {"Tidak ada", 0.0},
    {"Bata merah ½ batu (PPPURG 2,50 kN/m²)", 2.5},
    {"Batako berlubang 10 cm (PPPURG 1,20)", 1.2},
    {"Bata ringan AAC 10 cm + plester (±1,30)", 1.3},
    {"Partisi gypsum (±0,50)", 0.5},
};

// ---------------------------------------------------------------- row builders

constexpr FormRow num(const char* id, const char* en, double P::*f) {
    FormRow r;
    r.input = I::Number;
    r.id = id;
    r.en = en;
    r.real = f;
    return r;
}
constexpr FormRow text(const char* id, const char* en, std::string P::*f) {
    FormRow r;
    r.input = I::Text;
    r.id = id;
    r.en = en;
    r.text = f;
    return r;
}
constexpr FormRow count(const char* id, const char* en, std::size_t P::*f, std::size_t lo = 1, std::size_t hi = 200) {
    FormRow r;
    r.input = I::Count;
    r.id = id;
    r.en = en;
    r.index = f;
    r.lo = lo;
    r.hi = hi;
    r.speed = 0.25;
    return r;
}
constexpr FormRow choice(const char* id, const char* en, std::size_t P::*f, std::span<const char* const> c,
                         float width = 200.0f) {
    FormRow r;
    r.input = I::Choice;
    r.id = id;
    r.en = en;
    r.index = f;
    r.choices = c;
    r.width = width;
    return r;
}
constexpr FormRow section(const char* id, const char* en, std::string P::*f) {
    FormRow r;
    r.input = I::Section;
    r.id = id;
    r.en = en;
    r.text = f;
    return r;
}

// ---------------------------------------------------------------- rows by kind

constexpr FormRow k_single_beam[] = {
    num("Bentang L (m)", "Span L (m)", &P::span),
    choice("Tumpuan", "Supports", &P::variant, k_beam_supports),
};
constexpr FormRow k_continuous_beam[] = {
    text("Bentang (pisah koma) (m)", "Spans (comma separated) (m)", &P::spans_x),
};
constexpr FormRow k_plane_truss[] = {
    num("Bentang (m)", "Span (m)", &P::span),
    num("Tinggi (m)", "Height (m)", &P::height),
    count("Jumlah panel", "Panels", &P::count1),
    choice("Tipe rangka", "Truss type", &P::variant, k_truss_types),
};
constexpr FormRow k_planar_frame[] = {
    text("Bentang (pisah koma) (m)", "Bays (comma separated) (m)", &P::spans_x),
    text("Tinggi lantai (pisah koma) (m)", "Storey heights (comma) (m)", &P::storey_heights),
};
constexpr FormRow k_braced_box[] = {
    num("Lx (m)", nullptr, &P::span),
    num("Ly (m)", nullptr, &P::width),
    num("Tinggi tingkat (m)", "Storey height (m)", &P::height),
    count("Jumlah tingkat", "Storeys", &P::count1),
};
constexpr FormRow k_gable_portal[] = {
    num("Bentang (m)", "Span (m)", &P::span),
    num("Tinggi kolom (m)", "Eave height (m)", &P::height),
    num("Tinggi puncak atap (m)", "Roof rise (m)", &P::height2),
    num("Jarak antar frame (m)", "Frame spacing (m)", &P::width),
    count("Jumlah frame", "Frames", &P::count1),
};
constexpr FormRow k_cylindrical[] = {
    num("Jari-jari (m)", "Radius (m)", &P::span),
    text("Tinggi lantai (pisah koma) (m)", "Storey heights (m)", &P::storey_heights),
    count("Jumlah kolom", "Columns", &P::count1),
};
constexpr FormRow k_tapered_tower[] = {
    num("Lebar dasar B (m)", "Base width B (m)", &P::span),
    num("Lebar puncak (0 = apeks) (m)", "Top width (0 = apex) (m)", &P::width),
    num("Tinggi H (m)", "Height H (m)", &P::height),
    count("Jumlah panel", "Panels", &P::count1),
    choice("Tipe bresing", "Bracing type", &P::variant, k_bracings),
};
constexpr FormRow k_prismatic_tower[] = {
    num("Lebar (m)", "Width (m)", &P::span),
    num("Tinggi H (m)", "Height H (m)", &P::height),
    count("Jumlah panel", "Panels", &P::count1),
    count("Sisi (3/4)", "Sides (3/4)", &P::count2),
    choice("Tipe bresing", "Bracing type", &P::variant, k_bracings),
};
constexpr FormRow k_ribbed_dome[] = {
    num("Jari-jari dasar (m)", "Base radius (m)", &P::span),
    num("Tinggi kubah (m)", "Rise (m)", &P::height),
    count("Jumlah meridian", "Meridians", &P::count1),
    count("Jumlah ring", "Rings", &P::count2),
};
constexpr FormRow k_beam_grid[] = {
    num("Panjang Lx (m)", "Length Lx (m)", &P::span),
    num("Lebar Ly (m)", "Width Ly (m)", &P::width),
    count("Jumlah bagi X", "Divisions X", &P::count1),
    count("Jumlah bagi Y", "Divisions Y", &P::count2),
};
constexpr FormRow k_double_layer_grid[] = {
    num("Panjang Lx (m)", "Length Lx (m)", &P::span),
    num("Lebar Ly (m)", "Width Ly (m)", &P::width),
    num("Tinggi rangka (m)", "Depth (m)", &P::height),
    count("Jumlah bagi X", "Divisions X", &P::count1),
    count("Jumlah bagi Y", "Divisions Y", &P::count2),
};
constexpr FormRow k_vertical_tank[] = {
    num("Diameter D (m)", nullptr, &P::span),
    num("Tinggi dinding H (m)", "Shell height H (m)", &P::height),
};
constexpr FormRow k_horizontal_tank[] = {
    num("Diameter D (m)", nullptr, &P::span),
    num("Panjang L (m)", "Length L (m)", &P::width),
};
constexpr FormRow k_tank_rows[] = {
    num("Tinggi cairan (m)", "Liquid height (m)", &P::height2),
    num("Tebal pelat (mm)", "Plate thickness (mm)", &P::wall_thickness),
    num("γ cairan (kN/m³)", nullptr, &P::liquid_unit_weight),
    count("Pembagian keliling", "Circumferential divisions", &P::count1),
    count("Pembagian memanjang", "Longitudinal divisions", &P::count2),
};
constexpr FormRow k_reservoir[] = {
    num("L (m)", nullptr, &P::span),
    num("B (m)", nullptr, &P::width),
    num("Tinggi tangki (m)", "Tank height (m)", &P::height),
    num("Tinggi menara (0 = di tanah) (m)", "Tower height (0 = on ground) (m)", &P::height2),
    num("Tebal dinding (mm)", "Wall thickness (mm)", &P::wall_thickness),
    count("Pembagian", "Divisions", &P::count1),
};
constexpr FormRow k_stair[] = {
    num("Tinggi lantai ke lantai (m)", "Floor-to-floor height (m)", &P::height),
    count("Jumlah optrede", "Number of risers", &P::count1, 4, 40),
    num("Antrede (m)", "Tread (m)", &P::span),
    num("Lebar tangga (m)", "Stair width (m)", &P::width),
    num("Panjang bordes (m)", "Landing length (m)", &P::height2),
    num("Tebal pelat tangga (mm)", "Waist slab (mm)", &P::slab_thickness),
    num("Beban finishing (kN/m²)", "Finishes (kN/m²)", &P::area_dead),
    num("Beban hidup (kN/m²)", "Live load (kN/m²)", &P::area_live),
    choice("Bentuk", "Shape", &P::variant, k_stair_shapes, 0.0f),
    choice("Bordes", "Landing", &P::base_support, k_landings, 0.0f),
};

constexpr FormRow k_base_support = choice("Tumpuan dasar", "Base support", &P::base_support, k_bases);

// ---------------------------------------------------------------- section rows

constexpr FormRow k_sec_single[] = {section("Penampang", "Section", &P::beam_section)};
constexpr FormRow k_sec_chord_web[] = {section("Chord", nullptr, &P::beam_section),
                                       section("Web", nullptr, &P::brace_section)};
constexpr FormRow k_sec_column_beam[] = {section("Penampang kolom", "Column section", &P::column_section),
                                         section("Penampang balok", "Beam section", &P::beam_section)};
constexpr FormRow k_sec_column_beam_brace[] = {
    section("Penampang kolom", "Column section", &P::column_section),
    section("Penampang balok", "Beam section", &P::beam_section),
    section("Penampang bresing", "Brace section", &P::brace_section)};
constexpr FormRow k_sec_tower[] = {section("Penampang kaki", "Leg section", &P::column_section),
                                   section("Penampang bresing/miring", "Brace section", &P::brace_section)};
constexpr FormRow k_sec_dome[] = {section("Penampang rusuk/ring", "Rib/ring section", &P::beam_section),
                                  section("Penampang diagonal", "Diagonal section", &P::brace_section)};
constexpr FormRow k_sec_reservoir[] = {section("Penampang kolom menara", "Tower column section", &P::column_section)};

// ---------------------------------------------------------------- load rows

constexpr FormRow k_line_loads[] = {num("Beban mati qD (kN/m)", "Dead load qD (kN/m)", &P::line_dead),
                                    num("Beban hidup qL (kN/m)", "Live load qL (kN/m)", &P::line_live)};
constexpr FormRow k_point_loads[] = {
    num("Beban titik mati / joint (kN)", "Dead point load / joint (kN)", &P::point_dead),
    num("Beban titik hidup / joint (kN)", "Live point load / joint (kN)", &P::point_live)};
constexpr FormRow k_top_load[] = {num("Beban vertikal puncak (kN)", "Vertical top load (kN)", &P::point_dead)};
constexpr FormRow k_lateral = num("Beban lateral angin total/lantai (kN)", "Lateral wind total/floor (kN)",
                                  &P::lateral_load);

std::string whole(double v) { return fixed(v, 0); }

}  // namespace

// ---------------------------------------------------------------- the form's rows

const char* form_label(const FormRow& r) { return r.en ? tr(r.id, r.en) : r.id; }

StructureKind wizard_form_kind(StructureKind selected) {
    return selected == K::TypicalHouse ? K::ConcreteBuilding : selected;
}

std::span<const FormRow> wizard_kind_rows(StructureKind k) {
    switch (k) {
        case K::SingleBeam: return k_single_beam;
        case K::ContinuousBeam: return k_continuous_beam;
        case K::PlaneTruss: return k_plane_truss;
        case K::PlanarFrame: return k_planar_frame;
        case K::BracedBox: return k_braced_box;
        case K::GablePortal: return k_gable_portal;
        case K::CylindricalFrame: return k_cylindrical;
        case K::TaperedTower: return k_tapered_tower;
        case K::PrismaticTower: return k_prismatic_tower;
        case K::RibbedDome: return k_ribbed_dome;
        case K::BeamGrid: return k_beam_grid;
        case K::DoubleLayerGrid: return k_double_layer_grid;
        case K::VerticalTank: return k_vertical_tank;
        case K::HorizontalTank: return k_horizontal_tank;
        case K::ConcreteReservoir: return k_reservoir;
        case K::ConcreteStair: return k_stair;
        default: return {};  // the roof truss and the building draw their own; the DXF kind has none
    }
}

std::span<const FormRow> wizard_tank_rows() { return k_tank_rows; }

bool wizard_base_support_row(StructureKind k) {
    return k != K::SingleBeam && k != K::ContinuousBeam && k != K::RoofTruss && k != K::HorizontalTank;
}

const FormRow& wizard_base_support() { return k_base_support; }

std::span<const FormRow> wizard_section_rows(StructureKind k, bool auto_sizes) {
    switch (k) {
        case K::SingleBeam:
        case K::ContinuousBeam:
        case K::BeamGrid:
        case K::ConcreteStair:
        case K::DxfImport: return k_sec_single;
        case K::PlaneTruss:
        case K::DoubleLayerGrid: return k_sec_chord_web;
        case K::PlanarFrame:
        case K::ConcreteBuilding:
            if (auto_sizes) return {};
            return k_sec_column_beam;
        case K::BracedBox:
        case K::GablePortal: return k_sec_column_beam_brace;
        case K::CylindricalFrame: return k_sec_column_beam;
        case K::TaperedTower:
        case K::PrismaticTower: return k_sec_tower;
        case K::RibbedDome: return k_sec_dome;
        case K::ConcreteReservoir: return k_sec_reservoir;
        default: return {};
    }
}

std::span<const FormRow> wizard_load_rows(StructureKind k) {
    switch (k) {
        case K::SingleBeam:
        case K::ContinuousBeam:
        case K::PlanarFrame:
        case K::ConcreteBuilding:
        case K::BracedBox:
        case K::GablePortal:
        case K::CylindricalFrame: return k_line_loads;
        case K::PlaneTruss:
        case K::RibbedDome:
        case K::BeamGrid:
        case K::DoubleLayerGrid: return k_point_loads;
        case K::TaperedTower:
        case K::PrismaticTower: return k_top_load;
        default: return {};
    }
}

std::optional<FormRow> wizard_lateral_row(StructureKind k) {
    const auto v = std::uint8_t(k);
    if (k == K::PlaneTruss || (v >= 4 && v <= 10)) return k_lateral;
    return std::nullopt;
}

std::span<const char* const> truss_form_names() { return k_truss_forms; }
std::span<const char* const> frame_material_names() { return k_frame_materials; }
std::span<const char* const> site_class_names() { return k_site_classes; }
std::span<const char* const> roof_type_names() {
    if (english()) return k_roof_types_en;
    return k_roof_types_id;
}

std::size_t shown_index(std::size_t stored, std::size_t n) { return n == 0 ? 0 : std::min(stored, n - 1); }

std::string covering_choice_text(std::size_t row) {
    const auto rows = roof_coverings();
    const RoofTableRow& r = rows[shown_index(row, rows.size())];
    return std::string(r.name) + " (" + fixed(r.q, 2) + ")";
}

std::string covering_shown(std::size_t row) {
    const auto rows = roof_coverings();
    return std::string(rows[shown_index(row, rows.size())].name);
}

bool pick_truss_material(WizardParams& w, std::size_t material) {
    if (material == w.truss_material) return false;
    w.truss_material = material;
    switch (material) {
        case 0:
            w.beam_section = "Kayu 8/12";
            w.brace_section = "Kayu 6/12";
            break;
        case 1:
            w.beam_section = w.brace_section = "C75.75 (baja ringan)";
            break;
        default:
            w.beam_section = std::string("WF 150") + k_times + "75" + k_times + "5" + k_times + "7";
            w.brace_section = std::string("L 50") + k_times + "50" + k_times + "5";
            break;
    }
    w.purlin_spacing = material == 1 ? 0.0 : 1.2;
    if (material == 1 && w.variant <= 1) w.variant = 2;
    return true;
}

std::span<const WallPreset> wall_presets() { return k_wall_presets; }

bool wall_preset_selected(const WallPreset& preset, double wall_load) {
    return std::abs(wall_load - preset.weight) < 1e-6;
}

std::string wall_preset_shown(double wall_load) {
    for (const WallPreset& p : k_wall_presets)
        if (wall_preset_selected(p, wall_load)) return p.name;
    return "Manual";
}

std::string rotation_text(double deg) { return whole(deg) + "°"; }

// ---------------------------------------------------------------- automatic sizes

WizardSizingInputs wizard_sizing_inputs(const Project& p) {
    return {wizard_concrete_mpa(p), p.design.fy_main, wizard_beam_bar(p)};
}

std::optional<SizingResult> wizard_sizing(StructureKind form_kind, const WizardParams& w,
                                          const WizardSizingInputs& in) {
    return sizing_notes(form_kind, w, in.fc, in.fy, in.db);
}

bool apply_sizing_suggestion(WizardParams& w, StructureKind form_kind, const SizingResult& r) {
    const std::string column = "K " + whole(r.column_b) + k_times + whole(r.column_h);
    const std::string beam = "B " + whole(r.beam_b) + k_times + whole(r.beam_h);
    const bool slab = form_kind == K::ConcreteBuilding && w.slabs;
    if (column == w.column_section && beam == w.beam_section &&
        (!slab || std::abs(r.slab_t - w.slab_thickness) <= 0.5))
        return false;
    w.column_section = column;
    w.beam_section = beam;
    if (slab) w.slab_thickness = r.slab_t;
    return true;
}

std::string sizing_heading(const WizardParams& w, StructureKind form_kind) {
    std::string s = w.column_section + "  ·  " + w.beam_section;
    if (form_kind == K::ConcreteBuilding && w.slabs) s += "  ·  pelat " + whole(w.slab_thickness) + " mm";
    return s;
}

// ---------------------------------------------------------------- the window

bool pick_wizard_kind(WizardWindow& w, StructureKind kind) {
    if (std::uint8_t(kind) == w.wizard_kind) return false;
    const bool keep = w.wizard.keep_definitions;
    w.wizard_kind = std::uint8_t(kind);
    wizard_defaults(w.wizard, kind);
    w.wizard.keep_definitions = keep;
    w.wizard_dxf_name.clear();  // its text went with the defaults
    return true;
}

bool apply_wizard_requests(App& app, const WizardRequests& r) {
    WizardWindow& w = app.win.wizard;
    if (r.generate) {
        WizardParams run = clone_wizard_params(w.wizard);
        run.refine_now = run.refine_sizes;
        const auto kind = kind_from_index(w.wizard_kind).value_or(K::ConcreteBuilding);
        push_undo(app.doc, app.results, app.ws);
        // The model is built into a copy on the worker; it replaces the project after the checkpoint.
        struct Generated {
            Project project;
            fea::Result<std::string> summary;
        };
        start_job(app.doc, app.session,
                  make_job("Wizard", app.doc.project_revision,
                           [kind, run = std::move(run), base = std::make_shared<const Project>(app.doc.project)] {
                               Project p = *base;
                               auto summary = generate_from_wizard(kind, run, p);
                               return Generated{std::move(p), std::move(summary)};
                           },
                           [&app](Generated g) {
                               if (!g.summary) {
                                   show_message(app.session, "Wizard", g.summary.error());
                                   return;
                               }
                               app.doc.project = std::move(g.project);
                               touch_project(app.doc);
                               app.ws.selection = {};
                               for (View& v : app.ws.views) v.fit_pending = true;
                               app.ws.load_display.active_case = 0;
                               notify(app.session, std::string(tr("Model dibuat.", "Model generated.")) + " " + *g.summary);
                               app.win.wizard.open = false;
                           }));
        return app.win.wizard.open;  // open until the model is made
    }
    return !r.cancel;
}

// ---------------------------------------------------------------- the preview

bool wizard_preview_rebuild(WizardWindow& w, bool form_changed) {
    if (!form_changed && w.wizard_preview) return false;
    Project p = new_project();
    WizardParams run = clone_wizard_params(w.wizard);
    run.keep_definitions = false;  // the scratch project has nothing to keep
    const auto kind = kind_from_index(w.wizard_kind).value_or(K::ConcreteBuilding);
    const auto result = generate_from_wizard(kind, run, p);
    w.wizard_preview_message = result ? *result : result.error();
    w.wizard_preview = std::move(p);
    return true;
}

void request_wizard_preview(App& app, bool form_changed) {
    WizardWindow& w = app.win.wizard;
    if (!app.session.jobs_beside_window) {
        wizard_preview_rebuild(w, form_changed);
        return;
    }
    if (form_changed || (!w.wizard_preview && !app.session.jobs.busy())) w.wizard_preview_waiting = true;
    if (!w.wizard_preview_waiting || app.session.jobs.busy()) return;
    w.wizard_preview_waiting = false;
    WizardParams run = clone_wizard_params(w.wizard);
    run.keep_definitions = false;  // the scratch project has nothing to keep
    const auto kind = kind_from_index(w.wizard_kind).value_or(K::ConcreteBuilding);
    struct Preview {
        Project project;
        std::string message;
    };
    start_job(app.doc, app.session,
              make_job(tr("Pratinjau wizard", "Wizard preview"), app.doc.project_revision,
                       [kind, run = std::move(run)] {
                           Project p = new_project();
                           const auto result = generate_from_wizard(kind, run, p);
                           return Preview{std::move(p), result ? *result : result.error()};
                       },
                       [&w](Preview out) {
                           w.wizard_preview = std::move(out.project);
                           w.wizard_preview_message = std::move(out.message);
                       }));
}

Camera wizard_preview_camera(const Project& p, ScreenRect canvas) {
    View v;
    v.yaw = -0.9;
    v.pitch = 0.55;
    v.target = {0.0, 0.0, 0.0};
    v.distance = 30.0;
    v.kind = ViewKind::ThreeD;
    v.ortho = false;
    const double h = std::max(double(canvas.height()), 1.0);
    fit_view(v, p, double(canvas.width()) / h);
    v.distance *= 0.95;
    return make_camera(v, canvas);
}

bool preview_support(const PJoint& j) {
    return std::any_of(j.restraint.begin(), j.restraint.end(), [](bool b) { return b; }) ||
           std::any_of(j.spring.begin(), j.spring.end(), [](double s) { return s != 0.0; });
}

std::array<std::uint8_t, 3> preview_member_rgb(const PFrame& f) {
    if (f.truss) return {180, 140, 255};
    return {98, 160, 230};
}

std::string preview_counts_line(const Project& p) {
    std::string s = "Joint: " + std::to_string(p.joints.size()) + " · " + tr("Elemen", "Elements") + ": " +
                    std::to_string(p.frames.size());
    if (!p.areas.empty()) s += " · area: " + std::to_string(p.areas.size());
    return s;
}

}  // namespace tavik
