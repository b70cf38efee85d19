// The project document: `Project` and every record it stores, in stored field order (the
// project writer and reader walk the fields in the order they stand here), the text of the
// enumerations, section properties from shapes, display units and number formatting, the
// built-in steel profile table and the grouping of designed members into member types.
// Units: kN, m, kPa, kN/m³; section dimensions, covers and bars in mm; General section
// properties in cm² and cm⁴; design strengths in `DesignPrefs` in MPa.
#pragma once

#include "base/format.hpp"
#include "model.hpp"
#include "project/seismic_systems.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tavik {

// Shared with the finite-element core.
using fea::CaseKind;
using fea::ComboType;
using fea::LoadDir;
using fea::Material;
using fea::MaterialKind;
using fea::RiskCategory;
using fea::SectionProps;
using fea::SeismicInput;
using fea::SiteClass;
using fea::Vec3;

// Indices are positions in one of the project's lists, counted from 0.
using IndexSet = std::set<std::size_t>;  // ordered index set: distinct, ascending

// ---------------------------------------------------------------- enumerations
// Stored as one byte holding the variant's position; the text is the variant name.

enum class Role : std::uint8_t { Auto, Column, Beam, Bracing };
enum class RebarMode : std::uint8_t { Design, Check };
enum class AreaKind : std::uint8_t { Slab, Deck, Roof, Panel, Wall };
enum class Distribution : std::uint8_t { TwoWay, OneWay };
enum class ComboPurpose : std::uint8_t { Strength, Service, Overstrength };
enum class Exposure : std::uint8_t { B, C, D };
enum class Units : std::uint8_t { SI, MKS };

// Variant names of every enumeration of the document, in variant order.
template <class E>
std::span<const std::string_view> enum_names();
template <>
std::span<const std::string_view> enum_names<MaterialKind>();
template <>
std::span<const std::string_view> enum_names<Role>();
template <>
std::span<const std::string_view> enum_names<RebarMode>();
template <>
std::span<const std::string_view> enum_names<AreaKind>();
template <>
std::span<const std::string_view> enum_names<Distribution>();
template <>
std::span<const std::string_view> enum_names<CaseKind>();
template <>
std::span<const std::string_view> enum_names<LoadDir>();
template <>
std::span<const std::string_view> enum_names<ComboType>();
template <>
std::span<const std::string_view> enum_names<ComboPurpose>();
template <>
std::span<const std::string_view> enum_names<SiteClass>();
template <>
std::span<const std::string_view> enum_names<RiskCategory>();
template <>
std::span<const std::string_view> enum_names<Exposure>();
template <>
std::span<const std::string_view> enum_names<Units>();

// The text of an enumeration value: its variant name ("?" for a value outside the enum).
template <class E>
std::string_view enum_text(E v) {
    const auto names = enum_names<E>();
    const auto k = static_cast<std::size_t>(v);
    return k < names.size() ? names[k] : std::string_view("?");
}

// The value whose variant name is `text` exactly, or none.
template <class E>
std::optional<E> enum_from_text(std::string_view text) {
    const auto names = enum_names<E>();
    for (std::size_t k = 0; k < names.size(); ++k)
        if (names[k] == text) return static_cast<E>(k);
    return std::nullopt;
}

// "A1", "A3" or "A2" for `ProjectInfo::paper` 0, 1, 2.
std::string_view paper_text(std::uint8_t paper);

// ---------------------------------------------------------------- section shapes
// Dimensions in mm. Variant order: Rect, Circle, IShape, Pipe, Box, Channel, Angle, Tee, General.

