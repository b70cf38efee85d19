// Shared records of the finite-element core: points, materials, seismic input, section
// properties with the rectangle-composite section helpers, and the FeModel that one analysis
// run reads. Plain data only; every cross-reference inside FeModel is a 0-based list index.
// Units: kN, m, kPa, kN/m³; section helpers take mm, material constructors take MPa.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace fea {

// ---------------------------------------------------------------- shared records

struct Vec3 {
    double x = 0.0;  // m, global X
    double y = 0.0;  // m, global Y
    double z = 0.0;  // m, global Z (up)
};

enum class MaterialKind : std::uint8_t { Concrete = 0, Steel = 1, Other = 2, Timber = 3 };

struct Material {
    std::string name;
    MaterialKind kind = MaterialKind::Concrete;
    double e = 0.0;            // kPa, modulus of elasticity
    double nu = 0.0;           // Poisson's ratio
    double unit_weight = 0.0;  // kN/m³
    double strength = 0.0;     // kPa: fc' of concrete, fy of steel, reference strength of timber
    double fu = 0.0;           // kPa, tensile strength of steel; 0 for the other kinds
    bool manual = false;       // elastic constants entered by hand, used as stored
};

enum class SiteClass : std::uint8_t { SA = 0, SB = 1, SC = 2, SD = 3, SE = 4 };
enum class RiskCategory : std::uint8_t { I = 0, II = 1, III = 2, IV = 3 };

// SNI 1726 seismic input of a project.
struct SeismicInput {
    double ss = 0.0;  // g, SS at short periods
    double s1 = 0.0;  // g, S1 at 1 s
    SiteClass site = SiteClass::SD;
    double tl = 0.0;  // s, long-period transition period
    RiskCategory risk = RiskCategory::II;
    double r = 0.0;       // response modification coefficient R
    double omega0 = 0.0;  // overstrength factor Ω0
    double cd = 0.0;      // deflection amplification factor Cd
    double ct = 0.0;      // Ct of Ta = Ct · hn^x
    double x = 0.0;       // exponent x of Ta
    double rho = 0.0;     // redundancy factor ρ
};

// What one combination term refers to, by index into a list of the FeModel.
struct TermSource {
    enum class Kind : std::uint8_t { Case = 0, Combo = 1, Spectral = 2 };
    Kind kind = Kind::Case;
    std::size_t index = 0;

    static TermSource case_term(std::size_t i) { return {Kind::Case, i}; }
    static TermSource combo_term(std::size_t i) { return {Kind::Combo, i}; }
    static TermSource spectral_term(std::size_t i) { return {Kind::Spectral, i}; }
    friend bool operator==(const TermSource&, const TermSource&) = default;
};

// Debug text of a term: the variant name and the index in parentheses, e.g. "Combo(3)".
std::string to_string(const TermSource& t);

struct SectionProps {
    double a = 0.0;      // m², area
    double i33 = 0.0;    // m⁴, about local axis 3
    double i22 = 0.0;    // m⁴, about local axis 2
    double j = 0.0;      // m⁴, torsion constant
    double as2 = 0.0;    // m², shear area along local axis 2
    double as3 = 0.0;    // m², shear area along local axis 3
    double s33 = 0.0;    // m³, elastic modulus about axis 3
    double s22 = 0.0;    // m³, elastic modulus about axis 2
    double depth = 0.0;  // m, overall extent along axis 2
    double width = 0.0;  // m, overall extent along axis 3
};

// One rectangle of a composite section, mm.
struct SectionRect {
    double c2 = 0.0;  // mm, centre along axis 2
    double c3 = 0.0;  // mm, centre along axis 3
    double d2 = 0.0;  // mm, extent along axis 2
    double d3 = 0.0;  // mm, extent along axis 3
};

struct SteelGrade {
    std::string_view name;
    double fy = 0.0;  // MPa
    double fu = 0.0;  // MPa
};

inline constexpr std::array<SteelGrade, 6> STEEL_GRADES{{
    {"BJ 34", 210.0, 340.0},
    {"BJ 37", 240.0, 370.0},
    {"BJ 41", 250.0, 410.0},
    {"BJ 50", 290.0, 500.0},
    {"BJ 55", 410.0, 550.0},
    {"A992 / BJ 345", 345.0, 450.0},
}};

// Material constructors: strengths in MPa, results in kPa.
double steel_fu(double fy);  // MPa → MPa
Material steel_material(std::string name, double fy);
Material concrete_material(std::string name, double fc);
Material timber_material(std::string name, double e, double strength, double unit_weight);

// Section helpers: dimensions in mm, results in m units. No input checks: zero
// dimensions give non-finite values.
SectionProps composite_section_props(std::span<const SectionRect> rects, double j, double as2, double as3);
SectionProps rect_props(double b, double h);
SectionProps i_shape_props(double h, double bf, double tw, double tf);
SectionProps channel_props(double h, double b, double tw, double tf);
SectionProps tee_props(double h, double b, double tw, double tf);
SectionProps angle_props(double h, double b, double t);
SectionProps box_props(double h, double b, double t);

// ---------------------------------------------------------------- finite-element model

