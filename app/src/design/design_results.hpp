// The records of a project's design and of the checks after it: the calculation line
// `CheckLine`, the member, slab, footing, wall, connection and special-check records, and
// `DesignResults` that holds them all. The steps that fill them are in design/ and checks/.
// Units: section sizes, bars and spacings in mm; forces kN, moments kN·m; stresses MPa;
// footing plans m, soil pressures kPa.
//
// Index: calculation line · RC beam and column records · records of later design steps ·
// DesignResults.
#pragma once

#include "project/types.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tavik {

struct Detailing;  // the as-built reinforcement, made by the design run after the design

// ---------------------------------------------------------------- calculation line

// One row of a member's calculation: shown as "Besaran", "Rumus / pasal", "Substitusi", "Hasil".
struct CheckLine {
    std::string quantity;      // "d", "Mu⁻", "φVc"
    std::string formula;       // the formula with its clause
    std::string substitution;  // numbers put in; may be empty
    std::string result;        // value with its unit
};

// ---------------------------------------------------------------- RC beams and columns

struct BeamZone {
    std::string name;     // "Tumpuan I", "Lapangan", "Tumpuan J"
    double mu_neg = 0.0;  // kN·m, Mu−
    double mu_pos = 0.0;  // kN·m, Mu+
    double as_top = 0.0;  // mm², required (design) or provided (check)
    double as_bot = 0.0;  // mm²
    double vu = 0.0;      // kN, largest |V2|
    double s = 0.0;       // mm, stirrup spacing; 0 = no stirrups
    double ratio = 0.0;
    double ve = 0.0;                    // kN, capacity shear (special frames, supports)
    double tu = 0.0;                    // kN·m, largest |T|
    double phi_tth = 0.0;               // kN·m, threshold torsion φTth
    double at_s = 0.0;                  // mm²/mm, torsion stirrup per leg per spacing
    double al = 0.0;                    // mm², longitudinal torsion steel
    double torsion_stress_ratio = 0.0;  // combined shear and torsion stress over its limit
    std::uint32_t n_top = 0;
    std::uint32_t n_bot = 0;
};

struct BeamDesign {
    std::vector<BeamZone> zones;  // support I, midspan, support J
    std::string note;
    std::vector<CheckLine> lines;  // the calculation of support I
    std::size_t frame = 0;
    std::size_t section = 0;
    double b = 0.0;          // mm
    double h = 0.0;          // mm
    double bar_d = 0.0;      // mm, main bars
    double stirrup_d = 0.0;  // mm
    double ratio = 0.0;
};

struct ColumnDesign {
    std::string note;
    std::vector<CheckLine> lines;
    std::vector<double> crossties_u;  // mm, along h, legs across b
    std::vector<double> crossties_v;  // mm, along b, legs across h
    std::size_t frame = 0;
    std::size_t section = 0;
    double b = 0.0;      // mm, width
    double h = 0.0;      // mm, depth
    double bar_d = 0.0;  // mm
    double rho = 0.0;    // n·Ab / (b·h)
    double pu = 0.0;     // kN, compression positive, governing demand
    double mu3 = 0.0;    // kN·m, magnified, resisted with depth h
    double mu2 = 0.0;    // kN·m, magnified, resisted with depth b
    double vu = 0.0;     // kN, largest end shear
    double tie_s = 0.0;  // mm
    double tie_d = 0.0;  // mm
    double ratio = 0.0;
    double ve = 0.0;        // kN, special frames
    double lo = 0.0;        // mm, confinement length
    double so = 0.0;        // mm, tie spacing within lo
    double ash_req = 0.0;   // mm²
    double ash_prov = 0.0;  // mm²
    double klr = 0.0;       // larger k·lu/r
    double delta3 = 1.0;
    double delta2 = 1.0;
    std::uint32_t n_bars = 0;
    std::uint32_t legs = 0;
    std::uint32_t legs_u = 0;
    std::uint32_t legs_v = 0;
};