namespace shape {
struct Rect {
    double b = 0.0;  // mm, width
    double h = 0.0;  // mm, depth
};
struct Circle {
    double d = 0.0;  // mm, diameter
};
struct IShape {
    double h = 0.0;   // mm, depth
    double bf = 0.0;  // mm, flange width
    double tw = 0.0;  // mm, web thickness
    double tf = 0.0;  // mm, flange thickness
};
struct Pipe {
    double d = 0.0;  // mm, outside diameter
    double t = 0.0;  // mm, wall thickness
};
struct Box {
    double h = 0.0;  // mm
    double b = 0.0;  // mm
    double t = 0.0;  // mm
};
struct Channel {
    double h = 0.0;   // mm
    double b = 0.0;   // mm
    double tw = 0.0;  // mm
    double tf = 0.0;  // mm
};
struct Angle {
    double h = 0.0;  // mm
    double b = 0.0;  // mm
    double t = 0.0;  // mm
};
struct Tee {
    double h = 0.0;   // mm
    double b = 0.0;   // mm
    double tw = 0.0;  // mm
    double tf = 0.0;  // mm
};
struct General {
    double a_cm2 = 0.0;    // cm², area
    double i33_cm4 = 0.0;  // cm⁴
    double i22_cm4 = 0.0;  // cm⁴
    double j_cm4 = 0.0;    // cm⁴, torsion constant
    double h = 0.0;        // mm, outline depth
    double b = 0.0;        // mm, outline width
};
}  // namespace shape

using Shape = std::variant<shape::Rect, shape::Circle, shape::IShape, shape::Pipe, shape::Box, shape::Channel,
                           shape::Angle, shape::Tee, shape::General>;

// "Rect", "Circle", … of the variant held.
std::string_view shape_variant_name(const Shape& s);

// ---------------------------------------------------------------- records

struct ProjectInfo {
    std::string name;
    std::string location;
    std::string owner;
    std::string engineer;
    std::string reg_no;  // engineer's registration number
    std::string company;
    std::string checker;
    std::string city;
    std::string date;
    std::string notes;
    std::uint8_t paper = 0;  // drawing sheet: 0 A1, 1 A3, 2 A2
};

// Defaults: the reinforcement of a new section and of one stored without it.
struct Rebar {
    RebarMode mode = RebarMode::Design;
    double cover = 40.0;                                 // mm
    double d_main = 19.0;                                // mm
    double d_stirrup = 10.0;                             // mm
    double s_stirrup = 150.0;                            // mm
    std::array<std::uint32_t, 4> beam_bars{4, 2, 2, 3};  // support top, support bottom, midspan top, midspan bottom
    std::uint32_t col_bars = 12;                         // column longitudinal bars
};

struct FrameSection {
    std::string name;
    std::size_t material = 0;  // index into materials
    Shape shape = shape::Rect{};
    Role role = Role::Auto;
    Rebar rebar = {};  // always present, also on steel and timber sections
};

struct SlabType {
    std::string name;
    std::size_t material = 0;   // index into materials
    double thickness_mm = 0.0;  // mm
    AreaKind kind = AreaKind::Slab;
    double rebar_d = 0.0;     // mm
    double rebar_s = 0.0;     // mm
    bool check_mode = false;  // the entered bars are checked instead of designed
    double ks = 0.0;          // kN/m³, subgrade modulus of a mat; 0 = not a mat
};

struct Foundation {
    std::string name;
    bool pile = false;          // false spread footing, true piles with a cap
    double b_mm = 0.0;          // mm
    double l_mm = 0.0;          // mm
    double h_mm = 0.0;          // mm; pile cap 0 = chosen by the design
    double qa = 0.0;            // kPa (footing) or kN per pile; 0 = from N-SPT data
    std::uint32_t n_piles = 0;  // 0 = chosen by the design
    double pile_d_mm = 0.0;     // mm
    double rebar_d = 0.0;       // mm
    double rebar_s = 0.0;       // mm
    double pile_len_m = 0.0;    // m
    bool pile_bored = false;
};

struct PJoint {
    Vec3 pos;                               // m
    std::array<bool, 6> restraint{};        // UX, UY, UZ, RX, RY, RZ; true = fixed
    std::array<double, 6> spring{};         // kN/m, kN·m/rad; 0 = none
    std::optional<std::size_t> foundation;  // index into foundations; none = design default
};

struct PFrame {
    std::size_t i = 0;           // start joint
    std::size_t j = 0;           // end joint
    std::size_t section = 0;     // index into sections
    bool truss = false;          // axial-only member
    double beta = 0.0;           // degrees, rotation about the member axis
    bool release_i = false;      // moment release at end i
    bool release_j = false;      // moment release at end j
    double rigid_i = 0.0;        // m, rigid end zone at end i
    double rigid_j = 0.0;        // m, rigid end zone at end j
    std::uint8_t cardinal = 10;  // insertion point 1 to 9, 10 = centroid
};

