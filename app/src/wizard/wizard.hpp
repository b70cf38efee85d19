// wizard: the structure wizards' parameter record with the twenty kinds and their defaults, the
// list-text and section-name rules, the preliminary member sizes, and the generator that builds a
// complete, loaded model of one kind into a working project and then replaces the caller's project
// or adds the model to it, sized by the analysis-driven loop of wizard/sizing.hpp on request. The
// form, window and preview draw elsewhere. Units: m, mm for sections and slabs, kN, kN/m, kN/m².
#pragma once

#include "analysis/trusswiz.hpp"
#include "project/model_lookup.hpp"
#include "project/types.hpp"
#include "result.hpp"
#include "wizard/sizing.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavik {

// ---------------------------------------------------------------- kinds and parameters

enum class StructureKind : std::uint8_t {
    SingleBeam = 0,
    ContinuousBeam = 1,
    PlaneTruss = 2,
    RoofTruss = 3,
    PlanarFrame = 4,
    ConcreteBuilding = 5,
    BracedBox = 6,
    GablePortal = 7,
    CylindricalFrame = 8,
    TaperedTower = 9,
    PrismaticTower = 10,
    RibbedDome = 11,
    BeamGrid = 12,
    DoubleLayerGrid = 13,
    VerticalTank = 14,
    HorizontalTank = 15,
    ConcreteReservoir = 16,
    ConcreteStair = 17,
    DxfImport = 18,
    TypicalHouse = 19,
    KindCount,  // not a kind: the number of kinds, so that a kind added above needs its rows
};
inline constexpr std::size_t k_n_structure_kinds = std::size_t(StructureKind::KindCount);

std::string_view kind_name(StructureKind k);         // "Gedung beton bertingkat (grid 3D)", …
std::string_view kind_description(StructureKind k);  // "Grid kolom-balok bertingkat", …
// The order of the wizard's kind list: the house first, the roof truss before the plane truss.
std::span<const StructureKind> kind_list_order();
// The kind a value 0–19 names, or none.
std::optional<StructureKind> kind_from_index(std::size_t value);

// Every input of every kind; which fields a kind reads depends on the kind. Never saved.
struct WizardParams {
    // list and name texts
    std::string spans_x;           // spans or bays along X, "6,6" or "6; 6; 6"
    std::string spans_y;           // bays along Y of the building
    std::string storey_heights;    // bottom storey first
    std::string column_section;    // "K 600×600"
    std::string beam_section;      // "B 300×500"
    std::string brace_section;     // "L 70×70×7"
    std::string tie_beam_section;  // "S 200×300"
    std::string dxf_text;          // whole 3D DXF file of the DXF kind

    // dimensions, counts and choices
    double span = 0.0;     // m
    double width = 0.0;    // m
    double height = 0.0;   // m
    double height2 = 0.0;  // m
    std::size_t count1 = 0;
    std::size_t count2 = 0;
    std::size_t variant = 0;
    std::size_t base_support = 0;  // 0 fixed, 1 pinned

    // loads and materials
    double slab_thickness = 0.0;      // mm
    double area_dead = 0.0;           // kN/m²
    double area_live = 0.0;           // kN/m²
    double line_dead = 0.0;           // kN/m
    double line_live = 0.0;           // kN/m
    double point_dead = 0.0;          // kN
    double point_live = 0.0;          // kN
    double lateral_load = 0.0;        // kN per level
    double liquid_unit_weight = 0.0;  // kN/m³
    double wall_thickness = 0.0;      // mm

    // building options
    bool wind = false;
    bool seismic = false;
    double ss = 0.0;             // g
    double s1 = 0.0;             // g
    std::size_t site_class = 0;  // 0 SA … 4 SE
    bool auto_sizes = false;
    bool refine_sizes = false;
    bool refine_now = false;
    bool slabs = false;
    std::size_t roof_type = 0;  // 0 concrete slab, 1 gable, 2 hip, 3 mono-pitch frame
    double roof_slope_deg = 0.0;
    double roof_overhang = 0.0;      // m
    double purlin_spacing = 0.0;     // m, 0 = battens
    std::size_t truss_material = 0;  // 0 timber, 1 cold-formed, 2 steel profile
    std::size_t roof_covering = 0;   // row of roof_coverings
    double ceiling_load = 0.0;       // kN/m²
    double support_height = 0.0;     // m
    double parapet_height = 0.0;     // m, 0 = none
    double rain_depth = 0.0;         // mm, ds + dh; 0 = none
    bool tie_beams = false;
    double wall_load = 0.0;  // kN per m² of wall, 0 = no walls
    bool walls_interior = false;