// An independent copy of a column record (for the design run and the report).
ColumnDesign clone_column_design(const ColumnDesign& c);

// ---------------------------------------------------------------- records of later design steps
// Filled by the steel, timber, cold-formed, circular-column, slab, footing, wall, special-frame
// and design-run steps; the fields are theirs, in their order.

struct SteelMemberDesign {
    std::string combo;
    std::string note;
    double kl_r = 0.0;
    double phi_pn_c = 0.0;  // kN
    double phi_pn_t = 0.0;  // kN
    double phi_mn_x = 0.0;  // kN·m
    double phi_mn_y = 0.0;  // kN·m
    double phi_vn = 0.0;    // kN
    double pu = 0.0;        // kN, negative in compression (every reader takes this sign)
    double mu_x = 0.0;      // kN·m
    double mu_y = 0.0;      // kN·m
    double vu = 0.0;        // kN
    double cb = 1.0;
    double b1_x = 1.0;  // moment amplifiers B1 about axis 3 and axis 2 at the governing station
    double b1_y = 1.0;
    double ratio_pm = 0.0;
    double ratio_v = 0.0;
    bool slender = false;
    std::size_t frame = 0;
    double stress = 0.0;  // MPa
    double fy = 0.0;      // MPa
    double ratio = 0.0;
};

struct TimberMemberDesign {
    std::string combo;
    std::string check;
    std::string note;
    std::size_t frame = 0;
    double ratio = 0.0;
    double lambda = 0.0;
    double pu = 0.0;  // kN, signed
    double mu = 0.0;  // kN·m
    double vu = 0.0;  // kN
    double cp = 0.0;
    double le_d = 0.0;
    double fc_adj = 0.0, ft_adj = 0.0, fb_adj = 0.0, fv_adj = 0.0;  // MPa
};

struct ColdFormedDesign {
    std::string section_name;
    std::string combo;
    std::string note;
    std::string comp_mode;
    std::string flex_mode;
    std::size_t frame = 0;
    double h = 0.0, b = 0.0, lip = 0.0, t = 0.0;  // mm
    double fy = 0.0;                              // MPa
    double phi_nc = 0.0, phi_nt = 0.0;            // kN
    double phi_mb = 0.0;                          // kN·m
    double phi_vv = 0.0;                          // kN
    double nc = 0.0, nt = 0.0;                    // kN
    double mu = 0.0;                              // kN·m
    double vu = 0.0;                              // kN
    double ratio = 0.0;
};

struct TimberConnectionDesign {
    std::string text;
    std::string mode;
    std::size_t frame = 0;
    double pu = 0.0;      // kN, the governing end force, compression positive
    double bolt_d = 0.0;  // mm
    std::size_t rows = 0;
    std::size_t per_row = 0;
    double plate_t = 0.0;  // mm
    double z_bolt = 0.0;   // kN
    double cg = 0.0;
    double phi_z_group = 0.0;  // kN
    double phi_t_net = 0.0;    // kN
    double ratio = 0.0;
};

struct CircularColumnDesign {
    std::string combo;
    std::string note;
    std::size_t frame = 0;
    double d = 0.0;      // mm
    double bar_d = 0.0;  // mm
    double rho = 0.0;
    double pu = 0.0;  // kN
    double mu = 0.0;  // kN·m, magnified
    double delta = 0.0;
    double vu = 0.0;        // kN
    double phi_vn = 0.0;    // kN
    double spiral_d = 0.0;  // mm
    double spiral_s = 0.0;  // mm
    double rho_s = 0.0;
    double ratio = 0.0;
    std::size_t n_bars = 0;
};