struct Opening {
    double x = 0.0;     // m, along the wall from its first corner
    double sill = 0.0;  // m, lower edge above the wall's bottom edge
    double w = 0.0;     // m
    double h = 0.0;     // m
};

struct PArea {
    std::vector<std::size_t> joints;  // corner joints around the polygon (three or more)
    std::size_t slab = 0;             // index into slab_types
    AreaKind kind = AreaKind::Slab;
    Distribution dist = Distribution::TwoWay;
    bool diaphragm = false;
    bool shell = false;
    std::vector<Opening> openings;
};

// Member loads (shared with the core): `fea::DistributedLoad` {dir, a, b, wa, wb} and
// `fea::PointLoad` {dir, a, p}; a, b in m from end i, b ≤ 0 = to end j; w in kN/m, p in kN.
using fea::DistributedLoad;
using fea::FrameLoad;
using fea::PointLoad;

// Stored as the pair [joint, six values].
struct JointLoad {
    std::size_t joint = 0;
    std::array<double, 6> values{};  // FX, FY, FZ (kN), MX, MY, MZ (kN·m), global axes
};

// Stored as the pair [frame, FrameLoad].
struct FrameLoadEntry {
    std::size_t frame = 0;
    FrameLoad load = DistributedLoad{};
};

// Stored as the pair [area, value].
struct AreaLoad {
    std::size_t area = 0;
    double value = 0.0;  // kPa, downward positive
};

// Where a load case or combination comes from: the user, or the step that generates it. Never
// stored: set where the case or combination is made, and derived from its name when a project is
// read (the stored names stay as they were).
enum class CaseOrigin : std::uint8_t {
    User,                  // the user's own; also the seismic and wind cases kept under fixed names
    Pattern1,              // pattern live load: the copy loading the areas of colour 0
    Pattern2,              // the copy loading the areas of colour 1
    NotionalX,             // notional loads along X, and the gravity combinations copied to add them
    NotionalY,             // the same along Y
    TorsionX,              // the torsion-only case of the spectral analysis along X
    TorsionY,              // along Y
    SeismicPart,           // generated seismic parts: E_X, E_Y, 100 % + 30 %, spectral ± torsion
    Gravity,               // generated SNI 1727 rows of dead, live, roof and rain loads
    Wind,                  // generated rows with a wind case
    Seismic,               // generated SNI 1726 rows with a seismic part
    Overstrength,          // generated SNI 1726 rows with Ω0
    Envelope,              // the generated envelope of the strength rows
    ServiceEnvelope,       // of the service rows
    OverstrengthEnvelope,  // of the overstrength rows
};
// Pattern and notional copies: the analysis makes them on its own copy of the project.
inline bool is_load_copy(CaseOrigin o) {
    return o == CaseOrigin::Pattern1 || o == CaseOrigin::Pattern2 || o == CaseOrigin::NotionalX ||
           o == CaseOrigin::NotionalY;
}
inline bool is_pattern(CaseOrigin o) { return o == CaseOrigin::Pattern1 || o == CaseOrigin::Pattern2; }
inline bool is_notional(CaseOrigin o) { return o == CaseOrigin::NotionalX || o == CaseOrigin::NotionalY; }
inline bool is_torsion(CaseOrigin o) { return o == CaseOrigin::TorsionX || o == CaseOrigin::TorsionY; }

struct PCase {
    std::string name;
    CaseKind kind = CaseKind::Dead;
    double self_weight = 0.0;  // factor on the model's self weight
    std::vector<JointLoad> joint_loads;
    std::vector<FrameLoadEntry> frame_loads;
    std::vector<AreaLoad> area_loads;
    bool auto_ = false;                    // stored as "auto": created by the program
    CaseOrigin origin = CaseOrigin::User;  // not stored
};

// Combination term sources, by name. Variant order: Case, Combo, Spectral.
namespace combo_term {
struct Case {
    std::string name;
};
struct Combo {
    std::string name;
};
struct Spectral {
    std::string name;
};
}  // namespace combo_term

using ComboTerm = std::variant<combo_term::Case, combo_term::Combo, combo_term::Spectral>;

// "Case", "Combo" or "Spectral", and the named source.
std::string_view term_variant_name(const ComboTerm& t);
const std::string& term_name(const ComboTerm& t);