    // placement and run switches
    bool keep_definitions = false;
    bool add_to_model = false;
    double origin_x = 0.0, origin_y = 0.0, origin_z = 0.0;  // m
    double rotation_deg = 0.0;                              // degrees about the vertical axis
    double dxf_scale = 1.0;                                 // drawing units to m
};

// Overwrites every field with the common defaults and then the kind's overrides.
void wizard_defaults(WizardParams& p, StructureKind kind);
WizardParams wizard_defaults_of(StructureKind kind);
WizardParams clone_wizard_params(const WizardParams& p);

// What the choice fields mean for the kinds that read them; each field is the position in its
// box, and a position past a list reads as that list's last meaning below.
enum class BeamSupports : std::uint8_t { PinRoller, Cantilever, FixedFixed, Propped };  // single beam
enum class TrussType : std::uint8_t { Pratt, Howe, Warren };                            // plane truss
enum class Bracing : std::uint8_t { CrossX, K, Diagonal };                              // towers
enum class StairShape : std::uint8_t { Straight, LShaped, UShaped };                    // stair
enum class BaseSupport : std::uint8_t { Fixed, Pinned };
enum class Landing : std::uint8_t { Supported, Free };                       // the stair's base support field
enum class RoofType : std::uint8_t { ConcreteSlab, Gable, Hip, MonoPitch };  // building

// `variant` of the single beam; past the list: pin and rollers.
BeamSupports beam_supports_of(const WizardParams& p);
TrussType truss_type_of(const WizardParams& p);    // `variant`
Bracing bracing_of(const WizardParams& p);         // `variant`
StairShape stair_shape_of(const WizardParams& p);  // `variant`
BaseSupport base_support_of(const WizardParams& p);
Landing landing_of(const WizardParams& p);  // `base_support`
RoofType roof_type_of(const WizardParams& p);

// ---------------------------------------------------------------- roof tables

struct RoofTableRow {
    std::string_view name;
    double q = 0.0;  // kN/m²
};
std::span<const RoofTableRow> roof_coverings();     // 11 rows
std::span<const RoofTableRow> roof_framings();      // 4 rows
std::string_view roof_form_name(std::size_t form);  // 0 gable, 1 hip, 2 mono-pitch

// One row per truss material, by `WizardParams::truss_material`: its name in the wizard, the
// chord and web sections a blank name stands for (the truss generator's, row by row), the purlin
// spacing it starts with and the row of roof_framings() whose weight a building's roof of it carries.
struct TrussMaterialRow {
    const char* name;
    const char* chord;
    const char* web;
    double purlin_spacing = 0.0;  // m, 0 = battens
    std::size_t framing = 0;      // row of roof_framings
};
inline constexpr TrussMaterialRow k_truss_materials[] = {
    {k_truss_sections[0].name, k_truss_sections[0].chord, k_truss_sections[0].web, 1.2, 1},
    {k_truss_sections[1].name, k_truss_sections[1].chord, k_truss_sections[1].web, 0.0, 0},
    {k_truss_sections[2].name, k_truss_sections[2].chord, k_truss_sections[2].web, 1.2, 2},
};
static_assert(std::size(k_truss_materials) == std::size(k_truss_sections), "timber, cold-formed, steel profile");
// The row of a stored truss material; past the table, the last row.
const TrussMaterialRow& truss_material_row(std::size_t material);

// ---------------------------------------------------------------- lists, names, sizes

// True when the text holds nothing but white space.
bool blank_text(std::string_view text);
// Positive numbers of a list text: "4; 3,6" (decimal comma, ';' separates) or "6,6" / "6 6".
std::vector<double> parse_number_list(std::string_view text);
// 0 followed by each running total.
std::vector<double> running_sums(std::span<const double> values);
// The two numbers around the first x/X/× after the first blank: "B 300×500" → (300, 500).
std::optional<std::pair<double, double>> parse_dims_pair(std::string_view name);
// The section named exactly `name`, or a new one with the fallback shape (a rectangular fallback
// takes the name's dimensions when both exceed 50 mm).
std::size_t section_by_name_or_new(Project& p, const std::string& name, const Shape& fallback, std::size_t material,
                                   Role role);