struct SlabDesign {
    std::string note;
    std::size_t area = 0;
    double lx = 0.0, ly = 0.0;            // m
    double h_mm = 0.0;                    // mm
    double qu = 0.0;                      // kPa
    std::array<double, 2> mx{};           // kN·m/m
    std::array<double, 2> my{};           // kN·m/m
    double bar_x_d = 0.0, bar_x_s = 0.0;  // mm
    double bar_y_d = 0.0, bar_y_s = 0.0;  // mm
    double ratio_flexure = 0.0;           // Mu/φMn of the bars chosen
    double ratio_t = 0.0;                 // t min / t, or the deflection over span/240 when `deflection`
    double ratio = 0.0;                   // the larger of the two
    bool deflection = false;              // ratio_t from the analysed deflection (finite-element slabs)
};

struct PileCapDesign {
    std::vector<std::pair<double, double>> positions;  // mm from the column axis
    std::string capacity_text;
    std::string notes;
    std::string settlement_text;
    double b_mm = 0.0, l_mm = 0.0, h_mm = 0.0;  // mm
    double qa = 0.0, qt = 0.0;                  // kN per pile
    double p_max = 0.0, p_min = 0.0;            // kN, service
    double pu_max = 0.0;                        // kN
    double ratio_pile = 0.0, ratio_pile_section = 0.0, ratio_punch_column = 0.0;
    double ratio_punch_pile = 0.0, ratio_one_way = 0.0, ratio_flexure = 0.0;
    double bar_x_d = 0.0, bar_x_s = 0.0, bar_y_d = 0.0, bar_y_s = 0.0;  // mm
    double ratio = 0.0;
    std::uint32_t pile_bars = 0;
    double pile_bar_d = 0.0;  // mm
    double spiral_d = 0.0;    // mm
    double spiral_s = 0.0;    // mm
    double pile_bar_ratio = 0.0;
    double h_pile = 0.0;      // kN
    double fixity_len = 0.0;  // m
    double m_pile = 0.0;      // kN·m
    double settlement_mm = 0.0;
    std::uint32_t n_piles = 0;
};

// One bound of a combination at a footing's joint: the column's reactions, and for a service
// combination the factor on qa (4/3 for a lateral combination with the bearing increase).
struct FootingLoad {
    std::string combo;          // the combination; empty: the gravity cases
    double factor = 1.0;        // on qa
    double p = 0.0;             // kN, FZ (compression positive)
    double mx = 0.0, my = 0.0;  // kN·m, the base moments
};

struct FoundationDesign {
    std::string note;
    std::optional<PileCapDesign> pile_cap;
    std::size_t joint = 0;
    double b_mm = 0.0, l_mm = 0.0, h_mm = 0.0;  // mm
    double ps = 0.0;                            // kN, service
    double pu = 0.0;                            // kN, factored
    std::string service_combo;                  // the service combination that gives q; empty: gravity cases
    double service_p = 0.0;                     // kN, its column load
    double service_mx = 0.0, service_my = 0.0;  // kN·m, its base moments
    double q = 0.0;                             // kPa (pile cap: kN per pile)
    double qa = 0.0;                            // kPa (pile cap: kN per pile)
    double bar_d = 0.0, bar_s = 0.0;            // mm
    double ratio = 0.0;
    double ratio_soil = 0.0, ratio_shear = 0.0, ratio_flexure = 0.0;
    double ratio_dowel = 0.0;            // ldh of the column dowels over the depth above the bottom mat
    double weight = 0.0;                 // kN, the footing's own weight and the soil above it (service)
    double soil_depth = 0.0;             // m, the soil over the footing's top up to the base joint, counted in `weight`
    double z_top = 0.0, z_bottom = 0.0;  // m, the levels of the footing's top and of its founding (its soffit)
    double t_uplift = 0.0;               // kN, the largest factored net tension on the footing; 0 = none
    double ratio_uplift = 0.0;           // SF·T / W against lifting (SNI 8460); 0 without tension
    double top_bar_d = 0.0, top_bar_s = 0.0;  // mm, the top bars for the upward moment; 0 = none needed
    double m_up = 0.0;                        // kN·m, the upward (hogging) moment at the column face
    std::string remedy;  // what the footing needs when it fails, for every document; empty when it passes
    std::vector<FootingLoad> service_loads;   // each service combination's minima and maxima at the joint, in order
    std::vector<FootingLoad> factored_loads;  // each design set's minima and maxima at the joint, in order
    std::uint32_t n_piles = 0;
    bool pile = false;
};