// Stored as the pair [ComboTerm, factor].
struct ComboTermFactor {
    ComboTerm term = combo_term::Case{};
    double factor = 0.0;
};

struct PCombo {
    std::string name;
    ComboType kind = ComboType::Linear;
    std::vector<ComboTermFactor> terms;
    bool design = false;  // used in member design
    ComboPurpose purpose = ComboPurpose::Strength;
    bool manual = false;                   // made by the user; generated ones are replaced on rebuild
    CaseOrigin origin = CaseOrigin::User;  // not stored
    std::string copy_of;                   // a pattern or notional copy: the combination it copies; not stored
};

struct Group {
    std::string name;
    bool design = false;  // design group
    IndexSet joints;
    IndexSet frames;
    IndexSet areas;
};

// Stored as the pair [thickness, N-SPT].
struct SoilLayer {
    double thickness = 0.0;  // m
    double nspt = 0.0;       // N-SPT blow count
};

struct SoilData {
    std::string source;
    std::vector<SoilLayer> layers;  // from the top down
};

// Defaults of the settings records are those of a new project.
struct SeismicSettings {
    SeismicInput input{0.6,
                       0.3,
                       SiteClass::SD,
                       20.0,
                       RiskCategory::II,
                       k_seismic_systems[0].r,
                       k_seismic_systems[0].omega0,
                       k_seismic_systems[0].cd,
                       k_seismic_systems[0].ct,
                       k_seismic_systems[0].x,
                       1.3};
    std::string system = k_seismic_systems[0].name;                   // the label; set with `set_seismic_label`
    SeismicSystem system_kind = k_seismic_systems[0].system;          // not stored: the row of `system`
    SeismicSystemTraits system_traits = k_seismic_systems[0].traits;  // not stored: what the checks read
    bool dir_x = true;
    bool dir_y = true;
    double psi_live = 0.0;  // portion of live load counted as seismic mass
    bool make_combos = true;
    bool response_spectrum = false;
    bool enabled = false;
    bool accidental = true;   // 5 % accidental eccentricity cases
    bool semi_rigid = false;  // floors as semi-rigid diaphragms
    SoilData soil;
};

struct WindSettings {
    double v = 30.0;  // m/s, basic wind speed
    Exposure exposure = Exposure::C;
    double kd = 0.85;
    double kzt = 1.0;
    double ke = 1.0;
    double g = 0.85;  // gust-effect factor
    bool enclosed = true;
    double cf_open = 1.8;  // force coefficient of an open frame
    bool dir_x = true;
    bool dir_y = true;
    bool make_combos = true;
    bool auto_ = true;  // stored as "auto": recompute wind cases at every analysis
    bool enabled = false;
};

// Stored as the pair [case name, factor].
struct MassCase {
    std::string name;
    double factor = 0.0;
};

struct ModalSettings {
    std::size_t modes = 12;
    bool self_mass = true;
    std::vector<MassCase> mass_cases{{"DEAD", 1.0}, {"SDL", 1.0}, {"LIVE", 0.3}};
    bool vertical_mass = false;
};

struct ComboSettings {
    bool orthogonal_30 = true;
    bool orthogonal_auto = true;
    bool service = true;
    bool overstrength = true;
};

struct DesignPrefs {
    double fy_main = 420.0;     // MPa
    double fy_stirrup = 280.0;  // MPa
    std::string rebar_main = "BjTS 420B";
    std::string rebar_stirrup = "BjTS 280";
    double cover_beam = 40.0;    // mm
    double cover_column = 40.0;  // mm
    double cover_slab = 20.0;    // mm
    double d_beam = 19.0;        // mm
    double d_column = 19.0;      // mm
    double d_stirrup = 10.0;     // mm
    double d_slab = 10.0;        // mm
    bool auto_dia = true;
    std::uint8_t ductility = 2;   // 0 SRPMB, 1 SRPMM, 2 SRPMK
    std::uint8_t bolt_grade = 0;  // 0 A325, 1 A490
    bool p_delta = false;
    bool pattern_live = false;
    double crack_beam = 0.35;   // × Ig
    double crack_column = 0.7;  // × Ig
    double mesh_size = 1.0;     // m
    bool steel_dam = false;     // direct analysis method
    double steel_k = 1.0;
    double steel_lb = 1.0;  // Lb / L
    bool bearing_increase = false;
    double qa_default = 150.0;  // kPa
    bool llr = false;
    std::uint8_t found_kind = 0;  // 0 spread footing, 1 piles with a cap
    double pile_d = 400.0;        // mm
    double pile_len = 12.0;       // m
    bool pile_bored = false;
    double pile_qall = 0.0;  // kN per pile; 0 = from N-SPT data
};

