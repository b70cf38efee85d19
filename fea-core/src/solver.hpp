// Linear statics over one FeModel: the linear static solve (numbering, element matrices,
// assembly on skyline or sparse storage, restraint of equations without stiffness,
// factorisation), the load vectors of a load case, and the recovery of member end and station
// forces, shell resultants, reactions and the applied-load totals of the equilibrium check. The
// whole run over these (P-Delta, cases, modes, combinations) is in analysis.hpp.
// Units: kN, m, kPa, rad. Index:
//   1. records of a solve          2. solve_linear
//   3. load vectors                4. force recovery and equilibrium
#pragma once

#include "dof.hpp"
#include "element.hpp"
#include "kmat.hpp"
#include "math.hpp"
#include "model.hpp"
#include "result.hpp"
#include "results.hpp"
#include "shell.hpp"

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fea {

// ---------------------------------------------------------------- 1. records of a solve

using Vec12 = std::array<double, 12>;

struct FrameElementData {
    LocalAxes axes;
    Mat12 k_flexible{};               // flexible length, geometric stiffness included when given
    Mat12 k_condensed{};              // after condensation of the end releases; referred to the joints by the
                                      // rigid-offset transformation T of the offsets below (none: T = I)
    double rigid_i = 0.0;             // m, offset_i.x
    double rigid_j = 0.0;             // m, −offset_j.x
    double flexible_length = 0.0;     // m
    double offset_y = 0.0;            // m, lateral offset along local 2
    double offset_z = 0.0;            // m, lateral offset along local 3
    double offset_j_y = 0.0;          // m, offset_j.y
    double offset_j_z = 0.0;          // m, offset_j.z
    std::array<bool, 12> releases{};  // after the truss rule
};

struct ShellElementData {
    ShellGeometry geometry;
    // 24 × 24 stiffness in global axes, kept only for a shell on a supported joint (restrained or
    // on a spring): the nodal forces of the others enter no reaction
    std::shared_ptr<const Mat24> k_global;
};

struct SolveStats {
    std::size_t joints = 0;
    std::size_t frames = 0;
    std::size_t equations = 0;
    std::size_t profile = 0;          // Σ (j − first_row[j] + 1)
    double mean_column_height = 0.0;  // profile / equations
    double digits_lost = 0.0;         // log10 of the largest diagonal-to-pivot ratio, ≥ 0
    double assemble_ms = 0.0;
    double factorise_ms = 0.0;  // fallback included
    double cases_ms = 0.0;      // filled by the analysis driver
    double modal_ms = 0.0;      // filled by the analysis driver
};

// The assembled first-order stiffness before the restraint of equations without stiffness, kept
// for the P-Delta passes, which add only the members' geometric stiffness to it.
struct ElasticStiffness {
    StiffnessMatrix matrix;  // not factorised
    std::vector<std::size_t> first_row;
    std::size_t profile = 0;
};

struct LinearSolution {
    DofMap dofs;
    std::vector<FrameElementData> frames;       // one per member, model order
    std::vector<std::size_t> restrained;        // zero-diagonal equations, then accepted weak pivots
    std::vector<double> diagonal;               // assembled diagonal after the zero-diagonal restraint
    std::vector<std::vector<double>> stations;  // per member, station positions from joint i (m)
    std::vector<std::string> restrained_labels;
    std::vector<std::string> diagnostics;  // numbering notes, mechanism line, negative-pivot line
    SolveStats stats;
    std::vector<ShellElementData> shells;             // one per shell, model order
    StiffnessMatrix matrix;                           // factorised
    const FeModel* model = nullptr;                   // not owned; the solved model outlives the solution
    std::shared_ptr<const ElasticStiffness> elastic;  // first-order solves of models with P-Delta terms
};

// ---------------------------------------------------------------- 2. solve_linear

// Work of a profile factorisation: Σ over the columns of the column height squared.
double profile_work(const std::vector<std::size_t>& first_row);

// Profile work above which the sparse factorisation is the quicker, by its ordering, as measured
// over frames and meshed buildings of a few hundred to 40 thousand equations (BM_StorageChoice in
// bench/solver_bench.cpp): with AMD (shells) the sparse one wins from about 2·10⁷, with nested
// dissection (frames alone, whose ordering costs more up front) from about 4·10⁸.
inline constexpr double skyline_work_limit_amd = 2e7;
inline constexpr double skyline_work_limit_nested = 4e8;

// Sparse storage? `env` is the value of FEA_SOLVER (nullptr when unset): exactly "sparse" or
// "skyline" forces the storage, anything else leaves it to the profile work against the limit of
// the ordering the sparse factorisation would take.
bool choose_sparse_storage(double work, SparseOrdering ordering, const char* env);

// The ordering of a sparse factorisation by model kind, chosen without trying another: frames
// alone (a three-dimensional grid of joints) take nested dissection, whose fill there is far below
// AMD's; a model with shells (meshed slabs on storeys joined by columns) takes AMD, which fills
// it no more than nested dissection does at a fraction of the analysis time.
SparseOrdering choose_sparse_ordering(const FeModel& model);

// A failed sparse factorisation falls back to profile storage; when that would need more than
// limit_bytes, the error to return instead of allocating it.
std::optional<AnalysisError> profile_fallback_problem(const FeModel& model, const DofMap& dofs,
                                                      const SparseFailure& why, std::size_t profile,
                                                      std::size_t limit_bytes);

// `axial`, when given, holds one axial force per member (kN, tension positive) whose geometric
// stiffness is added.
Result<LinearSolution, AnalysisError> solve_linear(const FeModel& model,
                                                   const std::optional<std::vector<double>>& axial);
Result<LinearSolution, AnalysisError> solve_linear_first_order(const FeModel& model);
// The same; a sparse stiffness of the pattern of `earlier`'s (a solution of this model, or null)
// takes over its ordering and symbolic analysis.
Result<LinearSolution, AnalysisError> solve_linear(const FeModel& model,
                                                   const std::optional<std::vector<double>>& axial,
                                                   const LinearSolution* earlier);
// One P-Delta pass after `earlier` (a solve of its model that kept its first-order stiffness, or
// an earlier pass): the kept stiffness with the geometric stiffness of `axial` (kN per member,
// tension positive) added, on the pattern and symbolic analysis of `earlier`. The same solution as
// solve_linear(model, axial) to rounding.
Result<LinearSolution, AnalysisError> solve_p_delta_pass(const LinearSolution& earlier,
                                                         const std::vector<double>& axial);
// The same, taking over `earlier`'s equation numbering and shell data instead of copying them,
// and refactorising its sparse factor in place when nothing else holds it (the factor's storage
// then serves again, no fresh memory); `earlier` is left to be discarded.
Result<LinearSolution, AnalysisError> solve_p_delta_pass(LinearSolution&& earlier, const std::vector<double>& axial);

// ---------------------------------------------------------------- 3. load vectors

using Local3 = std::array<double, 3>;  // components along local 1, 2, 3

// Positions in m from joint i (or from the start of the flexible part after the split).
struct MemberDistributed {
    double a = 0.0;
    double b = 0.0;
    Local3 wa{};  // kN/m at a
    Local3 wb{};  // kN/m at b
};
struct MemberPoint {
    double a = 0.0;
    Local3 p{};  // kN
};
using MemberLoad = std::variant<MemberDistributed, MemberPoint>;

Local3 load_direction(const LocalAxes& axes, LoadDir dir);
MemberLoad resolve_frame_load(const FrameLoad& load, const LocalAxes& axes, double L);

// Per member, self weight first, then the case's member loads.
std::vector<std::vector<MemberLoad>> frame_loads_of_case(const LinearSolution& sol, const FeCase& c);

// The case's joint loads, then the nodal forces of the shell pressures.
std::vector<JointLoad> case_joint_loads(const LinearSolution& sol, const FeCase& c);

struct RigidSplit {
    std::vector<MemberLoad> flexible;  // loads on the flexible part, positions from its start
    Vec12 rigid{};                     // minus the force and moment sums of the rigid zones
};
RigidSplit split_at_rigid_zones(std::span<const MemberLoad> loads, double L, double rigid_i, double rigid_j,
                                double offset_y, double offset_z);

// Forces of the joints on the fixed-fixed flexible part.
Vec12 fixed_end_forces(std::span<const MemberLoad> loads, double Lf);

struct MemberFixedEnd {
    std::vector<MemberLoad> flexible;
    Vec12 q_star{};  // condensed fixed-end forces of the flexible part
    Vec12 rigid{};
};
MemberFixedEnd member_fixed_end_forces(std::span<const FrameElementData> frames, std::size_t k,
                                       std::span<const MemberLoad> loads);

// Fixed-end forces at the joints in local axes, per member.
std::vector<Vec12> frame_end_forces(const LinearSolution& sol, const std::vector<std::vector<MemberLoad>>& loads);

// One value per equation; LoadOnFreeDof for a load on an automatically restrained equation.
Result<std::vector<double>, AnalysisError> assemble_load_vector(const LinearSolution& sol, const FeCase& c,
                                                                const std::vector<Vec12>& fixed_end);

// ---------------------------------------------------------------- 4. force recovery and equilibrium

struct ElementForces {
    Results results;
    std::vector<Vec12> end_forces;  // per member: forces of joint i then joint j on the member, local
};

// `loads` may be empty (no member loads); `fixed_end` has one entry per member.
ElementForces element_forces(const LinearSolution& sol, std::span<const double> u,
                             const std::vector<std::vector<MemberLoad>>& loads, const std::vector<Vec12>& fixed_end,
                             std::span<const JointLoad> joint_loads);
// The same written into `out`, whose buffers are kept where they have the size; every value is
// written. With out = element_forces_shape(sol) made on one thread and filled on another, the
// filling thread allocates none of the result.
void element_forces_into(ElementForces& out, const LinearSolution& sol, std::span<const double> u,
                         const std::vector<std::vector<MemberLoad>>& loads, const std::vector<Vec12>& fixed_end,
                         std::span<const JointLoad> joint_loads);
// The same with the joint loads of case_joint_loads(sol, c), of which only those on supported
// joints are formed (the others enter no reaction): the same values without the list.
void element_forces_into(ElementForces& out, const LinearSolution& sol, std::span<const double> u,
                         const std::vector<std::vector<MemberLoad>>& loads, const std::vector<Vec12>& fixed_end,
                         const FeCase& c);
// Every list of element_forces at its size, the values 0.
ElementForces element_forces_shape(const LinearSolution& sol);

// Displacements, reactions and reaction totals of the joint displacements u alone (no loads), by
// the arithmetic of element_forces; member station forces and shell resultants are left empty.
Results joint_results(const LinearSolution& sol, std::span<const double> u);

// The axial force N (kN, tension positive) of every member at its middle station (index
// stations / 2) under u, by the arithmetic of element_forces, to the bit: what the P-Delta passes
// read, without the other stations, the shells or the reactions. 0 for a member without stations.
std::vector<double> middle_axial_forces(const LinearSolution& sol, std::span<const double> u,
                                        const std::vector<std::vector<MemberLoad>>& loads,
                                        const std::vector<Vec12>& fixed_end);

// N, V2, V3, T, M2, M3 at x from the start of a member part with end-i forces f.
Six station_forces(const std::array<double, 6>& f, std::span<const MemberLoad> loads, double x);

// FX, FY, FZ, MX, MY, MZ (about the origin) of every load of the case.
Six equilibrium_check(const LinearSolution& sol, const FeCase& c, const std::vector<std::vector<MemberLoad>>& loads);

// max |A_k + R_k| / max(1, max |A_k|, max |R_k|), over the six components or the three forces alone.
// Under P-Delta the geometric stiffness adds the axial forces' couples over the drifts (N·Δ), which
// no load of the case balances about the undeformed joints: there only the forces sum to zero.
double equilibrium_error(const Six& applied, const Six& totals, bool forces_only = false);

using Stations = std::vector<Six>;

// Station forces of member k under the joint displacements di, dj alone (no member loads), with
// the arithmetic of element_forces: lets modal results be recovered one member at a time.
Stations member_station_forces(const LinearSolution& sol, std::size_t k, const Six& di, const Six& dj);

}  // namespace fea