struct CombinedFootingDesign {
    std::string note;
    std::size_t joint_a = 0, joint_b = 0;
    double cx = 0.0, cy = 0.0;  // m
    double ux = 0.0, uy = 0.0;
    double b_mm = 0.0, l_mm = 0.0, h_mm = 0.0;                                  // mm
    double ps = 0.0, pu = 0.0;                                                  // kN
    double q = 0.0, qa = 0.0;                                                   // kPa
    double bar_bot_d = 0.0, bar_bot_s = 0.0, bar_top_d = 0.0, bar_top_s = 0.0;  // mm
    double bar_tr_d = 0.0, bar_tr_s = 0.0;                                      // mm, bottom transverse
    double bar_top_tr_d = 0.0, bar_top_tr_s = 0.0;  // mm, top transverse: holding the top bars, shrinkage steel
    double m_neg = 0.0, m_pos = 0.0;                // kN·m
    double ratio = 0.0;
    double ratio_dowel = 0.0;  // ldh of the column dowels over the depth above the bottom mats, the larger column's
    double soil_depth = 0.0;   // m, the soil over the footing's top up to the base joints, counted in its weight
    double z_top = 0.0, z_bottom = 0.0;         // m, the levels of the footing's top and of its founding
    double weight = 0.0;                        // kN, the footing, its pedestals and the soil over it (service)
    std::string service_combo;                  // the service combination that gives q; empty: the gravity cases
    double service_p = 0.0;                     // kN, its two column loads together
    double service_mx = 0.0, service_my = 0.0;  // kN·m, their moments about the footing's centre, global axes
    double e_l = 0.0, e_b = 0.0;                // m, the resultant's eccentricity along and across the footing
    double t_uplift = 0.0;                      // kN, the largest factored net tension of the two columns; 0 = none
    double ratio_uplift = 0.0;                  // SF·T / W against lifting (SNI 8460); 0 without tension
    double ratio_soil = 0.0, ratio_shear = 0.0, ratio_flexure = 0.0;
    std::string remedy;  // what the footing needs when it fails; empty when it passes
};

struct BoundaryElement {
    std::string text;
    std::string method;  // "tegangan" or "perpindahan"
    double c = 0.0;      // mm
    double du_hw = 0.0;
    double c_limit = 0.0;                  // mm
    double hw_total = 0.0;                 // mm
    double length = 0.0;                   // mm
    double height = 0.0;                   // mm
    double t_min = 0.0;                    // mm
    double hoop_d = 0.0, hoop_s = 0.0;     // mm
    double ash_req = 0.0, ash_prov = 0.0;  // mm²
    std::uint32_t legs_along = 0, legs_across = 0;
    bool required = false;
    bool thickness_ok = true;
};

struct WallDesign {
    std::string notes;
    std::optional<BoundaryElement> boundary;
    std::size_t area = 0;
    double lw = 0.0, hw = 0.0, tw = 0.0;                              // mm
    double fc = 0.0;                                                  // MPa
    double pu = 0.0;                                                  // kN
    double mu = 0.0;                                                  // kN·m
    double vu = 0.0;                                                  // kN
    double phi_vn = 0.0;                                              // kN
    double d_vert = 0.0, s_vert = 0.0, d_horiz = 0.0, s_horiz = 0.0;  // mm
    double rho_l = 0.0, rho_t = 0.0;
    double ratio_shear = 0.0, ratio_pm = 0.0, ratio = 0.0;
    double sigma_max = 0.0;  // MPa
    std::uint32_t curtains = 1;
    bool boundary_required = false;

