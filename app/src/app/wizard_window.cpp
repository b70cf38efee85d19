/*
 * Decides what a structure wizard's form contains and carries out its actions, without drawing any
 * widgets. Constant tables map each structure kind to rows that point at WizardParams fields, and
 * small query functions hand out views of those tables. Clicks and suggested sizes write to the
 * parameters, and the preview and Generate then run the same generator on a clone of them. The
 * preview goes to a scratch project, while Generate works on a copy of the document's project and
 * swaps it in only on success. Layout and wrapping are pure width arithmetic over a supplied text
 * measure, so they depend on no window state.
 */
#include "app/wizard_window.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

#include "app/app.hpp"
#include "app/long_work.hpp"
#include "app/session_state.hpp"
#include "base/format.hpp"
#include "base/job_context.hpp"
#include "base/text.hpp"
#include "project/library.hpp"

namespace tavik {

namespace {

using K = StructureKind;
using P = WizardParams;
using I = RowInput;

// Part of the section names that apply_sizing_suggestion builds and compares with the stored ones.
// A different sign here would make sizes already applied look changed.
const char* const k_times = "\u00d7";

// ---------------------------------------------------------------- choice tables

constexpr const char* k_beam_supports[] = {"Sederhana", "Kantilever", "Jepit-jepit", "Propped"};
// The position in a choice table is the value the row's index field stores. An English table must
// therefore keep the order and length of its Indonesian twin, or switching language would show
// another choice for the same stored index.
constexpr const char* k_beam_supports_en[] = {"Simple", "Cantilever", "Fixed-fixed", "Propped"};
// These names read the same in both languages, so the row passes no English table and the choices
// serve for both.
constexpr const char* k_truss_types[] = {"Pratt", "Howe", "Warren"};
constexpr const char* k_bracings[] = {"Silang X", "K", "Diagonal"};
constexpr const char* k_bracings_en[] = {"X bracing", "K", "Diagonal"};
constexpr const char* k_stair_shapes[] = {"Lurus", "Bentuk L", "Bentuk U"};
constexpr const char* k_stair_shapes_en[] = {"Straight", "L-shaped", "U-shaped"};
constexpr const char* k_landings[] = {"Ditumpu balok/dinding", "Bebas"};
constexpr const char* k_landings_en[] = {"Supported on a beam/wall", "Free"};
constexpr const char* k_bases[] = {"Jepit", "Sendi"};
constexpr const char* k_bases_en[] = {"Fixed", "Pinned"};
// The order matters beyond the labels: pick_truss_material treats positions 0 and 1 as the timber
// forms and stores 2 for the W type.
constexpr const char* k_truss_forms[] = {"Kayu: tiang makelar + skor", "Kayu: tiang rangkap (dua tiang + balok kunci)",
                                         "Baja ringan: tipe W", "Setengah kuda-kuda / atap sandar"};
constexpr const char* k_truss_forms_en[] = {"Timber: king post + struts",
                                            "Timber: queen posts (two posts + straining beam)",
                                            "Cold-formed steel: W type", "Half truss / mono-pitch roof"};
// Filled at compile time from k_truss_materials, so the list follows that table's order and length
// and a picked position is also the material's row.
constexpr auto k_frame_materials = [] {
    std::array<const char*, std::size(k_truss_materials)> names{};
    for (std::size_t k = 0; k < names.size(); ++k) names[k] = k_truss_materials[k].name;
    return names;
}();
constexpr const char* k_site_classes[] = {"SA batuan keras", "SB batuan", "SC tanah keras", "SD tanah sedang",
                                          "SE tanah lunak"};
constexpr const char* k_site_classes_en[] = {"SA hard rock", "SB rock", "SC very dense soil", "SD stiff soil",
                                             "SE soft soil"};
constexpr const char* k_roof_types_id[] = {"Dak beton (pelat atap)", "Rangka atap pelana",
                                           "Rangka atap perisai / limasan", "Rangka atap sandar"};
constexpr const char* k_roof_types_en[] = {"Concrete roof slab", "Gable roof frame", "Hip roof frame",
                                           "Mono-pitch roof frame"};
// The weights must stay distinct, because only the load is stored and the name is recovered from
// it. Of two presets with equal weight, the first would be shown for both.
constexpr WallPreset k_wall_presets[] = {
    {"Tidak ada", 0.0},
    {"Bata merah ½ batu (PPPURG 2,50 kN/m²)", 2.5},
    {"Batako berlubang 10 cm (PPPURG 1,20)", 1.2},
    {"Bata ringan AAC 10 cm + plester (±1,30)", 1.3},
    {"Partisi gypsum (±0,50)", 0.5},
};

// ---------------------------------------------------------------- row builders

constexpr FormRow num(const char* id, const char* en, double P::*f) {
    // Each builder fills only the members its input type uses. The other member pointers stay
    // null, so code reading a row must look at the input type before it picks a pointer to
    // dereference.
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
// Whole numbers use a speed of 0.25 instead of the default 0.1, so four points of drag make one
// step. The bounds apply unless a row narrows them, as the stair's risers do with 4 to 40.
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
// The row keeps views of the tables, not copies, so the arrays passed in need static storage.
constexpr FormRow choice(const char* id, const char* en, std::size_t P::*f, std::span<const char* const> c,
                         std::span<const char* const> c_en = {}, float width = 200.0f) {
    FormRow r;
    r.input = I::Choice;
    r.id = id;
    r.en = en;
    r.index = f;
    r.choices = c;
    r.choices_en = c_en;
    r.width = width;
    return r;
}
// Uses the same string member as a text row. Only the input type tells the form to offer section
// names instead of free typing.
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
    choice("Tumpuan", "Supports", &P::variant, k_beam_supports, k_beam_supports_en),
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
// The kinds share one set of parameter fields and give them different meanings. Here span is Lx
// and width is Ly, for the cylindrical frame span is a radius, and for the stair it is the tread.
// A value typed for one kind therefore makes no sense for another, which pick_wizard_kind avoids
// by loading the new kind's defaults.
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
    choice("Tipe bresing", "Bracing type", &P::variant, k_bracings, k_bracings_en),
};
constexpr FormRow k_prismatic_tower[] = {
    num("Lebar (m)", "Width (m)", &P::span),
    num("Tinggi H (m)", "Height H (m)", &P::height),
    count("Jumlah panel", "Panels", &P::count1),
    count("Sisi (3/4)", "Sides (3/4)", &P::count2),
    choice("Tipe bresing", "Bracing type", &P::variant, k_bracings, k_bracings_en),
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
    num("Panjang Lx (m)", "Length Lx (m)", &P::span),  num("Lebar Ly (m)", "Width Ly (m)", &P::width),
    num("Tinggi rangka (m)", "Depth (m)", &P::height), count("Jumlah bagi X", "Divisions X", &P::count1),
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
// Here height2 is the liquid height, separate from the shell height that the vertical tank keeps
// in height. The two counts divide the shell around and along its length.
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
// The field reuse goes furthest here: span is the tread, height2 the landing length and count1 the
// number of risers. The width of 0 on the two choices leaves their box width to the toolkit.
constexpr FormRow k_stair[] = {
    num("Tinggi lantai ke lantai (m)", "Floor-to-floor height (m)", &P::height),
    count("Jumlah optrede", "Number of risers", &P::count1, 4, 40),
    num("Antrede (m)", "Tread (m)", &P::span),
    num("Lebar tangga (m)", "Stair width (m)", &P::width),
    num("Panjang bordes (m)", "Landing length (m)", &P::height2),
    num("Tebal pelat tangga (mm)", "Waist slab (mm)", &P::slab_thickness),
    num("Beban finishing (kN/m²)", "Finishes (kN/m²)", &P::area_dead),
    num("Beban hidup (kN/m²)", "Live load (kN/m²)", &P::area_live),
    choice("Bentuk", "Shape", &P::variant, k_stair_shapes, k_stair_shapes_en, 0.0f),
    choice("Bordes", "Landing", &P::base_support, k_landings, k_landings_en, 0.0f),
};

constexpr FormRow k_base_support = choice("Tumpuan dasar", "Base support", &P::base_support, k_bases, k_bases_en);

// ---------------------------------------------------------------- section rows

constexpr FormRow k_sec_single[] = {section("Penampang", "Section", &P::beam_section)};
// Chord and web borrow the beam and brace fields, the same mapping that pick_truss_material writes
// from the material table. Changing one side alone would put the names in the wrong boxes.
constexpr FormRow k_sec_chord_web[] = {section("Chord", nullptr, &P::beam_section),
                                       section("Web", nullptr, &P::brace_section)};
constexpr FormRow k_sec_column_beam[] = {section("Penampang kolom", "Column section", &P::column_section),
                                         section("Penampang balok", "Beam section", &P::beam_section)};
constexpr FormRow k_sec_column_beam_brace[] = {section("Penampang kolom", "Column section", &P::column_section),
                                               section("Penampang balok", "Beam section", &P::beam_section),
                                               section("Penampang bresing", "Brace section", &P::brace_section)};
// Towers have no columns or beams as such, so the leg uses the column field and the beam field is
// not offered.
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
// For towers the field that is a load per joint elsewhere holds one vertical load at the top, and
// no live counterpart is offered.
constexpr FormRow k_top_load[] = {num("Beban vertikal puncak (kN)", "Vertical top load (kN)", &P::point_dead)};
constexpr FormRow k_lateral =
    num("Beban lateral angin total/lantai (kN)", "Lateral wind total/floor (kN)", &P::lateral_load);

// What the form shows for each structure kind, in kind order: its own rows (none for the roof
// truss and the building, which draw their own, and the DXF kind), its section rows (for the
// kinds marked so, none while the sizes are automatic), its load rows, the lateral row and the
// base support row.
struct KindForm {
    // Must equal the entry's position in k_kind_forms, because kind_form looks rows up by enum
    // value.
    StructureKind kind;
    std::span<const FormRow> rows;
    std::span<const FormRow> section_rows;
    std::span<const FormRow> load_rows;
    bool lateral = false;
    bool base_support = false;
    // Set only for the planar frame and the concrete building. Entries that leave it out get false
    // and show their section rows whatever the sizing mode.
    bool auto_sizes_hide_sections = false;
};

// clang-format off
constexpr KindForm k_kind_forms[] = {
    {K::SingleBeam,        k_single_beam,       k_sec_single,            k_line_loads,  false, false},
    {K::ContinuousBeam,    k_continuous_beam,   k_sec_single,            k_line_loads,  false, false},
    {K::PlaneTruss,        k_plane_truss,       k_sec_chord_web,         k_point_loads, true,  true},
    {K::RoofTruss,         {},                  {},                      {},            false, false},
    {K::PlanarFrame,       k_planar_frame,      k_sec_column_beam,       k_line_loads,  true,  true, true},
    {K::ConcreteBuilding,  {},                  k_sec_column_beam,       k_line_loads,  true,  true, true},
    {K::BracedBox,         k_braced_box,        k_sec_column_beam_brace, k_line_loads,  true,  true},
    {K::GablePortal,       k_gable_portal,      k_sec_column_beam_brace, k_line_loads,  true,  true},
    {K::CylindricalFrame,  k_cylindrical,       k_sec_column_beam,       k_line_loads,  true,  true},
    {K::TaperedTower,      k_tapered_tower,     k_sec_tower,             k_top_load,    true,  true},
    {K::PrismaticTower,    k_prismatic_tower,   k_sec_tower,             k_top_load,    true,  true},
    {K::RibbedDome,        k_ribbed_dome,       k_sec_dome,              k_point_loads, false, true},
    {K::BeamGrid,          k_beam_grid,         k_sec_single,            k_point_loads, false, true},
    {K::DoubleLayerGrid,   k_double_layer_grid, k_sec_chord_web,         k_point_loads, false, true},
    {K::VerticalTank,      k_vertical_tank,     {},                      {},            false, true},
    {K::HorizontalTank,    k_horizontal_tank,   {},                      {},            false, false},
    {K::ConcreteReservoir, k_reservoir,         k_sec_reservoir,         {},            false, true},
    {K::ConcreteStair,     k_stair,             k_sec_single,            {},            false, true},
    {K::DxfImport,         {},                  k_sec_single,            {},            false, true},
    {K::TypicalHouse,      {},                  {},                      {},            false, true},
};
// clang-format on
static_assert(std::size(k_kind_forms) == k_n_structure_kinds);

// The size check above catches a missing or extra entry but not two swapped ones. This one does:
// an entry out of place would give a kind another kind's form, and here it stops the build
// instead.
constexpr bool kind_forms_in_kind_order() {
    for (std::size_t k = 0; k < std::size(k_kind_forms); ++k)
        if (std::size_t(k_kind_forms[k].kind) != k) return false;
    return true;
}
static_assert(kind_forms_in_kind_order());

// The kind's row; a value past the enum has no rows and a base support row.
const KindForm& kind_form(StructureKind k) {
    // Static because the function returns a reference to it. The kind stored in it is only a
    // filler, as the query functions read the rows and flags alone.
    static constexpr KindForm k_none{K::DxfImport, {}, {}, {}, false, true};
    const auto i = std::size_t(k);
    return i < std::size(k_kind_forms) ? k_kind_forms[i] : k_none;
}

}  // namespace

// ---------------------------------------------------------------- the form's rows

const char* form_label(const FormRow& r) { return r.en ? tr(r.id, r.en) : r.id; }

// Row queries expect the mapped kind. The house's own table entry has no plain, section or load
// rows, so asking with the unmapped kind would leave only the base support row.
StructureKind wizard_form_kind(StructureKind selected) {
    return selected == K::TypicalHouse ? K::ConcreteBuilding : selected;
}

// The span views a constant table, so it stays valid for the life of the program. The same holds
// for the other row and choice lists.
std::span<const FormRow> wizard_kind_rows(StructureKind k) { return kind_form(k).rows; }

std::span<const FormRow> wizard_tank_rows() { return k_tank_rows; }

bool wizard_base_support_row(StructureKind k) { return kind_form(k).base_support; }

const FormRow& wizard_base_support() { return k_base_support; }

// Two conditions must meet before rows are hidden. With automatic sizes on, the planar frame
// returns nothing, while the braced box still returns its three section rows.
std::span<const FormRow> wizard_section_rows(StructureKind k, bool auto_sizes) {
    const KindForm& f = kind_form(k);
    if (auto_sizes && f.auto_sizes_hide_sections) return {};
    return f.section_rows;
}

std::span<const FormRow> wizard_load_rows(StructureKind k) { return kind_form(k).load_rows; }

// Returns a copy of the shared row, and nothing for the kinds without lateral load, such as the
// beams, the tanks and the grids.
std::optional<FormRow> wizard_lateral_row(StructureKind k) {
    if (kind_form(k).lateral) return k_lateral;
    return std::nullopt;
}

// The language is looked up on every call, so a caller that asks again after a switch gets the
// other table. Both have four entries, and a stored index stays valid.
std::span<const char* const> truss_form_names() {
    if (english()) return k_truss_forms_en;
    return k_truss_forms;
}
std::span<const char* const> frame_material_names() { return k_frame_materials; }
std::span<const char* const> site_class_names() {
    if (english()) return k_site_classes_en;
    return k_site_classes;
}
std::span<const char* const> roof_type_names() {
    if (english()) return k_roof_types_en;
    return k_roof_types_id;
}

// With 5 entries a stored 9 shows entry 4. The zero test comes first because n - 1 would wrap
// around to a huge value for an empty list. The 0 returned then is not a valid position, so
// callers that index with it need a non-empty list.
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

// Only a real change of material writes anything. Picking the current one again returns early, so
// section names and purlin spacing edited since then survive.
bool pick_truss_material(WizardParams& w, std::size_t material) {
    if (material == w.truss_material) return false;
    w.truss_material = material;
    const TrussMaterialRow& row = truss_material_row(material);
    w.beam_section = row.chord;
    w.brace_section = row.web;
    w.purlin_spacing = row.purlin_spacing;
    // Forms 0 and 1 become 2 when material 1 is picked, while form 3, the half truss, is kept.
    // Nothing turns the form back when another material is picked later.
    if (material == 1 && w.variant <= 1) w.variant = 2;
    return true;
}

std::span<const WallPreset> wall_presets() { return k_wall_presets; }

// The tolerance absorbs rounding in the stored load and is far below the smallest gap between
// presets, 0.1 between 1.2 and 1.3, so at most one preset matches.
bool wall_preset_selected(const WallPreset& preset, double wall_load) {
    return std::abs(wall_load - preset.weight) < 1e-6;
}

// The load alone decides, not how it was entered: typing 1.2 by hand shows the hollow block
// preset, and 1.25 shows "Manual".
std::string wall_preset_shown(double wall_load) {
    for (const WallPreset& p : k_wall_presets)
        if (wall_preset_selected(p, wall_load)) return p.name;
    return "Manual";
}

std::string rotation_text(double deg) { return fixed0(deg) + "°"; }

// The form column gets what is left. A band of 1100 with a gap of 10 leaves 1100 - 270 - 360 - 20
// = 450, while a band of 1000 would leave 350 and is raised to 380, so the columns together then
// exceed the band.
WizardColumns wizard_columns(float band_width, float gap) {
    WizardColumns c;
    c.form = std::max(k_wizard_form_min, band_width - c.kinds - c.preview - 2.0f * gap);
    return c;
}

// ---------------------------------------------------------------- automatic sizes

WizardSizingInputs wizard_sizing_inputs(const Project& p) {
    // The values follow the member order of WizardSizingInputs. The first two are both plain
    // doubles, so swapping them would still compile and feed the sizing the wrong strengths.
    return {wizard_concrete_mpa(p), p.design.fy_main, wizard_beam_bar(p)};
}

std::optional<SizingResult> wizard_sizing(StructureKind form_kind, const WizardParams& w,
                                          const WizardSizingInputs& in) {
    return sizing_notes(form_kind, w, in.fc, in.fy, in.db);
}

// Both names are built first and compared as whole strings with the stored ones, so a second call
// with the same suggestion writes nothing and returns false. A hand-picked name that differs from
// the suggestion is overwritten.
bool apply_sizing_suggestion(WizardParams& w, StructureKind form_kind, const SizingResult& r) {
    const std::string column = "K " + fixed0(r.column_b) + k_times + fixed0(r.column_h);
    const std::string beam = "B " + fixed0(r.beam_b) + k_times + fixed0(r.beam_h);
    const bool slab = form_kind == K::ConcreteBuilding && w.slabs;
    // The tolerance only decides whether to write. With equal names, a stored slab of 150 against
    // a suggested 150.4 changes nothing, and 150.6 rewrites it. Once either name differs, the slab
    // is written too, even when it lies within 0.5. For other kinds, or with slabs off, the
    // thickness is neither compared nor changed.
    if (column == w.column_section && beam == w.beam_section && (!slab || std::abs(r.slab_t - w.slab_thickness) <= 0.5))
        return false;
    w.column_section = column;
    w.beam_section = beam;
    if (slab) w.slab_thickness = r.slab_t;
    return true;
}

// sizing_heading_lines splits this text at the separator, so both language variants of the slab
// part must begin with exactly the same one.
std::string sizing_heading(const WizardParams& w, StructureKind form_kind) {
    std::string s = w.column_section + "  ·  " + w.beam_section;
    if (form_kind == K::ConcreteBuilding && w.slabs)
        s += tr("  ·  pelat ", "  ·  slab ") + fixed0(w.slab_thickness) + " mm";
    return s;
}

// ---------------------------------------------------------------- the form's layout

FormLayout wizard_form_layout(float width, float gap) {
    // The input column is reserved first and the label takes the rest up to its maximum. With a
    // gap of 10, a width of 500 gives min(290, 280) = 280 for the label and 210 for the input. A
    // width of 400 gives 190 and 200, and a width of 300 leaves 90, which is below the minimum, so
    // the form is stacked.
    const float label = std::min(width - gap - k_form_input, k_form_label_max);
    // The negated test also sends a NaN width to the stacked layout, where a plain less-than would
    // let it through.
    if (!(label >= k_form_label_min)) return {true, width, width, width};
    return {false, width, label, width - gap - label};
}

// The tests run from the best place to the worst. Take an input column of 200 in a form of 400:
// own 180 and need 150 stay beside the label at 180, own 260 and need 150 shrink to 200, and need
// 250 goes below at 250. Below the label the width is capped at the form's, so longer text can
// still be cut off.
InputPlace place_input(const FormLayout& layout, float own, float need) {
    const float wanted = std::max(own, need);
    if (layout.stacked) return {true, std::min(wanted, layout.width)};
    if (wanted <= layout.input) return {false, wanted};
    if (need <= layout.input) return {false, layout.input};
    return {true, std::min(wanted, layout.width)};
}

namespace {

float width_of(std::string_view s, float points, bool strong, paint::MeasureText measure) {
    return measure(s, points, strong).x;
}

// The bytes of the longest start of `s` (whole characters, at least one) no wider than `width`.
std::size_t fitting_prefix(std::string_view s, float width, float points, bool strong, paint::MeasureText measure) {
    std::size_t end = 0;
    for (std::size_t at = 0; at < s.size();) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are taken along with their lead
        // byte. A two-byte sign such as × is thus never split.
        std::size_t next = at + 1;
        while (next < s.size() && (static_cast<unsigned char>(s[next]) & 0xC0) == 0x80) ++next;
        // The first character is accepted even when it is too wide. That makes the result non-zero
        // for any non-empty text, which the cutting loop in wrap_form_text needs to make progress.
        if (end > 0 && width_of(s.substr(0, next), points, strong, measure) > width) break;
        end = next;
        at = next;
    }
    return end;
}

}  // namespace

// Words are added to the open line until the next one no longer fits. If every character is one
// unit wide, "AB CDE F" at width 5 gives "AB" and then "CDE F", since "AB CDE" would need 6.
std::vector<std::string> wrap_form_text(std::string_view text, float width, float points, bool strong,
                                        paint::MeasureText measure) {
    // A text that fits comes back untouched, with double spaces inside it kept. Only the wrapping
    // path below collapses them.
    if (width_of(text, points, strong, measure) <= width) return {std::string(text)};
    // For a text of spaces alone the search finds nothing, and the minimum turns that into the
    // full length. The whole text is then indent, and one line is still returned.
    const std::size_t n_indent = std::min(text.find_first_not_of(' '), text.size());
    const std::string indent(text.substr(0, n_indent));
    // Words are measured against the width without the indent, because flush puts the indent in
    // front of every line. A wide indent can leave zero or less here.
    const float room = width - width_of(indent, points, strong, measure);
    std::vector<std::string> lines;
    std::string line;
    auto flush = [&] {
        lines.push_back(indent + line);
        line.clear();
    };
    std::string_view rest = text.substr(n_indent);
    while (!rest.empty()) {
        const std::size_t space = rest.find(' ');
        std::string_view word = rest.substr(0, space);
        rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
        // Each extra space in a run gives an empty word. Skipping it leaves a single space between
        // words on a line.
        if (word.empty()) continue;
        const std::string joined = line.empty() ? std::string(word) : line + " " + std::string(word);
        if (width_of(joined, points, strong, measure) <= room) {
            line = joined;
            continue;
        }
        if (!line.empty()) flush();
        // a word wider than a whole line: cut between characters
        while (width_of(word, points, strong, measure) > room) {
            const std::size_t cut = fitting_prefix(word, room, points, strong, measure);
            // Reached when one character alone is wider than the room. It is left to become a line
            // of its own. Without this stop the word would be emptied, and with negative room the
            // loop could go on adding blank lines.
            if (cut >= word.size()) break;
            line = std::string(word.substr(0, cut));
            flush();
            word = word.substr(cut);
        }
        // What is left of a cut word opens the next line, so following words can still join it.
        line = std::string(word);
    }
    // Emits the open line, and makes sure that callers which take the last line, such as
    // sizing_heading_lines, find at least one.
    if (!line.empty() || lines.empty()) flush();
    return lines;
}

std::vector<std::string> sizing_heading_lines(const WizardParams& w, StructureKind form_kind, float width, float points,
                                              paint::MeasureText measure) {
    static constexpr std::string_view sep = "  ·  ";
    const std::string heading = sizing_heading(w, form_kind);
    std::vector<std::string> lines;
    std::string line;
    // After the last part `at` lands beyond the end of the heading, which ends the loop. The test
    // includes the end itself, so a heading that closes with a separator still yields its last,
    // empty part.
    for (std::size_t at = 0; at <= heading.size();) {
        const std::size_t end = std::min(heading.find(sep, at), heading.size());
        const std::string part = heading.substr(at, end - at);
        at = end + sep.size();
        // The separator is added only between parts that share a line, so a line break replaces it
        // and no line starts with it because of a break.
        const std::string joined = line.empty() ? part : line + std::string(sep) + part;
        if (width_of(joined, points, true, measure) <= width) {
            line = joined;
            continue;
        }
        if (!line.empty()) lines.push_back(line);
        line.clear();
        std::vector<std::string> pieces = wrap_form_text(part, width, points, true, measure);
        // The last piece stays open instead of being pushed, so the next part can share its line
        // when it fits.
        line = pieces.back();
        pieces.pop_back();
        lines.insert(lines.end(), pieces.begin(), pieces.end());
    }
    if (!line.empty() || lines.empty()) lines.push_back(line);
    return lines;
}

// ---------------------------------------------------------------- the window

namespace {

// A refusal of the DXF kind names the drawing it read.
std::string wizard_refusal(StructureKind kind, const std::string& dxf_name, const std::string& why) {
    if (kind != StructureKind::DxfImport || dxf_name.empty()) return why;
    return dxf_name + ": " + why;
}

}  // namespace

// Clicking the current kind again keeps what the user has entered. The preview is not touched
// here: it stays stale until a preview call is made with form_changed true, which is what the
// result is for.
bool pick_wizard_kind(WizardWindow& w, StructureKind kind) {
    if (kind == w.wizard_kind) return false;
    // Read before the defaults are loaded, because they overwrite the same object.
    const bool keep = w.wizard.keep_definitions;
    w.wizard_kind = kind;
    wizard_defaults(w.wizard, kind);
    w.wizard.keep_definitions = keep;
    w.wizard_dxf_name.clear();  // its text went with the defaults
    return true;
}

// Generate wins when both requests are set. Cancel changes no state here: the false result is what
// tells the caller to close the window.
bool apply_wizard_requests(App& app, const WizardRequests& r) {
    WizardWindow& w = app.win.wizard;
    if (r.generate) {
        WizardParams run = clone_wizard_params(w.wizard);
        // Set on the clone only, so the form's own parameters keep their value for the next run.
        run.refine_now = run.refine_sizes;
        const auto kind = w.wizard_kind;
        const std::string dxf_name = w.wizard_dxf_name;
        // Must come before the job can replace the project, so that undo leads back to the model
        // as it was when Generate was pressed.
        push_undo(app.doc, app.results, app.ws);
        // The model is built into a copy on the worker; it replaces the project after the checkpoint.
        struct Generated {
            Project project;
            fea::Result<std::string> summary;
        };
        // The completion step refers to app, which must outlive the job. The kind and the
        // drawing's name are copies, so a refusal names the drawing this job read even if the form
        // has changed in the meantime.
        start_job(app.doc, app.session,
                  make_job(
                      "Wizard", app.doc.project_revision,
                      [kind, run = std::move(run), base = std::make_shared<const Project>(app.doc.project)] {
                          // The job edits its own copy of a constant snapshot, so the open
                          // document is neither read nor changed while it runs. If the generator
                          // fails partway, the partly built copy is simply dropped.
                          Project p = *base;
                          auto summary = generate_from_wizard(kind, run, p);
                          return Generated{std::move(p), std::move(summary)};
                      },
                      [&app, kind, dxf_name](Generated g) {
                          // On failure only the message is shown. The document, the selection and
                          // the open window stay as they were.
                          if (!g.summary) {
                              show_message(app.session, "Wizard", wizard_refusal(kind, dxf_name, g.summary.error()));
                              return;
                          }
                          app.doc.project = std::move(g.project);
                          touch_project(app.doc);
                          // The selection was made in the project just replaced, so it must not
                          // carry over to the new one.
                          app.ws.selection = {};
                          for (View& v : app.ws.views) v.fit_pending = true;
                          app.ws.load_display.active_case = 0;
                          notify(app.session, std::string(tr("Model dibuat.", "Model generated.")) + " " + *g.summary);
                          // The window closes here, when the job finishes, and not through the
                          // value returned by apply_wizard_requests.
                          app.win.wizard.open = false;
                      }));
        return app.win.wizard.open;  // open until the model is made
    }
    return !r.cancel;
}

// ---------------------------------------------------------------- the preview

bool wizard_preview_rebuild(WizardWindow& w, bool form_changed) {
    // Rebuilding runs the whole generator, so an unchanged form with a preview already stored
    // costs nothing.
    if (!form_changed && w.wizard_preview) return false;
    Project p = new_project();
    WizardParams run = clone_wizard_params(w.wizard);
    run.keep_definitions = false;  // the scratch project has nothing to keep
    const auto kind = w.wizard_kind;
    // built here, its summary in the screen's language as a job's would be
    const JobContext here{{}, {}, screen_lang(), nullptr};
    // Declared after the context it is given, so it ends first and the context outlives it.
    const JobScope scope(here);
    const auto result = generate_from_wizard(kind, run, p);
    w.wizard_preview_message = result ? *result : wizard_refusal(kind, w.wizard_dxf_name, result.error());
    // Stored even when the generator refused. A form with bad input is then not generated again on
    // each call, only after the next change.
    w.wizard_preview = std::move(p);
    return true;
}

// Meant to be called again and again while the window is open: a change that had to wait is only
// picked up by a later call made when no job is running.
void request_wizard_preview(App& app, bool form_changed) {
    WizardWindow& w = app.win.wizard;
    if (!app.session.jobs_beside_window) {
        wizard_preview_rebuild(w, form_changed);
        return;
    }
    // A missing preview asks for a job only when nothing is running. Without that test, calls made
    // while the first preview is being built would queue a second, identical one.
    if (form_changed || (!w.wizard_preview && !app.session.jobs.busy())) w.wizard_preview_waiting = true;
    // Changes made during a job collapse into one flag. After edits B and C during the job for A,
    // the first idle call starts a single job with the values of C.
    if (!w.wizard_preview_waiting || app.session.jobs.busy()) return;
    // Cleared before the job starts, so an edit made while it runs sets the flag anew and is not
    // lost.
    w.wizard_preview_waiting = false;
    WizardParams run = clone_wizard_params(w.wizard);
    run.keep_definitions = false;  // the scratch project has nothing to keep
    const auto kind = w.wizard_kind;
    struct Preview {
        Project project;
        std::string message;
    };
    // The parameters are cloned at this moment, so later edits do not reach the running job. The
    // completion step writes through a reference to the window state inside app, which must still
    // exist by then.
    start_job(app.doc, app.session,
              make_job(
                  tr("Pratinjau wizard", "Wizard preview"), app.doc.project_revision,
                  [kind, run = std::move(run), dxf_name = w.wizard_dxf_name] {
                      Project p = new_project();
                      const auto result = generate_from_wizard(kind, run, p);
                      return Preview{std::move(p), result ? *result : wizard_refusal(kind, dxf_name, result.error())};
                  },
                  [&w](Preview out) {
                      w.wizard_preview = std::move(out.project);
                      w.wizard_preview_message = std::move(out.message);
                  }));
}

Camera wizard_preview_camera(const Project& p, ScreenRect canvas) {
    // A local view that serves only to compute the camera. The workspace's own views are not
    // changed.
    View v;
    v.yaw = -0.9;
    v.pitch = 0.55;
    v.target = {0.0, 0.0, 0.0};
    v.distance = 30.0;
    v.kind = ViewKind::ThreeD;
    v.ortho = false;
    // A collapsed canvas has no height, and the lower limit of 1 keeps the aspect ratio from
    // dividing by zero.
    const double h = std::max(double(canvas.height()), 1.0);
    fit_view(v, p, double(canvas.width()) / h);
    // Has to follow the fit, because it shortens the fitted distance.
    v.distance *= 0.95;
    return make_camera(v, canvas);
}

// The comparison with zero is exact, so any stiffness other than 0 counts, however small or
// negative. One restrained direction is enough.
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
    // Left out for pure frame models, so the line does not end in a zero count.
    if (!p.areas.empty()) s += " · area: " + std::to_string(p.areas.size());
    return s;
}

}  // namespace tavik