// Half the sum of the two largest values (half the only value; 0 for none).
double tributary_length(std::span<const double> values);

struct SizingResult {
    std::vector<std::string> notes;
    double column_b = 0.0;  // mm
    double column_h = 0.0;  // mm, equal to column_b
    double beam_b = 0.0;    // mm
    double beam_h = 0.0;    // mm
    double slab_t = 0.0;    // mm, 0 when not computed
};
// fc' for the sizing (MPa): the first concrete material's strength, at least 15, or 25.
double wizard_concrete_mpa(const Project& p);
// The beam bar diameter handed to the sizing, only for special moment frames.
std::optional<double> wizard_beam_bar(const Project& p);
// Preliminary sizes from spans, storeys and loads; none when spans or heights hold no number.
// `db` is the beam bar diameter (mm) of a special moment frame.
std::optional<SizingResult> sizing_notes(StructureKind kind, const WizardParams& p, double fc, double fy,
                                         std::optional<double> db);

// ---------------------------------------------------------------- shared building operations

struct PlanBounds {
    double xmin = 0.0, xmax = 0.0, ymin = 0.0, ymax = 0.0;  // m
};

// A uniform load of w kN/m over the whole member, downwards.
void add_line_load(Project& p, std::size_t load_case, std::size_t frame, double w);
// A downward point load of `load` kN on the joint.
void add_down_load(Project& p, std::size_t load_case, std::size_t joint, double load);

// Adds the member between positions a and b of level `level` once, with the wizard's line loads
// on an added member. True when a member was added.
bool add_level_beam(Project& p, ModelLookup& look, const std::vector<std::vector<std::size_t>>& levels,
                    std::size_t level, std::size_t section, std::size_t dead_case, std::size_t live_case,
                    const WizardParams& w, std::size_t a, std::size_t b);
// Both ends on the plan rectangle and the member running along one of its sides.
bool is_edge_frame(const Project& p, const PlanBounds& b, std::size_t frame);
// Members first ≤ i < end with both ends within 1e-6 m of elevation z, ascending.
std::vector<std::size_t> frames_at_level(const Project& p, double z, std::size_t first, std::size_t end);
// A plate strip: the section named `name`, or a new b × wall_thickness rectangle.
std::size_t section_by_name_with_shape(std::size_t material, const WizardParams& w, Project& p, const std::string& name,
                                       double b_mm);

struct FlightInput {
    std::size_t section = 0;
    double gamma = 24.0;  // kN/m³, unit weight of the steps
    double riser = 0.0;   // m
    double width = 0.0;   // m, loaded width
    std::size_t finish_case = 0;
    std::size_t live_case = 0;
};
// Four equal members from A (bottom) to B (top) with their plan loads per metre of slope.
void add_flight_members(Project& p, ModelLookup& look, const FlightInput& in, const WizardParams& w, const Vec3& a,
                        const Vec3& b);
// One landing member from A to B with finishes and live load over the width.
void add_landing_member(Project& p, ModelLookup& look, const FlightInput& in, const WizardParams& w, const Vec3& a,
                        const Vec3& b);

// ---------------------------------------------------------------- the generator

struct GeneratorContext {
    Project project;      // the working project
    WizardParams params;  // the parameters in use (with preliminary sizes written in)
    StructureKind kind = StructureKind::ConcreteBuilding;
    StructureKind geometry_kind = StructureKind::ConcreteBuilding;  // house → building
    std::size_t dead_case = 0, sdl_case = 0, live_case = 0;
    std::size_t concrete_mat = 0, steel_mat = 0;
    std::size_t column_sec = 0, beam_sec = 0, brace_sec = 0;
    std::array<bool, 6> base_restraint{};                // UX, UY, UZ, RX, RY, RZ
    std::vector<std::vector<std::size_t>> level_joints;  // per loaded level
    std::string summary;
    ModelLookup lookup;  // joints and joined pairs of `project`, for every joint and member placed
    std::optional<std::size_t> tie_beam_frame;  // a tie beam placed, whose section the summary names
    std::string tie_beam_name;                  // that section's name in the summary
};