    // mm, a pier's start along its wall's base from the area's first corner; 0 for a whole wall
    double pier_x = 0.0;
};

struct JointCheck {
    std::string note;
    std::string joint_type;  // "Interior", "Eksterior", "Sudut/lainnya"
    std::size_t joint = 0;
    double sum_mnc = 0.0;  // kN·m
    double sum_mnb = 0.0;  // kN·m
    double scwb_ratio = 0.0;
    double vj = 0.0;      // kN
    double phi_vn = 0.0;  // kN
    double shear_ratio = 0.0;
    char beam_dir = 'X';
};

struct BarDevelopment {
    std::string member;  // "Balok" or "Kolom"
    std::size_t section = 0;
    double db = 0.0;   // mm
    double fc = 0.0;   // MPa
    double ld = 0.0;   // mm
    double ldh = 0.0;  // mm
    double lap = 0.0;  // mm
};

struct PunchingCheck {
    std::string combination;
    std::string location;  // "sudut", "tepi", "dalam"
    std::size_t joint = 0;
    double d = 0.0;                  // mm
    double b0 = 0.0;                 // mm
    double vu_force = 0.0;           // kN
    double unbalanced_moment = 0.0;  // kN·m
    double vu = 0.0;                 // MPa
    double phi_vc = 0.0;             // MPa
    double ratio = 0.0;
};

struct RaftCheck {
    std::string combination;
    double ks = 0.0;          // kN/m³
    double qa = 0.0;          // kPa
    double pressure = 0.0;    // kPa
    double settlement = 0.0;  // mm
    std::size_t lift_off = 0;
    double ratio = 0.0;
};

struct ShearTabConnection {
    std::string support;
    std::string note;
    std::size_t beam = 0;
    double vu = 0.0, bolt_d = 0.0;
    std::size_t bolts = 0;
    double pitch = 0.0, edge = 0.0, plate_t = 0.0, plate_len = 0.0, plate_w = 0.0, weld = 0.0;
    double phi_bolt = 0.0, phi_bearing = 0.0, phi_plate_shear = 0.0, phi_block = 0.0, phi_weld = 0.0;
    double ratio = 0.0;
    char end = 'i';
    bool designed = true;  // false: an end this program does not design (the note says why)
};

struct EndPlateConnection {
    std::string violations;
    std::string note;
    std::size_t beam = 0;
    std::size_t column = 0;
    double mf = 0.0, vu = 0.0, bolt_d = 0.0, bolt_d_req = 0.0, plate_b = 0.0, plate_t = 0.0;
    double plate_t_req = 0.0, gauge = 0.0, pf = 0.0, ext_edge = 0.0, web_weld = 0.0;
    double ratio_bolt_tension = 0.0, ratio_plate_flexure = 0.0, ratio_plate_shear = 0.0;
    double ratio_bolt_shear = 0.0, ratio_bearing = 0.0, ratio_col_flange = 0.0, ratio_col_web = 0.0;
    double doubler_t = 0.0;
    double ratio = 0.0;
    char end = 'i';
    bool capacity_design = false;
    bool stiffeners = false;
    bool prequalified = true;
};

struct BasePlateDesign {
    std::string combo;
    std::string note;
    std::size_t column = 0;
    std::size_t joint = 0;
    double pu = 0.0, mu = 0.0, vu = 0.0, tu_anchor = 0.0;
    double plate_n = 0.0, plate_b = 0.0, plate_t = 0.0, plate_t_req = 0.0;
    std::size_t anchors = 0;
    double anchor_d = 0.0, anchor_embed = 0.0, fp = 0.0, fp_max = 0.0;
    double ratio_bearing = 0.0, ratio_plate = 0.0, ratio_anchor_t = 0.0, ratio_breakout = 0.0;
    double ratio_anchor_v = 0.0;
    double weld = 0.0;
    double ratio = 0.0;
};

