// Index: kinds and defaults · roof tables · number lists and section names · sizing notes ·
// shared building operations · storey frame · floors, roof and walls · loads and settings ·
// adding to the current model · the generator frame.
#include "wizard/wizard.hpp"
#include "design/ductility.hpp"

#include "analysis/build.hpp"
#include "analysis/combo_rebuild.hpp"
#include "analysis/roof.hpp"
#include "base/format.hpp"
#include "project/doc.hpp"
#include "seismic.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <set>
#include <unordered_set>

namespace tavik {

namespace {

// The sign takes two bytes in UTF-8, which is why parse_dims_pair compares two-byte pieces with it
// and steps over two bytes. It also goes into the section names built here, so writing and reading
// a name rest on the same constant.
const char* const k_times = "\u00d7";

// Fixed decimals, decimal point, no grouping, whatever the process locale.

double ceil50(double x) { return std::ceil(x / 50.0 - 1e-9) * 50.0; }
// The small amount taken off before rounding up keeps a value that is a multiple up to
// floating-point noise from climbing a whole step: 120.0000000001 stays 120, while 121 becomes
// 130. ceil50 does the same on a 50 mm grid.
double ceil10(double x) { return std::ceil(x / 10.0 - 1e-9) * 10.0; }

}  // namespace

// ================================================================ kinds and defaults

namespace {

// The order in which the kinds are offered, independent of the enumerator values that index
// k_kinds. A new kind needs an entry here as well as a row there.
constexpr StructureKind k_list_order[] = {
    StructureKind::TypicalHouse,     StructureKind::SingleBeam,     StructureKind::ContinuousBeam,
    StructureKind::RoofTruss,        StructureKind::PlaneTruss,     StructureKind::PlanarFrame,
    StructureKind::ConcreteBuilding, StructureKind::BracedBox,      StructureKind::GablePortal,
    StructureKind::CylindricalFrame, StructureKind::TaperedTower,   StructureKind::PrismaticTower,
    StructureKind::RibbedDome,       StructureKind::BeamGrid,       StructureKind::DoubleLayerGrid,
    StructureKind::VerticalTank,     StructureKind::HorizontalTank, StructureKind::ConcreteReservoir,
    StructureKind::ConcreteStair,    StructureKind::DxfImport,
};
// Compares the counts only, so it catches a kind left out but not one listed twice in place of
// another.
static_assert(std::size(k_list_order) == k_n_structure_kinds);

// The whole struct is reset first, so nothing entered for an earlier kind survives. A field that
// is not named below keeps the initialiser of WizardParams itself.
void common_defaults(WizardParams& p) {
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
    // Equal to the 9.81 by which api650_check divides, so the default liquid has a relative
    // density of 1 in the one-foot formula.
    p.liquid_unit_weight = 9.81;
    p.wall_thickness = 8.0;
    p.origin_x = p.origin_y = p.origin_z = p.rotation_deg = 0.0;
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
    // With auto_sizes on and refine_now off, a run takes the preliminary sizes of sizing_notes but
    // does not enter the sizing loop; generate_from_wizard asks for both flags before it starts
    // the loop.
    p.slabs = p.keep_definitions = p.auto_sizes = p.refine_sizes = true;
    p.add_to_model = p.seismic = p.refine_now = p.wind = p.tie_beams = p.walls_interior = false;
}

// The building overrides shared by the concrete building and the house.
void building_overrides(WizardParams& p) {
    // A building's beams get their load from the slabs and the automatic walls. Line loads left at
    // the common 5 kN/m would be laid by add_level_beam on every beam on top of those, and a
    // lateral load would open a "WIND" case beside the WX and WY cases of the wind settings.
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
    bool building = false;  // the building overrides, before the fields below
    // A null pointer means "not set". Plain pointers to literals, unlike std::string members, keep
    // the table usable in constant expressions, which the row-order check at compile time depends
    // on.
    const char* spans_x = nullptr;
    const char* spans_y = nullptr;
    const char* storey_heights = nullptr;
    const char* column_section = nullptr;
    const char* beam_section = nullptr;
    const char* brace_section = nullptr;
    // The optionals tell an explicit zero from a field left alone: the house sets roof_covering to
    // 0 on purpose, and that must overwrite whatever the common defaults hold.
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
    // Gives builders that return nothing the signature of the table's function pointer, so that
    // build_geometry can call every row in the same way and test one kind of result.
    Build(ctx);
    return fea::ok_status();
}

// Every structure kind, by its value: its name and description in the kind list, what it sets
// over the common defaults, and the builder of its geometry (none: built as another kind).
struct KindRow {
    // Must equal the row's position in k_kinds, because the rows are found by index and not by
    // search; rows_in_kind_order enforces it.
    StructureKind kind;
    std::string_view name, description;
    KindDefaults defaults;
    // A null builder makes build_geometry fail, so a kind without one has to be turned into
    // another geometry kind in prepare_generator, as the house is.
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

// Evaluated while compiling: a row inserted at the wrong place would otherwise give one kind the
// name, defaults and builder of another without any error at run time.
constexpr bool rows_in_kind_order() {
    for (std::size_t i = 0; i < std::size(k_kinds); ++i)
        if (k_kinds[i].kind != static_cast<StructureKind>(i)) return false;
    return true;
}
static_assert(rows_in_kind_order());

// The row of a kind; a value past the list reads as the concrete building.
const KindRow& kind_row(StructureKind k) {
    // The comparison with the table size comes before the access, since a StructureKind cast from
    // a stored number may hold a value that no row has.
    const auto i = static_cast<std::size_t>(k);
    return k_kinds[i < std::size(k_kinds) ? i : std::size_t(StructureKind::ConcreteBuilding)];
}

// The overload for text fields, where null leaves the field as it is. An empty string is not null
// and would clear the field.
void put(std::string& field, const char* v) {
    if (v) field = v;
}
// T is deduced from the field and from the optional, and both must agree. A double field paired
// with an optional count therefore fails to compile instead of converting quietly.
template <class T>
void put(T& field, const std::optional<T>& v) {
    if (v) field = *v;
}

// The building overrides go first so that a row can still replace any of them. A field added to
// KindDefaults has no effect until it also gets a put here; neither the compiler nor the
// assertions notice a missing one.
void apply_kind_defaults(WizardParams& p, const KindDefaults& d) {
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

std::string_view kind_name(StructureKind k) { return kind_row(k).name; }
std::string_view kind_description(StructureKind k) { return kind_row(k).description; }
std::span<const StructureKind> kind_list_order() { return k_list_order; }

// Refuses a value past the last kind instead of clamping it, so a caller reading a stored number
// can tell an unknown kind from a real one.
std::optional<StructureKind> kind_from_index(std::size_t value) {
    if (value >= k_n_structure_kinds) return std::nullopt;
    return static_cast<StructureKind>(value);
}

// A kind past the table keeps the plain common defaults. This differs from kind_row, which would
// hand out the concrete building's row and with it the building overrides.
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

// The same `variant` field is read as beam supports, truss type, bracing or stair shape, depending
// on the kind being built. Here a value out of range falls back to pin and roller, whereas the
// readers below clamp to their last enumerator.
BeamSupports beam_supports_of(const WizardParams& p) {
    return p.variant <= std::size_t(BeamSupports::Propped) ? BeamSupports(p.variant) : BeamSupports::PinRoller;
}

// Clamping before the cast keeps the result a real enumerator, so a value left over from another
// kind with more variants cannot reach a switch or a table index.
TrussType truss_type_of(const WizardParams& p) {
    return TrussType(std::min(p.variant, std::size_t(TrussType::Warren)));
}

Bracing bracing_of(const WizardParams& p) { return Bracing(std::min(p.variant, std::size_t(Bracing::Diagonal))); }

StairShape stair_shape_of(const WizardParams& p) {
    return StairShape(std::min(p.variant, std::size_t(StairShape::UShaped)));
}

// Read by prepare_generator for the restraint of the base joints. Values past Pinned count as
// pinned.
BaseSupport base_support_of(const WizardParams& p) {
    return BaseSupport(std::min(p.base_support, std::size_t(BaseSupport::Pinned)));
}

// Reads the same field as base_support_of. The stair takes its supports from this reading and does
// not use the context's base restraint.
Landing landing_of(const WizardParams& p) { return Landing(std::min(p.base_support, std::size_t(Landing::Free))); }

// build_floors_roof_walls asks this for the concrete slab roof, but takes the form of a pitched
// roof from the raw field less one, so the enumerator order and k_roof_forms have to stay in step.
RoofType roof_type_of(const WizardParams& p) {
    return RoofType(std::min(p.roof_type, std::size_t(RoofType::MonoPitch)));
}

WizardParams clone_wizard_params(const WizardParams& p) { return p; }

// ================================================================ roof tables

namespace {
// Rows are addressed by position, from saved parameters and from the default of 0. The last row
// has index 10, the same number as the upper limit on roof_covering in build_floors_roof_walls, so
// adding or moving a row means changing that limit too.
constexpr RoofTableRow k_coverings[] = {
    {"Genteng tanah liat/keramik + reng + usuk", 0.5},
    {"Genteng beton + reng + usuk", 0.6},
    {"Genteng metal pasir", 0.08},
    {"Spandek / zincalume 0,35\u20130,45 mm", 0.05},
    {"Seng gelombang BJLS-25", 0.1},
    {"Fiber semen gelombang 5 mm", 0.11},
    {"Sirap kayu + reng + usuk", 0.4},
    {"Sirap aspal (bitumen) + multipleks 12 mm", 0.18},
    {"uPVC / ASA", 0.06},
    {"Polikarbonat", 0.03},
    {"Lainnya (isi manual)", 0.0},
};
// Rows are addressed by the `framing` index of each truss material, so their order is tied to
// k_truss_materials.
constexpr RoofTableRow k_framings[] = {
    {"Baja ringan (kuda-kuda + reng)", 0.1},
    {"Kayu (kuda-kuda + gording)", 0.15},
    {"Baja profil (WF/CNP + gording)", 0.25},
    {"Lainnya (isi manual)", 0.0},
};
// Indexed by the roof type less one: the house's default roof type 1 gives form 0, the gable.
constexpr std::string_view k_roof_forms[] = {"Pelana (gable)", "Perisai / limasan (hip)",
                                             "Sandar / setengah kuda-kuda (mono)"};
}  // namespace

std::span<const RoofTableRow> roof_coverings() { return k_coverings; }
std::span<const RoofTableRow> roof_framings() { return k_framings; }
// Checks each truss material's framing index at compile time. That is what lets the roof step
// index roof_framings() with it without a check at run time.
static_assert(std::ranges::all_of(k_truss_materials,
                                  [](const TrussMaterialRow& m) { return m.framing < std::size(k_framings); }));

// An index past the table reads as the last material, so the returned reference stays valid for
// any number. It refers to the static table and may be kept.
const TrussMaterialRow& truss_material_row(std::size_t material) {
    return k_truss_materials[std::min(material, std::size(k_truss_materials) - 1)];
}
// The 2 is the last index of k_roof_forms and must grow with it.
std::string_view roof_form_name(std::size_t form) { return k_roof_forms[std::min<std::size_t>(form, 2)]; }

// ================================================================ number lists and section names

namespace {

// Length of the Unicode white-space character at the start of `s`, 0 when there is none.
std::size_t space_at(std::string_view s) {
    // The result is a byte count, not a flag: trim removes exactly that many bytes, and a wrong
    // count would leave half a UTF-8 character behind.
    if (s.empty()) return 0;
    const unsigned char c = static_cast<unsigned char>(s[0]);
    // The range covers tab, line feed, vertical tab, form feed and carriage return.
    if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
    // substr shortens itself at the end of the text, so a text shorter than the pattern compares
    // unequal and nothing is read past its end.
    auto starts = [&](std::string_view p) { return s.substr(0, p.size()) == p; };
    // The first two characters take two bytes and U+1680 takes three. Its lead byte 0xE1 tells it
    // apart, and the comparison adds the third byte.
    if (starts("\u0085") || starts("\u00a0") || starts("\u1680")) return 2 + (c == 0xE1);
    // These fifteen characters all begin with the byte 0xE2, so ordinary text skips the loop after
    // one comparison.
    if (c == 0xE2) {
        for (const std::string_view p : {"\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006", "\u2007",
                                         "\u2008", "\u2009", "\u200a", "\u2028", "\u2029", "\u202f", "\u205f"})
            if (starts(p)) return 3;
    }
    if (starts("\u3000")) return 3;
    return 0;
}

// Tries the last one, two and three bytes and accepts a suffix only when the white-space character
// fills it completely. For "5 m" the suffix " m" does begin with a blank, but space_at answers 1
// and not 2, so nothing is cut.
std::size_t space_before_end(std::string_view s) {
    for (std::size_t len = 1; len <= 3 && len <= s.size(); ++len)
        if (space_at(s.substr(s.size() - len)) == len) return len;
    return 0;
}

// Both ends are stripped one character at a time until none is left. The result is a view into the
// caller's text, so that text must outlive it.
std::string_view trim(std::string_view s) {
    while (const std::size_t n = space_at(s)) s.remove_prefix(n);
    while (const std::size_t n = space_before_end(s)) s.remove_suffix(n);
    return s;
}

// A whole decimal number ("+" allowed, finite only).
std::optional<double> read_number(std::string_view s) {
    // std::from_chars does not accept a leading plus, so it is taken off here. A second sign is
    // refused at once, because "+-5" would otherwise be read as -5.
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && (s.front() == '+' || s.front() == '-')) return std::nullopt;
    }
    // Reached for an empty text and also for a lone "+".
    if (s.empty()) return std::nullopt;
    double v = 0.0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // The whole text must be used up, so "6m" is no number. The finite test is needed because
    // from_chars also reads "inf" and "nan".
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Drops what is not a positive number without a word, so "6,abc,0,5" yields 6 and 5. A caller that
// must have values has to test for an empty list.
void keep_positive(std::string_view item, std::vector<double>& out) {
    const auto v = read_number(item);
    if (v && *v > 0.0) out.push_back(*v);
}

// The first record of the list with exactly this name.
template <class T>
std::optional<std::size_t> named(const std::vector<T>& list, const std::string& name) {
    for (std::size_t k = 0; k < list.size(); ++k)
        if (list[k].name == name) return k;
    return std::nullopt;
}

// Appends a section with the wizards' reinforcement: designed, cover 40, bars 19, stirrups 10 at 150.
std::size_t append_section(Project& p, const std::string& name, const Shape& shape, std::size_t material, Role role) {
    FrameSection s;
    s.name = name;
    s.shape = shape;
    s.material = material;
    s.role = role;
    s.rebar = Rebar{};
    p.sections.push_back(std::move(s));
    // Callers hold the index and not a reference, because a later push_back may move the records.
    return p.sections.size() - 1;
}

}  // namespace

bool blank_text(std::string_view text) { return trim(text).empty(); }

// Understands two notations. With a semicolon anywhere, semicolons separate and a comma is a
// decimal comma: "4; 3,6" gives 4 and 3.6. Without one, commas and blanks separate and only the
// point is decimal: "4,3.5" gives 4 and 3.5, while "3,6" gives 3 and 6.
std::vector<double> parse_number_list(std::string_view text) {
    std::vector<double> out;
    if (text.find(';') != std::string_view::npos) {
        std::size_t start = 0;
        for (;;) {
            const std::size_t at = text.find(';', start);
            // When no further semicolon follows, the length is npos and the piece runs to the end
            // of the text. An empty piece, as after a closing semicolon, is refused later by
            // read_number.
            std::string piece(trim(text.substr(start, at == std::string_view::npos ? at : at - start)));
            std::replace(piece.begin(), piece.end(), ',', '.');
            keep_positive(piece, out);
            if (at == std::string_view::npos) break;
            start = at + 1;
        }
        return out;
    }
    std::size_t start = 0;
    for (std::size_t k = 0; k <= text.size(); ++k) {
        // The loop runs one step past the last character so that the last item is flushed too; the
        // size test comes first and keeps text[k] from being read there. A comma followed by a
        // blank makes an empty item, which is dropped.
        if (k == text.size() || text[k] == ',' || text[k] == ' ') {
            keep_positive(trim(text.substr(start, k - start)), out);
            start = k + 1;
        }
    }
    return out;
}

// Turns n spans into n + 1 coordinates starting at 0: spans of 6 and 6 give 0, 6 and 12. An empty
// list still gives the single coordinate 0, so front() and back() are valid on the result, and
// build_storey_frame recognises missing storeys by a size below 2.
std::vector<double> running_sums(std::span<const double> values) {
    std::vector<double> out{0.0};
    out.reserve(values.size() + 1);
    double sum = 0.0;
    for (const double v : values) out.push_back(sum += v);
    return out;
}

std::optional<std::pair<double, double>> parse_dims_pair(std::string_view name) {
    name = trim(name);
    const std::size_t blank = name.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    const std::string_view rest = name.substr(blank + 1);
    std::size_t at = std::string_view::npos, len = 0;
    for (std::size_t k = 0; k < rest.size(); ++k) {
        if (rest[k] == 'x' || rest[k] == 'X') {
            at = k, len = 1;
            break;
        }
        // A two-byte comparison at the last byte sees only one byte and fails, so the scan cannot
        // run over the end.
        if (rest.substr(k, 2) == k_times) {
            at = k, len = 2;
            break;
        }
    }
    if (at == std::string_view::npos) return std::nullopt;
    const auto a = read_number(trim(rest.substr(0, at)));
    const auto b = read_number(trim(rest.substr(at + len)));
    if (!a || !b) return std::nullopt;
    return std::pair{*a, *b};
}

std::size_t section_by_name_or_new(Project& p, const std::string& name, const Shape& fallback, std::size_t material,
                                   Role role) {
    // A section already in the project wins as it stands, with its own shape, material and role;
    // the other arguments matter only for a new one.
    if (const auto k = named(p.sections, name)) return *k;
    Shape shape = fallback;
    if (std::holds_alternative<shape::Rect>(fallback))
        if (const auto d = parse_dims_pair(name); d && d->first > 50.0 && d->second > 50.0)
            shape = shape::Rect{d->first, d->second};
    // The index is limited to the materials that exist. With no materials there is no valid index,
    // so the argument is stored unchanged.
    return append_section(p, name, shape, p.materials.empty() ? material : std::min(material, p.materials.size() - 1),
                          role);
}

// Half of each of the two longest spans, as if they met at one interior column: 6, 5 and 4 give
// 5.5. A single span leaves half of itself, so 6 gives 3, and an empty list gives 0.
double tributary_length(std::span<const double> values) {
    if (values.empty()) return 0.0;
    std::vector<double> v(values.begin(), values.end());
    std::sort(v.begin(), v.end(), std::greater<>());
    return v.size() == 1 ? v[0] / 2.0 : (v[0] + v[1]) / 2.0;
}

// ================================================================ sizing notes

double wizard_concrete_mpa(const Project& p) {
    // Only the first concrete material counts. Its strength is divided by 1000 to get MPa and held
    // at 15 or more, so the column formula in sizing_notes, which divides by it, stays bounded.
    // Without concrete 25 MPa is assumed.
    for (const auto& m : p.materials)
        if (m.kind == MaterialKind::Concrete) return std::max(m.strength / 1000.0, 15.0);
    return 25.0;
}

std::optional<double> wizard_beam_bar(const Project& p) {
    // The bar diameter is handed over only for a special moment frame. Its absence is what
    // switches off the extra column rules in sizing_notes.
    if (special_frame(p.design)) return p.design.d_beam;
    return std::nullopt;
}

std::optional<SizingResult> sizing_notes(StructureKind kind, const WizardParams& p, double fc, double fy,
                                         std::optional<double> db) {
    // 1. the lists
    const auto sx = parse_number_list(p.spans_x);
    const auto hs = parse_number_list(p.storey_heights);
    // Without one usable span and one usable storey there is nothing to size; preliminary_sizes
    // then keeps the sections that were entered.
    if (sx.empty() || hs.empty()) return std::nullopt;
    // Any other kind is sized as a plane frame: no Y spans, no slab, and a column load taken from
    // the line loads.
    const bool building = kind == StructureKind::ConcreteBuilding;
    const std::vector<double> sy = building ? parse_number_list(p.spans_y) : std::vector<double>{};
    const double n = double(hs.size());

    // 2., 3. the beam from the longest span
    double L = 0.0;
    for (const double v : sx) L = std::max(L, v);
    for (const double v : sy) L = std::max(L, v);
    SizingResult r;
    // In mm from a span in metres: 6 m gives 6000/12 = 500, already on the 50 mm grid, and the
    // width is half of it, 250. A 3 m span also gives 250, but the depth is then raised to 300.
    r.beam_h = std::max(ceil50(1000.0 * L / 12.0), 300.0);
    r.beam_b = std::max({ceil50(0.5 * r.beam_h), 250.0, ceil50(0.3 * r.beam_h)});
    r.notes.push_back("Balok: h \u2248 L/12 = " + fixed(1000.0 * L, 0) + "/12 \u2192 " + fixed(r.beam_h, 0) +
                      " mm; b \u2248 h/2 \u2265 250 mm \u2192 " + fixed(r.beam_b, 0) + " mm");

    double pu = 0.0;
    if (building) {
        // 4. two-way slab (SNI 2847 §8.3.1.2) and the interior column's tributary area
        const double lx = *std::max_element(sx.begin(), sx.end());
        // The starting value keeps the shorter side above zero when no Y span is usable, as the
        // side ratio divides by it.
        double ly = 0.1;
        for (const double v : sy) ly = std::max(ly, v);
        const double lmax = std::max(lx, ly), lmin = std::min(lx, ly);
        // The clear span is the longer side less one beam width, in metres, and no less than 0.5
        // so that a very short bay cannot turn the thickness negative.
        const double ln = std::max(lmax - r.beam_b / 1000.0, 0.5);
        const double beta = lmax / lmin;
        const double h = std::max((fy / 1400.0 + 0.8) * (1000.0 * ln) / (36.0 + 9.0 * beta), 90.0);
        if (p.slabs) {
            r.slab_t = ceil10(h);
            r.notes.push_back("Pelat dua arah (SNI 2847 \u00a78.3.1.2): h = ln(0,8 + fy/1400)/(36 + 9\u03b2) = " +
                              fixed(h, 0) + " mm (ln = " + fixed(ln, 2) + " m, \u03b2 = " + fixed(beta, 2) +
                              ") \u2192 " + fixed(r.slab_t, 0) + " mm");
        }
        // The lower limit on the Y side keeps the area above zero when that list is empty.
        const double area = tributary_length(sx) * std::max(tributary_length(sy), 0.5);
        const double qd = r.slab_t / 1000.0 * 24.0 + p.area_dead + 1.5;
        const double qu = 1.2 * qd + 1.6 * p.area_live;
        r.notes.push_back("Kolom interior: A = " + fixed(area, 1) + " m\u00b2, qu = 1,2\u00b7" + fixed(qd, 2) +
                          " + 1,6\u00b7" + fixed(p.area_live, 2) + " = " + fixed(qu, 2) +
                          " kPa (termasuk 1,5 kPa berat balok/kolom)");
        pu = n * area * qu;
    } else {
        // 5. a frame line: beam weight and line loads over the longest span
        pu = L * (1.2 * (24.0 * r.beam_h * r.beam_b * 1e-6 + p.line_dead) + 1.6 * p.line_live) * n;
    }

    // 6. column from 0.35·fc' on the gross area
    const double ag = 1000.0 * pu / (0.35 * fc);
    const double c = std::max({ceil50(std::sqrt(ag)), 300.0, r.beam_b + 100.0});
    r.notes.push_back("Pu \u2248 " + fixed(n, 0) + " lantai \u00d7 qu \u00d7 A = " + fixed(pu, 0) +
                      " kN; Ag = Pu/(0,35\u00b7fc') = " + fixed(ag / 100.0, 0) + " cm\u00b2 \u2192 " + fixed(c, 0) +
                      " mm (min. 300 mm, \u2265 b balok + 100)");

    // 7. special moment frame: bar anchorage (§18.8.2.3) and strong column – weak beam
    double column = c;
    // These rules can only enlarge the column. A 22 mm beam bar asks for 440, rounded up to 450,
    // and a 500 mm deep beam asks for 450.
    if (db) {
        for (const double cand : {ceil50(20.0 * *db), ceil50(0.9 * r.beam_h)})
            if (cand > column) column = cand;  // a NaN candidate never wins
        r.notes.push_back("SRPMK: kolom \u2265 20\u00b7db balok = 20\u00b7" + fixed(*db, 0) + " = " +
                          fixed(20.0 * *db, 0) +
                          " mm (\u00a718.8.2.3) dan \u2265 0,9\u00b7h balok (kolom kuat\u2013balok lemah) "
                          "\u2192 kolom " +
                          fixed(column, 0) + "\u00d7" + fixed(column, 0) + " mm");
    }
    r.notes.push_back(
        "Ini ukuran awal. Saat \"Buat model\", model dianalisa dan didesain; balok, kolom, dan pelat "
        "diperbesar sampai elemen, simpangan antar tingkat (gempa), dan geser HBK lulus.");
    // The column is square; the two fields exist because the section name is written from width
    // and height separately.
    r.column_b = r.column_h = column;
    return r;
}

// ================================================================ shared building operations

void add_line_load(Project& p, std::size_t load_case, std::size_t frame, double w) {
    // Equal values at both ends make the load uniform. The entry is appended, so a second call for
    // the same member adds to the first load and does not replace it.
    p.cases[load_case].frame_loads.push_back(FrameLoadEntry{frame, DistributedLoad{LoadDir::Gravity, 0.0, 0.0, w, w}});
}

void add_down_load(Project& p, std::size_t load_case, std::size_t joint, double load) {
    // `load` is positive downwards; the sign is turned here because the joint values follow the
    // global axes, Z up.
    p.cases[load_case].joint_loads.push_back(JointLoad{joint, {0, 0, -load, 0, 0, 0}});
}

std::size_t wizard_joint(GeneratorContext& ctx, double x, double y, double z) {
    // Builders place joints through the context's lookup, which prepare_generator builds for this
    // very project. Pushing a joint into the project directly would go around that lookup.
    return joint_at_or_add(ctx.project, ctx.lookup, Vec3{x, y, z});
}

std::optional<std::size_t> wizard_member(GeneratorContext& ctx, std::size_t i, std::size_t j, std::size_t section,
                                         bool truss) {
    // The result is empty when no member was laid, so a caller that wants to load or turn the
    // member has to test it first.
    return add_frame_once(ctx.project, ctx.lookup, i, j, section, truss);
}

namespace {

void add_area_load(Project& p, std::size_t c, std::size_t area, double q) {
    p.cases[c].area_loads.push_back(AreaLoad{area, q});
}

// The comparison is strict, and a NaN on either side makes it false.
bool near(double a, double b, double tol) { return std::abs(a - b) < tol; }

// Plan-index pairs of the beams of an nx × ny grid (row by row, x fastest): along X row by
// row, then along Y.
std::vector<std::pair<std::size_t, std::size_t>> grid_pairs(std::size_t nx, std::size_t ny) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    for (std::size_t r = 0; r < ny; ++r)
        for (std::size_t c = 0; c + 1 < nx; ++c) out.emplace_back(r * nx + c, r * nx + c + 1);
    for (std::size_t r = 0; r + 1 < ny; ++r)
        for (std::size_t c = 0; c < nx; ++c) out.emplace_back(r * nx + c, (r + 1) * nx + c);
    return out;
}

}  // namespace

bool add_level_beam(Project& p, ModelLookup& look, const std::vector<std::vector<std::size_t>>& levels,
                    std::size_t level, std::size_t section, std::size_t dead_case, std::size_t live_case,
                    const WizardParams& w, std::size_t a, std::size_t b) {
    // at() throws on an index outside the level table instead of reading stray memory, so a wrong
    // plan index shows at once.
    const auto& row = levels.at(level);
    const auto f = add_frame_once(p, look, row.at(a), row.at(b), section, false);
    // Leaving before the loads are added keeps a beam that was not laid now from getting its line
    // loads a second time.
    if (!f) return false;
    if (w.line_dead != 0.0) add_line_load(p, dead_case, *f, w.line_dead);  // NaN counts as set
    if (w.line_live != 0.0) add_line_load(p, live_case, *f, w.line_live);
    return true;
}

// Meant for horizontal members, such as those from frames_at_level: a column on the boundary has
// the same plan position at both ends and would pass too.
bool is_edge_frame(const Project& p, const PlanBounds& b, std::size_t frame) {
    const Vec3& a = p.joints[p.frames[frame].i].pos;
    const Vec3& c = p.joints[p.frames[frame].j].pos;
    constexpr double tol = 1e-6;
    auto on_boundary = [&](const Vec3& v) {
        return near(v.x, b.xmin, tol) || near(v.x, b.xmax, tol) || near(v.y, b.ymin, tol) || near(v.y, b.ymax, tol);
    };
    if (!on_boundary(a) || !on_boundary(c)) return false;
    // Both ends on the boundary is not enough. In a 12 m by 8 m plan a beam from (0, 4) to (12, 4)
    // touches two sides yet crosses the interior, so the ends must also share the coordinate of
    // one side.
    const bool along_x_side = near(a.x, c.x, tol) && (near(a.x, b.xmin, tol) || near(a.x, b.xmax, tol));
    const bool along_y_side = near(a.y, c.y, tol) && (near(a.y, b.ymin, tol) || near(a.y, b.ymax, tol));
    return along_x_side || along_y_side;
}

std::vector<std::size_t> frames_at_level(const Project& p, double z, std::size_t first, std::size_t end) {
    std::vector<std::size_t> out;
    // `end` is exclusive and cut to the members that exist, so a range noted earlier or chosen too
    // large is harmless. Both ends must lie at z, which leaves out columns and sloping members.
    end = std::min(end, p.frames.size());
    for (std::size_t k = first; k < end; ++k)
        if (near(p.joints[p.frames[k].i].pos.z, z, 1e-6) && near(p.joints[p.frames[k].j].pos.z, z, 1e-6))
            out.push_back(k);
    return out;
}

std::size_t section_by_name_with_shape(std::size_t material, const WizardParams& w, Project& p, const std::string& name,
                                       double b_mm) {
    // The shape is used only for a new section; one of the same name keeps its own width and
    // thickness.
    if (const auto k = named(p.sections, name)) return *k;
    return append_section(p, name, shape::Rect{b_mm, w.wall_thickness}, material, Role::Beam);
}

void add_flight_members(Project& p, ModelLookup& look, const FlightInput& in, const WizardParams& w, const Vec3& a,
                        const Vec3& b) {
    const Vec3 d{b.x - a.x, b.y - a.y, b.z - a.z};
    const double len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // A flight of no length counts as level, which avoids dividing zero by zero.
    const double cos_a = len > 0.0 ? std::hypot(d.x, d.y) / len : 1.0;
    const double finish = in.width * cos_a * (w.area_dead + 0.5 * in.gamma * in.riser);
    const double live = in.width * cos_a * w.area_live;
    std::size_t prev = joint_at_or_add(p, look, a);
    // Four equal pieces put three joints inside the flight. The last one ends at t = 1, so the
    // flight closes on the end point and the next flight or landing can share that joint.
    for (int k = 1; k <= 4; ++k) {
        const double t = k / 4.0;
        const std::size_t next = joint_at_or_add(p, look, Vec3{a.x + t * d.x, a.y + t * d.y, a.z + t * d.z});
        if (const auto f = add_frame_once(p, look, prev, next, in.section, false)) {
            add_line_load(p, in.finish_case, *f, finish);
            add_line_load(p, in.live_case, *f, live);
        }
        // Moves on even when no member was laid, so the chain stays continuous from one end to the
        // other.
        prev = next;
    }
}

void add_landing_member(Project& p, ModelLookup& look, const FlightInput& in, const WizardParams& w, const Vec3& a,
                        const Vec3& b) {
    const std::size_t ja = joint_at_or_add(p, look, a);
    const std::size_t jb = joint_at_or_add(p, look, b);
    const auto f = add_frame_once(p, look, ja, jb, in.section, false);
    if (!f) return;
    add_line_load(p, in.finish_case, *f, w.area_dead * in.width);
    add_line_load(p, in.live_case, *f, w.area_live * in.width);
}

// ================================================================ storey frame

fea::Status<> build_storey_frame(GeneratorContext& ctx) {
    using K = StructureKind;
    // One routine for four kinds. It makes the levels and the plan points separately, places a
    // joint at every combination, and then joins them storey by storey; only the beam pattern, the
    // bracing and the final step depend on the kind.
    Project& p = ctx.project;
    const WizardParams& w = ctx.params;
    const K kind = ctx.geometry_kind;

    // 1. levels
    std::vector<double> levels;
    // The box has count1 storeys of one height, at least one; the other kinds read the storey
    // list.
    if (kind == K::BracedBox) {
        const std::size_t n = std::max<std::size_t>(w.count1, 1);
        for (std::size_t s = 0; s <= n; ++s) levels.push_back(double(s) * w.height);
    } else {
        levels = running_sums(parse_number_list(w.storey_heights));
    }
    // The list always contributes the ground level, so fewer than two levels means that no storey
    // height could be read.
    if (levels.size() < 2) return fea::fail("Tinggi lantai tidak valid");

    // 2. plan points
    std::vector<double> xs, ys;
    // The order of the points matters to step 5. The building's points run row by row with x
    // fastest, as grid_pairs expects; those of the box and the cylinder run around the outline, so
    // that neighbours in the list are neighbours in plan.
    std::vector<std::pair<double, double>> plan;
    switch (kind) {
        case K::PlanarFrame:
            xs = running_sums(parse_number_list(w.spans_x));
            for (const double x : xs) plan.emplace_back(x, 0.0);
            break;
        case K::ConcreteBuilding:
            xs = running_sums(parse_number_list(w.spans_x));
            ys = running_sums(parse_number_list(w.spans_y));
            for (const double y : ys)
                for (const double x : xs) plan.emplace_back(x, y);
            break;
        case K::BracedBox:
            plan = {{0.0, 0.0}, {w.span, 0.0}, {w.span, w.width}, {0.0, w.width}};
            break;
        default: {  // the cylindrical frame
            // Three points are the least that enclose an area.
            const std::size_t n = std::max<std::size_t>(w.count1, 3);
            for (std::size_t i = 0; i < n; ++i) {
                const double th = 2.0 * std::numbers::pi * double(i) / double(n);
                // Here `span` is the radius and not the diameter. The first point lies on the
                // positive X axis.
                plan.emplace_back(w.span * std::cos(th), w.span * std::sin(th));
            }
        }
    }

    // 3. joints, 4. base supports
    std::vector<std::vector<std::size_t>> L;
    for (const double z : levels) {
        // L[s][q] is the joint of plan point q at level s. Columns, beams, bracing, slabs and tie
        // beams all find their joints through this table.
        std::vector<std::size_t> row;
        row.reserve(plan.size());
        for (const auto& [x, y] : plan) row.push_back(wizard_joint(ctx, x, y, z));
        L.push_back(std::move(row));
    }
    // Only the ground level is supported, and it is level 0 because the running sums start there.
    for (const std::size_t j : L[0]) p.joints[j].restraint = ctx.base_restraint;

    // 5. storeys
    const std::size_t P = plan.size();
    // Empty for the other kinds, which leave ys empty.
    const auto grid = grid_pairs(xs.size(), ys.size());  // the building's beams
    for (std::size_t s = 1; s < levels.size(); ++s) {
        // Level s is joined to the level below, which is why the loop starts at 1. The joints of
        // both levels already exist at this point.
        for (std::size_t q = 0; q < P; ++q) wizard_member(ctx, L[s - 1][q], L[s][q], ctx.column_sec, false);
        auto beam = [&](std::size_t a, std::size_t b) {
            add_level_beam(p, ctx.lookup, L, s, ctx.beam_sec, ctx.dead_case, ctx.live_case, w, a, b);
        };
        if (kind == K::BracedBox || kind == K::CylindricalFrame) {
            for (std::size_t q = 0; q + 1 < P; ++q) beam(q, q + 1);
            // Closes the ring from the last point back to the first; a plane frame has no such
            // beam.
            beam(P - 1, 0);
        } else if (kind == K::PlanarFrame) {
            for (std::size_t q = 1; q < P; ++q) beam(q - 1, q);
        } else {
            for (const auto& [a, b] : grid) beam(a, b);
        }
        if (kind == K::BracedBox) {
            // Each of the four walls gets two crossing diagonals, and the modulo lets the fourth
            // wall run from point 3 back to point 0. They are laid as truss members and share no
            // joint where they cross.
            for (std::size_t k = 0; k < 4; ++k) {
                const std::size_t k1 = (k + 1) % 4;
                wizard_member(ctx, L[s - 1][k], L[s][k1], ctx.brace_sec, true);
                wizard_member(ctx, L[s - 1][k1], L[s][k], ctx.brace_sec, true);
            }
            // True for the last storey only: the roof plane gets its two diagonals once, between
            // opposite corners.
            if (s + 1 == levels.size()) {
                wizard_member(ctx, L[s][0], L[s][2], ctx.brace_sec, true);
                wizard_member(ctx, L[s][1], L[s][3], ctx.brace_sec, true);
            }
        }
        // Holds the levels above the base and not the base itself. apply_loads_and_settings later
        // puts the lateral load on each entry, so a level missing here would get none.
        ctx.level_joints.push_back(L[s]);
    }

    // 6. after the storeys
    if (kind == K::PlanarFrame)
        for (auto& j : p.joints) j.restraint[1] = j.restraint[3] = j.restraint[5] = true;
    // Runs after all storeys because it finds beams by their elevation and changes loads they have
    // already been given.
    if (kind == K::ConcreteBuilding) build_floors_roof_walls(ctx, xs, ys, levels, L);
    return fea::ok_status();
}

// ================================================================ floors, roof and walls

void build_floors_roof_walls(GeneratorContext& ctx, std::span<const double> xs, std::span<const double> ys,
                             std::span<const double> levels, const std::vector<std::vector<std::size_t>>& L) {
    Project& p = ctx.project;
    const WizardParams& w = ctx.params;
    // n counts levels including the ground, so the roof is level n - 1. The caller has made sure
    // that n is at least 2, which the subtractions below rely on.
    const std::size_t nx = xs.size(), ny = ys.size(), n = levels.size();
    const double z_top = levels.back();
    const bool flat_roof = roof_type_of(w) == RoofType::ConcreteSlab;

    // 1. floor slabs
    if (w.slabs) {
        // The size of the list stands for "not found". It is also the index a new type gets when
        // it is appended, so `slab` is right in both cases.
        std::size_t slab = p.slab_types.size();
        for (std::size_t k = 0; k < p.slab_types.size(); ++k)
            if (std::abs(p.slab_types[k].thickness_mm - w.slab_thickness) < 1e-6 &&
                p.slab_types[k].kind == AreaKind::Slab) {
                slab = k;
                break;
            }
        if (slab == p.slab_types.size())
            p.slab_types.push_back(SlabType{"Pelat " + fixed(w.slab_thickness, 0), ctx.concrete_mat, w.slab_thickness,
                                            AreaKind::Slab, 10.0, 150.0, false, 0.0});
        // Under a pitched roof the top level gets no slab. For four storeys, n = 5, slabs go on
        // levels 1 to 4 with a flat roof and 1 to 3 otherwise.
        const std::size_t last = flat_roof ? n - 1 : n - 2;
        for (std::size_t lv = 1; lv <= last; ++lv) {
            for (std::size_t r = 0; r + 1 < ny; ++r)
                for (std::size_t c = 0; c + 1 < nx; ++c) {
                    // The corners go around the bay, the upper pair in reverse order; taking them
                    // row by row would make the outline cross itself.
                    p.areas.push_back(floor_panel({L[lv][r * nx + c], L[lv][r * nx + c + 1],
                                                   L[lv][(r + 1) * nx + c + 1], L[lv][(r + 1) * nx + c]},
                                                  slab));
                    const std::size_t idx = p.areas.size() - 1;
                    if (w.area_dead != 0.0) add_area_load(p, ctx.sdl_case, idx, w.area_dead);
                    // The top slab takes the roof live load in its own case in place of the floor
                    // live load. It gets it even when the floor live load is zero.
                    if (lv == n - 1) {
                        add_area_load(p, find_or_add_case(p, "Lr", CaseKind::RoofLive), idx, 0.96);
                    } else if (w.area_live != 0.0) {
                        add_area_load(p, ctx.live_case, idx, w.area_live);
                    }
                }
        }
    }

    // 2. the rest works on the plan rectangle
    std::string note;
    // front() and back() are the extremes because the coordinates are running sums of positive
    // spans.
    const PlanBounds bounds{xs.front(), xs.back(), ys.front(), ys.back()};
    p.wall_notes.clear();

    // 3. roof
    if (flat_roof) {
        // A project made from kept definitions may still carry the roof of the earlier model.
        p.roof.reset();
    } else {
        const std::size_t ring =
            section_by_name_or_new(p, "B ring 200\u00d7300", shape::Rect{200, 300}, ctx.concrete_mat, Role::Beam);
        // The columns below reach this level with one end only, so the list holds the top beams
        // and nothing else.
        const auto top = frames_at_level(p, z_top, 0, p.frames.size());
        const std::set<std::size_t> top_set(top.begin(), top.end());
        // Gives the beams laid in the storey loop the ring section. Their floor line loads are
        // then taken out of the dead and live cases below, since no floor rests on them and the
        // roof arrives as reactions.
        for (const std::size_t f : top) p.frames[f].section = ring;
        for (auto& c : p.cases) {
            if (c.kind != CaseKind::Dead && c.kind != CaseKind::Live) continue;
            std::erase_if(c.frame_loads, [&](const FrameLoadEntry& e) { return top_set.count(e.frame) > 0; });
        }
        RoofDef r;
        r.enabled = true;
        // Needs a roof type of at least 1, which is what remains once the flat roof has been ruled
        // out; the subtraction is unsigned.
        r.form = std::min<std::size_t>(w.roof_type - 1, 2);
        r.ridge = 0;
        r.slope_deg = w.roof_slope_deg;
        // For buildings `width` is the distance between the trusses, held at 0.6 m or more.
        r.spacing = std::max(w.width, 0.6);
        r.overhang = w.roof_overhang;
        r.cover = std::min<std::size_t>(w.roof_covering, 10);
        // The load is copied into the definition together with the index, so the index has to be
        // limited first; the frame load below works the same way.
        r.cover_q = roof_coverings()[r.cover].q;
        r.frame = truss_material_row(w.truss_material).framing;
        r.frame_q = roof_framings()[r.frame].q;
        r.ceiling_q = w.ceiling_load;
        r.me_q = 0.0;
        r.rain = 1;
        r.rain_head = 50.0;
        r.wind = true;
        r.high_at_max = true;
        p.roof = r;
        // Called once p.roof is set, since it is given nothing but the project.
        ensure_roof_load_cases(p);
        std::string cover(roof_coverings()[r.cover].name);
        // Lowers ASCII letters only, so the bytes of a multi-byte sign in a covering's name stay
        // intact.
        for (char& ch : cover)
            if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
        note += " Atap " + std::string(roof_form_name(r.form)) + " " + fixed(w.roof_slope_deg, 0) + "\u00b0, " + cover +
                " di atas balok ring 200\u00d7300 (beban kuda-kuda masuk sebagai reaksi).";
    }

    // 4. tie beams (sloof) between the column bases, SNI 2847 §18.13.3
    if (w.tie_beams) {
        std::string name = w.tie_beam_section;
        // The default name doubles as the mark for "not chosen by the user": any other name is
        // taken as given, without the sizing below.
        if (name == "S 200\u00d7300") {
            double lmax = 0.0;
            for (const double v : parse_number_list(w.spans_x)) lmax = std::max(lmax, v);
            for (const double v : parse_number_list(w.spans_y)) lmax = std::max(lmax, v);
            const auto col = parse_dims_pair(w.column_section);
            // The narrower side of the column gives the longer clear distance. 400 mm stands in
            // when the column's name carries no two sizes.
            const double c = col ? std::min(col->first, col->second) : 400.0;
            const double b = std::max(50.0 * std::ceil(std::min((1000.0 * lmax - c) / 20.0, 450.0) / 50.0), 200.0);
            if (b > 200.0) name = "S " + fixed(b, 0) + k_times + fixed(std::max(b + 100.0, 300.0), 0);
        }
        const auto dims = parse_dims_pair(name);
        const Shape fallback = dims ? Shape{shape::Rect{dims->first, dims->second}} : Shape{shape::Rect{200, 300}};
        const std::size_t sec = section_by_name_or_new(p, name, fallback, ctx.concrete_mat, Role::Beam);
        // Follows the floor beams' grid on the base joints. The first tie beam laid is remembered,
        // because it leads back to the section after the sizing loop may have changed its name.
        for (const auto& [a, b] : grid_pairs(nx, ny))
            if (const auto f = wizard_member(ctx, L[0][a], L[0][b], sec, false); f && !ctx.tie_beam_frame)
                ctx.tie_beam_frame = f;
        ctx.tie_beam_name = name;
        // generate_from_wizard later searches the summary for this exact wording, the blanks on
        // both sides of the name included, so a change here has to be made there too.
        note += " Sloof " + name + " di antara kaki kolom (SNI 2847 \u00a718.13.3).";
    }

    // 5. walls on the beams of every storey, their height clear of the beams above
    if (w.wall_load > 0.0) {
        std::size_t loaded = 0;
        // Walls at ground level need tie beams to stand on, so without them the loop begins at
        // level 1. The top level has no storey above it and gets no wall.
        for (std::size_t i = w.tie_beams ? 0 : 1; i + 1 < n; ++i) {
            double d = 0.0;
            for (const std::size_t f : frames_at_level(p, levels[i + 1], 0, p.frames.size()))
                d = std::max(d, std::max(section_props(p.sections[p.frames[f].section]).depth, 0.05));
            const double h = std::max(levels[i + 1] - levels[i] - d, 0.0);
            const double line = h * w.wall_load;
            for (const std::size_t f : frames_at_level(p, levels[i], 0, p.frames.size())) {
                if (!w.walls_interior && !is_edge_frame(p, bounds, f)) continue;
                add_line_load(p, ctx.sdl_case, f, line);
                ++loaded;
            }
            p.wall_notes.push_back("Dinding lantai " + std::to_string(i + 1) + " (z = " + fixed(levels[i], 2) +
                                   " m): " + fixed(w.wall_load, 2) + " kN/m\u00b2 \u00d7 " + fixed(h, 2) +
                                   " m = " + fixed(line, 2) + " kN/m pada balok " +
                                   (w.walls_interior ? "tepi dan dalam" : "tepi"));
        }
        note += " Dinding otomatis " + fixed(w.wall_load, 2) + " kN/m\u00b2 pada " + std::to_string(loaded) + " balok.";
    }

    // 6. flat-roof parapet and rain ponding (SNI 1727 chapter 8)
    if (flat_roof) {
        if (w.parapet_height > 0.0) {
            const double line = std::max(w.wall_load, 2.5) * w.parapet_height;
            for (const std::size_t f : frames_at_level(p, z_top, 0, p.frames.size()))
                if (is_edge_frame(p, bounds, f)) add_line_load(p, ctx.sdl_case, f, line);
            p.wall_notes.push_back("Parapet h = " + fixed(w.parapet_height, 2) + " m: " + fixed(line, 2) +
                                   " kN/m pada balok tepi atap");
        }
        if (w.rain_depth > 0.0) {
            const double rain = 0.0098 * w.rain_depth;
            const std::size_t rc = find_or_add_case(p, "R", CaseKind::Rain);
            for (std::size_t a = 0; a < p.areas.size(); ++a) {
                const auto& js = p.areas[a].joints;
                // All corners must lie at roof level; the panels are sought by position because
                // the floor loop keeps no list of them.
                const bool on_top = std::all_of(js.begin(), js.end(),
                                                [&](std::size_t j) { return near(p.joints[j].pos.z, z_top, 1e-6); });
                if (on_top) add_area_load(p, rc, a, rain);
            }
            p.wall_notes.push_back("Air hujan dak (SNI 1727 Bab 8): R = 0,0098 \u00d7 " + fixed(w.rain_depth, 0) +
                                   " mm = " + fixed(rain, 2) + " kN/m\u00b2");
        }
    }

    // 7.
    ctx.summary += note;
}

// ================================================================ loads and settings

namespace {

// The rows of k_moment_frames are picked by position 0, 1 or 2, and each row's ductility equals
// its position. One choice thus sets the design detailing, the seismic system and the name in the
// summary together.
struct MomentFrameSystem {
    std::uint8_t ductility;
    SeismicSystem system;
    const char* abbreviation;
};

// Concrete moment frames of SNI 1726:2019 Table 12, by the ductility the category allows.
constexpr MomentFrameSystem k_moment_frames[] = {
    {0, SeismicSystem::SrpmbConcrete, "SRPMB"},
    {1, SeismicSystem::SrpmmConcrete, "SRPMM"},
    {2, SeismicSystem::SrpmkConcrete, "SRPMK"},
};

}  // namespace

void apply_loads_and_settings(GeneratorContext& ctx) {
    // The order matters: the load cases come first, then the combinations are rebuilt from them,
    // and last the combinations are cleaned. A case added after the rebuild would be in no
    // combination.
    Project& p = ctx.project;
    const WizardParams& w = ctx.params;

    // 1. the lateral load of each level shared by its joints, in +X
    if (w.lateral_load != 0.0 && !ctx.level_joints.empty()) {
        const std::size_t wc = find_or_add_case(p, "WIND", CaseKind::Wind);
        for (const auto& list : ctx.level_joints) {
            if (list.empty()) continue;
            // The load is given per level and not per joint: 20 kN on a level of 8 joints puts 2.5
            // kN on each. The empty list is skipped above, before the division.
            const double fx = w.lateral_load / double(list.size());
            for (const std::size_t j : list) p.cases[wc].joint_loads.push_back(JointLoad{j, {fx, 0, 0, 0, 0, 0}});
        }
    }

    // 2. the buildings' seismic and wind settings
    if (ctx.geometry_kind == StructureKind::ConcreteBuilding) {
        if (w.seismic) {
            auto& s = p.seismic;
            s.enabled = true;
            s.input.ss = w.ss;
            s.input.s1 = w.s1;
            s.input.site = static_cast<SiteClass>(std::min<std::size_t>(w.site_class, 4));
            s.dir_x = s.dir_y = s.response_spectrum = s.accidental = true;
            // The category is worked out from the site data just stored, so ss, s1 and the site
            // class have to be in place first.
            const char sdc = fea::site_coefficients(s.input).sdc;
            // Compares letters, which works because the categories run in alphabetical order. D
            // and above take a redundancy factor of 1.3 and the special frame, C the intermediate
            // frame, A and B the ordinary one.
            s.input.rho = sdc > 'C' ? 1.3 : 1.0;
            const auto& sys = k_moment_frames[sdc > 'C' ? 2 : (sdc == 'C' ? 1 : 0)];
            p.design.ductility = sys.ductility;
            apply_seismic_system(s, *seismic_system_row(sys.system));  // with the Ct and x of concrete frames
            ensure_quake_cases(p);
            ctx.summary += std::string(" Gempa SNI 1726: KDS ") + sdc + ", " + sys.abbreviation + ", respons spektrum.";
        }
        if (w.wind) {
            p.wind.enabled = true;
            // The lookup by name reuses a case kept from the caller's project, and the mark is set
            // whether the case is old or new.
            for (const char* name : {"WX", "WY"}) p.cases[find_or_add_case(p, name, CaseKind::Wind)].auto_ = true;
        }
    }

    // 3. combinations rebuilt
    regenerate_combos(p);

    // 4. terms naming a load case that is gone, then empty combinations
    std::unordered_set<std::string> names;
    for (const auto& c : p.cases) names.insert(c.name);
    for (auto& c : p.combos)
        std::erase_if(c.terms, [&](const ComboTermFactor& t) {
            // Null for a term of another sort, which is therefore kept; only terms that name a
            // load case can lose their target.
            const auto* cs = std::get_if<combo_term::Case>(&t.term);
            return cs && !names.count(cs->name);
        });
    // Has to follow the removal of terms, as that is what can leave a combination empty.
    std::erase_if(p.combos, [](const PCombo& c) { return c.terms.empty(); });
}

// ================================================================ adding to the current model

namespace {

// The entry of index i in an index map; an index past its end takes the last entry.
std::size_t mapped(const std::vector<std::size_t>& map, std::size_t i) {
    // An empty map leaves the index as it is, since there is no last entry to fall back on.
    return map.empty() ? i : map[std::min(i, map.size() - 1)];
}

// Each record matched by name in `into`, else appended after `adjust`; the index map.
template <class T, class Adjust>
std::vector<std::size_t> merge_by_name(const std::vector<T>& from, std::vector<T>& into, Adjust adjust) {
    std::vector<std::size_t> map;
    for (const T& r : from) {
        // A record of the same name in the target wins even if its content differs, so generated
        // members may take on the user's own section. Records appended earlier in the same loop
        // are found as well.
        if (const auto k = named(into, r.name)) {
            map.push_back(*k);
            continue;
        }
        // The copy is adjusted before it is stored because its material index still counts in the
        // generated project's list; `from` stays untouched.
        T copy = r;
        adjust(copy);
        into.push_back(std::move(copy));
        map.push_back(into.size() - 1);
    }
    return map;
}

}  // namespace

void add_generated_model(const GeneratorContext& ctx, Project& into) {
    // The generated project is only read. Everything is copied with its indices translated through
    // maps, and each map has to be complete before the records that refer to it are copied:
    // materials before sections, joints before members, members and areas before loads.
    const Project& g = ctx.project;
    const WizardParams& w = ctx.params;
    const double th = w.rotation_deg * k_deg;
    const double c = std::cos(th), s = std::sin(th);

    // 1.–3. definitions matched by name
    const std::vector<std::size_t> mat_map = merge_by_name(g.materials, into.materials, [](auto&) {});
    const auto material_of = [&](auto& r) { r.material = mapped(mat_map, r.material); };
    const std::vector<std::size_t> sec_map = merge_by_name(g.sections, into.sections, material_of);
    const std::vector<std::size_t> slab_map = merge_by_name(g.slab_types, into.slab_types, material_of);
    std::vector<std::size_t> joint_map, frame_map, area_map;

    // 4. joints turned and placed; coinciding ones shared
    ModelLookup look = build_model_lookup(into);
    const bool quarter = std::abs(s) > 0.5;
    for (const auto& j : g.joints) {
        const Vec3 at{w.origin_x + c * j.pos.x - s * j.pos.y, w.origin_y + s * j.pos.x + c * j.pos.y,
                      j.pos.z + w.origin_z};
        // Comparing the returned index with the old count tells a new joint from a shared one. A
        // shared joint keeps the supports and springs the user gave it.
        const std::size_t before = into.joints.size();
        const std::size_t k = joint_at_or_add(into, look, at);
        if (k == before) {  // a new joint takes the working joint's supports
            PJoint& nj = into.joints[k];
            nj.restraint = j.restraint;
            nj.spring = j.spring;
            if (quarter) {
                // Entries 0 and 1 are the translations along X and Y, 3 and 4 the rotations about
                // them. Those along and about Z are the same after a turn about Z.
                std::swap(nj.restraint[0], nj.restraint[1]);
                std::swap(nj.restraint[3], nj.restraint[4]);
                std::swap(nj.spring[0], nj.spring[1]);
                std::swap(nj.spring[3], nj.spring[4]);
            }
        }
        joint_map.push_back(k);
    }

    // 5. members not doubled, each with all its fields
    for (const auto& f : g.frames) {
        const std::size_t a = joint_map.at(f.i), b = joint_map.at(f.j);
        const auto added = add_frame_once(into, look, a, b, sec_map.at(f.section), f.truss);
        if (added) {
            PFrame& copy = into.frames[*added];
            // Copies every field, including ends and section that still count in the generated
            // project, so these three are set again right after.
            copy = f;
            copy.i = a;
            copy.j = b;
            copy.section = sec_map.at(f.section);
        }
        // The map needs an entry for every generated member to stay aligned by index. A member
        // that was not added gets the marker, and its loads are left out in step 7.
        frame_map.push_back(added ? *added : k_removed);
    }

    // 6. areas, never matched
    for (const auto& a : g.areas) {
        // Slab panels are appended without a search for an equal one, so a panel laid over an
        // existing panel stays a second one.
        PArea copy = a;
        for (auto& j : copy.joints) j = joint_map.at(j);
        copy.slab = mapped(slab_map, a.slab);
        into.areas.push_back(std::move(copy));
        area_map.push_back(into.areas.size() - 1);
    }

    // 7. loads join the cases of the same names
    for (const auto& gc : g.cases) {
        const std::size_t k = find_or_add_case(into, gc.name, gc.kind);
        PCase& to = into.cases[k];
        // Taken over only where the target case has none; adding the factors would count the
        // weight of the members twice.
        if (to.self_weight == 0.0) to.self_weight = gc.self_weight;
        for (const auto& jl : gc.joint_loads) {
            JointLoad l = jl;
            l.joint = joint_map.at(jl.joint);
            // forces and moments are vectors: both turn with the model about Z
            for (const std::size_t k : {std::size_t(0), std::size_t(3)}) {
                l.values[k] = c * jl.values[k] - s * jl.values[k + 1];
                l.values[k + 1] = s * jl.values[k] + c * jl.values[k + 1];
            }
            to.joint_loads.push_back(l);
        }
        for (const auto& fl : gc.frame_loads) {
            const std::size_t f = frame_map.at(fl.frame);
            if (f != k_removed) to.frame_loads.push_back(FrameLoadEntry{f, fl.load});
        }
        for (const auto& al : gc.area_loads) to.area_loads.push_back(AreaLoad{area_map.at(al.area), al.value});
    }

    // merged cases reach the design combinations only through a rebuild
    regenerate_combos(into);
}

// ================================================================ the generator frame

WizardParams preliminary_sizes(const Project& caller, const WizardParams& p, StructureKind geometry_kind) {
    using K = StructureKind;
    // Only the kinds that sizing_notes can handle, and only when asked for; any other request
    // returns the parameters unchanged.
    if ((geometry_kind != K::PlanarFrame && geometry_kind != K::ConcreteBuilding) || !p.auto_sizes) return p;
    const auto r =
        sizing_notes(geometry_kind, p, wizard_concrete_mpa(caller), caller.design.fy_main, wizard_beam_bar(caller));
    if (!r) return p;
    WizardParams out = clone_wizard_params(p);
    // The sizes travel inside the names: section_by_name_or_new reads them back through
    // parse_dims_pair, so the form of prefix, blank, number, sign, number has to be kept.
    out.column_section = "K " + shortest_decimal(r->column_b) + k_times + shortest_decimal(r->column_h);
    out.beam_section = "B " + shortest_decimal(r->beam_b) + k_times + shortest_decimal(r->beam_h);
    // sizing_notes fills the slab thickness only for a building with slabs, so it may be copied
    // only under the same conditions.
    if (geometry_kind == K::ConcreteBuilding && p.slabs) out.slab_thickness = r->slab_t;
    return out;
}

namespace {

// A copy of the caller's project without its model: joints, members, areas, the loads of the
// three basic cases and every other case go; index sets are emptied. The wall notes describe
// loads of the old model that are gone, so they go too (a building step writes its own).
Project kept_definitions(const Project& caller) {
    // Works on a copy, so the caller's model is intact until the run has succeeded.
    Project p = clone_project(caller);
    p.joints.clear();
    p.frames.clear();
    p.areas.clear();
    p.wall_notes.clear();
    std::erase_if(p.cases, [](const PCase& c) { return c.name != "DEAD" && c.name != "SDL" && c.name != "LIVE"; });
    // The loads point at joints, members and areas by index. Left in place, they would land on
    // whatever the new model puts at those indices.
    for (auto& c : p.cases) {
        c.joint_loads.clear();
        c.frame_loads.clear();
        c.area_loads.clear();
    }
    auto empty = [](Group& g) {
        g.joints.clear();
        g.frames.clear();
        g.areas.clear();
    };
    for (auto& g : p.groups) empty(g);
    empty(p.hidden);
    return p;
}

bool within_1mm(double a, double b) { return std::abs(a - b) < 0.001; }

// The caller's levels on the new model: level names given by the order of the old joint
// elevations are pinned at those elevations; a kept level within 1 mm of a new joint level, or
// of another kept one, is that level; a pinned name that another level also has goes, so that
// every level keeps one name of its own.
void merge_kept_levels(const Project& caller, Project& p) {
    const std::vector<double> old_z = joint_elevations(caller);
    // Names by order belong to the first, second, third level of the old model. The new model may
    // have more or fewer levels, so each name is tied to its elevation before the list is cleared;
    // an elevation that already has a pinned name keeps it.
    auto& by_order = p.grid_names[2];
    for (std::size_t k = 0; k < by_order.size() && k < old_z.size(); ++k)
        if (!by_order[k].empty() &&
            !std::ranges::any_of(p.name_at[2], [&](const NameAt& n) { return within_1mm(n.coord, old_z[k]); }))
            p.name_at[2].push_back({old_z[k], by_order[k]});
    by_order.clear();

    const std::vector<double> new_z = joint_elevations(p);
    std::vector<double> kept;
    // Also compares with the levels already kept, so two definitions half a millimetre apart leave
    // only the first.
    for (const double z : p.level_defs) {
        const bool taken = std::ranges::any_of(new_z, [&](double v) { return within_1mm(v, z); }) ||
                           std::ranges::any_of(kept, [&](double v) { return within_1mm(v, z); });
        if (!taken) kept.push_back(z);
    }
    p.level_defs = std::move(kept);

    // a pin on no level names nothing; a pin whose name another level has goes, the later first
    const std::vector<double> levels = level_elevations(p);
    // Uses the level list made after level_defs was settled, so a pin survives on a joint level as
    // well as on a kept one.
    std::erase_if(p.name_at[2], [&](const NameAt& n) {
        return !std::ranges::any_of(levels, [&](double z) { return within_1mm(z, n.coord); });
    });
    const auto pin_at = [&](double z) -> std::optional<std::size_t> {
        for (std::size_t k = 0; k < p.name_at[2].size(); ++k)
            if (within_1mm(p.name_at[2][k].coord, z)) return k;
        return std::nullopt;
    };
    // The names are worked out afresh in each round, because a level that loses its pin gets
    // another name, and that one may collide in turn. Every round but the last removes one pin, so
    // the loop ends.
    while (true) {
        const std::vector<std::string> names = level_names(p, levels);
        std::optional<std::size_t> drop;
        bool twice = false;
        for (std::size_t j = 0; j < names.size() && !twice; ++j)
            for (std::size_t i = 0; i < j && !twice; ++i)
                if (names[i] == names[j]) {
                    twice = true;
                    // The higher of the two levels gives up its pin. If it has none, its name was
                    // not pinned and the pin of the lower one goes instead.
                    drop = pin_at(levels[j]);
                    if (!drop) drop = pin_at(levels[i]);
                }
        if (!drop) return;  // every name once, or two of the program's own that no pin makes
        p.name_at[2].erase(p.name_at[2].begin() + std::ptrdiff_t(*drop));
    }
}

}  // namespace

fea::Status<> build_geometry(GeneratorContext& ctx) {
    const auto i = static_cast<std::size_t>(ctx.geometry_kind);
    // Chosen by the geometry kind, so the house arrives here as the concrete building and its own
    // empty builder is not reached. The message below names the kind the user picked.
    if (i < std::size(k_kinds) && k_kinds[i].build) return k_kinds[i].build(ctx);
    return fea::fail("Jenis struktur \"" + std::string(kind_name(ctx.kind)) +
                     "\" belum dapat dibuat oleh wizard versi ini.");
}

GeneratorContext prepare_generator(StructureKind kind, const WizardParams& params, const Project& caller) {
    GeneratorContext ctx;
    // 1. the geometry kind, 2. preliminary sizes
    ctx.kind = kind;
    // `kind` stays as chosen for messages, while every later decision about geometry, loads and
    // sizing reads geometry_kind.
    ctx.geometry_kind = kind == StructureKind::TypicalHouse ? StructureKind::ConcreteBuilding : kind;
    // Sized from the caller's materials and design settings, since the working project does not
    // exist yet. From here on ctx.params may differ from the parameters passed in.
    ctx.params = preliminary_sizes(caller, params, ctx.geometry_kind);

    // 3., 4. the working project
    if (params.keep_definitions) {
        ctx.project = kept_definitions(caller);
    } else {
        ctx.project = new_project();
        // A fresh project still carries over the user's project information.
        ctx.project.info = caller.info;
    }
    Project& p = ctx.project;
    // Comes before the materials and sections are looked up by the steps below, whichever way the
    // project was made.
    default_library(p);

    // 5. cases, 6. materials, 7. standard sections, 8. base restraint
    ctx.dead_case = find_or_add_case(p, "DEAD", CaseKind::Dead);
    // Set on a kept case as well, so the members' own weight counts once whatever the earlier
    // factor was.
    p.cases[ctx.dead_case].self_weight = 1.0;
    ctx.sdl_case = find_or_add_case(p, "SDL", CaseKind::SuperDead);
    ctx.live_case = find_or_add_case(p, "LIVE", CaseKind::Live);
    ctx.steel_mat = first_material(p, MaterialKind::Steel);
    ctx.concrete_mat = first_material(p, MaterialKind::Concrete);
    ctx.column_sec =
        section_by_name_or_new(p, ctx.params.column_section, shape::Rect{400, 400}, ctx.concrete_mat, Role::Column);
    ctx.beam_sec =
        section_by_name_or_new(p, ctx.params.beam_section, shape::Rect{300, 500}, ctx.concrete_mat, Role::Beam);
    ctx.brace_sec =
        section_by_name_or_new(p, ctx.params.brace_section, shape::Angle{70, 70, 7}, ctx.steel_mat, Role::Bracing);
    const bool fixed_base = base_support_of(ctx.params) == BaseSupport::Fixed;
    // The three translations are held in either case; the choice of support decides only about the
    // rotations.
    ctx.base_restraint = {true, true, true, fixed_base, fixed_base, fixed_base};
    // the lookup of every joint and member the run places, built once
    ctx.lookup = build_model_lookup(p);
    return ctx;
}

fea::Result<std::string> generate_from_wizard(StructureKind kind, const WizardParams& params, Project& project) {
    return generate_from_wizard(kind, params, project, analyse_and_design);
}

fea::Result<std::string> generate_from_wizard(StructureKind kind, const WizardParams& params, Project& project,
                                              const SizingCheck& check) {
    // Everything up to the hand-over happens in the context's own project, so a failure on the way
    // returns with the caller's project unchanged.
    GeneratorContext ctx = prepare_generator(kind, params, project);
    Project& p = ctx.project;

    // 9. geometry; inputs that lay no member are refused rather than reported as a model
    if (auto st = build_geometry(ctx); !st) return fea::fail(st.error());
    if (p.frames.empty())
        return fea::fail(
            std::string("Parameter ini tidak menghasilkan elemen struktur apa pun; "
                        "periksa bentang, tinggi, dan jumlah."));

    // 10. loads and settings; 11. the sizing loop, only from the Generate command
    apply_loads_and_settings(ctx);
    // Reads ctx.params, the parameters after preliminary sizing. The loop follows the loads and
    // settings because it analyses and designs the complete project.
    if (ctx.params.refine_now && ctx.params.auto_sizes && ctx.geometry_kind == StructureKind::ConcreteBuilding) {
        ctx.summary += sizing_loop(p, check);
        // the loop may have grown and renamed the tie beams' section: the summary names it as it is
        if (const auto f = ctx.tie_beam_frame; f && *f < p.frames.size() && p.frames[*f].section < p.sections.size()) {
            // The blanks on both sides keep a shorter name from matching the beginning of a longer
            // one.
            const std::string was = " Sloof " + ctx.tie_beam_name + " ";
            if (const auto at = ctx.summary.find(was); at != std::string::npos)
                ctx.summary.replace(at, was.size(), " Sloof " + p.sections[p.frames[*f].section].name + " ");
        }
    }

    // 12. hand-over: any model in the caller's project (joints, members or areas) is kept
    const bool has_model = !project.joints.empty() || !project.frames.empty() || !project.areas.empty();
    // Adding to an empty project takes the other branch, so the generated project replaces it
    // whole, settings included.
    if (params.add_to_model && has_model) {
        add_generated_model(ctx, project);
        ctx.summary += " (ditambahkan ke model yang ada)";
    } else {
        // Has to come before the move below: it reads the old joint elevations, which are lost
        // once the caller's project is overwritten.
        if (params.keep_definitions) merge_kept_levels(project, ctx.project);
        // a name the program gave stands for no model of the user's: the new model names the project
        if (project.info.name == new_project().info.name || project.info.name == k_sample_name)
            ctx.project.info.name = model_name(ctx.geometry_kind, ctx.project);  // the house as the building
        // Leaves ctx.project moved from; only the summary is used after this.
        project = std::move(ctx.project);
    }
    return ctx.summary;
}

std::string model_name(StructureKind kind, const Project& p) {
    std::string name(kind_name(kind));
    // Without joints there is no box to measure, and front() may not be called on an empty list.
    if (p.joints.empty()) return name;
    Vec3 lo = p.joints.front().pos, hi = lo;
    for (const PJoint& j : p.joints) {
        lo = {std::min(lo.x, j.pos.x), std::min(lo.y, j.pos.y), std::min(lo.z, j.pos.z)};
        hi = {std::max(hi.x, j.pos.x), std::max(hi.y, j.pos.y), std::max(hi.z, j.pos.z)};
    }
    std::string size;
    // Directions under 5 cm are left out, so a plane frame with spans of 6 and 6 and storeys of 4
    // and 3.5 gets "12.0 × 7.5" and no third figure.
    for (const double extent : {hi.x - lo.x, hi.y - lo.y, hi.z - lo.z})
        if (extent >= 0.05) size += (size.empty() ? "" : " × ") + fixed(extent, 1);
    return size.empty() ? name : name + " " + size + " m";
}

}  // namespace tavik