// The joint at the point (an existing one within 1e-4 m, else a new one) of the working project.
std::size_t wizard_joint(GeneratorContext& ctx, double x, double y, double z);
// The member i–j of the working project unless i == j or the two are joined already.
std::optional<std::size_t> wizard_member(GeneratorContext& ctx, std::size_t i, std::size_t j, std::size_t section,
                                         bool truss);

// The parameters with the preliminary column, beam and slab sizes of the frame and building
// kinds written in (unchanged for other kinds, with auto_sizes off, or without a result).
WizardParams preliminary_sizes(const Project& caller, const WizardParams& p, StructureKind geometry_kind);

// The context of one run before its geometry: the working project (the caller's definitions or a
// new project), its basic cases, materials, standard sections, base restraint and joint lookup.
GeneratorContext prepare_generator(StructureKind kind, const WizardParams& params, const Project& caller);
// The geometry step of the context's kind. Failures are the user's texts.
fea::Status<> build_geometry(GeneratorContext& ctx);

// The geometry steps. Failures are the user's texts.
fea::Status<> build_storey_frame(GeneratorContext& ctx);
// Single beam on its supports or continuous beam over the spans of spans_x.
fea::Status<> build_beam(GeneratorContext& ctx);
// Parallel-chord Pratt, Howe or Warren truss in the XZ plane.
void build_plane_truss(GeneratorContext& ctx);
// The options of the roof-truss generator from the wizard's fields, default section names by
// material for blank names.
TrussParams roof_truss_options(const WizardParams& w);
// The roof truss of the roof-truss generator; its summary becomes the run's.
fea::Status<> build_roof_truss(GeneratorContext& ctx);
// Gable portal frames along Y with eave and ridge members and end-bay roof bracing.
void build_gable_portal(GeneratorContext& ctx);
// Tapered (square, possibly to an apex) or prismatic (square or triangular) lattice tower.
void build_tower(GeneratorContext& ctx);
// Schwedler dome of meridians, rings and one diagonal per panel; refuses a rise not above 0.
fea::Status<> build_ribbed_dome(GeneratorContext& ctx);
// Grillage on its perimeter, or square-on-square double-layer grid on its four corners.
void build_flat_grid(GeneratorContext& ctx);
// Vertical tank on its base ring or horizontal tank on two saddles, with the "FLUID" pressures;
// refuses a diameter or axial length not above 0.
fea::Status<> build_steel_tank(GeneratorContext& ctx);
// Concrete box of plate strips with its water loads, on the ground or on four columns.
fea::Status<> build_reservoir(GeneratorContext& ctx);
// Straight, L or U concrete stair with the comfort check and its summary line.
fea::Status<> build_stair(GeneratorContext& ctx);
// Members from the segments of the 3D DXF text, supports at the lowest elevation.
fea::Status<> build_dxf_import(GeneratorContext& ctx);
// Floors, roof, tie beams, walls, parapet and rain of the building, after its frame.
void build_floors_roof_walls(GeneratorContext& ctx, std::span<const double> xs, std::span<const double> ys,
                             std::span<const double> levels, const std::vector<std::vector<std::size_t>>& level_lists);

// Lateral wind per level, seismic and wind settings of the building kinds, combinations rebuilt
// and terms naming missing cases removed.
void apply_loads_and_settings(GeneratorContext& ctx);
// Turns, places and merges the working project into `into`; rebuilds its combinations.
void add_generated_model(const GeneratorContext& ctx, Project& into);

// Builds the kind into `project` (replacing it, or adding to it); the summary or an error text.
// On failure the project is unchanged.
fea::Result<std::string> generate_from_wizard(StructureKind kind, const WizardParams& params, Project& project);
// The same with `check` in place of the analysis and design of the sizing loop.
fea::Result<std::string> generate_from_wizard(StructureKind kind, const WizardParams& params, Project& project,
                                              const SizingCheck& check);

inline constexpr const char* k_sample_name = "Contoh portal 3D";

// The project name a generated model offers: its kind and its extents along X, Y and Z (m, one
// decimal; extents under 0.05 m left out): "Portal bidang (2D) 12.0 × 7.5 m".
std::string model_name(StructureKind kind, const Project& p);

}  // namespace tavik