struct SeismicSteelCheck {
    std::string title;
    std::string clause;
    std::size_t element = 0;
    double value = 0.0;
    double limit = 0.0;
    bool ok = true;
};

struct GussetConnection {
    std::string note;
    std::size_t brace = 0;
    double pu = 0.0;
    std::size_t bolts = 0;
    double bolt_d = 0.0, weld = 0.0, weld_len = 0.0, tg = 0.0, whitmore = 0.0;
    double phi_conn = 0.0, phi_whitmore = 0.0, phi_buckling = 0.0, phi_block = 0.0;
    double ratio = 0.0;
    bool capacity_force = false;
    bool welded = false;
};

struct ConnectionResults {
    std::vector<ShearTabConnection> shear_tabs;
    std::vector<EndPlateConnection> end_plates;
    std::vector<BasePlateDesign> base_plates;
    std::vector<SeismicSteelCheck> seismic_checks;
    std::vector<GussetConnection> gussets;
};

struct CouplingBeamDesign {
    std::optional<std::size_t> area;   // wall-opening beams
    std::optional<std::size_t> frame;  // frame beams
    std::string label;
    std::string detail;
    double ln = 0.0, h = 0.0, bw = 0.0;   // mm
    double fc = 0.0;                      // MPa
    double vu = 0.0;                      // kN
    double mu = 0.0;                      // kN·m
    double alpha = 0.0;                   // degrees
    double avd_required = 0.0;            // mm²
    double diagonal_bar = 0.0;            // mm
    double as_required = 0.0;             // mm²
    double tie_bar = 0.0, spacing = 0.0;  // mm
    double phi_vn = 0.0, vn_max = 0.0;    // kN
    double ratio = 0.0;
    std::uint32_t diagonal_count = 0;  // bars per diagonal group
    bool diagonal = false;             // diagonal design used
};

struct DeepBeamCheck {
    std::string note;
    std::size_t frame = 0;
    double ln = 0.0, h = 0.0, b = 0.0;            // mm
    double vu = 0.0;                              // kN
    double phi_vn_max = 0.0;                      // kN
    double mu = 0.0;                              // kN·m
    double lever_arm = 0.0;                       // mm
    double as_required = 0.0, as_provided = 0.0;  // mm²
    double web_bar = 0.0, web_spacing = 0.0;      // mm
    double ratio = 0.0;
};

struct DiaphragmStorey {
    double level = 0.0;   // m
    double wpx = 0.0;     // kN
    double fpx = 0.0;     // kN
    double width = 0.0;   // m
    double vu = 0.0;      // kN/m
    double phi_vn = 0.0;  // kN/m
    double ratio = 0.0;
    char32_t direction = U'X';
};

struct CollectorCheck {
    std::optional<std::size_t> member;
    double level = 0.0;             // m
    double line = 0.0;              // m
    double wall_length = 0.0;       // m
    double diaphragm_length = 0.0;  // m
    double force = 0.0;             // kN
    double factor = 1.0;
    std::array<double, 2> strengths{};  // kN
    double as_required = 0.0;           // mm²
    double ratio = 0.0;
    char32_t direction = U'X';
};

struct DiaphragmResults {
    std::vector<DiaphragmStorey> storeys;
    std::vector<CollectorCheck> collectors;
    std::string factors;
    bool semi_rigid = false;
};

// Structural irregularities found from the geometry (SNI 1726:2019 Tabel 13 and 14).
struct ReentrantCorner {
    double z = 0.0;   // m, level
    double fx = 0.0;  // notch extent along X over the plan's X extent
    double fy = 0.0;  // notch extent along Y over the plan's Y extent
};

struct DiaphragmNote {
    double z = 0.0;  // m, level where it was found
    std::string text;
};

struct WeakStorey {
    bool weak = false;     // smallest ratio below 0.80 (Tabel 14 type 5a)
    bool extreme = false;  // below 0.65 (type 5b)
    double ratio = 1.0;    // smallest storey strength over the storey above's
};