struct RoofDef {
    bool enabled = false;
    std::size_t form = 0;    // 0 gable, 1 hip, 2 mono-pitch
    std::size_t ridge = 0;   // 0 along the longer side, 1 along X, 2 along Y
    double slope_deg = 0.0;  // degrees
    double spacing = 0.0;    // m, truss spacing
    double overhang = 0.0;   // m
    std::size_t cover = 0;   // position in the roof dialog's coverings
    double cover_q = 0.0;    // kN/m²
    std::size_t frame = 0;   // position in the roof dialog's framings
    double frame_q = 0.0;    // kN/m²
    double ceiling_q = 0.0;  // kN/m²
    double me_q = 0.0;       // kN/m²
    std::size_t rain = 0;    // 0 none, 1 from the slope, 2 from a water head
    double rain_head = 0.0;  // mm
    bool wind = false;
    bool high_at_max = false;  // mono-pitch high edge at the larger coordinate

    friend bool operator==(const RoofDef&, const RoofDef&) = default;
};

struct TimberRef {
    std::size_t material = 0;  // index into materials
    double fb = 0.0;           // MPa
    double ft = 0.0;           // MPa
    double fc = 0.0;           // MPa
    double fv = 0.0;           // MPa
    double fc_perp = 0.0;      // MPa
    double emin = 0.0;         // MPa
    double ke = 0.0;           // buckling length coefficient
    double g = 0.0;            // specific gravity; 0 = connections not checked
};

struct AuxGrid {
    std::string name;
    bool radial = false;
    double ox = 0.0;         // m
    double oy = 0.0;         // m
    double angle_deg = 0.0;  // degrees
    std::vector<double> a;   // m: spacings along direction 1, or radii ascending
    std::vector<double> b;   // m spacings along direction 2, or degrees between rays
};

// Stored as the pair [coordinate, name].
struct NameAt {
    double coord = 0.0;  // m
    std::string name;
};

// Stored as the pair [item, load].
struct SdlItem {
    std::string item;
    double load = 0.0;  // kN/m²
};

// The whole model and its settings; 28 stored fields in this order.
struct Project {
    std::uint32_t version = 3;
    ProjectInfo info;
    std::vector<Material> materials;
    std::vector<FrameSection> sections;
    std::vector<SlabType> slab_types;
    std::vector<Foundation> foundations;
    std::vector<PJoint> joints;
    std::vector<PFrame> frames;
    std::vector<PArea> areas;
    std::vector<PCase> cases;
    std::vector<PCombo> combos;
    SeismicSettings seismic;
    WindSettings wind;
    ModalSettings modal;
    DesignPrefs design;
    std::array<std::vector<std::string>, 3> grid_names;  // X lines, Y lines, levels
    std::array<std::vector<NameAt>, 3> name_at;          // X lines, Y lines, levels
    Units units = Units::SI;
    std::vector<Group> groups;
    Group hidden;
    ComboSettings combo_settings;
    std::vector<SdlItem> sdl_breakdown;
    std::vector<double> level_defs;                // m
    std::array<std::vector<double>, 2> grid_defs;  // X, Y coordinates, m
    std::optional<RoofDef> roof;
    std::vector<TimberRef> timber;
    std::vector<std::string> wall_notes;
    std::vector<AuxGrid> aux_grids;
};

// ---------------------------------------------------------------- section properties

// Properties of the section's shape in metre units (depth along local axis 2, width along 3).
// No failure: a shape of zero area gives not-a-number for the centroid-dependent values.
SectionProps section_props(const FrameSection& s);
SectionProps shape_props(const Shape& s);

// ---------------------------------------------------------------- member types
// Designed members sharing a section and a role (or a design group) form one type with the
// envelope of their reinforcement. The design module hands over what it designed as the
// rows below, in the order of its design records.