struct FeJoint {
    std::optional<std::size_t> diaphragm;  // index into FeModel::diaphragms
    std::string name;                      // 1-based joint number as text; may be empty
    Vec3 pos;                              // m
    std::array<double, 6> spring{};        // kN/m (UX, UY, UZ), kN·m/rad (RX, RY, RZ); 0 = none
    std::array<double, 6> mass{};          // t (UX, UY, UZ), t·m² (RX, RY, RZ)
    std::array<bool, 6> restraint{};       // held fixed, UX … RZ
};
// Restrained or on a spring in some component: a joint with a reaction.
bool is_supported(const FeJoint& j);

struct FeSection {
    std::string name;
    std::size_t material = 0;  // index into FeModel::materials
    SectionProps props;        // m units
};

struct FeMember {
    std::string name;
    std::size_t i = 0;                // joint index, end i
    std::size_t j = 0;                // joint index, end j
    std::size_t section = 0;          // index into FeModel::sections
    double angle = 0.0;               // degrees, rotation about the member axis
    Vec3 offset_i;                    // m, local axes: joint i → end of the flexible part
    Vec3 offset_j;                    // m, local axes: joint j → end of the flexible part
    std::array<bool, 12> releases{};  // UX … RZ at end i, then at end j (local)
    bool truss = false;               // axial-only member
};

struct FeShell {
    std::string name;
    std::array<std::size_t, 4> joints{};  // node order 1 to 4
    std::size_t material = 0;             // index into FeModel::materials
    double thickness = 0.0;               // m
};

enum class LoadDir : std::uint8_t { Local1, Local2, Local3, GlobalX, GlobalY, GlobalZ, Gravity };

// Frame load variant "Distributed": from a to b (m from joint i; b ≤ 0 means up to joint j).
struct DistributedLoad {
    LoadDir dir = LoadDir::Gravity;
    double a = 0.0;   // m
    double b = 0.0;   // m
    double wa = 0.0;  // kN/m at a
    double wb = 0.0;  // kN/m at b
};

// Frame load variant "Point": force p at a (m from joint i).
struct PointLoad {
    LoadDir dir = LoadDir::Gravity;
    double a = 0.0;  // m
    double p = 0.0;  // kN
};

using FrameLoad = std::variant<DistributedLoad, PointLoad>;

struct FeJointLoad {
    std::array<double, 6> values{};  // FX, FY, FZ (kN), MX, MY, MZ (kN·m), global axes
    std::size_t joint = 0;
};
using JointLoad = FeJointLoad;

enum class CaseKind : std::uint8_t {
    Dead = 0,
    SuperDead = 1,
    Live = 2,
    RoofLive = 3,
    Fluid = 4,
    Wind = 5,
    Quake = 6,
    Other = 7,
    Rain = 8
};

struct FeCase {
    std::string name;
    std::vector<FeJointLoad> joint_loads;
    std::vector<std::pair<FrameLoad, std::size_t>> frame_loads;  // load, member index
    std::vector<std::pair<std::size_t, double>> shell_loads;     // shell index, kPa (global −Z)
    double self_weight = 0.0;                                    // factor on self weight; 0 = none
    CaseKind kind = CaseKind::Dead;
};

enum class ComboType : std::uint8_t { Linear = 0, Envelope = 1, AbsSum = 2, Srss = 3 };

struct FeCombo {
    std::string name;
    std::vector<std::pair<TermSource, double>> terms;  // source, factor
    ComboType kind = ComboType::Linear;
};

struct FeDiaphragm {
    std::string name;  // shown in numbering notes and DOF labels
};

struct SpectralCase {
    std::string name;
    std::vector<std::pair<double, double>> points;  // (T in s, Sa in g), ascending T
    double scale = 1.0;                             // factor on Sa
    double damping = 0.05;                          // damping ratio of the CQC coefficients
    bool srss = false;                              // true: SRSS, false: CQC
    std::uint8_t dir = 0;                           // 0 = X, 1 = Y
    friend bool operator==(const SpectralCase&, const SpectralCase&) = default;
};

struct PDeltaTerm {
    std::size_t case_ = 0;  // index into FeModel::cases ("case" is a keyword)
    double factor = 0.0;
};

struct FeSettings {
    bool self_mass = true;                  // self weight of members and shells counts as mass
    bool lateral_mass_only = false;         // translational masses in UX and UY only
    std::vector<PDeltaTerm> p_delta_terms;  // empty: first-order analysis
    double g = 9.80665;                     // m/s²
    std::size_t stations = 11;              // result stations per member, ≥ 2
    double pivot_tol = 1e-10;               // relative pivot tolerance of the factorisation
    std::size_t modes = 0;                  // number of modes requested
    std::size_t p_delta_passes = 0;         // P-Delta passes when terms are set
    bool shear_deformation = false;         // member stiffness includes As2, As3
};

struct FeModel {
    std::string name;
    std::vector<FeJoint> joints;
    std::vector<Material> materials;
    std::vector<FeSection> sections;
    std::vector<FeMember> frames;
    std::vector<FeShell> shells;
    std::vector<FeCase> cases;
    std::vector<FeCombo> combos;
    std::vector<FeDiaphragm> diaphragms;
    std::vector<SpectralCase> spectral;
    std::vector<std::pair<std::size_t, double>> mass_cases;  // case index, factor
    FeSettings settings;
};

}  // namespace fea
