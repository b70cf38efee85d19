// The wizard's kinds: one row per kind (name, list order, defaults, parameters shown), read by
// every place that needs a kind's knowledge.
#include "design/ductility.hpp"
#include "wizard/wizard.hpp"
#include "wizard/wizard_kit.hpp"

#include "analysis/build.hpp"
#include "analysis/combo_rebuild.hpp"
#include "analysis/roof.hpp"
#include "base/format.hpp"
#include "base/job_context.hpp"
#include "project/types.hpp"
#include "seismic.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <set>
#include <unordered_set>

namespace tavik {

using namespace wizard_kit;

// ================================================================ kinds and defaults

namespace {

// The order in which the kinds are offered, kept apart from the enum values: TypicalHouse stands
// first here but has the last row, index 19, in k_kinds. A position in this list is therefore not
// a kind's value; read the element instead of casting the index.
constexpr StructureKind k_list_order[] = {
    StructureKind::TypicalHouse,     StructureKind::SingleBeam,     StructureKind::ContinuousBeam,
    StructureKind::RoofTruss,        StructureKind::PlaneTruss,     StructureKind::PlanarFrame,
    StructureKind::ConcreteBuilding, StructureKind::BracedBox,      StructureKind::GablePortal,
    StructureKind::CylindricalFrame, StructureKind::TaperedTower,   StructureKind::PrismaticTower,
    StructureKind::RibbedDome,       StructureKind::BeamGrid,       StructureKind::DoubleLayerGrid,
    StructureKind::VerticalTank,     StructureKind::HorizontalTank, StructureKind::ConcreteReservoir,
    StructureKind::ConcreteStair,    StructureKind::DxfImport,
};
// Ties the list to the number of kinds, so a new kind does not compile until it is listed. This
// compares lengths alone: a kind entered twice in place of another would still pass, so check the
// entries by eye when editing.
static_assert(std::size(k_list_order) == k_n_structure_kinds);

// The first layer of a kind's defaults: wizard_defaults runs this, then the building overrides
// where the row asks for them, then the row's own fields. A value changed here reaches every kind
// whose later layers do not set that field.
void common_defaults(WizardParams& p) {
    // Starts from a fresh object, so nothing the caller had entered survives, not even in a field
    // that no line below names.
    p = WizardParams{};
    p.spans_x = "6,6";
    p.spans_y = "5,5";
    p.storey_heights = "4,3.5";
    p.column_section = "K 600\u00d7600";
    p.beam_section = "B 300\u00d7500";
    p.brace_section = "L 70\u00d770\u00d77";
    p.tie_beam_section = "S 200\u00d7300";
    p.dxf_text.clear();
    p.span = 6.0;
    p.width = 5.0;
    p.height = 4.0;
    p.height2 = 1.5;
    p.count1 = 6;
    p.count2 = 4;
    // base_support and variant are plain indices whose meaning depends on the kind: base_support
    // is read as a BaseSupport or as a Landing, variant as beam supports, truss type, bracing or
    // stair shape. The *_of functions below turn them into enum values within range.
    p.base_support = 0;
    p.variant = 0;
    p.slab_thickness = 120.0;
    p.area_dead = 1.5;
    p.area_live = 2.5;
    p.line_dead = 5.0;
    p.line_live = 0.0;
    p.point_dead = 4.0;
    p.point_live = 3.0;
    p.lateral_load = 20.0;
    p.liquid_unit_weight = 9.81;
    p.wall_thickness = 8.0;
    p.origin_x = p.origin_y = p.origin_z = p.rotation_deg = 0.0;
    // build_dxf_import multiplies coordinates by this to get metres, so 1.0 takes the drawing as
    // drawn in metres. A drawing in millimetres needs 0.001: 6000 becomes 6 m.
    p.dxf_scale = 1.0;
    p.ss = 0.8;
    p.s1 = 0.4;
    p.site_class = 3;
    p.roof_type = 0;
    p.roof_slope_deg = 30.0;
    p.roof_overhang = 0.8;
    p.purlin_spacing = 1.2;
    p.truss_material = 0;
    p.roof_covering = 0;
    p.ceiling_load = 0.18;
    p.support_height = 7.0;
    p.wall_load = 0.0;
    p.parapet_height = 0.0;
    p.rain_depth = 0.0;
    // With auto_sizes on, preliminary_sizes replaces the column and beam sections of the planar
    // frame, the concrete building and the house, so the names above count there only when
    // sizing_notes gives no result. For the two building kinds with slabs on, the slab thickness
    // is replaced as well.
    p.slabs = p.keep_definitions = p.auto_sizes = p.refine_sizes = true;
    // refine_now stays off so that a plain run skips the sizing loop in generate_from_wizard. With
    // add_to_model off, the generated model takes the place of the caller's project instead of
    // joining it.
    p.add_to_model = p.seismic = p.refine_now = p.wind = p.tie_beams = p.walls_interior = false;
}

// The building overrides shared by the concrete building and the house.
void building_overrides(WizardParams& p) {
    // The line loads and the lateral load go to zero here, and the wall load and the wind and
    // seismic switches are turned on below. For the house, lateral_load is thus 20 from the common
    // defaults, then 0, and stays 0 because its row does not set it.
    p.line_dead = 0.0;
    p.line_live = 0.0;
    p.lateral_load = 0.0;
    p.seismic = p.wind = p.tie_beams = true;
    p.wall_load = 2.5;
}

using K = StructureKind;

// What a kind sets over the common defaults, in the fields' order; an empty field keeps the
// common default.
struct KindDefaults {
    // The rows use designated initializers, which must follow the declaration order, so moving a
    // field here breaks the rows that name it out of turn. A new field also needs its own put line
    // in apply_kind_defaults, or the value a row gives it is silently ignored.
    bool building = false;  // the building overrides, before the fields below
    // Text is held as const char* so that the table can be constexpr; null means not set.
    const char* spans_x = nullptr;
    const char* spans_y = nullptr;
    const char* storey_heights = nullptr;
    const char* column_section = nullptr;
    const char* beam_section = nullptr;
    const char* brace_section = nullptr;
    // Optional rather than a special number, because zero is a real choice: the reservoir sets
    // base_support = 0 and the roof truss variant = 0, which differ from leaving the field empty.
    std::optional<double> span = {};
    std::optional<double> width = {};
    std::optional<double> height = {};
    std::optional<double> height2 = {};
    std::optional<std::size_t> count1 = {};
    std::optional<std::size_t> count2 = {};
    std::optional<std::size_t> variant = {};
    std::optional<std::size_t> base_support = {};
    std::optional<double> slab_thickness = {};
    std::optional<double> area_dead = {};
    std::optional<double> area_live = {};
    std::optional<double> line_dead = {};
    std::optional<double> line_live = {};
    std::optional<double> point_dead = {};
    std::optional<double> point_live = {};
    std::optional<double> lateral_load = {};
    std::optional<double> wall_thickness = {};
    std::optional<double> ss = {};
    std::optional<double> s1 = {};
    std::optional<std::size_t> site_class = {};
    std::optional<std::size_t> roof_type = {};
    std::optional<double> roof_slope_deg = {};
    std::optional<double> roof_overhang = {};
    std::optional<double> purlin_spacing = {};
    std::optional<std::size_t> truss_material = {};
    std::optional<std::size_t> roof_covering = {};
    std::optional<double> parapet_height = {};
    std::optional<double> rain_depth = {};
};

// clang-format off
// A builder that cannot fail, as a row's builder.
template <void (*Build)(GeneratorContext&)>
fea::Status<> always_ok(GeneratorContext& ctx) {
    // The builder is a template argument, so always_ok<build_tower> is itself a plain function
    // that fits KindRow::build with no stored state. Success here does not promise members:
    // generate_from_wizard still refuses a model without frames.
    Build(ctx);
    return fea::ok_status();
}

// Every structure kind, by its value: its name and description in the kind list, what it sets
// over the common defaults, and the builder of its geometry (none: built as another kind).
struct KindRow {
    // Repeats the row's position. Lookups go by index and do not search for this value; it is
    // there so that rows_in_kind_order can prove the two agree.
    StructureKind kind;
    // Views of string literals, which live as long as the program, so kind_name and
    // kind_description can hand them out without copying.
    std::string_view name, description;
    KindDefaults defaults;
    // Null in the house's row. prepare_generator sets geometry_kind to ConcreteBuilding for a
    // house, so build_geometry uses that row's builder instead.
    fea::Status<> (*build)(GeneratorContext&);
};

// clang-format off
constexpr KindRow k_kinds[] = {
    {K::SingleBeam, "Balok tunggal",
     "Sederhana, kantilever, jepit-jepit, propped",
     {.beam_section = "WF 300\u00d7150\u00d76.5\u00d79", .span = 6.0, .line_dead = 10.0,
     .line_live = 5.0},
     build_beam},
    {K::ContinuousBeam, "Balok menerus multi-bentang",
     "Banyak bentang",
     {.spans_x = "5,6,5", .beam_section = "WF 300\u00d7150\u00d76.5\u00d79",
     .line_dead = 10.0, .line_live = 5.0},
     build_beam},
    {K::PlaneTruss, "Rangka batang sejajar 2D",
     "Pratt, Howe, Warren (jembatan, rangka lantai)",
     {.beam_section = "WF 200\u00d7100\u00d75.5\u00d78",
     .brace_section = "L 70\u00d770\u00d77", .span = 16.0, .height = 2.0, .count1 = 8, .base_support = 1,
     .point_dead = 10.0, .point_live = 5.0},
     always_ok<build_plane_truss>},
    {K::RoofTruss, "Kuda-kuda atap (bentuk Indonesia)",
     "Kayu makelar + skor, tiang rangkap, baja ringan W, setengah kuda-kuda",
     {.beam_section = k_truss_materials[0].chord, .brace_section = k_truss_materials[0].web, .span = 8.0,
     .width = 1.2, .count1 = 2, .variant = 0, .purlin_spacing = k_truss_materials[0].purlin_spacing},
     build_roof_truss},
    {K::PlanarFrame, "Portal bidang (2D)",
     "Multi bentang & tingkat",
     {.spans_x = "6,6", .storey_heights = "4,3.5", .line_dead = 15.0, .line_live = 8.0,
     .lateral_load = 15.0},
     build_storey_frame},
    {K::ConcreteBuilding, "Gedung beton bertingkat (grid 3D)",
     "Grid kolom-balok bertingkat",
     {.building = true, .spans_x = "6; 6; 6", .spans_y = "6; 6",
     .storey_heights = "4; 3,6; 3,6; 3,6", .parapet_height = 1.0, .rain_depth = 50.0},
     build_storey_frame},
    {K::BracedBox, "Rangka kotak berbresing",
     "Rangka kotak + bresing dinding/atap",
     {.column_section = "WF 300\u00d7150\u00d76.5\u00d79",
     .beam_section = "WF 300\u00d7150\u00d76.5\u00d79", .brace_section = "Pipe 114.3\u00d76", .span = 6.0,
     .width = 6.0, .height = 4.0, .count1 = 1, .lateral_load = 10.0},
     build_storey_frame},
    {K::GablePortal, "Gudang portal gable",
     "Rafter miring, beberapa frame",
     {.column_section = "WF 400\u00d7200\u00d78\u00d713",
     .beam_section = "WF 400\u00d7200\u00d78\u00d713", .span = 20.0, .width = 6.0, .height = 6.0, .height2 = 2.0,
     .count1 = 5, .base_support = 1, .line_dead = 2.0, .line_live = 1.0, .lateral_load = 10.0},
     always_ok<build_gable_portal>},
    {K::CylindricalFrame, "Rangka silindris",
     "Kolom melingkar + ring balok",
     {.storey_heights = "4,4", .span = 8.0, .count1 = 12, .line_dead = 10.0,
     .line_live = 5.0},
     build_storey_frame},
    {K::TaperedTower, "Menara rangka meruncing",
     "Tower tapered, bresing X/K/diagonal",
     {.column_section = "Pipe 114.3\u00d76", .brace_section = "L 70\u00d770\u00d77",
     .span = 8.0, .width = 1.5, .height = 15.0, .count1 = 6, .base_support = 1, .point_dead = 20.0,
     .lateral_load = 3.0},
     always_ok<build_tower>},
    {K::PrismaticTower, "Menara kisi prismatis",
     "Penampang segi-4/segi-3 prismatis",
     {.column_section = "Pipe 114.3\u00d76", .brace_section = "L 70\u00d770\u00d77",
     .span = 2.0, .height = 20.0, .count1 = 10, .count2 = 4, .base_support = 1, .point_dead = 10.0,
     .lateral_load = 2.0},
     always_ok<build_tower>},
    {K::RibbedDome, "Kubah rusuk-cincin",
     "Rusuk meridian + ring (Schwedler)",
     {.beam_section = "Pipe 114.3\u00d76", .span = 10.0, .height = 4.0, .count1 = 12,
     .count2 = 4, .base_support = 1, .point_dead = 2.0, .point_live = 1.0},
     build_ribbed_dome},
    {K::BeamGrid, "Grid balok silang",
     "Balok grid di bidang datar",
     {.beam_section = "WF 400\u00d7200\u00d78\u00d713", .span = 12.0, .width = 9.0,
     .count1 = 4, .count2 = 3, .base_support = 1, .point_dead = 10.0, .point_live = 5.0},
     always_ok<build_flat_grid>},
    {K::DoubleLayerGrid, "Rangka ruang dua lapis",
     "Double-layer grid square-on-square",
     {.beam_section = "Pipe 60.5\u00d73.2", .brace_section = "Pipe 60.5\u00d73.2",
     .span = 16.0, .width = 12.0, .height = 1.5, .count1 = 6, .count2 = 4, .base_support = 1, .point_dead = 4.0,
     .point_live = 3.0},
     always_ok<build_flat_grid>},
    {K::VerticalTank, "Tangki baja vertikal",
     "Dinding pelat strip, tekanan hidrostatis + cek tebal API 650",
     {.span = 10.0, .height = 8.0, .height2 = 7.5, .count1 = 24, .count2 = 8,
     .base_support = 1, .wall_thickness = 10.0},
     build_steel_tank},
    {K::HorizontalTank, "Tangki baja horizontal (2 sadel)",
     "Silinder di atas 2 sadel, tekanan hidrostatis",
     {.span = 3.0, .width = 10.0, .height2 = 3.0, .count1 = 16, .count2 = 10,
     .base_support = 1, .wall_thickness = 10.0},
     build_steel_tank},
    {K::ConcreteReservoir, "Reservoir beton kotak",
     "Dinding, pelat dasar & tutup beton; di atas tanah atau menara",
     {.span = 4.0, .width = 4.0, .height = 3.0, .height2 = 6.0, .count1 = 4,
     .base_support = 0, .wall_thickness = 200.0},
     build_reservoir},
    {K::ConcreteStair, "Tangga beton (lurus, L, U)",
     "Pelat tangga + bordes, beban anak tangga",
     {.span = 0.28, .width = 1.2, .height = 3.6, .height2 = 1.2, .count1 = 20,
     .variant = 2, .base_support = 0, .slab_thickness = 150.0, .area_dead = 1.5, .area_live = 4.79},
     build_stair},
    {K::DxfImport, "Impor geometri DXF 3D",
     "3D polyline/line/3DFACE dari AutoCAD, SketchUp",
     {.beam_section = "Pipe 114.3\u00d76", .base_support = 1},
     build_dxf_import},
    {K::TypicalHouse, "Gedung/rumah tipikal + atap kuda-kuda",
     "Rangka beton, sloof, dinding, balok ring, atap genteng/metal",
     {.building = true, .spans_x = "4; 4; 4", .spans_y = "4; 4",
     .storey_heights = "4; 3,6", .width = 1.2, .area_dead = 1.0, .area_live = 1.92, .ss = 0.8, .s1 = 0.4,
     .site_class = 3, .roof_type = 1, .roof_slope_deg = 30.0, .roof_overhang = 0.8, .truss_material = 1,
     .roof_covering = 0},
     nullptr},  // built as the concrete building
};
// clang-format on
static_assert(std::size(k_kinds) == k_n_structure_kinds);

// Evaluated at compile time: row i must hold the kind of value i. Row 0 is SingleBeam and row 19
// TypicalHouse; swapping two rows, or adding an enum value in the middle without moving its row,
// makes this false.
constexpr bool rows_in_kind_order() {
    for (std::size_t i = 0; i < std::size(k_kinds); ++i)
        if (k_kinds[i].kind != static_cast<StructureKind>(i)) return false;
    return true;
}
// Indexing k_kinds by the enum value in kind_row, wizard_defaults and build_geometry rests on
// this. Without it a misplaced row would give a kind another kind's name, defaults and builder.
static_assert(rows_in_kind_order());

// The row of a kind; a value past the list reads as the concrete building.
const KindRow& kind_row(StructureKind k) {
    const auto i = static_cast<std::size_t>(k);
    // The fallback lets a name be had for any value, even in an error text. wizard_defaults and
    // build_geometry do not use it: past the table the first keeps the common defaults and the
    // second fails.
    return k_kinds[i < std::size(k_kinds) ? i : std::size_t(StructureKind::ConcreteBuilding)];
}

// The overload for text fields. Null keeps what is there, while an empty literal would count as a
// value and clear the field.
void put(std::string& field, const char* v) {
    if (v) field = v;
}
// T is deduced from both arguments and must agree, so a double field paired with an optional count
// does not compile instead of converting quietly.
template <class T>
void put(T& field, const std::optional<T>& v) {
    if (v) field = *v;
}

// Lays a row over parameters that already hold the common defaults. Fields without an entry in
// KindDefaults, such as liquid_unit_weight or support_height, start the same for every kind.
void apply_kind_defaults(WizardParams& p, const KindDefaults& d) {
    // Must come before the put lines, so that a building row can still set its own value for
    // anything the overrides touch.
    if (d.building) building_overrides(p);
    put(p.spans_x, d.spans_x);
    put(p.spans_y, d.spans_y);
    put(p.storey_heights, d.storey_heights);
    put(p.column_section, d.column_section);
    put(p.beam_section, d.beam_section);
    put(p.brace_section, d.brace_section);
    put(p.span, d.span);
    put(p.width, d.width);
    put(p.height, d.height);
    put(p.height2, d.height2);
    put(p.count1, d.count1);
    put(p.count2, d.count2);
    put(p.variant, d.variant);
    put(p.base_support, d.base_support);
    put(p.slab_thickness, d.slab_thickness);
    put(p.area_dead, d.area_dead);
    put(p.area_live, d.area_live);
    put(p.line_dead, d.line_dead);
    put(p.line_live, d.line_live);
    put(p.point_dead, d.point_dead);
    put(p.point_live, d.point_live);
    put(p.lateral_load, d.lateral_load);
    put(p.wall_thickness, d.wall_thickness);
    put(p.ss, d.ss);
    put(p.s1, d.s1);
    put(p.site_class, d.site_class);
    put(p.roof_type, d.roof_type);
    put(p.roof_slope_deg, d.roof_slope_deg);
    put(p.roof_overhang, d.roof_overhang);
    put(p.purlin_spacing, d.purlin_spacing);
    put(p.truss_material, d.truss_material);
    put(p.roof_covering, d.roof_covering);
    put(p.parapet_height, d.parapet_height);
    put(p.rain_depth, d.rain_depth);
}

}  // namespace

// Also the start of the project name that model_name builds, so rewording a name in the table
// changes what newly generated projects are called.
std::string_view kind_name(StructureKind k) { return kind_row(k).name; }
std::string_view kind_description(StructureKind k) { return kind_row(k).description; }
std::span<const StructureKind> kind_list_order() { return k_list_order; }

// Takes an enum value, not a position in kind_list_order. The range is checked before the cast: 19
// gives TypicalHouse, 20 gives nullopt.
std::optional<StructureKind> kind_from_index(std::size_t value) {
    if (value >= k_n_structure_kinds) return std::nullopt;
    return static_cast<StructureKind>(value);
}

// Discards everything p held, so call it before applying the user's entries. For the gable portal,
// line_dead becomes 5 from the common defaults and then 2 from its row.
void wizard_defaults(WizardParams& p, StructureKind kind) {
    common_defaults(p);
    const auto i = static_cast<std::size_t>(kind);
    if (i < std::size(k_kinds)) apply_kind_defaults(p, k_kinds[i].defaults);
}

WizardParams wizard_defaults_of(StructureKind kind) {
    WizardParams p;
    wizard_defaults(p, kind);
    return p;
}

// Unlike the readers below, which clamp to an upper enumerator, a variant past Propped falls back
// to PinRoller. The variant field is shared between kinds, so a number meant for another kind can
// arrive here.
BeamSupports beam_supports_of(const WizardParams& p) {
    return p.variant <= std::size_t(BeamSupports::Propped) ? BeamSupports(p.variant) : BeamSupports::PinRoller;
}

// A variant past Warren reads as Warren. An enumerator added after it stays out of reach until the
// limit here is moved; the same holds for the clamps below.
TrussType truss_type_of(const WizardParams& p) {
    return TrussType(std::min(p.variant, std::size_t(TrussType::Warren)));
}

Bracing bracing_of(const WizardParams& p) { return Bracing(std::min(p.variant, std::size_t(Bracing::Diagonal))); }

StairShape stair_shape_of(const WizardParams& p) {
    return StairShape(std::min(p.variant, std::size_t(StairShape::UShaped)));
}

// prepare_generator derives the base restraint from this: translations are held either way,
// rotations only for Fixed.
BaseSupport base_support_of(const WizardParams& p) {
    return BaseSupport(std::min(p.base_support, std::size_t(BaseSupport::Pinned)));
}

// Reads the same base_support field as base_support_of, here as a Landing, so one stored number
// has two meanings depending on who asks.
Landing landing_of(const WizardParams& p) { return Landing(std::min(p.base_support, std::size_t(Landing::Free))); }

RoofType roof_type_of(const WizardParams& p) {
    return RoofType(std::min(p.roof_type, std::size_t(RoofType::MonoPitch)));
}

// A full copy by value; preliminary_sizes writes its computed sections into it and leaves the
// caller's parameters untouched.
WizardParams clone_wizard_params(const WizardParams& p) { return p; }

// The geometry of the kind, by its row.
fea::Status<> build_geometry(GeneratorContext& ctx) {
    // Goes by geometry_kind, not kind, so a house arrives here as the concrete building.
    const auto i = static_cast<std::size_t>(ctx.geometry_kind);
    // The range test must stand first, since it guards the index; the second test catches a row
    // without a builder.
    if (i < std::size(k_kinds) && k_kinds[i].build) return k_kinds[i].build(ctx);
    // The message names ctx.kind, the kind the user chose, rather than the geometry kind it was
    // mapped to.
    return fea::fail(
        job_text("Jenis struktur \"", "The structure kind \"") + std::string(kind_name(ctx.kind)) +
        job_text("\" belum dapat dibuat oleh wizard versi ini.", "\" cannot be made by this version's wizard."));
}

}  // namespace tavik