struct IrregularityReport {
    std::optional<ReentrantCorner> reentrant;     // the worst over all levels
    std::optional<DiaphragmNote> diaphragm_note;  // the first from the lowest level up
    std::optional<WeakStorey> weak_storey;        // none without design results
    std::size_t discontinuous_columns = 0;
    std::size_t discontinuous_walls = 0;
    std::size_t nonparallel = 0;
};

// One row of the storey drift table (SNI 1726 §7.8.6, §7.12.1).
struct DriftRow {
    std::string case_;      // "EX", "EY", "RSX" or "RSY" ("case" is a keyword)
    double z = 0.0;         // m, level
    double height = 0.0;    // m, storey height hsx
    double disp_mm = 0.0;   // mm, δxe
    double drift_mm = 0.0;  // mm, Δ = Cd·|δxe − δxe below| / Ie
    double allow_mm = 0.0;  // mm, Δa
};

// ---------------------------------------------------------------- failing checks

// What a failing record is of: the members and elements, the special checks and the global
// checks of the compliance checklist, in the order every list of them keeps.
enum class FailKind : std::uint8_t {
    Beam,
    Column,
    Steel,
    Timber,
    ColdFormed,
    CircularColumn,
    CouplingBeam,
    DeepBeam,
    Slab,
    Wall,
    BoundaryElement,
    Footing,
    CombinedFooting,
    Dowel,
    Raft,
    Punching,
    Collector,
    Diaphragm,
    Drift,
    Stability,
    JointShear,
    StrongColumn,
    Connection,
    SeismicSteel,
    TimberConnection,
    Irregularity,
    SeismicSystem,
    Checklist,
};
inline constexpr std::size_t k_fail_kinds = 28;

// One failing check: what it is of, its name as every document prints it, the type it belongs
// to, its ratio and what fails, and what a click on it selects.
struct FailingRecord {
    FailKind kind = FailKind::Beam;
    std::string name;    // "B1 #23", "J5", "EX", a checklist row's title
    std::string type;    // the member type's mark ("B1"); empty when none
    std::string reason;  // what fails, Indonesian: "lentur", "Δ 45,2 mm > Δa 40,0 mm (z = 8,00 m)"
    double ratio = 0.0;  // demand over capacity; NaN for a check without one
    std::optional<std::size_t> frame, area, joint;  // what it is at
};

// ---------------------------------------------------------------- the design of a project

struct DesignResults {
    std::vector<BeamDesign> beams;
    std::vector<ColumnDesign> columns;
    std::vector<SlabDesign> slabs;
    std::vector<FoundationDesign> foundations;
    std::vector<SteelMemberDesign> steel;
    std::vector<TimberMemberDesign> timber;
    std::vector<std::size_t> cold_formed_frames;
    std::vector<ColdFormedDesign> cold_formed;
    std::vector<TimberConnectionDesign> timber_connections;
    std::vector<PunchingCheck> punching;
    std::optional<RaftCheck> raft;
    ConnectionResults connections;
    std::vector<CouplingBeamDesign> coupling_beams;
    std::vector<DeepBeamCheck> deep_beams;
    std::vector<CircularColumnDesign> circular_columns;
    std::optional<DiaphragmResults> diaphragm;
    std::vector<JointCheck> joint_checks;
    std::vector<BarDevelopment> developments;
    std::vector<double> ratios;  // one per frame; NaN = not designed
    std::vector<std::string> notes;
    MemberTypes types;
    std::vector<WallDesign> walls;
    std::vector<CombinedFootingDesign> combined_footings;
    // taken once per design run, read by the result windows
    IrregularityReport irregularities;           // with the weak storey of these results
    std::vector<DriftRow> drift;                 // storey drift table of the analysis designed for
    std::shared_ptr<const Detailing> detailing;  // the bars of every concrete type; none before the run
    std::vector<FailingRecord> failing;          // every failing check, made last by the design run
};

}  // namespace tavik