struct BeamZoneRow {
    std::string label;             // "Tumpuan I", "Lapangan", "Tumpuan J"
    double stirrup_spacing = 0.0;  // mm
    std::uint32_t top_bars = 0;
    std::uint32_t bottom_bars = 0;
};

struct BeamTypeRow {
    std::size_t frame = 0;
    std::size_t section = 0;
    double ratio = 0.0;
    double bar_dia = 0.0;      // mm, main bars
    double stirrup_dia = 0.0;  // mm
    std::vector<BeamZoneRow> zones;
};

struct ColumnTypeRow {
    std::size_t frame = 0;
    std::size_t section = 0;
    double ratio = 0.0;
    double bar_dia = 0.0;  // mm
    std::uint32_t bar_count = 0;
    double tie_dia = 0.0;             // mm
    double spacing_in_lo = 0.0;       // mm
    double spacing_outside_lo = 0.0;  // mm
    double lo = 0.0;                  // mm, confinement length
    double pu = 0.0;                  // kN, axial force
};

struct SteelTypeRow {
    std::size_t frame = 0;
    double ratio = 0.0;
    double slenderness = 0.0;  // KL/r
};

struct ZoneSummary {
    std::string label;
    double stirrup_spacing = 0.0;  // mm, smallest positive; 0 when none
    std::uint32_t top_bars = 0;
    std::uint32_t bottom_bars = 0;
};

struct BeamType {
    std::string name;
    std::vector<std::size_t> members;  // frame indices
    std::vector<ZoneSummary> zones;
    std::size_t section = 0;
    std::size_t governing = 0;  // frame index
    double max_ratio = 0.0;
    double bar_dia = 0.0;      // mm
    double stirrup_dia = 0.0;  // mm
};

struct ColumnType {
    std::string name;
    std::vector<std::size_t> members;
    std::size_t section = 0;
    std::size_t governing = 0;
    double max_ratio = 0.0;
    double bar_dia = 0.0;             // mm
    double tie_dia = 0.0;             // mm
    double spacing_in_lo = 0.0;       // mm
    double spacing_outside_lo = 0.0;  // mm
    double lo = 0.0;                  // mm
    double max_pu = 0.0;              // kN, the largest compression (positive) of the members
    std::uint32_t bar_count = 0;
};

struct SteelType {
    std::string name;
    std::vector<std::size_t> members;
    std::size_t section = 0;
    std::size_t governing = 0;
    double max_ratio = 0.0;
    double max_slenderness = 0.0;
};

struct MemberTypes {
    std::vector<BeamType> beams;
    std::vector<ColumnType> columns;
    std::vector<SteelType> steel;
};

struct TypeKey {
    std::size_t section = 0;
    std::optional<std::size_t> group;  // index into groups
    friend bool operator==(const TypeKey&, const TypeKey&) = default;
};

MemberTypes design_types(const Project& p, std::span<const BeamTypeRow> beams, std::span<const ColumnTypeRow> columns,
                         std::span<const SteelTypeRow> steel);

// "B3", the group's name, or the group's name with the section's in brackets.
std::string type_name(const Project& p, std::string_view prefix, std::size_t n_before, const TypeKey& key,
                      bool group_has_several);

// 1-based member numbers as runs: 0, 1, 2, 4, 6, 7 → "1–3, 5, 7, 8".
std::string format_index_ranges(std::span<const std::size_t> indices);

// Name of the first type listing the frame (beams, then columns, then steel), or none.
std::optional<std::string> design_type_name(const MemberTypes& types, std::size_t frame);

// ---------------------------------------------------------------- steel profile library

// One row of the built-in steel profile table.
struct SteelProfile {
    Shape shape;         // mm
    std::string family;  // "WF", "H-Beam", "UNP", "Siku (L)", "Pipa", "Box/Hollow"
    std::string name;    // unique; becomes a section name, e.g. "WF 300×150×6.5×9"
};

// The 65 built-in profiles, family by family; built afresh on every call.
std::vector<SteelProfile> steel_profile_library();

// The shortest decimal text that reads back as `v`, without exponent or trailing zeros
// (150, 7.5, 48.6); the form of the numbers in section names.
std::string shortest_decimal(double v);

}  // namespace tavik
